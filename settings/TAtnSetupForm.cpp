/*
 * Autoanswer setup dialog whose rows pair a radio button with an edit. An edit's change stores its
 * text, in Windows-1251, in Shared.Options.A at the row's index. Checking a row greys the other
 * edits, reddens its own and stores its 1-based number in Shared.AnswerIndex. Either change then
 * rebuilds Shared.AnswerText and the main window's hint from the checked row.
 */
#include "settings/TAtnSetupForm.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "settings/TMainWindowLink.h"
#include "shared/SharedState.h"
#include "widgets/CaptionWidth.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"

TAtnSetupForm::TAtnSetupForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
  setWindowTitle(QStringLiteral("Autoanswer Setup"));
  auto* grid = new QGridLayout(this);
  QFont italic(QStringLiteral("Liberation Mono"));
  italic.setItalic(true);
  for (std::size_t i = 0; i < Edits.size(); ++i) {
    RadioButtons[i] = new QRadioButton(this);
    Edits[i] = new QLineEdit(this);
    Edits[i]->setMaxLength(128);
    Edits[i]->setFont(italic);
    grid->addWidget(RadioButtons[i], static_cast<int>(i), 0);
    grid->addWidget(Edits[i], static_cast<int>(i), 1);
  }
  RadioButtons[0]->setChecked(true);
  FitCaption(*this);
  // Connected after the first check, so that creation leaves AnswerText as
  // the settings file gave it.
  for (std::size_t i = 0; i < Edits.size(); ++i) {
    // A new check also unchecks the old one: the handler runs for the new.
    connect(RadioButtons[i], &QRadioButton::toggled, this, [this](bool checked) {
      if (checked) RadioButton1Click();
    });
    connect(Edits[i], &QLineEdit::textChanged, this,
            [this, i](const QString& text) { Shared.Options.A[i] = ToCp1251(text); });
    // Runs on any row's change but reads only the checked row.
    connect(Edits[i], &QLineEdit::textChanged, this, &TAtnSetupForm::Edit1Change);
  }
}

void TAtnSetupForm::ShowStoredTexts() {
  // Each setText fires textChanged, which writes Options.A[i] back and reruns Edit1Change.
  const std::array<std::string, 9> texts = Shared.Options.A;
  for (std::size_t i = 0; i < Edits.size(); ++i) Edits[i]->setText(FromCp1251(texts[i]));
}

int TAtnSetupForm::CheckedAnswer() const {
  for (std::size_t i = 0; i < RadioButtons.size(); ++i)
    if (RadioButtons[i]->isChecked()) return static_cast<int>(i);
  return -1;
}

void TAtnSetupForm::SelectAnswer() {
  // AnswerIndex is 1-based: 3 checks RadioButtons[2]; 0 or too large keeps the present check.
  if (Shared.AnswerIndex >= 1 && Shared.AnswerIndex <= static_cast<int>(RadioButtons.size()))
    RadioButtons[static_cast<std::size_t>(Shared.AnswerIndex - 1)]->setChecked(true);
  // Called directly since toggled does not fire when the row was already checked.
  RadioButton1Click();
}

void TAtnSetupForm::RadioButton1Click() {
  for (QLineEdit* edit : Edits) SetFontColor(edit, QColor(128, 128, 128));
  const int checked = CheckedAnswer();
  if (checked >= 0) SetFontColor(Edits[static_cast<std::size_t>(checked)], QColor(255, 0, 0));
  // No check gives 0.
  Shared.AnswerIndex = checked + 1;
  Edit1Change();
}

void TAtnSetupForm::Edit1Change() {
  MainWindow.SetAutoanswerHint("");
  const int checked = CheckedAnswer();
  std::string text =
      checked >= 0 ? ToCp1251(Edits[static_cast<std::size_t>(checked)]->text()) : std::string();
  // An empty checked edit, or none checked, gives NoAnswerText and leaves the hint cleared.
  if (text.empty()) text = NoAnswerText;
  Shared.AnswerText = text;
  if (text != NoAnswerText) MainWindow.SetAutoanswerHint(text);
}

void TAtnSetupForm::FormShow() {
  const int checked = CheckedAnswer();
  if (checked < 0) return;
  QLineEdit* edit = Edits[static_cast<std::size_t>(checked)];
  edit->setFocus(Qt::OtherFocusReason);
  edit->deselect();
  // Cursor after the last character, nothing selected.
  edit->setCursorPosition(static_cast<int>(edit->text().size()));
}

void TAtnSetupForm::setVisible(bool Visible) {
  // Read before the base call changes it, so only a hidden-to-shown change focuses the edit.
  const bool showing = Visible && isHidden();
  QDialog::setVisible(Visible);
  if (showing) FormShow();
}
