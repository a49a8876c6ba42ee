#pragma once

#include <QString>

// The practice's choices of how its 837 files are built, as the Claim Options window holds them.
// The window stores them in the receiver's options file; the build takes a copy at its start, and
// the loop writers read them from that copy. Defaults are those of a first start without a file.
struct ClaimOptions {
    // General Setup
    int claimTypeDefault = 0;          // rgClaimTypeDefault: 0 professional, 1 institutional
    int verificationReportStyle = 0;   // rgVerRptStyle: 0 detail, 1 summary
    bool showFilters = false;          // cbShowFilters (stored only)

    // Institutional
    QString medicareBundleCode;        // EDTCAREHCPC
    QString medicaidBundleCode;        // EDTCAIDHCPC
    QString defaultTypeOfBill;         // edtTypOfBill
    bool thcic = false;                // cbTHCIC: the claim selection drops its status condition

    // Ambulance
    bool useAmbulance = false;         // chkAmbulance
    int ambulanceSource = 0;           // rbAmbulance: 0 case custom data (MWCCD), 1 patient custom data (MWCPD)

    // Advanced Setup
    bool npiOnly = true;               // cbNPIONLY
    bool buildOnly = false;            // cbBuildOnly
    bool advancedHeaders = false;      // cbAdvHeaders
    QString interchangeQualifier = QStringLiteral("ZZ");   // cmbIQualifier's text
    bool useClassName = false;         // cbUseClassName
    bool useInsClassName = false;      // cbUseInsClassName
    bool ignorePractice = false;       // cbIgnorePract
    bool send2010AB = false;           // cbSend2010AB
    bool chartOnly = false;            // cbChartOnly
    bool ignoreProvider = false;       // cbIgnoreProv
    bool claimFacility = false;        // cbClaimFacility
    QString taxIdPayers;               // edtTaxIDex
    QString overagePayerIds;           // edtOveragePayerIds

    // Versions 11 to 15
    bool useGroup = false;             // cbUseGroup
    bool orderingProvider = false;     // cbOrderingProv
    QString loop2010AATaxonomyPayers;  // edtLoop2010AATaxonomy
    QString groupExPayers;             // edtGroupEx
    QString epsdtPayers2310B;          // edtEPSDTPayers2310B
    QString force2310BPayers;          // edtForce2310B
    QString force2310ExPayers;         // edtForce2310Ex

    // The longest texts the window's edits take: a bundle code of 10 characters, a type of bill of 3.
    static constexpr int BundleCodeLength = 10;
    static constexpr int TypeOfBillLength = 3;
    // Cuts the texts above to those lengths, as the window did on load: a longer, hand-edited value in
    // the options file never reaches the build.
    void cutToEditLengths();

    // The items of cmbIQualifier ("Interchange ID Qualifier (ISA07)"), the first being the default.
    static const QStringList &interchangeQualifiers();

    // The default texts of the six payer-ID lists ("Defaults" puts them back into empty lists).
    static QString defaultLoop2010AATaxonomyPayers();
    static QString defaultGroupExPayers();
    static QString defaultEpsdtPayers2310B();
    static QString defaultForce2310BPayers();
    static QString defaultForce2310ExPayers();
    static QString defaultTaxIdPayers();

    // The options of a first start: the values above with the six payer lists at their defaults.
    static ClaimOptions defaults();
    // "Defaults": each payer list that is empty gets its default text; a list with any text stays.
    void restoreEmptyPayerLists();

    // Ambulance data come from the case's custom data (chkAmbulance on, "Use Custom Case").
    bool ambulanceFromCase() const { return useAmbulance && ambulanceSource == 0; }

    bool operator==(const ClaimOptions &) const = default;
};

// A payer-ID list is a text of IDs each enclosed in ";": an ID is on it when ";" + ID + ";" occurs.
bool isOnPayerList(const QString &list, const QString &payerId);
