#pragma once

#include "platform/text/Variant.h"

// The ICMS retained on the freight service of one interstate order.
class TPedidoFrete {
public:
    double FSeqPedido = 0;
    double FBase = 0;
    double FAliquota = 0;
    double FCFOP = 0;
    double FIndexGrid = 0;

    // FAliquota / 100 x FBase, to 2 decimals half to even; with pGravar the order's retention columns are
    // written first, in one statement on the shared connection.
    platform::text::Variant CalcularManualRetencaoICMSFrete(bool pGravar);
};
