#pragma once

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
