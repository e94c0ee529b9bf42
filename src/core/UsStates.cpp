/*
 * Keeps the state codes in one function-local static list built on the first call, so every caller
 * shares the same list. C++ runs that initialization once, even when first calls come at the same
 * time.
 */
#include "UsStates.h"

namespace General {

const QStringList& usStateCodes() {
    static const QStringList codes = [] {
        QStringList c;
        for (const char* code :
             {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "GU", "HI", "IA",
              "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT",
              "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA", "PR", "RI",
              "SC", "SD", "TN", "TX", "UT", "VA", "VI", "VT", "WA", "WI", "WV", "WY"})
            c << QString::fromLatin1(code);
        return c;
    }();
    return codes;
}

} // namespace General
