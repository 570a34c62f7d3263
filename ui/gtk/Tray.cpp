// The program's icon in a Linux desktop's tray: a StatusNotifierItem (KDE's and Xfce's panels
// host it, and GNOME's AppIndicator extension), its menu exported as com.canonical.dbusmenu,
// both on GLib's own D-Bus, GDBus, which GTK has loaded already: nothing more is loaded for it.
//
// The item is registered with the watcher, org.kde.StatusNotifierWatcher, under a bus name of
// its own, and again whenever a watcher comes (a panel that restarts). Its picture travels as
// pixels (IconPixmap), so that it shows from wherever the program runs, with no icon theme.
#include <unistd.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "ui/gtk/Gtk.h"
#include "ui/vcl/Forms.h"

namespace widgetset {

namespace {

// Serves as both the watcher's bus name and the name of its interface, so HostThere and Register
// pass it to Call in either role.
constexpr char kWatcher[] = "org.kde.StatusNotifierWatcher";
constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
// Register tells the watcher only a bus name, so the tray looks for the item at this path, the one
// the StatusNotifierItem convention fixes. The menu's path is free by comparison, because the tray
// reads it from the item's Menu property.
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kMenuPath[] = "/MenuBar";
// It also bounds the later calls, when a watcher comes back and when the icon is removed. Each
// call blocks its thread for up to this long; ShowTrayIcon makes four in turn, so a silent bus
// could hold it for about 8 seconds.
constexpr int kCallTimeout = 2000;  // milliseconds, for each call at the start

// GDBus checks incoming calls and property reads against this description before a handler runs,
// so the handlers can rely on argument types and declared names. The order of the two interfaces
// matters: ShowTrayIcon registers the item from index 0 and the menu from index 1. A method or
// property added here also needs its branch in OnMethod, ItemProperty or MenuProperty.
constexpr char kInterfaces[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierItem">
    <property name="Category" type="s" access="read"/>
    <property name="Id" type="s" access="read"/>
    <property name="Title" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="WindowId" type="i" access="read"/>
    <property name="IconName" type="s" access="read"/>
    <property name="IconPixmap" type="a(iiay)" access="read"/>
    <property name="OverlayIconName" type="s" access="read"/>
    <property name="OverlayIconPixmap" type="a(iiay)" access="read"/>
    <property name="AttentionIconName" type="s" access="read"/>
    <property name="AttentionIconPixmap" type="a(iiay)" access="read"/>
    <property name="ToolTip" type="(sa(iiay)ss)" access="read"/>
    <property name="ItemIsMenu" type="b" access="read"/>
    <property name="Menu" type="o" access="read"/>
    <method name="ContextMenu"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="Activate"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="SecondaryActivate"><arg name="x" type="i"/><arg name="y" type="i"/></method>
    <method name="Scroll"><arg name="delta" type="i"/><arg name="orientation" type="s"/></method>
    <signal name="NewIcon"/>
    <signal name="NewToolTip"/>
    <signal name="NewStatus"><arg name="status" type="s"/></signal>
  </interface>
  <interface name="com.canonical.dbusmenu">
    <property name="Version" type="u" access="read"/>
    <property name="TextDirection" type="s" access="read"/>
    <property name="Status" type="s" access="read"/>
    <property name="IconThemePath" type="as" access="read"/>
    <method name="GetLayout">
      <arg name="parentId" type="i" direction="in"/>
      <arg name="recursionDepth" type="i" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="revision" type="u" direction="out"/>
      <arg name="layout" type="(ia{sv}av)" direction="out"/>
    </method>
    <method name="GetGroupProperties">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="propertyNames" type="as" direction="in"/>
      <arg name="properties" type="a(ia{sv})" direction="out"/>
    </method>
    <method name="GetProperty">
      <arg name="id" type="i" direction="in"/>
      <arg name="name" type="s" direction="in"/>
      <arg name="value" type="v" direction="out"/>
    </method>
    <method name="Event">
      <arg name="id" type="i" direction="in"/>
      <arg name="eventId" type="s" direction="in"/>
      <arg name="data" type="v" direction="in"/>
      <arg name="timestamp" type="u" direction="in"/>
    </method>
    <method name="EventGroup">
      <arg name="events" type="a(isvu)" direction="in"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <method name="AboutToShow">
      <arg name="id" type="i" direction="in"/>
      <arg name="needUpdate" type="b" direction="out"/>
    </method>
    <method name="AboutToShowGroup">
      <arg name="ids" type="ai" direction="in"/>
      <arg name="updatesNeeded" type="ai" direction="out"/>
      <arg name="idErrors" type="ai" direction="out"/>
    </method>
    <signal name="ItemsPropertiesUpdated">
      <arg name="updatedProps" type="a(ia{sv})"/>
      <arg name="removedProps" type="a(ias)"/>
    </signal>
    <signal name="LayoutUpdated">
      <arg name="revision" type="u"/>
      <arg name="parent" type="i"/>
    </signal>
  </interface>
</node>)xml";

// The menu's items, by their ids (0 is the menu itself).
enum Item : int { kPause = 1, kLevel, kShow, kQuit };
// Indexed by Item, so the order must follow the enum. The empty first entry stands for id 0, the
// menu itself, which has no label.
constexpr const char* kLabels[] = {"", "Pause", "Level here", "Show window", "Quit"};

// The state that the D-Bus handlers and the three public functions share. The handlers get no user
// data and reach it through TheTray.
struct Tray {
  GDBusConnection* Bus = nullptr;
  GDBusNodeInfo* Interfaces = nullptr;
  std::string Name;  // ours on the bus
  TrayMenu Menu;
  // The look last given by the program. Property reads are answered from it, and SetTrayLook
  // compares against it to find what changed.
  TrayLook Look;
  // Goes up when Pause's check changes, and is sent with GetLayout's reply and with LayoutUpdated,
  // so a tray can tell an outdated layout from the current one.
  unsigned Revision = 1;  // the menu's layout
  bool Shown = false;     // offered on the bus
  // Whether the watcher now running has taken the item. OnWatcherGone clears it and Register sets
  // it, which keeps OnWatcher from registering twice with the same watcher.
  bool Registered = false;
  unsigned Objects[2] = {};  // the item's and the menu's registrations
  unsigned Watch = 0;
  // Indexed by the value of TrayLook::State, so the states must stay within 0 to 2. Each entry
  // holds a reference of its own, made by Pixmap.
  GVariant* Pixmaps[3] = {};  // each state's picture, a(iiay)
};

// Allocated once and not freed, so it has no destructor to run at exit and a late D-Bus callback
// still finds it whole.
Tray& TheTray() {
  static auto* tray = new Tray;
  return *tray;
}

// A picture as StatusNotifierItem has it: width, height, and ARGB32 in network byte order.
GVariant* Pixmap(const char* resource) {
  // The reference is ours and is dropped below, after the pixels have been copied.
  GdkPixbuf* pixbuf = ResourceIcon(resource);
  GVariantBuilder pixmaps;
  g_variant_builder_init(&pixmaps, G_VARIANT_TYPE("a(iiay)"));
  // Only 8-bit RGBA is converted, since the loop reads four bytes a pixel. With a null or
  // differently laid out picture the array stays empty, which is still a valid a(iiay).
  if (pixbuf != nullptr && gdk_pixbuf_get_n_channels(pixbuf) == 4 &&
      gdk_pixbuf_get_bits_per_sample(pixbuf) == 8) {
    const int width = gdk_pixbuf_get_width(pixbuf);
    const int height = gdk_pixbuf_get_height(pixbuf);
    const int stride = gdk_pixbuf_get_rowstride(pixbuf);
    const guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
    std::string argb;
    argb.reserve(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        // Rows are stepped by the stride, not by width * 4, because a pixbuf may pad the end of
        // each row.
        const guchar* rgba = pixels + y * stride + x * 4;
        // Alpha moves from last to first and the colours keep their order: the bytes 10 20 30 FF
        // become FF 10 20 30. Writing single bytes gives network order whatever the machine's own
        // order is.
        argb += static_cast<char>(rgba[3]);
        argb.append(reinterpret_cast<const char*>(rgba), 3);
      }
    }
    g_variant_builder_add(
        &pixmaps, "(ii@ay)", width, height,
        g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, argb.data(), argb.size(), 1));
  }
  if (pixbuf != nullptr) {
    g_object_unref(pixbuf);
  }
  // A built variant is floating, and the first user would consume it. Sinking it makes a lasting
  // reference, so the picture can be handed out on every read of IconPixmap.
  return g_variant_ref_sink(g_variant_builder_end(&pixmaps));
}

