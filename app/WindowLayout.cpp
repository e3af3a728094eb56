/*
 * Keeps the main window's sizes and panes in step as splitters are dragged, the waterfall is
 * toggled and the owning form passes on resizes. Every path that can move Splitter2 or the panes
 * ends in PlaceTxBar. Every change to the waterfall's visibility or width goes through
 * UpdateMinimumSize. Splitter1CanResize records the waterfall's width when a drag starts, and
 * Splitter1Moved compares against that width to narrow the window.
 */
#include "app/WindowLayout.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QScreen>
#include <QStatusBar>
#include <algorithm>

#include "app/MainFormControls.h"
#include "app/ModemDialogs.h"
#include "settings/TNextPassForm.h"
#include "settings/TSettingsForm.h"
#include "widgets/TPanel.h"
#include "widgets/TSplitter.h"

namespace {

// FormResize and Splitter2CanResize compare pane heights with this, and UpdateMinimumSize reserves
// it twice.
constexpr int PaneMinimum = 30;  // pixels, the height either pane keeps

}  // namespace

WindowLayout::WindowLayout(QMainWindow& window, LayoutWidgets& widgets, QWidget& receivePane,
                           QWidget& transmitPane, const ModemDialogs& dialogs)
    : Window(window),
      w(widgets),
      ReceivePane(receivePane),
      TransmitPane(transmitPane),
      Dialogs(dialogs) {
  // Never larger than the screen; the waterfall at most what the message
  // area's minimum and the splitter leave of the screen's width.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  Window.setMaximumSize(screen);
  // With a 1920-pixel screen and a 600-pixel message area minimum, the waterfall may be at most
  // 1316 pixels wide.
  w.PanelSpectr->setMaximumWidth(screen.width() - w.MainPanel->minimumWidth() - 4);

  // The lambdas turn the splitter's out-parameter signal into calls to the bool-returning
  // handlers.
  connect(w.Splitter1, &TSplitter::CanResize, this,
          [this](int& size, bool& accept) { accept = Splitter1CanResize(size); });
  connect(w.Splitter1, &TSplitter::Moved, this, &WindowLayout::Splitter1Moved);
  connect(w.Splitter2, &TSplitter::CanResize, this,
          [this](int& size, bool& accept) { accept = Splitter2CanResize(size); });
  connect(w.Splitter2, &TSplitter::Moved, this, &WindowLayout::Splitter2Moved);
  connect(w.mnuWaterfall, &QAction::triggered, this, &WindowLayout::mnuWaterfallClick);
  connect(w.mnuSettings, &QAction::triggered, this, &WindowLayout::mnuSettingsClick);
  // No signal has fired yet, so the first minimum size and bar position are set here.
  UpdateMinimumSize();
  PlaceTxBar();
}

void WindowLayout::FormResize() {
  // If both panes are at the minimum, the second test runs last and wins, so the receive pane
  // takes the change.
  if (ReceivePane.height() <= PaneMinimum) {
    w.MemosPanel->SetAlign(&ReceivePane, TAlign::alTop);
    w.MemosPanel->SetAlign(w.Splitter2, TAlign::alTop);
    w.MemosPanel->SetAlign(&TransmitPane, TAlign::alClient);
  }
  if (TransmitPane.height() <= PaneMinimum) {
    w.MemosPanel->SetAlign(&TransmitPane, TAlign::alBottom);
    w.MemosPanel->SetAlign(w.Splitter2, TAlign::alBottom);
    w.MemosPanel->SetAlign(&ReceivePane, TAlign::alClient);
  }
  // Realigning moves Splitter2, so the bar follows it.
  PlaceTxBar();
}

void WindowLayout::PlaceTxBar() {
  const int top = w.Splitter2->y();
  w.ScrollPanel1->move(0, top);
  // Right-aligned with a 2-pixel margin: a 500-wide splitter and an 80-wide panel put it at x 418.
  w.ScrollPanel2->move(w.Splitter2->width() - w.ScrollPanel2->width() - 2, top);
  w.ScrollPanel1->raise();
  w.ScrollPanel2->raise();
}

