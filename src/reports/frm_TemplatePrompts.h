#pragma once

#include "platform/report/ReportRun.h"
#include "platform/ui/Screen.h"

#include <QHash>
#include <QList>
#include <QVariant>

class QPushButton;

namespace db {
class Connection;
}

// Asks for every value a report template declares in its [prompts], in one
// dialog, before the report runs: dates with a calendar (starting on the
// template's default day), numbers typed in the user's locale, texts, a
// choice from a list the template's query fills, an asset number. Each
// control's objectName is "prompt_" and the prompt's name. OK checks every
// value and names the field of one it refuses; the dialog then stays open.
class frm_TemplatePrompts : public ui::Screen {
    Q_OBJECT

public:
    // Fills the lists from the connection. Throws report::TemplateError for a
    // list whose query fails.
    frm_TemplatePrompts(const report::Template& tpl, db::Connection& conn,
                        const report::RunSettings& settings, QWidget* parent = nullptr);

    QPushButton* OKButton;
    QPushButton* CancelButton;

    void OKButton_Click();
    void CancelButton_Click();

    // The accepted values by "{?name}": a QDate, a double or a text.
    const QHash<QString, QVariant>& values() const { return mValues; }

protected:
    void escapePressed() override;

private:
    bool read(const report::Prompt& prompt, QWidget* control, QVariant* value);

    QList<report::Prompt> mPrompts;
    QList<QWidget*> mControls;
    QHash<QString, QVariant> mValues;
};

namespace TemplatePrompts {

// The values of the template's parameters, put into settings.parameters:
// the declared prompts through the dialog, an undeclared "{?asset_ctag}" by
// choosing an asset and one of its calibrations. False when the user
// cancelled. Throws report::TemplateError for a parameter the template
// neither declares nor this program knows.
bool ask(const report::Template& tpl, db::Connection& conn, report::RunSettings& settings,
         QWidget* owner);

} // namespace TemplatePrompts
