#!/usr/bin/env python3
"""Inside a system where the .deb was installed with apt (scripts/chroot-install-test.sh):
the installed executable starts up to the page's load event, a colour emoji renders
in its web view, and the installed desktop entry and metainfo validate. Run inside
scripts/headless.sh."""
import subprocess
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import IDENTIFIER, Env, Failure, WebDriver, check, wait_for  # noqa: E402

BINARY = "/usr/bin/tunevara"

# Draws an emoji on a canvas and counts the pixels that are neither grey nor empty:
# a colour emoji font gives many, a missing one gives an outlined box (grey) or nothing.
EMOJI = """
const c = document.createElement('canvas');
c.width = c.height = 64;
const g = c.getContext('2d');
g.font = '48px sans-serif';
g.textBaseline = 'top';
g.fillStyle = '#000';
g.fillText('\\u{1F3B5}\\u{1F600}', 0, 0);
const d = g.getImageData(0, 0, 64, 64).data;
let coloured = 0;
for (let i = 0; i < d.length; i += 4) {
  const [r, gr, b, a] = [d[i], d[i + 1], d[i + 2], d[i + 3]];
  if (a > 0 && Math.max(r, gr, b) - Math.min(r, gr, b) > 40) coloured++;
}
return coloured;
"""


def run(*cmd):
    r = subprocess.run(cmd, capture_output=True, text=True, timeout=120)
    check(r.returncode == 0, f"{' '.join(cmd)}: {r.stdout}{r.stderr}")
    return r.stdout


def main():
    fonts = run("fc-list", ":charset=1f600", "family")
    check("Noto Color Emoji" in fonts, f"no colour emoji font installed: {fonts!r}")
    run("desktop-file-validate", f"/usr/share/applications/{IDENTIFIER}.desktop")
    run("appstreamcli", "validate", "--no-net", f"/usr/share/metainfo/{IDENTIFIER}.metainfo.xml")
    env = Env(BINARY, None)
    try:
        wd = WebDriver(env, binary=BINARY)
        try:
            wait_for(lambda: wd.execute("return performance.timing.loadEventEnd > 0"), 120, "the page's load event")
            coloured = wd.execute(EMOJI)
            print(f"emoji: {coloured} coloured pixels")
            check(coloured > 50, f"the emoji rendered without colour ({coloured} coloured pixels)")
        finally:
            wd.quit()
    except Failure:
        env.dump_logs()
        raise
    finally:
        env.cleanup()
    print("PASS installed")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as e:
        print(f"FAIL installed: {e}")
        sys.exit(1)
