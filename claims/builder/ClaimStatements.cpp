#include "claims/builder/ClaimStatements.h"

namespace {

// Columns that both claim statements read from the claim and the case before the insured's policy.
const QStringList kClaimHead = {
    QStringLiteral("SELECT"),
    QStringLiteral(" cla.\"Chart Number\","),
    QStringLiteral(" cla.\"Claim Number\","),
    QStringLiteral(" cla.\"Case Number\","),
    QStringLiteral(" cla.\"Diagnosis Code 1\","),
    QStringLiteral(" cla.\"Diagnosis Code 2\","),
    QStringLiteral(" cla.\"Diagnosis Code 3\","),
    QStringLiteral(" cla.\"Diagnosis Code 4\","),
    QStringLiteral(" cla.\"Insurance Carrier 2\","),
    QStringLiteral(" cla.\"Insurance Carrier 1\","),
    QStringLiteral(" cla.\"Frequency_Type\","),
    QStringLiteral(" cla.\"Facility\" claFacility,"),
    QStringLiteral(" cas.\"Chart Number\" pChartNumber,"),
    QStringLiteral(" cas.\"Facility\" casFacility,"),
    QStringLiteral(" cas.\"Extra 3\" casExtra3,"),
};

// The case columns read under their own names by both claim statements.
const QStringList kCaseColumns = {
    QStringLiteral(" cas.\"Illness Indicator\","),
    QStringLiteral(" cas.\"Related to Accident\","),
    QStringLiteral(" cas.\"Accident State\","),
    QStringLiteral(" cas.\"EPSDT\","),
    QStringLiteral(" cas.\"Date First Consulted\","),
    QStringLiteral(" cas.\"Date Similar Symptoms\","),
    QStringLiteral(" cas.\"Last Xray Date\","),
    QStringLiteral(" cas.\"Date Tot Disability From\","),
    QStringLiteral(" cas.\"Date Tot Disability To\","),
    QStringLiteral(" cas.\"Last worked Date\","),
    QStringLiteral(" cas.\"Date Unable to Work To\","),
    QStringLiteral(" cas.\"Referring Provider\","),
    QStringLiteral(" cas.\"Same or Similar Symptoms\","),
    QStringLiteral(" cas.\"Date of Injury/Illness\","),
    QStringLiteral(" cas.\"Hospital Date From\","),
    QStringLiteral(" cas.\"Hospital Date To\","),
    QStringLiteral(" cas.\"Date assumed care\","),
    QStringLiteral(" cas.\"Date relinquished care\","),
    QStringLiteral(" cas.\"Service Authorization Exception Code\","),
    QStringLiteral(" cas.\"Prior Authorization No\","),
    QStringLiteral(" cas.\"Homebound Indicator\","),
    QStringLiteral(" cas.\"Emergency\","),
    QStringLiteral(" cas.\"Family Planning\","),
    QStringLiteral(" cas.\"Related To Employment\","),
    QStringLiteral(" cas.\"Policy #2 Crossover Claim\","),
    QStringLiteral(" cas.\"Date of Manifestation\","),
    QStringLiteral(" cas.\"Prescription Date\","),
    QStringLiteral(" cas.\"Nature of Condition\","),
    QStringLiteral(" cas.\"Level Of Subluxation\","),
    QStringLiteral(" cas.\"Visit Series Counter\","),
    QStringLiteral(" cas.\"Authorized No of Visits\","),
    QStringLiteral(" cas.\"Treatment Months/Years\","),
    QStringLiteral(" cas.\"No Treatments-Month\","),
    QStringLiteral(" cas.\"Complication Ind\","),
    QStringLiteral(" cas.\"Supervising Provider\","),
    QStringLiteral(" cas.\"Primary Care Provider\","),
    QStringLiteral(" cas.\"Date Last Seen PCP\","),
    QStringLiteral(" cas.\"Extra 2\","),
    QStringLiteral(" cas.\"EMC Notes\","),
    QStringLiteral(" cas.\"Report Type Code\","),
    QStringLiteral(" cas.\"Report Transmission Code\","),
    QStringLiteral(" cas.\"Attachment Control Number\","),
    QStringLiteral(" cas.\"EPSDT_Code_1\","),
    QStringLiteral(" cas.\"EPSDT_Code_2\","),
    QStringLiteral(" cas.\"EPSDT_Code_3\","),
    QStringLiteral(" cas.\"Medicaid_Referral_Access_Number\","),
    QStringLiteral(" cas.\"CLIA_Number\","),
    QStringLiteral(" cas.\"Mammography_Certification\","),
    QStringLiteral(" cas.\"Demonstration_Code\","),
    QStringLiteral(" cas.\"IDE Number\","),
    QStringLiteral(" cas.\"Insurance_Type_Code\","),
    QStringLiteral(" cas.\"Timely_Filing_Indicator\","),
};

// The insured (gua) and the patient (pat); the patient's chart number comes from the case.
const QStringList kPeople = {
    QStringLiteral(" gua.\"EntityType\" gEntityType,"),
    QStringLiteral(" gua.\"Last Name\" gLastName,"),
    QStringLiteral(" gua.\"First Name\" gFirstName,"),
    QStringLiteral(" gua.\"Middle Initial\" gMiddleInitial,"),
    QStringLiteral(" gua.\"Street 1\" gStreet1,"),
    QStringLiteral(" gua.\"Street 2\" gStreet2,"),
    QStringLiteral(" gua.\"City\" gCity,"),
    QStringLiteral(" gua.\"State\" gState,"),
    QStringLiteral(" gua.\"Zip Code\" gZipCode,"),
    QStringLiteral(" gua.\"Country\" gCountry,"),
    QStringLiteral(" gua.\"Date of Birth\" gDateOfBirth,"),
    QStringLiteral(" gua.\"Sex\" gSex,"),
    QStringLiteral(" gua.\"Flag\" gFlag,"),
    QStringLiteral(" gua.\"Signature On File\" gSignatureOnFile,"),
    QStringLiteral(" gua.\"Social Security Number\" gSocial,"),
    QStringLiteral(" pat.\"Last Name\" pLastName,"),
    QStringLiteral(" pat.\"First Name\" pFirstName,"),
    QStringLiteral(" pat.\"Middle Initial\" pMiddleInitial,"),
    QStringLiteral(" pat.\"Street 1\" pStreet1,"),
    QStringLiteral(" pat.\"Street 2\" pStreet2,"),
    QStringLiteral(" pat.\"City\" pCity,"),
    QStringLiteral(" pat.\"State\" pState,"),
    QStringLiteral(" pat.\"Country\" pCountry,"),
    QStringLiteral(" pat.\"Zip Code\" pZipCode,"),
    QStringLiteral(" pat.\"Date of Birth\" pDateOfBirth,"),
    QStringLiteral(" pat.\"Sex\" pSex,"),
    QStringLiteral(" pat.\"Flag\" pFlag,"),
    QStringLiteral(" pat.\"Signature On File\" pSignatureOnFile,"),
    QStringLiteral(" pat.\"Social Security Number\" pSocial"),
};

// The policy of insurance `n` (1 or 2) under the aliases the claim loops read.
QStringList policyAliases(int n)
{
    const QString i = QString::number(n);
    return {
        QStringLiteral(" cas.\"Insured #%1\" \"Insured\",").arg(i),
        QStringLiteral(" cas.\"Insured Relationship #%1\" \"Insured Relationship\",").arg(i),
        QStringLiteral(" cas.\"Policy Number #%1\" \"Policy Number\",").arg(i),
        QStringLiteral(" cas.\"Group Number #%1\" \"Group Number\",").arg(i),
        QStringLiteral(" cas.\"Accept Assignment #%1\" \"Accept Assignment\",").arg(i),
        QStringLiteral(" cas.\"PC Claim Number %1\" PCCLAIMNUMBER,").arg(i),
    };
}

// The policy of insurance `n` under its own column names.
QStringList policyColumns(int n)
{
    const QString i = QString::number(n);
    return {
        QStringLiteral(" cas.\"Insured #%1\",").arg(i),
        QStringLiteral(" cas.\"Insured Relationship #%1\",").arg(i),
        QStringLiteral(" cas.\"Policy Number #%1\",").arg(i),
        QStringLiteral(" cas.\"Group Number #%1\",").arg(i),
        QStringLiteral(" cas.\"Accept Assignment #%1\",").arg(i),
        QStringLiteral(" cas.\"PC Claim Number %1\",").arg(i),
    };
}

// What the secondary claims read of the first carrier's answer.
const QStringList kRemittanceColumns = {
    QStringLiteral(" erc.\"Adjudication Date\","),
    QStringLiteral(" erc.\"Reimbursement Rate\","),
    QStringLiteral(" erc.\"HCPCS Payable\","),
    QStringLiteral(" erc.\"Remark Code 1\","),
    QStringLiteral(" erc.\"Remark Code 2\","),
    QStringLiteral(" erc.\"Remark Code 3\","),
    QStringLiteral(" erc.\"Remark Code 4\","),
    QStringLiteral(" erc.\"Remark Code 5\","),
    QStringLiteral(" erc.\"ESRD Paid\","),
    QStringLiteral(" erc.\"Professional Component Billed\","),
    QStringLiteral(" erc.\"Payer Amount Paid\","),
    QStringLiteral(" erc.\"Patient Responsible\","),
    QStringLiteral(" erc.\"Discount Amount\","),
    QStringLiteral(" erc.\"Per Day Limit\","),
    QStringLiteral(" erc.\"Patient Amount Paid\","),
    QStringLiteral(" erc.\"Tax\","),
    QStringLiteral(" erc.\"Pre-Tax Claim Total\","),
};

const QString kPayorNumberCondition = QStringLiteral(" and (ins.\"EMC Payor Number\" <> '' )");
const QString kGroupNpiLine = QStringLiteral(" mwpcl.\"National Provider Identifier\" GroupNPI,");

QStringList payers(int n)
{
    const QString i = QString::number(n);
    QStringList lines = {
        QStringLiteral("SELECT DISTINCT cla.\"Insurance Carrier %1\" \"InsuranceCarrier\",").arg(i),
        QStringLiteral(" ins.*,"),
        QStringLiteral(" inc.*"),
        n == 1 ? QStringLiteral("FROM \"MWCLA\" cla, \"MWINS\" ins")
               : QStringLiteral("FROM \"MWCLA\" cla, \"MWERC\" erc, \"MWINS\" ins"),
        QStringLiteral(" LEFT OUTER JOIN \"MWINC\" inc ON ins.\"Insurance Class\" = inc.\"ID\""),
        QStringLiteral("WHERE ins.\"Code\" = cla.\"Insurance Carrier %1\"").arg(i),
    };
    if (n == 1) {
        lines << QStringLiteral(" and cla.\"Primary Billing Method\" = 'E'")
              << QStringLiteral(" and cla.\"EMC Receiver 1\" = :rec");
    } else {
        lines << QStringLiteral(" and erc.\"Chart Number\" = cla.\"Chart Number\"")
              << QStringLiteral(" and erc.\"Claim Number\" = cla.\"Claim Number\"")
              << QStringLiteral(" and cla.\"Secondary Billing Method\" = 'E'")
              << QStringLiteral(" and cla.\"Claim Status 1\" = '6'")
              << QStringLiteral(" and cla.\"EMC Receiver 2\" = :rec");
    }
    lines << kPayorNumberCondition;
    return lines;
}

QStringList providers(int n)
{
    const QString i = QString::number(n);
    QStringList lines = {
        QStringLiteral("SELECT DISTINCT cla.\"Provider\","),
        QStringLiteral(" phy.*,"),
        kGroupNpiLine,
        QStringLiteral(" mwpcl.\"Class_Name\","),
        QStringLiteral(" mwpcl.\"Description\""),
        n == 1 ? QStringLiteral("FROM \"MWCLA\" cla, \"MWPHY\" phy")
               : QStringLiteral("FROM \"MWCLA\" cla, \"MWERC\" erc, \"MWPHY\" phy"),
        QStringLiteral(" LEFT OUTER JOIN \"MWPCL\" mwpcl ON phy.\"Class\" = mwpcl.\"ID\""),
        QStringLiteral("WHERE cla.\"Insurance Carrier %1\" = :insurance").arg(i),
        QStringLiteral(" and phy.\"Code\" = cla.\"Provider\""),
    };
    if (n == 1) {
        lines << QStringLiteral(" and cla.\"Primary Billing Method\" = 'E'")
              << QStringLiteral(" and cla.\"EMC Receiver 1\" = :rec");
    } else {
        lines << QStringLiteral(" and erc.\"Chart Number\" = cla.\"Chart Number\"")
              << QStringLiteral(" and erc.\"Claim Number\" = cla.\"Claim Number\"")
              << QStringLiteral(" and cla.\"Secondary Billing Method\" = 'E'")
              << QStringLiteral(" and cla.\"Claim Status 1\" = '6'")
              << QStringLiteral(" and cla.\"EMC Receiver 2\" = :rec");
    }
    return lines;
}

QStringList claims(int n)
{
    const int other = n == 1 ? 2 : 1;
    QStringList lines = kClaimHead;
    lines << policyAliases(n) << policyColumns(other) << kCaseColumns;
    if (n == 2)
        lines << kRemittanceColumns;
    lines << kPeople;
    if (n == 1) {
        lines << QStringLiteral("FROM \"MWCLA\" cla, \"MWCAS\" cas, \"MWPAT\" pat, \"MWPAT\" gua")
              << QStringLiteral("WHERE cla.\"EMC Receiver 1\" = :rec")
              << QStringLiteral(" and cla.\"Insurance Carrier 1\" = :insurance");
    } else {
        lines << QStringLiteral("FROM \"MWCLA\" cla, \"MWPAT\" pat, \"MWPAT\" gua, \"MWCAS\" cas, \"MWERC\" erc")
              << QStringLiteral("WHERE erc.\"Chart Number\" = cla.\"Chart Number\"")
              << QStringLiteral(" and erc.\"Claim Number\" = cla.\"Claim Number\"")
              << QStringLiteral(" and cla.\"EMC Receiver 2\" = :rec")
              << QStringLiteral(" and cla.\"Insurance Carrier 2\" = :insurance");
    }
    lines << QStringLiteral(" and cla.\"Provider\" = :prov")
          << QStringLiteral(" and cas.\"Chart Number\" = cla.\"Chart Number\"")
          << QStringLiteral(" and cas.\"Case Number\" = cla.\"Case Number\"")
          << QStringLiteral(" and pat.\"Chart Number\" = cas.\"Chart Number\"")
          << QStringLiteral(" and gua.\"Chart Number\" = cas.\"Insured #%1\"").arg(n);
    if (n == 1) {
        lines << QStringLiteral(" and cla.\"Primary Billing Method\" = 'E'");
    } else {
        lines << QStringLiteral(" and cla.\"Secondary Billing Method\" = 'E'")
              << QStringLiteral(" and cla.\"Claim Status 1\" = '6'");
    }
    return lines;
}

QStringList claimGroups(int n)
{
    const QString i = QString::number(n);
    return {
        QStringLiteral("SELECT cla.\"Claim Number\", cla.\"Insurance Carrier %1\" \"Carrier\", cla.\"Provider\"").arg(i),
        QStringLiteral("FROM \"MWCLA\" cla"),
        QStringLiteral("WHERE cla.\"EMC Receiver %1\" = :rec").arg(i),
    };
}

// The payer-ID test of the payer statements as a column: 1 when the carrier has the ID they require.
QString payerIdFound(const QString &condition)
{
    return QStringLiteral(" CASE WHEN %1 THEN 1 ELSE 0 END \"PayerIdFound\",").arg(condition);
}

const QString kPayorNumberFound = QStringLiteral("ins.\"EMC Payor Number\" <> ''");

QStringList takenUp(int n)
{
    const QString i = QString::number(n);
    QStringList lines = {
        QStringLiteral("SELECT cla.\"Claim Number\","),
        QStringLiteral(" cla.\"Chart Number\","),
        QStringLiteral(" cla.\"Case Number\","),
        QStringLiteral(" cla.\"Insurance Carrier %1\" \"Carrier\",").arg(i),
        QStringLiteral(" cla.\"Provider\","),
        QStringLiteral(" cas.\"Case Number\" \"CaseFound\","),
        QStringLiteral(" cas.\"Insured #%1\" \"Insured\",").arg(i),
        QStringLiteral(" pat.\"Chart Number\" \"PatientFound\","),
        QStringLiteral(" gua.\"Chart Number\" \"InsuredFound\","),
        QStringLiteral(" ins.\"Code\" \"CarrierFound\","),
        payerIdFound(kPayorNumberFound),
    };
    // A secondary claim can be written once the first carrier's answer (MWERC) is recorded; one that
    // waits for it is taken up all the same, to be named.
    if (n == 2)
        lines << QStringLiteral(" CASE WHEN EXISTS (SELECT 1 FROM \"MWERC\" erc WHERE erc.\"Chart Number\" = cla.\"Chart Number\"")
              << QStringLiteral("   and erc.\"Claim Number\" = cla.\"Claim Number\") THEN 1 ELSE 0 END \"PrimaryAnswerFound\",");
    lines << QStringLiteral(" phy.\"Code\" \"ProviderFound\"")
          << QStringLiteral("FROM \"MWCLA\" cla")
          << QStringLiteral(" LEFT OUTER JOIN \"MWCAS\" cas ON cas.\"Chart Number\" = cla.\"Chart Number\" and cas.\"Case Number\" = cla.\"Case Number\"")
          << QStringLiteral(" LEFT OUTER JOIN \"MWPAT\" pat ON pat.\"Chart Number\" = cla.\"Chart Number\"")
          << QStringLiteral(" LEFT OUTER JOIN \"MWPAT\" gua ON gua.\"Chart Number\" = cas.\"Insured #%1\"").arg(i)
          << QStringLiteral(" LEFT OUTER JOIN \"MWINS\" ins ON ins.\"Code\" = cla.\"Insurance Carrier %1\"").arg(i)
          << QStringLiteral(" LEFT OUTER JOIN \"MWPHY\" phy ON phy.\"Code\" = cla.\"Provider\"")
          << QStringLiteral("WHERE cla.\"EMC Receiver %1\" = :rec").arg(i);
    if (n == 1) {
        lines << QStringLiteral(" and cla.\"Primary Billing Method\" = 'E'");
    } else {
        lines << QStringLiteral(" and cla.\"Secondary Billing Method\" = 'E'")
              << QStringLiteral(" and cla.\"Claim Status 1\" = '6'");
    }
    return lines;
}

void replaceLine(QStringList &lines, const QString &from, const QString &to)
{
    const qsizetype at = lines.indexOf(from);
    if (at >= 0)
        lines[at] = to;
}

void insertAtThirdLine(QStringList &lines, const QStringList &columns)
{
    for (const QString &column : columns)
        lines.insert(2, column);
}

}  // namespace

