#include "claims/loops/UsStates.h"

bool isUsState(const QString &state)
{
    static const QString kStates = QStringLiteral(
        ";AE;AL;AK;AZ;AR;AS;CA;CO;CT;DE;DC;FL;FM;GA;GU;HI;ID;IL;IN;IA;KS;KY;LA;ME;MD;MA;MH;MI;MN;MS;MO;MP;MT;NE;NV;"
        "NH;NJ;NM;NY;NC;ND;OH;OK;OR;PA;PR;RI;SC;SD;TN;TX;UT;VT;VA;WA;WV;WI;WY;VI;");
    return !state.isEmpty() && kStates.contains(QLatin1Char(';') + state.toUpper() + QLatin1Char(';'));
}
