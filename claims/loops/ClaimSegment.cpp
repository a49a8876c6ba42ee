#include "claims/loops/ClaimSegment.h"

#include "claims/SegmentBuilders.h"
#include "x12/X12Elements.h"
#include "claims/loops/UsStates.h"
#include "core/data/TdmQuery.h"

#include <optional>

using namespace ansisegments;

namespace {

const QString kDelayReasons = QStringLiteral(";1;2;3;4;5;6;7;8;9;10;11;");
// The claim frequency codes of a professional claim: original, corrected, replacement, void.
const QString kProfessionalFrequencies = QStringLiteral(";1;6;7;8;");

QString yesNo(bool value, const char *yes, const char *no)
{
    return QLatin1String(value ? yes : no);
}

}  // namespace

QString ClaimSegment::placeOfService(const BuildState &state, int claimNumber, const std::vector<Row> &charges)
{
    // The first place of service, in sort order, of the claim's charges billed to its first insurance.
    // On a primary run those are the charges of the run.
    if (!state.secondary()) {
        std::optional<QString> first;
        for (const Row &charge : charges) {
            if (charge.isNull(QStringLiteral("Place of Service")))
                continue;
            const QString place = charge.text(QStringLiteral("Place of Service"));
            if (!first || place < *first)
                first = place;
        }
        return first.value_or(QString());
    }
    platform::db::Query places = dm_.claims.qryPlaceOfService(claimNumber);
    return places.next() ? places.text(QStringLiteral("Place of Service")) : QString();
}

std::pair<QString, QString> ClaimSegment::relatedCauses(const QString &accident, bool employment)
{
    QString first, second;
    if (accident != QLatin1String("Auto") && accident != QLatin1String("Yes"))
        return {first, second};
    if (employment)
        first = QStringLiteral("EM");
    if (accident == QLatin1String("Auto")) {
        if (first.isEmpty())
            first = QStringLiteral("AA");
        else
            second = QStringLiteral("AA");
    }
    if (first.isEmpty() && second.isEmpty())
        first = QStringLiteral("OA");
    return {first, second};
}

void ClaimSegment::checkFrequency(BuildState &state, const QString &claimNumber, const QString &chart,
                                  const QString &frequency, const QString &originalClaimNumber)
{
    const QString head = QStringLiteral("Claim %1 (chart %2) ").arg(claimNumber, chart);
    if (!state.institutional() && !kProfessionalFrequencies.contains(QLatin1Char(';') + frequency + QLatin1Char(';')))
        state.addError(head + QStringLiteral("has the claim frequency code \"%1\", which a professional claim cannot "
                                             "carry: enter 1 (original), 6 (corrected), 7 (replacement) or 8 (void).")
                                  .arg(frequency));
    // A replacement or a void names the payer's number of the claim it replaces (REF*F8).
    if ((frequency == QLatin1String("7") || frequency == QLatin1String("8")) && originalClaimNumber.isEmpty())
        state.addError(head + QStringLiteral("replaces or voids an earlier claim (frequency code %1) but has no "
                                             "original claim number: enter the payer's claim number of the claim it "
                                             "replaces.")
                                  .arg(frequency));
}

