#pragma once

#include "platform/db/Connection.h"

// The create scripts of the three verification tables that record what the last claim build wrote:
// CVVerifyRec (one row per receiver interchange), CVVerifyBat (one row per billing-provider batch)
// and CVVerify (one row per claim). They live in the own table folder (the data module's
// connCorvessa); VerifyTables beside this file holds the statements that fill and read them.
//
// Each script is one create-table statement followed by its create-index statements (CVVerify also
// has one on CLAIM, by which the claim loops update its rows). Fixed-width
// text columns keep their widths as VARCHAR(n); logical columns are BOOLEAN.
namespace verificationtables {

void mkCVVERIFYREC(platform::db::Connection &own);
void mkCVVERIFYBAT(platform::db::Connection &own);
void mkCVVERIFY(platform::db::Connection &own);

// What the Electronic Claims window does before each build: drops each of CVVerify, CVVerifyBat and
// CVVerifyRec where it exists, then runs mkCVVERIFY, mkCVVERIFYBAT and mkCVVERIFYREC in that order as
// the versioned first step of the tables (platform::db::upgrade), so the tables hold exactly one
// build's rows. Throws platform::db::Error.
void recreate(platform::db::Connection &own);

}  // namespace verificationtables