// An empty picture list, floating, so that whatever it is packed into or returned to takes it
// over.
GVariant* NoPixmaps() {
  return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0);
}

// GDBus takes over the returned value: a floating variant is consumed, while a stored one needs an
// extra reference first. Every property that kInterfaces declares for the item has a branch, so
// the null at the end is not reached through the bus.
GVariant* ItemProperty(const Tray& tray, const gchar* name) {
  const std::string_view property = name;
  if (property == "Category") {
    return g_variant_new_string("ApplicationStatus");
  }
  if (property == "Id" || property == "Title") {
    return g_variant_new_string("tiltkeys");
  }
  if (property == "Status") {
    return g_variant_new_string("Active");
  }
  if (property == "WindowId") {
    return g_variant_new_int32(0);
  }
  // The names stay empty so that the tray takes the picture from IconPixmap instead of looking in
  // an icon theme.
  if (property == "IconName" || property == "OverlayIconName" || property == "AttentionIconName") {
    return g_variant_new_string("");
  }
  if (property == "IconPixmap") {
    // The caller releases what it gets. Without this added reference the first read would use up
    // the stored picture, and the next would find it freed.
    return g_variant_ref(tray.Pixmaps[static_cast<int>(tray.Look.Is)]);
  }
  if (property == "OverlayIconPixmap" || property == "AttentionIconPixmap") {
    return NoPixmaps();
  }
  if (property == "ToolTip") {
    // The fields are icon name, icon pixels, title and text. The @ takes the ready-made empty
    // array as it is, and the tip's text is copied into the variant.
    return g_variant_new("(s@a(iiay)ss)", "", NoPixmaps(), "tiltkeys", tray.Look.Tip.c_str());
  }
  if (property == "ItemIsMenu") {
    // False tells the tray that the item has an action besides its menu, so a plain click arrives
    // as Activate, which shows the window.
    return g_variant_new_boolean(FALSE);
  }
  if (property == "Menu") {
    return g_variant_new_object_path(kMenuPath);
  }
  return nullptr;
}

