/*
 * Turns a line-based report template into a Template made of bracketed sections, [report]
 * settings, the query text, [prompts] and band lines. Each band line becomes an element, and the
 * text in it is split into literal and field segments. The Parser reads the lines once and keeps
 * the current section, the group being read, the named groups still open and the column layouts
 * for each band. band() uses that state to decide which list a band line goes into. Each problem
 * throws TemplateError with the file, a 1-based line (0 for the whole file) and a message.
 * readTemplate decodes a UTF-8 file, drops a byte-order mark and passes the text to parseTemplate.
 */
#include "ReportTemplate.h"

#include <QColor>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace report {

// The message goes to std::runtime_error as what() and is also kept as a QString for text().
TemplateError::TemplateError(const QString& file, int line, const QString& message)
    : std::runtime_error(message.toStdString()), mFile(file), mMessage(message), mLine(line) {}

QString TemplateError::text() const {
    const QString name = QFileInfo(mFile).fileName();
    if (mLine > 0)
        return QStringLiteral("%1, line %2: %3").arg(name).arg(mLine).arg(mMessage);
    return QStringLiteral("%1: %2").arg(name, mMessage);
}

namespace {

// Maps a lower-case section name to the value the Parser stores in mSection. Band sections use
// their BandKind value, so band() can index mT.bands directly with it.
struct SectionName {
    const char* name;
    int band; // -1: not a band
};

// -2: [report], -3: [query], -4: [prompts]
constexpr SectionName kSections[] = {
    {"report", -2},
    {"query", -3},
    {"prompts", -4},
    {"report header", int(BandKind::ReportHeader)},
    {"page header", int(BandKind::PageHeader)},
    {"detail", int(BandKind::Detail)},
    {"page footer", int(BandKind::PageFooter)},
    {"report footer", int(BandKind::ReportFooter)},
};

// Splits the spec at its first blank into a lower-cased name and a pattern. A date takes any
// pattern, and a currency takes none. A number takes none, or one like "#,##0.00". An empty name
// gives Plain. For example, " number #,##0.00" gives Number with pattern "#,##0.00". "currency x"
// falls to the end, where the non-empty name sets ok to false.
Segment::Format formatOf(const QString& spec, QString* pattern, bool* ok) {
    *ok = true;
    const QString trimmed = spec.trimmed();
    const int blank = trimmed.indexOf(QLatin1Char(' '));
    const QString n = (blank < 0 ? trimmed : trimmed.left(blank)).toLower();
    *pattern = blank < 0 ? QString() : trimmed.mid(blank + 1).trimmed();
    if (n == QLatin1String("date"))
        return Segment::Format::Date;
    if (n == QLatin1String("currency") && pattern->isEmpty())
        return Segment::Format::Currency;
    if (n == QLatin1String("number")) {
        // Accepts "0", "0.00", "#,##0" and "#,##0.0". It rejects "0." and "##0".
        static const QRegularExpression number(QStringLiteral("^(#,##)?0(\\.0+)?$"));
        *ok = pattern->isEmpty() || number.match(*pattern).hasMatch();
        return Segment::Format::Number;
    }
    *ok = n.isEmpty();
    return Segment::Format::Plain;
}

// Drops the first and last character, taken as the quotes, then turns each doubled quote into one.
// So "a""b" becomes a"b.
QString unquoted(const QString& quoted) {
    return quoted.mid(1, quoted.size() - 2).replace(QLatin1String("\"\""), QLatin1String("\""));
}

// The operand is either a quoted string in which "" stands for a quote, or a run of characters
// with no blank, quote or comparison sign. A comparison has three captures: a field name that may
// contain dots, the operator and that operand.
const QString kOperand = QStringLiteral("(\"(?:[^\"]|\"\")*\"|[^\\s\"<>=]+)");
const QString kComparison =
    QStringLiteral("([A-Za-z_][A-Za-z0-9_.]*)\\s*(<=|>=|<>|=|<|>)\\s*") + kOperand;

// Reads the three captures that start at `first`. The order of the tests decides the operand kind.
// A quoted value is always text, even "5". "empty" in any case is text with no value. "today"
// compares with the day of the run. A yyyy-mm-dd date is kept as text. A number comes next. Any
// other bare word names another field: `Qty >= 5` is a Number, but `Qty >= Min` compares with the
// field Min.
Condition conditionOf(const QRegularExpressionMatch& m, int first) {
    Condition c;
    c.field = m.captured(first);
    const QString op = m.captured(first + 1);
    c.op = op == QLatin1String("<>")   ? Condition::Op::NotEqual
           : op == QLatin1String("<")  ? Condition::Op::Less
           : op == QLatin1String("<=") ? Condition::Op::LessOrEqual
           : op == QLatin1String(">")  ? Condition::Op::Greater
           : op == QLatin1String(">=") ? Condition::Op::GreaterOrEqual
                                       : Condition::Op::Equal;
    const QString v = m.captured(first + 2);
    bool number = false;
    // Computed here, but it only decides the case when no earlier test has matched, so a
    // yyyy-mm-dd value is never treated as a number.
    v.toDouble(&number);
    if (v.startsWith(QLatin1Char('"'))) {
        c.operand = Condition::Operand::Text;
        c.value = unquoted(v);
    } else if (v.compare(QLatin1String("empty"), Qt::CaseInsensitive) == 0) {
        c.operand = Condition::Operand::Text;
    } else if (v.compare(QLatin1String("today"), Qt::CaseInsensitive) == 0) {
        c.operand = Condition::Operand::Today;
    } else if (QDate::fromString(v, Qt::ISODate).isValid()) {
        // A date written yyyy-mm-dd compares with dates as a date.
        c.operand = Condition::Operand::Text;
        c.value = v;
    } else if (number) {
        c.operand = Condition::Operand::Number;
        c.value = v;
    } else {
        c.operand = Condition::Operand::Field;
        c.value = v;
    }
    return c;
}

// The whole trimmed text must be one comparison. styleOf uses this for the words after "if".
Condition parseCondition(const QString& text, const QString& file, int line) {
    static const QRegularExpression re(QLatin1Char('^') + kComparison + QLatin1Char('$'));
    const auto m = re.match(text.trimmed());
    if (!m.hasMatch())
        throw TemplateError(file, line,
                            QStringLiteral("a condition is a field, =, <>, <, <=, > or >= and a "
                                           "value, not \"%1\"")
                                .arg(text.trimmed()));
    return conditionOf(m, 1);
}

// Captures 1 to 3 are the comparison, 4 is the then-text and 5 is the optional else-text. Both
// texts must be quoted, and the keywords match in any case. For example, {if Qty > 0 then "in
// stock" else "none"}. Without an else, whenFalse keeps its default.
Segment choiceSegment(const QString& body, const QString& file, int line) {
    static const QRegularExpression re(
        QStringLiteral("^if\\s+") + kComparison +
            QStringLiteral(
                "\\s+then\\s+(\"(?:[^\"]|\"\")*\")(?:\\s+else\\s+(\"(?:[^\"]|\"\")*\"))?$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto m = re.match(body);
    if (!m.hasMatch())
        throw TemplateError(file, line,
                            QStringLiteral("a choice is written {if FIELD = VALUE then \"text\" "
                                           "else \"text\"}, not {%1}")
                                .arg(body));
    Segment s;
    s.kind = Segment::Kind::Choice;
    s.condition = conditionOf(m, 1);
    s.whenTrue = unquoted(m.captured(4));
    if (m.hasCaptured(5))
        s.whenFalse = unquoted(m.captured(5));
    return s;
}

// Reads the text between braces. A leading "if " makes a choice before any colon is looked at, so
// colons inside its quoted texts are kept. Otherwise the first colon splits off a format, except
// for parameters, whose names may contain colons. The fixed words and the four totals match in any
// case. For example, "sum(Amount): number #,##0.00" gives a Sum of Amount with a Number format,
// and "ShipDate: date d/m/yyyy" gives a Field with a Date pattern.
Segment fieldSegment(const QString& inner, const QString& file, int line) {
    Segment s;
    QString body = inner.trimmed();
    if (body.startsWith(QLatin1String("if "), Qt::CaseInsensitive))
        return choiceSegment(body, file, line);
    const int colon = body.indexOf(QLatin1Char(':'));
    if (colon >= 0 && !body.startsWith(QLatin1Char('?'))) {
        bool ok = false;
        s.format = formatOf(body.mid(colon + 1), &s.pattern, &ok);
        if (!ok)
            throw TemplateError(file, line,
                                QStringLiteral("unknown format \"%1\" (date, currency or number)")
                                    .arg(body.mid(colon + 1).trimmed()));
        body = body.left(colon).trimmed();
    }
    // The body is checked after the format has been cut off, so "{: date}" is also rejected here.
    if (body.isEmpty())
        throw TemplateError(file, line, QStringLiteral("an empty field {}"));
    // The name is followed by a parenthesised argument that has no inner parentheses. The lazy
    // capture drops blanks next to the parentheses, so "sum( Amount )" totals Amount.
    static const QRegularExpression total(
        QStringLiteral("^(sum|avg|min|max)\\s*\\(\\s*([^()]+?)\\s*\\)$"),
        QRegularExpression::CaseInsensitiveOption);
    const auto is = [&](const char* word) {
        return body.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    };
    if (body.startsWith(QLatin1Char('?'))) {
        s.kind = Segment::Kind::Parameter;
        s.text = body.mid(1).trimmed();
    } else if (is("PageNumber")) {
        s.kind = Segment::Kind::PageNumber;
    } else if (is("PageCount")) {
        s.kind = Segment::Kind::PageCount;
    } else if (is("PrintDate")) {
        s.kind = Segment::Kind::PrintDate;
        // PrintDate is shown as a date unless a format was written, and a written format is kept.
        if (s.format == Segment::Format::Plain)
            s.format = Segment::Format::Date;
    } else if (is("Title")) {
        s.kind = Segment::Kind::Title;
    } else if (is("Count")) {
        s.kind = Segment::Kind::Count;
    } else if (const auto m = total.match(body); m.hasMatch()) {
        const QString f = m.captured(1).toLower();
        s.kind = f == QLatin1String("sum")   ? Segment::Kind::Sum
                 : f == QLatin1String("avg") ? Segment::Kind::Average
                 : f == QLatin1String("min") ? Segment::Kind::Minimum
                                             : Segment::Kind::Maximum;
        s.text = m.captured(2);
    } else if (body.contains(QLatin1Char('(')) || body.contains(QLatin1Char(')'))) {
        throw TemplateError(file, line, QStringLiteral("unknown function {%1}").arg(body));
    } else {
        s.kind = Segment::Kind::Field;
        s.text = body;
    }
    return s;
}

// A band line split at its first colon: the lower-cased first word, the other words before the
// colon and the text after it.
struct Head {
    QString keyword;
    QStringList words;
    QString content;
    bool hasContent = false;
};

// Only one blank after the colon is dropped, so further leading blanks stay in the content. For
// example, "text bold center: Total {Count}" gives keyword "text", words bold and center, and
// content "Total {Count}". With no colon, hasContent is false and content is empty.
Head splitHead(const QString& line) {
    Head h;
    const int colon = line.indexOf(QLatin1Char(':'));
    const QString head = colon < 0 ? line : line.left(colon);
    if (colon >= 0) {
        h.hasContent = true;
        h.content = line.mid(colon + 1);
        if (h.content.startsWith(QLatin1Char(' ')))
            h.content.remove(0, 1);
    }
    h.words = head.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (!h.words.isEmpty())
        h.keyword = h.words.takeFirst().toLower();
    return h;
}

// Accepts zero and rejects negatives and non-numbers. `what` names the value in the message.
double numberOf(const QString& text, const QString& what, const QString& file, int line) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < 0)
        throw TemplateError(file, line,
                            QStringLiteral("%1 must be a number, not \"%2\"").arg(what, text));
    return v;
}

// Matches in any case, after trimming, against the five sizes listed.
QPageSize::PageSizeId paperOf(const QString& text, const QString& file, int line) {
    static const QHash<QString, QPageSize::PageSizeId> papers = {
        {QStringLiteral("letter"), QPageSize::Letter}, {QStringLiteral("legal"), QPageSize::Legal},
        {QStringLiteral("a3"), QPageSize::A3},         {QStringLiteral("a4"), QPageSize::A4},
        {QStringLiteral("a5"), QPageSize::A5},
    };
    const auto it = papers.constFind(text.trimmed().toLower());
    if (it == papers.constEnd())
        throw TemplateError(
            file, line,
            QStringLiteral("paper is letter, legal, a3, a4 or a5, not \"%1\"").arg(text));
    return it.value();
}

// Sets *align only when the word matches and otherwise leaves it untouched. Both spellings of
// center are accepted.
bool alignOf(const QString& word, Align* align) {
    const QString w = word.toLower();
    if (w == QLatin1String("left"))
        *align = Align::Left;
    else if (w == QLatin1String("center") || w == QLatin1String("centre"))
        *align = Align::Center;
    else if (w == QLatin1String("right"))
        *align = Align::Right;
    else
        return false;
    return true;
}

// Reads the words before a band line's colon. "if" ends the style: all the words after it are
// joined into one condition for the colour, which must already have been given. For example, "bold
// color=red if Qty < 0". The colour value is lower-cased before QColor checks it. The message for
// an unknown word shows the word as written.
Style styleOf(const QStringList& words, const QString& file, int line) {
    Style s;
    for (int i = 0; i < words.size(); ++i) {
        const QString& word = words.at(i);
        const QString w = word.toLower();
        if (w == QLatin1String("if")) {
            if (s.color.isEmpty())
                throw TemplateError(file, line, QStringLiteral("\"if\" without a color="));
            s.colorWhen = parseCondition(words.mid(i + 1).join(QLatin1Char(' ')), file, line);
            break;
        }
        if (w.startsWith(QLatin1String("color=")) || w.startsWith(QLatin1String("colour="))) {
            s.color = w.mid(w.indexOf(QLatin1Char('=')) + 1);
            if (!QColor::isValidColorName(s.color))
                throw TemplateError(file, line,
                                    QStringLiteral("unknown colour \"%1\"").arg(s.color));
        } else if (w == QLatin1String("bold"))
            s.bold = true;
        else if (w == QLatin1String("italic"))
            s.italic = true;
        else if (w.startsWith(QLatin1String("size=")))
            s.size = numberOf(w.mid(5), QStringLiteral("size"), file, line);
        else if (!alignOf(w, &s.align))
            throw TemplateError(file, line, QStringLiteral("unknown word \"%1\"").arg(word));
    }
    return s;
}

// Reads comma-separated columns, each a width with an optional alignment. For example, "40, 30
// right, 30 center" gives three columns totalling 100. A total under 100 is allowed.
QList<Column> columnsOf(const QString& text, const QString& file, int line) {
    QList<Column> out;
    double total = 0;
    for (const QString& part : text.split(QLatin1Char(','))) {
        const QStringList words = part.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty())
            throw TemplateError(file, line, QStringLiteral("an empty column"));
        Column c;
        c.percent = numberOf(words.at(0), QStringLiteral("a column width"), file, line);
        if (words.size() > 2 || (words.size() == 2 && !alignOf(words.at(1), &c.align)))
            throw TemplateError(file, line,
                                QStringLiteral("a column is a width and left, "
                                               "center or right, not \"%1\"")
                                    .arg(part.trimmed()));
        total += c.percent;
        out << c;
    }
    // The small margin lets decimal widths pass whose floating-point sum lands just above 100.
    if (total > 100.0001)
        throw TemplateError(file, line,
                            QStringLiteral("the columns take %1 percent of the width").arg(total));
    return out;
}

