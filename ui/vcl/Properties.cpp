/*
 * Converts parsed values into the types that components store. A reader checks the value's kind
 * first, then its range or its name in a table, and reports a mismatch through Fail with the
 * component, property and line. Handler names are looked up among the form's published methods and
 * come back bound to the form. ReadFontProperty uses these readers for the parts of a font.
 */
#include "ui/vcl/Properties.h"

#include "ui/vcl/SysUtils.h"

namespace {

// The value is unsigned so that one table type serves colours, character sets and style bits.
struct Named {
  const char* Name;
  unsigned Value;
};

constexpr Named kColors[] = {
    {"clBtnFace", clBtnFace},
    {"clWindowText", clWindowText},
    {"clBlack", clBlack},
    {"clWhite", clWhite},
};
constexpr Named kCharsets[] = {
    {"ANSI_CHARSET", ANSI_CHARSET},
    {"DEFAULT_CHARSET", DEFAULT_CHARSET},
    {"SHIFTJIS_CHARSET", SHIFTJIS_CHARSET},
};
constexpr Named kFontStyles[] = {
    {"fsBold", fsBold},
    {"fsItalic", fsItalic},
    {"fsUnderline", fsUnderline},
    {"fsStrikeOut", fsStrikeOut},
};

// Compares exactly, case included, and returns null for an unknown name so that the caller can
// word the error.
template <std::size_t N>
const Named* Find(const Named (&table)[N], const std::string& name) {
  for (const Named& entry : table) {
    if (name == entry.Name) {
      return &entry;
    }
  }
  return nullptr;
}

}  // namespace

void PropertyValue::Fail(const std::string& what) const {
  throw FormDescriptionError(property_.Line, component_ + "." + property_.Name + ": " + what);
}

std::int32_t PropertyValue::Integer() const {
  if (property_.Value.Type != FormValue::Kind::Integer) {
    Fail("expected a number");
  }
  return property_.Value.Integer;
}

const std::string& PropertyValue::Identifier(const char* expected) const {
  if (property_.Value.Type != FormValue::Kind::Identifier) {
    Fail(std::string("expected ") + expected);
  }
  return property_.Value.Text;
}

bool PropertyValue::Boolean() const {
  const std::string& word = Identifier("True or False");
  // Just these two spellings count; "true" or a number is an error.
  if (word != "True" && word != "False") {
    Fail("expected True or False, found '" + word + "'");
  }
  return word == "True";
}

std::string PropertyValue::String() const {
  if (property_.Value.Type != FormValue::Kind::String) {
    Fail("expected a string");
  }
  return property_.Value.Text;
}

TColor PropertyValue::Color() const {
  if (property_.Value.Type == FormValue::Kind::Integer) {
    // Negative numbers wrap modulo 2^32, which is how a system colour can be written as a signed
    // integer: -16777208 becomes 0xFF000008, the value of clWindowText.
    return static_cast<TColor>(property_.Value.Integer);
  }
  const std::string& name = Identifier("a colour");
  if (const Named* color = Find(kColors, name)) {
    return color->Value;
  }
  Fail("unknown colour '" + name + "'");
}

int PropertyValue::Charset() const {
  if (property_.Value.Type == FormValue::Kind::Integer) {
    const std::int32_t number = property_.Value.Integer;
    // A number need not be in the table, but it must fit in a byte: 128 passes, 256 fails.
    if (number < 0 || number > 255) {
      Fail("character set out of range");
    }
    return number;
  }
  const std::string& name = Identifier("a character set");
  if (const Named* charset = Find(kCharsets, name)) {
    return static_cast<int>(charset->Value);
  }
  Fail("unknown character set '" + name + "'");
}

TFontStyles PropertyValue::FontStyles() const {
  if (property_.Value.Type != FormValue::Kind::Set) {
    Fail("expected a set of font styles");
  }
  TFontStyles styles = 0;
  for (const std::string& item : property_.Value.Items) {
    const Named* style = Find(kFontStyles, item);
    if (style == nullptr) {
      Fail("unknown font style '" + item + "'");
    }
    // Joins the bits: [fsBold, fsUnderline] gives 1 | 4 = 5. A repeated style changes nothing, and
    // an empty set gives 0.
    styles |= style->Value;
  }
  return styles;
}

const TPublishedMethod& PropertyValue::Method() const {
  const std::string& name = Identifier("a handler name");
  // Matches by name alone; Notify and Close then check that the method has the signature they
  // need.
  for (const TPublishedMethod* method = methods_.Begin; method != methods_.End; ++method) {
    if (name == method->Name) {
      return *method;
    }
  }
  Fail("unknown handler '" + name + "'");
}

TNotifyEvent PropertyValue::Notify() const {
  const TPublishedMethod& method = Method();
  // A null pointer here marks a method published with another signature. Failing now, while the
  // form is read, keeps an event from being bound to nothing.
  if (method.Notify == nullptr) {
    Fail("handler '" + property_.Value.Text + "' does not take (Sender)");
  }
  return {methods_.Self, method.Notify};
}

TCloseEvent PropertyValue::Close() const {
  const TPublishedMethod& method = Method();
  if (method.Close == nullptr) {
    Fail("handler '" + property_.Value.Text + "' does not take (Sender, Action)");
  }
  return {methods_.Self, method.Close};
}

// Expects the name without its "Font." prefix. On false TControl::ReadProperty returns false too
// and leaves ParentFont as it was.
bool ReadFontProperty(TFont& font, std::string_view name, const PropertyValue& value) {
  if (name == "Charset") {
    font.Charset = value.Charset();
  } else if (name == "Color") {
    font.Color = value.Color();
  } else if (name == "Height") {
    font.Height = value.Integer();
  } else if (name == "Name") {
    font.Name = value.String();
  } else if (name == "Style") {
    font.Style = value.FontStyles();
  } else {
    return false;
  }
  return true;
}
