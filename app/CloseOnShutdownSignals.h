#pragma once

// SIGINT, SIGTERM and SIGHUP (Ctrl+C, a system shut-down, a closed
// terminal) close the main window through its ordinary close path, as the
// operator's closing would: transmission and reception stopped, the
// settings written, the transmitter released. When the window has closed
// the program ends, even while a dialog of its own is still shown. Wired
// by the program's start code.

class TMainModemForm;
class TShutdownSignals;

void CloseOnShutdownSignals(const TShutdownSignals& Signals, TMainModemForm& Window);
