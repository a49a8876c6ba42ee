#pragma once

#include <QString>

#include <functional>

// Derives the run's ClearinghouseCode from the receiver row's "Extra 1" (where the clearinghouse
// presets keep the code) and, failing that, from its "Data Phone" (a bulletin-board number).
class ClearinghouseCodeRule {
public:
    // Outside parties' identifiers the rule recognises in "Extra 1".
    struct Identifiers {
        QString tmhpProductionInterchangeId;   // nine digits, "C21", "P"
        QString tmhpTestInterchangeId;         // the same with "T" in place of the final "P"
        QString p2plinkPhone;                  // ten digits
    };
    using PhoneLookup = std::function<QString(const QString &phone)>;

    // `phoneLookup` gives the code of a bulletin-board number (the shared phone table by default).
    explicit ClearinghouseCodeRule(Identifiers identifiers, PhoneLookup phoneLookup = {});

    // The first rule that holds, "Extra 1" compared exactly (case counts):
    // GATEWAYEDI, ENS, AVAILITY; TMHP when "Extra 1" is a non-empty piece of
    // "TMHP;<production ID>;<test ID>"; CAREVU, REALMED; P2PLINK for its phone number or its name;
    // GENERIC for "GENERIC" and "AMGP_TX"; ZIRMED, INGENIX, EMDEON, PRACTICEINSIGHT, TRAILBLAZER;
    // GENERIC for the whole codes "00820" and "03302"; otherwise the phone lookup of "Data Phone"
    // when it holds a letter or digit, else empty.
    QString derive(const QString &extra1, const QString &dataPhone) const;

private:
    Identifiers identifiers_;
    PhoneLookup phoneLookup_;
};
