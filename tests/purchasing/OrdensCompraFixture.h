/*
 * Seeds a test database with purchase orders written as short records. The rows that the orders
 * share (an index, its value, a material group and a material) go in first, then one order row and
 * one item row for each record, tied by the year 2026 and the order number. The shared rows are
 * inserted on each call, so one call should carry all the orders a test needs.
 */
#pragma once

#include "hostdb/Fixture.h"
#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"

#include <string>
#include <vector>

namespace ordens_compra {

using platform::text::EncodeDate;
using platform::text::Variant;

// Open orders of company 1 as the order search reads them: each row's order, with one item of 10 UN of the
// grouped material 97810 (priced 2.50 in index 77, worth 2 on the entry date), unless the row says otherwise.
struct OrdemDemo {
    // Also the item's id and the tail of the order's text number: 5 gives "2026/5", so each order
    // needs its own value.
    int Numero;
    double Fornecedor;
    int Empresa = 1;
    int Enviada = 1;
    const char* Aprovado = "S";
    bool Baixada = false;
    // Quantity received out of the item's 10; the totals stay at 25 whatever it is.
    double Recebida = 0;
    int ItemAprovado = 1;
};

inline void InsereOrdens(hostdb::Fixture& db, const std::vector<OrdemDemo>& Ordens)
{
    db.Insert("TALVO_FIN.INDICE", {{"CODIGO_INDICE", 77}, {"DESCRICAO", "Dólar"}});
    // Dated as DATA_EMISSAO below, so a lookup by the order's date finds a value.
    db.Insert("TALVO_FIN.INDICE_VALOR", {{"CODIGO_INDICE", 77}, {"DATA", Variant(EncodeDate(2026, 12, 1))}, {"VALOR", 2}});
    db.Insert("TALVO_MAT.GRUPO", {{"CODIGO_FAMILIA", 9}, {"CODIGO_GRUPO", 1}, {"NOME", "Insumos"}});
    db.Insert("TALVO_MAT.MATERIAL", {{"CODIGO_MATERIAL", 97810}, {"NOME", "SAL GROSSO"}, {"CODIGO_FAMILIA", 9},
                                     {"CODIGO_GRUPO", 1}, {"CODIGO_UNIDADE_MEDIDA", "UN"}});
    for (const OrdemDemo& o : Ordens) {
        // DATA_BAIXA stays null unless Baixada is set.
        db.Insert("TALVO_MAT.ORDEM_COMPRA",
                  {{"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", o.Numero}, {"CODIGO_EMPRESA", o.Empresa},
                   {"CODIGO_FORNECEDOR", o.Fornecedor}, {"NUMERO_ORDEM", "2026/" + std::to_string(o.Numero)},
                   {"DATA_EMISSAO", Variant(EncodeDate(2026, 12, 1))}, {"ENVIADA", o.Enviada},
                   {"APROVADO", o.Aprovado}, {"CODIGO_INDICE", 77}, {"VALOR_TOTAL", 25},
                   {"DATA_BAIXA", o.Baixada ? Variant(EncodeDate(2026, 12, 5)) : Variant()}});
        db.Insert("TALVO_MAT.ITEM_COMPRA",
                  {{"ID_ITEM_COMPRA", o.Numero}, {"ANO_ORDEM_COMPRA", 2026}, {"NUMERO_ORDEM_COMPRA", o.Numero},
                   {"CODIGO_MATERIAL", 97810}, {"QUANTIDADE", 10}, {"QUANTIDADE_RECEBIDA", o.Recebida},
                   {"VALOR_UNITARIO", 2.5}, {"VALOR_TOTAL", 25}, {"CODIGO_UNIDADE_MEDIDA", "UN"},
                   {"APROVADO", o.ItemAprovado}});
    }
}

}
