#include "reports/converters/DelimitedRecord.h"

#include "x12/X12Split.h"

namespace reports {

DelimitedRecord::DelimitedRecord(std::string_view line, char separator)
    : fields_(x12::SplitByChar(line, separator))
{
    fields_.pop_back();  // the text after the last separator
    for (auto &field : fields_) {
        if (field == "NA")
            field.clear();
    }
}

const std::string &DelimitedRecord::field(int n) const
{
    static const std::string empty;
    return n >= 0 && n < count() ? fields_[static_cast<std::size_t>(n)] : empty;
}

}  // namespace reports
