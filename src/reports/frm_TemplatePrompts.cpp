/*
 * Builds one form row per template prompt and keeps mPrompts and mControls in the same order, so
 * index i pairs a prompt with its widget. OK reads every control through read, which converts and
 * checks each value by its type and warns about a refused field. Only when every prompt passes are
 * the values stored under "{?name}" keys and the dialog accepted. TemplatePrompts::ask first
 * checks the template's parameters, then runs the dialog when prompts exist and copies its values
 * into settings.parameters. Last, it fills each parameter that has no prompt with a calibration
 * tag chosen by the user.
 */
#include "frm_TemplatePrompts.h"

#include "CalibrationKey.h"
#include "hostdb/Assets.h"
#include "platform/Clock.h"
#include "platform/Locale.h"
#include "platform/TypedText.h"
#include "platform/db/CellValue.h"
#include "platform/ui/Ui.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// This is the only parameter that ask may fill without a declared prompt; it is compared
// case-insensitively.
const QString kAssetKey = QStringLiteral("{?asset_ctag}");

QString key(const report::Prompt& p) {
    // A prompt named start gives the key "{?start}", the form that values() and
    // settings.parameters use.
    return QStringLiteral("{?%1}").arg(p.name);
}

// Qt's date display pattern for the user's short dates, with a four-digit year.
QString datePattern() {
    QString pattern = Locale::userLocale().dateFormat(QLocale::ShortFormat);
    // For example, "M/d/yy" becomes "M/d/yyyy". A pattern that already holds yyyy is left
    // unchanged.
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}

} // namespace

frm_TemplatePrompts::frm_TemplatePrompts(const report::Template& tpl, db::Connection& conn,
                                         const report::RunSettings& settings, QWidget* parent)
    : ui::Screen(parent, Qt::Dialog | Qt::WindowCloseButtonHint), mPrompts(tpl.prompts) {
    setObjectName(QStringLiteral("frm_TemplatePrompts"));
    setWindowTitle(tpl.title.isEmpty() ? QStringLiteral("Report") : tpl.title);
    auto* form = new QFormLayout;
    for (const report::Prompt& p : mPrompts) {
        QWidget* control = nullptr;
        switch (p.type) {
        case report::Prompt::Type::Date: {
            auto* date = new QDateEdit(this);
            date->setCalendarPopup(true);
            date->setDisplayFormat(datePattern());
            // The starting day comes from report::defaultDate, given the prompt's default text and
            // today's date.
            date->setDate(report::defaultDate(p.defaultValue, Clock::today()));
            control = date;
            break;
        }
        case report::Prompt::Type::List: {
            auto* list = new QComboBox(this);
            // The rows come from report::listRows, and only the first column of each row is shown.
            const db::Recordset rows = report::listRows(tpl, p, conn, settings);
            for (int r = 0; r < rows.recordCount(); ++r)
                list->addItem(db::cell::displayText(rows.valueAt(r, 0)));
            // MatchFixedString makes the preset match case-insensitive. A default that matches no
            // item leaves the combo on whatever addItem made current.
            const int preset = list->findText(p.defaultValue, Qt::MatchFixedString);
            if (preset >= 0)
                list->setCurrentIndex(preset);
            control = list;
            break;
        }
        case report::Prompt::Type::Number:
        case report::Prompt::Type::Text:
        // Numbers and assets are typed as text too; read converts and checks them when OK is
        // pressed.
        case report::Prompt::Type::Asset: {
            auto* box = new QLineEdit(p.defaultValue, this);
            control = box;
            break;
        }
        }
        control->setObjectName(QStringLiteral("prompt_") + p.name);
        auto* label = new QLabel(p.caption + QLatin1Char(':'), this);
        label->setBuddy(control);
        form->addRow(label, control);
        // mControls gets exactly one widget per prompt, in mPrompts order. OKButton_Click relies
        // on this to pair them by index.
        mControls << control;
    }
    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    // As the default button, OK is pressed by Return inside the line edits.
    OKButton->setDefault(true);
    CancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKButton);
    buttons->addWidget(CancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { CancelButton_Click(); });
    if (!mControls.isEmpty())
        mControls.first()->setFocus();
}

