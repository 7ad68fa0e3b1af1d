/*
 * Holds up to m_size paths, newest first. They are loaded from and saved to one INI section, one
 * numbered key per slot. Add normalizes paths to absolute form, and the menu text shortens them.
 */
#include "framework/CRecentFileList.h"

#include "framework/CIniFile.h"

#include <QFileInfo>

namespace {

const QString SECTION = QStringLiteral("Recent File List");
const QString ELLIPSIS = QStringLiteral("...");

QString keyFor(int index)
{
    return QStringLiteral("File%1").arg(index + 1);
}

} // namespace

CRecentFileList::CRecentFileList(int size) : m_size(size)
{
}

void CRecentFileList::ReadList(const CIniFile& ini)
{
    m_paths.clear();
    for (int i = 0; i < m_size; ++i) {
        const QString path = ini.GetString(SECTION, keyFor(i));
        // Empty slots and repeated paths are skipped, so gaps close up and the list can be shorter
        // than its slots.
        if (!path.isEmpty() && !m_paths.contains(path))
            m_paths.append(path);
    }
}

void CRecentFileList::WriteList(CIniFile& ini) const
{
    for (int i = 0; i < m_size; ++i) {
        if (i < m_paths.size())
            ini.SetString(SECTION, keyFor(i), m_paths[i]);
        else
            ini.RemoveKey(SECTION, keyFor(i));
    }
}

void CRecentFileList::Add(const QString& path)
{
    if (path.isEmpty())
        return;
    // Absolute form makes a relative and an absolute spelling of the same file count as one entry.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    m_paths.removeAll(absolute);
    m_paths.prepend(absolute);
    while (m_paths.size() > m_size)
        m_paths.removeLast();
}

void CRecentFileList::Remove(int index)
{
    if (index >= 0 && index < m_paths.size())
        m_paths.removeAt(index);
}

QString CRecentFileList::GetMenuText(int index) const
{
    QString text = AbbreviatePath(m_paths[index]);
    // Doubling '&' shows it literally; the leading "&<n>" makes the digit the menu mnemonic.
    text.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(text);
}

QString CRecentFileList::AbbreviatePath(const QString& path, int maxLength)
{
    if (path.size() <= maxLength)
        return path;
    // Example with 30: "/home/user/projects/data/report.vrm" (35) becomes
    // "/.../projects/data/report.vrm" (29). Adding "user/" would make 34. Index 0, the empty part
    // before the leading '/', is never added.
    const QStringList parts = path.split(u'/');
    const QString& name = parts.last();
    if (name.size() > maxLength)
        return name.left(maxLength - ELLIPSIS.size()) + ELLIPSIS;
    QString tail = name;
    const QString prefix = u'/' + ELLIPSIS + u'/';
    for (qsizetype i = parts.size() - 2; i > 0; --i) {
        const QString longer = parts[i] + u'/' + tail;
        if (prefix.size() + longer.size() > maxLength)
            break;
        tail = longer;
    }
    // When even "/.../" plus the file name exceeds the limit, the file name alone is returned.
    return prefix.size() + tail.size() <= maxLength ? prefix + tail : name;
}
