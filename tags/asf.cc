#include "tags/asf.h"

namespace veltrane {

SongTags ReadAsfTags(SongBytes& /*bytes*/) {
  return {};
}

}  // namespace veltrane
