// Reads the ID3v1 tag of an MP3 file: the fixed 128-byte record at the very
// end of the file that begins with "TAG". Fields are kept as the raw bytes of
// the tag up to their first zero byte, only their trailing filler removed.
// Failures are silent: a file without a readable tag leaves every property
// empty.
#ifndef VELTRANE_TAGS_MP3_INFO_H_
#define VELTRANE_TAGS_MP3_INFO_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "tags/id3v1.h"

namespace veltrane {

class MP3Info {
 public:
  // The tag's size: ReadTag() reads this many bytes at the end of a file.
  static constexpr size_t kTagSize = kId3v1Size;

  explicit MP3Info(FileSystem& file_system);

  // The name of the song.
  const std::string& SongName() const { return song_name_; }
  // The artist of the song.
  const std::string& Artist() const { return artist_; }
  // The album of the song.
  const std::string& Album() const { return album_; }
  // The year that the song was released.
  const std::string& Year() const { return year_; }
  // Comments
  const std::string& Comment() const { return comment_; }
  // A number representation of the genre of the song.
  int GenreNum() const { return genre_num_; }
  // A string representation of the genre of the song.
  const std::string& GenreStr() const { return genre_str_; }

  // Finds the ID3 tags in an MP3 file.
  std::string GetTagInfo(const std::string& file_name);

  // The same for a file the caller already has open, so that a caller who
  // opened it for its size does not open it again.
  void ReadTag(InputFile& file);

 private:
  void Clear();

  FileSystem& file_system_;
  std::string song_name_;
  std::string artist_;
  std::string album_;
  std::string year_;
  std::string comment_;
  int genre_num_ = 0;
  std::string genre_str_;
};

}  // namespace veltrane

#endif  // VELTRANE_TAGS_MP3_INFO_H_
