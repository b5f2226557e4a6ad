// CommonDialog: a reusable object over the system's common dialog boxes
// (open, save, colour, font, print). It holds Boolean option properties,
// shows a modal dialog when asked, and exposes what the user chose through
// read-only result properties. A cancelled or failed file or font dialog
// leaves the text "Error" in every text result.
#ifndef VELTRANE_DIALOGS_COMMON_DIALOG_H_
#define VELTRANE_DIALOGS_COMMON_DIALOG_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialog_host.h"

namespace veltrane {

// A one-dimensional text array with its own bounds, as the filter
// arguments of ShowOpen and ShowSave are given: items[0] is the element at
// `lower_bound`.
struct FilterList {
  int lower_bound = 1;
  std::vector<std::string> items;

  int upper_bound() const {
    return lower_bound + static_cast<int>(items.size()) - 1;
  }
};

class CommonDialog {
 public:
  // The text every text result holds after a cancelled or failed dialog.
  static constexpr const char* kErrorResult = "Error";
  // Error raised by ShowOpen and ShowSave for filter lists whose bounds
  // differ.
  static constexpr int kFilterBoundsError = 1000;
  static constexpr const char* kFilterBoundsDescription =
      "The boundaries and sizes of the Filter arrays must be the same.";
  // Error raised by ShowFont for a size whose tenfold does not fit in 16
  // bits, and for a chosen size that does not fit FontSize.
  static constexpr int kOverflowError = 6;
  static constexpr const char* kOverflowDescription = "Overflow";

  explicit CommonDialog(DialogHost& host);
  CommonDialog(const CommonDialog&) = delete;
  CommonDialog& operator=(const CommonDialog&) = delete;

  // Colour options, each one bit of CPFlags.

  // "Allow the user to select any color."
  bool CPAnyColor() const;
  void set_CPAnyColor(bool value);
  // "Automatically display the Define Custom Colors half of the dialog
  // box."
  bool CPFullOpen() const;
  void set_CPFullOpen(bool value);
  // "Disable the button that displays the Define Custom Colors half of the
  // dialog box."
  bool CPDisableFullOpen() const;
  void set_CPDisableFullOpen(bool value);
  // "Only allow the user to select solid colors. If the user attempts to
  // select a non-solid color, convert it to the closest solid color."
  bool CPSolidColorsOnly() const;
  void set_CPSolidColorsOnly(bool value);

  // Font results of the last ShowFont.

  // "The selected font name."
  const std::string& FontName() const { return font_name_; }
  // "The selected font size."
  int16_t FontSize() const { return font_size_; }
  // "The selected bold setting."
  bool FontBold() const { return font_bold_; }
  // "The selected italic setting."
  bool FontItalic() const { return font_italic_; }
  // "The selected strikethru setting."
  bool FontStrikeThru() const { return font_strike_thru_; }
  // "The selected underline setting."
  bool FontUnderline() const { return font_underline_; }

  // File results of the last ShowOpen or ShowSave.

  // "The path name, file name, and extension of the selected file."
  const std::string& OSRPathFile() const { return osr_path_file_; }
  // "The path name only of the selected file."
  const std::string& OSRPath() const { return osr_path_; }
  // "The file name and extension only of the selected file."
  const std::string& OSRFile() const { return osr_file_; }
  // "The extension only of the selected file."
  const std::string& OSRExtension() const { return osr_extension_; }
  // "The 8.3 file name and extension only of the selected file."
  const std::string& OSR83File() const { return osr_83_file_; }
  // "The 8.3 path name, file name, and extension of the selected file."
  const std::string& OSR83PathFile() const { return osr_83_path_file_; }
  // "The read-only attribute of the selected file."
  bool OSRReadOnly() const { return osr_read_only_; }

  // File-dialog options, each one bit of OSPFlags.

