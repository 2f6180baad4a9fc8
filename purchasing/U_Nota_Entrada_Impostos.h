#pragma once

#include "platform/text/Variant.h"

#include <string>

// The purchase-invoice item's tax routines that read the host's fiscal tables, shared by the header and the item.
namespace U_Nota_Entrada_Impostos {

// What decides an item's DIFAL method.
struct ItemDifal {
    std::string SituacaoTributaria;
    std::string UfOrigem;
    std::string UfDestino;
    platform::text::Variant Fornecedor;
    platform::text::Variant Material;
    platform::text::Variant Categoria;
    platform::text::Variant Natureza;
    platform::text::Variant Enquadramento;
    platform::text::Variant ClassificacaoFiscal;
    platform::text::Variant Cfop;
    platform::text::Variant DataEntrada;
};

// The method of the most specific entry rule (while the automatic rules are on), else of the material's
// classification when it is an exception, else of the supplier; "U" when none of them has a row. Rules of
// one priority are taken in the order of their keys.
std::string RetornaFormaCalculoDIFAL(const ItemDifal& Item);

// The item's DIFAL base and value from the database's routines; 0 when they answer no row.
double CalculaBaseDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                        double AliquotaInterna, int LiberaBase, double BaseDigitada);
double CalculaValorDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                         double AliquotaInterna, double Base);

struct Difal {
    double Valor = 0;
    double Base = 0;
};
Difal CalculaDIFAL(const std::string& Forma, double ValorMercadoria, double Diferencial, double AliquotaOrigem,
                   double AliquotaInterna, int LiberaBase, double BaseDigitada);

}
