#pragma once

#include <QString>

#include <functional>

class ErrorTableModel;
class QWidget;
class ResultTableModel;

// "Ergebnisse exportieren ...": writes the result list in its present order
// as CSV or JSON (ResultExport), by the name's suffix (.json, else CSV), and
// on request the error list too: in JSON as its "fehler" array, as CSV into
// a second file beside the first ("<name>.fehler.csv"). Files are written
// as documents are saved (WriteFileAtomically); a file that would be
// replaced is asked about first, naming the file a link leads to.
class ResultExporter
{
public:
    // The dialogs; tests put their own in. ChoosePath gives an empty text
    // when the user cancels.
    using ChoosePath = std::function<QString()>;
    using AskYesNo = std::function<bool(const QString& question)>;
    using Tell = std::function<void(const QString& text)>;

    ResultExporter(QWidget* parent, const ResultTableModel& results, const ErrorTableModel& errors);
    void SetDialogs(ChoosePath choose, AskYesNo ask, Tell tell);

    // Asks for the file and writes; the status text tells where to, or
    // nothing when the user cancelled or a write failed (told).
    QString Run();

private:
    QString ChooseWithDialog() const;
    bool Confirm(const QString& path) const;
    bool Write(const QString& path, const QByteArray& bytes) const;
    QByteArray Results(bool json, bool withErrors) const;

    QWidget* m_parent;
    const ResultTableModel& m_results;
    const ErrorTableModel& m_errors;
    ChoosePath m_choose;
    AskYesNo m_ask;
    Tell m_tell;
};
