// Every reference import reads a number cell as the number the file stores, whatever its format shows,
// for every column stored as a number or a switch, and holds it to the column's range: the same rows as a
// workbook (.xlsx) written cell by cell and as a binary one (.xls) written by a spreadsheet library.
#include "ReferenceDbTest.h"
#include "reference/RowImport.h"
#include "sheets/Workbook.h"
#include "support/StoredWorkbook.h"

#include <QLocale>
#include <QSqlQuery>
#include <QSqlRecord>

using namespace Qt::StringLiterals;

namespace {

using W = WindowState;

struct NumberCellsImportTest : ::testing::Test {
    struct Imported {
        QStringList refusals;
        // What the import stored, a row a line, numbers written exactly.
        QStringList stored;
    };

    // Imports the workbook at `path` as the window "Импорт данных" does, into a database of its own, and
    // reads back the rows it added by `storedSql` (its columns after the id, for the rows past the ids the
    // reference data made).
    // A database of its own for each workbook imported.
    struct Fresh : ReferenceDbTest {
        void TestBody() override { }
    };

    static Imported import(W code, const QString& path, const QString& table, const QString& storedSql)
    {
        Fresh base;
        Imported out;
        const LookupResult last = LookupValue(base.db, u"SELECT max(rowid) AS n FROM "_s + table, u"n"_s);
        EXPECT_FALSE(last.failed());
        QString error;
        const auto book = ReadImportWorkbook(path, &error);
        EXPECT_TRUE(book) << error.toStdString();
        if (!book)
            return out;
        const ImportColumnSet set = ImportColumnsFor(base.env.session(), code);
        const ImportSheet sheet = ReadImportSheet(base.env.session(), *book, code, set);
        EXPECT_TRUE(sheet.refusal.isEmpty()) << sheet.refusal.toStdString();
        EXPECT_TRUE(sheet.refused.isEmpty()) << RefusalText(sheet.refused).toStdString();
        const ImportOutcome outcome = ImportRows(base.env.session(), code, set, sheet.rows, base.d.store);
        EXPECT_TRUE(outcome.written) << outcome.failure.toStdString();
        for (const RowRefusal& r : outcome.refused)
            out.refusals << u"%1: %2"_s.arg(r.sheetRow).arg(r.reason);
        EXPECT_TRUE(Sql::forEachRow(*base.db, storedSql + u" WHERE rowid > ? ORDER BY rowid"_s,
            { last.value().toLongLong() }, [&](const QSqlQuery& q) {
                QStringList fields;
                for (int i = 0; i < q.record().count(); ++i)
                    fields << (q.value(i).typeId() == QMetaType::Double
                            ? QString::number(q.value(i).toDouble(), 'f', QLocale::FloatingPointShortest)
                            : q.value(i).toString());
                out.stored << fields.join(u'|');
            }));
        return out;
    }

    static QString xls(const QString& name) { return QStringLiteral(EDOKRON_TEST_DATA_DIR "/") + name; }

