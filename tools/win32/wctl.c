/* Window control for tests under Wine: find a window by its caption, report its rectangle and
 * its children, give it the focus, resize it, and send it close requests.
 *
 *   wctl wait TITLE SECONDS     wait for the window to exist
 *   wctl info TITLE             "window L T W H", "client X Y", then "child CLASS L T W H TEXT"
 *                               per child, positions in the window's client area
 *   wctl focus TITLE            bring it to the foreground
 *   wctl resize TITLE W H       change its outer size
 *   wctl close TITLE            post WM_CLOSE, as the taskbar does
 *   wctl sysclose TITLE         post the system menu's Close command
 *   wctl closebox TITLE         "X Y": a screen point on the window's close box
 *   wctl command TITLE label|button|foreign
 *                               post a click notification (BN_CLICKED, which is STN_CLICKED too)
 *                               that names its label's or its button's window, or a window of
 *                               wctl's own whose user data is not a pointer of the target's
 *   wctl click TITLE CAPTION    click its button of that caption (BM_CLICK: the button's own
 *                               press and release), leaving the keyboard focus where it is
 *   wctl endsession TITLE       send it WM_ENDSESSION, as Windows does when the session ends
 *   wctl cursor                 "X Y": the cursor's position, as Windows programs see it
 *   wctl popup SECONDS          "L T W H": the popup menu that is open, waited for
 *
 * Exit status 0 on success, 1 if the window is not there, 2 for bad usage. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

static BOOL CALLBACK PrintChild(HWND child, LPARAM parent) {
  char className[64];
  char text[8192];
  RECT rect;
  GetClassNameA(child, className, sizeof className);
  GetWindowTextA(child, text, sizeof text);
  for (char* c = text; *c != '\0'; ++c) {
    *c = *c == '\n' || *c == '\r' ? ' ' : *c;  /* a box's lines as one */
  }
  GetWindowRect(child, &rect);
  MapWindowPoints(HWND_DESKTOP, (HWND)parent, (POINT*)&rect, 2);
  printf("child %s %ld %ld %ld %ld %s\n", className, rect.left, rect.top, rect.right - rect.left,
         rect.bottom - rect.top, text);
  return TRUE;
}

static int PostCommand(HWND window, const char* from) {
  HWND named = NULL;
  HWND own = NULL;
  if (strcmp(from, "label") == 0) {
    named = FindWindowExA(window, NULL, "Static", NULL);
  } else if (strcmp(from, "button") == 0) {
    named = FindWindowExA(window, NULL, "Button", NULL);
  } else if (strcmp(from, "foreign") == 0) {
    own = CreateWindowExA(0, "Static", "wctl", 0, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    SetWindowLongPtrA(own, GWLP_USERDATA, 0x10);
    named = own;
  } else {
    fprintf(stderr, "wctl: command from label, button or foreign\n");
    return 2;
  }
  if (named == NULL) {
    fprintf(stderr, "wctl: no %s window\n", from);
    return 1;
  }
  PostMessageA(window, WM_COMMAND, MAKEWPARAM(0, BN_CLICKED), (LPARAM)named);
  if (own != NULL) {
    Sleep(500); /* the target reads it while the window exists */
    DestroyWindow(own);
  }
  return 0;
}

/* The popup menu that is open, "L T W H" on the screen, waited for. Wine keeps hidden menu
 * windows about: only a visible one counts. (Its items cannot be read from another process:
 * Wine keeps a menu's items in the process that made it.) */
static int Popup(int seconds) {
  for (int tenths = seconds * 10; tenths >= 0; --tenths, Sleep(100)) {
    for (HWND popup = FindWindowExA(NULL, NULL, "#32768", NULL); popup != NULL;
         popup = FindWindowExA(NULL, popup, "#32768", NULL)) {
      RECT rect;
      if (IsWindowVisible(popup) && GetWindowRect(popup, &rect)) {
        printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
               rect.bottom - rect.top);
        return 0;
      }
    }
  }
  fprintf(stderr, "wctl: no popup menu is open\n");
  return 1;
}

int main(int argc, char** argv) {
  HWND window;
  if (argc == 3 && strcmp(argv[1], "popup") == 0) {
    return Popup(atoi(argv[2]));
  }
  if (argc == 2 && strcmp(argv[1], "cursor") == 0) {
    POINT at;
    if (!GetCursorPos(&at)) {
      return 1;
    }
    printf("%ld %ld\n", at.x, at.y);
    return 0;
  }
  if (argc < 3) {
    fprintf(stderr, "usage: wctl wait|info|focus|resize|close|sysclose TITLE [...]\n");
    return 2;
  }
  if (strcmp(argv[1], "wait") == 0) {
    int tenths = argc > 3 ? atoi(argv[3]) * 10 : 100;
    while ((window = FindWindowA(NULL, argv[2])) == NULL && tenths-- > 0) {
      Sleep(100);
    }
    return window != NULL ? 0 : 1;
  }
  window = FindWindowA(NULL, argv[2]);
  if (window == NULL) {
    fprintf(stderr, "wctl: no window \"%s\"\n", argv[2]);
    return 1;
  }
  if (strcmp(argv[1], "info") == 0) {
    RECT rect;
    POINT origin = {0, 0};
    GetWindowRect(window, &rect);
    ClientToScreen(window, &origin);
    printf("window %ld %ld %ld %ld\n", rect.left, rect.top, rect.right - rect.left,
           rect.bottom - rect.top);
    printf("client %ld %ld\n", origin.x, origin.y);
    EnumChildWindows(window, PrintChild, (LPARAM)window);
  } else if (strcmp(argv[1], "closebox") == 0) {
    /* Ask the window itself which point of its caption is the close box. */
    RECT rect;
    int x, y;
    GetWindowRect(window, &rect);
    for (y = rect.top; y < rect.top + 40; ++y) {
      for (x = rect.right - 1; x > rect.right - 80; --x) {
        if (SendMessageA(window, WM_NCHITTEST, 0, MAKELPARAM(x, y)) == HTCLOSE) {
          printf("%d %d\n", x - 3, y + 3);
          return 0;
        }
      }
    }
    fprintf(stderr, "wctl: no close box found\n");
    return 1;
  } else if (strcmp(argv[1], "focus") == 0) {
    SetForegroundWindow(window);
  } else if (strcmp(argv[1], "resize") == 0 && argc == 5) {
    SetWindowPos(window, NULL, 0, 0, atoi(argv[3]), atoi(argv[4]),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  } else if (strcmp(argv[1], "close") == 0) {
    PostMessageA(window, WM_CLOSE, 0, 0);
  } else if (strcmp(argv[1], "command") == 0 && argc == 4) {
    return PostCommand(window, argv[3]);
  } else if (strcmp(argv[1], "click") == 0 && argc == 4) {
    HWND button = FindWindowExA(window, NULL, "Button", argv[3]);
    if (button == NULL) {
      fprintf(stderr, "wctl: no button \"%s\"\n", argv[3]);
      return 1;
    }
    SendMessageA(button, BM_CLICK, 0, 0);
  } else if (strcmp(argv[1], "sysclose") == 0) {
    PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (strcmp(argv[1], "endsession") == 0) {
    SendMessageTimeoutA(window, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, 5000, NULL);
  } else {
    fprintf(stderr, "wctl: unknown command \"%s\"\n", argv[1]);
    return 2;
  }
  return 0;
}
