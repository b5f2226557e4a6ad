#include "tags/flac.h"

namespace veltrane {

SongTags ReadFlacTags(SongBytes& /*bytes*/, uint64_t /*start*/) {
  return {};
}

}  // namespace veltrane
