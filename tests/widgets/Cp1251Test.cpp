/*
 * Checks the Windows-1251 conversion both ways: byte values survive a round trip, known letters
 * and signs map to their characters, and characters outside the code page become question marks.
 */
#include <QTest>

#include "widgets/Cp1251.h"

class Cp1251Test : public QObject {
  Q_OBJECT

 private slots:
  void everyByteSurvivesARoundTrip() {
    std::string all;
    // All 256 byte values in order; the size check shows each byte became exactly one character.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const QString text = FromCp1251(all);
    QCOMPARE(text.size(), 256);
    QCOMPARE(ToCp1251(text), all);
  }

  void lettersMapToTheirCharacters() {
    QCOMPARE(FromCp1251("\xCF\xF0\xE8\xE2\xE5\xF2, Orme!"), QStringLiteral("Привет, Orme!"));
    QCOMPARE(FromCp1251("\xC0\xFF\xA8\xB8\xB9\x88\xA5\xB4"), QStringLiteral("АяЁё№€Ґґ"));
    QCOMPARE(ToCp1251(QStringLiteral("Ёж «ў»")), std::string("\xA8\xE6 \xAB\xA2\xBB"));
  }

  void charactersOutsideTheCodePageBecomeQuestionMarks() {
    QCOMPARE(ToCp1251(QStringLiteral("a中é")), std::string("a??"));
  }
};

QTEST_MAIN(Cp1251Test)
#include "Cp1251Test.moc"
