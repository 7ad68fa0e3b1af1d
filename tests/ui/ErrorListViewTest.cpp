/*
 * Checks ErrorListView with its ErrorTableModel. Rows stay in arrival order under Qt's model
 * tester. The path column widens to the longest path plus ColumnWidener::MARGIN and does not
 * narrow for a shorter one. OnInitialUpdate empties the list and restores the title width, and
 * Ctrl+A then Ctrl+C copies the selected paths. report appends one row with an empty third field.
 */
#include "ui/ErrorListView.h"
#include "document/CVaremoDoc.h"
#include "support/QtTestEnvironment.h"
#include "ui/ErrorTableModel.h"
#include "util/ColumnWidener.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

namespace {

class ErrorListViewTest : public ::testing::Test
{
protected:
    void report(const QString& path, const QString& text) { view.Rows().AppendRows({{path, text, {}}}); }
    QStringList rows() const
    {
        QStringList texts;
        const ErrorTableModel& model = view.Rows();
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.data(model.index(row, 0)).toString() + " | "
                         + model.data(model.index(row, 1)).toString());
        return texts;
    }

    CVaremoDoc doc;
    ErrorListView view {doc};
};

TEST_F(ErrorListViewTest, RowsInArrivalOrder)
{
    // The tester checks each signal the model sends during the appends and the clear, and any
    // failure ends the test.
    QAbstractItemModelTester tester(&view.Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    report("/d/z", "Lesefehler");
    view.Rows().AppendRows({{"/d/a", "Zugriff verweigert", {}}, {"/d/m", "Lesefehler", {}}});
    EXPECT_EQ(rows(), (QStringList {"/d/z | Lesefehler", "/d/a | Zugriff verweigert", "/d/m | Lesefehler"}));
    // The first row keeps its path as bytes in m_nativePath.
    EXPECT_EQ(view.Rows().Row(0).m_nativePath, QByteArray("/d/z"));
    EXPECT_EQ(view.Rows().headerData(0, Qt::Horizontal).toString(), "Dateiname");
    EXPECT_EQ(view.Rows().headerData(1, Qt::Horizontal).toString(), "Fehler / Warnungen");

    view.Rows().Clear();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ErrorListViewTest, LongPathWidensAndANewDocumentResets)
{
    QHeaderView* header = view.horizontalHeader();
    // Before any row exists, the column is as wide as its title.
    const int titleWidth = header->sectionSize(0);
    const QString path = "/ein/sehr/langer/Pfad/zu/einer/Datei/die/nicht/gelesen/werden/konnte.bin";
    report(path, "Lesefehler");
    const int wide = view.fontMetrics().horizontalAdvance(path) + ColumnWidener::MARGIN;
    EXPECT_EQ(header->sectionSize(0), wide);
    report("/k", "Lesefehler");
    // A shorter path leaves the column as wide as it is.
    EXPECT_EQ(header->sectionSize(0), wide);
    view.OnInitialUpdate();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(header->sectionSize(0), titleWidth);
}

TEST_F(ErrorListViewTest, CopiesThePathsOfTheSelectedRows)
{
    report("/d/a", "x");
    report("/d/b", "y");
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    // The paths are joined by line breaks in row order, with none after the last.
    EXPECT_EQ(QApplication::clipboard()->text(), "/d/a\n/d/b");
}

}  // namespace