// Rewrites each {?name} with the blanks around the name removed, so "{? a }" and "{?a}" become the
// same entry once addParameters folds repeats.
QStringList parametersIn(const QString& text) {
    static const QRegularExpression param(QStringLiteral("\\{\\?\\s*([^{}]+?)\\s*\\}"));
    QStringList out;
    for (auto it = param.globalMatch(text); it.hasNext();)
        out << QStringLiteral("{?%1}").arg(it.next().captured(1));
    return out;
}

// "VendorName, ShipDate newpage": the fields of a group and its options.
Group groupOf(const QString& text, const QString& file, int line) {
    // Commas are treated as blanks, so "A, B" and "A B" name the same two fields. "newpage" can
    // stand anywhere among them.
    Group g;
    g.line = line;
    for (QString word : QString(text)
                            .replace(QLatin1Char(','), QLatin1Char(' '))
                            .split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        if (word.compare(QLatin1String("newpage"), Qt::CaseInsensitive) == 0) {
            g.newPage = true;
            continue;
        }
        // One pair of braces around a field is removed. A brace left over after that, as in "{A",
        // is an error.
        if (word.startsWith(QLatin1Char('{')) && word.endsWith(QLatin1Char('}')))
            word = word.mid(1, word.size() - 2).trimmed();
        if (word.isEmpty() || word.contains(QLatin1Char('{')) || word.contains(QLatin1Char('}')))
            throw TemplateError(
                file, line,
                QStringLiteral("a group names its fields, not \"%1\"").arg(text.trimmed()));
        g.fields << word;
    }
    return g;
}

