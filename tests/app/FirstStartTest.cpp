#include <QTest>

#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QToolTip>
#include <QWindow>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/MainFormControls.h"
#include "app/Transmitter.h"
#include "devices/WaveDevices.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "tests/support/RunUntil.h"
#include "widgets/Cp1251.h"
#include "widgets/FontColor.h"
#include "widgets/TFittedLabel.h"
#include "widgets/TPaintBox.h"

// What a new user meets at the first start, on a machine with no sound card
// and a serial port the user may not open: the PTT line names the port and
// what went wrong in full, every box comes up over the main window, and
// the buttons that cannot act look disabled.

namespace {

// A serial port that cannot be opened (the user not in "dialout" comes out
// the same: a port named with what went wrong).
const std::string MissingPort = "/dev/ttyUSB-orme-missing";

// Records, for every message box that is shown, its text and whether the
// main window was on the screen at that moment.
class BoxShows : public QObject {
 public:
  struct TShow {
    QString Text;
    QMessageBox* Box;
    bool WindowUp;
  };

  explicit BoxShows(QWidget& window) : Window(window) { qApp->installEventFilter(this); }
  ~BoxShows() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show)
      if (auto* box = qobject_cast<QMessageBox*>(watched)) {
        const QWindow* handle = Window.windowHandle();
        Shows.push_back({box->text(), box, handle != nullptr && handle->isExposed()});
      }
    return false;
  }

  std::vector<TShow> Shows;

 private:
  QWidget& Window;
};

// Whether image holds a pixel drawn in colour, or in a blend of it with the
// grey of the button: a strong colour of its hue. A caption in the
// style's disabled text is grey all through.
bool Holds(const QImage& image, const QColor& colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor pixel = image.pixelColor(x, y);
      const int hueDistance = std::abs(pixel.hsvHue() - colour.hsvHue());
      if (pixel.hsvSaturation() > 100 && std::min(hueDistance, 360 - hueDistance) < 20) return true;
    }
  return false;
}

}  // namespace

class FirstStartTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<OffscreenModem> modem;

  // A first start (no settings file, or the one given), the default sound
  // device pcm.
  void Start(const std::string& pcm, const std::string& settings = "") {
    RefreshWaveDevices();  // listed anew for this test's devices
    modem = std::make_unique<OffscreenModem>(
        "firststart", ModemSetup{.Settings = settings,
                                 .AlsaDefault = pcm,
                                 .SerialPorts = {MissingPort},
                                 .Show = false});
  }

 private slots:
  void cleanup() { modem.reset(); }

  // At the window's least width the PTT line shows what fits beside the
  // vector display, and the whole text (with the reason of a failed keying)
  // is its tool tip; a short text is shown whole.
  void thePTTLineReadsInFull() {
    Start("type null");
    modem->Show();
    TMainModemForm& form = modem->Form();
    form.resize(form.minimumWidth(), form.height());
    QVERIFY(QTest::qWaitFor([&] { return form.width() == form.minimumWidth(); }));
    TFittedLabel* label = modem->Controls().Transmit.LabelPTTControl;
    const QWidget* vector = modem->Controls().Displays.VectorPaintBox;
    QVERIFY(label->isVisible());
    QVERIFY(label->geometry().right() < vector->x());  // nothing of it under the display
    QVERIFY(label->geometry().bottom() <= label->parentWidget()->height());

    const QString gone = QStringLiteral("PTT  :  ") + QString::fromStdString(MissingPort) +
                         QStringLiteral(" (gone)");
    QCOMPARE(label->text(), gone);  // the first start's own

    const struct {
      const char* item;
      bool whole;  // fits the room
    } cases[] = {
        {"OFF", true},
        {"/dev/ttyS0", true},
        {"/dev/ttyUSB0 (no permission)", false},
        {"/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0", false},
    };
    Transmitter& tx = form.Transmit();
    for (const auto& c : cases) {
      tx.ShowPTTControl(c.item);
      const QString whole = QStringLiteral("PTT  :  ") + QString::fromLatin1(c.item);
      QCOMPARE(label->text(), whole);
      if (c.whole) {
        QVERIFY2(label->fontMetrics().horizontalAdvance(whole) <= label->contentsRect().width(),
                 c.item);
        QCOMPARE(label->ShownText(), whole);
        QVERIFY2(label->WholeToolTip().isEmpty(), c.item);
      } else {
        QVERIFY2(label->ShownText().endsWith(QChar(0x2026)), c.item);
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->ShownText()) <=
                     label->contentsRect().width(),
                 c.item);
        QCOMPARE(label->WholeToolTip(), whole);
      }
    }

    // A keying that failed adds its word, and its reason below the whole
    // text; the tool tip shows them as the pointer rests on the line.
    tx.ShowPTTControl(MissingPort + " (gone)");
    QVERIFY(!tx.SetPTT(true));  // the port is not open
    const QString keyed = gone + QStringLiteral(" (not keyed)");
    QCOMPARE(label->text(), keyed);
    QCOMPARE(label->WholeToolTip(), keyed + QLatin1Char('\n') + FromCp1251(tx.KeyingFault()));
    QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), label->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(label, &help);
    QCOMPARE(QToolTip::text(), label->WholeToolTip());
    QToolTip::hideText();
    tx.SetPTT(false);
  }

  // The boxes of the first start (the device without a mixer, the port
  // that cannot be opened, while the settings dialog is still hidden)
  // belong to the main window and come up once it is on the screen,
  // centred over it.
  void theBoxesOfTheStartComeOverTheMainWindow() {
    Start("type null");
    TMainModemForm& form = modem->Form();
    BoxShows shows(form);
    modem->Show();
    QVERIFY(modem->Exposed);
    QVERIFY(RunUntil([&] { return shows.Shows.size() >= 2; }, 2000));
    QTest::qWait(50);
    QCOMPARE(shows.Shows.size(), std::size_t{2});
    QStringList texts;
    for (const BoxShows::TShow& show : shows.Shows) {
      texts << show.Text.left(show.Text.indexOf(QLatin1Char(' ')));
      QVERIFY2(show.WindowUp, qPrintable(show.Text));
      QVERIFY2(show.Box->parentWidget() == &form, qPrintable(show.Text));
      QVERIFY2(form.frameGeometry().contains(show.Box->frameGeometry().center()),
               qPrintable(show.Text));
    }
    texts.sort();  // the first words
    QCOMPARE(texts, (QStringList{QString::fromStdString(MissingPort), QStringLiteral("Can`t")}));
  }

  // A start after an exit with RX on and a PTT port that is gone now, on a
  // sound device that cannot be opened: the boxes of the first show (the
  // port, the receiver's device), which come before the window can be on
  // the screen, come up over it once it is there, waiting for no answer.
  void theBoxesOfTheFirstShowComeOverTheMainWindow() {
    Start("type plug slave.pcm \"orme_nowhere\"",
          "[Quorvantel]\r\nRX=1\r\n[Orme]\r\nPTTControlName=/dev/ttyGONE\r\n");
    TMainModemForm& form = modem->Form();
    BoxShows shows(form);
    ModalBoxes answered;  // none should wait, but one that does is answered
    modem->Show();
    QVERIFY(modem->Exposed);
    QVERIFY(RunUntil([&] { return shows.Shows.size() >= 2; }, 2000));
    QTest::qWait(50);
    QVERIFY(answered.Texts.isEmpty());
    QStringList texts;
    for (const BoxShows::TShow& show : shows.Shows) {
      texts << show.Text;
      QVERIFY2(show.WindowUp, qPrintable(show.Text));
      QVERIFY2(show.Box->parentWidget() == &form, qPrintable(show.Text));
      QVERIFY2(!show.Box->isModal(), qPrintable(show.Text));
    }
    const auto shown = [&texts](const QString& start) {
      return std::any_of(texts.begin(), texts.end(),
                         [&start](const QString& text) { return text.startsWith(start); });
    };
    QVERIFY2(shown(QStringLiteral("The PTT port")), qPrintable(texts.join('|')));
    QVERIFY2(shown(QStringLiteral("Can`t open audio device !")), qPrintable(texts.join('|')));
  }

  // With no sound device RX and TX cannot act: they are drawn in the
  // style's disabled text, not in their blue and red, which they keep for
  // when they can act again. The same for "PTT".
  void buttonsThatCannotActLookDisabled() {
    Start("type plug slave.pcm \"orme_nowhere\"");
    modem->Show();
    MainFormControls& c = modem->Controls();
    const QColor blue(45, 110, 200), red(255, 0, 0);
    QVERIFY(!c.Audio.BtnRX->isEnabled());
    QVERIFY(!c.Transmit.BtnTX->isEnabled());
    c.Transmit.btnPTT->setEnabled(false);
    const struct {
      QPushButton* button;
      QColor live;
    } cases[] = {{c.Audio.BtnRX, blue}, {c.Transmit.BtnTX, red}, {c.Transmit.btnPTT, red}};
    for (const auto& k : cases) {
      const QString name = k.button->text();
      const QPalette& palette = k.button->palette();
      QCOMPARE(palette.color(QPalette::Disabled, QPalette::ButtonText),
               QApplication::palette(k.button).color(QPalette::Disabled, QPalette::ButtonText));
      QCOMPARE(palette.color(QPalette::Active, QPalette::ButtonText), k.live);
      QCOMPARE(FontColor(k.button), k.live);
      QVERIFY2(!Holds(k.button->grab().toImage(), k.live), qPrintable(name));
      k.button->setEnabled(true);
      QVERIFY2(Holds(k.button->grab().toImage(), k.live), qPrintable(name));
    }
  }
};

QTEST_MAIN(FirstStartTest)
#include "FirstStartTest.moc"
