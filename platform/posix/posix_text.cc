#include "platform/posix/posix_text.h"

#include <langinfo.h>
#include <locale.h>
#include <time.h>

#include "common/text_encoding.h"

namespace veltrane {

PosixTextConventions::PosixTextConventions() {
  // The user's conventions for numbers and dates only; parsing stays in "C".
  setlocale(LC_NUMERIC, "");
  setlocale(LC_TIME, "");
  const char* separator = nl_langinfo(THOUSEP);
  thousands_separator_ = separator && *separator ? separator : ",";
  thousands_separator_ = Utf8OrWindows1252ToUtf8(thousands_separator_);
  setlocale(LC_NUMERIC, "C");
}

std::string PosixTextConventions::ToUtf8(std::string_view native) const {
  return Utf8OrWindows1252ToUtf8(native);
}

std::string PosixTextConventions::PathBytesForUrl(
    std::string_view native_path) const {
  return std::string(native_path);
}

std::string PosixTextConventions::ThousandsSeparator() const {
  return thousands_separator_;
}

std::string PosixTextConventions::TimeStamp() const {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  char text[128];
  size_t length = strftime(text, sizeof text, "%x %X", &local);
  return Utf8OrWindows1252ToUtf8(std::string(text, length));
}

}  // namespace veltrane
