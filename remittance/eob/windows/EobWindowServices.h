#pragma once

#include <QString>

#include <functional>

namespace platform {
class Prompter;
namespace db {
class Connection;
}
}  // namespace platform

// What the EOB entry windows need from the running program: the practice database, the prompter,
// the claim builder's overage payer list (its "edtOveragePayerIds" text) and, for the MOA tab, the
// description of a remark code from the ERA support tables (empty when unknown; none when not given).
struct EobWindowServices {
    platform::db::Connection &practice;
    platform::Prompter &prompter;
    std::function<QString()> overagePayerIds;
    std::function<QString(const QString &code)> remarkDescription;
};
