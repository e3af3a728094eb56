#pragma once

// Runs a system call that may sleep without limit (a parallel-port claim
// while another program holds the port sleeps until that program lets go)
// on the calling thread, and interrupts it when its time is up: a timer
// aimed at this thread sends a signal whose handler does nothing, so the
// call returns with EINTR. Used by TPpdevPorts.

#include <functional>

// Call's result, or -1 with errno ETIMEDOUT when TimeoutMs (milliseconds)
// passed first. Call is repeated when a signal interrupts it early.
int BoundedCall(int TimeoutMs, const std::function<int()>& Call);

// The signal that interrupts the call (a real-time signal that nothing
// else in the program uses); its disposition is put back afterwards.
int BoundedCallSignal();
