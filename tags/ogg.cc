#include "tags/ogg.h"

namespace veltrane {

SongTags ReadOggTags(SongBytes& /*bytes*/, uint64_t /*start*/) {
  return {};
}

}  // namespace veltrane
