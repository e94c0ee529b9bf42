/*
 * Implements the host's case-blind text order and LIKE matching, on UTF-16 views and on UTF-8
 * bytes. Each UTF-16 unit maps to a primary letter: ASCII by a direct lowering, any other unit
 * through a 65536-entry table built on first use from Qt's case folding and canonical
 * decompositions. compare first walks the primary letters of both texts, with accents dropped and
 * a sharp s read as "ss". Only on a tie does it compare folded units and then lengths. compareUtf8
 * decodes only what follows an equal ASCII prefix, and one backtracking matcher serves LIKE for
 * both encodings, differing only in its fold function.
 */
#include "TextCompare.h"

#include <QString>
#include <array>
#include <cstring>
#include <memory>

namespace db::text {
namespace {

// Shifts only A to Z, for example 'Q' (0x51) to 'q' (0x71); every other unit is returned
// unchanged.
char16_t lowerAscii(char16_t u) {
    return u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u;
}

// The primary letter of every unit above ASCII, worked out once: most texts
// are ASCII and never need it.
std::unique_ptr<std::array<char16_t, 0x10000>> makePrimaryTable() {
    // 65536 two-byte entries take 128 KiB, so the table is allocated on the heap.
    auto table = std::make_unique<std::array<char16_t, 0x10000>>();
    // The counter is char32_t because a char16_t is always below 0x10000, and the loop would never
    // end.
    for (char32_t u = 0; u < 0x10000; ++u) {
        char16_t p = char16_t(QChar::toCaseFolded(u));
        // A precomposed letter is its base letter with an accent: keep the base.
        for (int guard = 0; guard < 4; ++guard) {
            const QChar c(p);
            // Only canonical decompositions are followed; a unit with a compatibility
            // decomposition, such as a ligature, keeps its folded self.
            if (c.decompositionTag() != QChar::Canonical)
                break;
            const QString d = c.decomposition();
            if (d.isEmpty())
                break;
            p = char16_t(QChar::toCaseFolded(d.at(0).unicode()));
        }
        // A combining mark becomes 0, which PrimaryCursor and appendPrimary skip, so "a" followed
        // by U+0301 walks as just 'a'.
        if (QChar(p).category() == QChar::Mark_NonSpacing)
            p = 0;
        else if (p == u'\u00DF' || p == u'\u1E9E')
            p = kDoubleS;
        (*table)[u] = p;
    }
    return table;
}

const std::array<char16_t, 0x10000>& primaryTable() {
    // A function-local static is initialised once, on the first call, and the language makes that
    // initialisation thread-safe.
    static const auto table = makePrimaryTable();
    return *table;
}

// The tie-break key: it keeps accents and differs from a primary letter only above ASCII.
char16_t folded(char16_t u) {
    return u < 0x80 ? lowerAscii(u) : char16_t(QChar::toCaseFolded(u));
}

// Walks the primary letters of a text, a sharp s giving two s.
struct PrimaryCursor {
    QStringView s;
    qsizetype i = 0;
    bool pendingS = false;

