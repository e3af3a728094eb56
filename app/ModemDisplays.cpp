#include "app/ModemDisplays.h"

#include <QAction>
#include <QLocale>
#include <QPainter>

#include "app/FrequencyRuler.h"
#include "app/MainFormControls.h"
#include "app/TPaintBox.h"

ModemDisplays::ModemDisplays(MainFormControls& controls) : c(controls) {
  c.N012000Hz->setChecked(true);
  c.RulerPaintBox->OnPaint = [this](QPainter& p) { RulerPaintBoxPaint(p); };
  QObject::connect(c.N04800Hz, &QAction::triggered, [this] { N04800HzClick(); });
  QObject::connect(c.N012000Hz, &QAction::triggered, [this] { N012000HzClick(); });
  QObject::connect(c.N024000Hz, &QAction::triggered, [this] { N024000HzClick(); });
}

void ModemDisplays::SetSpan(int range) {
  WtfRange = range;
  QAction* items[] = {c.N04800Hz, c.N012000Hz, c.N024000Hz};
  items[range]->setChecked(true);
  c.RulerPaintBox->update();
}

void ModemDisplays::N04800HzClick() { SetSpan(0); }
void ModemDisplays::N012000HzClick() { SetSpan(1); }
void ModemDisplays::N024000HzClick() { SetSpan(2); }

void ModemDisplays::RulerPaintBoxPaint(QPainter& p) {
  const TPaintBox& ruler = *c.RulerPaintBox;
  if (ruler.width() <= 2) return;
  p.setFont(ruler.font());
  p.setPen(ruler.palette().color(QPalette::WindowText));
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  for (const RulerMark& mark : RulerMarks(WtfRange, ruler.height(), separator)) {
    p.drawText(QRect(0, mark.Y, ruler.width(), ruler.height()),
               Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::fromStdString(mark.Text));
  }
}
