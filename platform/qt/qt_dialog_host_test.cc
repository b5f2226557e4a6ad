/*
 * Tests the Qt dialog host by letting each real dialog open and answering it from a timer while
 * the call that opened it waits, then checking what comes back through the common dialog object or
 * the host's helpers. The helper tests check the file buffer text and offsets and the filter
 * conversion without any window. The fixture makes a temporary folder with three empty files and
 * shows an owner window. Each dialog test registers its answer before making the blocking call,
 * since the answer can only run inside that dialog's own event loop.
 */
#include "platform/qt/qt_dialog_host.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <string>

#include "dialogs/common_dialog.h"

namespace veltrane {
namespace {

using namespace std::string_literals;

// Runs `answer` on the next modal dialog as soon as it is open, the way a
// user would answer it.
void AnswerNextDialog(std::function<void(QWidget*)> answer,
                      QWidget* after = nullptr) {
  // The timer has no parent; it deletes itself once it has answered, so each call answers exactly
  // one dialog.
  auto* timer = new QTimer;
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, answer = std::move(answer), after] {
                     // A modal dialog runs its own event loop, which keeps this timer firing every
                     // 5 ms until the dialog is the active modal widget.
                     QWidget* dialog = QApplication::activeModalWidget();
                     // `after` lets a nested call skip the dialog already being answered and wait
                     // for the next one, such as a warning box the first dialog opens.
                     if (dialog == nullptr || dialog == after) return;
                     // Stopped before answering, so a dialog still open after `answer` returns is
                     // not answered a second time.
                     timer->stop();
                     timer->deleteLater();
                     answer(dialog);
                   });
  timer->start();
}

// --- The file buffer as the system returns it ------------------------------

TEST(WriteChosenFilesTest, WritesPathsAndOffsetsIntoTheBuffer) {
  struct ChosenCase {
    std::vector<std::string> paths;
    std::string text;
    uint16_t file_offset;
    uint16_t extension_offset;
  };
  // File offsets count the folder and its slash: "/home/ann/" is 10 characters. The extension
  // offset points just past the last dot of the name, or at the NUL when there is none ("README"
  // gives 16). A dot in the folder does not count, a trailing dot gives 0, and several files give
  // 0. At the root the folder is "/" alone, so the names start at offset 2.
  const ChosenCase cases[] = {
      {{"/home/ann/list.m3u"}, "/home/ann/list.m3u", 10, 15},
      {{"/home/ann/README"}, "/home/ann/README", 10, 16},  // at the NUL
      {{"/home/a.b/README"}, "/home/a.b/README", 10, 16},
      {{"/home/ann/list."}, "/home/ann/list.", 10, 0},
      {{"/list.m3u"}, "/list.m3u", 1, 6},
      {{"/m/a.m3u", "/m/b c.m3u"}, "/m a.m3u b c.m3u", 3, 0},
      {{"/a.m3u", "/b.m3u"}, "/ a.m3u b.m3u", 2, 0},
  };
  for (const ChosenCase& c : cases) {
    SCOPED_TRACE(c.text);
    OpenFileNameRecord record;
    // Twenty spaces and two NULs, so the test can check that only the text and its NUL change and
    // the buffer keeps its 22 characters.
    record.lpstrFile = std::string(20, ' ') + "\0\0"s;
    record.nMaxFile = 22;
    ASSERT_TRUE(WriteChosenFiles(c.paths, &record));
    EXPECT_EQ(record.lpstrFile.size(), 22u);
    EXPECT_EQ(record.lpstrFile.substr(0, c.text.size() + 1), c.text + '\0');
    EXPECT_EQ(record.nFileOffset, c.file_offset);
    EXPECT_EQ(record.nFileExtension, c.extension_offset);
  }
}

TEST(WriteChosenFilesTest, RefusesTextThatDoesNotFitTheBuffer) {
  OpenFileNameRecord record;
  record.lpstrFile = std::string(10, ' ');
  record.nMaxFile = 10;
  // Nine characters plus the NUL fill the 10 exactly; one more character leaves no room.
  EXPECT_TRUE(WriteChosenFiles({"/123456.8"}, &record));
  EXPECT_FALSE(WriteChosenFiles({"/1234567.9"}, &record));  // no room for NUL
}

TEST(QtNameFiltersTest, TurnsNamePatternPairsIntoQtFilters) {
  // The Windows name already shows its pattern, but the pattern is added again in brackets;
  // semicolons between patterns become spaces.
  EXPECT_EQ(QtNameFilters("M3U Playlist (*.m3u)\0*.m3u\0"s),
            (std::vector<std::string>{"M3U Playlist (*.m3u) (*.m3u)"}));
  EXPECT_EQ(QtNameFilters("Lists\0*.m3u;*.m3u8\0All\0*\0"s),
            (std::vector<std::string>{"Lists (*.m3u *.m3u8)", "All (*)"}));
  EXPECT_TRUE(QtNameFilters("").empty());
}

