/*
 * Checks a letter to technical support, sends it and tells the person how that ended. Send drives
 * the rest: it checks the entries, gathers the files and the action logs, puts a copy in place of
 * an open database, and then takes one of two routes. With a mail server in the settings, Compose
 * builds the MIME message and the given transport, such as SendOverSmtp, delivers it; without one,
 * the desktop's mail program gets the letter, and KeepForSendingByHand saves it to disk if that
 * fails. Helpers return an empty reason for success or fill an error text, which Send turns into
 * messages and log lines. The temporary folder with the database copies lives as long as Send
 * runs, so both routes must finish reading it before Send returns.
 */
#include "mainwindow/SupportLetter.h"

#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "common/Version.h"
#include "database/DatabaseFile.h"
#include "mainwindow/ProgramParameters.h"
#include "runstate/OwnerOnly.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "secrets/Secrets.h"
#include "sql/DatabaseHold.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>
#include <cstring>
#include <curl/curl.h>

// Takes the technical reasons (curl's texts, exit codes, file errors); on the server route the
// person sees a general message instead.
Q_LOGGING_CATEGORY(lcLetter, "edokron.letter")

namespace SupportLetter {

namespace {

// The person's own details are kept in this section; the mail account is read from Settings::Main.
const QString kUserSection = Settings::User;

QString reasonFor(const QString& a)
{
    // Capital letters are not in the set, which is why the caller lowers the text first. An empty
    // text matches too, but the length check has refused it by then.
    static const QRegularExpression allowed(QStringLiteral("^[0-9a-z@._+\\-]*$"));
    if (a.size() <= 6)
        return QStringLiteral(": Слишком короткая!");
    if (!allowed.match(a).hasMatch())
        return QStringLiteral(": Встречаются невалидные символы!");
    // The dot is looked for after the "@", so "john.doe@host" is refused here although it holds a
    // dot.
    const qsizetype firstAt = a.indexOf(u'@');
    if (firstAt < 0 || a.indexOf(u'.', firstAt + 1) < 0)
        return QStringLiteral(": Отсутствуют @ или .!");
    if (a.count(u'@') >= 2)
        return QStringLiteral(": Очень много @!");
    // The ends are tested apart from the pattern above, which allows dots and "@" at any place.
    const bool badEnds = a.startsWith(u'@') || a.startsWith(u'.') || a.endsWith(u'@') || a.endsWith(u'.');
    // A dot at least one character after the "@": the domain has a name before its suffix.
    const bool domainNamed = a.indexOf(u'.', firstAt + 2) >= 0;
    if (badEnds || a.contains(QStringLiteral("..")) || firstAt < 1 || !domainNamed)
        return QStringLiteral(": Невалидная электронная почта!");
    // Counts the characters after the last dot. A dot after the "@" is certain by now, so the last
    // dot lies in the domain. From 2 to 10 characters are accepted.
    const qsizetype suffix = a.size() - a.lastIndexOf(u'.') - 1;
    if (suffix > 10)
        return QStringLiteral(": Суффикс слишком длинный!");
    if (suffix < 2)
        return QStringLiteral(": Суффикс слишком короткий!");
    return {};
}

// An encoded word for a header holding other than plain ASCII text.
QByteArray headerText(const QString& text)
{
    // Control characters count as not plain as well, so a tab or a line break sends the whole text
    // into the encoded form and cannot reach the header raw.
    bool ascii = true;
    for (QChar c : text)
        ascii = ascii && c.unicode() >= 0x20 && c.unicode() < 0x7f;
    if (ascii)
        return text.toLatin1();
    // The whole text becomes one encoded word: "Тест" gives "=?UTF-8?B?0KLQtdGB0YI=?=".
    return "=?UTF-8?B?" + text.toUtf8().toBase64() + "?=";
}

// Base64 in lines of 76 characters, as MIME bodies are written.
QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray encoded = data.toBase64();
    // 100 bytes make 136 characters, written as one line of 76 and one of 60. The last line ends
    // in a line break too, so the boundary that follows starts on a line of its own. Empty data
    // gives empty output.
    QByteArray out;
    for (qsizetype i = 0; i < encoded.size(); i += 76)
        out += encoded.mid(i, 76) + "\r\n";
    return out;
}

// A header line break or other control character in a configured address would add headers.
bool plainAddress(const QString& address)
{
    // Neither side may hold an "@", so there is exactly one. Angle brackets and separators are
    // excluded because Compose puts the address between "<" and ">" as a single mailbox. An empty
    // address does not match.
    static const QRegularExpression pattern(QStringLiteral("^[^\\s<>\"@,;:]+@[^\\s<>\"@,;:]+$"));
    return pattern.match(address).hasMatch();
}

// "host" or "host:port" made into the server's address; "" when it is neither.
QString serverUrl(const QString& server)
{
    // A scheme, a path or an IPv6 address in brackets does not match and gives "", which
    // SendOverSmtp reports as a bad setting.
    static const QRegularExpression pattern(QStringLiteral("^([A-Za-z0-9.\\-]+)(:(\\d{1,5}))?$"));
    const QRegularExpressionMatch m = pattern.match(server.trimmed());
    if (!m.hasMatch())
        return {};
    // Group 3 holds the digits without the colon. "mailhost" becomes mailhost:465 and
    // "mailhost:2465" keeps its own port, both under the smtps scheme.
    const QString port = m.captured(3).isEmpty() ? QStringLiteral("465") : m.captured(3);
    return QStringLiteral("smtps://") + m.captured(1) + u':' + port;
}

// The reading position in a message being sent. The bytes are not owned: they must stay alive and
// unchanged until the transfer ends.
struct Upload {
    const QByteArray* data;
    qsizetype offset = 0;
};

// The read callback of libcurl: it fills the buffer with the next part of the message and returns
// how many bytes it put there. Returning 0 tells curl that the message is complete.
size_t readMessage(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    const qsizetype left = up->data->size() - up->offset;
    // The buffer holds size * count bytes. With 100000 bytes to send and a buffer of 65536, the
    // calls return 65536, then 34464, then 0.
    const qsizetype n = std::min<qsizetype>(left, static_cast<qsizetype>(size * count));
    std::memcpy(buffer, up->data->constData() + up->offset, static_cast<size_t>(n));
    up->offset += n;
    return static_cast<size_t>(n);
}

// Its constructor runs libcurl's global set-up. SendOverSmtp holds it as a function static, so
// this happens once, at the first letter that goes by SMTP.
struct CurlGlobal {
    CurlGlobal() { curl_global_init(CURL_GLOBAL_DEFAULT); }
};

// Why an attachment is not read: no regular file, the open database, a loop of links, no right to read it.
QString readRefusal(const QString& path)
{
    // The second check is asked only when the first finds nothing against the file; an empty
    // result means that it may be read.
    const QString refusal = DatabaseHold::readRefusal(path);
    return refusal.isEmpty() ? SystemErrors::unreadableReason(path) : refusal;
}

// Sorts curl's codes into the groups that Send has separate messages for. A code not listed here
// counts as Failed.
SendResult classify(CURLcode code)
{
    switch (code) {
    case CURLE_OK:
        return SendResult::Sent;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
    // A failed TLS handshake or a certificate that does not verify is told as a connection
    // problem, like an unknown host or a timeout.
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_GOT_NOTHING:
        return SendResult::NoConnection;
    case CURLE_LOGIN_DENIED:
    case CURLE_REMOTE_ACCESS_DENIED:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_QUOTE_ERROR:
        return SendResult::Refused;
    default:
        return SendResult::Failed;
    }
}

} // namespace

