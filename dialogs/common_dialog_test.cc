/*
 * Checks CommonDialog against a fake host that records each record it is handed and replays queued
 * answers, covering the option words and the file, colour, font and print dialogs. The fixture
 * pairs one fake host with one dialog object and a single playlist filter pair. Each test queues
 * answers on the host, calls a Show method, then compares either the recorded call or the dialog's
 * result properties. Expected flag words are written as raw numbers that match the option table
 * below.
 */
#include "dialogs/common_dialog.h"

#include <gtest/gtest.h>

#include <string>

#include "common/run_time_error.h"
#include "dialogs/fake_dialog_host.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// Any nonzero handle; the tests only check that it reaches each record unchanged.
constexpr WindowHandle kOwner = 0x5150;

class CommonDialogTest : public testing::Test {
 protected:
  // Open dialog with an empty default name and folder, filter index 1 and the fixture's filter
  // pair.
  bool Open(bool multi = false) {
    return dialog_.ShowOpen(kOwner, "", "", names_, types_, 1, "m3u",
                            "Browse for Playlist", multi);
  }
  bool Save() {
    return dialog_.ShowSave(kOwner, "", "", names_, types_, 1, "htm",
                            "Save Output As");
  }
  // The record as the fake host saw it on the most recent file dialog call.
  const OpenFileNameRecord& LastFileRecord() const {
    return host_.file_calls.back().record;
  }

  // Declared before dialog_, which holds a reference to it; members are initialised in declaration
  // order.
  FakeDialogHost host_;
  CommonDialog dialog_{host_};
  // One-item lists with the same lower bound, so the bounds check passes.
  FilterList names_{1, {"M3U Playlist (*.m3u)"}};
  FilterList types_{1, {"*.m3u"}};
};

// --- Option words -----------------------------------------------------

struct OptionCase {
  const char* name;
  bool (CommonDialog::*get)() const;
  void (CommonDialog::*set)(bool);
  // The only bit the option may own in its word.
  uint32_t flag;
  // True for options stored in CPFlags, false for those in OSPFlags.
  bool colour;
};

// One row per public option with its expected bit; the same values, such as 0x2 and 0x4, occur in
// both words, so each row also names its word.
const OptionCase kOptions[] = {
    {"OSPCheckReadOnly", &CommonDialog::OSPCheckReadOnly,
     &CommonDialog::set_OSPCheckReadOnly, 0x1, false},
    {"OSPPromptIfExists", &CommonDialog::OSPPromptIfExists,
     &CommonDialog::set_OSPPromptIfExists, 0x2, false},
    {"OSPHideReadOnly", &CommonDialog::OSPHideReadOnly,
     &CommonDialog::set_OSPHideReadOnly, 0x4, false},
    {"OSPPreserveCurrentDirectory", &CommonDialog::OSPPreserveCurrentDirectory,
     &CommonDialog::set_OSPPreserveCurrentDirectory, 0x8, false},
    {"OSPNoValidate", &CommonDialog::OSPNoValidate,
     &CommonDialog::set_OSPNoValidate, 0x100, false},
    {"OSPPathMustExist", &CommonDialog::OSPPathMustExist,
     &CommonDialog::set_OSPPathMustExist, 0x800, false},
    {"OSPFileMustExist", &CommonDialog::OSPFileMustExist,
     &CommonDialog::set_OSPFileMustExist, 0x1000, false},
    {"OSPPromptCreateIfNotExists", &CommonDialog::OSPPromptCreateIfNotExists,
     &CommonDialog::set_OSPPromptCreateIfNotExists, 0x2000, false},
    {"OSPIgnoreSharing", &CommonDialog::OSPIgnoreSharing,
     &CommonDialog::set_OSPIgnoreSharing, 0x4000, false},
    {"OSPNoTestFile", &CommonDialog::OSPNoTestFile,
     &CommonDialog::set_OSPNoTestFile, 0x10000, false},
    {"OSPHideNetworkButton", &CommonDialog::OSPHideNetworkButton,
     &CommonDialog::set_OSPHideNetworkButton, 0x20000, false},
    {"OSPReturnShortcutFile", &CommonDialog::OSPReturnShortcutFile,
     &CommonDialog::set_OSPReturnShortcutFile, 0x100000, false},
    {"CPFullOpen", &CommonDialog::CPFullOpen, &CommonDialog::set_CPFullOpen,
     0x2, true},
    {"CPDisableFullOpen", &CommonDialog::CPDisableFullOpen,
     &CommonDialog::set_CPDisableFullOpen, 0x4, true},
    {"CPSolidColorsOnly", &CommonDialog::CPSolidColorsOnly,
     &CommonDialog::set_CPSolidColorsOnly, 0x80, true},
    {"CPAnyColor", &CommonDialog::CPAnyColor, &CommonDialog::set_CPAnyColor,
     0x100, true},
};

