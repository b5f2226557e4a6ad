#include "tags/mp3_info.h"

#include <cstdint>
#include <cstring>
#include <memory>

#include "tags/genres.h"

namespace veltrane {
namespace {

constexpr size_t kTagSize = MP3Info::kTagSize;

// Field offsets and widths inside the tag.
constexpr size_t kTitleOffset = 3;
constexpr size_t kArtistOffset = 33;
constexpr size_t kAlbumOffset = 63;
constexpr size_t kYearOffset = 93;
constexpr size_t kCommentOffset = 97;
constexpr size_t kGenreOffset = 127;
constexpr size_t kTextWidth = 30;
constexpr size_t kYearWidth = 4;

bool IsFiller(char c) { return static_cast<unsigned char>(c) <= 32; }

// Whether all eight bytes from `bytes` are filler, tested at once: a byte
// above 32 either has its high bit set or gets it when 0x5F is added to its
// low seven bits (no such sum carries into the next byte).
bool EightFiller(const char* bytes) {
  uint64_t block;
  std::memcpy(&block, bytes, 8);
  uint64_t above_32 =
      ((block & 0x7F7F7F7F7F7F7F7Full) + 0x5F5F5F5F5F5F5F5Full) | block;
  return (above_32 & 0x8080808080808080ull) == 0;
}

// Reads the last kTagSize bytes of `file` into `tag`.
bool ReadTrailer(InputFile& file, char (&tag)[kTagSize]) {
  uint64_t size = file.Size();
  if (size < kTagSize) return false;
  return file.ReadAt(size - kTagSize, tag, kTagSize);
}

}  // namespace

MP3Info::MP3Info(FileSystem& file_system) : file_system_(file_system) {}

std::string MP3Info::GetTagInfo(const std::string& strFileName) {
  FileError error;
  std::unique_ptr<InputFile> file =
      file_system_.OpenForReading(strFileName, &error);
  if (file)
    ReadTag(*file);
  else
    Clear();
  return std::string();  // the file is closed here, on every path
}

void MP3Info::ReadTag(InputFile& file) {
  char tag[kTagSize];
  if (!ReadTrailer(file, tag) || std::memcmp(tag, "TAG", 3) != 0) {
    Clear();
    return;
  }

  std::string_view bytes(tag, kTagSize);
  song_name_.assign(TrimTagField(bytes.substr(kTitleOffset, kTextWidth)));
  artist_.assign(TrimTagField(bytes.substr(kArtistOffset, kTextWidth)));
  album_.assign(TrimTagField(bytes.substr(kAlbumOffset, kTextWidth)));
  year_.assign(TrimTagField(bytes.substr(kYearOffset, kYearWidth)));
  comment_.assign(TrimTagField(bytes.substr(kCommentOffset, kTextWidth)));

  genre_num_ = static_cast<unsigned char>(tag[kGenreOffset]);
  // A number without a row names no genre; an earlier file's name must not
  // show through.
  genre_str_.assign(GenreName(genre_num_).value_or(std::string_view()));
}

std::string_view MP3Info::TrimTagField(std::string_view field) {
  size_t length = field.size();
  // Fields are mostly filler: drop it eight bytes at a time first.
  while (length >= 8 && EightFiller(field.data() + length - 8)) length -= 8;
  while (length > 0 && IsFiller(field[length - 1])) --length;
  return field.substr(0, length);
}

void MP3Info::Clear() {
  song_name_.clear();
  artist_.clear();
  album_.clear();
  year_.clear();
  comment_.clear();
  genre_num_ = 0;
  genre_str_.clear();
}

}  // namespace veltrane
