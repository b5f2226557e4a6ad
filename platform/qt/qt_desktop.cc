#include "platform/qt/qt_desktop.h"

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QPluginLoader>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/qt/qt_dialog_host.h"
#include "platform/qt/qt_messages.h"
#include "platform/qt/qt_progress_window.h"

namespace veltrane {
namespace {

// A connection to the X server, kept open until Qt has made its own. Qt's
// X11 plugin ends the process when it cannot connect, so the server is
// tried first; and an X server whose last client leaves resets itself and
// refuses connections for a moment, so the trial must not be that client.
struct XConnectionCloser {
  void operator()(xcb_connection_t* connection) const {
    xcb_disconnect(connection);
  }
};
using XConnection = std::unique_ptr<xcb_connection_t, XConnectionCloser>;

XConnection ConnectToXServer() {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0') return nullptr;
  XConnection connection(xcb_connect(display, nullptr));
  if (xcb_connection_has_error(connection.get()) != 0) return nullptr;
  return connection;
}

bool WaylandReachable() {
  const char* name = std::getenv("WAYLAND_DISPLAY");
  if (name == nullptr || *name == '\0') return false;
  std::string path = name;
  if (path[0] != '/') {
    const char* runtime_dir = std::getenv("XDG_RUNTIME_DIR");
    if (runtime_dir == nullptr || *runtime_dir == '\0') return false;
    path = std::string(runtime_dir) + "/" + name;
  }
  sockaddr_un address{};
  if (path.size() >= sizeof address.sun_path) return false;
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  int socket_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (socket_fd < 0) return false;
  bool reachable = connect(socket_fd, reinterpret_cast<sockaddr*>(&address),
                           sizeof address) == 0;
  close(socket_fd);
  return reachable;
}

// True when a Qt platform plugin for `platform` is installed and its
// libraries load; Qt would end the process otherwise.
bool PlatformPluginLoads(const QString& platform) {
  QStringList folders;
  QString plugin_path =
      QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM_PLUGIN_PATH"));
  if (!plugin_path.isEmpty()) folders << plugin_path;
  for (const QString& folder : QCoreApplication::libraryPaths()) {
    folders << folder + QStringLiteral("/platforms");
  }
  for (const QString& folder : folders) {
    QDir dir(folder);
    QStringList files = dir.entryList(QDir::Files);
    // The plugin is usually named after its platform ("libqxcb.so"): it is
    // looked at first, so that the others need not be read at all.
    std::stable_partition(files.begin(), files.end(), [&](const QString& file) {
      return file.contains(platform, Qt::CaseInsensitive);
    });
    for (const QString& file : files) {
      QPluginLoader loader(dir.filePath(file));
      const QJsonArray keys = loader.metaData()
                                  .value(QStringLiteral("MetaData"))
                                  .toObject()
                                  .value(QStringLiteral("Keys"))
                                  .toArray();
      for (const auto& key : keys) {
        if (key.toString().compare(platform, Qt::CaseInsensitive) == 0 &&
            loader.load()) {
          return true;
        }
      }
    }
  }
  return false;
}

// The Qt platform to start on, or "" when none can show a window to the
// user. A platform asked for in QT_QPA_PLATFORM ("xcb", "wayland;xcb")
// is honoured when it is one of these. For X11, `x_server` keeps the
// trial connection.
QString UsablePlatform(XConnection* x_server) {
  QString requested = QString::fromLocal8Bit(qgetenv("QT_QPA_PLATFORM"));
  const QStringList candidates =
      requested.isEmpty()
          ? QStringList{QStringLiteral("xcb"), QStringLiteral("wayland")}
          : requested.split(u';', Qt::SkipEmptyParts);
  for (const QString& candidate : candidates) {
    QString name = candidate.section(u':', 0, 0);
    bool reachable = false;
    if (name == QLatin1String("xcb")) {
      *x_server = ConnectToXServer();
      reachable = *x_server != nullptr;
    } else if (name.startsWith(QLatin1String("wayland"))) {
      reachable = WaylandReachable();
    }
    if (reachable && PlatformPluginLoads(name)) return candidate;
  }
  return QString();
}

}  // namespace

std::unique_ptr<QtDesktop> QtDesktop::Start(int& argc, char** argv) {
  XConnection x_server;
  QString platform = UsablePlatform(&x_server);
  if (platform.isEmpty()) return nullptr;
  qputenv("QT_QPA_PLATFORM", platform.toLocal8Bit());
  // Nothing here draws with OpenGL; its set-up would only slow the start.
  if (!qEnvironmentVariableIsSet("QT_XCB_GL_INTEGRATION")) {
    qputenv("QT_XCB_GL_INTEGRATION", "none");
  }
  static char default_name[] = "veltrane";
  return std::unique_ptr<QtDesktop>(
      new QtDesktop(argc > 0 ? argv[0] : default_name));
}

QtDesktop::QtDesktop(char* program_name) : qt_argv_{program_name, nullptr} {
  application_ = std::make_unique<QApplication>(qt_argc_, qt_argv_);
  // Closing the progress window must not end the run.
  QApplication::setQuitOnLastWindowClosed(false);
  window_ = std::make_unique<QtProgressWindow>();
  messages_ = std::make_unique<QtMessages>();
  dialogs_ = std::make_unique<QtDialogHost>();
}

QtDesktop::~QtDesktop() = default;

ProgressWindow& QtDesktop::window() { return *window_; }
Messages& QtDesktop::messages() { return *messages_; }
DialogHost& QtDesktop::dialogs() { return *dialogs_; }

void QtDesktop::Post(std::function<void()> task, int delay_ms) {
  QApplication* application = application_.get();
  // A timer can only be started on the application's thread, so the
  // delayed task is handed over first.
  QMetaObject::invokeMethod(
      application,
      [application, task = std::move(task), delay_ms]() mutable {
        if (delay_ms <= 0) {
          task();
        } else {
          QTimer::singleShot(delay_ms, application, std::move(task));
        }
      },
      Qt::QueuedConnection);
}

void QtDesktop::Run() { QApplication::exec(); }

void QtDesktop::Quit() {
  // Sent as an event, so that a Quit before Run still ends it.
  Post([] { QCoreApplication::exit(0); }, 0);
}

}  // namespace veltrane
