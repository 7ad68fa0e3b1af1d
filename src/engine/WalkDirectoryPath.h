#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// The directory whose entries the walk is reporting: a view of the walk's one
// shared path buffer, ending in '/'. Its text is decoded on first use and at
// most once while the walk stays in the directory, so a deep tree whose
// directories make no result costs no decoding of their long paths.
class WalkDirectoryPath
{
public:
    QByteArrayView Native() const { return m_native; }
    // Native() decoded for display, matching and sorting.
    const QString& Text() const;
    // True when Native() is all ASCII (then Text() has the same bytes).
    bool isAscii() const;

    // The walk moves the view when it enters or leaves a directory.
    void MoveTo(QByteArrayView native);

private:
    QByteArrayView m_native;
    mutable QString m_text;
    mutable bool m_textDone = false;
    mutable signed char m_ascii = -1;  // -1: not looked at yet
};
