#include "tools/make-demo-remittance/DemoRemittance.h"

#include "platform/db/Query.h"
#include "tools/make-demo-practice/SeededRandom.h"
#include "tools/make-demo-remittance/PracticeClaims.h"

#include <QDir>
#include <QMap>
#include <QStringList>

#include <algorithm>
#include <optional>

using platform::Money;

namespace demo {

namespace {

struct Adjustment {
    QString group, reason;
    Money amount;
};

struct LineAnswer {
    const PracticeCharge *charge = nullptr;
    Money charged, paid, allowed;
    std::vector<Adjustment> adjustments;
    QString remark;
};

struct ClaimAnswer {
    const PracticeClaim *claim = nullptr;
    QString status;   // CLP02
    QString icn;
    std::vector<LineAnswer> lines;
    bool forwarded = false;

    Money charged() const { return sum(&LineAnswer::charged); }
    Money paid() const { return sum(&LineAnswer::paid); }
    Money patientResponsibility() const
    {
        Money total;
        for (const LineAnswer &l : lines)
            for (const Adjustment &a : l.adjustments)
                if (a.group == QLatin1String("PR"))
                    total += a.amount;
        return total;
    }

private:
    Money sum(Money LineAnswer::*field) const
    {
        Money total;
        for (const LineAnswer &l : lines)
            total += l.*field;
        return total;
    }
};

enum class Outcome { Paid, Partial, Denied, Copay };

// `percent` of an amount of whole cents, rounded to whole cents.
Money share(Money amount, int percent)
{
    const std::int64_t cents = amount.units() / 100;
    return Money::fromCents((cents * percent + (cents >= 0 ? 50 : -50)) / 100);
}

QString amount(Money m) { return m.format(2); }

// A carrier the practice does not describe: its code stands for its name.
PracticeCarrier namedOnly(const QString &code)
{
    PracticeCarrier c;
    c.code = code;
    c.name = code;
    return c;
}

// Text from the practice made safe for an element: no separator of the interchange.
QString clean(const QString &text)
{
    QString out = text.toUpper();
    out.remove(QLatin1Char('*')).remove(QLatin1Char('~')).remove(QLatin1Char(':'));
    return out;
}

class Writer {
public:
    Writer(const DemoRemittanceOptions &options, const PracticeInfo &practice,
           const QHash<QString, PracticeCarrier> &carriers)
        : o_(options), practice_(practice), carriers_(carriers), random_(options.seed)
    {
    }

    // Decides how the payer answers one claim. The first three claims show a paid, a partly paid and a
    // denied claim, so a small remittance holds every kind.
    ClaimAnswer adjudicate(const PracticeClaim &claim, int position)
    {
        const int roll = random_.between(1, 100);
        Outcome outcome = position == 0 ? Outcome::Paid
                        : position == 1 ? Outcome::Partial
                        : position == 2 ? Outcome::Denied
                        : roll <= 55    ? Outcome::Paid
                        : roll <= 85    ? Outcome::Partial
                        : roll <= 93    ? Outcome::Denied
                                        : Outcome::Copay;
        ClaimAnswer answer;
        answer.claim = &claim;
        answer.icn = nextIcn();
        answer.status = QStringLiteral("1");
        const Money deductible = Money::fromCents(500 * random_.between(4, 20));
        bool first = true;
        for (const PracticeCharge &c : claim.charges) {
            LineAnswer line;
            line.charge = &c;
            line.charged = c.amount;
            if (outcome == Outcome::Denied) {
                line.adjustments.push_back({QStringLiteral("CO"), QStringLiteral("50"), c.amount});
                line.remark = QStringLiteral("N130");
            } else {
                line.allowed = share(c.amount, random_.between(65, 90));
                Money left = line.allowed;
                if (line.allowed < c.amount)
                    line.adjustments.push_back({QStringLiteral("CO"), QStringLiteral("45"), c.amount - line.allowed});
                if (outcome == Outcome::Partial) {
                    if (first) {
                        const Money d = std::min(deductible, left);
                        line.adjustments.push_back({QStringLiteral("PR"), QStringLiteral("1"), d});
                        left -= d;
                    }
                    const Money coinsurance = share(left, 20);
                    if (!coinsurance.isZero())
                        line.adjustments.push_back({QStringLiteral("PR"), QStringLiteral("2"), coinsurance});
                    left -= coinsurance;
                } else if (outcome == Outcome::Copay && first) {
                    const Money copay = std::min(Money::fromCents(2000), left);
                    line.adjustments.push_back({QStringLiteral("PR"), QStringLiteral("3"), copay});
                    left -= copay;
                }
                line.paid = left;
            }
            answer.lines.push_back(std::move(line));
            first = false;
        }
        if (outcome == Outcome::Denied)
            answer.status = QStringLiteral("4");
        else if (!claim.secondCarrier.isEmpty()) {
            answer.status = QStringLiteral("19");
            answer.forwarded = true;
        }
        return answer;
    }

