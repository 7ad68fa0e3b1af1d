// The whole program as a user drives it: type into the search form, press
// "Suchen", read both lists and the status bar, sort through the dialog and
// delete a file. Controls are found by their ids (object names); the test
// skips itself while the main frame has no result and error list panes.

#include "app/CVaremoApp.h"
#include "framework/Profile.h"
#include "support/DocumentFixtures.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"
#include "ui/CDlgSortieren.h"
#include "ui/CMainFrame.h"
#include "ui/ErrorListView.h"
#include "ui/ErrorTableModel.h"
#include "ui/ResultListView.h"
#include "ui/ResultTableModel.h"
#include "ui/SearchController.h"

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// Lets the event loop go idle for a while: the window updates the
// enable state of its commands when the loop is about to wait.
void idle(int ms = 30)
{
    // A nested loop with a single-shot quit, so timers and queued signals run for ms milliseconds
    // before control returns.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs handle on the next modal dialog of type T as soon as it is up.
template <typename T>
void onNextModal(std::function<void(T*)> handle)
{
    // The timer lives on the heap and deletes itself once the dialog is found, because it has to
    // outlive this call until the command opens the dialog.
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        // Polling is needed because the dialog runs its own modal loop inside the command that
        // opened it.
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            handle(dialog);
        }
    });
    timer->start();
}

class WholeWindowTest : public ::testing::Test
{
protected:
    // Builds the tree that is searched: two .txt files holding Demo, a markdown file, an uppercase
    // ALPHA.TXT holding Test, an empty file and a FIFO.
    WholeWindowTest()
    {
        ::setenv("U3_APP_DATA_PATH", QFile::encodeName(settings.root()).constData(), 1);
        tree.file("docs/Bericht.txt", "Demo im Text");
        tree.file("docs/kopie.txt", "Demo im Text");
        tree.file("docs/notiz.md", "Demo");
        tree.file("alt/ALPHA.TXT", "Test");
        tree.file("alt/leer.txt", "");
        tree.fifo("alt/rohr.txt");
    }
    ~WholeWindowTest() override
    {
        ::unsetenv("U3_APP_DATA_PATH");
        SetProfileFile(QString());
    }

    // Returns false when the frame lacks either list view or button 1024, so a test stops at its
    // assertion instead of dereferencing a null pointer.
    bool start()
    {
        if (!app.InitInstance({"varemo"}))
            return false;
        frame = app.GetMainFrame();
        results = frame->findChild<ResultListView*>("ResultListView");
        errors = frame->findChild<ErrorListView*>("ErrorListView");
        return results && errors && frame->findChild<QWidget*>("1024");
    }
    void type(const char* id, const QString& text)
    {
        auto* widget = frame->findChild<QWidget*>(id);
        ASSERT_NE(widget, nullptr) << id;
        // Line edits and combo boxes are emptied first, so keyClicks replaces the old text instead
        // of appending to it.
        if (auto* edit = qobject_cast<QLineEdit*>(widget))
            edit->clear();
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setEditText(QString());
        widget->setFocus();
        QTest::keyClicks(widget, text);
    }
    void check(const char* id, bool on)
    {
        auto* box = frame->findChild<QAbstractButton*>(id);
        ASSERT_NE(box, nullptr) << id;
        box->setChecked(on);
    }
    // The run goes on its own thread; the window answers meanwhile.
    void search()
    {
        idle();
        frame->findChild<QAbstractButton*>("1024")->click();
        // Waits up to 1000 slices of 10 ms for both the run and the result sort, because rows may
        // still be reordering after the controller is idle.
        for (int i = 0; i < 1000 && (frame->Controller().isBusy() || results->Rows().isSorting()); ++i)
            idle(10);
        ASSERT_FALSE(frame->Controller().isBusy());
        idle();
    }
    void command(const char* id)
    {
        auto* action = frame->findChild<QAction*>(id);
        ASSERT_NE(action, nullptr) << id;
        idle();
        // A command the window has disabled fails the test instead of being triggered behind the
        // window's back.
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        idle();
    }
    // The delete command with every message box answered: Yes to the
    // question, OK to each message that follows; returns those messages.
    QStringList deleteSelectedRows()
    {
        QStringList messages;
        QTimer answer;
        answer.setInterval(10);
        QObject::connect(&answer, &QTimer::timeout, [&messages] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            // The question before deleting is the box with a Yes button. Every box after it is a
            // message and gets OK.
            if (QAbstractButton* yes = box->button(QMessageBox::Yes)) {
                yes->click();
                return;
            }
            messages.append(box->text());
            box->button(QMessageBox::Ok)->click();
        });
        answer.start();
        // command returns only after the modal boxes are closed, so messages is complete when it
        // is returned.
        command("32773");
        return messages;
    }
    void searchFor(const QString& names)
    {
        // Searches only the start subdirectory, with names as the file name pattern.
        type("2006", tree.path("start"));
        type("2001", names);
        search();
    }
    void move(const char* from, const char* to)
    {
        // rename replaces an existing target, which lets a test swap something in under a path
        // that was found.
        ASSERT_EQ(::rename(tree.nativePath(from).constData(), tree.nativePath(to).constData()), 0) << from;
    }
    QStringList resultNames() const
    {
        QStringList names;
        for (int row = 0; row < results->Rows().RowCount(); ++row) {
            const ResultRow& r = results->Rows().Row(row);
            // Paths are shown relative to tree's root. For example, folder root + "/docs/" and
            // name Bericht.txt give /docs/Bericht.txt.
            names.append(r.m_strFolder.mid(tree.root().size()) + r.Name());
        }
        return names;
    }
    QString pane(const char* id) const
    {
        const auto* label = frame->findChild<QLabel*>(id);
        return label ? label->text() : QStringLiteral("<none>");
    }

    TempTree settings;
    TempTree tree;
    CVaremoApp app;
    CMainFrame* frame = nullptr;
    ResultListView* results = nullptr;
    ErrorListView* errors = nullptr;
};

