#pragma once

// The modem's seven windows over a prepared shared state, the main window
// shown offscreen, for tests that drive the windows as a user would: the
// start folder is a temporary folder of its own; the clock and the network
// keys are the shared state's defaults unless the test sets them first.
// Also the way to answer the modal dialog that a click opens.

#include <QApplication>
#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

#include "app/MainFormControls.h"
#include "app/ModemWindows.h"
#include "app/TMainModemForm.h"
#include "settings/TSettingsForm.h"
#include "shared/SharedState.h"

class OffscreenModem {
 public:
  OffscreenModem() {
    Shared.StartDir = Dir.path().toStdString();
    Windows = std::make_unique<ModemWindows>(Shared);
    Form().show();
    Exposed = QTest::qWaitForWindowExposed(&Form());
  }

  TMainModemForm& Form() { return Windows->MainModemForm(); }
  MainFormControls& Controls() { return Form().Controls(); }
  TSettingsForm& Settings() { return *Windows->Dialogs().SettingsForm; }
  const ModemDialogs& Dialogs() { return Windows->Dialogs(); }

  QTemporaryDir Dir;
  TSharedState Shared;
  bool Exposed = false;  // the main window is on the screen
  std::unique_ptr<ModemWindows> Windows;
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
