/*
 * Judges length alone: at most m_limit characters is Acceptable, anything longer Invalid.
 */
#include "ui/TextLengthValidator.h"

QValidator::State TextLengthValidator::validate(QString& input, int&) const
{
    return input.size() <= m_limit ? Acceptable : Invalid;
}
