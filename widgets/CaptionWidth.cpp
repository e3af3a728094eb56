#include "widgets/CaptionWidth.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>
#include <algorithm>

namespace {

// The icon at the left and the minimise, maximise and close buttons at the
// right. Title bars differ between window managers: each is given two lines
// of the title font, as wide as the widest of them draw it, and the frame
// its margins.
constexpr int TitleBarButtons = 4;
constexpr int LinesPerButton = 2;
constexpr int FrameMargin = 8;  // pixels, at either end

}  // namespace

int CaptionWidth(const QWidget& window) {
  QFont title = QApplication::font();
  title.setBold(true);
  const QFontMetrics metrics(title);
  return metrics.horizontalAdvance(window.windowTitle()) +
         TitleBarButtons * LinesPerButton * metrics.height() + 2 * FrameMargin;
}

void FitCaption(QWidget& window) {
  window.setMinimumWidth(std::max(window.minimumSizeHint().width(), CaptionWidth(window)));
}
