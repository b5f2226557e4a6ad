#ifndef VELTRANE_APP_RUN_VALUES_H_
#define VELTRANE_APP_RUN_VALUES_H_

#include <string>

namespace veltrane {

// The four texts a report is made from, settled from the command tail or by
// the open and save dialogs.
struct RunValues {
  std::string playlist_path;    // the playlist's full path
  std::string playlist_name;    // the text after the last separator
  std::string playlist_folder;  // always ends in the separator
  std::string summary_path;     // the page to write
};

}  // namespace veltrane

#endif  // VELTRANE_APP_RUN_VALUES_H_
