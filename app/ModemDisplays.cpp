#include "app/ModemDisplays.h"

#include <QAction>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <algorithm>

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

// As wide as the screen leaves beside the message area and the ruler.
int WaterfallWidth(const DisplayWidgets& w, const WindowLayout& layout) {
  return QGuiApplication::primaryScreen()->size().width() - layout.MessageAreaMinimumWidth() -
         w.RulerPaintBox->width();
}

// Columns From to To of the picture, rows Top to Bottom, as one image.
QImage WaterfallPart(const TWaterfallColumns& columns, int From, int To, int Top, int Bottom) {
  QImage part(To - From + 1, Bottom - Top + 1, QImage::Format_RGB32);
  for (int x = From; x <= To; ++x) {
    const std::span<const std::uint32_t> column = columns.Column(x);
    for (int y = Top; y <= Bottom; ++y)
      reinterpret_cast<std::uint32_t*>(part.scanLine(y - Top))[x - From] =
          column[static_cast<std::size_t>(y)];
  }
  return part;
}

// The smallest rectangle that holds every lit pixel of the picture.
QRect LitRect(const VectorBitmap& Picture) {
  QRect lit;
  for (int y = 0; y < VectorBitmap::Height; ++y)
    for (int x = 0; x < VectorBitmap::Width; ++x)
      if (Picture.Pixel(x, y) != 0) lit |= QRect(x, y, 1, 1);
  return lit;
}

}  // namespace

ModemDisplays::ModemDisplays(DisplayWidgets& widgets, const WindowLayout& layout,
                             TSharedState& shared, TOptionsView& optionsView,
                             TReceiverQueries receiver)
    : WaterfallBitmap(WaterfallWidth(widgets, layout),
                      QGuiApplication::primaryScreen()->size().height()),
      w(widgets),
      Layout(layout),
      Shared(shared),
      OptionsView(optionsView),
      Receiver(std::move(receiver)),
      vectorImage_(::VectorBitmap::Width, ::VectorBitmap::Height, QImage::Format_RGB32) {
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

// The picture's right edge is at the box's right edge. A box wider than
// the picture (on a screen larger than the one the program started on) is
// black to the left of it. The picture is always as high as the box
// (PanelSpectrResize). Only the part the paint is for is drawn: after each
// buffer that is the new column, the rest having moved on the screen.
void ModemDisplays::pbssPaint(QPainter& p) {
  const int boxWidth = w.pbss->width();
  const int width = WaterfallBitmap.width();
  const int height = WaterfallBitmap.height();
  const int left = boxWidth - width;  // where the picture's column 0 would be
  const QRect asked = w.pbss->PaintRect();
  if (left > 0 && asked.left() < left)
    p.fillRect(QRect(0, 0, left, height) & asked, w.pbss->palette().color(QPalette::Window));
  const int from = std::max(asked.left(), std::max(left, 0)) - left;
  const int to = std::min(asked.right(), boxWidth - 1) - left;
  const int top = std::max(asked.top(), 0);
  const int bottom = std::min(asked.bottom(), height - 1);
  if (from > to || top > bottom) return;
  if (from == to) {
    // One column is drawn straight from where it is kept.
    const std::span<const std::uint32_t> column = WaterfallBitmap.Column(from);
    p.drawImage(left + from, 0,
                QImage(reinterpret_cast<const uchar*>(column.data()), 1, height,
                       sizeof(std::uint32_t), QImage::Format_RGB32));
    return;
  }
  p.drawImage(left + from, top, WaterfallPart(WaterfallBitmap, from, to, top, bottom));
}

QImage ModemDisplays::WaterfallPicture() const {
  return WaterfallPart(WaterfallBitmap, 0, WaterfallBitmap.width() - 1, 0,
                       WaterfallBitmap.height() - 1);
}

void ModemDisplays::PanelSpectrResize() {
  const int height = w.pbss->height();
  if (height == WaterfallBitmap.height()) return;
  WaterfallBitmap.SetHeight(height);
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

// Only the pixels lit now or at the last repaint can change on the screen,
// unless the picture is switched on or off: the box's own colour then takes
// the place of the picture's black, or gives it back.
void ModemDisplays::VectorPaintBoxPaint() {
  const bool shown = VectorShown();
  const QRect lit = shown ? LitRect(VectorBitmap) : QRect();
  const QRect changed = shown == vectorShownAsked_ ? lit | vectorLit_ : w.VectorPaintBox->rect();
  vectorLit_ = lit;
  vectorShownAsked_ = shown;
  if (!changed.isEmpty()) w.VectorPaintBox->update(changed);
}

void ModemDisplays::ClearVector() {
  VectorBitmap.Clear();
  VectorPaintBoxPaint();
}

// Where the picture is not drawn (all of the box while it is not shown)
// the box is its black. A switch between the repaint's request and the
// paint needs no more: what the screen shows lit lies in the part asked for.
void ModemDisplays::PaintVector(QPainter& p) {
  const TPaintBox& box = *w.VectorPaintBox;
  const bool shown = VectorShown();
  const QRect asked = box.PaintRect();
  if (!shown || box.width() > vectorImage_.width() || box.height() > vectorImage_.height())
    p.fillRect(asked, box.palette().color(QPalette::Window));
  if (!shown) return;
  const QRect part = asked & vectorImage_.rect();
  if (part.isEmpty()) return;
  for (int y = part.top(); y <= part.bottom(); ++y) {
    auto* row = reinterpret_cast<std::uint32_t*>(vectorImage_.scanLine(y));
    for (int x = part.left(); x <= part.right(); ++x) row[x] = Opaque | VectorBitmap.Pixel(x, y);
  }
  p.drawImage(part.topLeft(), vectorImage_, part);
}

bool ModemDisplays::VectorShown() const {
  return Receiver.FrameInProgress() || Shared.VectorDisplayOn;
}

void ModemDisplays::BufferDone() {
  if (const auto position = Spectrum.LevelMeterStep()) w.LedDisplay->SetPosition(*position);
  if (Layout.WaterfallShown()) AddWaterfallColumn();
}

void ModemDisplays::AddWaterfallColumn() {
  const int width = WaterfallBitmap.width();
  const int height = WaterfallBitmap.height();
  Spectrum.MakeColumn(WtfRange, Shared.WaterfallGain, w.pmnuSharpen->isChecked(), height);
  const std::span<std::uint32_t> column = WaterfallBitmap.AddColumn();
  for (int y = 0; y < height; ++y)
    column[static_cast<std::size_t>(y)] = Opaque | Spectrum.StretchedColumn.At(0, y);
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