// A fresh host and dialog per row, so every row starts from two zero words.
TEST_F(CommonDialogTest, EachOptionOwnsOneBitOfItsWordOnly) {
  for (const OptionCase& option : kOptions) {
    SCOPED_TRACE(option.name);
    FakeDialogHost host;
    CommonDialog dialog(host);
    auto word = [&] {
      return option.colour ? dialog.CPFlags() : dialog.OSPFlags();
    };
    auto other_word = [&] {
      return option.colour ? dialog.OSPFlags() : dialog.CPFlags();
    };

    (dialog.*option.set)(false);  // clear bit: nothing changes
    EXPECT_EQ(word(), 0u);
    (dialog.*option.set)(true);
    (dialog.*option.set)(true);
    EXPECT_EQ(word(), option.flag);
    EXPECT_TRUE((dialog.*option.get)());
    // The option must not touch the other word.
    EXPECT_EQ(other_word(), 0u);
    (dialog.*option.set)(false);
    EXPECT_EQ(word(), 0u);
    EXPECT_FALSE((dialog.*option.get)());
  }
}

// Clearing CPAnyColor on a zero word changes nothing, and after setting and clearing
// CPSolidColorsOnly only CPFullOpen's 0x2 remains; the same pattern leaves 0x1000 in the file
// word.
TEST_F(CommonDialogTest, ClearingOneOptionKeepsTheOthers) {
  dialog_.set_CPAnyColor(false);
  dialog_.set_CPFullOpen(true);
  dialog_.set_CPSolidColorsOnly(true);
  dialog_.set_CPSolidColorsOnly(false);
  EXPECT_EQ(dialog_.CPFlags(), 0x2u);

  dialog_.set_OSPFileMustExist(true);
  dialog_.set_OSPHideReadOnly(true);
  dialog_.set_OSPHideReadOnly(false);
  EXPECT_EQ(dialog_.OSPFlags(), 0x1000u);
}

// --- File dialogs -------------------------------------------------------

TEST_F(CommonDialogTest, FillsTheFileRecordFromTheArguments) {
  FilterList names{1, {"Playlists", "All files"}};
  FilterList types{1, {"*.m3u;*.m3u8", "*.*"}};
  dialog_.set_OSPHideReadOnly(true);
  dialog_.ShowOpen(kOwner, "list", "C:\\Music", names, types, 2, "m3u",
                   "Pick one", false);

  ASSERT_EQ(host_.file_calls.size(), 1u);
  EXPECT_FALSE(host_.file_calls[0].save);
  const OpenFileNameRecord& r = LastFileRecord();
  EXPECT_EQ(r.lStructSize, 76u);
  EXPECT_EQ(r.hwndOwner, kOwner);
  // Each name and each type ends with one NUL, in order.
  EXPECT_EQ(r.lpstrFilter, "Playlists\0*.m3u;*.m3u8\0All files\0*.*\0"s);
  // Index 2 passes straight through the sign-extending cast.
  EXPECT_EQ(r.nFilterIndex, 2u);
  EXPECT_EQ(r.lpstrFile, "list" + std::string(1024, ' ') + "\0\0"s);
  // 4 characters of default name, 1024 spaces, 2 NULs.
  EXPECT_EQ(r.nMaxFile, 4u + 1026u);
  EXPECT_EQ(r.lpstrFileTitle, "\0"s + std::string(512, ' ') + "\0\0"s);
  // 1 leading NUL, 512 spaces, 2 NULs.
  EXPECT_EQ(r.nMaxFileTitle, 515u);
  EXPECT_EQ(r.lpstrInitialDir, "C:\\Music\0\0"s);
  EXPECT_EQ(r.lpstrTitle, "Pick one");
  // Only OSPHideReadOnly's 0x4; a single-file open adds no multi-select bit.
  EXPECT_EQ(r.Flags, 0x4u);
  EXPECT_EQ(r.lpstrDefExt, "m3u\0\0"s);
  // Fields the object never sets stay zero.
  EXPECT_EQ(r.hInstance, 0u);
  EXPECT_EQ(r.lpstrCustomFilter, 0u);
  EXPECT_EQ(r.nMaxCustFilter, 0u);
  EXPECT_EQ(r.lCustData, 0u);
  EXPECT_EQ(r.lpfnHook, 0u);
  EXPECT_EQ(r.lpTemplateName, 0u);
}

