// The options dialog: its lists, presetting from the options mirror, the
// conflict rules, saving the row and the question on closing.

#include "OptionsDialogTest.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

using keyboard::choose;
using keyboard::focused;
using keyboard::press;
using keyboard::retype;

namespace {

// The clash warning is compared by equality, so every character, including the placement of the
// quotes, must match what the dialog shows.
const QString kClash =
    QStringLiteral("The field for \"Status\" cannot be the same as the field for "
                   "\"Cost Center. One of them needs to be changed.\"");

// Each list starts with an empty entry at index 0, so a count of 25 means 24 field entries. The
// second and last entries pin where the host order starts and ends.
TEST_F(OptionsDialogTest, ListsOfferTheHostFieldsInTheirOrder) {
    frm_Options& d = openDialog();
    const struct {
        QComboBox* list;
        int count;
        const char* second;
        const char* last;
    } lists[] = {
        {d.lb_StatusField, 25, "I4208 - Owner", "I4249 - Reference Document"},
        {d.lb_CostCenterSource, 40, "I4208 - Owner", "L2835 - Move Reason"},
        {d.lb_VendorNameField, 37, "C2304 - Cal Hours", "C2396 - RMA Number"},
        {d.lb_CalRMAField, 37, "C2304 - Cal Hours", "C2396 - RMA Number"},
        {d.lb_CalWOField, 37, "C2304 - Cal Hours", "C2396 - RMA Number"},
        {d.lb_CalPOField, 37, "C2304 - Cal Hours", "C2396 - RMA Number"},
        {d.lb_CostField, 37, "C2304 - Cal Hours", "C2396 - RMA Number"},
        {d.lb_CertNumberField, 37, "C2304 - Cal Hours", "C2396 - RMA Number"},
        {d.lb_CertFileNameField, 38, "C2304 - Cal Hours", "C2384 - Cert File Name"},
        {d.lb_ShipDateField, 43, "C2304 - Cal Hours", "C2374 - Review Date"},
        {d.lb_ReceiveDateField, 43, "C2304 - Cal Hours", "C2374 - Review Date"},
        {d.lb_CalCostCtrField, 42, "C2304 - Cal Hours", "C2379 - Cost Code"},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.list->objectName().toStdString());
        // A wrong count is fatal for that list, because itemText(count - 1) would otherwise check
        // the wrong entry.
        ASSERT_EQ(l.list->count(), l.count);
        EXPECT_EQ(l.list->itemText(0), QString());
        EXPECT_EQ(l.list->itemText(1), QLatin1String(l.second));
        EXPECT_EQ(l.list->itemText(l.count - 1), QLatin1String(l.last));
    }
    // The location entries follow the inventory ones; the extra date entries
    // the calibration list, which holds 2371 twice.
    EXPECT_EQ(d.lb_CostCenterSource->itemText(25), QStringLiteral("L2802 - Loc Building"));
    // Ship Date sits at index 38 of the 43 entries, among the calibration entries and ahead of the
    // extra date entries.
    EXPECT_EQ(d.lb_ShipDateField->findText(QStringLiteral("C2342 - Ship Date")), 38);
    // Both index 26 and index 27 hold C2371, so a lookup by text stops at the first of them.
    EXPECT_EQ(d.lb_CalRMAField->itemText(26), QStringLiteral("C2371 - Date Sent"));
    EXPECT_EQ(d.lb_CalRMAField->itemText(27), QStringLiteral("C2371 - Date Sent"));
    // Filling the lists must raise no dialog of any kind.
    EXPECT_TRUE(script.dialogs().isEmpty());
}

