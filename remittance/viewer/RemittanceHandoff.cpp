/*
 * Packs the filing of an arriving 835 and the conversion of old status flags into callbacks for
 * the reports code. Each call opens the list on a connection of its own that ends with the call.
 * The filing callback turns a database error into false and a text, while the status callback lets
 * it through to its caller.
 */
#include "remittance/viewer/RemittanceHandoff.h"

#include "platform/Clock.h"
#include "platform/db/Connection.h"
#include "remittance/viewer/EobsStore.h"
#include "remittance/viewer/RemittanceFiler.h"


std::function<bool(const ReportsIndexHandoffs::Remittance &, QString *)> remittanceHandoff(const platform::Clock &clock)
{
    // The clock is held by reference and asked at each call, so a callback kept past midnight
    // files under the new day.
    return [&clock](const ReportsIndexHandoffs::Remittance &remittance, QString *error) {
        try {
            platform::db::Connection eobs;
            RemittanceFiler::openList(eobs, remittance.remittanceFolder);
            const RemittanceFiler::Outcome out =
                RemittanceFiler(eobs, remittance.remittanceFolder).AddFile(remittance.path, clock.today());
            if (error)
                *error = out.problems.join(QLatin1Char('\n'));
            // False does not mean that nothing was filed: one refused set is enough, though the
            // file is stored and its other sets are listed.
            return out.ok();
        } catch (const platform::db::Error &e) {
            if (error)
                *error = e.message();
            return false;
        }
    };
}

std::function<bool(const ReportsIndexHandoffs::Remittance &, QString *)> remittanceHandoff()
{
    // Static, since the returned callback keeps referring to it.
    static const platform::SystemClock clock;
    return remittanceHandoff(clock);
}

RemittanceListHooks remittanceListHooks(const QString &remittanceFolder, const platform::Clock &clock)
{
    RemittanceListHooks hooks;
    hooks.addRemittance = remittanceHandoff(clock);
    hooks.updateStatus = [remittanceFolder](const RemittanceListHooks::LegacyStatus &status) {
        platform::db::Connection eobs;
        RemittanceFiler::openList(eobs, remittanceFolder);
        EobsStore store(eobs);
        // The conversion may come before any 835 was filed, when the list has no table yet.
        store.createMissing();
        EobsStore::Flags flags;
        flags.printed = status.printed;
        flags.applied = status.applied;
        flags.recorded = status.recorded;
        flags.archived = status.archived;
        return store.updateConverted(status.interchangeControl, status.transactionSetControl, status.paymentAmount,
                                     status.paymentDate, flags);
    };
    return hooks;
}
