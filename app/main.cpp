#include <QApplication>
#include <QMessageBox>

#include "app/ModemWindows.h"
#include "dsp/FftTransform.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"

int main(int argc, char* argv[]) {
  // The transform's tables are built before any window, so that no audio
  // buffer pays for them.
  FftInitTables();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orme"));
  TSharedState shared;
  // Without its network's keys the modem can neither read nor send a frame:
  // it does not start half-configured.
  try {
    shared.NetworkKeys = LoadNetworkKeys(
        std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
        NetworkKeysFileName);
  } catch (const ENetworkKeysError& e) {
    QMessageBox::critical(nullptr, QStringLiteral("Orme"), FromCp1251(e.what()));
    return 1;
  }
  ModemWindows windows(shared);
  windows.MainModemForm().show();
  return QApplication::exec();
}