// The dialog is preset from the mirror that logIn loaded through Get_Options, not from a fresh
// read of the table.
TEST_F(OptionsDialogTest, OpensOnTheFirstTabPresetFromTheMirror) {
    frm_Options& d = openDialog();
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Options..."));
    EXPECT_EQ(d.TabStrip1->currentWidget(), d.pnl_Shipping);
    QStringList captions;
    for (int i = 0; i < d.TabStrip1->count(); ++i)
        captions << d.TabStrip1->tabText(i);
    EXPECT_EQ(captions, (QStringList{"&Shipping Screen", "&Inventory Screen", "&Calibration Record",
                                     "C&ompany Information"}));
    // Presetting every control must not count as an edit.
    EXPECT_FALSE(d.isChanged());
    EXPECT_FALSE(ui::isBusy());

    EXPECT_EQ(d.lb_StatusField->currentText(), QStringLiteral("I4225 - Status"));
    EXPECT_EQ(d.lb_CostCenterSource->currentText(), QStringLiteral("I4245 - Charge Account"));
    EXPECT_EQ(d.lb_ShipDateField->currentText(), QString());
    EXPECT_TRUE(d.chk_UpdateStatusOn_Out->isChecked());
    EXPECT_TRUE(d.chk_UpdateStatusOn_In->isChecked());
    EXPECT_TRUE(d.chk_CostCenterEdit->isChecked());
    EXPECT_EQ(d.txt_Phrase_Out->text(), QStringLiteral("@Vendor"));
    EXPECT_EQ(d.txt_Phrase_In->text(), QStringLiteral("In"));
    EXPECT_EQ(d.opt_CalType[0]->text(), QStringLiteral("Standard"));
    EXPECT_TRUE(d.opt_CalType[0]->isChecked());
    EXPECT_EQ(d.txt_CalTypeLabel[3]->text(), QStringLiteral("NIST Traceable"));
    EXPECT_EQ(d.txt_ServiceTypeLabel[1]->text(), QStringLiteral("Repair if needed - call first"));
    // Only the first of the eight service boxes is ticked by the preset mirror.
    for (int box = 0; box < 8; ++box)
        EXPECT_EQ(d.chk_ServiceType[box]->isChecked(), box == 0) << box;
    // US English: the state list, with no state chosen yet.
    EXPECT_EQ(d.lbl_UserState->text(), QStringLiteral("State"));
    // With lcid 1033 the state is chosen from a list, and the free-text box stays hidden.
    EXPECT_FALSE(d.lb_UserState->isHidden());
    EXPECT_TRUE(d.txt_UserState->isHidden());
    EXPECT_EQ(d.lb_UserState->count(), 54);
    EXPECT_EQ(d.lb_UserState->currentText(), QString());
}

// Each box gets three characters more than its limit; maxLength drops the excess, so the text
// length equals the limit.
TEST_F(OptionsDialogTest, TextBoxesTakeNoMoreThanTheirColumns) {
    frm_Options& d = openDialog();
    const struct {
        QWidget* page;
        QLineEdit* box;
        int max;
    } boxes[] = {
        {d.pnl_Shipping, d.txt_CreditCardNumber, 64},
        {d.pnl_Shipping, d.txt_CostCenterDefault, 64},
        {d.pnl_Shipping, d.txt_CalTypeLabel[0], 32},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[7], 32},
        {d.pnl_Inventory, d.txt_Phrase_Out, 64},
        {d.pnl_Inventory, d.txt_Phrase_In, 64},
        {d.pnl_Calibration, d.txt_CalCertDirectory, 128},
        {d.pnl_Company, d.txt_UserCompany, 64},
        {d.pnl_Company, d.txt_UserPostalCode, 64},
        {d.pnl_Company, d.txt_UserPhone, 22},
        {d.pnl_Company, d.txt_UserFAX, 22},
    };
    for (const auto& b : boxes) {
        // The tab is shown first because keyboard input only reaches a box on the visible page.
        showTab(b.page);
        retype(b.box, QString(b.max + 3, QLatin1Char('x')));
        EXPECT_EQ(b.box->text().size(), b.max) << b.box->objectName().toStdString();
    }
    // Every box of the dialog is limited.
    for (const QLineEdit* box : d.findChildren<QLineEdit*>()) {
        // Only txt_ boxes are checked, because findChildren also returns line edits that belong to
        // other widgets under other names.
        if (box->objectName().startsWith(QLatin1String("txt_"))) {
            EXPECT_LE(box->maxLength(), 128) << box->objectName().toStdString();
        }
    }
}

// Box n is stored as bit 8 - n. For example, boxes 1 and 8 give 128 + 1 = 129, box 2 alone gives
// 64, and all eight give 255.
TEST_F(OptionsDialogTest, ServiceBoxesAreStoredAsBitsAndShownAgain) {
    const struct {
        QList<int> ticked; // boxes 1..8
        int stored;
    } cases[] = {{{1, 8}, 129}, {{2}, 64}, {{}, 0}, {{1, 2, 3, 4, 5, 6, 7, 8}, 255}};
    for (const auto& c : cases) {
        frm_Options& d = openDialog();
        for (int box = 1; box <= 8; ++box) {
            QCheckBox* check = d.chk_ServiceType[box - 1];
            // Only boxes whose state differs are toggled, by Space on the focused box, so the
            // keyboard path sets the mask.
            if (check->isChecked() != c.ticked.contains(box)) {
                keyboard::focusOn(check);
                press(Qt::Key_Space);
            }
        }
        // Each case opens from the previous case's saved mask, and consecutive masks differ, so at
        // least one box is toggled every time.
        EXPECT_TRUE(d.isChanged());
        d.OKButton->click();
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(stored("ServiceTypedefault").toInt(), c.stored);
        EXPECT_EQ(appState().gOpt_ServiceTypedefault, c.stored);

        // Reopening empties the mirror and reloads the row, so the ticks shown must come from the
        // stored integer.
        frm_Options& again = reopenFromTable();
        for (int box = 1; box <= 8; ++box)
            EXPECT_EQ(again.chk_ServiceType[box - 1]->isChecked(), c.ticked.contains(box))
                << "mask " << c.stored << " box " << box;
    }
}

