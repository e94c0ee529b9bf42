#pragma once

#include <QString>
#include <array>

struct AppState;

// The values of the options row that the options dialog edits, one member per
// column, held apart from the application state so that the row can be
// written first and the mirror changed only when the database took it.
struct OptionsRecord {
    bool UpdateStatusOn_Out = false;
    QString StatusField;
    QString Phrase_Out;
    bool UpdateStatusOn_In = false;
    QString Phrase_In;
    bool CostCenterEdit = false;
    QString CostCenterSource;
    QString CostCenterDefault;
    QString VendorNameField;
    QString CertFileNameField;
    QString CertNumberField;
    QString CalCertDirectory;
    QString CalRMAField;
    QString CalPOField;
    QString CalWOField;
    QString ShipDateField;
    QString ReceiveDateField;
    QString CostField;
    QString CalCostCtrField;
    QString CreditCardNumber;
    int CalTypedefault = 0;
    std::array<QString, 4> CalTypeLabel;
    std::array<QString, 8> ServiceTypeLabel;
    QString UserCompany;
    QString UserAddress;
    QString UserAddress_2;
    QString UserCity;
    QString UserState;
    QString UserPostalCode;
    QString UserCountry;
    QString UserPhone;
    QString UserFAX;
    int ServiceTypedefault = 0;

    static OptionsRecord fromMirror(const AppState& state);
    void toMirror(AppState& state) const;
};

namespace OptionsRules {

// Service request boxes as one number: box 1 (k = 1) is worth 128, box 8 is 1.
int serviceBitValue(int box);
bool serviceBoxChecked(int mask, int box);
int serviceMask(const std::array<bool, 8>& checked);

// A folder as it is stored: without any trailing backslash.
QString withoutTrailingBackslashes(QString folder);

} // namespace OptionsRules
