/*
 * Peels the tags off the end of a file from the back: an ID3v1 tag, then a Lyrics3v2 block, then
 * an APE tag. Each is searched for just below where the later one began, and no search goes below
 * the audio start. APE fields are merged before ID3v1 ones, so ID3v1 only fills what the earlier
 * tags left empty.
 */
#include "tags/tail_tags.h"

#include <optional>
#include <string_view>

#include "tags/apev2.h"
#include "tags/id3v1.h"
#include "tags/tag_text.h"

namespace veltrane {
namespace {

constexpr std::string_view kLyricsEnd = "LYRICS200";
constexpr std::string_view kLyricsBegin = "LYRICSBEGIN";
constexpr size_t kLyricsSizeDigits = 6;

// The size of the Lyrics3v2 block that ends at `end`, or 0: six digits
// give the size of all but themselves and the end mark.
uint64_t Lyrics3Size(SongWindow& file, uint64_t end, uint64_t lower_bound) {
  const size_t trailer = kLyricsSizeDigits + kLyricsEnd.size();
  if (end - lower_bound < trailer) return 0;
  std::string_view bytes = file.Read(end - trailer, trailer);
  if (bytes.size() != trailer || bytes.substr(kLyricsSizeDigits) != kLyricsEnd)
    return 0;
  uint64_t size = 0;
  for (char digit : bytes.substr(0, kLyricsSizeDigits)) {
    if (digit < '0' || digit > '9') return 0;
    size = size * 10 + (digit - '0');
  }
  size += trailer;
  // Digits "000100" give a 115-byte block ending at `end`. It must fit above lower_bound and begin
  // with LYRICSBEGIN, or nothing is skipped.
  if (size > end - lower_bound ||
      file.Read(end - size, kLyricsBegin.size()) != kLyricsBegin)
    return 0;
  return size;
}

}  // namespace

uint64_t ReadTailTags(SongWindow& file, uint64_t audio_start,
                      const TextConventions& text, SongTags* tags) {
  uint64_t end = file.size();
  // Clamped so that end - audio_start cannot wrap around.
  if (audio_start > end) audio_start = end;

  std::optional<Id3v1Fields> id3v1;
  if (end - audio_start >= kId3v1Size) {
    id3v1 = ParseId3v1(file.Read(end - kId3v1Size, kId3v1Size));
    if (id3v1) end -= kId3v1Size;
  }
  end -= Lyrics3Size(file, end, audio_start);
  if (std::optional<ApeTag> ape = ReadApeTag(file, end, audio_start, text)) {
    FillMissing(ape->tags, tags);
    end = ape->start;
  }
  if (id3v1) FillMissingFromId3v1(*id3v1, text, tags);
  return end;
}

}  // namespace veltrane
