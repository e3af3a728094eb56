#pragma once

// The modem's main window. It is a shell: the window's definition lives in
// MainFormControls, and each room of behaviour in a collaborator that the
// window owns and forwards its events to (see docs/architecture.md). The
// window's handlers live there under their own names:
// - WindowLayout: FormResize, PlaceTxBar, mnuWaterfallClick,
//   Splitter1CanResize, Splitter1Moved, Splitter2CanResize, Splitter2Moved;
// - ModemDisplays: WtfRange, RulerPaintBoxPaint, N04800HzClick,
//   N012000HzClick, N024000HzClick (the meter is the control LedDisplay);
// - MessageDisplay: LogMessage, RxTextAttributes and the MessageLog with
//   LogSaved and LogFileName.
// The audio engine, frame decoder, transmitter, addressing controls and
// settings file join as they are built.

#include <QMainWindow>
#include <memory>
#include <string>

#include "app/MessageLog.h"

struct MainFormControls;
class ModemDisplays;
class MessageDisplay;
class WindowLayout;

class TMainModemForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainModemForm(QWidget* parent = nullptr);
  ~TMainModemForm() override;

  // One entry for a received or sent message in the receive window and the
  // message log (MessageDisplay::LogMessage). The decoder passes its decoded
  // fields, the transmit path FieldsOfSent(TxMessage).
  void LogMessage(const std::string& Kind, const std::string& Digit, bool Received, bool Skew,
                  const LogFields& fields);

  MainFormControls& Controls() { return *controls; }
  ModemDisplays& Displays() { return *displays; }
  MessageDisplay& Messages() { return *messages; }
  WindowLayout& Layout() { return *layout; }

 protected:
  // FormResize: the layout's rule for the panes, after the panels follow.
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::unique_ptr<MainFormControls> controls;
  std::unique_ptr<ModemDisplays> displays;
  std::unique_ptr<MessageDisplay> messages;
  std::unique_ptr<WindowLayout> layout;
};
