/*
 * Turns a report run's rows into pages of positioned items, then draws them on a device or writes
 * the rows out as CSV. LayoutBuilder lays out one row per step(). The first step places the report
 * and page headers. Each later step closes the groups whose key changed, opens new group headers
 * and places the detail band. The last step closes every group and places the report footer. Every
 * band is first measured by build() without items, which may break the page before the band's
 * space would run into the page footer's reserved height, and then built again into the current
 * page. Fonts are stored once per style in the layout and items refer to them by index, while page
 * number and count stay as marks that paintPage fills in for each page.
 */
#include "ReportLayout.h"

#include "Barcode.h"
#include "PrintFont.h"
#include "platform/db/CellValue.h"

#include <QFontMetricsF>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <cmath>

namespace report {

namespace {

// Written into a text where the page number or the page count goes; pageItemText swaps them for
// the values when a page is drawn, because the count is known only once layout has ended.
const QChar kPageNumberMark(0x1);
const QChar kPageCountMark(0x2);

// Rows a band's values come from: the current row for fields, the range of
// the group (or report) for Count and Sum.
struct Scope {
    // row is the row that fields read, or -1 when there is none (a report without rows); first and
    // last bound the rows that Count and the totals go over.
    int row = -1;
    int first = 0, last = 0; // [first, last)
};

PageItem item(PageItem::Kind kind, const QRectF& rect) {
    PageItem out;
    out.kind = kind;
    out.rect = rect;
    return out;
}

// Left, and any value not listed, ends at AlignLeft.
Qt::Alignment qtAlign(Align a) {
    switch (a) {
    case Align::Center:
        return Qt::AlignHCenter;
    case Align::Right:
        return Qt::AlignRight;
    case Align::Left:
        break;
    }
    return Qt::AlignLeft;
}

// Code 128 modules are printed this wide unless the band is too narrow.
constexpr double kModuleMm = 0.33;

} // namespace

class LayoutBuilder {
public:
    // Point and millimetre sizes become device units through the device's vertical logical DPI: at
    // 300 dpi mPt is 300 / 72 ≈ 4.17 and mMm is 300 / 25.4 ≈ 11.81.
    LayoutBuilder(const ReportRun& run, QPaintDevice& device, const QSizeF& size)
        : mRun(run), mDevice(device), mSize(size), mPt(device.logicalDpiY() / 72.0),
          mMm(device.logicalDpiY() / 25.4) {}

    // The layout is moved out, so the builder holds nothing usable afterwards.
    Layout build() {
        while (!step())
            ;
        return std::move(mLayout);
    }

    // Lays out the next row (the report's start with the first, its end after
    // the last); true once the layout is complete.
    bool step() {
        const int rows = mRun.rowCount();
        const QList<Group>& groups = mRun.tpl.groups;
        const int levels = int(groups.size());
        // First call only: the page footer is measured once over all rows, and that height is kept
        // free at the bottom of every page; mBodyStart marks where the body begins, so a break is
        // taken only after something has been placed below the headers.
        if (mRow < 0) {
            const Scope all{rows > 0 ? 0 : -1, 0, rows};
            mFooterHeight = height(mRun.tpl.band(BandKind::PageFooter), all);
            startPage();
            place(mRun.tpl.band(BandKind::ReportHeader), all);
            place(mRun.tpl.band(BandKind::PageHeader), all);
            mBodyStart = mY;
            mStarts = QList<int>(levels, 0);
            mRow = 0;
        }
        if (mRow < rows) {
            const int r = mRow++;
            const Scope row{r, r, r + 1};
            // The outermost level whose group changes at this row.
            int from = levels;
            // Finds the smallest level at which this row differs from the previous one; row 0
            // opens every level. With groups Country then City and rows (NL, Delft), (NL, Leiden),
            // row 1 gives from = 1, so only the City group closes and reopens.
            for (int l = 0; l < levels && from == levels; ++l)
                if (r == 0 || !sameGroup(l, r - 1, r))
                    from = l;
            // Innermost first, each footer gets row r - 1 as its current row, so footer fields
            // show the group's last row, and its start through r as its range.
            for (int l = levels - 1; r > 0 && l >= from; --l)
                closeGroup(l, Scope{r - 1, mStarts.at(l), r});
            if (from < levels) {
                // The new groups' headers stay with their first row.
                double together = height(mRun.tpl.band(BandKind::Detail), row);
                bool newPage = false;
                for (int l = from; l < levels; ++l) {
                    together += height(groups.at(l).header, Scope{r, r, groupEnd(l, r)});
                    newPage = newPage || groups.at(l).newPage;
                }
                // A group that starts a new page breaks only when the body already holds
                // something, so the first group does not leave a blank page.
                if (newPage && mY > mBodyStart)
                    breakPage(row);
                else
                    keepTogether(together, row);
                for (int l = from; l < levels; ++l) {
                    mStarts[l] = r;
                    const Scope group{r, r, groupEnd(l, r)};
                    place(groups.at(l).header, group);
                    // Kept in mOpen so that a page break before its footer repeats this header.
                    mOpen.append({l, group});
                }
            }
            place(mRun.tpl.band(BandKind::Detail), row);
            return false;
        }
        // After the last row, every open group is closed over its full range and the report footer
        // is placed. It gets the last row, or -1 when there are no rows. mComplete then makes
        // later calls return true without adding anything.
        if (!mComplete) {
            for (int l = levels - 1; rows > 0 && l >= 0; --l)
                closeGroup(l, Scope{rows - 1, mStarts.at(l), rows});
            place(mRun.tpl.band(BandKind::ReportFooter), Scope{rows > 0 ? rows - 1 : -1, 0, rows});
            finishPage();
            mComplete = true;
        }
        return true;
    }

