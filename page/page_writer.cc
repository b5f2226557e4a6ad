#include "page/page_writer.h"

#include "common/run_time_error.h"

namespace veltrane {

void PageOutput::Flush() {
  if (pending_.empty()) return;
  FileError error;
  if (!file_.Write(pending_.data(), pending_.size(), &error)) {
    throw RunTimeError(
        error.number, "WriteSummary",
        error.description + ": cannot write the summary " + page_path_);
  }
  pending_.clear();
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
  return "";
}

}  // namespace veltrane
