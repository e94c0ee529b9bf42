/*
 * Builds and runs the calibration-results dialog. The constructor creates the five fixed fields.
 * Form_Load tags each box with its field number, titles the boxes from the host, adds the
 * laboratory's chosen fields listed in gOpt_SaveForm_Fields, and sizes the window. A change to the
 * calibration date or to pass/fail recomputes the due date through General::Get_DueDate. On Save,
 * the typed boxes are committed, required fields are checked against grs_CalFields, and inputs()
 * is turned by SaveCal::saveLists into the column and value lists left in the application state.
 * gSaveCalCancelled is set on load, is cleared only by a completed save, and done() sets it again
 * for any other result.
 */
#include "frm_Save_Cal.h"

#include "DateInput.h"
#include "NumberInput.h"
#include "ReceivingPictures.h"
#include "ReceivingSql.h"
#include "core/AppError.h"
#include "core/AppState.h"
#include "core/ColorRef.h"
#include "core/ErrorReporting.h"
#include "core/Localizing.h"
#include "core/VbConvert.h"
#include "hostdb/CalibrationData.h"
#include "hostdb/FieldTitles.h"
#include "hostdb/SharedConnection.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/Twips.h"
#include "platform/db/Connection.h"
#include "platform/ui/OneAtATime.h"

#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

namespace {

// Layout measures in twips, which place() converts to pixels. Labels and inputs are placed 30
// taller than these heights.
constexpr int kLabelHeight = 195;
constexpr int kInputHeight = 315;
constexpr int kWideInput = 4465;
constexpr int kDateInput = 1935;
// Inclusive range accepted by tb_Temp's check, and the two numbers quoted in its refusal message.
constexpr int kLowestTemperature = -50;
constexpr int kHighestTemperature = 100;

// Colours both the edit area (Base) and the button face (Button), so the colour shows on line
// edits and combo boxes alike. Auto-fill makes the widget paint that background.
void setBackColour(QWidget* w, qint32 vbColour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, fromColorRef(vbColour));
    p.setColor(QPalette::Button, fromColorRef(vbColour));
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(Twips::toPixels(left, top, width, height));
}

// True only for a non-null value whose text is "y" in either case. Null, blank and "yes" are all
// false.
bool isYes(const QVariant& v) {
    return !v.isNull() && v.toString().compare(QLatin1String("y"), Qt::CaseInsensitive) == 0;
}

// The row of grs_CalFields for a field; its filter stays on it.
db::Recordset& definitionOf(const QString& fieldNumber) {
    db::Recordset& fields = appState().grs_CalFields;
    // The filter replaces any earlier one on the shared recordset, so a caller reads everything it
    // needs from this row before looking up another field. Form_Load clears the filter first.
    fields.setFilter(QStringLiteral("fldnum = '") + fieldNumber + QLatin1Char('\''));
    return fields;
}

} // namespace

// The custom hint together with the explicit hints leaves only a title and a close button on a
// fixed-size dialog.
frm_Save_Cal::frm_Save_Cal(QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                             Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
    setObjectName(QStringLiteral("frm_Save_Cal"));
    setWindowTitle(QStringLiteral("Close & Cal..."));
    buildFixedFields();
    // Set before loading, so a window closed straight away, or whose load fails, counts as
    // cancelled.
    appState().gSaveCalCancelled = true;
    reportErrors(QStringLiteral("frm_Save_Cal.Form_Load"), [&] { Form_Load(); });
}

frm_Save_Cal::~frm_Save_Cal() = default;