    bool isComplete() const { return mComplete; }
    const Layout& layout() const { return mLayout; }

private:
    struct OpenGroup {
        int level;
        Scope scope;
    };

    // Drops this level and every deeper one from mOpen before the footer is placed, so a break
    // inside the footer repeats only the headers of the groups that enclose it.
    void closeGroup(int level, const Scope& scope) {
        // A page break inside the footer repeats the headers of the groups
        // around it only.
        while (!mOpen.isEmpty() && mOpen.last().level >= level)
            mOpen.removeLast();
        place(mRun.tpl.groups.at(level).footer, scope);
    }

    // Checks the key columns of every level up to this one, so an inner group also changes
    // whenever an outer one does; values match by display text regardless of case ("Delft" and
    // "DELFT" are the same group).
    bool sameGroup(int level, int a, int b) const {
        for (int l = 0; l <= level; ++l)
            for (int c : mRun.tpl.groups.at(l).columns)
                if (db::cell::displayText(mRun.value(a, c))
                        .compare(db::cell::displayText(mRun.value(b, c)), Qt::CaseInsensitive) != 0)
                    return false;
        return true;
    }
    // Returns one past the group's last row, scanning forward from r.
    int groupEnd(int level, int r) const {
        int end = r + 1;
        while (end < mRun.rowCount() && sameGroup(level, r, end))
            ++end;
        return end;
    }

    // The key packs bold into bit 0, italic into bit 1 and the size in tenths of a point above
    // them: bold at 10.5 pt gives 1 | (105 << 2) = 421. Sizes that differ by less than a tenth
    // share a font. mMetrics is kept at the same index as mLayout.fonts.
    int font(const Style& style) {
        const double size = style.size > 0 ? style.size : mRun.tpl.fontSize;
        const int key = (style.bold ? 1 : 0) | (style.italic ? 2 : 0) | (int(size * 10) << 2);
        const auto it = mFontIndex.constFind(key);
        if (it != mFontIndex.constEnd())
            return it.value();
        QFont f = printFont(QFont(mRun.tpl.fontFamily));
        f.setPointSizeF(size);
        f.setBold(style.bold);
        f.setItalic(style.italic);
        mLayout.fonts << f;
        mMetrics << QFontMetricsF(f, &mDevice);
        mFontIndex.insert(key, int(mLayout.fonts.size() - 1));
        return int(mLayout.fonts.size() - 1);
    }

