#include "settings/TNextPassForm.h"

TNextPassForm::TNextPassForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
  setWindowTitle(QStringLiteral("Contact List Password:"));
}