TEST_F(OptionsDialogTest, EveryTextRoundTripsWithQuotesAndUnicode) {
    frm_Options& d = openDialog();
    const QString sample = QString::fromUtf8("O'Brien \"Ünïcødé\" 東京 – ''ß");
    struct Box {
        QWidget* page;
        QLineEdit* box;
        // The member pointer lets one loop compare each box with its own mirror field through
        // s.*mirror.
        QString AppState::*mirror;
        const char* column;
    };
    AppState& s = appState();
    const QList<Box> boxes = {
        {d.pnl_Shipping, d.txt_CreditCardNumber, &AppState::gOpt_CreditCardNumber,
         "CreditCardNumber"},
        {d.pnl_Shipping, d.txt_CostCenterDefault, &AppState::gOpt_CostCenterDefault,
         "CostCenterDefault"},
        {d.pnl_Shipping, d.txt_CalTypeLabel[0], &AppState::gOpt_CalTypeLabel_1, "CalTypeLabel_1"},
        {d.pnl_Shipping, d.txt_CalTypeLabel[1], &AppState::gOpt_CalTypeLabel_2, "CalTypeLabel_2"},
        {d.pnl_Shipping, d.txt_CalTypeLabel[2], &AppState::gOpt_CalTypeLabel_3, "CalTypeLabel_3"},
        {d.pnl_Shipping, d.txt_CalTypeLabel[3], &AppState::gOpt_CalTypeLabel_4, "CalTypeLabel_4"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[0], &AppState::gOpt_ServiceTypeLabel_1,
         "ServiceTypeLabel_1"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[1], &AppState::gOpt_ServiceTypeLabel_2,
         "ServiceTypeLabel_2"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[2], &AppState::gOpt_ServiceTypeLabel_3,
         "ServiceTypeLabel_3"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[3], &AppState::gOpt_ServiceTypeLabel_4,
         "ServiceTypeLabel_4"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[4], &AppState::gOpt_ServiceTypeLabel_5,
         "ServiceTypeLabel_5"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[5], &AppState::gOpt_ServiceTypeLabel_6,
         "ServiceTypeLabel_6"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[6], &AppState::gOpt_ServiceTypeLabel_7,
         "ServiceTypeLabel_7"},
        {d.pnl_Shipping, d.txt_ServiceTypeLabel[7], &AppState::gOpt_ServiceTypeLabel_8,
         "ServiceTypeLabel_8"},
        {d.pnl_Inventory, d.txt_Phrase_Out, &AppState::gOpt_Phrase_Out, "Phrase_Out"},
        {d.pnl_Inventory, d.txt_Phrase_In, &AppState::gOpt_Phrase_In, "Phrase_In"},
        {d.pnl_Calibration, d.txt_CalCertDirectory, &AppState::gOpt_CalCertDirectory,
         "CalCertDirectory"},
        {d.pnl_Company, d.txt_UserCompany, &AppState::gOpt_UserCompany, "UserCompany"},
        {d.pnl_Company, d.txt_UserAddress, &AppState::gOpt_UserAddress, "UserAddress"},
        {d.pnl_Company, d.txt_UserAddress_2, &AppState::gOpt_UserAddress_2, "UserAddress_2"},
        {d.pnl_Company, d.txt_UserCity, &AppState::gOpt_UserCity, "UserCity"},
        {d.pnl_Company, d.txt_UserPostalCode, &AppState::gOpt_UserPostalCode, "UserPostalCode"},
        {d.pnl_Company, d.txt_UserCountry, &AppState::gOpt_UserCountry, "UserCountry"},
        {d.pnl_Company, d.txt_UserPhone, &AppState::gOpt_UserPhone, "UserPhone"},
        {d.pnl_Company, d.txt_UserFAX, &AppState::gOpt_UserFAX, "UserFAX"},
    };
    // Each box gets the sample, cut to what it takes, with its own ending so
    // that a value written to the wrong column shows.
    QStringList typed;
    for (int i = 0; i < boxes.size(); ++i) {
        const Box& b = boxes[i];
        const QString tag = QStringLiteral(" #%1").arg(i);
        // The sample is 26 characters long and is cut so that the text plus its tag fits the box.
        // For example, UserPhone is index 23 with a limit of 22, so the tag " #23" takes 4
        // characters and left(18) fills the rest exactly.
        typed << sample.left(b.box->maxLength() - tag.size()) + tag;
        showTab(b.page);
        retype(b.box, typed.last());
        // The assertion confirms that nothing was cut, so any later mismatch comes from saving or
        // loading rather than from typing.
        ASSERT_EQ(b.box->text(), typed.last()) << b.column;
    }
    d.OKButton->click();
    ASSERT_FALSE(isOpen());
    // A plain save with no conflicting choices must not prompt at all.
    EXPECT_TRUE(script.prompts().isEmpty());
    for (int i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(stored(boxes[i].column).toString(), typed[i]) << boxes[i].column;
        EXPECT_EQ(s.*boxes[i].mirror, typed[i]) << boxes[i].column;
    }

    // The mirror is emptied before reloading, so the reopened boxes can only show what the table
    // holds.
    frm_Options& again = reopenFromTable();
    const QList<QLineEdit*> reopened = {again.txt_CreditCardNumber,
                                        again.txt_CostCenterDefault,
                                        again.txt_CalTypeLabel[0],
                                        again.txt_CalTypeLabel[1],
                                        again.txt_CalTypeLabel[2],
                                        again.txt_CalTypeLabel[3],
                                        again.txt_ServiceTypeLabel[0],
                                        again.txt_ServiceTypeLabel[1],
                                        again.txt_ServiceTypeLabel[2],
                                        again.txt_ServiceTypeLabel[3],
                                        again.txt_ServiceTypeLabel[4],
                                        again.txt_ServiceTypeLabel[5],
                                        again.txt_ServiceTypeLabel[6],
                                        again.txt_ServiceTypeLabel[7],
                                        again.txt_Phrase_Out,
                                        again.txt_Phrase_In,
                                        again.txt_CalCertDirectory,
                                        again.txt_UserCompany,
                                        again.txt_UserAddress,
                                        again.txt_UserAddress_2,
                                        again.txt_UserCity,
                                        again.txt_UserPostalCode,
                                        again.txt_UserCountry,
                                        again.txt_UserPhone,
                                        again.txt_UserFAX};
    // The reopened boxes are listed in the same order as boxes, and the size check guards that
    // pairing.
    ASSERT_EQ(reopened.size(), boxes.size());
    for (int i = 0; i < reopened.size(); ++i)
        EXPECT_EQ(reopened[i]->text(), typed[i]) << boxes[i].column;
    // Loading saved values must leave the dialog unchanged.
    EXPECT_FALSE(again.isChanged());
}

