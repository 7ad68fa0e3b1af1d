/*
 * Tests CVaremoDoc by driving it through a FakeFrame and checking what each document action shows
 * the user and leaves on disk. The actions covered are saving, serializing, opening, refused
 * opens, failed saves, title marking and the close prompt. The fixture gives each test a new
 * document bound to the fake frame, with fixed form dates, so saved bytes can be compared with
 * EXAMPLE_FILE. The fake records every error message, question, title and recent-file entry, and
 * it returns scripted answers and a scripted save path. TempTree supplies the scratch files and
 * directories each test creates or expects.
 */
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

#include <climits>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

class FakeFrame : public CDocFrame
{
public:
    void ShowError(const QString& text) override { messages.push_back(text); }
    // Answers are taken from the front of the queue; once it is empty every question gets Cancel,
    // so an extra or unexpected question makes the document refuse rather than go ahead.
    Answer AskYesNoCancel(const QString& question) override
    {
        questions.push_back(question);
        const Answer answer = answers.empty() ? Cancel : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    }
    // The suggested name is ignored and savePath is returned as it is; an empty savePath plays a
    // user who closes the dialog without choosing a file.
    QString PromptSavePath(const QString&) override { return savePath; }
    QString GetWindowTitle() const override { return title; }
    void SetWindowTitle(const QString& text) override { title = text; }
    // The suffix is added here while SetWindowTitle stores text unchanged, so tests can set a raw
    // title and see exactly how UpdateTitleMarker edits it.
    void OnDocumentTitleChanged(const QString& text) override { title = text + QStringLiteral(" - Varemo"); }
    void AddToRecentFileList(const QString& path) override { recent.push_back(path); }

    std::vector<QString> messages;
    std::vector<QString> questions;
    std::deque<Answer> answers;
    QString savePath;
    QString title;
    std::vector<QString> recent;
};

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to
// "old" in the save tests.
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
        // The frame is set before OnNewDocument so that the new document's title change already
        // reaches the fake.
        doc.SetFrame(&frame);
        doc.OnNewDocument();
        CFormValues values;
        // Fixed dates make the stored form reproducible, which is what lets the save test compare
        // against EXAMPLE_FILE byte for byte.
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

    // Members are destroyed in reverse order, so doc goes before frame and tree, and the frame it
    // points to outlives it.
    TempTree tree;
    FakeFrame frame;
    CVaremoDoc doc;
};

// The document version 01000000, followed by the form block of the fixture's new form: 4 + 84 = 88
// bytes.
const QByteArray EXAMPLE_FILE = QByteArray::fromHex("01000000"
                                                    "04000000"
                                                    "fffeff00"
                                                    "fffeff00"
                                                    "fffeff00"
                                                    "00000000"
                                                    "01000000"
                                                    "00000000"
                                                    "00000000"
                                                    "000000000076e640"
                                                    "00000000"
                                                    "000000001076e640"
                                                    "00000000"
                                                    "fffeff00"
                                                    "00000000"
                                                    "fffeff00"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000"
                                                    "00000000");

TEST_F(CVaremoDocTest, NewFormIsSavedAsTheEightyEightByteFile)
{
    const QString path = tree.path("suche.vrx");
    // The flag is set first so the test can show that a successful save clears it.
    doc.SetModifiedFlag(true);
    ASSERT_TRUE(doc.DoSave(path));
    const QByteArray bytes = contents(path);
    EXPECT_EQ(bytes.size(), 88);
    EXPECT_TRUE(bytes.startsWith(QByteArray::fromHex("0100000004000000fffeff00")));
    EXPECT_EQ(bytes.toHex(), EXAMPLE_FILE.toHex());
    EXPECT_FALSE(doc.IsModified());
    EXPECT_EQ(frame.title, QStringLiteral("suche.vrx - Varemo"));
    EXPECT_EQ(frame.recent, std::vector<QString> {path});
}

TEST_F(CVaremoDocTest, SerializeWritesTheVersionAndTheFormAndMarksTheTitle)
{
    // The form is changed away from the fixture's, so the serialized bytes are compared with what
    // SerializeForm writes for this form and not with a fixed constant.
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
    // Only the modified marker appears; the name stays the untitled one because nothing was saved
    // to a file.
    EXPECT_EQ(frame.title, QStringLiteral("Unbenannt - Varemo (*)"));
}