// The menu object's own properties, none of which depends on the tray's state. As with
// ItemProperty, the result is floating and the declared names are all covered.
GVariant* MenuProperty(const gchar* name) {
  const std::string_view property = name;
  if (property == "Version") {
    return g_variant_new_uint32(3);
  }
  if (property == "TextDirection") {
    return g_variant_new_string("ltr");
  }
  if (property == "Status") {
    return g_variant_new_string("normal");
  }
  if (property == "IconThemePath") {
    return g_variant_new_strv(nullptr, 0);
  }
  return nullptr;
}

// An item's properties, a{sv}: the menu's, or an item's label (Pause with its check).
GVariant* ItemProperties(const Tray& tray, int id) {
  GVariantBuilder properties;
  g_variant_builder_init(&properties, G_VARIANT_TYPE("a{sv}"));
  // Id 0 has no label of its own; this property is what marks it as a container with entries to
  // show.
  if (id == 0) {
    g_variant_builder_add(&properties, "{sv}", "children-display", g_variant_new_string("submenu"));
  } else {
    g_variant_builder_add(&properties, "{sv}", "label", g_variant_new_string(kLabels[id]));
    g_variant_builder_add(&properties, "{sv}", "enabled", g_variant_new_boolean(TRUE));
    g_variant_builder_add(&properties, "{sv}", "visible", g_variant_new_boolean(TRUE));
    if (id == kPause) {
      g_variant_builder_add(&properties, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
      // The check follows Look.Paused, not a click: choosing Pause only runs the action, and the
      // mark changes once SetTrayLook is given the new state.
      g_variant_builder_add(&properties, "{sv}", "toggle-state",
                            g_variant_new_int32(tray.Look.Paused ? 1 : 0));
    }
  }
  return g_variant_builder_end(&properties);
}

// True for ids 1 to 4. Id 0, the menu itself, is left out, so callers that accept it test for it
// separately. Ids that pass are valid indexes into kLabels.
bool IsItem(int id) {
  return id >= kPause && id <= kQuit;
}

// (ia{sv}av): an item and, for the menu, its items.
GVariant* Layout(const Tray& tray, int id, int depth) {
  GVariantBuilder children;
  g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
  // Depth 0 asks for the node alone; any other depth, -1 for no limit included, brings the
  // entries. The menu is one level deep, so the entries are laid out with depth 0 and the
  // recursion ends there.
  if (id == 0 && depth != 0) {
    for (int item = kPause; item <= kQuit; ++item) {
      g_variant_builder_add(&children, "v", Layout(tray, item, 0));
    }
  }
  // Passing the builder for av ends it and hands its contents over, so it needs no clearing
  // afterwards.
  return g_variant_new("(i@a{sv}av)", id, ItemProperties(tray, id), &children);
}

// Runs the program's action for a menu id. Id 0 and unknown ids do nothing, as does an action that
// was left empty or a click that arrives once the application is terminating. The lambda can hold
// a bare pointer because it points into TheTray, which is not destroyed.
void Act(int id) {
  Tray& tray = TheTray();
  const std::function<void()>* action = id == kPause   ? &tray.Menu.Pause
                                        : id == kLevel ? &tray.Menu.Level
                                        : id == kShow  ? &tray.Menu.Show
                                        : id == kQuit  ? &tray.Menu.Quit
                                                       : nullptr;
  if (action != nullptr && *action && !Application->Terminated()) {
    Guarded(Application->MainForm(), [action] { (*action)(); });
  }
}

// Answers the calls of both interfaces, which works because no method name occurs in both. Each
// branch must answer the invocation exactly once, since the answer uses it up and a call left
// unanswered keeps the tray waiting until its timeout.
void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer) {
  Tray& tray = TheTray();
  const std::string_view name = method;
  if (name == "Activate") {
    // Answered before acting, so the tray is not held up while the action runs. Event and
    // EventGroup keep the same order.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    Act(kShow);
  } else if (name == "ContextMenu" || name == "SecondaryActivate" || name == "Scroll") {
    // Accepted without effect. The tray draws the menu itself from the object that the Menu
    // property names.
    g_dbus_method_invocation_return_value(invocation, nullptr);
  } else if (name == "GetLayout") {
    gint32 parent = 0;
    gint32 depth = -1;
    g_variant_get(parameters, "(ii@as)", &parent, &depth, nullptr);
    // Checked before Layout, which looks up the label by id: of the ids, only 0 to 4 have an entry
    // in kLabels.
    if (parent != 0 && !IsItem(parent)) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such item");
      return;
    }
    // The property names asked for are not read; the reply carries all of an entry's properties.
    g_dbus_method_invocation_return_value(
        invocation, g_variant_new("(u@(ia{sv}av))", tray.Revision, Layout(tray, parent, depth)));
  } else if (name == "GetGroupProperties") {
    GVariantIter* ids = nullptr;
    g_variant_get(parameters, "(aias)", &ids, nullptr);
    GVariantBuilder found;
    g_variant_builder_init(&found, G_VARIANT_TYPE("a(ia{sv})"));
    gint32 id = 0;
    while (g_variant_iter_next(ids, "i", &id)) {
      // Unknown ids are left out of the reply without an error, so it may hold fewer entries than
      // were asked for.
      if (id == 0 || IsItem(id)) {
        g_variant_builder_add(&found, "(i@a{sv})", id, ItemProperties(tray, id));
      }
    }
    g_variant_iter_free(ids);
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(a(ia{sv}))", &found));
  } else if (name == "GetProperty") {
    gint32 id = 0;
    const gchar* property = nullptr;
    g_variant_get(parameters, "(i&s)", &id, &property);
    GVariant* properties = ItemProperties(tray, id);
    GVariant* value = g_variant_lookup_value(properties, property, nullptr);
    // The lookup returned a reference of its own, so the dictionary can go now. It is still
    // floating, and sinking it first makes the unref release it properly.
    g_variant_unref(g_variant_ref_sink(properties));
    if (value == nullptr) {
      g_dbus_method_invocation_return_dbus_error(
          invocation, "org.freedesktop.DBus.Error.InvalidArgs", "no such property");
      return;
    }
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    // The reply took its own reference to the value, so the one from the lookup is released here.
    g_variant_unref(value);
  } else if (name == "Event") {
    gint32 id = 0;
    const gchar* event = nullptr;
    g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
    // Compared before the reply, because event points into the parameters, which live only as long
    // as the invocation that the reply gives up. Other events, such as hovering, are acknowledged
    // and ignored.
    const bool clicked = std::string_view(event) == "clicked";
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (clicked) {
      Act(id);
    }
  } else if (name == "EventGroup") {
    GVariantIter* events = nullptr;
    g_variant_get(parameters, "(a(isvu))", &events);
    // The clicked ids are copied out first, since the actions run only after the reply, when the
    // parameters may be gone. Several clicks in one group are carried out in the order they came.
    std::vector<int> clicked;
    gint32 id = 0;
    const gchar* event = nullptr;
    while (g_variant_iter_next(events, "(i&svu)", &id, &event, nullptr, nullptr)) {
      if (std::string_view(event) == "clicked") {
        clicked.push_back(id);
      }
    }
    g_variant_iter_free(events);
    // A null for the array makes an empty one: no id is reported as failed.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(ai)", nullptr));
    for (const int item : clicked) {
      Act(item);
    }
  } else if (name == "AboutToShow") {
    // No refresh is needed before the menu opens, because SetTrayLook announces a change of the
    // check when it happens.
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
  } else if (name == "AboutToShowGroup") {
    g_dbus_method_invocation_return_value(invocation, g_variant_new("(aiai)", nullptr, nullptr));
  } else {
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.DBus.Error.UnknownMethod", method);
  }
}

