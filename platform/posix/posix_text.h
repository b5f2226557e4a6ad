#ifndef VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_

#include <functional>
#include <string>

#include "platform/text.h"

namespace veltrane {

// Linux: file names are bytes, text is UTF-8 where it is valid and
// Windows-1252 elsewhere; numbers and dates follow the user's locale
// (LC_NUMERIC, LC_TIME).
class PosixTextConventions : public TextConventions {
 public:
  PosixTextConventions();
  std::string ToUtf8(std::string_view native) const override;
  std::string PathBytesForUrl(std::string_view native_path) const override;
  std::string ThousandsSeparator() const override;
  std::string TimeStamp() const override;

 private:
  std::string thousands_separator_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_
