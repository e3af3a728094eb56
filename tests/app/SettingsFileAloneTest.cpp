// The settings file's room built on its own, as its constructor asks: the
// controls on a bare QMainWindow, the message display, the decoder and the
// displays it takes, and fakes for every link, no TMainModemForm and no
// dialog. Its creation restores the window's bounds from the file and tells
// the rooms the stored protocol, Autoanswer and folders; its close stops
// what runs, writes the file with what the links report and frees the
// keyer's port last; a close that the contact list refuses changes nothing.

#include <QTest>

#include <QAction>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemDialogs.h"
#include "app/ModemDisplays.h"
#include "app/SettingsFile.h"
#include "app/WindowLayout.h"
#include "settings/TOptionsView.h"
#include "shared/ModemConst.h"
#include "shared/SharedState.h"
#include "tests/support/SettingsFolder.h"
#include "tests/support/SettingsKeyTable.h"
#include "widgets/TPanel.h"

namespace {

namespace fs = std::filesystem;

class QuietOptionsView final : public TOptionsView {
 public:
  void ShowAWS() override {}
  void ShowSimulationStability() override {}
  void ShowDisableAllCall() override {}
  void ShowVector() override {}
};

std::string Text(bool Value) { return Value ? "1" : "0"; }
std::string Text(int Value) { return std::to_string(Value); }
std::string Text(const std::string& Value) { return Value; }
std::string Text(const fs::path& Value) { return Value.filename().string(); }

// What the other rooms and the dialogs answer, and each request that
// changes something, in order, with its arguments ("SetAutoanswer(1)").
struct FakeRooms {
  std::vector<std::string> Calls;
  bool RxOn = false;  // the input runs: SwitchWaveIn changes it
  bool ContactListCloses = true;

  template <typename... Args>
  void Record(const std::string& Name, const Args&... Arguments) {
    std::string call = Name + "(";
    std::string separator;
    ((call += separator + Text(Arguments), separator = ","), ...);
    Calls.push_back(call + ")");
  }
  auto Action(const std::string& Name) {
    return [this, Name](const auto&... Arguments) { Record(Name, Arguments...); };
  }

