#pragma once

// Asks for the password of an existing contact-list file.
// A modeless window created hidden at program start; it reaches the main
// window only through TMainWindowLink.

#include <QDialog>

class TMainWindowLink;
struct TSharedState;

class TNextPassForm : public QDialog {
 public:
  TNextPassForm(TMainWindowLink& MainWindow, TSharedState& Shared, QWidget* Parent = nullptr);

 private:
  [[maybe_unused]] TMainWindowLink& MainWindow;
  [[maybe_unused]] TSharedState& Shared;
};
