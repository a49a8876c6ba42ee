/*
 * Supplies the fixed tables that demo data is drawn from: places, names, streets, diagnoses,
 * procedures, posting codes, insurance classes, carriers and specialties. Each table sits in a
 * function that builds it on the first call and then returns a constant reference to that one
 * copy, so callers share the entries and may keep references to them. Procedures and carriers can
 * also be looked up by code, and an unknown code throws. Entries are filled by position, so the
 * order of values in each row must follow the order of the type's fields. Carriers refer to
 * insurance classes by code, and nothing here checks that the class exists.
 */
#include "tools/make-demo-practice/ReferenceData.h"

#include <QStringList>

#include <stdexcept>

namespace demo::reference {

namespace {

using platform::Money;

// Turns one long literal into a list by cutting it at spaces. The compiler joins adjacent literals
// without a separator, so each line of a list except the last must end in a space: without it
// "TAYLOR " and "THOMAS" would become the single name TAYLORTHOMAS. An entry cannot contain a
// space itself, which is why the city names are not built this way. The text is read as Latin-1,
// so keep it to plain ASCII. An empty text gives an empty list.
std::vector<QString> words(const char *text)
{
    std::vector<QString> out;
    // Skipping empty parts means that a doubled or trailing space does no harm; otherwise it would
    // add an empty name. The split returns strings of its own, so they outlive the temporary text
    // they were cut from.
    for (const QString &w : QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts))
        out.push_back(w);
    return out;
}

// Combines whole dollars and cents into one amount in cents: dollars(9, 50) gives 950 and
// dollars(55) gives 5500. The cents are simply added, without a range check, so dollars(1, 150)
// gives 250, and with a negative whole part they count the other way: dollars(-9, 50) gives -850.
Money dollars(int whole, int cents = 0)
{
    // Widening before the multiplication keeps the product from overflowing int.
    return Money::fromCents(std::int64_t(whole) * 100 + cents);
}

}  // namespace

