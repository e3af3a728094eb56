#include "app/MessageEditing.h"

#include "app/MainFormControls.h"
#include "app/TMainModemForm.h"

MessageEditing::MessageEditing(TMainModemForm& form, EditingWidgets& widgets)
    : Form(form), w(widgets) {}

void MessageEditing::SpeedButtonMouseDown(int, Qt::MouseButton) {}
void MessageEditing::SbClearRxClick() {}
void MessageEditing::SbClearTxClick() {}
void MessageEditing::Clear1Click() {}
void MessageEditing::SbOpenTextClick() {}
void MessageEditing::SbOpenFileClick() {}
void MessageEditing::SbOpenInBoxClick() {}
void MessageEditing::SbLogClick() {}
void MessageEditing::SbCitationClick() {}
void MessageEditing::MemoSMSFromSelectionChange() {}
void MessageEditing::mnuSaveLogClick() {}
void MessageEditing::tbMainChange() {}
void MessageEditing::Mixer1ControlChange() {}
void MessageEditing::ImageSndMouseDown(Qt::MouseButton) {}
void MessageEditing::ImageAWSDblClick() {}
void MessageEditing::ImageNoAWSDblClick() {}
void MessageEditing::LabelCallSignMouseDown(Qt::MouseButton) {}
void MessageEditing::mnuContactListClick() {}