void frm_Save_Cal::buildFixedFields() {
    // Every fixed label is 1935 wide and 225 high at the given spot. Form_Load later replaces its
    // text with the host's title.
    auto label = [&](const char* name, const char* text, int left, int top) {
        auto* l = new QLabel(QString::fromLatin1(text), this);
        l->setObjectName(QString::fromLatin1(name));
        place(l, left, top, 1935, kLabelHeight + 30);
        return l;
    };
    lbl_Pass = label("lbl_Pass", "Pass", 60, 120);
    lbl_CalDate = label("lbl_CalDate", "Cal-Date", 900, 120);
    lbl_DueDate = label("lbl_DueDate", "Due-Date", 2960, 120);
    lbl_Temp = label("lbl_Temp", "Temperature", 60, 1020);
    lbl_Humidity = label("lbl_Humidity", "Humidity", 1300, 1020);

    lb_PassFail = new QComboBox(this);
    lb_PassFail->setObjectName(QStringLiteral("lb_PassFail"));
    // Y comes first, so index 0, which Form_Load selects, means pass.
    lb_PassFail->addItems({QStringLiteral("Y"), QStringLiteral("N")});
    place(lb_PassFail, 60, 375, 700, kInputHeight + 30);
    Cal_date = new receiving::DateInput(this);
    Cal_date->setObjectName(QStringLiteral("Cal_date"));
    place(Cal_date, 900, 375, kDateInput, kInputHeight + 30);
    Due_Date = new receiving::DateInput(this);
    Due_Date->setObjectName(QStringLiteral("Due_Date"));
    place(Due_Date, 2960, 375, kDateInput, kInputHeight + 30);
    // The second argument is 1 for temperature, 0 for humidity and the whole-number custom fields,
    // and 2 for decimal custom fields.
    tb_Temp = new receiving::NumberInput(receiving::NumberInput::Reads::Number, 1, this);
    tb_Temp->setObjectName(QStringLiteral("tb_Temp"));
    // Air in a laboratory: a value outside this range is a typing mistake.
    tb_Temp->setCheck([this](double degrees) {
        // Example: 37.5 passes and returns an empty refusal. -60 returns "<field name>: -60 is
        // outside the range of -50 to 100.", using the typed text trimmed and the name set in
        // Form_Load.
        if (degrees >= kLowestTemperature && degrees <= kHighestTemperature)
            return QString();
        return tb_Temp->fieldName() + QStringLiteral(": ") + tb_Temp->text().trimmed() +
               QStringLiteral(" is outside the range of %1 to %2.")
                   .arg(kLowestTemperature)
                   .arg(kHighestTemperature);
    });
    place(tb_Temp, 60, 1275, 1100, kInputHeight + 30);
    tb_Humidity = new receiving::NumberInput(receiving::NumberInput::Reads::WholeNumber, 0, this);
    tb_Humidity->setObjectName(QStringLiteral("tb_Humidity"));
    place(tb_Humidity, 1300, 1275, 1100, kInputHeight + 30);
    // Two separator lines. They are positioned in Form_Load, once custom fields have fixed the
    // window width.
    for (int i = 0; i < 2; ++i) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::HLine);
        line->setFrameShadow(QFrame::Sunken);
        mSeparators << line;
    }

    cmd_Save = new QPushButton(QStringLiteral("&Save"), this);
    cmd_Save->setObjectName(QStringLiteral("cmd_Save"));
    cmd_Save->setToolTip(QStringLiteral("Save calibration results"));
    cmd_Cancel = new QPushButton(QStringLiteral("&Cancel"), this);
    cmd_Cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    // With auto-default off, Return in a box does not press Save. eventFilter turns Return into a
    // move to the next box instead.
    for (QPushButton* b : {cmd_Save, cmd_Cancel})
        b->setAutoDefault(false);
    connect(cmd_Save, &QPushButton::clicked, this, &frm_Save_Cal::cmd_Save_Click);
    // The due date follows the calibration date, whoever changes it.
    connect(Cal_date, &receiving::DateInput::dateSet, this, &frm_Save_Cal::CalcDueDate);
    connect(cmd_Cancel, &QPushButton::clicked, this, &frm_Save_Cal::cmd_Cancel_Click);
    // activated fires only on a user's choice, not on setCurrentIndex, so Form_Load's selection of
    // Y does not run the handler.
    connect(lb_PassFail, &QComboBox::activated, this, [this] {
        reportErrors(QStringLiteral("frm_Save_Cal.CalcDueDate"), [&] { lb_PassFail_Click(); });
    });
    connect(Cal_date, &receiving::DateInput::dateChanged, this, [this](const QDate& d) {
        reportErrors(QStringLiteral("frm_Save_Cal.Cal_date_Change"), [&] { Cal_date_Change(d); });
    });
    // These three get the Return handling, and the two number boxes also get select-all on focus.
    // Each custom input gets the filter in buildField.
    for (QWidget* w : {static_cast<QWidget*>(Cal_date), static_cast<QWidget*>(tb_Temp),
                       static_cast<QWidget*>(tb_Humidity)})
        w->installEventFilter(this);
}

