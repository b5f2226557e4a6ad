/*
 * Checks the key-file reader in three ways. It checks how each line is classified, grouped and
 * located in the text, and then looks a value up. It checks that escaping and unescaping return
 * the original text, and it checks how list values split at semicolons.
 */
#include "platform/posix/key_file.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

TEST(SplitKeyFileTest, KnowsEachLineAndWhereItSits) {
  const std::string text =
      "# comment\n"
      "[Group One]\n"
      "  key = some value \r\n"
      "not an entry\n"
      "=no key\n"
      "[Two]\n"
      "last=x";
  std::vector<KeyFileLine> lines = SplitKeyFile(text);
  // Seven lines, because the last line, which has no line break, still counts.
  ASSERT_EQ(lines.size(), 7u);
  const struct {
    KeyFileLine::Kind kind;
    const char* group;
    const char* key;
    const char* value;
    const char* bytes;
  } expected[] = {
      {KeyFileLine::kOther, "", "", "", "# comment"},
      {KeyFileLine::kGroup, "Group One", "", "", "[Group One]"},
      {KeyFileLine::kEntry, "Group One", "key", "some value",
       "  key = some value \r"},
      {KeyFileLine::kOther, "Group One", "", "", "not an entry"},
      {KeyFileLine::kOther, "Group One", "", "", "=no key"},
      {KeyFileLine::kGroup, "Two", "", "", "[Two]"},
      {KeyFileLine::kEntry, "Two", "last", "x", "last=x"},
  };
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].kind, expected[i].kind) << i;
    EXPECT_EQ(lines[i].group, expected[i].group) << i;
    EXPECT_EQ(lines[i].key, expected[i].key) << i;
    EXPECT_EQ(lines[i].value, expected[i].value) << i;
    // Each span is compared with the raw bytes, so leading blanks and the trailing "\r" belong to
    // the line even though the key and value are trimmed.
    EXPECT_EQ(text.substr(lines[i].begin, lines[i].end - lines[i].begin),
              expected[i].bytes)
        << i;
  }
  std::string value;
  EXPECT_TRUE(FindKeyFileValue(lines, "Two", "last", &value));
  EXPECT_EQ(value, "x");
  // "key" exists only under Group One, so looking it up in Two fails.
  EXPECT_FALSE(FindKeyFileValue(lines, "Two", "key", &value));
}

TEST(KeyFileStringTest, EscapesComeBackAsTheText) {
  const struct {
    const char* text;
    const char* value;
  } cases[] = {
      {"plain", "plain"},
      {" leading blank", "\\sleading blank"},
      {"back\\slash", "back\\\\slash"},
      {"line\nbreak\ttab\rreturn", "line\\nbreak\\ttab\\rreturn"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EscapeKeyFileString(c.text), c.value);
    EXPECT_EQ(UnescapeKeyFileString(c.value), c.text);
  }
  EXPECT_EQ(UnescapeKeyFileString("odd\\"), "odd\\");
}

TEST(SplitKeyFileListTest, SeparatesAtUnescapedSemicolons) {
  // The empty item between ";;" and the one after the trailing ";" are dropped, and "\;" stays
  // inside its item.
  EXPECT_EQ(SplitKeyFileList("a.desktop;b.desktop;;c\\;d;"),
            (std::vector<std::string>{"a.desktop", "b.desktop", "c;d"}));
  EXPECT_EQ(SplitKeyFileList("only"), std::vector<std::string>{"only"});
  EXPECT_EQ(SplitKeyFileList(""), std::vector<std::string>{});
}

}  // namespace
}  // namespace veltrane
