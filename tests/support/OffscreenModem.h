#pragma once

// The modem's seven windows as the program makes them, the main window
// shown offscreen, for tests that drive the windows as a user would: the
// sound devices are ALSA's "null" device (and what the test adds), the
// settings folder is one of the test's own holding the settings text given
// (the window's design layout by default). The clock and the network keys
// are the shared state's defaults. Also the ways to answer the modal
// dialogs that a click opens.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/ModemWindows.h"
#include "app/TMainModemForm.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/TestPorts.h"

class OffscreenModem {
 public:
  explicit OffscreenModem(const std::string& name, const std::string& settings = DesignSettings,
                          const std::string& alsaDevices = "")
      : Alsa(name, "type null", alsaDevices), Folder(name, settings) {
    Shared.StartDir = Folder.Path;
    Windows = std::make_unique<ModemWindows>(Shared);
    KeepOffMachinePorts(*Windows);
    Form().show();
    Exposed = QTest::qWaitForWindowExposed(&Form());
  }

  TMainModemForm& Form() { return Windows->MainModemForm(); }
  MainFormControls& Controls() { return Form().Controls(); }
  TSettingsForm& Settings() { return *Windows->Dialogs().SettingsForm; }
  const ModemDialogs& Dialogs() { return Windows->Dialogs(); }
  // A path in the settings folder.
  QString Path(const QString& name) const {
    return QString::fromStdString((Folder.Path / name.toStdString()).string());
  }

  AlsaTestConfig Alsa;
  SettingsFolder Folder;
  TSharedState Shared;
  std::unique_ptr<ModemWindows> Windows;
  bool Exposed = false;  // the main window is on the screen
};

// The engine's output taken for open while the object lives, for the tools
// that a running transmission turns away (no output is played).
class AsIfTransmitting {
 public:
  explicit AsIfTransmitting(OffscreenModem& modem) : Engine(modem.Form().Engine()) {
    Engine.TxActive = true;
  }
  ~AsIfTransmitting() { Engine.TxActive = false; }
  AsIfTransmitting(const AsIfTransmitting&) = delete;
  AsIfTransmitting& operator=(const AsIfTransmitting&) = delete;

 private:
  AudioEngine& Engine;
};

// Runs answer on the next modal window of type Dialog (a QMessageBox, a
// QFileDialog) once it is shown, looking every 10 ms for at most 10 s;
// answer must close it. Call it before the action that opens the window.
template <class Dialog>
void WhenModal(std::function<void(Dialog&)> answer) {
  auto* timer = new QTimer(qApp);
  QObject::connect(timer, &QTimer::timeout,
                   [timer, answer = std::move(answer), deadline = QDeadlineTimer(10000)] {
                     auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
                     if (!dialog && !deadline.hasExpired()) return;
                     timer->stop();
                     timer->deleteLater();
                     if (dialog) answer(*dialog);
                   });
  timer->start(10);
}

// Whether action opens a modal window; one that it opens is closed.
inline bool OpensModal(const std::function<void()>& action) {
  bool opened = false;
  QTimer::singleShot(0, [&opened] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      opened = true;
      modal->close();
    }
  });
  action();
  QCoreApplication::processEvents();
  return opened;
}