    TestEnvironment files;
};

struct Case {
    W code;
    const char* xls;
    QString sheet;
    QList<QList<StoredCell>> rows;
    QString table;
    QString storedSql;
    QStringList stored;
    QStringList refusals;
};

QList<StoredCell> texts(const QStringList& captions)
{
    QList<StoredCell> row;
    for (const QString& caption : captions)
        row << TextCell(caption);
    return row;
}

TEST_F(NumberCellsImportTest, EveryImportStoresTheNumberACellHoldsWhateverItsFormatShows)
{
    const QString koef = u"Коэффициент пересчета в граммы"_s;
    const Case cases[] = {
        { W::Units, "единицы-форматы.xls", u"Лист1"_s,
            { texts({ u"Наименование"_s, koef }), { TextCell(u"ложка"_s), NumberCell(u"2.5"_s, u"0"_s) },
                { TextCell(u"пачка"_s), NumberCell(u"1234.5"_s, u"#,##0"_s) },
                { TextCell(u"щепоть"_s), NumberCell(u"-5"_s, u"0;0"_s) },
                { TextCell(u"крупинка"_s), NumberCell(u"0.0004"_s, u"0.000"_s) },
                { TextCell(u"доля"_s), NumberCell(u"0.125"_s, u"0%"_s) },
                { TextCell(u"центнер"_s), NumberCell(u"100000000001"_s) } },
            u"ed_izmer"_s, u"SELECT ename, koef FROM ed_izmer"_s,
            { u"ложка|2.5"_s, u"пачка|1234.5"_s, u"крупинка|0.0004"_s, u"доля|0.125"_s, u"центнер|100000000001"_s },
            { u"4: «-5»: нужно число больше нуля (графа «"_s + koef + u"»)"_s } },
        { W::PhysiologicalNorms, "нормы-форматы.xls", u"Лист1"_s,
            { texts({ u"Тип довольствующихся"_s, u"Жиры, г"_s, u"Белки, г"_s, u"Углеводы, г"_s, u"Калорийность, г"_s,
                  u"B1, мг"_s, u"B2, мг"_s, u"C, мг"_s, u"Ca, мг"_s, u"Fe, мг"_s }),
                { TextCell(u"Д37"_s), NumberCell(u"12.5"_s, u"0"_s), NumberCell(u"70.4"_s, u"0"_s),
                    NumberCell(u"300"_s), NumberCell(u"2400.6"_s, u"#,##0"_s), NumberCell(u"1.45"_s, u"0.0"_s),
                    NumberCell(u"0.004"_s, u"0.00"_s), NumberCell(u"50"_s), NumberCell(u"800"_s), NumberCell(u"10"_s) },
                { TextCell(u"Сотр"_s), NumberCell(u"-1.5"_s, u"0.0;0.0"_s), NumberCell(u"70"_s), NumberCell(u"300"_s),
                    NumberCell(u"2400"_s), NumberCell(u"1"_s), NumberCell(u"1"_s), NumberCell(u"50"_s),
                    NumberCell(u"800"_s), NumberCell(u"10"_s) },
                { TextCell(u"Арх"_s), NumberCell(u"12"_s), NumberCell(u"70"_s), NumberCell(u"300"_s),
                    NumberCell(u"2400"_s), NumberCell(u"1"_s), NumberCell(u"1"_s), NumberCell(u"-1.5"_s, u"0.0;0.0"_s),
                    NumberCell(u"800"_s), NumberCell(u"10"_s) } },
            u"FNORMS"_s, u"SELECT nfat, nprotein, ncarbohyd, ncalories, nB1, nB2, nC, nCa, nFe FROM FNORMS"_s,
            { u"12.5|70.4|300|2400.6|1.45|0.004|50|800|10"_s },
            { u"3: «-1,5»: нужно число больше нуля (графа «Жиры, г»)"_s,
                u"4: «-1,5»: число вне допустимых пределов (графа «C, мг»)"_s } },
        { W::EaterTypes, "типы-форматы.xls", u"Лист1"_s,
            { texts({ u"Наименование"_s, u"Краткое наименование"_s, u"Стоит на довольствии"_s }),
                { TextCell(u"Школьники"_s), TextCell(u"Шк"_s), NumberCell(u"1"_s, u"0.0"_s) },
                { TextCell(u"Гости"_s), TextCell(u"Гст"_s), NumberCell(u"0"_s, u"0.0"_s) },
                { TextCell(u"Родители"_s), TextCell(u"Род"_s), SwitchCell(true) } },
            u"type_eating"_s, u"SELECT shname, status FROM type_eating"_s, { u"Шк|-1"_s, u"Гст|0"_s, u"Род|-1"_s },
            {} },
        // A General cell past the money cap is refused by the price's range, never read as the "1E+11"
        // a General format shows.
        { W::StockLots, "остатки-общий.xls", u"По приходам"_s,
            { texts({ u"Продукт"_s, u"Ед.изм."_s, u"Количество"_s, u"Цена, руб."_s, u"Реализовать до"_s,
                  u"Дата поставки"_s }),
                { TextCell(u"картофель"_s), TextCell(u"кг"_s), NumberCell(u"1"_s), NumberCell(u"100000000001"_s),
                    TextCell(u"31.12.2026"_s), TextCell(u"01.12.2026"_s) },
                { TextCell(u"картофель"_s), TextCell(u"кг"_s), NumberCell(u"2.5"_s, u"0"_s),
                    NumberCell(u"10.375"_s, u"0.00"_s), TextCell(u"31.12.2026"_s), TextCell(u"01.12.2026"_s) } },
            u"storage"_s, u"SELECT quantity, cost FROM storage"_s, { u"2.5|10.375"_s },
            { u"2: «100000000001»: число вне допустимых пределов (от 0 до 100000000000) (графа «Цена, руб.»)"_s } },
    };
    for (const Case& c : cases) {
        const QString xlsx = files.file(QString::fromUtf8(c.xls) + u"x"_s);
        ASSERT_TRUE(WriteStoredWorkbook(xlsx, c.sheet, c.rows));
        for (const QString& path : { xlsx, xls(QString::fromUtf8(c.xls)) }) {
            SCOPED_TRACE(path.toStdString());
            const Imported imported = import(c.code, path, c.table, c.storedSql);
            EXPECT_EQ(imported.stored, c.stored);
            EXPECT_EQ(imported.refusals, c.refusals);
        }
    }
}

} // namespace
