#include "app/TMainModemForm.h"

#include "app/MainFormControls.h"
#include "app/MessageDisplay.h"
#include "app/ModemDisplays.h"
#include "app/TPanel.h"
#include "app/WindowLayout.h"

TMainModemForm::TMainModemForm(QWidget* parent)
    : QMainWindow(parent),
      controls(std::make_unique<MainFormControls>(*this)),
      displays(std::make_unique<ModemDisplays>(*controls)),
      messages(std::make_unique<MessageDisplay>(*controls->MemoSMSFrom)),
      layout(std::make_unique<WindowLayout>(*this, *controls)) {
  setWindowTitle(QStringLiteral("Orme"));
}

TMainModemForm::~TMainModemForm() = default;

void TMainModemForm::LogMessage(const std::string& Kind, const std::string& Digit, bool Received,
                                bool Skew, const LogFields& fields) {
  messages->LogMessage(Kind, Digit, Received, Skew, fields);
}

void TMainModemForm::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  controls->FormClient->Realign();
  layout->FormResize();  // TMainModemForm.FormResize
}
