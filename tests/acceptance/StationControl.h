#pragma once

// The operator's hands and eyes in a station of the two-station test: the
// test that runs the station writes one command per line on its standard
// input (a JSON object) and reads one JSON reply per line from its standard
// output. The commands do what an operator does with the windows (click a
// named control, type into it, choose a list item, tick a box, choose a
// file in the open dialog, close the window) and read what the operator
// sees (the receive pane, the log, the caption, message boxes, the
// waterfall). Controls are named as the program names them.
//
// Commands wait until the program's windows exist and the main window is
// shown. One command runs at a time: a command that processes events (a
// transmit click's lead) finishes before the next is read. The clock
// setter of timed answers is replaced by a recorder, so that a test never
// sets the machine's clock; message boxes are answered with their default
// button and recorded.

#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QSocketNotifier>
#include <QStringList>
#include <QTimer>
#include <map>
#include <memory>

#include "tests/support/ModalBoxes.h"

class TMainModemForm;

class StationControl : public QObject {
 public:
  StationControl();

 private:
  void ReadInput();
  void RunQueued();
  bool Attach();
  QJsonObject Run(const QJsonObject& Command);
  QJsonObject State(const QJsonObject& Command);
  QObject* Control(const QString& Name) const;
  void Reply(const QJsonObject& Answer);

  QSocketNotifier Input;
  QTimer Retry;  // commands wait for the windows
  QByteArray Pending;
  QStringList Queue;
  bool Running = false;
  QPointer<TMainModemForm> Form;
  std::map<QString, QPointer<QObject>> Controls;
  QStringList ClockSettings;  // time values the decoder would have set the clock to
  ModalBoxes Boxes;
};
