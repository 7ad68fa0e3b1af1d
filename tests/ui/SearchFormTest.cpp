/*
 * Exercises the search form attached to a live document, driving its real Qt controls by id and
 * checking what the form shows, what lands in the document's form values and whether the modified
 * flag is set. The fixture fixes the clock the form asks for "today" and records every message id
 * the form reports, so date defaults and size warnings can be checked exactly. Standalone helpers
 * for the start directory check, tip wrapping and edit commands are tested next to the form. A
 * save, open and save again through the controls must reproduce the file byte for byte.
 */
#include "ui/SearchForm.h"
#include "document/CVaremoDoc.h"
#include "ui/EditCommands.h"
#include "ui/StartDirectoryProblem.h"
#include "ui/TipText.h"
#include "util/GetSystemErrorText.h"

#include "UiTestSupport.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>

#include <cerrno>

namespace {

// Each test gets a fresh document with this form as its only view, freshly reset by NewDocument.
class SearchFormTest : public ::testing::Test
{
protected:
    // The clock and message handler are set before AddView and NewDocument, so the defaults
    // NewDocument pushes into the form already use the fixed day.
    void SetUp() override
    {
        // The lambda reads the member on every call, so a test that assigns a new value to now
        // changes what later relative-date choices count from.
        view.SetClock([this] { return now; });
        view.SetMessageHandler([this](int id) { messages.push_back(id); });
        doc.AddView(&view);
        doc.NewDocument();
    }

    // These casts are unchecked; each id passed must name a control of exactly that widget type.
    QLineEdit* edit(int id) const { return static_cast<QLineEdit*>(view.Control(id)); }
    QCheckBox* check(int id) const { return static_cast<QCheckBox*>(view.Control(id)); }
    QComboBox* combo(int id) const { return static_cast<QComboBox*>(view.Control(id)); }
    QDateTimeEdit* picker(int id) const { return static_cast<QDateTimeEdit*>(view.Control(id)); }

    // Members are built in declaration order: now exists before the view's clock can be called,
    // and doc exists before view takes it by reference.
    COleDateTime now = FixedNow(2026, 12, 13);
    CVaremoDoc doc;
    SearchForm view {doc};
    // Message ids in the order the form reported them; tests clear it before each case.
    std::vector<int> messages;
};

TEST_F(SearchFormTest, NewDocumentShowsTheDefaults)
{
    for (int id : {SearchForm::IDC_FILE_NAMES, SearchForm::IDC_SEARCH_STRINGS, SearchForm::IDC_SIZE_FROM,
                   SearchForm::IDC_SIZE_TO})
        EXPECT_EQ(edit(id)->text(), QString()) << id;
    // The directory defaults to the user's home, not to an empty field.
    EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), QDir::homePath());
    EXPECT_TRUE(check(SearchForm::IDC_SUBDIRECTORIES)->isChecked());
    for (int id : {SearchForm::IDC_CASE_SENSITIVE, SearchForm::IDC_DUPLICATES, SearchForm::IDC_UNICODE,
                   SearchForm::IDC_DIRECTORY_NAMES, SearchForm::IDC_DOCUMENTS, SearchForm::IDC_USE_DATE,
                   SearchForm::IDC_USE_SIZE})
        EXPECT_FALSE(check(id)->isChecked()) << id;
    // The From picker starts at midnight and the To picker ends at the last second of the fixed
    // day, shown as day.month.year.
    EXPECT_EQ(picker(SearchForm::IDC_DATE_FROM)->text(), QStringLiteral("13.12.2026 00:00:00"));
    EXPECT_EQ(picker(SearchForm::IDC_DATE_TO)->text(), QStringLiteral("13.12.2026 23:59:59"));
    EXPECT_EQ(combo(SearchForm::IDC_SIZE_UNIT_FROM)->currentText(), QStringLiteral("Byte"));
    EXPECT_EQ(combo(SearchForm::IDC_SIZE_UNIT_TO)->currentText(), QStringLiteral("Byte"));
    EXPECT_EQ(combo(SearchForm::IDC_RELATIVE_DATE)->currentText(), QStringLiteral("Heute"));
    // Thirteen relative-date choices; index 0 is the one named "Heute".
    EXPECT_EQ(combo(SearchForm::IDC_RELATIVE_DATE)->count(), 13);
    // Filling in defaults for a new document must not count as a user change.
    EXPECT_FALSE(doc.IsModified());
}

