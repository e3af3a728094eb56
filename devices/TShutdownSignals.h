#pragma once

// Turns SIGINT, SIGTERM and SIGHUP (Ctrl+C, a system shut-down, a closed
// terminal) into the Qt signal Received on the thread that owns the object,
// so that the program quits through its ordinary close path (settings
// written, the transmitter released, the parallel port's registers put
// back, every destructor run) instead of ending where it stands. The
// system's handler only writes the signal's number into a pipe, whose other
// end a socket notifier reads in the event loop. A second such signal, while
// the first is being handled, ends the program at once as it would have
// without this object, so that a close that hangs can still be interrupted.
// One object at a time, made by the program's start code; the previous
// handlers come back when it goes.

#include <QObject>

#include <signal.h>
#include <array>
#include <memory>

class QSocketNotifier;

class TShutdownSignals : public QObject {
  Q_OBJECT

 public:
  explicit TShutdownSignals(QObject* Parent = nullptr);
  ~TShutdownSignals() override;

  static constexpr std::array<int, 3> Signals{SIGINT, SIGTERM, SIGHUP};

 signals:
  void Received(int Signal);

 private:
  void ReadPipe();

  std::array<int, 2> Pipe{-1, -1};
  std::unique_ptr<QSocketNotifier> Notifier;
  std::array<struct sigaction, Signals.size()> Previous{};
};
