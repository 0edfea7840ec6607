# Prints the cells of the Control Panel's list as the accessibility tree
# shows them: one line per cell, "row|column|text|x|y|width|height" (screen
# coordinates of the cell's centre area). Waits up to 20 s for the list.
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402


def find_list(node, depth=0):
    if node is None or depth > 40:
        return None
    try:
        if node.get_name() == "Wallpapers" and node.get_role() in (Atspi.Role.TREE_TABLE, Atspi.Role.TABLE,
                                                                   Atspi.Role.TREE, Atspi.Role.LIST):
            return node
        for i in range(node.get_child_count()):
            found = find_list(node.get_child_at_index(i), depth + 1)
            if found:
                return found
    except Exception:
        return None
    return None


def main():
    deadline = time.time() + 20
    while time.time() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            table = find_list(app) if app else None
            if not table:
                continue
            iface = table.get_table_iface()
            rows = iface.get_n_rows()
            if rows == 0:
                continue
            for r in range(rows):
                for c in range(iface.get_n_columns()):
                    cell = iface.get_accessible_at(r, c)
                    box = cell.get_component_iface().get_extents(Atspi.CoordType.SCREEN)
                    print(f"{r}|{c}|{cell.get_name()}|{box.x}|{box.y}|{box.width}|{box.height}")
            return 0
        time.sleep(0.3)
    print("no list", file=sys.stderr)
    return 1


sys.exit(main())