// Twelve places, all in Illinois. Springfield appears twice with different ZIP codes, so a city
// name does not identify an entry, and an even choice by position picks that city twice as often
// as any other.
const std::vector<Place> &localPlaces()
{
    // The language guarantees that this initialiser runs once, even if two threads make the first
    // call together. The same holds for the other tables below.
    static const std::vector<Place> places = {
        {QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62704")},
        {QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62702")},
        {QStringLiteral("Chatham"), QStringLiteral("IL"), QStringLiteral("62629")},
        {QStringLiteral("Rochester"), QStringLiteral("IL"), QStringLiteral("62563")},
        {QStringLiteral("Sherman"), QStringLiteral("IL"), QStringLiteral("62684")},
        {QStringLiteral("Petersburg"), QStringLiteral("IL"), QStringLiteral("62675")},
        {QStringLiteral("Auburn"), QStringLiteral("IL"), QStringLiteral("62615")},
        {QStringLiteral("Decatur"), QStringLiteral("IL"), QStringLiteral("62521")},
        {QStringLiteral("Jacksonville"), QStringLiteral("IL"), QStringLiteral("62650")},
        {QStringLiteral("Lincoln"), QStringLiteral("IL"), QStringLiteral("62656")},
        {QStringLiteral("Taylorville"), QStringLiteral("IL"), QStringLiteral("62568")},
        {QStringLiteral("Riverton"), QStringLiteral("IL"), QStringLiteral("62561")},
    };
    return places;
}

// Places outside Illinois, one for each state listed plus Washington, DC. No state appears twice,
// so unlike in localPlaces() the state alone identifies an entry; keep that in mind before adding
// a second city for a state.
const std::vector<Place> &otherPlaces()
{
    // ZIP codes are text, not numbers, because some begin with a zero: Boston's 02108 and
    // Hartford's 06103 would lose a digit as integers.
    static const std::vector<Place> places = {
        {QStringLiteral("Saint Louis"), QStringLiteral("MO"), QStringLiteral("63101")},
        {QStringLiteral("Indianapolis"), QStringLiteral("IN"), QStringLiteral("46204")},
        {QStringLiteral("Columbus"), QStringLiteral("OH"), QStringLiteral("43215")},
        {QStringLiteral("Madison"), QStringLiteral("WI"), QStringLiteral("53703")},
        {QStringLiteral("Des Moines"), QStringLiteral("IA"), QStringLiteral("50309")},
        {QStringLiteral("Lansing"), QStringLiteral("MI"), QStringLiteral("48933")},
        {QStringLiteral("Frankfort"), QStringLiteral("KY"), QStringLiteral("40601")},
        {QStringLiteral("Nashville"), QStringLiteral("TN"), QStringLiteral("37203")},
        {QStringLiteral("Austin"), QStringLiteral("TX"), QStringLiteral("78701")},
        {QStringLiteral("Denver"), QStringLiteral("CO"), QStringLiteral("80202")},
        {QStringLiteral("Phoenix"), QStringLiteral("AZ"), QStringLiteral("85004")},
        {QStringLiteral("Sacramento"), QStringLiteral("CA"), QStringLiteral("95814")},
        {QStringLiteral("Tallahassee"), QStringLiteral("FL"), QStringLiteral("32301")},
        {QStringLiteral("Atlanta"), QStringLiteral("GA"), QStringLiteral("30303")},
        {QStringLiteral("Raleigh"), QStringLiteral("NC"), QStringLiteral("27601")},
        {QStringLiteral("Richmond"), QStringLiteral("VA"), QStringLiteral("23219")},
        {QStringLiteral("Albany"), QStringLiteral("NY"), QStringLiteral("12207")},
        {QStringLiteral("Boston"), QStringLiteral("MA"), QStringLiteral("02108")},
        {QStringLiteral("Hartford"), QStringLiteral("CT"), QStringLiteral("06103")},
        {QStringLiteral("Salt Lake City"), QStringLiteral("UT"), QStringLiteral("84111")},
        {QStringLiteral("Olympia"), QStringLiteral("WA"), QStringLiteral("98501")},
        {QStringLiteral("Washington"), QStringLiteral("DC"), QStringLiteral("20001")},
    };
    return places;
}

// Surnames in capitals, without punctuation or spaces. Some, such as JAMES, THOMAS and SCOTT, are
// also in the male first names, so a combined name can repeat the same word. An entry has no key
// but its position, so a name inserted in the middle moves all the later ones; adding at the end
// leaves existing positions as they are.
const std::vector<QString> &lastNames()
{
    static const std::vector<QString> names = words(
        "SMITH JOHNSON WILLIAMS BROWN JONES MILLER DAVIS GARCIA RODRIGUEZ WILSON MARTINEZ ANDERSON TAYLOR "
        "THOMAS HERNANDEZ MOORE MARTIN JACKSON THOMPSON WHITE LOPEZ LEE GONZALEZ HARRIS CLARK LEWIS "
        "ROBINSON WALKER PEREZ HALL YOUNG ALLEN SANCHEZ WRIGHT KING SCOTT GREEN BAKER ADAMS NELSON HILL "
        "RAMIREZ CAMPBELL MITCHELL ROBERTS CARTER PHILLIPS EVANS TURNER TORRES PARKER COLLINS EDWARDS "
        "STEWART FLORES MORRIS NGUYEN MURPHY RIVERA COOK ROGERS MORGAN PETERSON COOPER REED BAILEY BELL "
        "GOMEZ KELLY HOWARD WARD COX DIAZ RICHARDSON WOOD WATSON BROOKS BENNETT GRAY JAMES REYES CRUZ "
        "HUGHES PRICE MYERS LONG FOSTER SANDERS ROSS MORALES POWELL SULLIVAN RUSSELL ORTIZ JENKINS "
        "GUTIERREZ PERRY BUTLER BARNES FISHER HENDERSON COLEMAN SIMMONS PATTERSON JORDAN REYNOLDS "
        "HAMILTON GRAHAM KIM GONZALES ALEXANDER RAMOS WALLACE GRIFFIN WEST COLE HAYES CHAVEZ GIBSON "
        "BRYANT ELLIS STEVENS MURRAY FORD MARSHALL OWENS MCDONALD HARRISON RUIZ KENNEDY WELLS ALVAREZ "
        "WOODS MENDOZA CASTILLO OLSON WEBB WASHINGTON TUCKER FREEMAN BURNS HENRY VASQUEZ SNYDER SIMPSON "
        "CRAWFORD JIMENEZ PORTER MASON SHAW GORDON WAGNER HUNTER ROMERO HICKS DIXON HUNT PALMER ROBERTSON "
        "BLACK HOLMES STONE MEYER BOYD MILLS WARREN FOX ROSE RICE MORENO SCHMIDT PATEL FERGUSON NICHOLS "
        "HERRERA MEDINA RYAN FERNANDEZ WEAVER DANIELS STEPHENS GARDNER PAYNE KELLEY DUNN PIERCE ARNOLD "
        "TRAN SPENCER PETERS HAWKINS GRANT HANSEN CASTRO HOFFMAN HART ELLIOTT CUNNINGHAM KNIGHT BRADLEY");
    return names;
}

// This list and the female one differ in length, 99 names here and 100 there, so an index has to
// be limited by the size of the list it is used on. The last valid index of the female list, 99,
// is already past the end of this one.
const std::vector<QString> &maleFirstNames()
{
    static const std::vector<QString> names = words(
        "JAMES JOHN ROBERT MICHAEL WILLIAM DAVID RICHARD JOSEPH THOMAS CHARLES CHRISTOPHER DANIEL MATTHEW "
        "ANTHONY MARK DONALD STEVEN PAUL ANDREW JOSHUA KENNETH KEVIN BRIAN GEORGE TIMOTHY RONALD EDWARD "
        "JASON JEFFREY RYAN JACOB GARY NICHOLAS ERIC JONATHAN STEPHEN LARRY JUSTIN SCOTT BRANDON BENJAMIN "
        "SAMUEL GREGORY FRANK ALEXANDER RAYMOND PATRICK JACK DENNIS JERRY TYLER AARON JOSE HENRY ADAM "
        "DOUGLAS NATHAN PETER ZACHARY KYLE WALTER HAROLD JEREMY ETHAN CARL KEITH ROGER GERALD CHRISTIAN "
        "TERRY SEAN ARTHUR AUSTIN NOAH LAWRENCE JESSE JOE BRYAN BILLY JORDAN ALBERT DYLAN BRUCE WILLIE "
        "GABRIEL ALAN JUAN LOGAN WAYNE RALPH ROY EUGENE RANDY VINCENT RUSSELL LOUIS PHILIP BOBBY JOHNNY");
    return names;
}

// Separate from the male names so that a caller can match the first name to the patient's sex. The
// lists carry no marker of their own: once a name has been taken out, nothing tells which list it
// came from.
const std::vector<QString> &femaleFirstNames()
{
    static const std::vector<QString> names = words(
        "MARY PATRICIA JENNIFER LINDA ELIZABETH BARBARA SUSAN JESSICA SARAH KAREN NANCY LISA BETTY "
        "MARGARET SANDRA ASHLEY KIMBERLY EMILY DONNA MICHELLE DOROTHY CAROL AMANDA MELISSA DEBORAH "
        "STEPHANIE REBECCA SHARON LAURA CYNTHIA KATHLEEN AMY SHIRLEY ANGELA HELEN ANNA BRENDA PAMELA "
        "NICOLE EMMA SAMANTHA KATHERINE CHRISTINE DEBRA RACHEL CATHERINE CAROLYN JANET RUTH MARIA "
        "HEATHER DIANE VIRGINIA JULIE JOYCE VICTORIA OLIVIA KELLY CHRISTINA LAUREN JOAN EVELYN JUDITH "
        "MEGAN CHERYL ANDREA HANNAH MARTHA JACQUELINE FRANCES GLORIA ANN TERESA KATHRYN SARA JANICE JEAN "
        "ALICE MADISON DORIS ABIGAIL JULIA JUDY GRACE DENISE AMBER MARILYN BEVERLY DANIELLE THERESA SOPHIA "
        "MARIE DIANA BRITTANY NATALIE ISABELLA CHARLOTTE ROSE ALEXIS KAYLA");
    return names;
}

// Holds only the name part of a street; the kind comes from streetKinds(). With 40 names and 9
// kinds there are 360 combinations, such as OAK AVE or OAK CT, before a house number is added.
// Names of two words would be cut apart by words().
const std::vector<QString> &streetNames()
{
    static const std::vector<QString> names = words(
        "MAIN OAK PINE MAPLE CEDAR ELM WASHINGTON LAKE HILL WALNUT SPRING NORTH RIDGE CHURCH MILL PARK "
        "JEFFERSON LINCOLN MADISON JACKSON FRANKLIN CHESTNUT MEADOW FOREST SUNSET WILLOW HICKORY DOGWOOD "
        "MONROE ADAMS PRAIRIE RIVER HIGHLAND COLLEGE GRAND CHERRY BIRCH ASPEN MAGNOLIA LAUREL");
    return names;
}

// Postal abbreviations without a full stop, to be placed after a street name. They are independent
// of the names, so any kind can follow any name.
const std::vector<QString> &streetKinds()
{
    static const std::vector<QString> kinds = words("ST AVE RD DR LN CT BLVD WAY PL");
    return kinds;
}

// ICD-9-CM codes, kept as text with their decimal point. The digits after the point are part of
// the code: "250.00" must not be shortened to "250", while "496" and "311" have no point at all.
// The V codes for examinations, vaccination and screening are mixed in with the illnesses. A row
// holds only a code and a description, so the table itself does not stop a child's check-up
// (V20.2) or a mammogram (V76.12) from being given to an unsuitable patient; the caller has to
// choose by age and sex.
const std::vector<Diagnosis> &diagnoses()
{
    static const std::vector<Diagnosis> list = {
        {QStringLiteral("401.9"), QStringLiteral("HYPERTENSION NOS")},
        {QStringLiteral("250.00"), QStringLiteral("DIABETES MELLITUS TYPE II")},
        {QStringLiteral("272.4"), QStringLiteral("HYPERLIPIDEMIA NEC/NOS")},
        {QStringLiteral("460"), QStringLiteral("ACUTE NASOPHARYNGITIS")},
        {QStringLiteral("465.9"), QStringLiteral("ACUTE URI NOS")},
        {QStringLiteral("466.0"), QStringLiteral("ACUTE BRONCHITIS")},
        {QStringLiteral("477.9"), QStringLiteral("ALLERGIC RHINITIS NOS")},
        {QStringLiteral("493.90"), QStringLiteral("ASTHMA NOS")},
        {QStringLiteral("496"), QStringLiteral("CHRONIC AIRWAY OBSTRUCTION NEC")},
        {QStringLiteral("530.81"), QStringLiteral("ESOPHAGEAL REFLUX")},
        {QStringLiteral("599.0"), QStringLiteral("URINARY TRACT INFECTION NOS")},
        {QStringLiteral("724.2"), QStringLiteral("LUMBAGO")},
        {QStringLiteral("719.46"), QStringLiteral("PAIN IN JOINT, LOWER LEG")},
        {QStringLiteral("729.5"), QStringLiteral("PAIN IN LIMB")},
        {QStringLiteral("780.79"), QStringLiteral("MALAISE AND FATIGUE NEC")},
        {QStringLiteral("784.0"), QStringLiteral("HEADACHE")},
        {QStringLiteral("786.2"), QStringLiteral("COUGH")},
        {QStringLiteral("786.50"), QStringLiteral("CHEST PAIN NOS")},
        {QStringLiteral("789.00"), QStringLiteral("ABDOMINAL PAIN, UNSPECIFIED SITE")},
        {QStringLiteral("311"), QStringLiteral("DEPRESSIVE DISORDER NEC")},
        {QStringLiteral("300.00"), QStringLiteral("ANXIETY STATE NOS")},
        {QStringLiteral("244.9"), QStringLiteral("HYPOTHYROIDISM NOS")},
        {QStringLiteral("285.9"), QStringLiteral("ANEMIA NOS")},
        {QStringLiteral("427.31"), QStringLiteral("ATRIAL FIBRILLATION")},
        {QStringLiteral("428.0"), QStringLiteral("CONGESTIVE HEART FAILURE NOS")},
        {QStringLiteral("414.01"), QStringLiteral("CORONARY ATHEROSCLEROSIS, NATIVE VESSEL")},
        {QStringLiteral("715.90"), QStringLiteral("OSTEOARTHROSIS NOS, UNSPECIFIED SITE")},
        {QStringLiteral("726.10"), QStringLiteral("ROTATOR CUFF SYNDROME NOS")},
        {QStringLiteral("845.00"), QStringLiteral("SPRAIN OF ANKLE NOS")},
        {QStringLiteral("847.0"), QStringLiteral("SPRAIN OF NECK")},
        {QStringLiteral("382.9"), QStringLiteral("OTITIS MEDIA NOS")},
        {QStringLiteral("462"), QStringLiteral("ACUTE PHARYNGITIS")},
        {QStringLiteral("692.9"), QStringLiteral("DERMATITIS NOS")},
        {QStringLiteral("278.00"), QStringLiteral("OBESITY NOS")},
        {QStringLiteral("V70.0"), QStringLiteral("ROUTINE MEDICAL EXAM")},
        {QStringLiteral("V20.2"), QStringLiteral("ROUTINE CHILD HEALTH CHECK")},
        {QStringLiteral("V04.81"), QStringLiteral("VACCINATION FOR INFLUENZA")},
        {QStringLiteral("V76.12"), QStringLiteral("SCREENING MAMMOGRAM NEC")},
    };
    return list;
}

// E codes say how an injury came about, not what the injury is, so they accompany a diagnosis and
// do not replace one: a neck sprain (847.0) after a traffic accident could carry E819.0 as its
// cause. Keeping them in a list of their own means that a pick from diagnoses() can never return
// one.
const std::vector<Diagnosis> &externalCauses()
{
    static const std::vector<Diagnosis> list = {
        {QStringLiteral("E819.0"), QStringLiteral("MOTOR VEHICLE TRAFFIC ACCIDENT, DRIVER")},
        {QStringLiteral("E885.9"), QStringLiteral("FALL FROM OTHER SLIPPING, TRIPPING OR STUMBLING")},
        {QStringLiteral("E927.0"), QStringLiteral("OVEREXERTION FROM SUDDEN STRENUOUS MOVEMENT")},
    };
    return list;
}

// Charges and billing details for each service. After code, description, charge and kind come four
// more values, among them a modifier such as "RT" or "QW" and then a four-digit revenue code; the
// last is a second amount, given only for 85025 ($9.50) and 80053 ($12.25). Modifier and revenue
// code are both text, so a value put one place too early or too late still compiles. Empty braces
// leave a value at its default. Revenue codes are text because their leading zero counts.
const std::vector<Procedure> &procedures()
{
    using K = ProcedureKind;
    // The kind is assigned by hand and does not follow from the code. The flu vaccine 90658 is a
    // Drug, while giving it, 90471, is a Procedure; T1015 looks like an ordinary procedure code
    // but is Institutional. A new row therefore needs its kind chosen deliberately, and its code
    // must be new, because the lookup below stops at the first match.
    static const std::vector<Procedure> list = {
        {QStringLiteral("99201"), QStringLiteral("NEW PATIENT OFFICE VISIT, LEVEL 1"), dollars(55), K::NewPatientVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99202"), QStringLiteral("NEW PATIENT OFFICE VISIT, LEVEL 2"), dollars(90), K::NewPatientVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99203"), QStringLiteral("NEW PATIENT OFFICE VISIT, LEVEL 3"), dollars(130), K::NewPatientVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99204"), QStringLiteral("NEW PATIENT OFFICE VISIT, LEVEL 4"), dollars(200), K::NewPatientVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99211"), QStringLiteral("OFFICE VISIT, LEVEL 1"), dollars(30), K::OfficeVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99212"), QStringLiteral("OFFICE VISIT, LEVEL 2"), dollars(55), K::OfficeVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99213"), QStringLiteral("OFFICE VISIT, LEVEL 3"), dollars(85), K::OfficeVisit, QStringLiteral("1"), {}, QStringLiteral("0510"), {}},
        {QStringLiteral("99214"), QStringLiteral("OFFICE VISIT, LEVEL 4"), dollars(125), K::OfficeVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99215"), QStringLiteral("OFFICE VISIT, LEVEL 5"), dollars(170), K::OfficeVisit, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99385"), QStringLiteral("PREVENTIVE VISIT, NEW, AGE 18-39"), dollars(180), K::Preventive, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99395"), QStringLiteral("PREVENTIVE VISIT, ESTABLISHED, AGE 18-39"), dollars(160), K::Preventive, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99396"), QStringLiteral("PREVENTIVE VISIT, ESTABLISHED, AGE 40-64"), dollars(175), K::Preventive, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99393"), QStringLiteral("PREVENTIVE VISIT, ESTABLISHED, AGE 5-11"), dollars(140), K::Preventive, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("93000"), QStringLiteral("ELECTROCARDIOGRAM, COMPLETE"), dollars(60), K::Test, QStringLiteral("5"), {}, QStringLiteral("0730"), {}},
        {QStringLiteral("81002"), QStringLiteral("URINALYSIS, NON-AUTOMATED"), dollars(12), K::Test, QStringLiteral("5"), QStringLiteral("QW"), {}, {}},
        {QStringLiteral("85025"), QStringLiteral("COMPLETE BLOOD COUNT W/ DIFF"), dollars(28), K::Test, QStringLiteral("5"), {}, QStringLiteral("0300"), dollars(9, 50)},
        {QStringLiteral("80053"), QStringLiteral("COMPREHENSIVE METABOLIC PANEL"), dollars(40), K::Test, QStringLiteral("5"), {}, QStringLiteral("0301"), dollars(12, 25)},
        {QStringLiteral("36415"), QStringLiteral("ROUTINE VENIPUNCTURE"), dollars(15), K::Test, QStringLiteral("5"), {}, QStringLiteral("0300"), {}},
        {QStringLiteral("71020"), QStringLiteral("CHEST X-RAY, TWO VIEWS"), dollars(95), K::Test, QStringLiteral("4"), {}, QStringLiteral("0324"), {}},
        {QStringLiteral("73560"), QStringLiteral("X-RAY EXAM OF KNEE, 1 OR 2 VIEWS"), dollars(80), K::Test, QStringLiteral("4"), QStringLiteral("RT"), {}, {}},
        {QStringLiteral("20610"), QStringLiteral("DRAIN/INJECT MAJOR JOINT"), dollars(110), K::Procedure, QStringLiteral("2"), QStringLiteral("LT"), {}, {}},
        {QStringLiteral("11100"), QStringLiteral("BIOPSY OF SKIN, SINGLE LESION"), dollars(120), K::Procedure, QStringLiteral("2"), {}, {}, {}},
        {QStringLiteral("17110"), QStringLiteral("DESTRUCTION OF BENIGN LESIONS, UP TO 14"), dollars(105), K::Procedure, QStringLiteral("2"), {}, {}, {}},
        {QStringLiteral("12001"), QStringLiteral("SIMPLE REPAIR OF WOUND, 2.5 CM OR LESS"), dollars(150), K::Procedure, QStringLiteral("2"), {}, {}, {}},
        {QStringLiteral("69210"), QStringLiteral("REMOVE IMPACTED EAR WAX"), dollars(60), K::Procedure, QStringLiteral("2"), {}, {}, {}},
        {QStringLiteral("94640"), QStringLiteral("AIRWAY INHALATION TREATMENT"), dollars(35), K::Procedure, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("97110"), QStringLiteral("THERAPEUTIC EXERCISES, EACH 15 MIN"), dollars(45), K::Procedure, QStringLiteral("1"), QStringLiteral("GP"), {}, {}},
        {QStringLiteral("90658"), QStringLiteral("FLU VACCINE, 3 YRS AND OLDER, IM"), dollars(25), K::Drug, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("90471"), QStringLiteral("IMMUNIZATION ADMINISTRATION"), dollars(20), K::Procedure, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("J1030"), QStringLiteral("METHYLPREDNISOLONE ACETATE 40 MG"), dollars(18), K::Drug, QStringLiteral("1"), {}, QStringLiteral("0636"), {}},
        {QStringLiteral("J3301"), QStringLiteral("TRIAMCINOLONE ACETONIDE, PER 10 MG"), dollars(12), K::Drug, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("J7613"), QStringLiteral("ALBUTEROL, INHALATION SOLUTION, 1 MG"), dollars(8), K::Drug, QStringLiteral("1"), {}, QStringLiteral("0636"), {}},
        {QStringLiteral("99221"), QStringLiteral("INITIAL HOSPITAL CARE, LEVEL 1"), dollars(140), K::Hospital, QStringLiteral("1"), {}, QStringLiteral("0510"), {}},
        {QStringLiteral("99231"), QStringLiteral("SUBSEQUENT HOSPITAL CARE, LEVEL 1"), dollars(75), K::Hospital, QStringLiteral("1"), {}, {}, {}},
        {QStringLiteral("99283"), QStringLiteral("EMERGENCY DEPARTMENT VISIT, LEVEL 3"), dollars(160), K::Emergency, QStringLiteral("1"), QStringLiteral("25"), QStringLiteral("0450"), {}},
        {QStringLiteral("A0428"), QStringLiteral("AMBULANCE SERVICE, BLS, NON-EMERGENCY"), dollars(420), K::Ambulance, QStringLiteral("9"), QStringLiteral("RH"), {}, {}},
        {QStringLiteral("A0425"), QStringLiteral("GROUND MILEAGE, PER STATUTE MILE"), dollars(9), K::Ambulance, QStringLiteral("9"), QStringLiteral("RH"), {}, {}},
        // Billed by revenue code alone: the code is the revenue code.
        {QStringLiteral("0120"), QStringLiteral("ROOM AND BOARD, SEMI-PRIVATE"), dollars(650), K::Institutional, QStringLiteral("9"), {}, QStringLiteral("0120"), {}},
        {QStringLiteral("0250"), QStringLiteral("PHARMACY, GENERAL"), dollars(45), K::Institutional, QStringLiteral("9"), {}, QStringLiteral("0250"), {}},
        {QStringLiteral("T1015"), QStringLiteral("CLINIC VISIT/ENCOUNTER, ALL-INCLUSIVE"), dollars(150), K::Institutional, QStringLiteral("1"), {}, QStringLiteral("0521"), {}},
        {QStringLiteral("RUA"), QStringLiteral("SKILLED NURSING ASSESSMENT RATE"), dollars(480), K::Institutional, QStringLiteral("9"), {}, QStringLiteral("0022"), {}},
    };
    return list;
}