TEST_F(OptionsDialogTest, CertDirectoryIsStoredWithoutTrailingBackslashes) {
    frm_Options& d = openDialog();
    showTab(d.pnl_Calibration);
    // Both trailing backslashes are dropped when saving, while inner backslashes are kept.
    retype(d.txt_CalCertDirectory, QStringLiteral("C:\\Lab\\Certs\\\\"));
    d.OKButton->click();
    EXPECT_EQ(stored("CalCertDirectory").toString(), QStringLiteral("C:\\Lab\\Certs"));
    EXPECT_EQ(appState().gOpt_CalCertDirectory, QStringLiteral("C:\\Lab\\Certs"));
    // The stripped value is what the table, the mirror and the reopened box all hold.
    EXPECT_EQ(reopenFromTable().txt_CalCertDirectory->text(), QStringLiteral("C:\\Lab\\Certs"));
}

TEST_F(OptionsDialogTest, FieldChoicesAreStoredAsTheirCodes) {
    frm_Options& d = openDialog();
    showTab(d.pnl_Inventory);
    ASSERT_TRUE(choose(d.lb_StatusField, QStringLiteral("I4216 - Department")));
    showTab(d.pnl_Shipping);
    ASSERT_TRUE(choose(d.lb_CostCenterSource, QStringLiteral("L2830 - Loc Cost Center")));
    showTab(d.pnl_Calibration);
    const struct {
        QComboBox* list;
        const char* entry;
        const char* column;
    } choices[] = {
        {d.lb_VendorNameField, "C2341 - Cal Vendor", "VendorNameField"},
        {d.lb_ShipDateField, "C2342 - Ship Date", "ShipDateField"},
        {d.lb_ReceiveDateField, "C2372 - Date Returned", "ReceiveDateField"},
        {d.lb_CalRMAField, "C2396 - RMA Number", "CalRMAField"},
        {d.lb_CalWOField, "C2357 - Data Sheet", "CalWOField"},
        {d.lb_CalPOField, "C2356 - Reference", "CalPOField"},
        {d.lb_CostField, "C2378 - Total Cost", "CostField"},
        {d.lb_CalCostCtrField, "C2379 - Cost Code", "CalCostCtrField"},
        {d.lb_CertNumberField, "C2395 - Cert Number", "CertNumberField"},
        {d.lb_CertFileNameField, "C2384 - Cert File Name", "CertFileNameField"},
    };
    for (const auto& c : choices)
        ASSERT_TRUE(choose(c.list, QLatin1String(c.entry))) << c.entry;
    EXPECT_TRUE(d.isChanged());
    d.OKButton->click();
    ASSERT_FALSE(isOpen());
    EXPECT_EQ(stored("StatusField").toString(), QStringLiteral("I4216"));
    EXPECT_EQ(stored("CostCenterSource").toString(), QStringLiteral("L2830"));
    for (const auto& c : choices)
        EXPECT_EQ(stored(c.column).toString(), QLatin1String(c.entry).left(5)) << c.column;
    EXPECT_EQ(appState().gOpt_ReceiveDateField, QStringLiteral("C2372"));

    QStringList names;
    for (const auto& c : choices)
        names << c.list->objectName();
    // The object names were read first because reopening destroys the old dialog, so the list
    // pointers in choices are no longer valid.
    frm_Options& again = reopenFromTable();
    for (int i = 0; i < names.size(); ++i)
        EXPECT_EQ(again.findChild<QComboBox*>(names[i])->currentText(),
                  QLatin1String(choices[i].entry));
    EXPECT_EQ(again.lb_CostCenterSource->currentText(), QStringLiteral("L2830 - Loc Cost Center"));
}

