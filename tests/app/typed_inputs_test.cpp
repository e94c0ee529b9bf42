// Every input of the program that turns typed text into a number, an amount
// or a date, in one table: typed where the user types (the focused box, or a
// grid cell opened with F2), saved the ways a user saves, and then either
// stored as the user meant it in the user's locale, or refused at once with a
// message that names the field, the text kept to be corrected and nothing
// written. The text columns of Fix Workorders stand beside them: they take
// what the number and date inputs refuse, as typed.
//
// The options dialog has no input of this kind (text boxes, check boxes,
// option buttons and lists only), so it has no rows here.

#include "hostdb/FieldTitles.h"
#include "maintenance/FixWorkordersTest.h"
#include "receiving/ReceivingTest.h"
#include "shipping/ShipScreenTest.h"
#include "vendors/DateBox.h"
#include "vendors/VendorScreenTest.h"

#include <QSignalSpy>
#include <QTabWidget>
#include <QToolButton>
#include <optional>
#include <stdexcept>
#include <vector>

namespace {

enum class Input {
    // The shipping screen's item grid (LAB1 item L1-0003 shipped to Zenith;
    // what the new work order holds).
    ShipCost,
    ShipReturnDate,
    // The check-in screen: "Just Close" on WO-1001 (quoted at 100, shipped
    // on 3/1/2024).
    FinalCost,
    ReceiveDate,
    // The calibration save form (what Save hands on).
    CalDate,
    DueDate,
    Temperature,
    Humidity,
    BuiltDecimal,
    BuiltDate,
    // Fix Workorders, the cells of WO-1001.
    FixFinalCost,
    FixQuotedCost,
    FixExpRtnDate,
    FixShipDate,
    FixRma,
    FixCostCenter,
    FixWorkOrderNumber,
    FixPONumber,
    // The vendor screen, Acme's date boxes.
    AuditDate,
    AuditValidThrough,
    ContractStart,
    ContractStop,
};

enum class Loc { Us, German };

QLocale localeOf(Loc loc) {
    return loc == Loc::Us ? QLocale(QLocale::English, QLocale::UnitedStates)
                          : QLocale(QLocale::German, QLocale::Germany);
}

// What becomes of a typed text.
enum class Expect { Stored, NotANumber, NotAWholeNumber, NotADate, Message, PutBack };

struct Outcome {
    Expect expect;
    const char* text; // the stored value (NULL: none), or the message for Message
};

Outcome stores(const char* value) {
    return {Expect::Stored, value};
}
Outcome says(const char* message) {
    return {Expect::Message, message};
}
// Refused with the message, the box showing the value it had again.
Outcome putsBack(const char* message) {
    return {Expect::PutBack, message};
}
const Outcome kNotANumber{Expect::NotANumber, nullptr};
const Outcome kNotAWholeNumber{Expect::NotAWholeNumber, nullptr};
const Outcome kNotADate{Expect::NotADate, nullptr};

// The box left as it was shown: opened (focused) and saved without typing.
const char* const kUnchanged = nullptr;

struct Row {
    Input input;
    Loc loc;
    const char* typed;
    Outcome outcome;
    // The way it is saved, where it must be this one; the others take turns.
    std::optional<SaveWay> way = {};
};

// Stored values: numbers in their shortest form, dates yyyy-mm-dd, NULL for
// none, texts as they are; the save form's values as it hands them on
// ('...'), "absent" when it hands on nothing for the field.
const Row kTable[] = {
    // The cost cell reads an amount as the user's locale writes it and
    // refuses any other text. An emptied cell is no cost, and a work order is
    // given a quoted cost only above 0.
    {Input::ShipCost, Loc::Us, kUnchanged, stores("NULL")},
    {Input::ShipCost, Loc::German, kUnchanged, stores("NULL")},
    {Input::ShipCost, Loc::Us, "1.2.3", kNotANumber},
    {Input::ShipCost, Loc::German, "1.2.3", kNotANumber},
    {Input::ShipCost, Loc::Us, "inf", kNotANumber},
    {Input::ShipCost, Loc::Us, "nan", kNotANumber},
    {Input::ShipCost, Loc::Us, "1e999", kNotANumber},
    {Input::ShipCost, Loc::Us, "", stores("NULL")},
    {Input::ShipCost, Loc::Us, "   ", stores("NULL")},
    {Input::ShipCost, Loc::Us, "12.5", stores("12.5")},
    {Input::ShipCost, Loc::Us, "12.345", stores("12.345")},
    {Input::ShipCost, Loc::German, "12,5", stores("12.5")},
    {Input::ShipCost, Loc::German, "1.300,50", stores("1300.5")},
    {Input::ShipCost, Loc::German, "12.5", kNotANumber},
    {Input::ShipCost, Loc::Us, "1,300.50", stores("1300.5")},
    {Input::ShipCost, Loc::Us, "2026-02-30", kNotANumber},
    {Input::ShipCost, Loc::Us, "13/45/2026", kNotANumber},

    // The return-date cell takes digits, "-", "/", blanks, most letters and
    // the locale's date separator; it holds a date from today on.
    {Input::ShipReturnDate, Loc::Us, kUnchanged, stores("2024-03-25")},
    {Input::ShipReturnDate, Loc::Us, "4/20/2024", stores("2024-04-20")},
    {Input::ShipReturnDate, Loc::German, "20.04.2024", stores("2024-04-20")},
    {Input::ShipReturnDate, Loc::Us, "3/14/2024", says("The Promise date cannot be before today.")},
    {Input::ShipReturnDate, Loc::Us, "1.2.3", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "inf", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "nan", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "1e999", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "   ", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::German, "12,5", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::German, "1.300,50", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "1,300.50", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "2026-02-30", says("The date is not valid.")},
    {Input::ShipReturnDate, Loc::Us, "13/45/2026", says("The date is not valid.")},

    // An emptied final cost is not known yet; left as shown it keeps the
    // quoted cost.
    {Input::FinalCost, Loc::Us, kUnchanged, stores("100")},
    {Input::FinalCost, Loc::Us, "1.2.3", kNotANumber},
    {Input::FinalCost, Loc::Us, "inf", kNotANumber},
    {Input::FinalCost, Loc::Us, "nan", kNotANumber},
    {Input::FinalCost, Loc::Us, "1e999", kNotANumber},
    {Input::FinalCost, Loc::Us, "", stores("NULL")},
    {Input::FinalCost, Loc::Us, "   ", stores("NULL")},
    {Input::FinalCost, Loc::German, "12,5", stores("12.5")},
    {Input::FinalCost, Loc::German, "1.300,50", stores("1300.5")},
    {Input::FinalCost, Loc::Us, "1,300.50", stores("1300.5")},
    {Input::FinalCost, Loc::Us, "1.300,50", kNotANumber},
    {Input::FinalCost, Loc::German, "1,300.50", kNotANumber},
    {Input::FinalCost, Loc::Us, "12.3456", stores("12.3456")},
    {Input::FinalCost, Loc::Us, "2026-02-30", kNotANumber},
    {Input::FinalCost, Loc::Us, "13/45/2026", kNotANumber},

    // The receive date, in the program's date pattern m/d/yyyy whatever the
    // locale; not before the ship date, not after today.
    {Input::ReceiveDate, Loc::Us, kUnchanged, stores("2024-03-15")},
    {Input::ReceiveDate, Loc::Us, "3/14/2024", stores("2024-03-14")},
    {Input::ReceiveDate, Loc::German, "3/14/2024", stores("2024-03-14")},
    {Input::ReceiveDate, Loc::Us, "2/29/2024",
     says("Receive Date: 2/29/2024 is before the ship date 3/1/2024 of work order WO-1001.")},
    {Input::ReceiveDate, Loc::Us, "3/16/2024",
     says("Receive Date: 3/16/2024 is in the future (today is 3/15/2024).")},
    {Input::ReceiveDate, Loc::Us, "1.2.3", kNotADate},
    {Input::ReceiveDate, Loc::Us, "inf", kNotADate},
    {Input::ReceiveDate, Loc::Us, "nan", kNotADate},
    {Input::ReceiveDate, Loc::Us, "1e999", kNotADate},
    {Input::ReceiveDate, Loc::Us, "", stores("NULL")},
    {Input::ReceiveDate, Loc::Us, "   ", stores("NULL")},
    {Input::ReceiveDate, Loc::German, "12,5", kNotADate},
    {Input::ReceiveDate, Loc::German, "1.300,50", kNotADate},
    {Input::ReceiveDate, Loc::Us, "1,300.50", kNotADate},
    {Input::ReceiveDate, Loc::Us, "2026-02-30", kNotADate},
    {Input::ReceiveDate, Loc::Us, "13/45/2026", kNotADate},

    // The calibration date is required and not in the future; the form
    // opens on today.
    {Input::CalDate, Loc::Us, kUnchanged, stores("'2024-03-15'")},
    {Input::CalDate, Loc::Us, "3/14/2024", stores("'2024-03-14'")},
    {Input::CalDate, Loc::German, "3/14/2024", stores("'2024-03-14'")},
    // Typed and saved at once: the save takes the box first and stops on
    // the date it puts back. (Enter or a click leave the box first: the user
    // then sees today put back before pressing Save.)
    {Input::CalDate, Loc::Us, "3/16/2024", putsBack("Cal date cannot be in the future"),
     SaveWay::AltKey},
    {Input::CalDate, Loc::Us, "1.2.3", kNotADate},
    {Input::CalDate, Loc::Us, "inf", kNotADate},
    {Input::CalDate, Loc::Us, "nan", kNotADate},
    {Input::CalDate, Loc::Us, "1e999", kNotADate},
    {Input::CalDate, Loc::Us, "", says("Field \"Cal Date\" must contain text")},
    {Input::CalDate, Loc::Us, "   ", says("Field \"Cal Date\" must contain text")},
    {Input::CalDate, Loc::German, "12,5", kNotADate},
    {Input::CalDate, Loc::German, "1.300,50", kNotADate},
    {Input::CalDate, Loc::Us, "1,300.50", kNotADate},
    {Input::CalDate, Loc::Us, "2026-02-30", kNotADate},
    {Input::CalDate, Loc::Us, "13/45/2026", kNotADate},

    // The due date, computed a year after the calibration date (a monthly
    // interval of twelve), may be typed over. Enter does not move on from
    // it, so it is saved by a click or the Alt key.
    {Input::DueDate, Loc::Us, kUnchanged, stores("'2025-03-15'")},
    {Input::DueDate, Loc::Us, "6/30/2025", stores("'2025-06-30'")},
    {Input::DueDate, Loc::German, "6/30/2025", stores("'2025-06-30'")},
    {Input::DueDate, Loc::Us, "1.2.3", kNotADate},
    {Input::DueDate, Loc::Us, "inf", kNotADate},
    {Input::DueDate, Loc::Us, "nan", kNotADate},
    {Input::DueDate, Loc::Us, "1e999", kNotADate},
    {Input::DueDate, Loc::Us, "", stores("absent")},
    {Input::DueDate, Loc::Us, "   ", stores("absent")},
    {Input::DueDate, Loc::German, "12,5", kNotADate},
    {Input::DueDate, Loc::German, "1.300,50", kNotADate},
    {Input::DueDate, Loc::Us, "1,300.50", kNotADate},
    {Input::DueDate, Loc::Us, "2026-02-30", kNotADate},
    {Input::DueDate, Loc::Us, "13/45/2026", kNotADate},

    // The temperature: a decimal written with a point whatever the locale,
    // from -50 to 100.
    {Input::Temperature, Loc::Us, kUnchanged, stores("absent")},
    {Input::Temperature, Loc::Us, "22.5", stores("'22.5'")},
    {Input::Temperature, Loc::Us, "22.55", stores("'22.55'")},
    {Input::Temperature, Loc::Us, "1.2.3", kNotANumber},
    {Input::Temperature, Loc::Us, "inf", kNotANumber},
    {Input::Temperature, Loc::Us, "nan", kNotANumber},
    {Input::Temperature, Loc::Us, "1e999", kNotANumber},
    {Input::Temperature, Loc::Us, "", stores("absent")},
    {Input::Temperature, Loc::Us, "   ", stores("absent")},
    {Input::Temperature, Loc::German, "12,5", stores("'12.5'")},
    {Input::Temperature, Loc::Us, "12,5", kNotANumber},
    {Input::Temperature, Loc::German, "1.300,50",
     says("Temperature: 1.300,50 is outside the range of -50 to 100.")},
    {Input::Temperature, Loc::Us, "1,300.50",
     says("Temperature: 1,300.50 is outside the range of -50 to 100.")},
    {Input::Temperature, Loc::Us, "2026-02-30", kNotANumber},
    {Input::Temperature, Loc::Us, "13/45/2026", kNotANumber},

    // The humidity: a whole number.
    {Input::Humidity, Loc::Us, kUnchanged, stores("absent")},
    {Input::Humidity, Loc::Us, "45", stores("'45'")},
    {Input::Humidity, Loc::Us, "1.2.3", kNotAWholeNumber},
    {Input::Humidity, Loc::Us, "inf", kNotAWholeNumber},
    {Input::Humidity, Loc::Us, "nan", kNotAWholeNumber},
    {Input::Humidity, Loc::Us, "1e999", kNotAWholeNumber},
    {Input::Humidity, Loc::Us, "", stores("absent")},
    {Input::Humidity, Loc::Us, "   ", stores("absent")},
    {Input::Humidity, Loc::German, "12,5", kNotAWholeNumber},
    {Input::Humidity, Loc::German, "1.300,50", kNotAWholeNumber},
    {Input::Humidity, Loc::Us, "1,300.50", kNotAWholeNumber},
    {Input::Humidity, Loc::Us, "2026-02-30", kNotAWholeNumber},
    {Input::Humidity, Loc::Us, "13/45/2026", kNotAWholeNumber},

    // A built decimal field, two decimals at least.
    {Input::BuiltDecimal, Loc::Us, kUnchanged, stores("absent")},
    {Input::BuiltDecimal, Loc::Us, "12.345", stores("'12.345'")},
    {Input::BuiltDecimal, Loc::Us, "1.2.3", kNotANumber},
    {Input::BuiltDecimal, Loc::Us, "inf", kNotANumber},
    {Input::BuiltDecimal, Loc::Us, "nan", kNotANumber},
    {Input::BuiltDecimal, Loc::Us, "1e999", kNotANumber},
    {Input::BuiltDecimal, Loc::Us, "", stores("absent")},
    {Input::BuiltDecimal, Loc::Us, "   ", stores("absent")},
    {Input::BuiltDecimal, Loc::German, "12,5", stores("'12.50'")},
    {Input::BuiltDecimal, Loc::German, "1.300,50", stores("'1300.50'")},
    {Input::BuiltDecimal, Loc::Us, "1,300.50", stores("'1300.50'")},
    {Input::BuiltDecimal, Loc::German, "1,300.50", kNotANumber},
    {Input::BuiltDecimal, Loc::Us, "2026-02-30", kNotANumber},
    {Input::BuiltDecimal, Loc::Us, "13/45/2026", kNotANumber},

    // A built date field, in the user's short-date pattern.
    {Input::BuiltDate, Loc::Us, kUnchanged, stores("absent")},
    {Input::BuiltDate, Loc::Us, "3/14/2024", stores("'2024-03-14'")},
    {Input::BuiltDate, Loc::German, "14.03.2024", stores("'2024-03-14'")},
    {Input::BuiltDate, Loc::German, "30.02.2026", kNotADate},
    {Input::BuiltDate, Loc::Us, "1.2.3", kNotADate},
    {Input::BuiltDate, Loc::Us, "inf", kNotADate},
    {Input::BuiltDate, Loc::Us, "nan", kNotADate},
    {Input::BuiltDate, Loc::Us, "1e999", kNotADate},
    {Input::BuiltDate, Loc::Us, "", stores("absent")},
    {Input::BuiltDate, Loc::Us, "   ", stores("absent")},
    {Input::BuiltDate, Loc::German, "12,5", kNotADate},
    {Input::BuiltDate, Loc::German, "1.300,50", kNotADate},
    {Input::BuiltDate, Loc::Us, "1,300.50", kNotADate},
    {Input::BuiltDate, Loc::Us, "2026-02-30", kNotADate},
    {Input::BuiltDate, Loc::Us, "13/45/2026", kNotADate},

    // Fix Workorders' money cells, both 40 as arranged; an emptied cell is no
    // amount.
    {Input::FixFinalCost, Loc::Us, kUnchanged, stores("40")},
    {Input::FixFinalCost, Loc::Us, "1.2.3", kNotANumber},
    {Input::FixFinalCost, Loc::Us, "inf", kNotANumber},
    {Input::FixFinalCost, Loc::Us, "nan", kNotANumber},
    {Input::FixFinalCost, Loc::Us, "1e999", kNotANumber},
    {Input::FixFinalCost, Loc::Us, "", stores("NULL")},
    {Input::FixFinalCost, Loc::Us, "   ", stores("NULL")},
    {Input::FixFinalCost, Loc::German, "12,5", stores("12.5")},
    {Input::FixFinalCost, Loc::Us, "12.3456", stores("12.3456")},
    {Input::FixFinalCost, Loc::German, "1.300,50", stores("1300.5")},
    {Input::FixFinalCost, Loc::Us, "1,300.50", stores("1300.5")},
    {Input::FixFinalCost, Loc::Us, "1.300,50", kNotANumber},
    {Input::FixFinalCost, Loc::Us, "2026-02-30", kNotANumber},
    {Input::FixFinalCost, Loc::Us, "13/45/2026", kNotANumber},

    {Input::FixQuotedCost, Loc::Us, kUnchanged, stores("40")},
    {Input::FixQuotedCost, Loc::Us, "1.2.3", kNotANumber},
    {Input::FixQuotedCost, Loc::Us, "inf", kNotANumber},
    {Input::FixQuotedCost, Loc::Us, "nan", kNotANumber},
    {Input::FixQuotedCost, Loc::Us, "1e999", kNotANumber},
    {Input::FixQuotedCost, Loc::Us, "", stores("NULL")},
    {Input::FixQuotedCost, Loc::Us, "   ", stores("NULL")},
    {Input::FixQuotedCost, Loc::German, "12,5", stores("12.5")},
    {Input::FixQuotedCost, Loc::German, "1.300,50", stores("1300.5")},
    {Input::FixQuotedCost, Loc::German, "1,300.50", kNotANumber},
    {Input::FixQuotedCost, Loc::Us, "1,300.50", stores("1300.5")},
    {Input::FixQuotedCost, Loc::Us, "2026-02-30", kNotANumber},
    {Input::FixQuotedCost, Loc::Us, "13/45/2026", kNotANumber},

    // Fix Workorders' date cells: the grid's pattern m/d/yyyy or yyyy-mm-dd;
    // WO-1001 was shipped on 3/1/2024 and returns on 3/14/2024.
    {Input::FixExpRtnDate, Loc::Us, kUnchanged, stores("2024-03-14")},
    {Input::FixExpRtnDate, Loc::Us, "4/20/2024", stores("2024-04-20")},
    {Input::FixExpRtnDate, Loc::German, "2024-04-22", stores("2024-04-22")},
    {Input::FixExpRtnDate, Loc::Us, "2/28/2024",
     says("ExpRtnDate: \"2/28/2024\" is before the ship date 3/1/2024.")},
    {Input::FixExpRtnDate, Loc::Us, "1.2.3", kNotADate},
    {Input::FixExpRtnDate, Loc::Us, "inf", kNotADate},
    {Input::FixExpRtnDate, Loc::Us, "nan", kNotADate},
    {Input::FixExpRtnDate, Loc::Us, "1e999", kNotADate},
    {Input::FixExpRtnDate, Loc::Us, "", stores("NULL")},
    {Input::FixExpRtnDate, Loc::Us, "   ", stores("NULL")},
    {Input::FixExpRtnDate, Loc::German, "12,5", kNotADate},
    {Input::FixExpRtnDate, Loc::German, "1.300,50", kNotADate},
    {Input::FixExpRtnDate, Loc::Us, "1,300.50", kNotADate},
    {Input::FixExpRtnDate, Loc::Us, "2026-02-30", kNotADate},
    {Input::FixExpRtnDate, Loc::Us, "13/45/2026", kNotADate},

    {Input::FixShipDate, Loc::Us, kUnchanged, stores("2024-03-01")},
    {Input::FixShipDate, Loc::Us, "2/29/2024", stores("2024-02-29")},
    {Input::FixShipDate, Loc::Us, "3/16/2024", says("ShipDate: \"3/16/2024\" is after today.")},
    {Input::FixShipDate, Loc::Us, "1.2.3", kNotADate},
    {Input::FixShipDate, Loc::Us, "inf", kNotADate},
    {Input::FixShipDate, Loc::Us, "nan", kNotADate},
    {Input::FixShipDate, Loc::Us, "1e999", kNotADate},
    {Input::FixShipDate, Loc::Us, "", stores("NULL")},
    {Input::FixShipDate, Loc::Us, "   ", stores("NULL")},
    {Input::FixShipDate, Loc::German, "12,5", kNotADate},
    {Input::FixShipDate, Loc::German, "1.300,50", kNotADate},
    {Input::FixShipDate, Loc::Us, "1,300.50", kNotADate},
    {Input::FixShipDate, Loc::Us, "2026-02-30", kNotADate},
    {Input::FixShipDate, Loc::Us, "13/45/2026", kNotADate},

    // Fix Workorders' text cells take every text as typed, an emptied one as
    // an empty text.
    {Input::FixRma, Loc::Us, kUnchanged, stores("R-1")},
    {Input::FixRma, Loc::Us, "1.2.3", stores("1.2.3")},
    {Input::FixRma, Loc::Us, "inf", stores("inf")},
    {Input::FixRma, Loc::Us, "nan", stores("nan")},
    {Input::FixRma, Loc::Us, "1e999", stores("1e999")},
    {Input::FixRma, Loc::Us, "", stores("")},
    {Input::FixRma, Loc::Us, "   ", stores("   ")},
    {Input::FixRma, Loc::German, "12,5", stores("12,5")},
    {Input::FixRma, Loc::German, "1.300,50", stores("1.300,50")},
    {Input::FixRma, Loc::Us, "1,300.50", stores("1,300.50")},
    {Input::FixRma, Loc::Us, "2026-02-30", stores("2026-02-30")},
    {Input::FixRma, Loc::Us, "13/45/2026", stores("13/45/2026")},

    {Input::FixCostCenter, Loc::Us, kUnchanged, stores("CC-1")},
    {Input::FixCostCenter, Loc::Us, "1.2.3", stores("1.2.3")},
    {Input::FixCostCenter, Loc::Us, "inf", stores("inf")},
    {Input::FixCostCenter, Loc::Us, "nan", stores("nan")},
    {Input::FixCostCenter, Loc::Us, "1e999", stores("1e999")},
    {Input::FixCostCenter, Loc::Us, "", stores("")},
    {Input::FixCostCenter, Loc::Us, "   ", stores("   ")},
    {Input::FixCostCenter, Loc::German, "12,5", stores("12,5")},
    {Input::FixCostCenter, Loc::German, "1.300,50", stores("1.300,50")},
    {Input::FixCostCenter, Loc::Us, "1,300.50", stores("1,300.50")},
    {Input::FixCostCenter, Loc::Us, "2026-02-30", stores("2026-02-30")},
    {Input::FixCostCenter, Loc::Us, "13/45/2026", stores("13/45/2026")},

    {Input::FixWorkOrderNumber, Loc::Us, kUnchanged, stores("WO-1001")},
    {Input::FixWorkOrderNumber, Loc::Us, "1.2.3", stores("1.2.3")},
    {Input::FixWorkOrderNumber, Loc::Us, "inf", stores("inf")},
    {Input::FixWorkOrderNumber, Loc::Us, "nan", stores("nan")},
    {Input::FixWorkOrderNumber, Loc::Us, "1e999", stores("1e999")},
    {Input::FixWorkOrderNumber, Loc::Us, "", stores("")},
    {Input::FixWorkOrderNumber, Loc::Us, "   ", stores("   ")},
    {Input::FixWorkOrderNumber, Loc::German, "12,5", stores("12,5")},
    {Input::FixWorkOrderNumber, Loc::German, "1.300,50", stores("1.300,50")},
    {Input::FixWorkOrderNumber, Loc::Us, "1,300.50", stores("1,300.50")},
    {Input::FixWorkOrderNumber, Loc::Us, "2026-02-30", stores("2026-02-30")},
    {Input::FixWorkOrderNumber, Loc::Us, "13/45/2026", stores("13/45/2026")},

    {Input::FixPONumber, Loc::Us, kUnchanged, stores("PO-1")},
    {Input::FixPONumber, Loc::Us, "1.2.3", stores("1.2.3")},
    {Input::FixPONumber, Loc::Us, "inf", stores("inf")},
    {Input::FixPONumber, Loc::Us, "nan", stores("nan")},
    {Input::FixPONumber, Loc::Us, "1e999", stores("1e999")},
    {Input::FixPONumber, Loc::Us, "", stores("")},
    {Input::FixPONumber, Loc::Us, "   ", stores("   ")},
    {Input::FixPONumber, Loc::German, "12,5", stores("12,5")},
    {Input::FixPONumber, Loc::German, "1.300,50", stores("1.300,50")},
    {Input::FixPONumber, Loc::Us, "1,300.50", stores("1,300.50")},
    {Input::FixPONumber, Loc::Us, "2026-02-30", stores("2026-02-30")},
    {Input::FixPONumber, Loc::Us, "13/45/2026", stores("13/45/2026")},

    // The vendor's date boxes take mm/dd/yyyy whatever the locale; each holds
    // 6/30/2020 as arranged.
    {Input::AuditDate, Loc::Us, kUnchanged, stores("2020-06-30")},
    {Input::AuditDate, Loc::Us, "02/14/2026", stores("2026-02-14")},
    {Input::AuditDate, Loc::German, "12/31/2025", stores("2025-12-31")},
    {Input::AuditDate, Loc::Us, "1.2.3", kNotADate},
    {Input::AuditDate, Loc::Us, "inf", kNotADate},
    {Input::AuditDate, Loc::Us, "nan", kNotADate},
    {Input::AuditDate, Loc::Us, "1e999", kNotADate},
    {Input::AuditDate, Loc::Us, "", stores("NULL")},
    {Input::AuditDate, Loc::Us, "   ", stores("NULL")},
    {Input::AuditDate, Loc::German, "12,5", kNotADate},
    {Input::AuditDate, Loc::German, "1.300,50", kNotADate},
    {Input::AuditDate, Loc::Us, "1,300.50", kNotADate},
    {Input::AuditDate, Loc::Us, "2026-02-30", kNotADate},
    {Input::AuditDate, Loc::Us, "13/45/2026", kNotADate},

    {Input::AuditValidThrough, Loc::Us, kUnchanged, stores("2020-06-30")},
    {Input::AuditValidThrough, Loc::Us, "2/3/2026", stores("2026-02-03")},
    {Input::AuditValidThrough, Loc::Us, "1.2.3", kNotADate},
    {Input::AuditValidThrough, Loc::Us, "inf", kNotADate},
    {Input::AuditValidThrough, Loc::Us, "nan", kNotADate},
    {Input::AuditValidThrough, Loc::Us, "1e999", kNotADate},
    {Input::AuditValidThrough, Loc::Us, "", stores("NULL")},
    {Input::AuditValidThrough, Loc::Us, "   ", stores("NULL")},
    {Input::AuditValidThrough, Loc::German, "12,5", kNotADate},
    {Input::AuditValidThrough, Loc::German, "1.300,50", kNotADate},
    {Input::AuditValidThrough, Loc::Us, "1,300.50", kNotADate},
    {Input::AuditValidThrough, Loc::Us, "2026-02-30", kNotADate},
    {Input::AuditValidThrough, Loc::Us, "13/45/2026", kNotADate},

    {Input::ContractStart, Loc::Us, kUnchanged, stores("2020-06-30")},
    {Input::ContractStart, Loc::Us, "02/14/2026", stores("2026-02-14")},
    {Input::ContractStart, Loc::Us, "1.2.3", kNotADate},
    {Input::ContractStart, Loc::Us, "inf", kNotADate},
    {Input::ContractStart, Loc::Us, "nan", kNotADate},
    {Input::ContractStart, Loc::Us, "1e999", kNotADate},
    {Input::ContractStart, Loc::Us, "", stores("NULL")},
    {Input::ContractStart, Loc::Us, "   ", stores("NULL")},
    {Input::ContractStart, Loc::German, "12,5", kNotADate},
    {Input::ContractStart, Loc::German, "1.300,50", kNotADate},
    {Input::ContractStart, Loc::Us, "1,300.50", kNotADate},
    {Input::ContractStart, Loc::Us, "2026-02-30", kNotADate},
    {Input::ContractStart, Loc::Us, "13/45/2026", kNotADate},

    {Input::ContractStop, Loc::Us, kUnchanged, stores("2020-06-30")},
    {Input::ContractStop, Loc::German, "12/31/2026", stores("2026-12-31")},
    {Input::ContractStop, Loc::Us, "1.2.3", kNotADate},
    {Input::ContractStop, Loc::Us, "inf", kNotADate},
    {Input::ContractStop, Loc::Us, "nan", kNotADate},
    {Input::ContractStop, Loc::Us, "1e999", kNotADate},
    {Input::ContractStop, Loc::Us, "", stores("NULL")},
    {Input::ContractStop, Loc::Us, "   ", stores("NULL")},
    {Input::ContractStop, Loc::German, "12,5", kNotADate},
    {Input::ContractStop, Loc::German, "1.300,50", kNotADate},
    {Input::ContractStop, Loc::Us, "1,300.50", kNotADate},
    {Input::ContractStop, Loc::Us, "2026-02-30", kNotADate},
    {Input::ContractStop, Loc::Us, "13/45/2026", kNotADate},
};

// How each input is reached: its name on the screen (object name or
// column), the column it is stored in, and the name its messages give it.
struct Where {
    Input input;
    const char* control;
    const char* column;
    const char* field; // nullptr: the title of field number `titleOf`
    const char* titleOf = nullptr;
};

const Where kWhere[] = {
    {Input::ShipCost, "Cost", "QuotedCost", "Cost"},
    {Input::ShipReturnDate, "Exp Return Date", "ExpRtnDate", "Exp Return Date"},
    {Input::FinalCost, "TDBNumber1", "FinalCost", "Final Cost"},
    {Input::ReceiveDate, "TDBDate1", "ReceiveDate", "Receive Date"},
    {Input::CalDate, "Cal_date", "C2301", "Cal Date"},
    {Input::DueDate, "Due_Date", "C2303", "Due Date"},
    {Input::Temperature, "tb_Temp", "C2311", "Temperature"},
    {Input::Humidity, "tb_Humidity", "C2312", "Humidity"},
    {Input::BuiltDecimal, "NumberField1", "C2375", nullptr, "2375"},
    {Input::BuiltDate, "DateField1", "C2372", nullptr, "2372"},
    {Input::FixFinalCost, "FinalCost", "FinalCost", "FinalCost"},
    {Input::FixQuotedCost, "QuotedCost", "QuotedCost", "QuotedCost"},
    {Input::FixExpRtnDate, "ExpRtnDate", "ExpRtnDate", "ExpRtnDate"},
    {Input::FixShipDate, "ShipDate", "ShipDate", "ShipDate"},
    {Input::FixRma, "RMA", "RMA", "RMA"},
    {Input::FixCostCenter, "CostCenter", "CostCenter", "CostCenter"},
    {Input::FixWorkOrderNumber, "WorkOrderNumber", "WorkOrderNumber", "WorkOrderNumber"},
    {Input::FixPONumber, "PONumber", "PONumber", "PONumber"},
    {Input::AuditDate, "AuditDate", "AuditDate", "Approval Date"},
    {Input::AuditValidThrough, "AuditValidThrough", "AuditValidThrough", "Valid Through"},
    {Input::ContractStart, "ContractStart", "ContractStart", "Contract Start"},
    {Input::ContractStop, "ContractStop", "ContractStop", "Contract End"},
};

const Where& where(Input input) {
    for (const Where& w : kWhere)
        if (w.input == input)
            return w;
    throw std::logic_error("an input without its place");
}

QString fieldOf(Input input) {
    const Where& w = where(input);
    return w.field ? QString::fromLatin1(w.field)
                   : General::GetFldTitle(QString::fromLatin1(w.titleOf), 8);
}

// The message a refusal is expected to show.
QString expectedMessage(const Row& row) {
    const QString text = QString::fromUtf8(row.typed ? row.typed : "");
    const QString quoted =
        fieldOf(row.input) + QStringLiteral(": \"") + text + QStringLiteral("\" ");
    switch (row.outcome.expect) {
    case Expect::NotANumber:
        return quoted + QStringLiteral("is not a number.");
    case Expect::NotAWholeNumber:
        return quoted + QStringLiteral("is not a whole number.");
    case Expect::NotADate:
        return quoted + QStringLiteral("is not a date.");
    case Expect::Message:
    case Expect::PutBack:
        return QString::fromUtf8(row.outcome.text);
    case Expect::Stored:
        break;
    }
    return {};
}

// A value as read back from the database, in the table's form.
QString shown(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.metaType().id()) {
    case QMetaType::Double:
    case QMetaType::Int:
    case QMetaType::LongLong:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QDateTime:
        return v.toDateTime().date().toString(Qt::ISODate);
    default:
        return v.toString();
    }
}