ClaimSegment::Output ClaimSegment::BuildCLM(BuildState &state, const CurrentRows &rows, const Row &claim,
                                            const Input &input)
{
    const bool institutional = state.institutional();
    const int claimNumber = claim.integer(QStringLiteral("Claim Number"));
    const QString claimText = QString::number(claimNumber);
    const QString chart = claim.text(QStringLiteral("Chart Number"));
    Output out;
    for (const Row &charge : *input.charges) {
        out.totalAmount += charge.money(QStringLiteral("Amount"));
        out.totalAllowed += charge.money(QStringLiteral("Allowed Amount"));
    }
    out.placeOfService = placeOfService(state, claimNumber, *input.charges);

    // Assignment and signatures.
    QString assignment = QStringLiteral("A"), benefits = QStringLiteral("Y"), release = QStringLiteral("Y");
    if (state.practiceOptions.flag(QStringLiteral("Enforce Accept Assignment"))) {
        const bool signature = claim.flag(QStringLiteral("pSignatureOnFile"));
        assignment = yesNo(claim.flag(QStringLiteral("Accept Assignment")), "A", "C");
        benefits = yesNo(signature, "Y", "N");
        release = yesNo(signature, "Y", "I");
    }

    const auto [cause1, cause2] = relatedCauses(claim.text(QStringLiteral("Related to Accident")),
                                                claim.flag(QStringLiteral("Related To Employment")));
    const QString accidentState = claim.text(QStringLiteral("Accident State")).toUpper();
    if (cause1 == QLatin1String("AA") && !isUsState(accidentState))
        state.addError(QStringLiteral("The Accident State for Claim ") + claimText
                       + QStringLiteral(" is invalid or missing."));

    const QString claimId = state.options.chartOnly ? chart : chart + QLatin1Char('-') + claimText;

    if (!institutional && out.placeOfService.size() != 2)
        state.addErrorOnce(QStringLiteral("Claim ") + claimText
                           + QStringLiteral(" is missing the place of service or the place of service is invalid."));

    const QString delay = claim.text(QStringLiteral("Timely_Filing_Indicator"));
    const QString frequencyType = claim.text(QStringLiteral("Frequency_Type"));

    CLMValues v;
    v.claimSubmitterIdentifier = claimId;
    v.totalCharge = FormatAmount(out.totalAmount, true, true);
    v.providerSignatureIndicator = input.ProviderSignature;
    v.assignmentCode = assignment;
    v.benefitsAssignmentCertification = benefits;
    v.releaseOfInformationCode = release;
    v.delayReasonCode = kDelayReasons.contains(QLatin1Char(';') + delay + QLatin1Char(';')) && !delay.isEmpty()
        ? delay
        : QString();
    if (!institutional) {
        v.facilityCodeValue = out.placeOfService;
        v.claimFrequencyCode = frequencyType.isEmpty() ? QStringLiteral("1") : frequencyType;
        v.patientSignatureSourceCode = "C";
        if (!cause1.isEmpty()) {
            v.relatedCause1 = cause1;
            v.relatedCause2 = cause2;
            v.accidentState = accidentState;
        }
        v.specialProgramCode = claim.flag(QStringLiteral("EPSDT")) ? "01" : "";
    } else {
        QString typeOfBill;
        if (input.typeOfBill)
            typeOfBill = input.typeOfBill->text(state.secondary() ? QStringLiteral("Secondary_Bill_Type")
                                                                  : QStringLiteral("Primary_Bill_Type"));
        if (typeOfBill.isEmpty())
            typeOfBill = state.options.defaultTypeOfBill;
        if (typeOfBill.isEmpty())
            state.addError(QStringLiteral("Chart ") + chart + QStringLiteral(" Case Number ")
                           + claim.text(QStringLiteral("Case Number")) + QStringLiteral(" does not have a Type of Bill"));
        QString frequency;
        if (typeOfBill.size() >= 2)
            v.facilityCodeValue = typeOfBill.left(2);
        if (typeOfBill.size() >= 3)
            frequency = typeOfBill.mid(2, 1);
        if (!frequencyType.isEmpty() && QStringLiteral("678").contains(frequencyType))
            frequency = frequencyType;
        v.claimFrequencyCode = frequency;
        v.facilityCodeQualifier = "A";
        v.eobIndicator = "Y";
    }
    checkFrequency(state, claimText, chart, QString::fromStdString(v.claimFrequencyCode.str()),
                   claim.text(QStringLiteral("PCClaimNumber")));
    out.segment = MakeCLM(v);

    const QString name = claim.text(QStringLiteral("pLastName")) + QStringLiteral(", ") + claim.text(QStringLiteral("pFirstName"));
    dm_.verify.AddCVVerify({rows.receiver.text(QStringLiteral("Code")), input.BatchValue, claimText, out.placeOfService,
                            benefits, release, chart, name, input.PolicyNumber, input.GroupNumber, assignment,
                            rows.payer.text(QStringLiteral("InsuranceCarrier")),
                            rows.provider.text(QStringLiteral("Provider"))});
    return out;
}