// --- The dialogs, answered through the dialog object ------------------------

class QtDialogHostTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    // Each QFile closes when it leaves scope, leaving an empty file that the open dialog can
    // select.
    for (const char* name : {"list.m3u", "b.m3u", "notes.txt"}) {
      QFile file(folder_.filePath(name));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    owner_.setWindowTitle("owner");
    owner_.show();
  }

  // Ends with a slash, which is the form the single-file result's path takes.
  std::string Folder() const { return folder_.path().toStdString() + "/"; }
  WindowHandle Owner() { return static_cast<WindowHandle>(owner_.winId()); }

  // Filter index 1 is the first filter, counted from 1.
  bool Open(bool multi = false) {
    return dialog_.ShowOpen(Owner(), "", Folder(), m3u_names_, m3u_types_, 1,
                            "m3u", "Browse for Playlist", multi);
  }
  bool Save() {
    return dialog_.ShowSave(Owner(), "", Folder(), htm_names_, htm_types_, 1,
                            "htm", "Save Output As");
  }

  QTemporaryDir folder_;
  QWidget owner_;
  QtDialogHost host_;
  CommonDialog dialog_{host_};
  FilterList m3u_names_{1, {"M3U Playlist (*.m3u)"}};
  FilterList m3u_types_{1, {"*.m3u"}};
  FilterList htm_names_{1, {"HTML Document (*.htm)"}};
  FilterList htm_types_{1, {"*.htm"}};
};

// Accept and reject as the dialog's buttons do, through QDialog, whose
// slots are public.
void Accept(QWidget* dialog) { static_cast<QDialog*>(dialog)->accept(); }
void Reject(QWidget* dialog) { static_cast<QDialog*>(dialog)->reject(); }

QCheckBox* ReadOnlyBox(QWidget* dialog) {
  return dialog->findChild<QCheckBox*>(QtDialogHost::kReadOnlyBoxName);
}

TEST_F(QtDialogHostTest, OpenDialogTakesTheRecordAndReturnsTheChoice) {
  dialog_.set_OSPFileMustExist(true);
  dialog_.set_OSPHideReadOnly(true);
  dialog_.set_OSPPathMustExist(true);
  AnswerNextDialog([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    // The host finds the owner from its window handle alone.
    EXPECT_EQ(dialog->parentWidget(), &owner_);
    // The offscreen platform offers no chooser of its own, so this is Qt's
    // dialog, without being forced to be.
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_NE(dialog->layout(), nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Browse for Playlist");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->directory().absolutePath(), folder_.path());
    EXPECT_EQ(dialog->nameFilters(),
              QStringList{"M3U Playlist (*.m3u) (*.m3u)"});
    EXPECT_EQ(dialog->defaultSuffix(), "m3u");
    EXPECT_TRUE(ReadOnlyBox(dialog)->isHidden());
    // A bare name is taken relative to the dialog's current folder.
    dialog->selectFile("list.m3u");
    Accept(dialog);
  });

  ASSERT_TRUE(Open());
  EXPECT_EQ(dialog_.OSRPathFile(), Folder() + "list.m3u");
  EXPECT_EQ(dialog_.OSRPath(), Folder());
  EXPECT_EQ(dialog_.OSRFile(), "list.m3u");
  EXPECT_EQ(dialog_.OSRExtension(), "m3u");
  // There are no short names, so both short-name results are empty.
  EXPECT_EQ(dialog_.OSR83PathFile(), "");
  EXPECT_EQ(dialog_.OSR83File(), "");
  EXPECT_FALSE(dialog_.OSRReadOnly());
}

// The save dialog must accept a name that does not exist yet even though "file must exist" is set,
// and must add "htm" to a name with no extension.
TEST_F(QtDialogHostTest, SaveDialogAcceptsANewNameAndAddsTheExtension) {
  // The options of interactive mode: 0x1806.
  dialog_.set_OSPFileMustExist(true);
  dialog_.set_OSPHideReadOnly(true);
  dialog_.set_OSPPathMustExist(true);
  dialog_.set_OSPPromptIfExists(true);
  AnswerNextDialog([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFileDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), "Save Output As");
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::AnyFile);
    EXPECT_FALSE(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(dialog->directory().absolutePath(), folder_.path());
    dialog->selectFile("summary");
    Accept(dialog);
  });

  ASSERT_TRUE(Save());
  EXPECT_EQ(dialog_.OSRPathFile(), Folder() + "summary.htm");
  EXPECT_EQ(dialog_.OSRFile(), "summary.htm");
  EXPECT_EQ(dialog_.OSRExtension(), "htm");
  // Choosing a name only reports it; no file is created.
  EXPECT_FALSE(QFile::exists(folder_.filePath("summary.htm")));
}