TEST_F(CommonDialogTest, MultiSelectFlagOnlyForOpenWithMulti) {
  dialog_.set_OSPPathMustExist(true);
  Open(/*multi=*/true);
  // 0x200 is added for this call only; the next single-file open and the save drop it, and the
  // option word keeps just 0x800.
  EXPECT_EQ(LastFileRecord().Flags, 0x800u | 0x200u);
  Open(/*multi=*/false);
  EXPECT_EQ(LastFileRecord().Flags, 0x800u);
  Save();
  EXPECT_TRUE(host_.file_calls.back().save);
  EXPECT_EQ(LastFileRecord().Flags, 0x800u);
  EXPECT_EQ(dialog_.OSPFlags(), 0x800u);
}

// Windows refuses a new file name in a dialog asked for an existing file,
// so a save dialog with that flag could never save a new page.
TEST_F(CommonDialogTest, SaveDialogNeverAsksForAnExistingFile) {
  dialog_.set_OSPFileMustExist(true);
  dialog_.set_OSPPathMustExist(true);
  dialog_.set_OSPPromptIfExists(true);
  Open();
  // The open dialog keeps 0x1000; the save drops it but keeps 0x800 and 0x2.
  EXPECT_EQ(LastFileRecord().Flags, 0x1000u | 0x800u | 0x2u);
  Save();
  EXPECT_EQ(LastFileRecord().Flags, 0x800u | 0x2u);
  // The option itself stays for the next open dialog.
  EXPECT_TRUE(dialog_.OSPFileMustExist());
  Open();
  EXPECT_EQ(LastFileRecord().Flags, 0x1000u | 0x800u | 0x2u);
}

TEST_F(CommonDialogTest, ReturnedFlagsNeverReachTheOptionWord) {
  // The answer marks the file read-only, yet the option word stays zero and the next call's record
  // flags start from that word again.
  host_.file_answers.push_back(
      FakeDialogHost::FileAnswer{"C:\\a.m3u", 3, 5, /*read_only=*/true});
  Open();
  EXPECT_EQ(dialog_.OSPFlags(), 0u);
  Open();
  EXPECT_EQ(LastFileRecord().Flags, 0u);
}

TEST_F(CommonDialogTest, FilterBoundsMustAgree) {
  // A confirmed choice first, so the test can show that the throwing calls leave it in place.
  host_.file_answers.push_back(FakeDialogHost::FileAnswer{"C:\\a.m3u", 3, 5});
  ASSERT_TRUE(Open());

  struct BoundsCase {
    FilterList names;
    FilterList types;
  };
  // The first pair has equal counts but lower bounds 1 and 0, giving upper bounds 2 and 1; the
  // second shares lower bound 1 but ends at 1 and at 2.
  const BoundsCase cases[] = {
      // Same size, different bounds.
      {{1, {"a", "b"}}, {0, {"*.a", "*.b"}}},
      // Same lower bound, different upper bounds.
      {{1, {"a"}}, {1, {"*.a", "*.b"}}},
  };
  for (const BoundsCase& c : cases) {
    for (bool save : {false, true}) {
      try {
        if (save) {
          dialog_.ShowSave(kOwner, "", "", c.names, c.types, 1, "", "");
        } else {
          dialog_.ShowOpen(kOwner, "", "", c.names, c.types, 1, "", "", false);
        }
        // Reached only if the call returned instead of throwing.
        ADD_FAILURE() << "no error raised";
      } catch (const RunTimeError& error) {
        EXPECT_EQ(error.number(), 1000);
        EXPECT_EQ(error.source(), save ? "ShowSave" : "ShowOpen");
        EXPECT_EQ(error.description(),
                  "The boundaries and sizes of the Filter arrays must be the "
                  "same.");
      }
    }
  }
  // No dialog was shown and the earlier results are intact.
  EXPECT_EQ(host_.file_calls.size(), 1u);
  EXPECT_EQ(dialog_.OSRPathFile(), "C:\\a.m3u");
}

