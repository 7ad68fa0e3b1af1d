#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What varemo prints for -h, --help or --version among its options (those
// before "--") and then exits; none when the window is to start. Needs no
// display, so it is asked before the application object exists.
std::optional<QString> InfoOptionText(const QStringList& arguments);
