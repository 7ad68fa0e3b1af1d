/*
 * Checks that NormaliseDirectory strips trailing forward slashes but keeps a lone "/", so "///"
 * becomes "/". Doubled inner slashes, spaces and backslashes stay as they are.
 */
#include "engine/NormaliseDirectory.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(NormaliseDirectoryTest, RemovesTrailingSlashes)
{
    struct Row
    {
        QString text;
        QString normalised;
    };
    const std::vector<Row> rows = {
        {"/home/user/", "/home/user"},
        {"/home/user", "/home/user"},
        {"a//", "a"},
        {"/", "/"},
        {"///", "/"},
        {"", ""},
        {"relative/dir", "relative/dir"},
        {" spaced / ", " spaced / "},
        {"back\\slash\\", "back\\slash\\"},
        {"//server//share//", "//server//share"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.toStdString());
        EXPECT_EQ(NormaliseDirectory(row.text), row.normalised);
    }
}

}  // namespace
