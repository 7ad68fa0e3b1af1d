#include "util/CUtil.h"

void CUtil::SplitPath(const QString& path)
{
    const qsizetype nameStart = path.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    const qsizetype extStart = dot >= nameStart ? dot : path.size();

    m_strDrive.clear();
    m_strDir = path.left(nameStart);
    m_strFName = path.mid(nameStart, extStart - nameStart);
    m_strExt = path.mid(extStart);
}
