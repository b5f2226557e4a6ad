#include "app/size_text.h"

#include <cmath>

namespace veltrane {
namespace {

std::string ByteAmount(uint64_t bytes, double divisor, const char* unit,
                       std::string_view separator) {
  int64_t amount = RoundHalfEven(static_cast<double>(bytes) / divisor);
  return GroupThousands(static_cast<uint64_t>(amount), separator) + unit;
}

}  // namespace

int64_t RoundHalfEven(double value) {
  return static_cast<int64_t>(std::nearbyint(value));  // default mode: to even
}

std::string GroupThousands(uint64_t value, std::string_view separator) {
  if (value == 0) return "";
  std::string digits = std::to_string(value);
  std::string out;
  out.reserve(digits.size() + digits.size() / 3 * separator.size());
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
    out.push_back(digits[i]);
  }
  return out;
}

std::string FindKByteAmount(uint64_t lngBytes, std::string_view separator) {
  return ByteAmount(lngBytes, 1024.0, " KB", separator);
}

std::string FindMByteAmount(uint64_t lngBytes, std::string_view separator) {
  return ByteAmount(lngBytes, 1024.0 * 1024.0, " MB", separator);
}

std::string TwoDigits(int64_t value) {
  std::string digits = std::to_string(value < 0 ? -value : value);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return value < 0 ? "-" + digits : digits;
}

std::string SongLengthText(int64_t seconds) {
  int64_t minutes = seconds / 60;  // truncates toward zero
  return std::to_string(minutes) + ":" + TwoDigits(seconds - 60 * minutes);
}

std::string TotalTimeText(int64_t seconds) {
  int64_t hours = seconds / 3600;
  int64_t rest = seconds - 3600 * hours;
  int64_t minutes = rest / 60;
  std::string rest_seconds = TwoDigits(rest - 60 * minutes);
  if (hours > 0)
    return std::to_string(hours) + ":" + TwoDigits(minutes) + ":" +
           rest_seconds;
  return std::to_string(minutes) + ":" + rest_seconds;
}

}  // namespace veltrane
