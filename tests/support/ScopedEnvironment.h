/*
 * The constructor records in an optional whether the variable existed and what its bytes were,
 * then overwrites it. The destructor writes those bytes back, or unsets the variable when the
 * optional is empty, so an absent variable stays absent.
 */
#pragma once

#include <QByteArray>

#include <cstdlib>
#include <optional>

// Sets an environment variable for one scope and restores it afterwards.
class ScopedEnvironment
{
public:
    ScopedEnvironment(const char* name, const QByteArray& value) : m_name(name)
    {
        if (const char* old = std::getenv(name))
            m_old = QByteArray(old);
        ::setenv(name, value.constData(), 1);
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment()
    {
        if (m_old)
            ::setenv(m_name, m_old->constData(), 1);
        else
            ::unsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name string must live as long as the object.
    const char* m_name;
    std::optional<QByteArray> m_old;
};
