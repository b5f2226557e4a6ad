/*
 * Writes the bytes PageOutput has gathered to the file, and turns a failed write into a run error
 * naming the page.
 */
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

}  // namespace veltrane
