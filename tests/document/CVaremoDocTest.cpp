#include "document/CVaremoDoc.h"
#include "document/FormFile.h"
#include "framework/CArchive.h"
#include "framework/CDocFrame.h"
#include "framework/FileAccess.h"
#include "platform/FileError.h"
#include "support/TempTree.h"
#include "support/Unprivileged.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>

#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class FakeFrame : public CDocFrame
{
public:
    void ShowError(const QString& text) override { messages.push_back(text); }
    Answer AskYesNoCancel(const QString& question) override
    {
        questions.push_back(question);
        const Answer answer = answers.empty() ? Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    QString PromptSavePath(const QString&) override { return savePath; }
    QString GetWindowTitle() const override { return title; }
    void SetWindowTitle(const QString& text) override { title = text; }
    void OnDocumentTitleChanged(const QString& text) override { title = text + QStringLiteral(" - Varemo"); }
    void AddToRecentFileList(const QString& path) override { recent.push_back(path); }

    std::vector<QString> messages;
    std::vector<QString> questions;
    std::deque<Answer> answers;
    QString savePath;
    QString title;
    std::vector<QString> recent;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A new document with fixed dates in its form and a fake window.
class CVaremoDocTest : public ::testing::Test
{
protected:
    CVaremoDocTest()
    {
        doc.SetFrame(&frame);
        doc.OnNewDocument();
        CFormValues values;
        values.m_dateFrom = COleDateTime(46000.0);
        values.m_dateTo = COleDateTime(46000.5);
        doc.SetForm(values);
    }

    // The document's form with one field changed.
    void setSubdirectories(bool subdirectories)
    {
        CFormValues values = doc.Form();
        values.m_bSubdirectories = subdirectories;
        doc.SetForm(values);
    }

    TempTree tree;
    FakeFrame frame;
    CVaremoDoc doc;
};

const QByteArray EXAMPLE_FILE = QByteArray::fromHex(
    "01000000" "04000000" "fffeff00" "fffeff00" "fffeff00" "00000000" "01000000" "00000000"
    "00000000" "000000000076e640" "00000000" "000000001076e640" "00000000"
    "fffeff00" "00000000" "fffeff00" "00000000" "00000000" "00000000" "00000000");

TEST_F(CVaremoDocTest, NewFormIsSavedAsTheEightyEightByteFile)
{
    const QString path = tree.path("suche.vrx");
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.DoSave(path));
    const QByteArray bytes = contents(path);
    EXPECT_EQ(bytes.size(), 88);
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("0100000004000000fffeff00")));
    EXPECT_EQ(bytes.toHex(), EXAMPLE_FILE.toHex());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(frame.title, QStringLiteral("suche.vrx - Varemo"));
    EXPECT_EQ(frame.recent, std::vector<QString>{path});
}

TEST_F(CVaremoDocTest, SerializeWritesTheVersionAndTheFormAndMarksTheTitle)
{
    setSubdirectories(false);
    doc.SetModifiedFlag(true);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    CArchive ar(buffer, CArchive::store);
    doc.Serialize(ar);

    QBuffer form;
    form.open(QIODevice::WriteOnly);
    CArchive formArchive(form, CArchive::store);
    CFormValues values = doc.Form();
    SerializeForm(values, formArchive);
    EXPECT_EQ(buffer.data().toHex(), (QByteArray::fromHex("01000000") + form.data()).toHex());
    EXPECT_EQ(frame.title, QStringLiteral("Unbenannt - Varemo (*)"));
}

