#include "app/FrameDecoder.h"

#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <cstddef>
#include <memory>
#include <optional>

#include "app/DateTime.h"
#include "app/EventWait.h"
#include "app/InBoxFile.h"
#include "app/MainFormControls.h"
#include "app/MessageLog.h"
#include "devices/WaveDevices.h"
#include "shared/SharedState.h"
#include "widgets/Cp1251.h"
#include "widgets/HandlerGuard.h"

namespace {

constexpr int TimedAnswerTones[] = {2500, 1500, 2500};
constexpr int AnswerTones[] = {1500, 2000};
constexpr int MessageTones[] = {2500, 3500, 1500, 2000, 3000};

// The desktop's own sound output, where the signals go.
const std::string DesktopOutput = "default";
// How long a signal may take beyond its tones before it is given up, ms.
constexpr int SignalSlackMs = 1000;
// How long a decode waits for its file to be written, ms.
constexpr int SaveWaitMs = 10000;
// The pause before an automatic answer, ms: shorter after the five tones.
constexpr int AnswerPauseMs = 250;
constexpr int AnswerPauseAfterTonesMs = 125;

void ProcessMessages() { QCoreApplication::processEvents(); }

// A header character as the text the log and the answer take: empty for a
// header that is too short.
std::string Letter(char c) { return c == '\0' ? std::string() : std::string(1, c); }

}  // namespace

FrameDecoder::FrameDecoder(QWidget& BoxParent, DecoderWidgets& Widgets, TSharedState& Shared,
                           TReceiver& Receiver)
    : SetClock(SetClockFromTimestamp),
      parent_(BoxParent),
      w(Widgets),
      shared_(Shared),
      receiver_(Receiver) {
  Beep = [this](std::span<const int> tones) { PlaySignal(tones); };
}

std::optional<TAnswerDue> FrameDecoder::PendingAnswer() const {
  if (!autoAnswerPending_) return std::nullopt;
  return TAnswerDue{lastRxKind_, lastRxFrom_};
}

void FrameDecoder::AnswerDue(const TAnswerDue& Answer) {
  lastRxKind_ = Answer.Kind;
  lastRxFrom_ = Answer.From;
  autoAnswerPending_ = true;
}

void FrameDecoder::ForgetAnswered() {
  lastRxKind_.clear();
  lastRxFrom_.clear();
  autoAnswerPending_ = false;
}

void FrameDecoder::ResetReceiver() {
  receiver_.Reset();
  ShowReceiverIdle();
}

void FrameDecoder::ShowReceiverIdle() {
  w.imgFrs->hide();
  if (!receiver_.Synced()) {
    w.imgSync->hide();
    Links.ShowReception(false);
  }
  Links.PaintVector();
  Links.OfferTx();
  RxDecoding = decodeDepth > 0;
}

void FrameDecoder::DetectFrame() {
  const TDetectorResult result = receiver_.Detect(Links.Protocol());
  if (result.Synced) {
    Links.ShowReception(true);
    RxTimeStamp = receiver_.ArrivalStamp();
  }
  if (result.Receiving) w.imgSync->show();
  if (result.Reset) ShowReceiverIdle();
  if (!result.DecodeDue) return;
  if (shared_.VectorDisplayOn) Links.ClearVector();
  DecodeFrame();
}

void FrameDecoder::CheckReceiverLimits() {
  if (receiver_.CheckLimits()) ShowReceiverIdle();
}

void FrameDecoder::DecodeFrame() {
  // From here on the receiver collects the next frame.
  TTakenFrame frame = receiver_.TakeFrame();
  // A frame that ends while a received file is being written waits for the
  // write, so that messages are shown and logged in the order they came;
  // the decode that ends with no write pending takes the waiting ones.
  if (savesAwaited > 0) {
    Postponed.push_back(std::move(frame));
    ShowReceiverIdle();
    return;
  }
  DecodeOne(frame);
  while (savesAwaited == 0 && !Postponed.empty()) {
    const TTakenFrame next = std::move(Postponed.front());
    Postponed.pop_front();
    DecodeOne(next);
  }
}

