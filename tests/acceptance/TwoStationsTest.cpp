// Two stations on the air: two complete programs, each a portable
// installation in a folder of its own (its settings file, contact list,
// InBox and logs; both with the same network keys file), each with a sound
// card of its own whose output ALSA's file plugin writes and whose input it
// reads. The air between them (AirPath) carries one station's output to
// the other's input, weaker, with noise where a step says so. The
// operators' actions reach the windows through each station's control
// channel; what each step checks is what the operator sees: the receive
// pane, the message log (in memory and in its file at the close), the
// caption, InBox, the waterfall.
//
// Station A, RK3ABC, sends; station B, UA9XYZ, receives and answers. The
// steps run in order on the same two running programs, as one operating
// session; the last restarts both for the protocol that only the settings
// file can choose.
//
// The session takes some 12 s in an optimised build and 45 s under the
// sanitizers (the file plugin plays faster than real time), as long as the
// longer window tests, so it runs with the others in the test command.

#include <QTest>

#include <QJsonArray>
#include <QRegularExpression>
#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>

#include "coding/BuildTxStream.h"
#include "dsp/FillBlackmanWindow.h"
#include "settings/compress/TPackCoder.h"
#include "settings/contacts/ContactListFile.h"
#include "settings/contacts/ContactTable.h"
#include "shared/UtcClock.h"
#include "tests/acceptance/AirPath.h"
#include "tests/acceptance/Station.h"
#include "tests/coding/CarrierChannel.h"
#include "tests/coding/FrameFixture.h"
#include "tests/support/ContactListSupport.h"
#include "widgets/Cp1251.h"

namespace fs = std::filesystem;

namespace {

const std::string KeyWord1 = "Two-station test network word 1.";
const std::string KeyWord2 = "Two-station test network word 2.";
const std::string DefaultPassword = "test network's password!";
const std::string OtherNetworksKeyWord2 = "Another network's key word two..";
const QString SyncWord = "Quorvantel sync 7";

std::string NetworkKeys() {
  return "[Network]\r\nBuiltInKeyWord1=" + KeyWord1 + "\r\nBuiltInKeyWord2=" + KeyWord2 +
         "\r\nDefaultContactListPassword=" + DefaultPassword + "\r\n";
}

// The iD words both stations know.
// Group One's name is in Cyrillic, as the operators' own lists hold it:
// Windows-1251 in the contact lists and on the air.
const QString GroupOne =
    QStringLiteral("\u0413\u0440\u0443\u043f\u043f\u0430 \u041e\u0434\u0438\u043d");
const std::string GroupOneWord = "key word of Group One";
const std::string WordOfRK3ABC = "personal word of RK3ABC";
const std::string WordOfUA9XYZ = "personal word of UA9XYZ";

struct ContactRows {
  std::vector<std::array<std::string, 3>> CallSigns, Groups, Fors;
};

// The contact list as the operator's window writes it, with the network's
// default password.
std::string ContactListFile(const ContactRows& Rows) {
  TContactTables tables = EmptyContactTables();
  const auto fill = [](TContactTable& table, const std::vector<std::array<std::string, 3>>& rows) {
    for (std::size_t i = 0; i < rows.size(); ++i)
      table.Cells[i + 1] = {rows[i][0], rows[i][1], rows[i][2]};
  };
  fill(tables[0], Rows.CallSigns);
  fill(tables[1], Rows.Groups);
  fill(tables[2], Rows.Fors);
  TPackCoder coder;
  return EncipherContactList(ListingText(tables), DefaultPassword, coder);
}

// The settings file of a station's first session: its window as designed,
// its own call sign and addressing, the audible signal off, PTT "OFF".
std::string SettingsFileText(int Group, int For) {
  return "[Quorvantel]\r\nWidth=799\r\nHeight=287\r\nWaterfall=1\r\nSpectrWidth=161\r\n"
         "CallSign=1\r\nGroup=" +
         std::to_string(Group) + "\r\nFor=" + std::to_string(For) +
         "\r\nAWS=0\r\n[Orme]\r\nPTTControlName=OFF\r\n";
}

std::string ReadFile(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

QStringList LogOf(const QJsonObject& State) {
  QStringList items;
  for (const QJsonValue& v : State["log"].toArray()) items << v.toString();
  return items;
}

// The log entries holding Text.
QStringList EntriesWith(const QJsonObject& State, const QString& Text) {
  return LogOf(State).filter(Text);
}

// A received text entry as the log holds it: its header, the body between
// empty lines, the time of the frame and its KeyMode.
QRegularExpression TextEntry(const QString& Header, const QString& Body, const QString& KeyMode) {
  return QRegularExpression(
      "^" + QRegularExpression::escape(Header + "\r\n\r\n" + Body + "\r\n\r\n<<< ") +
      "\\d\\d\\.\\d\\d\\.\\d{4} \\d\\d:\\d\\d:\\d\\d" + QRegularExpression::escape(KeyMode) + "$");
}

// A file to send: every byte value, then text and bytes that do not
// compress.
std::string FileBytes() {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += static_cast<char>(i);
  bytes += "\r\nStation report of RK3ABC\r\n";
  for (int i = 0; i < 200; ++i) bytes += static_cast<char>((i * 131 + 7) & 0xFF);
  return bytes;
}

// The frame time value of now.
std::int64_t NowStamp() { return TUtcClock().ReadStamp(); }

// Runs a step; a fault of a station (an unknown control, a command refused,
// a wait in vain) fails it with the station's words.
template <class F>
void Step(F&& Body) {
  try {
    Body();
  } catch (const std::exception& e) {
    QFAIL(e.what());
  }
}

}  // namespace

class TwoStationsTest : public QObject {
  Q_OBJECT

