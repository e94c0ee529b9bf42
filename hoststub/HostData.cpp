/*
 * Fills a freshly created host database with reference data and, for demo hosts, a generated
 * inventory. Every insert goes through RowWriter, which maps column names to one prepared INSERT
 * per table. fillReferenceData writes users, configuration, desktops, non-work days and field
 * customisation. fillInventory runs Generator, which writes customers and then, for each item, an
 * inventory row, its location rows and its calibration history. All random values come from one
 * mt19937 seeded from the options, so the same options and reference date give the same content.
 * The landmark items always come first, in list order.
 */
#include "HostData.h"

#include "DueDate.h"
#include "HostSchema.h"
#include "SqliteDb.h"
#include "platform/db/sqlite/EngineAccounts.h"

#include <QDateTime>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <random>

namespace hoststub::detail {
namespace {

constexpr const char* kDateFormat = "yyyy-MM-dd";

QString isoDate(const QDate& d) {
    return d.isValid() ? d.toString(QLatin1String(kDateFormat)) : QString();
}

// Windows COLORREF: red in the low byte.
int colorRef(int r, int g, int b) {
    // For example (255, 255, 192) gives 255 + 65280 + 12582912 = 12648447.
    return r + g * 256 + b * 65536;
}

// Inserts rows into one table by column name, with one prepared statement.
class RowWriter {
public:
    // For columns a and b the statement is "INSERT INTO t (a, b) VALUES (?, ?)", one placeholder
    // per column in list order.
    RowWriter(Database& db, const QString& table, const QStringList& columns)
        : mValues(columns.size()),
          mStmt(db.handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                 .arg(table, columns.join(QStringLiteral(", ")),
                                      QStringList(columns.size(), QStringLiteral("?"))
                                          .join(QStringLiteral(", ")))) {
        // Keys are lower-cased so that set() finds a column whatever its case. For a repeated
        // column name, QHash::insert keeps the later position.
        for (int i = 0; i < columns.size(); ++i)
            mIndex.insert(columns[i].toLower(), i);
    }

    // An unknown column throws HostError, so a misspelt name fails the build instead of dropping
    // the value. Returns *this so calls chain.
    RowWriter& set(const char* column, const QVariant& value) {
        const auto it = mIndex.constFind(QString::fromLatin1(column).toLower());
        if (it == mIndex.constEnd())
            throw HostError(QStringLiteral("No column %1").arg(QLatin1String(column)));
        mValues[*it] = value;
        return *this;
    }

    void write() {
        // Binds every column, including those not set for this row, which go in as an empty
        // QVariant.
        for (int i = 0; i < mValues.size(); ++i)
            mStmt.bind(i + 1, mValues[i]);
        mStmt.run();
        // Clearing after each row keeps one row's values from carrying over into the next.
        mValues.fill(QVariant());
        ++mCount;
    }