TEST_F(WholeWindowTest, SearchSortAndDeleteThroughTheWindow)
{
    ASSERT_TRUE(start());

    // The start directory, the name pattern *.txt and two search strings separated by a comma.
    type("2006", tree.root());
    type("2001", "*.txt");
    type("2000", "demo,test");
    search();
    // Matching ignores case: "demo" finds Demo, and ALPHA.TXT matches *.txt. notiz.md fails the
    // name pattern, and leer.txt holds neither string.
    EXPECT_EQ(resultNames(), (QStringList{"/alt/ALPHA.TXT", "/docs/Bericht.txt", "/docs/kopie.txt"}));
    // The FIFO is listed as the single error and is not counted among the results.
    ASSERT_EQ(errors->Rows().RowCount(), 1);
    EXPECT_EQ(errors->Rows().Row(0).m_strPath, tree.path("alt/rohr.txt"));
    // Pane 129 shows the result count and pane 130 the error count.
    EXPECT_EQ(pane("129"), "3");
    EXPECT_EQ(pane("130"), "1");

    type("2001", "*");
    type("2000", "");
    // With box 2009 on and no search string, only the two docs files, which have identical
    // content, remain, and no error is listed.
    check("2009", true);
    search();
    EXPECT_EQ(resultNames(), (QStringList{"/docs/Bericht.txt", "/docs/kopie.txt"}));
    EXPECT_EQ(pane("129"), "2");
    EXPECT_EQ(pane("130"), "0");

    // Index 3 of combo 1018 is the file name, as the note says. With box 1019 cleared, kopie.txt
    // is expected before Bericht.txt.
    onNextModal<CDlgSortieren>([](CDlgSortieren* dlg) {
        dlg->findChild<QComboBox*>("1018")->setCurrentIndex(3);  // Dateiname
        dlg->findChild<QCheckBox*>("1019")->setChecked(false);
        dlg->accept();
    });
    command("32774");
    // The sort may still be running when command returns.
    for (int i = 0; i < 1000 && results->Rows().isSorting(); ++i)
        idle(10);
    EXPECT_EQ(resultNames(), (QStringList{"/docs/kopie.txt", "/docs/Bericht.txt"}));

    results->selectRow(0);
    // Only the confirmation is answered. A failure message would go unanswered and fail the test.
    onNextModal<QMessageBox>([](QMessageBox* box) { box->button(QMessageBox::Yes)->click(); });
    command("32773");
    EXPECT_FALSE(QFile::exists(tree.path("docs/kopie.txt")));
    EXPECT_EQ(resultNames(), QStringList{"/docs/Bericht.txt"});
    EXPECT_EQ(pane("129"), "1");
}