    // A total over the scope's rows: the sum or average of the numbers, the
    // smallest or largest value (numbers, dates or texts); nothing when no
    // row has a value.
    QString total(const Segment& s, const Scope& scope) const {
        // Null values are skipped. Only numbers are summed and counted, while Minimum and Maximum
        // consider any value through compare.
        double sum = 0;
        int numbers = 0;
        QVariant best;
        for (int r = scope.first; r < scope.last; ++r) {
            const QVariant v = mRun.value(r, s.column);
            if (db::cell::isNull(v))
                continue;
            if (db::cell::classOf(v) == db::cell::Class::Number) {
                sum += db::cell::number(v);
                ++numbers;
            }
            if (s.kind == Segment::Kind::Minimum || s.kind == Segment::Kind::Maximum) {
                const bool first = !best.isValid();
                const int order = first ? 0 : compare(v, best);
                if (first || (s.kind == Segment::Kind::Minimum ? order < 0 : order > 0))
                    best = v;
            }
        }
        if (s.kind == Segment::Kind::Minimum || s.kind == Segment::Kind::Maximum)
            return best.isValid() ? mRun.format(best, s.format, s.pattern) : QString();
        if (s.kind == Segment::Kind::Average) {
            if (numbers == 0)
                return {};
            sum /= numbers;
        }
        // Plain totals show whole numbers without decimals and others with two: 12 gives "12" and
        // 12.5 gives "12.50", with the locale's separators.
        if (s.format == Segment::Format::Plain)
            return mRun.settings.locale.toString(sum, 'f', sum == std::floor(sum) ? 0 : 2);
        return mRun.format(sum, s.format, s.pattern);
    }

    static int compare(const QVariant& a, const QVariant& b) {
        // Two numbers compare by value. Any other pair compares as case-insensitive text, so a
        // number against a text is ordered as text.
        if (db::cell::classOf(a) == db::cell::Class::Number &&
            db::cell::classOf(b) == db::cell::Class::Number) {
            const double x = db::cell::number(a), y = db::cell::number(b);
            return x < y ? -1 : x > y ? 1 : 0;
        }
        // Dates as the engines hand them over (a date, or text yyyy-mm-dd)
        // order as text in that form.
        const auto key = [](const QVariant& v) {
            if (v.metaType().id() == QMetaType::QDate)
                return v.toDate().toString(Qt::ISODate);
            if (v.metaType().id() == QMetaType::QDateTime)
                return v.toDateTime().toString(Qt::ISODate);
            return db::cell::displayText(v);
        };
        return key(a).compare(key(b), Qt::CaseInsensitive);
    }

    // The text of a cell. fields counts its fields, filled those with a value.
    QString evaluate(const Text& text, const Scope& scope, bool* pageMarks, int* fields,
                     int* filled) const {
        QString out;
        for (const Segment& s : text) {
            switch (s.kind) {
            case Segment::Kind::Literal:
                out += s.text;
                break;
            case Segment::Kind::Field: {
                ++*fields;
                // Without a current row (a report with no rows), a field gives empty text.
                const QString value = scope.row >= 0 ? mRun.format(mRun.value(scope.row, s.column),
                                                                   s.format, s.pattern)
                                                     : QString();
                // A value of spaces only does not count as filled.
                if (!value.trimmed().isEmpty())
                    ++*filled;
                out += value;
                break;
            }
            case Segment::Kind::Choice:
                out += mRun.holds(s.condition, scope.row) ? s.whenTrue : s.whenFalse;
                break;
            case Segment::Kind::Parameter:
                out += mRun.parameter(s.text);
                break;
            case Segment::Kind::PageNumber:
                out += kPageNumberMark;
                *pageMarks = true;
                break;
            case Segment::Kind::PageCount:
                out += kPageCountMark;
                *pageMarks = true;
                break;
            case Segment::Kind::PrintDate:
                out += mRun.format(mRun.settings.printDate, s.format, s.pattern);
                break;
            case Segment::Kind::Title:
                out += mRun.tpl.title;
                break;
            case Segment::Kind::Count:
                out += mRun.settings.locale.toString(scope.last - scope.first);
                break;
            case Segment::Kind::Sum:
            case Segment::Kind::Average:
            case Segment::Kind::Minimum:
            case Segment::Kind::Maximum:
                out += total(s, scope);
                break;
            }
        }
        return out;
    }

