#include "page/page_writer.h"

#include "common/run_time_error.h"

namespace veltrane {

void PageOutput::Flush() {
  if (pending_.empty()) return;
  if (!file_.Write(pending_.data(), pending_.size()))
    throw RunTimeError(57, "WriteSummary",
                       "Device I/O error writing the summary " + page_path_);
  pending_.clear();
}

}  // namespace veltrane
