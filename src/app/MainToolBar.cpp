/*
 * Builds the main window's toolbar: five fixed-size tool buttons, a status area with a mode label
 * and three metric labels, and a logo label. setCompact switches the frame between a bar of fixed
 * height across the top and a strip of fixed width down the left side. arrange places every child
 * in twips converted to pixels, and it runs after each change of layout, logo flag, size or status
 * text. It places the buttons by their index in buttons(). It gives the status figures the room
 * they ask for before the logo, then fits in the full logo, the mark alone, or nothing. paintEvent
 * draws the background under all of this.
 */
#include "MainToolBar.h"

#include "FigureLink.h"
#include "platform/Twips.h"
#include "platform/ui/ImageList.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Measures in twips.
constexpr int kBarHeight = 1120;
constexpr int kButtonWidth = 1215;
constexpr int kButtonHeight = 1095;
constexpr int kRowLeft = 60;
constexpr int kRowTop = 20;
constexpr int kStackLeft = 20;
constexpr int kStackTop = 20;
constexpr int kStatusGap = 180;
constexpr int kLogoHeight = 760;
constexpr int kLogoMargin = 150;

constexpr int kIconPixels = 40;

} // namespace

// Qt gives the default tab order by creation order, so the buttons, which take focus by Tab, are
// reached left to right.
MainToolBar::MainToolBar(QWidget* parent) : QFrame(parent) {
    setObjectName(QStringLiteral("tbToolBar"));
    setFocusPolicy(Qt::StrongFocus);

    cmd_Check_Out =
        makeButton("cmd_Check_Out", "&Ship Stuff", "Ship items to external vendors", "BlastOff");
    cmd_Notes = makeButton("cmd_Notes", "&Notes", "Update notes", "Pencil");
    cmdCheck_in = makeButton("cmdCheck_in", "Stuff is &Back", "Close work orders", "Receive");
    cmd_Vendors = makeButton("cmd_Vendors", "&Vendors", "View, add and update vendors", "Vendor");
    cmd_Rpt = makeButton("cmd_Rpt", "&Reports", "View and print reports", "ReportWriter");

    statusArea = new QWidget(this);
    statusArea->setObjectName(QStringLiteral("statusArea"));
    lbl_Mode = new QLabel(statusArea);
    lbl_Mode->setObjectName(QStringLiteral("lbl_Mode"));
    QFont modeFont = lbl_Mode->font();
    modeFont.setBold(true);
    lbl_Mode->setFont(modeFont);
    lbl_Mode->hide();
    // The items-out and overdue figures open the reports behind them.
    for (int i = 0; i < 3; ++i) {
        // The first two labels are FigureLink objects, so the same pointer sits in both
        // lbl_Metrics and figureLinks; the third is a plain QLabel.
        if (i < 2) {
            figureLinks[i] = new FigureLink(statusArea);
            lbl_Metrics[i] = figureLinks[i];
        } else {
            lbl_Metrics[i] = new QLabel(statusArea);
        }
        lbl_Metrics[i]->setObjectName(QStringLiteral("lbl_Metrics_%1").arg(i));
        lbl_Metrics[i]->setTextFormat(Qt::PlainText);
        // A narrow window cuts the figures off at its edge rather than
        // squeezing one line into the next.
        lbl_Metrics[i]->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    }
    lbl_Mode->setTextFormat(Qt::PlainText);

    // Label 1 reads on from the last line of label 0.
    auto* firstLine = new QHBoxLayout;
    firstLine->setSpacing(0);
    // Both labels sit on the bottom of the row, so a two-line label 0 such as "\nNo items out."
    // puts label 1 beside its second line.
    firstLine->addWidget(lbl_Metrics[0], 0, Qt::AlignBottom);
    firstLine->addWidget(lbl_Metrics[1], 0, Qt::AlignBottom);
    firstLine->addStretch(1);
    auto* status = new QVBoxLayout(statusArea);
    status->setContentsMargins(0, 0, 0, 0);
    status->setSpacing(1);
    // The stretches above and below keep the stack of labels centred in the bar's height.
    status->addStretch(1);
    status->addWidget(lbl_Mode);
    status->addLayout(firstLine);
    status->addWidget(lbl_Metrics[2]);
    status->addStretch(1);

    pic_NorvaneLogo = new QLabel(this);
    pic_NorvaneLogo->setObjectName(QStringLiteral("pic_NorvaneLogo"));
    // The logo is scaled to 760 twips high, and its width follows from the image's aspect ratio,
    // so the name keeps its shape at any screen resolution.
    const int logoHeight = Twips::toPixelsY(kLogoHeight);
    const QSize logoSize(int(logoHeight * ui::ImageList::aspect(QStringLiteral("NorvaneLogo"))),
                         logoHeight);
    mLogo = ui::ImageList::pixmap(QStringLiteral("NorvaneLogo"), logoSize);
    // The mark alone, for when the figures need the room the name would take.
    mLogoMark = mLogo.copy(0, 0, logoHeight, logoHeight);
    pic_NorvaneLogo->setPixmap(mLogo);
    pic_NorvaneLogo->setFixedSize(logoSize);
    pic_NorvaneLogo->hide();

    // This fixes the full-layout height and runs the first arrange, so the children are placed
    // before the toolbar is first shown.
    setCompact(false);
}