    // Rows written so far; Generator reads it for the summary, the location tags and the
    // landmarks' customers.
    int count() const { return mCount; }

private:
    QHash<QString, int> mIndex;
    QVector<QVariant> mValues;
    Statement mStmt;
    int mCount = 0;
};

// ---------------------------------------------------------------- reference data

void fillUsers(Database& db) {
    db::sqlite::createAccountTable(db.handle());
    RowWriter users(db, QStringLiteral("userlist"),
                    {QStringLiteral("qvuser"), QStringLiteral("name"), QStringLiteral("I4240"),
                     QStringLiteral("qvlevel")});
    // Every demo user gets an engine account. Only users with hasUserRow get a userlist row, so
    // the ghost user has an account without a row.
    for (const DemoUser& u : demoUsers()) {
        db::sqlite::addAccount(db.handle(), u.uid, u.password);
        if (!u.hasUserRow)
            continue;
        users.set("qvuser", u.uid)
            .set("name", u.name.isNull() ? QVariant() : QVariant(u.name))
            .set("I4240", u.segregate)
            .set("qvlevel", u.level)
            .write();
    }

    // Four spellings of the last desktop are written: exact, empty, different case and spaces
    // only.
    RowWriter last(db, QStringLiteral("desktoplast"),
                   {QStringLiteral("duser"), QStringLiteral("lastDesktop")});
    // A blank last desktop means the default one.
    last.set("duser", QString::fromLatin1(kDemoUid))
        .set("lastDesktop", QStringLiteral("default"))
        .write();
    last.set("duser", QString::fromLatin1(kLab1Uid)).set("lastDesktop", QStringLiteral("")).write();
    last.set("duser", QString::fromLatin1(kLookOnlyUid))
        .set("lastDesktop", QStringLiteral("Default"))
        .write();
    last.set("duser", QString::fromLatin1(kLab2Uid))
        .set("lastDesktop", QStringLiteral("   "))
        .write();
}

// A new site's only user: the system manager, unrestricted.
void fillSystemManager(Database& db, const QString& password) {
    // Throws before any account or row is written.
    if (password.isEmpty())
        throw HostError(QStringLiteral("The system manager needs a password"));
    db::sqlite::createAccountTable(db.handle());
    const DemoUser& manager = demoUser(QString::fromLatin1(kSystemManagerUid));
    db::sqlite::addAccount(db.handle(), manager.uid, password);
    RowWriter(db, QStringLiteral("userlist"),
              {QStringLiteral("qvuser"), QStringLiteral("name"), QStringLiteral("I4240"),
               QStringLiteral("qvlevel")})
        .set("qvuser", manager.uid)
        .set("name", manager.name)
        .set("I4240", manager.segregate)
        .set("qvlevel", manager.level)
        .write();
}

void fillConfiguration(Database& db, const QDate& referenceDate, bool demo) {
    RowWriter config(db, QStringLiteral("dbconfig"),
                     {QStringLiteral("config_id"), QStringLiteral("version"),
                      QStringLiteral("dbname"), QStringLiteral("installed")});
    // A demo host is installed six years before the reference date; a new site is installed on it.
    config.set("config_id", 1)
        .set("version", 8)
        .set("dbname", demo ? QStringLiteral("Quorvel demo calibration data")
                            : QStringLiteral("Calibration data"))
        .set("installed", isoDate(demo ? referenceDate.addYears(-6) : referenceDate))
        .write();

    RowWriter desktops(db, QStringLiteral("Desktop"),
                       {QStringLiteral("Desktop"), QStringLiteral("RequiredColor"),
                        QStringLiteral("DefaultColor"), QStringLiteral("TitleFontColor"),
                        QStringLiteral("BackColor")});
    desktops.set("Desktop", QStringLiteral("default"))
        .set("RequiredColor", colorRef(255, 255, 192))
        .set("DefaultColor", colorRef(204, 255, 204))
        .set("TitleFontColor", colorRef(0, 0, 128))
        .set("BackColor", colorRef(240, 240, 240))
        .write();
    // The second desktop exists only in demo hosts, matching the second title set written in
    // fillCustomisation.
    if (demo)
        desktops.set("Desktop", QStringLiteral("Lab Desktop"))
            .set("RequiredColor", colorRef(255, 220, 220))
            .set("DefaultColor", colorRef(220, 235, 255))
            .set("TitleFontColor", colorRef(128, 0, 0))
            .set("BackColor", colorRef(255, 255, 255))
            .write();

    RowWriter days(db, QStringLiteral("nonworkdays"), {QStringLiteral("dayOfWeek")});
    // Spelled as the host's users typed them.
    days.set("dayOfWeek", QStringLiteral("saturday")).write();
    days.set("dayOfWeek", QStringLiteral("Sunday")).write();
}

void fillCustomisation(Database& db, bool demo) {
    RowWriter me2(db, QStringLiteral("ME2_Customiz"),
                  {QStringLiteral("desktop"), QStringLiteral("FldNum"), QStringLiteral("fform"),
                   QStringLiteral("title"), QStringLiteral("title2"), QStringLiteral("title3"),
                   QStringLiteral("title4"), QStringLiteral("title5"), QStringLiteral("tooltip"),
                   QStringLiteral("idefault"), QStringLiteral("ireq"), QStringLiteral("validation"),
                   QStringLiteral("datalen")});
    // A field whose length is not positive gets datalen 20. A null idefault becomes a NULL column.
    const auto write = [&](const QString& desktop, const schema::Field& f, const QString& title) {
        // The five title sets differ visibly; a few fields have no third title.
        const bool noTitle3 = f.number == 4206 || f.number == 2350;
        me2.set("desktop", desktop)
            .set("FldNum", QString::number(f.number))
            .set("fform", f.form)
            .set("title", title)
            .set("title2", title + QStringLiteral(" (2)"))
            .set("title3", noTitle3 ? QVariant() : QVariant(title + QStringLiteral(" (3)")))
            .set("title4", title + QStringLiteral(" (4)"))
            .set("title5", title + QStringLiteral(" (5)"))
            .set("tooltip", QString::fromLatin1(f.tooltip))
            .set("idefault", f.idefault ? QVariant(QString::fromLatin1(f.idefault)) : QVariant())
            .set("ireq", QString::fromLatin1(f.ireq))
            .set("validation", QString::fromLatin1(f.validation))
            .set("datalen", f.length > 0 ? f.length : 20)
            .write();
    };
    // Every field gets titles on "default", but only the inventory form's fields get them on "Lab
    // Desktop".
    for (const schema::Field& f : schema::fields())
        write(QStringLiteral("default"), f, QString::fromLatin1(f.title));
    // Non-demo hosts stop here, with no second desktop and no pick values in valfield.
    if (!demo)
        return;
    // A second desktop, so that reading desktop 'default' is a real choice.
    for (const schema::Field& f : schema::fieldsOfForm(schema::kInventoryForm))
        write(QStringLiteral("Lab Desktop"), f, QStringLiteral("Lab ") + QLatin1String(f.title));

    RowWriter val(db, QStringLiteral("valfield"),
                  {QStringLiteral("fldnum"), QStringLiteral("val")});
    // Each value becomes one (fldnum, val) row.
    const auto values = [&](const char* fldnum, std::initializer_list<const char*> list) {
        for (const char* v : list)
            val.set("fldnum", QString::fromLatin1(fldnum)).set("val", QString::fromUtf8(v)).write();
    };
    values("2307", {"CP-100 Multimeter", "CP-200 Pressure", "CP-300 Torque", "CP-400 Dimensional",
                    "OEM Manual"});
    values("2308", {"Alex Ortiz", "Bea Chan", "Chris O'Neil", "Dana Demo"});
    values("2313", {"Main Lab", "Field", "Vendor Site", "Lab 2"});
    values("2326", {"In Tolerance", "Out of Tolerance", "Limited", "Broken"});
    // An empty value, which lists leave out.
    values("2330", {"Standard", "ISO 17025", "Z-540", "NIST Traceable", ""});
    values("2341", {"Precision Cal Services", "Metro Metrology", "Acme Calibration Labs",
                    "O'Brien Instruments"});
}

// ---------------------------------------------------------------- inventory

struct Model {
    const char* description;
    const char* maker;
    const char* model;
    // One of D, W, M, Y, N or U; the N and U models carry interval 0.
    char intervalType;
    int interval;
    const char* range;
    const char* accuracy;
};

// clang-format off
const Model kInstruments[] = {
    {"Digital Multimeter", "Fluke", "87V", 'M', 12, "0-1000 V", "0.05 %"},
    {"Bench Multimeter", "Keysight", "34465A", 'M', 12, "0-1000 V", "0.003 %"},
    {"Oscilloscope", "Tektronix", "TDS2024C", 'M', 12, "200 MHz", "3 %"},
    {"Torque Wrench", "Snap-on", "QD2R200", 'M', 6, "40-200 in-lb", "4 %"},
    {"Pressure Gauge", "Ashcroft", "2089", 'M', 12, "0-300 psi", "0.25 %"},
    {"Digital Caliper", "Mitutoyo", "500-196-30", 'M', 6, "0-150 mm", "0.02 mm"},
    {"Outside Micrometer", "Starrett", "436.1", 'Y', 1, "0-25 mm", "0.002 mm"},
    {"Thermocouple Thermometer", "Fluke", "1524", 'W', 26, "-200-1372 C", "0.3 C"},
    {"DC Power Supply", "Keysight", "E3631A", 'M', 24, "0-25 V", "0.05 %"},
    {"Precision Balance", "Ohaus", "Explorer EX224", 'D', 180, "0-220 g", "0.1 mg"},
    {"Function Generator", "Rigol", "DG1022Z", 'M', 12, "25 MHz", "1 ppm"},
    {"Insulation Tester", "Megger", "MIT525", 'M', 12, "5 kV", "5 %"},
    {"Dial Indicator", "Mitutoyo", "2046S", 'M', 6, "0-10 mm", "0.01 mm"},
    {"Hygrometer", "Vaisala", "HM40", 'M', 12, "0-100 %RH", "1.5 %RH"},
    {"Cable Assembly", "Generic", "BNC-1M", 'N', 0, "", ""},
    {"Test Fixture", "In-house", "TF-12", 'U', 0, "", ""},
};

const Model kStandards[] = {
    {"Gauge Block Set", "Mitutoyo", "516-940-10", 'Y', 2, "0.5-100 mm", "grade 0"},
    {"Standard Resistor", "Fluke", "742A-10k", 'Y', 1, "10 kOhm", "1 ppm"},
    {"Reference Thermometer", "Hart Scientific", "5615", 'M', 12, "-200-420 C", "0.01 C"},
    {"Deadweight Tester", "Fluke", "P3124", 'Y', 2, "0-1000 psi", "0.015 %"},
    {"Multifunction Calibrator", "Fluke", "5522A", 'M', 12, "1000 V", "12 ppm"},
};
// clang-format on

constexpr int kInstrumentCount = int(std::size(kInstruments));
constexpr int kStandardCount = int(std::size(kStandards));

// When a landmark item's current calibration falls due, relative to the reference date.
enum class Due { ThisMonth, Overdue, NextMonth, Later, NoneRecorded, NoHistory };

// Trailing members keep their defaults when a list entry leaves them out: no alternate interval,
// active, and with a customer.
struct Landmark {
    const char* asset;
    const char* segregate;
    const Model* model;
    Due due;
    const char* note;
    char altFlag = 'N';
    int altInterval = 0;
    char active = 'A';
    bool customer = true;
};

// Generator writes entry i as item i, so an item count below the list size gives only the first
// entries. nextAsset's starting numbers continue after these asset numbers.
const QVector<Landmark>& landmarks() {
    static const QVector<Landmark> list = {
        {"L1-0001", "LAB1", &kInstruments[0], Due::ThisMonth, "LAB1; due later this month"},
        {"L1-0002", "LAB1", &kInstruments[3], Due::Overdue, "LAB1; overdue"},
        {"L1-0003", "LAB1", &kInstruments[4], Due::NextMonth, "LAB1; due next month"},
        {"L1-0004", "LAB1", &kInstruments[2], Due::Later,
         "LAB1; alternate interval: I4258 'Y', I4259 6 (months)", 'Y', 6},
        {"L1-0005", "LAB1", &kInstruments[14], Due::NoneRecorded,
         "LAB1; interval type N, no due date"},
        {"L1-0006", "LAB1", &kInstruments[15], Due::NoneRecorded,
         "LAB1; interval type U, no due date"},
        {"L1-0007", "LAB1", &kInstruments[5], Due::Overdue, "LAB1; inactive (I4299 'I'), overdue",
         'N', 0, 'I'},
        {"L1-0008", "LAB1", &kInstruments[13], Due::NoHistory,
         "LAB1; no calibration history, no customer", 'N', 0, 'A', false},
        {"O'NEIL-01", "LAB1", &kInstruments[12], Due::Later,
         "LAB1; asset number with an apostrophe"},
        {"L1-0010", "LAB1", &kInstruments[7], Due::Later, "LAB1; weekly interval (W 26)"},
        {"L2-0001", "LAB2", &kInstruments[1], Due::ThisMonth, "LAB2; due later this month"},
        {"L2-0002", "LAB2", &kInstruments[9], Due::Overdue,
         "LAB2; daily interval (D 180), overdue"},
        {"STD-0001", "STD", &kStandards[0], Due::Later, "STD; shared standard, usable by everyone"},
        {"STD-0002", "std", &kStandards[1], Due::ThisMonth,
         "STD in lower case ('std'); usable by everyone"},
        {"QV-0001", "QV", &kStandards[4], Due::Later,
         "segregate QV; only unrestricted users see it"},
    };
    return list;
}

struct Customer {
    const char* code;
    const char* name;
    const char* contact;
};

const Customer kCustomers[] = {
    {"ACME", "Acme Aerospace", "Jordan Reyes"},
    {"BOLT", "Bolt Automotive", "Morgan Lee"},
    {"CRUX", "Crux Medical Devices", "Avery Patel"},
    {"DYNA", "Dynamo Power Systems", "Riley Chen"},
    {"EAST", "Eastside Water Authority", "Casey Novak"},
    {"FERN", "Fernwood Labs", "Jamie Brooks"},
    {"GALE", "Gale Marine", "Taylor Fischer"},
    {"HOLT", "Holt Semiconductors", "Drew Kowalski"},
    {"IRIS", "Iris Optics", "Sky Andersen"},
    {"OHAR", "O'Hare Avionics", "Pat Murphy"},
    {"PINE", "Pine Ridge Pharma", "Robin Silva"},
    {"QUAD", "Quadrant Defense", "Alex Moreau"},
};
constexpr int kCustomerCount = int(std::size(kCustomers));

class Generator {
public:
    // A negative item count is treated as 0. The three writers take every column their table has
    // in the schema.
    Generator(Database& db, const HostOptions& options, const QDate& referenceDate)
        : mDb(db), mRef(referenceDate), mCount(std::max(0, options.itemCount)), mRng(options.seed),
          mInventory(db, QStringLiteral("inventory"),
                     schema::columnsOf(QStringLiteral("inventory"))),
          mCalibration(db, QStringLiteral("calibration"),
                       schema::columnsOf(QStringLiteral("calibration"))),
          mLocation(db, QStringLiteral("Location"), schema::columnsOf(QStringLiteral("Location"))) {
    }

