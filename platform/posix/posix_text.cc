#include "platform/posix/posix_text.h"

#include <iconv.h>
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

// The encoding of the texts that the C library writes for `category` of
// `locale`, made for that category alone: the encoding of the named
// locale's characters, which its texts were compiled in. It may differ
// from the process's own (LC_TIME=ja_JP.EUC-JP with LANG=C.UTF-8).
std::string Codeset(locale_t locale, int category) {
  if (!locale) return "";
  const char* name = nl_langinfo_l(_NL_LOCALE_NAME(category), locale);
  locale_t characters =
      name ? newlocale(LC_CTYPE_MASK, name, nullptr) : locale_t{};
  if (!characters) return "";
  std::string codeset = nl_langinfo_l(CODESET, characters);
  freelocale(characters);
  return codeset;
}

}  // namespace

std::string LocaleTextToUtf8(std::string_view text,
                             const std::string& codeset) {
  if (IsAscii(text) || codeset.empty() || codeset == "UTF-8")
    return Utf8OrWindows1252ToUtf8(text);
  iconv_t converter = iconv_open("UTF-8", codeset.c_str());
  if (converter == reinterpret_cast<iconv_t>(-1))
    return Utf8OrWindows1252ToUtf8(text);
  // A character takes at most four bytes in UTF-8 and at least one in any
  // code set.
  std::string out(4 * text.size(), '\0');
  char* in = const_cast<char*>(text.data());
  size_t in_left = text.size();
  char* to = out.data();
  size_t out_left = out.size();
  size_t done = iconv(converter, &in, &in_left, &to, &out_left);
  iconv_close(converter);
  if (done == static_cast<size_t>(-1) || in_left != 0)
    return Utf8OrWindows1252ToUtf8(text);
  out.resize(out.size() - out_left);
  return out;
}

PosixTextConventions::PosixTextConventions()
    : time_locale_(UserLocale(LC_TIME_MASK)),
      time_codeset_(Codeset(time_locale_, LC_TIME)) {
  locale_t numeric_locale = UserLocale(LC_NUMERIC_MASK);
  const char* separator =
      numeric_locale ? nl_langinfo_l(THOUSEP, numeric_locale) : "";
  thousands_separator_ =
      LocaleTextToUtf8(separator && *separator ? separator : ",",
                       Codeset(numeric_locale, LC_NUMERIC));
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
  size_t length = time_locale_ ? strftime_l(text, sizeof text, "%x %X", &local,
                                            time_locale_)
                               : strftime(text, sizeof text, "%x %X", &local);
  return LocaleTextToUtf8(std::string_view(text, length), time_codeset_);
}

}  // namespace veltrane