TEST_F(CommonDialogTest, SingleFileResults) {
  // The fake maps this long path to its short form; without an entry the short results stay empty.
  host_.short_paths["C:\\Music Files\\long list.m3u"] =
      "C:\\MUSICF~1\\LONGLI~1.M3U";
  // Offset 15 is just past the folder's last backslash and 25 is where m3u starts.
  host_.file_answers.push_back(FakeDialogHost::FileAnswer{
      "C:\\Music Files\\long list.m3u", 15, 25, /*read_only=*/true});

  EXPECT_TRUE(Open());
  EXPECT_EQ(dialog_.OSRPathFile(), "C:\\Music Files\\long list.m3u");
  EXPECT_EQ(dialog_.OSRPath(), "C:\\Music Files\\");
  EXPECT_EQ(dialog_.OSRFile(), "long list.m3u");
  EXPECT_EQ(dialog_.OSRExtension(), "m3u");
  // Lowercased by CommonDialog, since the registered short form is upper case.
  EXPECT_EQ(dialog_.OSR83PathFile(), "c:\\musicf~1\\longli~1.m3u");
  // The text after the short form's last backslash.
  EXPECT_EQ(dialog_.OSR83File(), "longli~1.m3u");
  EXPECT_TRUE(dialog_.OSRReadOnly());
}

TEST_F(CommonDialogTest, NoShortFormLeavesThe83ResultsEmpty) {
  // A new file after Save, or a system without short names.
  host_.file_answers.push_back(
      FakeDialogHost::FileAnswer{"/home/ann/out.htm", 10, 14});
  // No short path is registered for this answer, so both 8.3 results are empty; offset 10 ends the
  // folder at its last slash and 14 starts the extension.
  EXPECT_TRUE(Save());
  EXPECT_EQ(dialog_.OSRPathFile(), "/home/ann/out.htm");
  EXPECT_EQ(dialog_.OSRPath(), "/home/ann/");
  EXPECT_EQ(dialog_.OSRFile(), "out.htm");
  EXPECT_EQ(dialog_.OSRExtension(), "htm");
  EXPECT_EQ(dialog_.OSR83PathFile(), "");
  EXPECT_EQ(dialog_.OSR83File(), "");
  EXPECT_FALSE(dialog_.OSRReadOnly());
}

TEST_F(CommonDialogTest, ShortFormTooLongForItsBufferIsEmpty) {
  // 300 characters is not below the 256-character buffer, so the reply counts as nothing written.
  std::string long_short(300, 'A');
  host_.short_paths["C:\\x.m3u"] = long_short;
  host_.file_answers.push_back(FakeDialogHost::FileAnswer{"C:\\x.m3u", 3, 5});
  EXPECT_TRUE(Open());
  EXPECT_EQ(dialog_.OSR83PathFile(), "");
  EXPECT_EQ(dialog_.OSR83File(), "");
}

TEST_F(CommonDialogTest, ShortFormWithoutSeparatorIsItsOwnFileName) {
  // No separator, so the whole lowercased short form is the file name.
  host_.short_paths["C:\\x.m3u"] = "X.M3U";
  host_.file_answers.push_back(FakeDialogHost::FileAnswer{"C:\\x.m3u", 3, 5});
  EXPECT_TRUE(Open());
  EXPECT_EQ(dialog_.OSR83File(), "x.m3u");
}

TEST_F(CommonDialogTest, ExtensionOffsetZeroGivesTheWholePath) {
  // Extension offset 0 makes the extension start at the buffer's beginning.
  host_.file_answers.push_back(
      FakeDialogHost::FileAnswer{"C:\\Music\\list.", 9, 0});
  EXPECT_TRUE(Open());
  EXPECT_EQ(dialog_.OSRExtension(), "C:\\Music\\list.");
  EXPECT_EQ(dialog_.OSRExtension(), dialog_.OSRPathFile());
}

