// Compression of a long part of a package while it is still being written: the pieces handed in are
// deflated on worker threads, at most a few at a time, and joined in order into one deflate stream.
#pragma once

#include <QByteArray>
#include <deque>
#include <future>
#include <vector>

namespace sheets {

// A part compressed apart: its raw deflate stream, and the CRC-32 and length of the bytes it holds.
struct DeflatedPart {
    // The stream in the pieces it was compressed in, to be read in order: one block of a large sheet's
    // tens of megabytes would be copied whole each time it grew.
    std::vector<QByteArray> data;
    quint64 compressedSize = 0;
    quint32 crc = 0;
    quint64 size = 0;
};

class ParallelDeflate {
public:
    // `level`: zlib's compression level, 1 (fastest) to 9.
    explicit ParallelDeflate(int level);
    // Waits for the pieces still being compressed (a future of std::async does so when destroyed).
    ~ParallelDeflate() = default;
    ParallelDeflate(const ParallelDeflate&) = delete;
    ParallelDeflate& operator=(const ParallelDeflate&) = delete;

    // The next piece of the part; waits while as many pieces as there are workers are being compressed.
    void add(QByteArray piece);
    // The last piece; the whole part compressed. False when zlib failed (the part is then unusable).
    [[nodiscard]] bool finish(QByteArray last, DeflatedPart* part);

private:
    struct Piece {
        QByteArray data;
        quint32 crc = 0;
        quint64 size = 0;
        bool ok = false;
    };
    static Piece compress(const QByteArray& piece, int level, bool last);
    void start(QByteArray piece, bool last);
    // Joins the oldest piece's result to the part.
    void collect();

    int m_level;
    size_t m_workers;
    std::deque<std::future<Piece>> m_running;
    DeflatedPart m_part;
    bool m_ok = true;
};

} // namespace sheets
