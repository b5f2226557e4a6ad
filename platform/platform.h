// The services one run is given by its platform layer. The core reaches the
// system only through these.
#ifndef VELTRANE_PLATFORM_PLATFORM_H_
#define VELTRANE_PLATFORM_PLATFORM_H_

#include "platform/desktop.h"
#include "platform/dialog_host.h"
#include "platform/file_system.h"
#include "platform/path_style.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "platform/xml_reader.h"

namespace veltrane {

struct Platform {
  FileSystem& files;
  // Reads XML playlists.
  XmlReaderFactory& xml;
  TextConventions& text;
  Registry& registry;
  DialogHost& dialogs;
  ProgressWindow& window;
  Messages& messages;
  PageOpener& page_opener;
  ProcessInfo& process;
  ShellNotifier& shell_notifier;
  const PathStyle& paths;
  // False when no dialog can be shown (no display): an empty command tail
  // then gets a usage hint instead of the open dialog.
  bool dialogs_available;
};

}  // namespace veltrane

#endif  // VELTRANE_PLATFORM_PLATFORM_H_
