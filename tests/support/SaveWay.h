#pragma once

// The ways a user starts a save: a click on the button, Enter (in the box,
// which moves on, then on the button), or the button's Alt key while the
// focus stays where the typing was.
enum class SaveWay { Click, Enter, AltKey };

inline const char* nameOf(SaveWay way) {
    switch (way) {
    case SaveWay::Click:
        return "click";
    case SaveWay::Enter:
        return "Enter";
    case SaveWay::AltKey:
        return "Alt key";
    }
    return "";
}
