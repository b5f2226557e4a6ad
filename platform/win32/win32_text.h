// Text on Windows: the ANSI code page on the 8-bit side, the user's locale
// for numbers and dates.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_TEXT_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_TEXT_H_

#include <string>
#include <string_view>

#include "platform/text.h"

namespace veltrane {

class Win32TextConventions : public TextConventions {
 public:
  std::string ToUtf8(std::string_view native) const override;
  std::string PathBytesForUrl(std::string_view native_path) const override;
  std::string ThousandsSeparator() const override;
  std::string TimeStamp() const override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_TEXT_H_
