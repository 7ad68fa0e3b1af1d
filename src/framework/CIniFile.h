#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// An INI file in memory: "[Section]" headers and "key=value" lines. Section
// and key names match without regard to case, the first of duplicate keys
// wins. Every line that is not changed here (comments, blanks, garbage and
// other programs' entries, whatever their encoding) is written back byte for
// byte, with its own line end ("\r\n" or "\n"); a UTF-8 BOM stays. Values
// with line breaks cannot be stored.
class CIniFile
{
public:
    // Replaces the content; UTF-8, "\r\n" or "\n" line ends, a BOM is kept
    // aside. New lines take the line end of the first line.
    void Parse(const QByteArray& bytes);
    QByteArray ToBytes() const;

    // False (and empty content) when the file cannot be read, is no regular
    // file (a FIFO or device is never waited on or read) or is larger than
    // MAX_FILE_SIZE; a missing file is empty.
    bool Load(const QString& path);
    // Written atomically; raises CFileException.
    void Save(const QString& path) const;

    bool Contains(const QString& section, const QString& key) const;
    QString GetString(const QString& section, const QString& key, const QString& fallback = QString()) const;
    // False when the value holds a line break or the names cannot be written.
    bool SetString(const QString& section, const QString& key, const QString& value);
    void RemoveKey(const QString& section, const QString& key);

    // Far beyond any settings file; a larger one is not read into memory.
    static constexpr qint64 MAX_FILE_SIZE = 16 * 1024 * 1024;

private:
    struct Line
    {
        QByteArray raw;  // the line as written out, without its line end
        QString key;     // empty for lines that are not entries
        QString value;
        QByteArray end;  // its line end; empty: the file's own
    };
    struct Section
    {
        QString name;
        QByteArray header;  // the header line; empty for the lines before the first header
        std::vector<Line> lines;
        QByteArray headerEnd;
    };

    const Line* findEntry(const QString& section, const QString& key) const;
    Section& sectionFor(const QString& name);
    // Fills key and value when text is an entry.
    static void parseEntry(const QString& text, Line& line);

    QByteArray lineEnd(const QByteArray& end) const { return end.isEmpty() ? m_lineEnd : end; }

    std::vector<Section> m_sections;
    bool m_bBom = false;
    QByteArray m_lineEnd = "\n";
};