    // Customers must exist before items, because items name customers by ktag.
    HostSummary run() {
        writeCustomers();
        const QVector<Landmark>& marks = landmarks();
        for (int i = 0; i < mCount; ++i) {
            if (i < marks.size())
                writeLandmark(marks[i]);
            else
                writeRandomItem();
        }
        HostSummary s;
        s.items = mInventory.count();
        s.calibrations = mCalibration.count();
        s.locations = mLocation.count();
        // writeCustomers always writes the whole customer table, so its size is the count.
        s.customers = kCustomerCount;
        s.referenceDate = mRef;
        return s;
    }

private:
    struct Item {
        QString mtag;
        QString asset;
        QString segregate;
        const Model* model = nullptr;
        QString intervalType;
        int interval = 0;
        char altFlag = 'N';
        int altInterval = 0;
        char active = 'A';
        QString ktag;
    };

    // Uniform in [0, n): mt19937's output is fixed by the standard, and so is this.
    int pick(int n) { return n <= 0 ? 0 : int(mRng() % quint32(n)); }
    // For example, chance(30) is true when the draw is 0 to 29.
    bool chance(int percent) { return pick(100) < percent; }

    // Draws one hex digit per character, 32 in all, grouped 8-4-4-4-12 inside braces.
    QString newMtag() {
        const auto hex = [this](int digits) {
            QString s;
            for (int i = 0; i < digits; ++i)
                s += QLatin1Char("0123456789ABCDEF"[pick(16)]);
            return s;
        };
        // One call per group keeps the order of draws fixed.
        QString tag = QStringLiteral("{") + hex(8);
        for (const int digits : {4, 4, 4, 12})
            tag += QLatin1Char('-') + hex(digits);
        return tag + QLatin1Char('}');
    }

