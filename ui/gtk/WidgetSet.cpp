// The class library over GTK 3, for the native Linux program: a top-level window whose
// controls sit at fixed places (a GtkLayout: unlike GtkFixed, it does not grow the window to
// its children, who are clipped as on Windows; only a label that sizes itself to its text
// widens the window to hold it, as this system's fonts are not Windows'), a label, a
// button and a paint box (a drawing area, drawn with cairo), GLib timeouts for timers, GTK's main
// loop and a modal message dialog. The window manager's close, Alt+F4 and window menu all arrive as
// a delete request, and so do SIGINT, SIGTERM and SIGHUP. A start-up failure, with no loop to show
// a dialog in, is one line on standard error.
#include <gdk/gdkx.h>
#include <glib-unix.h>
#include <gtk/gtk.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "ui/gtk/Gtk.h"
#include "ui/vcl/EmbeddedResources.h"
#include "ui/vcl/Forms.h"

namespace widgetset {

GdkPixbuf* ResourceIcon(const char* name) {
  const EmbeddedResource* icon = FindEmbeddedResource(name);
  if (icon == nullptr) {
    return nullptr;
  }
  // By its type: a loader left to sniff the type reads the whole MIME database.
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new_with_type("ico", nullptr);
  if (loader == nullptr) {
    return nullptr;
  }
  GdkPixbuf* pixbuf = nullptr;
  if (gdk_pixbuf_loader_write(loader, icon->Data, icon->Size, nullptr) &&
      gdk_pixbuf_loader_close(loader, nullptr)) {
    pixbuf = gdk_pixbuf_loader_get_pixbuf(loader);
    g_object_ref(pixbuf);
  }
  g_object_unref(loader);
  return pixbuf;
}

struct Canvas {
  cairo_t* Cairo;
};

struct Window {
  GtkWidget* Widget = nullptr;
  GtkWidget* Layout = nullptr;  // forms: where the controls sit
  TComponent* Component = nullptr;
  bool Sized = false;    // forms: outer size fitted to the frame
  int ContentWidth = 0;  // forms: the width that their auto-sized labels need, margins kept
};

}  // namespace widgetset

