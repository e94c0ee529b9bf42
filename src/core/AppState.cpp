/*
 * Keeps the single AppState in a function-local static, created on first use, and resets it.
 */
#include "AppState.h"

namespace {

AppState& instance() {
    static AppState state;
    return state;
}

} // namespace

AppState& appState() {
    return instance();
}

void resetAppState() {
    AppState& s = instance();
    if (s.gConn)
        s.gConn->close();
    s = AppState{};
}