GVariant* OnItemProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* property, GError**, gpointer) {
  return ItemProperty(TheTray(), property);
}

GVariant* OnMenuProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                         const gchar* property, GError**, gpointer) {
  return MenuProperty(property);
}

const GDBusInterfaceVTable kItemTable = {OnMethod, OnItemProperty, nullptr, {}};
const GDBusInterfaceVTable kMenuTable = {OnMethod, OnMenuProperty, nullptr, {}};

// A call on the bus at the start, waited for; its reply, or null with `why`.
GVariant* Call(GDBusConnection* bus, const char* service, const char* path, const char* interface,
               const char* method, GVariant* parameters, const char* reply, std::string& why) {
  GError* error = nullptr;
  GVariant* result =
      g_dbus_connection_call_sync(bus, service, path, interface, method, parameters,
                                  reply != nullptr ? G_VARIANT_TYPE(reply) : nullptr,
                                  G_DBUS_CALL_FLAGS_NONE, kCallTimeout, nullptr, &error);
  if (result == nullptr) {
    why = error->message;
    g_error_free(error);
  }
  return result;
}

// Whether a watcher runs with a tray host registered with it, else why not.
bool HostThere(GDBusConnection* bus, std::string& why) {
  std::string failed;
  // The bus itself is asked first, so that a desktop without a watcher and a watcher without a
  // tray give two different messages. A failed call counts as a no.
  GVariant* owned =
      Call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
           "NameHasOwner", g_variant_new("(s)", kWatcher), "(b)", failed);
  gboolean there = FALSE;
  if (owned != nullptr) {
    g_variant_get(owned, "(b)", &there);
    g_variant_unref(owned);
  }
  if (!there) {
    why = "no tray on this desktop: nothing on the session bus hosts status icons (no " +
          std::string(kWatcher) + ")";
    return false;
  }
  GVariant* host =
      Call(bus, kWatcher, kWatcherPath, "org.freedesktop.DBus.Properties", "Get",
           g_variant_new("(ss)", kWatcher, "IsStatusNotifierHostRegistered"), "(v)", failed);
  GVariant* value = nullptr;
  if (host != nullptr) {
    g_variant_get(host, "(v)", &value);
    g_variant_unref(host);
  }
  // The reply's variant may hold any type, so the type is tested before the boolean is read. A
  // null value, left by a failed call, also means no host.
  there = value != nullptr && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN) &&
          g_variant_get_boolean(value);
  if (value != nullptr) {
    g_variant_unref(value);
  }
  if (!there) {
    why =
        "no tray on this desktop: " + std::string(kWatcher) + " runs, but no tray shows its icons";
  }
  return there;
}