    // The payer takes back the payment of a claim it paid earlier (status 22, every amount negated)
    // and pays it again, somewhat more (status 1).
    std::pair<ClaimAnswer, ClaimAnswer> reverseAndCorrect(const PracticeClaim &claim)
    {
        ClaimAnswer earlier;
        earlier.claim = &claim;
        earlier.status = QStringLiteral("1");
        for (const PracticeCharge &c : claim.charges) {
            LineAnswer line{&c, c.amount, c.paid, c.amount - c.writeOff, {}, {}};
            if (!c.writeOff.isZero())
                line.adjustments.push_back({QStringLiteral("CO"), QStringLiteral("45"), c.writeOff});
            const Money patient = c.amount - c.writeOff - c.paid;
            if (!patient.isZero())
                line.adjustments.push_back({QStringLiteral("PR"), QStringLiteral("2"), patient});
            earlier.lines.push_back(line);
        }
        ClaimAnswer reversal = earlier;
        reversal.status = QStringLiteral("22");
        reversal.icn = nextIcn();
        for (LineAnswer &l : reversal.lines) {
            l.charged = -l.charged;
            l.paid = -l.paid;
            l.allowed = -l.allowed;
            for (Adjustment &a : l.adjustments)
                a.amount = -a.amount;
        }
        ClaimAnswer correction = earlier;
        correction.icn = nextIcn();
        for (LineAnswer &l : correction.lines) {
            // The payer now pays a twentieth of the charge more, out of what it wrote off or left to the
            // patient before.
            Money extra = share(l.charged, 5);
            for (Adjustment &a : l.adjustments) {
                const Money take = std::min(extra, a.amount);
                a.amount -= take;
                l.paid += take;
                if (a.group == QLatin1String("CO"))
                    l.allowed += take;
                extra -= take;
            }
            std::erase_if(l.adjustments, [](const Adjustment &a) { return a.amount.isZero(); });
        }
        return {reversal, correction};
    }