void frm_Save_Cal::Form_Load() {
    AppState& s = appState();
    // Clears any filter left on the shared grs_CalFields before field definitions are looked up.
    s.grs_CalFields.setFilter(QString());
    // The "tag" property holds each box's field number. requiredFieldsFilled looks up the
    // definition by it, and inputs() hands it to saveLists.
    lb_PassFail->setProperty("tag", QStringLiteral("2323"));
    Cal_date->setProperty("tag", QStringLiteral("2301"));
    Due_Date->setProperty("tag", QStringLiteral("2303"));
    tb_Temp->setProperty("tag", QStringLiteral("2311"));
    tb_Humidity->setProperty("tag", QStringLiteral("2312"));
    lb_PassFail->setCurrentIndex(0);

    // Runs before the separators are placed, because width() below must be the width set by
    // setFixedSize there.
    reportErrors(QStringLiteral("frm_Save_Cal.Add_Customized_Fields"),
                 [&] { Add_Customized_Fields(); });

    // Window width in twips. Each separator spans it less 60 on each side.
    const int inner = Twips::fromPixelsX(width());
    place(mSeparators[0], 60, 900, inner - 120, 30);
    place(mSeparators[1], 60, 1860, inner - 120, 30);
    setWindowIcon(receiving::picture(QStringLiteral("Sendaway")));

    // Fallback pattern when no date format is set. Custom date fields use the system short-date
    // pattern instead.
    const QString pattern = s.gDateFormat.isEmpty() ? QStringLiteral("m/d/yyyy") : s.gDateFormat;
    Cal_date->setPatterns(pattern);
    Due_Date->setPatterns(pattern);
    Cal_date->setDate(Clock::today());

    lbl_CalDate->setText(General::GetFldTitle(QStringLiteral("2301"), 8));
    lbl_DueDate->setText(General::GetFldTitle(QStringLiteral("2303"), 8));
    lbl_Pass->setText(General::GetFldTitle(QStringLiteral("2323"), 8));
    lbl_Temp->setText(General::GetFldTitle(QStringLiteral("2311"), 8));
    lbl_Humidity->setText(General::GetFldTitle(QStringLiteral("2312"), 8));
    // Field names are copied from the labels after retitling, so a refusal names the same title
    // the user sees.
    Cal_date->setFieldName(lbl_CalDate->text());
    Due_Date->setFieldName(lbl_DueDate->text());
    tb_Temp->setFieldName(lbl_Temp->text());
    tb_Humidity->setFieldName(lbl_Humidity->text());

    // Set again after loading, so the dialog is cancelled unless cmd_Save_Click completes.
    s.gSaveCalCancelled = true;
    // Every label is recoloured, including the titles of custom fields built above.
    for (QLabel* label : findChildren<QLabel*>()) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, fromColorRef(s.gTitleFontColor));
        label->setPalette(p);
    }
    // First due date, from today's calibration date and pass/fail Y.
    CalcDueDate();
}

void frm_Save_Cal::Add_Customized_Fields() {
    const AppState& s = appState();
    // The window is first laid out as if no custom fields were chosen, so the early return below
    // and a failing build both leave buttons and size consistent.
    const SaveCal::Layout fixedOnly = SaveCal::layoutFor(0, 0);
    place(cmd_Save, fixedOnly.buttonsLeft, 375, 1050, 420);
    place(cmd_Cancel, fixedOnly.buttonsLeft, 900, 1050, 420);
    setFixedSize(Twips::toPixels(fixedOnly.width, fixedOnly.height));
    // A blank or whitespace-only list means fixed fields only.
    if (s.gOpt_SaveForm_Fields.trimmed().isEmpty())
        return;
    // listEntries counts every comma-separated entry; for example "2401,,2402" counts 3. fields is
    // what fieldsToBuild keeps. Both counts go to layoutFor.
    const int listEntries = int(s.gOpt_SaveForm_Fields.split(QLatin1Char(',')).size());
    const QStringList fields = SaveCal::fieldsToBuild(s.gOpt_SaveForm_Fields);
    const SaveCal::Layout full = SaveCal::layoutFor(listEntries, int(fields.size()));
    // A field that cannot be built leaves the window at the size it had: the
    // buttons move only with the window, so that they stay inside it.
    for (int i = 0; i < fields.size(); ++i)
        mBuilt << buildField(fields.at(i), full.rows.at(i));
    setFixedSize(Twips::toPixels(full.width, full.height));
    place(cmd_Save, full.buttonsLeft, 375, 1050, 420);
    place(cmd_Cancel, full.buttonsLeft, 900, 1050, 420);
}