    // The height of a text in a width; advance gets its width when it fits
    // on one line, else -1.
    double textHeight(int f, const QString& text, double width, int flags, double* advance) const {
        const QFontMetricsF& fm = mMetrics.at(f);
        *advance = text.contains(QLatin1Char('\n')) ? -1 : fm.horizontalAdvance(text);
        if (*advance >= 0 && *advance <= width)
            return fm.height();
        *advance = -1;
        return fm.boundingRect(QRectF(0, 0, width, 1e7), flags, text).height();
    }

    // Black when the style names no colour or when its colorWhen condition is set and does not
    // hold for the scope's row.
    QColor colorOf(const Style& style, const Scope& scope) const {
        if (style.color.isEmpty() ||
            (style.colorWhen.isSet() && !mRun.holds(style.colorWhen, scope.row)))
            return Qt::black;
        return QColor::fromString(style.color);
    }

    // Returns the code's height and, when items is given, adds one Bars item whose rectangles are
    // scaled from module units to device units. The text is the first cell, trimmed. A text the
    // symbology cannot encode throws a TemplateError at the element's line.
    double barcode(const Element& e, const Scope& scope, double y, QList<PageItem>* items) const {
        bool marks = false;
        int fields = 0, filled = 0;
        const QString text = evaluate(e.cells.value(0), scope, &marks, &fields, &filled).trimmed();
        if (text.isEmpty())
            return 0; // an item without an asset number gets no code
        const BarcodeSymbol symbol = encodeBarcode(e.symbology, text);
        if (!symbol.error.isEmpty())
            throw TemplateError(
                mRun.tpl.path, e.line,
                QStringLiteral("no barcode can be made of \"%1\": %2").arg(text, symbol.error));
        const double width = mSize.width();
        double h = e.amount * mMm;
        double w = 0, module = 0;
        // A QR code is a square e.amount mm wide, shrunk to the band's width when it is wider.
        if (e.symbology == Element::Symbology::QrCode) {
            w = std::min(h, width);
            h = w;
            module = w / symbol.size.width();
        } else {
            // A linear code uses 0.33 mm modules unless the symbol is then wider than the band. At
            // 300 dpi that is about 3.9 units per module, so a symbol 100 modules wide takes about
            // 390 units.
            module = std::min(kModuleMm * mMm, width / symbol.size.width());
            w = module * symbol.size.width();
        }
        const double down = h / symbol.size.height();
        const double x = e.style.align == Align::Left    ? 0
                         : e.style.align == Align::Right ? width - w
                                                         : (width - w) / 2;
        if (items) {
            PageItem bars = item(PageItem::Kind::Bars, QRectF(x, y, w, h));
            bars.text = text;
            for (const QRectF& r : symbol.bars)
                bars.bars << QRectF(r.x() * module, r.y() * down, r.width() * module,
                                    r.height() * down);
            items->append(bars);
        }
        return h;
    }