TEST_F(CVaremoDocTest, OpeningLoadsTheFormAndFailuresSayWhy)
{
    tree.file("good.vrx", EXAMPLE_FILE);
    // Forty bytes are the document version plus 36 bytes of form; the from date starts at form
    // byte 28, so the file ends 4 bytes into its 8-byte value.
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
        {"directory", tree.path("folder.vrx"),
         QStringLiteral("Fehler beim Zugriff auf %1: Das ist ein Verzeichnis.").arg(tree.path("folder.vrx"))},
        {"good", tree.path("good.vrx"), QString()},
    };
    // The rows share one document and run in order, with the good file last, so m_bLoaded is false
    // for every failing row and turns true only on the last one.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.messages.clear();
        // Subdirectories is cleared before each row, so the true value checked after the loop can
        // only have come from the good file.
        setSubdirectories(false);
        const bool opened = doc.OpenDocument(row.path);
        EXPECT_EQ(opened, row.message.isEmpty());
        EXPECT_EQ(doc.m_bLoaded, opened);
        EXPECT_EQ(frame.messages, row.message.isEmpty() ? std::vector<QString> {} : std::vector<QString> {row.message});
    }
    EXPECT_TRUE(doc.Form().m_bSubdirectories);
    EXPECT_EQ(frame.title, QStringLiteral("good.vrx - Varemo"));

    // A failure later keeps the document loaded and its form as it was,
    // although the fields before the cut were read.
    setSubdirectories(false);
    // The form is reset first, so a false value here shows that the fields read before the cut
    // were not applied.
    EXPECT_FALSE(doc.OpenDocument(tree.path("cut.vrx")));
    EXPECT_FALSE(doc.Form().m_bSubdirectories);
    EXPECT_TRUE(doc.m_bLoaded);
    EXPECT_EQ(doc.GetPathName(), tree.path("good.vrx"));

    // NewDocument drops the loaded state and brings back the untitled title.
    ASSERT_TRUE(doc.NewDocument());
    EXPECT_FALSE(doc.m_bLoaded);
    EXPECT_EQ(frame.title, QStringLiteral("Unbenannt - Varemo"));
}

