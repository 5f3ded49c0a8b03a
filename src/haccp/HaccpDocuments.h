// The documents of the establishment's food-safety system (HACCP): word-processor documents made
// from the templates in "Шаблоны/Шаблоны ХАССП", filled with the organisation's name, the head's
// name and today's date, saved in "Документы" and opened with the desktop's program.
#pragma once

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class Database;
class ProgramFolder;
class Session;

namespace Haccp {

// The button that opens the list of technological equipment by room instead of making a document.
inline constexpr int EquipmentButton = 5;
// The button that makes every document and the equipment list's printed form.
inline constexpr int AllDocumentsButton = 8;
inline constexpr int ButtonCount = 9;

// The caption of the window's button `index` (0 to 8).
QString ButtonCaption(int index);
// The action-log line of a document button; "" for the equipment button.
QString ButtonLogText(int index);
// The template file names a document button uses, in the order they are made; none for the
// equipment button.
QStringList TemplatesFor(int index);
// Where a template is looked for: the program folder's "Шаблоны/Шаблоны ХАССП" first, then the
// shipped one.
QString TemplatePath(const ProgramFolder& folder, const QString& templateName);

// Every CR LF pair of the text replaced by a single CR.
QString УбратьКвадратики(const QString& text);

// The placeholders and their values, in this order: "<ДОО>" the organisation's name, "<ФИОЗавДОО>"
// the head's initials and surname ("И.О.Фамилия", each part left out when its field is empty),
// "<ДатаТек>" `today` as dd.MM.yyyy. Read from the first INF row; nothing when the query fails or
// the table is empty.
[[nodiscard]] std::optional<QList<QPair<QString, QString>>> FillValues(Database& db, const QDate& today);

// The button's command: makes each document of the button in turn (a missing template is reported;
// alone, it ends the command), saves it under the first free name in the results folder and hands
// the saved file to `openSaved`; for "Все документы по ХАССП" it then makes the equipment list's
// printed form. Messages and status go to the session's prompt. Returns the paths of the documents
// saved.
QStringList MakeDocuments(Session& session, int index, const std::function<bool(const QString&)>& openSaved);

// The printed form of the list of technological equipment by room, saved as a workbook in the
// results folder and handed to `openSaved`. True when saved.
bool PrintEquipmentList(Session& session, const std::function<bool(const QString&)>& openSaved);

} // namespace Haccp
