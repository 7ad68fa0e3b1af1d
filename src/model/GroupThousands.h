#pragma once

#include <QString>

// Puts "." between groups of three digits, counted from the right:
// "1234567" gives "1.234.567", "123" stays "123".
QString GroupThousands(const QString& digits);
