#pragma once

#include <QByteArray>
#include <QString>

#include <ctime>
#include <sys/types.h>

// A fresh temporary directory, removed (permissions restored first) when the
// tree goes. Paths are relative to the root; parents are made as needed.
class TempTree
{
public:
    TempTree();
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;
    ~TempTree();

    // The root as text and as native bytes, without a trailing '/'.
    QString root() const { return m_root; }
    QByteArray nativeRoot() const;
    QString path(const QString& relative) const;
    QByteArray nativePath(const QByteArray& relative) const;

    // Writes a file with these bytes; returns its full path.
    QString file(const QString& relative, const QByteArray& bytes = {});
    // A file whose name is raw bytes (for names not valid in the locale).
    QByteArray rawFile(const QByteArray& relative, const QByteArray& bytes = {});
    QString dir(const QString& relative);
    void symlink(const QString& relative, const QByteArray& target);
    void fifo(const QString& relative);
    // Sets the modification time (local calendar time).
    void setTime(const QString& relative, int year, int month, int day, int hour, int minute, int second);
    void setMode(const QString& relative, mode_t mode);

private:
    QString m_root;
};