frm_Save_Cal::BuiltField frm_Save_Cal::buildField(const QString& fieldNumber, const QPoint& at) {
    const AppState& s = appState();
    // Leaves grs_CalFields filtered on this field. Everything below reads it before any other
    // lookup.
    db::Recordset& def = definitionOf(fieldNumber.trimmed());
    // Error 3021 when the host has no definition row for this number.
    if (def.recordCount() == 0)
        throw AppError(3021, QStringLiteral("No calibration field ") + fieldNumber);
    const QVariant stored = def.value(QStringLiteral("idefault"));
    // A null default becomes empty text here. `stored` still tells null apart for the list kinds.
    const QString storedText = stored.isNull() ? QString() : stored.toString();
    const bool required = isYes(def.value(QStringLiteral("ireq")));
    // A datalen of 0 or missing sets no length limit on text boxes.
    const int maxLength = def.value(QStringLiteral("datalen")).toInt();
    BuiltField field{
        fieldNumber.trimmed(),
        SaveCal::kindOf(fieldNumber, def.value(QStringLiteral("validation")).toString())};
    field.title = new QLabel(def.value(QStringLiteral("title")).toString(), this);
    // Names are numbered from 1 in build order, since mBuilt.size() counts the fields already
    // built.
    field.title->setObjectName(QStringLiteral("lbl_Title%1").arg(mBuilt.size() + 1));
    place(field.title, at.x(), at.y(), kWideInput, kLabelHeight + 30);
    const QString tip = def.value(QStringLiteral("tooltip")).toString() + QStringLiteral(" (") +
                        field.fieldNumber + QLatin1Char(')');
    const int index = int(mBuilt.size()) + 1;
    const int inputTop = at.y() + SaveCal::kInputBelowLabel;
    bool defaultColour = false;

    switch (field.kind) {
    case SaveCal::Kind::Date: {
        auto* box = new receiving::DateInput(this);
        box->setObjectName(QStringLiteral("DateField%1").arg(index));
        box->setFieldName(field.title->text());
        // Custom dates take the system short-date pattern, lower-cased.
        box->setPatterns(Localizing::GetLocaleInfo(0, Locale::SShortDate).toLower());
        // The box starts at today and keeps it only when some default is stored; otherwise it is
        // cleared. The stored text itself is never read as a date.
        box->setDate(Clock::today());
        if (!storedText.toLower().isEmpty())
            defaultColour = true;
        else
            box->clear();
        place(box, at.x(), inputTop, kDateInput, kInputHeight + 30);
        field.input = box;
        break;
    }
    case SaveCal::Kind::WholeNumber:
    case SaveCal::Kind::DecimalNumber: {
        const bool whole = field.kind == SaveCal::Kind::WholeNumber;
        using Reads = receiving::NumberInput::Reads;
        auto* box = new receiving::NumberInput(whole ? Reads::WholeNumber : Reads::Number,
                                               whole ? 0 : 2, this);
        box->setObjectName(QStringLiteral("NumberField%1").arg(index));
        box->setFieldName(field.title->text());
        // Whole numbers take vb::Val of the stored text. Decimals take storedNumber, and when that
        // yields nothing the box stays empty yet still gets the default colour.
        if (!storedText.isEmpty()) {
            defaultColour = true;
            // The host stores a default as its own text, with a decimal point.
            if (whole)
                box->setValue(vb::Val(storedText));
            else if (const auto v = SaveCal::storedNumber(storedText))
                box->setValue(*v);
        }
        place(box, at.x(), inputTop, kWideInput, kInputHeight + 30);
        field.input = box;
        break;
    }
    case SaveCal::Kind::PickList:
    case SaveCal::Kind::List:
    case SaveCal::Kind::FixedList: {
        auto* box = new QComboBox(this);
        const bool pick = field.kind == SaveCal::Kind::PickList;
        box->setObjectName(pick ? QStringLiteral("CB_Combo%1").arg(index)
                                : QStringLiteral("lb_Listbox%1").arg(index));
        // Only pick lists accept typing; plain and fixed lists choose from their entries.
        box->setEditable(pick);
        // What is typed into a pick list is written as typed, not completed.
        if (pick)
            box->setCompleter(nullptr);
        place(box, at.x(), inputTop, kWideInput, kInputHeight + 30);
        field.input = box;
        std::optional<QString> preselect;
        // Fixed lists get no preselection; their stored default is appended as an item below
        // instead.
        if (!stored.isNull() && field.kind != SaveCal::Kind::FixedList)
            preselect = SaveCal::Get_Default_Value(storedText);
        if (pick) {
            // Pick lists and plain lists are coloured whenever a default is stored, even an empty
            // one. Fixed lists are coloured only when the stored value is "y".
            defaultColour = !stored.isNull();
            Populate_Combo(*box, field.fieldNumber, preselect);
            field.pickMarker = new QFrame(this);
            field.pickMarker->setFrameShape(QFrame::VLine);
            field.pickMarker->setObjectName(QStringLiteral("ln_Pick%1").arg(index));
            // A thin vertical line just right of the box marks a pick list.
            place(field.pickMarker, at.x() + kWideInput + 15, inputTop, 30, kInputHeight + 30);
        } else if (field.kind == SaveCal::Kind::List) {
            defaultColour = !stored.isNull();
            Populate_ListBox(*box, field.fieldNumber, preselect);
        } else {
            Populate_ListBox(*box, field.fieldNumber, std::nullopt);
            defaultColour = isYes(stored);
            if (!stored.isNull()) {
                // The stored default is appended as the last item, and the first item of the list
                // is selected.
                box->addItem(SaveCal::Get_Default_Value(storedText));
                box->setCurrentIndex(0);
            }
        }
        break;
    }
    case SaveCal::Kind::Text: {
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("tb_TextBox%1").arg(index));
        if (maxLength > 0)
            box->setMaxLength(maxLength);
        if (!storedText.trimmed().isEmpty()) {
            defaultColour = true;
            box->setText(SaveCal::Get_Default_Value(storedText));
        }
        place(box, at.x(), inputTop, kWideInput, kInputHeight + 30);
        field.input = box;
        break;
    }
    }
    field.input->setProperty("tag", field.fieldNumber);
    field.input->setToolTip(tip);
    field.title->setToolTip(tip);
    if (defaultColour)
        setBackColour(field.input, s.gDefaultColor);
    // Applied after the default colour, so a required field always shows the required colour.
    if (required)
        setBackColour(field.input, s.gRequiredColor);
    // Gives custom inputs the same Return-moves-on handling as the fixed boxes.
    field.input->installEventFilter(this);
    field.title->show();
    field.input->show();
    if (field.pickMarker)
        field.pickMarker->show();
    return field;
}

