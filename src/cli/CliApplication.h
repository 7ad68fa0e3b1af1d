#pragma once

#include "cli/CellEscaping.h"

#include <QByteArray>
#include <QList>

#include <cstdio>

class CliOptions;
struct CFormValues;

// varemo-cli: parses the options, runs one search and prints its rows.
// Exit codes: 0 after a run, 1 when validation stopped it (or the document
// could not be loaded), 2 on bad usage, 3 on an unexpected failure or when
// the output could not be written. A reader that closes the output early
// (`| head -1`) is no failure: the program ends quietly with 0.
class CliApplication
{
public:
    CliApplication(std::FILE* out, std::FILE* errors) : m_out(out), m_errors(errors) {}

    // args: the raw arguments, without the program name.
    int Run(const QList<QByteArray>& args);

private:
    int RunChecked(const QList<QByteArray>& args);
    // The start directory's bytes, the threads and the output format come
    // from the options.
    int Search(const CFormValues& values, const CliOptions& options);
    int UsageError(const QString& message);
    // Reports the errno of a failed write to the output; returns 3, or 0
    // without a word when the reader has gone (EPIPE).
    int OutputError();
    // Terminal when stream is one.
    static Escaping EscapingFor(std::FILE* stream);
    // Writes a line of text to the error stream, escaped for a terminal.
    void PrintError(const QString& text);

    std::FILE* m_out;
    std::FILE* m_errors;
};
