#pragma once

#include "core/routines/Corvessa.h"

#include <QString>

// Values of the claim build that belong to outside parties or to one customer, kept in the settings
// file "claim-builder.ini" shipped beside the program. Each may stay empty; an empty value switches
// its rule off.
struct BuildSettings {
    // The receivers' "Program File" of this program.
    QString programFile = QString::fromLatin1(corvessa::ProgramFileName);
    // A clearinghouse's data phone: receivers whose "Extra 3" holds it stay out of the professional
    // file of the other receivers.
    QString groupingExcludedPhone;
    // The submitter ID for which a build waits six seconds before it returns.
    QString pausingSubmitterId;
    // The data phone (letters and digits only) of the contractor gateway: a receiver whose data phone
    // matches it gets a carrier qualifier and a prefixed receiver ID in its interchange header.
    QString contractorGatewayPhone;
    // A submitter ID whose primary claims carry the second policy's payer loops even when the case
    // does not mark it as a crossover.
    QString crossoverSubmitterId;
    // The submitter access identification of the Availity and THIN submitter contact ("V00021" when empty).
    QString submitterAccessId;

    static QString shippedPath();
    static BuildSettings shipped();
    // A missing file or key gives the empty value.
    static BuildSettings load(const QString &path);
};