  QTemporaryDir Root;
  std::unique_ptr<Station> A, B;
  std::unique_ptr<AirPath> AtoB, BtoA;
  // Message bodies B must show, with how often, and those it must never
  // show.
  std::map<QString, int> ForB;
  QStringList NotForB;

  fs::path Folder(const char* name) { return fs::path(Root.path().toStdString()) / name; }

  // The settings dialog at its page Page.
  static void OpenSettings(Station& S, const QString& Page) {
    S.Click("mnuSettings");
    S.Choose("SettingsForm.Pages", Page);
  }

  // A box of the settings dialog's page "System" ticked or cleared, and
  // the dialog closed with OK.
  static void TickOnSystemPage(Station& S, const QString& Box, bool On) {
    OpenSettings(S, "System");
    S.Check(Box, On);
    S.Click("SbOk");
  }

  // The operator types Text and presses TX; returns when it has been sent.
  void Send(Station& S, const QString& Text) {
    S.Type("MemoSMS", Text);
    S.Click("BtnTX");
    S.WaitUntilSent();
  }

  // Waits until the log of S holds Count entries with Text; the state then.
  QJsonObject WaitForEntries(Station& S, const QString& Text, int Count = 1) {
    return S.WaitFor("an entry with \"" + Text.toStdString() + "\"",
                     [&](const QJsonObject& s) { return EntriesWith(s, Text).size() >= Count; });
  }

  // B shows Body once, as the entry Header .. KeyMode; the line breaks
  // that the operator typed are CR LF in the log.
  void ExpectAtB(const QString& Header, const QString& Body, const QString& KeyMode) {
    const QString logged = QString(Body).replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QJsonObject s = WaitForEntries(*B, logged);
    const QStringList entries = EntriesWith(s, logged);
    QCOMPARE(entries.size(), 1);
    QVERIFY2(TextEntry(Header, logged, KeyMode).match(entries[0]).hasMatch(),
             qPrintable(entries[0]));
    QCOMPARE(s["pane"].toString().count(Body), 1);
    ForB[logged] = 1;
  }

  // Sends the frames that B must drop, then a marker that B shows: when
  // the marker is there, the others have been heard and dropped.
  void ExpectDroppedBefore(const QString& Marker) {
    const QJsonObject s = WaitForEntries(*B, Marker);
    for (const QString& dropped : NotForB) {
      QVERIFY2(EntriesWith(s, dropped).isEmpty(), qPrintable(dropped));
      QVERIFY2(!s["pane"].toString().contains(dropped), qPrintable(dropped));
    }
  }