// The option reaches the run: the text inside a PDF is found, and a document
// that cannot be read is an error row saying why.
TEST_F(WholeWindowTest, DocumentsOptionSearchesTheTextOfDocuments)
{
    ASSERT_TRUE(start());
    tree.dir("start");
    for (const char* name : {"text.pdf", "encrypted.pdf"})
        ASSERT_TRUE(QFile::copy(DocumentFixture(name), tree.path(QStringLiteral("start/") + name)));
    frame->findChild<QLineEdit*>("2000")->setText(QStringLiteral("grüße"));  // QTest types ASCII only
    searchFor("*.pdf");
    // With box 2013 off, neither PDF yields a row.
    EXPECT_EQ(resultNames(), QStringList{});

    check("2013", true);
    search();
    ASSERT_EQ(resultNames(), QStringList{"/start/text.pdf"});
    // Found holds the matched text taken from the PDF's content.
    EXPECT_EQ(results->Rows().Row(0).Found(), QStringLiteral("grüße"));
    ASSERT_EQ(errors->Rows().RowCount(), 1);
    EXPECT_EQ(errors->Rows().Row(0).m_strPath, tree.path("start/encrypted.pdf"));
    EXPECT_TRUE(errors->Rows().Row(0).m_strText.contains(QStringLiteral("verschlüsselt")))
        << errors->Rows().Row(0).m_strText.toStdString();
}

// The exact text of one failed-delete message: a header, the path and the reason, each ended by a
// newline.
QString deleteFailed(const QString& path, const QString& reason)
{
    return "Fehler beim Löschen der Datei:\n" + path + "\n" + reason + "\n";
}

TEST_F(WholeWindowTest, DeleteNeverFollowsADirectorySwappedForALink)
{
    ASSERT_TRUE(start());
    tree.file("start/sub/keep.txt", "gefunden");
    tree.file("elsewhere/keep.txt", "fremd");
    searchFor("keep.txt");
    ASSERT_EQ(resultNames(), QStringList{"/start/sub/keep.txt"});

    // After the search, sub is moved away and a link to elsewhere takes its place, so the found
    // path now leads to a different keep.txt.
    move("start/sub", "start/sub.orig");
    tree.symlink("start/sub", tree.nativePath("elsewhere"));
    results->selectRow(0);
    const QStringList messages = deleteSelectedRows();
    EXPECT_TRUE(QFile::exists(tree.path("elsewhere/keep.txt")));
    EXPECT_TRUE(QFile::exists(tree.path("start/sub.orig/keep.txt")));
    // The delete is refused, both files survive, and the row stays in the list.
    EXPECT_EQ(messages, QStringList{deleteFailed(tree.path("start/sub/keep.txt"),
                                                 "Der Pfad führt über eine symbolische Verknüpfung oder ein seit der "
                                                 "Suche ersetztes Verzeichnis; die Datei wird nicht entfernt.")});
    EXPECT_EQ(resultNames(), QStringList{"/start/sub/keep.txt"});
}

TEST_F(WholeWindowTest, DeleteKeepsAFileThatReplacedTheOneFound)
{
    ASSERT_TRUE(start());
    tree.file("start/r.txt", "alt\n");
    tree.file("start/s.txt", "bleibt\n");
    searchFor("?.txt");
    ASSERT_EQ(resultNames(), (QStringList{"/start/r.txt", "/start/s.txt"}));

    // After the search, r.txt is replaced by rename with new content, while s.txt stays unchanged.
    tree.file("start/r.new", "NEW\n");
    move("start/r.new", "start/r.txt");
    results->selectAll();
    const QStringList messages = deleteSelectedRows();
    QFile replaced(tree.path("start/r.txt"));
    ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
    EXPECT_EQ(replaced.readAll(), "NEW\n");
    EXPECT_FALSE(QFile::exists(tree.path("start/s.txt")));
    // Only r.txt is refused. s.txt is deleted in the same command and its row disappears, leaving
    // one row and a count of 1.
    EXPECT_EQ(messages, QStringList{deleteFailed(tree.path("start/r.txt"), "Die Datei wurde seit der Suche "
                                                                           "verändert oder ersetzt; sie wird nicht "
                                                                           "entfernt.")});
    EXPECT_EQ(resultNames(), QStringList{"/start/r.txt"});
    EXPECT_EQ(pane("129"), "1");
}

}  // namespace
