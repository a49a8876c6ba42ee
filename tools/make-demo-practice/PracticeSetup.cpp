#include "tools/make-demo-practice/PracticeSetup.h"

#include "tools/make-demo-practice/People.h"
#include "tools/make-demo-practice/ReceiverRows.h"
#include "tools/make-demo-practice/ReferenceData.h"
#include "tools/make-demo-practice/SeededRandom.h"
#include "tools/make-demo-practice/TableWriter.h"
#include "tools/make-demo-practice/UsIdentifiers.h"

namespace demo {

namespace ref = reference;
using Row = TableWriter::Row;

namespace {

const QString PracticeName = QStringLiteral("LAKESIDE FAMILY MEDICINE");
const QString PracticeTaxonomy = QStringLiteral("261QP2300X");

// What the EDI identifier rules repeat of the rows they describe.
struct Identified {
    QString code;
    QString npi;
    QString taxId;
    QString taxonomy;
    QString legacy;          // a legacy ID and its qualifier
    QString legacyQualifier;
    bool organisation = false;
    bool employerTaxId = true;   // taxId is an employer ID; false: a social security number
};

struct ProviderClass {
    QString id;
    QString name;
    QString taxonomy;
    QString npi;
    QString taxId;
};

struct PracticeIds {
    QString taxId;
    std::vector<ProviderClass> classes;
    std::vector<Identified> providers;
    std::vector<Identified> facilities;
    std::vector<Identified> referring;
};

void setAddress(Row &row, const Address &a)
{
    row.set(QStringLiteral("Street 1"), a.street1)
        .set(QStringLiteral("Street 2"), a.street2)
        .set(QStringLiteral("City"), a.city)
        .set(QStringLiteral("State"), a.state)
        .set(QStringLiteral("Zip Code"), a.zip);
}

Address practiceAddress()
{
    return {QStringLiteral("1200 S 6TH ST"), QStringLiteral("SUITE 300"), QStringLiteral("Springfield"), QStringLiteral("IL"),
            QStringLiteral("627031234")};
}

void writeOptions(platform::db::Connection &c, int dataVersion)
{
    TableWriter writer(c, QStringLiteral("MWOPT"));
    auto row = writer.row();
    row.set(QStringLiteral("Data Version Number"), dataVersion)
        .set(QStringLiteral("Create Billing Notes"), true)
        .set(QStringLiteral("Billing Note Code"), ref::BillingNoteCode)
        .set(QStringLiteral("Enforce Accept Assignment"), false);
    writer.insert(row);
}

void writePractice(platform::db::Connection &c, PracticeIds &ids, SeededRandom &random)
{
    ids.taxId = ids::makeEmployerId(random);
    TableWriter practice(c, QStringLiteral("MWPRA"));
    auto row = practice.row();
    row.set(QStringLiteral("Practice Name"), PracticeName)
        .set(QStringLiteral("Phone"), QStringLiteral("(217)555-0140"))
        .set(QStringLiteral("Federal Tax ID"), ids.taxId)
        .set(QStringLiteral("Extra 2"), PracticeTaxonomy);
    setAddress(row, practiceAddress());
    practice.insert(row);

    TableWriter payTo(c, QStringLiteral("MWBSP"));
    auto bsp = payTo.row();
    bsp.set(QStringLiteral("Practice Name"), PracticeName);
    setAddress(bsp, {QStringLiteral("PO BOX 5120"), QString(), QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("627055120")});
    payTo.insert(bsp);
}

void writeProviderClasses(platform::db::Connection &c, PracticeIds &ids, SeededRandom &random)
{
    ids.classes = {
        {QStringLiteral("1"), QStringLiteral("LAKESIDE FAMILY MEDICINE GROUP"), QStringLiteral("193200000X"), {}, ids.taxId},
        {QStringLiteral("2"), QStringLiteral("LAKESIDE SPECIALTY ASSOCIATES"), QStringLiteral("193400000X"), {}, ids::makeEmployerId(random)},
    };
    TableWriter writer(c, QStringLiteral("MWPCL"));
    for (ProviderClass &pc : ids.classes) {
        pc.npi = ids::makeNpi(random, true);
        auto row = writer.row();
        row.set(QStringLiteral("ID"), pc.id)
            .set(QStringLiteral("National Provider Identifier"), pc.npi)
            .set(QStringLiteral("Class_Name"), pc.name)
            .set(QStringLiteral("Description"), pc.taxonomy);
        writer.insert(row);
    }
}

const ref::Specialty &specialty(const QString &code)
{
    for (const ref::Specialty &s : ref::specialties()) {
        if (s.code == code)
            return s;
    }
    return ref::specialties().front();
}

PracticeCatalog writeProviders(platform::db::Connection &c, PracticeIds &ids, SeededRandom &random)
{
    struct Template {
        QString code, specialty, providerClass;
    };
    const std::vector<Template> templates = {
        {FamilyDoctor, QStringLiteral("008"), QStringLiteral("1")},
        {Internist, QStringLiteral("011"), QStringLiteral("1")},
        {Pediatrician, QStringLiteral("037"), QStringLiteral("1")},
        {OrthopedicSurgeon, QStringLiteral("020"), QStringLiteral("2")},
        {Cardiologist, QStringLiteral("006"), QStringLiteral("2")},
        {PhysicalTherapist, QStringLiteral("065"), QStringLiteral("1")},
    };
    PracticeCatalog catalog;
    catalog.practiceName = PracticeName;
    TableWriter writer(c, QStringLiteral("MWPHY"));
    for (const Template &t : templates) {
        const Person person = makePerson(random);
        const ref::Specialty &s = specialty(t.specialty);
        Identified id{t.code, ids::makeNpi(random, false), ids::makeSsn(random), s.taxonomy,
                      random.digits(6, true), QStringLiteral("1C"), false, false};
        auto row = writer.row();
        row.set(QStringLiteral("Code"), t.code)
            .set(QStringLiteral("Class"), t.providerClass)
            .set(QStringLiteral("Last Name"), person.lastName)
            .set(QStringLiteral("First Name"), person.firstName)
            .set(QStringLiteral("Middle Initial"), person.middleName.left(1))
            .set(QStringLiteral("National Provider Identifier"), id.npi)
            .set(QStringLiteral("SSN or Fed Tax ID"), id.taxId)
            .set(QStringLiteral("Federal Tax ID Indicator"), false)
            .set(QStringLiteral("EntityType"), 1)
            .set(QStringLiteral("Taxonomy_Code"), s.taxonomy)
            .set(QStringLiteral("Specialty"), s.code)
            .set(QStringLiteral("UPIN"), ids::makeUpin(random))
            .set(QStringLiteral("License Number"), QStringLiteral("036.") + random.digits(6, true))
            .set(QStringLiteral("Signature On File"), true)
            .set(QStringLiteral("CLIA Number"), QStringLiteral("14D") + random.digits(7))
            .set(QStringLiteral("Medicare PIN"), id.legacy)
            .set(QStringLiteral("Medicare Group ID"), random.digits(6, true))
            .set(QStringLiteral("Blue Cross/Shield PIN"), QStringLiteral("B") + random.digits(5))
            .set(QStringLiteral("BC/BS Group ID"), QStringLiteral("G") + random.digits(5))
            .set(QStringLiteral("Medicaid PIN"), random.digits(7, true))
            .set(QStringLiteral("Medicaid Group ID"), random.digits(7, true))
            .set(QStringLiteral("Champus PIN"), random.digits(6, true))
            .set(QStringLiteral("EDI_Receiver"), DemoReceiverCode);
        setAddress(row, practiceAddress());
        writer.insert(row);
        ids.providers.push_back(id);
        catalog.providers.push_back({t.code, s.code});
    }
    return catalog;
}

void writeReferringProviders(platform::db::Connection &c, PracticeIds &ids, PracticeCatalog &catalog, SeededRandom &random)
{
    TableWriter writer(c, QStringLiteral("MWRPH"));
    for (int i = 1; i <= 9; ++i) {
        const bool organisation = i == 9;
        const Person person = makePerson(random);
        const ref::Specialty &s = random.pick(ref::specialties());
        const QString code = QStringLiteral("R%1").arg(i, 2, 10, QLatin1Char('0'));
        Identified id{code, ids::makeNpi(random, organisation), ids::makeEmployerId(random), s.taxonomy,
                      random.digits(6, true), QStringLiteral("1C"), organisation};
        auto row = writer.row();
        row.set(QStringLiteral("Code"), code)
            .set(QStringLiteral("EntityType"), organisation ? QStringLiteral("2") : QStringLiteral("1"))
            .set(QStringLiteral("Last Name"), organisation ? QStringLiteral("PRAIRIE HEART INSTITUTE") : person.lastName)
            .set(QStringLiteral("First Name"), organisation ? QString() : person.firstName)
            .set(QStringLiteral("Middle Initial"), organisation ? QString() : person.middleName.left(1))
            .set(QStringLiteral("National Provider Identifier"), id.npi)
            .set(QStringLiteral("Federal Tax ID Indicator"), true)
            .set(QStringLiteral("SSN or Fed Tax ID"), id.taxId)
            .set(QStringLiteral("Extra 2"), s.taxonomy)
            .set(QStringLiteral("Specialty"), s.code)
            .set(QStringLiteral("UPIN"), ids::makeUpin(random))
            .set(QStringLiteral("License Number"), QStringLiteral("036.") + random.digits(6, true))
            .set(QStringLiteral("Medicare PIN"), id.legacy)
            .set(QStringLiteral("Medicaid PIN"), random.digits(7, true))
            .set(QStringLiteral("Blue Cross/Shield PIN"), QStringLiteral("B") + random.digits(5))
            .set(QStringLiteral("Commercial PIN"), random.digits(8, true))
            .set(QStringLiteral("Phone"), makePhone(random));
        setAddress(row, makeAddress(random));
        writer.insert(row);
        ids.referring.push_back(id);
        catalog.referringProviders.push_back(code);
    }
}

void writeFacilities(platform::db::Connection &c, PracticeIds &ids, SeededRandom &random)
{
    struct Template {
        QString code, name;
        bool purchasedServices;
    };
    const std::vector<Template> templates = {
        {Hospital, QStringLiteral("MEMORIAL MEDICAL CENTER"), false},
        {SecondHospital, QStringLiteral("SAINT JOHNS HOSPITAL"), false},
        {ReferenceLab, QStringLiteral("CAPITOL REFERENCE LABORATORY"), true},
        {SurgeryCenter, QStringLiteral("PRAIRIE SURGERY CENTER"), false},
    };
    TableWriter writer(c, QStringLiteral("MWADD"));
    for (const Template &t : templates) {
        Identified id{t.code, ids::makeNpi(random, true), ids::makeEmployerId(random), QStringLiteral("282N00000X"),
                      random.digits(5, true), QStringLiteral("1C"), true};
        auto row = writer.row();
        row.set(QStringLiteral("Code"), t.code)
            .set(QStringLiteral("Name"), t.name)
            .set(QStringLiteral("National Provider Identifier"), id.npi)
            .set(QStringLiteral("Identifier"), id.taxId)
            .set(QStringLiteral("ID"), id.legacyQualifier + QLatin1Char('-') + id.legacy)
            .set(QStringLiteral("Mammography_Certification"), t.purchasedServices ? QString() : QStringLiteral("MC") + random.digits(6))
            .set(QStringLiteral("Purchased_Services"), t.purchasedServices);
        setAddress(row, makeAddress(random));
        writer.insert(row);
        ids.facilities.push_back(id);
    }
}

void writeInsurance(platform::db::Connection &c)
{
    TableWriter classes(c, QStringLiteral("MWINC"));
    for (const ref::InsuranceClass &ic : ref::insuranceClasses()) {
        auto row = classes.row();
        row.set(QStringLiteral("ID"), ic.id).set(QStringLiteral("Class Name"), ic.name);
        classes.insert(row);
    }
    TableWriter writer(c, QStringLiteral("MWINS"));
    for (const ref::Carrier &carrier : ref::carriers()) {
        auto row = writer.row();
        row.set(QStringLiteral("Code"), carrier.code)
            .set(QStringLiteral("Name"), carrier.name)
            .set(QStringLiteral("Plan Name"), carrier.planName)
            .set(QStringLiteral("Type"), carrier.type)
            .set(QStringLiteral("Insurance Class"), carrier.insuranceClass)
            .set(QStringLiteral("EMC Payor Number"), carrier.payerId)
            .set(QStringLiteral("EMC Extra 1"), carrier.kind == ref::CoverageKind::Medigap ? carrier.payerId : QString())
            .set(QStringLiteral("PrimaryClaimsPayerID"), carrier.payerId)
            .set(QStringLiteral("SecondaryClaimsPayerID"), carrier.payerId)
            .set(QStringLiteral("SendOrderingProvider"), false)
            .set(QStringLiteral("SendPracticeTaxonomy"), carrier.kind == ref::CoverageKind::Commercial)
            .set(QStringLiteral("Diagnosis Code Set"), QStringLiteral("1"))
            .set(QStringLiteral("Procedure Code Set"), QStringLiteral("1"))
            .set(QStringLiteral("EMC Receiver"), DemoReceiverCode)
            .set(QStringLiteral("Default Payment Code"), ref::PaymentCode)
            .set(QStringLiteral("Default Write Off Code"), ref::WriteOffCode)
            .set(QStringLiteral("Default Withhold Code"), ref::WithholdCode)
            .set(QStringLiteral("Default Deductible Code"), ref::DeductibleCode)
            .set(QStringLiteral("Default Take Back Code"), ref::TakebackCode);
        setAddress(row, {carrier.street, QString(), carrier.place.city, carrier.place.state, carrier.place.zip});
        writer.insert(row);
    }
}

void writeCodes(platform::db::Connection &c)
{
    TableWriter procedures(c, QStringLiteral("MWPRO"));
    for (const ref::Procedure &p : ref::procedures()) {
        auto row = procedures.row();
        row.set(QStringLiteral("Code 1"), p.code)
            .set(QStringLiteral("Code 2"), p.code)
            .set(QStringLiteral("Code 3"), p.code)
            .set(QStringLiteral("Type"), QStringLiteral("A"))
            .set(QStringLiteral("Description"), p.description)
            .set(QStringLiteral("Cost of Service/Product"), p.cost)
            .set(QStringLiteral("Purchased Service"), !p.cost.isZero())
            .set(QStringLiteral("Revenue Code"), p.revenueCode)
            .set(QStringLiteral("Inactive"), false);
        procedures.insert(row);
    }
    for (const ref::PostingCode &p : ref::postingCodes()) {
        auto row = procedures.row();
        row.set(QStringLiteral("Code 1"), p.code)
            .set(QStringLiteral("Type"), p.type)
            .set(QStringLiteral("Description"), p.description)
            .set(QStringLiteral("Purchased Service"), false)
            .set(QStringLiteral("Inactive"), false);
        procedures.insert(row);
    }
    // A retired code stays in the list, marked inactive.
    auto retired = procedures.row();
    retired.set(QStringLiteral("Code 1"), QStringLiteral("90659"))
        .set(QStringLiteral("Type"), QStringLiteral("A"))
        .set(QStringLiteral("Description"), QStringLiteral("FLU VACCINE, WHOLE VIRUS (RETIRED)"))
        .set(QStringLiteral("Purchased Service"), false)
        .set(QStringLiteral("Inactive"), true);
    procedures.insert(retired);

    TableWriter diagnoses(c, QStringLiteral("MWDIA"));
    for (const auto *list : {&ref::diagnoses(), &ref::externalCauses()}) {
        for (const ref::Diagnosis &d : *list) {
            auto row = diagnoses.row();
            row.set(QStringLiteral("Code 1"), d.code)
                .set(QStringLiteral("Code 2"), d.code)
                .set(QStringLiteral("Code 3"), d.code)
                .set(QStringLiteral("Description"), d.description);
            diagnoses.insert(row);
        }
    }

    TableWriter rejections(c, QStringLiteral("MWREJ"));
    const std::vector<std::pair<QString, QString>> codes = {
        {QStringLiteral("A7"), QStringLiteral("ACKNOWLEDGEMENT/REJECTED FOR INVALID INFORMATION")},
        {QStringLiteral("A8"), QStringLiteral("ACKNOWLEDGEMENT/REJECTED FOR RELATIONAL FIELD IN ERROR")},
    };
    for (const auto &[code, message] : codes) {
        auto row = rejections.row();
        row.set(QStringLiteral("Rejection Code"), code).set(QStringLiteral("Rejection Message"), message);
        rejections.insert(row);
    }
}

// Legacy PINs per provider and carrier, the identifiers of the older data layouts.
void writePins(platform::db::Connection &c, const PracticeIds &ids, SeededRandom &random)
{
    TableWriter writer(c, QStringLiteral("MWPINS"));
    for (const Identified &provider : ids.providers) {
        for (const ref::Carrier &carrier : ref::carriers()) {
            QString qualifier;
            if (carrier.type == QLatin1String("Medicaid"))
                qualifier = QStringLiteral("1D");
            else if (carrier.type == QLatin1String("Blue Cross/Shield"))
                qualifier = QStringLiteral("1B");
            else if (carrier.kind == ref::CoverageKind::Commercial)
                qualifier = QStringLiteral("G2");
            else
                continue;
            auto row = writer.row();
            row.set(QStringLiteral("Provider Code"), provider.code)
                .set(QStringLiteral("Insurance Code"), carrier.code)
                .set(QStringLiteral("Type"), QStringLiteral("P"))
                .set(QStringLiteral("Pin Number"), random.digits(7, true))
                .set(QStringLiteral("Group ID"), random.digits(6, true))
                .set(QStringLiteral("Pin_Qualifier"), qualifier)
                .set(QStringLiteral("Group_Qualifier"), qualifier);
            writer.insert(row);
        }
    }
}

void setIdentifiers(Row &row, const Identified &id)
{
    row.set(QStringLiteral("NPI"), id.npi)
        .set(QStringLiteral("Taxonomy Code"), id.taxonomy)
        .set(QStringLiteral("Tax ID"), id.employerTaxId ? id.taxId : QString())
        .set(QStringLiteral("SSN"), id.employerTaxId ? QString() : id.taxId)
        .set(QStringLiteral("Legacy 1"), id.legacy)
        .set(QStringLiteral("Legacy Qualifier 1"), id.legacyQualifier)
        .set(QStringLiteral("Ref Entity Type"), id.organisation ? 2 : 1);
}

// EDI identifier rules: a general practice rule, one per provider class, one narrowed to
// Medicaid; one rule per provider (and one narrowed to a carrier), facility and referring provider.
void writeEdiRules(platform::db::Connection &c, const PracticeIds &ids)
{
    TableWriter writer(c, QStringLiteral("MWEDI_ID"));
    int id = FirstPracticeRule;
    auto rule = [&](int ruleId, int type, const QString &code) {
        auto row = writer.row();
        row.set(QStringLiteral("ID"), ruleId).set(QStringLiteral("ID Type"), type).set(QStringLiteral("Code"), code);
        return row;
    };
    for (const ProviderClass *pc : {static_cast<const ProviderClass *>(nullptr), &ids.classes[0], &ids.classes[1]}) {
        auto row = rule(id++, 1, QString());
        const ProviderClass &group = pc ? *pc : ids.classes[0];
        setIdentifiers(row, {QString(), group.npi, group.taxId, group.taxonomy, QString(), QString(), true});
        row.set(QStringLiteral("Provider Class"), pc ? pc->id : QString()).set(QStringLiteral("Provider Claim Type"), 2);
        writer.insert(row);
    }
    auto medicaid = rule(id++, 1, QString());
    setIdentifiers(medicaid, {QString(), ids.classes[0].npi, ids.taxId, PracticeTaxonomy, QStringLiteral("0912345"), QStringLiteral("1D"), true});
    medicaid.set(QStringLiteral("Insurance Code"), QStringLiteral("MCD01")).set(QStringLiteral("Provider Claim Type"), 2);
    writer.insert(medicaid);

    id = FirstProviderRule;
    for (const Identified &p : ids.providers) {
        auto row = rule(id++, 2, p.code);
        setIdentifiers(row, p);
        // The internist's claims are billed by the group; every other provider bills individually.
        if (p.code == Internist)
            row.set(QStringLiteral("Provider Claim Type"), 2);
        writer.insert(row);
    }
    auto narrowed = rule(id++, 2, ids.providers.front().code);
    setIdentifiers(narrowed, ids.providers.front());
    narrowed.set(QStringLiteral("Insurance Code"), QStringLiteral("BCB01"))
        .set(QStringLiteral("Legacy 1"), QStringLiteral("B00417"))
        .set(QStringLiteral("Legacy Qualifier 1"), QStringLiteral("1B"));
    writer.insert(narrowed);

    id = FirstFacilityRule;
    for (const Identified &f : ids.facilities) {
        auto row = rule(id++, 3, f.code);
        setIdentifiers(row, f);
        row.set(QStringLiteral("Mammography Cert"), f.code == Hospital ? QStringLiteral("MC104417") : QString())
            .set(QStringLiteral("CLIA"), f.code == ReferenceLab ? QStringLiteral("14D0412345") : QString());
        writer.insert(row);
    }
    id = FirstReferringRule;
    for (const Identified &r : ids.referring) {
        auto row = rule(id++, 4, r.code);
        setIdentifiers(row, r);
        writer.insert(row);
    }
}

}  // namespace

PracticeCatalog writePracticeTables(platform::db::Connection &connection, SeededRandom &random, int dataVersion,
                                    const QDateTime &stamp)
{
    PracticeIds ids;
    writeOptions(connection, dataVersion);
    writePractice(connection, ids, random);
    writeProviderClasses(connection, ids, random);
    PracticeCatalog catalog = writeProviders(connection, ids, random);
    writeReferringProviders(connection, ids, catalog, random);
    writeFacilities(connection, ids, random);
    writeInsurance(connection);
    writeCodes(connection);
    writePins(connection, ids, random);
    if (dataVersion >= 27)
        writeEdiRules(connection, ids);
    writeReceivers(connection, stamp);
    return catalog;
}

}  // namespace demo