// Layouts put the controls into groups; Tab still goes the old way.
TEST_F(SearchFormTest, TabFollowsTheTemplateOrder)
{
    // Walks the focus chain once around, starting and stopping at the file-name edit, and keeps
    // the object names in the order Tab reaches them.
    QStringList order;
    QWidget* widget = view.Control(SearchForm::IDC_FILE_NAMES);
    do {
        bool isId = false;
        widget->objectName().toInt(&isId);
        // Only widgets whose object name parses as a number, that take Tab focus and sit inside
        // the form are kept; helper widgets without a numeric name drop out.
        if (isId && (widget->focusPolicy() & Qt::TabFocus) && view.isAncestorOf(widget))
            order.append(widget->objectName());
        widget = widget->nextInFocusChain();
    } while (widget != view.Control(SearchForm::IDC_FILE_NAMES));
    // The expected order is the list of control ids in template order, which is independent of how
    // the layouts group the controls.
    EXPECT_EQ(order, (QStringList {"2001", "2000", "2020", "2006", "2011", "2007", "2008", "2009", "2010", "1012",
                                   "1023", "1010", "1011", "1013", "2002", "1015", "2003", "1016", "1024", "2012",
                                   "2013", "2015", "2016", "2017", "2014"}));
}

// "Suchen" is grey, and the status bar says why, unless the directory text
// names a directory: "~" is home, spaces around it do not count, a link to
// a directory will do. The other controls stay usable during a run.
TEST_F(SearchFormTest, DirectoryTextDecidesWhetherASearchCanStart)
{
    // The tree holds a file, a file in a subdirectory, a link to that subdirectory and a link to
    // itself, which fails with ELOOP when resolved.
    TempTree tree;
    const QString file = tree.file(QStringLiteral("a.txt"));
    tree.file(QStringLiteral("sub/b.txt"));
    tree.symlink(QStringLiteral("zu-sub"), "sub");
    tree.symlink(QStringLiteral("schleife"), "schleife");
    const QString prefix = QStringLiteral("Suchen ist nicht möglich: ");
    const struct
    {
        QString text;
        QString problem;
    } cases[] = {
        {QString(), prefix + "Bitte ein Startverzeichnis angeben."},
        {QStringLiteral("  \t"), prefix + "Bitte ein Startverzeichnis angeben."},
        {tree.path("missing"), prefix + "Das Verzeichnis \"" + tree.path("missing") + "\" gibt es nicht."},
        {file + "/x", prefix + "Das Verzeichnis \"" + file + "/x\" gibt es nicht."},
        {file, prefix + "\"" + file + "\" ist kein Verzeichnis."},
        {tree.path("schleife"),
         prefix + "\"" + tree.path("schleife") + "\" ist nicht erreichbar (" + GetSystemErrorText(ELOOP) + ")."},
        {tree.root(), QString()},
        {tree.root() + QStringLiteral("///"), QString()},
        {QStringLiteral("  ") + tree.root() + QStringLiteral(" "), QString()},
        {QStringLiteral("~"), QString()},
        {QStringLiteral("~/sub"), QString()},
        {QStringLiteral("~/fehlt"), prefix + "Das Verzeichnis \"" + tree.path("fehlt") + "\" gibt es nicht."},
        {tree.path("zu-sub"), QString()},
        {QStringLiteral("/"), QString()},
    };
    for (const auto& row : cases) {
        // The tree root stands in as home, so "~/fehlt" is reported with its expanded path; an
        // empty result means a search may start. A path going through a file is reported as
        // missing rather than as not a directory.
        EXPECT_EQ(StartDirectoryProblem(row.text, tree.root()), row.problem) << row.text.toStdString();
    }
    edit(SearchForm::IDC_DIRECTORY)->setText(file);
    // The form reports the same problem text for whatever its directory edit currently holds.
    EXPECT_EQ(view.DirectoryProblem(), prefix + "\"" + file + "\" ist kein Verzeichnis.");
    // Disabling search greys only the search button; the other inputs stay editable.
    view.SetSearchEnabled(false);
    EXPECT_FALSE(view.Control(SearchForm::IDC_SEARCH)->isEnabled());
    for (int id :
         {SearchForm::IDC_DIRECTORY, SearchForm::IDC_SIZE_FROM, SearchForm::IDC_DATE_FROM, SearchForm::IDC_USE_DATE})
        EXPECT_TRUE(view.Control(id)->isEnabled()) << id;
    view.SetSearchEnabled(true);
    EXPECT_TRUE(view.Control(SearchForm::IDC_SEARCH)->isEnabled());
}