  // A message of a third station, played by the transmit synthesis as
  // station A would play it, with the network key word given.
  static std::vector<std::int16_t> ThirdStationFrame(const std::string& KeyWord2Used,
                                                     const std::string& Body) {
    TProtocol message = frame_fixture::TextMessage(ProtocolV20, 0, Body);
    message.Time = std::to_string(NowStamp());
    message.From = "UR5OTH";
    message.Group = "Each and All";
    TTxFrameSettings sender;
    sender.BuiltInKeyWord2 = KeyWord2Used;
    ByteArray stream;
    BuildTxStream(message, stream, sender);
    return carrier_channel::PlayTransmission(stream, carrier_channel::TxSettingsFor(ProtocolV20))
        .Samples;
  }

  void ReportAir(const char* What) {
    const AirPath::Figures f = AtoB->Measured();
    qInfo("%s: carrier %.1f dB over the noise in 3 kHz (carrier power %.0f, noise %.0f)", What,
          10 * std::log10(f.CarrierPower / f.NoisePowerIn3kHz), f.CarrierPower, f.NoisePowerIn3kHz);
  }

 private slots:
  void initTestCase() {
    QVERIFY(Root.isValid());
    FillBlackmanWindow(4096);  // for the third station's transmit synthesis
    A = std::make_unique<Station>("A (RK3ABC)", Folder("RK3ABC"), NetworkKeys());
    B = std::make_unique<Station>("B (UA9XYZ)", Folder("UA9XYZ"), NetworkKeys());
    // A: its own call sign, two groups, B and a third station to address.
    std::ofstream(A->File("ContactList.vcl"), std::ios::binary) << ContactListFile(
        {{{"RK3ABC", WordOfRK3ABC, "own"}},
         {{ToCp1251(GroupOne), GroupOneWord, ""}, {"Group Two", "key word of Group Two", ""}},
         {{"UA9XYZ", WordOfUA9XYZ, "Ivan"}, {"UR5OTH", "personal word of UR5OTH", ""}}});
    std::ofstream(A->File("Ormel.ini"), std::ios::binary) << SettingsFileText(0, 0);
    // B: its own call sign, Group One, and A to address (so that B can
    // answer a time request).
    std::ofstream(B->File("ContactList.vcl"), std::ios::binary)
        << ContactListFile({{{"UA9XYZ", WordOfUA9XYZ, "own"}},
                            {{ToCp1251(GroupOne), GroupOneWord, ""}},
                            {{"RK3ABC", WordOfRK3ABC, "Oleg"}}});
    std::ofstream(B->File("Ormel.ini"), std::ios::binary) << SettingsFileText(1, 1);
    AtoB = std::make_unique<AirPath>(A->ToAir(), B->FromAir());
    BtoA = std::make_unique<AirPath>(B->ToAir(), A->FromAir());

    Step([&] {
      for (Station* s : {A.get(), B.get()}) {
        s->Start();
        s->Click("BtnRX");
        // The sync word is never stored: the operator types it at each
        // start, in its edit that only "Simulation Stability" enables.
        OpenSettings(*s, "System");
        s->Check("cbSimulationStability", true);
        s->Type("EditSyncWord", SyncWord);
        s->Check("cbSimulationStability", false);
        s->Click("SbOk");
        s->WaitFor("the receiver on",
                   [](const QJsonObject& st) { return st["rxActive"].toBool(); });
      }
      QCOMPARE(A->State()["caption"].toString(), QStringLiteral("RK3ABC - Ormel 2.0b"));
      const QJsonObject b = B->State();
      QCOMPARE(b["caption"].toString(), QStringLiteral("UA9XYZ - Ormel 2.0b"));
      QCOMPARE(b["group"].toString(), GroupOne);
      QCOMPARE(b["for"].toString(), QStringLiteral("RK3ABC"));
    });
  }

  // No step may leave a message box behind on either side.
  void cleanup() {
    for (Station* s : {A.get(), B.get()})
      if (s->Running()) Step([&] { QCOMPARE(s->State()["boxes"].toArray(), QJsonArray()); });
  }

  void cleanupTestCase() {
    for (Station* s : {A.get(), B.get()})
      if (s && s->Running()) Step([&] { s->Close(); });
    AtoB.reset();
    BtoA.reset();
  }

