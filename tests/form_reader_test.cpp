// The form description notation: what it reads, and how it rejects what it cannot.
#include "ui/vcl/FormReader.h"

#include <gtest/gtest.h>

#include "ui/vcl/SysUtils.h"

namespace {

TEST(FormReader, ReadsObjectsPropertiesAndValues) {
  const FormObject root = ReadFormDescription(
      "object Main: TMainForm\n"
      "  Left = -12\n"
      "  Caption = 'It''s'#32'here' +\n"
      "    ' and there'\n"
      "  Font.Name = #65325#65331' '#12463\n"
      "  Font.Style = [fsBold, fsItalic]\n"
      "  Empty = []\n"
      "  OnClose = FormClose\n"
      "  object Child: TLabel\n"
      "    Top = 2147483647\n"
      "  end\n"
      "end\n");
  EXPECT_EQ(root.Name, "Main");
  EXPECT_EQ(root.ClassName, "TMainForm");
  ASSERT_EQ(root.Properties.size(), 6u);
  EXPECT_EQ(root.Properties[0].Name, "Left");
  EXPECT_EQ(root.Properties[0].Value.Integer, -12);
  EXPECT_EQ(root.Properties[1].Value.Type, FormValue::Kind::String);
  // The doubled quote gives one quote, #32 a space, and the plus sign carries the string on to the
  // next line.
  EXPECT_EQ(root.Properties[1].Value.Text, "It's here and there");
  // A dotted name stays whole as one property; it does not open a nested object.
  EXPECT_EQ(root.Properties[2].Name, "Font.Name");
  // The codes are Unicode code points kept as UTF-8: 65325 is U+FF2D, stored as EF BC AD, and the
  // quoted space sits between the second and third characters.
  EXPECT_EQ(root.Properties[2].Value.Text, "\xEF\xBC\xAD\xEF\xBC\xB3 \xE3\x82\xAF");
  EXPECT_EQ(root.Properties[2].Line, 5);
  EXPECT_EQ(root.Properties[3].Value.Items, (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_TRUE(root.Properties[4].Value.Items.empty());
  // An empty set keeps its kind, so it differs from a missing value.
  EXPECT_EQ(root.Properties[4].Value.Type, FormValue::Kind::Set);
  EXPECT_EQ(root.Properties[5].Value.Type, FormValue::Kind::Identifier);
  EXPECT_EQ(root.Properties[5].Value.Text, "FormClose");
  ASSERT_EQ(root.Children.size(), 1u);
  EXPECT_EQ(root.Children[0].Name, "Child");
  EXPECT_EQ(root.Children[0].Line, 9);
  // The largest 32-bit signed number; one more is refused in the table below.
  EXPECT_EQ(root.Children[0].Properties[0].Value.Integer, 2147483647);
}

// A text to refuse and the end of its message, without the prefix that all of them share.
struct Malformed {
  const char* Text;
  const char* Message;
};

TEST(FormReader, MalformedTextNamesTheLineAndTheProblem) {
  const Malformed cases[] = {
      {"", "line 1: expected 'object'"},
      {"thing A: T\nend", "line 1: expected 'object', found 'thing'"},
      {"object A T\nend", "line 1: expected ':' after the object name 'A'"},
      {"object A: T\n  Left = 1\n", "line 3: 'end' missing for object 'A'"},
      {"object A: T\n  Left 1\nend", "line 2: expected '=' after 'Left'"},
      {"object A: T\n  Left = -\nend", "line 2: expected digits"},
      {"object A: T\n  X = 'open\nend", "line 2: string not closed on its line"},
      {"object A: T\n  X = 'a' +\n  3\nend", "line 3: expected a string after '+'"},
      {"object A: T\n  X = #\nend", "line 2: expected a character code after '#'"},
      {"object A: T\n  X = #1114112\nend", "line 2: character code out of range"},
      {"object A: T\n  X = #55296\nend", "line 2: character code is a lone surrogate"},
      {"object A: T\n  X = 2147483648\nend", "line 2: number out of range"},
      {"object A: T\n  X = 12ab\nend", "line 2: malformed number"},
      {"object A: T\n  X = [a b]\nend", "line 2: expected ',' or ']' in a set"},
      {"object A: T\n  X = ?\nend", "line 2: expected a value for 'X'"},
      {"object A: T\n  Font. = 1\nend", "line 2: expected a name after '.' in 'Font.'"},
      {"object A: T\nend\nend", "line 3: unexpected text after the last 'end'"},
  };
  for (const Malformed& c : cases) {
    try {
      ReadFormDescription(c.Text);
      // Reached only if nothing was thrown; the failure is recorded and the remaining cases still
      // run.
      ADD_FAILURE() << "accepted: " << c.Text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message, std::string("Form description, ") + c.Message) << c.Text;
    }
  }
}

TEST(FormReader, RefusesNestingBeyondAnyRealForm) {
  std::string text;
  // Each pass opens an object inside the one before and closes none, so the text ends 100 levels
  // deep.
  for (int i = 0; i < 100; ++i) {
    text += "object A: T\n";
  }
  EXPECT_THROW(ReadFormDescription(text), Exception);
}

}  // namespace
