/*
 * Builds the masked password edit and a text-only tool button, at least 72 pixels wide.
 */
#include "settings/PasswordControls.h"

#include <QLineEdit>
#include <QToolButton>

QLineEdit* NewPasswordEdit(QWidget* Parent) {
  auto* edit = new QLineEdit(Parent);
  edit->setEchoMode(QLineEdit::Password);
  // A longer paste or setText is cut at this length too.
  edit->setMaxLength(PasswordMaxLength);
  return edit;
}

QToolButton* NewPasswordButton(const QString& Caption, QWidget* Parent) {
  auto* button = new QToolButton(Parent);
  button->setText(Caption);
  button->setToolButtonStyle(Qt::ToolButtonTextOnly);
  button->setMinimumWidth(72);
  return button;
}