// What one row did, as the user and the database see it.
struct Seen {
    QList<ui::Prompt> told; // every message box with OK alone: not the questions
    QString before;         // the stored value before the save
    QString stored;         // the stored value after it
    QString inBox;          // the box's (or cell's) text as saved
    QString kept;           // its text after a refusal (the cell's reopened editor)
    bool keptFocus = true;
};

std::string describe(const Row& row, SaveWay way) {
    return QStringLiteral("%1 %2 typed %3, saved by %4")
        .arg(fieldOf(row.input), localeOf(row.loc).name(),
             row.typed ? QStringLiteral("\"%1\"").arg(QString::fromUtf8(row.typed))
                       : QStringLiteral("nothing (left as shown)"),
             QLatin1String(nameOf(way)))
        .toStdString();
}

// The rule, whatever the screen: stored as meant, or refused at once with
// the message, the text kept and nothing written.
void expectRule(const Row& row, const Seen& seen) {
    QStringList texts;
    for (const ui::Prompt& p : seen.told)
        texts << p.text;
    if (row.outcome.expect == Expect::Stored) {
        EXPECT_TRUE(seen.told.isEmpty()) << texts.join(" | ").toStdString();
        EXPECT_EQ(seen.stored.toStdString(), row.outcome.text);
        return;
    }
    ASSERT_EQ(seen.told.size(), 1) << texts.join(" | ").toStdString();
    EXPECT_EQ(seen.told.first().text.toStdString(), expectedMessage(row).toStdString());
    if (row.outcome.expect != Expect::Message && row.outcome.expect != Expect::PutBack) {
        EXPECT_EQ(seen.told.first().icon, ui::Icon::Warning);
        EXPECT_EQ(seen.told.first().title.toStdString(), "Warning");
    }
    // Blanks alone are no text, whether the box keeps them or not.
    if (row.outcome.expect != Expect::PutBack) {
        EXPECT_EQ(seen.kept.trimmed().toStdString(), seen.inBox.trimmed().toStdString());
    }
    EXPECT_TRUE(seen.keptFocus);
    EXPECT_EQ(seen.stored.toStdString(), seen.before.toStdString()) << "written although refused";
}