// Every change reaches the document at once, whether it marks it or not.
TEST_F(SearchFormTest, EveryChangeIsInTheDocumentAtOnce)
{
    // One change per control kind: edit text, check box, combo index and picker date, each read
    // back from doc.Form() with no apply step between.
    edit(SearchForm::IDC_FILE_NAMES)->setText(QStringLiteral("*.md"));
    check(SearchForm::IDC_DIRECTORY_NAMES)->click();
    combo(SearchForm::IDC_SIZE_UNIT_FROM)->setCurrentIndex(2);
    picker(SearchForm::IDC_DATE_TO)->setDate(QDate(2030, 1, 2));
    EXPECT_EQ(doc.Form().m_strFileNames, QStringLiteral("*.md"));
    EXPECT_TRUE(doc.Form().m_bDirectoryNames);
    // The combo's index is stored as the unit number itself.
    EXPECT_EQ(doc.Form().m_nSizeUnitFrom, 2);
    EXPECT_EQ(doc.Form().m_dateTo.GetYear(), 2030);

    QSignalSpy requested(&view, &SearchForm::searchRequested);
    // Return in the file-name edit asks for a search, but only while searching is enabled.
    emit edit(SearchForm::IDC_FILE_NAMES)->returnPressed();
    EXPECT_EQ(requested.count(), 1);
    view.SetSearchEnabled(false);
    emit edit(SearchForm::IDC_FILE_NAMES)->returnPressed();
    // Still one: the second Return came after SetSearchEnabled(false).
    EXPECT_EQ(requested.count(), 1);
}

TEST_F(SearchFormTest, EveryFieldButDirectoryNamesMarksTheDocumentModified)
{
    const struct
    {
        const char* name;
        std::function<void()> change;
        bool marks;
    } cases[] = {
        {"file names", [this] { edit(SearchForm::IDC_FILE_NAMES)->insert(QStringLiteral("*.txt")); }, true},
        {"strings", [this] { edit(SearchForm::IDC_SEARCH_STRINGS)->insert(QStringLiteral("x")); }, true},
        {"directory", [this] { edit(SearchForm::IDC_DIRECTORY)->insert(QStringLiteral("/")); }, true},
        {"size from", [this] { edit(SearchForm::IDC_SIZE_FROM)->insert(QStringLiteral("1")); }, true},
        {"size to", [this] { edit(SearchForm::IDC_SIZE_TO)->insert(QStringLiteral("1")); }, true},
        {"subdirectories", [this] { check(SearchForm::IDC_SUBDIRECTORIES)->click(); }, true},
        {"case", [this] { check(SearchForm::IDC_CASE_SENSITIVE)->click(); }, true},
        {"duplicates", [this] { check(SearchForm::IDC_DUPLICATES)->click(); }, true},
        {"unicode", [this] { check(SearchForm::IDC_UNICODE)->click(); }, true},
        {"use date", [this] { check(SearchForm::IDC_USE_DATE)->click(); }, true},
        {"use size", [this] { check(SearchForm::IDC_USE_SIZE)->click(); }, true},
        {"directory names", [this] { check(SearchForm::IDC_DIRECTORY_NAMES)->click(); }, false},
        {"documents", [this] { check(SearchForm::IDC_DOCUMENTS)->click(); }, true},
        {"unit", [this] { combo(SearchForm::IDC_SIZE_UNIT_TO)->setCurrentIndex(2); }, true},
        {"picker", [this] { picker(SearchForm::IDC_DATE_FROM)->setDate(QDate(2020, 1, 1)); }, true},
        {"relative date", [this] { emit combo(SearchForm::IDC_RELATIVE_DATE)->activated(1); }, true},
    };
    for (const auto& row : cases) {
        // Clearing the flag before every row means each change is judged alone, not hidden by an
        // earlier row that already marked the document.
        doc.SetModifiedFlag(false);
        row.change();
        EXPECT_EQ(doc.IsModified(), row.marks) << row.name;
    }
}