namespace {

using widgetset::Window;

// A quit request placed before the loop runs: gtk_main_quit only ends a loop that runs.
bool quitRequested = false;

bool startupFailed = false;

std::map<unsigned, guint>& Timers() {
  static auto* timers = new std::map<unsigned, guint>;
  return *timers;
}

// The X server gone while running: one line, and the program ends at once, as Xlib requires
// of this handler (uinput's devices, and their keys, go with the process).
int OnDisplayLost(Display* display) {
  std::fprintf(stderr, "tiltkeys: lost the display %s\n", DisplayString(display));
  std::quick_exit(1);
}

void EnsureGtk() {
  static bool ready = false;
  if (!ready) {
    if (!gtk_init_check(nullptr, nullptr)) {
      throw Exception("cannot open the display (is DISPLAY or WAYLAND_DISPLAY set?)");
    }
    if (GDK_IS_X11_DISPLAY(gdk_display_get_default())) {
      XSetIOErrorHandler(OnDisplayLost);  // in place of GTK's, which says it in three lines
    }
    ready = true;
  }
}

// The font as Pango attributes: the family, and the height in pixels.
PangoAttrList* FontAttributes(const TFont& font) {
  PangoFontDescription* description = pango_font_description_new();
  pango_font_description_set_family(description, font.Name.c_str());
  pango_font_description_set_absolute_size(
      description, (font.Height < 0 ? -font.Height : font.Height) * PANGO_SCALE);
  pango_font_description_set_weight(
      description, (font.Style & fsBold) != 0 ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
  pango_font_description_set_style(
      description, (font.Style & fsItalic) != 0 ? PANGO_STYLE_ITALIC : PANGO_STYLE_NORMAL);
  PangoAttrList* attributes = pango_attr_list_new();
  pango_attr_list_insert(attributes, pango_attr_font_desc_new(description));
  if ((font.Style & fsUnderline) != 0) {
    pango_attr_list_insert(attributes, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE));
  }
  if ((font.Style & fsStrikeOut) != 0) {
    pango_attr_list_insert(attributes, pango_attr_strikethrough_new(TRUE));
  }
  pango_font_description_free(description);
  return attributes;
}

void SetFont(GtkWidget* label, const TFont& font) {
  PangoAttrList* attributes = FontAttributes(font);
  gtk_label_set_attributes(GTK_LABEL(label), attributes);
  pango_attr_list_unref(attributes);
}

gboolean OnDelete(GtkWidget*, GdkEvent*, gpointer data) {
  auto* form = static_cast<TForm*>(static_cast<Window*>(data)->Component);
  Guarded(form, [form] { form->Close(); });
  return TRUE;  // the window stays until the application destroys it
}

// The description gives the outer size; once the frame is known, the inside is fitted to it.
gboolean OnConfigure(GtkWidget* widget, GdkEventConfigure* event, gpointer data) {
  auto* window = static_cast<Window*>(data);
  auto* form = static_cast<TForm*>(window->Component);
  GdkRectangle frame;
  gdk_window_get_frame_extents(gtk_widget_get_window(widget), &frame);
  if (!window->Sized) {
    window->Sized = true;
    // As wide as the description says, or wider where a label that sizes itself to its text
    // needs more with this system's fonts: its text is never clipped.
    const int described = form->Width - (frame.width - event->width);
    const int width = std::max(described, window->ContentWidth);
    const int height = form->Height - (frame.height - event->height);
    if (width > 0 && height > 0 && (width != event->width || height != event->height)) {
      gtk_window_resize(GTK_WINDOW(widget), width, height);
    }
    // Widened, the buttons are centred in it (the view is placed by its form, under the
    // caption as measured).
    if (described > 0 && width > described) {
      GList* children = gtk_container_get_children(GTK_CONTAINER(window->Layout));
      for (GList* child = children; child != nullptr; child = child->next) {
        auto* control = static_cast<GtkWidget*>(child->data);
        if (GTK_IS_BUTTON(control)) {
          int y = 0;
          int buttonWidth = 0;
          gtk_container_child_get(GTK_CONTAINER(window->Layout), control, "y", &y, nullptr);
          gtk_widget_get_size_request(control, &buttonWidth, nullptr);
          gtk_layout_move(GTK_LAYOUT(window->Layout), control, (width - buttonWidth) / 2, y);
        }
      }
      g_list_free(children);
    }
    // Never smaller than that: a resize that would hide Quit stops at it.
    if (width > 0 && height > 0) {
      gtk_widget_set_size_request(window->Layout, width, height);
    }
  }
  form->BoundsChanged(frame.x, frame.y, frame.width, frame.height);
  return FALSE;
}

void OnClicked(GtkButton*, gpointer data) {
  auto* button = static_cast<TButton*>(data);
  Guarded(button, [button] { button->Click(); });
}

gboolean OnTimer(gpointer data) {
  auto* timer = static_cast<TTimer*>(data);
  Guarded(timer, [timer] { timer->Timer(); });
  return G_SOURCE_CONTINUE;
}

// A signal to end the program is a close request, taken by the loop like any other.
gboolean OnEndSignal(gpointer) {
  if (TForm* form = Application->MainForm()) {
    Guarded(form, [form] { form->End(); });
  }
  return G_SOURCE_CONTINUE;
}

gboolean OnDraw(GtkWidget*, cairo_t* cairo, gpointer data) {
  auto* box = static_cast<TPaintBox*>(data);
  widgetset::Canvas canvas{cairo};
  Guarded(box, [box, &canvas] { box->Paint(&canvas); });
  return TRUE;
}

void SetColor(cairo_t* cairo, TColor color) {
  cairo_set_source_rgb(cairo, (color & 0xFF) / 255.0, ((color >> 8) & 0xFF) / 255.0,
                       ((color >> 16) & 0xFF) / 255.0);
}

// Fills what the path encloses with the brush, then strokes it with the pen, GDI's order.
void FillAndStroke(cairo_t* cairo, const TPen& pen, const TBrush& brush) {
  // A system colour is the theme's: there, the window's own background shows through.
  if (!brush.Clear && (brush.Color & clSystemColor) == 0) {
    SetColor(cairo, brush.Color);
    cairo_fill_preserve(cairo);
  }
  if (!pen.Clear && (pen.Color & clSystemColor) == 0) {
    SetColor(cairo, pen.Color);
    cairo_set_line_width(cairo, pen.Width);
    cairo_stroke_preserve(cairo);
  }
  cairo_new_path(cairo);
}

Window* Child(GtkWidget* widget, TControl& control, Window* parent) {
  gtk_layout_put(GTK_LAYOUT(parent->Layout), widget, control.Left, control.Top);
  auto* window = new Window;
  window->Widget = widget;
  window->Component = &control;
  return window;
}

}  // namespace