TEST_F(QtDialogHostTest, CancelGivesTheErrorResults) {
  AnswerNextDialog([](QWidget* dialog) { Reject(dialog); });
  EXPECT_FALSE(Open());
  EXPECT_EQ(dialog_.OSRPathFile(), "Error");
  EXPECT_EQ(dialog_.OSRFile(), "Error");
}

TEST_F(QtDialogHostTest, ReadOnlyBoxStartsFromTheOptionAndReportsItsState) {
  dialog_.set_OSPCheckReadOnly(true);
  // In both rounds the box starts checked, so it is set from the option each time and not from the
  // previous answer.
  for (bool checked : {false, true}) {
    AnswerNextDialog([&](QWidget* dialog) {
      QCheckBox* box = ReadOnlyBox(dialog);
      EXPECT_FALSE(box->isHidden());
      EXPECT_TRUE(box->isChecked());
      box->setChecked(checked);
      static_cast<QFileDialog*>(dialog)->selectFile("b.m3u");
      Accept(dialog);
    });
    ASSERT_TRUE(Open());
    EXPECT_EQ(dialog_.OSRReadOnly(), checked);
  }
}

// In multi-select results the path has no trailing slash and the path-and-file text is the folder,
// a space and the names.
TEST_F(QtDialogHostTest, MultiSelectReturnsTheFolderAndTheNames) {
  AnswerNextDialog([&](QWidget* dialog) {
    auto* files = static_cast<QFileDialog*>(dialog);
    EXPECT_EQ(files->fileMode(), QFileDialog::ExistingFiles);
    // Quoted names separated by a space are how Qt's file name field takes several files.
    files->selectFile("\"b.m3u\" \"list.m3u\"");
    Accept(files);
  });
  ASSERT_TRUE(Open(/*multi=*/true));
  EXPECT_EQ(dialog_.OSRPath(), folder_.path().toStdString());
  EXPECT_EQ(dialog_.OSRFile(), "b.m3u list.m3u");
  EXPECT_EQ(dialog_.OSRPathFile(), dialog_.OSRPath() + " b.m3u list.m3u");
  EXPECT_EQ(dialog_.OSRExtension(), "");
}

TEST_F(QtDialogHostTest, MissingPathIsRefusedWhenThePathMustExist) {
  dialog_.set_OSPPathMustExist(true);
  QString warning;
  AnswerNextDialog([&](QWidget* widget) {
    auto* dialog = static_cast<QFileDialog*>(widget);
    // The warning watcher skips the file dialog and so waits for the box that the accept below
    // opens.
    AnswerNextDialog(
        [&](QWidget* box) {
          warning = static_cast<QMessageBox*>(box)->text();
          Accept(box);
          // The file dialog stays open after the warning.
          AnswerNextDialog([](QWidget* still_open) {
            EXPECT_NE(qobject_cast<QFileDialog*>(still_open), nullptr);
            Reject(still_open);
          });
        },
        dialog);
    dialog->selectFile(folder_.filePath("missing/out.htm"));
    Accept(dialog);
  });
  EXPECT_FALSE(Save());
  EXPECT_TRUE(warning.contains("Path does not exist")) << warning.toStdString();
}

TEST_F(QtDialogHostTest, ColorDialogStartsAtTheInitialColour) {
  AnswerNextDialog([](QWidget* widget) {
    auto* dialog = qobject_cast<QColorDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    // The colour dialog is always Qt's own, unlike the file dialogs.
    EXPECT_TRUE(dialog->testOption(QColorDialog::DontUseNativeDialog));
    // Red is the low byte of the colour value: 0x0080FF gives red FF, green 80, blue 00, and the
    // choice (1, 2, 3) comes back as 0x030201.
    EXPECT_EQ(dialog->currentColor(), QColor(0xFF, 0x80, 0x00));
    for (int i = 0; i < 16; ++i) {
      // All 16 custom colour slots start black.
      EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::black));
    }
    dialog->setCurrentColor(QColor(1, 2, 3));
    Accept(dialog);
  });
  EXPECT_EQ(dialog_.ShowColor(Owner(), 0x0080FF), 0x030201);

  AnswerNextDialog([](QWidget* dialog) { Reject(dialog); });
  // Cancel returns -1 in place of a colour.
  EXPECT_EQ(dialog_.ShowColor(Owner(), 0x0080FF), -1);
}

