#include "widgets/WarningBox.h"

#include <QApplication>

#include "widgets/Cp1251.h"

void ShowWarning(const std::string& Text, QWidget* Parent) {
  QMessageBox box(QMessageBox::Warning, QStringLiteral("Warning"), FromCp1251(Text),
                  QMessageBox::Ok, Parent ? Parent : QApplication::activeWindow());
  box.exec();
}

void TLatestWarning::Show(QWidget* Parent, const QString& Text) {
  if (!Box) {
    Box = new QMessageBox(Icon, Caption, Text, QMessageBox::Ok, Parent);
    Box->setAttribute(Qt::WA_DeleteOnClose);
    Box->setModal(false);
  }
  Box->setText(Text);
  Box->show();
  Box->raise();
}
