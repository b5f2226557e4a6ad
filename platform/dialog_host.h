// The system's common dialogs, as the dialog object calls them. The records
// mirror the Windows records (OPENFILENAMEA, CHOOSECOLORA, CHOOSEFONTA with
// LOGFONTA, PRINTDLGA) field by field in their 8-bit form, so that the
// dialog object fills and reads them the same way on every platform.
//
// Texts are UTF-8 byte strings that may hold NULs. A host hands a text
// field to the system as its text followed by one NUL terminator, and
// hands a buffer field (`lpstrFile`) over with room for as many
// characters as it holds bytes, writing the returned text back into it.
// The Windows host calls the wide functions: it writes a buffer back whole
// in UTF-8, which may make it longer, and counts `nFileOffset` and
// `nFileExtension` in its bytes. Pointer-sized fields that the dialog
// object never sets are plain integers that stay 0, and a host passes them
// as null.
//
// `lStructSize` holds the record size of the 32-bit layout (76, 36, 60,
// 66). A host whose native record has another size (64-bit Windows) passes
// the size of its own record instead.
#ifndef VELTRANE_PLATFORM_DIALOG_HOST_H_
#define VELTRANE_PLATFORM_DIALOG_HOST_H_

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/desktop.h"

namespace veltrane {

// A global memory block (HGLOBAL); 0 when there is none.
using GlobalHandle = std::uintptr_t;
// A device context (HDC); 0 when there is none.
using DeviceContext = std::uintptr_t;
// The application's instance (HINSTANCE).
using InstanceHandle = std::uintptr_t;

// OPENFILENAMEA. Also the `Flags` bits the hosts act on.
struct OpenFileNameRecord {
  // OFN_READONLY
  static constexpr uint32_t kReadOnly = 0x1;
  // OFN_OVERWRITEPROMPT
  static constexpr uint32_t kOverwritePrompt = 0x2;
  // OFN_HIDEREADONLY
  static constexpr uint32_t kHideReadOnly = 0x4;
  // OFN_NOCHANGEDIR
  static constexpr uint32_t kNoChangeDir = 0x8;
  // OFN_NOVALIDATE
  static constexpr uint32_t kNoValidate = 0x100;
  // OFN_ALLOWMULTISELECT
  static constexpr uint32_t kAllowMultiSelect = 0x200;
  // OFN_PATHMUSTEXIST
  static constexpr uint32_t kPathMustExist = 0x800;
  // OFN_FILEMUSTEXIST
  static constexpr uint32_t kFileMustExist = 0x1000;
  // OFN_CREATEPROMPT
  static constexpr uint32_t kCreatePrompt = 0x2000;
  // OFN_SHAREAWARE
  static constexpr uint32_t kShareAware = 0x4000;
  // OFN_NOTESTFILECREATE
  static constexpr uint32_t kNoTestFileCreate = 0x10000;
  // OFN_NONETWORKBUTTON
  static constexpr uint32_t kNoNetworkButton = 0x20000;
  // OFN_NODEREFERENCELINKS
  static constexpr uint32_t kNoDereferenceLinks = 0x100000;

  uint32_t lStructSize = 0;
  WindowHandle hwndOwner = 0;
  InstanceHandle hInstance = 0;
  // Pairs of display name and pattern, each closed by a NUL; the terminator
  // added for the call closes the list with a second NUL.
  std::string lpstrFilter;
  // Never set: passed as null.
  std::uintptr_t lpstrCustomFilter = 0;
  uint32_t nMaxCustFilter = 0;
  uint32_t nFilterIndex = 0;
  // In: the initial file name; out: the chosen path, ended by a NUL. With
  // several files chosen: the folder, one space, the names separated by
  // single spaces, and a NUL.
  std::string lpstrFile;
  uint32_t nMaxFile = 0;
  std::string lpstrFileTitle;
  uint32_t nMaxFileTitle = 0;
  std::string lpstrInitialDir;
  std::string lpstrTitle;
  uint32_t Flags = 0;
  // Out: characters before the (first) file name in `lpstrFile`.
  uint16_t nFileOffset = 0;
  // Out: characters before the extension (after its dot) in `lpstrFile`.
  uint16_t nFileExtension = 0;
  std::string lpstrDefExt;
  std::uintptr_t lCustData = 0;
  std::uintptr_t lpfnHook = 0;
  std::uintptr_t lpTemplateName = 0;
};

// CHOOSECOLORA. Colours are COLORREFs: red in the low byte, then green,
// then blue.
struct ChooseColorRecord {
  // CC_RGBINIT
  static constexpr uint32_t kRgbInit = 0x1;
  // CC_FULLOPEN
  static constexpr uint32_t kFullOpen = 0x2;
  // CC_PREVENTFULLOPEN
  static constexpr uint32_t kPreventFullOpen = 0x4;
  // CC_SOLIDCOLOR
  static constexpr uint32_t kSolidColor = 0x80;
  // CC_ANYCOLOR
  static constexpr uint32_t kAnyColor = 0x100;

