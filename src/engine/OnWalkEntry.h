#pragma once

#include "engine/WalkDirectory.h"

#include <QByteArray>
#include <QString>

// The search run's walk callback. context->pUserData is the run's
// CSearchData r. Counts the entry; at most every WALK_STATUS_INTERVAL ms
// (r.m_walkProgress's tick source) shows the directory when it changed and
// the count on r.m_pMainFrame and sets context->bCancel from its CheckCancel.
// Then applies the name filter, and only for names that pass stats the entry
// for the date and size filters; an entry that passes all three is appended
// to r.m_arrResults. Symbolic links become records with m_bSymLink set.
// With r.m_bStatOnOpen and neither date nor size filter on, a regular file
// that passes the name filter is appended unstatted (size 0, null date): the
// content phase fills both in from the open file.
void OnWalkEntry(const QString& directory, const QByteArray& nativeDirectory, WalkContext* context);
