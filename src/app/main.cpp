/*
 * Converts argv, then sets the profile and the interface language before anything is printed. Help
 * and version are answered without creating a display; otherwise the Qt application and the
 * program object run their start-up, the event loop and the exit steps.
 */
#include "app/CVaremoApp.h"
#include "app/InfoOptions.h"
#include "app/SettingsFile.h"
#include "framework/LanguageSetting.h"
#include "framework/Profile.h"
#include "platform/OpenFileLimit.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Before any text, --help included; the application sets the file up again.
    SetProfileFile(SettingsFilePath(arguments.first()));
    SetUiLanguage(ChooseUiLanguage(GetLanguageSetting()));
    if (const std::optional<QString> info = InfoOptionText(arguments)) {
        std::fputs(info->toLocal8Bit().constData(), stdout);
        return 0;
    }
    RaiseOpenFileLimit();
    QApplication app(argc, argv);
    CVaremoApp theApp;
    if (!theApp.InitInstance(QCoreApplication::arguments()))
        return 1;
    // The event loop's exit code passes through ExitInstance, which saves the settings before the
    // code is returned.
    return theApp.ExitInstance(app.exec());
}