// The rows of one input, with the ways its screen saves taking turns.
template <typename Try> void runRows(Input input, const std::vector<SaveWay>& turns, Try tryRow) {
    std::size_t n = 0;
    for (const Row& row : kTable) {
        if (row.input != input)
            continue;
        const SaveWay way = row.way.value_or(turns.at(n % turns.size()));
        ++n;
        SCOPED_TRACE(describe(row, way));
        Locale::setUserLocale(localeOf(row.loc));
        const Seen seen = tryRow(row, way);
        expectRule(row, seen);
    }
}

// The message boxes shown since `from`, but for the questions a shipment
// asks before it goes ahead (whether to ship, whether to ship without a cost
// or an RMA number).
void collectPrompts(const ui::ScriptedUi& script, qsizetype from, Seen& seen) {
    for (qsizetype i = from; i < script.prompts().size(); ++i)
        if (script.prompts().at(i).buttons == ui::Buttons::Ok)
            seen.told << script.prompts().at(i);
}

// Types a row's text where the focus is, replacing what the box holds.
void typeRow(const Row& row) {
    if (!row.typed)
        return;
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Delete);
    typeText(QString::fromUtf8(row.typed));
}

QString focusedText() {
    auto* box = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    return box ? box->text() : QStringLiteral("(no box has the focus)");
}

