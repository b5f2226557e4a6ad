#ifndef VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_
#define VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_

#include <locale.h>

#include <string>
#include <string_view>

#include "platform/text.h"

namespace veltrane {

// Linux: file names are bytes, text is UTF-8 where it is valid and
// Windows-1252 elsewhere; numbers and dates follow the user's locale
// (LC_NUMERIC, LC_TIME) and are converted from its encoding. The locale is read
// into objects of its own and the process's locale is left alone, so that the
// window toolkit may set that on its own thread meanwhile.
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
  std::string time_codeset_;
};

// Text that the C library wrote for a locale whose encoding is `codeset`
// (nl_langinfo(CODESET)), as UTF-8. Text that does not convert, or an
// encoding iconv does not know, is taken as UTF-8 or Windows-1252.
std::string LocaleTextToUtf8(std::string_view text, const std::string& codeset);

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_POSIX_POSIX_TEXT_H_
