/*
 * Checks how sort settings go through the global store g_sortSettings and the profile file.
 * StoreSortSettings writes a record of RECORD_SIZE into the store, WriteProfileBlob writes it as
 * letters under the section and key, ReadProfileBlob reads it back, and LoadSortSettings fills a
 * CSortSettings only from a whole valid record. The fixture points the profile at a temporary file
 * and detaches the store before and after each test, so no record passes between tests.
 */
#include "framework/CIniFile.h"
#include "framework/Profile.h"
#include "model/CSortSettings.h"
#include "model/CVaremoDoc.h"
#include "model/SortSettingsStore.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The exact text the first test expects to find stored.
const QString EXAMPLE = QStringLiteral("BAAAAAAACAAAAAAABAAAAAAA"
                                       "AAAAAAAABAAAAAAA" "AAAAAAAABAAAAAAA" "AAAAAAAABAAAAAAA");

class SortSettingsStoreTest : public ::testing::Test
{
protected:
    SortSettingsStoreTest()
    {
        g_sortSettings.Detach();
        SetProfileFile(path);
    }
    ~SortSettingsStoreTest() override
    {
        SetProfileFile(QString());
        g_sortSettings.Detach();
    }

    QString stored() const
    {
        CIniFile ini;
        ini.Load(path);
        return ini.GetString(QStringLiteral("Dialoge"), QStringLiteral("DlgSortieren"), QStringLiteral("<none>"));
    }

    TempTree tree;
    QString path = tree.path("varemo.ini");
};

TEST_F(SortSettingsStoreTest, RecordIsStoredAsSeventyTwoLetters)
{
    CSortSettings settings;
    settings.m_nCriterion = {2, 0, 0, 0};
    StoreSortSettings(settings);
    EXPECT_EQ(g_sortSettings.size(), CSortSettings::RECORD_SIZE);
    WriteProfileBlob(g_sortSettings, SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY);
    EXPECT_EQ(stored(), EXAMPLE);
    EXPECT_EQ(EXAMPLE.size(), 72);
    // Writing the blob leaves the store empty.
    EXPECT_EQ(g_sortSettings.size(), 0);
}

TEST_F(SortSettingsStoreTest, StoringOverwritesTheStartWithoutTruncating)
{
    CSortSettings settings;
    // The default record is stored first; the second store overwrites its start, so the size stays
    // RECORD_SIZE instead of growing.
    StoreSortSettings(settings);
    settings.m_nCriterion = {8, 7, -1, 1};
    settings.m_bAscending = {false, true, false, true};
    StoreSortSettings(settings);
    EXPECT_EQ(g_sortSettings.size(), CSortSettings::RECORD_SIZE);
    CSortSettings loaded;
    ASSERT_TRUE(LoadSortSettings(loaded));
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
    // Each value breaks the record's length, its letters (a letter past P, lower case) or its
    // size.
    const std::vector<Row> rows = {
        {"empty", ""},
        {"odd length", EXAMPLE.left(71)},
        {"letter after P", QString(EXAMPLE).replace(10, 1, u'Q')},
        {"lower case", EXAMPLE.toLower()},
        {"short record", EXAMPLE.left(40)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        g_sortSettings.Detach();
        WriteProfileString(SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY, row.value);
        ReadProfileBlob(g_sortSettings, SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY);
        CSortSettings settings;
        // A failed load leaves the defaults untouched: criteria all 0, every direction ascending.
        EXPECT_FALSE(LoadSortSettings(settings));
        EXPECT_EQ(settings.m_nCriterion, (std::array<int, 4>{0, 0, 0, 0}));
        EXPECT_EQ(settings.m_bAscending, (std::array<bool, 4>{true, true, true, true}));
    }
}

// The document reads the record when it is made and writes it when it goes,
// so the sort settings survive a restart.
TEST_F(SortSettingsStoreTest, DocumentCarriesTheRecordAcrossARestart)
{
    WriteProfileString(SORT_SETTINGS_SECTION, SORT_SETTINGS_KEY, EXAMPLE);
    {
        // Making the document reads the record; its destruction at the end of this block writes
        // the changed record back.
        CVaremoDoc doc;
        CSortSettings settings;
        ASSERT_TRUE(LoadSortSettings(settings));
        EXPECT_EQ(settings.m_nCriterion, (std::array<int, 4>{2, 0, 0, 0}));
        settings.m_nCriterion = {3, 1, 0, 0};
        settings.m_bAscending = {false, true, true, true};
        StoreSortSettings(settings);
    }
    // Pointing at the same profile file again and making a new document must bring back the record
    // written by the first document.
    SetProfileFile(path);
    CVaremoDoc restarted;
    CSortSettings settings;
    ASSERT_TRUE(LoadSortSettings(settings));
    EXPECT_EQ(settings.m_nCriterion, (std::array<int, 4>{3, 1, 0, 0}));
    EXPECT_FALSE(settings.m_bAscending[0]);
}

} // namespace
