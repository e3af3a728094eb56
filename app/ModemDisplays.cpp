#include "app/ModemDisplays.h"

#include <QAction>
#include <QLocale>
#include <QPainter>

#include "app/FrequencyRuler.h"
#include "app/MainFormControls.h"
#include "app/TPaintBox.h"

ModemDisplays::ModemDisplays(TMainModemForm& form, DisplayWidgets& widgets)
    : Form(form), w(widgets) {
  w.N012000Hz->setChecked(true);
  connect(w.RulerPaintBox, &TPaintBox::Paint, this, &ModemDisplays::RulerPaintBoxPaint);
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
  for (const RulerMark& mark : RulerMarks(WtfRange, ruler.height(), separator)) {
    p.drawText(QRect(0, mark.Y, ruler.width(), ruler.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(mark.Text));
  }
}

void ModemDisplays::InputOpened() {}

void ModemDisplays::InputSamples(std::span<const std::int16_t>, bool) {}

void ModemDisplays::VectorPaintBoxPaint() {}

void ModemDisplays::BufferDone() {}
