#pragma once

#include "platform/db/StringList.h"

namespace U_Impressao_Boleto {

// The titles of the dot-matrix slips, as the console and the invoiced notes' slip dialog hand
// them to a bank's slip export; the caller adds the notes' filter and the order.
void SqlImpressaoBoleto(platform::db::StringList& SQL);

}
