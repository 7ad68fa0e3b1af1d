#include "extract/XmlText.h"

#include "extract/ExtractError.h"
#include "extract/TextCollector.h"

#include <QString>
#include <QXmlStreamEntityResolver>
#include <QXmlStreamReader>

#include <algorithm>
#include <vector>

namespace {

using Names = std::vector<QLatin1StringView>;

// How a dialect keeps its text. Character data counts only inside a text
// element and outside every skipped one.
struct XmlRules
{
    Names text;
    Names paragraphs;  // a line break after each
    Names lineBreaks;  // a line break in place
    Names tabs;  // a tab in place
    Names skipped;  // nothing inside counts
    Names blanks;  // as many blanks as the attribute c says (text:s), at least one
    bool collapseSpaces = false;  // HTML: runs of white space read as one blank
};

constexpr QLatin1StringView operator""_l1(const char* text, std::size_t size)
{
    return QLatin1StringView(text, static_cast<qsizetype>(size));
}

const XmlRules& rulesFor(XmlDialect dialect)
{
    // OpenDocument: text:s stands for blanks and is handled on its own;
    // deleted text of tracked changes is no text of the document.
    static const XmlRules openDocument{
        {"p"_l1, "h"_l1}, {"p"_l1, "h"_l1}, {"line-break"_l1}, {"tab"_l1}, {"tracked-changes"_l1}, {"s"_l1}};
    // Word: properties hold tab stops (w:tab too); mc:Fallback repeats the
    // text of a text box.
    static const XmlRules word{{"t"_l1}, {"p"_l1}, {"br"_l1, "cr"_l1}, {"tab"_l1, "ptab"_l1},
                               {"pPr"_l1, "rPr"_l1, "Fallback"_l1}, {}};
    // Phonetic runs (rPh) spell a string again.
    static const XmlRules sharedStrings{{"t"_l1}, {"si"_l1}, {}, {}, {"rPh"_l1}, {}};
    static const XmlRules worksheet{{"t"_l1}, {"is"_l1}, {}, {}, {"rPh"_l1}, {}};
    static const XmlRules slide{{"t"_l1}, {"p"_l1}, {"br"_l1}, {}, {"Fallback"_l1}, {}};
    static const XmlRules xhtml{{"body"_l1},
                                {"p"_l1, "div"_l1, "h1"_l1, "h2"_l1, "h3"_l1, "h4"_l1, "h5"_l1, "h6"_l1, "li"_l1,
                                 "dt"_l1, "dd"_l1, "tr"_l1, "td"_l1, "th"_l1, "blockquote"_l1, "pre"_l1,
                                 "section"_l1, "caption"_l1, "figcaption"_l1},
                                {"br"_l1},
                                {},
                                {"script"_l1, "style"_l1},
                                {},
                                true};
    switch (dialect) {
    case XmlDialect::OpenDocument: return openDocument;
    case XmlDialect::WordProcessing: return word;
    case XmlDialect::SharedStrings: return sharedStrings;
    case XmlDialect::Worksheet: return worksheet;
    case XmlDialect::Slide: return slide;
    case XmlDialect::Xhtml: break;
    }
    return xhtml;
}

QString collapsedSpaces(QStringView characters)
{
    QString collapsed;
    collapsed.reserve(characters.size());
    bool afterSpace = false;
    for (const QChar unit : characters) {
        if (!unit.isSpace())
            collapsed += unit;
        else if (!afterSpace)
            collapsed += u' ';
        afterSpace = unit.isSpace();
    }
    return collapsed;
}

bool isIn(const Names& names, QStringView name)
{
    return std::any_of(names.begin(), names.end(), [name](QLatin1StringView each) { return name == each; });
}

// XHTML chapters use HTML's named characters without declaring them.
class HtmlEntities : public QXmlStreamEntityResolver
{
public:
    QString resolveUndeclaredEntity(const QString& name) override
    {
        static const struct
        {
            const char* name;
            char16_t unit;
        } entities[] = {{"nbsp", 0xA0},   {"auml", 0xE4},   {"ouml", 0xF6},   {"uuml", 0xFC},  {"Auml", 0xC4},
                        {"Ouml", 0xD6},   {"Uuml", 0xDC},   {"szlig", 0xDF},  {"shy", 0xAD},   {"ndash", 0x2013},
                        {"mdash", 0x2014}, {"hellip", 0x2026}, {"bdquo", 0x201E}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
                        {"laquo", 0xAB},  {"raquo", 0xBB},  {"euro", 0x20AC}, {"copy", 0xA9},  {"eacute", 0xE9}};
        for (const auto& entity : entities) {
            if (name == QLatin1StringView(entity.name))
                return QString(QChar(entity.unit));
        }
        // Any other name reads as a blank rather than losing the chapter.
        return QStringLiteral(" ");
    }
};

class XmlTextWalk
{
public:
    XmlTextWalk(const XmlRules& rules, TextCollector& text) : m_rules(rules), m_text(text) {}