TEST_F(SearchFormTest, RelativeDateChoicesCountFromTheInjectedToday)
{
    const struct
    {
        COleDateTime today;
        int choice;
        const char* from;
    } cases[] = {
        {FixedNow(2025, 3, 31), 5, "28.02.2025 00:00:00"}, {FixedNow(2024, 3, 31), 5, "29.02.2024 00:00:00"},
        {FixedNow(2025, 3, 31), 1, "24.03.2025 00:00:00"}, {FixedNow(2025, 1, 15), 6, "15.11.2024 00:00:00"},
        {FixedNow(2024, 2, 29), 9, "28.02.2023 00:00:00"}, {FixedNow(2024, 2, 29), 12, "29.02.2020 00:00:00"},
        {FixedNow(2025, 1, 10), 4, "13.12.2024 00:00:00"}, {FixedNow(2025, 6, 1), 0, "01.06.2025 00:00:00"},
    };
    for (const auto& row : cases) {
        // The fixture's clock returns this value from now on, so each row counts from its own
        // today.
        now = row.today;
        combo(SearchForm::IDC_RELATIVE_DATE)->setCurrentIndex(row.choice);
        // setCurrentIndex alone does not emit activated in Qt, so the signal is emitted by hand to
        // make the form react as to a user choice.
        emit combo(SearchForm::IDC_RELATIVE_DATE)->activated(row.choice);
        // The From picker gets the start of the computed day at midnight. The rows cover stepping
        // back from the 31st into February, where the day is clamped to the 28th or, in a leap
        // year, the 29th, going back from a leap day to a year without one, and crossing into the
        // previous year.
        EXPECT_EQ(picker(SearchForm::IDC_DATE_FROM)->text(), QString::fromUtf8(row.from)) << row.choice;
        const QString today = QStringLiteral("%1.%2.%3 23:59:59")
                                  .arg(row.today.GetDay(), 2, 10, QLatin1Char('0'))
                                  .arg(row.today.GetMonth(), 2, 10, QLatin1Char('0'))
                                  .arg(row.today.GetYear());
        // Every choice also sets To to the last second of the injected today.
        EXPECT_EQ(picker(SearchForm::IDC_DATE_TO)->text(), today) << row.choice;
    }
    // Picking a relative range fills the pickers but leaves the use-date box alone.
    EXPECT_FALSE(check(SearchForm::IDC_USE_DATE)->isChecked());  // the choice does not switch the range on
}

TEST_F(SearchFormTest, SizeTipsShowBytesKBytesAndMBytes)
{
    const struct
    {
        const char* text;
        int unit;
        const char* tip;
        int message;
    } cases[] = {
        {"", 0, "", 0},
        {"0", 0, "0 Bytes\n0 KBytes\n0 MBytes", 0},
        {"1234567", 0, "1.234.567 Bytes\n1.205 KBytes\n1 MBytes", 0},
        {"2", 1, "2.048 Bytes\n2 KBytes\n0 MBytes", 0},
        {"3", 2, "3.145.728 Bytes\n3.072 KBytes\n3 MBytes", 0},
        {"-0", 0, "0 Bytes\n0 KBytes\n0 MBytes", 0},
        {"-5", 0, "", 209},
        {"5", -1, "", 210},
    };
    // Both size edits share one table, each paired with its own unit combo.
    for (int id : {SearchForm::IDC_SIZE_FROM, SearchForm::IDC_SIZE_TO}) {
        QComboBox* unit =
            combo(id == SearchForm::IDC_SIZE_FROM ? SearchForm::IDC_SIZE_UNIT_FROM : SearchForm::IDC_SIZE_UNIT_TO);
        for (const auto& row : cases) {
            // Cleared per row so a message from one case cannot count toward the next.
            messages.clear();
            edit(id)->setText(QString::fromUtf8(row.text));
            unit->setCurrentIndex(row.unit);
            // The tip gives the value in bytes, KBytes and MBytes, cut down to whole numbers and
            // grouped with dots. Unit 1 multiplies by 1024 and unit 2 by 1048576, so 1234567 bytes
            // gives 1234567 / 1024 = 1205.6, shown as 1.205, and / 1048576 = 1.18, shown as 1.
            // Empty text gives no tip and no message; a negative number or a unit index of -1
            // gives no tip and exactly one message, while "-0" counts as zero.
            EXPECT_EQ(view.OnToolTipText(id), QString::fromUtf8(row.tip)) << row.text;
            EXPECT_EQ(messages, row.message ? std::vector<int> {row.message} : std::vector<int> {}) << row.text;
        }
    }
}

