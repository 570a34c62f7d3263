// Any bytes as the main window's description: either a window or an Exception with a message,
// never a crash, a hang, a leak or a read out of bounds.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "app/Wiring.h"
#include "platform/host/Devices.h"
#include "ui/MainForm.h"
#include "ui/headless/Headless.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  headless::Reset();
  MainForm = nullptr;
  host::ResetDevices();
  headless::SetFormResource("TMAINFORM", std::string(reinterpret_cast<const char*>(data), size));
  const std::unique_ptr<Program> program = WireWindowsProgram({});
  try {
    Application->CreateForm(MainForm, *program);
  } catch (const Exception& exception) {
    if (exception.Message.empty()) {
      std::abort();  // every refusal says why
    }
    return 0;
  }
  // Whatever the description bound, the window's close handler frees its sensor.
  TCloseAction action = caHide;
  MainForm->FormClose(MainForm, action);
  return 0;
}
