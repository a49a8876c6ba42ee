/*
 * Takes one file through three steps: decide its kind, read it into a TrackerFeed, and apply that
 * to the tracker tables. Reading touches no table, so the database is first used once the whole
 * feed is there. Reader and database errors both end as a Failed outcome instead of an exception,
 * and trackFileHandoff() passes its message on.
 */
#include "reports/tracker/ClaimTracker.h"

#include "platform/FileRoutines.h"
#include "reports/index/EdiFileKinds.h"
#include "reports/tracker/TrackerReaders.h"
#include "reports/tracker/TrackerStore.h"
#include "x12/SegmentReader.h"

#include <QFile>
#include <QFileInfo>

#include <optional>

namespace tracker {

namespace {

// Whether the interchange begins with an interchange acknowledgment (a TA1 sent alone, or before a 997).
bool beginsWithTA1(const QByteArray &bytes)
{
    // The first segment is the interchange header, so the acknowledgment is looked for in the
    // second.
    x12::SegmentReader reader(std::string_view(bytes.constData(), std::size_t(bytes.size())));
    x12::Segment segment;
    return reader.next(segment) && reader.next(segment) && segment.id() == "TA1";
}

// What the file tells, by its extension and content; none for a file the tracker does not follow.
std::optional<TrackerFeed> readFeed(const QString &path, const QByteArray &bytes, const QString &clearinghouseCode)
{
    const QString name = QFileInfo(path).fileName();
    const QString upperName = name.toUpper();
    const QString ext = platform::files::GetFileExt3(upperName);
    if (ext == QLatin1String("IBR"))
        return ReadAvailityReport(AvailityReport::IBR, bytes, upperName);
    if (ext == QLatin1String("EBR"))
        return ReadAvailityReport(AvailityReport::EBR, bytes, upperName);
    if (ext == QLatin1String("DPR"))
        return ReadAvailityReport(AvailityReport::DPR, bytes, upperName);
    // The extension is compared in upper case, but the name goes on as received. For another
    // clearinghouse an RSP file falls through to the X12 check.
    if (ext == QLatin1String("RSP") && clearinghouseCode == QLatin1String("CAREVU"))
        return ReadCareVuResponse(bytes, name);

    if (!x12::SegmentReader::Probe(std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        return std::nullopt;
    // Without a match the kind stays empty, and only the TA1 test can still claim the file.
    const reportsindex::ContentProbe *probe = reportsindex::probeContent(bytes);
    const QString kind = probe ? QString::fromLatin1(probe->kind) : QString();
    if (kind == QLatin1String("997") || beginsWithTA1(bytes))
        return Read997(bytes, upperName);
    if (kind == QLatin1String("837"))
        return Read837(bytes, upperName);
    return std::nullopt;
}

}  // namespace

ClaimTracker::Outcome ClaimTracker::feedFile(const QString &path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile())
        return {};
    const auto failed = [&](const QString &why) {
        return Outcome{Outcome::Failed,
                       QStringLiteral("The file %1 could not be added to the claim tracker: %2").arg(path, why)};
    };
    if (!file.open(QIODevice::ReadOnly))
        return failed(file.errorString());
    const QByteArray bytes = file.readAll();
    try {
        const std::optional<TrackerFeed> feed = readFeed(path, bytes, clearinghouseCode_);
        // No feed gives Ignored, the default kind of Outcome, and the tables are not created for
        // such a file.
        if (!feed)
            return {};
        TrackerStore store(db_);
        store.ensureTables();
        store.apply(*feed);
    } catch (const FeedError &error) {
        return failed(error.message);
    } catch (const platform::db::Error &error) {
        return failed(error.message());
    }
    return {Outcome::Recorded, {}};
}

std::function<void(const QString &path)> trackFileHandoff(platform::db::Connection &reports,
                                                          const QString &clearinghouseCode,
                                                          std::function<void(const QString &message)> tell)
{
    // The connection is captured by reference and has to outlive the returned function; the
    // clearinghouse code and `tell` are kept inside it. `tell` may be empty, and failures then go
    // unreported; recorded and ignored files are silent either way.
    return [&reports, clearinghouseCode, tell = std::move(tell)](const QString &path) {
        const ClaimTracker::Outcome outcome = ClaimTracker(reports, clearinghouseCode).feedFile(path);
        if (outcome.kind == ClaimTracker::Outcome::Failed && tell)
            tell(outcome.message);
    };
}

}  // namespace tracker
