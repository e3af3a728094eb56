// The windows as a new user meets them, in the desktop's default fonts:
// every caption and every text of the windows shown in full, device names
// too long for their list in full on hover and in the opened list, and the
// settings dialog keeping its width and going to its remembered place.

#include <QTest>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>

#include "app/MainFormControls.h"
#include "settings/TAtnSetupForm.h"
#include "settings/TCntListForm.h"
#include "settings/TContactGrid.h"
#include "settings/TFirstPassForm.h"
#include "settings/TNextPassForm.h"
#include "settings/TPresetForm.h"
#include "settings/TSettingsForm.h"
#include "tests/support/ModalBoxes.h"
#include "tests/support/OffscreenModem.h"
#include "widgets/CaptionWidth.h"

namespace {

// Device items as long as the device layer makes them: a number and a name
// of 32 characters.
const QStringList LongDevices = {
    QStringLiteral("1 : surround51:Generic_1,0 analog"),
    QStringLiteral("12 : dmix:USB Audio CODEC 2-channel"),
    QStringLiteral("2 : Unsupported Device"),
};

// The sound-device lists as the start fills them, with long names.
void FillDeviceLists(TSettingsForm& settings) {
  for (QComboBox* list : {settings.CbWaveInDevice, settings.CbWaveOutDevice})
    list->addItems(LongDevices);
}

int TextWidth(const QWidget& control, const QString& text) {
  return QFontMetrics(control.font()).horizontalAdvance(text);
}

// Every label and button of a page that is shown is at least as wide as
// its text.
void ExpectTextsInFull(QWidget& page) {
  for (const QLabel* label : page.findChildren<QLabel*>())
    if (label->isVisible())
      QVERIFY2(label->width() >= TextWidth(*label, label->text()), qPrintable(label->text()));
  for (const QAbstractButton* button : page.findChildren<QAbstractButton*>())
    if (button->isVisible())
      QVERIFY2(button->width() >= TextWidth(*button, button->text()), qPrintable(button->text()));
}

}  // namespace

class WindowTextsTest : public QObject {
  Q_OBJECT

 private slots:
  // The title bar has room for each window's caption ("Contact List
  // Password:", "Autoanswer Setup", ...) beside its icon and buttons.
  void captionsFitTheirWindows() {
    OffscreenModem modem("window-captions");
    QVERIFY(modem.Exposed);
    ModalBoxes boxes;
    const ModemDialogs& d = modem.Dialogs();
    QVERIFY2(modem.Form().width() >= CaptionWidth(modem.Form()), "main window");
    for (QWidget* window :
         std::initializer_list<QWidget*>{d.SettingsForm, d.PresetForm, d.CntListForm,
                                         d.AtnSetupForm, d.FirstPassForm, d.NextPassForm}) {
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window));
      QVERIFY2(window->width() >= CaptionWidth(*window), qPrintable(window->windowTitle()));
      window->hide();
    }
    QVERIFY(boxes.Texts.isEmpty());
  }

  // Every page's texts in full; a device name too long for its list shows
  // in full in the list's tool tip and in the opened list.
  void settingsTextsShowInFull() {
    OffscreenModem modem("settings-texts");
    TSettingsForm& settings = modem.Settings();
    FillDeviceLists(settings);
    modem.Controls().Layout.mnuSettings->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QTabBar* tabs = settings.Pages->tabBar();
    for (int page = 0; page < settings.Pages->count(); ++page) {
      QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
      QCOMPARE(settings.Pages->currentIndex(), page);
      QVERIFY(tabs->tabRect(page).width() >= TextWidth(*tabs, tabs->tabText(page)));
      ExpectTextsInFull(*settings.Pages->currentWidget());
    }
    ExpectTextsInFull(settings);

    settings.Pages->setCurrentIndex(0);
    for (QComboBox* list : {settings.CbWaveInDevice, settings.CbWaveOutDevice}) {
      for (const QString& item : LongDevices) {
        list->setCurrentText(item);
        QCOMPARE(list->toolTip(), item);
      }
      list->showPopup();
      QAbstractItemView* opened = list->view();
      QVERIFY(opened->isVisible());
      for (int row = 0; row < list->count(); ++row)
        QVERIFY2(opened->visualRect(opened->model()->index(row, 0)).width() >=
                     TextWidth(*opened, list->itemText(row)),
                 qPrintable(list->itemText(row)));
      list->hidePopup();
    }
  }

  // Filled with long names before it is first shown, the dialog keeps the
  // width it was shown with through every page and every later showing.
  void settingsDialogKeepsItsWidth() {
    OffscreenModem modem("settings-width");
    TSettingsForm& settings = modem.Settings();
    FillDeviceLists(settings);
    settings.CbPTTControl->addItem(QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_A1B2C3"));
    modem.Controls().Layout.mnuSettings->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    const QSize shown = settings.size();
    QTabBar* tabs = settings.Pages->tabBar();
    for (int round = 0; round < 2; ++round) {
      for (int page = 0; page < settings.Pages->count(); ++page) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(page).center());
        QCoreApplication::processEvents();
        QCOMPARE(settings.size(), shown);
      }
      QTest::mouseClick(settings.SbOk, Qt::LeftButton);
      modem.Controls().Layout.mnuSettings->trigger();
      QVERIFY(settings.isVisible());
      QCoreApplication::processEvents();
      QCOMPARE(settings.size(), shown);
    }
  }

  // The first showing goes to the place the dialog was given when it was
  // made, every later one to where it was last hidden.
  void settingsDialogGoesToItsRememberedPlace() {
    OffscreenModem modem("settings-place");
    TSettingsForm& settings = modem.Settings();
    const QPoint created = settings.pos();
    QVERIFY(QGuiApplication::primaryScreen()->availableGeometry().contains(
        QRect(created, settings.size())));
    modem.Controls().Layout.mnuSettings->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&settings));
    QCOMPARE(settings.pos(), created);
    const QPoint moved = created + QPoint(37, 21);
    settings.move(moved);
    QTest::mouseClick(settings.SbCancel, Qt::LeftButton);
    modem.Controls().Layout.mnuSettings->trigger();
    QVERIFY(settings.isVisible());
    QCOMPARE(settings.pos(), moved);
  }

  // Each column of the contact list is at least as wide as its header
  // ("CallSign iD Word", "Personal iD Word"), with the header's margins.
  void contactListHeadersShowInFull() {
    OffscreenModem modem("contact-headers");
    TCntListForm& list = *modem.Dialogs().CntListForm;
    modem.Controls().Editing.mnuContactList->trigger();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    for (TContactGrid* grid : {list.sgCallSign, list.sgGrop, list.sgFor}) {
      QHeaderView* header = grid->horizontalHeader();
      const int margins =
          2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
      for (int column = 0; column < grid->columnCount(); ++column) {
        const QString text = grid->horizontalHeaderItem(column)->text();
        QVERIFY2(header->sectionSize(column) >= TextWidth(*header, text) + margins,
                 qPrintable(text));
      }
    }
  }
};

QTEST_MAIN(WindowTextsTest)
#include "WindowTextsTest.moc"
