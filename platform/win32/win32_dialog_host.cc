#include "platform/win32/win32_dialog_host.h"

#include <windows.h>
#include <commdlg.h>
// The headers map these names to their ANSI or wide functions; here they
// name the host's own members, which call the ANSI functions by name.
#undef ChooseColor
#undef ChooseFont
#undef GetOpenFileName
#undef GetSaveFileName
#undef GetShortPathName
#undef PrintDlg

#include <algorithm>

namespace veltrane {

namespace {

static_assert(sizeof(LOGFONTA) == sizeof(LogFontRecord),
              "the font record is handed over as LOGFONTA");

template <typename Handle>
Handle As(std::uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}

template <typename Handle>
std::uintptr_t From(Handle handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

// A text field: its bytes and the NUL that c_str() adds, or null when the
// record leaves it empty (the dialog then uses its own default).
const char* TextOrNull(const std::string& text) {
  return text.empty() ? nullptr : text.c_str();
}

// A field the dialog writes into: the record's bytes in a buffer of at
// least `capacity` characters, copied back in their old length afterwards.
class WritableText {
 public:
  WritableText(std::string* text, uint32_t capacity)
      : text_(text),
        buffer_(std::max<size_t>(text->size(), capacity) + 1, '\0') {
    std::copy(text->begin(), text->end(), buffer_.begin());
  }
  ~WritableText() {
    std::copy_n(buffer_.begin(), text_->size(), text_->begin());
  }
  char* data() {
    return text_->empty() && capacity() == 0 ? nullptr : buffer_.data();
  }
  uint32_t capacity() const {
    return static_cast<uint32_t>(buffer_.size() - 1);
  }

 private:
  std::string* text_;
  std::vector<char> buffer_;
};

int32_t ShowFileDialog(OpenFileNameRecord* record,
                       BOOL(WINAPI* dialog)(OPENFILENAMEA*)) {
  WritableText file(&record->lpstrFile, record->nMaxFile);
  WritableText file_title(&record->lpstrFileTitle, record->nMaxFileTitle);

  OPENFILENAMEA native{};
  // The record carries 76, the size of the 32-bit layout. On 64-bit
  // Windows handles and pointers take eight bytes and the record is larger;
  // comdlg32 checks lStructSize against the sizes it knows and refuses the
  // call on a mismatch, so the size of this build's own record is passed.
  native.lStructSize = sizeof(OPENFILENAMEA);
  native.hwndOwner = As<HWND>(record->hwndOwner);
  native.hInstance = As<HINSTANCE>(record->hInstance);
  native.lpstrFilter = TextOrNull(record->lpstrFilter);
  native.nFilterIndex = record->nFilterIndex;
  native.lpstrFile = file.data();
  native.nMaxFile = std::min(record->nMaxFile, file.capacity());
  native.lpstrFileTitle = file_title.data();
  native.nMaxFileTitle = std::min(record->nMaxFileTitle, file_title.capacity());
  native.lpstrInitialDir = TextOrNull(record->lpstrInitialDir);
  native.lpstrTitle = TextOrNull(record->lpstrTitle);
  native.Flags = record->Flags;
  native.lpstrDefExt = TextOrNull(record->lpstrDefExt);
  native.lCustData = static_cast<LPARAM>(record->lCustData);

  BOOL chosen = dialog(&native);

  record->nFilterIndex = native.nFilterIndex;
  record->Flags = native.Flags;
  record->nFileOffset = native.nFileOffset;
  record->nFileExtension = native.nFileExtension;
  return chosen;
}

}  // namespace

Win32DialogHost::~Win32DialogHost() {
  for (const auto& [window, dc] : window_dcs_)
    ReleaseDC(As<HWND>(window), As<HDC>(dc));
  if (printer_dc_) DeleteDC(As<HDC>(printer_dc_));
}

int32_t Win32DialogHost::GetOpenFileName(OpenFileNameRecord* record) {
  return ShowFileDialog(record, GetOpenFileNameA);
}

int32_t Win32DialogHost::GetSaveFileName(OpenFileNameRecord* record) {
  return ShowFileDialog(record, GetSaveFileNameA);
}

uint32_t Win32DialogHost::GetShortPathName(const std::string& long_path,
                                           char* buffer,
                                           uint32_t buffer_length) {
  return GetShortPathNameA(long_path.c_str(), buffer, buffer_length);
}

int32_t Win32DialogHost::ChooseColor(ChooseColorRecord* record) {
  static_assert(sizeof(COLORREF) == sizeof(uint32_t));
  CHOOSECOLORA native{};
  native.lStructSize = sizeof(CHOOSECOLORA);
  native.hwndOwner = As<HWND>(record->hwndOwner);
  native.hInstance = As<HWND>(record->hInstance);
  native.rgbResult = record->rgbResult;
  native.lpCustColors = reinterpret_cast<COLORREF*>(record->lpCustColors);
  native.Flags = record->Flags;
  native.lCustData = static_cast<LPARAM>(record->lCustData);
  native.lpTemplateName = TextOrNull(record->lpTemplateName);

  BOOL chosen = ChooseColorA(&native);

  record->rgbResult = native.rgbResult;
  record->Flags = native.Flags;
  return chosen;
}

int32_t Win32DialogHost::ChooseFont(ChooseFontRecord* record) {
  // CF_USESTYLE makes the dialog write the style name; LF_FACESIZE is the
  // room it may take.
  WritableText style(&record->lpszStyle,
                     record->lpszStyle.empty() ? 0 : LF_FACESIZE);
  CHOOSEFONTA native{};
  native.lStructSize = sizeof(CHOOSEFONTA);
  native.hwndOwner = As<HWND>(record->hwndOwner);
  native.hDC = As<HDC>(record->hDC);
  native.lpLogFont = static_cast<LOGFONTA*>(record->lpLogFont);
  native.iPointSize = record->iPointSize;
  native.Flags = record->Flags;
  native.rgbColors = record->rgbColors;
  native.lCustData = static_cast<LPARAM>(record->lCustData);
  native.lpTemplateName = TextOrNull(record->lpTemplateName);
  native.hInstance = As<HINSTANCE>(record->hInstance);
  native.lpszStyle = style.data();
  native.nFontType = record->nFontType;
  native.nSizeMin = record->nSizeMin;
  native.nSizeMax = record->nSizeMax;

  BOOL chosen = ChooseFontA(&native);

  record->iPointSize = native.iPointSize;
  record->Flags = native.Flags;
  record->rgbColors = native.rgbColors;
  record->nFontType = native.nFontType;
  return chosen;
}

int32_t Win32DialogHost::PrintDlg(PrintDlgRecord* record) {
  PRINTDLGA native{};
  native.lStructSize = sizeof(PRINTDLGA);
  native.hwndOwner = As<HWND>(record->hwndOwner);
  native.hDevMode = As<HGLOBAL>(record->hDevMode);
  native.hDevNames = As<HGLOBAL>(record->hDevNames);
  native.hDC = As<HDC>(record->hDC);
  native.Flags = record->Flags;
  native.nFromPage = record->nFromPage;
  native.nToPage = record->nToPage;
  native.nMinPage = record->nMinPage;
  native.nMaxPage = record->nMaxPage;
  native.nCopies = record->nCopies;
  native.hInstance = As<HINSTANCE>(record->hInstance);
  native.lCustData = static_cast<LPARAM>(record->lCustData);
  native.hPrintTemplate = As<HGLOBAL>(record->hPrintTemplate);
  native.hSetupTemplate = As<HGLOBAL>(record->hSetupTemplate);

  BOOL chosen = PrintDlgA(&native);

  record->hDevMode = From(native.hDevMode);
  record->hDevNames = From(native.hDevNames);
  record->hDC = From(native.hDC);
  record->Flags = native.Flags;
  record->nFromPage = native.nFromPage;
  record->nToPage = native.nToPage;
  record->nMinPage = native.nMinPage;
  record->nMaxPage = native.nMaxPage;
  record->nCopies = native.nCopies;
  return chosen;
}

GlobalHandle Win32DialogHost::GlobalAlloc(uint32_t flags, size_t bytes) {
  return From(::GlobalAlloc(flags, bytes));
}

void* Win32DialogHost::GlobalLock(GlobalHandle block) {
  return ::GlobalLock(As<HGLOBAL>(block));
}

bool Win32DialogHost::GlobalUnlock(GlobalHandle block) {
  return ::GlobalUnlock(As<HGLOBAL>(block));
}

GlobalHandle Win32DialogHost::GlobalFree(GlobalHandle block) {
  return From(::GlobalFree(As<HGLOBAL>(block)));
}

DeviceContext Win32DialogHost::DefaultPrinterDC() {
  if (!printer_looked_up_) {
    printer_looked_up_ = true;
    // The default printer, as the print dialog would pick it, without
    // showing anything.
    PRINTDLGA query{};
    query.lStructSize = sizeof(PRINTDLGA);
    query.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (PrintDlgA(&query)) {
      printer_dc_ = From(query.hDC);
      if (query.hDevMode) ::GlobalFree(query.hDevMode);
      if (query.hDevNames) ::GlobalFree(query.hDevNames);
    }
  }
  return printer_dc_;
}

DeviceContext Win32DialogHost::WindowDC(WindowHandle window) {
  HDC dc = GetDC(As<HWND>(window));
  if (!dc) return 0;
  window_dcs_.emplace_back(window, From(dc));
  return From(dc);
}

InstanceHandle Win32DialogHost::AppInstance() {
  return From(GetModuleHandleA(nullptr));
}

}  // namespace veltrane
