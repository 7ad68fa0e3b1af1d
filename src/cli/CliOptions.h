#pragma once

#include "cli/OutputFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

struct CFormValues;

// What the command line asks for: a document to start from (optional) and
// the form fields to override, applied in the order given.
class CliOptions
{
public:
    // args: the raw arguments; values are decoded like file names. False for
    // bad usage, with a German message in error.
    bool Parse(const QList<QByteArray>& args, QString& error);
    // Defaults of a search without a document: a one-sided date range works.
    static void SetFreshDefaults(CFormValues& values);
    void ApplyOverrides(CFormValues& values) const;
    static QString HelpText();

    bool m_bHelp = false;
    QString m_strOpenPath;
    // The start directory's own bytes, when one was given.
    QByteArray m_nativeDirectory;
    // Threads that read files; 0 when not given (one per core).
    int m_nThreads = 0;
    OutputFormat m_format = OutputFormat::Tsv;
    // Print the matching lines of the found files instead of the rows.
    bool m_bLines = false;
    // Lines of context around each matching line (--context).
    int m_nContextLines = 0;

private:
    using Override = std::function<void(CFormValues&)>;
    bool ParseOption(const QString& name, const QByteArray* inlineValue, const QList<QByteArray>& args, int& index,
                     QString& error);
    bool ApplyValueOption(const QString& name, const QByteArray& nativeValue, QString& error);
    void AddExclusion(const QString& value);
    bool ApplyThreadsOption(const QString& value, QString& error);
    bool ApplyFormatOption(const QString& value, QString& error);
    bool ApplyContextOption(const QString& value, QString& error);
    bool ApplyDateOption(const QString& name, const QString& value, QString& error);
    bool ApplySizeOption(const QString& name, const QString& value, QString& error);
    bool ApplyFlagOption(const QString& name);

    std::vector<Override> m_overrides;
    bool m_bDirectoryGiven = false;
    bool m_bExcludeGiven = false;
};
