#!/usr/bin/python3
# A desktop notification service that shows nothing: it owns
# org.freedesktop.Notifications on the session bus, answers Notify (a second
# late, as a busy desktop may) and CloseNotification, and writes each call as
# a line of the log file.
# Usage: notifications.py <log file>     (the log's first line is "ready")
import sys

from gi.repository import Gio, GLib

INTERFACE = """<node><interface name="org.freedesktop.Notifications">
<method name="Notify">
  <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
  <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
  <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
</method>
<method name="CloseNotification"><arg type="u" direction="in"/></method>
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
<method name="GetServerInformation">
  <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
  <arg type="s" direction="out"/>
</method>
</interface></node>"""

log = open(sys.argv[1], "a", buffering=1)
shown = [0]


def called(connection, sender, path, interface, method, parameters, invocation):
    if method == "Notify":
        _, replaces, _, summary, body, _, _, timeout = parameters.unpack()
        shown[0] += 1
        log.write(f"Notify|{summary}|{body}|{timeout}\n")
        answer = GLib.Variant("(u)", (replaces or shown[0],))
        GLib.timeout_add(1000, lambda: invocation.return_value(answer))
    elif method == "CloseNotification":
        log.write(f"Close|{parameters.unpack()[0]}\n")
        invocation.return_value(None)
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    else:
        invocation.return_value(GLib.Variant("(ssss)", ("silent", "test", "1", "1.2")))


def bus_acquired(connection, name):
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    connection.register_object("/org/freedesktop/Notifications", info, called, None, None)


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                 bus_acquired, lambda connection, name: log.write("ready\n"), lambda connection, name: sys.exit(1))
GLib.MainLoop().run()