TEST_F(CommonDialogTest, MultiSelectResults) {
  struct MultiCase {
    const char* chosen;
    uint16_t file_offset;
    const char* path;
    const char* file;
  };
  // First row: the folder, a space, then the names; cutting 9 characters and dropping the trailing
  // space gives the folder and leaves a.m3u b.m3u as the file. Second row: the ninth character is
  // a backslash, so nothing is dropped.
  const MultiCase cases[] = {
      {"C:\\Music a.m3u b.m3u", 9, "C:\\Music", "a.m3u b.m3u"},
      {"C:\\Music\\a.m3u", 9, "C:\\Music\\", "a.m3u"},
  };
  for (const MultiCase& c : cases) {
    SCOPED_TRACE(c.chosen);
    // A short form is registered, yet the multi-select path never looks it up, so the 8.3 results
    // stay empty and read-only reads false even though the answer sets it.
    host_.short_paths[c.chosen] = "C:\\MUSIC\\A.M3U";
    host_.file_answers.push_back(FakeDialogHost::FileAnswer{
        c.chosen, c.file_offset, 0, /*read_only=*/true});
    EXPECT_TRUE(Open(/*multi=*/true));
    EXPECT_EQ(dialog_.OSRPathFile(), c.chosen);
    EXPECT_EQ(dialog_.OSRPath(), c.path);
    EXPECT_EQ(dialog_.OSRFile(), c.file);
    EXPECT_EQ(dialog_.OSRExtension(), "");
    EXPECT_EQ(dialog_.OSR83PathFile(), "");
    EXPECT_EQ(dialog_.OSR83File(), "");
    EXPECT_FALSE(dialog_.OSRReadOnly());
  }
}

TEST_F(CommonDialogTest, CancelLeavesErrorUntilTheNextConfirmedChoice) {
  auto expect_error = [&] {
    EXPECT_EQ(dialog_.OSRPathFile(), "Error");
    EXPECT_EQ(dialog_.OSRPath(), "Error");
    EXPECT_EQ(dialog_.OSRFile(), "Error");
    EXPECT_EQ(dialog_.OSRExtension(), "Error");
    EXPECT_EQ(dialog_.OSR83File(), "Error");
    EXPECT_EQ(dialog_.OSR83PathFile(), "Error");
    EXPECT_FALSE(dialog_.OSRReadOnly());
  };
  // Before any dialog the results are empty strings, not Error.
  EXPECT_EQ(dialog_.OSRPathFile(), "");

  // A nullopt answer makes the fake report a cancelled dialog.
  host_.file_answers = {
      std::nullopt,
      FakeDialogHost::FileAnswer{"C:\\a.m3u", 3, 5, /*read_only=*/true},
      std::nullopt,
  };
  EXPECT_FALSE(Open());
  expect_error();

  EXPECT_TRUE(Open());
  EXPECT_EQ(dialog_.OSRPathFile(), "C:\\a.m3u");
  EXPECT_EQ(dialog_.OSRPath(), "C:\\");
  EXPECT_EQ(dialog_.OSRFile(), "a.m3u");
  EXPECT_EQ(dialog_.OSRExtension(), "m3u");
  // No short path is registered, so the 8.3 results are empty even on success.
  EXPECT_EQ(dialog_.OSR83File(), "");
  EXPECT_EQ(dialog_.OSR83PathFile(), "");
  EXPECT_TRUE(dialog_.OSRReadOnly());

  // The cancelled save replaces the confirmed open's results.
  EXPECT_FALSE(Save());
  expect_error();
}

// --- Colour dialog --------------------------------------------------------

TEST_F(CommonDialogTest, ColorFlagsFollowTheColourOptionsOnly) {
  struct ColorFlagsCase {
    bool full_open, disable_full_open, solid_only, any_color;
    uint32_t flags;
  };
  // 0x1 is the initial-colour bit ShowColor always adds; the rest follow the option table: 0x3 =
  // 0x1|0x2, 0x85 = 0x1|0x4|0x80, and 0x187 adds 0x2 and 0x100 to that.
  const ColorFlagsCase cases[] = {
      {false, false, false, false, 0x1},
      {true, false, false, false, 0x3},
      {false, true, true, false, 0x85},
      {true, true, true, true, 0x187},
  };
  dialog_.set_OSPFileMustExist(true);
  for (const ColorFlagsCase& c : cases) {
    dialog_.set_CPFullOpen(c.full_open);
    dialog_.set_CPDisableFullOpen(c.disable_full_open);
    dialog_.set_CPSolidColorsOnly(c.solid_only);
    dialog_.set_CPAnyColor(c.any_color);
    dialog_.ShowColor(kOwner, 0);
    EXPECT_EQ(host_.color_calls.back().record.Flags, c.flags);
  }
  // The colour calls leave the file word as it was set.
  EXPECT_EQ(dialog_.OSPFlags(), 0x1000u);
}