    // The first call for a segregate sets its start. For example, the first LAB1 call gives
    // "L1-0011" and the next "L1-0012". Numbers past 9999 just grow longer.
    QString nextAsset(const QString& segregate) {
        static const QHash<QString, QString> prefixes = {
            {QStringLiteral("LAB1"), QStringLiteral("L1-")},
            {QStringLiteral("LAB2"), QStringLiteral("L2-")},
            {QStringLiteral("STD"), QStringLiteral("STD-")},
            {QStringLiteral("QV"), QStringLiteral("QV-")}};
        // Random items continue the numbering after the landmarks of their segregate.
        int& n = mNextNumber[segregate];
        if (n == 0)
            n = segregate == QLatin1String("LAB1") ? 11 : segregate == QLatin1String("QV") ? 2 : 3;
        return prefixes.value(segregate) + QStringLiteral("%1").arg(n++, 4, 10, QLatin1Char('0'));
    }

    // The alternate interval applies only when the flag is 'Y' and it is positive; it keeps the
    // item's interval type as its unit.
    int effectiveInterval(const Item& item) const {
        return item.altFlag == 'Y' && item.altInterval > 0 ? item.altInterval : item.interval;
    }

    QDate dueAfter(const Item& item, const QDate& cal) const {
        // The status is dropped, so types N and U, or any failure, give an invalid date.
        return calcDueDate(cal, item.intervalType, effectiveInterval(item)).date;
    }

