#include "mainwindow/ProgramParameters.h"

#include "common/Prompt.h"
#include "common/TypedNumbers.h"
#include "database/DatabaseFile.h"
#include "formats/WholeFile.h"
#include "planmenu/PlanMenuLock.h"
#include "runstate/Session.h"
#include "runstate/Settings.h"
#include "runstate/StartupSettings.h"
#include "secrets/Secrets.h"
#include "sql/Database.h"
#include "sql/DatabaseHold.h"
#include "sql/FailureReason.h"
#include "sql/InfSwitch.h"
#include "sql/ListCodes.h"
#include "sql/PriceMethod.h"
#include "sql/Sql.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>
#include <cmath>
#include <memory>

Q_LOGGING_CATEGORY(lcParameters, "edokron.parameters")

using namespace Qt::StringLiterals;

namespace {

const QString kLogin = QStringLiteral("Логин");
const QString kUpdateServer = QStringLiteral("СерверОбновления");
const QString kPassword = QStringLiteral("Пароль");
const QString kRounding = QStringLiteral("tochOkrugl");
constexpr int DefaultTimeout = 150;

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

// A setting kept as a number: checked when it reads as a number other than 0.
bool numberFlag(const Settings& settings, const QString& section, const QString& key, bool defaultValue)
{
    if (!settings.contains(section, key))
        return defaultValue;
    double n = 0;
    return Settings::parseNumber(settings.text(section, key), &n) && n != 0;
}

// Settings as they were before they were changed, to be put back.
class SettingsBackup {
public:
    explicit SettingsBackup(Settings& settings)
        : m_settings(settings)
    {
    }
    // Keeps the value of `key` before its first change.
    void note(const QString& section, const QString& key)
    {
        for (const Kept& kept : std::as_const(m_kept))
            if (kept.section == section && kept.key == key)
                return;
        const bool present = m_settings.contains(section, key);
        m_kept.append({ section, key, present, present ? m_settings.value(section, key) : QVariant() });
    }
    void restore()
    {
        for (const Kept& kept : std::as_const(m_kept)) {
            if (kept.present)
                m_settings.setValue(kept.section, kept.key, kept.value);
            else
                m_settings.remove(kept.section, kept.key);
        }
    }
    // The noted settings as they were (`chosen` false) or as they are now, for the journal.
    QJsonArray entries(bool chosen) const
    {
        QJsonArray list;
        for (const Kept& kept : std::as_const(m_kept)) {
            const bool present = chosen ? m_settings.contains(kept.section, kept.key) : kept.present;
            const QVariant value = chosen ? m_settings.value(kept.section, kept.key) : kept.value;
            QJsonObject entry { { QStringLiteral("section"), kept.section }, { QStringLiteral("key"), kept.key } };
            if (present)
                entry.insert(QStringLiteral("value"), value.toString());
            list.append(entry);
        }
        return list;
    }

private:
    struct Kept {
        QString section;
        QString key;
        bool present = false;
        QVariant value;
    };
    Settings& m_settings;
    QList<Kept> m_kept;
};

QString shownNumber(double n)
{
    return QString::number(n, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The journal of an OK in progress, beside the settings file.
QString journalPath(const Settings& settings)
{
    return settings.fileName() + QStringLiteral(".parameters");
}

// The columns of INF the OK writes, in the order of the values it binds: its UPDATE and the journal's state
// of the row are both made from this one list, so that the next start compares every column the OK wrote.
const QStringList& infColumns()
{
    static const QStringList columns { u"DopRekvizit"_s, u"NDS"_s, u"NDS_PR"_s, u"TKlist"_s, u"tipAndtip"_s, u"Galka"_s,
        u"eatings"_s, u"norms"_s, u"\"5week\""_s, u"schab"_s, u"VestSkl"_s, u"AvtSpis"_s, u"Sezonnost"_s,
        u"TaimOut"_s };
    return columns;
}

// The INF row as the OK writes it, each value in the engine's own quoting: equal only to itself.
std::optional<QString> infState(Database& db)
{
    QStringList quoted;
    for (const QString& column : infColumns())
        quoted << u"quote(%1)"_s.arg(column);
    const LookupResult row = LookupValue(&db,
        u"SELECT %1 AS state FROM INF WHERE IDLU = (SELECT min(IDLU) FROM INF)"_s.arg(quoted.join(u" || ',' || "_s)),
        u"state"_s);
    if (!row.hasValue())
        return std::nullopt;
    return row.value().toString();
}

// Writes the journal whole, readable by its owner only (it holds the enciphered password, as the
// settings do); false with the reason.
bool writeJournal(const QString& path, const QJsonObject& journal, QString* why)
{
    // Made new, owner only, before it is written: the whole file then keeps these rights.
    if (!QFileInfo::exists(path) && DatabaseHold::writeRefusal(path).isEmpty()) {
        QFile made(path);
        if (made.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFile::ReadOwner | QFile::WriteOwner))
            made.close();
    }
    return SaveWholeFile(path, QJsonDocument(journal).toJson(QJsonDocument::Compact), why);
}

void removeJournal(const QString& path)
{
    if (QFileInfo::exists(path) && !QFile::remove(path))
        qCWarning(lcParameters).noquote() << "cannot remove the journal" << path;
}

void applyEntries(Settings& settings, const QJsonArray& entries)
{
    for (const QJsonValue& item : entries) {
        const QJsonObject entry = item.toObject();
        const QString section = entry.value(QStringLiteral("section")).toString();
        const QString key = entry.value(QStringLiteral("key")).toString();
        if (entry.contains(QStringLiteral("value")))
            settings.setValue(section, key, entry.value(QStringLiteral("value")).toString());
        else
            settings.remove(section, key);
    }
}

} // namespace

namespace ProgramParameters {

std::optional<int> ParseRoundingDigits(const QString& typed)
{
    // Read as every typed whole number is.
    const std::optional<qint64> digits = TypedNumbers::typedWhole(typed, 5);
    if (!digits || *digits < 1)
        return std::nullopt;
    return static_cast<int>(*digits);
}

} // namespace ProgramParameters

ParameterValues LoadParameters(Session& session)
{
    ParameterValues v;
    const Settings& settings = *session.settings;
    v.chOdin = numberFlag(settings, Settings::User, QStringLiteral("ChOdin"), true);
    v.rounding = settings.text(Settings::User, kRounding, QStringLiteral("3"));
    v.zapretPlM = PlanMenuLocked(settings);
    v.ispAvtRas = settings.text(Settings::User, QStringLiteral("ispAvtRas")).isEmpty()
        || numberFlag(settings, Settings::User, QStringLiteral("ispAvtRas"), true);
    v.printPMSogls = numberFlag(settings, Settings::User, QStringLiteral("PrintPMSogls"), true);
    v.updateServer = settings.text(Settings::Main, kUpdateServer);
    v.login = settings.text(Settings::Main, kLogin);
    v.password = Secrets::read(settings, session.secrets, kPassword);

    Database* db = session.databaseLife.NewDatabaseCreated ? session.db() : nullptr;
    if (!db)
        return v;
    auto row = Sql::select(*db,
        InfRowSql(
            QStringLiteral("tipAndtip, eatings, norms, \"5week\", schab, VestSkl, AvtSpis, Sezonnost, NDS, NDS_PR, "
                           "Galka, TKlist, DopRekvizit, TaimOut")));
    if (!row || !row->next())
        return v;
    const auto b = [&](int i) { return Sql::toBool(row->value(i)); };
    v.tipAndtip = b(0);
    v.eatings = b(1);
    v.norms = b(2);
    const int week = row->value(3).toInt();
    v.week = week == 1 || week == 2 ? week : 0;
    const ListResult forms = ListItems(db, ListCode::ListMenuReqForms, {});
    for (const ListItem& form : forms.items) {
        if (!row->value(4).isNull() && form.data == row->value(4).toLongLong()) {
            v.schab = static_cast<int>(form.data);
            break;
        }
    }
    v.vestSkl = b(5);
    v.avtSpis = b(6) || !v.vestSkl;
    v.sezonnost = b(7);
    v.nds = b(8);
    const double percent = row->value(9).toDouble();
    v.ndsPercent = percent == 0 ? QString() : shownNumber(percent);
    v.galka = b(10);
    v.tkList = b(11);
    v.dopRekvizit = b(12);
    v.timeout = row->value(13).isNull() ? QString() : QString::number(row->value(13).toLongLong());
    return v;
}

ParametersSaveResult SaveParameters(
    Session& session, const ParameterValues& v, const std::function<void(ParametersStep)>& reached)
{
    ParametersSaveResult result;
    Prompt& prompt = *session.prompt;
    Settings& settings = *session.settings;
    // The account belongs to the update service: without its address there is nothing to sign in to,
    // and the program is then updated by building it anew.
    const bool updateService = !v.updateServer.trimmed().isEmpty();
    if (updateService && v.login.isEmpty()) {
        prompt.message(QStringLiteral("Необходимо обязательно ввести логин от личного кабинета на сайте ")
                + ProgramParameters::UpdateSite,
            Prompt::Icon::Warning);
        return result;
    }
    if (updateService && v.password.isEmpty()) {
        prompt.message(QStringLiteral("Необходимо обязательно ввести пароль от личного кабинета на сайте ")
                + ProgramParameters::UpdateSite,
            Prompt::Icon::Warning);
        return result;
    }
    Database* db = session.databaseLife.NewDatabaseCreated ? session.db() : nullptr;
    // A precision that is no whole number of 1 to 5 would round every quantity to nothing.
    const std::optional<int> digits = ProgramParameters::ParseRoundingDigits(v.rounding);
    if (db && !digits) {
        prompt.message(
            QStringLiteral("Точность округления должна быть целым числом от 1 до 5."), Prompt::Icon::Warning);
        return result;
    }
    // A typed number is read as every typed number is; one that is none, or is out of its field's range,
    // is refused before anything is written, never kept as 0.
    const auto refused = [&](const QString& text, const QString& caption, const TypedNumbers::Bounds& bounds) {
        if (text.isEmpty())
            return false;
        const TypedNumbers::Fault fault = TypedNumbers::typedFault(text, bounds);
        if (fault == TypedNumbers::Fault::None)
            return false;
        prompt.message(TypedNumbers::refusalText(text, caption, fault, bounds), Prompt::Icon::Warning);
        return true;
    };
    const QString percentText = v.ndsPercent.trimmed();
    if (db && refused(percentText, u"НДС, %"_s, { 0, 100, false }))
        return result;
    const QString timeoutText = v.timeout.trimmed();
    if (db && refused(timeoutText, u"Таймаут"_s, { 0, 2147483647, true }))
        return result;
    const double percent = percentText.isEmpty() ? 0 : TypedNumbers::typedNumber(percentText).value_or(0);
    const qint64 typedTimeout
        = timeoutText.isEmpty() ? 0 : static_cast<qint64>(TypedNumbers::typedNumber(timeoutText).value_or(0));
    // The switches live in the organisation's row: without one nothing is written, so that the
    // dialog never closes as if they were kept.
    if (db) {
        const std::optional<qint64> rows = CountRows(db, QStringLiteral("SELECT 1 FROM INF"));
        if (!rows) {
            prompt.message(QStringLiteral("Не удалось прочитать параметры базы данных: параметры не сохранены."),
                Prompt::Icon::Critical);
            return result;
        }
        if (*rows == 0) {
            prompt.message(QStringLiteral("Параметры не сохранены: в базе данных нет записи об организации "
                                          "(таблица INF пуста), в которой хранятся параметры базы данных."),
                Prompt::Icon::Critical);
            return result;
        }
    }
    // The settings this OK writes, as they were: a refusal anywhere puts them back, so that the settings
    // file, what the running program holds and the database change together or not at all.
    SettingsBackup backup(settings);
    const bool previousInKeyring = settings.text(Settings::Main, kPassword) == Secrets::KeyringMark;
    const QString previousPassword = Secrets::read(settings, session.secrets, kPassword);
    const auto putBack = [&] {
        // The keyring gets its previous copy back, or loses the new one; the settings get their own text.
        if (previousInKeyring && !previousPassword.isEmpty())
            static_cast<void>(Secrets::write(settings, session.secrets, kPassword, previousPassword));
        else if (!previousInKeyring && session.secrets)
            session.secrets->remove(kPassword);
        backup.restore();
        if (!settings.write())
            qWarning() << "the settings could not be put back after a refused save of the parameters";
    };
    // Sets the settings as chosen in memory; *changed tells whether any differs from the file. False
    // (said) when they cannot be, having put them back.
    const auto stageSettings = [&](bool* changedOut) {
        // Only what changed is written: an OK that only turns a switch of the database leaves the file.
        bool changed = false;
        backup.note(Settings::Main, kPassword);
        // A keyring that answers again takes a password kept enciphered so far.
        if (v.password != previousPassword || session.secrets) {
            const QString storedBefore = settings.text(Settings::Main, kPassword);
            if (!Secrets::write(settings, session.secrets, kPassword, v.password)) {
                putBack();
                prompt.message(
                    QStringLiteral("Не удалось зашифровать пароль: параметры не сохранены."), Prompt::Icon::Critical);
                return false;
            }
            changed = settings.text(Settings::Main, kPassword) != storedBefore;
        }
        const auto set = [&](const QString& section, const QString& key, const QString& value) {
            if (settings.contains(section, key) && settings.text(section, key) == value)
                return;
            backup.note(section, key);
            settings.setValue(section, key, value);
            changed = true;
        };
        set(Settings::User, QStringLiteral("PrintPMSogls"), flagText(v.printPMSogls));
        set(Settings::Main, kUpdateServer, v.updateServer.trimmed());
        set(Settings::Main, kLogin, v.login);
        if (db) {
            set(Settings::User, QStringLiteral("zapretPlM"), flagText(v.zapretPlM));
            set(Settings::User, kRounding, QString::number(*digits));
            set(Settings::User, QStringLiteral("ispAvtRas"), flagText(v.ispAvtRas));
            set(Settings::Main, kRounding, QString::number(*digits));
            set(Settings::User, QStringLiteral("ChOdin"), flagText(v.chOdin));
        }
        *changedOut = changed;
        return true;
    };
    // Writes the staged settings to their file; false (said) when they cannot be kept, having put them back.
    const auto writeFile = [&] {
        if (settings.write())
            return true;
        putBack();
        prompt.message(QStringLiteral("Не удалось записать файл настроек %1: параметры не сохранены.")
                           .arg(QDir::toNativeSeparators(settings.fileName())),
            Prompt::Icon::Critical);
        return false;
    };
    const auto step = [&](ParametersStep done) {
        if (reached)
            reached(done);
    };
    if (!db) {
        bool changed = false;
        result.saved = stageSettings(&changed) && (!changed || writeFile());
        return result;
    }

    // A switch that cannot be read counts as changed, so that the window is set to it anyway. The store
    // switch must be read: the day menus' price methods are kept by it.
    const std::optional<bool> storedStore = InfSwitch(db, QStringLiteral("VestSkl"));
    const std::optional<bool> storedSeason = InfSwitch(db, QStringLiteral("Sezonnost"));
    if (!storedStore) {
        prompt.message(QStringLiteral("Не удалось прочитать параметры базы данных: параметры не сохранены."),
            Prompt::Icon::Critical);
        return result;
    }

    const qint64 timeout = typedTimeout == 0 ? DefaultTimeout : typedTimeout;
    const auto b = [](bool on) { return Sql::boolValue(on); };
    const Sql::FailureWatch watch(*db);
    TransactionGuard guard(*db);
    QStringList assignments;
    for (const QString& column : infColumns())
        // A form the dialog does not know keeps the stored one.
        assignments << column + (column == u"schab"_s ? u" = ifnull(?, schab)"_s : u" = ?"_s);
    bool written = guard.active()
        && Sql::execute(*db,
            u"UPDATE INF SET %1 WHERE IDLU = (SELECT min(IDLU) FROM INF)"_s.arg(assignments.join(u", "_s)),
            { b(v.dopRekvizit), b(v.nds), percent, b(v.tkList), b(v.tipAndtip), b(v.galka), b(v.eatings), b(v.norms),
                v.week, v.schab ? QVariant(*v.schab) : QVariant(), b(v.vestSkl), b(v.avtSpis || !v.vestSkl),
                b(v.sezonnost), timeout });
    // A day menu's filtr is the item number in a list that the store switch changes: each keeps its method.
    const auto moved = written ? KeepDayMenuPriceMethods(*db, *storedStore, v.vestSkl) : std::nullopt;
    if (!moved) {
        prompt.message(watch.told(QStringLiteral("Не удалось сохранить параметры базы данных: изменения не внесены.")),
            Prompt::Icon::Critical);
        return result;
    }
    // The settings are written last of all but the commit, whose refusal puts them back. A kill between
    // the two would leave them apart: the journal written first tells the next start how to join them.
    bool changed = false;
    if (!stageSettings(&changed))
        return result;
    const QString journal = journalPath(settings);
    if (changed) {
        const std::optional<QString> chosenRow = infState(*db);
        QString why;
        if (!chosenRow
            || !writeJournal(journal,
                { { QStringLiteral("database"), QFileInfo(db->path()).absoluteFilePath() },
                    { QStringLiteral("inf"), *chosenRow }, { QStringLiteral("before"), backup.entries(false) },
                    { QStringLiteral("chosen"), backup.entries(true) } },
                &why)) {
            putBack();
            prompt.message(chosenRow
                    ? QStringLiteral("Не удалось записать файл %1: %2. Параметры не сохранены.")
                          .arg(QDir::toNativeSeparators(journal), why)
                    : watch.told(QStringLiteral("Не удалось сохранить параметры базы данных: изменения не внесены.")),
                Prompt::Icon::Critical);
            return result;
        }
        step(ParametersStep::Journaled);
        if (!writeFile()) {
            removeJournal(journal);
            return result;
        }
        step(ParametersStep::SettingsWritten);
    }
    if (!guard.commit()) {
        putBack();
        removeJournal(journal);
        prompt.message(watch.told(QStringLiteral("Не удалось сохранить параметры базы данных: изменения не внесены.")),
            Prompt::Icon::Critical);
        return result;
    }
    if (changed) {
        step(ParametersStep::Committed);
        removeJournal(journal);
    }
    session.startup.RoundingDigits = *digits;
    result.storeChanged = *storedStore != v.vestSkl;
    result.seasonChanged = !storedSeason || *storedSeason != v.sezonnost;
    result.saved = true;
    result.databaseWritten = true;
    if (!moved->isEmpty())
        prompt.message(MovedPriceMethodsText(*moved), Prompt::Icon::Information);
    return result;
}

void ResolveInterruptedParameters(Session& session)
{
    if (!session.settings)
        return;
    Settings& settings = *session.settings;
    const QString path = journalPath(settings);
    if (!QFileInfo::exists(path))
        return;
    // Written whole by the OK: it is either all there or not there at all.
    QJsonObject journal;
    if (DatabaseHold::readRefusal(path).isEmpty()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            journal = QJsonDocument::fromJson(file.readAll()).object();
    }
    if (!journal.contains(QStringLiteral("inf"))) {
        qCWarning(lcParameters).noquote() << "the journal" << path << "does not read; removed";
        removeJournal(path);
        return;
    }
    // The database the OK wrote: the open one, or another read on a connection of its own.
    const QString database = journal.value(QStringLiteral("database")).toString();
    std::optional<QString> row;
    Database* open = session.db();
    if (open && SameFile(database, open->path())) {
        row = infState(*open);
    } else if (QFileInfo::exists(database) && !DatabaseHold::heldElsewhere(database)) {
        Database::Options options;
        options.exclusive = false;
        Database::Failure failure;
        if (const std::unique_ptr<Database> other = Database::open(database, options, failure))
            row = infState(*other);
    }
    if (!row) {
        qCWarning(lcParameters).noquote() << "the interrupted change of the parameters in" << path
                                          << "is left for a later start: its database does not read";
        return;
    }
    const bool completed = *row == journal.value(QStringLiteral("inf")).toString();
    applyEntries(settings, journal.value(completed ? QStringLiteral("chosen") : QStringLiteral("before")).toArray());
    if (!settings.write()) {
        session.prompt->message(QStringLiteral("Не удалось записать файл настроек %1: изменение параметров, прерванное "
                                               "при прошлой работе программы, не завершено.")
                                    .arg(QDir::toNativeSeparators(settings.fileName())),
            Prompt::Icon::Critical);
        return;
    }
    removeJournal(path);
    session.startup.RoundingDigits = StartupSettings::roundingDigits(settings);
    session.prompt->message(completed
            ? QStringLiteral("Изменение параметров было прервано при прошлой работе программы и теперь завершено: "
                             "действуют выбранные параметры.")
            : QStringLiteral("Изменение параметров было прервано при прошлой работе программы и отменено: действуют "
                             "прежние параметры."),
        Prompt::Icon::Information);
}
