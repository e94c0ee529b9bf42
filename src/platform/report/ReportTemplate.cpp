#include "ReportTemplate.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace report {

TemplateError::TemplateError(const QString& file, int line, const QString& message)
    : std::runtime_error(message.toStdString()), mFile(file), mMessage(message), mLine(line) {}

QString TemplateError::text() const {
    const QString name = QFileInfo(mFile).fileName();
    if (mLine > 0)
        return QStringLiteral("%1, line %2: %3").arg(name).arg(mLine).arg(mMessage);
    return QStringLiteral("%1: %2").arg(name, mMessage);
}

namespace {

struct SectionName {
    const char* name;
    int band; // -1: not a band
};

// -2: [report], -3: [query]
constexpr SectionName kSections[] = {
    {"report", -2},
    {"query", -3},
    {"report header", int(BandKind::ReportHeader)},
    {"page header", int(BandKind::PageHeader)},
    {"group header", int(BandKind::GroupHeader)},
    {"detail", int(BandKind::Detail)},
    {"group footer", int(BandKind::GroupFooter)},
    {"page footer", int(BandKind::PageFooter)},
    {"report footer", int(BandKind::ReportFooter)},
};

Segment::Format formatOf(const QString& name, bool* ok) {
    *ok = true;
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("date"))
        return Segment::Format::Date;
    if (n == QLatin1String("currency"))
        return Segment::Format::Currency;
    if (n == QLatin1String("number"))
        return Segment::Format::Number;
    *ok = n.isEmpty();
    return Segment::Format::Plain;
}

Segment fieldSegment(const QString& inner, const QString& file, int line) {
    Segment s;
    QString body = inner.trimmed();
    const int colon = body.lastIndexOf(QLatin1Char(':'));
    if (colon >= 0 && !body.startsWith(QLatin1Char('?'))) {
        bool ok = false;
        s.format = formatOf(body.mid(colon + 1), &ok);
        if (!ok)
            throw TemplateError(file, line,
                                QStringLiteral("unknown format \"%1\" (date, currency or number)")
                                    .arg(body.mid(colon + 1).trimmed()));
        body = body.left(colon).trimmed();
    }
    if (body.isEmpty())
        throw TemplateError(file, line, QStringLiteral("an empty field {}"));
    static const QRegularExpression sum(QStringLiteral("^sum\\s*\\(\\s*([^()]+?)\\s*\\)$"),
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
        if (s.format == Segment::Format::Plain)
            s.format = Segment::Format::Date;
    } else if (is("Title")) {
        s.kind = Segment::Kind::Title;
    } else if (is("Count")) {
        s.kind = Segment::Kind::Count;
    } else if (const auto m = sum.match(body); m.hasMatch()) {
        s.kind = Segment::Kind::Sum;
        s.text = m.captured(1);
    } else if (body.contains(QLatin1Char('(')) || body.contains(QLatin1Char(')'))) {
        throw TemplateError(file, line, QStringLiteral("unknown function {%1}").arg(body));
    } else {
        s.kind = Segment::Kind::Field;
        s.text = body;
    }
    return s;
}

struct Head {
    QString keyword;
    QStringList words;
    QString content;
    bool hasContent = false;
};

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

double numberOf(const QString& text, const QString& what, const QString& file, int line) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || v < 0)
        throw TemplateError(file, line,
                            QStringLiteral("%1 must be a number, not \"%2\"").arg(what, text));
    return v;
}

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