    // The calibration date whose due date is about `due`.
    QDate calibrationBefore(const Item& item, const QDate& due) const {
        const int n = effectiveInterval(item);
        // Types N and U fall to the default with interval 0, so the date is returned unchanged.
        // Callers handle those types before reaching this.
        switch (item.intervalType.at(0).unicode()) {
        case 'D':
            return due.addDays(-n);
        case 'W':
            return due.addDays(-7 * qint64(n));
        case 'M':
            return due.addMonths(-n);
        default:
            return due.addYears(-n);
        }
    }

    void writeCustomers() {
        RowWriter customers(mDb, QStringLiteral("customers"),
                            schema::columnsOf(QStringLiteral("customers")));
        for (int i = 0; i < kCustomerCount; ++i) {
            // Phone numbers run from 555-0110 for the first customer to 555-0121 for the twelfth.
            customers.set("ktag", customerTag(i))
                .set("K4601", QString::fromLatin1(kCustomers[i].code))
                .set("K4602", QString::fromUtf8(kCustomers[i].name))
                .set("K4603", QString::fromUtf8(kCustomers[i].contact))
                .set("K4604", QStringLiteral("555-01%1").arg(10 + i))
                .write();
        }
    }

    // Gives K0001 to K0012 for the twelve customers.
    static QString customerTag(int i) {
        return QStringLiteral("K%1").arg(i + 1, 4, 10, QLatin1Char('0'));
    }

