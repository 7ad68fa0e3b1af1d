/*
 * Reads pieces until count is filled, a piece comes back short, or the cancel check says stop.
 */
#include "engine/PieceReader.h"

#include "platform/SharedReadFile.h"

#include <algorithm>

std::size_t PieceReader::Read(char* buffer, std::size_t count)
{
    std::size_t done = 0;
    while (done < count && !m_bCancelled) {
        // Not asked before the first piece, so a reader always reads one piece; once cancelled,
        // every later Read returns zero.
        if (m_bStarted && m_isCancelled && m_isCancelled()) {
            m_bCancelled = true;
            break;
        }
        m_bStarted = true;
        const std::size_t want = std::min(count - done, m_piece);
        const std::size_t got = m_file.Read(buffer + done, want);
        done += got;
        if (got < want)
            break;
    }
    return done;
}
