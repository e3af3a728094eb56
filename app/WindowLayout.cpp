#include "app/WindowLayout.h"

#include <QAction>
#include <QGuiApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTextEdit>

#include "app/MainFormControls.h"
#include "app/TPanel.h"
#include "app/TSplitter.h"

namespace {

constexpr int PaneMinimum = 30;  // pixels, the height either pane keeps

}  // namespace

WindowLayout::WindowLayout(QMainWindow& window, MainFormControls& controls)
    : form(window), c(controls) {
  // Never larger than the screen; the waterfall at most what the message
  // area's minimum and the splitter leave of the screen's width.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  form.setMaximumSize(screen);
  c.PanelSpectr->setMaximumWidth(screen.width() - c.MainPanel->minimumWidth() - 4);

  c.Splitter1->OnCanResize = [this](int& size) { return Splitter1CanResize(size); };
  c.Splitter1->OnMoved = [this] { Splitter1Moved(); };
  c.Splitter2->OnCanResize = [this](int& size) { return Splitter2CanResize(size); };
  c.Splitter2->OnMoved = [this] { Splitter2Moved(); };
  QObject::connect(c.mnuWaterfall, &QAction::triggered, [this] { mnuWaterfallClick(); });
  UpdateMinimumSize();
  PlaceTxBar();
}

void WindowLayout::FormResize() {
  if (c.MemoSMSFrom->height() <= PaneMinimum) {
    c.MemosPanel->SetAlign(c.MemoSMSFrom, TAlign::alTop);
    c.MemosPanel->SetAlign(c.Splitter2, TAlign::alTop);
    c.MemosPanel->SetAlign(c.MemoSMS, TAlign::alClient);
  }
  if (c.MemoSMS->height() <= PaneMinimum) {
    c.MemosPanel->SetAlign(c.MemoSMS, TAlign::alBottom);
    c.MemosPanel->SetAlign(c.Splitter2, TAlign::alBottom);
    c.MemosPanel->SetAlign(c.MemoSMSFrom, TAlign::alClient);
  }
  PlaceTxBar();
}

void WindowLayout::PlaceTxBar() {
  const int top = c.Splitter2->y();
  c.ScrollPanel1->move(0, top);
  c.ScrollPanel2->move(c.Splitter2->width() - c.ScrollPanel2->width() - 2, top);
  c.ScrollPanel1->raise();
  c.ScrollPanel2->raise();
}

void WindowLayout::mnuWaterfallClick() {
  const bool shown = c.mnuWaterfall->isChecked();
  c.PanelSpectr->setVisible(shown);
  c.Splitter1->setVisible(shown);
  UpdateMinimumSize();
  PlaceTxBar();
}

bool WindowLayout::Splitter1CanResize(int&) {
  SpectrWidthBeforeDrag = c.PanelSpectr->width();
  return true;
}

void WindowLayout::Splitter1Moved() {
  const int d = SpectrWidthBeforeDrag - c.PanelSpectr->width();
  UpdateMinimumSize();
  if (d > 0 && !form.isMaximized()) form.resize(form.width() - d, form.height());
  PlaceTxBar();
}

bool WindowLayout::Splitter2CanResize(int&) {
  return !(c.MemoSMSFrom->height() == PaneMinimum && c.MemoSMS->height() == PaneMinimum);
}

void WindowLayout::Splitter2Moved() { PlaceTxBar(); }

void WindowLayout::UpdateMinimumSize() {
  int width = c.MainPanel->minimumWidth();
  if (!c.PanelSpectr->isHidden()) width += c.PanelSpectr->width() + c.Splitter1->width();
  const int fixed = c.PanelTop->height() + c.PanelDebug->height() + c.Splitter2->height();
  const int height = form.menuBar()->sizeHint().height() + form.statusBar()->sizeHint().height() +
                     fixed + 2 * PaneMinimum;
  form.setMinimumSize(width, height);
}