TEST_F(OptionsDialogTest, StoredChoiceNoEntryOffersShowsEmptyAndIsStoredEmpty) {
    AppState& s = appState();
    // The mirror is set before opening because presetting reads it. C9999 and I4201 are offered by
    // no list, and c2371 is lowercase.
    s.gOpt_CertNumberField = QStringLiteral("C9999");
    s.gOpt_ShipDateField = QStringLiteral("c2371");
    s.gOpt_StatusField = QStringLiteral("I4201");
    frm_Options& d = openDialog();
    EXPECT_EQ(d.lb_CertNumberField->currentText(), QString());
    EXPECT_EQ(d.lb_StatusField->currentText(), QString());
    // Letter case does not matter.
    EXPECT_EQ(d.lb_ShipDateField->currentText(), QStringLiteral("C2371 - Date Sent"));
    EXPECT_TRUE(script.prompts().isEmpty());
    d.OKButton->click();
    // A stored code that no list offers is shown empty and then saved as empty.
    EXPECT_EQ(stored("CertNumberField").toString(), QString());
    EXPECT_EQ(stored("StatusField").toString(), QString());
    EXPECT_EQ(stored("ShipDateField").toString(), QStringLiteral("C2371"));
}

TEST_F(OptionsDialogTest, ConflictingChoicesKeepTheDialogOpenAndSaveNothing) {
    const struct {
        const char* name;
        const char* status;     // "Field to put status"
        const char* costSource; // "Field that has cost-center"
        const char* shipDate;
        const char* receiveDate;
        const char* certNumber;
        const char* po;
        QStringList prompts;
        const char* focus; // list given the focus, if any
    } cases[] = {
        {"status and cost center",
         "I4215 - Cost Center",
         "I4215 - Cost Center",
         "",
         "",
         "",
         "",
         {kClash, "Conflict"},
         nullptr},
        {"ship and receive date",
         "I4225 - Status",
         "I4245 - Charge Account",
         "C2371 - Date Sent",
         "C2371 - Date Sent",
         "",
         "",
         {"Field C2371 - Date Sent cannot be used more than once!", "Conflict"},
         "lb_ReceiveDateField"},
        {"certificate number and PO",
         "",
         "",
         "",
         "",
         "C2395 - Cert Number",
         "C2395 - Cert Number",
         {"Field C2395 - Cert Number cannot be used more than once!", "Conflict"},
         "lb_CalPOField"},
        {"inventory field twice", "I4215 - Cost Center", "", "", "", "", "", {}, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The row is captured before each case, because a case that passes its checks saves and
        // changes the row.
        const QString before = storedRow();
        // A fresh ScriptedUi for each case keeps each case's prompt texts apart.
        ui::ScriptedUi answers;
        frm_Options& d = openDialog();
        showTab(d.pnl_Inventory);
        ASSERT_TRUE(choose(d.lb_StatusField, QLatin1String(c.status)));
        showTab(d.pnl_Shipping);
        ASSERT_TRUE(choose(d.lb_CostCenterSource, QLatin1String(c.costSource)));
        showTab(d.pnl_Calibration);
        ASSERT_TRUE(choose(d.lb_ShipDateField, QLatin1String(c.shipDate)));
        ASSERT_TRUE(choose(d.lb_ReceiveDateField, QLatin1String(c.receiveDate)));
        ASSERT_TRUE(choose(d.lb_CertNumberField, QLatin1String(c.certNumber)));
        ASSERT_TRUE(choose(d.lb_CalPOField, QLatin1String(c.po)));
        // Leaving the company page open before OK lets the test see the dialog switch back to the
        // calibration tab when it focuses a list.
        showTab(d.pnl_Company);
        d.OKButton->click();

        EXPECT_EQ(answers.promptTexts(), c.prompts);
        if (c.prompts.isEmpty()) {
            EXPECT_FALSE(isOpen());
            // An inventory field that clashes with nothing saves and closes the dialog, so there
            // is nothing more to check for this case.
            continue;
        }
        EXPECT_TRUE(isOpen());
        // A refused save must leave every column of the row untouched.
        EXPECT_EQ(storedRow(), before);
        if (c.prompts.first() == kClash) {
            EXPECT_EQ(answers.prompts().first().icon, ui::Icon::Information);
            EXPECT_EQ(answers.prompts().first().title, QStringLiteral("Warning"));
        }
        // For a repeated calibration field, the focus goes to the second list of the pair, on the
        // calibration tab.
        if (c.focus) {
            EXPECT_EQ(d.TabStrip1->currentWidget(), d.pnl_Calibration);
            ASSERT_NE(focused(), nullptr);
            EXPECT_EQ(focused()->objectName(), QLatin1String(c.focus));
        }
    }
}

TEST_F(OptionsDialogTest, EmptyListsRaiseNoConflict) {
    frm_Options& d = openDialog();
    showTab(d.pnl_Inventory);
    // Two empty choices are equal, but empty choices never count as a clash.
    ASSERT_TRUE(choose(d.lb_StatusField, QString()));
    showTab(d.pnl_Shipping);
    ASSERT_TRUE(choose(d.lb_CostCenterSource, QString()));
    d.OKButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_EQ(stored("StatusField").toString(), QString());
    EXPECT_EQ(stored("CostCenterSource").toString(), QString());
    EXPECT_EQ(appState().gOpt_StatusField, QString());
}

TEST_F(OptionsDialogTest, ClosingAfterAnEditAsksFirst) {
    const QString question = QStringLiteral("Save changes?");
    const QString before = storedRow();
    frm_Options& d = openDialog();
    retype(d.txt_CalTypeLabel[1], QStringLiteral("Z-540.3"));
    EXPECT_TRUE(d.isChanged());

    // Cancel on the question keeps the dialog open and keeps the edit.
    script.answer(ui::Answer::Cancel);
    d.CancelButton->click();
    ASSERT_EQ(script.prompts().size(), 1);
    const ui::Prompt& asked = script.prompts().first();
    EXPECT_EQ(asked.text, question);
    EXPECT_EQ(asked.icon, ui::Icon::Warning);
    EXPECT_EQ(asked.buttons, ui::Buttons::YesNoCancel);
    EXPECT_EQ(asked.title, QStringLiteral("Warning..."));
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(d.txt_CalTypeLabel[1]->text(), QStringLiteral("Z-540.3"));

    // No closes without saving, and the mirror keeps its preset value.
    script.answer(ui::Answer::No);
    d.close();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(storedRow(), before);
    EXPECT_EQ(appState().gOpt_CalTypeLabel_2, QStringLiteral("Z-540 with data"));

    frm_Options& again = openDialog();
    retype(again.txt_CalTypeLabel[1], QStringLiteral("Z-540.3"));
    // Yes saves through the same path as OK, updating both the row and the mirror.
    script.answer(ui::Answer::Yes);
    again.close();
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(stored("CalTypeLabel_2").toString(), QStringLiteral("Z-540.3"));
    EXPECT_EQ(appState().gOpt_CalTypeLabel_2, QStringLiteral("Z-540.3"));
}

TEST_F(OptionsDialogTest, EveryKindOfEditMarksAChange) {
    const struct {
        const char* name;
        // Each edit is a callable. The ones that switch tabs capture this, because keyboard input
        // needs its page shown first.
        std::function<void(frm_Options&)> edit;
    } edits[] = {
        {"calibration type", [](frm_Options& d) { d.opt_CalType[2]->click(); }},
        {"check box", [](frm_Options& d) { d.chk_CostCenterEdit->click(); }},
        {"service box", [](frm_Options& d) { d.chk_ServiceType[4]->click(); }},
        {"field list",
         [this](frm_Options& d) {
             showTab(d.pnl_Calibration);
             choose(d.lb_CalWOField, QStringLiteral("C2356 - Reference"));
         }},
        {"company address",
         [this](frm_Options& d) {
             showTab(d.pnl_Company);
             keyboard::typeInto(d.txt_UserAddress, QStringLiteral("12 Elm St"));
         }},
        {"state",
         [this](frm_Options& d) {
             showTab(d.pnl_Company);
             choose(d.lb_UserState, QStringLiteral("TX"));
         }},
    };
    // A new dialog for each edit starts from the unchanged mirror, since No saves nothing.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        ui::ScriptedUi answers;
        frm_Options& d = openDialog();
        e.edit(d);
        EXPECT_TRUE(d.isChanged());
        // The close box asks rather than lose the edit; No leaves the row alone.
        answers.answer(ui::Answer::No);
        const QString before = storedRow();
        d.close();
        EXPECT_EQ(answers.promptTexts(), QStringList{QStringLiteral("Save changes?")});
        EXPECT_FALSE(isOpen());
        EXPECT_EQ(storedRow(), before);
    }
}

