/* A GTK window whose program name is the one given: its Wayland app_id and its X11 WM_CLASS.
 * A game's window for the profiles' tests; shown until it is closed or killed.
 *
 *   gtkclass NAME */
#include <gtk/gtk.h>

int main(int argc, char** argv) {
  GtkWidget* window;
  if (argc != 2) {
    return 1;
  }
  g_set_prgname(argv[1]);  /* before the window is shown, which sends it */
  gtk_init(&argc, &argv);
  window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), argv[1]);
  gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_widget_show_all(window);
  gtk_main();
  return 0;
}
