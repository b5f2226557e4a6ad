/*
 * Builds the ten fields that the CSV and JSON writers print for a song. Empty texts, unknown
 * lengths and the sizes of unread files become unknown fields, not empty or zero values.
 */
#include "page/song_record.h"

namespace veltrane {
namespace {

RecordField Number(std::string_view name, int64_t number) {
  return {name, RecordField::Kind::kNumber, number, {}};
}

RecordField Unknown(std::string_view name) {
  return {name, RecordField::Kind::kUnknown, 0, {}};
}

// An empty text becomes unknown, so a kText field never holds an empty text. For example, a row
// with no album gets an unknown album field.
RecordField Text(std::string_view name, std::string_view text) {
  if (text.empty()) return Unknown(name);
  return {name, RecordField::Kind::kText, 0, text};
}

std::string_view FileStateName(SongRow::FileState state) {
  switch (state) {
    case SongRow::FileState::kRead:
      return "found";
    case SongRow::FileState::kMissing:
      return "missing";
    case SongRow::FileState::kNotAFile:
      break;
  }
  return "not a file";
}

std::string_view TextSourceName(SongRow::TextSource source) {
  switch (source) {
    case SongRow::TextSource::kFileTags:
      return "tags";
    case SongRow::TextSource::kPlaylist:
      return "playlist";
    case SongRow::TextSource::kNone:
      break;
  }
  // kNone gives the empty name, which Text() turns into an unknown text_from field.
  return "";
}

}  // namespace

SongRecord MakeSongRecord(const SongRow& row) {
  // Only a read file's size counts. A missing file gets an unknown bytes field, even though its
  // size is 0.
  const bool read = row.file_state == SongRow::FileState::kRead;
  return {
      Number("line", static_cast<int64_t>(row.line)),
      Text("artist", row.artist),
      Text("title", row.title),
      Text("album", row.album),
      row.seconds ? Number("seconds", *row.seconds) : Unknown("seconds"),
      read ? Number("bytes", static_cast<int64_t>(row.size)) : Unknown("bytes"),
      Text("file", FileStateName(row.file_state)),
      Text("text_from", TextSourceName(row.text_source)),
      Text("path", row.shown),
      Text("url", row.link),
  };
}

}  // namespace veltrane