// Searches the table from the start and returns a reference into it, not a copy. The comparison is
// exact and case-sensitive: "J1030" finds the injection with its $18 charge, while "j1030" throws.
// The cost grows with the table, which is of no concern at a few dozen rows.
const Procedure &procedure(const QString &code)
{
    for (const Procedure &p : procedures()) {
        if (p.code == code)
            return p;
    }
    // The function returns a reference, so it has no empty result to give back. Throwing stops the
    // run at the mistyped code and names it in the message, instead of letting a wrong charge into
    // the data.
    throw std::logic_error("unknown procedure code " + code.toStdString());
}

// Pairs each posting code with a one-letter type and a description. The letters differ from row to
// row, so a type leads back to a single code. Codes that have a named constant are entered through
// it, which keeps this table in step with other users of the constant; INSADJ is spelled out, so
// any other place that uses it must match this spelling.
const std::vector<PostingCode> &postingCodes()
{
    static const std::vector<PostingCode> list = {
        {PaymentCode, QStringLiteral("I"), QStringLiteral("INSURANCE PAYMENT")},
        {DeductibleCode, QStringLiteral("P"), QStringLiteral("INSURANCE DEDUCTIBLE")},
        {QStringLiteral("INSADJ"), QStringLiteral("S"), QStringLiteral("INSURANCE ADJUSTMENT")},
        {WriteOffCode, QStringLiteral("T"), QStringLiteral("INSURANCE WRITE-OFF")},
        {WithholdCode, QStringLiteral("U"), QStringLiteral("INSURANCE WITHHOLD")},
        {TakebackCode, QStringLiteral("V"), QStringLiteral("INSURANCE TAKEBACK")},
        {BillingNoteCode, QStringLiteral("H"), QStringLiteral("BILLING NOTE")},
    };
    return list;
}

