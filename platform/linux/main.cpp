// The native program's entry: the process starts the program's WinMain, as Windows would.
#include "platform/os.h"

int main() {
  return WinMain(nullptr, nullptr, const_cast<LPSTR>(""), SW_SHOWNORMAL);
}
