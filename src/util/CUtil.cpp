/*
 * Splits a path at its last '/' and at the last dot after it, and one template serves both the
 * QString and byte-array views.
 */
#include "util/CUtil.h"

void CUtil::SplitPath(const QString& path)
{
    const auto [nameStart, extStart] = CutsOf(path);
    m_strDrive.clear();
    // For "/home/a.b/c.tar.gz": directory "/home/a.b/", name "c.tar", extension ".gz".
    m_strDir = path.left(nameStart);
    m_strFName = path.mid(nameStart, extStart - nameStart);
    m_strExt = path.mid(extStart);
}

namespace {

template <typename View>
CUtil::PathCuts cutsOf(View path)
{
    // With no '/', lastIndexOf gives -1, so the name starts at 0 and the whole path is name and
    // extension.
    const qsizetype nameStart = path.lastIndexOf('/') + 1;
    const qsizetype dot = path.lastIndexOf('.');
    // A dot before nameStart lies in a directory, so "/a.b/c" has no extension; a leading dot, as
    // in "/x/.rc", makes the whole name the extension.
    return {nameStart, dot >= nameStart ? dot : path.size()};
}

}  // namespace

CUtil::PathCuts CUtil::CutsOf(QStringView path)
{
    return cutsOf(path);
}

CUtil::PathCuts CUtil::CutsOf(QByteArrayView path)
{
    return cutsOf(path);
}
