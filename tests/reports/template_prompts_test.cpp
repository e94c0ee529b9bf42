/*
 * Tests the dialog that a template's [prompts] section opens before its query runs, with one
 * control per declared value, each named prompt_ plus that value's name. The first test reads the
 * dialog's starting values and then fills every control. It has one badly typed number refused
 * before the dialog is accepted, and checks the values in the returned rows and in a saved PDF.
 * The second test cancels the dialog and checks that no report is made. Both tests install the
 * handler with script.onModal before previewByEnter, because the dialog is modal and can only be
 * answered from inside that handler.
 */
#include "TemplateScreenTest.h"
#include "platform/TypedText.h"
#include "platform/report/ReportLayout.h"
#include "reports/frm_TemplatePrompts.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// Declares five prompts of the kinds date, list, number and text; only the from date names a
// default. The vendor list is filled by its own query, and each {?name} in the query and in the
// report header takes the value entered for that prompt.
const char* const kShipped = R"(# Work orders shipped in a period to one vendor, above a cost.
[report]
title: Shipped in a period

[prompts]
from date default=first-of-last-month: Shipped from
to date: Shipped until
vendor list: Vendor | select Name from qv.ODQ_Vendors order by Name
least number: Smallest quoted cost
note text: Remark

[query]
Select WorkOrderNumber, QuotedCost
From qv.ODQ_WorkOrders left outer join qv.ODQ_Vendors on ODQ_WorkOrders.vTag = ODQ_Vendors.vTag
where ShipDate between {?from} and {?to} and Name = {?vendor} and QuotedCost >= {?least}
order by WorkOrderNumber

[report header]
text: {?vendor} from {?from} to {?to}, {?note}
[detail]
text: {WorkOrderNumber}
)";

// Selecting a line edit's text first makes the typed text replace what is there rather than extend
// it; keys go to whichever widget really holds focus after setFocus.
void typeInto(QWidget* control, const QString& text) {
    control->setFocus();
    if (auto* box = qobject_cast<QLineEdit*>(control))
        box->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), text);
}

} // namespace

// One dialog asks for every declared value, starting dates on sensible days;
// a typed number the locale cannot read is refused naming its field, and the
// values reach the query as bound values.
TEST_F(TemplateScreenTest, PromptsAskForEveryValueInOneDialogAndBindThem) {
    addTemplate(QStringLiteral("ODQ Shipped.rpt"), QString::fromUtf8(kShipped));
    QDate from, to;
    QStringList vendors;
    // Starts at -1 so that a handler that never ran fails the count check below instead of passing
    // at 0.
    int refusals = -1;
    script.onModal<frm_TemplatePrompts>([&](frm_TemplatePrompts& d) {
        // The dialog is made the active window so that setFocus and the key clicks reach its
        // controls.
        QApplication::setActiveWindow(&d);
        from = d.findChild<QDateEdit*>(QStringLiteral("prompt_from"))->date();
        to = d.findChild<QDateEdit*>(QStringLiteral("prompt_to"))->date();
        auto* vendor = d.findChild<QComboBox*>(QStringLiteral("prompt_vendor"));
        for (int i = 0; i < vendor->count(); ++i)
            vendors << vendor->itemText(i);
        vendor->setFocus();
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Acme"));
        // "1.2.3" is not a number the locale can read, so the first OK must be refused with
        // exactly one prompt.
        typeInto(d.findChild<QLineEdit*>(QStringLiteral("prompt_least")), QStringLiteral("1.2.3"));
        typeInto(d.findChild<QLineEdit*>(QStringLiteral("prompt_note")),
                 QStringLiteral("x' or '1' = '1"));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
        // Read right after the first OK: one prompt at this point means the number alone caused
        // the refusal.
        refusals = int(script.prompts().size());
        EXPECT_TRUE(d.isVisible()); // a refusal keeps the dialog open
        // Focus returns to the refused field, which is why the retyped "50" lands in prompt_least
        // without finding it again.
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QStringLiteral("prompt_least"));
        typeInto(QApplication::focusWidget(), QStringLiteral("50"));
        QTest::mouseClick(d.OKButton, Qt::LeftButton);
    });
    previewByEnter(QStringLiteral("ODQ Shipped.rpt"));
    EXPECT_EQ(from, QDate(2024, 2, 1));
    EXPECT_EQ(to, QDate(2024, 3, 15));
    EXPECT_TRUE(vendors.contains(QStringLiteral("O'Brien Instruments")));
    ASSERT_EQ(refusals, 1);
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_EQ(script.prompts().at(0).text, TypedText::notANumber(QStringLiteral("Smallest quoted "
                                                                                "cost"),
                                                                 QStringLiteral("1.2.3")));
    // Acme's work orders shipped from February 1 to March 15 that cost 50 or more.
    EXPECT_EQ(column(QStringLiteral("WorkOrderNumber")),
              (QStringList{QStringLiteral("WO-1001"), QStringLiteral("WO-2001")}));
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("shipped.pdf"));
    ASSERT_NE(screen().currentReport(), nullptr);
    // The shown report is saved as a PDF so the header can be checked with every prompt value
    // substituted, quotes included.
    report::savePdf(*screen().currentReport(), pdf);
    EXPECT_TRUE(pdfText(pdf).contains(
        QStringLiteral("Acme Calibration Labs from 2/1/2024 to 3/15/2024, x' or '1' = '1")))
        << pdfText(pdf).toStdString();
}

TEST_F(TemplateScreenTest, CancelledPromptsEndTheRunWithoutReport) {
    addTemplate(QStringLiteral("ODQ Shipped.rpt"), QString::fromUtf8(kShipped));
    script.onModal<frm_TemplatePrompts>(
        [&](frm_TemplatePrompts& d) { QTest::mouseClick(d.CancelButton, Qt::LeftButton); });
    previewByEnter(QStringLiteral("ODQ Shipped.rpt"));
    // Cancelling leaves no current report, shows no message and keeps Print disabled.
    EXPECT_EQ(screen().currentReport(), nullptr);
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_FALSE(screen().cmd_Print->isEnabled());
}