    void writeLandmark(const Landmark& mark) {
        Item item;
        item.mtag = newMtag();
        item.asset = QString::fromUtf8(mark.asset);
        item.segregate = QString::fromLatin1(mark.segregate);
        item.model = mark.model;
        item.intervalType = QString(QLatin1Char(mark.model->intervalType));
        item.interval = mark.model->interval;
        item.altFlag = mark.altFlag;
        item.altInterval = mark.altInterval;
        item.active = mark.active;
        if (mark.customer)
            item.ktag = customerTag(mInventory.count() % kCustomerCount);
        writeItem(item);

        QDate due;
        switch (mark.due) {
        case Due::ThisMonth:
            // Up to five days ahead, but never past the month's end. For example, day 28 of a
            // 30-day month gives +2.
            due = mRef.addDays(std::min(5, mRef.daysInMonth() - mRef.day()));
            break;
        case Due::Overdue:
            due = mRef.addDays(-30);
            break;
        case Due::NextMonth:
            due = mRef.addMonths(1);
            break;
        case Due::Later:
            due = mRef.addDays(120);
            break;
        case Due::NoneRecorded:
            // N and U landmarks get one calibration 200 days back, with no due date.
            writeCalibrations(item, mRef.addDays(-200), 1);
            return;
        case Due::NoHistory:
            return;
        }
        // Two calibrations; the latest is placed so that its due date falls at about `due`.
        writeCalibrations(item, calibrationBefore(item, due), 2);
    }

    void writeRandomItem() {
        Item item;
        item.mtag = newMtag();
        const int r = pick(100);
        // Segregate shares are 35 % LAB1, 25 % LAB2, 15 % STD and 25 % QV.
        item.segregate = r < 35   ? QStringLiteral("LAB1")
                         : r < 60 ? QStringLiteral("LAB2")
                         : r < 75 ? QStringLiteral("STD")
                                  : QStringLiteral("QV");
        item.asset = nextAsset(item.segregate);
        // STD items are standards; every other segregate draws an instrument.
        item.model = item.segregate == QLatin1String("STD") ? &kStandards[pick(kStandardCount)]
                                                            : &kInstruments[pick(kInstrumentCount)];
        item.intervalType = QString(QLatin1Char(item.model->intervalType));
        item.interval = item.model->interval;
        // The draw happens only for models with an interval, so N and U items skip it. For
        // example, M 12 gets the alternate interval 6, in months.
        if (item.interval > 0 && chance(5)) {
            item.altFlag = 'Y';
            item.altInterval = std::max(1, item.interval / 2);
        }
        // Roughly 5 % of items are inactive.
        item.active = chance(95) ? 'A' : 'I';
        if (chance(75))
            item.ktag = customerTag(pick(kCustomerCount));
        writeItem(item);

        // About 6 % of items have no calibration at all; the rest get 1 to 3.
        if (chance(6))
            return; // new item, never calibrated
        const int history = 1 + pick(3);
        if (hasNoDueDate(item.intervalType)) {
            // The latest calibration of an item with no due date lies 0 to 699 days back.
            writeCalibrations(item, mRef.addDays(-pick(700)), history);
            return;
        }
        // Due dates spread from three months overdue to eleven months ahead.
        QDate cal = calibrationBefore(item, mRef.addDays(pick(420) - 90));
        // A long interval can put the calibration in the future. For example, D 180 due 300 days
        // ahead gives a calibration 120 days ahead. Such a date is replaced by one up to 29 days
        // back, so the due date moves off its target.
        if (cal > mRef)
            cal = mRef.addDays(-pick(30));
        writeCalibrations(item, cal, history);
    }

