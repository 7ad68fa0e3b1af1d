/*
 * Checks SortSettingsStore, which holds the sort dialog's CSortSettings as one record and reaches
 * the profile only through ReadFromProfile and WriteToProfile. StoreSortSettings writes the record
 * over the start of the store, and LoadSortSettings reads it back. LoadSortSettings fails, leaving
 * the settings at their defaults, unless a whole, well-formed record is held. The fixture points
 * the profile at a temporary file for each test, and stored() reads the raw value back through its
 * own CIniFile. A CVaremoDoc only carries a store and leaves the file alone.
 */
#include "document/SortSettingsStore.h"
#include "document/CSortSettings.h"
#include "document/CVaremoDoc.h"
#include "framework/CIniFile.h"
#include "framework/Profile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The profile value expected after storing criteria {2, 0, 0, 0} with every direction ascending.
const QString EXAMPLE = QStringLiteral("BAAAAAAACAAAAAAABAAAAAAA"
                                       "AAAAAAAABAAAAAAA"
                                       "AAAAAAAABAAAAAAA"
                                       "AAAAAAAABAAAAAAA");

class SortSettingsStoreTest : public ::testing::Test
{
protected:
    SortSettingsStoreTest() { SetProfileFile(path); }
    // The profile is reset in the destructor body, which runs before the member tree and its file
    // are destroyed.
    ~SortSettingsStoreTest() override { SetProfileFile(QString()); }

    QString stored() const
    {
        CIniFile ini;
        ini.Load(path);
        return ini.GetString(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren"), QStringLiteral("<none>"));
    }

    TempTree tree;
    QString path = tree.path("varemo.ini");
    SortSettingsStore store;
};

TEST_F(SortSettingsStoreTest, RecordIsStoredAsSeventyTwoLetters)
{
    CSortSettings settings;
    settings.m_nCriterion = {2, 0, 0, 0};
    store.StoreSortSettings(settings);
    EXPECT_EQ(store.size(), CSortSettings::RECORD_SIZE);
    store.WriteToProfile();
    EXPECT_EQ(stored(), EXAMPLE);
    EXPECT_EQ(EXAMPLE.size(), 72);
    // Writing to the profile leaves the store empty.
    EXPECT_EQ(store.size(), 0);
}

TEST_F(SortSettingsStoreTest, StoringOverwritesTheStartWithoutTruncating)
{
    CSortSettings settings;
    store.StoreSortSettings(settings);
    settings.m_nCriterion = {8, 7, -1, 1};
    // The second store replaces the first record, and the size stays at one record.
    settings.m_bAscending = {false, true, false, true};
    store.StoreSortSettings(settings);
    EXPECT_EQ(store.size(), CSortSettings::RECORD_SIZE);
    CSortSettings loaded;
    ASSERT_TRUE(store.LoadSortSettings(loaded));
    EXPECT_EQ(loaded.m_nCriterion, settings.m_nCriterion);
    EXPECT_EQ(loaded.m_bAscending, settings.m_bAscending);
}

// Anything but a whole record leaves the dialog's defaults.
TEST_F(SortSettingsStoreTest, MalformedValuesAreIgnored)
{
    struct Row
    {
        std::string name;
        QString value;
    };
    // Each value is rejected: an empty one, an odd letter count, a letter beyond P, lower case
    // letters, and a record shorter than a whole one.
    const std::vector<Row> rows = {
        {"empty", ""},
        {"odd length", EXAMPLE.left(71)},
        {"letter after P", QString(EXAMPLE).replace(10, 1, u'Q')},
        {"lower case", EXAMPLE.toLower()},
        {"short record", EXAMPLE.left(40)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh store for each row, so no record from an earlier row can load.
        SortSettingsStore fresh;
        WriteProfileString(SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY, row.value);
        fresh.ReadFromProfile();
        CSortSettings settings;
        EXPECT_FALSE(fresh.LoadSortSettings(settings));
        EXPECT_EQ(settings.m_nCriterion, (std::array<int, 4> {0, 0, 0, 0}));
        EXPECT_EQ(settings.m_bAscending, (std::array<bool, 4> {true, true, true, true}));
    }
}

// Read at start, written at exit: the sort settings survive a restart.
TEST_F(SortSettingsStoreTest, RecordSurvivesARestart)
{
    WriteProfileString(SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY, EXAMPLE);
    {
        SortSettingsStore session;
        session.ReadFromProfile();
        CSortSettings settings;
        ASSERT_TRUE(session.LoadSortSettings(settings));
        EXPECT_EQ(settings.m_nCriterion, (std::array<int, 4> {2, 0, 0, 0}));
        settings.m_nCriterion = {3, 1, 0, 0};
        settings.m_bAscending = {false, true, true, true};
        session.StoreSortSettings(settings);
        session.WriteToProfile();
    }
    // The profile file is set again, as at a new start, before a new store reads it.
    SetProfileFile(path);
    SortSettingsStore restarted;
    restarted.ReadFromProfile();
    CSortSettings settings;
    ASSERT_TRUE(restarted.LoadSortSettings(settings));
    EXPECT_EQ(settings.m_nCriterion, (std::array<int, 4> {3, 1, 0, 0}));
    EXPECT_FALSE(settings.m_bAscending[0]);
}

// A document neither reads nor writes the settings file: it only carries
// the store it was given, or an empty one of its own.
TEST_F(SortSettingsStoreTest, DocumentLeavesTheSettingsFileAlone)
{
    WriteProfileString(SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY, EXAMPLE);
    {
        CVaremoDoc doc;
        CSortSettings settings;
        // A document's own store starts empty even though the profile holds EXAMPLE.
        EXPECT_FALSE(doc.GetSortSettings().LoadSortSettings(settings));
        settings.m_nCriterion = {5, 0, 0, 0};
        doc.GetSortSettings().StoreSortSettings(settings);

        // Given a store, the document hands back that same object.
        CVaremoDoc carrier(&store);
        EXPECT_EQ(&carrier.GetSortSettings(), &store);
    }
    // Neither document wrote a record to the file.
    EXPECT_EQ(stored(), EXAMPLE);
}

}  // namespace
