#pragma once

#include <QByteArray>
#include <QList>

class QHeaderView;
class QSplitter;
class QWidget;

// How the user left the main window: its geometry, the splitter's pane
// heights and the column widths of both lists. It lives in the settings
// file, section [Fenster], never in a document: it belongs to the screen,
// not to the search.
struct WindowState
{
    QByteArray geometry;  // QWidget::saveGeometry
    QList<int> paneHeights;
    bool formPaneMoved = false;  // the user moved the form pane's bar
    QList<int> resultColumns;
    QList<int> errorColumns;

    static WindowState Load();
    void Save() const;

    static QList<int> ColumnWidths(const QHeaderView& header);
    // Widths for as many columns as both have; a width below 1 is ignored.
    static void ApplyColumnWidths(QHeaderView& header, const QList<int>& widths);
};
