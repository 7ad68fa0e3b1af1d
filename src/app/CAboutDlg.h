#pragma once

#include <QDialog>

// The "Info über Varemo" box: icon, name, the program's version as four
// comma-separated numbers, copyright and build type. OK and Escape close it.
class CAboutDlg : public QDialog
{
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // The version compiled into the program, as "2,0,0,3".
    static QString GetFileVersionText();
    // "Release", or "Debug" in a debug build.
    static QString GetBuildTypeText();

    QString m_strVersion;
    QString m_strBuildType;

private:
    void OnInitDialog();
};
