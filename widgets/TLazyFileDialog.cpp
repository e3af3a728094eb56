#include "widgets/TLazyFileDialog.h"

#include <QFileDialog>

TLazyFileDialog::TLazyFileDialog(QWidget* Parent, std::function<void(QFileDialog&)> SetUp)
    : QObject(Parent), parent_(Parent), setUp_(std::move(SetUp)) {}

void TLazyFileDialog::SetDirectory(const QString& Folder) {
  directory_ = Folder;
  if (dialog_) dialog_->setDirectory(Folder);
}

QFileDialog& TLazyFileDialog::Dialog() {
  if (!dialog_) {
    // Made with its folder, so that it reads no other one first.
    dialog_ = new QFileDialog(parent_, QString(), directory_);
    setUp_(*dialog_);
  }
  return *dialog_;
}
