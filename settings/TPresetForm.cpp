#include "settings/TPresetForm.h"

#include <QFormLayout>
#include <QLineEdit>

#include "settings/TMainWindowLink.h"
#include "shared/SharedState.h"
#include "widgets/CaptionWidth.h"
#include "widgets/Cp1251.h"

TPresetForm::TPresetForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
  // One blank, "Preset" and ten blanks: the caption that told another start
  // of the program that one was running.
  setWindowTitle(QStringLiteral(" Preset          "));
  auto* form = new QFormLayout(this);
  for (std::size_t i = 0; i < Edits.size(); ++i) {
    Edits[i] = new QLineEdit(this);
    Edits[i]->setMaxLength(100);
    form->addRow(QStringLiteral("T%1 :").arg(i + 1), Edits[i]);
    connect(Edits[i], &QLineEdit::textChanged, this, &TPresetForm::Edit1Change);
  }
  FitCaption(*this);
}

void TPresetForm::Edit1Change() {
  for (std::size_t i = 0; i < Edits.size(); ++i) {
    Shared.Options.T[i] = ToCp1251(Edits[i]->text());
    MainWindow.SetPresetHint(static_cast<int>(i) + 1, Shared.Options.T[i]);
  }
}

// Each change writes every edit back: the texts are taken first.
void TPresetForm::ShowStoredTexts() {
  const std::array<std::string, 9> texts = Shared.Options.T;
  for (std::size_t i = 0; i < Edits.size(); ++i) Edits[i]->setText(FromCp1251(texts[i]));
}
