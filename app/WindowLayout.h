#pragma once

// The main window's layout rules: the waterfall's show and hide, the
// waterfall splitter (narrowing the waterfall narrows the window), the
// splitter between the message panes, which pane takes a change of the
// window's height, and the address bar that rides on that splitter; and
// the window-level commands: the settings dialog, and the password
// window's focus when the window is activated. Owned by TMainModemForm,
// which calls FormResize on every resize and FormActivate on every
// activation; made with the window it sizes, its own panels and splitters,
// the two message panes that share the splitter, and the dialogs it
// brings up.

#include <QObject>

class QMainWindow;
class QWidget;
struct LayoutWidgets;
struct ModemDialogs;

class WindowLayout : public QObject {
 public:
  WindowLayout(QMainWindow& Window, LayoutWidgets& Widgets, QWidget& ReceivePane,
               QWidget& TransmitPane, const ModemDialogs& Dialogs);

  // The pane at its 30-pixel minimum keeps it; the other one takes the new
  // height. Then the address bar is placed again.
  void FormResize();
  // Puts the address bar and the transmit memo's "Clear" onto Splitter2.
  void PlaceTxBar();
  // Shows or hides the waterfall and its splitter as the item is checked.
  void mnuWaterfallClick();

  bool Splitter1CanResize(int& NewSize);
  void Splitter1Moved();
  bool Splitter2CanResize(int& NewSize);
  void Splitter2Moved();

  // Focus to the contact-list password window while it is shown.
  void FormActivate();
  // "Settings...": shows the settings dialog without waiting.
  void mnuSettingsClick();

  // Whether the waterfall panel is shown.
  bool WaterfallShown() const;
  // The narrowest the message area beside the waterfall may be, pixels.
  int MessageAreaMinimumWidth() const;

  // The waterfall panel at Width, shown or hidden as "Waterfall" then is.
  void ShowWaterfallPanel(int Width, bool Shown);
  bool WaterfallChosen() const;  // "Waterfall" is checked
  int WaterfallWidth() const;
  // The transmit pane Height high, as far as both panes keep their
  // minimum, with the focus and the bar under it placed.
  void PlaceTransmitPane(int Height);
  int TransmitPaneHeight() const;

  // The waterfall panel's width before a splitter drag, pixels.
  int SpectrWidthBeforeDrag = 0;

  // What the dialogs ask of this room, through DialogLink.
  // "Settings..." offered or not (the settings dialog offers it again as it
  // hides).
  void EnableSettingsCommand(bool Enabled);

 private:
  // The window may not be narrower than the message area's minimum plus
  // the waterfall when shown, nor lower than the panes' minimum heights.
  void UpdateMinimumSize();

  QMainWindow& Window;  // the main window, sized by these rules
  LayoutWidgets& w;
  QWidget& ReceivePane;   // the receive window, above Splitter2
  QWidget& TransmitPane;  // the transmit memo, below it
  const ModemDialogs& Dialogs;
};