  SettingsFile::TLinks Links() {
    return {
        .ClosingBySignal = [] { return false; },
        .RebuildCaption = Action("RebuildCaption"),
        .ShowWaterfallPanel = Action("ShowWaterfallPanel"),
        .WaterfallChosen = [] { return false; },
        .WaterfallWidth = [] { return 170; },
        .PlaceTransmitPane = Action("PlaceTransmitPane"),
        .TransmitPaneHeight = [] { return 55; },
        .CreateDspChain = Action("CreateDspChain"),
        .FreeDspChain = Action("FreeDspChain"),
        .ChooseInputDevice = Action("ChooseInputDevice"),
        .ChooseOutputDevice = Action("ChooseOutputDevice"),
        .InputDevice = [] { return 1; },
        .OutputDevice = [] { return 2; },
        .ShowDeviceName = Action("ShowDeviceName"),
        .EnableRx = Action("EnableRx"),
        .RxButtonDown = [] { return true; },
        .SetRxButton = Action("SetRxButton"),
        .BtnRXClick = Action("BtnRXClick"),
        .RxActive = [this] { return RxOn; },
        .SwitchWaveIn =
            [this](bool On) {
              Record("SwitchWaveIn", On);
              RxOn = On;
            },
        .CloseInputs = Action("CloseInputs"),
        .TxActive = [] { return false; },
        .StopTransmission = Action("StopTransmission"),
        .ReleasePTT = Action("ReleasePTT"),
        .BeaconOn = [] { return false; },
        .PressBeacon = Action("PressBeacon"),
        .DropHeldClick = Action("DropHeldClick"),
        .TestToneOn = [] { return false; },
        .BtnTestToneClick = Action("BtnTestToneClick"),
        .EnableTx = Action("EnableTx"),
        .RestoreProtocol = Action("RestoreProtocol"),
        .mnuOrmel10Click = Action("mnuOrmel10Click"),
        .ReadProtocolMenu = Action("ReadProtocolMenu"),
        .Protocol = [] { return ProtocolV22; },
        .ShowAnswerHint = Action("ShowAnswerHint"),
        .AutoanswerOn = [] { return true; },
        .SetAutoanswer = Action("SetAutoanswer"),
        .AllCallDown = [] { return false; },
        .SetAllCall = Action("SetAllCall"),
        .BtnAllCallClick = Action("BtnAllCallClick"),
        .IndicesToStore =
            [this](std::int32_t& Group, std::int32_t& For, std::int32_t& CallSign) {
              Record("IndicesToStore", Group, For, CallSign);
              Group = 3;
              For = 4;
              CallSign = 5;
            },
        .SetMessageFolders = Action("SetMessageFolders"),
        .ShowAws = Action("ShowAws"),
        .tbMainChange = Action("tbMainChange"),
        .Volume = [] { return 99; },
        .CloseMixer = Action("CloseMixer"),
        .FreeLptPort = Action("FreeLptPort"),
        .ApplyPTTChoice =
            [this](const TIniFile&, std::int32_t StoredIndex, std::int32_t BaudRate) {
              Record("ApplyPTTChoice", StoredIndex, BaudRate);
              return std::string();
            },
        .ShowStoredOptions = Action("ShowStoredOptions"),
        .ShowStoredSystemOptions = Action("ShowStoredSystemOptions"),
        .FillDeviceList =
            [this](bool Output, const std::vector<std::string>&, int Chosen) {
              Record("FillDeviceList", Output, Chosen);
              return std::string();
            },
        .CbWaveOutDeviceChange = Action("CbWaveOutDeviceChange"),
        .ShowSimulationStability = Action("ShowSimulationStability"),
        .ShowStoredPresets = Action("ShowStoredPresets"),
        .ShowStoredAnswers = Action("ShowStoredAnswers"),
        .SelectAnswer = Action("SelectAnswer"),
        .ResetAddressLists = Action("ResetAddressLists"),
        .ContactListFormShow = Action("ContactListFormShow"),
        .CloseContactList =
            [this](bool Asking) {
              Record("CloseContactList", Asking);
              return ContactListCloses;
            },
        .ContactListShown = [] { return false; },
        .ShowContactList = Action("ShowContactList"),
    };
  }
};

// The room under test with what it takes; the window outlives them all.
struct AloneSettingsFile {
  explicit AloneSettingsFile(const fs::path& Folder) {
    Shared.StartDir = Folder;
    Settings.Links = Fake.Links();
    // The decoder's reset shows the receiver idle to the transmitter and
    // the vector display.
    Decoder.Links.ShowReception = [](bool) {};
    Decoder.Links.OfferTx = [] {};
    Decoder.Links.PaintVector = [] {};
  }

  QMainWindow Window;
  MainFormControls Controls{Window};
  ModemDialogs Dialogs;  // none attached: the layout opens none here
  TSharedState Shared;
  QuietOptionsView OptionsView;
  WindowLayout Layout{Window, Controls.Layout, *Controls.Messages.MemoSMSFrom,
                      *Controls.Editing.MemoSMS, Dialogs};
  ModemDisplays Displays{Controls.Displays, Layout, Shared, OptionsView,
                         TReceiverQueries{[] { return false; }, [] { return false; }}};
  MessageDisplay Messages{*Controls.Messages.MemoSMSFrom};
  AudioEngine Engine{Window, Controls.Audio, Shared, Displays.VectorBitmap};
  FrameDecoder Decoder{Window, Controls.Decoder, Shared, Engine.Receiver()};
  FakeRooms Fake;
  SettingsFile Settings{TSettingsFileRooms{Window, *Controls.Messages.mnuAutoSaveLog, Shared,
                                           Messages, Decoder, Displays}};
};

// A file that every key of lists, with the window's bounds, a protocol,
// Autoanswer down with an answer text and the waterfall shown.
SettingsKeyList StoredKeys() {
  SettingsKeyList keys = DefaultSettingsKeys();
  SetKey(keys, "Autoanswer", "1");
  SetKey(keys, "Left", "1");
  SetKey(keys, "Top", "90");
  SetKey(keys, "Width", "799");
  SetKey(keys, "Height", "287");
  SetKey(keys, "AnswStr", "QSL");
  SetKey(keys, "Protcol", std::to_string(ProtocolV21));
  SetKey(keys, "Waterfall", "1");
  SetKey(keys, "SpectrWidth", "161");
  return keys;
}

}  // namespace

