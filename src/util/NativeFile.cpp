#include "util/NativeFile.h"

#include <cerrno>
#include <clocale>
#include <cstring>
#include <locale.h>
#include <unistd.h>

int NativeFile::Delete(const QByteArray& path)
{
    return ::unlink(path.constData()) == 0 ? 0 : errno;
}

QString NativeFile::ErrorText(int error)
{
    // The user's locale, not the "C" locale the program runs its C library in.
    const locale_t locale = ::newlocale(LC_ALL_MASK, "", nullptr);
    const QString text = QString::fromLocal8Bit(locale ? ::strerror_l(error, locale) : std::strerror(error));
    if (locale)
        ::freelocale(locale);
    return text;
}
