/*
 * Checks the message built for a failed reveal: a heading and the path, a blank line, and then the
 * reasons. The file manager's reply comes first when there is one, followed by how the program
 * ended or the fact that it never started.
 */
#include "ui/LaunchFailureText.h"

#include "framework/StringTable.h"
#include "util/FileLauncher.h"

#include <gtest/gtest.h>

namespace {

// The file manager's error reply comes before what the fallback did.
TEST(LaunchFailureText, SaysWhatFailedAndWhy)
{
    const struct
    {
        const char* name;
        // Given in order as program, whether it started, {exit status, signal}, and the file
        // manager's reply; the expected texts show that a zero signal reads as a plain exit
        // status.
        LaunchFailure failure;
        const char* reasons;
    } cases[] = {
        {"exit status", {"xdg-open", true, {4, 0}, {}}, "\"xdg-open\" wurde mit dem Status 4 beendet."},
        {"signal", {"kate", true, {0, 11}, {}}, "\"kate\" wurde durch das Signal 11 beendet."},
        {"reply, then the fallback's status",
         {"xdg-open", true, {3, 0}, "Keine Antwort"},
         "Der Dateimanager antwortete: Keine Antwort\n\"xdg-open\" wurde mit dem Status 3 beendet."},
        {"reply, and no fallback",
         {"xdg-open", false, {}, "Keine Antwort"},
         "Der Dateimanager antwortete: Keine Antwort\nDas Programm \"xdg-open\" konnte nicht gestartet werden."},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // The path holds "%1" on purpose: the expected message keeps it verbatim, so the path is
        // not put through placeholder substitution.
        EXPECT_EQ(LaunchFailureText(IDS_REVEAL_FAILED, "/d/a %1.txt", row.failure),
                  "Der Dateimanager konnte die Datei nicht anzeigen:\n/d/a %1.txt\n\n"
                      + QString::fromUtf8(row.reasons));
    }
}

}  // namespace
