#include "lookup/LookupDefinition.h"

namespace lookup {

namespace {
const QString Code = QStringLiteral("Code");
const QString LastName = QStringLiteral("Last Name");
const QString FirstName = QStringLiteral("First Name");
const QString MiddleInitial = QStringLiteral("Middle Initial");
const QString ChartNumber = QStringLiteral("Chart Number");
const QString Code1 = QStringLiteral("Code 1");
const QString Description = QStringLiteral("Description");
}  // namespace

const LookupDefinition &providerSearch()
{
    static const LookupDefinition d{
        QStringLiteral("frmSrchProvider"), QStringLiteral("Provider Search"), QStringLiteral("MWPHY"),
        {Code, LastName, FirstName, MiddleInitial}, {}, {},
        {{Code, {Code}}, {LastName, {LastName, FirstName}}}, {Code}, Code, {}, false};
    return d;
}

const LookupDefinition &insuranceSearch()
{
    static const LookupDefinition d{
        QStringLiteral("frmSrchInsurance"), QStringLiteral("Insurance Search"), QStringLiteral("MWINS"),
        {}, {}, {},
        {{Code, {Code}}, {QStringLiteral("Name"), {QStringLiteral("Name")}}}, {Code}, Code, {}, false};
    return d;
}

const LookupDefinition &patientSearch()
{
    static const LookupDefinition d{
        QStringLiteral("frmSrchPatient"), QStringLiteral("Patient Search"), QStringLiteral("MWPAT"),
        {ChartNumber, LastName, FirstName, MiddleInitial, QStringLiteral("Date of Birth"), QStringLiteral("Social Security Number")},
        {QStringLiteral("Date of Birth")}, {},
        {{ChartNumber, {ChartNumber}}, {LastName, {LastName, FirstName}}}, {ChartNumber}, ChartNumber, {}, true};
    return d;
}

const LookupDefinition &procedureSearch()
{
    static const LookupDefinition d{
        QStringLiteral("frmSrchProcedure"), QStringLiteral("Procedure Search"), QStringLiteral("MWPRO"),
        {Code1, Description, QStringLiteral("Type")}, {}, QStringLiteral("Type"),
        {{Code, {Code1}}, {Description, {Description}}}, {Code1}, Code1, Description, false};
    return d;
}

}  // namespace lookup