  uint32_t lStructSize = 0;
  WindowHandle hwndOwner = 0;
  InstanceHandle hInstance = 0;
  uint32_t rgbResult = 0;
  // The locked block of 16 custom colours, which the dialog may change.
  uint32_t* lpCustColors = nullptr;
  uint32_t Flags = 0;
  std::uintptr_t lCustData = 0;
  std::uintptr_t lpfnHook = 0;
  std::string lpTemplateName;
};

// LOGFONTA, byte for byte: 60 bytes, so that it is copied into and out of
// a global block as it stands.
struct LogFontRecord {
  // FW_NORMAL
  static constexpr int32_t kNormalWeight = 400;
  // FW_BOLD
  static constexpr int32_t kBoldWeight = 700;
  // LF_FACESIZE
  static constexpr size_t kFaceSize = 32;

  int32_t lfHeight;
  int32_t lfWidth;
  int32_t lfEscapement;
  int32_t lfOrientation;
  int32_t lfWeight;
  uint8_t lfItalic;
  uint8_t lfUnderline;
  uint8_t lfStrikeOut;
  uint8_t lfCharSet;
  uint8_t lfOutPrecision;
  uint8_t lfClipPrecision;
  uint8_t lfQuality;
  uint8_t lfPitchAndFamily;
  char lfFaceName[kFaceSize];
};
static_assert(sizeof(LogFontRecord) == 60, "LOGFONTA is 60 bytes");

// CHOOSEFONTA.
struct ChooseFontRecord {
  // CF_SCREENFONTS
  static constexpr uint32_t kScreenFonts = 0x1;
  // CF_PRINTERFONTS
  static constexpr uint32_t kPrinterFonts = 0x2;
  // CF_INITTOLOGFONTSTRUCT
  static constexpr uint32_t kInitToLogFont = 0x40;
  // CF_EFFECTS
  static constexpr uint32_t kEffects = 0x100;
  // CF_LIMITSIZE
  static constexpr uint32_t kLimitSize = 0x2000;
  // CF_FORCEFONTEXIST
  static constexpr uint32_t kForceFontExist = 0x10000;
  // REGULAR_FONTTYPE
  static constexpr uint16_t kRegularFontType = 0x400;

  uint32_t lStructSize = 0;
  WindowHandle hwndOwner = 0;
  DeviceContext hDC = 0;
  // The locked block holding a LogFontRecord, which the dialog rewrites.
  void* lpLogFont = nullptr;
  // In and out: the size in tenths of a point.
  int32_t iPointSize = 0;
  uint32_t Flags = 0;
  uint32_t rgbColors = 0;
  std::uintptr_t lCustData = 0;
  std::uintptr_t lpfnHook = 0;
  std::string lpTemplateName;
  InstanceHandle hInstance = 0;
  std::string lpszStyle;
  uint16_t nFontType = 0;
  uint16_t alignment = 0;
  int32_t nSizeMin = 0;
  int32_t nSizeMax = 0;
};

// PRINTDLGA.
struct PrintDlgRecord {
  // PD_PRINTSETUP
  static constexpr uint32_t kPrintSetup = 0x40;
  // PD_NOSELECTION
  static constexpr uint32_t kNoSelection = 0x4;
  // PD_NOPAGENUMS
  static constexpr uint32_t kNoPageNums = 0x8;
  // PD_HIDEPRINTTOFILE
  static constexpr uint32_t kHidePrintToFile = 0x100000;
  // PD_NONETWORKBUTTON
  static constexpr uint32_t kNoNetworkButton = 0x200000;