ClaimStatements ClaimStatements::base()
{
    ClaimStatements s;
    s.mmoReceivers = {QStringLiteral("SELECT *"), QStringLiteral("FROM \"MWECR\""),
                      QStringLiteral("WHERE \"Program File\" = :prog")};
    s.mmoInsurance = payers(1);
    s.mmoInsurance2 = payers(2);
    s.mmoProvider = providers(1);
    s.mmoProvider2 = providers(2);
    s.mmoClaim = claims(1);
    s.mmoClaim2 = claims(2);
    s.mmoClaimGroups = claimGroups(1);
    s.mmoClaimGroups2 = claimGroups(2);
    s.mmoTakenUp = takenUp(1);
    s.mmoTakenUp2 = takenUp(2);
    return s;
}

ClaimStatements ClaimStatements::forDataVersion(int dataVersion)
{
    ClaimStatements s = base();
    s.adjustToDataVersion(dataVersion);
    return s;
}

void ClaimStatements::adjustToDataVersion(int dataVersion)
{
    for (QStringList *claim : {&mmoClaim, &mmoClaim2}) {
        if (dataVersion > 23) {
            replaceLine(*claim, QStringLiteral(" pat.\"Middle Initial\" pMiddleInitial,"),
                        QStringLiteral(" pat.\"Middle Name\" pMiddleInitial,"));
            replaceLine(*claim, QStringLiteral(" gua.\"Middle Initial\" gMiddleInitial,"),
                        QStringLiteral(" gua.\"Middle Name\" gMiddleInitial,"));
        }
        if (dataVersion > 24) {
            insertAtThirdLine(*claim, {
                QStringLiteral(" cla.\"Diagnosis_Code5\","), QStringLiteral(" cla.\"Diagnosis_Code6\","),
                QStringLiteral(" cla.\"Diagnosis_Code7\","), QStringLiteral(" cla.\"Diagnosis_Code8\","),
                QStringLiteral(" cas.\"Treatment_Authorization_63a\","),
                QStringLiteral(" cas.\"Treatment_Authorization_63b\","),
                QStringLiteral(" cas.\"Treatment_Authorization_63c\","),
                QStringLiteral(" cas.\"Supervising_Provider_Type\","), QStringLiteral(" cas.\"Operating_Provider_Type\","),
                QStringLiteral(" cas.\"Operating_Provider\","), QStringLiteral(" cas.\"Other_Provider_Type\","),
                QStringLiteral(" cas.\"Other_Provider\","),
            });
        }
        if (dataVersion > 27) {
            insertAtThirdLine(*claim, {
                QStringLiteral(" cla.\"Claim Note\","), QStringLiteral(" cla.\"Note Reference Code\","),
                QStringLiteral(" cas.\"Contract Type Code\","), QStringLiteral(" cas.\"Contract Amount\","),
                QStringLiteral(" cas.\"Contract Percent\","), QStringLiteral(" cas.\"Contract Code\","),
                QStringLiteral(" cas.\"Terms Discount Percent\","),
                QStringLiteral(" cas.\"Contract Version Identifier\","),
            });
        }
    }
    if (dataVersion > 26) {
        replaceLine(mmoProvider, kGroupNpiLine, QString());
        replaceLine(mmoProvider2, kGroupNpiLine, QString());
        replaceLine(mmoInsurance, kPayorNumberCondition, QStringLiteral(" and (ins.\"PrimaryClaimsPayerID\" <> '' )"));
        replaceLine(mmoInsurance2, kPayorNumberCondition,
                    QStringLiteral(" and ((ins.\"PrimaryClaimsPayerID\" <> '') or (ins.\"SecondaryClaimsPayerID\" <> ''))"));
        replaceLine(mmoTakenUp, payerIdFound(kPayorNumberFound), payerIdFound(QStringLiteral("ins.\"PrimaryClaimsPayerID\" <> ''")));
        replaceLine(mmoTakenUp2, payerIdFound(kPayorNumberFound),
                    payerIdFound(QStringLiteral("(ins.\"PrimaryClaimsPayerID\" <> '' or ins.\"SecondaryClaimsPayerID\" <> '')")));
    }
}

QString ClaimStatements::listing() const
{
    QString out;
    const std::pair<const char *, const QStringList *> all[] = {
        {"mmoReceivers", &mmoReceivers}, {"mmoInsurance", &mmoInsurance}, {"mmoInsurance2", &mmoInsurance2},
        {"mmoProvider", &mmoProvider},   {"mmoProvider2", &mmoProvider2}, {"mmoClaim", &mmoClaim},
        {"mmoClaim2", &mmoClaim2},       {"mmoClaimGroups", &mmoClaimGroups}, {"mmoClaimGroups2", &mmoClaimGroups2},
        {"mmoTakenUp", &mmoTakenUp},     {"mmoTakenUp2", &mmoTakenUp2},
    };
    for (const auto &[name, lines] : all)
        out += QStringLiteral("-- %1\n").arg(QLatin1String(name)) + lines->join(QLatin1Char('\n')) + QLatin1Char('\n');
    return out;
}
