#pragma once

#include "platform/db/Recordset.h"
#include "platform/ui/Screen.h"

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace receiving {
class OpenWorkOrderModel;
class RowMarker;
} // namespace receiving

// The notes screen "Update...": the open work orders as the check-in screen
// lists them and the selected one's notes, written by "&Update Notes". The
// list and the work orders are read once; only the notes statement writes.
class frm_UpdateNotes : public ui::Screen {
    Q_OBJECT

public:
    explicit frm_UpdateNotes(QWidget* parent = nullptr, std::function<void(bool)> lockMenu = {});
    ~frm_UpdateNotes() override;

    // False when the screen closed itself while loading (nothing to show).
    bool isLoaded() const { return mLoaded; }
    bool notesDirty() const { return mNotesDirty; }
    const db::Recordset& listRows() const { return rsDisp; }

    QTableView* Grid = nullptr;
    QLabel* lbl_AssetNumber = nullptr;
    QPlainTextEdit* txtFields5 = nullptr; // Notes
    QPushButton* cmd_Update = nullptr;
    receiving::RowMarker* lineMarker = nullptr;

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
    // Writes the notes box into the work order tagged tag; false when it failed.
    bool Update_WO(const QString& tag);
    void keepTypedNotes();
    QString selectedTag() const;

    db::Recordset rsDisp;
    db::Recordset rsWO;
    receiving::OpenWorkOrderModel* mModel = nullptr;
    std::function<void(bool)> mLockMenu;

    bool mLoaded = false;
    bool mUnloaded = false;
    bool mBinding = false;
    // The work order whose notes the box shows.
    QString mBoundTag;
    bool mNotesDirty = false;
    int mLastSortColumn = -1;
};
