#include "settings/TCntListForm.h"

TCntListForm::TCntListForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
  setWindowTitle(QStringLiteral("Contact List"));
}

void TCntListForm::ResetAddressLists() {}
void TCntListForm::FormShow() {}
void TCntListForm::LoadContactList() {}
void TCntListForm::SaveContactList() {}