TEST_F(CommonDialogTest, ColorResults) {
  host_.color_answers = {0x000000, std::nullopt, 0x4080FF};
  // Black, 0, is a valid colour and stays distinct from the cancel value -1.
  EXPECT_EQ(dialog_.ShowColor(kOwner, 0x00FF00), 0);
  EXPECT_EQ(dialog_.ShowColor(kOwner, 0x00FF00), -1);
  EXPECT_EQ(dialog_.ShowColor(kOwner, 0x00FF00), 0x4080FF);

  const ChooseColorRecord& r = host_.color_calls.back().record;
  EXPECT_EQ(r.lStructSize, 36u);
  EXPECT_EQ(r.hwndOwner, kOwner);
  EXPECT_EQ(r.hInstance, 0u);
  EXPECT_EQ(r.rgbResult, 0x00FF00u);  // as passed in
  EXPECT_EQ(r.lCustData, 0u);
  EXPECT_EQ(r.lpfnHook, 0u);
  EXPECT_EQ(r.lpTemplateName, "");
}

// The first call confirms and the second cancels; both must start from 16 zero colours.
TEST_F(CommonDialogTest, ColorDialogGetsFreshBlackCustomColoursInALockedBlock) {
  host_.color_answers = {0x1, std::nullopt};
  dialog_.ShowColor(kOwner, 7);
  dialog_.ShowColor(kOwner, 7);

  ASSERT_EQ(host_.color_calls.size(), 2u);
  for (const auto& call : host_.color_calls) {
    EXPECT_EQ(call.record.rgbResult, 7u);
    EXPECT_TRUE(call.block_locked);
    EXPECT_EQ(call.custom_colors, std::vector<uint32_t>(16, 0));
  }
  // Both allocations use the same flag word and 16 * 4 = 64 bytes; each block is unlocked before
  // it is freed and none is left over.
  EXPECT_EQ(host_.allocation_flags, (std::vector<uint32_t>{0x42, 0x42}));
  EXPECT_EQ(host_.allocation_sizes, (std::vector<size_t>{64, 64}));
  EXPECT_EQ(host_.frees, 2);
  EXPECT_EQ(host_.frees_while_locked, 0);
  EXPECT_EQ(host_.live_blocks(), 0u);
}

TEST_F(CommonDialogTest, ColorWithoutABlockShowsNoDialog) {
  // With every allocation failing, ShowColor returns -1 before any dialog call.
  host_.fail_allocations = true;
  host_.color_answers = {0x1};
  EXPECT_EQ(dialog_.ShowColor(kOwner, 0), -1);
  EXPECT_TRUE(host_.color_calls.empty());
}

// --- Font dialog -----------------------------------------------------------

TEST_F(CommonDialogTest, FillsTheFontRecords) {
  dialog_.ShowFont(kOwner, "Arial", 12, /*bold=*/true, /*italic=*/true,
                   /*underline=*/false, /*strike_thru=*/true);
  dialog_.ShowFont(kOwner, "Times", -3, false, false, true, false);

  ASSERT_EQ(host_.font_calls.size(), 2u);
  const FakeDialogHost::FontCall& first = host_.font_calls[0];
  EXPECT_TRUE(first.block_locked);
  EXPECT_EQ(first.record.lStructSize, 60u);
  EXPECT_EQ(first.record.hwndOwner, kOwner);
  EXPECT_EQ(first.record.hDC, FakeDialogHost::kPrinterDC);
  EXPECT_EQ(first.record.iPointSize, 120);
  // Fixed flag word; the font call reads neither option word.
  EXPECT_EQ(first.record.Flags, 0x12143u);
  EXPECT_EQ(first.record.rgbColors, 0u);
  EXPECT_EQ(first.record.lpTemplateName, "");
  EXPECT_EQ(first.record.lpszStyle, "");
  EXPECT_EQ(first.record.hInstance, 0u);
  EXPECT_EQ(first.record.nFontType, 0x400);
  EXPECT_EQ(first.record.nSizeMin, 1);
  EXPECT_EQ(first.record.nSizeMax, 255);

  const LogFontRecord& bold = first.font;
  EXPECT_EQ(bold.lfHeight, 0);
  EXPECT_EQ(bold.lfWidth, 0);
  EXPECT_EQ(bold.lfWeight, 700);
  EXPECT_EQ(bold.lfItalic, 1);
  EXPECT_EQ(bold.lfUnderline, 0);
  EXPECT_EQ(bold.lfStrikeOut, 1);
  EXPECT_EQ(bold.lfCharSet, 1);
  EXPECT_EQ(bold.lfPitchAndFamily, 16);
  // Five letters, one NUL and 26 spaces fill the 32-byte face field.
  EXPECT_EQ(std::string(bold.lfFaceName, 32),
            "Arial\0"s + std::string(26, ' '));

  const FakeDialogHost::FontCall& second = host_.font_calls[1];
  // -3 points times ten.
  EXPECT_EQ(second.record.iPointSize, -30);
  EXPECT_EQ(second.font.lfWeight, 400);
  EXPECT_EQ(second.font.lfItalic, 0);
  EXPECT_EQ(second.font.lfUnderline, 1);
  EXPECT_EQ(second.font.lfStrikeOut, 0);

  // Fixed blocks, flag word 0, each the size of the font record.
  EXPECT_EQ(host_.allocation_flags, (std::vector<uint32_t>{0, 0}));
  EXPECT_EQ(host_.allocation_sizes, (std::vector<size_t>{60, 60}));
}

