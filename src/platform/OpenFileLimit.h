#pragma once

// Raises the soft limit of open descriptors to the hard limit, so that a
// search of a wide or deep tree that keeps files and directories open is not
// cut short by the low default soft limit. Both front ends call it at start;
// a limit that cannot be raised is left as it is.
void RaiseOpenFileLimit();
