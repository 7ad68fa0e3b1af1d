/*
 * Tests the error list view by sending hint codes through the document. HINT_ADD_ERROR adds a row
 * for each valid hint in arrival order. HINT_CLEAR empties the list and emits a count of 0,
 * HINT_ERROR_COUNT emits the row count, and OnInitialUpdate resets the rows and the first column's
 * width without emitting. The fixture records every emitted count, and rows() flattens the model
 * into "path | text" strings.
 */
#include "model/CHint.h"
#include "document/CVaremoDoc.h"
#include "model/HintCodes.h"
#include "support/QtTestEnvironment.h"
#include "ui/CFehlerListView.h"
#include "util/ColumnWidener.h"
#include "ui/ErrorTableModel.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTest>

namespace {

class CFehlerListViewTest : public ::testing::Test
{
protected:
    CFehlerListViewTest()
    {
        // Appends every count the view emits, in order, so a test sees both how often and with
        // what value it fired.
        QObject::connect(&view, &CFehlerListView::errorCountChanged, [this](int count) { counts.append(count); });
    }
    void report(const QString& path, const QString& text, bool valid = true)
    {
        CHint hint = CHint::fromError(path, text);
        hint.m_bValid = valid;
        // Goes through the document as the program does, so the view's hint dispatch is tested
        // too.
        doc.UpdateAllViews(nullptr, HINT_ADD_ERROR, &hint);
    }
    QStringList rows() const
    {
        QStringList texts;
        const ErrorTableModel& model = view.Rows();
        for (int row = 0; row < model.rowCount(); ++row)
            texts.append(model.data(model.index(row, 0)).toString() + " | " + model.data(model.index(row, 1)).toString());
        return texts;
    }

    CVaremoDoc doc;
    CFehlerListView view{doc};
    QList<int> counts;
};

// The count reaches the status bar only with code 5, not with every row.
TEST_F(CFehlerListViewTest, RowsInArrivalOrderCountAtTheEnd)
{
    // Fatal mode aborts at once on any model-consistency breach during the inserts and resets
    // below.
    QAbstractItemModelTester tester(&view.Rows(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    doc.UpdateAllViews(nullptr, HINT_CLEAR);
    report("/d/z", "Lesefehler");
    report("/d/ungültig", "nicht gezeigt", false);
    report("/d/a", "Zugriff verweigert");
    report("/d/m", "Lesefehler");
    doc.UpdateAllViews(nullptr, HINT_RESULT_COUNT);  // not the error list's code
    // The only count so far is the 0 from HINT_CLEAR; adding rows emitted nothing.
    EXPECT_EQ(counts, QList<int>{0});
    doc.UpdateAllViews(nullptr, HINT_ERROR_COUNT);
    // 3, not 4: the invalid hint produced no row.
    EXPECT_EQ(counts, (QList<int>{0, 3}));
    EXPECT_EQ(rows(), (QStringList{"/d/z | Lesefehler", "/d/a | Zugriff verweigert", "/d/m | Lesefehler"}));
    EXPECT_EQ(view.Rows().headerData(0, Qt::Horizontal).toString(), "Dateiname");
    EXPECT_EQ(view.Rows().headerData(1, Qt::Horizontal).toString(), "Fehler / Warnungen");

    doc.UpdateAllViews(nullptr, HINT_CLEAR);
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(counts.back(), 0);
}

TEST_F(CFehlerListViewTest, LongPathWidensAndANewDocumentResets)
{
    QHeaderView* header = view.horizontalHeader();
    const int titleWidth = header->sectionSize(0);
    const QString path = "/ein/sehr/langer/Pfad/zu/einer/Datei/die/nicht/gelesen/werden/konnte.bin";
    report(path, "Lesefehler");
    // The column is as wide as the path's pixel width plus the widener's margin.
    const int wide = view.fontMetrics().horizontalAdvance(path) + ColumnWidener::MARGIN;
    EXPECT_EQ(header->sectionSize(0), wide);
    report("/k", "Lesefehler");
    // A shorter path never narrows the column again.
    EXPECT_EQ(header->sectionSize(0), wide);
    doc.UpdateAllViews(nullptr, HINT_ERROR_COUNT);
    view.OnInitialUpdate();
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_EQ(header->sectionSize(0), titleWidth);
    // 2 is the two rows counted at HINT_ERROR_COUNT; there was no HINT_CLEAR here, so no 0 comes
    // before it.
    EXPECT_EQ(counts, QList<int>{1 + 1});  // untouched by the new document
}

TEST_F(CFehlerListViewTest, CopiesThePathsOfTheSelectedRows)
{
    report("/d/a", "x");
    report("/d/b", "y");
    view.setFocus();
    // Ctrl+A selects every row, so Ctrl+C copies both paths, one per line, without their error
    // texts.
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "/d/a\n/d/b");
}

}  // namespace
