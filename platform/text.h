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
  // Text of a tag that states no encoding (ID3v1), converted to UTF-8.
  // ASCII text converts to itself (callers skip the call for it).
  virtual std::string ToUtf8(std::string_view native) const = 0;
  // Text of a playlist that states no encoding (no .m3u8 name, no byte
  // order mark), converted to UTF-8: text that is valid UTF-8 stays as it
  // is, any other is read in the system's 8-bit code page. A path as the
  // file system takes it reads the same way.
  virtual std::string PlaylistTextToUtf8(std::string_view text) const = 0;
  // The path the file system opens for an entry of a playlist, given the
  // entry's bytes as the playlist holds them. Paths are UTF-8 on Windows and
  // bytes on Linux; an ASCII entry is its own path.
  virtual std::string PathOfEntry(std::string_view entry) const = 0;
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
