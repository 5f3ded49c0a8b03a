// The letter to technical support: the checks of the person's entries, the letter's text and
// attachments, and its sending by SMTP over TLS, or through the desktop's mail program where no
// mail server is set.
#pragma once

#include "database/DatabaseFile.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class SecretStore;
class Session;
class Settings;

namespace SupportLetter {

// Where the letters go: the SMTP server (host, or host:port; port 465 when none is given), the
// sender mailbox and its password, and the support mailbox. Kept in the section "Settings".
struct MailSettings {
    QString server;
    QString sender;
    QString password;
    QString recipient;
};

inline const QString ServerKey = QStringLiteral("ПочтаТПСервер");
inline const QString SenderKey = QStringLiteral("ПочтаТПОтправитель");
inline const QString PasswordKey = QStringLiteral("ПочтаТППароль");
inline const QString RecipientKey = QStringLiteral("ПочтаТППолучатель");
// The support mailbox when the setting names none.
inline const QString DefaultRecipient = QStringLiteral("support@edokron.ru");

// The mail settings, the password read from the keyring or deciphered as the update service's is.
MailSettings LoadMailSettings(const Settings& settings, SecretStore* keyring = nullptr);

// The address's check: true when the last address of the ";"-separated list is valid; `reason` is
// "" then, otherwise the address followed by why it is not.
[[nodiscard]] bool IsValidEmailAddress(const QString& strEmail, QString& reason);
// One or more digits, optionally digits in round brackets, then seven digits as 3-2-2 with "-" or
// without separators; checked on every line of the text.
[[nodiscard]] bool IsValidPhoneNumber(const QString& text);

// What the person typed and chose in the dialog.
struct Entries {
    QString subject;
    QString name;
    bool byPhone = false;
    QString contact;
    QString login;
    QString text;
    // Up to three chosen files (full paths; "" for an empty field).
    QStringList files;
};

// The captions of the required fields, as the dialog shows them and the messages name them.
QString ContactCaption(bool byPhone);
QString LoginCaption();

// The letter's body: program and version, the person's name, login and contact, then the text;
// lines joined by CR LF.
QString Body(const Entries& entries);
// The attachments in order: the chosen files that exist, then "logger_backup" and "logger" of the
// program folder when they exist.
QStringList Attachments(const QStringList& files, const QString& programFolder);

// Where no mail program answers, the letter is kept for sending by hand: the folder
// "Письма в техподдержку/<date time>" of the program folder gets "Письмо.txt" (recipient, subject, body)
// and a copy of every attachment. Returns that folder, or nothing (with the reason) when it cannot be
// written; nothing is left half-written.
[[nodiscard]] std::optional<QString> KeepForSendingByHand(const QString& programFolder, const QString& recipient,
    const QString& subject, const QString& body, const QStringList& attachments, const QDateTime& date, QString* error);

// The whole message (MIME, UTF-8) from the sender to the recipient, with the files attached. Nothing
// (with the reason) when an attachment cannot be read.
[[nodiscard]] std::optional<QByteArray> Compose(const MailSettings& mail, const QString& subject, const QString& body,
    const QStringList& attachments, const QDateTime& date, QString* error);

// How a sending ended.
enum class SendResult { Sent, NoConnection, Refused, Failed };

// Sends a composed message; the detail of a failure goes to `detail` (never the password).
using MailTransport = std::function<SendResult(const MailSettings& mail, const QByteArray& message, QString* detail)>;

// The real transport: SMTP over TLS from the first byte (port 465 unless the server names one),
// the server's certificate and host name verified, with the sender's name and password.
SendResult SendOverSmtp(const MailSettings& mail, const QByteArray& message, QString* detail);

// The field a refused letter puts the focus on.
enum class Field { None, Subject, Name, Contact, Login, Text };

struct Outcome {
    // The letter went (or was handed to the mail program): the dialog closes.
    bool close = false;
    Field focus = Field::None;
};

// The OK button: checks the entries (the first empty required field, missing attached files, the
// contact), logs, builds and sends the letter, keeps the entries in the settings and says the
// result. Without a mail server set the letter goes to the desktop's mail program through `run`.
Outcome Send(Session& session, const Entries& entries, const MailTransport& transport, const ProgramRunner& run);

} // namespace SupportLetter
