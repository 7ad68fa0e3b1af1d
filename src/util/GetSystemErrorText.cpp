#include "util/GetSystemErrorText.h"

#include <cstring>
#include <locale.h>

QString GetSystemErrorText(int code)
{
    if (!::strerrordesc_np(code))
        return {};
    locale_t locale = ::newlocale(LC_MESSAGES_MASK, "", locale_t(nullptr));
    if (locale == locale_t(nullptr))
        return QString::fromLocal8Bit(::strerrordesc_np(code));
    QString text = QString::fromLocal8Bit(::strerror_l(code, locale));
    ::freelocale(locale);
    return text;
}
