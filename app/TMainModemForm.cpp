#include "app/TMainModemForm.h"

TMainModemForm::TMainModemForm(QWidget* parent) : QMainWindow(parent) {
  setWindowTitle(QStringLiteral("Orme"));
  resize(800, 600);
}
