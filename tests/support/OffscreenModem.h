#pragma once

// The modem's seven windows as the program makes them, the main window
// shown offscreen, for tests that drive the windows as a user would: the
// sound devices are ALSA's "null" device (or the one the test names, and
// what it adds), the settings folder is one of the modem's own holding the
// settings text given (the window's design layout by default) or one that
// the test keeps itself, the keying ports are none of the machine's. The
// clock and the network keys are the shared state's defaults unless the
// test sets its own before the windows are made. Also the ways to answer
// the modal dialogs that a click opens.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/AudioEngine.h"
#include "app/MainFormControls.h"
#include "app/ModemWindows.h"
#include "app/TMainModemForm.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"
#include "tests/support/AlsaTestConfig.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/TestPorts.h"

// What a test's modem has of its own, named by designated initializers
// (every member has a default, so that any may be left out).
struct ModemSetup {
  std::string Settings = DesignSettings;  // "Ormel.ini"; empty: no file
  // The settings folder that the test made and keeps (filled by another
  // process, a small disk mounted on it), used as it is: Settings is not
  // written and nothing is removed. Empty: a folder of the modem's own.
  std::filesystem::path Folder{};
  std::string AlsaDefault = "type null";   // ALSA's default device
  std::string AlsaDevices{};               // more ALSA devices
  std::vector<std::string> SerialPorts{};  // the PTT port list's serial ports
  // Runs on the shared state before the windows are made: a clock, the
  // network keys, a password.
  std::function<void(TSharedState&)> Prepare{};
  bool Show = true;  // the main window shown, and waited for until it is exposed
};

class OffscreenModem {
 public:
  explicit OffscreenModem(const std::string& name, const std::string& settings = DesignSettings,
                          const std::string& alsaDevices = "")
      : OffscreenModem(name, ModemSetup{.Settings = settings, .AlsaDevices = alsaDevices}) {}
  OffscreenModem(const std::string& name, const ModemSetup& setup)
      : Alsa(name, setup.AlsaDefault, setup.AlsaDevices),
        Folder(setup.Folder.empty() ? SettingsFolder(name, setup.Settings)
                                    : SettingsFolder(SettingsFolder::Kept{setup.Folder})) {
    Shared.StartDir = Folder.Path;
    if (setup.Prepare) setup.Prepare(Shared);
    Windows = std::make_unique<ModemWindows>(Shared);
    KeepOffMachinePorts(*Windows, setup.SerialPorts);
    if (setup.Show) Show();
  }

  // Shows the main window and waits until it is on the screen; then makes
  // it the active window, as the operator's first click on it does (a box
  // of the start that waits for no answer has come up over it, and the
  // offscreen platform makes every window it shows the active one).
  void Show() {
    Form().show();
    Exposed = QTest::qWaitForWindowExposed(&Form());
    Form().activateWindow();
    Active = QTest::qWaitFor([this] { return Form().isActiveWindow(); }, 500);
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
  bool Active = false;   // and the active window (unless a password window is)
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