    // One transaction set: the check of one carrier for its claims, with the provider adjustments.
    void writeSet(const QString &carrierCode, const std::vector<ClaimAnswer> &claims, bool providerAdjustments,
                  const QString &takebackIcn)
    {
        const PracticeCarrier carrier = carriers_.value(carrierCode, namedOnly(carrierCode));
        const QString control = QStringLiteral("%1").arg(++sets_, 4, 10, QLatin1Char('0'));
        QStringList body;
        Money paid;
        body << QStringLiteral("LX*1");
        for (const ClaimAnswer &c : claims) {
            writeClaim(body, c);
            paid += c.paid();
        }
        Money plbTotal;
        if (providerAdjustments) {
            const Money interest = -Money::fromCents(random_.between(25, 400));
            const Money takeback = Money::fromCents(500 * random_.between(2, 8));
            QString plb = QStringLiteral("PLB*%1*%2").arg(clean(practice_.taxId), o_.paymentDate.toString(QStringLiteral("yyyy")) + QStringLiteral("1231"));
            if (!takebackIcn.isEmpty() && paid - interest - takeback >= Money()) {
                plb += QStringLiteral("*WO:%1*%2").arg(takebackIcn, amount(takeback));
                plbTotal += takeback;
            }
            plb += QStringLiteral("*L6:INTEREST*%1").arg(amount(interest));
            plbTotal += interest;
            body << plb;
        }
        const Money payment = paid - plbTotal;
        payments_ += payment;
        claims_ += int(claims.size());

        const QString date = o_.paymentDate.toString(QStringLiteral("yyyyMMdd"));
        const QString payerTin = QStringLiteral("1%1").arg(random_.digits(9));
        QStringList head;
        head << QStringLiteral("ST*835*%1").arg(control);
        if (payment.isZero())
            head << QStringLiteral("BPR*H*0*C*NON************%1").arg(date);
        else
            head << QStringLiteral("BPR*I*%1*C*ACH*CCP*01*%2*DA*%3*%4**01*%5*DA*%6*%7")
                        .arg(amount(payment), random_.digits(9, true), random_.digits(10, true), payerTin,
                             random_.digits(9, true), random_.digits(10, true), date);
        head << QStringLiteral("TRN*1*%1*%2").arg(QStringLiteral("EFT") + random_.digits(9, true), payerTin)
             << QStringLiteral("DTM*405*%1").arg(o_.paymentDate.addDays(-2).toString(QStringLiteral("yyyyMMdd")))
             << QStringLiteral("N1*PR*%1*XV*%2").arg(clean(carrier.name), clean(carrier.payerId.isEmpty() ? carrier.code : carrier.payerId))
             << QStringLiteral("N3*%1").arg(clean(carrier.street.isEmpty() ? QStringLiteral("PO BOX 1") : carrier.street))
             << QStringLiteral("N4*%1*%2*%3").arg(clean(carrier.city), clean(carrier.state), clean(carrier.zip))
             << QStringLiteral("N1*PE*%1*FI*%2").arg(clean(practice_.name), clean(practice_.taxId))
             << QStringLiteral("N3*%1").arg(clean(practice_.street))
             << QStringLiteral("N4*%1*%2*%3").arg(clean(practice_.city), clean(practice_.state), clean(practice_.zip));
        text_ << head << body << QStringLiteral("SE*%1*%2").arg(head.size() + body.size() + 1).arg(control);
    }

    DemoRemittance finish(const QString &submitter)
    {
        const QString isa13 = QStringLiteral("%1").arg(o_.seed % 999999999 + 1, 9, 10, QLatin1Char('0'));
        const QString sender = QStringLiteral("DEMOPAYER");
        const QString receiver = clean(submitter).left(15);
        QStringList all;
        all << QStringLiteral("ISA*00*          *00*          *ZZ*%1*ZZ*%2*%3*1200*U*00401*%4*0*P*:")
                   .arg(sender.leftJustified(15), receiver.leftJustified(15), o_.paymentDate.toString(QStringLiteral("yyMMdd")), isa13)
            << QStringLiteral("GS*HP*%1*%2*%3*1200*1*X*004010X091A1").arg(sender, receiver, o_.paymentDate.toString(QStringLiteral("yyyyMMdd")))
            << text_ << QStringLiteral("GE*%1*1").arg(sets_) << QStringLiteral("IEA*1*%1").arg(isa13);
        DemoRemittance out;
        out.text = (all.join(QStringLiteral("~\n")) + QStringLiteral("~\n")).toLatin1();
        out.transactionSets = sets_;
        out.claims = claims_;
        out.payments = payments_;
        return out;
    }

private:
    QString nextIcn() { return QStringLiteral("%1%2").arg(o_.seed % 1000, 3, 10, QLatin1Char('0')).arg(++icns_, 10, 10, QLatin1Char('0')); }

