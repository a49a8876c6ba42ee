#pragma once

#include <QString>

#include <array>

namespace corvessa {

// The dial-up numbers of the clearinghouse bulletin boards and the clearinghouse code each selects.
// The numbers are outside parties' data: they live in the settings file "bbs-phones.ini" shipped beside
// the program (section [BBSPhoneTable], keys Phone1 to Phone26); the code of each position is fixed here.
class BBSPhoneTable {
public:
    static constexpr int Count = 26;
    // Positions whose numbers other parts of the program also recognise.
    static constexpr int CareVuPosition = 5;
    static constexpr int TrailBlazerPosition = 8;
    static constexpr int AvailityPosition = 25;

    // The table of the file beside the program; a missing file gives a table of empty numbers.
    static BBSPhoneTable shipped();
    static QString shippedPath();
    static BBSPhoneTable load(const QString &path);

    // The clearinghouse code of a position counted from 1, empty outside 1 to 26.
    static QString codeAt(int position);
    // The number (letters and digits only) at a position counted from 1, empty outside 1 to 26.
    QString numberAt(int position) const;
    // The code of the first entry whose number equals the phone reduced to its letters and digits.
    QString codeOf(const QString &phone) const;

private:
    std::array<QString, Count> numbers_;
};

}  // namespace corvessa
