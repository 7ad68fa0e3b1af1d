#pragma once

#include <QDialog>

// The "Info über Varemo" box: icon, name, the program's version as four
// numbers with points, copyright, licence, where the README and the licence
// are installed, and the build type. OK and Escape close it.
class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The version compiled into the program, as "2.0.0.3".
    static QString GetFileVersionText();
    // "Release", or "Debug" in a debug build.
    static QString GetBuildTypeText();
    // Where the README and the licence text are installed.
    static QString DocumentationFolder();

    QString m_strVersion;
    QString m_strBuildType;

private:
    void OnInitDialog();
};