    static QString filingIndicator(const PracticeCarrier &carrier)
    {
        if (carrier.type.contains(QLatin1String("Medicare"), Qt::CaseInsensitive))
            return QStringLiteral("MB");
        if (carrier.type.contains(QLatin1String("Medicaid"), Qt::CaseInsensitive))
            return QStringLiteral("MC");
        // Indemnity insurance: the 4010A1 835 lists no code for commercial insurance in general.
        return QStringLiteral("15");
    }

    void writeClaim(QStringList &out, const ClaimAnswer &c)
    {
        const PracticeClaim &claim = *c.claim;
        const PracticeCarrier carrier = carriers_.value(claim.carrier);
        out << QStringLiteral("CLP*%1*%2*%3*%4*%5*%6*%7")
                   .arg(clean(claim.patientControl()), c.status, amount(c.charged()), amount(c.paid()),
                        amount(c.patientResponsibility()), filingIndicator(carrier), c.icn)
            << QStringLiteral("NM1*QC*1*%1*%2****MI*%3").arg(clean(claim.patientLast), clean(claim.patientFirst),
                                                             clean(claim.policyNumber.isEmpty() ? claim.chart : claim.policyNumber));
        if (!claim.providerNpi.isEmpty())
            out << QStringLiteral("NM1*82*1*%1*%2****XX*%3").arg(clean(claim.providerLast), clean(claim.providerFirst), clean(claim.providerNpi));
        if (c.forwarded) {
            const PracticeCarrier second = carriers_.value(claim.secondCarrier, namedOnly(claim.secondCarrier));
            out << QStringLiteral("NM1*TT*2*%1*****PI*%2").arg(clean(second.name), clean(second.payerId.isEmpty() ? second.code : second.payerId));
        }
        if (!claim.charges.empty() && claim.charges.front().from.isValid())
            out << QStringLiteral("DTM*232*%1").arg(claim.charges.front().from.toString(QStringLiteral("yyyyMMdd")));
        for (const LineAnswer &l : c.lines) {
            const PracticeCharge &charge = *l.charge;
            QString procedure = QStringLiteral("HC:") + clean(charge.procedure);
            int lastModifier = 0;
            for (int m = 0; m < 4; ++m)
                if (!charge.modifiers[std::size_t(m)].isEmpty())
                    lastModifier = m + 1;
            for (int m = 0; m < lastModifier; ++m)
                procedure += QLatin1Char(':') + clean(charge.modifiers[std::size_t(m)]);
            out << QStringLiteral("SVC*%1*%2*%3**%4").arg(procedure, amount(l.charged), amount(l.paid)).arg(charge.units);
            if (charge.to.isValid() && charge.to != charge.from)
                out << QStringLiteral("DTM*150*%1").arg(charge.from.toString(QStringLiteral("yyyyMMdd")))
                    << QStringLiteral("DTM*151*%1").arg(charge.to.toString(QStringLiteral("yyyyMMdd")));
            else
                out << QStringLiteral("DTM*472*%1").arg(charge.from.toString(QStringLiteral("yyyyMMdd")));
            // One CAS per group: reason, amount and an empty quantity per adjustment (at most three here).
            QMap<QString, QStringList> byGroup;
            for (const Adjustment &a : l.adjustments)
                if (!a.amount.isZero())
                    byGroup[a.group] << a.reason << amount(a.amount) << QString();
            for (auto g = byGroup.begin(); g != byGroup.end(); ++g) {
                g->removeLast();
                out << QStringLiteral("CAS*%1*%2").arg(g.key(), g->join(QLatin1Char('*')));
            }
            out << QStringLiteral("REF*6R*%1").arg(charge.entry);
            if (!l.allowed.isZero())
                out << QStringLiteral("AMT*B6*%1").arg(amount(l.allowed));
            if (!l.remark.isEmpty())
                out << QStringLiteral("LQ*HE*%1").arg(l.remark);
        }
    }