void frm_Save_Cal::Populate_Combo(QComboBox& box, const QString& fieldNumber,
                                  const std::optional<QString>& preselect) {
    fillList(box, fieldNumber, preselect);
}

void frm_Save_Cal::Populate_ListBox(QComboBox& box, const QString& fieldNumber,
                                    const std::optional<QString>& preselect) {
    fillList(box, fieldNumber, preselect);
}

void frm_Save_Cal::fillList(QComboBox& box, const QString& fieldNumber,
                            const std::optional<QString>& preselect) {
    // This field number gets a fixed Y/N list with no host query and no preselection.
    if (fieldNumber.trimmed() == QLatin1String("2322")) {
        box.clear();
        box.addItems({QStringLiteral("Y"), QStringLiteral("N")});
        box.setCurrentIndex(-1);
        return;
    }
    {
        // The busy pointer covers clearing and the query. Its scope ends before the selection is
        // made.
        ui::BusyPointer busy;
        box.clear();
        db::Recordset values =
            hostdb::sharedConnection().openRecordset(ReceivingSql::Populate_ValField(fieldNumber));
        for (values.moveFirst(); !values.eof(); values.moveNext()) {
            const QVariant v = values.value(0);
            // Null and empty values are skipped, so the list holds only non-blank entries in query
            // order.
            if (!v.isNull() && !v.toString().isEmpty())
                box.addItem(v.toString());
        }
    }
    // Starts with nothing selected, which is also the result when no preselection is given or none
    // matches.
    box.setCurrentIndex(-1);
    if (!preselect || preselect->isEmpty())
        return;
    // Case-insensitive prefix match, first entry wins. With items "Good" and "Goodish", the
    // preselection "good" selects index 0.
    for (int i = 0; i < box.count(); ++i)
        if (box.itemText(i).startsWith(*preselect, Qt::CaseInsensitive)) {
            box.setCurrentIndex(i);
            return;
        }
}

