#include "platform/win32/win32_dialog_host.h"

#include <windows.h>
#include <commdlg.h>
// The headers map these names to their ANSI or wide functions; here they
// name the host's own members, which call the wide functions by name.
#undef ChooseColor
#undef ChooseFont
#undef GetOpenFileName
#undef GetSaveFileName
#undef GetShortPathName
#undef PrintDlg

#include <algorithm>
#include <cstring>
#include <cwchar>

#include "platform/win32/win32_unicode.h"

namespace veltrane {

namespace {

template <typename Handle>
Handle As(std::uintptr_t value) {
  return reinterpret_cast<Handle>(value);
}

template <typename Handle>
std::uintptr_t From(Handle handle) {
  return reinterpret_cast<std::uintptr_t>(handle);
}

// A text field in UTF-16 for as long as the call runs: its characters and
// a NUL, or null when the record leaves it empty (the dialog then uses its
// own default). NULs inside the text, which separate a filter's parts,
// are kept.
class WideField {
 public:
  explicit WideField(const std::string& text)
      : empty_(text.empty()), text_(WideFromUtf8(text)) {}
  const wchar_t* get() const { return empty_ ? nullptr : text_.c_str(); }

 private:
  bool empty_;
  std::wstring text_;
};

// A field the dialog writes into: the record's text in UTF-16 in a buffer
// of at least `capacity` characters. WriteBack() puts the whole buffer
// into the record again as UTF-8, which may be longer than it was.
class WritableWideField {
 public:
  WritableWideField(std::string* text, uint32_t capacity)
      : text_(text), buffer_(WideFromUtf8(*text)) {
    buffer_.resize(std::max<size_t>(buffer_.size(), capacity) + 1, L'\0');
  }
  wchar_t* data() {
    return text_->empty() && capacity() == 0 ? nullptr : buffer_.data();
  }
  uint32_t capacity() const {
    return static_cast<uint32_t>(buffer_.size() - 1);
  }
  void WriteBack() {
    *text_ = Utf8FromWide(std::wstring_view(buffer_.data(), capacity()));
  }
  // The UTF-8 bytes before the buffer's first `characters` characters.
  uint16_t Utf8Offset(uint16_t characters) const {
    size_t length = std::min<size_t>(characters, capacity());
    return static_cast<uint16_t>(
        Utf8FromWide(std::wstring_view(buffer_.data(), length)).size());
  }

