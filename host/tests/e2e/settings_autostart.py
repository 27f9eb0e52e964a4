#!/usr/bin/env python3
"""End-to-end test of the real host: the settings screen's start-at-login box
switches the XDG autostart entry off and on, with the wish saved in the host's
settings.json; a switched-off entry stays off at the next launch, also after
settings.json became unreadable.

Run inside scripts/headless.sh:
  headless.sh -- python3 settings_autostart.py --binary … --xwin … [--fixtures …] [--dist …]"""
import json
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from harness import WebDriver, check, run_one, wait_for  # noqa: E402

SEED = """
localStorage.setItem('tunevara:ai-disclosure-acknowledged-v1', 'true');
localStorage.setItem('tunevara:onboarded', JSON.stringify({businessType: 'restaurant', moods: ['chill'], completedAt: 1}));
localStorage.setItem('tunevara:player-tour-completed-v1', '1');
localStorage.setItem('tunevara:playlist-tour-completed-v1', '1');
location.reload();
"""

OPEN_SETTINGS = """
history.pushState({}, '', '/settings');
window.dispatchEvent(new PopStateEvent('popstate'));
"""

BOX = """
const box = document.querySelector('[data-testid="autostart-toggle"]');
return box ? {checked: box.checked, disabled: box.disabled} : null;
"""

CLICK_BOX = "document.querySelector('[data-testid=\"autostart-toggle\"]').click();"

# Clicks the button of the open confirmation whose text is given; false when absent.
CLICK_IN_DIALOG = """
const dialog = document.querySelector('[role="alertdialog"]');
const button = dialog && [...dialog.querySelectorAll('button')].find((b) => b.textContent.trim() === arguments[0]);
if (button) button.click();
return !!button;
"""

DIALOG_TITLE = """
const dialog = document.querySelector('[role="alertdialog"]');
return dialog ? dialog.querySelector('h2').textContent : null;
"""


def entry_state(env):
    """'absent', 'hidden' or the entry's Exec line."""
    try:
        text = env.autostart_entry.read_text()
    except FileNotFoundError:
        return "absent"
    if any(line.strip() == "Hidden=true" for line in text.splitlines()):
        return "hidden"
    for line in text.splitlines():
        if line.startswith("Exec="):
            return line
    return "no Exec"


def saved_wish(env):
    try:
        return json.loads(env.settings_file.read_text()).get("autostart_enabled")
    except (FileNotFoundError, ValueError):
        return None


def open_settings(wd):
    wd.execute(OPEN_SETTINGS)
    return wait_for(lambda: (lambda b: b if b and not b["disabled"] else None)(wd.execute(BOX)), 30, "the start-at-login box")


def test_settings_autostart(env):
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        wd.execute_reload(SEED)
        # The first run registered start at login.
        wait_for(lambda: entry_state(env).endswith(" --autostart"), 20, "the entry written by the first run")
        check(open_settings(wd)["checked"], "the box shows the registered entry")

        # Unchecking asks first; "Annuler" changes nothing.
        wd.execute(CLICK_BOX)
        title = wait_for(lambda: wd.execute(DIALOG_TITLE), 10, "the confirmation")
        check(title == "Désactiver le démarrage automatique ?", f"confirmation title: {title!r}")
        check(wd.execute(CLICK_IN_DIALOG, "Annuler"), "the cancel button")
        wait_for(lambda: wd.execute(DIALOG_TITLE) is None, 10, "the confirmation to close")
        check(wd.execute(BOX)["checked"], "still ticked after Annuler")
        check(entry_state(env).endswith(" --autostart"), f"entry kept after Annuler: {entry_state(env)}")

        # "Désactiver quand même": the wish is saved and the entry goes.
        wd.execute(CLICK_BOX)
        wait_for(lambda: wd.execute(DIALOG_TITLE), 10, "the confirmation")
        check(wd.execute(CLICK_IN_DIALOG, "Désactiver quand même"), "the confirm button")
        wait_for(lambda: entry_state(env) in ("absent", "hidden"), 10, "the entry removed")
        wait_for(lambda: saved_wish(env) is False, 10, "autostart_enabled=false in settings.json")
        wait_for(lambda: wd.execute(BOX)["checked"] is False, 10, "the box unticked")
        check(wd.execute(DIALOG_TITLE) is None, "the confirmation closed")

        # Ticking again applies at once.
        wd.execute(CLICK_BOX)
        wait_for(lambda: entry_state(env).endswith(" --autostart"), 10, "the entry written again")
        wait_for(lambda: saved_wish(env) is True, 10, "autostart_enabled=true in settings.json")
        check(wd.execute(DIALOG_TITLE) is None, "no question when turning it on")

        # Off again, then a new launch: the start-up repair step must leave it off.
        wd.execute(CLICK_BOX)
        wait_for(lambda: wd.execute(DIALOG_TITLE), 10, "the confirmation")
        wd.execute(CLICK_IN_DIALOG, "Désactiver quand même")
        wait_for(lambda: entry_state(env) in ("absent", "hidden"), 10, "the entry removed")
    finally:
        wd.quit()

    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        check(not open_settings(wd)["checked"], "after a restart the box stays unticked")
        check(entry_state(env) in ("absent", "hidden"), f"the entry did not come back: {entry_state(env)}")
        check(saved_wish(env) is False, "the wish is still no")
    finally:
        wd.quit()

    # settings.json becomes unreadable: it is kept aside, and the owner's "no" stays, read
    # back from the entry that was switched off (not a first run that switches it on again).
    env.settings_file.write_text('{"autostart_enabled": fal')
    wd = WebDriver(env)
    try:
        wd.wait_loaded()
        wait_for(lambda: list(env.settings_file.parent.glob("settings.json.unreadable-*")), 20, "the file kept aside")
        check(not open_settings(wd)["checked"], "after an unreadable settings.json the box stays unticked")
        check(entry_state(env) == "hidden", f"the entry stays switched off: {entry_state(env)}")
        wait_for(lambda: saved_wish(env) is False, 10, "the wish written back as no")
    finally:
        wd.quit()


if __name__ == "__main__":
    run_one("settings_autostart", test_settings_autostart)
