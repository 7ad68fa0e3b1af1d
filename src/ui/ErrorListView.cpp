/*
 * Shows the error model in a table: the constructor wires model, column widening and double-click
 * reveal and registers with the document; Enter, double click and the show command open the row's
 * file in the file manager, and Copy puts the selected paths on the clipboard.
 */
#include "ui/ErrorListView.h"

#include "document/CVaremoDoc.h"
#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "ui/ErrorTableModel.h"
#include "ui/LaunchFailureText.h"
#include "util/ColumnWidener.h"
#include "util/FileLauncher.h"
#include "util/RowToReveal.h"
#include "util/SetReportStyle.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>

ErrorListView::ErrorListView(CVaremoDoc& doc, QWidget* parent)
    : QTableView(parent), m_doc(doc), m_pModel(new ErrorTableModel(this))
{
    setObjectName(QStringLiteral("ErrorListView"));
    setAccessibleName(LoadString(IDS_ERROR_LIST_NAME));
    // The model is set before the widener is built, because the widener connects to the view's
    // model in its constructor.
    setModel(m_pModel);
    SetReportStyle(this);
    m_pWidener = new ColumnWidener(this, [this](int row, int column) { return m_pModel->CellText(row, column); });
    connect(this, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { ShowInExplorer(index.row()); });
    m_doc.AddView(this);
    OnInitialUpdate();
}

void ErrorListView::OnInitialUpdate()
{
    m_pModel->Clear();
    m_pWidener->ResetToTitles();
}

void ErrorListView::OnShowInExplorer()
{
    const QModelIndexList rows = selectionModel()->selectedRows();
    // The topmost selected row, whatever order the rows were selected in.
    if (!rows.isEmpty())
        ShowInExplorer(std::min_element(rows.begin(), rows.end())->row());
}

void ErrorListView::ShowInExplorer(int row)
{
    if (row < 0 || row >= m_pModel->RowCount())
        return;
    const QString command = GetProfileString(QStringLiteral("Programme"), QStringLiteral("Explorer"));
    const QString path = m_pModel->Row(row).m_strPath;
    // If the failure is reported after the view is destroyed, the guarded pointer makes the report
    // show nothing.
    const auto failed = [view = QPointer<ErrorListView>(this), path](const LaunchFailure& failure) {
        if (view)
            QMessageBox::warning(view, LoadString(IDS_APP_TITLE), LaunchFailureText(IDS_REVEAL_FAILED, path, failure));
    };
    // A false return means the launch itself failed; the message names the configured command, or
    // xdg-open when none is set.
    if (!FileLauncher::RevealFile(m_pModel->Row(row).m_nativePath, command, failed))
        QMessageBox::warning(this, LoadString(IDS_APP_TITLE),
                             FormatString(IDS_START_FAILED, command.isEmpty() ? QStringLiteral("xdg-open") : command));
}

void ErrorListView::CopySelection()
{
    QModelIndexList rows = selectionModel()->selectedRows();
    // Sorted so the clipboard lists the paths top to bottom, not in selection order.
    std::sort(rows.begin(), rows.end());
    QStringList paths;
    for (const QModelIndex& index : rows)
        paths.append(m_pModel->Row(index.row()).m_strPath);
    if (!paths.isEmpty())
        QApplication::clipboard()->setText(paths.join(u'\n'));
}

void ErrorListView::keyPressEvent(QKeyEvent* event)
{
    if (event->matches(QKeySequence::Copy)) {
        CopySelection();
        return;
    }
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (const int row = RowToReveal(*this); row >= 0)
            ShowInExplorer(row);
        // Enter is consumed even when there is no row to reveal.
        return;
    }
    QTableView::keyPressEvent(event);
}
