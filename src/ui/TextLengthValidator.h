#pragma once

#include <QValidator>

// Refuses a text longer than a limit as a whole. With the line edit's
// maxLength one above the limit, an insertion that would pass the limit is
// undone instead of being cut to fit.
class TextLengthValidator : public QValidator
{
public:
    TextLengthValidator(qsizetype limit, QObject* parent) : QValidator(parent), m_limit(limit) {}

    State validate(QString& input, int& pos) const override;

private:
    qsizetype m_limit;
};
