#include "tools/make-demo-remittance/PracticeClaims.h"

#include "platform/db/Query.h"

using platform::Money;
using platform::db::Query;

namespace demo {

Money PracticeClaim::charged() const
{
    Money sum;
    for (const PracticeCharge &c : charges)
        sum += c.amount;
    return sum;
}

std::vector<PracticeClaim> PracticeClaims::claims(const QString &receiver, const QString &status, int limit)
{
    // Charges are the transaction types "A" to "H"; one row per charge, claims in number order.
    Query q(db_, QStringLiteral(
                     R"(SELECT c."Claim Number", c."Chart Number", c."Insurance Carrier 1", c."Insurance Carrier 2", )"
                     R"(c."Claim Status 1", p."Last Name" AS "PatientLast", p."First Name" AS "PatientFirst", )"
                     R"(k."Policy Number #1", d."Last Name" AS "ProviderLast", d."First Name" AS "ProviderFirst", )"
                     R"(d."National Provider Identifier", t."Entry Number", t."Date From", t."Date To", )"
                     R"(t."Procedure Code", t."Modifier 1", t."Modifier 2", t."Modifier 3", t."Modifier 4", t."Amount", )"
                     R"(t."Units", t."Insurance 1 Amount Paid", t."Adjustment Amount" )"
                     R"(FROM "MWCLA" c JOIN "MWTRN" t ON t."Claim Number" = c."Claim Number" )"
                     R"(LEFT JOIN "MWPAT" p ON p."Chart Number" = c."Chart Number" )"
                     R"(LEFT JOIN "MWCAS" k ON k."Case Number" = c."Case Number" )"
                     R"(LEFT JOIN "MWPHY" d ON d."Code" = c."Provider" )"
                     R"(WHERE c."EMC Receiver 1" = :rcv AND c."Claim Status 1" = :status )"
                     R"(AND t."Transaction Type" >= 'A' AND t."Transaction Type" <= 'H' )"
                     R"(ORDER BY c."Claim Number", t."Entry Number")"));
    q.bind(QStringLiteral(":rcv"), receiver).bind(QStringLiteral(":status"), status).exec();
    std::vector<PracticeClaim> out;
    while (q.next()) {
        const int number = q.integer(QStringLiteral("Claim Number"));
        if (out.empty() || out.back().claimNumber != number) {
            if (limit >= 0 && int(out.size()) == limit)
                break;
            PracticeClaim c;
            c.claimNumber = number;
            c.chart = q.text(QStringLiteral("Chart Number"));
            c.carrier = q.text(QStringLiteral("Insurance Carrier 1"));
            c.secondCarrier = q.text(QStringLiteral("Insurance Carrier 2"));
            c.status = q.text(QStringLiteral("Claim Status 1"));
            c.patientLast = q.text(QStringLiteral("PatientLast"));
            c.patientFirst = q.text(QStringLiteral("PatientFirst"));
            c.policyNumber = q.text(QStringLiteral("Policy Number #1"));
            c.providerLast = q.text(QStringLiteral("ProviderLast"));
            c.providerFirst = q.text(QStringLiteral("ProviderFirst"));
            c.providerNpi = q.text(QStringLiteral("National Provider Identifier"));
            out.push_back(std::move(c));
        }
        PracticeCharge charge;
        charge.entry = q.integer(QStringLiteral("Entry Number"));
        charge.from = q.date(QStringLiteral("Date From"));
        charge.to = q.date(QStringLiteral("Date To"));
        charge.procedure = q.text(QStringLiteral("Procedure Code"));
        for (int m = 0; m < 4; ++m)
            charge.modifiers[std::size_t(m)] = q.text(QStringLiteral("Modifier %1").arg(m + 1));
        charge.amount = q.money(QStringLiteral("Amount"));
        charge.units = std::max(1, int(q.value(QStringLiteral("Units")).toDouble()));
        charge.paid = -q.money(QStringLiteral("Insurance 1 Amount Paid"));
        charge.writeOff = -q.money(QStringLiteral("Adjustment Amount"));
        out.back().charges.push_back(std::move(charge));
    }
    return out;
}

QHash<QString, PracticeCarrier> PracticeClaims::carriers()
{
    Query q(db_, QStringLiteral(R"(SELECT "Code", "Name", "Street 1", "City", "State", "Zip Code", "EMC Payor Number", )"
                                R"("Type" FROM "MWINS")"));
    q.exec();
    QHash<QString, PracticeCarrier> out;
    while (q.next()) {
        PracticeCarrier c{q.text(QStringLiteral("Code")), q.text(QStringLiteral("Name")), q.text(QStringLiteral("Street 1")),
                          q.text(QStringLiteral("City")), q.text(QStringLiteral("State")), q.text(QStringLiteral("Zip Code")),
                          q.text(QStringLiteral("EMC Payor Number")), q.text(QStringLiteral("Type"))};
        out.insert(c.code, c);
    }
    return out;
}

PracticeInfo PracticeClaims::practice()
{
    Query q(db_, QStringLiteral(R"(SELECT "Practice Name", "Street 1", "City", "State", "Zip Code", "Federal Tax ID" FROM "MWPRA")"));
    q.exec();
    if (!q.next())
        return {};
    return {q.text(QStringLiteral("Practice Name")), q.text(QStringLiteral("Street 1")), q.text(QStringLiteral("City")),
            q.text(QStringLiteral("State")), q.text(QStringLiteral("Zip Code")), q.text(QStringLiteral("Federal Tax ID"))};
}

}  // namespace demo
