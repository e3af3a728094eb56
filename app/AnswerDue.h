#pragma once

// The frame an automatic answer goes to, as the frame decoder hands it to
// the transmit path: the answered frame's MessageKind letter and its
// sender's call sign (Windows-1251).

#include <string>

struct TAnswerDue {
  std::string Kind;
  std::string From;
};
