// Vorbis comments, as FLAC, Ogg Vorbis, Opus, Speex and Ogg FLAC carry them:
// a vendor string, a count, then that many "NAME=value" fields, each after
// its length (32-bit little-endian). Values are UTF-8; names are matched
// without regard to case.
#ifndef VELTRANE_TAGS_VORBIS_COMMENT_H_
#define VELTRANE_TAGS_VORBIS_COMMENT_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tags/song_tags.h"
#include "tags/song_window.h"

namespace veltrane {

// Reads a comment block handed over in pieces, as Ogg pages or file reads
// deliver it, and keeps only the fields a song's row shows: ARTIST, TITLE
// and ALBUM, several of one name joined with "; ", and ALBUMARTIST as the
// artist when there is no ARTIST. It tells how many of the coming bytes it
// would throw away, so that a caller can step over a cover picture stored
// as a comment without reading it.
class VorbisCommentReader {
 public:
  void Feed(std::string_view bytes);

  // How many of the next bytes the reader throws away unseen; a caller may
  // pass over up to that many with Skip() instead of feeding them.
  uint64_t SkippableBytes() const;
  void Skip(uint64_t count);

  // True once the last field has been read: what follows is framing.
  bool finished() const { return state_ == State::kFinished; }

  // The artist, title and album read so far; a field cut off by the end of
  // the bytes is left out.
  SongTags TakeTexts();

 private:
  enum class State {
    kVendorLength,
    kVendor,
    kCount,
    kFieldLength,
    kFieldName,
    kFieldValue,
    kFieldRest,
    kFinished,
  };
  // The longest name the reader shows a field for: "ALBUM ARTIST".
  static constexpr size_t kMaxNameLength = 12;

  // Collects a little-endian number from the front of `bytes`; true once
  // all four bytes are in.
  bool TakeNumber(std::string_view* bytes);
  void StartNextField();
  // After the '=': where the value goes, or nowhere for a field not shown.
  std::string* FieldFor(std::string_view name);
  void StartValue(std::string* field);
  void FinishValue();

  State state_ = State::kVendorLength;
  uint32_t number_ = 0;
  size_t number_bytes_ = 0;
  uint32_t fields_left_ = 0;
  // The bytes left of the vendor string or of the current field.
  uint64_t left_ = 0;
  char name_[kMaxNameLength] = {};
  size_t name_length_ = 0;
  // The value being read goes straight into its field; these say where it
  // began and what to cut back to when it turns out empty or cut off.
  std::string* value_field_ = nullptr;
  size_t value_field_size_before_ = 0;
  size_t value_start_ = 0;
  SongTags texts_;
  std::string album_artist_;
};

// A whole comment block held in memory.
SongTags ParseVorbisComment(std::string_view block);

// Feeds `length` bytes at `offset` of the file to `reader`, stepping over
// what it throws away. Returns false when the file ends before them.
bool FeedVorbisComment(SongWindow& file, uint64_t offset, uint64_t length,
                       VorbisCommentReader& reader);

}  // namespace veltrane

#endif  // VELTRANE_TAGS_VORBIS_COMMENT_H_
