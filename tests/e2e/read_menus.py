#!/usr/bin/python3
# Reads the menu bar of a running application through the accessibility
# tree: each menu is opened, its items printed, and closed again.
# Usage: read_menus.py <application name>
# One line per item: depth, role, name, "checked" when ticked, and the shortcut.
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

warnings.simplefilter("ignore", DeprecationWarning)


def find(node, role, depth=0):
    if node is None or depth > 12:
        return None
    if node.get_role() == role:
        return node
    for i in range(node.get_child_count()):
        found = find(node.get_child_at_index(i), role, depth + 1)
        if found:
            return found
    return None


def application(name, timeout=20):
    end = time.time() + timeout
    while time.time() < end:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_name() == name:
                return app
        time.sleep(0.3)
    return None


def shortcut(item):
    try:
        action = item.get_action_iface()
        if action and action.get_n_actions() > 0:
            return action.get_key_binding(0) or ""
    except Exception:
        pass
    return ""


def press(item):
    action = item.get_action_iface()
    for i in range(action.get_n_actions()):
        if action.get_action_name(i) in ("press", "click", "showMenu", "toggle"):
            action.do_action(i)
            return True
    if action.get_n_actions() > 0:
        action.do_action(0)
        return True
    return False


def dump(menu, depth, out):
    for i in range(menu.get_child_count()):
        item = menu.get_child_at_index(i)
        if item.get_role() == Atspi.Role.POPUP_MENU:
            dump(item, depth, out)
            continue
        states = item.get_state_set()
        line = "%d|%s|%s" % (depth, item.get_role_name(), item.get_name())
        if states.contains(Atspi.StateType.CHECKED):
            line += "|checked"
        if not states.contains(Atspi.StateType.ENABLED):
            line += "|disabled"
        keys = shortcut(item)
        if keys:
            line += "|" + keys
        out.append(line)
        if item.get_child_count() > 0:
            press(item)
            time.sleep(0.4)
            dump(item, depth + 1, out)


def main():
    app = application(sys.argv[1])
    if app is None:
        print("no application", file=sys.stderr)
        return 1
    bar = find(app, Atspi.Role.MENU_BAR)
    if bar is None:
        print("no menu bar", file=sys.stderr)
        return 1
    out = []
    for i in range(bar.get_child_count()):
        menu = bar.get_child_at_index(i)
        out.append("0|%s|%s" % (menu.get_role_name(), menu.get_name()))
        press(menu)
        time.sleep(0.5)
        dump(menu, 1, out)
        # Closes the open menus.
        Atspi.generate_keyboard_event(0xFF1B, None, Atspi.KeySynthType.SYM)
        Atspi.generate_keyboard_event(0xFF1B, None, Atspi.KeySynthType.SYM)
        Atspi.generate_keyboard_event(0xFF1B, None, Atspi.KeySynthType.SYM)
        time.sleep(0.3)
    print("\n".join(out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
