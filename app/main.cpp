#include <QApplication>

#include "app/ProgramStart.h"
#include "dsp/FftTransform.h"

int main(int argc, char* argv[]) {
  // The transform's tables are built before any window, so that no audio
  // buffer pays for them.
  FftInitTables();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orme"));
  return RunModem(QCoreApplication::applicationDirPath().toStdString(), ProcessEnvironment());
}
