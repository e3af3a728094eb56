#include "settings/TPresetForm.h"

#include <QFormLayout>
#include <QLineEdit>

TPresetForm::TPresetForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
  setWindowTitle(QStringLiteral(" Preset          "));
  auto* form = new QFormLayout(this);
  for (std::size_t i = 0; i < Edits.size(); ++i) {
    Edits[i] = new QLineEdit(this);
    Edits[i]->setMaxLength(100);
    form->addRow(QStringLiteral("T%1 :").arg(i + 1), Edits[i]);
  }
}

void TPresetForm::Edit1Change() {}
