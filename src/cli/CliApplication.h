#pragma once

#include <QByteArray>
#include <QList>

#include <cstdio>

class CVaremoDoc;
struct CFormValues;

// varemo-cli: parses the options, runs one search and prints its rows.
// Exit codes: 0 after a run, 1 when validation stopped it (or the document
// could not be loaded), 2 on bad usage, 3 on an unexpected failure or when
// the output could not be written.
class CliApplication
{
public:
    CliApplication(std::FILE* out, std::FILE* errors) : m_out(out), m_errors(errors) {}

    // args: the raw arguments, without the program name.
    int Run(const QList<QByteArray>& args);

private:
    int RunChecked(const QList<QByteArray>& args);
    int Search(const CFormValues& values, const QByteArray& nativeDirectory, CVaremoDoc& document);
    int UsageError(const QString& message);
    // Reports the errno of a failed write to the output; returns 3.
    int OutputError();

    std::FILE* m_out;
    std::FILE* m_errors;
};
