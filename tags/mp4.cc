#include "tags/mp4.h"

namespace veltrane {

SongTags ReadMp4Tags(SongBytes& /*bytes*/) {
  return {};
}

}  // namespace veltrane