    void writeItem(const Item& item) {
        // Eight of the eleven entries are "In", so most items draw that status.
        static const char* const statuses[] = {"In", "In", "In",     "In",      "In",    "In",
                                               "In", "In", "In Use", "Storage", "Repair"};
        static const char* const buildings[] = {"Bldg 1", "Bldg 2", "Bldg 4", "Annex"};
        static const char* const departments[] = {"Quality", "Production", "Engineering",
                                                  "Test Lab", "Maintenance"};
        static const char* const custodians[] = {"Pat O'Leary", "Kim Larsen", "Sam Standard",
                                                 "Dana Demo", "Alex Ortiz"};
        static const int costCenters[] = {1100, 1200, 2300, 4100, 5200};
        // Cost centre and department are drawn once and reused for I4215, I4216, I4245 and the
        // location rows. The picks inside the .set chain run in chain order, so reordering or
        // adding calls changes every later draw and all later content.
        const int costCenter = costCenters[pick(5)];
        const QString department = QString::fromLatin1(departments[pick(5)]);

        mInventory.set("mtag", item.mtag)
            .set("Ktag", item.ktag.isEmpty() ? QVariant() : QVariant(item.ktag))
            .set("I4201", item.asset)
            .set("I4202", QString::fromLatin1(item.model->maker))
            .set("I4203", QString::fromLatin1(item.model->model))
            .set("I4204", QString::fromLatin1(item.model->description))
            .set("I4205", QStringLiteral("PN-%1").arg(1000 + pick(9000)))
            .set("I4206", QStringLiteral("SN%1").arg(100000 + pick(900000)))
            .set("I4207", double(10000 + pick(1990000)) / 100.0)
            .set("I4208", department)
            .set("I4210", QString::fromLatin1(buildings[pick(4)]))
            .set("I4211", QStringLiteral("R-%1").arg(100 + pick(300)))
            .set("I4212", chance(20) ? 1 : 0)
            .set("I4213", QStringLiteral("PO-%1").arg(20000 + pick(80000)))
            .set("I4215", QString::number(costCenter))
            .set("I4216", department)
            .set("I4218", QString::fromUtf8(custodians[pick(5)]))
            .set("I4222", QString::fromLatin1(item.model->range))
            .set("I4223", QString::fromLatin1(item.model->accuracy))
            .set("I4225", QString::fromLatin1(statuses[pick(int(std::size(statuses)))]))
            .set("I4228", item.intervalType)
            .set("I4229", item.interval)
            .set("I4230", isoDate(mRef.addDays(-200 - pick(3000))))
            .set("I4240", item.segregate)
            .set("I4245", QStringLiteral("CC-%1").arg(costCenter))
            .set("I4258", QString(QLatin1Char(item.altFlag)))
            .set("I4259", item.altInterval)
            .set("I4299", QString(QLatin1Char(item.active)))
            .set("modified", isoDate(mRef.addDays(-pick(400))) + QStringLiteral(" 08:00:00.000"))
            .write();

        writeLocations(item, department, costCenter);
    }

    void writeLocations(const Item& item, const QString& department, int costCenter) {
        // About a quarter of items also get an older, non-current location row.
        const int rows = chance(25) ? 2 : 1;
        QDate moved = mRef.addDays(-pick(900));
        // Counts down so that the older row (i = 1) is written first and the current one (i = 0)
        // last. The older row's date is 400 days before the current one's.
        for (int i = rows - 1; i >= 0; --i) {
            const bool current = i == 0;
            mLocation
                .set("ltag",
                     QStringLiteral("LOC-%1").arg(mLocation.count() + 1, 7, 10, QLatin1Char('0')))
                .set("Mtag", item.mtag)
                .set("L2802", current ? QStringLiteral("Bldg 1") : QStringLiteral("Bldg 2"))
                .set("L2803", QStringLiteral("R-%1").arg(100 + pick(300)))
                .set("L2804", QStringLiteral("Bench %1").arg(1 + pick(12)))
                .set("L2815", current ? QStringLiteral("1") : QStringLiteral("0"))
                .set("L2816", isoDate(current ? moved : moved.addDays(-400)))
                .set("L2826",
                     chance(50) ? QStringLiteral("North Campus") : QStringLiteral("South Campus"))
                .set("L2829", department)
                .set("L2830", QStringLiteral("LCC-%1").arg(costCenter))
                .write();
        }
    }