void FrameDecoder::DecodeOne(const TTakenFrame& Frame) {
  ++decodeDepth;
  RxDecoding = true;
  // A decode nested in another one's pause leaves the outer frame's answer
  // standing; it is the outer decode's to send.
  if (decodeDepth == 1) DropAnswer();
  for (std::string* field :
       {&RxTime, &RxHeader, &RxRand1, &RxRand2, &RxFrom, &RxGroup, &RxFor, &RxFileName, &RxBody})
    field->clear();
  GuardedLatest(DecodeFailure, &parent_, [&] { DecodeTaken(Frame); });
  --decodeDepth;
  ShowReceiverIdle();
}

void FrameDecoder::DecodeTaken(const TTakenFrame& Frame) {
  const TRxFrameSettings settings = Links.FrameSettings(Frame.RxTimeStamp);
  const TRxFrame frame = ::DecodeFrame(Frame.FrameSymbols, settings);
  if (frame.ErrorsCorrected) {
    const int n = *frame.ErrorsCorrected;
    Links.ShowFrameStatus(n == -1 ? QStringLiteral(" ERROR")
                                  : QStringLiteral(" Errors Corrected : %1").arg(n));
  }
  if (frame.Status == TRxFrameStatus::NoKeyFits) return;
  lastRxFrom_ = frame.RxFrom;
  lastRxKind_ = Letter(frame.Kind());
  if (frame.Status != TRxFrameStatus::Accepted) return;
  RxTime = frame.RxTime;
  RxHeader = frame.RxHeader;
  RxRand1 = frame.RxRand1;
  RxRand2 = frame.RxRand2;
  RxFrom = frame.RxFrom;
  RxGroup = frame.RxGroup;
  RxFor = frame.RxFor;
  RxFileName = frame.RxFileName;
  RxBody = frame.RxBody;
  ActOnFrame(frame, settings.CallSignText);
}

void FrameDecoder::ActOnFrame(const TRxFrame& Frame, const std::string& CallSign) {
  const char kind = Frame.Kind();
  const bool audible = Links.Audible();
  bool skew = Frame.Skew;
  bool fiveBeeps = false;

  if (skew && ClockOkShown && (kind == 'F' || kind == 'T'))
    ShowClockOk(false);
  else if (!skew && !ClockOkShown)
    ShowClockOk(true);

  if (kind == '$' && Frame.RxFor == CallSign && Links.TimeRequested() && SetClock(Frame.RxTime)) {
    Links.ClearTx();
    ProcessMessages();
    RxTimeStamp = shared_.Clock.ReadStamp();
    ShowClockOk(true);
    Links.TimeAnswered();
    skew = false;
    if (audible) AudibleSignal(TimedAnswerTones);
  }
  if (kind == 'A' && audible) AudibleSignal(AnswerTones);
  // Saved first, so that a file that did not arrive is not answered.
  const bool delivered = kind != 'F' || SaveReceivedFile(Frame);
  bool answerDue = false;
  if (kind == 'T' || kind == 'F' || kind == 'S') {
    if (delivered && Frame.RxFor == CallSign && Links.AutoanswerOn()) {
      autoAnswerPending_ = true;
      answerDue = true;
    }
    if (audible) {
      AudibleSignal(MessageTones);
      fiveBeeps = true;
    }
  }

  const std::string timeText = TimestampToLocalText(Frame.RxTime);
  RxTime = timeText;
  if (kind == 'T') ++NewSMSCount;
  if (kind == 'F' && delivered) ++NewFileCount;
  Links.CountsChanged();
  Links.Received(
      Letter(kind), Letter(Frame.Digit()), skew,
      {Frame.RxFrom, Frame.RxGroup, Frame.RxFor, Frame.RxFileName, Frame.RxBody, timeText});
  if (answerDue) AnswerFrame(Letter(kind), Frame.RxFrom, fiveBeeps);
  Links.LogOffered();
}

