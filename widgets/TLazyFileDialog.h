#pragma once

// A file dialog that is made when it is first wanted. Qt's own dialog reads
// its folder as soon as it is made and then watches it, reading it again
// whenever a file in it changes: made at start, the window's dialogs kept
// the message folders under watch for as long as the program ran, and each
// message received made the program read the whole InBox again for a
// dialog nobody had opened. Once made, the dialog stays, and remembers
// where the operator last went, as a dialog made at start would.

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QFileDialog;
class QWidget;

class TLazyFileDialog : public QObject {
 public:
  // SetUp gives the dialog its modes and filters when it is made; Parent
  // owns this object and the dialog.
  TLazyFileDialog(QWidget* Parent, std::function<void(QFileDialog&)> SetUp);

  // The folder the dialog starts in.
  void SetDirectory(const QString& Folder);
  // The dialog, made now if it was not yet.
  QFileDialog& Dialog();

 private:
  QWidget* parent_;
  std::function<void(QFileDialog&)> setUp_;
  QString directory_;
  QPointer<QFileDialog> dialog_;
};
