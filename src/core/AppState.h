#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

// One row of the shipping screen's item list: nine cells, usually text.
using ShipListRow = QVariantList;

// The process-wide record of shared values. Every screen reads it through
// appState(); the routines that own a field write it. Names follow the host
// program's conventions: g + name, options mirror gOpt_ + the options column.
// Everything starts empty, zero or false.
struct AppState {
    // Connection and user (log-in and log-out).
    std::unique_ptr<db::Connection> gConn;
    QString gDSN;
    QString gUID;
    QString gPWD;
    bool gLogonCancelled = false;
    bool gLoggedIn = false;
    QString gUserName;
    QString gUserLevel; // a number as text; "0" is look-only
    QString gSegregate; // "QV" in any case: not restricted
    QString gDesktop;
    int gTitleSet = 0;
    qint32 gRequiredColor = 0;
    qint32 gDefaultColor = 0;
    qint32 gTitleFontColor = 0;

    // Host configuration and locale (start-up).
    QString gReportDir;
    bool gShowCustomerMenu = false;
    int gQuickSort = 0;
    int gLCID = 0;
    QString gDateFormat;
    QString gFieldSep;

    // Reference data, loaded once after the first log-in.
    db::Recordset grs_Customiz;
    db::Recordset grs_CalFields;
    QString gNonWorkDays;

    // Mirror of the options row.
    bool gOpt_UpdateStatusOn_Out = false;
    bool gOpt_UpdateStatusOn_In = false;
    QString gOpt_StatusField;
    QString gOpt_Phrase_Out;
    QString gOpt_Phrase_In;
    bool gOpt_CostCenterEdit = false;
    QString gOpt_CostCenterSource;
    QString gOpt_CostCenterDefault;
    QString gOpt_CalCostCtrField;
    QString gOpt_CalCertDirectory;
    QString gOpt_CertNumberField;
    QString gOpt_CertFileNameField;
    QString gOpt_ShipDateField;
    QString gOpt_ReceiveDateField;
    QString gOpt_CostField;
    QString gOpt_CreditCardNumber;
    QString gOpt_VendorNameField;
    QString gOpt_CalRMAField;
    QString gOpt_CalPOField;
    QString gOpt_CalWOField;
    QString gOpt_CalTypeLabel_1;
    QString gOpt_CalTypeLabel_2;
    QString gOpt_CalTypeLabel_3;
    QString gOpt_CalTypeLabel_4;
    int gOpt_CalTypedefault = 0;
    QString gOpt_ServiceTypeLabel_1;
    QString gOpt_ServiceTypeLabel_2;
    QString gOpt_ServiceTypeLabel_3;
    QString gOpt_ServiceTypeLabel_4;
    QString gOpt_ServiceTypeLabel_5;
    QString gOpt_ServiceTypeLabel_6;
    QString gOpt_ServiceTypeLabel_7;
    QString gOpt_ServiceTypeLabel_8;
    int gOpt_ServiceTypedefault = 0;
    QString gOpt_SaveForm_Fields;
    QString gOpt_UserCompany;
    QString gOpt_UserAddress;
    QString gOpt_UserAddress_2;
    QString gOpt_UserCity;
    QString gOpt_UserState;
    QString gOpt_UserPostalCode;
    QString gOpt_UserCountry;
    QString gOpt_UserPhone;
    QString gOpt_UserFAX;

    // Status metrics.
    int gItemsOut = 0;
    int gItemsOverdue = 0;

    // System manager credentials and the password dialog's exchange.
    QString gSysMgrPassword;
    QString gPwdDlgCaption;
    QString gPwdDlgMessage;
    QString gPwdDlgUserID;
    QString gPwdDlgPassword;
    bool gPwdDlgCancelled = false;

    // Values one screen hands to another.
    QString gListSQL;
    QString gListKeyTitle;
    QString gListHideCols;
    QString gListKey;
    QString gListRow;
    QList<ShipListRow> gShipList;
    QString gReportSelection;
    bool gFromShipping = false;
    QString gAssetNumber;
    QString gDialogReturn;
    QString gCalIntType;
    QString gCalInterval;
    QString gCalIntervalFlag;
    int gCalIntervalOverride = 0;
    bool gSaveCalCancelled = false;
    QString gSaveCalDueDate;
    QString gSaveCalTemperature;
    QString gSaveCalHumidity;
    QString gSaveCalColumns;
    QString gSaveCalValues;
};

// The one instance of the process.
AppState& appState();

// Closes the connection and puts every field back to its starting value; for
// tests, which run many "program starts" in one process.
void resetAppState();
