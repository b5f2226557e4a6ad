/*
 * Carries out common-dialog records with Qt dialogs. Each dialog function reads the record's flags
 * and strings, shows a modal dialog over the owner found from its window id, and writes the answer
 * back into the same record, returning 1 on confirm and 0 otherwise. File choices go through
 * FileDialog and ConfirmChosenFiles for the checks Qt lacks, and WriteChosenFiles packs the result
 * into the record's fixed buffer with its offsets. Colours, fonts and printing use Qt's own
 * widgets, and the Global* calls hand memory blocks to blocks_.
 */
#include "platform/qt/qt_dialog_host.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace veltrane {
namespace {

// The record's custom colour array is read and written at this many entries.
constexpr int kCustomColorCount = 16;

// Record strings are buffers holding NUL-terminated text; the whole string is kept when there is
// no NUL.
std::string NulCut(const std::string& text) {
  return text.substr(0, text.find('\0'));
}

QString FromBytes(const std::string& text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// encodeName gives the bytes that the local file system uses for the name.
std::string PathBytes(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

QWidget* OwnerWidget(WindowHandle owner) {
  // An id of 0 means no owner, and an id Qt does not know also gives a null parent.
  return owner == 0 ? nullptr : QWidget::find(static_cast<WId>(owner));
}

QColor FromColorRef(uint32_t color) {
  // Red is the low byte, then green, then blue; the top byte is ignored, so 0x0000FF is pure red.
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

uint32_t ToColorRef(const QColor& color) {
  return static_cast<uint32_t>(color.red()) |
         static_cast<uint32_t>(color.green()) << 8 |
         static_cast<uint32_t>(color.blue()) << 16;
}

// The checks and prompts that the record's flags ask for and Qt does not
// make itself, on the files the user chose; false when the user is to
// choose again.
bool ConfirmChosenFiles(QWidget* parent, const QString& title,
                        const QStringList& files, uint32_t flags, bool save) {
  auto warn = [&](const QString& text) {
    QMessageBox::warning(parent, title, text);
  };
  // The first file that fails a check ends the loop with a single warning; the file-must-exist
  // check applies to opening only.
  for (const QString& file : files) {
    QFileInfo info(file);
    if ((flags & OpenFileNameRecord::kPathMustExist) &&
        !info.absoluteDir().exists()) {
      warn(QFileDialog::tr(
               "%1\nPath does not exist.\nCheck the path and try again.")
               .arg(file));
      return false;
    }
    if (!info.exists() && !save &&
        (flags & OpenFileNameRecord::kFileMustExist)) {
      warn(QFileDialog::tr(
               "%1\nFile not found.\nCheck the file name and try again.")
               .arg(file));
      return false;
    }
    // The creation prompt runs for open and save alike, and any answer but Yes sends the user
    // back.
    if (!info.exists() && (flags & OpenFileNameRecord::kCreatePrompt) &&
        QMessageBox::question(
            parent, title,
            QFileDialog::tr("%1\nThis file does not exist.\nCreate the file?")
                .arg(file)) != QMessageBox::Yes) {
      return false;
    }
  }
  return true;
}

// The file dialog: the desktop's own chooser when the session's platform
// theme offers one (the XDG desktop portal, GTK, KDE), else Qt's widgets.
// Qt decides when the dialog is made, and then makes no widgets for a
// chooser of the desktop.
class FileDialog : public QFileDialog {
 public:
  FileDialog(QWidget* owner, uint32_t flags, bool save)
      : QFileDialog(owner), flags_(flags), save_(save) {}

  // Qt makes no layout when it uses the desktop's chooser, so a null layout tells the two apart.
  bool IsNative() const { return layout() == nullptr; }

  // Qt's own dialog stays open while the user answers a check. The desktop's
  // chooser has closed when it accepts; its choice is checked afterwards.
  void accept() override {
    if (IsNative() || ConfirmChosenFiles(this, windowTitle(), selectedFiles(),
                                         flags_, save_)) {
      QFileDialog::accept();
    }
  }

 private:
  uint32_t flags_;
  bool save_;
};

}  // namespace

std::vector<std::string> QtNameFilters(const std::string& filter_text) {
  std::vector<std::string> filters;
  size_t at = 0;
  // Example: "Playlists\0*.m3u;*.pls\0\0" yields "Playlists (*.m3u *.pls)"; after that pair, at
  // points to the final NUL, an empty name that ends the loop. A name with no NUL after it is
  // dropped, while patterns with no closing NUL run to the end.
  while (at < filter_text.size()) {
    size_t name_end = filter_text.find('\0', at);
    if (name_end == std::string::npos || name_end == at) break;
    size_t pattern_end = filter_text.find('\0', name_end + 1);
    if (pattern_end == std::string::npos) pattern_end = filter_text.size();
    std::string name = filter_text.substr(at, name_end - at);
    std::string patterns =
        filter_text.substr(name_end + 1, pattern_end - name_end - 1);
    std::replace(patterns.begin(), patterns.end(), ';', ' ');
    filters.push_back(name + " (" + patterns + ")");
    at = pattern_end + 1;
  }
  return filters;
}

bool WriteChosenFiles(const std::vector<std::string>& paths,
                      OpenFileNameRecord* record) {
  if (paths.empty()) return false;
  std::string text;
  size_t file_offset;
  size_t extension_offset;
  if (paths.size() == 1) {
    text = paths[0];
    size_t separator = text.rfind('/');
    file_offset = separator == std::string::npos ? 0 : separator + 1;
    size_t dot = text.rfind('.');
    // For "/home/u/list.m3u" the file offset is 8 and the extension offset 13; a dot found only in
    // the folder part, as in "/a.b/list", counts as no extension.
    if (dot == std::string::npos || dot < file_offset) {
      extension_offset = text.size();  // at the NUL: no extension
    } else if (dot + 1 == text.size()) {
      extension_offset = 0;  // a name typed with a closing dot
    } else {
      extension_offset = dot + 1;
    }
  } else {
    // All names come from one folder.
    size_t separator = paths[0].rfind('/');
    // A file in the root folder has its separator at 0, so the folder is kept as "/".
    std::string folder = paths[0].substr(0, separator == 0 ? 1 : separator);
    text = folder;
    // Each name follows the folder after a blank: "/m/a.m3u" and "/m/b.m3u" give "/m a.m3u b.m3u"
    // with file offset 3.
    for (const std::string& path : paths) {
      text += ' ';
      text += path.substr(path.rfind('/') + 1);
    }
    file_offset = folder.size() + 1;
    extension_offset = 0;
  }
  // The text and its NUL must fit in nMaxFile, and every offset must fit the record's 16-bit
  // fields; otherwise the record is left untouched.
  if (text.size() + 1 > record->nMaxFile ||
      text.size() > std::numeric_limits<uint16_t>::max()) {
    return false;
  }
  // The buffer becomes exactly nMaxFile bytes of NUL padding before the text and its NUL are
  // written at its start.
  record->lpstrFile.resize(record->nMaxFile, '\0');
  record->lpstrFile.replace(0, text.size() + 1, text + '\0');
  record->nFileOffset = static_cast<uint16_t>(file_offset);
  record->nFileExtension = static_cast<uint16_t>(extension_offset);
  return true;
}

int32_t QtDialogHost::GetOpenFileName(OpenFileNameRecord* record) {
  return RunFileDialog(record, /*save=*/false);
}

int32_t QtDialogHost::GetSaveFileName(OpenFileNameRecord* record) {
  return RunFileDialog(record, /*save=*/true);
}

int32_t QtDialogHost::RunFileDialog(OpenFileNameRecord* record, bool save) {
  const uint32_t flags = record->Flags;
  // Several files can be chosen only when opening.
  const bool multi = !save && (flags & OpenFileNameRecord::kAllowMultiSelect);
  QWidget* owner = OwnerWidget(record->hwndOwner);
  FileDialog dialog(owner, flags, save);
  dialog.setOption(QFileDialog::HideNameFilterDetails);
  dialog.setAcceptMode(save ? QFileDialog::AcceptSave
                            : QFileDialog::AcceptOpen);
  if (multi) {
    dialog.setFileMode(QFileDialog::ExistingFiles);
  } else if (!save && (flags & OpenFileNameRecord::kFileMustExist)) {
    dialog.setFileMode(QFileDialog::ExistingFile);
  } else {
    dialog.setFileMode(QFileDialog::AnyFile);
  }
  // Qt asks before overwriting by default, so that prompt is turned off unless the record asks for
  // it.
  dialog.setOption(QFileDialog::DontConfirmOverwrite,
                   !(flags & OpenFileNameRecord::kOverwritePrompt));
  dialog.setOption(QFileDialog::DontResolveSymlinks,
                   (flags & OpenFileNameRecord::kNoDereferenceLinks) != 0);

  std::string title = NulCut(record->lpstrTitle);
  if (title.empty()) title = save ? "Save As" : "Open";
  dialog.setWindowTitle(FromBytes(title));

  QStringList filters;
  for (const std::string& filter : QtNameFilters(record->lpstrFilter)) {
    filters << FromBytes(filter);
  }
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    qsizetype first = record->nFilterIndex;
    dialog.selectNameFilter(
        filters.at(first >= 1 && first <= filters.size() ? first - 1 : 0));
  }
  std::string default_ext = NulCut(record->lpstrDefExt);
  if (!default_ext.empty()) dialog.setDefaultSuffix(FromBytes(default_ext));
  std::string folder = NulCut(record->lpstrInitialDir);
  if (!folder.empty()) dialog.setDirectory(FromBytes(folder));
  // The file buffer holds the initial name padded with blanks.
  std::string initial_name = NulCut(record->lpstrFile);
  // find_last_not_of gives npos for an all-blank name, and npos + 1 wraps to 0, so the whole name
  // is erased.
  initial_name.erase(initial_name.find_last_not_of(' ') + 1);
  if (!initial_name.empty()) dialog.selectFile(FromBytes(initial_name));

  // The desktop's chooser has no place for the box: the record's read-only
  // flag then comes back as it was given.
  auto* read_only = new QCheckBox(QFileDialog::tr("Open as &read-only"));
  read_only->setObjectName(kReadOnlyBoxName);
  read_only->setChecked(flags & OpenFileNameRecord::kReadOnly);
  read_only->setVisible(!(flags & OpenFileNameRecord::kHideReadOnly));
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
    // The box goes in a new row spanning all columns of Qt's grid; with no grid it is only
    // parented to the dialog, which owns and deletes it either way.
    grid->addWidget(read_only, grid->rowCount(), 0, 1, grid->columnCount());
  } else {
    read_only->setParent(&dialog);
  }

  QStringList files;
  for (;;) {
    if (dialog.exec() != QDialog::Accepted) return 0;
    files = dialog.selectedFiles();
    // With Qt's widgets, accept() has already run the checks; the desktop's chooser is checked
    // here and opened again until the choice passes or the user cancels.
    if (!dialog.IsNative() ||
        ConfirmChosenFiles(owner, dialog.windowTitle(), files, flags, save)) {
      break;
    }
    // Asked again, starting from the name chosen.
    if (!files.isEmpty()) dialog.selectFile(files.first());
  }

  std::vector<std::string> chosen;
  for (const QString& file : files) chosen.push_back(PathBytes(file));
  // A confirmed choice that does not fit the buffer still gives 0.
  if (!WriteChosenFiles(chosen, record)) return 0;
  // indexOf gives -1 when the chosen filter is not in the list or there are no filters, so
  // nFilterIndex becomes 0.
  record->nFilterIndex =
      static_cast<uint32_t>(filters.indexOf(dialog.selectedNameFilter()) + 1);
  if (read_only->isChecked()) {
    record->Flags |= OpenFileNameRecord::kReadOnly;
  } else {
    record->Flags &= ~OpenFileNameRecord::kReadOnly;
  }
  return 1;
}

// Reports 0 for every path and leaves the buffer untouched.
uint32_t QtDialogHost::GetShortPathName(const std::string&, char*, uint32_t) {
  return 0;
}

int32_t QtDialogHost::ChooseColor(ChooseColorRecord* record) {
  QColorDialog dialog(OwnerWidget(record->hwndOwner));
  dialog.setOption(QColorDialog::DontUseNativeDialog);
  // Without kRgbInit the dialog starts on black.
  if (record->Flags & ChooseColorRecord::kRgbInit) {
    dialog.setCurrentColor(FromColorRef(record->rgbResult));
  } else {
    dialog.setCurrentColor(Qt::black);
  }
  // Qt keeps one set of custom colours for the application; the record's
  // set is loaded into it and read back, as the dialog may change it.
  if (record->lpCustColors != nullptr) {
    for (int i = 0; i < kCustomColorCount; ++i) {
      QColorDialog::setCustomColor(i, FromColorRef(record->lpCustColors[i]));
    }
  }
  bool confirmed = dialog.exec() == QDialog::Accepted;
  // Custom colours are written back even when the dialog is cancelled.
  if (record->lpCustColors != nullptr) {
    for (int i = 0; i < kCustomColorCount; ++i) {
      record->lpCustColors[i] = ToColorRef(QColorDialog::customColor(i));
    }
  }
  if (!confirmed) return 0;
  record->rgbResult = ToColorRef(dialog.selectedColor());
  return 1;
}

int32_t QtDialogHost::ChooseFont(ChooseFontRecord* record) {
  auto* font = static_cast<LogFontRecord*>(record->lpLogFont);
  // With no font record no dialog is shown, and the result is 0.
  if (font == nullptr) return 0;

  QFont initial;
  if (record->Flags & ChooseFontRecord::kInitToLogFont) {
    // The face name is a fixed buffer of kFaceSize bytes, cut at its first NUL.
    std::string face =
        NulCut(std::string(font->lfFaceName, LogFontRecord::kFaceSize));
    if (!face.empty()) initial.setFamily(FromBytes(face));
    // A weight of 0 or less leaves Qt's default weight.
    if (font->lfWeight > 0) {
      initial.setWeight(
          static_cast<QFont::Weight>(std::clamp(font->lfWeight, 1, 1000)));
    }
    initial.setItalic(font->lfItalic != 0);
    initial.setUnderline(font->lfUnderline != 0);
    initial.setStrikeOut(font->lfStrikeOut != 0);
  }
  // iPointSize is in tenths of a point, so 120 becomes 12.0.
  if (record->iPointSize > 0) initial.setPointSizeF(record->iPointSize / 10.0);

  QFontDialog dialog(initial, OwnerWidget(record->hwndOwner));
  dialog.setOption(QFontDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted) return 0;

  QFont chosen = dialog.selectedFont();
  std::string face = chosen.family().toStdString();
  // One byte is kept free so that the name stays NUL-terminated after the memset.
  face.resize(std::min(face.size(), LogFontRecord::kFaceSize - 1));
  std::memset(font->lfFaceName, 0, LogFontRecord::kFaceSize);
  std::memcpy(font->lfFaceName, face.data(), face.size());
  // A font sized in pixels is converted at 96 pixels per inch, so 16 pixels give 12 points.
  double points = chosen.pointSizeF() > 0 ? chosen.pointSizeF()
                                          : chosen.pixelSize() * 72.0 / 96.0;
  double dpi = QGuiApplication::primaryScreen()->logicalDotsPerInchY();
  // The height is negative and in pixels at the screen's logical DPI: 12 points at 96 dpi give
  // -16.
  font->lfHeight = -static_cast<int32_t>(std::lround(points * dpi / 72.0));
  font->lfWeight = chosen.weight();
  font->lfItalic = chosen.italic() ? 1 : 0;
  font->lfUnderline = chosen.underline() ? 1 : 0;
  font->lfStrikeOut = chosen.strikeOut() ? 1 : 0;
  // Back in tenths of a point: 12 points give 120.
  record->iPointSize = static_cast<int32_t>(std::lround(points * 10));
  return 1;
}

int32_t QtDialogHost::PrintDlg(PrintDlgRecord* record) {
  QWidget* owner = OwnerWidget(record->hwndOwner);
  const bool setup = record->Flags & PrintDlgRecord::kPrintSetup;
  // When no printer is installed, the page setup, or a print dialog that hides printing to a file,
  // is replaced by a warning and 0.
  if ((setup || (record->Flags & PrintDlgRecord::kHidePrintToFile)) &&
      !PrintersInstalled()) {
    QMessageBox::warning(
        owner,
        setup ? QPageSetupDialog::tr("Page Setup") : QPrintDialog::tr("Print"),
        kNoPrinterText);
    return 0;
  }
  // The printer is local, so the chosen settings are not written into the record; only the
  // confirmation is returned.
  QPrinter printer;
  if (setup) {
    QPageSetupDialog dialog(&printer, owner);
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
  }
  QPrintDialog dialog(&printer, owner);
  QAbstractPrintDialog::PrintDialogOptions options =
      QAbstractPrintDialog::PrintShowPageSize |
      QAbstractPrintDialog::PrintCollateCopies;
  // Selection, page range and printing to a file are offered unless the record's flags turn them
  // off; page size and collation are offered in every case.
  if (!(record->Flags & PrintDlgRecord::kNoSelection)) {
    options |= QAbstractPrintDialog::PrintSelection;
  }
  if (!(record->Flags & PrintDlgRecord::kNoPageNums)) {
    options |= QAbstractPrintDialog::PrintPageRange;
  }
  if (!(record->Flags & PrintDlgRecord::kHidePrintToFile)) {
    options |= QAbstractPrintDialog::PrintToFile;
  }
  dialog.setOptions(options);
  return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

bool QtDialogHost::PrintersInstalled() const {
  return !QPrinterInfo::availablePrinterNames().isEmpty();
}

GlobalHandle QtDialogHost::GlobalAlloc(uint32_t flags, size_t bytes) {
  // The Global* calls pass straight to blocks_ and return what it returns.
  return blocks_.Alloc(flags, bytes);
}

void* QtDialogHost::GlobalLock(GlobalHandle block) {
  return blocks_.Lock(block);
}

bool QtDialogHost::GlobalUnlock(GlobalHandle block) {
  return blocks_.Unlock(block);
}

GlobalHandle QtDialogHost::GlobalFree(GlobalHandle block) {
  return blocks_.Free(block);
}

}  // namespace veltrane