// The editor a refused cell opens again, once the one that refused it has gone.
QLineEdit* reopened(QAbstractItemView* grid) {
    QLineEdit* found = nullptr;
    const bool open = QTest::qWaitFor(
        [&] {
            for (QLineEdit* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    found = e;
            return found != nullptr;
        },
        2000);
    return open ? found : nullptr;
}

// Presses a button's Alt key where the focus is and waits for the click it
// makes a moment later.
void altKeyOf(QAbstractButton* button) {
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QString text = button->text();
    const int letter = text.at(text.indexOf(QLatin1Char('&')) + 1).toUpper().unicode();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(letter), Qt::AltModifier);
    if (clicked.isEmpty())
        clicked.wait(2000);
}

} // namespace

// ---------------------------------------------------------------- shipping

class TypedShipping : public ShipScreenTest {
protected:
    QString storedOf(const char* column) {
        const QList<QVariantList> found =
            rows(QStringLiteral("SELECT %1 FROM ODQ_WorkOrders WHERE WorkOrderNumber = 'WO-5000'")
                     .arg(QLatin1String(column)));
        return found.isEmpty() ? QStringLiteral("(no work order)") : shown(found.first().at(0));
    }

    Seen tryRow(const Row& row, SaveWay way) {
        Seen seen;
        const Where& w = where(row.input);
        const int column =
            row.input == Input::ShipCost ? ShipListModel::Cost : ShipListModel::ReturnDate;
        closeScreen();
        appState().gConn.reset();
        ownseed::seed(*this);
        logIn(hoststub::kLab1Uid);
        frm_Ship_Stuff& s = screen();
        chooseVendor(QStringLiteral("Zenith Metrology"));
        enter(QStringLiteral("L1-0003"));
        typeKeys(s.tb_WorkOrder, QStringLiteral("WO-5000"));
        typeKeys(s.tb_POnumber, QStringLiteral("PO-5000"));
        EXPECT_EQ(s.shipListModel().headerData(column, Qt::Horizontal).toString().trimmed(),
                  QLatin1String(w.control));
        seen.before = storedOf(w.column);

        // Into the cell as a user goes: a click, F2, the typing.
        const QModelIndex cell = s.shipListModel().index(0, column);
        s.Grid->scrollTo(cell);
        QTest::mouseClick(s.Grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          s.Grid->visualRect(cell).center());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        typeRow(row);
        seen.inBox = focusedText();

        const qsizetype from = script.prompts().size();
        script.answer({ui::Answer::Ok, ui::Answer::Ok}); // the questions before shipping
        s.Timer1_Timer();
        EXPECT_TRUE(s.cmd_SaveRecord->isEnabled());
        if (way == SaveWay::AltKey)
            altKeyOf(s.cmd_SaveRecord);
        else
            QTest::mouseClick(s.cmd_SaveRecord, Qt::LeftButton);
        QCoreApplication::processEvents();
        collectPrompts(script, from, seen);
        seen.stored = storedOf(w.column);
        if (!seen.told.isEmpty()) {
            EXPECT_FALSE(s.isShipped());
            QLineEdit* editor = reopened(s.Grid);
            seen.kept = editor ? editor->text() : QStringLiteral("(not reopened)");
            seen.keptFocus = editor && QApplication::focusWidget() == editor;
        }
        return seen;
    }
    void run(Input input) {
        runRows(input, {SaveWay::Click, SaveWay::AltKey},
                [this](const Row& row, SaveWay way) { return tryRow(row, way); });
    }
};

