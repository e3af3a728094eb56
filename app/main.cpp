#include <QApplication>

#include "app/TMainModemForm.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Orme"));
  TMainModemForm window;
  window.show();
  return QApplication::exec();
}
