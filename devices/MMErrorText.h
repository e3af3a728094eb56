#pragma once

// Names the result code of a wave-device call in a short fixed English text.
// The wave input and output objects return these codes; the audio engine shows
// the texts when an open, queue or start fails.

#include <cstdint>

// Result codes of the wave calls: general errors from 0, wave errors from 32.
enum MMResult : std::uint32_t {
  MMSYSERR_NOERROR = 0,
  MMSYSERR_ERROR = 1,        // unspecified error
  MMSYSERR_BADDEVICEID = 2,  // no device with that number or name
  MMSYSERR_NOTENABLED = 3,
  MMSYSERR_ALLOCATED = 4,    // device busy (or this object already open)
  MMSYSERR_INVALHANDLE = 5,  // call on an object that is not open
  MMSYSERR_NODRIVER = 6,     // the device went away or has no driver
  MMSYSERR_NOMEM = 7,
  MMSYSERR_NOTSUPPORTED = 8,
  MMSYSERR_BADERRNUM = 9,
  MMSYSERR_INVALFLAG = 10,
  MMSYSERR_INVALPARAM = 11,  // bad buffer
  WAVERR_BADFORMAT = 32,     // the device refuses 48000 Hz mono 16-bit PCM
  WAVERR_STILLPLAYING = 33,  // close while buffers are still queued
  WAVERR_UNPREPARED = 34,
  WAVERR_SYNC = 35,
};

// The text for the low 16 bits of Code; a constant the caller does not free.
const char* MMErrorText(std::uint32_t Code);
