/*
 * Drives the system's open, save, colour, font and print dialogs through a DialogHost, turning
 * Boolean options and call arguments into the records each dialog takes and reading the user's
 * choice back into result fields. The option setters only edit the two flag words osp_flags_ and
 * cp_flags_, and each Show call copies the matching word into its record, so nothing a dialog
 * writes back changes an option. File and font calls either fill every result from the returned
 * record or, on cancel or failure, reset them all through one error method. Colour and font
 * records point into a global block that a scoped helper allocates, locks and releases when the
 * call returns or throws.
 */
#include "dialogs/common_dialog.h"

#include <cstring>
#include <limits>

#include "common/run_time_error.h"

namespace veltrane {

namespace {

// Sizes of the records in their 32-bit layout.
constexpr uint32_t kOpenFileNameSize = 76;
constexpr uint32_t kChooseColorSize = 36;
constexpr uint32_t kChooseFontSize = 60;
constexpr uint32_t kPrintDlgSize = 66;

// The blank room after the default file name in which the dialog writes
// the chosen path (several names with multi-select).
constexpr size_t kFileBufferRoom = 1024;
// The title buffer follows the same scheme but starts with a NUL so it reads as empty: 1 + 512 + 2
// = 515 characters.
constexpr size_t kFileTitleRoom = 512;
// Size of the stack buffer for the short path; a reply of this length or more is treated as
// nothing written.
constexpr uint32_t kShortPathBufferLength = 256;

// Checked before any dialog: 3276 * 10 = 32760 fits int16_t, while 3277 * 10 = 32770 does not.
constexpr int kFontSizeLimit = 3276;  // its tenfold still fits in 16 bits
// Fixed flag word for every font dialog; neither option word ever reaches it.
constexpr uint32_t kFontDialogFlags =
    ChooseFontRecord::kScreenFonts | ChooseFontRecord::kPrinterFonts |
    ChooseFontRecord::kInitToLogFont | ChooseFontRecord::kEffects |
    ChooseFontRecord::kLimitSize | ChooseFontRecord::kForceFontExist;
constexpr uint8_t kDefaultCharSet = 1;  // DEFAULT_CHARSET
constexpr uint8_t kRomanFamily = 16;    // FF_ROMAN | DEFAULT_PITCH
constexpr int32_t kFontSizeMin = 1;
// Sent as nSizeMin and nSizeMax alongside kLimitSize in the flag word.
constexpr int32_t kFontSizeMax = 255;

// Flag word for ShowPrint; ShowPrintSetup sends kPrintSetup alone instead.
constexpr uint32_t kPrintFlags =
    PrintDlgRecord::kNoSelection | PrintDlgRecord::kNoPageNums |
    PrintDlgRecord::kHidePrintToFile | PrintDlgRecord::kNoNetworkButton;

// The text up to, not including, its first NUL; the whole text when it
// holds none.
std::string NulCut(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

// The first `count` characters, or the whole text when it is shorter.
std::string Left(const std::string& text, size_t count) {
  return text.substr(0, count);
}

// The text after its first `count` characters; empty when it is shorter.
std::string After(const std::string& text, size_t count) {
  // The guard matters when count exceeds the size, where substr would throw std::out_of_range; a
  // count equal to the size also yields empty.
  return count < text.size() ? text.substr(count) : std::string();
}

// Changes only A to Z, leaving every other byte, including non-ASCII ones, as it is; used for the
// short path form.
std::string AsciiLower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// Tenths of a point to whole points, a half going to the even neighbour.
int32_t TenthsToWholeRoundingHalfToEven(int32_t tenths) {
  // Division truncates toward zero and the remainder keeps the sign, so each sign rounds on its
  // own side: 125 gives 12 rest 5 and stays 12 (even), 115 gives 11 rest 5 and becomes 12, -135
  // gives -13 rest -5 and becomes -14.
  int32_t whole = tenths / 10;
  int32_t rest = tenths % 10;  // same sign as `tenths`
  if (rest > 5 || (rest == 5 && whole % 2 != 0)) ++whole;
  if (rest < -5 || (rest == -5 && whole % 2 != 0)) --whole;
  return whole;
}

// A global block that stays locked for one dialog call and is unlocked and
// freed on every way out of it.
class LockedGlobalBlock {
 public:
  // Locks only when allocation succeeded; a failed allocation or lock leaves address_ null, which
  // callers test before touching the block.
  LockedGlobalBlock(DialogHost& host, uint32_t flags, size_t bytes)
      : host_(host), handle_(host.GlobalAlloc(flags, bytes)) {
    if (handle_ != 0) address_ = host_.GlobalLock(handle_);
  }
  // Unlocks before freeing; a block whose lock failed is freed without an unlock, and a failed
  // allocation needs nothing. Runs on normal return and during exception unwinding alike.
  ~LockedGlobalBlock() {
    if (address_ != nullptr) host_.GlobalUnlock(handle_);
    if (handle_ != 0) host_.GlobalFree(handle_);
  }
  // No copies, so one handle is never unlocked or freed twice.
  LockedGlobalBlock(const LockedGlobalBlock&) = delete;
  LockedGlobalBlock& operator=(const LockedGlobalBlock&) = delete;

  // nullptr when the block could not be had.
  void* address() const { return address_; }

 private:
  DialogHost& host_;
  GlobalHandle handle_;
  void* address_ = nullptr;
};

}  // namespace

// Both flag words start at zero, so every option reads false until set.
CommonDialog::CommonDialog(DialogHost& host) : host_(host) {}

// Touches only the given bit of the file-option word: setting twice equals setting once, and
// clearing a bit that is already clear leaves the word unchanged.
void CommonDialog::SetOSPFlag(uint32_t flag, bool value) {
  if (value) {
    osp_flags_ |= flag;
  } else if (osp_flags_ & flag) {
    osp_flags_ &= ~flag;
  }
}

// Same rule for the colour-option word, which only ShowColor reads.
void CommonDialog::SetCPFlag(uint32_t flag, bool value) {
  if (value) {
    cp_flags_ |= flag;
  } else if (cp_flags_ & flag) {
    cp_flags_ &= ~flag;
  }
}

// Each colour getter and setter pair maps to exactly one ChooseColorRecord bit through CPFlag and
// SetCPFlag.
bool CommonDialog::CPAnyColor() const {
  return CPFlag(ChooseColorRecord::kAnyColor);
}
void CommonDialog::set_CPAnyColor(bool value) {
  SetCPFlag(ChooseColorRecord::kAnyColor, value);
}
bool CommonDialog::CPFullOpen() const {
  return CPFlag(ChooseColorRecord::kFullOpen);
}
void CommonDialog::set_CPFullOpen(bool value) {
  SetCPFlag(ChooseColorRecord::kFullOpen, value);
}
bool CommonDialog::CPDisableFullOpen() const {
  return CPFlag(ChooseColorRecord::kPreventFullOpen);
}
void CommonDialog::set_CPDisableFullOpen(bool value) {
  SetCPFlag(ChooseColorRecord::kPreventFullOpen, value);
}
bool CommonDialog::CPSolidColorsOnly() const {
  return CPFlag(ChooseColorRecord::kSolidColor);
}
void CommonDialog::set_CPSolidColorsOnly(bool value) {
  SetCPFlag(ChooseColorRecord::kSolidColor, value);
}

// Each file getter and setter pair maps to exactly one OpenFileNameRecord bit through OSPFlag and
// SetOSPFlag.
bool CommonDialog::OSPPromptCreateIfNotExists() const {
  return OSPFlag(OpenFileNameRecord::kCreatePrompt);
}
void CommonDialog::set_OSPPromptCreateIfNotExists(bool value) {
  SetOSPFlag(OpenFileNameRecord::kCreatePrompt, value);
}
bool CommonDialog::OSPFileMustExist() const {
  return OSPFlag(OpenFileNameRecord::kFileMustExist);
}
void CommonDialog::set_OSPFileMustExist(bool value) {
  SetOSPFlag(OpenFileNameRecord::kFileMustExist, value);
}
bool CommonDialog::OSPHideReadOnly() const {
  return OSPFlag(OpenFileNameRecord::kHideReadOnly);
}
void CommonDialog::set_OSPHideReadOnly(bool value) {
  SetOSPFlag(OpenFileNameRecord::kHideReadOnly, value);
}
bool CommonDialog::OSPPreserveCurrentDirectory() const {
  return OSPFlag(OpenFileNameRecord::kNoChangeDir);
}
void CommonDialog::set_OSPPreserveCurrentDirectory(bool value) {
  SetOSPFlag(OpenFileNameRecord::kNoChangeDir, value);
}
bool CommonDialog::OSPReturnShortcutFile() const {
  return OSPFlag(OpenFileNameRecord::kNoDereferenceLinks);
}
void CommonDialog::set_OSPReturnShortcutFile(bool value) {
  SetOSPFlag(OpenFileNameRecord::kNoDereferenceLinks, value);
}
bool CommonDialog::OSPHideNetworkButton() const {
  return OSPFlag(OpenFileNameRecord::kNoNetworkButton);
}
void CommonDialog::set_OSPHideNetworkButton(bool value) {
  SetOSPFlag(OpenFileNameRecord::kNoNetworkButton, value);
}
bool CommonDialog::OSPNoTestFile() const {
  return OSPFlag(OpenFileNameRecord::kNoTestFileCreate);
}
void CommonDialog::set_OSPNoTestFile(bool value) {
  SetOSPFlag(OpenFileNameRecord::kNoTestFileCreate, value);
}
bool CommonDialog::OSPNoValidate() const {
  return OSPFlag(OpenFileNameRecord::kNoValidate);
}
void CommonDialog::set_OSPNoValidate(bool value) {
  SetOSPFlag(OpenFileNameRecord::kNoValidate, value);
}
bool CommonDialog::OSPPromptIfExists() const {
  return OSPFlag(OpenFileNameRecord::kOverwritePrompt);
}
void CommonDialog::set_OSPPromptIfExists(bool value) {
  SetOSPFlag(OpenFileNameRecord::kOverwritePrompt, value);
}
bool CommonDialog::OSPPathMustExist() const {
  return OSPFlag(OpenFileNameRecord::kPathMustExist);
}
void CommonDialog::set_OSPPathMustExist(bool value) {
  SetOSPFlag(OpenFileNameRecord::kPathMustExist, value);
}
bool CommonDialog::OSPCheckReadOnly() const {
  return OSPFlag(OpenFileNameRecord::kReadOnly);
}
void CommonDialog::set_OSPCheckReadOnly(bool value) {
  SetOSPFlag(OpenFileNameRecord::kReadOnly, value);
}
bool CommonDialog::OSPIgnoreSharing() const {
  return OSPFlag(OpenFileNameRecord::kShareAware);
}
void CommonDialog::set_OSPIgnoreSharing(bool value) {
  SetOSPFlag(OpenFileNameRecord::kShareAware, value);
}

// Open dialog with the caller's multi-select choice; the source name is what a bounds error
// reports.
bool CommonDialog::ShowOpen(WindowHandle owner,
                            const std::string& default_file_name,
                            const std::string& default_folder,
                            const FilterList& filter_names,
                            const FilterList& filter_types,
                            int16_t filter_index,
                            const std::string& default_ext,
                            const std::string& dialog_title, bool multi) {
  return ShowFileDialog("ShowOpen", /*save=*/false, owner, default_file_name,
                        default_folder, filter_names, filter_types,
                        filter_index, default_ext, dialog_title, multi);
}

// Save dialog, always for a single file.
bool CommonDialog::ShowSave(
    WindowHandle owner, const std::string& default_file_name,
    const std::string& default_folder, const FilterList& filter_names,
    const FilterList& filter_types, int16_t filter_index,
    const std::string& default_ext, const std::string& dialog_title) {
  return ShowFileDialog("ShowSave", /*save=*/true, owner, default_file_name,
                        default_folder, filter_names, filter_types,
                        filter_index, default_ext, dialog_title,
                        /*multi=*/false);
}

bool CommonDialog::ShowFileDialog(
    const char* source, bool save, WindowHandle owner,
    const std::string& default_file_name, const std::string& default_folder,
    const FilterList& filter_names, const FilterList& filter_types,
    int16_t filter_index, const std::string& default_ext,
    const std::string& dialog_title, bool multi) {
  // Equal lower and upper bounds imply equal item counts, so the loop below may index filter_types
  // by the positions of filter_names. The throw comes before any record field or result changes.
  if (filter_names.lower_bound != filter_types.lower_bound ||
      filter_names.upper_bound() != filter_types.upper_bound()) {
    throw RunTimeError(kFilterBoundsError, source, kFilterBoundsDescription);
  }

  // Builds name, NUL, type, NUL for each pair in order, e.g. Playlists and *.m3u give
  // Playlists\0*.m3u\0; empty lists give an empty filter.
  std::string filter;
  for (size_t i = 0; i < filter_names.items.size(); ++i) {
    filter += filter_names.items[i];
    filter += '\0';
    filter += filter_types.items[i];
    filter += '\0';
  }
  const std::string two_nuls(2, '\0');

  // The member record is refilled field by field on each call; fields not assigned here keep
  // whatever the previous call or dialog left in them.
  OpenFileNameRecord& record = file_record_;
  record.lStructSize = kOpenFileNameSize;
  record.hwndOwner = owner;
  record.lpstrFilter = filter;
  // Sign-extends through int32_t before the unsigned cast, so 2 stays 2 and -1 becomes 0xFFFFFFFF.
  record.nFilterIndex = static_cast<uint32_t>(int32_t{filter_index});
  // The dialog writes its answer into this buffer, and nMaxFile is its full length, e.g. a default
  // name of list gives 4 + 1024 + 2 = 1030.
  record.lpstrFile =
      default_file_name + std::string(kFileBufferRoom, ' ') + two_nuls;
  record.nMaxFile = static_cast<uint32_t>(record.lpstrFile.size());
  record.lpstrFileTitle =
      std::string(1, '\0') + std::string(kFileTitleRoom, ' ') + two_nuls;
  record.nMaxFileTitle = static_cast<uint32_t>(record.lpstrFileTitle.size());
  record.lpstrInitialDir = default_folder + two_nuls;
  record.lpstrTitle = dialog_title;
  // Taken afresh from the option word on every call, so flags the previous dialog wrote back into
  // the record are dropped and a call never changes the option word.
  record.Flags = osp_flags_;
  if (multi) record.Flags |= OpenFileNameRecord::kAllowMultiSelect;
  // Windows would refuse every new file name: a page could never be saved.
  if (save) record.Flags &= ~OpenFileNameRecord::kFileMustExist;
  record.lpstrDefExt = default_ext + two_nuls;

  // Zero covers both cancel and failure; each gets the same error results.
  int32_t confirmed =
      save ? host_.GetSaveFileName(&record) : host_.GetOpenFileName(&record);
  if (confirmed == 0) {
    SetFileResultsToError();
    return false;
  }

  const std::string& chosen = record.lpstrFile;
  osr_path_file_ = NulCut(chosen);
  osr_path_ = NulCut(Left(chosen, record.nFileOffset));
  // Several names come after the folder and one space.
  if (multi && !osr_path_.empty() && osr_path_.back() == ' ') {
    osr_path_.pop_back();
  }
  osr_file_ = NulCut(After(chosen, record.nFileOffset));
  // Several chosen files have no single extension or short form, so those results are emptied,
  // read-only reads false, and the short-path lookup is skipped.
  if (multi) {
    osr_extension_.clear();
    osr_83_path_file_.clear();
    osr_83_file_.clear();
    osr_read_only_ = false;
    return true;
  }
  // nFileExtension 0 makes After return the whole buffer, so the extension then equals the whole
  // path.
  osr_extension_ = NulCut(After(chosen, record.nFileExtension));

  char short_path[kShortPathBufferLength];
  uint32_t length = host_.GetShortPathName(osr_path_file_, short_path,
                                           kShortPathBufferLength);
  // A length that does not fit the buffer is the size the call would
  // need: nothing was written then.
  if (length == 0 || length >= kShortPathBufferLength) {
    osr_83_path_file_.clear();
  } else {
    // Only the reported number of bytes is kept, then lowercased, e.g. C:\MUSICF~1\LONGLI~1.M3U
    // becomes c:\musicf~1\longli~1.m3u.
    osr_83_path_file_ = AsciiLower(std::string(short_path, length));
  }
  // Either separator ends the folder; with none the whole short form is the file name, and an
  // empty short form gives an empty file name.
  size_t last_separator = osr_83_path_file_.find_last_of("\\/");
  osr_83_file_ = last_separator == std::string::npos
                     ? osr_83_path_file_
                     : osr_83_path_file_.substr(last_separator + 1);
  // Read from the returned record, where the dialog reports the read-only box.
  osr_read_only_ = (record.Flags & OpenFileNameRecord::kReadOnly) != 0;
  return true;
}

// Called only after a cancelled or failed file dialog; read-only gets false since it holds no
// text.
void CommonDialog::SetFileResultsToError() {
  osr_path_file_ = kErrorResult;
  osr_path_ = kErrorResult;
  osr_file_ = kErrorResult;
  osr_extension_ = kErrorResult;
  osr_83_file_ = kErrorResult;
  osr_83_path_file_ = kErrorResult;
  osr_read_only_ = false;
}

int32_t CommonDialog::ShowColor(WindowHandle owner, int32_t rgb_init) {
  // Custom colours are not kept: every dialog starts from 16 black ones.
  const uint32_t custom_colors[16] = {};
  // A moveable, zero-filled block of 16 * 4 = 64 bytes; without it no dialog is shown and -1 is
  // returned.
  LockedGlobalBlock block(host_,
                          DialogHost::kMoveableBlock | DialogHost::kZeroInit,
                          sizeof custom_colors);
  if (block.address() == nullptr) return -1;
  // The 16 zero colours are copied in, so each call starts from black whatever an earlier dialog
  // chose.
  std::memcpy(block.address(), custom_colors, sizeof custom_colors);

  ChooseColorRecord record;
  record.lStructSize = kChooseColorSize;
  record.hwndOwner = owner;
  record.rgbResult = static_cast<uint32_t>(rgb_init);
  record.lpCustColors = static_cast<uint32_t*>(block.address());
  // kRgbInit is always added so rgb_init is the colour first selected; the colour options add
  // their own bits.
  record.Flags = cp_flags_ | ChooseColorRecord::kRgbInit;

  // A cancel gives -1; the block stays locked until the destructor runs after this return.
  if (host_.ChooseColor(&record) == 0) return -1;
  return static_cast<int32_t>(record.rgbResult);
}

bool CommonDialog::ShowFont(WindowHandle owner,
                            const std::string& default_font_name,
                            int default_font_size, bool bold, bool italic,
                            bool underline, bool strike_thru) {
  // Checked before any allocation or dialog, so a throw leaves the font results and the host
  // untouched.
  if (default_font_size < -kFontSizeLimit ||
      default_font_size > kFontSizeLimit) {
    throw RunTimeError(kOverflowError, "ShowFont", kOverflowDescription);
  }

  // Value-initialised, so height, width and every field not set below start at zero.
  LogFontRecord font{};
  font.lfWeight =
      bold ? LogFontRecord::kBoldWeight : LogFontRecord::kNormalWeight;
  font.lfItalic = italic ? 1 : 0;
  font.lfUnderline = underline ? 1 : 0;
  font.lfStrikeOut = strike_thru ? 1 : 0;
  font.lfCharSet = kDefaultCharSet;
  font.lfPitchAndFamily = kRomanFamily;
  // The name and its NUL must fit the field: a longer name is cut.
  std::string face =
      Left(default_font_name, LogFontRecord::kFaceSize - 1) + '\0';
  // Pads with spaces after the NUL so memcpy reads exactly kFaceSize defined bytes; Arial gives
  // its five letters, a NUL, then spaces to the end of the field.
  face.resize(LogFontRecord::kFaceSize, ' ');
  std::memcpy(font.lfFaceName, face.data(), LogFontRecord::kFaceSize);

  // Fixed block sized to the font record; the dialog reads the starting font from it and writes
  // the chosen one back into it.
  LockedGlobalBlock block(host_, DialogHost::kFixedBlock, sizeof font);
  if (block.address() == nullptr) {
    SetFontResultsToError();
    return false;
  }
  std::memcpy(block.address(), &font, sizeof font);

  ChooseFontRecord record;
  record.lStructSize = kChooseFontSize;
  record.hwndOwner = owner;
  record.hDC = host_.DefaultPrinterDC();
  record.lpLogFont = block.address();
  // Tenths of a point; the range check above keeps the product within int16_t, e.g. 12 gives 120
  // and -3 gives -30.
  record.iPointSize = static_cast<int16_t>(default_font_size * 10);
  record.Flags = kFontDialogFlags;
  record.nFontType = ChooseFontRecord::kRegularFontType;
  record.nSizeMin = kFontSizeMin;
  record.nSizeMax = kFontSizeMax;

  if (host_.ChooseFont(&record) == 0) {
    SetFontResultsToError();
    return false;
  }

  // The choice lives in the block, not in the local copy, so it is copied back before any result
  // is read.
  std::memcpy(&font, block.address(), sizeof font);
  int32_t size = TenthsToWholeRoundingHalfToEven(record.iPointSize);
  // A throw here comes before any result is assigned, so the font results keep their earlier
  // values, and unwinding still frees the block.
  if (size < std::numeric_limits<int16_t>::min() ||
      size > std::numeric_limits<int16_t>::max()) {
    throw RunTimeError(kOverflowError, "ShowFont", kOverflowDescription);
  }
  font_name_ = NulCut(std::string(font.lfFaceName, LogFontRecord::kFaceSize));
  font_size_ = static_cast<int16_t>(size);
  // Any weight at or above the bold weight counts as bold, so 800 does and 600 does not.
  font_bold_ = font.lfWeight >= LogFontRecord::kBoldWeight;
  font_italic_ = font.lfItalic != 0;
  font_underline_ = font.lfUnderline != 0;
  font_strike_thru_ = font.lfStrikeOut != 0;
  return true;
}

void CommonDialog::SetFontResultsToError() {
  font_name_ = kErrorResult;
  font_size_ = 0;
  font_bold_ = false;
  font_italic_ = false;
  font_strike_thru_ = false;
  font_underline_ = false;
}

bool CommonDialog::ShowPrint(WindowHandle owner) {
  return ShowPrintDialog(owner, kPrintFlags);
}

bool CommonDialog::ShowPrintSetup(WindowHandle owner) {
  return ShowPrintDialog(owner, PrintDlgRecord::kPrintSetup);
}

bool CommonDialog::ShowPrintDialog(WindowHandle owner, uint32_t flags) {
  PrintDlgRecord record;
  record.lStructSize = kPrintDlgSize;
  record.hwndOwner = owner;
  record.hDC = host_.WindowDC(owner);
  record.Flags = flags;
  record.hInstance = host_.AppInstance();
  // Only a return of exactly 1 counts as confirmed; 0, 2 and -1 all give false. The record is
  // local and is not kept after the call.
  return host_.PrintDlg(&record) == 1;
}

}  // namespace veltrane
