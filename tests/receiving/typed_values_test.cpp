// Every typed number and date of the check-in screen and the calibration save
// form, typed into the focused box and saved the ways a user saves: either it
// is stored as meant in the user's locale, or it is refused at once with a
// message naming the field, the text kept and the focus back in the box, and
// nothing is saved.

#include "ReceivingTest.h"
#include "hostdb/FieldTitles.h"

namespace {

const QLocale kUs(QLocale::English, QLocale::UnitedStates);
const QLocale kGerman(QLocale::German, QLocale::Germany);

// A case of a table: typed (null: the box is left as it was shown) in a
// locale, then either stored (the value written) or refused (the message).
struct TypedCase {
    QLocale locale;
    const char* typed;
    QString stored;  // when stored
    QString refused; // when refused: the message
};

TypedCase stores(const QLocale& locale, const char* typed, const QString& stored) {
    return {locale, typed, stored, {}};
}
TypedCase refuses(const QLocale& locale, const char* typed, const QString& message) {
    return {locale, typed, {}, message};
}

std::string describe(const TypedCase& c, SaveWay way) {
    return QStringLiteral("%1 typed \"%2\", saved by %3")
        .arg(c.locale.name(), c.typed ? QString::fromUtf8(c.typed) : QStringLiteral("(nothing)"),
             QLatin1String(nameOf(way)))
        .toStdString();
}

// Types the case's text into the box, or only enters it when nothing is typed.
void typeCase(QWidget* box, const TypedCase& c) {
    if (c.typed)
        retypeInto(box, QString::fromUtf8(c.typed));
    else
        box->setFocus(Qt::MouseFocusReason);
    QCoreApplication::processEvents();
}

// The refusal as the user meets it: one warning with the message, the text
// kept, the focus back in the box.
void expectRefused(const ui::ScriptedUi& script, qsizetype before, QLineEdit* box,
                   const TypedCase& c) {
    ASSERT_EQ(script.prompts().size(), before + 1)
        << script.promptTexts().join(" | ").toStdString();
    const ui::Prompt& told = script.prompts().at(before);
    EXPECT_EQ(told.text, c.refused);
    EXPECT_EQ(told.icon, ui::Icon::Warning);
    EXPECT_EQ(told.title, QStringLiteral("Warning"));
    EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
    EXPECT_EQ(QApplication::focusWidget(), box);
}

const SaveWay kCheckInWays[] = {SaveWay::Click, SaveWay::Enter};
const SaveWay kSaveFormWays[] = {SaveWay::Click, SaveWay::Enter, SaveWay::AltKey};

} // namespace

// ---------------------------------------------------------------- check-in

// One typed box of the check-in screen and the column of WO-1001 it fills
// when "Just Close" (CloseWO_Cal1) closes it.
struct CheckInBox {
    const char* objectName;
    const char* column;
};

class CheckInTypedTest : public ReceivingTest {
protected:
    // The stored value: "NULL" when not written, numbers in their shortest form.
    static QString shown(const QVariant& v) {
        if (v.isNull())
            return QStringLiteral("NULL");
        if (v.metaType().id() == QMetaType::Double)
            return QString::number(v.toDouble());
        return v.toString();
    }
    void run(const CheckInBox& box, const QList<TypedCase>& cases) {
        for (const TypedCase& c : cases)
            for (SaveWay way : kCheckInWays) {
                SCOPED_TRACE(describe(c, way));
                reseed();
                Locale::setUserLocale(c.locale);
                frm_Stuffs_Back& s = openScreen();
                auto* input = s.findChild<QLineEdit*>(QLatin1String(box.objectName));
                ASSERT_NE(input, nullptr) << box.objectName;
                const qsizetype before = script.prompts().size();
                typeCase(input, c);
                saveFromFocusedBox(s.CloseWO_Cal[1], way);
                if (!c.refused.isEmpty()) {
                    expectRefused(script, before, input, c);
                    EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Open"));
                    continue;
                }
                EXPECT_EQ(script.prompts().size(), before);
                EXPECT_EQ(statusOf("WO-1001"), QStringLiteral("Closed"));
                EXPECT_EQ(shown(columnOf("WO-1001", box.column)), c.stored);
            }
    }
};

