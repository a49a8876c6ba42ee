#pragma once

#include "platform/db/Connection.h"

// The create scripts of the verification tables that record what the last claim build wrote:
// CVVerifyRec (one row per receiver interchange), CVVerifyBat (one row per billing-provider batch)
// and CVVerify (one row per claim), and CVVerifyNotSent (one row per claim the build took up but
// left out, with the reason). They live in the own table folder (the data module's connCorvessa);
// VerifyTables beside this file holds the statements that fill and read them.
//
// Each script is one create-table statement followed by its create-index statements (CVVerify also
// has one on CLAIM, by which the claim loops update its rows). Logical columns are BOOLEAN. A text
// column that holds a practice value is as wide as the practice's text columns (255; a name of two
// of them 512), so a long value in the practice never stops a build on a database server; the
// columns of values the build makes itself keep their fixed widths.
namespace verificationtables {

void mkCVVERIFYREC(platform::db::Connection &own);
void mkCVVERIFYBAT(platform::db::Connection &own);
void mkCVVERIFY(platform::db::Connection &own);
void mkCVVERIFYNOTSENT(platform::db::Connection &own);

// What the Electronic Claims window does before each build: drops each of CVVerify, CVVerifyBat,
// CVVerifyRec and CVVerifyNotSent where it exists, then runs mkCVVERIFY, mkCVVERIFYBAT,
// mkCVVERIFYREC and mkCVVERIFYNOTSENT in that order as
// the versioned first step of the tables (platform::db::upgrade), so the tables hold exactly one
// build's rows. Throws platform::db::Error.
void recreate(platform::db::Connection &own);

// The four tables' names.
QStringList tables();

}  // namespace verificationtables
