#include "platform/win32/win32_messages.h"

#include <windows.h>
#include <io.h>

#include <cstdio>

#include "common/text_encoding.h"
#include "platform/win32/win32_unicode.h"

namespace veltrane {

namespace {

constexpr wchar_t kTitle[] = L"Veltrane";

// A console shows text in UTF-16 whatever its code page; a file or pipe
// gets the UTF-8 bytes. Either way, text from paths cannot reach the
// console's controls.
void WriteLine(FILE* stream, const std::string& text) {
  const std::string line = PrintableLines(text) + "\n";
  std::fflush(stream);
  HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
  DWORD mode = 0;
  if (handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode)) {
    std::wstring wide = WideFromUtf8(line);
    DWORD written = 0;
    WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()),
                  &written, nullptr);
    return;
  }
  std::fputs(line.c_str(), stream);
  std::fflush(stream);
}

}  // namespace

void Win32Messages::ShowInformation(const std::string& title,
                                    const std::string& text) {
  HWND owner = reinterpret_cast<HWND>(window_.Handle());
  // A session without a desktop (a service, Wine without a display) cannot
  // show the box; the text then goes to stdout so that it is not lost.
  if (MessageBoxW(owner, WideFromUtf8(text).c_str(),
                  WideFromUtf8(title).c_str(),
                  MB_ICONINFORMATION | MB_OK) <= 0) {
    WriteLine(stdout, text);
  }
}

void Win32Messages::ShowError(const std::string& text) {
  WriteLine(stderr, text);
  HWND owner = reinterpret_cast<HWND>(window_.Handle());
  MessageBoxW(owner, WideFromUtf8(text).c_str(), kTitle, MB_ICONERROR | MB_OK);
}

void Win32Messages::Warn(const std::string& text) {
  WriteLine(stderr, "Veltrane: warning: " + text);
}

}  // namespace veltrane