Style styleOf(const QStringList& words, const QString& file, int line) {
    Style s;
    for (const QString& word : words) {
        const QString w = word.toLower();
        if (w == QLatin1String("bold"))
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
    if (total > 100.0001)
        throw TemplateError(file, line,
                            QStringLiteral("the columns take %1 percent of the width").arg(total));
    return out;
}

QStringList parametersIn(const QString& text) {
    static const QRegularExpression param(QStringLiteral("\\{\\?\\s*([^{}]+?)\\s*\\}"));
    QStringList out;
    for (auto it = param.globalMatch(text); it.hasNext();)
        out << QStringLiteral("{?%1}").arg(it.next().captured(1));
    return out;
}

class Parser {
public:
    Parser(const QString& path) : mFile(path) { mT.path = path; }

    Template parse(const QString& text) {
        const QStringList lines = text.split(QLatin1Char('\n'));
        QStringList query;
        for (int i = 0; i < lines.size(); ++i) {
            const int line = i + 1;
            QString raw = lines.at(i);
            if (raw.endsWith(QLatin1Char('\r')))
                raw.chop(1);
            const QString trimmed = raw.trimmed();
            if (trimmed.startsWith(QLatin1Char('#')))
                continue;
            if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
                section(trimmed.mid(1, trimmed.size() - 2).simplified().toLower(), line);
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
            case kQuery:
                if (mT.queryLine == 0)
                    mT.queryLine = line;
                query << raw;
                break;
            default:
                mT.bands[mSection].append(element(trimmed, line));
            }
        }
        mT.query = query.join(QLatin1Char('\n')).trimmed();
        if (mT.query.isEmpty())
            throw TemplateError(mFile, 0, QStringLiteral("the template has no [query]"));
        if (!mT.group.isEmpty() && mT.bands[int(BandKind::Detail)].isEmpty() &&
            mT.bands[int(BandKind::GroupHeader)].isEmpty())
            throw TemplateError(mFile, mT.groupLine,
                                QStringLiteral("a group without [group header] or [detail]"));
        addParameters(parametersIn(mT.query));
        return mT;
    }

private:
    static constexpr int kNone = -1, kReport = -2, kQuery = -3;

    void section(const QString& name, int line) {
        for (const SectionName& s : kSections)
            if (name == QLatin1String(s.name)) {
                mSection = s.band;
                if (mSeen.contains(name))
                    throw TemplateError(mFile, line,
                                        QStringLiteral("[%1] appears a second time").arg(name));
                mSeen << name;
                return;
            }
        throw TemplateError(mFile, line, QStringLiteral("unknown section [%1]").arg(name));
    }

    void setting(const QString& text, int line) {
        const int colon = text.indexOf(QLatin1Char(':'));
        if (colon < 0)
            throw TemplateError(mFile, line, QStringLiteral("a setting is written name: value"));
        const QString key = text.left(colon).trimmed().toLower();
        const QString value = text.mid(colon + 1).trimmed();
        if (key == QLatin1String("title")) {
            mT.title = value;
        } else if (key == QLatin1String("group")) {
            mT.group = value;
            if (mT.group.startsWith(QLatin1Char('{')) && mT.group.endsWith(QLatin1Char('}')))
                mT.group = mT.group.mid(1, mT.group.size() - 2).trimmed();
            mT.groupLine = line;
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
            if (mT.fontSize < 1)
                throw TemplateError(mFile, line, QStringLiteral("size must be 1 or more"));
        } else if (key == QLatin1String("columns")) {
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
        if (h.keyword == QLatin1String("columns")) {
            mBandColumns[mSection] = columnsOf(h.content, mFile, line);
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
            e.columns = mBandColumns.value(mSection, mColumns);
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
            e.amount = h.words.isEmpty() ? (rule ? 0.5 : 6)
                                         : numberOf(h.words.at(0), h.keyword, mFile, line);
        } else if (h.keyword == QLatin1String("image")) {
            e.kind = Element::Kind::Image;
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
        } else {
            throw TemplateError(mFile, line,
                                QStringLiteral("a band line starts with text, row, columns, "
                                               "rule, space or image, not \"%1\"")
                                    .arg(h.keyword));
        }
        for (const Text& cell : e.cells)
            for (const Segment& s : cell)
                if (s.kind == Segment::Kind::Parameter)
                    addParameters({QStringLiteral("{?%1}").arg(s.text)});
        return e;
    }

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
    QStringList mSeen;
    QList<Column> mColumns;
    QHash<int, QList<Column>> mBandColumns;
};

} // namespace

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

Template parseTemplate(const QString& text, const QString& path) {
    return Parser(path).parse(text);
}

Template readTemplate(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw TemplateError(path, 0, QStringLiteral("cannot be read: %1").arg(file.errorString()));
    QString text = QString::fromUtf8(file.readAll());
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return parseTemplate(text, path);
}

} // namespace report
