#include "fuzz/FuzzTargets.h"

#include "platform/Money.h"
#include "remittance/era/Era835Reader.h"
#include "reports/converters/Era835Splitter.h"
#include "reports/converters/Era835XmlText.h"
#include "reports/converters/Era835XmlWriter.h"
#include "reports/converters/ReportConverters.h"
#include "reports/rejections/AckRejections.h"
#include "reports/rejections/AvailityRejections.h"
#include "reports/rejections/CareVuRejections.h"
#include "reports/rejections/ClaimMap.h"
#include "reports/tracker/TrackerReaders.h"
#include "x12/X12Normalize.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace fuzz {

namespace {

QByteArray bytes(const std::uint8_t *data, std::size_t size)
{
    return QByteArray(reinterpret_cast<const char *>(data), qsizetype(size));
}

reports::ReportLines lines(const std::uint8_t *data, std::size_t size)
{
    return reports::ReportLinesFromText(std::string_view(reinterpret_cast<const char *>(data), size));
}

}  // namespace

int Era835Reader(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text = bytes(data, size);
    ::Era835Reader::probe(text);
    // The arrival's normalised form must read as the file itself does.
    if (const auto normalised = x12::NormalizeInterchange(text); normalised && !x12::NormalizeInterchange(*normalised))
        __builtin_trap();
    try {
        for (const auto &set : ::Era835Reader::transactionSets(text))
            ::Era835Reader::read(text, {set.transactionSetControl, set.interchangeControl}, [](Era835Remittance &) {});
    } catch (const Era835Error &) {
    }
    return 0;
}

int Acknowledgments(const std::uint8_t *data, std::size_t size)
{
    const reports::ReportLines input = lines(data, size);
    reports::Convert997(input);
    reports::Convert27S(input, "TMHP");
    reports::Convert27S(input, "ZIRMED");
    return 0;
}

int ClearinghouseReports(const std::uint8_t *data, std::size_t size)
{
    const reports::ReportLines input = lines(data, size);
    reports::ConvertEBR(input);
    reports::ConvertIBR(input);
    reports::ConvertCSR(input);
    reports::ConvertDPR(input);
    reports::ConvertRSPpi(input);
    return 0;
}

int Era835Xml(const std::uint8_t *data, std::size_t size)
{
    const reports::ReportLines input = lines(data, size);
    try {
        const reports::Era835XmlDocument document = reports::Era835XmlWriter::Write(input, "FUZZ.835", {});
        reports::Convert835XMLtoTXT(QString::fromStdString(document.xml));
    } catch (const std::runtime_error &) {
    }
    reports::Convert835XMLtoTXT(QString::fromUtf8(bytes(data, size)));
    reports::Split835ByTransaction(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    return 0;
}

int TrackerFeeds(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text = bytes(data, size);
    const auto read = [](const auto &reader) {
        try {
            reader();
        } catch (const tracker::FeedError &) {
        }
    };
    read([&] { tracker::Read837(text, QStringLiteral("FUZZ.837")); });
    read([&] { tracker::Read997(text, QStringLiteral("FUZZ.997")); });
    for (const auto kind : {tracker::AvailityReport::IBR, tracker::AvailityReport::EBR, tracker::AvailityReport::DPR})
        read([&] { tracker::ReadAvailityReport(kind, text, QStringLiteral("FUZZ")); });
    read([&] { tracker::ReadCareVuResponse(text, QStringLiteral("FUZZ.RSP")); });
    return 0;
}

int Rejections(const std::uint8_t *data, std::size_t size)
{
    const QByteArray text = bytes(data, size);
    // The input is the acknowledgment and also every claim file it names.
    const rejections::AckRejections acknowledgment(QStringLiteral("/reports/"),
                                                   [&](const QString &) { return std::optional<QByteArray>(text); });
    acknowledgment.plan(text, QStringLiteral("FUZZ.997"));
    rejections::ClaimMap::read(text).listing();
    const reports::ReportLines report = lines(data, size);
    rejections::availity::planIBR(report, QStringLiteral("FUZZ.IBR"));
    rejections::availity::planEBR(report, QStringLiteral("FUZZ.EBR"));
    rejections::availity::planDPR(report, QStringLiteral("FUZZ.DPR"));
    const QStringList rsp = QString::fromLatin1(text).split(QLatin1Char('\n'));
    rejections::carevu::planOf(rejections::carevu::readRows(rsp, QStringLiteral("FUZZ.RSP")), QStringLiteral("FUZZ.RSP"));
    return 0;
}

}  // namespace fuzz