bool frm_TemplatePrompts::read(const report::Prompt& p, QWidget* control, QVariant* value) {
    // refuse shows the warning, puts focus back on the offending control and returns false, which
    // stops OK.
    const auto refuse = [&](const QString& why) {
        ui::msgBox(why, ui::Buttons::Ok, ui::Icon::Warning, windowTitle());
        control->setFocus();
        return false;
    };
    switch (p.type) {
    case report::Prompt::Type::Date:
        *value = static_cast<QDateEdit*>(control)->date();
        return true;
    case report::Prompt::Type::List:
        *value = static_cast<QComboBox*>(control)->currentText();
        return true;
    case report::Prompt::Type::Text:
        *value = static_cast<QLineEdit*>(control)->text();
        return true;
    case report::Prompt::Type::Number: {
        const QString text = static_cast<QLineEdit*>(control)->text();
        // The text is parsed with the user's locale. Text that yields no value is refused with a
        // message naming the caption and the text.
        const TypedText::Number n = TypedText::readNumber(text, Locale::userLocale());
        if (!n.isValue())
            return refuse(TypedText::notANumber(p.caption, text));
        *value = n.value;
        return true;
    }
    case report::Prompt::Type::Asset: {
        const QString asset = static_cast<QLineEdit*>(control)->text().trimmed();
        // Blank input is refused without a lookup. Otherwise ValidAsset must return exactly 1.
        if (asset.isEmpty() || General::ValidAsset(asset) != 1)
            return refuse(QStringLiteral("The %1 \"%2\" cannot be located.").arg(p.caption, asset));
        *value = asset;
        return true;
    }
    }
    // Reached only for a type value outside the ones handled above.
    return false;
}

void frm_TemplatePrompts::OKButton_Click() {
    // Values gather in a local hash, so a refusal leaves mValues as it was.
    QHash<QString, QVariant> values;
    for (int i = 0; i < mPrompts.size(); ++i) {
        QVariant value;
        if (!read(mPrompts.at(i), mControls.at(i), &value))
            return;
        values.insert(key(mPrompts.at(i)), value);
    }
    mValues = values;
    accept();
}

void frm_TemplatePrompts::CancelButton_Click() {
    // Clearing makes values() empty after a cancel.
    mValues.clear();
    reject();
}

void frm_TemplatePrompts::escapePressed() {
    // Escape goes through Cancel, so the values are cleared there too.
    CancelButton_Click();
}

namespace TemplatePrompts {

bool ask(const report::Template& tpl, db::Connection& conn, report::RunSettings& settings,
         QWidget* owner) {
    // Every parameter must have a prompt or be the asset key. Otherwise TemplateError is thrown
    // before any dialog opens.
    for (const QString& name : tpl.parameters)
        if (!tpl.prompt(name) && name.compare(kAssetKey, Qt::CaseInsensitive) != 0)
            throw report::TemplateError(
                tpl.path, tpl.queryLine,
                QStringLiteral("asks for %1, which this program has no value for").arg(name));
    if (!tpl.prompts.isEmpty()) {
        frm_TemplatePrompts dialog(tpl, conn, settings, owner);
        // If the dialog is cancelled, false is returned and settings.parameters is left untouched.
        if (ui::execModal(dialog) != QDialog::Accepted)
            return false;
        for (auto it = dialog.values().begin(); it != dialog.values().end(); ++it)
            settings.parameters.insert(it.key(), it.value());
    }
    for (const QString& name : tpl.parameters) {
        // Parameters with a prompt were filled from the dialog. The check at the top guarantees
        // that the rest are the asset key.
        if (tpl.prompt(name))
            continue;
        // Get_cTag runs once per such parameter. An empty result returns false, and any dialog
        // values already inserted into settings stay there.
        const QString ctag = General::Get_cTag(owner);
        if (ctag.isEmpty())
            return false;
        settings.parameters.insert(name, ctag);
    }
    return true;
}

} // namespace TemplatePrompts
