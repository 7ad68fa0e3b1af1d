#pragma once

#include <QString>

// The message for an errno value: our own German text for the common causes
// (ErrnoDescription), else the system's in the user's language; empty when
// the system knows no such error.
QString GetSystemErrorText(int code);
