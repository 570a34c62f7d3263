#include "ui/vcl/FormReader.h"

#include <cctype>
#include <limits>

#include "ui/vcl/SysUtils.h"
#include "ui/vcl/Utf8.h"

namespace {

// Deeper than any real form; keeps hostile input from exhausting the stack.
constexpr int kMaxDepth = 32;

// The cast matters: bytes of UTF-8 text may be negative as char, and std::isalpha is undefined for
// such values.
bool IsIdentifierStart(char c) {
  return std::isalpha(static_cast<unsigned char>(c)) != 0 || c == '_';
}
bool IsIdentifierPart(char c) {
  return IsIdentifierStart(c) || std::isdigit(static_cast<unsigned char>(c)) != 0;
}
bool IsDigit(char c) {
  return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Holds a view, not a copy, so the text must outlive the reader. Newlines are passed in SkipSpace
// alone, since a string must close on its line; that keeps line_ right without counting elsewhere.
class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  FormObject Read() {
    SkipSpace();
    FormObject root = Object(0);
    SkipSpace();
    if (pos_ < text_.size()) {
      Fail("unexpected text after the last 'end'");
    }
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const { throw FormDescriptionError(line_, what); }

  void SkipSpace() {
    while (pos_ < text_.size() && std::isspace(static_cast<unsigned char>(text_[pos_])) != 0) {
      if (text_[pos_] == '\n') {
        ++line_;
      }
      ++pos_;
    }
  }

  bool AtEnd() const { return pos_ >= text_.size(); }
  // The '\0' at the end belongs to no token, so the scanning loops stop there without a bounds
  // check of their own.
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  void Expect(char c, const std::string& what) {
    SkipSpace();
    if (Peek() != c) {
      Fail("expected " + what);
    }
    ++pos_;
  }

  std::string Identifier(const std::string& what) {
    SkipSpace();
    if (!IsIdentifierStart(Peek())) {
      Fail("expected " + what);
    }
    const std::size_t start = pos_;
    while (IsIdentifierPart(Peek())) {
      ++pos_;
    }
    return std::string(text_.substr(start, pos_ - start));
  }

  // A property name: identifiers joined by points.
  std::string PropertyName() {
    std::string name = Identifier("a property name");
    // No space may stand around the point: "Font .Height" ends the name at "Font" and then fails
    // for want of '='.
    while (Peek() == '.') {
      ++pos_;
      if (!IsIdentifierStart(Peek())) {
        Fail("expected a name after '.' in '" + name + ".'");
      }
      name += '.';
      name += Identifier("a name");
    }
    return name;
  }

  FormObject Object(int depth) {
    // The root has depth 0, so 32 levels pass and the 33rd fails.
    if (depth >= kMaxDepth) {
      Fail("objects nested too deeply");
    }
    FormObject object;
    // Both callers have skipped the space already, so this is the line of the keyword itself.
    object.Line = line_;
    const std::string keyword = Identifier("'object'");
    if (keyword != "object") {
      Fail("expected 'object', found '" + keyword + "'");
    }
    object.Name = Identifier("an object name");
    Expect(':', "':' after the object name '" + object.Name + "'");
    object.ClassName = Identifier("a class name after '" + object.Name + ":'");
    for (;;) {
      SkipSpace();
      if (AtEnd()) {
        Fail("'end' missing for object '" + object.Name + "'");
      }
      // Kept from before the value, because a string joined by '+' may run on to later lines.
      const int line = line_;
      const std::size_t start = pos_;
      const std::string word = PropertyName();
      // The whole dotted name is compared, so "end" and "object" are reserved but "end.X" would be
      // a property.
      if (word == "end") {
        return object;
      }
      if (word == "object") {
        // Hands the keyword back for the nested call to read. The line count needs no reset, as no
        // newline lies between start and here.
        pos_ = start;
        object.Children.push_back(Object(depth + 1));
        continue;
      }
      Expect('=', "'=' after '" + word + "'");
      object.Properties.push_back({word, Value(word), line});
    }
  }

  FormValue Value(const std::string& property) {
    SkipSpace();
    FormValue value;
    const char c = Peek();
    // The first character settles the kind. True and False come out as identifiers; PropertyValue
    // gives them meaning.
    if (c == '\'' || c == '#') {
      value.Type = FormValue::Kind::String;
      value.Text = String();
    } else if (c == '-' || IsDigit(c)) {
      value.Type = FormValue::Kind::Integer;
      value.Integer = Integer();
    } else if (c == '[') {
      value.Type = FormValue::Kind::Set;
      value.Items = Set();
    } else if (IsIdentifierStart(c)) {
      value.Type = FormValue::Kind::Identifier;
      value.Text = Identifier("a value");
    } else {
      Fail("expected a value for '" + property + "'");
    }
    return value;
  }

  std::int32_t Integer() {
    const bool negative = Peek() == '-';
    if (negative) {
      ++pos_;
    }
    if (!IsDigit(Peek())) {
      Fail("expected digits");
    }
    std::int64_t magnitude = 0;
    while (IsDigit(Peek())) {
      magnitude = magnitude * 10 + (text_[pos_++] - '0');
      // Tested at each digit, so the 64-bit sum cannot overflow however long the number. One above
      // the maximum is let through for the sake of -2147483648; without the minus sign, 2147483648
      // fails in the check after the loop.
      if (magnitude > std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1) {
        Fail("number out of range");
      }
    }
    const std::int64_t number = negative ? -magnitude : magnitude;
    if (number > std::numeric_limits<std::int32_t>::max()) {
      Fail("number out of range");
    }
    // Stops "12ab" and "1.5" here, where the message fits, instead of leaving a tail to be read as
    // the next property.
    if (IsIdentifierPart(Peek()) || Peek() == '.') {
      Fail("malformed number");
    }
    return static_cast<std::int32_t>(number);
  }

  // Quoted runs and #codes, adjacent or joined by '+' across lines.
  std::string String() {
    std::string text;
    for (;;) {
      if (Peek() == '\'') {
        ++pos_;
        for (;;) {
          if (AtEnd() || Peek() == '\n') {
            Fail("string not closed on its line");
          }
          const char c = text_[pos_++];
          if (c != '\'') {
            // Two quotes inside a string stand for one: 'it''s' gives it's. A single quote closes
            // the run.
            text += c;
          } else if (Peek() == '\'') {
            text += '\'';
            ++pos_;
          } else {
            break;
          }
        }
      } else if (Peek() == '#') {
        ++pos_;
        if (!IsDigit(Peek())) {
          Fail("expected a character code after '#'");
        }
        std::uint32_t code = 0;
        while (IsDigit(Peek())) {
          code = code * 10 + static_cast<std::uint32_t>(text_[pos_++] - '0');
          // Tested at each digit too, so the 32-bit code cannot wrap round into the valid range.
          if (code > 0x10FFFF) {
            Fail("character code out of range");
          }
        }
        if (code >= 0xD800 && code <= 0xDFFF) {
          Fail("character code is a lone surrogate");
        }
        AppendUtf8(text, code);
      } else {
        // Looks past the space for a '+'. Without one the string is over, and position and line go
        // back together; otherwise the caller's SkipSpace would count the same newlines twice.
        const std::size_t save = pos_;
        const int saveLine = line_;
        SkipSpace();
        if (Peek() == '+') {
          ++pos_;
          SkipSpace();
          if (Peek() != '\'' && Peek() != '#') {
            Fail("expected a string after '+'");
          }
          continue;
        }
        pos_ = save;
        line_ = saveLine;
        return text;
      }
    }
  }

  std::vector<std::string> Set() {
    ++pos_;  // '['
    std::vector<std::string> items;
    SkipSpace();
    if (Peek() == ']') {
      ++pos_;
      return items;
    }
    for (;;) {
      // A member must follow each comma, so "[fsBold,]" fails. Repeated members stay in the list.
      items.push_back(Identifier("a set member"));
      SkipSpace();
      if (Peek() == ']') {
        ++pos_;
        return items;
      }
      Expect(',', "',' or ']' in a set");
    }
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

FormObject ReadFormDescription(std::string_view text) {
  return Reader(text).Read();
}

// Returns the exception instead of throwing it, so that callers' own [[noreturn]] helpers can
// throw.
Exception FormDescriptionError(int line, const std::string& what) {
  return Exception("Form description, line " + std::to_string(line) + ": " + what);
}