TEST_F(SearchFormTest, TipsBreakAtTheirLineEndsAndWrapWideLines)
{
    // The directory tip spans several lines, already broken with newlines.
    EXPECT_TRUE(view.OnToolTipText(SearchForm::IDC_DIRECTORY)
                    .startsWith(QStringLiteral("Hier muß das Startverzeichnis (Root) angegeben werden.\nEs kann")));
    EXPECT_EQ(view.OnToolTipText(SearchForm::IDC_BROWSE), QStringLiteral("Auswählen eines Startverzeichnisses"));
    // Id 0 and these controls have no tip at all.
    for (int id : {0, int(SearchForm::IDC_DIRECTORY_NAMES), int(SearchForm::IDC_SEARCH), int(SearchForm::IDC_USE_DATE)})
        EXPECT_EQ(view.OnToolTipText(id), QString()) << id;

    const QFont font = view.font();
    // A short tip only has its carriage returns turned into newlines.
    EXPECT_EQ(WrapTipText(QStringLiteral("kurz\rzwei"), font), QStringLiteral("kurz\nzwei"));
    const QString wrapped = WrapTipText(view.OnToolTipText(SearchForm::IDC_UNICODE), font);
    // A tip too wide for the font is wrapped into an HTML table 300 wide, with its line ends
    // turned into <br>; the Unicode tip has two of them.
    EXPECT_TRUE(wrapped.startsWith(QStringLiteral("<table width=\"300\">"))) << wrapped.toStdString();
    EXPECT_EQ(wrapped.count(QStringLiteral("<br>")), 2);
}

TEST_F(SearchFormTest, EditCommandsActOnTheFocusedEditOnly)
{
    // The window must be shown and active, and events processed, before focus has really moved and
    // GetFocusedEdit can see it.
    view.show();
    view.activateWindow();
    QApplication::setActiveWindow(&view);
    QLineEdit* names = edit(SearchForm::IDC_FILE_NAMES);
    names->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(EditCommands::GetFocusedEdit(), names);

    // An empty clipboard makes CanPaste false, and a fresh edit has nothing to copy or undo.
    QApplication::clipboard()->clear();
    EXPECT_FALSE(EditCommands::CanCopy());
    EXPECT_FALSE(EditCommands::CanPaste());
    EXPECT_FALSE(EditCommands::CanUndo());
    names->insert(QStringLiteral("*.txt"));
    names->selectAll();
    EXPECT_TRUE(EditCommands::CanCopy());
    EXPECT_TRUE(EditCommands::CanUndo());
    // Cut empties the selected text into the clipboard, which is what lets CanPaste turn true.
    EditCommands::Cut();
    EXPECT_EQ(names->text(), QString());
    EXPECT_TRUE(EditCommands::CanPaste());
    EditCommands::Paste();
    EditCommands::Paste();
    EXPECT_EQ(names->text(), QStringLiteral("*.txt*.txt"));
    // Undo takes back only the last paste, leaving one "*.txt".
    EditCommands::Undo();
    EXPECT_EQ(names->text(), QStringLiteral("*.txt"));

    // A check box, a combo and a date picker are not counted as edits, so with any of them focused
    // all three commands are off.
    for (int id : {SearchForm::IDC_SUBDIRECTORIES, SearchForm::IDC_SIZE_UNIT_FROM, SearchForm::IDC_DATE_FROM}) {
        view.Control(id)->setFocus();
        QApplication::processEvents();
        EXPECT_EQ(EditCommands::GetFocusedEdit(), nullptr) << id;
        EXPECT_FALSE(EditCommands::CanCopy() || EditCommands::CanPaste() || EditCommands::CanUndo()) << id;
    }
    view.hide();
}

