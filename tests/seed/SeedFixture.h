// A test database made by the real structure code, an import context on it, and the small data
// files of a standard data package written in the files' own format.
#pragma once

#include "imports/ImportContext.h"
#include "imports/StandardDataImport.h"
#include "support/TestEnvironment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <utility>

// Readable QStrings in failure messages.
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}

using PackageFiles = QList<std::pair<QByteArray, QByteArray>>;

namespace SeedData {
QByteArray products();
QByteArray norms(const QString& establishment);
QByteArray collection();
// The package of the four files above (norms for hospitals and sanatoriums).
PackageFiles package();
// "<?xml ...?><entities>body</entities>"
QByteArray file(const QByteArray& body);
} // namespace SeedData

// One change of a data file of the package: `from`, found once in the file named `file` ("Продукты",
// "СанПиН" or "Сборник"), becomes `to`.
struct FileChange {
    QByteArray file;
    QByteArray from;
    QByteArray to;
};

class SeedTest : public ::testing::Test {
protected:
    SeedTest();

    // Writes the package of the products, hospital norms and collection files with `changes` made, and
    // imports it.
    StandardDataImportResult importChanged(const QList<FileChange>& changes);

    // Writes a zip into the program folder; names stored as given.
    QString writePackage(const QString& name, const PackageFiles& files);
    // Writes a data file into the program folder.
    QString writeFile(const QString& name, const QByteArray& content);

    qint64 count(const QString& table, const QString& where = {}, const QVariantList& params = {});
    QVariant value(const QString& sql, const QVariantList& params = {});
    // Integrity of the file, and every link of the imported tables names an existing row
    // (0, -1 and empty links name none).
    void expectConsistent();
    // The entries of the norms-change log since it was last emptied, joined by "|".
    QString sanpinLog();
    void clearSanpinLog();
    // The action-log lines about rows that were not imported.
    QStringList skippedLines();

    TestEnvironment env;
    Database& db;
    std::unique_ptr<ImportContext> ctx;
};

// A database and an import of its own, for a test that imports one crafted package after another.
struct FreshSeed : SeedTest {
    void TestBody() override { }
    using SeedTest::ctx;
    using SeedTest::db;
    using SeedTest::env;
    using SeedTest::expectConsistent;
    using SeedTest::importChanged;
};