// Compares in order and without regard to case. groupSection uses it to match a footer to the
// innermost open header.
bool sameFields(const QStringList& a, const QStringList& b) {
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a.at(i).compare(b.at(i), Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

// The word matches in any case. An unknown word throws.
Prompt::Type promptTypeOf(const QString& word, const QString& file, int line) {
    const QString w = word.toLower();
    if (w == QLatin1String("date"))
        return Prompt::Type::Date;
    if (w == QLatin1String("number"))
        return Prompt::Type::Number;
    if (w == QLatin1String("text"))
        return Prompt::Type::Text;
    if (w == QLatin1String("list"))
        return Prompt::Type::List;
    if (w == QLatin1String("asset"))
        return Prompt::Type::Asset;
    throw TemplateError(
        file, line,
        QStringLiteral("unknown prompt type \"%1\" (date, number, text, list or asset)").arg(word));
}

// Used once per template: parse() adds to mT and to the section and group state as it goes.
class Parser {
public:
    // The path is stored in the template and named in every error.
    Parser(const QString& path) : mFile(path) { mT.path = path; }

    Template parse(const QString& text) {
        // Lines are split on \n and a trailing \r is removed from each, so CRLF files read the
        // same way. Line numbers are 1-based.
        const QStringList lines = text.split(QLatin1Char('\n'));
        QStringList query;
        for (int i = 0; i < lines.size(); ++i) {
            const int line = i + 1;
            QString raw = lines.at(i);
            if (raw.endsWith(QLatin1Char('\r')))
                raw.chop(1);
            const QString trimmed = raw.trimmed();
            // Comments are recognised on the trimmed text. This applies inside [query] too, so a
            // query line that starts with # is dropped.
            if (trimmed.startsWith(QLatin1Char('#')))
                continue;
            // Section headers are checked before empty lines. simplified() lets "[page   header]"
            // match.
            if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
                section(trimmed.mid(1, trimmed.size() - 2).simplified(), line);
                continue;
            }
            if (trimmed.isEmpty())
                continue;
            switch (mSection) {
            case kNone:
                throw TemplateError(mFile, line, QStringLiteral("text before the first [section]"));
            case kReport:
                setting(trimmed, line);
                break;
            // Query lines are kept untrimmed, but blank lines were skipped above. queryLine is the
            // first query line, so errors can point into the query.
            case kQuery:
                if (mT.queryLine == 0)
                    mT.queryLine = line;
                query << raw;
                break;
            case kPrompts:
                prompt(trimmed, line);
                break;
            // Covers the five band kinds and the group header and footer sections.
            default:
                band().append(element(trimmed, line));
            }
        }
        mT.query = query.join(QLatin1Char('\n')).trimmed();
        // Only the innermost group still open is reported.
        if (!mOpen.isEmpty()) {
            const Group& g = mT.groups.at(mOpen.last());
            throw TemplateError(mFile, g.line,
                                QStringLiteral("the group %1 is not closed: [group footer %1] is "
                                               "missing")
                                    .arg(g.fields.join(QStringLiteral(", "))));
        }
        if (mT.query.isEmpty())
            throw TemplateError(mFile, 0, QStringLiteral("the template has no [query]"));
        // The group: setting's group is put first, as the outermost, ahead of every named group.
        // It needs a [group header] or a [detail] to show anything.
        if (!mT.group.isEmpty()) {
            if (mT.bands[int(BandKind::Detail)].isEmpty() && mSettingGroup.header.isEmpty())
                throw TemplateError(mFile, mT.groupLine,
                                    QStringLiteral("a group without [group header] or [detail]"));
            mT.groups.prepend(mSettingGroup);
        } else if (mSettingGroupLine > 0) {
            throw TemplateError(mFile, mSettingGroupLine,
                                QStringLiteral("a [group header] or [group footer] that names no "
                                               "field, and no group: setting"));
        }
        // Query parameters are added after those found in the bands, and only if they are not
        // already there, so band order comes first.
        addParameters(parametersIn(mT.query));
        return mT;
    }

private:
    // kNone to kPrompts must match the values in kSections. The two group values lie outside the
    // band kinds.
    static constexpr int kNone = -1, kReport = -2, kQuery = -3, kPrompts = -4;
    static constexpr int kGroupHeader = 100, kGroupFooter = 101;

    // Group sections go to the group being read, which is the setting's group when mGroup is -1.
    // Any other band section indexes mT.bands by its BandKind value.
    QList<Element>& band() {
        if (mSection == kGroupHeader || mSection == kGroupFooter) {
            Group& g = mGroup < 0 ? mSettingGroup : mT.groups[mGroup];
            return mSection == kGroupHeader ? g.header : g.footer;
        }
        return mT.bands[mSection];
    }
    // Gives each section and group its own key for column layouts. For example, the header of
    // named group 2 gives 100*1000+2+1 = 100003, and a fixed band with mGroup -1 gives its kind
    // times 1000.
    int bandKey() const { return mSection * 1000 + mGroup + 1; }

    // Group sections are recognised by prefix, and the rest is passed in its written case so field
    // names keep their spelling. Any other name must match exactly and may appear only once.
    // Entering one of them resets mGroup.
    void section(const QString& written, int line) {
        const QString name = written.toLower();
        for (const char* group : {"group header", "group footer"}) {
            const QString word = QLatin1String(group);
            if (name == word || name.startsWith(word + QLatin1Char(' '))) {
                groupSection(name.startsWith(QLatin1String("group header")),
                             written.mid(word.size()), line);
                return;
            }
        }
        for (const SectionName& s : kSections)
            if (name == QLatin1String(s.name)) {
                mSection = s.band;
                mGroup = -1;
                if (mSeen.contains(name))
                    throw TemplateError(mFile, line,
                                        QStringLiteral("[%1] appears a second time").arg(name));
                mSeen << name;
                return;
            }
        throw TemplateError(mFile, line, QStringLiteral("unknown section [%1]").arg(name));
    }

    // A named group header opens a group inside those open; its footer
    // closes it. Without a name they belong to the "group:" setting.
    void groupSection(bool header, const QString& rest, int line) {
        mSection = header ? kGroupHeader : kGroupFooter;
        const Group named = groupOf(rest, mFile, line);
        const QString kind =
            header ? QStringLiteral("group header") : QStringLiteral("group footer");
        // With no fields named, each of the two unnamed sections may appear once. The first one's
        // line is kept so that a missing group: setting can be reported.
        if (named.fields.isEmpty()) {
            if (named.newPage)
                throw TemplateError(mFile, line,
                                    QStringLiteral("newpage belongs to the group: setting here"));
            if (mSeen.contains(kind))
                throw TemplateError(mFile, line,
                                    QStringLiteral("[%1] appears a second time").arg(kind));
            mSeen << kind;
            mGroup = -1;
            if (mSettingGroupLine == 0)
                mSettingGroupLine = line;
            return;
        }
        // A named header is added to groups in the order headers appear, and it is pushed onto the
        // open stack.
        if (header) {
            mT.groups.append(named);
            mGroup = int(mT.groups.size()) - 1;
            mOpen.append(mGroup);
            return;
        }
        // A footer must name the same fields as the innermost open group. Its lines then go to
        // that group, which is taken off the stack.
        if (mOpen.isEmpty())
            throw TemplateError(mFile, line,
                                QStringLiteral("[group footer %1] closes no open group")
                                    .arg(named.fields.join(QStringLiteral(", "))));
        const Group& open = mT.groups.at(mOpen.last());
        if (!sameFields(open.fields, named.fields))
            throw TemplateError(mFile, line,
                                QStringLiteral("[group footer %1] comes before the group %2 "
                                               "(line %3) is closed")
                                    .arg(named.fields.join(QStringLiteral(", ")),
                                         open.fields.join(QStringLiteral(", ")))
                                    .arg(open.line));
        mGroup = mOpen.takeLast();
    }

    // Reads "name type [default=...]: caption". The name may be written as {?name}. If default= is
    // given more than once, the last one wins, and its value keeps its case.
    void prompt(const QString& text, int line) {
        const int colon = text.indexOf(QLatin1Char(':'));
        const QStringList words =
            (colon < 0 ? text : text.left(colon)).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (colon < 0 || words.size() < 2)
            throw TemplateError(mFile, line,
                                QStringLiteral("a prompt is written name type: caption"));
        Prompt p;
        p.line = line;
        p.name = words.at(0);
        if (p.name.startsWith(QLatin1String("{?")) && p.name.endsWith(QLatin1Char('}')))
            p.name = p.name.mid(2, p.name.size() - 3).trimmed();
        p.type = promptTypeOf(words.at(1), mFile, line);
        for (const QString& word : words.mid(2)) {
            if (!word.startsWith(QLatin1String("default="), Qt::CaseInsensitive))
                throw TemplateError(mFile, line, QStringLiteral("unknown word \"%1\"").arg(word));
            p.defaultValue = word.mid(8);
        }
        // For a list prompt, the text after the first '|' is its query and the text before it is
        // the caption. An empty caption falls back to the name.
        QString rest = text.mid(colon + 1).trimmed();
        if (p.type == Prompt::Type::List) {
            const int bar = rest.indexOf(QLatin1Char('|'));
            if (bar < 0 || rest.mid(bar + 1).trimmed().isEmpty())
                throw TemplateError(mFile, line,
                                    QStringLiteral("a list prompt is written name list: caption | "
                                                   "select ..."));
            p.listQuery = rest.mid(bar + 1).trimmed();
            rest = rest.left(bar).trimmed();
        }
        p.caption = rest.isEmpty() ? p.name : rest;
        // The default is tried against a fixed day only to check that it can be read. The real day
        // is used later.
        if (p.type == Prompt::Type::Date && !p.defaultValue.isEmpty() &&
            !defaultDate(p.defaultValue, QDate(2000, 1, 1)).isValid())
            throw TemplateError(mFile, line,
                                QStringLiteral("a date prompt's default is today, yesterday, "
                                               "first-of-month, first-of-last-month, "
                                               "last-of-last-month, first-of-year or a date "
                                               "yyyy-mm-dd, not \"%1\"")
                                    .arg(p.defaultValue));
        // Names are compared without regard to case and may be written with or without {? }.
        if (mT.prompt(p.name))
            throw TemplateError(
                mFile, line, QStringLiteral("the prompt %1 is declared a second time").arg(p.name));
        mT.prompts << p;
    }

    // Keys match in any case, and the value is trimmed. Unknown keys throw.
    void setting(const QString& text, int line) {
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw TemplateError(mFile, line, QStringLiteral("a setting is written name: value"));
        const QString key = text.left(colon).trimmed().toLower();
        const QString value = text.mid(colon + 1).trimmed();
        if (key == QLatin1String("title")) {
            mT.title = value;
        } else if (key == QLatin1String("group")) {
            // The raw value is kept in mT.group, and its fields and newpage go to the setting's
            // group.
            mT.group = value;
            mT.groupLine = line;
            const Group g = groupOf(value, mFile, line);
            mSettingGroup.fields = g.fields;
            mSettingGroup.newPage = g.newPage;
            mSettingGroup.line = line;
            if (g.fields.isEmpty())
                throw TemplateError(mFile, line, QStringLiteral("group: names no field"));
        } else if (key == QLatin1String("orientation")) {
            if (value.compare(QLatin1String("landscape"), Qt::CaseInsensitive) == 0)
                mT.landscape = true;
            else if (value.compare(QLatin1String("portrait"), Qt::CaseInsensitive) == 0)
                mT.landscape = false;
            else
                throw TemplateError(mFile, line,
                                    QStringLiteral("orientation is portrait or landscape"));
        } else if (key == QLatin1String("paper")) {
            mT.paper = paperOf(value, mFile, line);
        } else if (key == QLatin1String("margin")) {
            mT.marginMm = numberOf(value, QStringLiteral("margin"), mFile, line);
        } else if (key == QLatin1String("font")) {
            mT.fontFamily = value;
        } else if (key == QLatin1String("size")) {
            mT.fontSize = numberOf(value, QStringLiteral("size"), mFile, line);
            // numberOf allows zero, so the font size is also checked for 1 or more.
            if (mT.fontSize < 1)
                throw TemplateError(mFile, line, QStringLiteral("size must be 1 or more"));
        } else if (key == QLatin1String("columns")) {
            // This is the layout for rows in any band without its own columns: line. Only rows
            // read after this setting see it.
            mColumns = columnsOf(value, mFile, line);
        } else {
            throw TemplateError(mFile, line, QStringLiteral("unknown setting \"%1\"").arg(key));
        }
    }

    Element element(const QString& text, int line) {
        const Head h = splitHead(text);
        Element e;
        e.line = line;
        const auto noContent = [&] {
            if (h.hasContent)
                throw TemplateError(
                    mFile, line,
                    QStringLiteral("\"%1\" takes no text after a colon").arg(h.keyword));
        };
        // Sets the layout for rows that come later in this band and this group. It replaces the
        // [report] columns for them.
        if (h.keyword == QLatin1String("columns")) {
            mBandColumns[bandKey()] = columnsOf(h.content, mFile, line);
            e.kind = Element::Kind::Space; // takes no room
            return e;
        }
        if (h.keyword == QLatin1String("text")) {
            e.kind = Element::Kind::Text;
            e.style = styleOf(h.words, mFile, line);
            e.cells << parseText(h.content, mFile, line);
        } else if (h.keyword == QLatin1String("row")) {
            e.kind = Element::Kind::Row;
            e.style = styleOf(h.words, mFile, line);
            // Cells are split on every '|', even one inside braces. Fewer cells than columns is
            // allowed, so "a | b" under three columns leaves the last one empty.
            e.columns = mBandColumns.value(bandKey(), mColumns);
            if (e.columns.isEmpty())
                throw TemplateError(mFile, line, QStringLiteral("a row before any columns:"));
            const QStringList cells = h.content.split(QLatin1Char('|'));
            if (cells.size() > e.columns.size())
                throw TemplateError(mFile, line,
                                    QStringLiteral("%1 cells for %2 columns")
                                        .arg(cells.size())
                                        .arg(e.columns.size()));
            for (const QString& cell : cells)
                e.cells << parseText(cell.trimmed(), mFile, line);
        } else if (h.keyword == QLatin1String("rule") || h.keyword == QLatin1String("space")) {
            noContent();
            const bool rule = h.keyword == QLatin1String("rule");
            e.kind = rule ? Element::Kind::Rule : Element::Kind::Space;
            if (h.words.size() > 1)
                throw TemplateError(mFile, line,
                                    QStringLiteral("\"%1\" takes one number").arg(h.keyword));
            // With no number, a rule gets 0.5 and a space gets 6.
            e.amount = h.words.isEmpty() ? (rule ? 0.5 : 6)
                                         : numberOf(h.words.at(0), h.keyword, mFile, line);
        } else if (h.keyword == QLatin1String("image")) {
            e.kind = Element::Kind::Image;
            // The height is 20 unless height= is given. The text after the colon is the image's
            // file name, kept as written.
            e.amount = 20;
            for (const QString& word : h.words) {
                if (word.startsWith(QLatin1String("height="), Qt::CaseInsensitive))
                    e.amount = numberOf(word.mid(7), QStringLiteral("height"), mFile, line);
                else if (!alignOf(word, &e.style.align))
                    throw TemplateError(mFile, line,
                                        QStringLiteral("unknown word \"%1\"").arg(word));
            }
            e.file = h.content.trimmed();
            if (e.file.isEmpty())
                throw TemplateError(mFile, line, QStringLiteral("image: names no file"));
        } else if (h.keyword == QLatin1String("barcode")) {
            e.kind = Element::Kind::Barcode;
            e.amount = 0;
            for (const QString& word : h.words) {
                const QString w = word.toLower();
                if (w.startsWith(QLatin1String("height=")))
                    e.amount = numberOf(w.mid(7), QStringLiteral("height"), mFile, line);
                else if (w == QLatin1String("code128"))
                    e.symbology = Element::Symbology::Code128;
                else if (w == QLatin1String("qr"))
                    e.symbology = Element::Symbology::QrCode;
                else if (!alignOf(w, &e.style.align))
                    throw TemplateError(mFile, line,
                                        QStringLiteral("unknown word \"%1\"").arg(word));
            }
            // The default height is set after the loop, so it follows the symbology whatever order
            // the words come in: 20 for QR and 10 otherwise.
            if (e.amount <= 0)
                e.amount = e.symbology == Element::Symbology::QrCode ? 20 : 10;
            if (h.content.trimmed().isEmpty())
                throw TemplateError(mFile, line, QStringLiteral("barcode: has no text"));
            e.cells << parseText(h.content.trimmed(), mFile, line);
        } else {
            throw TemplateError(mFile, line,
                                QStringLiteral("a band line starts with text, row, columns, "
                                               "rule, space, image or barcode, not \"%1\"")
                                    .arg(h.keyword));
        }
        // Parameters used in the element's cells are registered in the same {?name} form as those
        // from the query, so repeats fold.
        for (const Text& cell : e.cells)
            for (const Segment& s : cell)
                if (s.kind == Segment::Kind::Parameter)
                    addParameters({QStringLiteral("{?%1}").arg(s.text)});
        return e;
    }

    // Drops names already known, compared without regard to case. The first spelling and its
    // position are kept.
    void addParameters(const QStringList& names) {
        for (const QString& n : names) {
            bool known = false;
            for (const QString& p : mT.parameters)
                known = known || p.compare(n, Qt::CaseInsensitive) == 0;
            if (!known)
                mT.parameters << n;
        }
    }

    QString mFile;
    Template mT;
    int mSection = kNone;
    // Lower-case names of the sections already entered, including the unnamed group header and
    // footer, to refuse repeats.
    QStringList mSeen;
    // Layout from the [report] columns: setting.
    QList<Column> mColumns;
    // Layouts from columns: lines inside bands, keyed by bandKey().
    QHash<int, QList<Column>> mBandColumns;
    int mGroup = -1;           // the group whose header or footer is read; -1: the setting's
    QList<int> mOpen;          // named groups whose footer has not come yet, outermost first
    Group mSettingGroup;       // the "group:" setting's, with [group header] and [group footer]
    int mSettingGroupLine = 0; // the first of those two sections
};

} // namespace

