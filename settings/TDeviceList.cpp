#include "settings/TDeviceList.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace {

// Characters of the average width that the list shows without cutting:
// most device names ("10 : plughw:PCH,0") and port paths.
constexpr int VisibleCharacters = 24;

}  // namespace

TDeviceList::TDeviceList(QWidget* parent) : QComboBox(parent) {
  setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  setMinimumContentsLength(VisibleCharacters);
  connect(this, &QComboBox::currentTextChanged, this, &QWidget::setToolTip);
}

// QComboBox's own painting, with the chosen item's text cut to the field.
void TDeviceList::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionComboBox option;
  initStyleOption(&option);
  painter.drawComplexControl(QStyle::CC_ComboBox, option);
  const QRect field =
      style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
  option.currentText = fontMetrics().elidedText(option.currentText, Qt::ElideRight, field.width());
  painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
