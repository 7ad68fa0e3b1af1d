/*
 * Caches the decoded text and the ASCII test of a borrowed byte view of the walk's current
 * directory. MoveTo points the view elsewhere and clears both caches, so the next Text or isAscii
 * call works them out again.
 */
#include "engine/WalkDirectoryPath.h"

#include <QFile>

#include <algorithm>

const QString& WalkDirectoryPath::Text() const
{
    if (!m_textDone) {
        m_textDone = true;
        m_text = QFile::decodeName(m_native.toByteArray());
    }
    return m_text;
}

bool WalkDirectoryPath::isAscii() const
{
    if (m_ascii < 0) {
        m_ascii = std::all_of(m_native.begin(), m_native.end(),
                              [](char c) { return static_cast<unsigned char>(c) < 0x80; })
                      ? 1
                      : 0;
    }
    return m_ascii == 1;
}

void WalkDirectoryPath::MoveTo(QByteArrayView native)
{
    m_native = native;
    m_textDone = false;
    m_text.clear();
    // -1 means the ASCII test has not run yet; isAscii then stores 1 or 0.
    m_ascii = -1;
}
