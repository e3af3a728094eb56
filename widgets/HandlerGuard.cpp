#include "widgets/HandlerGuard.h"

#include <QApplication>
#include <QMessageBox>
#include <cstdio>
#include <string>

#include "widgets/Cp1251.h"

namespace {

constexpr QMessageBox::Icon ErrorReportIcon = QMessageBox::Critical;
const QString ErrorReportCaption = QStringLiteral("Orme");

// Whether text is well-formed UTF-8 with at least one byte above ASCII. The
// codecs' Windows-1251 texts practically never are: a Cyrillic letter there
// is a byte of 0xC0 and up, rarely followed by one of 0x80 to 0xBF.
bool IsUtf8BeyondAscii(std::string_view text) {
  bool beyond = false;
  for (std::size_t i = 0; i < text.size();) {
    const auto b = static_cast<unsigned char>(text[i]);
    int follow = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if (b >= 0xC2 && b <= 0xDF) {
      follow = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      follow = 2;
    } else if (b >= 0xF0 && b <= 0xF4) {
      follow = 3;
    } else {
      return false;
    }
    if (i + follow >= text.size()) return false;
    for (int k = 1; k <= follow; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    beyond = true;
    i += follow + 1;
  }
  return beyond;
}

}  // namespace

QString ErrorReportText(std::string_view Text) {
  QString message = IsUtf8BeyondAscii(Text)
                        ? QString::fromUtf8(Text.data(), static_cast<qsizetype>(Text.size()))
                        : FromCp1251(std::string(Text));
  if (!message.isEmpty() && message.back() > QLatin1Char('.')) message += QLatin1Char('.');
  return message;
}

void ShowErrorReport(std::string_view Text) {
  QMessageBox box(ErrorReportIcon, ErrorReportCaption, ErrorReportText(Text), QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}

void WriteErrorReport(std::string_view Text) {
  std::fprintf(stderr, "Orme: %s\n", ErrorReportText(Text).toLocal8Bit().constData());
}

TLatestErrorReport::TLatestErrorReport() : TLatestWarning(ErrorReportIcon, ErrorReportCaption) {}
