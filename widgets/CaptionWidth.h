#pragma once

// Room for a window's caption in its title bar. The window manager draws
// the caption, mostly in a bold form of the desktop's font, between the
// window's icon and its buttons, and cuts it with an ellipsis when the
// window is too narrow; a small dialog laid out for its controls alone
// ("Contact List Password:" above one edit and two buttons) is narrower
// than its caption. Used by the settings windows.

class QWidget;

// The width at which Window's caption shows in full: the caption in the
// bold desktop font, and room for the window's icon and three buttons
// (pixels).
int CaptionWidth(const QWidget& Window);

// Keeps Window at least CaptionWidth wide. Call it once its caption and
// layout are set.
void FitCaption(QWidget& Window);
