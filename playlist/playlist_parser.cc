/*
 * Maps a playlist's name to its format and builds the parser for that format.
 */
#include "playlist/playlist_parser.h"

#include "playlist/m3u_parser.h"
#include "playlist/pls_parser.h"
#include "playlist/xspf_parser.h"

namespace veltrane {
namespace {

bool EndsWithNoCase(std::string_view text, std::string_view lower_ending) {
  if (text.size() < lower_ending.size()) return false;
  std::string_view tail = text.substr(text.size() - lower_ending.size());
  for (size_t i = 0; i < tail.size(); ++i) {
    char c = tail[i];
    // Only the text is lowered, so lower_ending must be given in lower case.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lower_ending[i]) return false;
  }
  return true;
}

}  // namespace

std::optional<PlaylistFormat> PlaylistFormatOfName(std::string_view name) {
  // No dot is needed before the ending, so "partym3u" is M3U. Trailing blanks are not trimmed.
  if (EndsWithNoCase(name, "m3u") || EndsWithNoCase(name, "m3u8"))
    return PlaylistFormat::kM3u;
  if (EndsWithNoCase(name, "pls")) return PlaylistFormat::kPls;
  if (EndsWithNoCase(name, "xspf")) return PlaylistFormat::kXspf;
  return std::nullopt;
}

std::unique_ptr<PlaylistParser> MakePlaylistParser(
    PlaylistFormat format, InputFile& playlist,
    const std::string& playlist_path, XmlReaderFactory& xml,
    Messages& messages) {
  switch (format) {
    case PlaylistFormat::kPls:
      return std::make_unique<PlsParser>(playlist, playlist_path, messages);
    case PlaylistFormat::kXspf:
      return std::make_unique<XspfParser>(playlist, playlist_path, xml,
                                          messages);
    case PlaylistFormat::kM3u:
      // kM3u breaks to the return below, so the M3U parser is also built for any value these cases
      // do not name. Its UTF-8 promise comes from the path ending in "m3u8", in upper or lower
      // case.
      break;
  }
  return std::make_unique<M3uParser>(
      playlist, EndsWithNoCase(playlist_path, "m3u8"), messages);
}

}  // namespace veltrane