// The codes "1" to "6" are what the fifth value of each carrier refers to: MCR01 has "1" and so
// belongs to MEDICARE. Each class has at least one carrier. Renumbering a class means changing the
// carriers with it, because the link is plain text.
const std::vector<InsuranceClass> &insuranceClasses()
{
    static const std::vector<InsuranceClass> list = {
        {QStringLiteral("1"), QStringLiteral("MEDICARE")},
        {QStringLiteral("2"), QStringLiteral("MEDICAID")},
        {QStringLiteral("3"), QStringLiteral("COMMERCIAL")},
        {QStringLiteral("4"), QStringLiteral("BLUE CROSS BLUE SHIELD")},
        {QStringLiteral("5"), QStringLiteral("GOVERNMENT")},
        {QStringLiteral("6"), QStringLiteral("PROPERTY AND CASUALTY")},
    };
    return list;
}

// The payers of the demo practice, each with its plan, class, coverage kind and mailing address.
// Class and coverage kind are separate groupings and neither can be derived from the other: MGP01
// and AET01 share class "3" but are Medigap and Commercial, WCP01 and AUT01 share class "6" but
// are WorkersComp and Auto, and BCB01 is Commercial although its class is "4". A new carrier needs
// both set.
const std::vector<Carrier> &carriers()
{
    using C = CoverageKind;
    // Used by both BCB01 and WCP01. It has to stand before the list, because function-local
    // statics are initialised in the order in which control reaches them and the list reads this
    // one.
    static const Place chicago{QStringLiteral("Chicago"), QStringLiteral("IL"), QStringLiteral("60601")};
    // Addresses are written out here and not taken from the place tables, since payers use ZIP
    // codes of their own: ILLINOIS MEDICAID has Springfield 62794, which localPlaces() does not
    // contain, and MEDICARE PART B has Indianapolis 46206, where otherPlaces() has 46204.
    static const std::vector<Carrier> list = {
        {QStringLiteral("MCR01"), QStringLiteral("MEDICARE PART B"), QStringLiteral("MEDICARE PART B"), QStringLiteral("Medicare"),
         QStringLiteral("1"), QStringLiteral("00952"), C::Medicare, 62,
         {QStringLiteral("Indianapolis"), QStringLiteral("IN"), QStringLiteral("46206")}, QStringLiteral("PO BOX 7078")},
        {QStringLiteral("MGP01"), QStringLiteral("PRAIRIE MUTUAL MEDIGAP"), QStringLiteral("MEDICARE SUPPLEMENT PLAN F"), QStringLiteral("Other"),
         QStringLiteral("3"), QStringLiteral("61125"), C::Medigap, 100,
         {QStringLiteral("Omaha"), QStringLiteral("NE"), QStringLiteral("68175")}, QStringLiteral("PO BOX 31716")},
        {QStringLiteral("MCD01"), QStringLiteral("ILLINOIS MEDICAID"), QStringLiteral("MEDICAL ASSISTANCE"), QStringLiteral("Medicaid"),
         QStringLiteral("2"), QStringLiteral("77010"), C::Medicaid, 48,
         {QStringLiteral("Springfield"), QStringLiteral("IL"), QStringLiteral("62794")}, QStringLiteral("PO BOX 19105")},
        {QStringLiteral("BCB01"), QStringLiteral("BLUE CROSS BLUE SHIELD OF ILLINOIS"), QStringLiteral("BLUE CHOICE PPO"), QStringLiteral("Blue Cross/Shield"),
         QStringLiteral("4"), QStringLiteral("00621"), C::Commercial, 72, chicago, QStringLiteral("300 E RANDOLPH ST")},
        {QStringLiteral("AET01"), QStringLiteral("AETNA"), QStringLiteral("AETNA OPEN ACCESS"), QStringLiteral("PPO"),
         QStringLiteral("3"), QStringLiteral("60054"), C::Commercial, 70,
         {QStringLiteral("Lexington"), QStringLiteral("KY"), QStringLiteral("40512")}, QStringLiteral("PO BOX 14079")},
        {QStringLiteral("UHC01"), QStringLiteral("UNITED HEALTHCARE"), QStringLiteral("CHOICE PLUS"), QStringLiteral("HMO"),
         QStringLiteral("3"), QStringLiteral("87726"), C::Commercial, 68,
         {QStringLiteral("Salt Lake City"), QStringLiteral("UT"), QStringLiteral("84130")}, QStringLiteral("PO BOX 30555")},
        {QStringLiteral("CIG01"), QStringLiteral("CIGNA"), QStringLiteral("CIGNA OPEN ACCESS PLUS"), QStringLiteral("PPO"),
         QStringLiteral("3"), QStringLiteral("62308"), C::Commercial, 71,
         {QStringLiteral("Chattanooga"), QStringLiteral("TN"), QStringLiteral("37422")}, QStringLiteral("PO BOX 182223")},
        {QStringLiteral("HUM01"), QStringLiteral("HUMANA"), QStringLiteral("HUMANA GOLD PLUS"), QStringLiteral("HMO"),
         QStringLiteral("3"), QStringLiteral("61101"), C::Commercial, 66,
         {QStringLiteral("Louisville"), QStringLiteral("KY"), QStringLiteral("40201")}, QStringLiteral("PO BOX 14601")},
        {QStringLiteral("TRI01"), QStringLiteral("TRICARE NORTH REGION"), QStringLiteral("TRICARE PRIME"), QStringLiteral("Tricare/Champus"),
         QStringLiteral("5"), QStringLiteral("99726"), C::Tricare, 60,
         {QStringLiteral("Columbia"), QStringLiteral("SC"), QStringLiteral("29202")}, QStringLiteral("PO BOX 7890")},
        {QStringLiteral("WCP01"), QStringLiteral("HEARTLAND WORKERS COMP MUTUAL"), QStringLiteral("WORKERS COMPENSATION"), QStringLiteral("Worker's Comp"),
         QStringLiteral("6"), QStringLiteral("WC001"), C::WorkersComp, 85, chicago, QStringLiteral("200 W ADAMS ST")},
        {QStringLiteral("AUT01"), QStringLiteral("PRAIRIE STATE AUTO INSURANCE"), QStringLiteral("PERSONAL INJURY PROTECTION"), QStringLiteral("Other"),
         QStringLiteral("6"), QStringLiteral("AUT99"), C::Auto, 90,
         {QStringLiteral("Bloomington"), QStringLiteral("IL"), QStringLiteral("61710")}, QStringLiteral("1 STATE FARM PLZ")},
    };
    return list;
}

