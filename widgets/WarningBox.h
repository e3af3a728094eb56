#pragma once

// The warning dialog with an OK button in which the windows tell the user
// of a refusal ("Wrong Password."): modal, captioned "Warning". Text is
// Windows-1251.

#include <string>

void ShowWarning(const std::string& Text);
