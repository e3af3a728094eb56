#include "settings/TClampingSpinBox.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// Digits with an optional sign: the only texts the field takes.
const QRegularExpression& NumberText() {
  static const QRegularExpression pattern(QStringLiteral("^[+-]?([0-9]*)$"));
  return pattern;
}

}  // namespace

TClampingSpinBox::TClampingSpinBox(int minimum, int maximum, int noNumberValue, QWidget* parent)
    : QSpinBox(parent), NoNumberValue(noNumberValue) {
  setRange(minimum, maximum);
}

// A number beyond the range is Acceptable too: valueFromText brings it
// within. A text without digits may still become a number as the operator
// types on.
QValidator::State TClampingSpinBox::validate(QString& text, int&) const {
  const QRegularExpressionMatch match = NumberText().match(text.trimmed());
  if (!match.hasMatch()) return QValidator::Invalid;
  return match.capturedLength(1) > 0 ? QValidator::Acceptable : QValidator::Intermediate;
}

void TClampingSpinBox::fixup(QString& text) const { text = textFromValue(NoNumberValue); }

int TClampingSpinBox::valueFromText(const QString& text) const {
  const QString number = text.trimmed();
  bool ok = false;
  const qlonglong value = number.toLongLong(&ok);
  // Too many digits for any integer: beyond either bound, by its sign.
  if (!ok) return number.startsWith(QLatin1Char('-')) ? minimum() : maximum();
  return static_cast<int>(std::clamp<qlonglong>(value, minimum(), maximum()));
}