// A file that is no document is refused as a whole: the form, the path, the
// title and the modified flag stay as they were.
TEST_F(CVaremoDocTest, FilesThatAreNoDocumentLeaveTheDocumentAsItWas)
{
    // mid(8) skips the document version and the form version, so this is the example file with
    // form version 0 spliced in.
    const QByteArray noForm = QByteArray::fromHex("01000000"
                                                  "00000000")
                              + EXAMPLE_FILE.mid(8);
    const std::vector<std::pair<std::string, QByteArray>> rows = {
        {"program", QByteArray("\x7f"
                               "ELF\x02\x01\x01")
                        + QByteArray(200, '\0')},
        {"image", QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") + QByteArray(100, '\0')},
        {"text", QByteArray("# Network services, Internet style\ntcpmux 1/tcp\necho 7/tcp\n")},
        {"document version 2", QByteArray::fromHex("02000000") + EXAMPLE_FILE.mid(4)},
        {"form version 0", noForm},
    };
    // An open document with unsaved edits and a marked title is set up, so each refusal can be
    // checked against all of that state.
    ASSERT_TRUE(doc.OpenDocument(tree.file("good.vrx", EXAMPLE_FILE)));
    CFormValues kept = doc.Form();
    kept.m_strFileNames = QStringLiteral("*.keep");
    doc.SetForm(kept);
    doc.SetModifiedFlag(true);
    doc.UpdateTitleMarker();
    for (const auto& [name, bytes] : rows) {
        SCOPED_TRACE(name);
        frame.messages.clear();
        // Answers a save question if OpenDocument asks one; even after the changes are given up,
        // the refused file leaves the edited form, the path, the marked title and the flag in
        // place.
        frame.answers = {CDocFrame::No};  // discard the changes
        EXPECT_FALSE(doc.OpenDocument(tree.file(QString::fromStdString(name) + ".vrx", bytes)));
        EXPECT_EQ(frame.messages, std::vector<QString> {QStringLiteral("Unerwartetes Dateiformat.")});
        EXPECT_EQ(doc.Form().m_strFileNames, QStringLiteral("*.keep"));
        EXPECT_TRUE(doc.Form().m_bSubdirectories);
        EXPECT_EQ(doc.GetPathName(), tree.path("good.vrx"));
        EXPECT_EQ(frame.title, QStringLiteral("good.vrx - Varemo (*)"));
        EXPECT_TRUE(doc.IsModified());
        EXPECT_TRUE(doc.m_bLoaded);
    }
}

// Each failure says what happened, in German, whatever locales are installed;
// none is an "unknown error".
TEST_F(CVaremoDocTest, FailedSaveKeepsTheOldFileAndSaysWhyInGerman)
{
    const QString path = tree.file("doc.vrx", "old");
    struct Row
    {
        std::string name;
        int error;  // 0: not a file error
        QString message;
    };
    const QString prefix = QStringLiteral("Fehler beim Zugriff auf %1: ").arg(path);
    const std::vector<Row> rows = {
        {"disk full", ENOSPC, prefix + "Auf dem Datenträger ist kein Platz mehr frei."},
        {"read-only file system", EROFS, prefix + "Das Dateisystem ist schreibgeschützt."},
        {"quota", EDQUOT, prefix + "Das Speicherkontingent (Quota) ist erschöpft."},
        {"busy", EBUSY, prefix + "Die Datei oder das Gerät ist belegt."},
        {"running program", ETXTBSY, prefix + "Die Datei wird gerade als Programm ausgeführt."},
        {"other failure", 0, QStringLiteral("Fehler beim Speichern des Dokuments.")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        frame.messages.clear();
        doc.SetModifiedFlag(true);
        // Acts as a failing write call: it sets errno to the row's error and returns -1, so
        // WriteFileAtomically fails with that errno, and DoSave turns the errno into the row's
        // message.
        const WriteCall failing = [&row](int, const void*, size_t) -> ssize_t {
            errno = row.error;
            return -1;
        };
        // The writer DoSave uses is replaced; for error 0 it throws a plain exception, which
        // DoSave reports with the generic save message and no file name.
        doc.SetFileWriter([&](const QString& p, const QByteArray& b) {
            if (row.error == 0)
                throw std::runtime_error("boom");
            WriteFileAtomically(p, b, failing);
        });
        EXPECT_FALSE(doc.DoSave(path));
        EXPECT_EQ(frame.messages, std::vector<QString> {row.message});
        EXPECT_TRUE(doc.IsModified());
        EXPECT_EQ(contents(path), QByteArray("old"));
    }
}

// A path longer than PATH_MAX is named too long, not a bad path in English.
TEST_F(CVaremoDocTest, SaveToAPathBeyondPathMaxSaysItIsTooLong)
{
    QString path = tree.root();
    // Components of 200 characters are added until the path passes PATH_MAX; with PATH_MAX at 4096
    // and a 20-character root, 21 components give 4241 characters.
    while (path.size() <= PATH_MAX)
        path += QStringLiteral("/") + QString(200, u'a');
    path += QStringLiteral("/doc.vrx");
    EXPECT_FALSE(doc.DoSave(path));
    const QString expected = QStringLiteral("Fehler beim Zugriff auf %1: Der Dateiname oder der Pfad ist zu lang.");
    EXPECT_EQ(frame.messages, std::vector<QString> {expected.arg(path)});
}

TEST_F(CVaremoDocTest, SaveIntoAReadOnlyDirectoryKeepsTheOldFile)
{
    const QString path = tree.file("ro/doc.vrx", "old");
    // Mode 0555 removes write permission from the directory, so no file can be created beside
    // doc.vrx while the old file stays readable.
    tree.setMode("ro", 0555);
    const QString expected =
        QStringLiteral("Fehler beim Zugriff auf %1: Die Zugriffsrechte erlauben das nicht.").arg(path);
    const bool reported = RunUnprivileged([&] {
        // With no frame there is no message list to inspect, so the message is checked through
        // GetLastError, and the lambda's bool is all that comes back out.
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
    // The saving row comes last, so the file is absent for every earlier row; the untitled
    // document's question names it "Unbenannt".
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
        // Each row marks the document modified again, because a row that closes may leave it
        // unmodified.
        doc.SetModifiedFlag(true);
        EXPECT_EQ(doc.CanCloseFrame(), row.closes);
        EXPECT_EQ(frame.questions, std::vector<QString> {QStringLiteral("Änderungen in Unbenannt speichern?")});
        EXPECT_EQ(QFile::exists(path), row.saved);
    }
    frame.questions.clear();
    // After the "yes" row the document is saved and unmodified, so CanCloseFrame agrees without
    // asking.
    EXPECT_TRUE(doc.CanCloseFrame());  // saved: nothing to ask
    EXPECT_TRUE(frame.questions.empty());
}

}  // namespace
