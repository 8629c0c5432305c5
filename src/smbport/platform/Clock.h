// The client's clocks.
#pragma once

#include <chrono>

namespace smb {

using Duration = std::chrono::microseconds;

// Wall-clock time since 1970.
std::chrono::nanoseconds smbp_nanotime();

// The monotonic clock that all time-outs are measured against.
Duration smbp_uptime();

// Grows when the machine was suspended; otherwise it only jitters by a few milliseconds.
Duration smbp_suspended_time();

enum class Spent { Awake, Suspended };

// Moves the monotonic clock forward and ends the sleeps that are then due, so that a test need not sit out minutes.
void smbp_advance_clock(Duration step, Spent spent = Spent::Awake);

}  // namespace smb
