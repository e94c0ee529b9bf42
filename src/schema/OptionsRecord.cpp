/*
 * Copies the options between OptionsRecord and the gOpt_ mirror in AppState, and holds small rules
 * that the options dialog applies. Both directions go through pairUp, whose copy callback sets the
 * direction: fromMirror assigns each mirror field to its member, and toMirror assigns each member
 * to its mirror field. The service helpers pack eight check boxes into one integer, with box 1 in
 * the highest bit.
 */
#include "OptionsRecord.h"

#include "core/AppState.h"

namespace {

// One list of member pairs serves both directions, so that a column can never
// be read from the mirror and forgotten on the way back.
template <typename Record, typename State, typename Copy>
void pairUp(Record& r, State& s, Copy copy) {
    // Record and State are deduced as const or non-const by each caller, so one list serves both
    // directions. A new column needs only one line here.
    copy(r.UpdateStatusOn_Out, s.gOpt_UpdateStatusOn_Out);
    copy(r.StatusField, s.gOpt_StatusField);
    copy(r.Phrase_Out, s.gOpt_Phrase_Out);
    copy(r.UpdateStatusOn_In, s.gOpt_UpdateStatusOn_In);
    copy(r.Phrase_In, s.gOpt_Phrase_In);
    copy(r.CostCenterEdit, s.gOpt_CostCenterEdit);
    copy(r.CostCenterSource, s.gOpt_CostCenterSource);
    copy(r.CostCenterDefault, s.gOpt_CostCenterDefault);
    copy(r.VendorNameField, s.gOpt_VendorNameField);
    copy(r.CertFileNameField, s.gOpt_CertFileNameField);
    copy(r.CertNumberField, s.gOpt_CertNumberField);
    copy(r.CalCertDirectory, s.gOpt_CalCertDirectory);
    copy(r.CalRMAField, s.gOpt_CalRMAField);
    copy(r.CalPOField, s.gOpt_CalPOField);
    copy(r.CalWOField, s.gOpt_CalWOField);
    copy(r.ShipDateField, s.gOpt_ShipDateField);
    copy(r.ReceiveDateField, s.gOpt_ReceiveDateField);
    copy(r.CostField, s.gOpt_CostField);
    copy(r.CalCostCtrField, s.gOpt_CalCostCtrField);
    copy(r.CreditCardNumber, s.gOpt_CreditCardNumber);
    copy(r.CalTypedefault, s.gOpt_CalTypedefault);
    // Array index 0 pairs with the mirror's _1 field, and so on up the list.
    copy(r.CalTypeLabel[0], s.gOpt_CalTypeLabel_1);
    copy(r.CalTypeLabel[1], s.gOpt_CalTypeLabel_2);
    copy(r.CalTypeLabel[2], s.gOpt_CalTypeLabel_3);
    copy(r.CalTypeLabel[3], s.gOpt_CalTypeLabel_4);
    copy(r.ServiceTypeLabel[0], s.gOpt_ServiceTypeLabel_1);
    copy(r.ServiceTypeLabel[1], s.gOpt_ServiceTypeLabel_2);
    copy(r.ServiceTypeLabel[2], s.gOpt_ServiceTypeLabel_3);
    copy(r.ServiceTypeLabel[3], s.gOpt_ServiceTypeLabel_4);
    copy(r.ServiceTypeLabel[4], s.gOpt_ServiceTypeLabel_5);
    copy(r.ServiceTypeLabel[5], s.gOpt_ServiceTypeLabel_6);
    copy(r.ServiceTypeLabel[6], s.gOpt_ServiceTypeLabel_7);
    copy(r.ServiceTypeLabel[7], s.gOpt_ServiceTypeLabel_8);
    copy(r.UserCompany, s.gOpt_UserCompany);
    copy(r.UserAddress, s.gOpt_UserAddress);
    copy(r.UserAddress_2, s.gOpt_UserAddress_2);
    copy(r.UserCity, s.gOpt_UserCity);
    copy(r.UserState, s.gOpt_UserState);
    copy(r.UserPostalCode, s.gOpt_UserPostalCode);
    copy(r.UserCountry, s.gOpt_UserCountry);
    copy(r.UserPhone, s.gOpt_UserPhone);
    copy(r.UserFAX, s.gOpt_UserFAX);
    copy(r.ServiceTypedefault, s.gOpt_ServiceTypedefault);
}

} // namespace

OptionsRecord OptionsRecord::fromMirror(const AppState& state) {
    OptionsRecord r;
    // The record is filled from the mirror; members not listed in pairUp keep their defaults.
    pairUp(r, state, [](auto& member, const auto& mirror) { member = mirror; });
    return r;
}

void OptionsRecord::toMirror(AppState& state) const {
    // *this is const here, so Record deduces as const and the callback only reads members.
    pairUp(*this, state, [](const auto& member, auto& mirror) { mirror = member; });
}

namespace OptionsRules {

int serviceBitValue(int box) {
    // Box 1 gives 1 << 7 = 128, box 4 gives 1 << 4 = 16, and box 8 gives 1 << 0 = 1.
    return 1 << (8 - box);
}

bool serviceBoxChecked(int mask, int box) {
    // For mask 129, boxes 1 and 8 are checked and box 2 (value 64) is not.
    return (mask & serviceBitValue(box)) != 0;
}

int serviceMask(const std::array<bool, 8>& checked) {
    // With boxes 1 and 8 checked, the mask is 128 + 1 = 129. Each box has its own bit, so adding
    // works the same as OR.
    int mask = 0;
    for (int box = 1; box <= 8; ++box)
        if (checked[box - 1])
            mask += serviceBitValue(box);
    return mask;
}

QString withoutTrailingBackslashes(QString folder) {
    while (folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    return folder;
}

} // namespace OptionsRules
