#ifndef RCVEMU_WEB_TABLE_VIEW_H
#define RCVEMU_WEB_TABLE_VIEW_H

// The channel tables as the page shows them: the firmware's dump with the transponders taken out
// of their satellites into one table of their own, and for every table the rows that changed.

#include <nlohmann/json.hpp>

namespace rcvemu::web {

// The tables the page shows, each an array of rows: tvServices, radioServices (each service with
// the frequency and polarisation of its transponder), satellites (without their transponders, with
// a transponder count), transponders (each with its satellite and index), favourites, timers.
nlohmann::json table_rows(const nlohmann::json& dump);

// For every table of `now`, the indices of the rows whose content does not occur in the same table
// of `before` (counting duplicates), so a service inserted in the middle marks itself, not every
// service it pushed down.
nlohmann::json changed_rows(const nlohmann::json& before, const nlohmann::json& now);

// For every table of `now`, its changed rows with what they were: [{"row": I, "was": {FIELD: OLD,
// ...}}] for a row that is still the same entry (a service by its name and satellite, in order; a
// transponder by satellite and index; other rows by position) with other values, and
// [{"row": I, "replaced": ROW, "replacedRow": J}] or [{"row": I, "inserted": true}] for a service
// that was not there: it replaced row J of `before` when it stands where that one stood.
nlohmann::json row_changes(const nlohmann::json& before, const nlohmann::json& now);

}  // namespace rcvemu::web

#endif
