#pragma once

#include "platform/db/Connection.h"
#include "reports/index/EdiFilesStore.h"
#include "reports/rejections/ClaimPosting.h"
#include "reports/rejections/RejectionPoster.h"

#include <QString>
#include <QStringList>

// The processing commands of the reports window: the rejections a report carries are posted onto
// the practice's claims (each report in one transaction), and the report is marked processed.
// Nothing here asks the user: each call returns what to tell.
class ReportProcessing {
public:
    struct Outcome {
        QStringList messages;         // to show, in order
        QStringList viewLines;        // lines the report view gets after the report
        RejectionPoster::Result posted;
        bool handled = false;         // the report was of a kind this command processes

        Outcome &operator+=(const Outcome &other);
    };

    // `reports`: the reports folder's tables; `practice`: the practice database; `reportsFolder` ends
    // with "/".
    ReportProcessing(platform::db::Connection &reports, platform::db::Connection &practice, QString reportsFolder,
                     QString clearinghouseCode);

    // ProcessRejects then CheckRejects: a CareVu report (its first line names CareVu) read into an
    // emptied Rejectionstmp and posted; a report that is not a CareVu RSP report of Type 10 is told
    // so. The report is marked processed.
    Outcome processCareVu(const QString &fileName);
    // ProcessRejectsIBR, ProcessRejectsEBR or ProcessRejectsDPR on an Availity report by its kind,
    // or "Could not find " + its path; the report is marked processed either way.
    Outcome processAvaility(const EdiFilesStore::Row &row);
    // "Process Selected 997": the rejections of a 997 (or TA1) on the claims of the 837s it names;
    // marked processed, also after a failure. Other kinds: nothing.
    Outcome processAcknowledgment(const EdiFilesStore::Row &row);

    // "Process this report" without its question (the window asks before a CareVu report).
    Outcome processThis(const EdiFilesStore::Row &row);
    // One row of "Process all unprocessed reports": as processThis, CareVu reports without asking;
    // the row is marked processed.
    Outcome processUnprocessed(const EdiFilesStore::Row &row);

    // Whether "Process this report" asks before processing the row (a CareVu RSP report).
    bool asksBeforeProcessing(const EdiFilesStore::Row &row) const;
    // Whether the row is an Availity report posted directly.
    bool isAvailityReport(const EdiFilesStore::Row &row) const;

    // "List 837 Claims": the claim maps of a 997's claim files for the view, nothing posted.
    Outcome claimListing(const EdiFilesStore::Row &row);

    // What the user is told at the end of a command that posted `posted`; empty when nothing is to
    // be told.
    static QStringList closingMessages(const RejectionPoster::Result &posted);

private:
    // Posts the plan in one transaction; a failure is told and posts nothing.
    void post(const rejections::RejectionPlan &plan, const QString &fileName, Outcome &out);
    void markProcessed(const QString &fileName, Outcome &out);
    rejections::RejectionPlan acknowledgmentPlan(const EdiFilesStore::Row &row, Outcome &out);

    platform::db::Connection &reports_;
    platform::db::Connection &practice_;
    QString reportsFolder_;
    QString clearinghouseCode_;
};
