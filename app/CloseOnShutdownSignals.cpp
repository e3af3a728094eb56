/*
 * Sends a received shutdown signal to the window's close; the application quits only when that
 * close succeeds.
 */
#include "app/CloseOnShutdownSignals.h"

#include <QCoreApplication>

#include "app/TMainModemForm.h"
#include "devices/TShutdownSignals.h"

void CloseOnShutdownSignals(const TShutdownSignals& Signals, TMainModemForm& Window) {
  QObject::connect(&Signals, &TShutdownSignals::Received, &Window, [&Window] {
    if (Window.close()) QCoreApplication::quit();
  });
}
