#pragma once

// Mouse handlers on controls that have no signal for them (a label's click,
// a button's right-button press, an image's double click), as the windows'
// mouse-down, click and double-click handlers are written. The handler runs
// from an event filter that belongs to a context object (the room or dialog
// that owns the handler), so it is never called once that object is gone.
// The control still gets the event.

#include <QObject>
#include <functional>

class QWidget;

// Every press of a mouse button on Control, with the button.
void OnMousePress(QWidget* Control, QObject* Context, std::function<void(Qt::MouseButton)> Handler);
// A click: the left button released over Control after pressing it there.
void OnMouseClick(QWidget* Control, QObject* Context, std::function<void()> Handler);
// A double click of the left button on Control.
void OnDoubleClick(QWidget* Control, QObject* Context, std::function<void()> Handler);
