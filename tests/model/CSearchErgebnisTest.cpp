/*
 * Checks two record behaviours. ChecksumText gives lowercase hex text only once m_bChecksum marks
 * the digest as formed. A copied record keeps its own found text while still carrying the native
 * bytes and the folder-plus-name path.
 */
#include "model/CSearchErgebnis.h"

#include <gtest/gtest.h>

namespace {

TEST(CSearchErgebnisTest, ChecksumTextIsTheDigestInLowercaseHexOnceItIsFormed)
{
    CSearchErgebnis record;
    record.m_checksum = {0x90, 0x01, 0x50, 0x98, 0x3c, 0xd2, 0x4f, 0xb0,
                         0xd6, 0x96, 0x3f, 0x7d, 0x28, 0xe1, 0x7f, 0x72};
    // A fingerprint of the first bytes has no text.
    EXPECT_TRUE(record.ChecksumText().isEmpty());
    // Until this flag is set, the same bytes yield no text.
    record.m_bChecksum = true;
    EXPECT_EQ(record.ChecksumText(), QString("900150983cd24fb0d6963f7d28e17f72"));
}

TEST(CSearchErgebnisTest, CopiesKeepTheirOwnFoundTextAndNativeBytes)
{
    CSearchErgebnis record;
    record.m_strFolder = "/d/";
    record.m_strName = "a";
    EXPECT_TRUE(record.Found().isEmpty());
    EXPECT_TRUE(record.NativeBytes().isEmpty());
    record.SetFound("Demo");
    record.SetNativeBytes("/d/\xe4");

    CSearchErgebnis copy = record;
    // Clearing the copy's found text must not reach the original.
    copy.SetFound(QString());
    EXPECT_EQ(record.Found(), QString("Demo"));
    EXPECT_TRUE(copy.Found().isEmpty());
    EXPECT_EQ(copy.NativeBytes(), QByteArray("/d/\xe4"));
    EXPECT_EQ(copy.Path(), QString("/d/a"));
}

}  // namespace
