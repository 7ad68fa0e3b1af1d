/*
 * Builds the question asked before a save would overwrite path. When SaveTarget resolves path to
 * another file, both are named.
 */
#include "ui/ReplaceQuestion.h"

#include "framework/FileAccess.h"
#include "framework/StringTable.h"

#include <QFileInfo>

QString ReplaceQuestion(const QString& path)
{
    const QString target = SaveTarget(path);
    if (!QFileInfo(target).isFile())
        return {};
    return target == path ? LoadString(IDS_ASK_REPLACE).arg(path)
                          : LoadString(IDS_ASK_REPLACE_LINK_TARGET).arg(path, target);
}
