#pragma once

// The connects between the rooms of the main window. A room makes its own
// connects to its own controls in its constructor; whatever one room must
// tell another goes out as a typed signal or a narrow interface, and is
// joined here, once, after every room exists. Each room's connects are a
// block of their own, headed by the room's name.

class TMainModemForm;

// Joins the rooms of Form; called once, at the end of the window's
// constructor.
void WireRooms(TMainModemForm& Form);
