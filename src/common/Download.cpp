/*
 * Fetches a file over HTTP with libcurl and sets the process's working folder.
 * DownloadRemoteAccess blocks its caller for the whole transfer; libcurl hands the body piece by
 * piece to writeBody, which finds the file and the handle through a Transfer on the caller's
 * stack. The data goes to a QSaveFile, so the target is replaced only by the commit at the end,
 * and an earlier copy there still makes the result true after a failed fetch.
 */
#include "common/Download.h"

#include "common/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <curl/curl.h>

Q_LOGGING_CATEGORY(lcDownload, "edokron.download")

namespace {

struct Transfer {
    QSaveFile* file = nullptr;
    CURL* curl = nullptr;
    bool writeFailed = false;
};

// libcurl takes a return other than the offered byte count as a write error and ends the transfer,
// which is how a refused answer and a failed disk write both stop it.
size_t writeBody(char* data, size_t size, size_t count, void* user)
{
    auto* t = static_cast<Transfer*>(user);
    const size_t bytes = size * count;
    long status = 0;
    curl_easy_getinfo(t->curl, CURLINFO_RESPONSE_CODE, &status);
    // Only the body of a 200 answer is kept; the first byte of any other body ends the transfer.
    if (status != 200)
        return 0;
    if (t->file->write(data, static_cast<qint64>(bytes)) != static_cast<qint64>(bytes)) {
        t->writeFailed = true;
        return 0;
    }
    return bytes;
}

struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

} // namespace

bool DownloadRemoteAccess(Prompt& prompt, const QString& url, const QString& targetPath)
{
    // Built once, on the first call, so the global set-up comes before curl_easy_init and is not
    // repeated.
    static CurlGlobal global;
    prompt.status(QStringLiteral("Идет скачивание программы удаленного доступа..."));

    CURL* curl = curl_easy_init();
    if (!curl) {
        qCWarning(lcDownload) << "cannot start a transfer";
        return QFileInfo::exists(targetPath);
    }
    QSaveFile file(targetPath);
    bool saved = false;
    if (file.open(QIODevice::WriteOnly)) {
        Transfer transfer { &file, curl };
        const QByteArray address = url.toUtf8();
        curl_easy_setopt(curl, CURLOPT_URL, address.constData());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 10L);
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
        // A transfer that stalls for a minute is given up rather than left hanging the window.
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, writeBody);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        const CURLcode code = curl_easy_perform(curl);
        // An answer other than 200 with an empty body never reaches writeBody and can end as
        // CURLE_OK, so the status is tested here too.
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (code == CURLE_OK && status == 200 && !transfer.writeFailed) {
            saved = file.commit();
            if (!saved)
                qCWarning(lcDownload).noquote() << "cannot save" << targetPath << file.errorString();
        } else {
            qCWarning(lcDownload).noquote()
                << "download of" << url << "failed:" << curl_easy_strerror(code) << "status" << status;
            file.cancelWriting();
        }
    } else {
        qCWarning(lcDownload).noquote() << "cannot write" << targetPath << file.errorString();
    }
    curl_easy_cleanup(curl);
    return QFileInfo::exists(targetPath);
}

bool SetCurDir(const QString& path)
{
    if (path.isEmpty())
        return true;
    return QDir::setCurrent(path);
}
