#!/usr/bin/env python3
"""The installable packages: builds the .deb and the .tar.gz with CPack from the
host's build folder, checks the .deb's layout, metadata and dependencies without
installing it, and starts each packaged executable under Xvfb up to the page's
load event. Run inside scripts/headless.sh:
  headless.sh -- python3 package.py --build-dir build/host --xwin …"""
import argparse
import shutil
import subprocess
import sys
import tarfile
import tempfile
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import IDENTIFIER, Env, Failure, WebDriver, check, wait_for  # noqa: E402

DEB_FILES = [
    "usr/bin/tunevara",
    f"usr/share/applications/{IDENTIFIER}.desktop",
    f"usr/share/metainfo/{IDENTIFIER}.metainfo.xml",
    f"usr/share/icons/hicolor/32x32/apps/{IDENTIFIER}.png",
    f"usr/share/icons/hicolor/128x128/apps/{IDENTIFIER}.png",
    f"usr/share/icons/hicolor/256x256/apps/{IDENTIFIER}.png",
    "usr/share/doc/tunevara/copyright",
    "usr/share/doc/tunevara/changelog.Debian.gz",
    "usr/share/man/man1/tunevara.1.gz",
]
# What the app needs at run time, by package name prefix; the build chain must not be pulled.
NEEDED = ["libgtk-3-0", "libwebkit2gtk-4.1-0", "libayatana-appindicator3-1", "libnotify4", "libsodium23",
          "libcurl", "libbrotli1", "gstreamer1.0-plugins-base", "gstreamer1.0-plugins-good",
          "gstreamer1.0-pulseaudio", "gstreamer1.0-alsa",
          # without a colour emoji font every emoji of the interface is an empty box
          "fonts-noto-color-emoji"]
# What a complete desktop adds: a sound server, and the tray on GNOME.
RECOMMENDED = ["pulseaudio | pipewire-pulse"]
SUGGESTED = ["gnome-shell-extension-appindicator"]


def run(*cmd, cwd=None):
    r = subprocess.run(cmd, cwd=cwd, capture_output=True, text=True, timeout=900)
    if r.returncode != 0:
        raise Failure(f"{' '.join(map(str, cmd))} failed ({r.returncode}):\n{r.stdout[-3000:]}\n{r.stderr[-3000:]}")
    return r.stdout


def build_packages(build_dir, out):
    run("cpack", "-B", str(out), cwd=build_dir)
    debs = sorted(out.glob("tunevara_*.deb"))
    tars = sorted(out.glob("tunevara-*.tar.gz"))
    check(len(debs) == 1 and len(tars) == 1, f"one .deb and one .tar.gz, got {[p.name for p in out.iterdir()]}")
    return debs[0], tars[0]


def check_deb(deb, root):
    fields = {k: run("dpkg-deb", "-f", str(deb), k).strip()
              for k in ("Package", "Version", "Architecture", "Depends", "Recommends", "Suggests")}
    arch = run("dpkg", "--print-architecture").strip()
    check(fields["Package"] == "tunevara", f"package name {fields}")
    check(deb.name == f"tunevara_{fields['Version']}_{arch}.deb", f"file name {deb.name}")
    depends = [d.strip().split(" ")[0] for d in fields["Depends"].replace("|", ",").split(",")]
    for needed in NEEDED:
        check(any(d.startswith(needed) for d in depends), f"{needed} missing from Depends: {fields['Depends']}")
    for field, wanted in (("Recommends", RECOMMENDED), ("Suggests", SUGGESTED)):
        given = [d.strip() for d in fields[field].split(",")]
        check(all(w in given for w in wanted), f"{field} should name {wanted}: {fields[field]}")
    build_chain = [d for d in depends if d.endswith("-dev") or d in ("cmake", "g++", "gcc", "ninja-build", "nodejs")]
    check(not build_chain, f"build tools in Depends: {build_chain}")

    run("dpkg-deb", "-x", str(deb), str(root))
    for f in DEB_FILES:
        check((root / f).is_file(), f"{f} missing from the .deb")
    check((root / "usr/bin/tunevara").stat().st_mode & 0o111, "the executable is executable")
    run("desktop-file-validate", str(root / DEB_FILES[1]))
    run("appstreamcli", "validate", "--no-net", "--pedantic", str(root / DEB_FILES[2]))
    for f, size in ((DEB_FILES[3], 32), (DEB_FILES[4], 128), (DEB_FILES[5], 256)):
        info = run("file", str(root / f))
        check(f"{size} x {size}" in info, f"{f} is not {size}x{size}: {info}")
    man = subprocess.run(["man", "--warnings", "-l", str(root / "usr/share/man/man1/tunevara.1.gz")],
                         capture_output=True, text=True, timeout=60, env={"MANWIDTH": "80", "PATH": "/usr/bin:/bin"})
    check(man.returncode == 0 and not man.stderr.strip(), f"the manual page: {man.stderr}")
    check("--autostart" in man.stdout and "Tunevara.log" in man.stdout, "the manual page names the option and the log")
    return root / "usr/bin/tunevara"


