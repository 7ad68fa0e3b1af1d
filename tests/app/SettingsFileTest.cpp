/*
 * Tests SettingsFilePath and SetupProfileFile, which pick where the settings ini lives. The choice
 * depends on U3_APP_DATA_PATH, APPDATA, XDG_CONFIG_HOME, HOME and the executable's name, and setup
 * makes that file the profile used by WriteProfileString and GetProfileString. The fixture saves
 * the four variables when it is built and restores or unsets each one when it is destroyed.
 * setEnvironment unsets every variable a row does not name, so no row sees values from the host.
 */
#include "app/SettingsFile.h"
#include "framework/Profile.h"
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

// The variables the fixture saves and resets. A variable left off this list would leak from the
// host environment into the rows.
const std::vector<const char*> VARIABLES = {"U3_APP_DATA_PATH", "APPDATA", "XDG_CONFIG_HOME", "HOME"};

// Sets the location variables for one test and restores them afterwards.
class SettingsFileTest : public ::testing::Test
{
protected:
    SettingsFileTest()
    {
        for (const char* name : VARIABLES) {
            if (const char* value = std::getenv(name))
                m_saved[name] = value;
        }
    }
    // Variables that were unset at the start are unset again rather than left as empty strings.
    ~SettingsFileTest() override
    {
        for (const char* name : VARIABLES) {
            if (m_saved.count(name))
                ::setenv(name, m_saved[name].c_str(), 1);
            else
                ::unsetenv(name);
        }
        // Clears the profile set by SetupProfileFile, so later tests do not write into this test's
        // deleted tree.
        SetProfileFile(QString());
    }

    // Sets exactly the named variables and unsets the rest of VARIABLES.
    void setEnvironment(const std::map<std::string, QString>& values)
    {
        for (const char* name : VARIABLES) {
            auto it = values.find(name);
            if (it == values.end())
                ::unsetenv(name);
            else
                ::setenv(name, it->second.toLocal8Bit().constData(), 1);
        }
    }

    TempTree tree;

private:
    std::map<std::string, std::string> m_saved;
};

TEST_F(SettingsFileTest, LocationFollowsTheEnvironment)
{
    const QString t = tree.root();
    struct Row
    {
        std::string name;
        std::map<std::string, QString> environment;
        QString executable;
        QString expected;
    };
    // The rows show the order of precedence. U3_APP_DATA_PATH holds the file directly, APPDATA and
    // XDG_CONFIG_HOME add a subdirectory named after the executable, and HOME adds .config first.
    // Empty or relative values are skipped. For example, /opt/finder.bin with APPDATA set to t/ad
    // gives t/ad/finder/finder.ini, with the extension dropped.
    const std::vector<Row> rows = {
        {"U3 directly", {{"U3_APP_DATA_PATH", t + "/u3"}, {"APPDATA", t + "/ad"}}, "/usr/bin/varemo",
         t + "/u3/varemo.ini"},
        {"APPDATA with a subdirectory", {{"APPDATA", t + "/ad"}, {"XDG_CONFIG_HOME", t + "/x"}}, "/usr/bin/varemo",
         t + "/ad/varemo/varemo.ini"},
        {"XDG config home", {{"XDG_CONFIG_HOME", t + "/x"}, {"HOME", t + "/h"}}, "/usr/bin/varemo",
         t + "/x/varemo/varemo.ini"},
        {"empty variables count as unset", {{"U3_APP_DATA_PATH", ""}, {"APPDATA", ""}, {"HOME", t + "/h"}},
         "/usr/bin/varemo", t + "/h/.config/varemo/varemo.ini"},
        {"relative XDG config home is ignored", {{"XDG_CONFIG_HOME", "rel"}, {"HOME", t + "/h"}},
         "/usr/bin/varemo", t + "/h/.config/varemo/varemo.ini"},
        {"renamed executable", {{"APPDATA", t + "/ad"}}, "/opt/finder.bin", t + "/ad/finder/finder.ini"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        setEnvironment(row.environment);
        EXPECT_EQ(SettingsFilePath(row.executable), row.expected);
    }
}

TEST_F(SettingsFileTest, SetupCreatesTheDirectoryAndMakesItTheProfile)
{
    // The roaming/varemo directory does not exist yet, so setup must create it.
    setEnvironment({{"APPDATA", tree.root() + "/roaming"}});
    const QString path = SetupProfileFile(QStringLiteral("/usr/bin/varemo"));
    EXPECT_EQ(path, tree.root() + "/roaming/varemo/varemo.ini");
    EXPECT_TRUE(QFileInfo(tree.root() + "/roaming/varemo").isDir());
    EXPECT_EQ(GetProfileFile(), path);
    // The file itself appears only after the first write.
    EXPECT_TRUE(WriteProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    EXPECT_TRUE(QFileInfo::exists(path));
}

// A directory that cannot be made only means the settings are not kept.
TEST_F(SettingsFileTest, UncreatableDirectoryIsNotFatal)
{
    // A plain file named blocker makes blocker/sub impossible to create.
    tree.file("blocker", "a file where the directory should be");
    setEnvironment({{"U3_APP_DATA_PATH", tree.path("blocker/sub")}});
    // Setup still returns normally. Only the later profile calls fail.
    SetupProfileFile(QStringLiteral("/usr/bin/varemo"));
    EXPECT_FALSE(WriteProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
    // Reading from an unusable profile gives back the supplied default.
    EXPECT_EQ(GetProfileString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("none")), QStringLiteral("none"));
}

} // namespace
