// The pointer on Windows: a relative move through SendInput, as raw-input games read it.
#pragma once

#include "output/Pointer.h"

class SendInputSink final : public PointerSink {
 public:
  void Move(std::int32_t dx, std::int32_t dy) override;
};
