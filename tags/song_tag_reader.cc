#include "tags/song_tag_reader.h"

#include "tags/asf.h"
#include "tags/flac.h"
#include "tags/mp4.h"
#include "tags/ogg.h"

namespace veltrane {
namespace {

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

constexpr std::string_view kAsfHeaderGuid(
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);

}  // namespace

SongTags ReadSongTags(SongBytes& bytes, const TextConventions& /*text*/) {
  std::string_view head = bytes.Read(0, 16);
  if (StartsWith(head, "fLaC")) return ReadFlacTags(bytes, 0);
  if (StartsWith(head, "OggS")) return ReadOggTags(bytes, 0);
  if (head.size() >= 8 && head.substr(4, 4) == "ftyp") return ReadMp4Tags(bytes);
  if (StartsWith(head, kAsfHeaderGuid)) return ReadAsfTags(bytes);
  return {};
}

}  // namespace veltrane
