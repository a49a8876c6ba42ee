#include "claims/loops/ProfessionalClaimLoop.h"
#include "claims/loops/RowText.h"

#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "claims/loops/ClaimNotes.h"
#include "claims/loops/ClaimPass.h"
#include "claims/loops/ClaimSegment.h"
#include "claims/loops/OtherPayerLoops.h"
#include "claims/loops/ClaimRowStore.h"
#include "claims/loops/ProviderLoops.h"
#include "core/data/TdmQuery.h"
#include "x12/TextFilters.h"

using namespace ansisegments;

namespace {

const QString kReportTypes = QStringLiteral(";77;AS;B2;B3;B4;CT;DA;DG;DS;EB;MT;NN;OB;OZ;PN;PO;PZ;RB;RR;RT;");
const QString kTransmissions = QStringLiteral(";AA;BM;EL;EM;FX;");
const QString kTransmissionsNeedingControl = QStringLiteral(";BM;EL;EM;FX;");
const QString kClaimNoteCodes = QStringLiteral(";ADD ;CER ;DCP ;DGN ;PMT ;TPO ;");

bool listed(const QString &value, const QString &list)
{
    return list.contains(QLatin1Char(';') + value + QLatin1Char(';'));
}

void writeDateColumn(ClaimPass &p, const char *qualifier, const char *column)
{
    const QDate date = claimDate(p.claim, column);
    if (!date.isNull())
        p.state.write(MakeDTP(qualifier, D8Date(date)));
}

void writeTextDate(ClaimPass &p, const char *qualifier, const QString &text)
{
    if (text.isEmpty())
        return;
    const QDate date = ProfessionalClaimLoop::textDate(text);
    if (date.isValid())
        p.state.write(MakeDTP(qualifier, D8Date(date)));
}

void writeTextDateColumn(ClaimPass &p, const char *qualifier, const char *column)
{
    writeTextDate(p, qualifier, col(p.claim, column));
}

QString claimMessageHead(const ClaimPass &p)
{
    return QStringLiteral("Claim ") + p.claimNumber() + QStringLiteral(" CHART: ") + col(p.claim, "pChartNumber")
           + QStringLiteral(" CASE:") + p.caseNumber();
}

}  // namespace

QDate ProfessionalClaimLoop::textDate(const QString &text)
{
    const QDate date = QDate::fromString(text.trimmed(), QStringLiteral("M/d/yyyy"));
    return IsD8Date(date) ? date : QDate();
}

QString ProfessionalClaimLoop::generalNumber(double value)
{
    return QString::number(value, 'g', 15);
}

void ProfessionalClaimLoop::write(ClaimPass &p)
{
    ClaimSegment::Input input;
    input.PolicyNumber = p.policyNumber;
    input.GroupNumber = p.groupNumber;
    input.BatchValue = x12::PadString(QString::number(p.state.BatchNumber), QStringLiteral("0"), 4, true);
    input.ProviderSignature = p.state.signatureOnFile ? QStringLiteral("Y") : QStringLiteral("N");
    input.charges = &p.charges;
    const ClaimSegment::Output clm = segment_.BuildCLM(p.state, p.rows, p.claim, input);
    p.totalAllowed = clm.totalAllowed;
    p.placeOfService = clm.placeOfService;
    p.state.write(clm.segment);

    writeDates(p);
    writeAttachment(p);
    writeContract(p);
    const std::optional<Row> purchased = p.store.purchasedServices(p.claim.integer(QStringLiteral("Claim Number")));
    if (purchased && purchased->money(QStringLiteral("tpsa")) > platform::Money())
        p.state.write(MakeAMT("NE", purchased->money(QStringLiteral("tpsa"))));
    writeReferences(p);
    const QString notes = col(p.claim, "EMC Notes");
    if (notes.contains(QLatin1String("K3: ")))
        p.state.write(claimnotes::GetK3(notes));
    writeNote(p);
    writeAmbulanceAndConditions(p);
    writeDiagnoses(p);
    writeProviders(p);
    writeOtherPayer(p);
}