void frm_Save_Cal::CalcDueDate() {
    reportErrors(QStringLiteral("frm_Save_Cal.CalcDueDate"), [&] {
        const AppState& s = appState();
        const QDate calDate = Cal_date->date();
        // An empty or unreadable calibration date clears the due date instead of computing one.
        if (!calDate.isValid()) {
            Due_Date->clear();
            return;
        }
        // Passes the date as yyyy/MM/dd, the current time as HH:mm:ss, the pass/fail text and the
        // interval settings. The result is read as yyyy-MM-dd, and text in any other form parses
        // to an invalid QDate.
        const QString due =
            General::Get_DueDate(calDate.toString(QStringLiteral("yyyy/MM/dd")),
                                 Clock::now().time().toString(QStringLiteral("HH:mm:ss")),
                                 lb_PassFail->currentText(), s.gCalIntType, s.gCalInterval,
                                 s.gCalIntervalFlag, QString::number(s.gCalIntervalOverride));
        Due_Date->setDate(QDate::fromString(due.trimmed(), QStringLiteral("yyyy-MM-dd")));
    });
}

void frm_Save_Cal::lb_PassFail_Click() {
    // Fail makes the item due today. Any other text, including an empty one, computes the due
    // date.
    if (lb_PassFail->currentText() == QLatin1String("N"))
        Due_Date->setDate(Clock::today());
    else
        CalcDueDate();
}

// The due date has followed the date already (dateSet); putting today back
// recomputes it again.
void frm_Save_Cal::Cal_date_Change(const QDate& date) {
    // Only dates after today are refused. mCalDatePutBack tells a save in progress that the date
    // was put back.
    if (date.isValid() && date > Clock::today()) {
        ui::msgBox(QStringLiteral("Cal date cannot be in the future"));
        mCalDatePutBack = true;
        Cal_date->setDate(Clock::today());
    }
}

// Combo boxes give their current text, which is the typed text for editable ones. Line edits,
// including date and number boxes, give their raw text; anything else gives an empty string.
QString frm_Save_Cal::textOf(const QWidget* input) const {
    if (auto* box = qobject_cast<const QComboBox*>(input))
        return box->currentText();
    if (auto* box = qobject_cast<const QLineEdit*>(input))
        return box->text();
    return {};
}

// Custom fields are searched first, then the fixed ones. Temperature and humidity have no match
// and give null, so a message would show an empty title.
QLabel* frm_Save_Cal::titleOf(const QWidget* input) const {
    for (const BuiltField& f : mBuilt)
        if (f.input == input)
            return f.title;
    if (input == lb_PassFail)
        return lbl_Pass;
    if (input == Cal_date)
        return lbl_CalDate;
    if (input == Due_Date)
        return lbl_DueDate;
    return nullptr;
}

