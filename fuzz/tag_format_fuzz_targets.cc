/*
 * Runs each tag-format reader over fuzzer bytes and returns the first broken promise, or "" when
 * none broke. Most targets go through CheckReader. It wraps the input in CheckedSongBytes, opens a
 * SongWindow over it, runs a format-specific check, and falls back to the problems the byte source
 * noted. The checks share CheckTags and CheckSeconds: UTF-8 texts, and a length that, when
 * present, is finite and not negative. FuzzSongTagReader gives the byte source straight to the
 * dispatcher, and FuzzApeFamily gives its reader a bare string view.
 */
#include "fuzz/tag_format_fuzz_targets.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string_view>

#include "common/text_encoding.h"
#include "fuzz/checked_song_bytes.h"
#include "platform/test_doubles.h"
#include "tags/aiff.h"
#include "tags/ape_family.h"
#include "tags/dsf.h"
#include "tags/id3v2.h"
#include "tags/mpeg_audio.h"
#include "tags/riff.h"
#include "tags/song_tag_reader.h"
#include "tags/song_window.h"
#include "tags/tail_tags.h"

namespace veltrane {
namespace {

std::string_view Contents(const uint8_t* data, size_t size) {
  return std::string_view(reinterpret_cast<const char*>(data), size);
}

std::string CheckSeconds(std::optional<double> seconds) {
  if (seconds && !(std::isfinite(*seconds) && *seconds >= 0))
    return "a length that is not a finite number of seconds";
  return "";
}

std::string CheckTags(const SongTags& tags) {
  if (!IsValidUtf8(tags.artist)) return "the artist is not UTF-8";
  if (!IsValidUtf8(tags.title)) return "the title is not UTF-8";
  if (!IsValidUtf8(tags.album)) return "the album is not UTF-8";
  return CheckSeconds(tags.seconds);
}

// Runs `read` over the input as a song and checks the tags it gives and
// the reads it made.
template <typename Reader>
std::string CheckReader(const uint8_t* data, size_t size, Reader read) {
  CheckedSongBytes bytes(Contents(data, size));
  std::string problem;
  {
    // The window lives only in this block and is gone before the byte source's problems are read;
    // a problem from `read` takes precedence over them.
    SongWindow file(bytes);
    problem = read(file);
  }
  return problem.empty() ? bytes.Problem() : problem;
}

}  // namespace

std::string FuzzSongTagReader(const uint8_t* data, size_t size) {
  // The dispatcher takes the byte source itself, not a window.
  CheckedSongBytes bytes(Contents(data, size));
  FixedTextConventions text;
  std::string problem = CheckTags(ReadSongTags(bytes, text));
  return problem.empty() ? bytes.Problem() : problem;
}

std::string FuzzId3v2(const uint8_t* data, size_t size) {
  return CheckReader(data, size, [&](SongWindow& file) -> std::string {
    std::optional<Id3v2Tag> tag = ReadId3v2Tag(file, 0, file.size());
    // A tag must be read exactly when IsId3v2Header finds a header at the start of the raw input.
    if (tag.has_value() != IsId3v2Header(Contents(data, size)))
      return "a tag read where no header is, or none where one is";
    if (!tag) return "";
    if (tag->end < kId3v2HeaderSize) return "the tag ends inside its header";
    if (tag->tags.seconds) return "an ID3v2 tag gave a length";
    if (!IsValidUtf8(tag->album_artist)) return "the album artist is not UTF-8";
    return CheckTags(tag->tags);
  });
}

std::string FuzzApeTags(const uint8_t* data, size_t size) {
  return CheckReader(data, size, [&](SongWindow& file) -> std::string {
    FixedTextConventions text;
    SongTags tags;
    // ReadTailTags returns where the audio ends, which must not lie past the input.
    if (ReadTailTags(file, 0, text, &tags) > size)
      return "the audio ends past the file";
    if (tags.seconds) return "tail tags gave a length";
    return CheckTags(tags);
  });
}

std::string FuzzMpegAudio(const uint8_t* data, size_t size) {
  if (std::optional<MpegFrameHeader> header =
          ParseMpegFrameHeader(Contents(data, size))) {
    // Any header the parser accepts must give a frame length from 4 to 2881 bytes.
    if (header->length < 4 || header->length > 2881)
      return "a frame length no header allows";
  }
  return CheckReader(data, size, [&](SongWindow& file) {
    // The whole input, from offset 0 to its size, is offered as the audio.
    return CheckSeconds(MpegAudioSeconds(file, 0, size, 65536));
  });
}

std::string FuzzRiff(const uint8_t* data, size_t size) {
  return CheckReader(data, size, [&](SongWindow& file) {
    FixedTextConventions text;
    return CheckTags(ReadRiffTags(file, 0, text));
  });
}

std::string FuzzAiff(const uint8_t* data, size_t size) {
  return CheckReader(data, size, [&](SongWindow& file) {
    FixedTextConventions text;
    return CheckTags(ReadAiffTags(file, 0, text));
  });
}

std::string FuzzDsf(const uint8_t* data, size_t size) {
  return CheckReader(data, size, [&](SongWindow& file) {
    return CheckTags(ReadDsfTags(file, 0));
  });
}

std::string FuzzApeFamily(const uint8_t* data, size_t size) {
  // Through a copy of just these bytes, so that a look past them shows.
  std::unique_ptr<char[]> copy = std::make_unique<char[]>(size);
  std::copy(data, data + size, copy.get());
  return CheckSeconds(ApeFamilySeconds(std::string_view(copy.get(), size)));
}

}  // namespace veltrane