 private:
  std::string* text_;
  std::wstring buffer_;
};

int32_t ShowFileDialog(OpenFileNameRecord* record,
                       BOOL(WINAPI* dialog)(OPENFILENAMEW*)) {
  WritableWideField file(&record->lpstrFile, record->nMaxFile);
  WritableWideField file_title(&record->lpstrFileTitle, record->nMaxFileTitle);
  WideField filter(record->lpstrFilter);
  WideField initial_folder(record->lpstrInitialDir);
  WideField title(record->lpstrTitle);
  WideField default_extension(record->lpstrDefExt);

  OPENFILENAMEW native{};
  // The record carries 76, the size of the 32-bit layout. On 64-bit
  // Windows handles and pointers take eight bytes and the record is larger;
  // comdlg32 checks lStructSize against the sizes it knows and refuses the
  // call on a mismatch, so the size of this build's own record is passed.
  native.lStructSize = sizeof(OPENFILENAMEW);
  native.hwndOwner = As<HWND>(record->hwndOwner);
  native.hInstance = As<HINSTANCE>(record->hInstance);
  native.lpstrFilter = filter.get();
  native.nFilterIndex = record->nFilterIndex;
  native.lpstrFile = file.data();
  native.nMaxFile = std::min(record->nMaxFile, file.capacity());
  native.lpstrFileTitle = file_title.data();
  native.nMaxFileTitle = std::min(record->nMaxFileTitle, file_title.capacity());
  native.lpstrInitialDir = initial_folder.get();
  native.lpstrTitle = title.get();
  native.Flags = record->Flags;
  native.lpstrDefExt = default_extension.get();
  native.lCustData = static_cast<LPARAM>(record->lCustData);

  BOOL chosen = dialog(&native);

  file.WriteBack();
  file_title.WriteBack();
  record->nFilterIndex = native.nFilterIndex;
  record->Flags = native.Flags;
  // The record's offsets count the bytes of its UTF-8 buffer.
  record->nFileOffset = file.Utf8Offset(native.nFileOffset);
  record->nFileExtension = file.Utf8Offset(native.nFileExtension);
  return chosen;
}

// The longest start of `text` that fits `bytes` bytes without cutting a
// character.
std::string Utf8Prefix(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  while (bytes > 0 && (static_cast<unsigned char>(text[bytes]) & 0xC0) == 0x80)
    --bytes;
  return text.substr(0, bytes);
}

// The font record travels as LOGFONTW: the same numbers, the face name in
// UTF-16.
LOGFONTW WideLogFont(const LogFontRecord& font) {
  LOGFONTW wide{};
  wide.lfHeight = font.lfHeight;
  wide.lfWidth = font.lfWidth;
  wide.lfEscapement = font.lfEscapement;
  wide.lfOrientation = font.lfOrientation;
  wide.lfWeight = font.lfWeight;
  wide.lfItalic = font.lfItalic;
  wide.lfUnderline = font.lfUnderline;
  wide.lfStrikeOut = font.lfStrikeOut;
  wide.lfCharSet = font.lfCharSet;
  wide.lfOutPrecision = font.lfOutPrecision;
  wide.lfClipPrecision = font.lfClipPrecision;
  wide.lfQuality = font.lfQuality;
  wide.lfPitchAndFamily = font.lfPitchAndFamily;
  std::wstring face = WideFromUtf8(std::string(
      font.lfFaceName, strnlen(font.lfFaceName, LogFontRecord::kFaceSize)));
  face.resize(std::min<size_t>(face.size(), LF_FACESIZE - 1));
  std::copy(face.begin(), face.end(), wide.lfFaceName);
  return wide;
}

// Back into the record; a face name whose UTF-8 outgrows the field is cut
// at a character.
void CopyLogFont(const LOGFONTW& wide, LogFontRecord* font) {
  font->lfHeight = wide.lfHeight;
  font->lfWidth = wide.lfWidth;
  font->lfEscapement = wide.lfEscapement;
  font->lfOrientation = wide.lfOrientation;
  font->lfWeight = wide.lfWeight;
  font->lfItalic = wide.lfItalic;
  font->lfUnderline = wide.lfUnderline;
  font->lfStrikeOut = wide.lfStrikeOut;
  font->lfCharSet = wide.lfCharSet;
  font->lfOutPrecision = wide.lfOutPrecision;
  font->lfClipPrecision = wide.lfClipPrecision;
  font->lfQuality = wide.lfQuality;
  font->lfPitchAndFamily = wide.lfPitchAndFamily;
  std::string face =
      Utf8Prefix(Utf8FromWide(std::wstring_view(
                     wide.lfFaceName, wcsnlen(wide.lfFaceName, LF_FACESIZE))),
                 LogFontRecord::kFaceSize - 1);
  std::memset(font->lfFaceName, 0, LogFontRecord::kFaceSize);
  std::memcpy(font->lfFaceName, face.data(), face.size());
}

}  // namespace

Win32DialogHost::~Win32DialogHost() {
  for (const auto& [window, dc] : window_dcs_)
    ReleaseDC(As<HWND>(window), As<HDC>(dc));
  if (printer_dc_) DeleteDC(As<HDC>(printer_dc_));
}

int32_t Win32DialogHost::GetOpenFileName(OpenFileNameRecord* record) {
  return ShowFileDialog(record, GetOpenFileNameW);
}

int32_t Win32DialogHost::GetSaveFileName(OpenFileNameRecord* record) {
  return ShowFileDialog(record, GetSaveFileNameW);
}

uint32_t Win32DialogHost::GetShortPathName(const std::string& long_path,
                                           char* buffer,
                                           uint32_t buffer_length) {
  std::string text = Utf8FromWide(ShortPath(long_path));
  if (text.empty()) return 0;
  const uint32_t needed = static_cast<uint32_t>(text.size() + 1);
  if (needed > buffer_length) return needed;
  std::memcpy(buffer, text.c_str(), needed);
  return needed - 1;
}

int32_t Win32DialogHost::ChooseColor(ChooseColorRecord* record) {
  static_assert(sizeof(COLORREF) == sizeof(uint32_t));
  WideField template_name(record->lpTemplateName);
  CHOOSECOLORW native{};
  native.lStructSize = sizeof(CHOOSECOLORW);
  native.hwndOwner = As<HWND>(record->hwndOwner);
  native.hInstance = As<HWND>(record->hInstance);
  native.rgbResult = record->rgbResult;
  native.lpCustColors = reinterpret_cast<COLORREF*>(record->lpCustColors);
  native.Flags = record->Flags;
  native.lCustData = static_cast<LPARAM>(record->lCustData);
  native.lpTemplateName = template_name.get();

  BOOL chosen = ChooseColorW(&native);

  record->rgbResult = native.rgbResult;
  record->Flags = native.Flags;
  return chosen;
}

int32_t Win32DialogHost::ChooseFont(ChooseFontRecord* record) {
  auto* font = static_cast<LogFontRecord*>(record->lpLogFont);
  LOGFONTW wide_font = font ? WideLogFont(*font) : LOGFONTW{};
  // CF_USESTYLE makes the dialog write the style name; LF_FACESIZE is the
  // room it may take.
  WritableWideField style(&record->lpszStyle,
                          record->lpszStyle.empty() ? 0 : LF_FACESIZE);
  WideField template_name(record->lpTemplateName);
  CHOOSEFONTW native{};
  native.lStructSize = sizeof(CHOOSEFONTW);
  native.hwndOwner = As<HWND>(record->hwndOwner);
  native.hDC = As<HDC>(record->hDC);
  native.lpLogFont = font ? &wide_font : nullptr;
  native.iPointSize = record->iPointSize;
  native.Flags = record->Flags;
  native.rgbColors = record->rgbColors;
  native.lCustData = static_cast<LPARAM>(record->lCustData);
  native.lpTemplateName = template_name.get();
  native.hInstance = As<HINSTANCE>(record->hInstance);
  native.lpszStyle = style.data();
  native.nFontType = record->nFontType;
  native.nSizeMin = record->nSizeMin;
  native.nSizeMax = record->nSizeMax;

  BOOL chosen = ChooseFontW(&native);

  if (font) CopyLogFont(wide_font, font);
  style.WriteBack();
  record->iPointSize = native.iPointSize;
  record->Flags = native.Flags;
  record->rgbColors = native.rgbColors;
  record->nFontType = native.nFontType;
  return chosen;
}

int32_t Win32DialogHost::PrintDlg(PrintDlgRecord* record) {
  PRINTDLGW native{};
  native.lStructSize = sizeof(PRINTDLGW);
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

  BOOL chosen = PrintDlgW(&native);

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
    PRINTDLGW query{};
    query.lStructSize = sizeof(PRINTDLGW);
    query.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    if (PrintDlgW(&query)) {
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
  return From(GetModuleHandleW(nullptr));
}

}  // namespace veltrane
