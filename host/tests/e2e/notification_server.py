#!/usr/bin/python3
"""A stand-in for the desktop's notification service (org.freedesktop.Notifications)
on the test's session bus: each notification's summary and body are appended to a
file, one line each "summary|body". Runs with the system's Python (python3-gi).

  /usr/bin/python3 notification_server.py <file>"""
import sys

from gi.repository import Gio, GLib

XML = """<node><interface name="org.freedesktop.Notifications">
<method name="Notify"><arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
<arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
<arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/></method>
<method name="CloseNotification"><arg type="u" direction="in"/></method>
<method name="GetCapabilities"><arg type="as" direction="out"/></method>
<method name="GetServerInformation"><arg type="s" direction="out"/><arg type="s" direction="out"/>
<arg type="s" direction="out"/><arg type="s" direction="out"/></method>
</interface></node>"""

out = open(sys.argv[1], "a", encoding="utf-8")
count = 0


def call(conn, sender, path, iface, method, params, invocation):
    global count
    if method == "Notify":
        count += 1
        out.write(f"{params[3]}|{params[4]}\n")
        out.flush()
        invocation.return_value(GLib.Variant("(u)", (count,)))
    elif method == "GetCapabilities":
        invocation.return_value(GLib.Variant("(as)", (["body"],)))
    elif method == "GetServerInformation":
        invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "tunevara-tests", "1", "1.2")))
    else:
        invocation.return_value(None)


conn = Gio.bus_get_sync(Gio.BusType.SESSION, None)
conn.register_object("/org/freedesktop/Notifications", Gio.DBusNodeInfo.new_for_xml(XML).interfaces[0], call)
Gio.bus_own_name_on_connection(conn, "org.freedesktop.Notifications", Gio.BusNameOwnerFlags.NONE,
                               lambda *a: print("ready", flush=True), None)
GLib.MainLoop().run()
