// The number texts of the page: sizes, song lengths and total times.
#ifndef VELTRANE_APP_SIZE_TEXT_H_
#define VELTRANE_APP_SIZE_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace veltrane {

// Rounds to the nearest whole number, a half to the even neighbour.
int64_t RoundHalfEven(double value);

// Digits grouped by threes with `separator`; 0 gives the empty text.
std::string GroupThousands(uint64_t value, std::string_view separator);
void AppendGroupedThousands(uint64_t value, std::string_view separator,
                            std::string* out);

// Bytes as whole kilobytes or megabytes: "1,536 KB", "2 MB"; under half a
// unit only the unit (" KB").
std::string FindKByteAmount(uint64_t bytes, std::string_view separator);
std::string FindMByteAmount(uint64_t bytes, std::string_view separator);
// FindKByteAmount appended to `out`, for the rows of a page.
void AppendKByteAmount(uint64_t bytes, std::string_view separator,
                       std::string* out);

// At least two digits, a minus sign ahead of them: 5 -> "05", -1 -> "-01".
std::string TwoDigits(int64_t value);
void AppendTwoDigits(int64_t value, std::string* out);

// A song's length as minutes and two-digit seconds: 185 -> "3:05".
std::string SongLengthText(int64_t seconds);
void AppendSongLengthText(int64_t seconds, std::string* out);

// The total time: "M:SS" under an hour, "H:MM:SS" from one hour up.
std::string TotalTimeText(int64_t seconds);

}  // namespace veltrane

#endif  // VELTRANE_APP_SIZE_TEXT_H_
