/*
 * Builds a result row's duplicate-group texts. The path-kind label prefers hard link over same
 * file, and the group cell combines the number with that label.
 */
#include "document/GroupTexts.h"

#include "framework/StringTable.h"
#include "model/ResultRow.h"

QString PathKindText(const ResultRow& row)
{
    if (row.Group() == 0)
        return {};
    if (row.m_bHardLinked)
        return LoadString(IDS_HARD_LINK);
    return row.m_bOtherPath ? LoadString(IDS_SAME_FILE) : QString();
}

QString GroupCellText(const ResultRow& row)
{
    if (row.Group() == 0)
        return {};
    const QString kind = PathKindText(row);
    const QString number = QString::number(row.Group());
    return kind.isEmpty() ? number : QStringLiteral("%1 (%2)").arg(number, kind);
}
