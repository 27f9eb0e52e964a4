// Test helper: finds a top-level X window by title and reports or changes it.
//   tv_xwin state <title>   prints "viewable", "unmapped" or "absent"
//   tv_xwin close <title>   sends WM_DELETE_WINDOW, as a window manager's close button does
//   tv_xwin geometry <title> prints "x y width height" on the screen
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// GTK names several helper windows after the application (client leader,
// icon windows): the application window is the largest one with the title.
void find(Display* d, Window w, const std::string& title, Window& best, long& best_area) {
  char* name = nullptr;
  if (XFetchName(d, w, &name) && name) {
    const bool match = title == name;
    XFree(name);
    XWindowAttributes attrs;
    if (match && XGetWindowAttributes(d, w, &attrs) && attrs.width >= 200) {
      const long area = static_cast<long>(attrs.width) * attrs.height;
      if (area > best_area) {
        best = w;
        best_area = area;
      }
    }
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned int n = 0;
  if (XQueryTree(d, w, &root, &parent, &children, &n)) {
    for (unsigned int i = 0; i < n; ++i) find(d, children[i], title, best, best_area);
    if (children) XFree(children);
  }
}

Window find(Display* d, Window w, const std::string& title) {
  Window best = 0;
  long area = 0;
  find(d, w, title, best, area);
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tv_xwin state|close|geometry <title>\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no display\n");
    return 2;
  }
  const Window w = find(d, DefaultRootWindow(d), argv[2]);
  const std::string cmd = argv[1];
  int rc = 0;
  if (cmd == "state") {
    if (!w) {
      std::puts("absent");
    } else {
      XWindowAttributes attrs;
      XGetWindowAttributes(d, w, &attrs);
      std::puts(attrs.map_state == IsViewable ? "viewable" : "unmapped");
    }
  } else if (cmd == "geometry") {
    XWindowAttributes attrs;
    int x = 0, y = 0;
    Window child = 0;
    if (!w || !XGetWindowAttributes(d, w, &attrs) ||
        !XTranslateCoordinates(d, w, DefaultRootWindow(d), 0, 0, &x, &y, &child)) {
      rc = 1;
    } else {
      std::printf("%d %d %d %d\n", x, y, attrs.width, attrs.height);
    }
  } else if (cmd == "close") {
    if (!w) {
      rc = 1;
    } else {
      XEvent ev;
      std::memset(&ev, 0, sizeof ev);
      ev.xclient.type = ClientMessage;
      ev.xclient.window = w;
      ev.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
      ev.xclient.format = 32;
      ev.xclient.data.l[0] = static_cast<long>(XInternAtom(d, "WM_DELETE_WINDOW", False));
      ev.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, w, False, NoEventMask, &ev);
      XFlush(d);
    }
  } else {
    rc = 2;
  }
  XCloseDisplay(d);
  return rc;
}
