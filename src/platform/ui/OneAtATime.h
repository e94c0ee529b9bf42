#pragma once

namespace ui {

// Lets a handler that writes run once at a time. A click lets pending window
// messages run while it works (repaints, the busy pointer, message boxes), and
// a second click queued behind the first would otherwise run the same write
// again inside it:
//
//     const ui::OneAtATime once(mSaving);
//     if (!once)
//         return;
class OneAtATime {
public:
    explicit OneAtATime(bool& running) : mRunning(running), mEntered(!running) {
        if (mEntered)
            mRunning = true;
    }
    ~OneAtATime() {
        if (mEntered)
            mRunning = false;
    }
    OneAtATime(const OneAtATime&) = delete;
    OneAtATime& operator=(const OneAtATime&) = delete;

    explicit operator bool() const { return mEntered; }

private:
    bool& mRunning;
    bool mEntered;
};

} // namespace ui
