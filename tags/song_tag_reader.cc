#include "tags/song_tag_reader.h"

#include <optional>
#include <string>
#include <utility>

#include "tags/aiff.h"
#include "tags/ape_family.h"
#include "tags/asf.h"
#include "tags/dsf.h"
#include "tags/flac.h"
#include "tags/id3v2.h"
#include "tags/mp4.h"
#include "tags/mpeg_audio.h"
#include "tags/ogg.h"
#include "tags/riff.h"
#include "tags/song_window.h"
#include "tags/tag_text.h"
#include "tags/tail_tags.h"

namespace veltrane {
namespace {

bool StartsWith(std::string_view bytes, std::string_view magic) {
  return bytes.substr(0, magic.size()) == magic;
}

constexpr std::string_view kAsfHeaderGuid(
    "\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA\x00\x62\xCE\x6C", 16);

// Some files carry more than one ID3v2 tag in a row; more than this many
// is junk.
constexpr int kMaxLeadingTags = 4;

// How far past the tags at the head the first MPEG audio frame is looked
// for: writers leave padding and junk there. Without a tag at the head the
// file must start with the audio, or near it.
constexpr uint64_t kFrameSearchAfterTag = 64 * 1024;
constexpr uint64_t kFrameSearchWithoutTag = kSongHeadSize;

// The ID3v2 tags the file begins with, the first one's fields first.
struct LeadingTags {
  SongTags tags;
  std::string album_artist;
  uint64_t end = 0;
};

LeadingTags ReadLeadingTags(SongWindow& file) {
  LeadingTags leading;
  for (int i = 0; i < kMaxLeadingTags; ++i) {
    std::optional<Id3v2Tag> tag = ReadId3v2Tag(file, leading.end, file.size());
    if (!tag) break;
    FillMissing(tag->tags, &leading.tags);
    if (leading.album_artist.empty())
      leading.album_artist = std::move(tag->album_artist);
    leading.end = tag->end;
  }
  return leading;
}

// Formats that keep their tags in the stream: their own tags first, then
// a leading ID3v2 tag's.
SongTags WithLeadingTags(SongTags tags, const LeadingTags& leading) {
  FillMissing(leading.tags, &tags);
  UseAlbumArtistAsArtist(leading.album_artist, &tags);
  return tags;
}

}  // namespace

SongTags ReadSongTags(SongBytes& bytes, const TextConventions& text) {
  SongWindow file(bytes);
  LeadingTags leading = ReadLeadingTags(file);
  const uint64_t start = leading.end;
  const std::string_view head =
      file.ReadSome(start, kApeFamilyHeaderSize, kSongHeadSize);

  if (StartsWith(head, "fLaC"))
    return WithLeadingTags(ReadFlacTags(file, start), leading);
  if (StartsWith(head, "OggS"))
    return WithLeadingTags(ReadOggTags(file, start), leading);
  if (start == 0 && head.size() >= 8 && head.substr(4, 4) == "ftyp")
    return ReadMp4Tags(file);
  if (start == 0 && StartsWith(head, kAsfHeaderGuid)) return ReadAsfTags(file);
  if (IsRiffWave(head))
    return WithLeadingTags(ReadRiffTags(file, start, text), leading);
  if (IsAiff(head))
    return WithLeadingTags(ReadAiffTags(file, start, text), leading);
  if (IsDsf(head)) return WithLeadingTags(ReadDsfTags(file, start), leading);

  // The rest keep their tags at the end, as MP3 does: the ID3v2 tag's
  // fields first, then the APE tag's, then ID3v1's.
  SongTags tags = std::move(leading.tags);
  const uint64_t audio_end = ReadTailTags(file, start, text, &tags);
  UseAlbumArtistAsArtist(leading.album_artist, &tags);
  if (IsApeFamilyStream(head)) {
    tags.seconds = ApeFamilySeconds(head);
  } else {
    tags.seconds = MpegAudioSeconds(
        file, start, audio_end,
        start > 0 ? kFrameSearchAfterTag : kFrameSearchWithoutTag);
  }
  return tags;
}

}  // namespace veltrane
