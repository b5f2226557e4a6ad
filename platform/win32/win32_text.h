// Text on Windows: tags in the ANSI code page, playlists in UTF-8 where
// they are valid UTF-8 and in the ANSI code page elsewhere, paths in UTF-8,
// the user's locale for numbers and dates.
#ifndef VELTRANE_PLATFORM_WIN32_WIN32_TEXT_H_
#define VELTRANE_PLATFORM_WIN32_WIN32_TEXT_H_

#include <string>
#include <string_view>

#include "platform/text.h"

namespace veltrane {

class Win32TextConventions : public TextConventions {
 public:
  std::string ToUtf8(std::string_view native) const override;
  std::string PlaylistTextToUtf8(std::string_view text) const override;
  std::string PathOfEntry(std::string_view entry) const override;
  std::string ThousandsSeparator() const override;
  std::string TimeStamp() const override;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_WIN32_WIN32_TEXT_H_
