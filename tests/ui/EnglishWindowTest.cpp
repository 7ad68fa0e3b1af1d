/*
 * Checks that the window's texts come from the string table by language. germanOnlyTexts collects
 * every field of a German string that differs from its English counterpart, and shownTexts gathers
 * what the main frame and the sort dialog display. The first test requires the two sets not to
 * meet once English is set. The second test drives the language menu against a profile file in a
 * temporary tree and checks the saved setting, the status message and that the running language
 * stays German.
 */
#include "document/CVaremoDoc.h"
#include "document/SortSettingsStore.h"
#include "framework/CRecentFileList.h"
#include "framework/LanguageSetting.h"
#include "framework/Profile.h"
#include "framework/StringTable.h"
#include "ui/CDlgSortieren.h"
#include "ui/CMainFrame.h"
#include "ui/CMyStatusBar.h"
#include "ui/CommandIds.h"
#include "ui/ErrorListView.h"
#include "ui/ResultListView.h"

#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QSet>

#include <memory>

namespace {

// Every field of the table's German texts that differs from the English one
// in its place.
QSet<QString> germanOnlyTexts()
{
    QSet<QString> texts;
    for (const StringId id : AllStringIds()) {
        // Strings are split into fields on line breaks and compared by position; value() yields an
        // empty string past the end of the English list, so an extra German field counts as
        // German-only.
        const QStringList german = LoadString(id, UiLanguage::German).split(u'\n');
        const QStringList english = LoadString(id, UiLanguage::English).split(u'\n');
        for (qsizetype i = 0; i < german.size(); ++i) {
            if (german[i] != english.value(i))
                texts.insert(QString(german[i]).remove(u'&'));
        }
    }
    // The empty string is dropped, so empty tool tips and accessible names never count as German.
    texts.remove(QString());
    return texts;
}

// What a window shows as text: captions, titles, items, column headers,
// tips and accessible names.
QStringList shownTexts(const QWidget& window)
{
    QStringList texts;
    for (const QWidget* widget : window.findChildren<QWidget*>()) {
        texts << widget->accessibleName() << widget->toolTip();
        if (const auto* label = qobject_cast<const QLabel*>(widget))
            texts << label->text();
        if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
            texts << button->text();
        if (const auto* group = qobject_cast<const QGroupBox*>(widget))
            texts << group->title();
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            for (int i = 0; i < combo->count(); ++i)
                texts << combo->itemText(i);
        }
        if (const auto* header = qobject_cast<const QHeaderView*>(widget)) {
            for (int i = 0; i < header->count(); ++i)
                texts << header->model()->headerData(i, header->orientation()).toString();
        }
    }
    for (const QAction* action : window.findChildren<QAction*>())
        texts << action->text() << action->statusTip() << action->toolTip();
    for (const QMenu* menu : window.findChildren<QMenu*>())
        texts << menu->title();
    // Ampersands mark shortcuts and are removed here as in the German set, so a caption with a
    // shortcut compares alike with its plain text.
    for (QString& text : texts)
        text.remove(u'&');
    return texts;
}

// No text of the table is built into the window: in English nothing German
// is left in it.
TEST(EnglishWindowTest, NothingGermanInTheEnglishWindow)
{
    // The language is set before the windows are built, and set back to German at the end for the
    // tests that follow.
    SetUiLanguage(UiLanguage::English);
    const QSet<QString> german = germanOnlyTexts();
    {
        CVaremoDoc doc;
        CRecentFileList recent;
        CMainFrame frame(doc, recent);
        doc.SetFrame(&frame);
        // Gives the frame the state of a new document before its texts are read.
        doc.NewDocument();
        SortSettingsStore store;
        CDlgSortieren sort(store);
        for (const QWidget* window : {static_cast<const QWidget*>(&frame), static_cast<const QWidget*>(&sort)}) {
            for (const QString& text : shownTexts(*window))
                EXPECT_FALSE(german.contains(text)) << text.toStdString();
        }
        EXPECT_EQ(frame.GetResultList()->accessibleName(), QStringLiteral("Search results"));
        EXPECT_EQ(frame.GetErrorList()->accessibleName(), QStringLiteral("Errors and warnings"));
    }
    SetUiLanguage(UiLanguage::German);
}

// The menu shows the language in use and writes the one chosen for the next
// start, saying so in that language; the window stays as it is.
TEST(EnglishWindowTest, LanguageMenuChoosesTheNextStartsLanguage)
{
    TempTree tree;
    // The setting is written to a profile file in the temporary tree; the empty path at the end
    // lets go of it.
    SetProfileFile(tree.path("varemo.ini"));
    CVaremoDoc doc;
    CRecentFileList recent;
    CMainFrame frame(doc, recent);
    doc.SetFrame(&frame);
    EXPECT_TRUE(frame.Action(ID_LANGUAGE_GERMAN)->isChecked());
    frame.Action(ID_LANGUAGE_ENGLISH)->trigger();
    EXPECT_EQ(GetLanguageSetting(), QStringLiteral("en"));
    // The status message comes in the chosen language, English, while the running language stays
    // German.
    EXPECT_EQ(frame.GetStatusBar()->GetPaneText(0), LoadString(IDS_LANGUAGE_CHANGES_AT_START, UiLanguage::English));
    EXPECT_EQ(CurrentUiLanguage(), UiLanguage::German);
    frame.Action(ID_LANGUAGE_GERMAN)->trigger();
    EXPECT_EQ(GetLanguageSetting(), QStringLiteral("de"));
    SetProfileFile(QString());
}

}  // namespace
