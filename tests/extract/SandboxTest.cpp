/*
 * Checks each sandbox primitive inside a forked child, because neither the syscall filter nor a
 * resource limit can be undone and either would otherwise constrain the test runner. statusOf
 * returns the child's raw wait status, so each test can tell a normal exit code from death by a
 * signal.
 */
#include "extract/Sandbox.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Runs body in a forked child; the child's wait status.
int statusOf(const std::function<int()>& body)
{
    const pid_t child = ::fork();
    // _exit skips atexit handlers and stdio flushing in the child, so buffered output copied by
    // fork is not written a second time.
    if (child == 0)
        ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    return status;
}

TEST(Sandbox, FilterRefusesSocketsAndKillsOnExec)
{
    // Exit codes 10 to 12 identify the step that failed: a network socket must fail with EACCES,
    // and even a local socket pair must be refused.
    const int socketStatus = statusOf([] {
        if (!InstallSyscallFilter())
            return 10;
        const int network = ::socket(AF_INET, SOCK_STREAM, 0);
        if (network >= 0 || errno != EACCES)
            return 11;
        int pair[2];
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) == 0)
            return 12;
        return 0;
    });
    ASSERT_TRUE(WIFEXITED(socketStatus));
    EXPECT_EQ(WEXITSTATUS(socketStatus), 0);

    const int execStatus = statusOf([] {
        if (!InstallSyscallFilter())
            return 10;
        char* argv[] = {const_cast<char*>("/bin/true"), nullptr};
        ::execv("/bin/true", argv);
        return 11;
    });
    // exec must not simply return an error: the filter has to kill the process with SIGSYS, so an
    // exit status of 11 means exec got past the filter.
    ASSERT_TRUE(WIFSIGNALED(execStatus)) << "exit " << WEXITSTATUS(execStatus);
    EXPECT_EQ(WTERMSIG(execStatus), SIGSYS);
}

TEST(Sandbox, ProcessorTimeEndsALoopingFile)
{
    const int status = statusOf([] {
        // After one second of processor time the endless loop is ended by SIGXCPU; volatile keeps
        // the loop from being optimised away.
        LimitProcessorTimeFromNow(1);
        volatile unsigned long spin = 0;
        for (;;)
            spin = spin + 1;
        return 0;
    });
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGXCPU);
}

TEST(Sandbox, AddressSpaceRefusesALargeAllocation)
{
    if (!CanLimitAddressSpace())
        GTEST_SKIP() << "AddressSanitizer reserves more address space than any cap";
    const int status = statusOf([] {
        // Under a 512 MiB cap, 600 MiB must be refused while 16 MiB still fits, which shows that
        // the cap, not a general lack of memory, made the difference.
        LimitAddressSpace(std::uint64_t{512} << 20);
        // volatile: an optimiser may drop an allocation only compared with null.
        void* volatile large = std::malloc(std::size_t{600} << 20);
        void* volatile small = std::malloc(std::size_t{16} << 20);
        const int result = large == nullptr && small != nullptr ? 0 : 1;
        std::free(large);
        std::free(small);
        return result;
    });
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
