#pragma once

#include <QString>

// The start directory the user means by what was typed into the form (or a
// document holds): white space around it is not part of it, and a leading
// "~", alone or before "/", stands for home.
QString ResolveTypedDirectory(const QString& typed, const QString& home);
