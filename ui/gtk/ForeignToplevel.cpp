/*
 * Finds the activated window on a Wayland compositor by speaking the toplevel management protocol
 * through hand-written message tables. The first read or watch binds the manager and waits for its
 * replies; from then on libwayland's callbacks keep one shared list of toplevels current. State
 * events mark a toplevel as activated or not, and the done event that follows compares this with
 * the previous done and tells the watcher of a new activation. Reading scans that list without
 * asking the compositor again. GDK's later dispatch of events keeps the list up to date after the
 * first call.
 */
#include "ui/gtk/ForeignToplevel.h"

#include <gdk/gdkwayland.h>
#include <wayland-client.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace gtkfront {

namespace {

// The protocol's interfaces, as its XML defines them (version 3): each message's name, its
// signature, and the interface of each object argument. libwayland reads the events' arguments
// by these signatures.
extern const wl_interface kHandleInterface;

// Shared by the messages without object arguments; libwayland looks up an entry by argument
// position, so the array must be at least as long as their longest signature.
const wl_interface* kNoTypes[] = {nullptr, nullptr, nullptr, nullptr, nullptr};
const wl_interface* kToplevelTypes[] = {&kHandleInterface};
const wl_interface* kSeatTypes[] = {&wl_seat_interface};
const wl_interface* kRectangleTypes[] = {&wl_surface_interface, nullptr, nullptr, nullptr, nullptr};
const wl_interface* kOutputTypes[] = {&wl_output_interface};
const wl_interface* kParentTypes[] = {&kHandleInterface};

const wl_message kManagerRequests[] = {{"stop", "", kNoTypes}};
const wl_message kManagerEvents[] = {{"toplevel", "n", kToplevelTypes}, {"finished", "", kNoTypes}};
const wl_interface kManagerInterface = {
    "zwlr_foreign_toplevel_manager_v1", 3, 1, kManagerRequests, 2, kManagerEvents};

// A request's position is its opcode on the wire, so the order is fixed: destroy stands at index
// 7, which is kDestroy. In a signature, a leading digit is the version that introduced the message
// and "?" lets the next argument be null.
const wl_message kHandleRequests[] = {
    {"set_maximized", "", kNoTypes},
    {"unset_maximized", "", kNoTypes},
    {"set_minimized", "", kNoTypes},
    {"unset_minimized", "", kNoTypes},
    {"activate", "o", kSeatTypes},
    {"close", "", kNoTypes},
    {"set_rectangle", "oiiii", kRectangleTypes},
    {"destroy", "", kNoTypes},
    {"set_fullscreen", "2?o", kOutputTypes},
    {"unset_fullscreen", "2", kNoTypes},
};
const wl_message kHandleEvents[] = {
    {"title", "s", kNoTypes},
    {"app_id", "s", kNoTypes},
    {"output_enter", "o", kOutputTypes},
    {"output_leave", "o", kOutputTypes},
    {"state", "a", kNoTypes},
    {"done", "", kNoTypes},
    {"closed", "", kNoTypes},
    {"parent", "3?o", kParentTypes},
};
// The 10 and the 8 are the lengths of the request and event tables and must change with them.
const wl_interface kHandleInterface = {
    "zwlr_foreign_toplevel_handle_v1", 3, 10, kHandleRequests, 8, kHandleEvents};

constexpr std::uint32_t kActivated = 2;  // zwlr_foreign_toplevel_handle_v1.state's value
constexpr std::uint32_t kDestroy = 7;    // the handle's request

struct Toplevel {
  wl_proxy* Proxy = nullptr;
  std::string AppId;
  bool Activated = false;
  bool WasActivated = false;  // at the last done
};

struct Toplevels {
  wl_proxy* Manager = nullptr;
  // Held by pointer because libwayland keeps each Toplevel's address as its listener data, which
  // must not move when the vector grows.
  std::vector<std::unique_ptr<Toplevel>> All;
  std::function<void(const widgetset::FrontWindow&)> Changed;
};

Toplevels& TheToplevels() {
  static auto* toplevels = new Toplevels;
  return *toplevels;
}

widgetset::FrontWindow FrontOf(const Toplevel& toplevel) {
  widgetset::FrontWindow front;
  front.From = widgetset::FrontWindow::Source::Wayland;
  front.Class = toplevel.AppId;
  const char* ours = g_get_prgname();  // GTK's app_id for this program's windows
  front.Ours = ours != nullptr && toplevel.AppId == ours;
  return front;
}

// Events that don't matter here still need a function, as libwayland aborts on a null listener
// slot.
void OnTitle(void*, wl_proxy*, const char*) {}
void OnAppId(void* data, wl_proxy*, const char* id) {
  static_cast<Toplevel*>(data)->AppId = id;
}
void OnOutput(void*, wl_proxy*, wl_proxy*) {}
// The array's size is in bytes: 8 bytes holding 0 and 2 are two states, and the 2 makes the
// toplevel activated. An empty array clears the flag.
void OnState(void* data, wl_proxy*, wl_array* states) {
  const auto* begin = static_cast<const std::uint32_t*>(states->data);
  const auto* end = begin + states->size / sizeof(std::uint32_t);
  static_cast<Toplevel*>(data)->Activated = std::find(begin, end, kActivated) != end;
}
// A toplevel newly activated tells the watcher; one that lost it tells nothing, as the next is
// told at its own done.
void OnDone(void* data, wl_proxy*) {
  auto* toplevel = static_cast<Toplevel*>(data);
  const bool newly = toplevel->Activated && !toplevel->WasActivated;
  toplevel->WasActivated = toplevel->Activated;
  if (newly && TheToplevels().Changed) {
    TheToplevels().Changed(FrontOf(*toplevel));
  }
}
// The destroy request goes out while the proxy still exists; erasing comes last, since it frees
// the Toplevel that `data` points to.
void OnClosed(void* data, wl_proxy*) {
  auto& all = TheToplevels().All;
  const auto gone =
      std::find_if(all.begin(), all.end(), [data](auto& t) { return t.get() == data; });
  if (gone != all.end()) {
    wl_proxy_marshal((*gone)->Proxy, kDestroy);
    wl_proxy_destroy((*gone)->Proxy);
    all.erase(gone);
  }
}
void OnParent(void*, wl_proxy*, wl_proxy*) {}

// In the order of kHandleEvents.
const struct {
  decltype(&OnTitle) Title;
  decltype(&OnAppId) AppId;
  decltype(&OnOutput) OutputEnter;
  decltype(&OnOutput) OutputLeave;
  decltype(&OnState) State;
  decltype(&OnDone) Done;
  decltype(&OnClosed) Closed;
  decltype(&OnParent) Parent;
} kHandleListener = {OnTitle, OnAppId, OnOutput, OnOutput, OnState, OnDone, OnClosed, OnParent};

// The listener is attached within this callback, before the new handle's own events are
// dispatched, so its first app_id and state aren't missed.
void OnToplevel(void*, wl_proxy*, wl_proxy* handle) {
  auto toplevel = std::make_unique<Toplevel>();
  toplevel->Proxy = handle;
  wl_proxy_add_listener(handle,
                        reinterpret_cast<void (**)(void)>(
                            const_cast<void*>(static_cast<const void*>(&kHandleListener))),
                        toplevel.get());
  TheToplevels().All.push_back(std::move(toplevel));
}
void OnFinished(void*, wl_proxy*) {}

const struct {
  decltype(&OnToplevel) Toplevel;
  decltype(&OnFinished) Finished;
} kManagerListener = {OnToplevel, OnFinished};

void OnGlobal(void*, wl_registry* registry, std::uint32_t global, const char* interface,
              std::uint32_t version) {
  if (std::string_view(interface) != kManagerInterface.name || TheToplevels().Manager != nullptr) {
    return;
  }
  // Binds no higher than the tables describe or the compositor offers: an offer of 2 binds 2, an
  // offer of 5 binds 3.
  auto* manager = static_cast<wl_proxy*>(
      wl_registry_bind(registry, global, &kManagerInterface, std::min<std::uint32_t>(version, 3)));
  wl_proxy_add_listener(manager,
                        reinterpret_cast<void (**)(void)>(
                            const_cast<void*>(static_cast<const void*>(&kManagerListener))),
                        nullptr);
  TheToplevels().Manager = manager;
}
void OnGlobalRemove(void*, wl_registry*, std::uint32_t) {}

const wl_registry_listener kRegistryListener = {OnGlobal, OnGlobalRemove};

// The manager and every toplevel's first state, at the first call.
bool Bound(GdkDisplay* display) {
  static bool asked = false;
  if (!asked) {
    // Set before the roundtrips and never reset, so later calls skip the wait even where no
    // manager was found.
    asked = true;
    wl_display* wayland = gdk_wayland_display_get_wl_display(display);
    wl_registry* registry = wl_display_get_registry(wayland);
    wl_registry_add_listener(registry, &kRegistryListener, nullptr);
    wl_display_roundtrip(wayland);  // the globals: the manager bound
    wl_display_roundtrip(wayland);  // its toplevels, each with its app_id, state and done
    wl_display_roundtrip(wayland);
  }
  return TheToplevels().Manager != nullptr;
}

}  // namespace

widgetset::FrontWindow ReadWaylandFront(GdkDisplay* display) {
  widgetset::FrontWindow front;
  if (!Bound(display)) {
    front.Why = "this Wayland compositor does not say which window is in front";
    return front;
  }
  for (const auto& toplevel : TheToplevels().All) {
    if (toplevel->Activated) {
      return FrontOf(*toplevel);
    }
  }
  front.Why = "no window is activated";
  return front;
}

bool WatchWaylandFront(GdkDisplay* display,
                       std::function<void(const widgetset::FrontWindow&)> changed) {
  if (!Bound(display)) {
    return false;
  }
  // Set after Bound's roundtrips, so a toplevel already activated during the first binding isn't
  // reported; a second call replaces the earlier watcher.
  TheToplevels().Changed = std::move(changed);
  return true;
}

}  // namespace gtkfront
