/*
 * Describes the host database schema and produces the SQL that builds it. kFields lists each
 * form's fields; a field's column name is its form's letter plus its number, and its SQL type
 * comes from its kind and length. tables() puts fixed key columns and the form fields together
 * into every table definition, and columnsOf, tableNames and tableStatements all read from it.
 * indexStatements and segregateStatements emit SQL that names these tables and columns.
 * segregateStatements builds views and INSTEAD OF triggers that limit one segregate to its own
 * rows and the shared segregate's rows.
 */
#include "HostSchema.h"

#include "PostgresText.h"

namespace hoststub::schema {
namespace {

using K = Kind;

// clang-format off
const QVector<Field> kFields = {
    // Inventory (form 7). The asset number, the interval columns and the
    // segregate are what the program reads most; the others are the fields it
    // offers for the status text and the cost center.
    {7, 4201, K::Text, 30, "Asset Number", "Asset number of the item", nullptr, "Y", "none"},
    {7, 4202, K::Text, 40, "Manufacturer", "Maker of the item"},
    {7, 4203, K::Text, 40, "Model", "Model number"},
    {7, 4204, K::Text, 60, "Description", "What the item is"},
    {7, 4205, K::Text, 40, "Part Number", "Maker's part number"},
    {7, 4206, K::Text, 40, "Serial Number", "Maker's serial number"},
    {7, 4207, K::Money, 0, "Purchase Price", "Price paid for the item"},
    {7, 4208, K::Text, 40, "Owner", "Owning group"},
    {7, 4210, K::Text, 40, "Building", "Building where the item is kept"},
    {7, 4211, K::Text, 20, "Room", "Room where the item is kept"},
    {7, 4212, K::Bit, 0, "Critical Instrument", "Checked for safety-critical items"},
    {7, 4213, K::Text, 30, "Purchase Order", "Purchase order of the acquisition"},
    {7, 4214, K::Text, 30, "Old Asset Tag", "Asset number before renumbering"},
    {7, 4215, K::Text, 30, "Cost Center", "Cost center that pays for the item"},
    {7, 4216, K::Text, 40, "Department", "Department using the item"},
    {7, 4218, K::Text, 40, "Custodian", "Person responsible for the item"},
    {7, 4222, K::Text, 30, "Range", "Measuring range"},
    {7, 4223, K::Text, 30, "Accuracy", "Stated accuracy"},
    {7, 4225, K::Text, 30, "Status", "Where the item stands"},
    {7, 4228, K::Text, 1, "Interval Type", "D, W, M, Y; N no calibration, U calibrate before use", "M", "Y", "fixed"},
    {7, 4229, K::Integer, 0, "Cal Interval", "Days, weeks, months or years between calibrations", "12", "Y", "none"},
    {7, 4230, K::Date, 0, "In Service Date", "Date the item was put into service", "99/99/99"},
    {7, 4231, K::Text, 40, "Calibration Vendor", "Usual outside calibration vendor"},
    {7, 4232, K::Text, 30, "Service Contract", "Service contract number"},
    {7, 4233, K::Text, 30, "Warranty", "Warranty terms"},
    {7, 4234, K::Text, 30, "Asset Class", "Asset class"},
    {7, 4235, K::Text, 30, "Product Line", "Product line the item supports"},
    {7, 4240, K::Text, 10, "Segregate", "Group that owns the item", "u_seg", "Y", "none"},
    {7, 4242, K::Text, 30, "Project", "Project number"},
    {7, 4243, K::Text, 30, "Work Center", "Work center"},
    {7, 4244, K::Text, 30, "Location Code", "Location code"},
    {7, 4245, K::Text, 30, "Charge Account", "Account charged for calibrations"},
    {7, 4246, K::Text, 30, "Approval Code", "Approval code"},
    {7, 4247, K::Text, 30, "Usage Limit", "Usage limitation"},
    {7, 4248, K::Text, 64, "Remarks", "Remarks"},
    {7, 4249, K::Text, 40, "Reference Document", "Reference document"},
    {7, 4258, K::Text, 1, "Use Alternate Interval", "Y to calibrate on the alternate interval", "N", "N", "fixed"},
    {7, 4259, K::SmallInt, 0, "Alternate Interval", "Interval used when the alternate flag is Y", "0"},
    {7, 4299, K::Text, 1, "Active Flag", "A active, I inactive", "A", "Y", "fixed"},

    // Calibration (form 8): the columns the program reads and writes, and every
    // field its calibration save form and options may name.
    {8, 2301, K::Date, 0, "Cal Date", "Date of the calibration", "99/99/99", "Y", "none"},
    {8, 2302, K::Text, 10, "Cal Interval", "Interval at the time of calibration"},
    {8, 2303, K::Date, 0, "Due Date", "Next calibration due"},
    {8, 2304, K::Text, 10, "Cal Hours", "Hours spent calibrating", "1"},
    {8, 2306, K::Date, 0, "Next PM Date", "Next preventive maintenance", "99/99/99"},
    {8, 2307, K::Text, 40, "Procedure", "Calibration procedure followed", "", "Y", "pick"},
    {8, 2308, K::Text, 40, "Technician", "Who calibrated the item", "u_fnam", "N", "pick"},
    {8, 2309, K::Text, 12, "Labour Cost", "Cost of labour", "0"},
    {8, 2311, K::Text, 10, "Temperature", "Room temperature during calibration"},
    {8, 2312, K::Text, 10, "Humidity", "Relative humidity during calibration"},
    {8, 2313, K::Text, 30, "Cal Location", "Where the calibration was done", "Main Lab", "y", "simple"},
    {8, 2314, K::Text, 40, "Standards Used", "Standards used for the calibration"},
    {8, 2316, K::Date, 0, "Cal Start Date", "Day the calibration started", "99/99/99"},
    {8, 2320, K::Text, 30, "Entered By", "Log-in name of the person entering the record", "u_nam", "N", "never"},
    {8, 2321, K::Text, 30, "Workstation", "Workstation the record was entered on", "u_wrk"},
    {8, 2322, K::Text, 1, "Adjusted", "Y when the item was adjusted", nullptr, "N", "fixed"},
    {8, 2323, K::Text, 1, "Pass/Fail", "Y passed, N failed", "Y", "Y", "fixed"},
    {8, 2324, K::Text, 12, "Uncertainty", "Measurement uncertainty"},
    {8, 2326, K::Text, 30, "As Found", "Condition as found", "In Tolerance", "N", "fixed"},
    {8, 2329, K::Text, 30, "As Left", "Condition as left"},
    {8, 2330, K::Text, 30, "Cal Type", "Kind of calibration", "", "N", "pick"},
    {8, 2331, K::Text, 1, "Interval Type", "Interval type at the time of calibration"},
    {8, 2333, K::Text, 12, "Cal Time", "Time of the calibration"},
    {8, 2334, K::Text, 12, "Entry Time", "Time the record was entered"},
    {8, 2339, K::SmallInt, 0, "Current Record", "1 on the item's latest calibration"},
    {8, 2341, K::Text, 60, "Cal Vendor", "Vendor that calibrated the item", nullptr, "N", "pick"},
    {8, 2342, K::Text, 20, "Ship Date", "Date the item was shipped to the vendor"},
    {8, 2350, K::Text, 20, "Receive Date", "Date the item came back"},
    {8, 2354, K::Text, 30, "Segregate", "Segregate of the person entering the record", "u_seg"},
    {8, 2355, K::Text, 30, "Desktop", "Desktop the record was entered from", "dsk_top"},
    {8, 2356, K::Text, 40, "Reference", "Reference number"},
    {8, 2357, K::Text, 40, "Data Sheet", "Data sheet number"},
    {8, 2358, K::Text, 40, "Cal Notes Ref", "Where the calibration notes are kept"},
    {8, 2359, K::Text, 64, "Adjustment Notes", "What was adjusted"},
    {8, 2360, K::Text, 64, "Limitations", "Limitations of use"},
    {8, 2361, K::Text, 30, "Seal Number", "Number of the calibration seal"},
    {8, 2364, K::Text, 40, "Standard 1", "First standard used"},
    {8, 2365, K::Text, 40, "Standard 2", "Second standard used"},
    {8, 2366, K::Text, 40, "Standard 3", "Third standard used"},
    {8, 2367, K::Text, 40, "Approved By", "Who approved the record"},
    {8, 2368, K::Text, 40, "Reviewed By", "Who reviewed the record"},
    {8, 2369, K::Text, 40, "Audit Ref", "Audit reference"},
    {8, 2370, K::Text, 64, "Comments", "Comments"},
    {8, 2371, K::Date, 0, "Date Sent", "Date sent out", "99/99/99"},
    {8, 2372, K::Date, 0, "Date Returned", "Date returned"},
    {8, 2373, K::Date, 0, "Cert Date", "Date on the certificate"},
    {8, 2374, K::Date, 0, "Review Date", "Date the certificate was reviewed"},
    {8, 2375, K::Text, 20, "Vendor Cost", "Cost charged by the vendor"},
    {8, 2376, K::Text, 20, "Freight Cost", "Cost of shipping"},
    {8, 2377, K::Text, 20, "Repair Cost", "Cost of repairs"},
    {8, 2378, K::Text, 20, "Total Cost", "Total cost of the calibration", "0.00"},
    {8, 2379, K::Text, 20, "Cost Code", "Cost code"},
    {8, 2380, K::Note, 0, "Calibration Notes", "Free notes on the calibration"},
    {8, 2384, K::Text, 64, "Cert File Name", "File name of the certificate"},
    {8, 2395, K::Text, 40, "Cert Number", "Certificate number"},
    {8, 2396, K::Text, 30, "RMA Number", "Vendor's return authorisation"},

    // Location (form 9): one current row (L2815 = '1') per item, older rows kept.
    {9, 2802, K::Text, 40, "Loc Building", "Building"},
    {9, 2803, K::Text, 20, "Loc Room", "Room"},
    {9, 2804, K::Text, 20, "Bench", "Bench or rack"},
    {9, 2805, K::Text, 40, "Loc Custodian", "Person responsible at this location"},
    {9, 2815, K::Text, 1, "Current Location", "1 on the item's current location"},
    {9, 2816, K::Date, 0, "Date Moved", "Date the item moved here", "99/99/99"},
    {9, 2826, K::Text, 30, "Site", "Site"},
    {9, 2827, K::Text, 30, "Area", "Area"},
    {9, 2828, K::Text, 20, "Loc Phone", "Phone at the location"},
    {9, 2829, K::Text, 40, "Loc Department", "Department at the location"},
    {9, 2830, K::Text, 30, "Loc Cost Center", "Cost center of the location"},
    {9, 2831, K::Text, 30, "Loc Project", "Project at the location"},
    {9, 2832, K::Text, 40, "Loc Contact", "Contact at the location"},
    {9, 2833, K::Text, 20, "Shelf", "Shelf"},
    {9, 2834, K::Text, 64, "Loc Notes", "Notes on the location"},
    {9, 2835, K::Text, 40, "Move Reason", "Why the item moved"},

    // Customers (form 11).
    {11, 4601, K::Text, 20, "Customer ID", "Short customer code"},
    {11, 4602, K::Text, 60, "Customer", "Customer name", nullptr, "Y", "none"},
    {11, 4603, K::Text, 40, "Customer Contact", "Contact person"},
    {11, 4604, K::Text, 20, "Customer Phone", "Contact phone"},
};
// clang-format on

QChar letterOf(int form) {
    // Chooses the column prefix from the form: inventory gives I, calibration C and location L,
    // and any other form number gives K. So field 4240 of the inventory form becomes column I4240.
    switch (form) {
    case kInventoryForm:
        return QLatin1Char('I');
    case kCalibrationForm:
        return QLatin1Char('C');
    case kLocationForm:
        return QLatin1Char('L');
    default:
        return QLatin1Char('K');
    }
}

// One column of a CREATE TABLE: the name as written into the SQL, and the text that follows it,
// which may hold NOT NULL as well as the type.
struct ColumnDef {
    QString name;
    QString type; // declared type with constraints
};

// Shorthand for the fixed text columns in tables(); text(30) gives "CHAR(30) COLLATE NOCASE", and
// callers append NOT NULL to it for key columns.
QString text(int length) {
    return declaredType(Kind::Text, length);
}

// Returns the field columns of one form in kFields order, each typed from its kind and length. A
// form with no fields gives an empty list, so its table keeps only its fixed columns.
QVector<ColumnDef> fieldColumns(int form) {
    QVector<ColumnDef> cols;
    for (const Field& f : fieldsOfForm(form))
        cols.push_back({f.column(), declaredType(f.kind, f.length)});
    return cols;
}

// A table's name, its columns in declared order, and its table constraints, which tableStatements
// writes after the columns.
struct TableDef {
    QString name;
    QVector<ColumnDef> columns;
    QStringList constraints;
};

// Rebuilds the whole schema on every call and caches nothing, so every caller sees the columns
// that kFields gives. Each table named by a FOREIGN KEY is pushed before the table that names it,
// and tableStatements keeps this order.
QVector<TableDef> tables() {
    QVector<TableDef> t;
    // The user table reuses the column name I4240, the name of the inventory Segregate column.
    t.push_back({QStringLiteral("userlist"),
                 {{QStringLiteral("qvuser"), text(30) + QStringLiteral(" NOT NULL")},
                  {QStringLiteral("name"), text(60)},
                  {QStringLiteral("I4240"), text(10)},
                  {QStringLiteral("qvlevel"), text(2)}},
                 {QStringLiteral("PRIMARY KEY (qvuser)")}});
    t.push_back({QStringLiteral("dbconfig"),
                 {{QStringLiteral("config_id"), QStringLiteral("SMALLINT NOT NULL")},
                  {QStringLiteral("version"), QStringLiteral("INTEGER NOT NULL")},
                  {QStringLiteral("dbname"), text(40)},
                  {QStringLiteral("installed"), QStringLiteral("DATE")}},
                 {QStringLiteral("PRIMARY KEY (config_id)")}});
    t.push_back({QStringLiteral("Desktop"),
                 {{QStringLiteral("Desktop"), text(30) + QStringLiteral(" NOT NULL")},
                  {QStringLiteral("RequiredColor"), QStringLiteral("INTEGER")},
                  {QStringLiteral("DefaultColor"), QStringLiteral("INTEGER")},
                  {QStringLiteral("TitleFontColor"), QStringLiteral("INTEGER")},
                  {QStringLiteral("BackColor"), QStringLiteral("INTEGER")}},
                 {QStringLiteral("PRIMARY KEY (Desktop)")}});
    // Holds one row per user; duser must name a user in userlist.
    t.push_back({QStringLiteral("desktoplast"),
                 {{QStringLiteral("duser"), text(30) + QStringLiteral(" NOT NULL")},
                  {QStringLiteral("lastDesktop"), text(30)}},
                 {QStringLiteral("PRIMARY KEY (duser)"),
                  QStringLiteral("FOREIGN KEY (duser) REFERENCES userlist (qvuser)")}});
    {
        // Keyed by desktop, field number and form. FldNum is four characters of text, which fits
        // field numbers such as 4201, and desktop must name a row in Desktop.
        TableDef me2{QStringLiteral("ME2_Customiz"),
                     {{QStringLiteral("desktop"), text(30) + QStringLiteral(" NOT NULL")},
                      {QStringLiteral("FldNum"), text(4) + QStringLiteral(" NOT NULL")},
                      {QStringLiteral("fform"), QStringLiteral("INTEGER NOT NULL")}},
                     {QStringLiteral("PRIMARY KEY (desktop, FldNum, fform)"),
                      QStringLiteral("FOREIGN KEY (desktop) REFERENCES Desktop (Desktop)")}};
        // Adds five 40-character title columns, title to title5, ahead of the tooltip, default,
        // required flag, validation and length columns.
        for (const char* c : {"title", "title2", "title3", "title4", "title5"})
            me2.columns.push_back({QString::fromLatin1(c), text(40)});
        me2.columns.push_back({QStringLiteral("tooltip"), text(120)});
        me2.columns.push_back({QStringLiteral("idefault"), text(40)});
        me2.columns.push_back({QStringLiteral("ireq"), text(1)});
        me2.columns.push_back({QStringLiteral("validation"), text(10)});
        me2.columns.push_back({QStringLiteral("datalen"), QStringLiteral("INTEGER")});
        t.push_back(me2);
    }
    // Holds one row per value per field number; the composite key refuses the same value twice for
    // the same field.
    t.push_back({QStringLiteral("valfield"),
                 {{QStringLiteral("fldnum"), text(4) + QStringLiteral(" NOT NULL")},
                  {QStringLiteral("val"), text(60) + QStringLiteral(" NOT NULL")}},
                 {QStringLiteral("PRIMARY KEY (fldnum, val)")}});
    t.push_back({QStringLiteral("nonworkdays"),
                 {{QStringLiteral("dayOfWeek"), text(10) + QStringLiteral(" NOT NULL")}},
                 {QStringLiteral("PRIMARY KEY (dayOfWeek)")}});

    // The customer key ktag comes first, then the customer form's field columns.
    TableDef customers{QStringLiteral("customers"),
                       {{QStringLiteral("ktag"), text(60) + QStringLiteral(" NOT NULL")}},
                       {QStringLiteral("PRIMARY KEY (ktag)")}};
    customers.columns += fieldColumns(kCustomersForm);
    t.push_back(customers);

    // The item key mtag comes first, then Ktag, which has no NOT NULL and so may be left empty but
    // otherwise must name a customer. The inventory form's fields follow, and the modified
    // timestamp comes last.
    TableDef inventory{QStringLiteral("inventory"),
                       {{QStringLiteral("mtag"), text(80) + QStringLiteral(" NOT NULL")},
                        {QStringLiteral("Ktag"), text(60)}},
                       {QStringLiteral("PRIMARY KEY (mtag)"),
                        QStringLiteral("FOREIGN KEY (Ktag) REFERENCES customers (ktag)")}};
    inventory.columns += fieldColumns(kInventoryForm);
    inventory.columns.push_back({QStringLiteral("modified"), QStringLiteral("TIMESTAMP")});
    t.push_back(inventory);

    // Each calibration row is keyed by ctag and tied through mtag to an item, which must exist in
    // inventory.
    TableDef calibration{QStringLiteral("calibration"),
                         {{QStringLiteral("ctag"), text(80) + QStringLiteral(" NOT NULL")},
                          {QStringLiteral("mtag"), text(80) + QStringLiteral(" NOT NULL")},
                          {QStringLiteral("Cdsrc"), text(10)}},
                         {QStringLiteral("PRIMARY KEY (ctag)"),
                          QStringLiteral("FOREIGN KEY (mtag) REFERENCES inventory (mtag)")}};
    calibration.columns += fieldColumns(kCalibrationForm);
    t.push_back(calibration);

    // Follows the calibration pattern with ltag and Mtag. The item column's spelling differs from
    // calibration's mtag, which is why itemRows takes the item column for each table.
    TableDef location{QStringLiteral("Location"),
                      {{QStringLiteral("ltag"), text(80) + QStringLiteral(" NOT NULL")},
                       {QStringLiteral("Mtag"), text(80) + QStringLiteral(" NOT NULL")}},
                      {QStringLiteral("PRIMARY KEY (ltag)"),
                       QStringLiteral("FOREIGN KEY (Mtag) REFERENCES inventory (mtag)")}};
    location.columns += fieldColumns(kLocationForm);
    t.push_back(location);
    return t;
}

// Looks the name up without regard to case and returns the first match, or nullptr if none
// matches. The pointer points into all, so the vector must outlive it.
const TableDef* findTable(const QVector<TableDef>& all, const QString& name) {
    for (const TableDef& t : all)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    return nullptr;
}

using pg::literal;
using pg::quoted;

// Column list "a, b, c" and the matching "NEW.a, NEW.b, NEW.c".
QString joined(const QStringList& cols, const QString& prefix = {}) {
    // For example, {a, b} with prefix "NEW." gives "NEW.a, NEW.b"; an empty list gives an empty
    // string.
    QStringList out;
    for (const QString& c : cols)
        out << prefix + c;
    return out.join(QStringLiteral(", "));
}

// For example, {mtag, Ktag, I4201} with key "mtag" gives "Ktag = NEW.Ktag, I4201 = NEW.I4201". The
// key is skipped without regard to case, so an UPDATE through a view never writes a new key value,
// and the row is still found by OLD's key.
QString setList(const QStringList& cols, const QString& key) {
    QStringList out;
    for (const QString& c : cols)
        if (c.compare(key, Qt::CaseInsensitive) != 0)
            out << c + QStringLiteral(" = NEW.") + c;
    return out.join(QStringLiteral(", "));
}

} // namespace

QString Field::column() const {
    // The form's letter followed by the number; the Current Record field 2339 of the calibration
    // form becomes C2339.
    return letterOf(form) + QString::number(number);
}

const QVector<Field>& fields() {
    return kFields;
}

// Copies the matching fields in kFields order; a form number with no fields gives an empty vector.
QVector<Field> fieldsOfForm(int form) {
    QVector<Field> out;
    for (const Field& f : kFields)
        if (f.form == form)
            out.push_back(f);
    return out;
}

// Length is used only for Text, so CHAR(30) COLLATE NOCASE comes from Text with length 30, while
// the other kinds ignore their 0. Note is a long text with no length.
QString declaredType(Kind kind, int length) {
    switch (kind) {
    case Kind::Text:
        return QStringLiteral("CHAR(%1) COLLATE NOCASE").arg(length);
    case Kind::Note:
        return QStringLiteral("LONG VARCHAR COLLATE NOCASE");
    case Kind::Integer:
        return QStringLiteral("INTEGER");
    case Kind::SmallInt:
        return QStringLiteral("SMALLINT");
    case Kind::Date:
        return QStringLiteral("DATE");
    case Kind::Timestamp:
        return QStringLiteral("TIMESTAMP");
    case Kind::Money:
        return QStringLiteral("MONEY");
    case Kind::Bit:
        return QStringLiteral("BIT");
    case Kind::Double:
        return QStringLiteral("DOUBLE");
    }
    // Reached only for a Kind value outside the cases above, and gives an empty type.
    return {};
}

// Returns the column names in declared order, fixed key columns first. The name is matched without
// regard to case, and an unknown table gives an empty list. The local all keeps findTable's
// pointer valid while the loop runs.
QStringList columnsOf(const QString& table) {
    QStringList out;
    const QVector<TableDef> all = tables();
    if (const TableDef* t = findTable(all, table))
        for (const ColumnDef& c : t->columns)
            out << c.name;
    return out;
}

// Returns the names in the same order as tableStatements creates the tables.
QStringList tableNames() {
    QStringList out;
    for (const TableDef& t : tables())
        out << t.name;
    return out;
}

// Writes one CREATE TABLE per definition, with the columns and then the constraints separated by a
// comma and a new line. For example: "CREATE TABLE nonworkdays (\n    dayOfWeek CHAR(10) COLLATE
// NOCASE NOT NULL,\n    PRIMARY KEY (dayOfWeek)\n)". The assetlist view is appended after all the
// tables, so inventory already stands when the view is created.
QStringList tableStatements() {
    QStringList out;
    for (const TableDef& t : tables()) {
        QStringList parts;
        for (const ColumnDef& c : t.columns)
            parts << c.name + QLatin1Char(' ') + c.type;
        parts += t.constraints;
        out << QStringLiteral("CREATE TABLE %1 (\n    %2\n)")
                   .arg(t.name, parts.join(QStringLiteral(",\n    ")));
    }
    // The host's list of all assets, whatever their segregate.
    out << QStringLiteral("CREATE VIEW assetlist AS SELECT mtag, I4201, I4240 FROM inventory");
    return out;
}

// These name columns of tables from tableStatements, so they must run after it. The second columns
// C2339 and L2815 let a lookup of an item's current calibration or current location use the same
// index as the item key.
QStringList indexStatements() {
    return {
        QStringLiteral("CREATE INDEX inventory_asset ON inventory (I4201)"),
        QStringLiteral("CREATE INDEX inventory_segregate ON inventory (I4240)"),
        QStringLiteral("CREATE INDEX inventory_customer ON inventory (Ktag)"),
        QStringLiteral("CREATE INDEX calibration_item ON calibration (mtag, C2339)"),
        QStringLiteral("CREATE INDEX location_item ON Location (Mtag, L2815)"),
    };
}

QStringList segregateStatements(const QString& segregate) {
    // Normalises the name, so " lab " becomes LAB; the view names, trigger names and SQL literals
    // below all use this form.
    const QString seg = segregate.trimmed().toUpper();
    const QString shared = QString::fromLatin1(kSharedSegregate);
    // When the segregate is the shared one, only that one literal is used; otherwise the list
    // holds both, so every segregate also sees the shared segregate's items.
    const QString visible =
        seg == shared ? literal(seg) : literal(seg) + QStringLiteral(", ") + literal(shared);
    // Passes the segregate, a dot and the table name to quoted as one string, such as
    // LAB.inventory. Trigger names add a suffix, such as LAB.inventory_insert.
    const auto view = [&](const QString& table) { return quoted(seg + QLatin1Char('.') + table); };
    const auto trigger = [&](const QString& table, const char* what) {
        return quoted(seg + QLatin1Char('.') + table + QLatin1Char('_') + QLatin1String(what));
    };
    const QString inventoryView = view(QStringLiteral("inventory"));
    // Builds a SELECT that raises ABORT with the message only when the condition holds, which
    // cancels the statement that fired the trigger. Each trigger body puts it before its write.
    const auto refuse = [](const QString& message, const QString& condition) {
        return QStringLiteral("SELECT RAISE(ABORT, %1) WHERE %2;").arg(literal(message), condition);
    };
    // True when the item named by the new row's item column is missing from inventory, or when
    // that item's segregate, uppercased, is outside the visible list.
    const QString notVisibleItem =
        QStringLiteral("NOT EXISTS (SELECT 1 FROM inventory WHERE mtag = NEW.%1 AND "
                       "upper(I4240) IN (%2))");

    QStringList out;

    // Inventory: the segregate's own items and the shared standards. Items
    // cannot be added to, or moved into, a segregate the view does not show.
    {
        const QStringList cols = columnsOf(QStringLiteral("inventory"));
        // Refuses when the given segregate expression, uppercased, is not in the visible list. The
        // message names the shared segregate only when the view's segregate is a different one.
        const auto foreignGuard = [&](const QString& segregateOfItem) {
            return refuse(QStringLiteral("Items of segregate ") + seg +
                              QStringLiteral(" must belong to ") + seg +
                              (seg == shared ? QString() : QStringLiteral(" or ") + shared),
                          QStringLiteral("upper(%1) NOT IN (%2)").arg(segregateOfItem, visible));
        };
        // An item added without a segregate belongs to the view's.
        const QString newSegregate = QStringLiteral("coalesce(NEW.I4240, %1)").arg(literal(seg));
        // Passes every column through as NEW.c except I4240, which takes the coalesced segregate,
        // so the guard and the stored row see the same value. For example, an item inserted
        // through LAB's view with no segregate is stored as LAB.
        QStringList insertValues;
        for (const QString& c : cols)
            insertValues << (c == QLatin1String("I4240") ? newSegregate
                                                         : QStringLiteral("NEW.") + c);
        // Shows the items whose I4240 matches one of the visible literals.
        out << QStringLiteral("CREATE VIEW %1 AS SELECT * FROM inventory WHERE I4240 IN (%2)")
                   .arg(inventoryView, visible);
        // The insert trigger runs the guard and then writes every column into the base table.
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF INSERT ON %2 BEGIN %3 "
                              "INSERT INTO inventory (%4) VALUES (%5); END")
                   .arg(trigger(QStringLiteral("inventory"), "insert"), inventoryView,
                        foreignGuard(newSegregate), joined(cols),
                        insertValues.join(QStringLiteral(", ")));
        // The guard checks NEW.I4240, so an item cannot be moved to a segregate the view does not
        // show. All columns except mtag are copied to the row found by OLD.mtag.
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF UPDATE ON %2 BEGIN %3 "
                              "UPDATE inventory SET %4 WHERE mtag = OLD.mtag; END")
                   .arg(trigger(QStringLiteral("inventory"), "update"), inventoryView,
                        foreignGuard(QStringLiteral("NEW.I4240")),
                        setList(cols, QStringLiteral("mtag")));
        // Fires only for rows that the view selects, which already belong to a visible segregate,
        // so it carries no guard.
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF DELETE ON %2 BEGIN "
                              "DELETE FROM inventory WHERE mtag = OLD.mtag; END")
                   .arg(trigger(QStringLiteral("inventory"), "delete"), inventoryView);
    }

    // Calibration and Location rows follow the items the segregate sees.
    const auto itemRows = [&](const QString& table, const QString& key, const QString& itemColumn) {
        const QStringList cols = columnsOf(table);
        const QString v = view(table);
        const QString guard = refuse(QStringLiteral("The item is not in segregate ") + seg,
                                     notVisibleItem.arg(itemColumn, visible));
        // The inner join leaves out rows whose item is missing from inventory, as well as rows
        // whose item's segregate is outside the visible list.
        out << QStringLiteral("CREATE VIEW %1 AS SELECT t.* FROM %2 AS t JOIN inventory AS i "
                              "ON i.mtag = t.%3 WHERE i.I4240 IN (%4)")
                   .arg(v, table, itemColumn, visible);
        // The guard checks the new row's item, so a row cannot be added for an item this segregate
        // does not see.
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF INSERT ON %2 BEGIN %3 "
                              "INSERT INTO %4 (%5) VALUES (%6); END")
                   .arg(trigger(table, "insert"), v, guard, table, joined(cols),
                        joined(cols, QStringLiteral("NEW.")));
        // Checks the same guard against NEW, so a row cannot be pointed at an item outside the
        // visible list. The key is left out of the SET and used only to find the row.
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF UPDATE ON %2 BEGIN %3 "
                              "UPDATE %4 SET %5 WHERE %6 = OLD.%6; END")
                   .arg(trigger(table, "update"), v, guard, table, setList(cols, key), key);
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF DELETE ON %2 BEGIN "
                              "DELETE FROM %3 WHERE %4 = OLD.%4; END")
                   .arg(trigger(table, "delete"), v, table, key);
    };
    // Calibration rows use ctag as their key and mtag as their item; Location rows use ltag and
    // Mtag. Each call appends one view and three triggers to out.
    itemRows(QStringLiteral("calibration"), QStringLiteral("ctag"), QStringLiteral("mtag"));
    itemRows(QStringLiteral("Location"), QStringLiteral("ltag"), QStringLiteral("Mtag"));

    // Customers of the items the segregate sees.
    {
        const QStringList cols = columnsOf(QStringLiteral("customers"));
        const QString v = view(QStringLiteral("customers"));
        // Shows only the customers whose ktag appears as Ktag on at least one visible item; a
        // customer with no visible item is hidden.
        out << QStringLiteral("CREATE VIEW %1 AS SELECT * FROM customers WHERE ktag IN "
                              "(SELECT Ktag FROM inventory WHERE I4240 IN (%2))")
                   .arg(v, visible);
        // Has no guard. A customer inserted here stays out of the view until a visible item's Ktag
        // names it.
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF INSERT ON %2 BEGIN "
                              "INSERT INTO customers (%3) VALUES (%4); END")
                   .arg(trigger(QStringLiteral("customers"), "insert"), v, joined(cols),
                        joined(cols, QStringLiteral("NEW.")));
        // Finds the row by OLD.ktag; setList leaves ktag out of the SET, so the key itself is not
        // changed.
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF UPDATE ON %2 BEGIN "
                              "UPDATE customers SET %3 WHERE ktag = OLD.ktag; END")
                   .arg(trigger(QStringLiteral("customers"), "update"), v,
                        setList(cols, QStringLiteral("ktag")));
        out << QStringLiteral("CREATE TRIGGER %1 INSTEAD OF DELETE ON %2 BEGIN "
                              "DELETE FROM customers WHERE ktag = OLD.ktag; END")
                   .arg(trigger(QStringLiteral("customers"), "delete"), v);
    }
    // Returns the inventory view and its triggers first, then the calibration, Location and
    // customer views with their triggers. Each view reads the base tables that tableStatements
    // creates.
    return out;
}

} // namespace hoststub::schema