    // The items of a band from y = 0, and its height. A group header repeated
    // on a continuation page says so after its first line of text.
    double build(const QList<Element>& band, const Scope& scope, QList<PageItem>* items,
                 bool continued = false) {
        const double width = mSize.width();
        const double pad = 2 * mPt;
        double y = 0;
        for (const Element& e : band) {
            switch (e.kind) {
            case Element::Kind::Space:
                y += e.amount * mPt;
                break;
            case Element::Kind::Rule: {
                // A rule is at least one device unit thick, with a pad of 2 pt above and below it.
                const double thick = std::max(e.amount * mPt, 1.0);
                if (items)
                    items->append(item(PageItem::Kind::Box, QRectF(0, y + pad, width, thick)));
                y += thick + 2 * pad;
                break;
            }
            case Element::Kind::Image: {
                const QImage& image = mRun.images[e.file];
                // The height is given in mm and the width follows the image's aspect ratio: a 400
                // × 200 image 20 mm tall is 40 mm wide, and it is scaled down as a whole if that
                // is wider than the band. An image of zero height gets zero width.
                double h = e.amount * mMm;
                double w = image.height() > 0 ? h * image.width() / image.height() : 0;
                if (w > width) {
                    h *= width / w;
                    w = width;
                }
                const double x = e.style.align == Align::Left    ? 0
                                 : e.style.align == Align::Right ? width - w
                                                                 : (width - w) / 2;
                if (items) {
                    PageItem picture = item(PageItem::Kind::Image, QRectF(x, y, w, h));
                    picture.image = e.file;
                    items->append(picture);
                }
                y += h;
                break;
            }
            case Element::Kind::Barcode:
                y += barcode(e, scope, y, items);
                break;
            case Element::Kind::Text:
            case Element::Kind::Row: {
                const int f = font(e.style);
                const bool row = e.kind == Element::Kind::Row;
                QStringList texts;
                QList<bool> marks;
                int fields = 0, filled = 0;
                for (const Text& cell : e.cells) {
                    bool m = false;
                    texts << evaluate(cell, scope, &m, &fields, &filled);
                    marks << m;
                }
                // A line of fields that are all empty (a second address line
                // nobody filled in) takes no room.
                if (fields > 0 && filled == 0)
                    break;
                if (continued && !texts.isEmpty()) {
                    texts.first() += QStringLiteral(" (continued)");
                    continued = false;
                }
                const QColor color = colorOf(e.style, scope);
                double x = 0, tallest = 0;
                // Row cells split the width by their percentages and keep a pad on each side. At
                // 2000 units wide, a 25% column is 500 units, with text 500 − 2 × pad wide. A Text
                // element's cells each span the full width.
                for (int c = 0; c < e.cells.size(); ++c) {
                    const double w = row ? width * e.columns.at(c).percent / 100.0 : width;
                    const Align a = row ? e.columns.at(c).align : e.style.align;
                    const int flags = int(qtAlign(a)) | Qt::AlignTop | Qt::TextWordWrap;
                    const double inner = row ? std::max(w - 2 * pad, 1.0) : w;
                    const QString& text = texts.at(c);
                    double advance = -1;
                    // An empty cell still counts one line, so the row keeps its height even though
                    // no item is added.
                    const double h = text.isEmpty() ? mMetrics.at(f).height()
                                                    : textHeight(f, text, inner, flags, &advance);
                    tallest = std::max(tallest, h);
                    if (items && !text.isEmpty()) {
                        PageItem words =
                            item(PageItem::Kind::Text, QRectF(x + (row ? pad : 0), y, inner, h));
                        words.font = f;
                        words.flags = flags;
                        words.text = text;
                        words.pageMarks = marks.at(c);
                        words.advance = advance;
                        words.ascent = mMetrics.at(f).ascent();
                        words.color = color;
                        items->append(words);
                    }
                    x += w;
                }
                // The element is as tall as its tallest cell; a Row adds half a pad below it.
                y += tallest + (row ? pad / 2 : 0);
                break;
            }
            }
        }
        return y;
    }

    double height(const QList<Element>& band, const Scope& scope) {
        return build(band, scope, nullptr);
    }

    void startPage() {
        mLayout.pages.append(Page());
        mY = 0;
        mBodyStart = 0;
    }

    // The page footer is built with the last row put on this page, so its fields show that row and
    // its Count is 1. It is aligned with the bottom of the printable area.
    void finishPage() {
        QList<PageItem> items;
        const Scope last{mLastRow, mLastRow, mLastRow + 1};
        const double h = build(mRun.tpl.band(BandKind::PageFooter), last, &items);
        const double top = mSize.height() - h;
        for (PageItem& item : items) {
            item.rect.translate(0, top);
            mLayout.pages.last().items.append(item);
        }
    }

    // A new page: its page header, then the headers of the groups that go on
    // on it, marked as continued.
    void breakPage(const Scope& next) {
        // The footer has to be added to pages.last() before startPage appends the next page.
        finishPage();
        startPage();
        put(mRun.tpl.band(BandKind::PageHeader), next, false);
        for (const OpenGroup& open : mOpen)
            put(mRun.tpl.groups.at(open.level).header, open.scope, true);
        // The body starts below the repeated headers, so a break cannot be taken again before a
        // row is placed.
        mBodyStart = mY;
    }

    void keepTogether(double h, const Scope& next) {
        // The mY > mBodyStart test lets a block taller than the page go on a page with an empty
        // body instead of breaking forever.
        if (mY + h > mSize.height() - mFooterHeight && mY > mBodyStart)
            breakPage(next);
    }

