// The class library's exception: what the program raises and the application displays.
#pragma once

#include <string>

#include "ui/vcl/Classes.h"

class Exception : public TObject {
 public:
  explicit Exception(std::string message) : Message(std::move(message)) {}

  std::string Message;
};
