#pragma once

#include "platform/db/Connection.h"
#include "platform/db/ServerAddress.h"

#include <QStringList>
#include <QTextStream>

#include <optional>

namespace testsupport {

// For a worker process of the tests of several workstations at once: with an argument at `at`
// ("host=… port=… dbname=… user=…"), the practice is on that PostgreSQL server and the password is the
// first line of `in` (never on the command line). False when that argument is no server address.
inline bool useServerArgument(const QStringList &args, qsizetype at, QTextStream &in)
{
    if (args.size() <= at)
        return true;
    const std::optional<platform::db::ServerAddress> server = platform::db::ServerAddress::parse(args.at(at));
    if (!server)
        return false;
    platform::db::Connection::useServer(*server, in.readLine());
    return true;
}

// A worker's arguments after its name when it has at least `needed` of them, the server (when given)
// taken from the one after those as useServerArgument does; nullopt when too few or no server address.
inline std::optional<QStringList> workerArguments(const QStringList &programArguments, qsizetype needed, QTextStream &in)
{
    const QStringList args = programArguments.mid(1);
    if (args.size() < needed || !useServerArgument(args, needed, in))
        return std::nullopt;
    return args;
}

}  // namespace testsupport
