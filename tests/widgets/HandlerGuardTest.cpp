/*
 * Checks that a handler connected through Guard that throws shows its exception's text in a
 * critical box captioned Orme, and that the window keeps working: after each failing click, a
 * handler on a second button still runs. BoxTextAfterClicking queues a check that finds the modal
 * box, reads it and accepts it, so that the click's exec returns.
 */
#include <QTest>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <stdexcept>

#include "widgets/HandlerGuard.h"

namespace {

// A room with one failing and one working handler.
class Room : public QObject {
 public:
  int Worked = 0;
  void Fail() { throw std::runtime_error(Text); }
  void Work() { ++Worked; }
  std::string Text;
};

}  // namespace

class HandlerGuardTest : public QObject {
  Q_OBJECT

 private:
  // Clicks button and returns the text of the error box it shows (closing
  // it), or an empty text when none appears.
  static QString BoxTextAfterClicking(QPushButton& button) {
    QString text;
    // With a box, the click below blocks in exec, and this timer fires inside the box's own event
    // loop; with no box, it fires in processEvents and finds no modal widget, leaving the text
    // empty.
    QTimer::singleShot(0, [&text] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        QCOMPARE(box->windowTitle(), QStringLiteral("Orme"));
        QCOMPARE(box->icon(), QMessageBox::Critical);
        text = box->text();
        box->accept();
      }
    });
    QTest::mouseClick(&button, Qt::LeftButton);
    QCoreApplication::processEvents();
    return text;
  }

 private slots:
  void aThrowingHandlerShowsItsTextAndTheWindowGoesOn() {
    QWidget window;
    QPushButton failing(&window), working(&window);
    Room room;
    connect(&failing, &QPushButton::clicked, &room, Guard(&room, &Room::Fail));
    connect(&working, &QPushButton::clicked, &room, Guard(&room, &Room::Work));
    window.show();

    // A full stop is added only when the last character is above '.', so the text ending in ')' is
    // shown unchanged.
    const struct {
      std::string thrown;
      QString shown;
    } cases[] = {
        {"Message Too Much.", QStringLiteral("Message Too Much.")},
        {"Stream read error", QStringLiteral("Stream read error.")},
        {"List index out of bounds (3)", QStringLiteral("List index out of bounds (3)")},
        // The codecs' Windows-1251 text, and the system's UTF-8.
        {"\xcd\xe5\xe4\xee\xef\xf3\xf1\xf2\xe8\xec\xfb\xe9", QStringLiteral("Недопустимый.")},
        {"Cannot write \xd0\x92\xd1\x85\xd0\xbe\xd0\xb4", QStringLiteral("Cannot write Вход.")},
    };
    for (const auto& c : cases) {
      room.Text = c.thrown;
      QCOMPARE(BoxTextAfterClicking(failing), c.shown);
      QCOMPARE(BoxTextAfterClicking(working), QString());
    }
    // Five cases, each with one click on the working button.
    QCOMPARE(room.Worked, 5);
  }
};

QTEST_MAIN(HandlerGuardTest)
#include "HandlerGuardTest.moc"
