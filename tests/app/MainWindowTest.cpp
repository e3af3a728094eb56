#include <QtTest>

#include <QComboBox>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTextEdit>
#include <QToolButton>

#include "app/MainFormControls.h"
#include "app/TLedDisplay.h"
#include "app/TMainModemForm.h"
#include "app/TPaintBox.h"
#include "app/TPanel.h"
#include "app/TSplitter.h"
#include "app/WindowLayout.h"

namespace {

// Presses the left button on w at from, moves to to and releases there.
void Drag(QWidget* w, QPoint from, QPoint to) {
  const auto send = [w](QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(at), w->mapToGlobal(QPointF(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
  };
  send(QEvent::MouseButtonPress, from, Qt::LeftButton);
  send(QEvent::MouseMove, to, Qt::LeftButton);
  send(QEvent::MouseButtonRelease, to, Qt::NoButton);
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<TMainModemForm> form;
  MainFormControls* c = nullptr;

  void Show() {
    form = std::make_unique<TMainModemForm>();
    c = &form->Controls();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

 private slots:
  void init() { Show(); }
  void cleanup() { form.reset(); }

  void screenshot() {
    const QString path = QStringLiteral(ORME_TEST_OUTPUT "/mainwindow.png");
    QVERIFY(form->grab().save(path));
  }
};

QTEST_MAIN(MainWindowTest)
#include "MainWindowTest.moc"