// Reads the mail account afresh from the settings and the secret store. An empty server is a valid
// result: it makes Send use the desktop's mail program. The password is taken as read, without
// trimming, since blanks may belong to it.
MailSettings LoadMailSettings(const Settings& settings, SecretStore* keyring)
{
    MailSettings m;
    m.server = settings.text(Settings::Main, ServerKey).trimmed();
    m.sender = settings.text(Settings::Main, SenderKey).trimmed();
    m.password = Secrets::read(settings, keyring, PasswordKey);
    m.recipient = settings.text(Settings::Main, RecipientKey, DefaultRecipient).trimmed();
    return m;
}

bool IsValidEmailAddress(const QString& strEmail, QString& reason)
{
    QString list = strEmail;
    if (list.endsWith(u';'))
        list.chop(1);
    reason.clear();
    for (const QString& entry : list.split(u';')) {
        // Lowered because reasonFor accepts small letters only; the reason therefore quotes the
        // address in its lowered form.
        const QString a = entry.trimmed().toLower();
        const QString why = reasonFor(a);
        reason = why.isEmpty() ? QString() : a + why;
    }
    return reason.isEmpty();
}

bool IsValidPhoneNumber(const QString& text)
{
    // Both patterns want one or more digits, an optional group in parentheses, and seven digits at
    // the end. "8(495)123-45-67" fits the first: 8, (495), 123-45-67. "84951234567" fits the
    // second: the leading digits take 8495 and the last seven are 1234567. Seven digits alone
    // fail, as at least one must stand before them, and so does a leading "+".
    const auto options = QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption;
    static const QRegularExpression dashed(QStringLiteral(R"(^\d+(\(\d+\)){0,1}\d{3}-\d{2}-\d{2}$)"), options);
    static const QRegularExpression plain(QStringLiteral(R"(^\d+(\(\d+\)){0,1}\d{3}\d{2}\d{2}$)"), options);
    return dashed.match(text).hasMatch() || plain.match(text).hasMatch();
}

