#pragma once

#include "OpenListScreen.h"

#include <QVariant>
#include <functional>

class QPlainTextEdit;
class QPushButton;

// The notes screen "Update...": the open work orders as the check-in screen
// lists them and the selected one's notes, written by "&Update Notes". The
// list and the work orders are read once; only the notes statement writes,
// and only over the notes it was read with.
class frm_UpdateNotes : public receiving::OpenListScreen {
    Q_OBJECT

public:
    explicit frm_UpdateNotes(QWidget* parent = nullptr, std::function<void(bool)> lockMenu = {});

    bool notesDirty() const { return mNotesDirty; }

    QPlainTextEdit* txtFields5 = nullptr; // Notes
    QPushButton* cmd_Update = nullptr;
    QPushButton* cmd_History = nullptr; // the selected work order's history

    void done(int result) override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildControls();
    void Form_Load();
    bool Open_Disp_RS();
    void Open_WO();
    void Form_Activate();
    void Grid_RowColChange();
    void Grid_HeadClick(int column);
    void PositionLineMarker();
    void notesChanged();
    void cmd_Update_Click();
    // Writes the notes box into the bound work order, over the notes it was
    // read with; false when nothing was written.
    bool Update_WO(const QString& location);
    void keepTypedNotes();
    void showBoundNotes();
    void reloadBoundNotes();
    QString selectedTag() const;
    QString selectedWorkOrderNumber() const;

    std::function<void(bool)> mLockMenu;

    bool mBinding = false;
    bool mSaving = false;
    // The last write found the notes changed on another workstation.
    bool mConflict = false;
    // The work order whose notes the box shows, its number, and its notes as
    // read (or as last written from here).
    QString mBoundTag;
    QString mBoundNumber;
    QVariant mBoundNotes;
    bool mNotesDirty = false;
    int mLastSortColumn = -1;
};
