/*
 * Tests locale handling. Localizing maps the user locale set through Locale::setUserLocale to a
 * numeric locale id and answers locale-info queries by id, and DateFormatFor derives a date
 * pattern from the short date pattern. Locale::formatDate, isDateText and readDate write and read
 * dates in such patterns. The fixture fixes the clock at 2024-03-15 10:30 and restores the clock
 * and the user locale afterwards.
 */
#include "core/Localizing.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/ui/ScriptedUi.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace {

class Localizing : public ::testing::Test {
protected:
    // The fixed clock makes Clock::today() return 2024-03-15, which the expected date strings
    // depend on.
    void SetUp() override { Clock::setFixed(QDateTime(QDate(2024, 3, 15), QTime(10, 30))); }
    void TearDown() override {
        Clock::release();
        Locale::resetUserLocale();
    }
    ui::ScriptedUi script;
};

TEST_F(Localizing, UserLocaleGivesItsWindowsId) {
    struct Case {
        const char* locale;
        int lcid;
    };
    // Country matters as well as language: en_US, en_CA and en_GB each give a different id.
    const Case cases[] = {{"en_US", 1033}, {"es_MX", 2058}, {"en_CA", 4105}, {"en_GB", 2057},
                          {"de_DE", 1031}, {"fr_FR", 1036}, {"fr_CA", 3084}, {"es_ES", 3082},
                          {"bg_BG", 1026}, {"ja_JP", 1041}};
    for (const Case& c : cases) {
        Locale::setUserLocale(QLocale(QString::fromLatin1(c.locale)));
        EXPECT_EQ(::Localizing::GetUserLCID(), c.lcid) << c.locale;
    }
}

// A locale with no id in the table maps to kCustomUnspecified, and queries made with that id or
// with 0 are answered from the user locale itself.
TEST_F(Localizing, LocaleWithoutAWindowsIdIsTheCustomOne) {
    Locale::setUserLocale(QLocale(QLocale::English, QLocale::Ghana));
    EXPECT_EQ(::Localizing::GetUserLCID(), Locale::kCustomUnspecified);
    // Asking about it, or about id 0, answers for the user's locale.
    EXPECT_EQ(::Localizing::GetLocaleInfo(Locale::kCustomUnspecified, Locale::SShortDate),
              QLocale(QLocale::English, QLocale::Ghana).dateFormat(QLocale::ShortFormat));
    EXPECT_EQ(::Localizing::GetLocaleInfo(0, Locale::SEngCountry), QStringLiteral("Ghana"));
}

// With a German user locale, 1033 still answers slashes, so a nonzero id uses its own locale. Id 0
// means the user locale, hence the comma decimal. ILanguage for 2058 is its id as four hex digits,
// 080a. An unknown id or info type gives an empty string.
TEST_F(Localizing, LocaleInfoOfAnIdNeedsNoUserLocale) {
    Locale::setUserLocale(QLocale(QStringLiteral("de_DE")));
    EXPECT_EQ(::Localizing::GetLocaleInfo(1033, Locale::SShortDate), QStringLiteral("M/d/yy"));
    EXPECT_EQ(::Localizing::GetLocaleInfo(1033, Locale::SDate), QStringLiteral("/"));
    EXPECT_EQ(::Localizing::GetLocaleInfo(1031, Locale::SDate), QStringLiteral("."));
    EXPECT_EQ(::Localizing::GetLocaleInfo(2058, Locale::ILanguage), QStringLiteral("080a"));
    EXPECT_EQ(::Localizing::GetLocaleInfo(0, Locale::SDecimal), QStringLiteral(","));
    EXPECT_EQ(::Localizing::GetLocaleInfo(9999, Locale::SShortDate), QString());
    EXPECT_EQ(::Localizing::GetLocaleInfo(1033, 0x7777), QString());
}

// DateFormatFor rewrites the short date pattern into formatDate's tokens, with lowercase m for
// months; the third column is 2024-03-15 written with the resulting pattern.
TEST_F(Localizing, DateFormatComesFromTheShortDatePattern) {
    struct Case {
        const char* locale;
        const char* format;
        const char* today; // 2024-03-15 written with it
    };
    const Case cases[] = {
        {"en_US", "m/d/yy", "3/15/24"},
        {"en_GB", "dd/mm/yyyy", "15/03/2024"},
        {"es_MX", "dd/mm/yy", "15/03/24"},
        {"en_CA", "yyyy-mm-dd", "2024-03-15"},
        {"de_DE", "dd.mm.yy", "15.03.24"},
        {"ko_KR", "yy. m. d.", "24. 3. 15."},
        {"hu_HU", "yyyy. mm. dd.", "2024. 03. 15."},
        // A pattern with text besides the date writes no readable date.
        {"bg_BG", "d mmm yyyy", "15 март 2024"},
    };
    // The same locale drives both the id lookup and formatting, so separators and month names such
    // as the Bulgarian one come from it.
    for (const Case& c : cases) {
        const QLocale locale(QString::fromLatin1(c.locale));
        Locale::setUserLocale(locale);
        const QString format = ::Localizing::DateFormatFor(::Localizing::GetUserLCID());
        EXPECT_EQ(format, QString::fromUtf8(c.format)) << c.locale;
        EXPECT_EQ(Locale::formatDate(Clock::today(), format, locale), QString::fromUtf8(c.today))
            << c.locale;
    }
}

// The size is checked first so that at(0) is valid.
TEST_F(Localizing, FieldSeparatorIsCharacterThirtyOne) {
    ASSERT_EQ(::Localizing::FieldSeparator().size(), 1);
    EXPECT_EQ(::Localizing::FieldSeparator().at(0).unicode(), 31);
}

