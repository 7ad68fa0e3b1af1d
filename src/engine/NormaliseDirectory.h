#pragma once

#include <QString>

// The start directory without trailing '/'; a text made only of '/' stays "/".
QString NormaliseDirectory(const QString& text);