    const DemoRemittanceOptions &o_;
    const PracticeInfo &practice_;
    const QHash<QString, PracticeCarrier> &carriers_;
    SeededRandom random_;
    QStringList text_;
    int sets_ = 0, claims_ = 0, icns_ = 0;
    Money payments_;
};

}  // namespace

DemoRemittance makeDemoRemittance(const DemoRemittanceOptions &options)
{
    const QString dictionary = QDir::cleanPath(options.dataFolder) + QStringLiteral("/MWDDF.ADD");
    if (!platform::db::Connection::practiceExists(dictionary))
        throw DemoRemittanceError(QStringLiteral("%1 holds no practice database (MWDDF.ADD).").arg(options.dataFolder).toStdString());
    platform::db::Connection db;
    try {
        db.openPractice(dictionary);
    } catch (const platform::db::Error &e) {
        throw DemoRemittanceError(e.message().toStdString());
    }
    return makeDemoRemittance(db, options);
}

DemoRemittance makeDemoRemittance(platform::db::Connection &db, const DemoRemittanceOptions &options)
{
    try {
        PracticeClaims practice(db);
        std::vector<PracticeClaim> answered = practice.claims(options.receiver, QStringLiteral("2"), options.claims);
        std::vector<PracticeClaim> paid = practice.claims(options.receiver, QStringLiteral("6"), -1);
        // The last paid claim is reversed and corrected; paid claims before it fill up a larger request.
        std::optional<PracticeClaim> reversed;
        if (!paid.empty()) {
            reversed = paid.back();
            paid.pop_back();
        }
        if (options.claims > int(answered.size())) {
            const std::size_t more = std::min(paid.size(), std::size_t(options.claims) - answered.size());
            answered.insert(answered.end(), paid.begin(), paid.begin() + std::ptrdiff_t(more));
        }
        if (options.claims > int(answered.size()))
            throw DemoRemittanceError(QStringLiteral("The practice has only %1 claims of receiver %2 that were sent; "
                                                     "make it with more claims.")
                                          .arg(answered.size()).arg(options.receiver).toStdString());
        if (answered.empty() && !reversed)
            throw DemoRemittanceError(QStringLiteral("The practice has no claim of receiver %1 that was sent.").arg(options.receiver).toStdString());

        const QHash<QString, PracticeCarrier> carriers = practice.carriers();
        const PracticeInfo info = practice.practice();
        Writer writer(options, info, carriers);

        QMap<QString, std::vector<ClaimAnswer>> byCarrier;
        const QString onlyPayer = answered.empty() ? (reversed ? reversed->carrier : QString()) : answered.front().carrier;
        int position = 0;
        for (const PracticeClaim &claim : answered)
            byCarrier[options.oneSet ? onlyPayer : claim.carrier].push_back(writer.adjudicate(claim, position++));
        QString specialCarrier = byCarrier.isEmpty() ? QString() : byCarrier.firstKey();
        QString takebackIcn;
        if (reversed) {
            auto [reversal, correction] = writer.reverseAndCorrect(*reversed);
            specialCarrier = options.oneSet ? onlyPayer : reversed->carrier;
            takebackIcn = reversal.icn;
            byCarrier[specialCarrier].push_back(std::move(reversal));
            byCarrier[specialCarrier].push_back(std::move(correction));
        }
        for (auto set = byCarrier.cbegin(); set != byCarrier.cend(); ++set)
            writer.writeSet(set.key(), set.value(), set.key() == specialCarrier, takebackIcn);

        platform::db::Query submitter(db, QStringLiteral(R"(SELECT "Submitter ID 1" FROM "MWECR" WHERE "Code" = :code)"));
        submitter.bind(QStringLiteral(":code"), options.receiver).exec();
        return writer.finish(submitter.next() ? submitter.text(QStringLiteral("Submitter ID 1")) : options.receiver);
    } catch (const platform::db::Error &e) {
        throw DemoRemittanceError(e.message().toStdString());
    }
}

}  // namespace demo
