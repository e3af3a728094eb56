#include "app/MessageEditing.h"

#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTextCursor>
#include <QToolButton>
#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "app/DateTime.h"
#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemDialogs.h"
#include "app/SystemMixer.h"
#include "devices/TMixerControl.h"
#include "settings/TCntListForm.h"
#include "settings/TOptionsView.h"
#include "settings/TPresetForm.h"
#include "shared/TModemSettings.h"
#include "shared/WholeFile.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"
#include "widgets/HandlerGuard.h"
#include "widgets/MouseEvents.h"
#include "widgets/TLazyFileDialog.h"
#include "widgets/WarningBox.h"

namespace {

constexpr int HintLength = 256;  // characters of a selection shown as Citation's hint

// Appends Text to the memo's whole text and puts the caret after it.
void AppendText(QPlainTextEdit& memo, const QString& text) {
  QTextCursor cursor = memo.textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(text);
  memo.setTextCursor(cursor);
}

// The lines of a text file, its bytes taken as Windows-1251 text. Only a
// regular file is read, so a FIFO or a device chosen by mistake is refused
// at once instead of stopping the window.
QString ReadTextFile(const QString& path) {
  std::string bytes;
  if (const int error =
          ReadWholeFile(QFile::encodeName(path).toStdString(), bytes, MaxTextFileBytes);
      error != 0)
    throw std::runtime_error("Cannot read the text file \"" + path.toStdString() +
                             "\": " + WholeFileReason(error, MaxTextFileBytes));
  QString text = FromCp1251(bytes);
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

QString InBoxFailure(const QString& Folder, const QString& Reason) {
  return QStringLiteral("Cannot open the InBox folder \"%1\": %2.").arg(Folder, Reason);
}

}  // namespace

MessageEditing::MessageEditing(EditingWidgets& widgets, QWidget& window, TModemSettings& options,
                               TOptionsView& optionsView, const ModemDialogs& dialogs,
                               MessageDisplay& messages)
    : w(widgets),
      BoxParent(window),
      Options(options),
      OptionsView(optionsView),
      Dialogs(dialogs),
      Messages(messages) {
  for (int n = 1; n <= static_cast<int>(w.SpeedButtons.size()); ++n) {
    OnMousePress(
        w.SpeedButtons[static_cast<std::size_t>(n - 1)], this,
        [this, n](Qt::MouseButton button) { Guarded([&] { SpeedButtonMouseDown(n, button); }); });
  }
  connect(w.SbClearRx, &QToolButton::clicked, this, Guard(this, &MessageEditing::SbClearRxClick));
  connect(w.SbClearTx, &QToolButton::clicked, this, Guard(this, &MessageEditing::SbClearTxClick));
  connect(w.Clear1, &QAction::triggered, this, Guard(this, &MessageEditing::Clear1Click));
  connect(w.SbOpenText, &QPushButton::clicked, this, Guard(this, &MessageEditing::SbOpenTextClick));
  connect(w.mnuOpenText, &QAction::triggered, this, Guard(this, &MessageEditing::SbOpenTextClick));
  connect(w.SbOpenFile, &QPushButton::clicked, this, Guard(this, &MessageEditing::SbOpenFileClick));
  connect(w.mnuOpenFile, &QAction::triggered, this, Guard(this, &MessageEditing::SbOpenFileClick));
  connect(w.SbOpenInBox, &QToolButton::clicked, this,
          Guard(this, &MessageEditing::SbOpenInBoxClick));
  connect(&InBoxOpener, &FolderOpener::Failed, this, &MessageEditing::InBoxNotOpened);
  connect(w.SbLog, &QToolButton::clicked, this, Guard(this, &MessageEditing::SbLogClick));
  connect(w.SbCitation, &QToolButton::clicked, this, Guard(this, &MessageEditing::SbCitationClick));
  connect(w.mnuSaveLog, &QAction::triggered, this, Guard(this, &MessageEditing::mnuSaveLogClick));

  w.tbMain->setStyle(&SliderStyle);
  connect(w.tbMain, &QSlider::valueChanged, this, Guard(this, &MessageEditing::tbMainChange));
  connect(w.Mixer1, &TMixerControl::OnControlChange, this,
          Guard(this, &MessageEditing::Mixer1ControlChange));
  connect(w.Mixer1, &TMixerControl::Warning, this, &MessageEditing::ShowMixerWarning);
  OnMousePress(w.ImageSnd, this,
               [this](Qt::MouseButton button) { Guarded([&] { ImageSndMouseDown(button); }); });
  OnDoubleClick(w.ImageAWS, this, Guard(this, &MessageEditing::ImageAWSDblClick));
  OnDoubleClick(w.ImageNoAWS, this, Guard(this, &MessageEditing::ImageNoAWSDblClick));
  connect(w.mnuContactList, &QAction::triggered, this,
          Guard(this, &MessageEditing::mnuContactListClick));
}

// The slider outlives this room; it goes back to the application's style.
MessageEditing::~MessageEditing() { w.tbMain->setStyle(nullptr); }

void MessageEditing::ShowWindow(QWidget* Window) {
  Window->show();
  Window->raise();
  Window->activateWindow();
}

void MessageEditing::SpeedButtonMouseDown(int Number, Qt::MouseButton Button) {
  TPresetForm& presets = *Dialogs.PresetForm;
  if (Button == Qt::RightButton) {
    ShowWindow(&presets);
    return;
  }
  if (w.MemoSMS->isReadOnly()) return;  // a file or a time request is prepared
  AppendText(*w.MemoSMS, presets.PresetText(Number));
}

void MessageEditing::SbClearRxClick() {
  emit ReceivedCleared();
  Messages.Clear();
  emit CaptionChanged();
}

void MessageEditing::SbClearTxClick() {
  Links.ClearTxSource();
  w.MemoSMS->setFocus();
  Links.UpdateTxControls();
}

void MessageEditing::Clear1Click() { SbClearTxClick(); }

QString MessageEditing::ChooseFile() {
  QFileDialog& dialog = w.OpenDialog->Dialog();
  if (dialog.exec() != QDialog::Accepted) return {};
  const QString path = dialog.selectedFiles().value(0);
  QCoreApplication::processEvents();  // what the device side queued meanwhile
  return path;
}

void MessageEditing::SbOpenTextClick() {
  if (Links.TxActive()) return;
  const QString path = ChooseFile();
  if (path.isEmpty() || !QFileInfo::exists(path)) return;
  // Read first: a file that cannot be read leaves the memo and the source
  // as they were.
  const QString text = ReadTextFile(path);
  // A loaded text is sent as a text, not as the body of a time request.
  Links.SourceIsText();
  w.MemoSMS->setReadOnly(false);
  w.MemoSMS->setPlainText(text);
  Links.UpdateTxControls();
}

void MessageEditing::SbOpenFileClick() {
  if (Links.TxActive()) return;
  const QString path = ChooseFile();
  if (path.isEmpty()) return;
  TxFilePath = QFile::encodeName(path).toStdString();
  if (!QFileInfo::exists(path)) {
    TxFilePath.clear();
    return;
  }
  // A chosen file is sent as a file, not as the body of a time request.
  Links.SourceIsFile();
  w.MemoSMS->setPlainText(QStringLiteral("File : ") + QFileInfo(path).fileName());
  w.MemoSMS->setReadOnly(true);
  Links.UpdateTxControls();
}

// The opener's own failure comes later, when it has ended: it is told in a
// box that waits for no answer, as the operator may be busy with another
// window by then.
void MessageEditing::SbOpenInBoxClick() {
  const std::filesystem::path inBox = Links.InBoxFolder();
  std::error_code error;
  QString reason;
  if (!std::filesystem::is_directory(inBox, error)) {
    reason = error ? QString::fromStdString(error.message()) : QStringLiteral("it is not a folder");
  } else {
    reason = InBoxOpener.Open(inBox);
  }
  if (!reason.isEmpty())
    ShowWarning(ToCp1251(InBoxFailure(QString::fromStdString(inBox.string()), reason)));
}

void MessageEditing::InBoxNotOpened(const QString& Folder, const QString& Answer) {
  InBoxWarning.Show(&BoxParent, InBoxFailure(Folder, Answer));
}

void MessageEditing::SbLogClick() { Messages.ShowLog(); }

void MessageEditing::SbCitationClick() {
  const QString selection = Messages.Selection();
  if (w.MemoSMS->isReadOnly() || selection.isEmpty()) return;
  // A line of its own: after a line break unless the text is empty or
  // already ends with one.
  const QString line = QLatin1Char('"') + selection + QLatin1Char('"');
  const QString text = w.MemoSMS->toPlainText();
  AppendText(*w.MemoSMS, text.isEmpty() || text.endsWith(QLatin1Char('\n'))
                             ? line + QLatin1Char('\n')
                             : QLatin1Char('\n') + line);
}

void MessageEditing::MemoSMSFromSelectionChange() {
  const QString selection = Messages.Selection();
  w.SbCitation->setToolTip(selection.size() < HintLength
                               ? selection
                               : selection.left(HintLength) + QStringLiteral(" ..."));
}

void MessageEditing::mnuSaveLogClick() {
  if (Links.TxActive()) return;
  // The start time's name that the log gets at exit, with its extension.
  QFileDialog& dialog = w.SaveLogDialog->Dialog();
  dialog.selectFile(FromCp1251(NowText()) + QStringLiteral(".txt"));
  // A cancelled dialog leaves LogSaved as it was, so the log is still saved
  // at exit.
  if (dialog.exec() != QDialog::Accepted) return;
  const QString path = dialog.selectedFiles().value(0);
  if (path.isEmpty()) return;
  Messages.Log().SaveToFile(QFile::encodeName(path).toStdString());
}

void MessageEditing::ShowVolume(int Position) {
  w.LabelSBVol->setText(VolumeLabelText(Position));
  w.LabelSBVol->adjustSize();
  SetFontColor(w.LabelSBVol, VolumeLabelColor(Position));
}

// The mixer is opened at start, before the main window is up, and again at
// each choice of the output device: the box does not wait for an answer,
// and one box shows the latest failure.
void MessageEditing::ShowMixerWarning(const QString& Text) { MixerWarning.Show(&BoxParent, Text); }

void MessageEditing::tbMainChange() {
  if (MixerUpdating) return;  // the slider is following the mixer
  const int position = w.tbMain->value();
  w.Mixer1->SetControlValue(MixerVolume, MixerVolumeOf(position));
  ShowVolume(position);
}

void MessageEditing::Mixer1ControlChange() {
  MixerUpdating = true;
  const int position = SliderPositionOf(w.Mixer1->GetControlValue(MixerVolume));
  w.tbMain->setValue(position);
  ShowVolume(position);
  MixerUpdating = false;
}

void MessageEditing::ImageSndMouseDown(Qt::MouseButton Button) {
  if (Button != Qt::LeftButton && Button != Qt::RightButton) return;
  if (!StartSystemMixer(Button == Qt::RightButton ? TMixerSide::Recording : TMixerSide::Playback))
    ShowWarning(ToCp1251(NoSystemMixerText));
}

void MessageEditing::ImageAWSDblClick() {
  w.ImageAWS->hide();
  Options.AWS = false;
  OptionsView.ShowAWS();
}

void MessageEditing::ImageNoAWSDblClick() {
  w.ImageAWS->show();
  Options.AWS = true;
  OptionsView.ShowAWS();
}

void MessageEditing::LabelCallSignMouseDown(Qt::MouseButton Button) {
  if (Button == Qt::RightButton) mnuContactListClick();
}

void MessageEditing::mnuContactListClick() { ShowWindow(Dialogs.CntListForm); }

void MessageEditing::AllowFiles(bool Allowed) {
  w.SbOpenFile->setEnabled(Allowed);
  w.mnuOpenFile->setEnabled(Allowed);
}

std::string MessageEditing::TxText() const {
  QString text = w.MemoSMS->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  return ToCp1251(text);
}

void MessageEditing::OfferLog() {
  w.SbLog->setEnabled(true);
  w.mnuSaveLog->setEnabled(true);
}

void MessageEditing::SetMessageFolders(const std::filesystem::path& InBox,
                                       const std::filesystem::path& OutBox,
                                       const std::filesystem::path& LogFiles) {
  const auto text = [](const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
  };
  w.SaveDialog->SetDirectory(text(InBox));
  w.OpenDialog->SetDirectory(text(OutBox));
  w.SaveLogDialog->SetDirectory(text(LogFiles));
}

void MessageEditing::ShowAws(bool Audible) { w.ImageAWS->setVisible(Audible); }

void MessageEditing::ShowPresetHint(int Number, const std::string& Text) {
  w.SpeedButtons.at(static_cast<std::size_t>(Number - 1))->setToolTip(FromCp1251(Text));
}

int MessageEditing::Volume() const { return w.tbMain->value(); }

void MessageEditing::OpenMixer(int Device) {
  MixerOpen = w.Mixer1->Open(static_cast<std::uint8_t>(Device));
}

void MessageEditing::CloseMixer() {
  w.Mixer1->Close();
  MixerOpen = false;
}
