// What the native program's entry learns from its back end: whether start-up failed. Such a
// failure is reported on standard error, in one line, instead of in the error box.
#pragma once

namespace linuxos {

bool StartupFailed();

}  // namespace linuxos
