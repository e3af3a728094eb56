/*
 * Tests RulerMarks, which turns a span selector, a height in pixels and a decimal separator into
 * ruler marks, each a pixel row Y and a text. Span 0 gives nine half-kilohertz labels. Spans 1 and
 * 2 give eleven labels counting down in 1 or 2 kHz steps. Above 250 pixels, a lone "-" tick is
 * placed before each step. Texts and Labels reduce the marks so whole sequences can be compared.
 */
#include <QTest>

#include "app/FrequencyRuler.h"

// Registers the vector type so the data table's expected texts can travel through addColumn and
// QFETCH.
Q_DECLARE_METATYPE(std::vector<std::string>)

namespace {

std::vector<std::string> Texts(const std::vector<RulerMark>& marks) {
  std::vector<std::string> texts;
  for (const RulerMark& m : marks) texts.push_back(m.Text);
  return texts;
}

// A minor tick's text is exactly "-", while every label starts with "- ", so this keeps only the
// labelled steps.
std::vector<RulerMark> Labels(const std::vector<RulerMark>& marks) {
  std::vector<RulerMark> labels;
  for (const RulerMark& m : marks) {
    if (m.Text != "-") labels.push_back(m);
  }
  return labels;
}

}  // namespace

class FrequencyRulerTest : public QObject {
  Q_OBJECT

 private slots:
  void narrowSpanLabelsEveryHalfKilohertz() {
    const auto marks = RulerMarks(0, 200, ".");
    QCOMPARE(marks.size(), std::size_t{9});
    QCOMPARE(marks[0].Y, 4);  // 200 / 16.5 - 8 = 4.12
    QCOMPARE(marks[0].Text, std::string("- 4.5"));
    QCOMPARE(marks[1].Y, 25);  // + 200 / 9.5
    QCOMPARE(marks[1].Text, std::string("- 4.0"));
    QCOMPARE(marks[8].Y, 173);  // 4.12 + 8 x 21.05 = 172.55
    QCOMPARE(marks[8].Text, std::string("- 0.5"));
  }

  void widerSpansLabelKilohertzDownToTheLastStep_data() {
    QTest::addColumn<int>("span");
    QTest::addColumn<std::vector<std::string>>("texts");
    // In the expected texts, values of 10 and above read as "Nk" with no decimal, and lower ones
    // show one decimal: 11k and 10k, then 9.0.
    QTest::newRow("12 kHz") << 1 << std::vector<std::string>{"- 11k", "- 10k", "- 9.0", "- 8.0",
                                                             "- 7.0", "- 6.0", "- 5.0", "- 4.0",
                                                             "- 3.0", "- 2.0", "- 1.0"};
    QTest::newRow("24 kHz") << 2 << std::vector<std::string>{"- 22k", "- 20k", "- 18k", "- 16k",
                                                             "- 14k", "- 12k", "- 10k", "- 8.0",
                                                             "- 6.0", "- 4.0", "- 2.0"};
  }

  void widerSpansLabelKilohertzDownToTheLastStep() {
    QFETCH(int, span);
    QFETCH(std::vector<std::string>, texts);
    const auto marks = RulerMarks(span, 250, ".");
    QCOMPARE(Texts(marks), texts);  // no minor ticks at 250 pixels
    QCOMPARE(marks[0].Y, 13);       // 250 / 12 - 8 = 12.83
    QCOMPARE(marks[1].Y, 34);       // + 253 / 12 = 33.92
  }

  void minorTicksAppearAbove250Pixels() {
    const auto marks = RulerMarks(1, 251, ".");
    // Twelve lone ticks and eleven labels give 23 marks, with the last tick closing the list after
    // the 1.0 label.
    QCOMPARE(marks.size(), std::size_t{12 + 11});
    // Every step: a lone tick half a step above, then its label (none at
    // the twelfth step).
    QCOMPARE(marks[0].Text, std::string("-"));
    QCOMPARE(marks[0].Y, 2);  // 251 / 12 - 8 - 251 / 24 = 2.46
    QCOMPARE(marks[1].Text, std::string("- 11k"));
    QCOMPARE(marks[1].Y, 13);
    QCOMPARE(marks.back().Text, std::string("-"));
    QCOMPARE(Labels(marks).size(), std::size_t{11});
  }

  void decimalSeparatorIsTheSystems() {
    QCOMPARE(RulerMarks(0, 200, ",")[0].Text, std::string("- 4,5"));
    QCOMPARE(RulerMarks(1, 200, ",")[2].Text, std::string("- 9,0"));
  }

  // Only spans 0, 1 and 2 are known, so span 3 yields an empty list.
  void unknownSpanDrawsNothing() { QVERIFY(RulerMarks(3, 200, ".").empty()); }
};

QTEST_MAIN(FrequencyRulerTest)
#include "FrequencyRulerTest.moc"