// Gives the watcher our bus name, by which it finds the item. ShowTrayIcon calls it at the start
// and OnWatcher after a restart. On failure Registered keeps its value and why holds the bus's
// message.
bool Register(Tray& tray, std::string& why) {
  GVariant* done = Call(tray.Bus, kWatcher, kWatcherPath, kWatcher, "RegisterStatusNotifierItem",
                        g_variant_new("(s)", tray.Name.c_str()), nullptr, why);
  if (done == nullptr) {
    return false;
  }
  g_variant_unref(done);
  tray.Registered = true;
  return true;
}

// A watcher that comes after ours went (a panel restarted) is told of the item again.
void OnWatcher(GDBusConnection*, const gchar*, const gchar*, gpointer) {
  // GDBus also calls this soon after the watch begins if the watcher is already there. Registered
  // is then true from ShowTrayIcon, so nothing is sent twice. If registering fails here, the next
  // attempt comes with the next watcher.
  Tray& tray = TheTray();
  if (!tray.Registered) {
    std::string why;
    Register(tray, why);
  }
}

void OnWatcherGone(GDBusConnection*, const gchar*, gpointer) {
  TheTray().Registered = false;
}

// With no destination the signal is broadcast to whoever subscribed. Floating parameters are taken
// over, and a failure to send is not reported.
void Emit(const Tray& tray, const char* path, const char* interface, const char* signal,
          GVariant* parameters) {
  g_dbus_connection_emit_signal(tray.Bus, nullptr, path, interface, signal, parameters, nullptr);
}

}  // namespace