  // Morse is keyed as a 1000 Hz tone: B's waterfall shows it; no frame
  // decoder reads it and neither side logs it.
  void morseIsHeardNotDecoded() {
    Step([&] {
      QVERIFY(B->State(1000)["lit"].toInt() < 5);
      A->Click("mnuMorse");
      QCOMPARE(A->State()["protocol"].toString(), QStringLiteral("Morse Code"));
      A->Type("MemoSMS", "CQ CQ DE RK3ABC K");
      A->Click("BtnTX");
      B->WaitFor(
          "the tone on the waterfall", [](const QJsonObject& s) { return s["lit"].toInt() >= 20; },
          60000, 1000);
      A->WaitUntilSent();
      QVERIFY(LogOf(A->State()).isEmpty());
      QVERIFY(LogOf(B->State()).isEmpty());
      QVERIFY(B->State()["pane"].toString().isEmpty());
      A->Click("mnuOrmel10");
      QCOMPARE(A->State()["protocol"].toString(), QStringLiteral("Ormel v2.0"));
    });
  }

  void allCallText() {
    Step([&] {
      A->Click("BtnAllCall");
      Send(*A, "CQ CQ all stations, this is RK3ABC on the test net.");
      ExpectAtB(">>> SMS From: RK3ABC, Group: Each and All, For: Every One.",
                "CQ CQ all stations, this is RK3ABC on the test net.", " >>> All Call.");
      QCOMPARE(B->State()["caption"].toString(),
               QStringLiteral("UA9XYZ - Ormel 2.0b    New SMS : 1"));
      A->Click("BtnAllCall");
    });
  }

  void groupMessage() {
    Step([&] {
      A->Choose("cbGroup", GroupOne);
      // Typed in the operators' own alphabet: Windows-1251 on the air and in
      // the log files.
      const QString body = QStringLiteral(
          "Group One: net meeting at 20 UTC \u2014 "
          "\u0441\u0431\u043e\u0440 \u0432 20 UTC, \u0434\u043e "
          "\u0432\u0441\u0442\u0440\u0435\u0447\u0438!");
      Send(*A, body);
      ExpectAtB(">>> SMS From: RK3ABC, Group: " + GroupOne + ", For: Every One.", body,
                " >>> Open Group.");
    });
  }

  // With Simulation Stability the message to B is keyed with B's personal
  // word; B's automatic answer confirms its delivery to A.
  void personalMessageIsConfirmed() {
    Step([&] {
      B->Click("BtnAutoanswer");
      TickOnSystemPage(*A, "cbSimulationStability", true);
      A->Choose("cbFor", "UA9XYZ");
      Send(*A, "Personal: the key for tomorrow\nis in the usual place.");
      ExpectAtB(">>> SMS From: RK3ABC, Group: " + GroupOne + ", For: UA9XYZ.",
                "Personal: the key for tomorrow\nis in the usual place.",
                " >>> Simulation Stability For.");
      const QString confirmation =
          ">>> Delivery Confirmation From: UA9XYZ, Group: Inaccesible, For: RK3ABC.";
      const QJsonObject a = WaitForEntries(*A, confirmation);
      QCOMPARE(EntriesWith(a, confirmation), QStringList{confirmation});
    });
  }

  // The file's name is in Cyrillic: Windows-1251 on the air, the file
  // system's own (UTF-8) bytes in both folders.
  void fileLandsInInBoxAndIsConfirmed() {
    Step([&] {
      const std::string bytes = FileBytes();
      const QString name = QStringLiteral("\u043e\u0442\u0447\u0451\u0442 RK3ABC.bin");
      const fs::path file = A->File("OutBox") / name.toStdString();
      std::ofstream(file, std::ios::binary) << bytes;
      A->OpenFile(file);
      QCOMPARE(A->State()["memo"].toString(), "File : " + name);
      A->Click("BtnTX");
      A->WaitUntilSent();
      const QString header = ">>> File From: RK3ABC, Group: " + GroupOne + ", For: UA9XYZ.";
      const QJsonObject b = WaitForEntries(*B, header);
      const QStringList entries = EntriesWith(b, header);
      QCOMPARE(entries.size(), 1);
      QVERIFY2(entries[0].startsWith(header + "\r\n" + name + "\r\n<<< "), qPrintable(entries[0]));
      QCOMPARE(b["pane"].toString().count(header), 1);
      QCOMPARE(b["files"].toInt(), 1);
      QCOMPARE(b["caption"].toString(),
               QStringLiteral("UA9XYZ - Ormel 2.0b    New SMS : 3    New Files : 1"));
      const fs::path saved = fs::path(b["inbox"].toString().toStdString()) / name.toStdString();
      QVERIFY(ReadFile(saved) == bytes);
      QCOMPARE(EntriesWith(WaitForEntries(*A, "Delivery Confirmation", 2), "Delivery Confirmation")
                   .size(),
               2);
      A->Click("SbClearTx");
    });
  }

