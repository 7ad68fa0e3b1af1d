/*
 * Feeds small hand-written XML fragments to ExtractXmlText under each XmlDialect and checks the
 * exact text collected, line breaks included. textOf wraps the call with a TextCollector, while
 * odf and word add the root element and namespace declaration their dialect needs. The cases can
 * therefore hold just the interesting body. A second table checks that malformed or
 * entity-expanding input raises ExtractError with the Damaged failure.
 */
#include "extract/ExtractError.h"
#include "extract/TextCollector.h"
#include "extract/XmlText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Declarations that bind the ODF text and WordprocessingML namespace URIs; elements are matched by
// URI, as the case using prefix x shows.
constexpr const char* ODF = R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0")";
constexpr const char* WORD = R"(xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main")";

std::string textOf(const std::string& xml, XmlDialect dialect)
{
    // A cap of 1 << 20 bytes is far above any text these cases produce, so it never cuts a result
    // short.
    TextCollector text(1 << 20);
    ExtractXmlText(QByteArrayView(xml.data(), static_cast<qsizetype>(xml.size())), dialect, text);
    return text.Text();
}

std::string odf(const std::string& body)
{
    // office is bound to a dummy URI, and paragraphs are still found, so only the text namespace
    // has to match.
    return std::string("<office:text xmlns:office=\"o\" ") + ODF + ">" + body + "</office:text>";
}

std::string word(const std::string& body)
{
    return std::string("<w:body ") + WORD + ">" + body + "</w:body>";
}

TEST(XmlText, TakesTextOnlyWhereTheDialectKeepsIt)
{
    const struct
    {
        const char* name;
        std::string xml;
        XmlDialect dialect;
        std::string text;
    } cases[] = {
        {"blanks without a count are one", odf("<text:p>a<text:s/>b</text:p>"), XmlDialect::OpenDocument, "a b\n"},
        {"a count of blanks", odf("<text:p>a<text:s text:c=\"2\"/>b</text:p>"), XmlDialect::OpenDocument, "a  b\n"},
        {"text outside paragraphs is no text", odf("x<text:p>a</text:p>y"), XmlDialect::OpenDocument, "a\n"},
        {"a note inside a paragraph", odf("<text:p>a<text:note><text:p>n</text:p></text:note>b</text:p>"),
         XmlDialect::OpenDocument, "a\nn\nb\n"},
        {"empty paragraphs give no blank lines", odf("<text:p/><text:p>a</text:p><text:p/><text:p>b</text:p>"),
         XmlDialect::OpenDocument, "a\nb\n"},
        {"prefixes do not matter", "<x:p xmlns:x=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">a</x:p>",
         XmlDialect::OpenDocument, "a\n"},
        {"tab stops of a paragraph are no tabs",
         word("<w:p><w:pPr><w:tabs><w:tab w:pos=\"1\"/></w:tabs></w:pPr><w:r><w:t>a</w:t></w:r></w:p>"),
         XmlDialect::WordProcessing, "a\n"},
        {"text between runs is no text", word("<w:p>x<w:r><w:t>a</w:t></w:r>y</w:p>"), XmlDialect::WordProcessing,
         "a\n"},
        {"deleted text and field codes are left out",
         word("<w:p><w:r><w:delText>d</w:delText><w:instrText>f</w:instrText><w:t>a</w:t></w:r></w:p>"),
         XmlDialect::WordProcessing, "a\n"},
        {"the fallback of a text box is left out",
         word("<w:p xmlns:mc=\"m\"><mc:AlternateContent><mc:Choice><w:t>a</w:t></mc:Choice>"
              "<mc:Fallback><w:t>a</w:t></mc:Fallback></mc:AlternateContent></w:p>"),
         XmlDialect::WordProcessing, "a\n"},
        {"characters and entities", word("<w:p><w:r><w:t>&lt;&#228;&amp;&#x00DF;&gt;</w:t></w:r></w:p>"),
         XmlDialect::WordProcessing, "<ä&ß>\n"},
        {"CDATA is text", word("<w:p><w:r><w:t><![CDATA[a<b]]></w:t></w:r></w:p>"), XmlDialect::WordProcessing,
         "a<b\n"},
        {"shared strings, one per line", "<sst><si><t>a</t></si><si><r><t>b</t></r><r><t>c</t></r></si></sst>",
         XmlDialect::SharedStrings, "a\nbc\n"},
        {"only inline strings of a sheet", "<sheetData><c><v>1</v></c><c><is><t>a</t></is></c></sheetData>",
         XmlDialect::Worksheet, "a\n"},
        {"HTML: only the body, without scripts",
         "<html><head><title>t</title></head><body><p>a</p><script>s</script><style>c</style></body></html>",
         XmlDialect::Xhtml, "a\n"},
        {"HTML: white space collapses, line breaks break", "<body><p>a \n  b<br/>c</p></body>", XmlDialect::Xhtml,
         "a b\nc\n"},
        {"HTML: named characters without a DTD", "<body><p>K&auml;se&nbsp;&euro;&unbekannt;</p></body>",
         XmlDialect::Xhtml, "Käse € \n"},
    };
    // The whole output is compared, so a stray or missing newline fails just as wrong text would.
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        EXPECT_EQ(textOf(each.xml, each.dialect), each.text);
    }
}

TEST(XmlText, BrokenOrExplodingXmlIsDamaged)
{
    // Each entity level multiplies by ten: a is 10 characters and e is 100000, so six references
    // to e ask for 600000 characters from a few hundred bytes of input.
    const std::string laughs = "<!DOCTYPE d [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
                               "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">"
                               "<!ENTITY e \"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\">]><si><t>&e;&e;&e;&e;&e;&e;</t></si>";
    const struct
    {
        const char* name;
        std::string xml;
    } cases[] = {
        {"unclosed element", "<sst><si><t>a</t></si>"},
        {"mismatched end", "<sst><si></t></sst>"},
        {"not XML", "PK\x03\x04 binary"},
        {"entities that multiply past Qt's expansion limit", laughs},
    };
    for (const auto& each : cases) {
        SCOPED_TRACE(each.name);
        try {
            // Every broken case uses SharedStrings; the failure must surface as an ExtractError
            // rather than as partial text.
            textOf(each.xml, XmlDialect::SharedStrings);
            // Reached only when ExtractXmlText returned without throwing.
            ADD_FAILURE() << "no failure";
        } catch (const ExtractError& error) {
            EXPECT_EQ(error.failure(), DocumentFailure::Damaged);
        }
    }
}

}  // namespace