// d and dd give the day, ddd a weekday abbreviation, m and mm the month, mmm and mmmm month names,
// yy and yyyy the year, all in any case. A slash becomes the locale's date separator (a dot for
// de_DE), while a dash stays as it is. Quoted text and backslash-escaped characters are copied. A
// lone y gives the day of the year: 5 March 2024 is 31 + 29 + 5 = 65.
TEST(LocaleDates, FormatsWithTheTokensOfTheOriginalRuntime) {
    const QLocale us(QStringLiteral("en_US"));
    const QLocale de(QStringLiteral("de_DE"));
    const QDate d(2024, 3, 5);
    struct Case {
        const char* pattern;
        const QLocale* locale;
        const char* out;
    };
    const Case cases[] = {
        {"d mmm yyyy", &us, "5 Mar 2024"},
        {"dd mmmm yy", &us, "05 March 24"},
        {"ddd, m/d", &us, "Tue, 3/5"},
        {"yyyy/mm/dd", &us, "2024/03/05"},
        {"yyyy/mm/dd", &de, "2024.03.05"},
        {"yyyy-mm-dd", &de, "2024-03-05"},
        {"\"Day\" d", &us, "Day 5"},
        {"\\d d", &us, "d 5"},
        {"Mmm", &us, "Mar"},
        {"y", &us, "65"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Locale::formatDate(d, QString::fromLatin1(c.pattern), *c.locale),
                  QString::fromLatin1(c.out))
            << c.pattern;
}

// Numeric dates in several orders are accepted, as are month names in the locale's language and a
// month and day without a year. Impossible days or months, unknown month names, trailing text, a
// bare year, empty text and four parts are refused.
TEST(LocaleDates, RecognisesDatesAsTheOriginalRuntimeDid) {
    const QLocale us(QStringLiteral("en_US"));
    const QLocale de(QStringLiteral("de_DE"));
    struct Case {
        const char* text;
        const QLocale* locale;
        bool isDate;
    };
    const Case cases[] = {
        {"3/15/24", &us, true},     {"15/03/2024", &us, true},     {"2024-03-15", &us, true},
        {"15 Mar 2024", &us, true}, {"March 15, 2024", &us, true}, {"15. März 2024", &de, true},
        {"3/15", &us, true},        {"24. 3. 15.", &us, true},     {"2/30/2024", &us, false},
        {"13/13/2024", &us, false}, {"15 Foo 2024", &us, false},   {"15.03.24 'г'.", &us, false},
        {"", &us, false},           {"2024", &us, false},          {"1/2/3/4", &us, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Locale::isDateText(QString::fromUtf8(c.text), *c.locale), c.isDate) << c.text;
}

// readDate accepts only text laid out in the given pattern and ignores surrounding spaces. A slash
// in the pattern accepts the locale separator too, and any year accepts two or four digits but not
// three. 95 becomes 1995 and 24 becomes 2024. An invalid QDate means the text was refused.
TEST(LocaleDates, ReadsADateTypedInADisplayPatternAndNothingElse) {
    const QLocale us(QStringLiteral("en_US"));
    const QLocale de(QStringLiteral("de_DE"));
    struct Case {
        const char* text;
        const char* pattern;
        const QLocale* locale;
        QDate date; // invalid: refused
    };
    const Case cases[] = {
        {"3/5/2024", "m/d/yyyy", &us, QDate(2024, 3, 5)},
        {" 03/05/2024 ", "m/d/yyyy", &us, QDate(2024, 3, 5)},
        {"3/5/24", "m/d/yyyy", &us, QDate(2024, 3, 5)},
        {"3/5/95", "mm/dd/yyyy", &us, QDate(1995, 3, 5)},
        {"3/5/2024", "m/d/yy", &us, QDate(2024, 3, 5)},
        {"3/5/24", "m/d/yy", &us, QDate(2024, 3, 5)},
        {"3/5/202", "m/d/yy", &us, QDate()},
        {"5.3.2024", "d/m/yyyy", &de, QDate(2024, 3, 5)},
        {"5/3/2024", "d/m/yyyy", &de, QDate(2024, 3, 5)},
        {"5 mar 2024", "d mmm yyyy", &us, QDate(2024, 3, 5)},
        {"5 März 2024", "d mmmm yyyy", &de, QDate(2024, 3, 5)},
        {"2024-03-05", "yyyy-mm-dd", &de, QDate(2024, 3, 5)},
        {"2/29/2024", "m/d/yyyy", &us, QDate(2024, 2, 29)},
        {"2/30/2024", "m/d/yyyy", &us, QDate()},
        {"13/45/2026", "mm/dd/yyyy", &us, QDate()},
        {"2026-02-30", "yyyy-mm-dd", &us, QDate()},
        {"2026-02-30", "m/d/yyyy", &us, QDate()},
        {"1.2.3", "m/d/yyyy", &us, QDate()},
        {"12,5", "m/d/yyyy", &us, QDate()},
        {"3/5/2024x", "m/d/yyyy", &us, QDate()},
        {"3/5/202", "m/d/yyyy", &us, QDate()},
        {"3/5", "m/d/yyyy", &us, QDate()},
        {"", "m/d/yyyy", &us, QDate()},
        {"inf", "m/d/yyyy", &us, QDate()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            Locale::readDate(QString::fromUtf8(c.text), QString::fromLatin1(c.pattern), *c.locale),
            c.date)
            << c.text << " as " << c.pattern;
}

} // namespace
