#include <QApplication>

#include "app/ProgramStart.h"
#include "dsp/FftTransform.h"

int main(int argc, char* argv[]) {
  // The transform's tables are built before any window, so that no audio
  // buffer pays for them.
  FftInitTables();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orme"));
  // The desktop finds the window's menu entry, and so its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("orme"));
  return RunModem(QCoreApplication::applicationDirPath().toStdString(), ProcessEnvironment());
}
