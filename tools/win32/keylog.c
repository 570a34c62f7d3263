/* A window that logs the key messages it receives, for tests under Wine: injected keys go to
 * the window with the keyboard focus. One line per message, flushed at once:
 *
 *   TIME down|up VK LPARAM      TIME in ms (the message's time), VK and LPARAM in hex
 *
 *   keylog FILE
 *
 * Its caption is "tiltkeys key log", or KEYLOG_TITLE where that is set: a game's window of
 * its own name for the profiles' scenario, run as a copy named as that game's exe. */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static FILE* out;

static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
      fprintf(out, "%lu %s %02x %08lx\n", (unsigned long)GetMessageTime(),
              message == WM_KEYDOWN || message == WM_SYSKEYDOWN ? "down" : "up",
              (unsigned)wParam, (unsigned long)lParam);
      fflush(out);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(window, message, wParam, lParam);
  }
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  WNDCLASSA windowClass = {0};
  HWND window;
  MSG message;
  (void)previous;
  out = fopen(commandLine, "a");
  if (out == NULL) {
    return 1;
  }
  windowClass.lpfnWndProc = Proc;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = "TiltkeysKeyLog";
  windowClass.hbrBackground = (HBRUSH)(COLOR_WINDOW + 1);
  RegisterClassA(&windowClass);
  window = CreateWindowA("TiltkeysKeyLog",
                         getenv("KEYLOG_TITLE") != NULL ? getenv("KEYLOG_TITLE") : "tiltkeys key log",
                         WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, NULL, NULL, instance,
                         NULL);
  ShowWindow(window, show);
  SetForegroundWindow(window);
  while (GetMessageA(&message, NULL, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
  fclose(out);
  return 0;
}
