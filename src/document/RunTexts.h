#pragma once

#include "model/RunEvents.h"

#include <QString>

// The texts both front ends show for what a run reports: the engine words
// nothing itself.

// The message of an error row.
QString RunErrorText(const RunError& error);
// The string id of a phase's progress caption.
int PhaseCaptionId(RunPhase phase);
