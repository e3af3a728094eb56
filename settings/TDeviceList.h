#pragma once

// A drop-down list of the settings dialog whose items may be longer than
// the list is wide (sound-device names of up to 32 characters, serial-port
// paths): the list keeps one width whatever it holds, so that the dialog
// does not grow when it is filled or first shown, and a chosen item too long
// for it is shown cut with an ellipsis, in full in the list's tool tip and
// in the opened list.

#include <QComboBox>

class TDeviceList : public QComboBox {
 public:
  explicit TDeviceList(QWidget* Parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* Event) override;
};