QString ContactCaption(bool byPhone)
{
    return byPhone ? QStringLiteral("! Телефон для обратной связи") : QStringLiteral("! Эл. почта для обратной связи");
}

QString LoginCaption()
{
    return QStringLiteral("! Логин для входа на сайте ") + ProgramParameters::UpdateSite;
}

// Both routes and the letter kept on disk use this same text. The person's message comes last, so
// its own line breaks cannot mix with the labelled lines above it.
QString Body(const Entries& e)
{
    const QStringList lines {
        QStringLiteral("Программа: ") + ApplicationTitle
            + QStringLiteral(" Версии:%1.%2.%3").arg(Version::Major).arg(Version::Minor).arg(Version::Revision),
        QStringLiteral("ФИО пользователя: ") + e.name,
        QStringLiteral("Логин пользователя: ") + e.login,
        (e.byPhone ? QStringLiteral("Телефон для обратной связи: ") : QStringLiteral("Эл. почта для обратной связи: "))
            + e.contact,
        QStringLiteral("Текст сообщения: "),
        e.text,
    };
    return lines.join(QStringLiteral("\r\n"));
}

// Lists the chosen files that exist, followed by the action logs that exist. Missing files drop
// out silently here, because Send has already asked the person about them.
QStringList Attachments(const QStringList& files, const QString& programFolder)
{
    QStringList list;
    for (const QString& f : files)
        if (!f.isEmpty() && QFileInfo(f).isFile())
            list << f;
    for (const QLatin1String name : { ActionLogFiles::Backup, ActionLogFiles::Log }) {
        const QString log = QDir(programFolder).filePath(name);
        // An empty folder would make QDir mean the current directory, and logs lying there would
        // be picked up.
        if (!programFolder.isEmpty() && QFileInfo(log).isFile())
            list << log;
    }
    return list;
}

