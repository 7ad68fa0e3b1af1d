#include "app/CVaremoApp.h"
#include "platform/OpenFileLimit.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    RaiseOpenFileLimit();
    QApplication app(argc, argv);
    CVaremoApp theApp;
    if (!theApp.InitInstance(QCoreApplication::arguments()))
        return 1;
    return theApp.ExitInstance(app.exec());
}
