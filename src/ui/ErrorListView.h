#pragma once

#include "framework/CView.h"

#include <QTableView>

class CVaremoDoc;
class ColumnWidener;
class ErrorTableModel;

// The error list: one row per error or warning of a run, in arrival order,
// never sorted. The search controller fills its model; it attaches itself to
// the document on construction (for good, as the result list does) and
// starts afresh with every new or opened document.
class ErrorListView : public QTableView, public CView
{
    Q_OBJECT

public:
    ErrorListView(CVaremoDoc& doc, QWidget* parent = nullptr);

    // No rows, columns at their titles' widths; the count pane is left alone.
    void OnInitialUpdate() override;

    ErrorTableModel& Rows() const { return *m_pModel; }

public slots:
    // The file of the first selected row in the file manager.
    void OnShowInExplorer();
    // The paths of the selected rows, one per line, to the clipboard.
    void CopySelection();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void ShowInExplorer(int row);

    CVaremoDoc& m_doc;
    ErrorTableModel* m_pModel;
    ColumnWidener* m_pWidener;
};
