/*
 * Tests the sort dialog against a SortSettingsStore. Each of the four criteria is a combo box with
 * an ascending check box, found by numeric object names. On OK the non-empty criteria are
 * compacted into a key list ending in SORT_END, and their combo positions and check states are
 * stored so the next dialog shows them again. Cancel stores nothing, and one test carries the
 * state through the profile file across a simulated restart.
 */
#include "ui/CDlgSortieren.h"
#include "document/CSortSettings.h"
#include "document/SortSettingsStore.h"
#include "framework/CIniFile.h"
#include "framework/Profile.h"
#include "support/QtTestEnvironment.h"
#include "support/TempTree.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

#include <vector>

namespace {

class CDlgSortierenTest : public ::testing::Test
{
protected:
    // Controls are found by object names equal to their numeric ids; each combo's ascending check
    // box has the next id, id + 1.
    static QComboBox* combo(const CDlgSortieren& dlg, int id) { return dlg.findChild<QComboBox*>(QString::number(id)); }
    static QCheckBox* box(const CDlgSortieren& dlg, int id) { return dlg.findChild<QCheckBox*>(QString::number(id)); }
    // Walks from Keys() up to the SORT_END entry, which is left out, so an empty result means the
    // end marker came first.
    static std::vector<std::pair<int, int>> keys(const CDlgSortieren& dlg)
    {
        std::vector<std::pair<int, int>> list;
        for (const SortKey* key = dlg.Keys(); key->column != SORT_END; ++key)
            list.emplace_back(key->column, key->factor);
        return list;
    }

