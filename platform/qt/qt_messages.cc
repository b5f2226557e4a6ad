/*
 * Shows the program's messages in Qt boxes with no parent window; errors and warnings also go
 * through the console messages first.
 */
#include "platform/qt/qt_messages.h"

#include <QMessageBox>
#include <QString>

namespace veltrane {
namespace {

// Message texts carry Windows line ends.
QString BoxText(const std::string& text) {
  // The UTF-8 text is converted to a QString and its CRLF line ends become the LF that Qt expects.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()))
      .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

void QtMessages::ShowInformation(const std::string& title,
                                 const std::string& text) {
  QMessageBox::information(nullptr, BoxText(title), BoxText(text));
}

void QtMessages::ShowError(const std::string& text) {
  console_.ShowError(text);
  QMessageBox::critical(nullptr, kErrorTitle, BoxText(text));
}

void QtMessages::Warn(const std::string& text) { console_.Warn(text); }

}  // namespace veltrane
