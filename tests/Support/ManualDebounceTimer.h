#pragma once

#include "Platform/DebounceTimer.h"

// A quiet-period timer the test fires itself: nothing is delivered until fire(), so a
// test sees "no call" without waiting out an interval.
class ManualDebounceTimer : public DebounceTimer
{
public:
    void setInterval(int milliseconds) override { interval = milliseconds; }
    void restart() override
    {
        pending = true;
        ++restarts;
    }
    void stop() override { pending = false; }
    bool isPending() const override { return pending; }

    // Ends the quiet period now, as the real timer would when it runs out.
    void fireNow()
    {
        if (!pending)
            return;
        pending = false;
        fire();
    }

    int interval = -1;
    int restarts = 0;
    bool pending = false;
};
