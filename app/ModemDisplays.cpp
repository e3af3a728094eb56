#include "app/ModemDisplays.h"

#include <QAction>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <algorithm>
#include <cstring>

#include "app/FrequencyRuler.h"
#include "app/MainFormControls.h"
#include "app/WindowLayout.h"
#include "settings/TOptionsView.h"
#include "shared/SharedState.h"
#include "widgets/TLedDisplay.h"
#include "widgets/TPaintBox.h"

namespace {

constexpr std::uint32_t Opaque = 0xFF000000;  // the alpha byte of a drawn pixel

int ClampedSpan(int WtfRange) { return std::clamp(WtfRange, 0, 2); }

}  // namespace

ModemDisplays::ModemDisplays(DisplayWidgets& widgets, const WindowLayout& layout,
                             TSharedState& shared, TOptionsView& optionsView,
                             TReceiverQueries receiver)
    : w(widgets),
      Layout(layout),
      Shared(shared),
      OptionsView(optionsView),
      Receiver(std::move(receiver)),
      vectorImage_(::VectorBitmap::Width, ::VectorBitmap::Height, QImage::Format_RGB32) {
  const QSize screen = QGuiApplication::primaryScreen()->size();
  const int width = screen.width() - Layout.MessageAreaMinimumWidth() - w.RulerPaintBox->width();
  WaterfallBitmap = QImage(std::max(width, 1), screen.height(), QImage::Format_RGB32);
  WaterfallBitmap.fill(Qt::black);
  WaterfallNewest = WaterfallBitmap.width() - 1;
  vectorImage_.fill(Qt::black);
  // Both boxes paint every pixel themselves (pbssPaint, PaintVector), so the
  // background is not filled first for every buffer.
  w.pbss->setAttribute(Qt::WA_OpaquePaintEvent);
  w.VectorPaintBox->setAttribute(Qt::WA_OpaquePaintEvent);

  w.N012000Hz->setChecked(true);
  connect(w.RulerPaintBox, &TPaintBox::Paint, this, &ModemDisplays::RulerPaintBoxPaint);
  connect(w.pbss, &TPaintBox::Paint, this, &ModemDisplays::pbssPaint);
  connect(w.pbss, &TPaintBox::Resized, this, &ModemDisplays::PanelSpectrResize);
  connect(w.VectorPaintBox, &TPaintBox::Paint, this, &ModemDisplays::PaintVector);
  connect(w.VectorPaintBox, &TPaintBox::DoubleClicked, this,
          &ModemDisplays::VectorPaintBoxDblClick);
  connect(w.N04800Hz, &QAction::triggered, this, &ModemDisplays::N04800HzClick);
  connect(w.N012000Hz, &QAction::triggered, this, &ModemDisplays::N012000HzClick);
  connect(w.N024000Hz, &QAction::triggered, this, &ModemDisplays::N024000HzClick);
}

void ModemDisplays::SetSpan(int range) {
  WtfRange = range;
  QAction* items[] = {w.N04800Hz, w.N012000Hz, w.N024000Hz};
  items[range]->setChecked(true);
  w.RulerPaintBox->update();
}

void ModemDisplays::N04800HzClick() { SetSpan(0); }
void ModemDisplays::N012000HzClick() { SetSpan(1); }
void ModemDisplays::N024000HzClick() { SetSpan(2); }

