/*
 * Passes queued buffers and the start to the Input-direction Pcm, returning its codes.
 */
#include "devices/TWaveIn.h"

TWaveIn::TWaveIn(QObject* Parent, TPcmDriver Driver)
    : TWaveDevice(TWaveDirection::Input, Parent, std::move(Driver)) {}

std::uint32_t TWaveIn::AddBuffer(TWaveHeader* Header) { return Pcm.Queue(Header); }

std::uint32_t TWaveIn::Start() { return Pcm.Start(); }