// "{{" and "}}" stand for literal braces, and a field runs from a { to the next }. Literal
// characters gather into one segment, which is flushed before each field and at the end. For
// example, "Total: {Count} {{x}}" gives "Total: ", a Count segment and " {x}". Empty text gives an
// empty list.
Text parseText(const QString& text, const QString& file, int line) {
    Text out;
    QString literal;
    const auto flush = [&] {
        if (!literal.isEmpty()) {
            Segment s;
            s.text = literal;
            out << s;
            literal.clear();
        }
    };
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c == QLatin1Char('{') || c == QLatin1Char('}')) && i + 1 < text.size() &&
            text.at(i + 1) == c) {
            literal += c;
            ++i;
        } else if (c == QLatin1Char('{')) {
            const int close = text.indexOf(QLatin1Char('}'), i);
            const int nested = text.indexOf(QLatin1Char('{'), i + 1);
            // A second { before the closing } is refused rather than nested.
            if (close < 0 || (nested >= 0 && nested < close))
                throw TemplateError(file, line, QStringLiteral("a { is not closed"));
            flush();
            out << fieldSegment(text.mid(i + 1, close - i - 1), file, line);
            i = close;
        } else if (c == QLatin1Char('}')) {
            throw TemplateError(file, line, QStringLiteral("a } has no {"));
        } else {
            literal += c;
        }
    }
    flush();
    return out;
}

