// Applying a form description's values: typed access to one property's value, with errors
// that name the property, its component and its line; and the form's handlers by name.
#pragma once

#include <string>
#include <string_view>
#include <type_traits>

#include "ui/vcl/Classes.h"
#include "ui/vcl/FormReader.h"
#include "ui/vcl/Graphics.h"

enum TCloseAction { caNone, caHide, caFree, caMinimize };
using TCloseEvent = TClosure<TObject*, TCloseAction&>;

// One handler that a form publishes for the description to bind by name.
struct TPublishedMethod {
  const char* Name;
  TNotifyEvent::Thunk Notify;
  TCloseEvent::Thunk Close;
};

template <class T>
struct MemberOf;
template <class C, class F>
struct MemberOf<F C::*> {
  using Class = C;
  using Signature = F;
};

// Publish<&TMyForm::ButtonClick>("ButtonClick"): a handler of either event shape.
template <auto Method>
constexpr TPublishedMethod Publish(const char* name) {
  using Form = typename MemberOf<decltype(Method)>::Class;
  using Signature = typename MemberOf<decltype(Method)>::Signature;
  if constexpr (std::is_same_v<Signature, void(TObject*)>) {
    return {name,
            [](TObject* self, TObject* sender) { (static_cast<Form*>(self)->*Method)(sender); },
            nullptr};
  } else {
    static_assert(std::is_same_v<Signature, void(TObject*, TCloseAction&)>,
                  "a published handler takes (TObject*) or (TObject*, TCloseAction&)");
    return {name, nullptr, [](TObject* self, TObject* sender, TCloseAction& action) {
              (static_cast<Form*>(self)->*Method)(sender, action);
            }};
  }
}

struct TPublishedMethods {
  TObject* Self;
  const TPublishedMethod* Begin;
  const TPublishedMethod* End;
};

class PropertyValue {
 public:
  PropertyValue(const FormProperty& property, const std::string& component,
                const TPublishedMethods& methods)
      : property_(property), component_(component), methods_(methods) {}

  std::int32_t Integer() const;
  bool Boolean() const;
  std::string String() const;
  TColor Color() const;
  int Charset() const;
  TFontStyles FontStyles() const;
  TNotifyEvent Notify() const;
  TCloseEvent Close() const;

  [[noreturn]] void Fail(const std::string& what) const;

 private:
  const TPublishedMethod& Method() const;
  const std::string& Identifier(const char* expected) const;

  const FormProperty& property_;
  const std::string& component_;
  const TPublishedMethods& methods_;
};

// Sets one of a font's properties (Charset, Color, Height, Name, Style); false if unknown.
bool ReadFontProperty(TFont& font, std::string_view name, const PropertyValue& value);
