#pragma once

// The main window's caption: the own call sign, " - ", the program's name,
// and the counts of texts and files received since the receive window was
// last cleared, each shown only when not 0 ("Unknown - Ormel 2.0b" at
// start; "AB1CD - Ormel 2.0b    New SMS : 3    New Files : 1").

#include <string>

std::string WindowCaption(const std::string& CallSign, int NewSMSCount, int NewFileCount);
