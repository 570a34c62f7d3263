// The window in front. On X11: the window manager's _NET_ACTIVE_WINDOW on the root window, read
// again at each PropertyNotify of it (no polling), and that window's WM_CLASS. On Wayland: the
// wlroots compositors' activated toplevel (ForeignToplevel.h), where the compositor offers it.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>

#include <functional>
#include <string>

#include "ui/gtk/ForeignToplevel.h"
#include "ui/gtk/Gtk.h"

namespace widgetset {

namespace {

constexpr const char* kNoneActive = "the window manager names no active window";

FrontWindow Unknown(std::string why) {
  FrontWindow none;
  none.Why = std::move(why);
  return none;
}

// The window that _NET_ACTIVE_WINDOW names; None where it names none.
::Window ActiveWindow(Display* x) {
  const Atom active = XInternAtom(x, "_NET_ACTIVE_WINDOW", False);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  ::Window window = None;
  if (XGetWindowProperty(x, DefaultRootWindow(x), active, 0, 1, False, XA_WINDOW, &type, &format,
                         &count, &after, &data) == Success &&
      data != nullptr) {
    if (type == XA_WINDOW && format == 32 && count == 1) {
      window = *reinterpret_cast<::Window*>(data);
    }
    XFree(data);
  }
  return window;
}

FrontWindow Described(GdkDisplay* display, ::Window window) {
  if (window == None) {
    return Unknown(kNoneActive);
  }
  FrontWindow front;
  front.From = FrontWindow::Source::X11;
  front.Ours = gdk_x11_window_lookup_for_display(display, window) != nullptr;
  // The window may be gone before its class is read.
  gdk_x11_display_error_trap_push(display);
  XClassHint hint{};
  const Status named = XGetClassHint(GDK_DISPLAY_XDISPLAY(display), window, &hint);
  gdk_x11_display_error_trap_pop_ignored(display);
  if (named == 0) {
    return front.Ours ? front : Unknown("the active window has no WM_CLASS");
  }
  front.Instance = hint.res_name != nullptr ? hint.res_name : "";
  front.Class = hint.res_class != nullptr ? hint.res_class : "";
  XFree(hint.res_name);
  XFree(hint.res_class);
  return front;
}

struct Watch {
  std::function<void(const FrontWindow&)> Changed;
  Atom Active = None;
  ::Window Last = None;  // the active window last told of
};

Watch& TheWatch() {
  static auto* watch = new Watch;
  return *watch;
}

GdkFilterReturn OnRootEvent(GdkXEvent* xevent, GdkEvent*, gpointer) {
  const auto* event = static_cast<XEvent*>(xevent);
  Watch& watch = TheWatch();
  if (event->type != PropertyNotify || event->xproperty.atom != watch.Active || !watch.Changed) {
    return GDK_FILTER_CONTINUE;
  }
  // Between two windows a window manager may name none for a moment: passed over, as
  // Windows' empty foreground is; and the same window named again tells nothing new.
  GdkDisplay* display = gdk_display_get_default();
  const ::Window window = ActiveWindow(GDK_DISPLAY_XDISPLAY(display));
  if (window != None && window != watch.Last) {
    watch.Last = window;
    watch.Changed(Described(display, window));
  }
  return GDK_FILTER_CONTINUE;
}

}  // namespace

FrontWindow ReadFrontWindow() {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr && gtk_init_check(nullptr, nullptr)) {
    display = gdk_display_get_default();
  }
  if (display == nullptr) {
    return Unknown("there is no display");
  }
  if (GDK_IS_X11_DISPLAY(display)) {
    return Described(display, ActiveWindow(GDK_DISPLAY_XDISPLAY(display)));
  }
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    return gtkfront::ReadWaylandFront(display);
  }
  return Unknown("GTK's display is neither X11 nor Wayland");
}

void WatchFrontWindow(std::function<void(const FrontWindow&)> changed) {
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
    gtkfront::WatchWaylandFront(display, std::move(changed));
    return;
  }
  if (display == nullptr || !GDK_IS_X11_DISPLAY(display)) {
    return;
  }
  TheWatch().Changed = std::move(changed);
  TheWatch().Active = XInternAtom(GDK_DISPLAY_XDISPLAY(display), "_NET_ACTIVE_WINDOW", False);
  TheWatch().Last = ActiveWindow(GDK_DISPLAY_XDISPLAY(display));
  GdkWindow* root = gdk_get_default_root_window();
  gdk_window_set_events(
      root, static_cast<GdkEventMask>(gdk_window_get_events(root) | GDK_PROPERTY_CHANGE_MASK));
  gdk_window_add_filter(root, OnRootEvent, nullptr);
}

void LookAtFrontWindow() {}  // told by the desktop's events

}  // namespace widgetset
