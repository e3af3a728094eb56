#pragma once

// The controls that both contact-list password windows are made of: an
// edit that shows one mask character per character typed and takes at most
// 24 characters (the length of the default password), and a button that
// never becomes a dialog's default, so that Enter does only what each
// window gives it.

class QLineEdit;
class QString;
class QToolButton;
class QWidget;

inline constexpr int PasswordMaxLength = 24;  // characters

QLineEdit* NewPasswordEdit(QWidget* Parent);
QToolButton* NewPasswordButton(const QString& Caption, QWidget* Parent);
