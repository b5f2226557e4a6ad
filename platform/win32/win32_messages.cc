#include "platform/win32/win32_messages.h"

#include <windows.h>

#include <cstdio>

#include "common/text_encoding.h"

namespace veltrane {

namespace {

constexpr char kTitle[] = "Veltrane";

// Text from paths cannot reach the console's controls.
void WriteLine(FILE* stream, const std::string& text) {
  std::fprintf(stream, "%s\n", PrintableLines(text).c_str());
  std::fflush(stream);
}

}  // namespace

void Win32Messages::ShowInformation(const std::string& title,
                                    const std::string& text) {
  HWND owner = reinterpret_cast<HWND>(window_.Handle());
  // A session without a desktop (a service, Wine without a display) cannot
  // show the box; the text then goes to stdout so that it is not lost.
  if (MessageBoxA(owner, text.c_str(), title.c_str(),
                  MB_ICONINFORMATION | MB_OK) <= 0) {
    WriteLine(stdout, text);
  }
}

void Win32Messages::ShowError(const std::string& text) {
  WriteLine(stderr, text);
  HWND owner = reinterpret_cast<HWND>(window_.Handle());
  MessageBoxA(owner, text.c_str(), kTitle, MB_ICONERROR | MB_OK);
}

void Win32Messages::Warn(const std::string& text) {
  WriteLine(stderr, "Veltrane: warning: " + text);
}

}  // namespace veltrane
