#include "settings/TFirstPassForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QShowEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include "settings/PasswordControls.h"
#include "settings/TCntListForm.h"
#include "shared/SharedState.h"
#include "widgets/CaptionWidth.h"
#include "widgets/Cp1251.h"
#include "widgets/HandlerGuard.h"
#include "widgets/WarningBox.h"

TFirstPassForm::TFirstPassForm(TCntListForm& cntListForm, TSharedState& shared, QWidget* parent)
    : QDialog(parent), CntListForm(cntListForm), Shared(shared) {
  setWindowTitle(QStringLiteral("Contact List Password:"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);

  const QString defaultPassword = FromCp1251(Shared.NetworkKeys.DefaultContactListPassword);
  Edit1 = NewPasswordEdit(this);
  Edit2 = NewPasswordEdit(this);
  Edit1->setText(defaultPassword);
  Edit2->setText(defaultPassword);
  SpeedButton1 = NewPasswordButton(QStringLiteral("Ok"), this);
  SpeedButton1->setEnabled(false);
  SpeedButton3 = NewPasswordButton(QStringLiteral("Default"), this);
  SpeedButton2 = NewPasswordButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(SpeedButton3);
  buttons->addWidget(SpeedButton2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Edit1);
  layout->addWidget(Edit2);
  layout->addLayout(buttons);
  FitCaption(*this);

  connect(Edit1, &QLineEdit::textChanged, this, &TFirstPassForm::Edit1Change);
  connect(Edit2, &QLineEdit::textChanged, this, &TFirstPassForm::Edit1Change);
  connect(Edit2, &QLineEdit::returnPressed, this, Guard(this, &TFirstPassForm::Edit2KeyDown));
  connect(SpeedButton1, &QToolButton::clicked, this,
          Guard(this, &TFirstPassForm::SpeedButton1Click));
  connect(SpeedButton2, &QToolButton::clicked, this, &TFirstPassForm::SpeedButton2Click);
  connect(SpeedButton3, &QToolButton::clicked, this,
          Guard(this, &TFirstPassForm::SpeedButton3Click));
}

bool TFirstPassForm::BothEmpty() const {
  return Edit1->text().isEmpty() && Edit2->text().isEmpty();
}

void TFirstPassForm::FormShow() { SpeedButton1->setEnabled(false); }

void TFirstPassForm::Edit1Change() {
  SpeedButton1->setEnabled(Edit1->text() == Edit2->text() && !BothEmpty());
}

void TFirstPassForm::Edit2KeyDown() {
  if (SpeedButton1->isEnabled() || BothEmpty()) SpeedButton1Click();
}

void TFirstPassForm::SpeedButton1Click() {
  const std::string first = ToCp1251(Edit1->text());
  if (first == ToCp1251(Edit2->text())) {
    // An empty password would be the all-zero key: the key store would
    // open for anyone.
    if (first.empty()) {
      ShowWarning("Empty Password.");
      return;
    }
    if (first == Shared.NetworkKeys.DefaultContactListPassword && !StoreDefaultInUseFirst()) return;
    CntListForm.SaveContactListWith(first);
    Shared.PasswordAccepted = true;
  }
  CntListForm.SetDefaultPasswordInUse(Shared.ContactListPassword ==
                                      Shared.NetworkKeys.DefaultContactListPassword);
  close();
}

void TFirstPassForm::SpeedButton2Click() { close(); }

void TFirstPassForm::SpeedButton3Click() {
  const std::string& defaultPassword = Shared.NetworkKeys.DefaultContactListPassword;
  Edit1->setText(FromCp1251(defaultPassword));
  Edit2->setText(FromCp1251(defaultPassword));
  if (!StoreDefaultInUseFirst()) return;
  CntListForm.SaveContactListWith(defaultPassword);
  Shared.PasswordAccepted = true;
  close();
}

// Back to the default password, "DefWord" is stored before the file is
// written with it. So a crash between the two writes, or a settings file
// that cannot be written, leaves the file under the operator's own password
// with a start that tries the default one and then asks for the own; never
// a file under the default password with a start that asks the operator
// for a password the operator never chose.
bool TFirstPassForm::StoreDefaultInUseFirst() { return CntListForm.SetDefaultPasswordInUse(true); }

void TFirstPassForm::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  if (!Event->spontaneous()) FormShow();
}
