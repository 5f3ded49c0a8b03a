#include "sheets/ParallelDeflate.h"

#include <QDebug>
#include <algorithm>
#include <limits>
#include <system_error>
#include <thread>
#include <zlib.h>

namespace sheets {

namespace {

// A few workers: the sheet's text is written meanwhile on the calling thread, and the machine is
// shared with the rest of the program.
constexpr unsigned MaxWorkers = 4;

} // namespace

ParallelDeflate::ParallelDeflate(int level)
    : m_level(level)
    , m_workers(std::clamp(std::thread::hardware_concurrency(), 1u, MaxWorkers))
{
}

// Each piece is a deflate stream of its own whose last block ends on a byte boundary (a sync flush),
// or closes the stream for the last piece: joined in order, they read as one stream.
ParallelDeflate::Piece ParallelDeflate::compress(const QByteArray& piece, int level, bool last)
{
    Piece out;
    z_stream z {};
    if (deflateInit2(&z, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return out;
    const auto* next = reinterpret_cast<const Bytef*>(piece.constData());
    auto left = static_cast<quint64>(piece.size());
    out.data.resize(static_cast<qsizetype>(deflateBound(&z, static_cast<uLong>(left))) + 16);
    qsizetype written = 0;
    int status = Z_OK;
    for (;;) {
        // zlib counts in 32 bits: a piece longer than that goes in by parts.
        const auto chunk = static_cast<uInt>(std::min<quint64>(left, std::numeric_limits<uInt>::max()));
        z.next_in = const_cast<Bytef*>(next);
        z.avail_in = chunk;
        const bool final = chunk == left;
        const int flush = !final ? Z_NO_FLUSH : last ? Z_FINISH : Z_SYNC_FLUSH;
        do {
            if (written == out.data.size())
                out.data.resize(out.data.size() * 2);
            z.next_out = reinterpret_cast<Bytef*>(out.data.data() + written);
            const auto room
                = static_cast<uInt>(std::min<qsizetype>(out.data.size() - written, std::numeric_limits<uInt>::max()));
            z.avail_out = room;
            status = deflate(&z, flush);
            written += room - z.avail_out;
        } while (status == Z_OK && (z.avail_in > 0 || z.avail_out == 0));
        next += chunk;
        left -= chunk;
        if (final || (status != Z_OK && status != Z_BUF_ERROR))
            break;
    }
    deflateEnd(&z);
    out.ok = last ? status == Z_STREAM_END : status == Z_OK || status == Z_BUF_ERROR;
    out.data.resize(written);
    out.size = static_cast<quint64>(piece.size());
    out.crc = 0;
    next = reinterpret_cast<const Bytef*>(piece.constData());
    for (left = out.size; left > 0;) {
        const auto chunk = static_cast<uInt>(std::min<quint64>(left, std::numeric_limits<uInt>::max()));
        out.crc = static_cast<quint32>(crc32(out.crc, next, chunk));
        next += chunk;
        left -= chunk;
    }
    return out;
}

void ParallelDeflate::collect()
{
    Piece piece = m_running.front().get();
    m_running.pop_front();
    if (!piece.ok) {
        m_ok = false;
        return;
    }
    m_part.crc = static_cast<quint32>(crc32_combine(m_part.crc, piece.crc, static_cast<z_off_t>(piece.size)));
    m_part.size += piece.size;
    m_part.compressedSize += static_cast<quint64>(piece.data.size());
    // Copied to its size on this thread: the worker's room, sized for the worst, goes back at once, and
    // what the part keeps until the package is written is memory of this thread's, handed back with it.
    if (!piece.data.isEmpty())
        m_part.data.emplace_back(piece.data.constData(), piece.data.size());
}

void ParallelDeflate::start(QByteArray piece, bool last)
{
    // A piece with nothing before it is compressed here: a short part never starts a thread.
    const auto policy = last && m_running.empty() ? std::launch::deferred : std::launch::async;
    try {
        // A copy (shared, not copied) of the piece: the thread may fail to start after taking its arguments.
        m_running.push_back(std::async(policy, &ParallelDeflate::compress, piece, m_level, last));
    } catch (const std::system_error&) {
        // No thread to be had: the piece is compressed here when its turn comes.
        m_running.push_back(
            std::async(std::launch::deferred, &ParallelDeflate::compress, std::move(piece), m_level, last));
    }
}

void ParallelDeflate::add(QByteArray piece)
{
    if (piece.isEmpty())
        return;
    while (m_running.size() >= m_workers)
        collect();
    start(std::move(piece), false);
}

bool ParallelDeflate::finish(QByteArray last, DeflatedPart* part)
{
    start(std::move(last), true);
    while (!m_running.empty())
        collect();
    if (!m_ok) {
        qWarning() << "A part of the workbook could not be compressed";
        return false;
    }
    *part = std::move(m_part);
    m_part = {};
    return true;
}

} // namespace sheets
