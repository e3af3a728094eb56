#include "app/SignalledClose.h"

#include <QApplication>

#include "widgets/HandlerGuard.h"

SignalledClose::SignalledClose() {
  connect(&Signals, &TShutdownSignals::Received, this, [this] { OnSignal(); });
}

void SignalledClose::OnSignal() {
  Received = true;
  // First, so that no box of what follows waits.
  QCoreApplication::exit(0);
  if (Watched == nullptr) return;
  Watched->SignalArrived();
  Guarded([this] { Watched->ReleaseTransmitter(); });
}

int SignalledClose::Run(SignalledWindow& Window) {
  Watched = &Window;
  int code = 0;
  if (!Received) Window.ShowWindow();  // its first show may wait in boxes
  if (!Received) code = QApplication::exec();
  if (Received) {
    // The event loop has ended and taken the end of every wait with it;
    // the close that now runs at the top may open boxes, which must not
    // wait either.
    QCoreApplication::exit(0);
    Window.CloseBySignal();
    code = 0;
  }
  Watched = nullptr;
  return code;
}
