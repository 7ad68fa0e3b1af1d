#pragma once

#include "platform/RemoveFoundFile.h"

#include <QString>

// Why a found file was not removed, as message 212 names it: our own text
// for a file changed since the search, for a duplicate whose bytes changed,
// for a path that no longer leads to it without a link and for a file no
// trash takes, the system's text for a failed step.
QString RemovalFailureText(const Removal& removal);