void ProfessionalClaimLoop::writeDates(ClaimPass &p)
{
    const bool p2p = p.state.FCHouse == QLatin1String("P2PLINK");
    const QString injury = col(p.claim, "Date of Injury/Illness");
    writeDateColumn(p, "454", "Date First Consulted");
    writeDateColumn(p, "304", "Date Last Seen PCP");
    writeTextDate(p, "431", injury);
    if (injury.isEmpty() && p2p)
        p.state.addError(claimMessageHead(p) + QStringLiteral(" does not have a \"Date of Injury/Illness/LMP\"."));

    if (p.state.PayerID != QLatin1String("60054"))
        writeDateColumn(p, "453", "Date of Manifestation");
    writeTextDateColumn(p, "438", "Date Similar Symptoms");
    const QString accident = col(p.claim, "Related to Accident");
    const bool related = accident == QLatin1String("Yes") || accident == QLatin1String("Auto")
                         || p.claim.flag(QStringLiteral("Related To Employment"));
    const QString illness = col(p.claim, "Illness Indicator");
    if (illness == QLatin1String("Injury") && related && !injury.isEmpty())
        writeTextDate(p, "439", injury);
    else if (p2p)
        p.state.addError(claimMessageHead(p)
                         + QStringLiteral(" does not have a \"Date of Injury/Illness/LMP\" and/or the \"Related to "
                                          "Employment\" is not selected."));

    if (illness == QLatin1String("LMP"))
        writeTextDate(p, "484", injury);
    writeDateColumn(p, "455", "Last Xray Date");
    writeDateColumn(p, "471", "Prescription Date");
    writeTextDateColumn(p, "360", "Date Tot Disability From");
    writeTextDateColumn(p, "361", "Date Tot Disability To");
    writeDateColumn(p, "297", "Last worked Date");
    writeTextDateColumn(p, "296", "Date Unable to Work To");
    writeTextDateColumn(p, "435", "Hospital Date From");
    writeTextDateColumn(p, "096", "Hospital Date To");
    writeDateColumn(p, "090", "Date assumed care");
    writeDateColumn(p, "091", "Date relinquished care");
}

void ProfessionalClaimLoop::writeAttachment(ClaimPass &p)
{
    const QString control = col(p.claim, "Attachment Control Number");
    if (col(p.payer(), "Type") == QLatin1String("Worker's Comp") && control.isEmpty()) {
        p.state.write(MakePWK("OZ", "FX", p.chartNumber() + QLatin1Char('-') + p.claimNumber()));
        return;
    }
    const QString type = col(p.claim, "Report Type Code");
    const QString transmission = col(p.claim, "Report Transmission Code");
    if (!listed(type, kReportTypes) || !listed(transmission, kTransmissions))
        return;
    if (listed(transmission, kTransmissionsNeedingControl) && control.isEmpty())
        p.state.addError(QStringLiteral("Claim ") + p.claimNumber()
                         + QStringLiteral(" requires an Attachment Control Number in the Diagnosis Tab of the Case."));
    p.state.write(MakePWK(type, transmission, control));
}

void ProfessionalClaimLoop::writeContract(ClaimPass &p)
{
    if (p.dataVersion() >= 28) {
        const QString type = col(p.claim, "Contract Type Code");
        if (type.isEmpty())
            return;
        const Row &c = p.claim;
        p.state.write(MakeCN1(type, FormatAmount(c.money(QStringLiteral("Contract Amount")), true, false),
                              generalNumber(c.value(QStringLiteral("Contract Percent")).toDouble()),
                              col(c, "Contract Code"),
                              generalNumber(c.value(QStringLiteral("Terms Discount Percent")).toDouble()),
                              col(c, "Contract Version Identifier")));
        return;
    }
    const QString notes = col(p.claim, "EMC Notes");
    if (p.secondary() && notes.contains(QLatin1String("CN1:")))
        p.state.write(claimnotes::GetCN1(notes));
}

void ProfessionalClaimLoop::writeReferences(ClaimPass &p)
{
    const Row &c = p.claim;
    const auto ref = [&p](const char *qualifier, const QString &value) {
        if (!value.isEmpty())
            p.state.write(MakeREF(qualifier, value));
    };
    ref("4N", col(c, "Service Authorization Exception Code"));

    QString mammography = col(c, "Mammography_Certification");
    if (mammography.isEmpty()) {
        if (p.dataVersion() >= 27) {
            const Row &rule = p.providers.providerRule();
            if (rule.has(QStringLiteral("Mammography Cert")))
                mammography = col(rule, "Mammography Cert");
        } else if (!p.FacilityCode.isEmpty()) {
            if (const std::optional<Row> facility = p.store.facility(p.FacilityCode))
                mammography = col(*facility, "Mammography_Certification");
        }
    }
    ref("EW", mammography);
    ref("G1", col(c, "Prior Authorization No"));
    ref("9F", col(c, "Medicaid_Referral_Access_Number"));
    const QString frequency = col(c, "Frequency_Type");
    if (occursIn(frequency, QStringLiteral("678")))
        ref("F8", col(c, "PCClaimNumber"));

    const QString type = col(p.payer(), "Type");
    if (type == QLatin1String("Medicare") || type == QLatin1String("Medicaid")) {
        QString clia = col(c, "CLIA_Number");
        if (clia.isEmpty() && p.dataVersion() >= 27) {
            const int id = p.providers.ediIdRules().GetEDI_ID_fac(p.FacilityCode, col(p.payer(), "InsuranceCarrier"),
                                                                  col(p.payer(), "Insurance Class"));
            clia = col(p.providers.ediIdRules().rule(id), "CLIA");
        }
        if (clia.isEmpty())
            clia = col(p.provider(), "CLIA Number");
        ref("X4", clia);
    }
    ref("LX", col(c, "IDE Number"));
    ref("D9", p.claimNumber());
    ref("EA", p.claimNumber());
    const QString demonstration = col(c, "Demonstration_Code");
    if (listed(demonstration, QStringLiteral(";39;45;")))
        ref("P4", demonstration);
}

