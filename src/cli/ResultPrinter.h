#pragma once

#include "cli/CellEscaping.h"
#include "cli/OutputFormat.h"
#include "engine/RunSink.h"
#include "model/ResultRow.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <vector>

class ConsoleFeedback;

// The command-line front end's sink of a run: keeps the result rows as the
// result list would (sorted as the run ends), writes each error row at once
// and passes the progress on to the console.
class ResultPrinter : public RunSink
{
public:
    // errorEscaping: Terminal when errors is one.
    ResultPrinter(ConsoleFeedback& feedback, std::FILE* errors, Escaping errorEscaping = Escaping::Cells);

    void onStarted(const RunStart& start) override;
    void onResults(std::span<const CSearchErgebnis> results) override;
    void onErrors(std::span<const RunError> errors) override;
    void onStatus(const QString& directory) override;
    void onEntryCount(int entries) override;
    void onPhaseStarted(RunPhase phase, int total) override;
    void onProgress(int done, int total) override;
    void onPhaseEnded() override;
    void onFinished(const RunSummary& summary) override;

    // The rows in the present order (escaping: Terminal when out is one).
    // Tsv: one tab-separated line per row, leaving out other paths of files
    // listed before them (hard links, bind mounts), as ever; Csv and Json:
    // the window's export, every row. False when the stream could not take
    // them all (errno tells why).
    bool WriteRows(std::FILE* out, Escaping escaping = Escaping::Cells, OutputFormat format = OutputFormat::Tsv) const;

    // Appends the eight cells of a row, escaped, joined by tabs, ending in
    // '\n'. The first three cells carry the path's own bytes.
    static void AppendRow(QByteArray& out, const ResultRow& row);
    // The rows in the present order.
    const std::vector<ResultRow>& Rows() const { return m_rows; }

private:
    void WriteError(const RunError& error);
    using AppendRowFunction = std::function<void(QByteArray& out, const ResultRow& row, bool first)>;
    // head, the rows through append, tail; flushed in pieces.
    bool Stream(std::FILE* out, const QByteArray& head, const AppendRowFunction& append, const QByteArray& tail) const;

    ConsoleFeedback& m_feedback;
    std::FILE* m_errors;
    Escaping m_errorEscaping;
    std::vector<ResultRow> m_rows;
};
