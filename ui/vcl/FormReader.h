// Reads a form description in the object-text notation:
//
//   object MainForm: TMainForm
//     Caption = 'Hello'#33        strings in quotes, #NNNN for a character by its code
//     Font.Style = [fsBold]       sets in brackets
//     OnClose = FormClose         identifiers
//     object Label1: TLabel ... end
//   end
//
// Strings come out in UTF-8. Anything malformed raises an Exception naming the line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct FormValue {
  enum class Kind { Integer, String, Identifier, Set };

  Kind Type = Kind::Integer;
  std::int32_t Integer = 0;
  std::string Text;                // a string's characters, or an identifier
  std::vector<std::string> Items;  // a set's identifiers
};

struct FormProperty {
  std::string Name;  // may be dotted: Font.Height
  FormValue Value;
  int Line = 0;
};

struct FormObject {
  std::string Name;
  std::string ClassName;
  int Line = 0;
  std::vector<FormProperty> Properties;
  std::vector<FormObject> Children;
};

class Exception;

FormObject ReadFormDescription(std::string_view text);

// The error for a fault in a description: "Form description, line N: what".
Exception FormDescriptionError(int line, const std::string& what);