// Puts the icon on the bus, or returns false with the reason in why. The order counts: a tray must
// be there, the pictures and both objects must be ready, and the name must be requested before the
// watcher hears of it, because the tray then starts reading properties under that name.
bool ShowTrayIcon(Window*, TrayMenu menu, const TrayLook& look, std::string& why) {
  Tray& tray = TheTray();
  GError* error = nullptr;
  tray.Bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (tray.Bus == nullptr) {
    why = std::string("no session bus to find a tray on: ") + error->message;
    g_error_free(error);
    return false;
  }
  if (!HostThere(tray.Bus, why)) {
    return false;
  }
  tray.Menu = std::move(menu);
  tray.Look = look;
  tray.Pixmaps[static_cast<int>(TrayLook::State::Steering)] = Pixmap("MAINICON");
  tray.Pixmaps[static_cast<int>(TrayLook::State::Paused)] = Pixmap("PAUSEDICON");
  tray.Pixmaps[static_cast<int>(TrayLook::State::NoSensor)] = Pixmap("NOSENSORICON");
  tray.Interfaces = g_dbus_node_info_new_for_xml(kInterfaces, nullptr);
  tray.Objects[0] = g_dbus_connection_register_object(
      tray.Bus, kItemPath, tray.Interfaces->interfaces[0], &kItemTable, nullptr, nullptr, &error);
  // The menu is tried only once the item is in place, so error, which GLib wants empty on entry,
  // is set by one of the two at most.
  if (tray.Objects[0] != 0) {
    tray.Objects[1] = g_dbus_connection_register_object(
        tray.Bus, kMenuPath, tray.Interfaces->interfaces[1], &kMenuTable, nullptr, nullptr, &error);
  }
  if (tray.Objects[1] == 0) {
    why = std::string("cannot offer the tray's icon on the session bus: ") + error->message;
    g_error_free(error);
    return false;
  }
  // The name that the watcher knows the item by, as KDE's items take it.
  tray.Name = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-1";
  GVariant* named = Call(
      tray.Bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
      "RequestName", g_variant_new("(su)", tray.Name.c_str(), 4u /* do not queue */), "(u)", why);
  if (named == nullptr) {
    why = "cannot take a name on the session bus: " + why;
    return false;
  }
  g_variant_unref(named);
  if (!Register(tray, why)) {
    why = "the tray did not take the icon: " + why;
    return false;
  }
  // Started only after Register has succeeded, so the first report of the running watcher finds
  // Registered set.
  tray.Watch = g_bus_watch_name_on_connection(tray.Bus, kWatcher, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                              OnWatcher, OnWatcherGone, nullptr, nullptr);
  tray.Shown = true;
  return true;
}

