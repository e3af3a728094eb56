#pragma once

// Event handlers that call the codecs, the file system, the devices or the
// dialogs run through Guarded. An exception that a handler lets through is
// shown in a message box, as the application's error report shows it, and
// the handler ends there; the program and its windows go on working. An
// exception that left a Qt event handler would end the process instead.
//
// The box is modal, so the event loop runs while it is shown: sound keeps
// flowing and frames keep being decoded. What runs on the receive path
// (per input buffer, per received frame) uses GuardedLatest instead: a
// station left alone must not gather one waiting box per failed frame.

#include <exception>
#include <string_view>

#include "widgets/WarningBox.h"

class QWidget;

// The report's text: Windows-1251 (the codecs' texts) or, from the system
// and the standard library, UTF-8; a full stop is added when the text does
// not end in one.
QString ErrorReportText(std::string_view Text);

// Shows the text of a failure: captioned with the program's title, a stop
// icon and an OK button. Text is Windows-1251 (the codecs' texts) or, from
// the system and the standard library, UTF-8; a full stop is added when
// the text does not end in one.
void ShowErrorReport(std::string_view Text);

// The same report on the standard error, "Orme: " and the text, for a
// failure that no box can wait for (the end on a shutdown signal).
void WriteErrorReport(std::string_view Text);

// The box of ShowErrorReport as one that waits for no answer and shows
// the latest report.
class TLatestErrorReport : public TLatestWarning {
 public:
  TLatestErrorReport();
};

// Runs Handler; an exception it throws is shown and swallowed.
template <class Handler>
void Guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    ShowErrorReport(e.what());
  } catch (...) {
    ShowErrorReport("Unknown error");
  }
}

// A connection target that runs a room's handler through Guarded:
//   connect(button, &QPushButton::clicked, this, Guard(this, &Room::Click));
template <class Room>
auto Guard(Room* room, void (Room::*handler)()) {
  return [room, handler] { Guarded([room, handler] { (room->*handler)(); }); };
}

// Runs Handler; an exception it throws is shown in Box, which waits for no
// answer, and swallowed.
template <class Handler>
void GuardedLatest(TLatestErrorReport& Box, QWidget* Parent, Handler&& handler) noexcept {
  try {
    handler();
  } catch (const std::exception& e) {
    Box.Show(Parent, ErrorReportText(e.what()));
  } catch (...) {
    Box.Show(Parent, ErrorReportText("Unknown error"));
  }
}
