#pragma once

#include <QString>

// The question before a save replaces path: it names the file the save
// writes, the end of path's links; empty where there is no regular file to
// replace (nothing is there, or the save refuses it with its own message).
QString ReplaceQuestion(const QString& path);
