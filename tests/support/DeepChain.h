#pragma once

#include <QByteArray>

#include <sys/types.h>

// A chain of nested directories below root, each name nameLength characters
// long, with the file "deepest.txt" (content "deep") in the last one. Made
// and removed relative to each parent, so its paths may be far longer than
// PATH_MAX; removed when the chain goes (before the TempTree it lives in).
class DeepChain
{
public:
    DeepChain(const QByteArray& root, int levels, int nameLength);
    DeepChain(const DeepChain&) = delete;
    DeepChain& operator=(const DeepChain&) = delete;
    ~DeepChain();

    // The name of the directory at level (0 is the top one).
    QByteArray name(int level) const;
    // The full path of the file at the bottom.
    QByteArray leafPath() const;
    // Sets the mode of the last directory (the one holding the file).
    void setLastDirectoryMode(mode_t mode);

private:
    QByteArray m_root;
    int m_levels;
    int m_nameLength;
};