void ModemDisplays::RulerPaintBoxPaint(QPainter& p) {
  const TPaintBox& ruler = *w.RulerPaintBox;
  if (ruler.width() <= 2) return;
  p.setFont(ruler.font());
  p.setPen(ruler.palette().color(QPalette::WindowText));
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  for (const RulerMark& mark : RulerMarks(ClampedSpan(WtfRange), ruler.height(), separator)) {
    p.drawText(QRect(0, mark.Y, ruler.width(), ruler.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(mark.Text));
  }
}

// Of the shown columns, those up to the newest one lie at the ring's start
// and go to the right; the older rest comes from the ring's end. A box
// wider than the picture (on a screen larger than the one the program
// started on) is black to the left of it. The picture is always as high as
// the box (PanelSpectrResize).
void ModemDisplays::pbssPaint(QPainter& p) {
  const int boxWidth = w.pbss->width();
  const int width = WaterfallBitmap.width();
  const int height = WaterfallBitmap.height();
  const int shown = std::min(boxWidth, width);
  const int newer = std::min(shown, WaterfallNewest + 1);
  p.drawImage(QRect(boxWidth - newer, 0, newer, height), WaterfallBitmap,
              QRect(WaterfallNewest + 1 - newer, 0, newer, height));
  const int older = shown - newer;
  if (older > 0)
    p.drawImage(QRect(boxWidth - shown, 0, older, height), WaterfallBitmap,
                QRect(width - older, 0, older, height));
  if (boxWidth > shown)
    p.fillRect(0, 0, boxWidth - shown, height, w.pbss->palette().color(QPalette::Window));
}

QImage ModemDisplays::WaterfallPicture() const {
  QImage picture(WaterfallBitmap.size(), QImage::Format_RGB32);
  QPainter p(&picture);
  const int older = WaterfallBitmap.width() - WaterfallNewest - 1;
  p.drawImage(QPoint(0, 0), WaterfallBitmap,
              QRect(WaterfallNewest + 1, 0, older, WaterfallBitmap.height()));
  p.drawImage(QPoint(older, 0), WaterfallBitmap,
              QRect(0, 0, WaterfallNewest + 1, WaterfallBitmap.height()));
  return picture;
}

void ModemDisplays::PanelSpectrResize() {
  const int height = w.pbss->height();
  if (height == WaterfallBitmap.height()) return;
  QImage resized(WaterfallBitmap.width(), height, QImage::Format_RGB32);
  resized.fill(Qt::black);
  const int kept = std::min(height, WaterfallBitmap.height());
  for (int y = 0; y < kept; ++y)
    std::memcpy(resized.scanLine(y), WaterfallBitmap.constScanLine(y),
                static_cast<std::size_t>(resized.bytesPerLine()));
  WaterfallBitmap = std::move(resized);
  Spectrum.StretchedColumn.SetSize(1, height);
}

void ModemDisplays::InputOpened() { Spectrum.ClearBlocks(); }

void ModemDisplays::InputClosed() { w.LedDisplay->SetPosition(0); }

void ModemDisplays::InputSamples(std::span<const std::int16_t> Samples, bool RxButtonDown) {
  if (RxButtonDown)
    Spectrum.TakeSamples(Samples);
  else
    Spectrum.NoSamples();
}

void ModemDisplays::VectorPaintBoxPaint() { w.VectorPaintBox->update(); }

void ModemDisplays::ClearVector() {
  VectorBitmap.Clear();
  VectorPaintBoxPaint();
}

// Where the picture is not drawn (all of the box while it is not shown)
// the box is its black.
void ModemDisplays::PaintVector(QPainter& p) {
  const TPaintBox& box = *w.VectorPaintBox;
  const bool shown = Receiver.FrameInProgress() || Shared.VectorDisplayOn;
  if (!shown || box.width() > vectorImage_.width() || box.height() > vectorImage_.height())
    p.fillRect(box.rect(), box.palette().color(QPalette::Window));
  if (!shown) return;
  auto* pixels = reinterpret_cast<std::uint32_t*>(vectorImage_.bits());
  for (std::size_t i = 0; i < VectorBitmap.Pixels.size(); ++i)
    pixels[i] = Opaque | VectorBitmap.Pixels[i];
  p.drawImage(0, 0, vectorImage_);
}

void ModemDisplays::BufferDone() {
  if (const auto position = Spectrum.LevelMeterStep()) w.LedDisplay->SetPosition(*position);
  if (Layout.WaterfallShown()) AddWaterfallColumn();
}

void ModemDisplays::AddWaterfallColumn() {
  const int width = WaterfallBitmap.width();
  const int height = WaterfallBitmap.height();
  Spectrum.MakeColumn(WtfRange, Shared.WaterfallGain, w.pmnuSharpen->isChecked(), height);
  WaterfallNewest = (WaterfallNewest + 1) % width;
  auto* bits = reinterpret_cast<std::uint32_t*>(WaterfallBitmap.bits());
  for (int y = 0; y < height; ++y)
    bits[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
         static_cast<std::size_t>(WaterfallNewest)] = Opaque | Spectrum.StretchedColumn.At(0, y);
  // What the box shows moves one column to the left where it already is on
  // the screen (Qt moves it in the window's backing store, and the X server
  // in its own copy), so that only the new column at the right edge is
  // painted and sent, not the whole picture for every buffer.
  const int boxWidth = w.pbss->width();
  const int shown = std::min(boxWidth, width);
  w.pbss->scroll(-1, 0, QRect(boxWidth - shown, 0, shown, w.pbss->height()));
}

void ModemDisplays::VectorPaintBoxDblClick() {
  bool& shown = Shared.Options.ShowVector;
  shown = !shown;
  OptionsView.ShowVector();
  ShowVectorWhile(Receiver.Listening());
  VectorPaintBoxPaint();
}

void ModemDisplays::ShowVectorWhile(bool RxDown) {
  Shared.VectorDisplayOn = Shared.Options.ShowVector && RxDown;
}

void ModemDisplays::ShowVectorAlways(bool On) {
  Shared.VectorDisplayOn = On;
  VectorPaintBoxPaint();
}

int ModemDisplays::RulerWidth() const { return w.RulerPaintBox->width(); }

bool ModemDisplays::Sharpened() const { return w.pmnuSharpen->isChecked(); }

void ModemDisplays::SetSharpened(bool On) { w.pmnuSharpen->setChecked(On); }
