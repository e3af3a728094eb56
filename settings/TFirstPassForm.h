#pragma once

// Sets a new contact-list password, or goes back to the default one.
// A modeless window created hidden at program start; it reaches the main
// window only through TMainWindowLink.

#include <QDialog>

class TMainWindowLink;
struct TSharedState;

class TFirstPassForm : public QDialog {
 public:
  TFirstPassForm(TMainWindowLink& MainWindow, TSharedState& Shared, QWidget* Parent = nullptr);

 private:
  [[maybe_unused]] TMainWindowLink& MainWindow;
  [[maybe_unused]] TSharedState& Shared;
};