QToolButton* MainToolBar::makeButton(const char* name, const char* caption, const char* tip,
                                     const char* picture) {
    auto* button = new QToolButton(this);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(QString::fromLatin1(caption));
    button->setToolTip(QString::fromLatin1(tip));
    button->setIcon(ui::ImageList::icon(QString::fromLatin1(picture)));
    button->setIconSize(QSize(kIconPixels, kIconPixels));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::TabFocus);
    // Each button is 1215 by 1095 twips, which is the step arrange uses between neighbours in both
    // layouts, so the buttons touch without overlapping.
    button->setFixedSize(Twips::toPixels(kButtonWidth, kButtonHeight));
    return button;
}

// The order here is the placement order used by arrange: index i is the i-th from the left, or
// from the top when compact.
std::array<QToolButton*, 5> MainToolBar::buttons() const {
    return {cmd_Check_Out, cmd_Notes, cmdCheck_in, cmd_Vendors, cmd_Rpt};
}

void MainToolBar::setCompact(bool compact) {
    mCompact = compact;
    if (compact) {
        // setFixedHeight and setFixedWidth set both the minimum and the maximum, so the limits the
        // other layout left behind are cleared first; without this, switching would leave the
        // frame fixed in both directions.
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
        // Compact width is one button plus a margin on each side: 20 + 1215 + 20 = 1255 twips.
        setFixedWidth(Twips::toPixelsX(kStackLeft + kButtonWidth + kStackLeft));
    } else {
        setMinimumWidth(0);
        setMaximumWidth(QWIDGETSIZE_MAX);
        setFixedHeight(Twips::toPixelsY(kBarHeight));
    }
    // Only the status area is hidden here; arrange hides the logo itself when compact.
    statusArea->setVisible(!compact);
    arrange();
    update();
}

void MainToolBar::setLogoShown(bool shown) {
    mLogoShown = shown;
    arrange();
}

void MainToolBar::resizeEvent(QResizeEvent* event) {
    QFrame::resizeEvent(event);
    arrange();
}

void MainToolBar::statusChanged() {
    arrange();
}

void MainToolBar::arrange() {
    const auto all = buttons();
    for (int i = 0; i < int(all.size()); ++i) {
        // Full layout: button i is at left 60 + i*1215 twips, so button 4 is at 4920. Compact:
        // button i is at top 20 + i*1095, so button 4 is at 4400.
        const QPoint at = mCompact ? QPoint(Twips::toPixelsX(kStackLeft),
                                            Twips::toPixelsY(kStackTop + i * kButtonHeight))
                                   : QPoint(Twips::toPixelsX(kRowLeft + i * kButtonWidth),
                                            Twips::toPixelsY(kRowTop));
        all[i]->move(at);
    }
    if (mCompact) {
        pic_NorvaneLogo->hide();
        return;
    }
    // The status area starts one gap after the fifth button: 60 + 5*1215 + 180 = 6315 twips.
    const int left = Twips::toPixelsX(kRowLeft + 5 * kButtonWidth + kStatusGap);
    const int gap = Twips::toPixelsX(kStatusGap);
    const int margin = Twips::toPixelsX(kLogoMargin);
    const int needed = statusArea->sizeHint().width();
    // The figures come first: the logo shows with its name where there is
    // room, as the mark alone where there is less, and not over the figures.
    const QPixmap* shown = nullptr;
    if (mLogoShown) {
        // This is the room left for the logo after the status area's preferred width, a gap before
        // the logo and a margin at the right edge. A negative value fits neither pixmap, so the
        // logo is hidden.
        const int free = width() - (left + needed + gap + margin);
        if (free >= mLogo.width())
            shown = &mLogo;
        else if (free >= mLogoMark.width())
            shown = &mLogoMark;
    }
    pic_NorvaneLogo->setVisible(shown != nullptr);
    if (shown) {
        // The label's width shows which of the two pixmaps it holds, so the pixmap and size are
        // set again only when the choice changes, not on every resize.
        if (pic_NorvaneLogo->width() != shown->width()) {
            pic_NorvaneLogo->setPixmap(*shown);
            pic_NorvaneLogo->setFixedSize(shown->size());
        }
        // The logo is kept one margin in from the right edge and centred vertically in the bar.
        pic_NorvaneLogo->move(width() - shown->width() - margin, (height() - shown->height()) / 2);
    }
    const int right = shown ? pic_NorvaneLogo->x() - gap : width();
    // The status area reaches to just before the logo, or to the window's edge when no logo is
    // shown. It is never narrower than its size hint, even when that runs past the edge.
    statusArea->setGeometry(left, 0, qMax(needed, right - left), height());
}

void MainToolBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QColor base = palette().color(QPalette::Window);
    // The same light-to-shade run as the row, over the height of one row.
    QLinearGradient fill(0, 0, 0, Twips::toPixelsY(kBarHeight));
    fill.setColorAt(0, base.lighter(106));
    fill.setColorAt(1, base.darker(104));
    p.fillRect(rect(), fill);
    p.setPen(palette().color(QPalette::Mid));
    // The border line is drawn on the side that faces the rest of the window: the right edge when
    // compact, the bottom edge otherwise.
    if (mCompact)
        p.drawLine(width() - 1, 0, width() - 1, height());
    else
        p.drawLine(0, height() - 1, width(), height() - 1);
}
