#pragma once

// Types a file's name into a file dialog as the operator does: the dialog
// goes to the file's folder and takes the name in its name field, so that
// the dialog's own checks run when it is accepted.

#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QString>

inline void TypeFileName(QFileDialog& dialog, const QString& path) {
  dialog.setDirectory(QFileInfo(path).absolutePath());
  dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QFileInfo(path).fileName());
}
