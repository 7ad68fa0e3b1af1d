#pragma once

#include <QByteArrayView>

class TextCollector;

// The XML parts documents keep their text in, each with its own elements.
enum class XmlDialect {
    OpenDocument,  // content.xml, styles.xml
    WordProcessing,  // word/document.xml, headers, footers, notes
    SharedStrings,  // xl/sharedStrings.xml
    Worksheet,  // inline strings of xl/worksheets/*.xml
    Slide,  // ppt/slides/*.xml
    Xhtml,  // the chapters of an EPUB
};

// Appends the text of one XML part in document order, with a line break
// after every paragraph, cell or list item. Elements are known by their
// local names: the prefixes a producer picks do not matter, and drawing
// text (a:t) inside a word-processing part counts too. No external entity
// is loaded; internal ones expand within Qt's expansion limit. A part that
// is not well-formed raises Damaged (ExtractError).
void ExtractXmlText(QByteArrayView xml, XmlDialect dialect, TextCollector& text);
