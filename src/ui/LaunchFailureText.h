#pragma once

struct LaunchFailure;
class QString;

// The message for a helper program that was started but failed: messageId
// says what it was to do with the file at path (%1), the lines after it why.
QString LaunchFailureText(int messageId, const QString& path, const LaunchFailure& failure);