// Final Cost (TDBNumber1) of WO-1001, quoted at 100.
TEST_F(CheckInTypedTest, FinalCost) {
    run({"TDBNumber1", "FinalCost"},
        {
            stores(kUs, nullptr, "100"),
            stores(kUs, "1,300.50", "1300.5"),
            stores(kUs, "12.3456", "12.3456"),
            stores(kGerman, "12,5", "12.5"),
            stores(kGerman, "1.300,50", "1300.5"),
            stores(kUs, "", "NULL"),
            stores(kUs, "   ", "NULL"),
            refuses(kUs, "1.2.3", "Final Cost: \"1.2.3\" is not a number."),
            refuses(kUs, "inf", "Final Cost: \"inf\" is not a number."),
            refuses(kUs, "nan", "Final Cost: \"nan\" is not a number."),
            refuses(kUs, "1e999", "Final Cost: \"1e999\" is not a number."),
            refuses(kUs, "12,5", "Final Cost: \"12,5\" is not a number."),
            refuses(kUs, "1.300,50", "Final Cost: \"1.300,50\" is not a number."),
            refuses(kGerman, "1,300.50", "Final Cost: \"1,300.50\" is not a number."),
            refuses(kUs, "2026-02-30", "Final Cost: \"2026-02-30\" is not a number."),
            refuses(kUs, "13/45/2026", "Final Cost: \"13/45/2026\" is not a number."),
        });
}

// Receive Date (TDBDate1) of WO-1001, shipped on 3/1/2024, closed on 3/15/2024.
TEST_F(CheckInTypedTest, ReceiveDate) {
    run({"TDBDate1", "ReceiveDate"},
        {
            stores(kUs, nullptr, "2024-03-15"),
            stores(kUs, "3/14/2024", "2024-03-14"),
            stores(kUs, "3/1/24", "2024-03-01"),
            stores(kGerman, "3/14/2024", "2024-03-14"),
            stores(kUs, "", "NULL"),
            stores(kUs, "   ", "NULL"),
            refuses(kUs, "2/29/2024",
                    "Receive Date: 2/29/2024 is before the ship date 3/1/2024 of work order "
                    "WO-1001."),
            refuses(kUs, "3/16/2024",
                    "Receive Date: 3/16/2024 is in the future (today is 3/15/2024)."),
            refuses(kUs, "2026-02-30", "Receive Date: \"2026-02-30\" is not a date."),
            refuses(kUs, "13/45/2026", "Receive Date: \"13/45/2026\" is not a date."),
            refuses(kUs, "2/30/2024", "Receive Date: \"2/30/2024\" is not a date."),
            refuses(kUs, "1.2.3", "Receive Date: \"1.2.3\" is not a date."),
            refuses(kUs, "inf", "Receive Date: \"inf\" is not a date."),
            refuses(kUs, "nan", "Receive Date: \"nan\" is not a date."),
            refuses(kUs, "1e999", "Receive Date: \"1e999\" is not a date."),
            refuses(kGerman, "12,5", "Receive Date: \"12,5\" is not a date."),
            refuses(kGerman, "1.300,50", "Receive Date: \"1.300,50\" is not a date."),
            refuses(kUs, "1,300.50", "Receive Date: \"1,300.50\" is not a date."),
        });
}

// ---------------------------------------------------------------- save form

namespace {

// One typed box of the save form: how it is reached and the column it fills.
struct SaveFormBox {
    const char* fields;     // the option SaveForm_Fields for the form
    const char* objectName; // the box
    const char* column;     // its column in the lists Save hands back
};

} // namespace

