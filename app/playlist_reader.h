// The report's line reader: the bounded one of playlist/.
#ifndef VELTRANE_APP_PLAYLIST_READER_H_
#define VELTRANE_APP_PLAYLIST_READER_H_

#include "playlist/line_reader.h"

namespace veltrane {

using PlaylistReader = LineReader;

}  // namespace veltrane

#endif  // VELTRANE_APP_PLAYLIST_READER_H_
