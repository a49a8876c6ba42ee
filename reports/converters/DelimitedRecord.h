#pragma once

// One record of a delimited clearinghouse report: a line whose fields each end with a separator. Text
// after the last separator is not a field; a field that is exactly "NA" reads as empty. Field 0 is the
// record type.

#include <string>
#include <string_view>
#include <vector>

namespace reports {

class DelimitedRecord {
public:
    // Availity's reports (EBR, IBR, DPR, CSR): every field ends with "|", so a record without a trailing
    // "|" loses its last field.
    static DelimitedRecord Pipe(std::string_view line) { return DelimitedRecord(line, '|'); }
    // Practice Insight's RSP report: fields separated by "*", the last one counting too.
    static DelimitedRecord Star(std::string_view line) { return DelimitedRecord(std::string(line) + '*', '*'); }

    // The number of fields, the record type included.
    int count() const { return static_cast<int>(fields_.size()); }
    // Field n; a field beyond the end of the record reads as empty.
    const std::string &field(int n) const;
    const std::string &type() const { return field(0); }

private:
    DelimitedRecord(std::string_view line, char separator);

    std::vector<std::string> fields_;
};

}  // namespace reports
