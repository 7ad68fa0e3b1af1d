#pragma once

#include <cstddef>
#include <functional>

class SharedReadFile;

// Reads a file in pieces of at most PIECE bytes and asks between two pieces
// whether to stop, so that a cancel takes effect inside a long file.
class PieceReader
{
public:
    // True stops the read before the next piece.
    using CancelCheck = std::function<bool()>;

    static constexpr std::size_t PIECE = 8 << 20;

    PieceReader(SharedReadFile& file, const CancelCheck& isCancelled, std::size_t piece = PIECE)
        : m_file(file), m_isCancelled(isCancelled), m_piece(piece)
    {
    }

    // Up to count bytes; fewer at the end of the file or once cancelled.
    std::size_t Read(char* buffer, std::size_t count);
    bool isCancelled() const { return m_bCancelled; }

private:
    SharedReadFile& m_file;
    const CancelCheck& m_isCancelled;
    std::size_t m_piece;
    bool m_bStarted = false;
    bool m_bCancelled = false;
};