  // A asks B for the time. While B's time function is off, B answers that
  // it does not correct clocks and A's clock is left alone, the request
  // still pending; once it is on, B's timed answer sets A's clock (a
  // recorder in its place) to B's time.
  void timeRequestGetsTimedAnswer() {
    Step([&] {
      TickOnSystemPage(*A, "cbUseTimeSync", true);
      A->Click("sbTimeSync");
      QCOMPARE(A->State()["memo"].toString(), QStringLiteral("Time Request"));
      A->Click("BtnTX");
      A->WaitUntilSent();
      const QString refused =
          ">>> Delivery Confirmation From: UA9XYZ, Group: Inaccesible, For: RK3ABC.\r\n"
          ">>> Time Correction Disabled.";
      QJsonObject a = WaitForEntries(*A, refused);
      QCOMPARE(EntriesWith(a, refused), QStringList{refused});
      QCOMPARE(a["clock"].toArray(), QJsonArray());
      QVERIFY(a["timeRequest"].toBool());
      QCOMPARE(a["memo"].toString(), QStringLiteral("Time Request"));

      TickOnSystemPage(*B, "cbUseTimeSync", true);
      const std::int64_t before = NowStamp();
      A->Click("BtnTX");
      A->WaitUntilSent();
      const QString timed = ">>> Timed From: UA9XYZ, Group: Inaccesible, For: RK3ABC.";
      a = WaitForEntries(*A, timed);
      const QJsonArray clock = a["clock"].toArray();
      QCOMPARE(clock.size(), 1);
      const std::int64_t set = clock[0].toString().toLongLong();
      QVERIFY2(set >= before - 2 && set <= NowStamp() + 2, qPrintable(clock[0].toString()));
      QVERIFY(!a["timeRequest"].toBool());
      QCOMPARE(a["memo"].toString(), QString());
      const QString request =
          ">>> Time Request From: RK3ABC, Group: " + GroupOne + ", For: UA9XYZ.";
      QCOMPARE(EntriesWith(B->State(), request).size(), 2);
    });
  }

  // B's operator chooses an answer text in the autoanswer window; the next
  // automatic answer carries it.
  void automaticAnswerCarriesItsText() {
    Step([&] {
      B->Click("mnuAtnSetup");
      B->Type("AtnSetupForm.Edit2", "QSL, 73 de UA9XYZ");
      B->Click("AtnSetupForm.RadioButton2");
      B->CloseWindow("AtnSetupForm");
      Send(*A, "Please confirm with your answer text.");
      ExpectAtB(">>> SMS From: RK3ABC, Group: " + GroupOne + ", For: UA9XYZ.",
                "Please confirm with your answer text.", " >>> Simulation Stability For.");
      const QString answer =
          ">>> Delivery Confirmation From: UA9XYZ, Group: Inaccesible, For: RK3ABC.\r\n"
          ">>> QSL, 73 de UA9XYZ";
      QCOMPARE(EntriesWith(WaitForEntries(*A, answer), answer), QStringList{answer});
      B->Click("BtnAutoanswer");
    });
  }

  // Frames for a group B has not chosen, or for another call sign, do not
  // open with B's keys: B shows neither.
  void framesForOthersAreNotShown() {
    Step([&] {
      TickOnSystemPage(*A, "cbSimulationStability", false);
      A->Choose("cbFor", "Every One");
      A->Choose("cbGroup", "Group Two");
      NotForB << "For Group Two only.";
      Send(*A, "For Group Two only.");
      A->Choose("cbGroup", "Each and All");
      A->Choose("cbFor", "UR5OTH");
      NotForB << "For UR5OTH only.";
      Send(*A, "For UR5OTH only.");
      A->Choose("cbFor", "Every One");
      Send(*A, "Marker after the frames for others.");
      ExpectDroppedBefore("Marker after the frames for others.");
      ForB["Marker after the frames for others."] = 1;
    });
  }

