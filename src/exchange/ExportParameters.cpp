/*
 * Keeps the accounting export's period and document kinds as text values in the Main settings
 * section. Load and save share the same keys, so what the dialog saves is what the export reads
 * back.
 */
#include "exchange/ExportParameters.h"

#include "runstate/ActionLog.h"
#include "runstate/Settings.h"

namespace {

const QString kFrom = QStringLiteral("PeriodS");
const QString kTo = QStringLiteral("PeriodPo");

QString kindKey(int index)
{
    return QStringLiteral("Ch1(%1)").arg(index);
}

QDate storedDate(const Settings& settings, const QString& key, const QDate& today)
{
    // Empty or unparsable text gives an invalid QDate, which is replaced by today.
    const QDate date = QDate::fromString(settings.text(Settings::Main, key), Qt::ISODate);
    return date.isValid() ? date : today;
}

} // namespace

ExportParameters LoadExportParameters(const Settings& settings, const QDate& today, bool storeAccounting)
{
    ExportParameters p;
    p.storeAccounting = storeAccounting;
    p.from = storedDate(settings, kFrom, today);
    p.to = storedDate(settings, kTo, today);
    for (int i = 0; i < int(p.kinds.size()); ++i) {
        const QString stored = settings.text(Settings::Main, kindKey(i));
        // Only the exact text "0" unchecks a kind; an empty value or other text leaves it checked.
        p.kinds[i] = stored.isEmpty() || stored != QLatin1String("0");
        // Runs after the stored value is read, so kind 4 keeps its stored choice.
        if (!storeAccounting && i != ExportMenuRequirementKind)
            p.kinds[i] = false;
    }
    return p;
}

void SaveExportParameters(Settings& settings, const ExportParameters& p, const ActionLog& log)
{
    settings.setValue(Settings::Main, kFrom, p.from.toString(Qt::ISODate));
    settings.setValue(Settings::Main, kTo, p.to.toString(Qt::ISODate));
    for (int i = 0; i < int(p.kinds.size()); ++i)
        settings.setValue(Settings::Main, kindKey(i), p.kinds[i] ? QStringLiteral("1") : QStringLiteral("0"));
    log.write(QStringLiteral("Экспорт в 1С"));
}
