#pragma once

#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"

// The currency panels under a title's settlement history, shared by the payable and receivable forms.
struct PaineisMoeda {
    platform::ui::Panel* legenda;  // none on the receivable form
    platform::ui::Panel* nacional;
    platform::ui::Panel* cotacao;
    platform::ui::Panel* estrangeira;
};

// The national panel always shows; the quotation and foreign panels follow the flag and, shown,
// narrow the national one.
void ExibePainelMoeda(const PaineisMoeda& Paineis, bool Estrangeira);

// A settled title shows no quotation of the day: a row the clerk has not changed takes the 0 as
// read, so only looking at the title leaves it unchanged; a changed row is simply written.
void ZeraCotacaoExibida(platform::db::Query& Titulo);