TEST_F(TypedShipping, Cost) {
    run(Input::ShipCost);
}
TEST_F(TypedShipping, ReturnDate) {
    run(Input::ShipReturnDate);
}

// ---------------------------------------------------------------- check-in

class TypedCheckIn : public ReceivingTest {
protected:
    Seen tryRow(const Row& row, SaveWay way) {
        Seen seen;
        const Where& w = where(row.input);
        reseed();
        frm_Stuffs_Back& s = openScreen();
        auto* box = s.findChild<QLineEdit*>(QLatin1String(w.control));
        EXPECT_NE(box, nullptr);
        if (!box)
            return seen;
        seen.before = shown(columnOf("WO-1001", w.column));
        box->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        typeRow(row);
        seen.inBox = box->text();
        const qsizetype from = script.prompts().size();
        saveFromFocusedBox(s.CloseWO_Cal[1], way);
        collectPrompts(script, from, seen);
        seen.stored = shown(columnOf("WO-1001", w.column));
        seen.kept = box->text();
        seen.keptFocus = QApplication::focusWidget() == box;
        EXPECT_EQ(statusOf("WO-1001"),
                  seen.told.isEmpty() ? QStringLiteral("Closed") : QStringLiteral("Open"));
        return seen;
    }
    void run(Input input) {
        runRows(input, {SaveWay::Click, SaveWay::Enter},
                [this](const Row& row, SaveWay way) { return tryRow(row, way); });
    }
};

