// The GTK back end with the real program, under a private X server: the window's geometry,
// texts and fonts, the timer ticking, and Quit and a window-manager close ending the program.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "app/Program.h"
#include "app/Wiring.h"
#include "ui/MainForm.h"
#include "ui/gtk/Gtk.h"

namespace {

namespace fs = std::filesystem;

// Runs `probe` from the program's own loop, once the window has been up for a moment.
void ProbeAfter(unsigned ms, std::function<void()> probe) {
  // The probe has to outlive this call, as it runs later from the loop, so it moves to the heap
  // and the callback takes ownership of it.
  auto* held = new std::function<void()>(std::move(probe));
  g_timeout_add(
      ms,
      [](gpointer data) -> gboolean {
        auto* probe = static_cast<std::function<void()>*>(data);
        (*probe)();
        delete probe;
        // Removing the source makes the probe run once; a second run would call the std::function
        // just deleted.
        return G_SOURCE_REMOVE;
      },
      held);
}

// Takes a TLabel or a TButton and no other control: whatever is not a label is cast to a button,
// and the result is used without a null check.
GtkWidget* Widget(const TComponent* control) {
  if (const auto* label = dynamic_cast<const TLabel*>(control)) {
    return widgetset::NativeWidget(label->Handle);
  }
  return widgetset::NativeWidget(dynamic_cast<const TButton*>(control)->Handle);
}

class GtkProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/hdaps-XXXXXX";
    root = mkdtemp(pattern);
    // Rest and position are equal, so the sensor reads a tilt of 0 for as long as the window is
    // up.
    std::ofstream(fs::path(root) / "calibrate") << "(500,500)\n";
    std::ofstream(fs::path(root) / "position") << "(500,500)\n";
    // Keys are another test's business.
    std::string why;
    program = WireLinuxProgram({}, {"", root, "none"}, why);
    ASSERT_NE(program, nullptr) << why;
    // Application and MainForm are globals that the previous test has used. A new application
    // starts without that test's terminated state, and a null MainForm lets a probe see that this
    // run made the window.
    delete Application;
    Application = new TApplication(nullptr);
    MainForm = nullptr;
  }
  void TearDown() override { fs::remove_all(root); }

  // The member hides the free function of the same name, hence the leading colons.
  int RunProgram() { return ::RunProgram(*program); }

  std::string root;
  std::unique_ptr<Program> program;
};

TEST_F(GtkProgram, WindowFollowsTheDescriptionAndQuitEndsIt) {
  int ticks = 0;
  ProbeAfter(600, [&ticks] {
    ASSERT_NE(MainForm, nullptr);
    GtkWindow* window = GTK_WINDOW(widgetset::NativeWidget(MainForm->Handle));
    EXPECT_STREQ(gtk_window_get_title(window), "Please tilt your Thinkpad.");
    GdkRectangle frame;
    gdk_window_get_frame_extents(gtk_widget_get_window(GTK_WIDGET(window)), &frame);
    EXPECT_EQ(frame.x, 930);
    EXPECT_EQ(frame.y, 144);
    EXPECT_GE(frame.width, 208) << "the description's width, or wider for the label's text";
    EXPECT_EQ(frame.height, 109);

    GtkWidget* label = Widget(MainForm->Label1);
    EXPECT_STREQ(gtk_label_get_text(GTK_LABEL(label)), "Please tilt your thinkpad!");
    GtkAllocation at;
    gtk_widget_get_allocation(label, &at);
    EXPECT_EQ(at.x, 16);
    EXPECT_EQ(at.y, 8);
    int textWidth = 0;
    gtk_widget_get_preferred_width(label, nullptr, &textWidth);
    EXPECT_LE(at.x + textWidth + at.x, frame.width) << "the text, and its margin, fit";
    EXPECT_GE(at.width, textWidth) << "the label holds its text";
    PangoAttrList* attributes = gtk_label_get_attributes(GTK_LABEL(label));
    ASSERT_NE(attributes, nullptr);
    PangoAttrIterator* it = pango_attr_list_get_iterator(attributes);
    auto* font =
        reinterpret_cast<PangoAttrFontDesc*>(pango_attr_iterator_get(it, PANGO_ATTR_FONT_DESC));
    ASSERT_NE(font, nullptr);
    EXPECT_STREQ(pango_font_description_get_family(font->desc),
                 MainForm->Label1->Font.Name.c_str());
    EXPECT_EQ(pango_font_description_get_size(font->desc), 16 * PANGO_SCALE);
    pango_attr_iterator_destroy(it);

    // Widened for the label's text, the button is centred in the window; at the description's
    // 208, where it says (no frame here: no window manager).
    GtkWidget* button = Widget(MainForm->QuitButton);
    EXPECT_STREQ(gtk_button_get_label(GTK_BUTTON(button)), "Quit");
    gtk_widget_get_allocation(button, &at);
    const int quitAt = frame.width > 208 ? (frame.width - 113) / 2 : 32;
    EXPECT_EQ((std::vector<int>{at.x, at.y, at.width, at.height}),
              (std::vector<int>{quitAt, 32, 113, 33}));

    gtk_window_resize(window, 400, 300);
    ProbeAfter(300, [&ticks, window, label, button, quitAt, frame] {
      int width = 0;
      int height = 0;
      gtk_window_get_size(window, &width, &height);
      EXPECT_EQ(width, 400) << "the resize took";
      GtkAllocation at;
      gtk_widget_get_allocation(label, &at);
      EXPECT_EQ((std::vector<int>{at.x, at.y}), (std::vector<int>{16, 8})) << "label moved";
      gtk_widget_get_allocation(button, &at);
      EXPECT_EQ((std::vector<int>{at.x, at.y, at.width, at.height}),
                (std::vector<int>{quitAt, 32, 113, 33}))
          << "button moved";
      gtk_window_resize(window, 60, 40);  // smaller than what it shows
      ProbeAfter(300, [&ticks, window, button, frame] {
        int width = 0;
        int height = 0;
        gtk_window_get_size(window, &width, &height);
        EXPECT_GE(width, frame.width) << "not narrowed into hiding Quit";
        EXPECT_GE(height, frame.height);
        ticks = -1;
        gtk_button_clicked(GTK_BUTTON(button));
      });
    });
  });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(Application->Terminated());
  EXPECT_EQ(ticks, -1) << "the probe ran";
}

TEST_F(GtkProgram, WindowManagerCloseEndsIt) {
  // MainForm is looked up when the probe fires, as it is still null when the test starts.
  // gtk_window_close asks for the close as a title bar's button does, so the program's own close
  // handling runs.
  ProbeAfter(400, [] { gtk_window_close(GTK_WINDOW(widgetset::NativeWidget(MainForm->Handle))); });
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(Application->Terminated());
}

TEST_F(GtkProgram, AnErrorOutsideTheLoopIsOneLineOnStandardError) {
  // Start-up, before the loop runs: there is no window to show a dialog from.
  ::testing::internal::CaptureStderr();
  widgetset::ShowErrorBox("Resource TMAINFORM not found", "tiltkeys");
  // An empty message falls back to the "start-up failed" text expected in the second line.
  widgetset::ShowErrorBox("", "tiltkeys");
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "tiltkeys: Resource TMAINFORM not found\ntiltkeys: start-up failed\n");
  EXPECT_TRUE(widgetset::StartupFailed());
}

}  // namespace
