#include "sensor/linux/Beside.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

namespace linuxsensor {

bool StartBeside(std::function<void()> run) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);  // inherited by the thread
  bool started = false;
  try {
    std::thread(std::move(run)).detach();
    started = true;
  } catch (const std::system_error&) {
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
  return started;
}

}  // namespace linuxsensor