TEST_F(OptionsDialogTest, CancelWithoutEditsClosesAtOnceAndChangesNothing) {
    const QString before = storedRow();
    frm_Options& d = openDialog();
    showTab(d.pnl_Calibration);
    // Switching tabs alone is not an edit, so Cancel closes without asking.
    showTab(d.pnl_Company);
    d.CancelButton->click();
    EXPECT_FALSE(isOpen());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_EQ(storedRow(), before);
    EXPECT_EQ(appState().gOpt_Phrase_Out, QStringLiteral("@Vendor"));
}

TEST_F(OptionsDialogTest, YesWithConflictingChoicesKeepsEverythingTyped) {
    const QString before = storedRow();
    frm_Options& d = openDialog();
    retype(d.txt_CreditCardNumber, QStringLiteral("4111-1111"));
    showTab(d.pnl_Inventory);
    // Charge Account is also the preset cost-center source, so this choice clashes.
    ASSERT_TRUE(choose(d.lb_StatusField, QStringLiteral("I4245 - Charge Account")));
    script.answer(ui::Answer::Yes);
    d.close();
    // Yes leads into the conflict check, which then refuses the save after its own two prompts.
    EXPECT_EQ(script.promptTexts(), (QStringList{"Save changes?", kClash, "Conflict"}));
    EXPECT_TRUE(isOpen());
    // After the refused save the dialog still counts as changed, and the typed card number
    // survives.
    EXPECT_TRUE(d.isChanged());
    EXPECT_EQ(d.txt_CreditCardNumber->text(), QStringLiteral("4111-1111"));
    EXPECT_EQ(storedRow(), before);
    EXPECT_EQ(appState().gOpt_CreditCardNumber, QString());
}

