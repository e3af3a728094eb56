#include <QTest>

#include "widgets/TLedDisplay.h"

namespace {

// The input level meter's set-up: 25 segments of 2 x 10 pixels in 4-pixel
// cells, full scale 32767.
void MakeLevelMeter(TLedDisplay& meter) {
  meter.resize(100, 14);
  meter.SetOrientation(TLedDisplayOrientation::loHorizontal);
  meter.SetCtl3D(false);
  meter.SetSpacing(0);
  meter.SetMax(32767);
  meter.SetBlockACount(18);
  meter.SetBlockBCount(5);
  meter.SetBlockCCount(2);
}

// The colour segment j (from the left) should have on the level meter.
QColor ExpectedLevelColour(const TLedDisplay& m, int j, int lit) {
  const bool on = j < lit;
  if (j < 18) return on ? m.ActiveColor1() : m.DeadColor1();
  if (j < 23) return on ? m.ActiveColor2() : m.DeadColor2();
  return on ? m.ActiveColor3() : m.DeadColor3();
}

}  // namespace

class LedDisplayTest : public QObject {
  Q_OBJECT

 private slots:
  void levelMeterLightsInProportion_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("lit");
    QTest::newRow("zero") << 0 << 0;
    QTest::newRow("just under one segment") << 1310 << 0;
    QTest::newRow("one segment") << 1311 << 1;
    QTest::newRow("half") << 16384 << 12;
    QTest::newRow("full scale") << 32767 << 25;
    QTest::newRow("above full scale") << 40000 << 25;
    QTest::newRow("negative") << -5 << 0;
  }

  void levelMeterLightsInProportion() {
    QFETCH(int, position);
    QFETCH(int, lit);
    TLedDisplay meter;
    MakeLevelMeter(meter);
    meter.SetPosition(position);
    const QImage image = meter.grab().toImage();
    for (int j = 0; j < 25; ++j) {
      // Each 4-pixel cell holds its bar in columns 1 and 2, rows 2 to 11;
      // columns 0 and 3 are gaps in the background.
      const QColor expected = ExpectedLevelColour(meter, j, lit);
      QCOMPARE(image.pixelColor(4 * j + 1, 2), expected);
      QCOMPARE(image.pixelColor(4 * j + 2, 11), expected);
      QVERIFY(image.pixelColor(4 * j + 3, 7) != expected);
      QVERIFY(image.pixelColor(4 * j + 1, 12) != expected);
    }
  }

  void verticalBarLightsFromTheBottom() {
    TLedDisplay bar;  // defaults: vertical, 30 x 200, 7 + 3 + 1 segments, Max 10
    QCOMPARE(bar.size(), QSize(30, 200));
    bar.SetPosition(8);
    const QImage image = bar.grab().toImage();
    // 11 cells of 200 div 11 = 18 pixels; segment k (from the bottom) starts
    // at (11 - k) x 200 div 11 + 1 and is 18 - 2 - 2 = 14 pixels high.
    for (int k = 1; k <= 11; ++k) {
      const int top = (11 - k) * 200 / 11 + 1;
      const bool on = k <= 8;
      const QColor expected = k <= 7    ? (on ? bar.ActiveColor1() : bar.DeadColor1())
                              : k <= 10 ? (on ? bar.ActiveColor2() : bar.DeadColor2())
                                        : (on ? bar.ActiveColor3() : bar.DeadColor3());
      QCOMPARE(image.pixelColor(15, top + 7), expected);
      QCOMPARE(image.pixelColor(2, top), expected);
      QCOMPARE(image.pixelColor(27, top + 13), expected);
    }
  }

  void sunkenFramesSurroundTheSegments() {
    TLedDisplay bar;
    const QImage image = bar.grab().toImage();
    const QColor shadow = bar.palette().color(QPalette::Dark);
    const QColor highlight = bar.palette().color(QPalette::Light);
    // Top cell: frame from (1, 0) to (28, 15), its inside the segment.
    QCOMPARE(image.pixel(1, 0), shadow.rgb());
    QCOMPARE(image.pixel(1, 10), shadow.rgb());
    QCOMPARE(image.pixel(10, 15), highlight.rgb());
    QCOMPARE(image.pixel(28, 10), highlight.rgb());
    QCOMPARE(image.pixel(2, 1), bar.DeadColor3().rgb());
  }

  void degenerateSettingsAreRepaired() {
    TLedDisplay bar;
    bar.SetBlockACount(0);
    bar.SetBlockBCount(-3);
    QCOMPARE(bar.BlockACount(), 1);
    QCOMPARE(bar.BlockBCount(), 1);
    bar.SetMax(0);
    bar.SetPosition(1);
    const QImage image = bar.grab().toImage();  // painting replaces Max 0 by 1
    QCOMPARE(bar.Max(), 1);
    // All three segments lit: C at the top, B in the middle, A at the bottom.
    QCOMPARE(image.pixel(15, 30), bar.ActiveColor3().rgb());
    QCOMPARE(image.pixel(15, 100), bar.ActiveColor2().rgb());
    QCOMPARE(image.pixel(15, 190), bar.ActiveColor1().rgb());
  }
};

QTEST_MAIN(LedDisplayTest)
#include "LedDisplayTest.moc"
