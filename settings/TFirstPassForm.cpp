#include "settings/TFirstPassForm.h"

TFirstPassForm::TFirstPassForm(TMainWindowLink& mainWindow, TSharedState& shared, QWidget* parent)
    : QDialog(parent), MainWindow(mainWindow), Shared(shared) {
  setWindowTitle(QStringLiteral("Contact List Password:"));
}
