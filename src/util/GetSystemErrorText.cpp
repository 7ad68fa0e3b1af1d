#include "util/GetSystemErrorText.h"

#include "platform/FileError.h"

#include <cstring>
#include <locale.h>

// The common causes have texts of our own: without a German locale installed
// strerror_l would answer in English.
QString GetSystemErrorText(int code)
{
    if (QString own = ErrnoDescription(code); !own.isEmpty())
        return own;
    if (!::strerrordesc_np(code))
        return {};
    locale_t locale = ::newlocale(LC_MESSAGES_MASK, "", locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return QString::fromLocal8Bit(::strerrordesc_np(code));
    QString text = QString::fromLocal8Bit(::strerror_l(code, locale));
    ::freelocale(locale);
    return text;
}
