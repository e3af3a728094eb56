#pragma once

// The colour of a control's text, as the windows' definitions and handlers
// set it (a label, a button's caption): one palette role for labels, one
// for buttons, both set so that it works for either.

#include <QColor>

class QWidget;

void SetFontColor(QWidget* Control, const QColor& Color);
QColor FontColor(const QWidget* Control);
