#pragma once

// The colour of a control's text, as the windows' definitions and handlers
// set it (a label, a button's caption, an edit's text): one palette role
// for labels, one for buttons, one for edits, all set so that it works for
// any of them. It is the colour of the enabled control; disabled, the
// control shows the style's disabled text.

#include <QColor>

class QWidget;

void SetFontColor(QWidget* Control, const QColor& Color);
QColor FontColor(const QWidget* Control);
