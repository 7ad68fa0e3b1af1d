// The preview pane on its own (notes, highlighting, UTF-16) and in the
// window after a real run with a pattern (selection, the Ansicht command).

#include "ui/PreviewPane.h"
#include "UiTestSupport.h"
#include "document/CVaremoDoc.h"
#include "framework/CRecentFileList.h"
#include "framework/StringTable.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"
#include "ui/CMainFrame.h"
#include "ui/CommandIds.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"
#include "ui/SearchForm.h"

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

QByteArray utf16le(const QString& text)
{
    return QByteArray("\xff\xfe", 2) + QByteArray(reinterpret_cast<const char*>(text.utf16()), 2 * text.size());
}

// The row as the search saw the file: its size and time now.
ResultRow rowOf(const QString& path)
{
    struct stat status {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &status), 0);
    ResultRow row = MakeRow(path, static_cast<std::uint64_t>(status.st_size));
    row.SetModified(COleDateTime::FromFileTime(status.st_mtim));
    return row;
}

// The characters of the pane's text that carry the match format.
QString highlighted(const QPlainTextEdit& text)
{
    const QColor match = PreviewPane::MatchBackground();
    QString marked;
    for (QTextBlock block = text.document()->begin(); block.isValid(); block = block.next()) {
        for (const QTextLayout::FormatRange& range : block.textFormats()) {
            if (range.format.background().color() == match)
                marked += block.text().mid(range.start, range.length) + u'|';
        }
    }
    return marked;
}

class PreviewPaneTest : public ::testing::Test
{
protected:
    void show(const ResultRow& row)
    {
        QSignalSpy shown(&pane, &PreviewPane::shown);
        pane.ShowRow(&row);
        ASSERT_TRUE(WaitUntil([&] { return shown.count() == 1; }));
    }

    TempTree tree;
    PreviewPane pane;
};

TEST_F(PreviewPaneTest, MatchingLinesWithNumbersContextAndHighlights)
{
    const QString path =
        tree.file("a.txt", "1\n2\n3\nRE-1234-12345 x\n5\n6\n7\n8\n9\n10\n11\nid RE-0000-99999\n");
    pane.SetQuery({{QStringLiteral("RE-\\d{4}-\\d{5}")}, true, false, true, false});
    show(rowOf(path));
    EXPECT_EQ(pane.Text()->toPlainText(),
              QStringLiteral(" 2-2\n 3-3\n 4:RE-1234-12345 x\n 5-5\n 6-6\n--\n10-10\n11-11\n12:id RE-0000-99999"));
    EXPECT_EQ(highlighted(*pane.Text()), QStringLiteral("RE-1234-12345|RE-0000-99999|"));
    EXPECT_EQ(pane.Note(), QString());
}

TEST_F(PreviewPaneTest, Utf16FileShowsItsText)
{
    const QString path = tree.file("w.txt", utf16le(QStringLiteral("Grüße\nfrom Köln\n")));
    pane.SetQuery({{QStringLiteral("köln")}, false, true, false, false});
    show(rowOf(path));
    EXPECT_EQ(pane.Text()->toPlainText(), QStringLiteral("1-Grüße\n2:from Köln"));
    EXPECT_EQ(highlighted(*pane.Text()), QStringLiteral("Köln|"));
}

// A file changed or gone since the search gives a note, not a crash; so
// does one with more matching lines than the pane shows.
TEST_F(PreviewPaneTest, NotesForChangedVanishedAndLongFiles)
{
    pane.SetQuery({{QStringLiteral("x")}, false, false, false, false});
    const QString path = tree.file("c.txt", "x\n");
    ResultRow row = rowOf(path);
    tree.file("c.txt", "x\nx\n");
    show(row);
    EXPECT_TRUE(pane.Note().contains(QStringLiteral("geändert"))) << pane.Note().toStdString();
    QFile::remove(path);
    show(row);
    EXPECT_FALSE(pane.Note().isEmpty());
    EXPECT_EQ(pane.Text()->toPlainText(), QString());
    const QString many = tree.file("many.txt", QByteArray("x\n").repeated(PreviewPane::MAX_MATCHES + 1));
    show(rowOf(many));
    EXPECT_TRUE(pane.Note().contains(QString::number(PreviewPane::MAX_MATCHES))) << pane.Note().toStdString();
    EXPECT_EQ(pane.Text()->document()->blockCount(), PreviewPane::MAX_MATCHES);
}

// An empty pane says why: nothing selected, or a search without strings;
// while a file is read it says nothing.
TEST_F(PreviewPaneTest, EmptyPaneSaysWhy)
{
    const QString select = LoadString(IDS_PREVIEW_SELECT);
    EXPECT_EQ(pane.Text()->placeholderText(), select);
    pane.SetQuery({{}, false, false, false, false});
    EXPECT_EQ(pane.Text()->placeholderText(), LoadString(IDS_PREVIEW_NO_STRINGS));
    const ResultRow row = rowOf(tree.file("d.txt", "x\n"));
    pane.ShowRow(&row);
    EXPECT_EQ(pane.Text()->placeholderText(), LoadString(IDS_PREVIEW_NO_STRINGS));
    pane.SetQuery({{QStringLiteral("x")}, false, false, false, false});
    EXPECT_EQ(pane.Text()->placeholderText(), select);
    pane.ShowRow(&row);
    EXPECT_EQ(pane.Text()->placeholderText(), QString());
    pane.ShowRow(nullptr);
    EXPECT_EQ(pane.Text()->placeholderText(), select);
}

// The window: "Reguläre Ausdrücke" in the form, the current row's lines in
// the pane, and Ansicht hides and shows it.
TEST(PreviewInWindowTest, SelectedRowOfAPatternSearchIsPreviewed)
{
    TempTree tree;
    tree.file("a.txt", "nothing\norder RE-1234-12345\n");
    CRecentFileList recent;
    CVaremoDoc doc;
    CMainFrame frame{doc, recent};
    doc.SetFrame(&frame);
    doc.NewDocument();
    SearchForm& form = *frame.GetSearchForm();
    static_cast<QLineEdit*>(form.Control(SearchForm::IDC_DIRECTORY))->setText(tree.root());
    static_cast<QLineEdit*>(form.Control(SearchForm::IDC_SEARCH_STRINGS))->setText(QStringLiteral("RE-\\d{4},?-\\d+"));
    static_cast<QCheckBox*>(form.Control(SearchForm::IDC_REGEX))->setChecked(true);
    frame.OnStartSearch();
    ResultListView& results = *frame.GetResultList();
    ASSERT_TRUE(WaitUntil([&] { return !frame.Controller().isBusy() && !results.Rows().isSorting(); }));
    ASSERT_EQ(results.Rows().RowCount(), 1);
    PreviewPane& pane = *frame.GetPreview();
    QSignalSpy shown(&pane, &PreviewPane::shown);
    results.setCurrentIndex(results.model()->index(0, 0));
    ASSERT_TRUE(WaitUntil([&] { return shown.count() == 1; }));
    EXPECT_EQ(pane.Text()->toPlainText(), QStringLiteral("1-nothing\n2:order RE-1234-12345"));
    EXPECT_EQ(pane.accessibleName(), QStringLiteral("Vorschau"));
    frame.Action(ID_VIEW_PREVIEW)->setChecked(false);
    EXPECT_TRUE(pane.isHidden());
    frame.Action(ID_VIEW_PREVIEW)->setChecked(true);
    EXPECT_FALSE(pane.isHidden());
}

}  // namespace