class SaveFormTypedTest : public SaveFormTest {
protected:
    void run(const SaveFormBox& box, const QList<TypedCase>& cases) {
        for (const TypedCase& c : cases)
            for (SaveWay way : kSaveFormWays) {
                SCOPED_TRACE(describe(c, way));
                Locale::setUserLocale(c.locale);
                frm_Save_Cal& f = openForm(QString::fromLatin1(box.fields));
                auto* input = f.findChild<QLineEdit*>(QLatin1String(box.objectName));
                ASSERT_NE(input, nullptr) << box.objectName;
                appState().gSaveCalColumns.clear();
                const qsizetype before = script.prompts().size();
                typeCase(input, c);
                saveFromFocusedBox(f.cmd_Save, way);
                if (!c.refused.isEmpty()) {
                    expectRefused(script, before, input, c);
                    EXPECT_TRUE(f.isVisible());
                    EXPECT_TRUE(appState().gSaveCalCancelled);
                    continue;
                }
                EXPECT_EQ(script.prompts().size(), before)
                    << script.promptTexts().join(" | ").toStdString();
                EXPECT_FALSE(f.isVisible());
                EXPECT_FALSE(appState().gSaveCalCancelled);
                EXPECT_EQ(savedValue(QString::fromLatin1(box.column)), c.stored);
            }
    }
};

// The temperature (tb_Temp): a number with one decimal at least, written with
// a decimal point whatever the locale, from -50 to 100.
TEST_F(SaveFormTypedTest, Temperature) {
    run({"", "tb_Temp", "C2311"},
        {
            stores(kUs, nullptr, "absent"),
            stores(kUs, "22.5", "'22.5'"),
            stores(kUs, "21", "'21.0'"),
            stores(kUs, "-50", "'-50.0'"),
            stores(kGerman, "22,5", "'22.5'"),
            stores(kGerman, "12,5", "'12.5'"),
            stores(kUs, "", "absent"),
            stores(kUs, "   ", "absent"),
            refuses(kUs, "100.5", "Temperature: 100.5 is outside the range of -50 to 100."),
            refuses(kGerman, "1.300,50",
                    "Temperature: 1.300,50 is outside the range of -50 to 100."),
            refuses(kUs, "1,300.50", "Temperature: 1,300.50 is outside the range of -50 to 100."),
            refuses(kUs, "12,5", "Temperature: \"12,5\" is not a number."),
            refuses(kUs, "1.2.3", "Temperature: \"1.2.3\" is not a number."),
            refuses(kUs, "inf", "Temperature: \"inf\" is not a number."),
            refuses(kUs, "nan", "Temperature: \"nan\" is not a number."),
            refuses(kUs, "1e999", "Temperature: \"1e999\" is not a number."),
            refuses(kUs, "2'1", "Temperature: \"2'1\" is not a number."),
            refuses(kUs, "2026-02-30", "Temperature: \"2026-02-30\" is not a number."),
            refuses(kUs, "13/45/2026", "Temperature: \"13/45/2026\" is not a number."),
        });
}

// The humidity (tb_Humidity): a whole number.
TEST_F(SaveFormTypedTest, Humidity) {
    run({"", "tb_Humidity", "C2312"},
        {
            stores(kUs, nullptr, "absent"),
            stores(kUs, "45", "'45'"),
            stores(kUs, "", "absent"),
            stores(kUs, "   ", "absent"),
            refuses(kUs, "45.5", "Humidity: \"45.5\" is not a whole number."),
            refuses(kGerman, "12,5", "Humidity: \"12,5\" is not a whole number."),
            refuses(kGerman, "1.300,50", "Humidity: \"1.300,50\" is not a whole number."),
            refuses(kUs, "1,300.50", "Humidity: \"1,300.50\" is not a whole number."),
            refuses(kUs, "-", "Humidity: \"-\" is not a whole number."),
            refuses(kUs, "1.2.3", "Humidity: \"1.2.3\" is not a whole number."),
            refuses(kUs, "inf", "Humidity: \"inf\" is not a whole number."),
            refuses(kUs, "nan", "Humidity: \"nan\" is not a whole number."),
            refuses(kUs, "1e999", "Humidity: \"1e999\" is not a whole number."),
            refuses(kUs, "2026-02-30", "Humidity: \"2026-02-30\" is not a whole number."),
        });
}