namespace widgetset {

void Initialize() {
  EnsureGtk();
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    g_unix_signal_add(signal, OnEndSignal, nullptr);
  }
}

std::optional<ScreenArea> WorkAreaAt(int left, int top, int width, int height) {
  EnsureGtk();
  GdkDisplay* display = gdk_display_get_default();
  GdkMonitor* monitor = display != nullptr ? gdk_display_get_monitor_at_point(
                                                 display, left + width / 2, top + height / 2)
                                           : nullptr;
  if (monitor == nullptr) {
    return std::nullopt;
  }
  GdkRectangle area{};
  gdk_monitor_get_workarea(monitor, &area);
  return ScreenArea{area.x, area.y, area.x + area.width, area.y + area.height};
}

Window* CreateFormWindow(TForm& form) {
  EnsureGtk();
  auto* window = new Window;
  window->Component = &form;
  window->Widget = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWindow* gtkWindow = GTK_WINDOW(window->Widget);
  gtk_window_set_title(gtkWindow, form.Caption.c_str());
  gtk_window_set_gravity(gtkWindow, GDK_GRAVITY_NORTH_WEST);
  gtk_window_move(gtkWindow, form.Left, form.Top);
  gtk_window_set_default_size(gtkWindow, form.Width, form.Height);
  gtk_window_set_resizable(gtkWindow, TRUE);
  if (GdkPixbuf* icon = ResourceIcon("MAINICON")) {
    gtk_window_set_icon(gtkWindow, icon);
    g_object_unref(icon);
  }
  window->Layout = gtk_layout_new(nullptr, nullptr);
  gtk_container_add(GTK_CONTAINER(window->Widget), window->Layout);
  g_signal_connect(window->Widget, "delete-event", G_CALLBACK(OnDelete), window);
  g_signal_connect(window->Widget, "configure-event", G_CALLBACK(OnConfigure), window);
  return window;
}

Window* CreateLabelWindow(TLabel& label, Window* parent) {
  GtkWidget* widget = gtk_label_new(label.Caption.c_str());
  SetFont(widget, label.ShownFont());
  if (!label.AutoSize) {
    gtk_widget_set_size_request(widget, label.Width, label.Height);
  } else {
    // The text's own width in its font (a widget not yet shown asks for none).
    PangoLayout* layout = gtk_widget_create_pango_layout(widget, label.Caption.c_str());
    pango_layout_set_attributes(layout, gtk_label_get_attributes(GTK_LABEL(widget)));
    int width = 0;
    pango_layout_get_pixel_size(layout, &width, nullptr);
    g_object_unref(layout);
    label.Width = width;
    parent->ContentWidth = std::max(parent->ContentWidth, label.Left + width + label.Left);
  }
  return Child(widget, label, parent);
}

