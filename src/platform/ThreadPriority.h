#pragma once

// Lowers the calling thread's scheduling priority (its nice value) a few
// steps. Background work in the window (a run, its readers, a sort) calls it
// first, so that on a busy machine the window's thread always gets the
// processor before them; threads the caller starts later inherit it.
void LowerThreadPriority();