// The calibration date (Cal_date), written as yyyy-mm-dd; it is required, so
// an empty one stops Save too (its own message, below).
TEST_F(SaveFormTypedTest, CalibrationDate) {
    run({"", "Cal_date", "C2301"},
        {
            stores(kUs, nullptr, "'2024-03-15'"),
            stores(kUs, "3/14/2024", "'2024-03-14'"),
            stores(kGerman, "3/14/2024", "'2024-03-14'"),
            refuses(kUs, "2026-02-30", "Cal Date: \"2026-02-30\" is not a date."),
            refuses(kUs, "13/45/2026", "Cal Date: \"13/45/2026\" is not a date."),
            refuses(kUs, "1.2.3", "Cal Date: \"1.2.3\" is not a date."),
            refuses(kUs, "inf", "Cal Date: \"inf\" is not a date."),
            refuses(kUs, "nan", "Cal Date: \"nan\" is not a date."),
            refuses(kUs, "1e999", "Cal Date: \"1e999\" is not a date."),
            refuses(kGerman, "12,5", "Cal Date: \"12,5\" is not a date."),
            refuses(kGerman, "1.300,50", "Cal Date: \"1.300,50\" is not a date."),
            refuses(kUs, "1,300.50", "Cal Date: \"1,300.50\" is not a date."),
        });
}

// A built decimal field (NumberField1, field 2375), named by its title.
TEST_F(SaveFormTypedTest, BuiltDecimalField) {
    const QString title = General::GetFldTitle(QStringLiteral("2375"), 8);
    auto notANumber = [&](const char* typed) {
        return title + QStringLiteral(": \"") + QString::fromUtf8(typed) +
               QStringLiteral("\" is not a number.");
    };
    run({"2375", "NumberField1", "C2375"}, {
                                               stores(kUs, nullptr, "absent"),
                                               stores(kUs, "1,300.50", "'1300.50'"),
                                               stores(kUs, "12.345", "'12.345'"),
                                               stores(kGerman, "12,5", "'12.50'"),
                                               stores(kGerman, "1.300,50", "'1300.50'"),
                                               stores(kUs, "", "absent"),
                                               stores(kUs, "   ", "absent"),
                                               refuses(kUs, "1.2.3", notANumber("1.2.3")),
                                               refuses(kUs, "inf", notANumber("inf")),
                                               refuses(kUs, "nan", notANumber("nan")),
                                               refuses(kUs, "1e999", notANumber("1e999")),
                                               refuses(kGerman, "1,300.50", notANumber("1,300.50")),
                                               refuses(kUs, "13/45/2026", notANumber("13/45/2026")),
                                           });
}

// A built date field (DateField1, field 2372), in the user's short-date
// pattern.
TEST_F(SaveFormTypedTest, BuiltDateField) {
    const QString title = General::GetFldTitle(QStringLiteral("2372"), 8);
    auto notADate = [&](const char* typed) {
        return title + QStringLiteral(": \"") + QString::fromUtf8(typed) +
               QStringLiteral("\" is not a date.");
    };
    run({"2372", "DateField1", "C2372"}, {
                                             stores(kUs, "3/14/2024", "'2024-03-14'"),
                                             stores(kGerman, "14.03.2024", "'2024-03-14'"),
                                             stores(kUs, "", "absent"),
                                             stores(kUs, "   ", "absent"),
                                             refuses(kUs, "2026-02-30", notADate("2026-02-30")),
                                             refuses(kUs, "13/45/2026", notADate("13/45/2026")),
                                             refuses(kGerman, "30.02.2026", notADate("30.02.2026")),
                                             refuses(kUs, "1.2.3", notADate("1.2.3")),
                                             refuses(kUs, "inf", notADate("inf")),
                                             refuses(kUs, "1e999", notADate("1e999")),
                                             refuses(kGerman, "12,5", notADate("12,5")),
                                         });
}
