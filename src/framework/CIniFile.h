#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

// An INI file in memory: "[Section]" headers and "key=value" lines. Section
// and key names match without regard to case, the first of duplicate keys
// wins. Lines that are neither (comments, blanks, garbage) are kept as they
// are and written back unchanged. Values with line breaks cannot be stored.
class CIniFile
{
public:
    // Replaces the content; UTF-8, "\r\n" or "\n" line ends, a BOM is dropped.
    void Parse(const QByteArray& bytes);
    QByteArray ToBytes() const;

    // False (and empty content) when the file cannot be read; a missing file is empty.
    bool Load(const QString& path);
    // Written atomically; raises CFileException.
    void Save(const QString& path) const;

    bool Contains(const QString& section, const QString& key) const;
    QString GetString(const QString& section, const QString& key, const QString& fallback = QString()) const;
    // False when the value holds a line break or the names cannot be written.
    bool SetString(const QString& section, const QString& key, const QString& value);
    void RemoveKey(const QString& section, const QString& key);

private:
    struct Line
    {
        QString raw;    // the text as read, for lines that are not entries
        QString key;    // empty for lines that are not entries
        QString value;
    };
    struct Section
    {
        QString name;
        QString header;  // the header line as read; empty for the lines before the first header
        std::vector<Line> lines;
    };

    const Line* findEntry(const QString& section, const QString& key) const;
    Section& sectionFor(const QString& name);
    static bool parseEntry(const QString& text, Line& line);

    std::vector<Section> m_sections;
};
