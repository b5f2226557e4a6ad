// The platform's side of text: what the system's 8-bit text means, the
// user's number and date conventions.
#ifndef VELTRANE_PLATFORM_TEXT_H_
#define VELTRANE_PLATFORM_TEXT_H_

#include <string>
#include <string_view>

namespace veltrane {

class TextConventions {
 public:
  virtual ~TextConventions() = default;
  // Text read from a playlist or a tag, converted to UTF-8. ASCII text
  // converts to itself (callers skip the call for it).
  virtual std::string ToUtf8(std::string_view native) const = 0;
  // The bytes of a local path that a file: URL percent-encodes; an ASCII
  // path's are its own.
  virtual std::string PathBytesForUrl(std::string_view native_path) const = 0;
  // Another spelling of a local path read from a playlist, under which its
  // file may be stored when the playlist's spelling names none; "" when
  // there is none.
  virtual std::string OtherPathSpelling(std::string_view /*path*/) const {
    return std::string();
  }
  // The user's thousands separator (UTF-8), "," where the locale has none.
  virtual std::string ThousandsSeparator() const = 0;
  // Now, in the user's short date, a blank and the time with seconds.
  virtual std::string TimeStamp() const = 0;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_TEXT_H_
