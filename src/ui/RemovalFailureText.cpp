/*
 * Turns a removal's outcome into the text shown to the user. Outcomes the program detects itself
 * get fixed strings; the rest get the operating system's text for the error code.
 */
#include "ui/RemovalFailureText.h"

#include "framework/StringTable.h"
#include "util/GetSystemErrorText.h"

QString RemovalFailureText(const Removal& removal)
{
    switch (removal.outcome) {
    case Removal::Outcome::ChangedSinceSearch: return LoadString(IDS_DELETE_CHANGED);
    case Removal::Outcome::NotResolvable: return LoadString(IDS_DELETE_UNRESOLVABLE);
    case Removal::Outcome::ContentChanged: return LoadString(IDS_DELETE_CONTENT_CHANGED);
    case Removal::Outcome::NoTrash:
        // With no error code, the plain no-trash text. Otherwise the system's reason is trimmed so
        // it fits inside the sentence.
        return removal.osError == 0
                   ? LoadString(IDS_NO_TRASH)
                   : LoadString(IDS_NO_TRASH_BECAUSE).arg(GetSystemErrorText(removal.osError).trimmed());
    case Removal::Outcome::Removed:
    case Removal::Outcome::Failed: break;
    }
    return GetSystemErrorText(removal.osError);
}
