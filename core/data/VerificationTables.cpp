#include "core/data/VerificationTables.h"

#include "platform/db/SchemaSteps.h"

namespace verificationtables {

// The receiver, insurance and provider codes and the receiver's name are as long as the practice's
// own columns: a database server refuses a longer value where SQLite would have kept it.
void mkCVVERIFYREC(platform::db::Connection &own)
{
    own.execute(QStringLiteral(
        R"(CREATE TABLE "CVVerifyRec" ()"
        R"("RECEIVER" VARCHAR(255), "RECNAME" VARCHAR(255), "FILECONTROL" VARCHAR(30), "TESTPROD" VARCHAR(11)))"));
    own.execute(QStringLiteral(R"(CREATE INDEX "RECEIVER" ON "CVVerifyRec" ("RECEIVER"))"));
}

void mkCVVERIFYBAT(platform::db::Connection &own)
{
    own.execute(QStringLiteral(
        R"(CREATE TABLE "CVVerifyBat" ()"
        R"("RECEIVER" VARCHAR(255), "INSURANCE" VARCHAR(255), "PROVIDER" VARCHAR(255), "BATCHID" VARCHAR(30), )"
        R"("FILEID" VARCHAR(20), "INSNAME" VARCHAR(45), "PAYOR" VARCHAR(15), "TYPE" VARCHAR(17), )"
        R"("PROVNAME" VARCHAR(37), "PROVID" VARCHAR(25), "PROVGRP" VARCHAR(25), "PROVNPI" VARCHAR(10), )"
        R"("GRPNPI" VARCHAR(10), "PROVSOF" VARCHAR(3), "MISSINGTAX" BOOLEAN))"));
    own.execute(QStringLiteral(
        R"(CREATE INDEX "IDXRECEIVER" ON "CVVerifyBat" ("RECEIVER", "INSURANCE", "PROVIDER"))"));
}

void mkCVVERIFY(platform::db::Connection &own)
{
    own.execute(QStringLiteral(
        R"(CREATE TABLE "CVVerify" ()"
        R"("RECEIVER" VARCHAR(255), "INSURANCE" VARCHAR(255), "PROVIDER" VARCHAR(255), "BATCHID" VARCHAR(30), )"
        R"("CLAIM" INTEGER, "MEDIGAP" BOOLEAN, "POS" VARCHAR(3), "PATAB" VARCHAR(3), "PATREL" VARCHAR(3), )"
        R"("CHART" VARCHAR(10), "PATNAME" VARCHAR(37), "PATID" VARCHAR(20), "PATGRP" VARCHAR(20), )"
        R"("PROVAA" VARCHAR(3), "REFNPI" VARCHAR(20), "FACNPI" VARCHAR(20)))"));
    own.execute(QStringLiteral(
        R"(CREATE INDEX "IDXBATCHID" ON "CVVerify" ("RECEIVER", "INSURANCE", "PROVIDER", "CLAIM"))"));
    // The claim loops set a claim's NPI columns by its number alone: without this index every update
    // reads the whole table, and a large file takes quadratic time.
    own.execute(QStringLiteral(R"(CREATE INDEX "IDXCLAIM" ON "CVVerify" ("CLAIM"))"));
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
            },
        },
    };
    return tables;
}

}  // namespace

void recreate(platform::db::Connection &own)
{
    platform::db::dropTables(own, schema(),
                             {QStringLiteral("CVVerify"), QStringLiteral("CVVerifyBat"), QStringLiteral("CVVerifyRec")});
    platform::db::upgrade(own, schema());
}

}  // namespace verificationtables
