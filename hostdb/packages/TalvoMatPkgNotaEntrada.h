#pragma once

#include "platform/db/engine/Session.h"

namespace hostdb::packages {

// The next free number of the company's own-issued purchase invoices of a kind ("NE", "NEP", "DS"): one above
// both the kind's counter and the highest own-issued invoice of the company, the counter moved on. Run inside
// the save's transaction, two saves never share a number.
platform::text::Variant ProximoNumeroNotaEntrada(platform::db::Session& Session, const platform::text::Variant& Empresa,
                                                 const std::string& Tipo);

}
