#include "platform/posix/posix_text.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include "common/text_encoding.h"

namespace veltrane {

namespace {

// The user's locale for one category, or "C" when the user's is not
// installed.
locale_t UserLocale(int category_mask) {
  locale_t locale = newlocale(category_mask, "", nullptr);
  return locale ? locale : newlocale(category_mask, "C", nullptr);
}

}  // namespace

PosixTextConventions::PosixTextConventions()
    : time_locale_(UserLocale(LC_TIME_MASK)) {
  locale_t numeric_locale = UserLocale(LC_NUMERIC_MASK);
  const char* separator =
      numeric_locale ? nl_langinfo_l(THOUSEP, numeric_locale) : "";
  thousands_separator_ = separator && *separator ? separator : ",";
  thousands_separator_ = Utf8OrWindows1252ToUtf8(thousands_separator_);
  if (numeric_locale) freelocale(numeric_locale);
}

PosixTextConventions::~PosixTextConventions() {
  if (time_locale_) freelocale(time_locale_);
}

std::string PosixTextConventions::ToUtf8(std::string_view native) const {
  return Utf8OrWindows1252ToUtf8(native);
}

std::string PosixTextConventions::PlaylistTextToUtf8(
    std::string_view text) const {
  return Utf8OrWindows1252ToUtf8(text);
}

// File names are bytes: an entry names the file its bytes spell.
std::string PosixTextConventions::PathOfEntry(std::string_view entry) const {
  return std::string(entry);
}

// A playlist made on Windows names its files in Windows-1252; copied to
// Linux, the files' names are usually UTF-8.
std::string PosixTextConventions::OtherPathSpelling(
    std::string_view path) const {
  if (IsValidUtf8(path)) return std::string();
  return Windows1252ToUtf8(path);
}

std::string PosixTextConventions::ThousandsSeparator() const {
  return thousands_separator_;
}

std::string PosixTextConventions::TimeStamp() const {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char text[128];
  size_t length =
      time_locale_ ? strftime_l(text, sizeof text, "%x %X", &local, time_locale_)
                   : strftime(text, sizeof text, "%x %X", &local);
  return Utf8OrWindows1252ToUtf8(std::string(text, length));
}

}  // namespace veltrane