// Accepts a name or {?name}, compared without regard to case, and returns the first match or null.
// The pointer is into prompts.
const Prompt* Template::prompt(const QString& written) const {
    QString name = written.trimmed();
    if (name.startsWith(QLatin1String("{?")) && name.endsWith(QLatin1Char('}')))
        name = name.mid(2, name.size() - 3).trimmed();
    for (const Prompt& p : prompts)
        if (p.name.compare(name, Qt::CaseInsensitive) == 0)
            return &p;
    return nullptr;
}

// Lists the fixed bands in kind order, then each group's header and footer. The pointers are into
// this template.
QList<QList<Element>*> Template::allBands() {
    QList<QList<Element>*> out;
    for (auto& band : bands)
        out << &band;
    for (Group& g : groups)
        out << &g.header << &g.footer;
    return out;
}

QList<const QList<Element>*> Template::allBands() const {
    QList<const QList<Element>*> out;
    for (const auto& band : bands)
        out << &band;
    for (const Group& g : groups)
        out << &g.header << &g.footer;
    return out;
}

// Month words count from the first of the current month. For any day in March, first-of-last-month
// is the first of February and last-of-last-month is the last day of February.
QDate defaultDate(const QString& word, const QDate& today) {
    const QString w = word.trimmed().toLower();
    const QDate month(today.year(), today.month(), 1);
    if (w.isEmpty() || w == QLatin1String("today"))
        return today;
    if (w == QLatin1String("yesterday"))
        return today.addDays(-1);
    if (w == QLatin1String("first-of-month"))
        return month;
    if (w == QLatin1String("first-of-last-month"))
        return month.addMonths(-1);
    if (w == QLatin1String("last-of-last-month"))
        return month.addDays(-1);
    if (w == QLatin1String("first-of-year"))
        return QDate(today.year(), 1, 1);
    // Anything else must be yyyy-mm-dd. Otherwise an invalid QDate comes back, which prompt()
    // treats as an unreadable default.
    return QDate::fromString(w, Qt::ISODate);
}

// A new Parser is used for each call, so no state carries over from one template to the next.
Template parseTemplate(const QString& text, const QString& path) {
    return Parser(path).parse(text);
}

Template readTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(path, 0, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    // The byte-order mark is not whitespace to trimmed(), so removing it lets a first line such as
    // [report] still start with its bracket.
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parseTemplate(text, path);
}

} // namespace report
