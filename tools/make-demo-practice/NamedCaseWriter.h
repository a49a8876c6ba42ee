/*
 * Builds the parts of a hand-made demo case and declares the class that writes the professional
 * and the institutional ones. Free functions fill patients, policies and charges from short
 * literals. A case method typically writes the case, then its claim with the charges, then the
 * patients; the case number is drawn first because later rows use it. The methods share the number
 * sources, today and the data version, which decides the optional columns.
 */
#pragma once

#include "tools/make-demo-practice/ClaimWriter.h"
#include "tools/make-demo-practice/PracticeSetup.h"
#include "tools/make-demo-practice/ReceiverRows.h"
#include "tools/make-demo-practice/ReferenceData.h"
#include "tools/make-demo-practice/NamedCases.h"

namespace demo {

// The chart of the first institutional case (listed with the special cases).
inline const QString InstitutionalChart = QStringLiteral("INSTIT01");

// The institutional cases written after the professional ones, with what each shows.
const std::vector<NamedCase> &institutionalCases();

inline PatientData patient(const QString &chart, const char *last, const char *first, const char *middle, const char *sex,
                    const QDate &birth, const char *ssn)
{
    PatientData p;
    p.chart = chart;
    p.person = {QString::fromLatin1(last), QString::fromLatin1(first), QString::fromLatin1(middle), QString::fromLatin1(sex)};
    p.birth = birth;
    p.ssn = QString::fromLatin1(ssn);
    // This is the default address; a caller that needs another replaces it, as workersComp does
    // for the employer.
    p.address = {QStringLiteral("412 W MONROE ST"), QString(), QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("627041432")};
    return p;
}

// Makes the patient the insured as well: the chart goes into the insured field with the
// relationship Self.
inline Policy self(const QString &chart, const char *carrier, const QString &number, const QString &group = {})
{
    return {QString::fromLatin1(carrier), chart, QStringLiteral("Self"), number, group};
}

// pointers is a bit mask over the claim's diagnoses: 3 sets two bits, 0b101111 in lineNotes five.
// An empty reference modifier is not added, so the list gets no blank entry.
inline ChargeData line(const char *code, int pointers, const char *pos = "11", int units = 1)
{
    ChargeData c;
    c.procedure = QString::fromLatin1(code);
    const QString modifier = reference::procedure(c.procedure).modifier;
    if (!modifier.isEmpty())
        c.modifiers << modifier;
    c.placeOfService = QString::fromLatin1(pos);
    c.diagnosisPointers = pointers;
    c.units = units;
    return c;
}

// Writes the special cases; the institutional ones live in InstitutionalCases.cpp.
class Writer {
public:
    // Keeps references, so writer and charts must outlive this object.
    Writer(ClaimWriter &writer, ChartNumbers &charts, const QDate &today, int dataVersion)
        : w_(writer), charts_(charts), today_(today), version_(dataVersion) {}

    void medigap();
    void secondary();
    void institutional();
    void ambulance();
    void notes();
    void accident();
    void workersComp();
    void child();
    void epsdt();
    void drug();
    void secondaryShapes();
    void spinal();
    void referred();
    void facilityWithoutNpi();
    void lineNotes();
    void dependents();
    // INSTIT01 and the cases of the institutional receiver written after all others.
    void institutionalCases();
    void inpatient();
    void medicaidClinic();
    void skilledNursing();
    void thcic();
    void institutionalSecondary();

private:
    CaseData newCase(const QString &chart, const Policy &primary)
    {
        CaseData c;
        c.chart = chart;
        c.caseNumber = w_.newCaseNumber();
        c.primary = primary;
        return c;
    }
    // With a today of 2011-10-31, daysAgo 12 gives service on 2011-10-19 and creation on
    // 2011-10-20. Keep daysAgo at 1 or more, or the creation date passes today.
    ClaimData newClaim(int daysAgo, std::initializer_list<const char *> diagnoses)
    {
        ClaimData claim;
        claim.claimNumber = w_.newClaimNumber();
        claim.provider = FamilyDoctor;
        claim.receiver = DemoReceiverCode;
        claim.serviceDate = today_.addDays(-daysAgo);
        claim.created = claim.serviceDate.addDays(1);
        for (const char *d : diagnoses)
            claim.diagnoses << QString::fromLatin1(d);
        return claim;
    }
    void addPatient(const PatientData &p)
    {
        charts_.reserve(p.chart);
        w_.writePatient(p);
    }

    ClaimWriter &w_;
    ChartNumbers &charts_;
    QDate today_;
    int version_;
};

}  // namespace demo
