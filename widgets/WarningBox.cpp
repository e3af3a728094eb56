#include "widgets/WarningBox.h"

#include <QApplication>
#include <QMessageBox>

#include "widgets/Cp1251.h"

void ShowWarning(const std::string& Text) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), FromCp1251(Text),
                  QMessageBox::Ok, QApplication::activeWindow());
  box.exec();
}
