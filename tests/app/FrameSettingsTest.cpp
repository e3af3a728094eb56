#include <QTest>

#include <QComboBox>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "app/FrameSettings.h"
#include "coding/BuildTxStream.h"
#include "shared/ModemConst.h"
#include "shared/SharedState.h"
#include "tests/coding/FrameFixture.h"

// The snapshots a frame is built and decoded with, read from the
// selectors: a chosen item gives its text and index on both sides; a
// selector with no item chosen indexes no key-word list on either, so the
// builder refuses to key a frame with a word the operator did not choose
// (the receiving side drops such a frame: FrameDecoderTest).
class FrameSettingsTest : public QObject {
  Q_OBJECT

  TSharedState shared;
  QComboBox group, station;

 private slots:
  void init() {
    shared.GroupWords = frame_fixture::GroupWords;
    shared.PersonalWords = frame_fixture::PersonalWords;
    shared.CallSignWords = frame_fixture::PersonalWords;
    for (QComboBox* selector : {&group, &station}) {
      selector->clear();
      selector->addItems({QStringLiteral("Every One"), QStringLiteral("Group One")});
      selector->setCurrentIndex(1);
    }
  }

  void chosenItemsOnBothSides() {
    const TFrameInputs inputs{shared, group, station};
    const TTxFrameSettings tx = TransmitFrameSettings(inputs, {});
    const TRxFrameSettings rx = ReceiveFrameSettings(inputs, ProtocolV20, false, 0);
    QCOMPARE(tx.GroupText, std::string("Group One"));
    QCOMPARE(tx.GroupIndex, std::size_t{1});
    QCOMPARE(tx.ForIndex, std::size_t{1});
    QCOMPARE(rx.GroupIndex, std::size_t{1});
    QCOMPARE(rx.CallSignText, std::string("Group One"));
    QCOMPARE(rx.CallSignIndex, std::size_t{1});
  }

  void noItemChosenIndexesNoList() {
    group.setCurrentIndex(-1);
    station.setCurrentIndex(-1);
    const TFrameInputs inputs{shared, group, station};
    TTxFrameSettings tx = TransmitFrameSettings(inputs, {});
    const TRxFrameSettings rx = ReceiveFrameSettings(inputs, ProtocolV20, false, 0);
    QCOMPARE(tx.GroupIndex, NoItem);
    QCOMPARE(tx.ForIndex, NoItem);
    QCOMPARE(rx.GroupIndex, NoItem);
    QCOMPARE(rx.CallSignIndex, NoItem);
    // Group and personal key words: the frame is refused, not keyed with
    // the first item's word.
    tx.UtcNow = [] { return frame_fixture::UtcNow; };
    for (const std::uint8_t keyMode : {2, 4}) {
      TProtocol m = frame_fixture::TextMessage(ProtocolV20, keyMode, "to nobody chosen");
      QVERIFY_THROWS_EXCEPTION(std::out_of_range, BuildTxSymbols(m, tx));
    }
  }
};

QTEST_MAIN(FrameSettingsTest)
#include "FrameSettingsTest.moc"
