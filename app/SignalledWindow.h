#pragma once

// What the end on a shutdown signal (SignalledClose) does to the main
// window, and nothing more: show it, mark the close that follows as one
// that asks nothing, release the transmitter, and close it.

class SignalledWindow {
 public:
  // Shows the window; its first show may wait in boxes.
  virtual void ShowWindow() = 0;
  // A signal has come: the close that follows asks nothing, and one that a
  // box of an earlier close was waiting in resumes nothing.
  virtual void SignalArrived() = 0;
  // Unkeys the radio at once.
  virtual void ReleaseTransmitter() = 0;
  // The close that a signal starts: it always closes the window, whatever
  // could not be saved or stopped.
  virtual void CloseBySignal() = 0;

 protected:
  ~SignalledWindow() = default;
};
