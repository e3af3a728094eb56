#include <QApplication>

#include "app/ProgramStart.h"
#include "dsp/FftTransform.h"

int main(int argc, char* argv[]) {
  // The transform's tables are built before any window, so that no audio
  // buffer pays for them.
  FftInitTables();
  // The displays repaint a few small areas for every input buffer. Through
  // the X server's shared memory each such paint first waits for the
  // server to be done with the last one, a round trip per buffer; sent
  // over the connection, their few kilobytes need no wait. An operator's
  // own choice is kept.
  if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM")) qputenv("QT_XCB_NO_MITSHM", "1");
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orme"));
  // The desktop finds the window's menu entry, and so its icon, by this name.
  QGuiApplication::setDesktopFileName(QStringLiteral("orme"));
  return RunModem(QCoreApplication::applicationDirPath().toStdString(), ProcessEnvironment());
}
