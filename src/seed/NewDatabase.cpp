#include "seed/NewDatabase.h"

#include "common/Prompt.h"
#include "common/SystemErrors.h"
#include "database/CheckDatabase.h"
#include "database/OpenOrCreateDatabase.h"
#include "formats/Packages.h"
#include "imports/ImportContext.h"
#include "imports/StandardDataImport.h"
#include "runstate/Session.h"
#include "seed/SampleDocuments.h"
#include "sql/Database.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QDir>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>

Q_LOGGING_CATEGORY(lcNewDatabase, "edokron.newdb")

namespace {

// The sample establishment of a new database; the person replaces it with their own.
const QStringList kSampleInf { QStringLiteral("Наименование учреждения"), QStringLiteral("Иванов"),
    QStringLiteral("Иван"), QStringLiteral("Иванович") };

// A failure the creation cannot go on after, with the engine's number and description.
struct Failure {
    QString number;
    QString description;
};

void reportFailure(Prompt& prompt, const Failure& failure)
{
    // A refusal of the program's own has no number, and no blank for one; the engine's failure is said
    // in Russian (a full disk named as such), never in its English.
    const QString number = failure.number.isEmpty() ? QString() : failure.number + u' ';
    const QString why = failure.number.isEmpty()
        ? failure.description
        : SystemErrors::engineReason(failure.number.toInt(), failure.description);
    prompt.message(QStringLiteral("Произошла ошибка при создании файла базы данных. Ошибка: ") + number + why + u'.',
        Prompt::Icon::Warning);
}

// The engine's number and text of the statement that just failed.
Failure engineFailure(Database& db)
{
    const Database::Failure failure = db.lastFailure();
    return { QString::number(failure.code), failure.description };
}

// Runs a statement with bound values; the engine's error on failure.
std::optional<Failure> run(Database& db, const QString& sql, const QVariantList& params = {})
{
    QSqlQuery query(db.connection());
    if (query.prepare(sql)) {
        for (const QVariant& p : params)
            query.addBindValue(p);
        if (query.exec())
            return std::nullopt;
    }
    const QSqlError error = query.lastError();
    qCWarning(lcNewDatabase) << sql << error.text();
    return Failure { error.nativeErrorCode(), error.databaseText().isEmpty() ? error.text() : error.databaseText() };
}

// The seed of INF: the row the structure made is edited (a second row would be a second
// establishment). The version stamp of the open stays as written.
std::optional<Failure> seedInf(Database& db, int workWeek)
{
    const QStringList columns { QStringLiteral("Naim"), QStringLiteral("FamDir"), QStringLiteral("ImDir"),
        QStringLiteral("OtchDir"), QStringLiteral("REF"), QStringLiteral("AREF"), QStringLiteral("ASEC"),
        QStringLiteral("norms"), QStringLiteral("eatings"), QStringLiteral("5week"), QStringLiteral("allPrint"),
        QStringLiteral("out"), QStringLiteral("vloj"), QStringLiteral("genVloj"), QStringLiteral("wordAll"),
        QStringLiteral("allrazd"), QStringLiteral("NewSanpin"), QStringLiteral("schab") };
    QVariantList values;
    for (const QString& text : kSampleInf)
        values << text;
    for (const char* text : { "0", "0", "0", "1", "1" })
        values << QString::fromLatin1(text);
    values << QString::number(WorkWeekDigit(workWeek));
    for (const char* text : { "1", "1", "1", "1", "0", "0", "3", "3" })
        values << QString::fromLatin1(text);

    const LookupResult first = InfValue(&db, QStringLiteral("IDLU"));
    if (first.failed())
        return Failure { QString(), QStringLiteral("Таблица INF недоступна") };
    QStringList quoted;
    for (const QString& c : columns)
        quoted << u'"' + c + u'"';
    if (first.noRow()) {
        return run(db,
            QStringLiteral("INSERT INTO INF (%1) VALUES (%2)")
                .arg(quoted.join(u','), QStringList(columns.size(), QStringLiteral("?")).join(u',')),
            values);
    }
    values << first.id();
    return run(
        db, QStringLiteral("UPDATE INF SET %1 = ? WHERE IDLU = ?").arg(quoted.join(QStringLiteral(" = ?, "))), values);
}

// Two users without passwords; no administrator row: a password, once set, is kept hashed.
std::optional<Failure> seedUsers(Database& db)
{
    for (const auto& [name, role] : { std::pair { "Оператор", 1 }, std::pair { "Пользователь", 2 } }) {
        if (auto failure = run(
                db, QStringLiteral("INSERT INTO USERS (NAIM, ROLE) VALUES (?, ?)"), { QString::fromUtf8(name), role }))
            return failure;
    }
    return std::nullopt;
}

// Hands the import's progress to the progress window and everything else to the person.
class ProgressPrompt : public Prompt {
public:
    ProgressPrompt(Prompt& target, NewDatabaseHost* host)
        : m_target(target)
        , m_host(host)
    {
    }
    void message(const QString& text, Icon icon, const QString& caption) override
    {
        m_target.message(text, icon, caption);
    }
    Answer ask(const QString& text, Buttons buttons, Icon icon, const QString& caption,
        std::optional<Answer> defaultAnswer) override
    {
        return m_target.ask(text, buttons, icon, caption, defaultAnswer);
    }
    void status(const QString& text) override { m_target.status(text); }
    std::optional<QString> input(const QString& text, const QString& caption, const QString& defaultText) override
    {
        return m_target.input(text, caption, defaultText);
    }
    std::optional<qint64> chooseItem(
        const QString& caption, const QString& listCaption, const QList<ListItem>& items) override
    {
        return m_target.chooseItem(caption, listCaption, items);
    }
    void progress(int value, int) override
    {
        if (m_host)
            m_host->setProgress(value);
    }

private:
    Prompt& m_target;
    NewDatabaseHost* m_host;
};

// Clears the session's seeding mark however the fill ends.
struct SeedingMark {
    explicit SeedingMark(Session& s)
        : session(s)
    {
        session.databaseLife.SeedingDatabase = true;
    }
    ~SeedingMark() { session.databaseLife.SeedingDatabase = false; }
    SeedingMark(const SeedingMark&) = delete;
    SeedingMark& operator=(const SeedingMark&) = delete;
    Session& session;
};

// Everything written into the new file after the questionnaire, all in one transaction.
bool fill(Session& session, Database& db, NewDatabaseHost& host, const NewDatabaseAnswers& answers,
    const QString& packageFolder)
{
    Prompt& prompt = *session.prompt;
    SeedingMark seeding(session);
    const QString label = NewDatabaseProgressText();
    host.showProgress(label);
    ProgressPrompt progressPrompt(prompt, &host);
    ImportContext ctx(db, progressPrompt, session.folder, session.log());
    ctx.EstablishmentType = answers.EstablishmentType;
    ctx.AgeCategory = answers.AgeCategory;
    ctx.FillPlanMenu = answers.FillPlanMenu;
    ctx.FillProgress = 1;
    ctx.progressLabel = [&host](const QString& text) { host.setProgressLabel(text); };
    host.setProgress(ctx.FillProgress);

    TransactionGuard tx(db);
    if (!tx.active()) {
        reportFailure(prompt, { QString::number(tx.failureCode()), tx.failure() });
        return false;
    }
    std::optional<Failure> failure = seedInf(db, answers.WorkWeek);
    if (!failure)
        failure = seedUsers(db);
    if (failure) {
        reportFailure(prompt, *failure);
        return false;
    }
    ctx.advance();
    ctx.label(label);

    const QString package = ListCollections(prompt, session.folder, true, false, packageFolder);
    const StandardDataImportResult imported = ImportRecipeCollection(ctx, package, false);
    if (ctx.stopped) {
        reportFailure(prompt, { ctx.stopped->number, ctx.stopped->description });
        return false;
    }
    // A package of which nothing could be read would give an empty database without a word; a
    // part of it that was not read is named before the database opens.
    if (!package.isEmpty() && imported.filesImported == 0) {
        reportFailure(prompt,
            { QString(),
                QStringLiteral("не прочитан пакет стандартных данных %1").arg(QDir::toNativeSeparators(package)) });
        return false;
    }
    if (!package.isEmpty() && !imported.filesNotRead.isEmpty())
        prompt.message(QStringLiteral("Пакет стандартных данных %1 прочитан не полностью (%2). База данных будет "
                                      "создана без данных этих файлов.")
                           .arg(QDir::toNativeSeparators(package), imported.filesNotRead.join(QStringLiteral("; "))),
            Prompt::Icon::Warning);
    if (imported.filesImported > 0) {
        const QString title = ReadPackage(prompt, package);
        if (!title.isEmpty() && SetDefaultCollection(db, title).isEmpty())
            qCWarning(lcNewDatabase) << "the collection title was not recorded";
    }
    ctx.advance();
    ctx.label(label);

    if ((failure = run(db, QStringLiteral("UPDATE type_menu SET allDays = ?"), { Sql::boolValue(true) }))) {
        reportFailure(prompt, *failure);
        return false;
    }
    host.setProgressLabel(label);
    if (!FillSampleDocuments(session, db)) {
        reportFailure(prompt, engineFailure(db));
        return false;
    }
    if (!FillDietDishes(db)) {
        reportFailure(prompt, engineFailure(db));
        return false;
    }
    host.setProgressLabel(label);
    ProgressPrompt quiet(prompt, nullptr);
    // A tidy-up of rows just written: a failure leaves them as imported, which the final commit
    // keeps, unless the engine rolled the whole creation back.
    if (!CheckDatabase(db, quiet, true, true)) {
        qCWarning(lcNewDatabase) << "the final check of the new database failed";
        if (!db.inTransaction()) {
            reportFailure(prompt, engineFailure(db));
            return false;
        }
    }
    if (!tx.commit()) {
        reportFailure(prompt, { QString::number(tx.failureCode()), tx.failure() });
        return false;
    }
    ctx.advance();
    return true;
}

} // namespace