TEST_F(CVaremoDocTest, OpeningLoadsTheFormAndFailuresSayWhy)
{
    tree.file("good.vrx", EXAMPLE_FILE);
    tree.file("cut.vrx", EXAMPLE_FILE.left(40));
    tree.dir("folder.vrx");
    struct Row
    {
        std::string name;
        QString path;
        QString message;  // empty: opens
    };
    const std::vector<Row> rows = {
        {"ends inside field 9", tree.path("cut.vrx"), QStringLiteral("Unerwartetes Dateiformat.")},
        {"missing", tree.path("none.vrx"), FileErrorMessage(FileErrorCause::FileNotFound, tree.path("none.vrx"))},
        {"directory", tree.path("folder.vrx"), FileErrorMessage(FileErrorCause::AccessDenied, tree.path("folder.vrx"))},
        {"good", tree.path("good.vrx"), QString()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.messages.clear();
        setSubdirectories(false);
        const bool opened = doc.OpenDocument(row.path);
        EXPECT_EQ(opened, row.message.isEmpty());
        EXPECT_EQ(doc.m_bLoaded, opened);
        EXPECT_EQ(frame.messages, row.message.isEmpty() ? std::vector<QString>{} : std::vector<QString>{row.message});
    }
    EXPECT_TRUE(doc.Form().m_bSubdirectories);
    EXPECT_EQ(frame.title, QStringLiteral("good.vrx - Varemo"));

    // A failure later keeps the document loaded and its form as it was,
    // although the fields before the cut were read.
    setSubdirectories(false);
    EXPECT_FALSE(doc.OpenDocument(tree.path("cut.vrx")));
    EXPECT_FALSE(doc.Form().m_bSubdirectories);
    EXPECT_TRUE(doc.m_bLoaded);
    EXPECT_EQ(doc.GetPathName(), tree.path("good.vrx"));

    ASSERT_TRUE(doc.NewDocument());
    EXPECT_FALSE(doc.m_bLoaded);
    EXPECT_EQ(frame.title, QStringLiteral("Unbenannt - Varemo"));
}

TEST_F(CVaremoDocTest, FailedSaveKeepsTheOldFileAndSaysWhyInGerman)
{
    const QString path = tree.file("doc.vrx", "old");
    struct Row
    {
        std::string name;
        CDocument::FileWriter writer;
        QString message;
    };
    const WriteCall diskFull = [](int, const void*, size_t) -> ssize_t {
        errno = ENOSPC;
        return -1;
    };
    const std::vector<Row> rows = {
        {"disk full", [&](const QString& p, const QByteArray& b) { WriteFileAtomically(p, b, diskFull); },
         FileErrorMessage(FileErrorCause::DiskFull, path)},
        {"other failure", [](const QString&, const QByteArray&) { throw std::runtime_error("boom"); },
         QStringLiteral("Fehler beim Speichern des Dokuments.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.messages.clear();
        doc.SetModifiedFlag(true);
        doc.SetFileWriter(row.writer);
        EXPECT_FALSE(doc.DoSave(path));
        EXPECT_EQ(frame.messages, std::vector<QString>{row.message});
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(contents(path), QByteArray("old"));
    }
}

TEST_F(CVaremoDocTest, SaveIntoAReadOnlyDirectoryKeepsTheOldFile)
{
    const QString path = tree.file("ro/doc.vrx", "old");
    tree.setMode("ro", 0555);
    const QString expected = FileErrorMessage(FileErrorCause::AccessDenied, path);
    const bool reported = RunUnprivileged([&] {
        doc.SetFrame(nullptr);
        return !doc.DoSave(path) && doc.GetLastError() == expected;
    });
    EXPECT_TRUE(reported);
    EXPECT_EQ(contents(path), QByteArray("old"));
}

TEST_F(CVaremoDocTest, TitleMarkerAppearsExactlyOnce)
{
    struct Row
    {
        std::string name;
        QString title;
        bool modified;
        QString expected;
    };
    const std::vector<Row> rows = {
        {"marks", "Unbenannt - Varemo", true, "Unbenannt - Varemo (*)"},
        {"twice", "Unbenannt - Varemo (*)", true, "Unbenannt - Varemo (*)"},
        {"clears", "Unbenannt - Varemo (*)", false, "Unbenannt - Varemo"},
        {"stray marks", "a.vrx - Varemo (*) (*)", true, "a.vrx - Varemo (*)"},
        {"unmodified stays", "a.vrx - Varemo", false, "a.vrx - Varemo"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.title = row.title;
        doc.SetModifiedFlag(row.modified);
        doc.UpdateTitleMarker();
        EXPECT_EQ(frame.title, row.expected);
    }
}

TEST_F(CVaremoDocTest, ClosingAModifiedDocumentAsksFirst)
{
    const QString path = tree.path("saved.vrx");
    struct Row
    {
        std::string name;
        CDocFrame::Answer answer;
        QString savePath;
        bool closes;
        bool saved;
    };
    const std::vector<Row> rows = {
        {"cancel", CDocFrame::Cancel, path, false, false},
        {"no", CDocFrame::No, path, true, false},
        {"yes, but no file chosen", CDocFrame::Yes, QString(), false, false},
        {"yes", CDocFrame::Yes, path, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.questions.clear();
        frame.answers = {row.answer};
        frame.savePath = row.savePath;
        doc.SetModifiedFlag(true);
        EXPECT_EQ(doc.CanCloseFrame(), row.closes);
        EXPECT_EQ(frame.questions, std::vector<QString>{QStringLiteral("Änderungen in Unbenannt speichern?")});
        EXPECT_EQ(QFile::exists(path), row.saved);
    }
    frame.questions.clear();
    EXPECT_TRUE(doc.CanCloseFrame());  // saved: nothing to ask
    EXPECT_TRUE(frame.questions.empty());
}

} // namespace
