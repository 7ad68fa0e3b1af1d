/*
 * Checks by table how ResolveTypedDirectory turns typed text and a home directory into a path:
 * spaces and tabs around the text are trimmed, and only a leading lone "~" or "~/" is replaced by
 * the home directory.
 */
#include "engine/TypedDirectory.h"

#include <gtest/gtest.h>

namespace {

TEST(TypedDirectory, HomeAndSpaces)
{
    // Each row holds the typed text, the home directory and the path expected back; with home "/"
    // the "~/x" row gets "/x", with no doubled slash.
    const struct
    {
        const char* typed;
        const char* home;
        const char* meant;
    } cases[] = {
        {"", "/home/anna", ""},
        {"  /data/x \t", "/home/anna", "/data/x"},
        {"~", "/home/anna", "/home/anna"},
        {" ~/Dokumente ", "/home/anna", "/home/anna/Dokumente"},
        {"~/", "/home/anna", "/home/anna/"},
        {"~/x", "/", "/x"},
        {"~anna/x", "/home/anna", "~anna/x"},
        {"/data/~/x", "/home/anna", "/data/~/x"},
        {"./~", "/home/anna", "./~"},
    };
    for (const auto& row : cases)
        EXPECT_EQ(ResolveTypedDirectory(QString::fromUtf8(row.typed), QString::fromUtf8(row.home)),
                  QString::fromUtf8(row.meant))
            << row.typed;
}

}  // namespace
