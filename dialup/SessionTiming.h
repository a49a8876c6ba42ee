#pragma once

#include <QtGlobal>

namespace dialup {

// The time-outs and pauses of a bulletin-board session. The boards' dialogues count in clock ticks
// (18.2 a second); the window's timers in seconds. `scale` shortens every one of them alike, so a
// test runs a whole session in seconds; the program always uses 1.
struct SessionTiming {
    static constexpr double TicksPerSecond = 18.2;
    static constexpr int WaitTicks = 273;               // every prompt wait: 15 seconds
    static constexpr int PauseTicks = 91;               // before a transfer: 5 seconds
    static constexpr int ShortPauseTicks = 46;          // before a CareVu upload: 91 / 2, rounded up
    static constexpr int ScriptTimeoutSeconds = 20;     // mailbox pause and the log-off wait
    static constexpr int ConnectTimeoutSeconds = 900;   // gives up dialling
    static constexpr int ReceiveTimeoutSeconds = 30;    // a download that gets no byte for this long ends

    double scale = 1.0;

    int ticksMs(int ticks) const { return qRound(ticks * 1000.0 / TicksPerSecond * scale); }
    int secondsMs(int seconds) const { return qRound(seconds * 1000.0 * scale); }
};

}  // namespace dialup
