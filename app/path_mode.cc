/*
 * Turns a command tail into the run values for path mode: a case-insensitive check of the playlist
 * ending, the split into folder and name at the last separator, and the summary path beside the
 * playlist. DeriveRunValues sets every field of RunValues only after the tail passes
 * EndsLikePlaylist; UseSummaryEnding then swaps the "htm" ending it put on the summary for that of
 * another format.
 */
#include "app/path_mode.h"

#include <cctype>

#include "playlist/playlist_parser.h"

namespace veltrane {
namespace {

// `ending` must already be lower case: only the text's side is folded, e.g. "rock.M3U" matches
// "m3u".
bool EndsWithNoCase(std::string_view text, std::string_view ending) {
  if (text.size() < ending.size()) return false;
  std::string_view tail = text.substr(text.size() - ending.size());
  for (size_t i = 0; i < ending.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(tail[i])) != ending[i])
      return false;
  }
  return true;
}

// The length of the ending that names the playlist's kind.
size_t KindEndingLength(std::string_view tail) {
  // Only called on a tail already accepted as a playlist, so anything that isn't m3u8 or xspf has
  // a three-letter ending (m3u, pls).
  return EndsWithNoCase(tail, "m3u8") || EndsWithNoCase(tail, "xspf") ? 4 : 3;
}

}  // namespace

const char kPlaylistKinds[] =
    "Veltrane reads playlists whose names end in .m3u, .m3u8, .pls or .xspf";

std::string WithoutEnclosingQuotes(const std::string& tail) {
  // Strips only one pair; a lone quote (size 1) is kept as is, and `""` gives the empty text.
  if (tail.size() >= 2 && tail.front() == '"' && tail.back() == '"')
    return tail.substr(1, tail.size() - 2);
  return tail;
}

bool EndsLikePlaylist(std::string_view tail) {
  return PlaylistFormatOfName(tail).has_value();
}

bool DeriveRunValues(std::string_view tail, const PathStyle& style,
                     const std::string& current_folder, RunValues* values) {
  if (!EndsLikePlaylist(tail)) return false;

  // Windows takes "/" as a separator too, so a path typed with forward
  // slashes is split where the system would split it.
  size_t last = style.has_drives ? tail.find_last_of("\\/")
                                 : tail.find_last_of(style.separator);
  std::string folder;
  std::string_view name;
  // A bare name lies in the current folder, which must already end in its separator.
  if (last == std::string_view::npos) {
    folder = current_folder;
    name = tail;
  } else {
    folder = std::string(tail.substr(0, last));
    name = tail.substr(last + 1);
    // The separator found is the one appended, so a forward slash stays a forward slash; with two
    // in a row, as in "C:\Music\\rock.m3u", the folder already ends in one and gets no second.
    // "/rock.m3u" gives an empty folder, which becomes "/".
    if (folder.empty() || folder.back() != tail[last]) folder += tail[last];
  }

  size_t ending = KindEndingLength(tail);
  values->playlist_path = std::string(tail);
  values->playlist_name = std::string(name);
  values->playlist_folder = folder;
  // The summary is built from the folder, not the tail: "partym3u" drops three letters and becomes
  // "partyhtm", "rock.m3u8" drops four and becomes "rock.htm".
  values->summary_path =
      folder + std::string(name.substr(0, name.size() - ending)) + "htm";
  return true;
}

void UseSummaryEnding(std::string_view ending, RunValues* values) {
  std::string& path = values->summary_path;
  // Replaces the last three characters, so the path must still end in the "htm" that
  // DeriveRunValues put there.
  path.replace(path.size() - 3, 3, ending);
}

}  // namespace veltrane
