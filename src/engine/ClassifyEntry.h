#pragma once

#include <sys/types.h>

// What a listed entry is, for the walk's choices.
enum class EntryType {
    Directory,
    SymLink,
    RegularFile,
    Special,  // a FIFO, socket or device: listed, never opened
    Other,    // vanished before its stat, or a kind the walk does not know
};

// The type of a directory entry from its listing type (d_type). File systems
// that leave it DT_UNKNOWN make the walk stat the entry: lstatMode is read
// only then, and is 0 when the entry vanished.
EntryType ClassifyEntry(unsigned char listedType, mode_t lstatMode);
