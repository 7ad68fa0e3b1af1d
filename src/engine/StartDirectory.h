#pragma once

#include "platform/RemoveFoundFile.h"

#include <QByteArray>

// The start directory of a run, opened once before the walk: the walk lists
// this very directory, and its device and inode go with the results, so a
// later removal can tell that the path still leads to what was walked.
class StartDirectory
{
public:
    // nativePath: normalised; a link there is followed, as the walk does.
    explicit StartDirectory(const QByteArray& nativePath);
    StartDirectory(const StartDirectory&) = delete;
    StartDirectory& operator=(const StartDirectory&) = delete;
    ~StartDirectory();

    // Hands the descriptor over to the walk, which closes it; -1 when the
    // directory could not be opened (the walk then reports why).
    int Release();
    // The identity is unknown when it could not be opened.
    const SearchRoot& Root() const { return m_root; }

private:
    int m_fd = -1;
    SearchRoot m_root;
};