    // Shared by every dialog within one test, so a later dialog sees what an earlier OK stored.
    SortSettingsStore store;
};

// A key list shown in the dialog comes back unchanged from OK, whatever
// the dialog remembered; the criteria after it are empty.
TEST_F(CDlgSortierenTest, ShownKeysComeBackFromOk)
{
    const SortKey remembered[] = {{COL_CHECKSUM, 1}, {COL_MODIFIED, 1}, {COL_FOUND, -1}, {SORT_END, 1}};
    {
        CDlgSortieren dlg(store);
        // OK here leaves three stored criteria behind, which the next dialog's ShowKeys must
        // override.
        dlg.ShowKeys(remembered);
        dlg.accept();
    }
    const SortKey shown[] = {{COL_SIZE, -1}, {COL_FILENAME, 1}, {SORT_END, 1}};
    CDlgSortieren dlg(store);
    dlg.ShowKeys(shown);
    // The third criterion, set by the remembered keys, shows empty because the shown list has only
    // two keys.
    EXPECT_EQ(combo(dlg, 1022)->currentText(), QString());
    dlg.accept();
    EXPECT_EQ(keys(dlg), (std::vector<std::pair<int, int>> {{COL_SIZE, -1}, {COL_FILENAME, 1}}));
}

TEST_F(CDlgSortierenTest, CombosListTheColumnsSortedWithTheEmptyEntryFirst)
{
    CDlgSortieren dlg(store);
    EXPECT_EQ(dlg.windowTitle(), "Sortieren");
    for (int id : {1018, 1020, 1022, 1024}) {
        SCOPED_TRACE(id);
        QComboBox* c = combo(dlg, id);
        ASSERT_NE(c, nullptr);
        QStringList texts;
        QList<int> codes;
        for (int i = 0; i < c->count(); ++i) {
            texts.append(c->itemText(i));
            codes.append(c->itemData(i).toInt());
        }
        EXPECT_EQ(texts, (QStringList{"", "Änderungsdatum", "Dateigröße in Bytes", "Dateiname", "Erweiterung",
                                      "Gefundene Suchstrings", "Ist Verzeichnis ?", "Prüfsumme", "Verzeichnis"}));
        // The texts are alphabetical and the data holds the column codes, so position and code
        // differ: position 2 is code 6 and position 3 is code 1.
        EXPECT_EQ(codes, (QList<int>{65535, 5, 6, 1, 2, 4, 3, 7, 0}));
        EXPECT_EQ(c->currentIndex(), 0);  // the defaults: empty, ascending
        EXPECT_TRUE(box(dlg, id + 1)->isChecked());
        EXPECT_EQ(box(dlg, id + 1)->text(), "Aufsteigend");
    }
    EXPECT_EQ(dlg.findChild<QPushButton*>("1")->text(), "OK");
    EXPECT_EQ(dlg.findChild<QPushButton*>("2")->text(), "Abbrechen");
}

// Criteria 1 and 3 set, 2 and 4 empty: two keys in the order 1, 3.
TEST_F(CDlgSortierenTest, OkCompactsTheCriteriaAndStoresTheState)
{
    CDlgSortieren dlg(store);
    combo(dlg, 1018)->setCurrentIndex(2);  // Dateigröße in Bytes
    // Unchecking Aufsteigend turns this key's factor into -1; a checked box gives 1.
    box(dlg, 1019)->setChecked(false);
    combo(dlg, 1022)->setCurrentIndex(3);  // Dateiname
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    // Criteria 2 and 4 are empty and dropped: position 2 descending gives (6, -1) and position 3
    // ascending gives (1, 1), in criterion order.
    EXPECT_EQ(keys(dlg), (std::vector<std::pair<int, int>>{{6, -1}, {1, 1}}));

    CSortSettings stored;
    ASSERT_TRUE(store.LoadSortSettings(stored));
    // The store keeps combo positions, not column codes, and an empty criterion as position 0.
    EXPECT_EQ(stored.m_nCriterion, (std::array<int, 4>{2, 0, 3, 0}));
    // Untouched criteria keep the default true.
    EXPECT_EQ(stored.m_bAscending, (std::array<bool, 4>{false, true, true, true}));

    CDlgSortieren again(store);
    EXPECT_EQ(combo(again, 1018)->currentIndex(), 2);
    EXPECT_FALSE(box(again, 1019)->isChecked());
    EXPECT_EQ(combo(again, 1022)->currentIndex(), 3);
}

TEST_F(CDlgSortierenTest, AllEmptyGivesOnlyTheEndAndCancelStoresNothing)
{
    CDlgSortieren dlg(store);
    // Position 8 is Verzeichnis, code 0, a real choice that Cancel must still not store.
    combo(dlg, 1020)->setCurrentIndex(8);
    dlg.findChild<QPushButton*>("2")->click();
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
    EXPECT_EQ(store.size(), 0);

    // With nothing stored all four criteria are empty, so the key list holds only SORT_END.
    CDlgSortieren empty(store);
    empty.accept();
    EXPECT_TRUE(keys(empty).empty());
}

// A damaged settings file: a position outside the list selects nothing and
// counts as an empty criterion.
TEST_F(CDlgSortierenTest, PositionOutsideTheListCountsAsEmpty)
{
    CSortSettings damaged;
    // 42 and -1 lie outside the nine entries, 8 is the last valid position and 0 is the empty
    // entry.
    damaged.m_nCriterion = {42, 8, -1, 0};
    store.StoreSortSettings(damaged);
    CDlgSortieren dlg(store);
    // An out-of-range position leaves the combo with no current item.
    EXPECT_EQ(combo(dlg, 1018)->currentIndex(), -1);
    dlg.accept();
    // Only criterion 2 survives: position 8 gives column 0 with the default ascending factor 1.
    EXPECT_EQ(keys(dlg), (std::vector<std::pair<int, int>>{{0, 1}}));
}

// Through the settings file: what OK stored is there after a restart.
TEST_F(CDlgSortierenTest, StateSurvivesARestartThroughTheSettingsFile)
{
    TempTree tree;
    // The profile points into the temporary tree, and it is reset to empty before the tree is
    // removed at the end.
    SetProfileFile(tree.path("varemo.ini"));
    {
        SortSettingsStore session;
        session.ReadFromProfile();
        CDlgSortieren dlg(session);
        combo(dlg, 1024)->setCurrentIndex(7);
        box(dlg, 1025)->setChecked(false);
        dlg.accept();
        // The profile is written after OK, and the session store ends with the block, so only the
        // file carries the state on.
        session.WriteToProfile();
    }
    SortSettingsStore restarted;
    restarted.ReadFromProfile();
    SetProfileFile(QString());
    CDlgSortieren dlg(restarted);
    EXPECT_EQ(combo(dlg, 1024)->currentIndex(), 7);
    EXPECT_FALSE(box(dlg, 1025)->isChecked());
    dlg.accept();
    // Position 7 is Prüfsumme, code 7, and the unchecked box gives -1.
    EXPECT_EQ(keys(dlg), (std::vector<std::pair<int, int>>{{7, -1}}));
}

}  // namespace
