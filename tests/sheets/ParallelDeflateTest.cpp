/*
 * Checks that pieces compressed through ParallelDeflate come out as one valid raw deflate stream.
 * Each case hands all pieces but the last to add and the last to finish, then joins the returned
 * chunks and inflates them with plain zlib. The result must equal the input in order, and the
 * sizes and CRC must agree.
 */
#include "sheets/ParallelDeflate.h"

#include <QByteArray>
#include <gtest/gtest.h>
#include <random>
#include <vector>
#include <zlib.h>

using sheets::DeflatedPart;
using sheets::ParallelDeflate;

namespace {

// The raw deflate stream inflated; empty with `ok` false when it is not one whole stream.
QByteArray inflated(const QByteArray& data, bool* ok)
{
    // Negative window bits select raw deflate, which carries no checksum, so the test compares the
    // CRC separately.
    z_stream z {};
    *ok = inflateInit2(&z, -MAX_WBITS) == Z_OK;
    QByteArray out;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    z.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    char buffer[1 << 16];
    // A truncated stream ends the loop too: with no input left, inflate makes no progress and
    // returns Z_BUF_ERROR.
    while (*ok && status == Z_OK) {
        z.next_out = reinterpret_cast<Bytef*>(buffer);
        z.avail_out = sizeof buffer;
        status = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, static_cast<qsizetype>(sizeof buffer - z.avail_out));
        *ok = status == Z_OK || status == Z_STREAM_END;
    }
    *ok = *ok && status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    return out;
}

// The fixed seed gives the same bytes on every run.
QByteArray noise(qsizetype size, unsigned seed)
{
    std::mt19937 random(seed);
    QByteArray out(size, Qt::Uninitialized);
    for (char& c : out)
        c = static_cast<char>(random());
    return out;
}

// One cell takes 16 bytes plus its digits, so 10 cells make 171 bytes.
QByteArray markup(int cells)
{
    QByteArray out;
    for (int i = 1; i <= cells; ++i)
        out += "<c r=\"B" + QByteArray::number(i) + "\" s=\"3\"/>";
    return out;
}

} // namespace

TEST(ParallelDeflate, PiecesJoinIntoOneStreamOfTheWholeWithItsCrc)
{
    // Text and noise (which deflate cannot shrink, so a piece outgrows its first output room), short and
    // long pieces, empty ones, more pieces than workers, and a part of its last piece alone.
    const std::vector<std::vector<QByteArray>> cases {
        {},
        { markup(10) },
        { markup(200000), QByteArray(), markup(3), noise(3 << 20, 1), markup(50000), noise(1, 2) },
        { noise(100000, 3), noise(100000, 4), markup(1000), markup(1000), markup(1000), markup(1000), markup(1000),
            markup(1000), markup(1000), QByteArray() },
    };
    for (size_t c = 0; c < cases.size(); ++c) {
        const std::vector<QByteArray>& pieces = cases[c];
        ParallelDeflate deflate(1);
        QByteArray whole;
        // Written as i + 1 because size() - 1 would wrap around for the case without pieces.
        for (size_t i = 0; i + 1 < pieces.size(); ++i) {
            deflate.add(pieces[i]);
            whole += pieces[i];
        }
        const QByteArray last = pieces.empty() ? QByteArray() : pieces.back();
        whole += last;
        DeflatedPart part;
        ASSERT_TRUE(deflate.finish(last, &part)) << c;
        QByteArray stream;
        for (const QByteArray& piece : part.data)
            stream += piece;
        EXPECT_EQ(part.compressedSize, static_cast<quint64>(stream.size())) << c;
        bool ok = false;
        // Comparing inside EXPECT_TRUE keeps a failure from printing megabytes.
        EXPECT_TRUE(inflated(stream, &ok) == whole) << c;
        EXPECT_TRUE(ok) << c;
        EXPECT_EQ(part.size, static_cast<quint64>(whole.size())) << c;
        EXPECT_EQ(
            part.crc, crc32(0, reinterpret_cast<const Bytef*>(whole.constData()), static_cast<uInt>(whole.size())))
            << c;
    }
}
