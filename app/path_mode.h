#ifndef VELTRANE_APP_PATH_MODE_H_
#define VELTRANE_APP_PATH_MODE_H_

#include <string>
#include <string_view>

#include "app/run_values.h"
#include "platform/path_style.h"

namespace veltrane {

// The tail without one pair of double quotes around it: the verb's command
// quotes "%1", so the playlist's path arrives in quotes. An empty result
// asks for the files in dialogs.
std::string WithoutEnclosingQuotes(const std::string& tail);

// True when the tail ends in "m3u", "m3u8", "pls" or "xspf", in any case.
bool EndsLikePlaylist(std::string_view tail);

// What is said of a tail that names no playlist: the kinds read.
extern const char kPlaylistKinds[];

// Derives the run values from a playlist path given on the command line:
// the folder up to the last separator (the current folder for a bare name),
// the name after it, and the summary beside the playlist with "htm" in place
// of "m3u", "m3u8", "pls" or "xspf". False when the tail is no playlist.
bool DeriveRunValues(std::string_view tail, const PathStyle& style,
                     const std::string& current_folder, RunValues* values);

// The summary of values from DeriveRunValues with `ending` ("csv", "json")
// in place of "htm".
void UseSummaryEnding(std::string_view ending, RunValues* values);

}  // namespace veltrane

#endif  // VELTRANE_APP_PATH_MODE_H_