    // Returns -1 at the end, which is below every letter, so a text whose letters are a prefix of
    // the other's letters comes first.
    int next() {
        if (pendingS) {
            pendingS = false;
            return u's';
        }
        while (i < s.size()) {
            const char16_t p = primaryUnit(s[i++].unicode());
            if (p == 0)
                continue;
            if (p == kDoubleS) {
                pendingS = true;
                return u's';
            }
            return p;
        }
        return -1;
    }
};

// Backtracks only to the last % seen. starP is the pattern position after it, and starT is the
// last text position that % was taken to start at. Text "abc" with pattern "a%c": 'a' matches, %
// sets starP=2 and starT=1, 'c' fails against 'b', so pi returns to 2 and ti to 2, and 'c' then
// matches.
template <typename Ch, typename Fold>
bool likeMatch(const Ch* t, qsizetype tn, const Ch* p, qsizetype pn, char32_t escape, Fold fold) {
    qsizetype ti = 0, pi = 0, starP = -1, starT = 0;
    while (ti < tn) {
        // An escape as the pattern's last character has nothing to quote, so it is tested by the
        // branches below and matched as itself.
        if (pi < pn && char32_t(p[pi]) == escape && pi + 1 < pn) {
            if (fold(t[ti]) == fold(p[pi + 1])) {
                ++ti;
                pi += 2;
                continue;
            }
        } else if (pi < pn && p[pi] == Ch('%')) {
            starP = ++pi;
            starT = ti;
            continue;
        } else if (pi < pn && (p[pi] == Ch('_') || fold(t[ti]) == fold(p[pi]))) {
            ++ti;
            ++pi;
            continue;
        }
        // On a mismatch, % takes one more text character and matching restarts just after it.
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    // Trailing % signs match the empty rest of the text.
    while (pi < pn && p[pi] == Ch('%'))
        ++pi;
    return pi == pn;
}

bool isAscii(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

} // namespace

char16_t primaryUnit(char16_t unit) {
    if (unit < 0x80)
        return lowerAscii(unit);
    return primaryTable()[unit];
}

// ASCII never sets the flag. For "é" the primary letter is 'e' but the folded unit is 'é', so the
// result is true.
bool appendPrimary(QStringView t, std::vector<char16_t>& out) {
    bool differs = false;
    for (QChar c : t) {
        const char16_t u = c.unicode();
        if (u < 0x80) {
            out.push_back(lowerAscii(u));
            continue;
        }
        const char16_t p = primaryUnit(u);
        differs = differs || p != folded(u);
        if (p == kDoubleS) {
            out.push_back(u's');
            out.push_back(u's');
        } else if (p != 0) {
            out.push_back(p);
        }
    }
    return differs;
}

// "Ärzte" against "Zebra" gives 'a' < 'z', so -1. "Resume" against "Résumé" ties on letters, then
// 'e' (0x65) < 'é' (0xE9) gives -1.
int compare(QStringView a, QStringView b) {
    PrimaryCursor ca{a}, cb{b};
    for (;;) {
        const int x = ca.next();
        const int y = cb.next();
        if (x != y)
            return x < y ? -1 : 1;
        if (x < 0)
            break;
    }
    const qsizetype n = qMin(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t x = folded(a[i].unicode());
        const char16_t y = folded(b[i].unicode());
        if (x != y)
            return x < y ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

int compareUtf8(const char* a, int aBytes, const char* b, int bBytes) {
    const int n = qMin(aBytes, bBytes);
    int i = 0;
    // The engine compares keys by this on every index step: equal plain ASCII
    // runs, the usual case of tags and codes, are skipped eight bytes at a time.
    for (; i + 8 <= n; i += 8) {
        quint64 x, y;
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        // The loop stops on any difference, even of case only, or on any byte with its high bit
        // set; the byte loop below then handles it.
        if (x != y || ((x | y) & 0x8080808080808080ull))
            break;
    }
    for (; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80)
            break;
        const char16_t lx = lowerAscii(x);
        const char16_t ly = lowerAscii(y);
        if (lx != ly)
            return lx < ly ? -1 : 1;
    }
    if (i == n && i == aBytes && i == bBytes)
        return 0;
    // "abc" against "abcd" gives -1 without decoding; a remainder with non-ASCII bytes goes on to
    // compare.
    if (i == n && (i == aBytes || i == bBytes) && isAscii(a + i, aBytes - i) &&
        isAscii(b + i, bBytes - i))
        return aBytes < bBytes ? -1 : 1;
    // Everything before i is plain ASCII and equal: the rest decides.
    return compare(QString::fromUtf8(a + i, aBytes - i), QString::fromUtf8(b + i, bBytes - i));
}

// A null escape becomes char32_t(-1), which no unit equals. Matching uses folded units, not
// primary letters, so accents count: "é" does not match the pattern "e".
bool like(QStringView text, QStringView pattern, QChar escape) {
    return likeMatch(text.utf16(), text.size(), pattern.utf16(), pattern.size(),
                     escape.isNull() ? char32_t(-1) : char32_t(escape.unicode()), folded);
}

bool likeUtf8(const char* text, int textBytes, const char* pattern, int patternBytes,
              char32_t escape) {
    // Raw bytes are matched only when text, pattern and escape are all ASCII, so each byte there
    // is one character.
    if (isAscii(text, textBytes) && isAscii(pattern, patternBytes) &&
        (escape < 0x80 || escape == char32_t(-1)))
        return likeMatch(text, textBytes, pattern, patternBytes, escape,
                         [](char c) { return lowerAscii(char16_t(c)); });
    const QString t = QString::fromUtf8(text, textBytes);
    const QString p = QString::fromUtf8(pattern, patternBytes);
    // An escape above 0xFFFF cannot be a single UTF-16 unit and is dropped.
    return like(t, p,
                escape == char32_t(-1) || escape > 0xFFFF ? QChar() : QChar(char16_t(escape)));
}

} // namespace db::text