  uint32_t lStructSize = 0;
  WindowHandle hwndOwner = 0;
  GlobalHandle hDevMode = 0;
  GlobalHandle hDevNames = 0;
  DeviceContext hDC = 0;
  uint32_t Flags = 0;
  uint16_t nFromPage = 0;
  uint16_t nToPage = 0;
  uint16_t nMinPage = 0;
  uint16_t nMaxPage = 0;
  uint16_t nCopies = 0;
  InstanceHandle hInstance = 0;
  std::uintptr_t lCustData = 0;
  std::uintptr_t lpfnPrintHook = 0;
  std::uintptr_t lpfnSetupHook = 0;
  std::uintptr_t lpPrintTemplateName = 0;
  std::uintptr_t lpSetupTemplateName = 0;
  GlobalHandle hPrintTemplate = 0;
  GlobalHandle hSetupTemplate = 0;
};

// The platform functions behind the dialog object. Each dialog is modal,
// owned by the record's `hwndOwner`, and returns only when the user has
// closed it. A dialog that cannot be shown behaves as a cancelled one.
class DialogHost {
 public:
  // GlobalAlloc flags.
  // GMEM_FIXED
  static constexpr uint32_t kFixedBlock = 0x0;
  // GMEM_MOVEABLE
  static constexpr uint32_t kMoveableBlock = 0x2;
  // GMEM_ZEROINIT
  static constexpr uint32_t kZeroInit = 0x40;

  virtual ~DialogHost() = default;

  // GetOpenFileNameA / GetSaveFileNameA: nonzero when the user confirmed a
  // choice; then `lpstrFile`, `nFileOffset`, `nFileExtension` and the
  // OFN_READONLY bit of `Flags` describe it. 0 on cancel or failure.
  virtual int32_t GetOpenFileName(OpenFileNameRecord* record) = 0;
  virtual int32_t GetSaveFileName(OpenFileNameRecord* record) = 0;

  // GetShortPathNameA: writes the 8.3 form of `long_path` and a NUL into
  // `buffer` and returns its length without the NUL; when the buffer is too
  // small, returns the size needed and writes nothing; 0 on failure (a
  // missing file, or a system without short names).
  virtual uint32_t GetShortPathName(const std::string& long_path, char* buffer,
                                    uint32_t buffer_length) = 0;

  // ChooseColorA: nonzero when the user confirmed; `rgbResult` then holds
  // the colour.
  virtual int32_t ChooseColor(ChooseColorRecord* record) = 0;

  // ChooseFontA: nonzero when the user confirmed; the LogFontRecord at
  // `lpLogFont` then describes the font (face name ended by a NUL) and
  // `iPointSize` holds its size in tenths of a point.
  virtual int32_t ChooseFont(ChooseFontRecord* record) = 0;

  // PrintDlgA: 1 when the user confirmed. Shows the print-setup dialog when
  // `Flags` holds PD_PRINTSETUP.
  virtual int32_t PrintDlg(PrintDlgRecord* record) = 0;

  // GlobalAlloc: a new block of `bytes` bytes, 0 when none can be had.
  virtual GlobalHandle GlobalAlloc(uint32_t flags, size_t bytes) = 0;
  // GlobalLock: the block's address, nullptr on failure.
  virtual void* GlobalLock(GlobalHandle block) = 0;
  // GlobalUnlock: true while the block stays locked by an earlier lock.
  virtual bool GlobalUnlock(GlobalHandle block) = 0;
  // GlobalFree: 0 on success, else the handle.
  virtual GlobalHandle GlobalFree(GlobalHandle block) = 0;

  // The device context of the system's default printer; 0 when no printer
  // is set up. Owned by the host.
  virtual DeviceContext DefaultPrinterDC() = 0;
  // The device context of a window; 0 when there is none. Owned by the
  // host.
  virtual DeviceContext WindowDC(WindowHandle window) = 0;
  // The application's instance handle.
  virtual InstanceHandle AppInstance() = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_DIALOG_HOST_H_
