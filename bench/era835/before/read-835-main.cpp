// The read-835 of the benchmark for the code as it was before the import was made to stream (main at
// 05e0de9, which had no read-835): the same command line and the same work, through that code's
// interfaces (the reader's whole-remittance read, the import of a file with its support tables).
// run.sh builds it inside a copy of that tree; it is not part of the project's build.

#include "platform/db/Connection.h"
#include "remittance/era/Era835Import.h"
#include "remittance/era/Era835Reader.h"
#include "x12/SegmentReader.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    const bool parseOnly = args.removeAll(QStringLiteral("--parse-only")) > 0;
    QFile file(args.value(0));
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray text = file.readAll();
    try {
        std::vector<Era835Reader::Selection> sets;
        x12::SegmentReader reader(std::string_view(text.constData(), std::size_t(text.size())));
        x12::Segment segment;
        QString interchange;
        while (reader.next(segment)) {
            if (segment.id() == "ISA")
                interchange = QString::fromStdString(segment.element(13));
            else if (segment.id() == "ST")
                sets.push_back({QString::fromStdString(segment.element(2)), interchange});
        }
        for (const Era835Reader::Selection &set : sets) {
            if (parseOnly) {
                const Era835Remittance r = Era835Reader::read(text, set);
                std::printf("{\"set\": \"%s\", \"claims\": %zu, \"lines\": %zu}\n", qPrintable(set.transactionSetControl),
                            r.claims.size(), r.lines.size());
                continue;
            }
            QTemporaryDir scratch;
            platform::db::Connection work, own, product, practice;
            work.openFolder(scratch.path() + QStringLiteral("/work/"));
            own.openFolder(scratch.path() + QStringLiteral("/own/"));
            product.openFolder(scratch.path() + QStringLiteral("/product/"));
            practice.openFolder(scratch.path() + QStringLiteral("/practice/"));
            product.execute(QStringLiteral(R"(CREATE TABLE "ERAadjReasons" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
            product.execute(QStringLiteral(R"(CREATE TABLE "ERAMOAREMARKS" ("Code" VARCHAR(5), "DESCRIPTION" TEXT))"));
            practice.execute(QStringLiteral(R"(CREATE TABLE "MWINS" ("Code" VARCHAR(255), "Default Write Off Code" VARCHAR(255), "Default Deductible Code" VARCHAR(255)))"));
            Era835Import({work, own, product, practice}).run(args.value(0), set, QStringLiteral("INS"));
            std::printf("{\"set\": \"%s\"}\n", qPrintable(set.transactionSetControl));
        }
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
