#pragma once

// Turns SIGINT, SIGTERM and SIGHUP (Ctrl+C, a system shut-down, a closed
// terminal) into the Qt signal Received on the thread that owns the object,
// so that the program quits through its ordinary close path (settings
// written, the transmitter released, the parallel port's registers put
// back, every destructor run) instead of ending where it stands. The
// system's handler only writes the signal's number into a pipe, whose other
// end a socket notifier reads in the event loop.
//
// One request to end is one request, however many signals carry it: a
// logout, a closed remote login and a system shut-down send SIGTERM and
// SIGHUP a moment apart, and the second must not cut short the close the
// first asked for. So until the first signal has been handled (Received's
// receivers have run: the transmitter is released and the close has
// begun), and within SameRequestMs of it, further signals are ignored.
// After that, a further signal ends the program at once as it would have
// without this object (the user insists: the close may be stuck), and
// without one the close is given CloseLimitS seconds before the program
// ends alike. The same limit runs
// from the first signal's arrival, so that a program whose event loop
// never comes to handle it ends too.
//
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
  // Longer than every bounded wait of the program's close together (the
  // device stops, a received file's save, the InBox writer's end).
  static constexpr unsigned DefaultCloseLimitS = 30;
  // Signals this close together are one request, whatever the program has
  // done meanwhile (ms): the pair of a logout comes within it, a user's
  // second Ctrl+C after it.
  static constexpr long long SameRequestMs = 500;

  explicit TShutdownSignals(unsigned CloseLimitS = DefaultCloseLimitS, QObject* Parent = nullptr);
  ~TShutdownSignals() override;

  static constexpr std::array<int, 3> Signals{SIGINT, SIGTERM, SIGHUP};

 signals:
  void Received(int Signal);

 private:
  void ReadPipe();

  std::array<int, 2> Pipe{-1, -1};
  std::unique_ptr<QSocketNotifier> Notifier;
  std::array<struct sigaction, Signals.size()> Previous{};
  struct sigaction PreviousAlarm {};
};