Window* CreateButtonWindow(TButton& button, Window* parent) {
  GtkWidget* widget = gtk_button_new_with_label(button.Caption.c_str());
  SetFont(gtk_bin_get_child(GTK_BIN(widget)), button.ShownFont());
  // The description's size, not the theme's minimum.
  static GtkCssProvider* exact = [] {
    GtkCssProvider* provider = gtk_css_provider_new();
    gtk_css_provider_load_from_data(provider, "button { min-height: 0; padding: 0 4px; }", -1,
                                    nullptr);
    return provider;
  }();
  gtk_style_context_add_provider(gtk_widget_get_style_context(widget), GTK_STYLE_PROVIDER(exact),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_set_size_request(widget, button.Width, button.Height);
  g_signal_connect(widget, "clicked", G_CALLBACK(OnClicked), &button);
  Window* window = Child(widget, button, parent);
  if (button.TabOrder == 0) {
    gtk_widget_grab_focus(widget);
  }
  return window;
}

Window* CreatePaintBoxWindow(TPaintBox& paintBox, Window* parent) {
  GtkWidget* widget = gtk_drawing_area_new();
  gtk_widget_set_size_request(widget, paintBox.Width, paintBox.Height);
  g_signal_connect(widget, "draw", G_CALLBACK(OnDraw), &paintBox);
  return Child(widget, paintBox, parent);
}

void SetWindowText(Window* window, const std::string& text) {
  if (GTK_IS_BUTTON(window->Widget)) {
    gtk_label_set_text(GTK_LABEL(gtk_bin_get_child(GTK_BIN(window->Widget))), text.c_str());
  } else if (GTK_IS_LABEL(window->Widget)) {
    gtk_label_set_text(GTK_LABEL(window->Widget), text.c_str());
  }
}

void InvalidateWindow(Window* window) {
  gtk_widget_queue_draw(window->Widget);
}

// GDI's shapes cover the pixels from (left, top) to just before (right, bottom), their outline
// inside; cairo's lines are centred on their path: a path through the outermost pixels' centres.
void DrawShape(Canvas* canvas, Shape shape, int left, int top, int right, int bottom,
               const TPen& pen, const TBrush& brush) {
  cairo_t* cairo = canvas->Cairo;
  const double inset = pen.Clear ? 0.0 : pen.Width / 2.0;
  const double x = left + inset;
  const double y = top + inset;
  const double width = right - left - 2 * inset;
  const double height = bottom - top - 2 * inset;
  if (width <= 0 || height <= 0) {
    return;
  }
  if (shape == Shape::Rectangle) {
    cairo_rectangle(cairo, x, y, width, height);
  } else {
    cairo_save(cairo);
    cairo_translate(cairo, x + width / 2, y + height / 2);
    cairo_scale(cairo, width / 2, height / 2);
    cairo_arc(cairo, 0, 0, 1, 0, 2 * G_PI);
    cairo_restore(cairo);
  }
  FillAndStroke(cairo, pen, brush);
}

void DrawPolygon(Canvas* canvas, const TPoint* points, int count, const TPen& pen,
                 const TBrush& brush) {
  cairo_t* cairo = canvas->Cairo;
  // From the first corner: a line_to from no point would start at wherever the last text left
  // the pen.
  cairo_new_path(cairo);
  for (int i = 0; i < count; ++i) {
    cairo_line_to(cairo, points[i].X + 0.5, points[i].Y + 0.5);
  }
  cairo_close_path(cairo);
  FillAndStroke(cairo, pen, brush);
}

void DrawLine(Canvas* canvas, int x0, int y0, int x1, int y1, const TPen& pen) {
  cairo_t* cairo = canvas->Cairo;
  cairo_move_to(cairo, x0 + 0.5, y0 + 0.5);
  cairo_line_to(cairo, x1 + 0.5, y1 + 0.5);
  FillAndStroke(cairo, pen, TBrush{0, true});
}

void DrawText(Canvas* canvas, int x, int y, const std::string& text, const TFont& font) {
  cairo_t* cairo = canvas->Cairo;
  PangoLayout* layout = pango_cairo_create_layout(cairo);
  pango_layout_set_text(layout, text.c_str(), -1);
  PangoAttrList* attributes = FontAttributes(font);
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  SetColor(cairo, font.Color == clWindowText ? clBlack : font.Color);
  cairo_move_to(cairo, x, y);
  pango_cairo_show_layout(cairo, layout);
  cairo_new_path(cairo);  // no current point left for the next shape
  g_object_unref(layout);
}

int TextWidth(Canvas* canvas, const std::string& text, const TFont& font) {
  PangoLayout* layout = pango_cairo_create_layout(canvas->Cairo);
  pango_layout_set_text(layout, text.c_str(), -1);
  PangoAttrList* attributes = FontAttributes(font);
  pango_layout_set_attributes(layout, attributes);
  pango_attr_list_unref(attributes);
  int width = 0;
  pango_layout_get_pixel_size(layout, &width, nullptr);
  g_object_unref(layout);
  return width;
}

void DestroyWindow(Window* window) {
  if (window->Widget != nullptr) {
    g_signal_handlers_disconnect_by_data(window->Widget, window);
    g_signal_handlers_disconnect_by_data(window->Widget, window->Component);
    gtk_widget_destroy(window->Widget);
  }
  delete window;
}

void ShowWindow(Window* window) {
  gtk_widget_show_all(window->Widget);
}

void HideWindow(Window* window) {
  gtk_widget_hide(window->Widget);
}

void SetBounds(Window* window, int left, int top, int width, int height) {
  if (window->Layout != nullptr) {
    // A form: one not yet shown takes its size from the form as it is fitted to its frame.
    if (window->Sized) {
      gtk_window_move(GTK_WINDOW(window->Widget), left, top);
      gtk_window_resize(GTK_WINDOW(window->Widget), width, height);
    }
    return;
  }
  GtkWidget* layout = gtk_widget_get_parent(window->Widget);
  gtk_layout_move(GTK_LAYOUT(layout), window->Widget, left, top);
  gtk_widget_set_size_request(window->Widget, width, height);
}

int ClientWidth(Window* form) {
  // Before it is shown, as wide as its description, or as its auto-sized labels need.
  return form->Sized ? gtk_widget_get_allocated_width(form->Layout)
                     : std::max(static_cast<TControl*>(form->Component)->Width, form->ContentWidth);
}

GtkWidget* NativeWidget(const Window* window) {
  return window->Widget;
}

void StartTimer(TTimer& timer) {
  static unsigned nextId = 1;
  timer.NativeId = nextId++;
  Timers()[timer.NativeId] = g_timeout_add(timer.Interval(), OnTimer, &timer);
}

void StopTimer(TTimer& timer) {
  auto running = Timers().find(timer.NativeId);
  if (running != Timers().end()) {
    g_source_remove(running->second);
    Timers().erase(running);
  }
  timer.NativeId = 0;
}

void RunLoop() {
  if (!quitRequested) {
    gtk_main();
  }
  quitRequested = false;
}

void PostQuit() {
  quitRequested = true;
  if (gtk_main_level() > 0) {
    gtk_main_quit();
  }
}

void ShowErrorBox(const std::string& text, const std::string& caption) {
  if (gtk_main_level() == 0) {
    std::fprintf(stderr, "%s: %s\n", caption.c_str(),
                 text.empty() ? "start-up failed" : text.c_str());
    startupFailed = true;
    return;
  }
  GtkWidget* dialog = gtk_message_dialog_new(nullptr, GTK_DIALOG_MODAL, GTK_MESSAGE_ERROR,
                                             GTK_BUTTONS_OK, "%s", text.c_str());
  gtk_window_set_title(GTK_WINDOW(dialog), caption.c_str());
  gtk_dialog_run(GTK_DIALOG(dialog));
  gtk_widget_destroy(dialog);
}

// The native program's entry gives its help itself, on standard output; this is its like.
void ShowInfoBox(const std::string& text, const std::string&) {
  std::fputs(text.c_str(), stdout);
}

void BringToFront(Window* window) {
  gtk_widget_show_all(window->Widget);  // a window that starts hidden was never shown
  gtk_window_present(GTK_WINDOW(window->Widget));
}

// X11 and Wayland find no windows by class and caption: the native program reaches the one
// that runs through a socket of its own instead.
RequestOutcome SendRequest(const std::string&, const std::string&, const std::string&) {
  return RequestOutcome::NoneRunning;
}

void ListenForRequest(const std::string&, std::function<void()>) {}

std::optional<std::string> FindFormResource(const std::string& name) {
  return EmbeddedResourceText(name);
}

}  // namespace widgetset

bool widgetset::StartupFailed() {
  return startupFailed;
}