QString NewDatabaseProgressText()
{
    return QStringLiteral("Пожалуйста, подождите! Идет заполнение базы данных. Это может занять несколько минут...");
}

int WorkWeekDigit(int workWeek)
{
    return workWeek == 1 ? 0 : workWeek == 2 ? 1 : 2;
}

bool FillDietDishes(Database& db)
{
    // The pairs present are taken away as a whole: a look-up per pair would read the whole table
    // each time (it has no index on the pair), which made the creation from a large package take minutes.
    return Sql::execute(db,
        QStringLiteral("INSERT INTO complect (id_card_recipes, id_type_menu) "
                       "SELECT c.id, t.id FROM card_recipes c CROSS JOIN type_menu t "
                       "EXCEPT SELECT id_card_recipes, id_type_menu FROM complect "
                       "ORDER BY 1, 2"));
}

int CreateNewDatabase(Session& session, const QString& path, NewDatabaseHost& host, const QString& packageFolder)
{
    Prompt& prompt = *session.prompt;
    bool progressShown = false;
    const bool created = CreateDatabaseFile(path, prompt, session.settings, [&](const QString& temporary) {
        session.databaseLife.SeedingDatabase = false;
        if (!OpenOrCreateDatabase(temporary, false, prompt))
            return false;
        std::unique_ptr<Database> db = OpenExclusive(prompt, temporary);
        if (!db)
            return false;
        NewDatabaseAnswers answers;
        // A cancelled questionnaire ends the creation without a word.
        if (!host.askParameters(answers))
            return false;
        progressShown = true;
        const bool filled = fill(session, *db, host, answers, packageFolder);
        db->close();
        return filled;
    });
    if (progressShown)
        host.closeProgress();
    if (!created)
        return 0;

    // The new file takes the place of the database open so far.
    CloseDatabase(session);
    std::unique_ptr<Database> db = OpenExclusive(prompt, path);
    if (!db)
        return 0;
    session.CurrentDatabase = std::move(db);
    session.DatabasePath = path;
    return -1;
}
