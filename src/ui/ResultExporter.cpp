/*
 * Exports the result list, and on request the error list, to a file the user picks. Run drives the
 * sequence: get a path through m_choose, confirm replacing it, pick the format by suffix, ask
 * whether errors go along, then write. The three callbacks default to Qt dialogs in the
 * constructor, and SetDialogs swaps them, so every user interaction passes through them. With CSV
 * the errors go to a sibling file that is confirmed and written separately; with JSON they are
 * embedded in the one file.
 */
#include "ui/ResultExporter.h"

#include "document/ResultExport.h"
#include "framework/FileAccess.h"
#include "framework/StringTable.h"
#include "platform/FileError.h"
#include "ui/ErrorTableModel.h"
#include "ui/ReplaceQuestion.h"
#include "ui/ResultTableModel.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

namespace {

const QString JSON_SUFFIX = QStringLiteral(".json");
const QString CSV_SUFFIX = QStringLiteral(".csv");

bool askWithMessageBox(QWidget* parent, const QString& question)
{
    QMessageBox box(QMessageBox::Question, LoadString(IDS_APP_TITLE), question, QMessageBox::Yes | QMessageBox::No,
                    parent);
    // No is the default button, so pressing Enter alone never agrees.
    box.setDefaultButton(QMessageBox::No);
    return box.exec() == QMessageBox::Yes;
}

// "liste.csv" gives "liste.fehler.csv".
QString errorFilePath(const QString& path)
{
    // The suffix check ignores case, so "LISTE.CSV" gives "LISTE.fehler.csv". A path without .csv
    // keeps its whole name, so "liste.txt" gives "liste.txt.fehler.csv".
    const QString stem = path.endsWith(CSV_SUFFIX, Qt::CaseInsensitive) ? path.chopped(CSV_SUFFIX.size()) : path;
    return stem + QStringLiteral(".fehler") + CSV_SUFFIX;
}

std::vector<ExportedError> errorsOf(const ErrorTableModel& model)
{
    std::vector<ExportedError> errors;
    errors.reserve(static_cast<std::size_t>(model.RowCount()));
    for (int row = 0; row < model.RowCount(); ++row) {
        const ErrorTableModel::ErrorRow& error = model.Row(row);
        // The bytes go along only where the text does not give them back.
        const bool plain = error.m_nativePath == QFile::encodeName(error.m_strPath);
        errors.push_back({error.m_strPath, error.m_strText, plain ? QByteArray() : error.m_nativePath});
    }
    return errors;
}

}  // namespace

ResultExporter::ResultExporter(QWidget* parent, const ResultTableModel& results, const ErrorTableModel& errors)
    : m_parent(parent), m_results(results), m_errors(errors)
{
    m_choose = [this] { return ChooseWithDialog(); };
    m_ask = [parent](const QString& question) { return askWithMessageBox(parent, question); };
    m_tell = [parent](const QString& text) { QMessageBox::warning(parent, LoadString(IDS_APP_TITLE), text); };
}

void ResultExporter::SetDialogs(ChoosePath choose, AskYesNo ask, Tell tell)
{
    m_choose = std::move(choose);
    m_ask = std::move(ask);
    m_tell = std::move(tell);
}

QString ResultExporter::Run()
{
    const QString path = m_choose();
    // An empty path means the dialog was cancelled. A refused replace also ends the run with an
    // empty status.
    if (path.isEmpty() || !Confirm(path))
        return {};
    const bool json = path.endsWith(JSON_SUFFIX, Qt::CaseInsensitive);
    // The error file's name is fixed first so that the errors question can name it.
    const QString errorPath = json ? QString() : errorFilePath(path);
    // The question only comes up when there are errors; with none, nothing about errors is
    // written.
    const bool withErrors =
        m_errors.RowCount() > 0
        && m_ask(json ? LoadString(IDS_EXPORT_ERRORS_TOO).arg(m_errors.RowCount())
                      : LoadString(IDS_EXPORT_ERRORS_BESIDE).arg(m_errors.RowCount()).arg(errorPath));
    // The sibling file is confirmed before anything is written, so refusing it leaves both files
    // untouched.
    if (withErrors && !json && !Confirm(errorPath))
        return {};
    if (!Write(path, Results(json, withErrors)))
        return {};
    // If the results were written but the error file fails, the results stay and the run returns
    // empty after telling the failure.
    if (withErrors && !json && !Write(errorPath, ErrorsCsv(errorsOf(m_errors))))
        return {};
    // With CSV and errors the status names both files, e.g. "a.csv, a.fehler.csv"; otherwise only
    // the chosen path.
    return LoadString(IDS_EXPORTED).arg(withErrors && !json ? path + QStringLiteral(", ") + errorPath : path);
}

// The suffix follows the chosen type; the question before a replace names
// the file a link leads to, so the dialog's own is off.
QString ResultExporter::ChooseWithDialog() const
{
    QFileDialog dialog(m_parent, LoadString(IDS_MENU_EXPORT).remove(QStringLiteral(" ...")), QString(),
                       LoadString(IDS_EXPORT_FILTERS));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setDefaultSuffix(CSV_SUFFIX.mid(1));
    // Changing the filter changes the suffix added to names typed without one: a filter mentioning
    // .json gives json, any other gives csv.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog](const QString& filter) {
        dialog.setDefaultSuffix(filter.contains(JSON_SUFFIX) ? JSON_SUFFIX.mid(1) : CSV_SUFFIX.mid(1));
    });
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

bool ResultExporter::Confirm(const QString& path) const
{
    const QString question = ReplaceQuestion(path);
    // An empty question means no regular file is there to replace, so going ahead needs no answer.
    return question.isEmpty() || m_ask(question);
}

bool ResultExporter::Write(const QString& path, const QByteArray& bytes) const
{
    try {
        WriteFileAtomically(path, bytes);
        return true;
    } catch (const CFileException& failure) {
        m_tell(failure.GetDetailedMessage());
        return false;
    }
}

QByteArray ResultExporter::Results(bool json, bool withErrors) const
{
    QByteArray out = json ? JsonBegin() : QByteArray();
    if (!json)
        AppendCsvHeader(out);
    for (int row = 0; row < m_results.RowCount(); ++row) {
        if (json)
            AppendJsonRow(out, m_results.Row(row), row == 0);
        else
            AppendCsvRow(out, m_results.Row(row));
    }
    if (json) {
        const std::vector<ExportedError> errors = withErrors ? errorsOf(m_errors) : std::vector<ExportedError>();
        // JsonEnd learns whether any row was written, and gets the errors only when they were
        // requested; otherwise it gets null.
        out += JsonEnd(m_results.RowCount() > 0, withErrors ? &errors : nullptr);
    }
    return out;
}