void FrameDecoder::ShowClockOk(bool Ok) {
  Links.ShowClockOk(Ok);
  ClockOkShown = Ok;
}

void FrameDecoder::AudibleSignal(std::span<const int> FrequenciesHz) {
  ProcessMessages();
  Beep(FrequenciesHz);
  ProcessMessages();
}

void FrameDecoder::PlaySignal(std::span<const int> FrequenciesHz) {
  // A VOX-keyed radio on that output would put the tones on the air.
  const std::vector<std::string> outputs = WaveDevicePcms(TWaveDirection::Output);
  const int transmitter = Links.OutputDevice();
  if (transmitter >= 0 && static_cast<std::size_t>(transmitter) < outputs.size() &&
      outputs[static_cast<std::size_t>(transmitter)] == DesktopOutput)
    return;
  const auto over = [this] { return !beeper.Busy(); };
  WaitForEvents(SignalSlackMs, over);  // a nested decode's signal may still sound
  if (!beeper.Play(FrequenciesHz, DesktopOutput)) return;
  WaitForEvents(static_cast<int>(FrequenciesHz.size()) * 100 + SignalSlackMs, over);
  beeper.Stop();
}

// The file is written on the InBox writer's thread; the decode waits for it
// as it waits for its signals, processing events, so that the sound buffers
// go on being handled meanwhile. A save that outlasts the wait is no longer
// waited for: the message goes on unanswered, and the file is counted when
// it lands, or its failure shown.
bool FrameDecoder::SaveReceivedFile(const TRxFrame& Frame) {
  const std::string name = QFile::encodeName(FromCp1251(InBoxName(Frame.RxFileName))).toStdString();
  struct TWait {
    bool Waiting = true;
    std::optional<bool> Saved;
  };
  const auto wait = std::make_shared<TWait>();
  const auto done = [this, wait](const TInBoxWriter::TResult& Result) {
    wait->Saved = Result.Saved;
    if (!Result.Saved) {
      ShowSaveFailure(Result.Failure);
    } else if (!wait->Waiting) {
      ++NewFileCount;
      Links.CountsChanged();
    }
  };
  if (!Writer.Save(Links.InBoxFolder(), name, Frame.RxBody, done)) {
    ShowSaveFailure("Cannot save the received file \"" + name +
                    "\": too many received files are waiting to be written");
    return false;
  }
  ++savesAwaited;
  WaitForEvents(SaveWaitMs, [&wait] { return wait->Saved.has_value(); });
  --savesAwaited;
  wait->Waiting = false;
  return wait->Saved.value_or(false);
}

// One box, kept up to date while it is open: how many files were lost and
// why the last one was. The text names the file in the file system's
// bytes and the system's reason, both UTF-8.
void FrameDecoder::ShowSaveFailure(const std::string& Why) {
  if (!SaveWarning.Showing()) SaveFailures = 0;
  ++SaveFailures;
  QString text = QString::fromUtf8(Why) + QLatin1Char('.');
  if (SaveFailures > 1)
    text =
        QStringLiteral("%1 received files could not be saved. The last one:\n").arg(SaveFailures) +
        text;
  SaveWarning.Show(&parent_, text);
}

void FrameDecoder::AnswerFrame(const std::string& Kind, const std::string& From, bool FiveBeeps) {
  Links.ShowReception(false);
  WaitForEvents(FiveBeeps ? AnswerPauseAfterTonesMs : AnswerPauseMs);
  // A click of TX meanwhile may have sent the answer already, or dropped it.
  if (!autoAnswerPending_) return;
  Links.StopTransmission();
  // The stop processes events as well: the window may have closed
  // meanwhile, which drops the answer.
  if (!autoAnswerPending_) return;
  Links.OfferTx();
  // A decode nested in the pause has left its own frame's kind and sender.
  AnswerDue({Kind, From});
  SendAnswer();
}
