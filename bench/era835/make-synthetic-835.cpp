// make-synthetic-835 --claims N [--seed S] [--sets K] [--out FILE]: writes a synthetic, valid 4010A1 835
// interchange with N claims spread over K transaction sets (one check each), the same bytes for the same
// arguments. Every claim balances: each line's charge is its payment plus its adjustments, each claim's
// charge and payment are the sums of its lines', and each BPR02 is the sum of the set's claim payments
// less its provider adjustments. Amounts are whole cents.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A small generator whose output is fixed by its seed on every platform (splitmix64).
class Seeded {
public:
    explicit Seeded(std::uint64_t seed) : state_(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    long below(long n) { return long(next() % std::uint64_t(n)); }

private:
    std::uint64_t state_;
};

std::string cents(long c)
{
    std::string sign = c < 0 ? "-" : "";
    c = c < 0 ? -c : c;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%ld.%02ld", c / 100, c % 100);
    return sign + buf;
}

std::string digits(long n, int width)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%0*ld", width, n);
    return buf;
}

const char *const kLast[] = {"SMITH", "JOHNSON", "WILLIAMS", "BROWN", "JONES", "GARCIA", "MILLER", "DAVIS"};
const char *const kFirst[] = {"MARY", "JAMES", "LINDA", "ROBERT", "PATRICIA", "JOHN", "JENNIFER", "MICHAEL"};
const char *const kCodes[] = {"99213", "99214", "99203", "71020", "80053", "85025", "93000", "36415"};

struct Set {
    std::string body;
    int segments = 0;
    long paid = 0;
    void add(const std::string &segment)
    {
        body += segment;
        body += "~\n";
        ++segments;
    }
};

void writeClaim(Set &set, Seeded &rnd, long number)
{
    const int lines = 1 + int(rnd.below(3));
    long charged = 0, paid = 0;
    Set lineSet;
    for (int l = 0; l < lines; ++l) {
        const long charge = 2000 + rnd.below(48000);
        const long contractual = charge * (10 + rnd.below(30)) / 100;
        const long coinsurance = (charge - contractual) * rnd.below(3) * 10 / 100;
        const long linePaid = charge - contractual - coinsurance;
        charged += charge;
        paid += linePaid;
        lineSet.add("SVC*HC:" + std::string(kCodes[rnd.below(8)]) + (rnd.below(4) == 0 ? ":25" : "") + "*"
                    + cents(charge) + "*" + cents(linePaid) + "**1");
        lineSet.add("DTM*472*2024" + digits(1 + rnd.below(12), 2) + digits(1 + rnd.below(28), 2));
        lineSet.add("CAS*CO*45*" + cents(contractual));
        if (coinsurance)
            lineSet.add("CAS*PR*2*" + cents(coinsurance));
        lineSet.add("REF*6R*" + std::to_string(100000 + number * 3 + l));
        lineSet.add("AMT*B6*" + cents(charge - contractual));
        if (rnd.below(5) == 0)
            lineSet.add("LQ*HE*N" + std::to_string(100 + rnd.below(50)));
    }
    const std::string chart = std::string(kLast[rnd.below(8)]).substr(0, 4) + digits(number % 10000, 4);
    set.add("CLP*" + chart + "0" + std::to_string(number) + "*1*" + cents(charged) + "*" + cents(paid) + "*0*12*PCN"
            + digits(number, 9));
    set.add("NM1*QC*1*" + std::string(kLast[rnd.below(8)]) + "*" + kFirst[rnd.below(8)] + "****MI*W" + digits(rnd.below(1000000000), 9));
    set.add("NM1*82*1*JONES*ALICE****XX*1234567893");
    set.add("DTM*232*20240201");
    set.body += lineSet.body;
    set.segments += lineSet.segments;
    set.paid += paid;
}

}  // namespace

int main(int argc, char **argv)
{
    long claims = 1000, sets = 1;
    std::uint64_t seed = 1;
    const char *out = nullptr;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--claims"))
            claims = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--seed"))
            seed = std::strtoull(argv[i + 1], nullptr, 10);
        else if (!std::strcmp(argv[i], "--sets"))
            sets = std::atol(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--out"))
            out = argv[i + 1];
    }
    if (claims < 0 || sets < 1) {
        std::fprintf(stderr, "Usage: make-synthetic-835 --claims N [--seed S] [--sets K] [--out FILE]\n");
        return 1;
    }
    Seeded rnd(seed);
    FILE *file = out ? std::fopen(out, "wb") : stdout;
    if (!file) {
        std::perror(out);
        return 1;
    }
    std::string text = "ISA*00*          *00*          *ZZ*SYNTHPAYER     *ZZ*SUBMIT1        *240305*1407*U*00401*000000001*0*P*:~\n"
                       "GS*HP*SYNTHPAYER*SUBMIT1*20240305*1407*1*X*004010X091A1~\n";
    std::fwrite(text.data(), 1, text.size(), file);
    long next = 1;
    for (long s = 1; s <= sets; ++s) {
        const long count = claims / sets + (s <= claims % sets ? 1 : 0);
        Set body;
        body.add("LX*1");
        for (long c = 0; c < count; ++c)
            writeClaim(body, rnd, next++);
        const long plb = -rnd.below(5000);
        body.add("PLB*1234567893*20241231*WO:SYN" + std::to_string(s) + "*" + cents(plb));
        Set head;
        const std::string st = digits(s, 4);
        head.add("ST*835*" + st);
        head.add("BPR*I*" + cents(body.paid - plb) + "*C*ACH*CCP*01*011000015*DA*123456789*1512345678**01*031000053*DA*987654321*20240308");
        head.add("TRN*1*EFT" + digits(seed % 100000, 5) + st + "*1512345678");
        head.add("DTM*405*20240305");
        head.add("N1*PR*SYNTHETIC HEALTH PLAN*XV*SYN01");
        head.add("N3*PO BOX 100");
        head.add("N4*SPRINGFIELD*IL*62701");
        head.add("N1*PE*VALLEY FAMILY PRACTICE*XX*1234567893");
        head.add("N3*12 MAIN ST");
        head.add("N4*RIVERTON*IL*62702");
        const std::string se = "SE*" + std::to_string(head.segments + body.segments + 1) + "*" + st + "~\n";
        std::fwrite(head.body.data(), 1, head.body.size(), file);
        std::fwrite(body.body.data(), 1, body.body.size(), file);
        std::fwrite(se.data(), 1, se.size(), file);
    }
    text = "GE*" + std::to_string(sets) + "*1~\nIEA*1*000000001~\n";
    std::fwrite(text.data(), 1, text.size(), file);
    return (out ? std::fclose(file) : std::fflush(file)) == 0 ? 0 : 1;
}
