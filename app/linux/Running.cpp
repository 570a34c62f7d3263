/*
 * A start either claims the Instance or sends a request to the one that holds it, and turns the
 * outcome into an exit status. The holder's handler passes what comes in to its main form or its
 * Program.
 */
#include "app/linux/Running.h"

#include <cstdio>
#include <string>

namespace linuxapp {

int AskTheRunning(const Instance& instance, const RequestAction& request) {
  std::string why;
  if (!instance.Ask(request.Is, why)) {
    std::fprintf(stderr, "tiltkeys: nothing to %s: %s\n", request.NothingTo, why.c_str());
    return 1;
  }
  return 0;
}

// `status` is written only where false is returned; on true it is left as it was.
bool BecomeTheRunning(Instance& instance, bool optionsGiven, int& status) {
  // One that ends meanwhile cannot be asked: then this start can run after all.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (instance.Claim()) {
      return true;
    }
    if (std::string why; instance.Ask(Request::Show, why)) {
      std::fprintf(stderr, "tiltkeys: tiltkeys already runs for this user; its window is shown%s\n",
                   optionsGiven ? "; the options given here were not applied" : "");
      status = 0;
      return false;
    }
  }
  std::fprintf(stderr, "tiltkeys: another tiltkeys runs for this user but cannot be reached\n");
  status = 1;
  return false;
}

void TakeRequests(Instance& instance, Program& program) {
  // The handler keeps `program` by reference, so `program` must outlive it.
  instance.TakeRequests([&program](Request request) {
    TForm* form = Application->MainForm();
    if (form == nullptr || Application->Terminated()) {
      return false;
    }
    if (request == Request::Show) {
      Guarded(form, [form] { form->BringToFront(); });
    } else {
      Guarded(form, [&program, request] { TakeRequest(program, request); });
    }
    return true;
  });
}

}  // namespace linuxapp
