/*
 * Checks that RaiseOpenFileLimit lifts the soft RLIMIT_NOFILE limit to the hard limit, run inside
 * RunLimited.
 */
#include "platform/OpenFileLimit.h"

#include "support/Limited.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

TEST(OpenFileLimitTest, SoftLimitIsRaisedToTheHardLimit)
{
    EXPECT_TRUE(RunLimited(64, 0, [] {
        RaiseOpenFileLimit();
        struct rlimit limit {};
        return ::getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur == limit.rlim_max;
    }));
}
