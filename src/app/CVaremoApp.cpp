#include "app/CVaremoApp.h"

#include "app/CAboutDlg.h"
#include "app/SettingsFile.h"
#include "document/CVaremoDoc.h"
#include "framework/CIniFile.h"
#include "framework/Profile.h"
#include "platform/UiLanguage.h"
#include "ui/CMainFrame.h"
#include "ui/CommandIds.h"

#include <QAction>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

CVaremoApp::CVaremoApp() = default;

// A QTranslator takes itself out of the application when it goes.
CVaremoApp::~CVaremoApp() = default;

bool CVaremoApp::InitInstance(const QStringList& arguments)
{
    LoadTranslations();
    SetupProfileFile(QCoreApplication::applicationFilePath());
    LoadStdProfileSettings();
    m_pDocument = std::make_unique<CVaremoDoc>(&m_sortSettings);
    m_pMainFrame = std::make_unique<CMainFrame>(*m_pDocument, m_recentFiles);
    m_pDocument->SetFrame(m_pMainFrame.get());
    QObject::connect(m_pMainFrame->Action(ID_APP_ABOUT), &QAction::triggered, m_pMainFrame.get(),
                     [frame = m_pMainFrame.get()] { CAboutDlg(frame).exec(); });
    if (!ProcessShellCommand(arguments))
        return false;
    m_pMainFrame->show();
    return true;
}

int CVaremoApp::ExitInstance(int exitCode)
{
    UpdateProfile([this](CIniFile& ini) { m_recentFiles.WriteList(ini); });
    m_sortSettings.WriteToProfile();
    return exitCode;
}

// Qt's own dialogs and buttons speak the program's language; their English
// needs no translation.
void CVaremoApp::LoadTranslations()
{
    if (CurrentUiLanguage() != UiLanguage::German)
        return;
    auto translator = std::make_unique<QTranslator>();
    if (translator->load(QStringLiteral("qtbase_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(translator.get());
        m_translators.push_back(std::move(translator));
    }
}

void CVaremoApp::LoadStdProfileSettings()
{
    m_recentFiles.ReadList(GetProfile());
    m_sortSettings.ReadFromProfile();
}

// The first argument that is not an option (every one after "--") names a
// document to open; without one, or when it cannot be opened (the user has
// seen why), the document starts new.
bool CVaremoApp::ProcessShellCommand(const QStringList& arguments)
{
    bool options = true;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (options && arguments[i] == QStringLiteral("--")) {
            options = false;
            continue;
        }
        if (options && arguments[i].startsWith(u'-'))
            continue;
        if (m_pDocument->OpenDocument(QFileInfo(arguments[i]).absoluteFilePath()))
            return true;
        break;
    }
    return m_pDocument->NewDocument();
}
