#pragma once

#include "platform/db/Connection.h"
#include "remittance/review/EraReviewOptions.h"

#include <QString>
#include <QStringList>

#include <functional>

class ProgressReporter;

// The review of one remittance in its working tables, as the posting window runs it: the carrier
// chosen for the remittance, the remittance's rules brought up to date from the stored defaults, the
// adjustment list where the user may change them, and the review itself (EraClaimMatcher), whose
// verdicts go into the working tables in one transaction. The one write to the practice database is
// the crossover flag of the cases of primary claims, when the carrier's options ask for it.
class EraReview {
public:
    struct Connections {
        platform::db::Connection &work;       // the remittance's work folder
        platform::db::Connection &own;        // APADJS, APREMS, InsuranceCodes
        platform::db::Connection &practice;   // the practice database
    };
    // The carrier's posting options, read when the review starts (after the adjustment list, where
    // they may have changed). By default the carrier's InsuranceCodes row.
    using InsuranceOptionsSource = std::function<EraInsuranceOptions(const QString &carrier)>;

    EraReview(Connections connections, EraReviewOptions options, InsuranceOptionsSource insuranceOptions = {});

    // How the adjustment list was left: review, review and post at once, or neither.
    enum class Choice { Review, ReviewAndPost, Cancel };

    struct Summary {
        int claims = 0, postableClaims = 0;
        int lines = 0, postableLines = 0;
        int crossovers = 0;   // cases whose crossover flag was set
        int reversalsWithoutTakebackCode = 0;
        QStringList notes;    // what the user should know and fix, one line each
    };

    struct Outcome {
        Choice choice = Choice::Cancel;
        bool reviewed = false;
        QString message;   // for the user, when nothing was reviewed because of a problem
        Summary summary;
    };

    // The carrier the user chose for the remittance. When it differs from the one the remittance has,
    // it is stamped on the header and on every row that carries one, and the remittance's rules start
    // again from that carrier's defaults, as a fresh read would give them. Returns "Could not find
    // specified insurance code. " and the code when the practice has no such carrier or the remittance
    // has no header (nothing is written then); empty when all is well.
    QString useCarrier(const QString &code);

    // Runs a step of the review where the caller wants it (the program: in the practice's posting
    // turn); returns why it did not run it, empty when it did.
    using StepRunner = std::function<QString(const std::function<void()> &step)>;

    // Brings the rules up to date, lets the user see them in the adjustment list (`adjustmentList`,
    // unless `skipDialog`) and reviews on Review or ReviewAndPost. A remittance without a carrier is
    // left alone; a carrier the practice does not know gives "You must select an Insurance Company.".
    // Through `inStep` (when given) run what writes (the rules brought up to date, the review): in one
    // step without the list, else in one step before it and one after, the list waiting for the user
    // between them. What inStep refuses is the outcome's message, nothing reviewed.
    Outcome showAdjustments(bool skipDialog, const std::function<Choice()> &adjustmentList,
                            ProgressReporter *progress = nullptr, const StepRunner &inStep = {});

    // The remittance's rules: its carrier stamped on them, and every adjustment rule without a practice
    // code given the stored default of its group and reason, every remark rule its stored zero-payment
    // flag. One transaction.
    void refreshRules(const QString &carrier);

    // The review alone. Throws platform::db::Error (nothing of the review is written then).
    Summary review(ProgressReporter *progress = nullptr);

private:
    Connections db_;
    EraReviewOptions options_;
    InsuranceOptionsSource insuranceOptions_;
};
