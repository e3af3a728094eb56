#include "app/SettingsFile.h"

#include "app/TMainModemForm.h"

SettingsFile::SettingsFile(TMainModemForm& form) : Form(form) {}

void SettingsFile::FormCreate() {}
void SettingsFile::FormShow() {}
void SettingsFile::FormCloseQuery(bool& CanClose) { CanClose = true; }
void SettingsFile::FormDestroy() {}
