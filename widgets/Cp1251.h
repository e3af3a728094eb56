#pragma once

// Conversion between the modem's 8-bit Windows-1251 text (std::string,
// byte for byte) and Qt's QString, used wherever text crosses into a widget
// or comes out of one. Every byte maps to its own character (the unassigned
// 0x98 to U+0098), so bytes survive a round trip unchanged; characters that
// Windows-1251 cannot hold become '?'.

#include <QString>
#include <string>

QString FromCp1251(const std::string& bytes);
std::string ToCp1251(const QString& text);