// Checks pass/fail, both dates, then custom fields in build order. The first empty required field
// shows a message, takes the focus and stops the save. Temperature and humidity are not checked
// here.
bool frm_Save_Cal::requiredFieldsFilled() {
    QList<QWidget*> checked = {lb_PassFail, Cal_date, Due_Date};
    for (const BuiltField& f : mBuilt)
        checked << f.input;
    for (QWidget* input : checked) {
        const QString tag = input->property("tag").toString();
        // Hidden or untagged inputs are skipped.
        if (!input->isVisible() || tag.trimmed().isEmpty())
            continue;
        db::Recordset& def = definitionOf(tag);
        // Whether a field is required is read from its host definition, not from its colour.
        if (def.recordCount() == 0 || !isYes(def.value(QStringLiteral("ireq"))))
            continue;
        // Text of only spaces counts as empty.
        if (!textOf(input).trimmed().isEmpty())
            continue;
        QLabel* label = titleOf(input);
        ui::msgBox(QStringLiteral("Field \"") + (label ? label->text() : QString()) +
                       QStringLiteral("\" must contain text"),
                   ui::Buttons::Ok, ui::Icon::Warning, QStringLiteral("Warning..."));
        input->setFocus();
        return false;
    }
    return true;
}

// Yields the five fixed inputs, then the custom ones in build order. Dates travel as QDate, number
// boxes as sqlNumber, and everything else as displayed text; hidden inputs are included, flagged
// by `visible`.
QList<SaveCal::Input> frm_Save_Cal::inputs() const {
    QList<SaveCal::Input> out;
    auto add = [&](const QWidget* input) {
        SaveCal::Input in;
        in.tag = input->property("tag").toString();
        in.visible = input->isVisible();
        if (auto* date = qobject_cast<const receiving::DateInput*>(input)) {
            in.dateInput = true;
            in.date = date->date();
        } else if (auto* number = qobject_cast<const receiving::NumberInput*>(input)) {
            in.text = number->sqlNumber();
        } else {
            in.text = textOf(input);
        }
        out << in;
    };
    for (const QWidget* w :
         {static_cast<const QWidget*>(lb_PassFail), static_cast<const QWidget*>(Cal_date),
          static_cast<const QWidget*>(Due_Date), static_cast<const QWidget*>(tb_Temp),
          static_cast<const QWidget*>(tb_Humidity)})
        add(w);
    for (const BuiltField& f : mBuilt)
        add(f.input);
    return out;
}

void frm_Save_Cal::cmd_Save_Click() {
    // Returns at once while an earlier call is still running, for example a second click reaching
    // the window from a message box's event loop.
    const ui::OneAtATime once(mSaving);
    if (!once)
        return;
    // Save is disabled during the work and re-enabled afterwards, even after accept().
    cmd_Save->setEnabled(false);
    reportErrors(QStringLiteral("frm_Save_Cal.cmd_Save_Click"), [&] {
        // The box being typed in is taken first, with its checks, whichever
        // way Save was pressed; a date put back stops the save, so that the
        // user sees what would be saved.
        mCalDatePutBack = false;
        if (!receiving::TypedInput::commitAll(*this) || mCalDatePutBack)
            return;
        if (!requiredFieldsFilled())
            return;
        // The application state is written only after every check has passed.
        const SaveCal::Lists lists = SaveCal::saveLists(inputs());
        AppState& s = appState();
        s.gSaveCalColumns = lists.columns;
        s.gSaveCalValues = lists.values;
        s.gSaveCalCancelled = false;
        accept();
    });
    cmd_Save->setEnabled(true);
}

void frm_Save_Cal::cmd_Cancel_Click() {
    reportErrors(QStringLiteral("frm_Save_Cal.cmd_Cancel_Click"), [&] {
        appState().gSaveCalCancelled = true;
        reject();
    });
}

// Any close other than accept, such as Escape or the title-bar close, marks the dialog cancelled
// before the base class closes it.
void frm_Save_Cal::done(int result) {
    if (result != QDialog::Accepted)
        appState().gSaveCalCancelled = true;
    ui::Screen::done(result);
}

bool frm_Save_Cal::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && (watched == tb_Temp || watched == tb_Humidity)) {
        auto* box = static_cast<QLineEdit*>(watched);
        // Selecting on focus makes typing replace the whole number.
        box->selectAll();
        // A click places the cursor after the focus arrives; select again then.
        QTimer::singleShot(0, box, &QLineEdit::selectAll);
        return false;
    }
    if (event->type() != QEvent::KeyPress || !widget)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Return and Enter move the focus forward and are consumed, so no button is pressed.
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        focusNextChild();
        return true;
    }
    return false;
}
