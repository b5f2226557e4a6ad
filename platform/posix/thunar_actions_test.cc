/*
 * Checks that putting and removing the action leaves the user's other bytes intact, that it works
 * both on the starter file and on a self-closing root, and that input Thunar could not read is
 * refused with a message and the text unchanged.
 */
#include "platform/posix/thunar_actions.h"

#include <gtest/gtest.h>

namespace veltrane {
namespace {

constexpr char kId[] = "veltrane-generate-playlist";

// Builds the action with kId, so tests vary only the command.
std::string Action(const std::string& command) {
  return "<action>\n\t<name>Generate Playlist</name>\n\t<unique-id>" +
         std::string(kId) + "</unique-id>\n\t<command>" + command +
         "</command>\n</action>";
}

TEST(ThunarActionsTest, TheUsersActionsKeepEveryByte) {
  const std::string users =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<actions>\n"
      "<action>\n"
      "\t<name>Mine &amp; only mine</name>\n"
      "\t<unique-id>1633526543354311-1</unique-id>\n"
      "\t<command>exo-open %f</command>\n"
      "</action>\n"
      "<!-- a comment -->\n"
      "</actions>\n";
  std::string text = users;
  std::string error;
  ASSERT_TRUE(PutThunarAction(&text, kId, Action("'/a' %f"), &error)) << error;
  // The new action lands just before </actions>, after the line break already there, followed by
  // one of its own.
  EXPECT_EQ(text, users.substr(0, users.rfind("</actions>")) +
                      Action("'/a' %f") + "\n</actions>\n");

  // Put again: the action is replaced where it is.
  std::string again = text;
  ASSERT_TRUE(PutThunarAction(&again, kId, Action("'/b' %f"), &error));
  // '/a' and '/b' have the same length, so an in-place replacement keeps the size.
  EXPECT_EQ(again.size(), text.size());
  EXPECT_NE(again.find("'/b' %f"), std::string::npos);

  ASSERT_TRUE(RemoveThunarAction(&again, kId, &error)) << error;
  // Removing also takes the added line break, so the user's text comes back exactly.
  EXPECT_EQ(again, users);
  EXPECT_FALSE(RemoveThunarAction(&again, kId, &error));
  // With no action left the result is false with an empty error, unlike a parse failure.
  EXPECT_EQ(error, "");
}

TEST(ThunarActionsTest, AnEmptyListGetsTheAction) {
  for (std::string text :
       {std::string(kEmptyThunarActions), std::string("<actions/>")}) {
    std::string error;
    ASSERT_TRUE(PutThunarAction(&text, kId, Action("x"), &error)) << error;
    EXPECT_NE(text.find(Action("x")), std::string::npos) << text;
    ASSERT_TRUE(RemoveThunarAction(&text, kId, &error)) << error;
    // <actions/> does not come back in its self-closing form, so only the action's absence is
    // checked.
    EXPECT_EQ(text.find("<action>"), std::string::npos) << text;
  }
}

TEST(ThunarActionsTest, WhatThunarWouldNotReadIsLeftAlone) {
  // The last two cases start from a valid list and fail only on the second parse: XML forbids the
  // control character, and a lone 0xff byte is not UTF-8.
  const struct {
    const char* what;
    const char* text;
    std::string action;
  } cases[] = {
      {"not well formed", "<actions>\n<action>\n</actions>\n", Action("x")},
      {"another root", "<menus></menus>", Action("x")},
      {"an action that is no XML", kEmptyThunarActions,
       Action("a\x01 control character")},
      {"an action that is no UTF-8", kEmptyThunarActions, Action("\xff")},
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    std::string error;
    EXPECT_FALSE(PutThunarAction(&text, kId, c.action, &error)) << c.what;
    EXPECT_NE(error, "") << c.what;
    EXPECT_EQ(text, c.text) << c.what;
  }
  std::string broken = "<actions><action>";
  std::string error;
  EXPECT_FALSE(RemoveThunarAction(&broken, kId, &error));
  EXPECT_NE(error.find("line 1"), std::string::npos) << error;
}

}  // namespace
}  // namespace veltrane