TEST_F(SearchFormTest, FolderPickerFillsTheDirectoryOnlyWhenAFolderWasChosen)
{
    edit(SearchForm::IDC_DIRECTORY)->setText(QStringLiteral("/start/"));
    doc.SetModifiedFlag(false);
    QString seen;
    // A picker returning 2 is treated as no choice: it is given the current directory text as its
    // start, and that text stays as it was, leaving the document unmarked.
    view.SetFolderPicker([&seen](const QString&, QString& path) {
        seen = path;
        return 2;
    });
    view.OnBrowse();
    EXPECT_EQ(seen, QStringLiteral("/start/"));
    EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), QStringLiteral("/start/"));
    EXPECT_FALSE(doc.IsModified());

    // Returning 1 means a folder was chosen; the path it wrote goes into the directory edit, which
    // marks the document like any user edit.
    view.SetFolderPicker([](const QString& title, QString& path) {
        EXPECT_EQ(title, QStringLiteral("Bitte Verzeichnis auswählen"));
        path = QStringLiteral("/chosen");
        return 1;
    });
    view.OnBrowse();
    EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), QStringLiteral("/chosen"));
    EXPECT_TRUE(doc.IsModified());
}

// A document written by the model's own code, opened into the form and saved
// again from what the form shows, comes back byte for byte.
TEST_F(SearchFormTest, DocumentRoundTripThroughTheControls)
{
    TempTree tree;
    const QString original = tree.path(QStringLiteral("original.vrx"));
    const QString copy = tree.path(QStringLiteral("copy.vrx"));
    {
        // A separate document with no view writes the original, so the file comes from the model's
        // own code alone.
        CVaremoDoc writer;
        CFormValues v;
        v.m_strFileNames = QStringLiteral("*.txt,*.log");
        v.m_strSuchstrings = QStringLiteral("Grüße,Test");
        v.m_strDirectory = QStringLiteral("/home/anna/Dokumente");
        v.m_bCaseSensitive = v.m_bUseDate = v.m_bUseSize = v.m_bUnicode = v.m_bDirectoryNames = true;
        v.m_bSubdirectories = false;
        v.m_dateFrom = COleDateTime(2024, 2, 29, 8, 15, 30);
        v.m_dateTo = COleDateTime(2025, 12, 31, 23, 59, 59);
        v.m_strSizeFrom = QStringLiteral("10");
        v.m_nSizeUnitFrom = 1;
        v.m_strSizeTo = QStringLiteral("2");
        v.m_nSizeUnitTo = 2;
        writer.SetForm(v);
        ASSERT_TRUE(writer.OnSaveDocument(original));
    }
    // Opening into the document that owns the form fills every control; unit numbers 1 and 2 show
    // as KByte and MByte.
    ASSERT_TRUE(doc.OpenDocument(original));
    EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), QStringLiteral("/home/anna/Dokumente"));
    EXPECT_EQ(edit(SearchForm::IDC_SEARCH_STRINGS)->text(), QStringLiteral("Grüße,Test"));
    EXPECT_FALSE(check(SearchForm::IDC_SUBDIRECTORIES)->isChecked());
    EXPECT_TRUE(check(SearchForm::IDC_DIRECTORY_NAMES)->isChecked());
    EXPECT_EQ(picker(SearchForm::IDC_DATE_FROM)->text(), QStringLiteral("29.02.2024 08:15:30"));
    EXPECT_EQ(combo(SearchForm::IDC_SIZE_UNIT_FROM)->currentText(), QStringLiteral("KByte"));
    EXPECT_EQ(combo(SearchForm::IDC_SIZE_UNIT_TO)->currentText(), QStringLiteral("MByte"));
    // Loading a file must not count as a change.
    EXPECT_FALSE(doc.IsModified());

    // Saved from what the controls now hold, the copy must equal the original, so no field is lost
    // or altered going through the form.
    ASSERT_TRUE(doc.OnSaveDocument(copy));
    QFile a(original), b(copy);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), b.readAll());

    // What the form shows is what gets saved.
    edit(SearchForm::IDC_FILE_NAMES)->setText(QStringLiteral("*.md"));
    // The edit is saved without any apply step, and a fresh reader confirms the new file names.
    ASSERT_TRUE(doc.OnSaveDocument(copy));
    CVaremoDoc reader;
    ASSERT_TRUE(reader.OnOpenDocument(copy));
    EXPECT_EQ(reader.Form().m_strFileNames, QStringLiteral("*.md"));

    // A new document resets the form; its directory is home.
    doc.SetModifiedFlag(false);
    // NewDocument succeeds and puts the defaults back into the controls: home as directory,
    // subdirectories ticked.
    ASSERT_TRUE(doc.NewDocument());
    EXPECT_EQ(edit(SearchForm::IDC_DIRECTORY)->text(), QDir::homePath());
    EXPECT_TRUE(check(SearchForm::IDC_SUBDIRECTORIES)->isChecked());
}

}  // namespace