// Tells the tray only about what differs from the last look. Before the icon is shown, or after it
// is removed, the call does nothing and the look is not kept.
void SetTrayLook(const TrayLook& look) {
  Tray& tray = TheTray();
  if (!tray.Shown || look == tray.Look) {
    return;
  }
  // The differences are worked out before the stored look is overwritten. The new look must then
  // be in place before any signal goes out, since NewIcon and NewToolTip carry no data and make
  // the tray read the property again.
  const bool checked = look.Paused != tray.Look.Paused;
  const bool icon = look.Is != tray.Look.Is;
  const bool tip = look.Tip != tray.Look.Tip;
  tray.Look = look;
  if (icon) {
    Emit(tray, kItemPath, "org.kde.StatusNotifierItem", "NewIcon", nullptr);
  }
  if (tip) {
    Emit(tray, kItemPath, "org.kde.StatusNotifierItem", "NewToolTip", nullptr);
  }
  if (checked) {
    // The change of the check is announced twice over: as the one property that changed, and as a
    // new layout revision that leads a tray to call GetLayout. From revision 1, the first pause
    // announces 2 and resuming announces 3.
    ++tray.Revision;
    GVariantBuilder updated;
    g_variant_builder_init(&updated, G_VARIANT_TYPE("a(ia{sv})"));
    GVariantBuilder pause;
    g_variant_builder_init(&pause, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&pause, "{sv}", "toggle-state", g_variant_new_int32(look.Paused ? 1 : 0));
    g_variant_builder_add(&updated, "(ia{sv})", static_cast<gint32>(kPause), &pause);
    // The null stands for an empty list of removed properties.
    Emit(tray, kMenuPath, "com.canonical.dbusmenu", "ItemsPropertiesUpdated",
         g_variant_new("(a(ia{sv})a(ias))", &updated, nullptr));
    Emit(tray, kMenuPath, "com.canonical.dbusmenu", "LayoutUpdated",
         g_variant_new("(ui)", tray.Revision, 0));
  }
}

// Takes the icon off the bus; a second call, or one without an icon shown, does nothing. The watch
// ends before the name is released, so a watcher that appears meanwhile cannot cause a new
// registration.
void RemoveTrayIcon() {
  Tray& tray = TheTray();
  if (!tray.Shown) {
    return;
  }
  // The tray drops an item whose name goes: at once, not when the connection closes.
  tray.Shown = false;
  g_bus_unwatch_name(tray.Watch);
  for (const unsigned object : tray.Objects) {
    g_dbus_connection_unregister_object(tray.Bus, object);
  }
  std::string why;
  // The reply is only released: a failed call is not reported, and there is nothing left to undo.
  if (GVariant* released =
          Call(tray.Bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
               "ReleaseName", g_variant_new("(s)", tray.Name.c_str()), "(u)", why)) {
    g_variant_unref(released);
  }
}

}  // namespace widgetset
