#include <QTest>

#include <QPushButton>

#include "widgets/FontColor.h"
#include "widgets/TColorButton.h"

// The main window's buttons paint with a palette of their own for each set
// of colours they show, so that the style's cached pictures of them are
// used again (what that saves is measured by bench_display). They must
// look exactly as a QPushButton does, whatever colour, state and caption
// they have, also after their colours went back and forth.
class ColorButtonTest : public QObject {
  Q_OBJECT

 private slots:
  void looksAsAPushButton() {
    QPushButton plain(QStringLiteral("TX"));
    TColorButton coloured(QStringLiteral("TX"));
    QPushButton* const both[] = {&plain, &coloured};
    for (QPushButton* button : both) {
      button->resize(80, 21);
      button->setCheckable(true);
    }
    const struct {
      QColor color;
      bool enabled, checked;
    } cases[] = {
        {Qt::red, true, false},
        {QColor(128, 128, 128), true, false},
        {Qt::red, true, false},
        {QColor(128, 128, 128), false, false},
        {QColor(0, 0, 255), true, true},
        {Qt::red, false, true},
    };
    for (int round = 0; round < 2; ++round) {
      for (const auto& c : cases) {
        for (QPushButton* button : both) {
          SetFontColor(button, c.color);
          button->setEnabled(c.enabled);
          button->setChecked(c.checked);
        }
        QCOMPARE(coloured.grab().toImage(), plain.grab().toImage());
      }
    }
  }
};

QTEST_MAIN(ColorButtonTest)
#include "ColorButtonTest.moc"
