#pragma once

#include <QMainWindow>

// The modem's main window. For now an empty frame titled "Orme"; the layout,
// displays and collaborators are added as they are built.
class TMainModemForm : public QMainWindow {
  Q_OBJECT

 public:
  explicit TMainModemForm(QWidget* parent = nullptr);
};