TEST_F(OptionsDialogTest, RefusedSaveIsToldAndKeepsDialogAndMirror) {
    // The trigger aborts any UPDATE of the options row with a known message, which the shown
    // prompt must carry.
    exec(QStringLiteral("CREATE TRIGGER options_locked BEFORE UPDATE ON ODQ_Options "
                        "BEGIN SELECT RAISE(ABORT, 'options are locked'); END"));
    closeRaw();
    frm_Options& d = openDialog();
    showTab(d.pnl_Inventory);
    retype(d.txt_Phrase_Out, QStringLiteral("Away"));
    d.OKButton->click();
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(script.prompts().first().text.startsWith(
        QStringLiteral("The options could not be saved:")));
    EXPECT_TRUE(script.prompts().first().text.contains(QStringLiteral("options are locked")));
    // A failed write leaves the dialog open with its text, and the mirror and row keep their old
    // values.
    EXPECT_TRUE(isOpen());
    EXPECT_EQ(d.txt_Phrase_Out->text(), QStringLiteral("Away"));
    EXPECT_EQ(appState().gOpt_Phrase_Out, QStringLiteral("@Vendor"));
    EXPECT_EQ(stored("Phrase_Out").toString(), QStringLiteral("@Vendor"));
}

TEST_F(OptionsDialogTest, StateIsAListInUsEnglishAndARegionElsewhere) {
    {
        frm_Options& d = openDialog();
        showTab(d.pnl_Company);
        ASSERT_TRUE(choose(d.lb_UserState, QStringLiteral("TX")));
        d.OKButton->click();
        EXPECT_EQ(stored("UserState").toString(), QStringLiteral("TX"));
        EXPECT_EQ(reopenFromTable().lb_UserState->currentText(), QStringLiteral("TX"));
    }
    // The state is reset and the user logged in under another lcid, so the same stored row is
    // shown the other way.
    resetAppState();
    logIn(2057);
    frm_Options& d = openDialog();
    EXPECT_EQ(d.lbl_UserState->text(), QStringLiteral("Region"));
    EXPECT_TRUE(d.lb_UserState->isHidden());
    EXPECT_FALSE(d.txt_UserState->isHidden());
    // The text box shows TX, the state saved through the list under lcid 1033 earlier in this
    // test.
    EXPECT_EQ(d.txt_UserState->text(), QStringLiteral("TX"));
    showTab(d.pnl_Company);
    retype(d.txt_UserState, QStringLiteral("North Yorkshire"));
    d.OKButton->click();
    // In this mode the free text is stored as typed, whole.
    EXPECT_EQ(stored("UserState").toString(), QStringLiteral("North Yorkshire"));
}

