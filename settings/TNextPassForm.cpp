/*
 * Asks for the contact-list password and hands it on: Ok or Enter stores the typed text, converted
 * to Windows-1251, as the shared contact-list password, has the contact list load its file, then
 * closes; Cancel only closes. The contact list judges the password. Default-password use is
 * switched off only when the load was accepted with a password other than the network keys'
 * default.
 */
#include "settings/TNextPassForm.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "settings/PasswordControls.h"
#include "settings/TCntListForm.h"
#include "shared/SharedState.h"
#include "widgets/CaptionWidth.h"
#include "widgets/Cp1251.h"
#include "widgets/HandlerGuard.h"

TNextPassForm::TNextPassForm(TCntListForm& cntListForm, TSharedState& shared, QWidget* parent)
    : QDialog(parent), CntListForm(cntListForm), Shared(shared) {
  setWindowTitle(QStringLiteral("Contact List Password:"));
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setModal(false);

  Edit1 = NewPasswordEdit(this);
  SpeedButton1 = NewPasswordButton(QStringLiteral("Ok"), this);
  SpeedButton2 = NewPasswordButton(QStringLiteral("Cancel"), this);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(SpeedButton1);
  buttons->addWidget(SpeedButton2);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(Edit1);
  layout->addLayout(buttons);
  FitCaption(*this);

  connect(SpeedButton1, &QToolButton::clicked, this,
          Guard(this, &TNextPassForm::SpeedButton1Click));
  connect(SpeedButton2, &QToolButton::clicked, this, &TNextPassForm::SpeedButton2Click);
  // Enter runs the same steps as Ok.
  connect(Edit1, &QLineEdit::returnPressed, this, Guard(this, &TNextPassForm::Edit1KeyDown));
}

void TNextPassForm::SpeedButton1Click() {
  // Set before the load, so the check after it compares the very password that was just tried.
  Shared.ContactListPassword = ToCp1251(Edit1->text());
  Guarded([this] {
    CntListForm.LoadContactList();
    // The password opened a file that the default password could not: from
    // now on it is asked for, and the default one never again written over
    // the operator's own.
    if (Shared.PasswordAccepted &&
        Shared.ContactListPassword != Shared.NetworkKeys.DefaultContactListPassword)
      CntListForm.SetDefaultPasswordInUse(false);
  });
  // Closes whether or not the password was accepted.
  close();
}

void TNextPassForm::SpeedButton2Click() { close(); }

void TNextPassForm::Edit1KeyDown() { SpeedButton1Click(); }
