/*
 * Starts threads beside GLib's default context and makes the sources that wake it. A source has no
 * prepare or check of its own, so GLib judges it by its descriptors and ready time alone, and one
 * dispatch serves both. The owner is a bare pointer, so the source must be freed before it.
 */
#include "sensor/linux/Loop.h"

#include <pthread.h>
#include <signal.h>

#include <system_error>
#include <thread>

namespace linuxsensor {
namespace {

struct LoopSource {
  GSource Base;
  void* Owner;
  void (*Dispatch)(void* owner);
};

}  // namespace

bool StartBeside(std::function<void()> run) {
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  // Blocked before the thread exists, or a signal could land on it before it blocked them itself.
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

GSource* NewLoopSource(void* owner, void (*dispatch)(void* owner)) {
  static GSourceFuncs functions = {nullptr,
                                   nullptr,
                                   [](GSource* source, GSourceFunc, gpointer) -> gboolean {
                                     auto& loop = *reinterpret_cast<LoopSource*>(source);
                                     loop.Dispatch(loop.Owner);
                                     return G_SOURCE_CONTINUE;
                                   },
                                   nullptr,
                                   nullptr,
                                   nullptr};
  auto* source = reinterpret_cast<LoopSource*>(g_source_new(&functions, sizeof(LoopSource)));
  source->Owner = owner;
  source->Dispatch = dispatch;
  g_source_attach(&source->Base, nullptr);
  return &source->Base;
}

void FreeLoopSource(GSource* source) {
  // Destroying detaches the source from the context; the reference from g_source_new is still held
  // and goes with the unref.
  g_source_destroy(source);
  g_source_unref(source);
}

void WakeAfter(GSource* source, std::chrono::steady_clock::duration left) {
  // 250 ms left gives 251000 µs. A ready time outlives its dispatch, so without the -1 a past one
  // would fire again at once.
  const gint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(left).count() + 1000;
  g_source_set_ready_time(source, left.count() <= 0 ? -1 : g_get_monotonic_time() + micros);
}

}  // namespace linuxsensor
