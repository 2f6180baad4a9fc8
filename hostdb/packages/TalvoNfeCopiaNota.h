#pragma once

#include "platform/db/engine/Session.h"

namespace hostdb::packages {

// The NF-e row of an outgoing note takes its copy of the note and of its recipient (number,
// series, species, dates, totals, weights and the customer's entity and address), as the lists
// and texts of the NF-e rows read them.
void CopiaNotaSaida(platform::db::Session& s, const platform::text::Variant& sequencialNotaSaida);

}