TEST_F(QtDialogHostTest, FontDialogStartsAtTheDefaultsAndReturnsTheChoice) {
  // A family with the styles the dialog is asked to start from and to pick.
  QString family;
  // Searching for a family avoids depending on any one font being installed on the test machine.
  for (const QString& candidate : QFontDatabase::families()) {
    QStringList styles = QFontDatabase::styles(candidate);
    if (styles.contains("Bold") && styles.contains("Bold Italic")) {
      family = candidate;
      break;
    }
  }
  ASSERT_FALSE(family.isEmpty()) << "no font with bold and italic styles";
  AnswerNextDialog([&](QWidget* widget) {
    auto* dialog = qobject_cast<QFontDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    QFont initial = dialog->currentFont();
    EXPECT_EQ(initial.family(), family);
    EXPECT_EQ(initial.pointSize(), 12);
    EXPECT_TRUE(initial.bold());
    EXPECT_TRUE(initial.italic());
    EXPECT_FALSE(initial.underline());
    EXPECT_TRUE(initial.strikeOut());

    QFont chosen(family);
    chosen.setPointSize(14);
    chosen.setBold(true);
    chosen.setUnderline(true);
    dialog->setCurrentFont(chosen);
    Accept(dialog);
  });
  // The four flags are bold, italic, underline and strikeout, as the initial font checked above
  // shows.
  ASSERT_TRUE(dialog_.ShowFont(Owner(), family.toStdString(), 12, true, true,
                               false, true));
  // The returned name holds at most 31 characters.
  EXPECT_EQ(dialog_.FontName(), family.toStdString().substr(0, 31));
  EXPECT_EQ(dialog_.FontSize(), 14);
  EXPECT_TRUE(dialog_.FontBold());
  EXPECT_FALSE(dialog_.FontItalic());
  EXPECT_TRUE(dialog_.FontUnderline());
  EXPECT_FALSE(dialog_.FontStrikeThru());

  AnswerNextDialog([](QWidget* dialog) { Reject(dialog); });
  EXPECT_FALSE(dialog_.ShowFont(Owner(), "x", 10, false, false, false, false));
  // After a cancel the font name reads "Error", as the file results do.
  EXPECT_EQ(dialog_.FontName(), "Error");
}

// The print dialogs as they behave with and without an installed printer.
class PrinterHost : public QtDialogHost {
 public:
  // Lets the print tests choose whether a printer exists instead of depending on the machine
  // running them.
  bool printers_installed = true;

 protected:
  bool PrintersInstalled() const override { return printers_installed; }
};

TEST(QtPrintDialogTest, PrintDialogsShowTheirKindAndConfirm) {
  PrinterHost host;
  CommonDialog dialog(host);
  bool print_shown = false;
  AnswerNextDialog([&](QWidget* widget) {
    auto* print = qobject_cast<QPrintDialog*>(widget);
    ASSERT_NE(print, nullptr);
    print_shown = true;
    // Print to file, selection and page range are all off, so without a printer there is nothing
    // left to print to.
    EXPECT_FALSE(print->testOption(QAbstractPrintDialog::PrintToFile));
    EXPECT_FALSE(print->testOption(QAbstractPrintDialog::PrintSelection));
    EXPECT_FALSE(print->testOption(QAbstractPrintDialog::PrintPageRange));
    Accept(print);
  });
  EXPECT_TRUE(dialog.ShowPrint(0));
  EXPECT_TRUE(print_shown);

  bool setup_shown = false;
  AnswerNextDialog([&](QWidget* widget) {
    setup_shown = qobject_cast<QPageSetupDialog*>(widget) != nullptr;
    Reject(widget);
  });
  // Cancelling the page setup dialog makes the call fail.
  EXPECT_FALSE(dialog.ShowPrintSetup(0));
  EXPECT_TRUE(setup_shown);
}

TEST(QtPrintDialogTest, WithoutAPrinterTheDialogsSaySoAndFail) {
  PrinterHost host;
  host.printers_installed = false;
  CommonDialog dialog(host);
  // The print and page setup calls both check for printers before any dialog opens, and both show
  // the same text.
  for (bool setup : {false, true}) {
    QString text;
    AnswerNextDialog([&](QWidget* widget) {
      auto* box = qobject_cast<QMessageBox*>(widget);
      ASSERT_NE(box, nullptr);
      text = box->text();
      Accept(box);
    });
    EXPECT_FALSE(setup ? dialog.ShowPrintSetup(0) : dialog.ShowPrint(0));
    EXPECT_EQ(text, QtDialogHost::kNoPrinterText);
  }
}

}  // namespace
}  // namespace veltrane
