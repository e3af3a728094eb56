/*
 * Holds the waterfall's frequency span as one of three checked menu items and paints the frequency
 * ruler for it. The ruler's paint handler and the three actions are hooked up in the constructor,
 * and each action sets its span and repaints the ruler.
 */
#include "app/Displays.h"

#include <QAction>
#include <QLocale>
#include <QPainter>

#include "app/FrequencyRuler.h"
#include "app/MainFormControls.h"
#include "app/TPaintBox.h"

Displays::Displays(MainFormControls& controls) : c(controls) {
  c.N012000Hz->setChecked(true);
  c.RulerPaintBox->OnPaint = [this](QPainter& p) { RulerPaintBoxPaint(p); };
  QObject::connect(c.N04800Hz, &QAction::triggered, [this] { N04800HzClick(); });
  QObject::connect(c.N012000Hz, &QAction::triggered, [this] { N012000HzClick(); });
  QObject::connect(c.N024000Hz, &QAction::triggered, [this] { N024000HzClick(); });
}

// Range must be 0, 1 or 2, indexing the items in the order 4800, 12000 and 24000 Hz.
void Displays::SetSpan(int range) {
  WtfRange = range;
  QAction* items[] = {c.N04800Hz, c.N012000Hz, c.N024000Hz};
  items[range]->setChecked(true);
  // Repainted so the ruler's marks follow the new span.
  c.RulerPaintBox->update();
}

void Displays::N04800HzClick() { SetSpan(0); }
void Displays::N012000HzClick() { SetSpan(1); }
void Displays::N024000HzClick() { SetSpan(2); }

void Displays::RulerPaintBoxPaint(QPainter& p) {
  const TPaintBox& ruler = *c.RulerPaintBox;
  // A ruler two pixels wide or narrower has no room for marks.
  if (ruler.width() <= 2) return;
  p.setFont(ruler.font());
  p.setPen(ruler.palette().color(QPalette::WindowText));
  // The system locale's decimal separator goes into the mark texts, for example a comma.
  const std::string separator = QLocale::system().decimalPoint().toStdString();
  for (const RulerMark& mark : RulerMarks(WtfRange, ruler.height(), separator)) {
    p.drawText(QRect(0, mark.Y, ruler.width() + 40, ruler.height()), Qt::AlignLeft | Qt::AlignTop,
               QString::fromStdString(mark.Text));
  }
}