  // With "Disable All Call" B drops what is keyed with the network's shared
  // word, all calls among it; a message under the sync word still reaches
  // it.
  void disabledAllCallsAreDropped() {
    Step([&] {
      OpenSettings(*B, "System");
      B->Check("cbSimulationStability", true);
      B->Check("cbDisableAllCall", true);
      B->Click("SbOk");
      A->Click("BtnAllCall");
      NotForB << "All call while B has them disabled.";
      Send(*A, "All call while B has them disabled.");
      A->Click("BtnAllCall");
      A->Choose("cbGroup", GroupOne);
      TickOnSystemPage(*A, "cbSimulationStability", true);
      Send(*A, "Marker under the sync word.");
      ExpectDroppedBefore("Marker under the sync word.");
      ForB["Marker under the sync word."] = 1;
      TickOnSystemPage(*A, "cbSimulationStability", false);
      TickOnSystemPage(*B, "cbSimulationStability", false);
    });
  }

  // A frame keyed with another sync word, and one of another network, are
  // dropped; the same frame with this network's key word is shown.
  void framesWithOtherKeysAreDropped() {
    Step([&] {
      A->Choose("cbGroup", GroupOne);
      OpenSettings(*A, "System");
      A->Check("cbSimulationStability", true);
      A->Type("EditSyncWord", "Wrong sync word");
      A->Click("SbOk");
      NotForB << "Keyed with the wrong sync word.";
      Send(*A, "Keyed with the wrong sync word.");
      NotForB << "From another network.";
      AtoB->Inject(ThirdStationFrame(OtherNetworksKeyWord2, "From another network."));
      AtoB->Inject(ThirdStationFrame(KeyWord2, "From a third station of this network."));
      WaitForEntries(*B, "From a third station of this network.");
      ForB["From a third station of this network."] = 1;
      OpenSettings(*A, "System");
      A->Type("EditSyncWord", SyncWord);
      A->Click("SbOk");
      Send(*A, "Marker with the right sync word.");
      ExpectDroppedBefore("Marker with the right sync word.");
      ForB["Marker with the right sync word."] = 1;
      const QStringList marker = EntriesWith(B->State(), "Marker with the right sync word.");
      QVERIFY(marker.value(0).endsWith(" >>> Simulation Stability Group."));
      TickOnSystemPage(*A, "cbSimulationStability", false);
    });
  }

  // The beacon sends the memo again and again, waiting its delay between
  // the end of one transmission and the start of the next.
  void beaconRepeatsAfterItsDelay() {
    Step([&] {
      constexpr int DelaySeconds = 2;
      A->Choose("cbGroup", "Each and All");
      OpenSettings(*A, "System");
      A->Type("SeBeaconDelay", QString::number(DelaySeconds));
      A->Click("SbOk");
      A->Type("MemoSMS", "Beacon of RK3ABC");
      A->Click("BtnBeacon");
      using Clock = std::chrono::steady_clock;
      std::vector<Clock::time_point> arrivals;
      B->WaitFor("two beacons", [&](const QJsonObject& s) {
        const auto n = static_cast<std::size_t>(EntriesWith(s, "Beacon of RK3ABC").size());
        while (arrivals.size() < n) arrivals.push_back(Clock::now());
        return n >= 2;
      });
      A->Click("BtnBeacon");
      A->WaitUntilSent();
      QCOMPARE(arrivals.size(), 2u);
      const double gap = std::chrono::duration<double>(arrivals[1] - arrivals[0]).count();
      qInfo("beacon: %.2f s between two arrivals, delay %d s", gap, DelaySeconds);
      QVERIFY2(gap >= DelaySeconds, std::to_string(gap).c_str());
      QVERIFY(!A->State()["beacon"].toBool());
      // A third beacon may have left before the button went up. Once a
      // message after the beacon is there, every beacon that was sent
      // whole is there too, each once and whole.
      Send(*A, "After the beacon.");
      ExpectAtB(">>> SMS From: RK3ABC, Group: Each and All, For: Every One.", "After the beacon.",
                " >>> All Call.");
      const QJsonObject b = B->State();
      const QStringList beacons = EntriesWith(b, "Beacon of RK3ABC");
      for (const QString& entry : beacons)
        QVERIFY2(TextEntry(">>> SMS From: RK3ABC, Group: Each and All, For: Every One.",
                           "Beacon of RK3ABC", " >>> All Call.")
                     .match(entry)
                     .hasMatch(),
                 qPrintable(entry));
      QCOMPARE(b["pane"].toString().count("Beacon of RK3ABC"), beacons.size());
      QVERIFY(EntriesWith(A->State(), "Beacon of RK3ABC").size() >= beacons.size());
      ForB["Beacon of RK3ABC"] = static_cast<int>(beacons.size());
    });
  }