// Saves the letter in a folder of its own and returns that folder's path. On failure it returns
// nothing and sets the error, so the pointer must be valid.
std::optional<QString> KeepForSendingByHand(const QString& programFolder, const QString& recipient,
    const QString& subject, const QString& body, const QStringList& attachments, const QDateTime& date, QString* error)
{
    // Hyphens stand in the time because a colon is not allowed in file names on some file systems.
    const QString stamp = date.toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    QDir letters(QDir(programFolder).filePath(QStringLiteral("Письма в техподдержку")));
    QString name = stamp;
    // A second letter within the same second gets the name with " (2)", the next " (3)", so an
    // earlier letter is not written over.
    for (int n = 2; letters.exists(name); ++n)
        name = stamp + QStringLiteral(" (%1)").arg(n);
    const QString folder = letters.filePath(name);
    // An attachment that cannot be read is told before anything is made for the letter.
    for (const QString& a : attachments) {
        // The open database is read only through the engine: closing a copy's reader would end its locks.
        if (const QString refusal = readRefusal(a); !refusal.isEmpty()) {
            *error = QDir::toNativeSeparators(a) + QStringLiteral(": ") + refusal;
            // Returns directly and not through fail: no folder has been made yet, so there is
            // nothing to remove.
            return std::nullopt;
        }
    }
    const auto fail = [&](const QString& reason) -> std::optional<QString> {
        *error = reason;
        // Removes the letter's own folder with what was already copied into it; the folder above,
        // with earlier letters, stays.
        QDir(folder).removeRecursively();
        return std::nullopt;
    };
    // The letters' folder and the letter's own are their owner's as well: nobody else may put another file
    // in the place of one of the letter's, nor another folder in the place of the letter's.
    QString why;
    // The outer folder comes first because the letter's own is made inside it.
    if (!OwnerOnly::makeFolder(letters.path(), &why) || !OwnerOnly::makeFolder(folder, &why))
        return fail(QStringLiteral("не удалось создать папку ") + QDir::toNativeSeparators(folder));
    const QByteArray text = (QStringLiteral("Кому: ") + recipient + QStringLiteral("\r\nТема: ") + subject
        + QStringLiteral("\r\n\r\n") + body + QStringLiteral("\r\n"))
                                .toUtf8();
    // The letter and what it keeps beside itself (a copy of the database among them) are the owner's only.
    if (!OwnerOnly::write(QDir(folder).filePath(QStringLiteral("Письмо.txt")), text, &why))
        return fail(why);
    for (const QString& a : attachments) {
        QString copy = QDir(folder).filePath(QFileInfo(a).fileName());
        // Two files named "menu.txt" from different folders become "menu.txt" and "menu.txt (2)".
        // The letter is already written at this point, so an attachment called "Письмо.txt" gets a
        // number as well and does not replace it.
        for (int n = 2; QFileInfo::exists(copy); ++n)
            copy = QDir(folder).filePath(QStringLiteral("%1 (%2)").arg(QFileInfo(a).fileName()).arg(n));
        if (!OwnerOnly::create(copy, &why) || !OwnerOnly::copy(a, copy, &why))
            return fail(QDir::toNativeSeparators(a) + QStringLiteral(": не удалось скопировать (%1)").arg(why));
    }
    return folder;
}

// Builds the whole message in memory: headers, the text as the first part, then one part for each
// attachment. One file that cannot be read gives up the whole message, so a letter does not go out
// with an attachment silently left out.
std::optional<QByteArray> Compose(const MailSettings& mail, const QString& subject, const QString& body,
    const QStringList& attachments, const QDateTime& date, QString* error)
{
    if (!plainAddress(mail.sender) || !plainAddress(mail.recipient)) {
        *error = QStringLiteral("the sender or support mailbox is no plain address");
        return std::nullopt;
    }
    // Base64 has no "_" in its alphabet, so a line of an encoded part cannot be taken for the
    // boundary.
    const QByteArray boundary = "=_edokron_" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QByteArray m;
    m += "From: <" + mail.sender.toLatin1() + ">\r\n";
    m += "To: <" + mail.recipient.toLatin1() + ">\r\n";
    QString oneLineSubject = subject;
    // Each CR and LF becomes a blank. A break left in would also make headerText encode a subject
    // that is otherwise plain ASCII.
    oneLineSubject.replace(u'\r', u' ').replace(u'\n', u' ');
    m += "Subject: " + headerText(oneLineSubject) + "\r\n";
    // The C locale gives English day and month names, which mail headers require, whatever
    // language the desktop uses.
    m += "Date: " + QLocale::c().toString(date, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1() + "\r\n";
    m += "Message-ID: <" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces) + "@edokron>\r\n";
    m += "MIME-Version: 1.0\r\n";
    // The empty line at the end closes the message headers; the parts begin after it.
    m += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    m += "--" + boundary + "\r\n";
    // Base64 turns Cyrillic text and long lines into short ASCII lines that mail servers pass on
    // unchanged.
    m += "Content-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    m += base64Lines(body.toUtf8());
    for (const QString& path : attachments) {
        // Send has already replaced an open database by its copy, but a path given here by another
        // route must not be opened unchecked.
        if (const QString refusal = readRefusal(path); !refusal.isEmpty()) {
            *error = path + QStringLiteral(": ") + refusal;
            return std::nullopt;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            *error = path + QStringLiteral(": ") + file.errorString();
            return std::nullopt;
        }
        const QByteArray data = file.readAll();
        // readAll reports no failure by itself: it returns what it got, so a short read shows only
        // in the file's error state.
        if (file.error() != QFileDevice::NoError) {
            *error = path + QStringLiteral(": ") + file.errorString();
            return std::nullopt;
        }
        const QString name = QFileInfo(path).fileName();
        // Percent-encoded UTF-8 is the form that filename* takes: "a b.txt" becomes a%20b.txt. The
        // same name also goes into the Content-Type line as headerText writes it.
        const QByteArray encodedName = QUrl::toPercentEncoding(name);
        m += "--" + boundary + "\r\n";
        m += "Content-Type: application/octet-stream; name=\"" + headerText(name) + "\"\r\n";
        m += "Content-Transfer-Encoding: base64\r\n";
        m += "Content-Disposition: attachment; filename*=UTF-8''" + encodedName + "\r\n\r\n";
        m += base64Lines(data);
    }
    // The two hyphens after the boundary mark the end of the last part.
    m += "--" + boundary + "--\r\n";
    return m;
}

