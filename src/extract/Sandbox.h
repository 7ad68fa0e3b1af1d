#pragma once

#include <cstdint>

// The helper's confinement, set up once it has loaded what it needs.

// Caps the address space (RLIMIT_AS); an allocation beyond it fails and the
// file reports the memory limit. Not under AddressSanitizer, whose shadow
// memory alone is far larger than any cap.
void LimitAddressSpace(std::uint64_t bytes);
bool CanLimitAddressSpace();

// Lets the next file use seconds of processor time on top of what the
// helper has used so far; past that the kernel ends the helper with
// SIGXCPU, which the parent reports as the processor-time limit.
void LimitProcessorTimeFromNow(unsigned seconds);

// Installs a seccomp filter: creating sockets (and io_uring, which can make
// them) fails with EACCES, and any exec ends the helper (SIGSYS). False when
// the kernel refused it; the helper then must not serve.
bool InstallSyscallFilter();

// Closes every descriptor from first up, so the helper holds none of the
// parent's files but the ones it is handed.
void CloseDescriptorsFrom(int first);