    void Start(const QXmlStreamReader& reader);
    void End(QStringView name);
    void Characters(QStringView characters);

private:
    bool isCounting() const { return m_textDepth > 0 && m_skipDepth == 0; }
    void appendBlanks(const QXmlStreamAttributes& attributes);

    const XmlRules& m_rules;
    TextCollector& m_text;
    int m_textDepth = 0;
    int m_skipDepth = 0;
};

void XmlTextWalk::Start(const QXmlStreamReader& reader)
{
    const QStringView name = reader.name();
    if (m_skipDepth > 0 || isIn(m_rules.skipped, name)) {
        ++m_skipDepth;
        return;
    }
    if (isIn(m_rules.text, name))
        ++m_textDepth;
    // Word keeps tabs and breaks beside its text elements, not inside.
    // A paragraph inside another (a note) must not run into its text.
    if (isIn(m_rules.lineBreaks, name) || isIn(m_rules.paragraphs, name))
        m_text.BreakLine();
    else if (isIn(m_rules.tabs, name))
        m_text.Append(std::string_view("\t"));
    else if (isIn(m_rules.blanks, name))
        appendBlanks(reader.attributes());
}

void XmlTextWalk::appendBlanks(const QXmlStreamAttributes& attributes)
{
    int count = 1;
    for (const QXmlStreamAttribute& attribute : attributes) {
        if (attribute.name() == u"c")
            count = std::max(1, attribute.value().toInt());
    }
    // The text limit ends a count of millions.
    for (int i = 0; i < count; ++i)
        m_text.Append(std::string_view(" "));
}

void XmlTextWalk::End(QStringView name)
{
    if (m_skipDepth > 0) {
        --m_skipDepth;
        return;
    }
    if (isIn(m_rules.paragraphs, name))
        m_text.BreakLine();
    if (isIn(m_rules.text, name))
        --m_textDepth;
}

void XmlTextWalk::Characters(QStringView characters)
{
    if (isCounting())
        m_text.Append(m_rules.collapseSpaces ? collapsedSpaces(characters) : characters.toString());
}

}  // namespace

void ExtractXmlText(QByteArrayView xml, XmlDialect dialect, TextCollector& text)
{
    // The reader keeps the array; the bytes outlive it.
    QXmlStreamReader reader(QByteArray::fromRawData(xml.data(), xml.size()));
    HtmlEntities entities;
    if (dialect == XmlDialect::Xhtml)
        reader.setEntityResolver(&entities);
    XmlTextWalk walk(rulesFor(dialect), text);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement: walk.Start(reader); break;
        case QXmlStreamReader::EndElement: walk.End(reader.name()); break;
        case QXmlStreamReader::Characters: walk.Characters(reader.text()); break;
        default: break;
        }
    }
    if (reader.hasError())
        throw ExtractError(DocumentFailure::Damaged);
}