TEST_F(TypedCheckIn, FinalCost) {
    run(Input::FinalCost);
}
TEST_F(TypedCheckIn, ReceiveDate) {
    run(Input::ReceiveDate);
}

// ---------------------------------------------------------------- save form

class TypedSaveForm : public SaveFormTest {
protected:
    Seen tryRow(const Row& row, SaveWay way) {
        Seen seen;
        const Where& w = where(row.input);
        const char* fields = row.input == Input::BuiltDecimal ? "2375"
                             : row.input == Input::BuiltDate  ? "2372"
                                                              : "";
        frm_Save_Cal& f = openForm(QString::fromLatin1(fields));
        auto* box = f.findChild<QLineEdit*>(QLatin1String(w.control));
        EXPECT_NE(box, nullptr);
        if (!box)
            return seen;
        appState().gSaveCalColumns.clear();
        appState().gSaveCalValues.clear();
        seen.before = savedValue(QString::fromLatin1(w.column));
        box->setFocus(Qt::MouseFocusReason);
        QCoreApplication::processEvents();
        typeRow(row);
        seen.inBox = box->text();
        const qsizetype from = script.prompts().size();
        saveFromFocusedBox(f.cmd_Save, way);
        collectPrompts(script, from, seen);
        seen.stored = savedValue(QString::fromLatin1(w.column));
        seen.kept = box->text();
        seen.keptFocus = QApplication::focusWidget() == box;
        // Handed on exactly when nothing was refused.
        EXPECT_EQ(f.isVisible(), !seen.told.isEmpty());
        EXPECT_EQ(appState().gSaveCalCancelled, !seen.told.isEmpty());
        return seen;
    }
    void run(Input input) {
        const std::vector<SaveWay> ways =
            input == Input::DueDate
                ? std::vector<SaveWay>{SaveWay::Click, SaveWay::AltKey}
                : std::vector<SaveWay>{SaveWay::Click, SaveWay::Enter, SaveWay::AltKey};
        runRows(input, ways, [this](const Row& row, SaveWay way) { return tryRow(row, way); });
    }
};

