// A station of the two-station test: the program as it starts from its own
// folder (the same start, windows and folders as "orme"), with the test's
// control channel on its standard input and output (StationControl).

#include <QApplication>

#include "app/ProgramStart.h"
#include "dsp/FftTransform.h"
#include "tests/acceptance/StationControl.h"

int main(int argc, char* argv[]) {
  FftInitTables();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orme"));
  StationControl control;
  return RunModem(QCoreApplication::applicationDirPath().toStdString(), ProcessEnvironment());
}