  void noisyV20() {
    Step([&] {
      AtoB->SetNoise(12);
      Send(*A, "Ormel v2.0 through noise at 12 dB: 73 de RK3ABC.");
      ExpectAtB(">>> SMS From: RK3ABC, Group: Each and All, For: Every One.",
                "Ormel v2.0 through noise at 12 dB: 73 de RK3ABC.", " >>> All Call.");
      ReportAir("Ormel v2.0");
    });
  }

  void noisyV21() {
    Step([&] {
      AtoB->SetNoise(22);
      for (Station* s : {A.get(), B.get()}) s->Click("mnuOrmel11");
      QCOMPARE(B->State()["protocol"].toString(), QStringLiteral("Ormel v2.1 - Optimal"));
      Send(*A, "Ormel v2.1 through noise at 22 dB: 73 de RK3ABC.");
      ExpectAtB(">>> SMS From: RK3ABC, Group: Each and All, For: Every One.",
                "Ormel v2.1 through noise at 22 dB: 73 de RK3ABC.", " >>> All Call.");
      ReportAir("Ormel v2.1");
    });
  }

  // "Ormel v2.2" has no menu item to choose it: the operators put it into
  // the settings file while the programs are closed.
  void noisyV22AfterRestart() {
    Step([&] {
      AtoB->SetNoise(10);
      for (Station* s : {A.get(), B.get()}) {
        s->Close();
        std::string settings = ReadFile(s->File("Ormel.ini"));
        const std::size_t at = settings.find("Protcol=1\r\n");
        QVERIFY(at != std::string::npos);
        settings.replace(at, 11, "Protcol=2\r\n");
        std::ofstream(s->File("Ormel.ini"), std::ios::binary) << settings;
        s->Start();
      }
      const QJsonObject b = B->WaitFor("the receiver on again",
                                       [](const QJsonObject& s) { return s["rxActive"].toBool(); });
      QCOMPARE(b["protocol"].toString(), QStringLiteral("Ormel v2.2 - RS"));
      QCOMPARE(b["group"].toString(), GroupOne);
      QVERIFY(b["pane"].toString().isEmpty());
      A->WaitFor("the receiver on again",
                 [](const QJsonObject& s) { return s["rxActive"].toBool(); });
      Send(*A, "Ormel v2.2 through noise at 10 dB.");
      ExpectAtB(">>> SMS From: RK3ABC, Group: Each and All, For: Every One.",
                "Ormel v2.2 through noise at 10 dB.", " >>> All Call.");
      ReportAir("Ormel v2.2");
    });
  }

  // At the close each log is written to its file: B's two sessions hold
  // every message for B once and none of the others.
  void everyMessageOnceInTheLogFiles() {
    Step([&] {
      const QString firstLog = B->State()["logFile"].toString();
      for (Station* s : {A.get(), B.get()}) s->Close();
      std::string logs;
      for (const auto& entry : fs::directory_iterator(B->File("LogFiles")))
        logs += ReadFile(entry.path());
      const QString text = FromCp1251(logs);
      QVERIFY(!firstLog.isEmpty());
      for (const auto& [body, times] : ForB) QVERIFY2(text.count(body) == times, qPrintable(body));
      for (const QString& body : NotForB) QVERIFY2(!text.contains(body), qPrintable(body));
    });
  }
};

QTEST_GUILESS_MAIN(TwoStationsTest)
#include "TwoStationsTest.moc"
