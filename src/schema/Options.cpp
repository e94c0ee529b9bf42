/*
 * Reads the single options row and the default desktop's customisation into the shared application
 * state. Get_Options opens the options query on the shared connection and wraps the current row in
 * OptionsRow. loadMirror then copies it column by column into the gOpt_ fields, and OptionsRow's
 * accessors decide how each null is treated. Any failure other than ProgramEnded resets the busy
 * state and is reported, so the caller carries on with whatever the mirror holds.
 * Open_Me2Customiz_And_DbConfig stores a detached customisation recordset in grs_Customiz.
 */
#include "Options.h"

#include "core/AppError.h"
#include "core/AppState.h"
#include "core/ErrorReporting.h"
#include "hostdb/SharedConnection.h"
#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

namespace General {
namespace {

const QString kOptionsQuery = QStringLiteral("Select * from qv.ODQ_Options");
const QString kCustomizQuery =
    QStringLiteral("select * from qv.ME2_Customiz where desktop = 'default'");

// One row of the options table, read column by column in the order the mirror
// is filled, so that a failure leaves the earlier fields loaded.
class OptionsRow {
public:
    // OptionsRow holds only a reference, so the recordset must outlive the row, as it does inside
    // Get_Options.
    explicit OptionsRow(const db::Recordset& rs) : mRs(rs) {}

    // A null in a required column throws, which stops loadMirror at that column.
    QVariant required(const char* column) const {
        const QVariant v = mRs.value(QString::fromLatin1(column));
        if (v.isNull())
            throw AppError::invalidUseOfNull();
        return v;
    }
    bool flag(const char* column) const { return required(column).toBool(); }
    int number(const char* column) const { return required(column).toInt(); }
    QString text(const char* column) const { return required(column).toString(); }
    // Null reads as empty.
    QString textOrEmpty(const char* column) const {
        // A null QVariant converts to an empty string, so no check is needed here.
        return mRs.value(QString::fromLatin1(column)).toString();
    }
    // Null leaves the field as it was.
    void keepIfNull(const char* column, QString& field) const {
        const QVariant v = mRs.value(QString::fromLatin1(column));
        if (!v.isNull())
            field = v.toString();
    }

private:
    const db::Recordset& mRs;
};

// The order matters. A throw stops at the failing column, so fields above it already hold new
// values and fields below keep their old ones.
void loadMirror(const OptionsRow& row, AppState& s) {
    s.gOpt_UpdateStatusOn_Out = row.flag("UpdateStatusOn_Out");
    s.gOpt_StatusField = row.text("StatusField");
    s.gOpt_Phrase_Out = row.text("Phrase_Out");
    s.gOpt_UpdateStatusOn_In = row.flag("UpdateStatusOn_In");
    s.gOpt_Phrase_In = row.text("Phrase_In");
    s.gOpt_CostCenterEdit = row.flag("CostCenterEdit");
    s.gOpt_CostCenterSource = row.text("CostCenterSource");
    s.gOpt_CostCenterDefault = row.text("CostCenterDefault");
    s.gOpt_CalCostCtrField = row.text("CalCostCtrField");
    s.gOpt_CalCertDirectory = row.text("CalCertDirectory");
    s.gOpt_CertNumberField = row.text("CertNumberField");
    s.gOpt_ShipDateField = row.textOrEmpty("ShipDateField");
    s.gOpt_ReceiveDateField = row.textOrEmpty("ReceiveDateField");
    s.gOpt_CostField = row.textOrEmpty("CostField");
    s.gOpt_CreditCardNumber = row.textOrEmpty("CreditCardNumber");
    s.gOpt_VendorNameField = row.textOrEmpty("VendorNameField");
    s.gOpt_CertFileNameField = row.textOrEmpty("CertFileNameField");
    s.gOpt_CalRMAField = row.textOrEmpty("CalRMAField");
    s.gOpt_CalWOField = row.textOrEmpty("CalWOField");
    s.gOpt_CalPOField = row.textOrEmpty("CalPOField");
    s.gOpt_CalTypeLabel_1 = row.text("CalTypeLabel_1");
    s.gOpt_CalTypeLabel_2 = row.text("CalTypeLabel_2");
    s.gOpt_CalTypeLabel_3 = row.text("CalTypeLabel_3");
    s.gOpt_CalTypeLabel_4 = row.text("CalTypeLabel_4");
    s.gOpt_CalTypedefault = row.number("CalTypedefault");
    s.gOpt_ServiceTypeLabel_1 = row.text("ServiceTypeLabel_1");
    s.gOpt_ServiceTypeLabel_2 = row.text("ServiceTypeLabel_2");
    s.gOpt_ServiceTypeLabel_3 = row.text("ServiceTypeLabel_3");
    s.gOpt_ServiceTypeLabel_4 = row.text("ServiceTypeLabel_4");
    s.gOpt_ServiceTypeLabel_5 = row.text("ServiceTypeLabel_5");
    s.gOpt_ServiceTypeLabel_6 = row.text("ServiceTypeLabel_6");
    s.gOpt_ServiceTypeLabel_7 = row.text("ServiceTypeLabel_7");
    s.gOpt_ServiceTypeLabel_8 = row.text("ServiceTypeLabel_8");
    s.gOpt_ServiceTypedefault = row.number("ServiceTypedefault");
    s.gOpt_SaveForm_Fields = row.textOrEmpty("SaveForm_Fields");
    // The company and address fields keep their current values when the column is null, unlike the
    // empty-on-null fields above.
    row.keepIfNull("UserCompany", s.gOpt_UserCompany);
    row.keepIfNull("UserAddress", s.gOpt_UserAddress);
    row.keepIfNull("UserAddress_2", s.gOpt_UserAddress_2);
    row.keepIfNull("UserCity", s.gOpt_UserCity);
    row.keepIfNull("UserState", s.gOpt_UserState);
    row.keepIfNull("UserPostalCode", s.gOpt_UserPostalCode);
    row.keepIfNull("UserCountry", s.gOpt_UserCountry);
    row.keepIfNull("UserPhone", s.gOpt_UserPhone);
    row.keepIfNull("UserFAX", s.gOpt_UserFAX);
}

} // namespace

void Get_Options() {
    try {
        db::Recordset rs = hostdb::sharedConnection().openRecordset(kOptionsQuery);
        rs.moveFirst();
        loadMirror(OptionsRow(rs), appState());
        rs.close();
    } catch (const ui::ProgramEnded&) {
        throw;
    } catch (...) {
        // The exception is held as an exception_ptr so that reportError receives the original
        // failure of any type after the busy state is reset.
        const std::exception_ptr failure = std::current_exception();
        ui::setBusy(false);
        reportError(QStringLiteral("General.Get_Options"), failure);
    }
}

bool Open_Me2Customiz_And_DbConfig() {
    // reportErrors returns the lambda's true, or the given false after reporting a failure.
    return reportErrors(QStringLiteral("General.Open_Me2Customiz_And_DbConfig"), false, [] {
        db::Recordset rs = hostdb::sharedConnection().openRecordset(kCustomizQuery);
        // The recordset is detached before it is moved into the state, where it stays after this
        // call returns.
        rs.detach();
        appState().grs_Customiz = std::move(rs);
        return true;
    });
}

} // namespace General
