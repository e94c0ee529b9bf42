#pragma once

#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace db {
class Connection;
}

// The program's own tables as the main window looks after them: creating the
// missing ones at start-up as the host's system manager, and the maintenance
// entries of the Tools menu that empty or remove them.
class OwnTableSetup {
public:
    struct MainWindowActions {
        QWidget* owner = nullptr;              // parent of the password dialog
        std::function<void()> logOut;          // the Log-Out menu action
        std::function<void()> closeMainWindow; // before the program ends
    };

    explicit OwnTableSetup(MainWindowActions actions);

    // Makes sure ODQ_Vendors, ODQ_WorkOrders and ODQ_Options exist, creating
    // the missing ones on a connection of the system manager, whose password
    // is asked for unless gSysMgrPassword already holds it. True when they
    // existed or their creation was attempted; false when the user declined
    // (and was logged out) or an unexpected error was reported. A rejected
    // password asks again or, declined, ends the program.
    bool Init_ODQ();

    // An installation made before the work orders had their indexes reads a
    // long history slowly: offers to create the missing ones as the system
    // manager. A user who declines is not asked again on this workstation for
    // that data source. Any failure only leaves the reads as slow as before.
    void OfferWorkOrderIndexes();

    // An installation made before the work orders had a history: offers to
    // create the history tables as the system manager; declined, not asked
    // again on this workstation for that data source. Until they exist, work
    // orders change without a history.
    void OfferHistoryTables();
    // Creates both history tables (or neither), telling the user of a refusal.
    void CreateHistoryTables(db::Connection& manager);

    // Each runs its table's create batch and grant on the system manager's
    // connection, telling the user about a statement that failed.
    void CreateTable_Vendors(db::Connection& manager);
    void CreateTable_Workorders(db::Connection& manager);
    void CreateTable_Options(db::Connection& manager);

    // The maintenance entries. Each asks first; a statement the database
    // refuses is told with the database's message, and nothing is changed.
    // True when rows were deleted.
    bool DeleteAllVendors();
    bool DeleteAllWorkorders();
    // Drops the three tables as the system manager and ends the program.
    void RemoveAllTables();

    // The system manager's connection text for a password.
    static QString managerConnectionText(const QString& password);

private:
    bool historyTablesPresent() const;
    // A connection of the system manager, asking for the password (with the
    // given caption and message) unless gSysMgrPassword holds it; a wrong one
    // asks again. Null when the user declined the dialog; a wrong password not
    // retried ends the program.
    std::unique_ptr<db::Connection> openManager(const QString& caption, const QString& message);

    MainWindowActions mMain;
};
