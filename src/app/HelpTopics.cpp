/*
 * A fixed table maps screen object names to a manual page and anchor. sectionFor scans it for an
 * exact, case-sensitive match, all copies it out, and contents names the index page.
 */
#include "HelpTopics.h"

namespace HelpTopics {
namespace {

// Plain character pointers let the table below be constexpr.
struct Topic {
    const char* screen;
    const char* section;
};

// The dialogs a screen opens share its section unless they have their own.
constexpr Topic kTopics[] = {
    {"frm_Main", "first-start.html#main-window"},
    {"frm_ODBCLogon", "first-start.html#logon"},
    {"frm_GetQVpassword", "first-start.html#own-tables"},
    {"frm_Ship_Stuff", "shipping.html#shipping"},
    {"frm_ListViewer", "shipping.html#picker"},
    {"frm_Stuffs_Back", "receiving.html#receiving"},
    {"frm_Save_Cal", "receiving.html#close-and-cal"},
    {"frm_UpdateNotes", "receiving.html#notes"},
    {"frm_Vendors", "vendors.html#vendors"},
    {"frm_Reports_Canned", "reports.html#grid-reports"},
    {"frm_Notes", "reports.html#grid-reports"},
    {"frm_Reports_Crystal", "reports.html#report-templates"},
    {"frm_AssetPrompt", "reports.html#report-templates"},
    {"frm_SelectDates", "reports.html#report-templates"},
    {"frm_VendorPerformance", "performance.html#vendor-performance"},
    {"frm_FixWorkorders", "fix-workorders.html#fix-workorders"},
    {"frm_Options", "options.html#options"},
    {"frm_Save_Cal_Editor", "options.html#save-form-editor"},
    {"frm_ErrMessage", "trouble.html#error-dialog"},
};

} // namespace

QString contents() {
    return QStringLiteral("index.html#contents");
}

// Linear scan, first match wins: "frm_Notes" gives "reports.html#grid-reports", while an unknown
// or empty name gives empty.
QString sectionFor(const QString& screen) {
    for (const Topic& t : kTopics)
        if (screen == QLatin1String(t.screen))
            return QString::fromLatin1(t.section);
    return {};
}

// In table order, including screens that share a section.
QList<std::pair<QString, QString>> all() {
    QList<std::pair<QString, QString>> topics;
    for (const Topic& t : kTopics)
        topics.append({QString::fromLatin1(t.screen), QString::fromLatin1(t.section)});
    return topics;
}

} // namespace HelpTopics
