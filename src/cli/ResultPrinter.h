#pragma once

#include "cli/CellEscaping.h"
#include "framework/CView.h"
#include "model/ResultRow.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <vector>

class ConsoleFeedback;

// The command-line front end's view of a run: keeps the result rows as the
// result list would (sorted by HINT_SORT) and writes each error row at once.
class ResultPrinter : public CView
{
public:
    // errorEscaping: Terminal when errors is one.
    ResultPrinter(ConsoleFeedback& feedback, std::FILE* errors, Escaping errorEscaping = Escaping::Cells);

    void OnUpdate(CView* sender, int code, CObject* hint) override;

    // One tab-separated line per row, in the present order (escaping:
    // Terminal when out is one). False when the stream could not take them
    // all (errno tells why).
    bool WriteRows(std::FILE* out, Escaping escaping = Escaping::Cells) const;

    // Appends the eight cells of a row, escaped, joined by tabs, ending in
    // '\n'. The first three cells carry the path's own bytes.
    static void AppendRow(QByteArray& out, const ResultRow& row);

private:
    void AddRow(const CHint& hint);
    void WriteError(const CHint& hint);

    ConsoleFeedback& m_feedback;
    std::FILE* m_errors;
    Escaping m_errorEscaping;
    std::vector<ResultRow> m_rows;
};
