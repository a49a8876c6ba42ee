#pragma once

#include <QStringList>

// The statements of the claim selection, one clause per line, as the build composes them: the
// receivers of this program, the payers, billing providers and claims of one receiver, each in a
// primary form (the claims' first carrier) and a secondary form (their second carrier, after the
// first has answered). This is a store of statement text: the build appends condition lines to copies
// of it and binds every value (ClaimSelection).
//
// The practice database's layout changes with its data version, and so do the statements:
//   above 23  the middle name replaces the middle initial of patient and insured;
//   above 24  the claims add the diagnoses 5 to 8, the treatment authorisations and the supervising,
//             operating and other providers of the case;
//   above 26  the payers are selected by their claims payer IDs instead of the EMC payor number, and
//             the providers no longer read the group NPI from the provider class;
//   above 27  the claims add the claim note and the case's contract data.
// New claim columns are inserted at the third line, so the later insertions come first.
struct ClaimStatements {
    QStringList mmoReceivers;   // parameter :prog
    QStringList mmoInsurance;   // parameter :rec
    QStringList mmoInsurance2;
    QStringList mmoProvider;    // parameters :insurance, :rec
    QStringList mmoProvider2;
    QStringList mmoClaim;       // parameters :rec, :insurance, :prov
    QStringList mmoClaim2;
    // The claim number, carrier ("Carrier") and provider of every claim of a receiver (parameter :rec)
    // before the other conditions of the claim statements: read once per receiver, so each batch of
    // the claim statement names its claims by number instead of running over the receiver's claims.
    QStringList mmoClaimGroups;
    QStringList mmoClaimGroups2;
    // Every claim the selection takes up for a receiver (parameter :rec), joined to the rows the
    // claim statements need with outer joins, so a claim whose case, patient, insured, carrier,
    // payer ID or provider is missing still comes back, with that column null or 0: the build names
    // such a claim instead of leaving it out without a word. A secondary claim waiting for the first
    // carrier's answer (no MWERC row) is taken up too, with "PrimaryAnswerFound" 0.
    QStringList mmoTakenUp;
    QStringList mmoTakenUp2;

    // The statements of a practice database of `dataVersion`.
    static ClaimStatements forDataVersion(int dataVersion);

    // The statements of the oldest layout, before any adjustment.
    static ClaimStatements base();
    void adjustToDataVersion(int dataVersion);

    // Every statement with its name, for comparing one version's statements as a whole.
    QString listing() const;
};