    // `count` calibrations, the latest on `latest`, each earlier one an interval
    // before the next; the latest is the current record (C2339 = 1).
    void writeCalibrations(const Item& item, QDate latest, int count) {
        static const char* const procedures[] = {"CP-100 Multimeter", "CP-200 Pressure",
                                                 "CP-300 Torque", "CP-400 Dimensional",
                                                 "OEM Manual"};
        static const char* const technicians[] = {"Alex Ortiz", "Bea Chan", "Chris O'Neil",
                                                  "Dana Demo"};
        // Items with no due date space their calibrations a year apart and leave the due date
        // C2303 NULL.
        const bool noDue = hasNoDueDate(item.intervalType);
        QVector<QDate> dates;
        QDate cal = latest;
        for (int i = 0; i < count; ++i) {
            // Prepending leaves the dates oldest first, so the last one is the latest and current.
            dates.prepend(cal);
            cal = noDue ? cal.addDays(-365) : calibrationBefore(item, cal);
        }
        for (int i = 0; i < dates.size(); ++i) {
            const QDate date = dates[i];
            const bool current = i == dates.size() - 1;
            const int hour = 8 + pick(9);
            const int minute = pick(60);
            const QTime time(hour, minute, pick(60));
            // The seconds appear again as the fraction, for example 09:05:07.07.
            const QString clock = time.toString(QStringLiteral("hh:mm:ss")) + QLatin1Char('.') +
                                  time.toString(QStringLiteral("ss"));
            const QString tag = item.asset + QLatin1Char(':') +
                                QString::number(QDateTime(date, time, Qt::UTC).toSecsSinceEpoch());
            // About 30 % of calibrations are done at a vendor. Only those get a vendor name and
            // number; the rest get NULL in C2341 and C2395.
            const bool outside = chance(30);
            mCalibration.set("ctag", tag)
                .set("mtag", item.mtag)
                .set("Cdsrc", QStringLiteral("QV"))
                .set("C2301", isoDate(date))
                .set("C2302", QString::number(item.interval))
                .set("C2303", noDue ? QVariant() : QVariant(isoDate(dueAfter(item, date))))
                .set("C2304", QString::number(1 + pick(4)))
                .set("C2307", QString::fromLatin1(procedures[pick(5)]))
                .set("C2308", QString::fromUtf8(technicians[pick(4)]))
                .set("C2311", QStringLiteral("%1.%2").arg(20 + pick(3)).arg(pick(10)))
                .set("C2312", QString::number(35 + pick(20)))
                .set("C2313", outside ? QStringLiteral("Vendor Site") : QStringLiteral("Main Lab"))
                .set("C2320", QString::fromLatin1(kDemoUid))
                .set("C2323", current || chance(95) ? QStringLiteral("Y") : QStringLiteral("N"))
                .set("C2326", QStringLiteral("In Tolerance"))
                .set("C2331", item.intervalType)
                .set("C2333", clock)
                .set("C2334", clock)
                .set("C2339", current ? 1 : 0)
                .set("C2341", outside ? QStringLiteral("Metro Metrology") : QVariant())
                .set("C2395",
                     outside ? QStringLiteral("MM-%1").arg(10000 + pick(90000)) : QVariant())
                .write();
        }
    }

    Database& mDb;
    QDate mRef;
    int mCount;
    std::mt19937 mRng;
    QHash<QString, int> mNextNumber;
    RowWriter mInventory;
    RowWriter mCalibration;
    RowWriter mLocation;
};

} // namespace

void fillReferenceData(Database& db, const HostOptions& options, const QDate& referenceDate) {
    // A new site gets only the system manager, with the given password; demo hosts get every demo
    // user.
    if (!options.demoContent) {
        fillSystemManager(db, options.managerPassword);
        fillConfiguration(db, referenceDate, false);
        fillCustomisation(db, false);
        return;
    }
    fillUsers(db);
    fillConfiguration(db, referenceDate, true);
    fillCustomisation(db, true);
}

HostSummary fillInventory(Database& db, const HostOptions& options, const QDate& referenceDate) {
    return Generator(db, options, referenceDate).run();
}

const QVector<DemoAsset>& landmarkAssetList() {
    // Built once, in the landmarks' own order, which is the order Generator writes them.
    static const QVector<DemoAsset> list = [] {
        QVector<DemoAsset> out;
        for (const Landmark& m : landmarks())
            out.push_back({QString::fromUtf8(m.asset), QString::fromLatin1(m.segregate),
                           QString::fromUtf8(m.note)});
        return out;
    }();
    return list;
}

} // namespace hoststub::detail