TEST_F(CommonDialogTest, FaceNameAndItsNulFitTheField) {
  const std::string name31(31, 'F');
  // 31 characters plus the NUL exactly fill the field; 40 are cut to the same 31.
  const std::string name40 = name31 + "123456789";
  dialog_.ShowFont(kOwner, name31, 10, false, false, false, false);
  dialog_.ShowFont(kOwner, name40, 10, false, false, false, false);
  for (const auto& call : host_.font_calls) {
    EXPECT_EQ(std::string(call.font.lfFaceName, 32), name31 + '\0');
  }
}

TEST_F(CommonDialogTest, FontResults) {
  struct FontCase {
    int32_t weight;
    int32_t tenths;
    bool bold;
    int16_t size;
  };
  // Half-to-even rounding and the bold threshold: 105 gives 10, 115 and 125 give 12, 126 gives 13,
  // -125 gives -12 and -135 gives -14; weight 600 is not bold, while 700 and 800 are.
  const FontCase cases[] = {
      {400, 120, false, 12},   {600, 105, false, 10}, {700, 115, true, 12},
      {800, 125, true, 12},    {400, 126, false, 13}, {400, -125, false, -12},
      {400, -135, false, -14},
  };
  for (const FontCase& c : cases) {
    SCOPED_TRACE(c.tenths);
    host_.font_answers.push_back(FakeDialogHost::FontAnswer{
        "Courier New", c.weight, c.tenths, true, false, true});
    EXPECT_TRUE(
        dialog_.ShowFont(kOwner, "Arial", 10, false, false, false, false));
    EXPECT_EQ(dialog_.FontName(), "Courier New");
    EXPECT_EQ(dialog_.FontSize(), c.size);
    EXPECT_EQ(dialog_.FontBold(), c.bold);
    EXPECT_TRUE(dialog_.FontItalic());
    EXPECT_FALSE(dialog_.FontUnderline());
    EXPECT_TRUE(dialog_.FontStrikeThru());
  }
}

// A cancel after a success overwrites every font result, and both blocks are unlocked before being
// freed.
TEST_F(CommonDialogTest, FontCancelAfterAConfirmedCallReplacesTheResults) {
  host_.font_answers = {
      FakeDialogHost::FontAnswer{"Arial", 700, 120, true, true, true},
      std::nullopt};
  EXPECT_TRUE(dialog_.ShowFont(kOwner, "Arial", 12, true, true, true, true));
  EXPECT_FALSE(dialog_.ShowFont(kOwner, "Arial", 12, true, true, true, true));
  EXPECT_EQ(dialog_.FontName(), "Error");
  EXPECT_EQ(dialog_.FontSize(), 0);
  EXPECT_FALSE(dialog_.FontBold());
  EXPECT_FALSE(dialog_.FontItalic());
  EXPECT_FALSE(dialog_.FontUnderline());
  EXPECT_FALSE(dialog_.FontStrikeThru());
  EXPECT_EQ(host_.frees, 2);
  EXPECT_EQ(host_.frees_while_locked, 0);
  EXPECT_EQ(host_.live_blocks(), 0u);
}

