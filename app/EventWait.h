#pragma once

// The one way the rooms wait for the audio side and for time to pass: the
// event loop is pumped, with a millisecond's sleep in between, until what
// is waited for holds or the time is up. Device notifications, timers and
// input are handled meanwhile, so a wait may run handlers nested inside the
// one that waits; every wait is bounded by its time.

#include <functional>

// Processes events until Done holds (checked before each turn, so a Done
// that already holds returns at once without processing) or until Ms
// milliseconds have passed. True when Done held; a wait without Done just
// lets more than Ms milliseconds pass and returns false.
bool WaitForEvents(int Ms, const std::function<bool()>& Done = {});
