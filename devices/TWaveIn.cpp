#include "devices/TWaveIn.h"

TWaveIn::TWaveIn(QObject* Parent) : TWaveDevice(TWaveDirection::Input, Parent) {}

std::uint32_t TWaveIn::AddBuffer(TWaveHeader* Header) { return Pcm.Queue(Header); }

std::uint32_t TWaveIn::Start() { return Pcm.Start(); }
