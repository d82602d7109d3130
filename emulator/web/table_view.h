#ifndef RCVEMU_WEB_TABLE_VIEW_H
#define RCVEMU_WEB_TABLE_VIEW_H

// The channel tables as the page shows them: the firmware's dump with the transponders taken out
// of their satellites into one table of their own, and for every table the rows that changed.

#include <nlohmann/json.hpp>

namespace rcvemu::web {

// The tables the page shows, each an array of rows: tvServices, radioServices, satellites (without
// their transponders, with a transponder count), transponders (each with its satellite and index),
// favourites, timers.
nlohmann::json table_rows(const nlohmann::json& dump);

// For every table of `now`, the indices of the rows whose content does not occur in the same table
// of `before` (counting duplicates), so a service inserted in the middle marks itself, not every
// service it pushed down.
nlohmann::json changed_rows(const nlohmann::json& before, const nlohmann::json& now);

}  // namespace rcvemu::web

#endif
