#include "devices/TWaveOut.h"

TWaveOut::TWaveOut(QObject* Parent) : TWaveDevice(TWaveDirection::Output, Parent) {}

std::uint32_t TWaveOut::Write(TWaveHeader* Header) { return Pcm.Queue(Header); }