TEST_F(OptionsDialogTest, TabsMoveTheFocusToTheirFirstControl) {
    frm_Options& d = openDialog();
    const struct {
        QWidget* page;
        QWidget* first;
    } tabs[] = {{d.pnl_Inventory, d.lb_StatusField},
                {d.pnl_Calibration, d.lb_VendorNameField},
                {d.pnl_Company, d.txt_UserCompany},
                {d.pnl_Shipping, d.txt_CreditCardNumber}};
    // Shipping comes last so that returning to a tab already visited also focuses its first
    // control.
    for (const auto& t : tabs) {
        showTab(t.page);
        EXPECT_EQ(d.TabStrip1->currentWidget(), t.page);
        EXPECT_EQ(focused(), t.first) << t.first->objectName().toStdString();
    }
}

TEST_F(OptionsDialogTest, EnteringATextBoxSelectsItsText) {
    frm_Options& d = openDialog();
    showTab(d.pnl_Inventory);
    keyboard::focusOn(d.txt_Phrase_Out);
    // One turn of the event loop lets any selection made by a deferred call finish before the
    // check.
    QTest::qWait(0);
    EXPECT_EQ(d.txt_Phrase_Out->selectedText(), QStringLiteral("@Vendor"));
}

TEST_F(OptionsDialogTest, BrowsingForTheCertFolder) {
    frm_Options& d = openDialog();
    showTab(d.pnl_Calibration);
    retype(d.txt_CalCertDirectory, QStringLiteral("/old"));

    // An empty answer behaves as a cancelled browse and leaves the typed path as it was.
    script.answerFile(QString());
    d.cmd_BrowseCertDirectory->click();
    EXPECT_EQ(d.txt_CalCertDirectory->text(), QStringLiteral("/old"));
    ASSERT_EQ(script.fileRequests().size(), 1);
    EXPECT_EQ(script.fileRequests().first().kind, ui::FileRequest::Kind::Folder);
    EXPECT_EQ(script.fileRequests().first().caption, QStringLiteral("Select Cal Cert Path"));

    // The path is 141 characters, more than the 128 this box holds, so it is refused with a prompt
    // that names it.
    const QString tooLong = QStringLiteral("/") + QString(140, QLatin1Char('d'));
    script.answerFile(tooLong);
    d.cmd_BrowseCertDirectory->click();
    EXPECT_EQ(d.txt_CalCertDirectory->text(), QStringLiteral("/old"));
    ASSERT_EQ(script.prompts().size(), 1);
    EXPECT_TRUE(script.prompts().first().text.contains(tooLong));

    script.answerFile(QStringLiteral("/srv/lab/certs"));
    d.cmd_BrowseCertDirectory->click();
    EXPECT_EQ(d.txt_CalCertDirectory->text(), QStringLiteral("/srv/lab/certs"));
    d.OKButton->click();
    EXPECT_EQ(stored("CalCertDirectory").toString(), QStringLiteral("/srv/lab/certs"));
}

TEST_F(OptionsDialogTest, CalSaveFormButtonOpensTheEditor) {
    frm_Options& d = openDialog();
    showTab(d.pnl_Calibration);
    EXPECT_EQ(d.cmd_CustomizeSaveFields->text(), QStringLiteral("Cal Save Form"));
    keyboard::focusOn(d.cmd_CustomizeSaveFields);
    // Both Return and Space on the focused button open the editor, which is counted through the
    // fixture's callback.
    press(Qt::Key_Return);
    EXPECT_EQ(mEditorOpenings, 1);
    press(Qt::Key_Space);
    EXPECT_EQ(mEditorOpenings, 2);
    EXPECT_TRUE(isOpen());
}

TEST_F(OptionsDialogTest, EnterOnAFocusedButtonPressesItAndNowhereElse) {
    frm_Options& d = openDialog();
    retype(d.txt_CreditCardNumber, QStringLiteral("4111"));
    // Return in a text box must neither close nor save the dialog.
    press(Qt::Key_Return);
    EXPECT_TRUE(isOpen());
    keyboard::focusOn(d.OKButton);
    press(Qt::Key_Return);
    EXPECT_FALSE(isOpen());
    EXPECT_EQ(stored("CreditCardNumber").toString(), QStringLiteral("4111"));
}

TEST_F(OptionsDialogTest, EscapeLeavesTheDialogAsItIs) {
    frm_Options& d = openDialog();
    retype(d.txt_CreditCardNumber, QStringLiteral("4111"));
    // Escape neither closes the dialog, nor asks a question, nor clears the typed text.
    press(Qt::Key_Escape);
    EXPECT_TRUE(isOpen());
    EXPECT_TRUE(script.prompts().isEmpty());
    EXPECT_EQ(d.txt_CreditCardNumber->text(), QStringLiteral("4111"));
}

} // namespace
