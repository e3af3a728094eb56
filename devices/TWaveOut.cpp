/*
 * Passes written buffers to the Output-direction Pcm and returns its result code.
 */
#include "devices/TWaveOut.h"

TWaveOut::TWaveOut(QObject* Parent, TPcmDriver Driver)
    : TWaveDevice(TWaveDirection::Output, Parent, std::move(Driver)) {}

std::uint32_t TWaveOut::Write(TWaveHeader* Header) { return Pcm.Queue(Header); }