    // Puts a band where the page is, without looking at the room left.
    void put(const QList<Element>& band, const Scope& scope, bool continued) {
        QList<PageItem> items;
        const double h = build(band, scope, &items, continued);
        for (PageItem& item : items) {
            item.rect.translate(0, mY);
            mLayout.pages.last().items.append(item);
        }
        mY += h;
        // Records the last row placed, which finishPage gives to the page footer.
        if (scope.row >= 0)
            mLastRow = scope.row;
    }

    void place(const QList<Element>& band, const Scope& scope) {
        // An empty band adds nothing and so cannot cause a break.
        if (band.isEmpty())
            return;
        const double h = height(band, scope);
        if (mY + h > mSize.height() - mFooterHeight && mY > mBodyStart)
            breakPage(scope);
        put(band, scope, false);
    }

    const ReportRun& mRun;
    QPaintDevice& mDevice;
    QSizeF mSize;
    double mPt, mMm;
    Layout mLayout;
    QList<QFontMetricsF> mMetrics;
    QHash<int, int> mFontIndex;
    // mY is where the next band starts on the current page, in device units; mFooterHeight is the
    // bottom space kept for the page footer.
    double mY = 0, mBodyStart = 0, mFooterHeight = 0;
    int mLastRow = -1;
    int mRow = -1; // the next row to lay out; -1 before the report's start
    bool mComplete = false;
    QList<int> mStarts;     // each level's open group starts at this row
    QList<OpenGroup> mOpen; // groups whose footer has not been placed, outermost first
};

namespace {

// Every value is quoted and each quote inside is doubled: a"b becomes "a""b".
QString quotedCsv(QString value) {
    value.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + value + QLatin1Char('"');
}

} // namespace

Layout layOut(const ReportRun& run, QPaintDevice& device, const QSizeF& size) {
    return LayoutBuilder(run, device, size).build();
}

SteppedLayout::SteppedLayout(const ReportRun& run, QPaintDevice& device, const QSizeF& size)
    : mBuilder(std::make_unique<LayoutBuilder>(run, device, size)) {}

SteppedLayout::~SteppedLayout() = default;

bool SteppedLayout::advance(const std::function<bool()>& enough) {
    // enough is asked only after a step that did not complete the layout; without one, layout runs
    // to the end. An already complete layout returns true at once.
    while (!mBuilder->step())
        if (enough && enough())
            return false;
    return true;
}

bool SteppedLayout::isComplete() const {
    return mBuilder->isComplete();
}

const Layout& SteppedLayout::layout() const {
    return mBuilder->layout();
}

int SteppedLayout::finishedPages() const {
    const int pages = int(layout().pages.size());
    // While layout goes on, the last page may still grow and is not counted; with no pages the
    // result is 0.
    return isComplete() ? pages : std::max(pages - 1, 0);
}

QString pageItemText(const PageItem& item, int page, const QString& pageCount) {
    if (!item.pageMarks)
        return item.text;
    QString text = item.text;
    // page is 0-based, so the first page shows 1.
    return text.replace(kPageNumberMark, QString::number(page + 1))
        .replace(kPageCountMark, pageCount);
}

void paintPage(QPainter& painter, const ReportRun& run, const Layout& layout, int page,
               const QString& pageCount) {
    // The default count is the layout's page count, which is the final count only once layout is
    // complete.
    const QString count = pageCount.isEmpty() ? QString::number(layout.pages.size()) : pageCount;
    for (const PageItem& item : layout.pages.at(page).items) {
        switch (item.kind) {
        case PageItem::Kind::Text: {
            painter.setFont(layout.fonts.at(item.font));
            painter.setPen(item.color);
            // A one-line text without marks is drawn at its baseline, moved right by all of the
            // free width or half of it for right or centred alignment. Text with marks changes
            // length once they are replaced, so its stored advance no longer fits and it goes
            // through text layout.
            if (!item.pageMarks && item.advance >= 0) {
                const double free = item.rect.width() - item.advance;
                const double x = item.flags & Qt::AlignRight     ? free
                                 : item.flags & Qt::AlignHCenter ? free / 2
                                                                 : 0;
                painter.drawText(QPointF(item.rect.x() + x, item.rect.y() + item.ascent),
                                 item.text);
                break;
            }
            if (!item.pageMarks) {
                painter.drawText(item.rect, item.flags, item.text);
                break;
            }
            painter.drawText(item.rect, item.flags, pageItemText(item, page, count));
            break;
        }
        case PageItem::Kind::Box:
            // Box and Bars take the item's colour, which stays black for the items the layout
            // makes.
            painter.fillRect(item.rect, item.color);
            break;
        case PageItem::Kind::Image:
            painter.drawImage(item.rect, run.images.value(item.image));
            break;
        case PageItem::Kind::Bars:
            for (const QRectF& bar : item.bars)
                painter.fillRect(bar.translated(item.rect.topLeft()), item.color);
            break;
        }
    }
}

void prepareDevice(QPagedPaintDevice& device, const Template& tpl, const QLocale& locale) {
    QPageLayout page = device.pageLayout();
    // A template without a paper prints on Letter where the locale uses US units and on A4
    // elsewhere.
    page.setPageSize(QPageSize(tpl.paper.value_or(
        locale.measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                : QPageSize::A4)));
    page.setOrientation(tpl.landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    page.setUnits(QPageLayout::Millimeter);
    // The minimum margins are cleared so that the template's margins are set as given instead of
    // being held to a larger device minimum.
    page.setMinimumMargins(QMarginsF());
    page.setMargins(QMarginsF(tpl.marginMm, tpl.marginMm, tpl.marginMm, tpl.marginMm));
    device.setPageLayout(page);
}

int printRun(const ReportRun& run, QPagedPaintDevice& device) {
    // The printable area in device pixels is the size the layout fills.
    const QRect area = device.pageLayout().paintRectPixels(device.logicalDpiX());
    const Layout layout = layOut(run, device, QSizeF(area.size()));
    QPainter painter;
    if (!painter.begin(&device))
        throw TemplateError(run.tpl.path, 0, QStringLiteral("the report cannot be drawn there"));
    for (int p = 0; p < layout.pages.size(); ++p) {
        // Each page after the first starts a new page on the device first.
        if (p > 0)
            device.newPage();
        paintPage(painter, run, layout, p);
    }
    painter.end();
    return int(layout.pages.size());
}

int savePdf(const ReportRun& run, const QString& path) {
    // QSaveFile replaces the target only on commit, so a failed export leaves any earlier file in
    // place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TemplateError(path, 0,
                            QStringLiteral("cannot be written: %1").arg(file.errorString()));
    int pages = 0;
    {
        QPdfWriter pdf(&file);
        // At 300 dpi the layout works in 300 device units per inch.
        pdf.setResolution(300);
        pdf.setTitle(run.tpl.title);
        pdf.setCreator(QStringLiteral("Sendaway"));
        prepareDevice(pdf, run.tpl, run.settings.locale);
        pages = printRun(run, pdf);
    }
    if (!file.commit())
        throw TemplateError(path, 0,
                            QStringLiteral("cannot be written: %1").arg(file.errorString()));
    return pages;
}

void writeCsv(const ReportRun& run, QIODevice& out) {
    // The whole text is built in memory and written once as UTF-8. It starts with a byte-order
    // mark, then the field names and one line per row. Each value is formatted Plain, so dates
    // follow the run's date pattern.
    QString text = QString(QChar(0xFEFF));
    QStringList line;
    for (int c = 0; c < run.rows.fieldCount(); ++c)
        line << quotedCsv(run.rows.field(c).name);
    text += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    for (int r = 0; r < run.rowCount(); ++r) {
        line.clear();
        for (int c = 0; c < run.rows.fieldCount(); ++c)
            line << quotedCsv(run.format(run.value(r, c), Segment::Format::Plain));
        text += line.join(QLatin1Char(',')) + QLatin1String("\r\n");
    }
    out.write(text.toUtf8());
}

void saveCsv(const ReportRun& run, const QString& path) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw TemplateError(path, 0,
                            QStringLiteral("cannot be written: %1").arg(file.errorString()));
    writeCsv(run, file);
    if (!file.commit())
        throw TemplateError(path, 0,
                            QStringLiteral("cannot be written: %1").arg(file.errorString()));
}

} // namespace report
