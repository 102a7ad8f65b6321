// The frame pacer's helpers.
#include "host/frame_pacer.h"

#include <chrono>
#include <thread>

namespace host {

// Decides whether vsync alone gives the loop its rate, accepting 59 to 61 Hz, and sleeps.
bool vsyncMatches(int refreshHz) { return refreshHz >= 59 && refreshHz <= 61; }

void sleepFor(double seconds) {
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

}  // namespace host