TEST_F(TypedSaveForm, CalibrationDate) {
    run(Input::CalDate);
}
TEST_F(TypedSaveForm, DueDate) {
    run(Input::DueDate);
}
TEST_F(TypedSaveForm, Temperature) {
    run(Input::Temperature);
}
TEST_F(TypedSaveForm, Humidity) {
    run(Input::Humidity);
}
TEST_F(TypedSaveForm, BuiltDecimalField) {
    run(Input::BuiltDecimal);
}
TEST_F(TypedSaveForm, BuiltDateField) {
    run(Input::BuiltDate);
}

// ------------------------------------------------------------ fix workorders

class TypedFixWorkorders : public FixWorkordersTest {
protected:
    // What each cell of WO-1001 holds before a row is tried.
    static QVariant arranged(Input input) {
        switch (input) {
        case Input::FixFinalCost:
        case Input::FixQuotedCost:
            return 40.0;
        case Input::FixExpRtnDate:
            return QDate(2024, 3, 14);
        case Input::FixShipDate:
            return QDate(2024, 3, 1);
        case Input::FixRma:
            return QStringLiteral("R-1");
        case Input::FixCostCenter:
            return QStringLiteral("CC-1");
        case Input::FixWorkOrderNumber:
            return QStringLiteral("WO-1001");
        default:
            return QStringLiteral("PO-1");
        }
    }

