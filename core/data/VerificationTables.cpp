#include "core/data/VerificationTables.h"

#include "platform/db/SchemaSteps.h"

namespace verificationtables {

// Practice values are as long as the practice's own columns: a database server refuses a longer
// value where SQLite would have kept it.
void mkCVVERIFYREC(platform::db::Connection &own)
{
    own.execute(QStringLiteral(
        R"(CREATE TABLE "CVVerifyRec" ()"
        R"("RECEIVER" VARCHAR(255), "RECNAME" VARCHAR(255), "FILECONTROL" VARCHAR(30), "TESTPROD" VARCHAR(255)))"));
    own.execute(QStringLiteral(R"(CREATE INDEX "RECEIVER" ON "CVVerifyRec" ("RECEIVER"))"));
}

void mkCVVERIFYBAT(platform::db::Connection &own)
{
    own.execute(QStringLiteral(
        R"(CREATE TABLE "CVVerifyBat" ()"
        R"("RECEIVER" VARCHAR(255), "INSURANCE" VARCHAR(255), "PROVIDER" VARCHAR(255), "BATCHID" VARCHAR(30), )"
        R"("FILEID" VARCHAR(20), "INSNAME" VARCHAR(255), "PAYOR" VARCHAR(255), "TYPE" VARCHAR(255), )"
        R"("PROVNAME" VARCHAR(512), "PROVID" VARCHAR(255), "PROVGRP" VARCHAR(255), "PROVNPI" VARCHAR(255), )"
        R"("GRPNPI" VARCHAR(255), "PROVSOF" VARCHAR(3), "MISSINGTAX" BOOLEAN))"));
    own.execute(QStringLiteral(
        R"(CREATE INDEX "IDXRECEIVER" ON "CVVerifyBat" ("RECEIVER", "INSURANCE", "PROVIDER"))"));
}

void mkCVVERIFY(platform::db::Connection &own)
{
    own.execute(QStringLiteral(
        R"(CREATE TABLE "CVVerify" ()"
        R"("RECEIVER" VARCHAR(255), "INSURANCE" VARCHAR(255), "PROVIDER" VARCHAR(255), "BATCHID" VARCHAR(30), )"
        R"("CLAIM" INTEGER, "MEDIGAP" BOOLEAN, "POS" VARCHAR(255), "PATAB" VARCHAR(3), "PATREL" VARCHAR(3), )"
        R"("CHART" VARCHAR(255), "PATNAME" VARCHAR(512), "PATID" VARCHAR(255), "PATGRP" VARCHAR(255), )"
        R"("PROVAA" VARCHAR(3), "REFNPI" VARCHAR(255), "FACNPI" VARCHAR(255)))"));
    own.execute(QStringLiteral(
        R"(CREATE INDEX "IDXBATCHID" ON "CVVerify" ("RECEIVER", "INSURANCE", "PROVIDER", "CLAIM"))"));
    // The claim loops set a claim's NPI columns by its number alone: without this index every update
    // reads the whole table, and a large file takes quadratic time.
    own.execute(QStringLiteral(R"(CREATE INDEX "IDXCLAIM" ON "CVVerify" ("CLAIM"))"));
}

// The reason is the build's own text, which names the practice's codes in it.
void mkCVVERIFYNOTSENT(platform::db::Connection &own)
{
    own.execute(QStringLiteral(
        R"(CREATE TABLE "CVVerifyNotSent" ()"
        R"("RECEIVER" VARCHAR(255), "CLAIM" INTEGER, "CHART" VARCHAR(255), "REASON" VARCHAR(1024)))"));
    own.execute(QStringLiteral(R"(CREATE INDEX "IDXNOTSENT" ON "CVVerifyNotSent" ("RECEIVER", "CLAIM"))"));
}

namespace {

// Step n brings the three tables from version n to n + 1.
const platform::db::TableSchema &schema()
{
    static const platform::db::TableSchema tables{
        QStringLiteral("CVVerify"),
        {
            [](platform::db::Connection &own) {
                mkCVVERIFY(own);
                mkCVVERIFYBAT(own);
                mkCVVERIFYREC(own);
                mkCVVERIFYNOTSENT(own);
            },
        },
    };
    return tables;
}

}  // namespace

QStringList tables()
{
    return {QStringLiteral("CVVerify"), QStringLiteral("CVVerifyBat"), QStringLiteral("CVVerifyRec"), QStringLiteral("CVVerifyNotSent")};
}

void recreate(platform::db::Connection &own)
{
    platform::db::dropTables(own, schema(), tables());
    platform::db::upgrade(own, schema());
}

}  // namespace verificationtables
