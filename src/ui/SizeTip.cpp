/*
 * Turns a size field's text and unit index into the tool tip that shows the size as bytes, KBytes
 * and MBytes, or hands back the message the conversion raised.
 */
#include "ui/SizeTip.h"

#include "engine/SizeTextToBytes.h"
#include "framework/StringTable.h"
#include "model/GroupThousands.h"

#include <cstdint>

bool SizeTipText(const QString& text, int unitIndex, QString& tip, int& messageId)
{
    tip.clear();
    messageId = 0;
    std::int64_t bytes = -1;
    if (!SizeTextToBytes(text, unitIndex, bytes, messageId))
        return false;
    // A successful conversion clears any message it left, so the false below for a negative byte
    // count carries messageId 0.
    messageId = 0;
    if (bytes < 0)
        return false;
    // The divisions truncate: 1536000 bytes show as 1536000, 1500 KBytes and 1 MByte.
    tip = LoadString(IDS_SIZE_TIP)
              .arg(GroupThousands(QString::number(bytes)), GroupThousands(QString::number(bytes / 1024)),
                   GroupThousands(QString::number(bytes / 1048576)));
    return true;
}