// Sends one composed message and blocks until curl is done. The detail is set on failure only and
// is meant for the log.
SendResult SendOverSmtp(const MailSettings& mail, const QByteArray& message, QString* detail)
{
    static CurlGlobal global;
    const QString url = serverUrl(mail.server);
    if (url.isEmpty()) {
        *detail = QStringLiteral("the mail server setting is no host name");
        return SendResult::Failed;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        *detail = QStringLiteral("cannot start a transfer");
        return SendResult::Failed;
    }
    // The texts are kept in named arrays because curl takes plain char pointers, which must be
    // valid when the options are set.
    const QByteArray address = url.toUtf8();
    const QByteArray user = mail.sender.toUtf8();
    const QByteArray password = mail.password.toUtf8();
    const QByteArray from = "<" + mail.sender.toUtf8() + ">";
    const QByteArray to = "<" + mail.recipient.toUtf8() + ">";
    curl_slist* recipients = curl_slist_append(nullptr, to.constData());
    // Curl gets a pointer to this object and calls readMessage with it during the transfer, so it
    // must outlive curl_easy_perform.
    Upload upload { &message };
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    // Limits the handle to smtps, so no other protocol can be used for the transfer.
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtps");
    // The connection is encrypted from its first byte and the server must prove who it is.
    curl_easy_setopt(curl, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_ALL));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    // The value 2 makes the name in the certificate match the host as well.
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.constData());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, password.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients);
    // Without the upload option curl would not send a message body for this address.
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readMessage);
    curl_easy_setopt(curl, CURLOPT_READDATA, &upload);
    // The option is read as a curl_off_t from a variable argument list, so the cast is needed; the
    // L on the other numbers is there for the same reason.
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
    // Connecting may take 30 seconds. After that the transfer is dropped when it stays below 1
    // byte a second for 60 seconds. There is no limit on the total time, so a large copy over a
    // slow line can finish.
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    // Keeps curl from using signals for its timeouts, which could disturb the rest of the process.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    const CURLcode code = curl_easy_perform(curl);
    // Curl does not copy the recipient list, so it may be freed only after the transfer.
    curl_slist_free_all(recipients);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK)
        *detail = QString::fromUtf8(curl_easy_strerror(code));
    return classify(code);
}