TEST_F(CommonDialogTest, FontSizeOutOfRangeOverflowsBeforeAnyDialog) {
  host_.font_answers = {
      FakeDialogHost::FontAnswer{"Arial", 700, 90, false, false, false}};
  // A confirmed call first, whose weight-700 answer makes FontBold true although bold was passed
  // as false.
  ASSERT_TRUE(dialog_.ShowFont(kOwner, "Arial", 9, false, false, false, false));

  // Each lies outside -3276..3276 and must throw before allocating.
  for (int size : {3277, -3277, 40000}) {
    SCOPED_TRACE(size);
    try {
      dialog_.ShowFont(kOwner, "Arial", size, false, false, false, false);
      ADD_FAILURE() << "no error raised";
    } catch (const RunTimeError& error) {
      EXPECT_EQ(error.number(), 6);
      EXPECT_EQ(error.description(), "Overflow");
    }
  }
  EXPECT_EQ(host_.font_calls.size(), 1u);
  // Still one allocation: the throwing calls never reached the block.
  EXPECT_EQ(host_.allocations, 1);
  EXPECT_EQ(dialog_.FontName(), "Arial");
  EXPECT_EQ(dialog_.FontSize(), 9);
  EXPECT_TRUE(dialog_.FontBold());

  // The largest sizes whose tenfold fits in 16 bits are shown.
  dialog_.ShowFont(kOwner, "Arial", 3276, false, false, false, false);
  dialog_.ShowFont(kOwner, "Arial", -3276, false, false, false, false);
  EXPECT_EQ(host_.font_calls[1].record.iPointSize, 32760);
  EXPECT_EQ(host_.font_calls[2].record.iPointSize, -32760);
}

TEST_F(CommonDialogTest, ChosenSizeBeyondSixteenBitsOverflowsAndFreesTheBlock) {
  // 400000 tenths round to 40000 points, above 32767, so the call throws after the dialog returns.
  host_.font_answers = {
      FakeDialogHost::FontAnswer{"Arial", 400, 400000, false, false, false}};
  EXPECT_THROW(
      dialog_.ShowFont(kOwner, "Arial", 10, false, false, false, false),
      RunTimeError);
  // No earlier call set any result and the throw precedes every assignment, so the name is still
  // empty.
  EXPECT_EQ(dialog_.FontName(), "");
  // Unwinding freed the block.
  EXPECT_EQ(host_.live_blocks(), 0u);
}

TEST_F(CommonDialogTest, FontWithoutABlockShowsNoDialog) {
  host_.fail_allocations = true;
  // A failed allocation gives the error results without any dialog.
  EXPECT_FALSE(
      dialog_.ShowFont(kOwner, "Arial", 10, true, false, false, false));
  EXPECT_EQ(dialog_.FontName(), "Error");
  EXPECT_TRUE(host_.font_calls.empty());
}

// --- Print dialogs -------------------------------------------------------

TEST_F(CommonDialogTest, PrintDialogsPassTheirFlagsAndConfirmOnlyOnOne) {
  struct PrintCase {
    int32_t answer;
    bool confirmed;
  };
  // Only an answer of exactly 1 confirms; each answer is queued twice, once for each dialog.
  const PrintCase cases[] = {{1, true}, {0, false}, {2, false}, {-1, false}};
  for (const PrintCase& c : cases) {
    SCOPED_TRACE(c.answer);
    host_.print_answers = {c.answer, c.answer};
    EXPECT_EQ(dialog_.ShowPrint(kOwner), c.confirmed);
    EXPECT_EQ(dialog_.ShowPrintSetup(kOwner), c.confirmed);
  }
  // Four cases with two dialogs each.
  ASSERT_EQ(host_.print_calls.size(), 8u);
  // Calls alternate print then setup, so entries 0 and 1 come from the first case.
  const PrintDlgRecord& print = host_.print_calls[0];
  const PrintDlgRecord& setup = host_.print_calls[1];
  EXPECT_EQ(print.Flags, 0x30000Cu);
  EXPECT_EQ(setup.Flags, 0x40u);
  for (const PrintDlgRecord& r : {print, setup}) {
    EXPECT_EQ(r.lStructSize, 66u);
    EXPECT_EQ(r.hwndOwner, kOwner);
    EXPECT_EQ(r.hDC, FakeDialogHost::WindowDCOf(kOwner));
    EXPECT_EQ(r.hInstance, FakeDialogHost::kInstance);
    EXPECT_EQ(r.hDevMode, 0u);
    EXPECT_EQ(r.hDevNames, 0u);
    EXPECT_EQ(r.nCopies, 0);
  }
}

}  // namespace
}  // namespace veltrane