void ProfessionalClaimLoop::writeNote(ClaimPass &p)
{
    if (p.dataVersion() >= 28) {
        const QString code = col(p.claim, "Note Reference Code");
        const QString note = col(p.claim, "Claim Note");
        if (!code.isEmpty() && kClaimNoteCodes.contains(QLatin1Char(';') + code + QLatin1Char(' ')) && !note.isEmpty())
            p.state.write(MakeNTE(code, note));
        return;
    }
    const QString notes = col(p.claim, "EMC Notes");
    if (notes.contains(QLatin1Char('@')))
        p.state.write(claimnotes::GetNTE(notes, QStringLiteral("2300"), p.state.options.thcic));
}

namespace {

// CR103 (transport code), CR104 (reason) and CR106 (distance) are required in CR1: a value missing or
// outside its code list is reported with the claim.
void checkAmbulanceTransport(ClaimPass &p, const QString &code, const QString &reason, const QString &distance)
{
    const QString head = QStringLiteral("Claim %1 (chart %2): ").arg(p.claimNumber(), p.chartNumber());
    const auto oneOf = [](const QString &value, const char *codes) {
        return value.size() == 1 && QLatin1String(codes).contains(value.toUpper());
    };
    if (!oneOf(code, "IRTX"))
        p.state.addError(head + QStringLiteral("the ambulance transport code \"%1\" is not I, R, T or X.").arg(code));
    if (!oneOf(reason, "ABCDE"))
        p.state.addError(head + QStringLiteral("the ambulance transport reason \"%1\" is not A, B, C, D or E.").arg(reason));
    if (x12::AlphaNumOnly(distance).isEmpty())
        p.state.addError(head + QStringLiteral("the ambulance transport has no distance."));
}

}  // namespace

void ProfessionalClaimLoop::writeAmbulanceAndConditions(ClaimPass &p)
{
    const Row *custom = p.customData ? &*p.customData : nullptr;
    if (custom && custom->has(QStringLiteral("CVWEIGHT"))) {
        const auto c = [custom](const char *column) { return custom->text(QLatin1String(column)); };
        const CR1Values v{c("CVWEIGHT"), c("CVTRCODE"), c("CVTRREASON"), c("CVDISTANCE"), c("CVRTDESC"), c("CVSTDESC")};
        const QString joined = c("CVWEIGHT") + c("CVTRCODE") + c("CVTRREASON") + c("CVDISTANCE") + c("CVRTDESC") + c("CVSTDESC");
        if (!joined.isEmpty()) {
            checkAmbulanceTransport(p, c("CVTRCODE"), c("CVTRREASON"), c("CVDISTANCE"));
            p.state.write(MakeCR1(v));
        }
    }

    const QString nature = col(p.claim, "Nature of Condition");
    if (!nature.isEmpty()) {
        std::array<Value, 12> cr2{};
        cr2[7] = nature.toUpper();
        cr2[11] = p.claim.isNull(QStringLiteral("Last Xray Date")) ? "N" : "Y";
        p.state.write(MakeCR2(cr2));
    }

    if (custom && custom->has(QStringLiteral("CVAMBCERT"))) {
        const auto c = [custom](const char *column) { return custom->text(QLatin1String(column)); };
        const QString conditions = c("CVAMBCONDA") + c("CVAMBCONDB") + c("CVAMBCONDC") + c("CVAMBCONDD") + c("CVAMBCONDE");
        if (!conditions.isEmpty() || !custom->isNull(QStringLiteral("CVAMBCERT")))
            p.state.write(MakeCRC({"07", custom->flag(QStringLiteral("CVAMBCERT")) ? "Y" : "N", c("CVAMBCONDA"),
                                   c("CVAMBCONDB"), c("CVAMBCONDC"), c("CVAMBCONDD"), c("CVAMBCONDE")}));
    }

    if (p.claim.flag(QStringLiteral("Homebound Indicator")))
        p.state.write(MakeCRC({"75", "Y", "IH", "", "", "", ""}));
    if (p.claim.flag(QStringLiteral("EPSDT"))) {
        const QString code1 = col(p.claim, "EPSDT_Code_1");
        if (!code1.isEmpty())
            p.state.write(MakeCRC({"ZZ", "Y", code1, col(p.claim, "EPSDT_Code_2"), col(p.claim, "EPSDT_Code_3"), "", ""}));
        else
            p.state.write(MakeCRC({"ZZ", "N", "NU", "", "", "", ""}));
    }
}

