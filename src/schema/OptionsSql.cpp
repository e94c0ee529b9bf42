/*
 * Turns an OptionsRecord into update statements for the options table, one per column, each paired
 * with its column name in an OptionUpdate. Text columns are quoted with SQLQuoted, flags are
 * written as '1' or '0', and the service default is written as bare digits. OptionsUpdateBatch
 * joins the statements with CRLF and ends with one more CRLF. No statement has a WHERE clause, so
 * each one sets its column on every row of the table.
 */
#include "OptionsSql.h"

#include "OptionsRecord.h"
#include "hostdb/SqlText.h"

#include <QStringList>

namespace OptionsSql {
namespace {

const QString kUpdate = QStringLiteral("update qv.ODQ_options set ");

// For column Phrase_In, the statement is the update prefix, "Phrase_In = ", the quoted value and
// ";".
OptionUpdate setText(const QString& column, const QString& value) {
    return {column, kUpdate + column + QStringLiteral(" = ") + General::SQLQuoted(value) +
                        QLatin1Char(';')};
}

// beforeSemicolon goes between the closing quote and ';'. Only UpdateStatusOn_Out passes one: a
// space.
OptionUpdate setFlag(const char* column, bool value, const char* beforeSemicolon = "") {
    const QString name = QLatin1String(column);
    // true gives "update qv.ODQ_options set CostCenterEdit = '1';".
    return {name, kUpdate + name + QStringLiteral(" = '") + QLatin1Char(value ? '1' : '0') +
                      QLatin1Char('\'') + QLatin1String(beforeSemicolon) + QLatin1Char(';')};
}

} // namespace

QList<OptionUpdate> OptionsUpdates(const OptionsRecord& o) {
    QList<OptionUpdate> s;
    s << setFlag("UpdateStatusOn_Out", o.UpdateStatusOn_Out, " ");
    // The column name is written in lower case here, and the OptionUpdate carries it exactly as
    // written.
    s << setText(QStringLiteral("statusfield"), o.StatusField);
    s << setText(QStringLiteral("Phrase_Out"), o.Phrase_Out);
    s << setFlag("UpdateStatusOn_In", o.UpdateStatusOn_In);
    s << setText(QStringLiteral("Phrase_In"), o.Phrase_In);
    s << setFlag("CostCenterEdit", o.CostCenterEdit);
    s << setText(QStringLiteral("CostCenterSource"), o.CostCenterSource);
    s << setText(QStringLiteral("CostCenterDefault"), o.CostCenterDefault);

    s << setText(QStringLiteral("VendorNameField"), o.VendorNameField);
    s << setText(QStringLiteral("CertFileNameField"), o.CertFileNameField);
    s << setText(QStringLiteral("CertNumberField"), o.CertNumberField);
    s << setText(QStringLiteral("CalCertDirectory"), o.CalCertDirectory);
    s << setText(QStringLiteral("calRMAfield"), o.CalRMAField);
    s << setText(QStringLiteral("calPOfield"), o.CalPOField);
    s << setText(QStringLiteral("calWOfield"), o.CalWOField);
    s << setText(QStringLiteral("shipdatefield"), o.ShipDateField);
    s << setText(QStringLiteral("ReceiveDateField"), o.ReceiveDateField);
    s << setText(QStringLiteral("CostField"), o.CostField);
    s << setText(QStringLiteral("CalCostCtrField"), o.CalCostCtrField);
    s << setText(QStringLiteral("CreditCardNumber"), o.CreditCardNumber);

    // CalTypedefault goes through setText, so its number is quoted like text, unlike
    // ServiceTypedefault below.
    s << setText(QStringLiteral("CalTypedefault"), QString::number(o.CalTypedefault));
    for (size_t i = 0; i < o.CalTypeLabel.size(); ++i)
        s << setText(QStringLiteral("CalTypeLabel_%1").arg(i + 1), o.CalTypeLabel[i]);
    for (size_t i = 0; i < o.ServiceTypeLabel.size(); ++i)
        s << setText(QStringLiteral("ServiceTypeLabel_%1").arg(i + 1), o.ServiceTypeLabel[i]);

    s << setText(QStringLiteral("usercompany"), o.UserCompany);
    s << setText(QStringLiteral("useraddress"), o.UserAddress);
    s << setText(QStringLiteral("useraddress_2"), o.UserAddress_2);
    s << setText(QStringLiteral("UserCity"), o.UserCity);
    s << setText(QStringLiteral("UserState"), o.UserState);
    s << setText(QStringLiteral("UserPostalCode"), o.UserPostalCode);
    s << setText(QStringLiteral("UserCountry"), o.UserCountry);
    s << setText(QStringLiteral("UserPhone"), o.UserPhone);
    s << setText(QStringLiteral("UserFAX"), o.UserFAX);

    // The last statement is built by hand, with an unquoted number and no trailing semicolon.
    s << OptionUpdate{QStringLiteral("ServiceTypedefault"),
                      kUpdate + QStringLiteral("ServiceTypedefault = ") +
                          QString::number(o.ServiceTypedefault)};
    return s;
}

QString OptionsUpdateBatch(const OptionsRecord& o) {
    QStringList statements;
    for (const OptionUpdate& u : OptionsUpdates(o))
        statements << u.statement;
    const QString crLf = QStringLiteral("\r\n");
    // Statements a, b and c give "a\r\nb\r\nc\r\n".
    return statements.join(crLf) + crLf;
}

} // namespace OptionsSql
