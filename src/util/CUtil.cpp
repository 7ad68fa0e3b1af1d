#include "util/CUtil.h"

void CUtil::SplitPath(const QString& path)
{
    const auto [nameStart, extStart] = CutsOf(path);
    m_strDrive.clear();
    m_strDir = path.left(nameStart);
    m_strFName = path.mid(nameStart, extStart - nameStart);
    m_strExt = path.mid(extStart);
}

CUtil::PathCuts CUtil::CutsOf(QStringView path)
{
    const qsizetype nameStart = path.lastIndexOf(u'/') + 1;
    const qsizetype dot = path.lastIndexOf(u'.');
    return {nameStart, dot >= nameStart ? dot : path.size()};
}
