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
#include "app/TMainModemForm.h"
#include "settings/TNextPassForm.h"
#include "settings/TSettingsForm.h"
#include "widgets/TPanel.h"
#include "widgets/TSplitter.h"

namespace {

constexpr int PaneMinimum = 30;  // pixels, the height either pane keeps

}  // namespace

WindowLayout::WindowLayout(TMainModemForm& form, LayoutWidgets& widgets) : Form(form), w(widgets) {
  // Never larger than the screen; the waterfall at most what the message
  // area's minimum and the splitter leave of the screen's width.
  const QSize screen = QGuiApplication::primaryScreen()->size();
  Form.setMaximumSize(screen);
  w.PanelSpectr->setMaximumWidth(screen.width() - w.MainPanel->minimumWidth() - 4);

  connect(w.Splitter1, &TSplitter::CanResize, this,
          [this](int& size, bool& accept) { accept = Splitter1CanResize(size); });
  connect(w.Splitter1, &TSplitter::Moved, this, &WindowLayout::Splitter1Moved);
  connect(w.Splitter2, &TSplitter::CanResize, this,
          [this](int& size, bool& accept) { accept = Splitter2CanResize(size); });
  connect(w.Splitter2, &TSplitter::Moved, this, &WindowLayout::Splitter2Moved);
  connect(w.mnuWaterfall, &QAction::triggered, this, &WindowLayout::mnuWaterfallClick);
  connect(w.mnuSettings, &QAction::triggered, this, &WindowLayout::mnuSettingsClick);
  UpdateMinimumSize();
  PlaceTxBar();
}

void WindowLayout::FormResize() {
  if (Form.Controls().Messages.MemoSMSFrom->height() <= PaneMinimum) {
    w.MemosPanel->SetAlign(Form.Controls().Messages.MemoSMSFrom, TAlign::alTop);
    w.MemosPanel->SetAlign(w.Splitter2, TAlign::alTop);
    w.MemosPanel->SetAlign(Form.Controls().Editing.MemoSMS, TAlign::alClient);
  }
  if (Form.Controls().Editing.MemoSMS->height() <= PaneMinimum) {
    w.MemosPanel->SetAlign(Form.Controls().Editing.MemoSMS, TAlign::alBottom);
    w.MemosPanel->SetAlign(w.Splitter2, TAlign::alBottom);
    w.MemosPanel->SetAlign(Form.Controls().Messages.MemoSMSFrom, TAlign::alClient);
  }
  PlaceTxBar();
}

void WindowLayout::PlaceTxBar() {
  const int top = w.Splitter2->y();
  w.ScrollPanel1->move(0, top);
  w.ScrollPanel2->move(w.Splitter2->width() - w.ScrollPanel2->width() - 2, top);
  w.ScrollPanel1->raise();
  w.ScrollPanel2->raise();
}

void WindowLayout::mnuWaterfallClick() {
  const bool shown = w.mnuWaterfall->isChecked();
  w.PanelSpectr->setVisible(shown);
  w.Splitter1->setVisible(shown);
  UpdateMinimumSize();
  PlaceTxBar();
}

bool WindowLayout::Splitter1CanResize(int&) {
  SpectrWidthBeforeDrag = w.PanelSpectr->width();
  return true;
}

void WindowLayout::Splitter1Moved() {
  const int d = SpectrWidthBeforeDrag - w.PanelSpectr->width();
  UpdateMinimumSize();
  if (d > 0 && !Form.isMaximized()) Form.resize(Form.width() - d, Form.height());
  PlaceTxBar();
}

bool WindowLayout::Splitter2CanResize(int&) {
  return !(Form.Controls().Messages.MemoSMSFrom->height() == PaneMinimum &&
           Form.Controls().Editing.MemoSMS->height() == PaneMinimum);
}

void WindowLayout::Splitter2Moved() { PlaceTxBar(); }

void WindowLayout::UpdateMinimumSize() {
  int width = w.MainPanel->minimumWidth();
  if (!w.PanelSpectr->isHidden()) width += w.PanelSpectr->width() + w.Splitter1->width();
  const int fixed = w.PanelTop->height() + w.PanelDebug->height() + w.Splitter2->height();
  const int height = Form.menuBar()->sizeHint().height() + Form.statusBar()->sizeHint().height() +
                     fixed + 2 * PaneMinimum;
  Form.setMinimumSize(width, height);
}

void WindowLayout::FormActivate() {
  QWidget* password = Form.Dialogs().NextPassForm;
  if (password != nullptr && password->isVisible()) password->activateWindow();
}

void WindowLayout::mnuSettingsClick() {
  QWidget* settings = Form.Dialogs().SettingsForm;
  settings->show();
  settings->raise();
  settings->activateWindow();
}