def check_lintian(deb):
    """Debian's package checker: no error and no warning (deliberate ones are overridden with their reason)."""
    r = subprocess.run(["lintian", "--fail-on", "error,warning", "--display-level", ">=warning", str(deb)],
                       capture_output=True, text=True, timeout=600)
    print(f"lintian {deb.name}: exit {r.returncode}\n{r.stdout}{r.stderr}".rstrip())
    tags = [line for line in r.stdout.splitlines() if line[:2] in ("E:", "W:")]
    check(r.returncode == 0 and not tags, f"lintian reports: {tags or r.stderr}")


def start_until_loaded(binary, xwin):
    """Starts `binary` in a fresh home up to the page's load event; returns the autostart entry it wrote."""
    env = Env(binary, xwin)
    try:
        wd = WebDriver(env, binary=binary)
        try:
            wait_for(lambda: wd.execute("return performance.timing.loadEventEnd > 0"), 60, "the page's load event")
            check(wd.invoke("get_app_version").get("ok"), "the bridge answers")
            # The first run switched start at login on: its entry starts this very executable.
            wait_for(env.autostart_entry.exists, 10, "the autostart entry")
            return env.autostart_entry.read_text()
        finally:
            wd.quit()
    except Failure:
        env.dump_logs()
        raise
    finally:
        env.cleanup()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--xwin", required=True)
    opts = parser.parse_args()
    work = Path(tempfile.mkdtemp(prefix="tunevara-package-"))
    ok = False
    try:
        deb, tar = build_packages(Path(opts.build_dir), work / "out")
        print(f"{deb.name}: {deb.stat().st_size / 1e6:.1f} MB, {tar.name}: {tar.stat().st_size / 1e6:.1f} MB")
        packaged = check_deb(deb, work / "deb")
        check_lintian(deb)
        entry = start_until_loaded(packaged, opts.xwin)
        check(f"Exec={packaged} --autostart\n" in entry, f"autostart Exec of the packaged copy:\n{entry}")

        # The tarball runs from any folder its user owns.
        user_dir = work / "home" / "Mes logiciels"
        user_dir.mkdir(parents=True)
        with tarfile.open(tar) as t:
            t.extractall(user_dir, filter="data")
        tops = list(user_dir.iterdir())
        check(len(tops) == 1 and tops[0].is_dir(), f"one top folder in the tarball: {tops}")
        unpacked = tops[0] / "bin" / "tunevara"
        check(unpacked.is_file() and (tops[0] / DEB_FILES[1].replace("usr/", "")).is_file(), "tarball layout")
        entry = start_until_loaded(unpacked, opts.xwin)
        check(f'Exec="{unpacked}" --autostart\n' in entry, f"autostart Exec of the unpacked copy:\n{entry}")
        ok = True
    except Failure as e:
        print(f"FAIL package: {e}")
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print(f"{'PASS' if ok else 'FAIL'} package")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