class SettingsFileAloneTest : public QObject {
  Q_OBJECT

  std::unique_ptr<SettingsFolder> folder;
  std::unique_ptr<AloneSettingsFile> room;

 private slots:
  void init() {
    folder = std::make_unique<SettingsFolder>("alone", SettingsSectionText(StoredKeys()));
    room = std::make_unique<AloneSettingsFile>(folder->Path);
    room->Settings.FormCreate();
  }
  void cleanup() {
    room.reset();
    folder.reset();
  }

  // The creation puts the window where the file says, makes the folders
  // and hands the rooms their stored parts in the order the start needs.
  void theCreationRestoresTheWindowAndTellsTheRooms() {
    const QMainWindow& window = room->Window;
    QCOMPARE(QRect(window.x(), window.y(), window.width(), window.height()),
             QRect(1, 90, 799, 287));
    QCOMPARE(room->Fake.Calls,
             (std::vector<std::string>{"ShowAnswerHint(QSL)", "SetAutoanswer(1)",
                                       "RestoreProtocol(" + std::to_string(ProtocolV21) + ")",
                                       "CreateDspChain()", "mnuOrmel10Click()",
                                       "SetMessageFolders(InBox,OutBox,LogFiles)",
                                       "ShowWaterfallPanel(161,1)"}));
    QCOMPARE(room->Settings.InBoxFolder, folder->Path / "InBox");
    QCOMPARE(room->Messages.Log().LogFileName.parent_path(), folder->Path / "LogFiles");
    QVERIFY(room->Controls.Messages.mnuAutoSaveLog->isChecked());
    QCOMPARE(room->Shared.AnswerText, std::string("QSL"));
  }

  // The close stops the receiver, saves the log, writes every key with
  // what the rooms report (the selectors' indices given the stored ones),
  // releases the transmitter and then frees the parallel port.
  void theCloseWritesWhatTheRoomsReport() {
    room->Fake.RxOn = true;
    room->Messages.LogMessage("T", "0", true, false,
                              {"RA3XYZ", "Each and All", "Every One", "0", "first", "x"});
    room->Displays.SetSharpened(false);
    room->Fake.Calls.clear();
    bool canClose = false;
    room->Settings.FormCloseQuery(canClose);
    QVERIFY(canClose);
    QCOMPARE(room->Fake.Calls,
             (std::vector<std::string>{"CloseContactList(1)", "SetAutoanswer(0)",
                                       "DropHeldClick()", "SwitchWaveIn(0)",
                                       "ReadProtocolMenu()", "IndicesToStore(0,0,0)",
                                       "ReleasePTT()", "FreeLptPort()"}));
    QVERIFY(room->Messages.Log().LogSaved);
    QVERIFY(fs::is_regular_file(room->Messages.Log().LogFileName));

    SettingsKeyList expected = StoredKeys();
    for (const auto& [key, value] : SettingsKeyList{{"SMSHeight", "55"},
                                                    {"Group", "3"},
                                                    {"For", "4"},
                                                    {"CallSign", "5"},
                                                    {"WInDevice", "1"},
                                                    {"WOutDevice", "2"},
                                                    {"Protcol", std::to_string(ProtocolV22)},
                                                    {"Waterfall", "0"},
                                                    {"SpectrWidth", "170"},
                                                    {"Volume", "99"},
                                                    {"Sharpen", "0"},
                                                    {"RX", "1"}})
      SetKey(expected, key, value);
    QCOMPARE(folder->ReadSettings(), SettingsSectionText(expected));
  }

  // A contact list that keeps the program open ends the close there:
  // nothing is stopped or written.
  void aCloseTheContactListRefusesChangesNothing() {
    room->Fake.ContactListCloses = false;
    room->Fake.RxOn = true;
    room->Fake.Calls.clear();
    bool canClose = true;
    room->Settings.FormCloseQuery(canClose);
    QVERIFY(!canClose);
    QCOMPARE(room->Fake.Calls, std::vector<std::string>{"CloseContactList(1)"});
    QCOMPARE(folder->ReadSettings(), SettingsSectionText(StoredKeys()));
  }
};

QTEST_MAIN(SettingsFileAloneTest)
#include "SettingsFileAloneTest.moc"
