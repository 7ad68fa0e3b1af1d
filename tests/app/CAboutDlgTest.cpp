/*
 * Tests the about dialog. The first test checks its title, version, build type, icon, licence,
 * documentation folder and that certain literal texts are absent from its labels. The second
 * checks that the dialog has a fixed size and no maximise button. The third checks that OK accepts
 * and Escape rejects, each closing the dialog.
 */
#include "app/CAboutDlg.h"
#include "support/QtTestEnvironment.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// Blank labels are left out, so only shown texts are compared.
QStringList labelTexts(const QWidget& dlg)
{
    QStringList texts;
    for (const QLabel* label : dlg.findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    return texts;
}

TEST(CAboutDlgTest, ShowsNameVersionAndBuildType)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), "Info über Varemo");
    EXPECT_EQ(dlg.m_strVersion, "2.0.0.3");
#ifdef NDEBUG
    EXPECT_EQ(dlg.m_strBuildType, "Release");
#else
    EXPECT_EQ(dlg.m_strBuildType, "Debug");
#endif
    const QStringList texts = labelTexts(dlg);
    EXPECT_TRUE(texts.contains("Varemo    Version"));
    EXPECT_TRUE(texts.contains("2.0.0.3"));
    EXPECT_TRUE(texts.contains(dlg.m_strBuildType));
    // No label may show these literal texts.
    EXPECT_FALSE(texts.contains("IDC_DEBUG_RELEASE"));
    EXPECT_FALSE(texts.contains("Static"));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.startsWith("Copyright"); }));
    const QLabel* icon = nullptr;
    // At least one label must carry a pixmap as the icon.
    for (const QLabel* label : dlg.findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
            icon = label;
    }
    ASSERT_NE(icon, nullptr);
    EXPECT_TRUE(
        std::any_of(texts.begin(), texts.end(), [](const QString& t) { return t.contains("GPL-3.0-or-later"); }));
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
        // The folder is looked for HTML-escaped, as it stands in a rich-text label.
        return t.contains(CAboutDlg::DocumentationFolder().toHtmlEscaped());
    }));
}

// A fixed-size dialog with no maximise button.
TEST(CAboutDlgTest, CannotBeMaximised)
{
    CAboutDlg dlg;
    dlg.show();
    EXPECT_FALSE(dlg.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    // Equal minimum and maximum sizes mean the dialog cannot be resized.
    EXPECT_EQ(dlg.minimumSize(), dlg.maximumSize());
}

TEST(CAboutDlgTest, OkAndEscapeClose)
{
    CAboutDlg dlg;
    dlg.show();
    // The OK button is found by its object name "1".
    dlg.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_FALSE(dlg.isVisible());

    CAboutDlg again;
    again.show();
    // Escape must close the dialog with Rejected.
    QTest::keyClick(&again, Qt::Key_Escape);
    EXPECT_FALSE(again.isVisible());
    EXPECT_EQ(again.result(), QDialog::Rejected);
}

}  // namespace
