#include "tags/mp3_info.h"

#include <memory>
#include <optional>

#include "tags/genres.h"

namespace veltrane {
namespace {

constexpr size_t kTagSize = MP3Info::kTagSize;

// Reads the last kTagSize bytes of `file` into `tag`.
bool ReadTrailer(InputFile& file, char (&tag)[kTagSize]) {
  uint64_t size = file.Size();
  if (size < kTagSize) return false;
  return file.ReadAt(size - kTagSize, tag, kTagSize);
}

}  // namespace

MP3Info::MP3Info(FileSystem& file_system) : file_system_(file_system) {}

std::string MP3Info::GetTagInfo(const std::string& file_name) {
  FileError error;
  std::unique_ptr<InputFile> file =
      file_system_.OpenForReading(file_name, &error);
  if (file)
    ReadTag(*file);
  else
    Clear();
  return std::string();  // the file is closed here, on every path
}

void MP3Info::ReadTag(InputFile& file) {
  char tag[kTagSize];
  std::optional<Id3v1Fields> fields;
  if (ReadTrailer(file, tag))
    fields = ParseId3v1(std::string_view(tag, kTagSize));
  if (!fields) {
    Clear();
    return;
  }

  // assign() reuses each property's buffer from song to song.
  song_name_.assign(fields->title);
  artist_.assign(fields->artist);
  album_.assign(fields->album);
  year_.assign(fields->year);
  comment_.assign(fields->comment);

  genre_num_ = fields->genre;
  // A number without a row names no genre; an earlier file's name must not
  // show through.
  genre_str_.assign(GenreName(genre_num_).value_or(std::string_view()));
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