// Works like procedure(): the first exact match wins, and the reference points into the shared
// table. carrier("MCR01") gives the Medicare row; a carrier's name or a lower-case code finds
// nothing and throws.
const Carrier &carrier(const QString &code)
{
    for (const Carrier &c : carriers()) {
        if (c.code == code)
            return c;
    }
    // A logic_error marks the unknown code as a mistake in the calling code, not as a condition to
    // recover from.
    throw std::logic_error("unknown carrier " + code.toStdString());
}

// Links a three-digit specialty code to a ten-character provider taxonomy code and a name. Both
// codes are text: "008" would lose its zeros as a number, and taxonomy codes contain letters. The
// rows are not sorted by code, FAMILY PRACTICE (008) coming first and GENERAL PRACTICE (001) near
// the end, so a search must go through the whole list and cannot rely on order.
const std::vector<Specialty> &specialties()
{
    static const std::vector<Specialty> list = {
        {QStringLiteral("008"), QStringLiteral("207Q00000X"), QStringLiteral("FAMILY PRACTICE")},
        {QStringLiteral("011"), QStringLiteral("207R00000X"), QStringLiteral("INTERNAL MEDICINE")},
        {QStringLiteral("037"), QStringLiteral("208000000X"), QStringLiteral("PEDIATRICS")},
        {QStringLiteral("020"), QStringLiteral("207X00000X"), QStringLiteral("ORTHOPEDIC SURGERY")},
        {QStringLiteral("006"), QStringLiteral("207RC0000X"), QStringLiteral("CARDIOLOGY")},
        {QStringLiteral("065"), QStringLiteral("225100000X"), QStringLiteral("PHYSICAL THERAPY")},
        {QStringLiteral("030"), QStringLiteral("2085R0202X"), QStringLiteral("DIAGNOSTIC RADIOLOGY")},
        {QStringLiteral("001"), QStringLiteral("208D00000X"), QStringLiteral("GENERAL PRACTICE")},
        {QStringLiteral("093"), QStringLiteral("207P00000X"), QStringLiteral("EMERGENCY MEDICINE")},
    };
    return list;
}

}  // namespace demo::reference
