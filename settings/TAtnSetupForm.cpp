#include "settings/TAtnSetupForm.h"

#include <QGridLayout>
#include <QLineEdit>
#include <QRadioButton>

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
}

void TAtnSetupForm::SelectAnswer() {}
void TAtnSetupForm::RadioButton1Click() {}
void TAtnSetupForm::Edit1Change() {}