void ProfessionalClaimLoop::writeDiagnoses(ClaimPass &p)
{
    diagnosisslots::lookUpDiagnoses(p, diagnoses_);
    std::array<QualifiedCode, 12> hi;
    hi[0] = {"BK", p.diagnoses[0]};
    for (std::size_t n = 1; n < 12; ++n)
        hi[n] = {"BF", n < 8 ? Value(p.diagnoses[n]) : Value()};
    p.state.write(MakeHI(hi));
}

void ProfessionalClaimLoop::writeProviders(ClaimPass &p)
{
    const bool older = p.dataVersion() < 27;
    if (!col(p.claim, "Referring Provider").isEmpty()) {
        if (older)
            p.providers.Build2310A_a(p.state, p.rows, p.claim);
        else
            p.providers.Build2310A_b(p.state, p.rows, p.claim);
    }
    if (older)
        p.providers.Build2310B_a(p.state, p.rows, p.claim, p.state.GroupBilling, p.state.ProviderPIN, p.state.PINQualifier);
    else if (p.state.GroupBilling)
        p.providers.Build2310B_b(p.state, p.rows, p.claim, p.state.PayerID);
    writePurchasedServiceProvider(p);
    if (!p.FacilityCode.isEmpty()) {
        if (older)
            p.providers.Build2310D_a(p.state, p.rows, p.claim, p.FacilityCode);
        else
            p.providers.Build2310D_b(p.state, p.rows, p.claim, p.FacilityCode);
    }
    const QString supervisorType = p.dataVersion() >= 25 ? col(p.claim, "Supervising_Provider_Type") : QString();
    if (!col(p.claim, "Supervising Provider").isEmpty()
        && (p.dataVersion() < 25 || supervisorType.isEmpty() || supervisorType == QLatin1String("R"))) {
        if (older)
            p.providers.Build2310E_a(p.state, p.rows, p.claim);
        else
            p.providers.Build2310E_b(p.state, p.rows, p.claim);
    }
}

void ProfessionalClaimLoop::writePurchasedServiceProvider(ClaimPass &p)
{
    if (p.FacilityCode.isEmpty())
        return;
    const std::optional<Row> found = p.store.facility(p.FacilityCode);
    if (!found || !found->flag(QStringLiteral("Purchased_Services")))
        return;
    const Row &facility = *found;
    const QString name = col(facility, "Name");
    if (p.dataVersion() >= 27) {
        EdiIdRules &rules = p.providers.ediIdRules();
        const int id = rules.GetEDI_ID_fac(p.FacilityCode, col(p.payer(), "InsuranceCarrier"),
                                           col(p.payer(), "Insurance Class"));
        const QString npi = col(rules.rule(id), "NPI");
        if (npi.size() == 10)
            p.state.write(MakeNM1("QB", "2", name, "", "", "XX", npi));
        else
            p.state.write(MakeNM1("QB", "2", name, "", "", "", ""));
        return;
    }
    const QString npi = col(facility, "National Provider Identifier");
    const QString identifier = col(facility, "Identifier");
    if (npi.size() == 10)
        p.state.write(MakeNM1("QB", "2", name, "", "", "XX", npi));
    else if (identifier.size() == 9)
        p.state.write(MakeNM1("QB", "2", name, "", "", "24", identifier));
    else
        p.state.write(MakeNM1("QB", "2", name, "", "", "", ""));
}

void ProfessionalClaimLoop::writeOtherPayer(ClaimPass &p)
{
    if (p.secondary()) {
        otherpayerloops::Build2320_2(p);
        return;
    }
    const Row &c = p.claim;
    const bool crossover = c.flag(QStringLiteral("Policy #2 Crossover Claim"));
    const bool submitterCrosses = !p.state.crossoverSubmitterId.isEmpty()
                                  && p.state.submitterId == p.state.crossoverSubmitterId;
    if (col(c, "Insurance Carrier 2").isEmpty() || col(c, "Insured #2").isEmpty() || col(c, "Policy Number #2").isEmpty())
        return;
    if (!crossover && !submitterCrosses)
        return;
    otherpayerloops::Build2320_1(p);
    if (crossover)
        p.dm.verify.updtMedigap(c.integer(QStringLiteral("Claim Number")));
}
