#include "app/AddressingControls.h"

#include "app/MainFormControls.h"
#include "app/TMainModemForm.h"

AddressingControls::AddressingControls(TMainModemForm& form, AddressingWidgets& widgets)
    : Form(form), w(widgets) {}

void AddressingControls::UpdateTxControls() {}
void AddressingControls::cbForChange() {}
void AddressingControls::BtnAllCallClick() {}
void AddressingControls::LblSimStabClick() {}
void AddressingControls::LBLDisableAllCallClick() {}
void AddressingControls::sbTimeSyncClick() {}
void AddressingControls::BtnAutoanswerClick() {}
void AddressingControls::mnuAtnSetupClick() {}
void AddressingControls::ReadProtocolMenu() {}
void AddressingControls::mnuOrmel10Click() {}
