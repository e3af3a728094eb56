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
#include "app/SettingsFile.h"
#include "app/TMainModemForm.h"
#include "app/Transmitter.h"
#include "widgets/HandlerGuard.h"

void WireRooms(TMainModemForm& Form) {
  // AudioEngine: the protocol it listens on, the decoder's per-buffer
  // entries, the transmitter around the output.
  {
    AudioEngine& engine = Form.Engine();
    AddressingControls& addressing = Form.Addressing();
    FrameDecoder& decoder = Form.Decoder();
    Transmitter& transmitter = Form.Transmit();
    engine.Links = {
        .ProtocolInForce = [&addressing] { return addressing.ProtocolSettings(); },
        .VectorChosen = [&Form] { return Form.Shared().Options.ShowVector; },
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

  // Transmitter: the protocol and the addressing it sends with, the
  // controls of the addressing it disables and gives back around a
  // transmission, the memo's text and the chosen file.
  {
    Transmitter& transmitter = Form.Transmit();
    AddressingControls& addressing = Form.Addressing();
    MessageEditing& editing = Form.Editing();
    const MainFormControls& controls = Form.Controls();
    transmitter.Links = {
        .Protocol = [&addressing] { return addressing.Protocol; },
        .ProtocolSettings = [&addressing] { return addressing.ProtocolSettings(); },
        .ChainRebuilding = [&addressing] { return addressing.ChainRebuilding; },
        .ChooseTestTone = [&addressing](const QString& Name) { addressing.ChooseTestTone(Name); },
        .ReadProtocolMenu = [&addressing] { addressing.ReadProtocolMenu(); },
        .EnableProtocolMenu = [&addressing](bool Enabled) { addressing.EnableProtocolMenu(Enabled); },
        .AllowProtocolChange =
            [&addressing](bool Allowed) { addressing.ProtocolChangeAllowed = Allowed; },
        .UpdateTxControls = [&addressing] { addressing.UpdateTxControls(); },
        .TextMode = [&addressing] { return addressing.TxTextMode; },
        .FileMode = [&addressing] { return addressing.TxFileMode; },
        .TimeRequested = [&addressing] { return addressing.TimeRequestPending; },
        .Addresses = [&addressing] { return addressing.TxAddresses(); },
        .TimeSyncOffered = [&addressing] { return addressing.TimeSyncOffered(); },
        .FrameSettings =
            [&Form, &controls](std::function<void(std::string_view)> ShowWarning) {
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
  // that show what a received frame did, the automatic answer.
  {
    FrameDecoder& decoder = Form.Decoder();
    AddressingControls& addressing = Form.Addressing();
    Transmitter& transmitter = Form.Transmit();
    MessageEditing& editing = Form.Editing();
    const MainFormControls& controls = Form.Controls();
    decoder.Links = {
        .Protocol = [&addressing] { return addressing.Protocol; },
        .FrameSettings =
            [&Form, &addressing, &controls](std::int64_t Arrival) {
              TSharedState& shared = Form.Shared();
              return ReceiveFrameSettings(
                  {shared, *controls.Addressing.cbGroup, *controls.Addressing.cbCallSign},
                  addressing.Protocol, shared.Options.DisableAllCall == 1, Arrival);
            },
        .Audible = [&Form] { return Form.Shared().Options.AWS; },
        .AutoanswerOn = [&addressing] { return addressing.AutoanswerOn(); },
        .TimeRequested = [&addressing] { return addressing.TimeRequestPending; },
        .TimeAnswered = [&addressing] { addressing.TimeRequestPending = false; },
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
    };
    decoder.SendAnswer = [&transmitter] { transmitter.SendAutomaticAnswer(); };
  }

  // SettingsFile: whether a signal started the close, and the caption.
  Form.Settings().Links = {
      .ClosingBySignal = [&Form] { return Form.ClosingBySignal(); },
      .RebuildCaption = [&Form] { Form.RebuildCaption(); },
  };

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
    };
    QObject::connect(&addressing, &AddressingControls::CaptionChanged, &Form,
                     &TMainModemForm::RebuildCaption);
    QObject::connect(&addressing, &AddressingControls::ClearTxRequested, &editing,
                     &MessageEditing::SbClearTxClick);
    QObject::connect(&addressing, &AddressingControls::FilesAllowed, &editing,
                     &MessageEditing::AllowFiles);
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
    editing.Links = {
        .TxActive = [&engine] { return engine.TxActive; },
        .ClearTxSource = [&addressing] { addressing.ClearTxSource(); },
        .SourceIsText = [&addressing] { addressing.SourceIsText(); },
        .SourceIsFile = [&addressing] { addressing.SourceIsFile(); },
        .UpdateTxControls = [&addressing] { addressing.UpdateTxControls(); },
        .InBoxFolder = [&Form] { return Form.Settings().InBoxFolder; },
    };
    QObject::connect(&editing, &MessageEditing::ReceivedCleared, &Form.Decoder(),
                     &FrameDecoder::NewMessagesSeen);
    QObject::connect(&editing, &MessageEditing::CaptionChanged, &Form,
                     &TMainModemForm::RebuildCaption);
    QObject::connect(Form.Controls().Messages.MemoSMSFrom, &QTextEdit::selectionChanged, &editing,
                     Guard(&editing, &MessageEditing::MemoSMSFromSelectionChange));
  }
}
