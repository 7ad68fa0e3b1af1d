// Saving and loading documents through the whole window, as a user does:
// the file dialog, the questions and the messages are answered like a user
// would, and what lands on the disk and in the form is checked.

#include "app/CVaremoApp.h"
#include "document/CVaremoDoc.h"
#include "framework/CArchive.h"
#include "framework/Profile.h"
#include "support/FileDialogInput.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"
#include "ui/CMainFrame.h"
#include "ui/CommandIds.h"
#include "ui/SearchController.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QSysInfo>
#include <QTest>
#include <QTimer>

#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Lets the event loop go idle for a while, as between a user's steps.
void idle(int ms = 30)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs handle on the next modal dialog of type T as soon as it is up.
template <typename T>
void onNextModal(std::function<void(T*)> handle)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, handle] {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            handle(dialog);
        }
    });
    timer->start();
}

// Answers every message box with button and keeps its text.
class MessageAnswerer
{
public:
    explicit MessageAnswerer(QMessageBox::StandardButton button)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, button] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts.append(box->text());
                box->button(button)->click();
            }
        });
        m_timer.start();
    }

    QStringList texts;

private:
    QTimer m_timer;
};

QByteArray contents(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

mode_t typeOf(const QString& path)
{
    struct stat info{};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & S_IFMT;
}

// The pid of a process that has ended.
pid_t endedProcess()
{
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    return child;
}

class DocumentWindowTest : public ::testing::Test
{
protected:
    DocumentWindowTest() { ::setenv("U3_APP_DATA_PATH", QFile::encodeName(settings.root()).constData(), 1); }
    ~DocumentWindowTest() override
    {
        if (CVaremoDoc* doc = app.GetDocument())
            doc->SetModifiedFlag(false);
        ::unsetenv("U3_APP_DATA_PATH");
        SetProfileFile(QString());
    }

    bool start(const QStringList& arguments = {})
    {
        if (!app.InitInstance(QStringList{"varemo"} + arguments))
            return false;
        frame = app.GetMainFrame();
        return frame->findChild<QWidget*>("1024") != nullptr;
    }
    QLineEdit* edit(const char* id) const { return frame->findChild<QLineEdit*>(id); }
    void command(int id)
    {
        QAction* action = frame->Action(id);
        idle();
        ASSERT_TRUE(action->isEnabled()) << id;
        action->trigger();
        idle();
    }
    // "Speichern unter" with path typed into the file dialog.
    void saveAs(const QString& path)
    {
        onNextModal<QFileDialog>([path](QFileDialog* dialog) { ChooseInFileDialog(*dialog, path); });
        command(ID_FILE_SAVE_AS);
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
};

// Saving to a link writes the file it points to and keeps the link; the
// question names that file. A temporary that a killed save left goes.
TEST_F(DocumentWindowTest, SaveAsWritesThroughALinkAndAsksAboutItsTarget)
{
    ASSERT_TRUE(start());
    const QString target = tree.file("ziel/echt.vrx", "old");
    tree.symlink("link.vrx", "ziel/echt.vrx");
    const QString stale = tree.file("ziel/.echt.vrx.varemo-" + QString::number(endedProcess()) + "-k1@"
                                        + QSysInfo::machineHostName(),
                                    "half");
    edit("2001")->setText(QStringLiteral("*.neu"));

    MessageAnswerer answers(QMessageBox::Yes);
    saveAs(tree.path("link.vrx"));
    EXPECT_EQ(answers.texts, QStringList{tree.path("link.vrx") + " ist eine Verknüpfung auf " + target
                                         + ".\nSoll " + target + " ersetzt werden?"});
    EXPECT_TRUE(contents(target).startsWith(QByteArray::fromHex("01000000" "04000000")));
    EXPECT_TRUE(QFileInfo(tree.path("link.vrx")).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(stale));
    EXPECT_FALSE(app.GetDocument()->IsModified());
}

// A device node, a FIFO or a directory is never replaced by a file: the save
// says why and leaves the document modified.
TEST_F(DocumentWindowTest, SaveAsRefusesWhatIsNoRegularFile)
{
    ASSERT_TRUE(start());
    tree.fifo("rohr.vrx");
    QString device = tree.path("full.vrx");
    struct stat full{};
    if (::stat("/dev/full", &full) != 0
        || ::mknod(QFile::encodeName(device).constData(), S_IFCHR | 0666, full.st_rdev) != 0)
        device.clear();
    edit("2001")->setText(QStringLiteral("*.neu"));
    for (const QString& path : {tree.path("rohr.vrx"), device}) {
        if (path.isEmpty())
            continue;
        SCOPED_TRACE(path.toStdString());
        const mode_t type = typeOf(path);
        MessageAnswerer answers(QMessageBox::Ok);
        saveAs(path);
        EXPECT_EQ(answers.texts, QStringList{path + " ist keine gewöhnliche Datei (etwa ein Verzeichnis, ein Gerät "
                                                    "oder eine FIFO) und wird nicht überschrieben."});
        EXPECT_EQ(typeOf(path), type);
        EXPECT_TRUE(app.GetDocument()->IsModified());
    }
    if (device.isEmpty())
        GTEST_SKIP() << "cannot make a device node here";
}

// A saved search whose names list is longer than Qt's default field length
// (32767): cut there it would end in "*" and list every file.
TEST_F(DocumentWindowTest, LongFieldsAreNeverCut)
{
    tree.file("daten/a.txt", "a");
    tree.file("daten/b.log", "b");
    QString names;
    while (names.size() < 32765 - 5)
        names += QStringLiteral("*.nomatch,");
    names += QStringLiteral("*.nom,*.nomatch");
    ASSERT_EQ(names.size(), 32775);
    {
        CVaremoDoc doc;
        CFormValues values;
        values.m_strFileNames = names;
        values.m_strDirectory = tree.path("daten");
        doc.SetForm(values);
        ASSERT_TRUE(doc.OnSaveDocument(tree.path("lang.vrx")));
    }
    ASSERT_TRUE(start({tree.path("lang.vrx")}));
    EXPECT_EQ(edit("2001")->text(), names);
    frame->findChild<QAbstractButton*>("1024")->click();
    for (int i = 0; i < 1000 && frame->Controller().isBusy(); ++i)
        idle(10);
    EXPECT_EQ(pane("129"), "0");

    // Pasted text: what fits goes in whole, what does not is refused whole.
    QLineEdit* strings = edit("2000");
    strings->setText(QStringLiteral("abc"));
    strings->setFocus();
    MessageAnswerer answers(QMessageBox::Ok);
    QApplication::clipboard()->setText(QString(100000, u'y'));
    command(ID_EDIT_PASTE);
    EXPECT_EQ(strings->text().size(), 100003);
    EXPECT_TRUE(answers.texts.isEmpty());
    strings->setText(QStringLiteral("abc"));
    strings->end(false);
    QApplication::clipboard()->setText(QString(qsizetype(CArchive::MAX_TEXT_LENGTH) - 2, u'z'));
    command(ID_EDIT_PASTE);
    EXPECT_EQ(strings->text(), QStringLiteral("abc"));
    EXPECT_EQ(answers.texts, QStringList{"Der Text ist zu lang und wurde nicht übernommen: ein Feld fasst "
                                         "höchstens 1.048.576 Zeichen."});
}

}  // namespace