    Seen tryRow(const Row& row, SaveWay way) {
        Seen seen;
        const Where& w = where(row.input);
        const QString column = QString::fromLatin1(w.column);
        const QString tag = wTag("WO-1001");
        elsewhere(QStringLiteral("UPDATE ODQ_WorkOrders SET %1 = ? WHERE wTag = ?").arg(column),
                  {arranged(row.input), tag});
        auto storedNow = [&] {
            return shown(scalar(
                QStringLiteral("SELECT %1 FROM ODQ_WorkOrders WHERE wTag = ?").arg(column), {tag}));
        };
        seen.before = storedNow();
        frm_FixWorkorders& s = open();
        QStringList updates;
        appState().gConn->setStatementLogger([&](const QString& sql) {
            if (sql.startsWith(QStringLiteral("UPDATE"), Qt::CaseInsensitive))
                updates << sql;
        });
        const QModelIndex at = cell("WO-1001", w.control);
        EXPECT_TRUE(at.isValid()) << w.control;
        goTo(at);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        typeRow(row);
        seen.inBox = focusedText();
        if (!row.typed) {
            // A cell left as it was queues nothing and changes nothing; the
            // save then finds it open again.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            letEventsRun();
            EXPECT_TRUE(s.pendingStatements().isEmpty());
            EXPECT_FALSE(s.isDirty());
            EXPECT_FALSE(s.cmd_OK->isEnabled());
            goTo(at);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
        }
        const qsizetype from = script.prompts().size();
        if (way == SaveWay::Enter) {
            // Enter ends the edit; a refused text keeps the user in the cell,
            // so that Save cannot be reached by the keyboard.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            letEventsRun();
            if (script.prompts().size() == from) {
                s.cmd_OK->setFocus(Qt::TabFocusReason);
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            }
        } else {
            saveBy(way);
        }
        letEventsRun();
        collectPrompts(script, from, seen);
        seen.stored = storedNow();
        if (!row.typed) {
            EXPECT_TRUE(updates.isEmpty()) << updates.join(" | ").toStdString();
        }
        if (!seen.told.isEmpty()) {
            EXPECT_TRUE(s.pendingStatements().isEmpty());
            QLineEdit* editor = reopened(grid());
            seen.kept = editor ? editor->text() : QStringLiteral("(not reopened)");
            seen.keptFocus = editor && QApplication::focusWidget() == editor &&
                             grid()->currentIndex() == cell("WO-1001", w.control);
            if (editor)
                QTest::keyClick(editor, Qt::Key_Escape);
        } else {
            EXPECT_FALSE(s.isDirty());
        }
        appState().gConn->setStatementLogger({});
        EXPECT_TRUE(closeBox());
        return seen;
    }
    void run(Input input) {
        runRows(input, {SaveWay::Click, SaveWay::Enter, SaveWay::AltKey},
                [this](const Row& row, SaveWay way) { return tryRow(row, way); });
    }
};

TEST_F(TypedFixWorkorders, FinalCost) {
    run(Input::FixFinalCost);
}
TEST_F(TypedFixWorkorders, QuotedCost) {
    run(Input::FixQuotedCost);
}
TEST_F(TypedFixWorkorders, ExpRtnDate) {
    run(Input::FixExpRtnDate);
}
TEST_F(TypedFixWorkorders, ShipDate) {
    run(Input::FixShipDate);
}
TEST_F(TypedFixWorkorders, RMA) {
    run(Input::FixRma);
}
TEST_F(TypedFixWorkorders, CostCenter) {
    run(Input::FixCostCenter);
}
TEST_F(TypedFixWorkorders, WorkOrderNumber) {
    run(Input::FixWorkOrderNumber);
}
TEST_F(TypedFixWorkorders, PONumber) {
    run(Input::FixPONumber);
}

// ------------------------------------------------------------------ vendors

class TypedVendors : public SeededVendorScreenTest {
protected:
    Seen tryRow(const Row& row, SaveWay way) {
        Seen seen;
        const Where& w = where(row.input);
        const QString column = QString::fromLatin1(w.column);
        exec(QStringLiteral("update ODQ_Vendors set %1 = '2020-06-30'").arg(column));
        seen.before = shown(storedOfAcme(column));
        frm_Vendors& f = editAcme();
        auto* date = box<vendors::DateBox>(w.control);
        EXPECT_NE(date, nullptr) << w.control;
        if (!date)
            return seen;
        for (QWidget* panel : {f.pnl_QualitySystem, f.pnl_BlanketPO})
            if (panel->isAncestorOf(date))
                f.tab_Vendors->setCurrentWidget(panel);
        QStringList updates;
        appState().gConn->setStatementLogger([&](const QString& sql) {
            if (sql.startsWith(QStringLiteral("update"), Qt::CaseInsensitive))
                updates << sql;
        });
        focusOn(date);
        typeRow(row);
        seen.inBox = date->text();
        const qsizetype from = script.prompts().size();
        saveBy(way);
        collectPrompts(script, from, seen);
        appState().gConn->setStatementLogger({});
        seen.stored = shown(storedOfAcme(column));
        seen.kept = date->text();
        seen.keptFocus = QApplication::focusWidget() == date;
        EXPECT_EQ(f.isEditing(), !seen.told.isEmpty());
        if (!row.typed) {
            EXPECT_TRUE(updates.isEmpty()) << updates.join(" | ").toStdString();
        }
        script.answer(ui::Answer::No); // the close box's "Save changes first?"
        closeScreen();
        return seen;
    }
    void run(Input input) {
        runRows(input, {SaveWay::Click, SaveWay::Enter},
                [this](const Row& row, SaveWay way) { return tryRow(row, way); });
    }
};

TEST_F(TypedVendors, AuditDate) {
    run(Input::AuditDate);
}
TEST_F(TypedVendors, AuditValidThrough) {
    run(Input::AuditValidThrough);
}
TEST_F(TypedVendors, ContractStart) {
    run(Input::ContractStart);
}
TEST_F(TypedVendors, ContractStop) {
    run(Input::ContractStop);
}