// Runs the whole sending in a fixed order: entries, files, contact, database copies, delivery,
// settings, message. The session's prompt and settings must be set, as both are used unchecked.
// The outcome says whether the letter went out and, for a bad entry, which field to correct.
Outcome Send(Session& session, const Entries& e, const MailTransport& transport, const ProgramRunner& run)
{
    Prompt& prompt = *session.prompt;
    Settings& settings = *session.settings;
    const struct {
        const QString& value;
        QString caption;
        Field field;
    } required[] = {
        { e.subject, QStringLiteral("! Тема сообщения"), Field::Subject },
        { e.name, QStringLiteral("! Ваши фамилия, имя, отчество"), Field::Name },
        { e.contact, ContactCaption(e.byPhone), Field::Contact },
        { e.login, LoginCaption(), Field::Login },
        { e.text, QStringLiteral("! Текст сообщения"), Field::Text },
    };
    // The first empty field in the order of the table is reported and ends the attempt; blanks
    // alone count as empty.
    for (const auto& r : required) {
        if (r.value.trimmed().isEmpty()) {
            prompt.message(
                QStringLiteral("Необходимо обязательно заполнить поле \"") + r.caption + QStringLiteral("\"."),
                Prompt::Icon::Warning);
            return { false, r.field };
        }
    }
    bool missing = false;
    for (const QString& f : e.files) {
        if (f.isEmpty())
            continue;
        // A file that is there but cannot go with a letter is named with its reason, not taken for missing.
        QString why = DatabaseHold::notRegularReason(f);
        if (why.isEmpty())
            why = SystemErrors::unreadableReason(f);
        if (!why.isEmpty()) {
            prompt.message(QStringLiteral("Файл %1 нельзя приложить к письму: %2. Выберите другой файл.")
                               .arg(QDir::toNativeSeparators(f), why),
                Prompt::Icon::Warning);
            return {};
        }
        // Collected over all the files, so that the person is asked once however many are missing.
        missing = missing || !QFileInfo(f).isFile();
    }
    if (missing
        && prompt.ask(QStringLiteral("Некоторых приложенных файлов не обнаружено на вашем компьютере. Продолжить "
                                     "отправку без них?"),
               Prompt::Buttons::YesNo, Prompt::Icon::Warning)
            != Prompt::Answer::Yes)
        return {};
    if (!e.byPhone) {
        QString reason;
        if (!IsValidEmailAddress(e.contact, reason)) {
            prompt.message(
                QStringLiteral("Сообщение не отправлено. Введенная электронная почта некорректна. ") + reason,
                Prompt::Icon::Warning);
            return { false, Field::Contact };
        }
    } else if (!IsValidPhoneNumber(e.contact)) {
        prompt.message(
            QStringLiteral("Сообщение не отправлено. Введенный номер телефона некорректен. "), Prompt::Icon::Warning);
        return { false, Field::Contact };
    }
    session.log().write(QStringLiteral("Отправка письма в ТП"));
    QStringList attachments = Attachments(e.files, session.folder.path());
    // The open database goes as a copy the engine makes: reading the file itself and closing it would
    // end the engine's locks on it. The copies go with the letter, but for the mail program's: it reads
    // its attachments after it was started, and its copies stay in the system's temporary folder.
    QTemporaryDir copies;
    // Taken by reference: the path of an open database is replaced in the list itself, and what
    // follows sees the copy.
    for (QString& a : attachments) {
        if (!DatabaseHold::heldHere(a))
            continue;
        Database* db = session.db();
        // The copy keeps the database's file name, so the recipient sees the usual one. If the
        // temporary folder could not be made, the path stays empty and the letter is refused below
        // with that folder's error.
        const QString copy = copies.isValid() ? copies.filePath(QFileInfo(a).fileName()) : QString();
        QString reason = copies.isValid() ? QString() : copies.errorString();
        if (!db || copy.isEmpty() || !WriteEngineCopy(*db, copy, prompt, &reason)) {
            qCWarning(lcLetter).noquote() << "no copy of the open database to attach:" << reason;
            prompt.message(QStringLiteral("Не удалось приложить копию открытой базы данных %1: %2. Сообщение не "
                                          "отправлено.")
                               .arg(QDir::toNativeSeparators(a), SystemErrors::reasonIn(reason, reason)),
                Prompt::Icon::Warning);
            return {};
        }
        a = copy;
    }
    const QString body = Body(e);
    prompt.status(QStringLiteral("Подождите, идет отправка письма в техническую поддержку"));

    const MailSettings mail = LoadMailSettings(settings, session.secrets);
    const bool viaServer = !mail.server.isEmpty();
    SendResult result = SendResult::Failed;
    QString detail;
    if (viaServer) {
        // When Compose gives nothing, the transport is not called and the result stays Failed,
        // with Compose's reason in the detail.
        const std::optional<QByteArray> message = Compose(mail, e.subject, body, attachments, session.now(), &detail);
        if (message)
            result = transport(mail, *message, &detail);
    } else {
        // No mail server of our own: the desktop's mail program gets the letter to send.
        QStringList arguments { QStringLiteral("--utf8"), QStringLiteral("--subject"), e.subject,
            QStringLiteral("--body"), body };
        for (const QString& a : attachments)
            arguments << QStringLiteral("--attach") << a;
        // An empty address is left out, since it would reach the program as an empty argument.
        if (!mail.recipient.isEmpty())
            arguments << mail.recipient;
        const std::optional<int> exitCode = run(QStringLiteral("xdg-email"), arguments, &detail);
        if (exitCode && *exitCode != 0)
            detail = QStringLiteral("код %1").arg(*exitCode);
        // An optional without a value is not equal to 0, so a program that did not run and one
        // that ended with an error both count as Failed.
        result = exitCode == 0 ? SendResult::Sent : SendResult::Failed;
        // After a success the copies stay for the mail program. After a failure they go when Send
        // returns, which is late enough for KeepForSendingByHand to copy them.
        copies.setAutoRemove(result != SendResult::Sent);
    }

    // Reached whether or not the letter went out, so a failed attempt still keeps the name,
    // contact and login. The subject and the text are not stored.
    settings.setValue(kUserSection, QStringLiteral("mailTPNaim"), e.name);
    settings.setValue(kUserSection, QStringLiteral("mailTPmail"), e.contact);
    settings.setValue(kUserSection, QStringLiteral("mailTPlogin"), e.login);
    settings.setValue(
        kUserSection, QStringLiteral("mailOrTelTPmail"), e.byPhone ? QStringLiteral("1") : QStringLiteral("0"));
    settings.sync();

    if (!viaServer) {
        // Sent means here that the mail program took the letter over, not that it was delivered,
        // so the status line says just that.
        if (result == SendResult::Sent) {
            prompt.status(QStringLiteral("Письмо передано почтовой программе"));
            return { true, Field::None };
        }
        qCWarning(lcLetter).noquote() << "mail program not started:" << detail;
        prompt.status(QStringLiteral("При отправке сообщения произошла ошибка"));
        // Neither a mail server nor a mail program: the letter is kept so that it can be sent by hand.
        QString keepError;
        // The list may hold paths in the temporary folder; it still exists here because it is
        // removed only when Send returns.
        const std::optional<QString> kept = KeepForSendingByHand(
            session.folder.path(), mail.recipient, e.subject, body, attachments, session.now(), &keepError);
        if (!kept) {
            qCWarning(lcLetter).noquote() << "letter not kept:" << keepError;
            prompt.message(QStringLiteral("Не найдена почтовая программа, которая отправила бы письмо, и сохранить "
                                          "письмо не удалось (%1). Сообщение не отправлено.")
                               .arg(keepError),
                Prompt::Icon::Warning);
            return {};
        }
        prompt.message(QStringLiteral("Не найдена почтовая программа, которая отправила бы письмо: сообщение не "
                                      "отправлено. Письмо (\"Письмо.txt\") и приложенные файлы сохранены в папке %1. "
                                      "Отправьте их вручную из своей почты на адрес %2.")
                           .arg(QDir::toNativeSeparators(*kept), mail.recipient),
            Prompt::Icon::Warning);
        // The letter is saved but has not been sent, so the outcome is the same as for other
        // failures.
        return {};
    }
    if (result != SendResult::Sent)
        qCWarning(lcLetter).noquote() << "letter not sent:" << detail;
    switch (result) {
    case SendResult::Sent:
        prompt.message(QStringLiteral("Сообщение успешно отправлено. Ждите ответа на указанную вами почту. Срок ответа "
                                      "на обращения составляет от 1 до 3 рабочих дней."),
            Prompt::Icon::Information);
        prompt.status(QStringLiteral("Сообщение успешно отправлено"));
        return { true, Field::None };
    case SendResult::NoConnection:
        prompt.message(QStringLiteral("При отправке сообщения произошла ошибка. Проверьте интернет соединение или "
                                      "повторите попытку позже."),
            Prompt::Icon::Warning);
        prompt.status(QStringLiteral("При отправке сообщения произошла ошибка"));
        return {};
    case SendResult::Refused:
        prompt.status(QStringLiteral("При отправке сообщения произошла ошибка"));
        prompt.message(QStringLiteral("Превышен лимит отправок сообщений в техническую поддержку. Попробуйте позже."),
            Prompt::Icon::Warning);
        return {};
    // Leaves the switch for the message below it. Besides the transport's own failures, this
    // covers a letter that Compose could not build.
    case SendResult::Failed:
        break;
    }
    prompt.status(QStringLiteral("При отправке сообщения произошла ошибка"));
    prompt.message(QStringLiteral("Произошел сбой при отправке. Не удается отправить сообщение, так как приложенный "
                                  "файл занят другим процессом."),
        Prompt::Icon::Warning);
    return {};
}

} // namespace SupportLetter