void WindowLayout::mnuWaterfallClick() {
  // The checked state is read here, so ShowWaterfallPanel can set the check first and then call
  // this.
  const bool shown = w.mnuWaterfall->isChecked();
  w.PanelSpectr->setVisible(shown);
  w.Splitter1->setVisible(shown);
  UpdateMinimumSize();
  PlaceTxBar();
}

bool WindowLayout::WaterfallShown() const { return !w.PanelSpectr->isHidden(); }

int WindowLayout::MessageAreaMinimumWidth() const { return w.MainPanel->minimumWidth(); }

void WindowLayout::ShowWaterfallPanel(int Width, bool Shown) {
  // The width is set before showing, so that UpdateMinimumSize counts the restored width.
  w.PanelSpectr->resize(Width, w.PanelSpectr->height());
  w.mnuWaterfall->setChecked(Shown);
  mnuWaterfallClick();  // shows or hides the panel and its splitter
  w.FormClient->Realign();
}

bool WindowLayout::WaterfallChosen() const { return w.mnuWaterfall->isChecked(); }

int WindowLayout::WaterfallWidth() const { return w.PanelSpectr->width(); }

void WindowLayout::PlaceTransmitPane(int Height) {
  TransmitPane.setFocus();
  // Both panes keep their minimum, whatever is asked.
  const int room = w.MemosPanel->InnerRect().height() - w.Splitter2->height() - PaneMinimum;
  // With a 400-pixel inner height and a 5-pixel splitter, room is 365, so asking 500 gives 365 and
  // asking 10 gives 30. std::max keeps clamp's upper bound from falling below its lower one.
  TransmitPane.resize(TransmitPane.width(),
                      std::clamp(Height, PaneMinimum, std::max(PaneMinimum, room)));
  w.MemosPanel->Realign();
  PlaceTxBar();
}

int WindowLayout::TransmitPaneHeight() const { return TransmitPane.height(); }

bool WindowLayout::Splitter1CanResize(int&) {
  // The drag is always allowed; the width is only recorded for Splitter1Moved.
  SpectrWidthBeforeDrag = w.PanelSpectr->width();
  return true;
}

void WindowLayout::Splitter1Moved() {
  // The minimum is lowered before resizing, otherwise the old minimum would block the narrower
  // width. Going from 400 to 350 narrows the window by 50, while widening or a maximized window
  // leaves its width alone.
  const int d = SpectrWidthBeforeDrag - w.PanelSpectr->width();
  UpdateMinimumSize();
  if (d > 0 && !Window.isMaximized()) Window.resize(Window.width() - d, Window.height());
  PlaceTxBar();
}

bool WindowLayout::Splitter2CanResize(int&) {
  // A drag is refused only when both panes sit exactly at the minimum.
  return !(ReceivePane.height() == PaneMinimum && TransmitPane.height() == PaneMinimum);
}

void WindowLayout::Splitter2Moved() { PlaceTxBar(); }

void WindowLayout::UpdateMinimumSize() {
  int width = w.MainPanel->minimumWidth();
  if (!w.PanelSpectr->isHidden()) width += w.PanelSpectr->width() + w.Splitter1->width();
  const int fixed = w.PanelTop->height() + w.PanelDebug->height() + w.Splitter2->height();
  const int height = Window.menuBar()->sizeHint().height() +
                     Window.statusBar()->sizeHint().height() + fixed + 2 * PaneMinimum;
  Window.setMinimumSize(width, height);
}

void WindowLayout::FormActivate() {
  QWidget* password = Dialogs.NextPassForm;
  // Does nothing when there is no password window or it is hidden.
  if (password != nullptr && password->isVisible()) password->activateWindow();
}

void WindowLayout::mnuSettingsClick() {
  QWidget* settings = Dialogs.SettingsForm;
  // Raising and activating also bring a dialog that is already open to the front.
  settings->show();
  settings->raise();
  settings->activateWindow();
}

// What the dialogs ask of this room, through DialogLink.

void WindowLayout::EnableSettingsCommand(bool Enabled) { w.mnuSettings->setEnabled(Enabled); }
