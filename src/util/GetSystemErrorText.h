#pragma once

#include <QString>

// The system's message for an errno value in the user's language; empty
// when the system knows no such error.
QString GetSystemErrorText(int code);
