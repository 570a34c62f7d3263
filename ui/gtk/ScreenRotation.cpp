// The picture's rotation under GTK, from the window system beneath it.
//
// X11 (and XWayland): RandR 1.2's rotation of a CRTC, that of the machine's own panel (the
// output whose name starts with eDP, LVDS or DSI), else of the primary output, else of the
// output the window is on, else of the first one lit; RandR's notifies say when it may have
// changed.
//
// Wayland: the transform of an output, bound from the registry beside GTK's own (a wl_output
// takes one listener, and GTK's is set): the machine's own panel by the output's name, else the
// output the window is on, else the first; an output's done event says when it may have
// changed. A flipped transform counts as its rotation.
#include <X11/extensions/Xrandr.h>
#include <gdk/gdkwayland.h>
#include <gdk/gdkx.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ui/gtk/Gtk.h"

namespace {

using widgetset::ScreenRotation;

bool IsPanel(std::string_view name) {
  for (std::string_view prefix : {"eDP", "LVDS", "DSI"}) {
    if (name.substr(0, prefix.size()) == prefix) {
      return true;
    }
  }
  return false;
}

// Where the window's middle is, in the screen's coordinates; false where it has no place yet.
bool WindowMiddle(widgetset::Window* window, int& x, int& y) {
  GdkWindow* gdkWindow =
      window != nullptr ? gtk_widget_get_window(widgetset::NativeWidget(window)) : nullptr;
  if (gdkWindow == nullptr || !gdk_window_is_visible(gdkWindow)) {
    return false;
  }
  gdk_window_get_origin(gdkWindow, &x, &y);
  x += gdk_window_get_width(gdkWindow) / 2;
  y += gdk_window_get_height(gdkWindow) / 2;
  return true;
}

std::function<void()>& Watcher() {
  static auto* watcher = new std::function<void()>;
  return *watcher;
}

// Several notifies come together for one change: they are read once, when the loop is idle.
void ChangedSoon() {
  static bool pending = false;
  if (pending || !Watcher()) {
    return;
  }
  pending = true;
  g_idle_add(
      [](gpointer) -> gboolean {
        pending = false;
        Watcher()();
        return G_SOURCE_REMOVE;
      },
      nullptr);
}

// X11.

struct LitOutput {
  std::string Name;
  Rotation Rotated;
  int X, Y, Width, Height;
  bool Primary;
};

int QuarterTurnsOf(Rotation rotation) {
  switch (rotation & (RR_Rotate_0 | RR_Rotate_90 | RR_Rotate_180 | RR_Rotate_270)) {
    case RR_Rotate_90:
      return 1;
    case RR_Rotate_180:
      return 2;
    case RR_Rotate_270:
      return 3;
    default:
      return 0;
  }
}

std::vector<LitOutput> LitOutputs(Display* x) {
  const ::Window root = DefaultRootWindow(x);
  int major = 0;
  int minor = 0;
  XRRQueryVersion(x, &major, &minor);
  XRRScreenResources* resources = major > 1 || minor >= 3 ? XRRGetScreenResourcesCurrent(x, root)
                                                          : XRRGetScreenResources(x, root);
  std::vector<LitOutput> lit;
  if (resources == nullptr) {
    return lit;
  }
  const RROutput primary = XRRGetOutputPrimary(x, root);
  for (int i = 0; i < resources->noutput; ++i) {
    XRROutputInfo* output = XRRGetOutputInfo(x, resources, resources->outputs[i]);
    if (output == nullptr) {
      continue;
    }
    if (output->connection == RR_Connected && output->crtc != None) {
      if (XRRCrtcInfo* crtc = XRRGetCrtcInfo(x, resources, output->crtc)) {
        lit.push_back({std::string(output->name, static_cast<std::size_t>(output->nameLen)),
                       crtc->rotation, crtc->x, crtc->y, static_cast<int>(crtc->width),
                       static_cast<int>(crtc->height), resources->outputs[i] == primary});
        XRRFreeCrtcInfo(crtc);
      }
    }
    XRRFreeOutputInfo(output);
  }
  XRRFreeScreenResources(resources);
  return lit;
}

ScreenRotation RandrRotation(GdkDisplay* display, widgetset::Window* window) {
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  int eventBase = 0;
  int errorBase = 0;
  int major = 0;
  int minor = 0;
  if (!XRRQueryExtension(x, &eventBase, &errorBase) || !XRRQueryVersion(x, &major, &minor) ||
      (major == 1 && minor < 2)) {
    return {false, 0, "the X server has no RandR 1.2"};
  }
  const std::vector<LitOutput> lit = LitOutputs(x);
  if (lit.empty()) {
    return {false, 0, "RandR shows no output lit"};
  }
  auto chosen = std::find_if(lit.begin(), lit.end(), [](auto& o) { return IsPanel(o.Name); });
  if (chosen == lit.end()) {
    chosen = std::find_if(lit.begin(), lit.end(), [](auto& o) { return o.Primary; });
  }
  if (int middleX = 0, middleY = 0; chosen == lit.end() && WindowMiddle(window, middleX, middleY)) {
    chosen = std::find_if(lit.begin(), lit.end(), [&](auto& o) {
      return middleX >= o.X && middleX < o.X + o.Width && middleY >= o.Y &&
             middleY < o.Y + o.Height;
    });
  }
  if (chosen == lit.end()) {
    chosen = lit.begin();
  }
  return {true, QuarterTurnsOf(chosen->Rotated), "RandR " + chosen->Name};
}

int randrEventBase = -1;

GdkFilterReturn OnXEvent(GdkXEvent* native, GdkEvent*, gpointer) {
  const auto* event = static_cast<const XEvent*>(native);
  if (event->type == randrEventBase + RRScreenChangeNotify ||
      event->type == randrEventBase + RRNotify) {
    ChangedSoon();
  }
  return GDK_FILTER_CONTINUE;  // GDK reads the same notifies for its monitors
}

void WatchRandr(GdkDisplay* display) {
  Display* x = GDK_DISPLAY_XDISPLAY(display);
  int errorBase = 0;
  if (randrEventBase >= 0 || !XRRQueryExtension(x, &randrEventBase, &errorBase)) {
    return;
  }
  // The selection is this connection's, GDK's too: it asks for all that GDK does and more.
  XRRSelectInput(x, DefaultRootWindow(x),
                 RRScreenChangeNotifyMask | RRCrtcChangeNotifyMask | RROutputChangeNotifyMask |
                     RROutputPropertyNotifyMask);
  gdk_window_add_filter(nullptr, OnXEvent, nullptr);
}

// Wayland.

struct Output {
  wl_output* Proxy = nullptr;
  std::uint32_t Global = 0;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Transform = WL_OUTPUT_TRANSFORM_NORMAL;
  std::string Name;   // wl_output 4's name ("eDP-1"); "" before that
  std::string Model;  // the geometry's make and model
};

struct Outputs {
  wl_registry* Registry = nullptr;
  std::vector<std::unique_ptr<Output>> All;
};

Outputs& TheOutputs() {
  static auto* outputs = new Outputs;
  return *outputs;
}

void OnGeometry(void* data, wl_output*, std::int32_t x, std::int32_t y, std::int32_t, std::int32_t,
                std::int32_t, const char* make, const char* model, std::int32_t transform) {
  auto* output = static_cast<Output*>(data);
  output->X = x;
  output->Y = y;
  output->Transform = transform;
  output->Model = std::string(make) + " " + model;
}
void OnMode(void*, wl_output*, std::uint32_t, std::int32_t, std::int32_t, std::int32_t) {}
void OnDone(void*, wl_output*) {
  ChangedSoon();
}
void OnScale(void*, wl_output*, std::int32_t) {}
void OnName(void* data, wl_output*, const char* name) {
  static_cast<Output*>(data)->Name = name;
}
void OnDescription(void*, wl_output*, const char*) {}

const wl_output_listener kOutputListener = {OnGeometry, OnMode, OnDone,
                                            OnScale,    OnName, OnDescription};

void OnGlobal(void*, wl_registry* registry, std::uint32_t global, const char* interface,
              std::uint32_t version) {
  if (std::string_view(interface) != wl_output_interface.name || version < 2) {
    return;
  }
  auto output = std::make_unique<Output>();
  output->Global = global;
  output->Proxy = static_cast<wl_output*>(wl_registry_bind(registry, global, &wl_output_interface,
                                                           std::min<std::uint32_t>(version, 4)));
  wl_output_add_listener(output->Proxy, &kOutputListener, output.get());
  TheOutputs().All.push_back(std::move(output));
}

void OnGlobalRemove(void*, wl_registry*, std::uint32_t global) {
  auto& all = TheOutputs().All;
  const auto gone =
      std::find_if(all.begin(), all.end(), [global](auto& o) { return o->Global == global; });
  if (gone != all.end()) {
    wl_output_destroy((*gone)->Proxy);
    all.erase(gone);
    ChangedSoon();
  }
}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The outputs, and each one's first geometry, at the first call.
const std::vector<std::unique_ptr<Output>>& WaylandOutputs(GdkDisplay* display) {
  Outputs& outputs = TheOutputs();
  if (outputs.Registry == nullptr) {
    wl_display* wayland = gdk_wayland_display_get_wl_display(display);
    outputs.Registry = wl_display_get_registry(wayland);
    wl_registry_add_listener(outputs.Registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(wayland);  // the globals, so the outputs are bound
    wl_display_roundtrip(wayland);  // their geometry
  }
  return outputs.All;
}

ScreenRotation WaylandRotation(GdkDisplay* display, widgetset::Window* window) {
  const auto& all = WaylandOutputs(display);
  if (all.empty()) {
    return {false, 0, "the Wayland compositor shows no output"};
  }
  auto chosen = std::find_if(all.begin(), all.end(), [](auto& o) { return IsPanel(o->Name); });
  GdkWindow* gdkWindow =
      window != nullptr ? gtk_widget_get_window(widgetset::NativeWidget(window)) : nullptr;
  if (chosen == all.end() && gdkWindow != nullptr) {
    if (GdkMonitor* monitor = gdk_display_get_monitor_at_window(display, gdkWindow)) {
      GdkRectangle area;
      gdk_monitor_get_geometry(monitor, &area);
      chosen = std::find_if(all.begin(), all.end(),
                            [&](auto& o) { return o->X == area.x && o->Y == area.y; });
    }
  }
  if (chosen == all.end()) {
    chosen = all.begin();
  }
  const Output& output = **chosen;
  return {true, output.Transform & 3,
          "Wayland " + (output.Name.empty() ? output.Model : output.Name)};
}

}  // namespace

namespace widgetset {

ScreenRotation ReadScreenRotation(Window* window) {
  GdkDisplay* display = gdk_display_get_default();
  if (display == nullptr && gtk_init_check(nullptr, nullptr)) {
    display = gdk_display_get_default();
  }
  if (display == nullptr) {
    return {false, 0, "there is no display"};
  }
  if (GDK_IS_X11_DISPLAY(display)) {
    return RandrRotation(display, window);
  }
  if (GDK_IS_WAYLAND_DISPLAY(display)) {
    return WaylandRotation(display, window);
  }
  return {false, 0, "GTK's display is neither X11 nor Wayland"};
}

void WatchScreenRotation(std::function<void()> changed) {
  Watcher() = std::move(changed);
  GdkDisplay* display = gdk_display_get_default();
  if (display != nullptr && GDK_IS_X11_DISPLAY(display)) {
    WatchRandr(display);
  } else if (display != nullptr && GDK_IS_WAYLAND_DISPLAY(display)) {
    WaylandOutputs(display);
  }
}

}  // namespace widgetset
