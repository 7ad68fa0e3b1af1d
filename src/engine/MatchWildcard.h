#pragma once

#include <QLatin1String>
#include <QString>

// One name against one pattern of '*' and '?'; only a-z fold to A-Z.
bool MatchWildcard(const QString& name, const QString& pattern);
// The same for a name given as Latin-1 bytes (the walk's ASCII names).
bool MatchWildcard(QLatin1String name, const QString& pattern);
