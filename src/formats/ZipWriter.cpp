#include "formats/ZipWriter.h"

#include "common/SystemErrors.h"
#include "sql/DatabaseHold.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <zip.h>

namespace {

const QString& failurePrefix()
{
    static const QString prefix = QStringLiteral("не удалось записать архив ");
    return prefix;
}

} // namespace

ZipWriter::ZipWriter(const QString& path)
    : m_path(path)
{
    // Emptying an open database would destroy it under the copy that has it open.
    if (const QString refusal = DatabaseHold::writeRefusal(path); !refusal.isEmpty()) {
        fail(refusal);
        return;
    }
    int code = 0;
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!m_zip) {
        // zip_open gives only its own code; a failed open leaves the system's number in errno.
        const bool system
            = code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_TMPOPEN || code == ZIP_ER_WRITE;
        fail(SystemErrors::zipReason(code, system ? errno : 0));
    }
}

ZipWriter::~ZipWriter()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool ZipWriter::add(const QString& name, const QByteArray& data, int level)
{
    if (!m_zip)
        return false;
    m_held.append(data);
    const QByteArray& held = m_held.constLast();
    zip_source_t* source = zip_source_buffer(m_zip, held.constData(), static_cast<zip_uint64_t>(held.size()), 0);
    if (!source) {
        fail(SystemErrors::zipReason(zip_get_error(m_zip)));
        return false;
    }
    const zip_int64_t index
        = zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
    if (index < 0) {
        zip_source_free(source);
        fail(SystemErrors::zipReason(zip_get_error(m_zip)));
        return false;
    }
    // A level not set leaves libzip's own choice, which is deflate at its default level.
    if (level > 0)
        static_cast<void>(zip_set_file_compression(
            m_zip, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, static_cast<zip_uint32_t>(level)));
    return true;
}

bool ZipWriter::add(const QString& name, zip_source* source)
{
    if (!source) {
        if (m_zip)
            fail(SystemErrors::zipReason(zip_get_error(m_zip)));
        return false;
    }
    if (!m_zip || zip_file_add(m_zip, name.toUtf8().constData(), source, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE) < 0) {
        zip_source_free(source);
        if (m_zip)
            fail(SystemErrors::zipReason(zip_get_error(m_zip)));
        return false;
    }
    return true;
}

bool ZipWriter::close()
{
    if (!m_zip)
        return false;
    // libzip renames its own file over the archive's name only now.
    if (const QString refusal = DatabaseHold::writeRefusal(m_path); !refusal.isEmpty()) {
        fail(refusal);
        return false;
    }
    if (zip_close(m_zip) != 0) {
        fail(SystemErrors::zipReason(zip_get_error(m_zip)));
        return false;
    }
    m_zip = nullptr; // closed: nothing left to discard
    return true;
}

bool ZipWriter::isWriteFailure(const QString& text)
{
    return text.startsWith(failurePrefix());
}

void ZipWriter::fail(const QString& reason)
{
    m_error = failurePrefix() + QDir::toNativeSeparators(m_path) + QStringLiteral(": ") + reason;
}
