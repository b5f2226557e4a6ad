#ifndef VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_

#include <locale.h>

#include <string>

#include "platform/text.h"

namespace veltrane {

// Linux: file names are bytes, text is UTF-8 where it is valid and
// Windows-1252 elsewhere; numbers and dates follow the user's locale
// (LC_NUMERIC, LC_TIME). The locale is read into objects of its own and the
// process's locale is left alone, so that the window toolkit may set that
// on its own thread meanwhile.
class PosixTextConventions : public TextConventions {
 public:
  PosixTextConventions();
  ~PosixTextConventions() override;
  PosixTextConventions(const PosixTextConventions&) = delete;
  PosixTextConventions& operator=(const PosixTextConventions&) = delete;

  std::string ToUtf8(std::string_view native) const override;
  std::string PlaylistTextToUtf8(std::string_view text) const override;
  std::string PathOfEntry(std::string_view entry) const override;
  std::string OtherPathSpelling(std::string_view path) const override;
  std::string ThousandsSeparator() const override;
  std::string TimeStamp() const override;

 private:
  std::string thousands_separator_;
  locale_t time_locale_;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_
