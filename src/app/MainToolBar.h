#pragma once

#include <QFrame>
#include <QPixmap>
#include <array>

class FigureLink;
class QLabel;
class QToolButton;
class QWidget;

// The main window's toolbar: the five task buttons, the status area (mode
// label and the three metric labels) and the maker's logo. In the full layout
// it runs along the top with the buttons in one row; in the compact layout it
// runs down the left side with the buttons stacked, and the status area and
// logo give way.
class MainToolBar : public QFrame {
    Q_OBJECT

public:
    explicit MainToolBar(QWidget* parent = nullptr);

    QToolButton* cmd_Check_Out;
    QToolButton* cmd_Notes;
    QToolButton* cmdCheck_in;
    QToolButton* cmd_Vendors;
    QToolButton* cmd_Rpt;
    QWidget* statusArea;
    QLabel* lbl_Mode;
    std::array<QLabel*, 3> lbl_Metrics;
    // Labels 0 and 1 as the links they are.
    std::array<FigureLink*, 2> figureLinks;
    QLabel* pic_NorvaneLogo;

    // The five buttons from left to right (top to bottom when compact).
    std::array<QToolButton*, 5> buttons() const;

    // Full: along the top, 1120 twips high, buttons in a row from left 60,
    // top 20. Compact: down the left, buttons stacked from left 20, top 20.
    void setCompact(bool compact);
    bool isCompact() const { return mCompact; }
    // The logo may stand at the right end of the toolbar: the mark and the
    // name, or the mark alone where the status figures need the room; never
    // over the figures.
    void setLogoShown(bool shown);
    // The status texts changed: their room is measured again.
    void statusChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QToolButton* makeButton(const char* name, const char* caption, const char* tip,
                            const char* picture);
    void arrange();

    bool mCompact = false;
    bool mLogoShown = false;
    QPixmap mLogo;
    QPixmap mLogoMark;
};