  // "Prompt if a non-existing file is chosen."
  bool OSPPromptCreateIfNotExists() const;
  void set_OSPPromptCreateIfNotExists(bool value);
  // "Only allow the selection of existing files."
  bool OSPFileMustExist() const;
  void set_OSPFileMustExist(bool value);
  // "Hide the Open As Read Only check box."
  bool OSPHideReadOnly() const;
  void set_OSPHideReadOnly(bool value);
  // "Don't change Windows's current directory to match the one chosen in
  // the dialog box."
  bool OSPPreserveCurrentDirectory() const;
  void set_OSPPreserveCurrentDirectory(bool value);
  // "If a shortcut file (.lnk or .pif) is chosen, return the shortcut file
  // itself instead of the file or directory it points to."
  bool OSPReturnShortcutFile() const;
  void set_OSPReturnShortcutFile(bool value);
  // "Hide and disable the Network button in the dialog box."
  bool OSPHideNetworkButton() const;
  void set_OSPHideNetworkButton(bool value);
  // "Do not create a test file before the box closes. Normally, this check
  // is done to verify that the disk exists, that there is sufficient disk
  // space, etc. However, this check should not be used on a
  // create-nonmodify network share. Setting this flag to True "
  bool OSPNoTestFile() const;
  void set_OSPNoTestFile(bool value);
  // "Don't check the filename for invalid characters."
  bool OSPNoValidate() const;
  void set_OSPNoValidate(bool value);
  // "Prompt the user if the chosen file already exists."
  bool OSPPromptIfExists() const;
  void set_OSPPromptIfExists(bool value);
  // "Only allow the selection of existing paths."
  bool OSPPathMustExist() const;
  void set_OSPPathMustExist(bool value);
  // "Check the Open As Read Only box."
  bool OSPCheckReadOnly() const;
  void set_OSPCheckReadOnly(bool value);
  // "Ignore any file sharing violations."
  bool OSPIgnoreSharing() const;
  void set_OSPIgnoreSharing(bool value);

  // The option words, as the dialogs receive them.
  uint32_t OSPFlags() const { return osp_flags_; }
  uint32_t CPFlags() const { return cp_flags_; }

  // "Shows the Open File dialog box."
  // Raises RunTimeError 1000 (source "ShowOpen") when the bounds of the two
  // filter lists differ; then nothing changes. Returns true when the file
  // results hold the user's choice; false (and "Error" in every text
  // result) on cancel or failure. With `multi`, several files may be
  // chosen.
  bool ShowOpen(WindowHandle owner, const std::string& default_file_name,
                const std::string& default_folder,
                const FilterList& filter_names, const FilterList& filter_types,
                int16_t filter_index, const std::string& default_ext,
                const std::string& dialog_title, bool multi);

  // "Shows the Save File dialog box."
  // As ShowOpen with one file, raising its error with source "ShowSave".
  // The dialog never gets OSPFileMustExist, which would refuse a new file.
  bool ShowSave(WindowHandle owner, const std::string& default_file_name,
                const std::string& default_folder,
                const FilterList& filter_names, const FilterList& filter_types,
                int16_t filter_index, const std::string& default_ext,
                const std::string& dialog_title);

  // "Shows the Choose Color dialog box."
  // Returns the chosen colour (red in the low byte, then green, then blue),
  // or -1 when no colour was chosen.
  int32_t ShowColor(WindowHandle owner, int32_t rgb_init);

  // "Shows the Choose Font dialog box."
  // Returns true when a font was chosen; the font results then describe it,
  // else they hold "Error", 0 and false. Raises RunTimeError 6 (source
  // "ShowFont") before any dialog for a size outside -3276..3276, leaving
  // the font results as they were. A default face name longer than 31
  // characters is cut to 31.
  bool ShowFont(WindowHandle owner, const std::string& default_font_name,
                int default_font_size, bool bold, bool italic, bool underline,
                bool strike_thru);

  // Shows the Print dialog box; true when the user confirmed it.
  bool ShowPrint(WindowHandle owner);
  // Shows the Print Setup dialog box; true when the user confirmed it.
  bool ShowPrintSetup(WindowHandle owner);

 private:
  bool ShowFileDialog(const char* source, bool save, WindowHandle owner,
                      const std::string& default_file_name,
                      const std::string& default_folder,
                      const FilterList& filter_names,
                      const FilterList& filter_types, int16_t filter_index,
                      const std::string& default_ext,
                      const std::string& dialog_title, bool multi);
  void SetFileResultsToError();
  void SetFontResultsToError();
  bool ShowPrintDialog(WindowHandle owner, uint32_t flags);

  bool OSPFlag(uint32_t flag) const { return (osp_flags_ & flag) != 0; }
  void SetOSPFlag(uint32_t flag, bool value);
  bool CPFlag(uint32_t flag) const { return (cp_flags_ & flag) != 0; }
  void SetCPFlag(uint32_t flag, bool value);

  DialogHost& host_;
  uint32_t osp_flags_ = 0;
  uint32_t cp_flags_ = 0;
  // The record of the last file dialog; it lives as long as the object.
  OpenFileNameRecord file_record_;

  std::string osr_path_file_;
  std::string osr_path_;
  std::string osr_file_;
  std::string osr_extension_;
  std::string osr_83_file_;
  std::string osr_83_path_file_;
  bool osr_read_only_ = false;

  std::string font_name_;
  int16_t font_size_ = 0;
  bool font_bold_ = false;
  bool font_italic_ = false;
  bool font_strike_thru_ = false;
  bool font_underline_ = false;
};

}  // namespace veltrane

#endif  // VELTRANE_DIALOGS_COMMON_DIALOG_H_
