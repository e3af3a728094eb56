#pragma once

// The program's end on a shutdown signal (SIGINT, SIGTERM, SIGHUP: Ctrl+C,
// a system shut-down, a closed terminal). No one may be there to answer,
// so such an end asks nothing and waits for no one: the transmitter is
// released at once; every box and every other event loop of its own that
// runs then ends, and none opened after waits (Qt's exit ends them all);
// then the main window closes without a question, saving what can be
// saved (the log, the settings, the contact list's edits under an
// accepted password) and writing over nothing it must not. A box shown
// while the windows are being made ends too, and the program then ends
// without showing them. Signals that come before the first has been handled,
// or a moment after it, are part of the same request; a later one ends the
// program at once, and a close that hangs ends at a limit
// (TShutdownSignals).
//
// Made before the windows, by the program's start; one at a time.

#include <QObject>

#include "app/SignalledWindow.h"
#include "devices/TShutdownSignals.h"

class SignalledClose : public QObject {
 public:
  SignalledClose();

  // Shows Window and runs the event loop until the window closes or a
  // signal comes, and after a signal closes it as above. The event loop's
  // result; 0 after a signal.
  int Run(SignalledWindow& Window);

  bool Signalled() const { return Received; }

 private:
  void OnSignal();

  TShutdownSignals Signals;
  SignalledWindow* Watched = nullptr;  // while Run runs
  bool Received = false;
};
