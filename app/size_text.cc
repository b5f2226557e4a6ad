/*
 * Formats the page's numbers: byte counts rounded to whole kilobytes or megabytes and grouped by
 * threes, two-digit fields, song lengths and total times. Each public text function builds its
 * text through the matching Append function, which writes into a caller's string so the rows of a
 * page need no temporary strings.
 */
#include "app/size_text.h"

#include <charconv>
#include <cmath>

namespace veltrane {
namespace {

// Appends the decimal digits of `value`, without a temporary string.
void AppendDecimal(uint64_t value, std::string* out) {
  // std::to_chars writes no terminator; the returned pointer marks where the digits end.
  char digits[20];  // enough for 2^64 - 1
  char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  out->append(digits, end);
}

void AppendByteAmount(uint64_t bytes, double divisor, std::string_view unit,
                      std::string_view separator, std::string* out) {
  // A half unit rounds to even: 1536 bytes is 1.5 KB and gives 2, 512 bytes is 0.5 KB and gives 0,
  // which AppendGroupedThousands writes as nothing, leaving just the unit.
  int64_t amount = RoundHalfEven(static_cast<double>(bytes) / divisor);
  AppendGroupedThousands(static_cast<uint64_t>(amount), separator, out);
  out->append(unit);
}

}  // namespace

int64_t RoundHalfEven(double value) {
  // std::nearbyint follows the current rounding mode; the half-to-even result holds only while
  // that is the default mode.
  return static_cast<int64_t>(std::nearbyint(value));  // default mode: to even
}

void AppendGroupedThousands(uint64_t value, std::string_view separator,
                            std::string* out) {
  // Zero writes no digits at all, which the byte amounts rely on to show only the unit.
  if (value == 0) return;
  char digits[20];
  size_t count = static_cast<size_t>(
      std::to_chars(digits, digits + sizeof digits, value).ptr - digits);
  for (size_t i = 0; i < count; ++i) {
    // A separator goes before each digit that has a multiple of three digits from it to the end:
    // 1234567 has 7 digits, so separators go before the second and the fifth, "1,234,567".
    if (i > 0 && (count - i) % 3 == 0) out->append(separator);
    out->push_back(digits[i]);
  }
}

std::string GroupThousands(uint64_t value, std::string_view separator) {
  std::string out;
  AppendGroupedThousands(value, separator, &out);
  return out;
}

void AppendKByteAmount(uint64_t bytes, std::string_view separator,
                       std::string* out) {
  AppendByteAmount(bytes, 1024.0, " KB", separator, out);
}

std::string FindKByteAmount(uint64_t bytes, std::string_view separator) {
  std::string out;
  AppendKByteAmount(bytes, separator, &out);
  return out;
}

std::string FindMByteAmount(uint64_t bytes, std::string_view separator) {
  std::string out;
  AppendByteAmount(bytes, 1024.0 * 1024.0, " MB", separator, &out);
  return out;
}

void AppendTwoDigits(int64_t value, std::string* out) {
  if (value < 0) out->push_back('-');
  // The sign is written apart, so the padding applies to the magnitude: -1 gives "-01", 123 stays
  // "123".
  uint64_t magnitude = static_cast<uint64_t>(value < 0 ? -value : value);
  if (magnitude < 10) out->push_back('0');
  AppendDecimal(magnitude, out);
}

std::string TwoDigits(int64_t value) {
  std::string out;
  AppendTwoDigits(value, &out);
  return out;
}

void AppendSongLengthText(int64_t seconds, std::string* out) {
  int64_t minutes = seconds / 60;  // truncates toward zero
  if (minutes < 0) out->push_back('-');
  AppendDecimal(static_cast<uint64_t>(minutes < 0 ? -minutes : minutes), out);
  out->push_back(':');
  // The seconds are the remainder after truncated minutes, so for -1 the minutes are 0 with no
  // sign and the seconds give "-01": "0:-01".
  AppendTwoDigits(seconds - 60 * minutes, out);
}

std::string SongLengthText(int64_t seconds) {
  std::string out;
  AppendSongLengthText(seconds, &out);
  return out;
}

std::string TotalTimeText(int64_t seconds) {
  int64_t hours = seconds / 3600;
  int64_t rest = seconds - 3600 * hours;
  int64_t minutes = rest / 60;
  // 3725 seconds: 1 hour, 125 left, 2 minutes, 5 seconds, giving "1:02:05"; under an hour the
  // minutes are not padded, as in "59:59".
  std::string rest_seconds = TwoDigits(rest - 60 * minutes);
  if (hours > 0)
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" +
           rest_seconds;
  return std::to_string(minutes) + ":" + rest_seconds;
}

}  // namespace veltrane
