/*
 * Finds the user manual and decides whether the assistant page is to be shown, leaving the display
 * itself to the caller. OpenManual hands the path of the local file to a callback and reports a
 * missing file or a failed opening. ShowAssistant checks a per-user setting and the page file, and
 * only returns whether to show the page. AssistantAtStart and SetAssistantAtStart share that
 * setting under one key.
 */
#include "common/Manual.h"

#include "common/Prompt.h"
#include "common/Session.h"
#include "common/Settings.h"
#include "common/Version.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Manual {

namespace {

const QString kHelpKey = QStringLiteral("IsOurHelp");

QString whereToFind()
{
    return QStringLiteral("Для открытия Руководства пользователя выполните: Пуск - Программы - ") + ApplicationTitle
        + QStringLiteral(" - Руководство пользователя, либо найдите файл руководства самостоятельно с помощью "
                         "Проводника.");
}

// The number a setting begins with, 0 when it begins with none.
double leadingNumber(const QString& text)
{
    // The pattern is anchored at the start and takes a comma or a point: "1,5 abc" passes "1,5" on
    // to the parser, while "abc 1" does not match and counts as 0.
    static const QRegularExpression number(QStringLiteral(R"(^\s*[+-]?\d+([.,]\d+)?)"));
    const auto m = number.match(text);
    if (!m.hasMatch())
        return 0;
    double d = 0;
    return Settings::parseNumber(m.captured(0), &d) ? d : 0;
}

} // namespace

void OpenManual(const Session& session, const std::function<bool(const QString& path)>& openFile)
{
    Prompt& prompt = *session.prompt;
    const ActionLog log = session.log();
    log.write(QStringLiteral("Открытие руководства"));
    // The maker's online manual is not reachable from here, so the command always falls back to
    // the local file; the fallback logs its own line, as after an unanswered request.
    log.write(QStringLiteral("Открытие руководства"));
    const QString path = session.folder.resource(FileName);
    if (!QFileInfo::exists(path)) {
        prompt.message(QStringLiteral("Руководство пользователя не найдено. Оно должно находиться в папке программы: ")
                + QDir::toNativeSeparators(session.folder.path()) + QStringLiteral(" в файле: \"") + FileName
                + QStringLiteral("\". ") + whereToFind(),
            Prompt::Icon::Warning);
        return;
    }
    if (!openFile(path))
        prompt.message(
            QStringLiteral("Не удается открыть Руководство пользователя. ") + whereToFind(), Prompt::Icon::None);
}

// An empty setting counts as on, and "1" is stored at once, so the first read also writes. Any
// other text is on only when its leading number is above zero: "0", "-1" and "abc" give false.
bool AssistantAtStart(Settings& settings)
{
    QString value = settings.text(Settings::User, kHelpKey);
    if (value.isEmpty()) {
        value = QStringLiteral("1");
        settings.setValue(Settings::User, kHelpKey, value);
    }
    return leadingNumber(value) > 0;
}

void SetAssistantAtStart(Settings& settings, bool on)
{
    settings.setValue(Settings::User, kHelpKey, on ? QStringLiteral("1") : QStringLiteral("0"));
}

bool ShowAssistant(Session& session, bool explicitly)
{
    // The setting is read first even for an explicit request, so its default gets stored on that
    // path too.
    if (!AssistantAtStart(*session.settings) && !explicitly)
        return false;
    if (!QFileInfo::exists(session.AssistantPagePath)) {
        // Without an explicit request a missing page raises no message; the caller just gets
        // false.
        if (explicitly)
            session.prompt->message(
                QStringLiteral("Файл страницы Помощника не найден. Он должен находится в папке программы в файле: ")
                    + QDir::toNativeSeparators(session.AssistantPagePath)
                    + QStringLiteral(" Вы можете воспользоваться руководством пользователя (Справка - Руководство "
                                     "пользователя)."),
                Prompt::Icon::Warning);
        return false;
    }
    session.log().write(QStringLiteral("Открытие помощника"));
    return true;
}

} // namespace Manual
