/*
 * Draws the signature block of printed forms by handing the sheets functions of the same name two
 * independent optionals, the signers' names from the organisation's row and the font size from a
 * user setting.
 */
#include "printing/SignatureSource.h"

#include "runstate/Settings.h"
#include "sql/InfSwitch.h"
#include "sql/Sql.h"

#include <QDebug>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

std::optional<sheets::SignerNames> ReadSignerNames(Database* db)
{
    if (!db)
        return std::nullopt;
    const Sql::RowRead read = InfRow(
        *db, u"famB, ImB, OtchB, famMS, ImMS, OtchMS, famMat, ImMat, OtchMat, famP, ImP, OtchP, famK, ImK, OtchK"_s);
    if (read.failed) {
        // The block still prints, its lines left for the names by hand; the failure is in the log.
        qWarning() << "The signers' names of the organisation could not be read";
        return std::nullopt;
    }
    if (!read.row)
        return std::nullopt;
    const QSqlRecord& row = *read.row;
    // Each signer takes three neighbouring columns, so name(3) reads famMS, ImMS and OtchMS; the
    // column list above and these offsets must change together.
    auto name
        = [&](int first) { return sheets::SignerName(row.value(first), row.value(first + 1), row.value(first + 2)); };
    return sheets::SignerNames { name(0), name(3), name(6), name(9), name(12) };
}

std::optional<double> SignatureFontSize(const Settings& settings)
{
    const QString stored = settings.text(Settings::User, u"Schrif"_s, u"8"_s);
    double size = 0;
    // Both ends are allowed: 1 and 409 pass, while 0, 410 or text that is no number gives nullopt
    // instead of falling back to 8.
    if (!Settings::parseNumber(stored, &size) || size < 1 || size > 409)
        return std::nullopt;
    return size;
}

void WriteSignatures(sheets::Worksheet& sheet, int firstRow, Database* db, const Settings& settings, int lastColumn)
{
    sheets::WriteSignatures(sheet, firstRow, ReadSignerNames(db), SignatureFontSize(settings), lastColumn);
}

void WriteNarrowSignatures(
    sheets::Worksheet& sheet, int firstRow, Database* db, const Settings& settings, int firstColumn, int lastColumn)
{
    sheets::WriteNarrowSignatures(
        sheet, firstRow, ReadSignerNames(db), SignatureFontSize(settings), firstColumn, lastColumn);
}
