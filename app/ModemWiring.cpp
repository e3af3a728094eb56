/*
 * Wires the main window's rooms together once they all exist. For each room, one block takes
 * references to the rooms it needs and fills that room's Links record with lambdas that capture
 * those references and forward each call. A few Qt connections carry the remaining signals. Every
 * lambda reads its target when it runs, not when it is wired, so values such as engine.TxActive or
 * the chosen protocol are current at each call, and the rooms must live as long as the form. No
 * link is called here.
 */
#include "app/ModemWiring.h"

#include <QAction>
#include <QComboBox>
#include <QTextEdit>
#include <QToolButton>
#include <utility>

#include "app/AddressingControls.h"
#include "app/AudioEngine.h"
#include "app/FrameDecoder.h"
#include "app/FrameSettings.h"
#include "app/MainFormControls.h"
#include "app/MessageEditing.h"
#include "app/ModemDisplays.h"
#include "app/SettingsFile.h"
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "app/WindowLayout.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TPresetForm.h"
#include "settings/TPttKeyer.h"
#include "settings/TSettingsForm.h"
#include "widgets/HandlerGuard.h"

// The blocks do not depend on one another's order, because filling one record calls nothing in
// another. A lambda captures only room references, and captures the form itself only when it needs
// the shared state, the settings or a form method.
void WireRooms(TMainModemForm& Form) {
  // AudioEngine: the protocol it listens on, the displays' and the
  // decoder's per-buffer entries, the transmitter around the output.
  {
    // These local references only shorten the captures; each names a room owned by the form.
    AudioEngine& engine = Form.Engine();
    AddressingControls& addressing = Form.Addressing();
    ModemDisplays& displays = Form.Displays();
    FrameDecoder& decoder = Form.Decoder();
    Transmitter& transmitter = Form.Transmit();
    // The engine calls these for each input buffer and around output. ReleaseTransmitter drops the
    // PTT through the transmitter. ProtocolInForce asks the addressing on every call, so a
    // protocol change applies to the next call without rewiring.
    engine.Links = {
        .ProtocolInForce = [&addressing] { return addressing.ProtocolSettings(); },
        .ShowVectorWhile = [&displays](bool RxDown) { displays.ShowVectorWhile(RxDown); },
        .InputOpened = [&displays] { displays.InputOpened(); },
        .InputClosed = [&displays] { displays.InputClosed(); },
        .InputSamples = [&displays](std::span<const std::int16_t> Block,
                                    bool RxDown) { displays.InputSamples(Block, RxDown); },
        .PaintVector = [&displays] { displays.VectorPaintBoxPaint(); },
        .BufferDone = [&displays] { displays.BufferDone(); },
        .ResetReceiver = [&decoder] { decoder.ResetReceiver(); },
        .DetectFrame = [&decoder] { decoder.DetectFrame(); },
        .CheckReceiverLimits = [&decoder] { decoder.CheckReceiverLimits(); },
        .ReleaseTransmitter = [&transmitter] { transmitter.SetPTT(false); },
        .OutputClosed = [&transmitter] { transmitter.OutputClosed(); },
        .OutputIdle = [&transmitter] { transmitter.OutputIdle(); },
        .OfferTx = [&transmitter] { transmitter.OfferTx(); },
        .Played = [&transmitter](std::int64_t Samples) { transmitter.ShowProgress(Samples); },
    };
  }

  // Transmitter: the engine's output, the decoder's answer and receiver,
  // the protocol and the addressing it sends with, the controls of the
  // addressing it disables and gives back around a transmission, the
  // memo's text and the chosen file.
  {
    Transmitter& transmitter = Form.Transmit();
    AudioEngine& engine = Form.Engine();
    FrameDecoder& decoder = Form.Decoder();
    AddressingControls& addressing = Form.Addressing();
    MessageEditing& editing = Form.Editing();
    // FrameSettings below uses this reference to read the group and For combo boxes as they stand
    // at the moment of sending.
    const MainFormControls& controls = Form.Controls();
    transmitter.Links = {
        .OpenOutput =
            [&engine](const ByteArray& Keying, const TxSettings& Protocol) {
              // The engine's result is returned unchanged to the transmitter.
              return engine.OpenWaveOut(Keying, Protocol);
            },
        .StopTransmission = [&engine] { engine.StopTransmission(); },
        .TxActive = [&engine] { return engine.TxActive; },
        .TxStopRequested = [&engine] { return engine.TxStopRequested; },
        .PendingAnswer = [&decoder] { return decoder.PendingAnswer(); },
        .DropAnswer = [&decoder] { decoder.DropAnswer(); },
        .ForgetAnswered = [&decoder] { decoder.ForgetAnswered(); },
        .ResetReceiver = [&decoder] { decoder.ResetReceiver(); },
        .Protocol = [&addressing] { return addressing.Protocol; },
        .ProtocolSettings = [&addressing] { return addressing.ProtocolSettings(); },
        .ChainRebuilding = [&addressing] { return addressing.ChainRebuilding; },
        .ChooseTestTone = [&addressing](const QString& Name) { addressing.ChooseTestTone(Name); },
        .ReadProtocolMenu = [&addressing] { addressing.ReadProtocolMenu(); },
        .EnableProtocolMenu = [&addressing](bool Enabled) { addressing.EnableProtocolMenu(Enabled); },
        .AllowProtocolChange =
            [&addressing](bool Allowed) { addressing.AllowProtocolChange(Allowed); },
        .UpdateTxControls = [&addressing] { addressing.UpdateTxControls(); },
        .TextMode = [&addressing] { return addressing.TxTextMode; },
        .FileMode = [&addressing] { return addressing.TxFileMode; },
        .TimeRequested = [&addressing] { return addressing.TimeRequestPending; },
        .Addresses = [&addressing] { return addressing.TxAddresses(); },
        .TimeSyncOffered = [&addressing] { return addressing.TimeSyncOffered(); },
        .FrameSettings =
            [&Form, &controls](std::function<void(std::string_view)> ShowWarning) {
              // The settings for sending come from the shared state and the chosen group and For
              // entries. The transmitter's warning callback is moved in, so the transmitter
              // decides how a warning is shown.
              return TransmitFrameSettings(
                  {Form.Shared(), *controls.Addressing.cbGroup, *controls.Addressing.cbFor},
                  std::move(ShowWarning));
            },
        .TxText = [&editing] { return editing.TxText(); },
        .TxFilePath = [&editing] { return editing.TxFilePath; },
        .OfferLog = [&editing] { editing.OfferLog(); },
    };
  }

  // FrameDecoder: the protocol and the snapshot it decodes with, the rooms
  // that show what a received frame did, the engine's status panel and
  // output, the automatic answer.
  {
    FrameDecoder& decoder = Form.Decoder();
    AudioEngine& engine = Form.Engine();
    ModemDisplays& displays = Form.Displays();
    AddressingControls& addressing = Form.Addressing();
    Transmitter& transmitter = Form.Transmit();
    MessageEditing& editing = Form.Editing();
    const MainFormControls& controls = Form.Controls();
    // What a received frame does reaches other rooms only through these links: the log entry, the
    // counts and caption, the vector display and the automatic answer.
    decoder.Links = {
        .Protocol = [&addressing] { return addressing.Protocol; },
        .FrameSettings =
            [&Form, &addressing, &controls](std::int64_t Arrival) {
              // The shared state is looked up on each call, so options changed after wiring are
              // read.
              TSharedState& shared = Form.Shared();
              // Receiving uses the own call sign box where sending uses For. DisableAllCall
              // becomes true only when it equals 1; a stored 2, for example, passes false.
              return ReceiveFrameSettings(
                  {shared, *controls.Addressing.cbGroup, *controls.Addressing.cbCallSign},
                  addressing.Protocol, shared.Options.DisableAllCall == 1, Arrival);
            },
        .Audible = [&Form] { return Form.Shared().Options.AWS; },
        .AutoanswerOn = [&addressing] { return addressing.AutoanswerOn(); },
        .TimeRequested = [&addressing] { return addressing.TimeRequestPending; },
        .TimeAnswered = [&addressing] { addressing.TimeAnswered(); },
        .ShowClockOk = [&addressing](bool Ok) { addressing.ShowClockOk(Ok); },
        .ShowReception =
            [&transmitter](bool FrameComing) { transmitter.ShowReception(FrameComing); },
        .OfferTx = [&transmitter] { transmitter.OfferTx(); },
        .ClearTx = [&editing] { editing.SbClearTxClick(); },
        .Received =
            [&Form](const std::string& Kind, const std::string& Digit, bool Skew,
                    const LogFields& Fields) { Form.LogMessage(Kind, Digit, true, Skew, Fields); },
        .LogOffered = [&editing] { editing.OfferLog(); },
        .CountsChanged = [&Form] { Form.RebuildCaption(); },
        .InBoxFolder = [&Form] { return Form.Settings().InBoxFolder; },
        .PaintVector = [&displays] { displays.VectorPaintBoxPaint(); },
        .ClearVector = [&displays] { displays.ClearVector(); },
        .ShowFrameStatus = [&engine](const QString& Text) { engine.ShowFrameStatus(Text); },
        .OutputDevice = [&engine] { return engine.WaveOutDevice; },
        .StopTransmission = [&engine] { engine.StopTransmission(); },
    };
    // SendAnswer sits outside Links and is set on its own. The decoder starts the transmitter's
    // automatic answer through it, while the transmitter reads and drops the pending answer
    // through its own PendingAnswer and DropAnswer links.
    decoder.SendAnswer = [&transmitter] { transmitter.SendAutomaticAnswer(); };
  }

  // SettingsFile: the steps of the start-up and the close that the other
  // rooms, the keyer and the dialogs (attached before the first show) run.
  {
    WindowLayout& layout = Form.Layout();
    AudioEngine& engine = Form.Engine();
    Transmitter& transmitter = Form.Transmit();
    AddressingControls& addressing = Form.Addressing();
    MessageEditing& editing = Form.Editing();
    // This is the same keyer that ModemWindows hands to the main window and the settings dialog.
    TPttKeyer& keyer = Form.Keyer();
    // This is a reference to the form's dialog record, so each dialog pointer is read when a
    // lambda runs. The dialog links below must not run until the dialogs are attached.
    const ModemDialogs& dialogs = Form.Dialogs();
    // Each field is one step of start-up or close that SettingsFile runs in its own order. The
    // lambdas only forward, returning the target's result where there is one.
    Form.Settings().Links = {
        .ClosingBySignal = [&Form] { return Form.ClosingBySignal(); },
        .RebuildCaption = [&Form] { Form.RebuildCaption(); },
        .ShowWaterfallPanel = [&layout](int Width,
                                        bool Shown) { layout.ShowWaterfallPanel(Width, Shown); },
        .WaterfallChosen = [&layout] { return layout.WaterfallChosen(); },
        .WaterfallWidth = [&layout] { return layout.WaterfallWidth(); },
        .PlaceTransmitPane = [&layout](int Height) { layout.PlaceTransmitPane(Height); },
        .TransmitPaneHeight = [&layout] { return layout.TransmitPaneHeight(); },
        .CreateDspChain = [&engine] { engine.CreateDspChain(); },
        .FreeDspChain = [&engine] { engine.FreeDspChain(); },
        .ChooseInputDevice = [&engine](int Device) { engine.ChooseInputDevice(Device); },
        .ChooseOutputDevice = [&engine](int Device) { engine.ChooseOutputDevice(Device); },
        .InputDevice = [&engine] { return engine.WaveInDevice; },
        .OutputDevice = [&engine] { return engine.WaveOutDevice; },
        .ShowDeviceName = [&engine](
                              bool Output,
                              const std::string& Text) { engine.ShowDeviceName(Output, Text); },
        .EnableRx = [&engine](bool Enabled) { engine.EnableRx(Enabled); },
        .RxButtonDown = [&engine] { return engine.RxButtonDown(); },
        .SetRxButton = [&engine](bool Down) { engine.SetRxButton(Down); },
        .BtnRXClick = [&engine] { engine.BtnRXClick(); },
        .RxActive = [&engine] { return engine.RxActive; },
        .SwitchWaveIn = [&engine](bool On) { engine.SwitchWaveIn(On); },
        .CloseInputs = [&engine] { engine.CloseInputs(); },
        .TxActive = [&engine] { return engine.TxActive; },
        .StopTransmission = [&engine] { engine.StopTransmission(); },
        .ReleasePTT = [&transmitter] { transmitter.SetPTT(false); },
        .BeaconOn = [&transmitter] { return transmitter.BeaconOn(); },
        .PressBeacon = [&transmitter](bool Down) { transmitter.PressBeacon(Down); },
        .DropHeldClick = [&transmitter] { transmitter.DropHeldClick(); },
        .TestToneOn = [&transmitter] { return transmitter.TestToneOn(); },
        .BtnTestToneClick = [&transmitter] { transmitter.BtnTestToneClick(); },
        .EnableTx = [&transmitter](bool Enabled) { transmitter.EnableTx(Enabled); },
        .RestoreProtocol = [&addressing](std::int32_t Code) { addressing.RestoreProtocol(Code); },
        .mnuOrmel10Click = [&addressing] { addressing.mnuOrmel10Click(); },
        .ReadProtocolMenu = [&addressing] { addressing.ReadProtocolMenu(); },
        .Protocol = [&addressing] { return addressing.Protocol; },
        .ShowAnswerHint =
            [&addressing](const std::string& AnswerText) { addressing.ShowAnswerHint(AnswerText); },
        .AutoanswerOn = [&addressing] { return addressing.AutoanswerOn(); },
        .SetAutoanswer = [&addressing](bool On) { addressing.SetAutoanswer(On); },
        .AllCallDown = [&addressing] { return addressing.AllCallDown(); },
        .SetAllCall = [&addressing](bool Down) { addressing.SetAllCall(Down); },
        .BtnAllCallClick = [&addressing] { addressing.BtnAllCallClick(); },
        .IndicesToStore =
            [&addressing](std::int32_t& Group, std::int32_t& For, std::int32_t& CallSign) {
              // Group, For and CallSign are in-out. The three indices about to be stored go in as
              // one record.
              const AddressingControls::TAddressIndices kept =
                  addressing.IndicesToStore({Group, For, CallSign});
              // All three are written back, including any the addressing left as they were.
              Group = kept.Group;
              For = kept.For;
              CallSign = kept.CallSign;
            },
        .SetMessageFolders =
            [&editing](const std::filesystem::path& InBox, const std::filesystem::path& OutBox,
                       const std::filesystem::path& LogFiles) {
              editing.SetMessageFolders(InBox, OutBox, LogFiles);
            },
        .ShowAws = [&editing](bool Audible) { editing.ShowAws(Audible); },
        .tbMainChange = [&editing] { editing.tbMainChange(); },
        .Volume = [&editing] { return editing.Volume(); },
        .CloseMixer = [&editing] { editing.CloseMixer(); },
        .FreeLptPort = [&keyer] { keyer.FreeLptPort(); },
        .ApplyPTTChoice =
            [&dialogs](const TIniFile& Ini, std::int32_t StoredIndex, std::int32_t BaudRate) {
              // The settings dialog's result for the stored PTT index and baud rate goes back to
              // SettingsFile.
              return dialogs.SettingsForm->ApplyPTTChoice(Ini, StoredIndex, BaudRate);
            },
        .ShowStoredOptions = [&dialogs] { dialogs.SettingsForm->ShowStoredOptions(); },
        .ShowStoredSystemOptions = [&dialogs] { dialogs.SettingsForm->ShowStoredSystemOptions(); },
        .FillDeviceList =
            [&dialogs](bool Output, const std::vector<std::string>& Items, int Chosen) {
              // The dialog fills the input or output list, and its result goes back to
              // SettingsFile.
              return dialogs.SettingsForm->FillDeviceList(Output, Items, Chosen);
            },
        .CbWaveOutDeviceChange = [&dialogs] { dialogs.SettingsForm->CbWaveOutDeviceChange(); },
        .ShowSimulationStability = [&dialogs] { dialogs.SettingsForm->ShowSimulationStability(); },
        .ShowStoredPresets = [&dialogs] { dialogs.PresetForm->ShowStoredTexts(); },
        .ShowStoredAnswers = [&dialogs] { dialogs.AtnSetupForm->ShowStoredTexts(); },
        .SelectAnswer = [&dialogs] { dialogs.AtnSetupForm->SelectAnswer(); },
        .ResetAddressLists = [&dialogs] { dialogs.CntListForm->ResetAddressLists(); },
        .ContactListFormShow = [&dialogs] { dialogs.CntListForm->FormShow(); },
        .CloseContactList =
            [&dialogs](bool Asking) { return dialogs.CntListForm->CloseWithMainWindow(Asking); },
        .ContactListShown = [&dialogs] { return dialogs.CntListForm->isVisible(); },
        .ShowContactList = [&dialogs] { dialogs.CntListForm->show(); },
    };
  }

  // AddressingControls: the engine, the decoder and the transmit path its
  // protocol change and transmit controls drive; the caption follows the
  // own call sign; All Call drops a time request as the memo's Clear does;
  // the protocol decides whether a file can be chosen; a right click on an
  // address label opens the contact list.
  {
    AddressingControls& addressing = Form.Addressing();
    AudioEngine& engine = Form.Engine();
    FrameDecoder& decoder = Form.Decoder();
    Transmitter& transmitter = Form.Transmit();
    MessageEditing& editing = Form.Editing();
    // The addressing's protocol change and transmit controls act through these links. They stop
    // output, switch input, rebuild the DSP chain, reset the receiver, and press the held-message
    // and test-tone buttons.
    addressing.Links = {
        .TxActive = [&engine] { return engine.TxActive; },
        .StopTransmission = [&engine] { engine.StopTransmission(); },
        .RxButtonDown = [&engine] { return engine.RxButtonDown(); },
        .SwitchWaveIn = [&engine](bool On) { engine.SwitchWaveIn(On); },
        .FreeDspChain = [&engine] { engine.FreeDspChain(); },
        .CreateDspChain = [&engine] { engine.CreateDspChain(); },
        .ResetReceiver = [&decoder] { decoder.ResetReceiver(); },
        .BeaconOn = [&transmitter] { return transmitter.BeaconOn(); },
        .OfferTestTone = [&transmitter] { transmitter.OfferTestTone(); },
        .SendHeldClick = [&transmitter] { transmitter.SendHeldClick(); },
        .DropHeldClick = [&transmitter] { transmitter.DropHeldClick(); },
    };
    // Every CaptionChanged from the addressing rebuilds the window caption.
    QObject::connect(&addressing, &AddressingControls::CaptionChanged, &Form,
                     &TMainModemForm::RebuildCaption);
    // This is routed to the same handler as the memo's Clear button, so both paths behave alike.
    QObject::connect(&addressing, &AddressingControls::ClearTxRequested, &editing,
                     &MessageEditing::SbClearTxClick);
    // The flag the addressing sends for the current protocol decides whether the editing room
    // allows a file.
    QObject::connect(&addressing, &AddressingControls::FilesAllowed, &editing,
                     &MessageEditing::AllowFiles);
    // A lambda is used instead of the member itself so that the press runs inside Guarded with the
    // pressed button passed on.
    QObject::connect(&addressing, &AddressingControls::AddressLabelPressed, &editing,
                     [&editing](Qt::MouseButton button) {
                       Guarded([&] { editing.LabelCallSignMouseDown(button); });
                     });
  }

  // MessageEditing: nothing is loaded while the engine transmits; the
  // addressing keeps the transmit source; the InBox folder is known once
  // the settings file is read. Clearing the receive window resets the
  // new-message counters and the caption; a selection there becomes
  // Citation's hint.
  {
    MessageEditing& editing = Form.Editing();
    AudioEngine& engine = Form.Engine();
    AddressingControls& addressing = Form.Addressing();
    // Editing asks the engine before loading anything, and tells the addressing whether text or a
    // file now feeds the transmitter.
    editing.Links = {
        .TxActive = [&engine] { return engine.TxActive; },
        .ClearTxSource = [&addressing] { addressing.ClearTxSource(); },
        .SourceIsText = [&addressing] { addressing.SourceIsText(); },
        .SourceIsFile = [&addressing] { addressing.SourceIsFile(); },
        .UpdateTxControls = [&addressing] { addressing.UpdateTxControls(); },
        .InBoxFolder = [&Form] { return Form.Settings().InBoxFolder; },
    };
    // The decoder keeps the new-message counts, and this connection is how clearing the receive
    // window reaches them.
    QObject::connect(&editing, &MessageEditing::ReceivedCleared, &Form.Decoder(),
                     &FrameDecoder::NewMessagesSeen);
    // Caption requests go to the same RebuildCaption the addressing uses.
    QObject::connect(&editing, &MessageEditing::CaptionChanged, &Form,
                     &TMainModemForm::RebuildCaption);
    // The selection handler is connected through Guard, with the editing room as receiver, rather
    // than to the member directly.
    QObject::connect(Form.Controls().Messages.MemoSMSFrom, &QTextEdit::selectionChanged, &editing,
                     Guard(&editing, &MessageEditing::MemoSMSFromSelectionChange));
  }
}
