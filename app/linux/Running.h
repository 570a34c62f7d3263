// The native program and the tiltkeys that already runs for the user: --level asks that one,
// a second start shows its window instead of steering twice, and the one that runs takes such
// requests.
#pragma once

#include "app/Program.h"
#include "app/linux/Instance.h"

namespace linuxapp {

// tiltkeys --level, --pause, --resume or --toggle: the exit status, 0, or 1 (with a line)
// where none runs or none answers.
int AskTheRunning(const Instance& instance, const RequestAction& request);

// Whether this start is the one that runs for the user; if another already runs, its window
// comes to the front instead (and, where `optionsGiven`, the user is told that they were not
// applied), and `status` is this start's exit status.
bool BecomeTheRunning(Instance& instance, bool optionsGiven, int& status);

// From the event loop on: a level request levels `program`, a pause, resume or toggle request
// pauses or resumes it, a show request brings the main window to the front; none once the
// application has ended.
void TakeRequests(Instance& instance, Program& program);

}  // namespace linuxapp
