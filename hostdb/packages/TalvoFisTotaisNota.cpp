#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// One total of a note over its item lines: outgoing (TALVO_FIS) or entry (TALVO_MAT.F_).
struct Total {
    const char* nome;
    const char* coluna;
    const char* itens;
    const char* chave;
    // A loose invoice, whose items are not billing lines: the sum over its own rows.
    const char* avulsa = nullptr;
};
const char* const kSaida = "TALVO_VEN.ITEM_SAIDA_PRODUTO";
const char* const kEntrada = "TALVO_MAT.ITEM_ENTRADA";
const Total kTotais[] = {
    // A loose invoice's ICMS is its ICMS tax rows: own taxation 1, substitution 2.
    {"TALVO_FIS.BASE_ICMS", "BASE_CALCULO_ICMS", kSaida, "SEQUENCIAL_NOTA_SAIDA",
     "SELECT SUM(BASE_CALCULO) FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"
     " AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_TIPO_TRIBUTACAO = 1"},
    {"TALVO_FIS.VALOR_ICMS", "VALOR_ICMS_NFE", kSaida, "SEQUENCIAL_NOTA_SAIDA",
     "SELECT SUM(IMPOSTO_DEBITADO) FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"
     " AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_TIPO_TRIBUTACAO = 1"},
    {"TALVO_FIS.BASE_ICMS_SUBSTITUICAO", "BASE_CALCULO_ICMS_ST", kSaida, "SEQUENCIAL_NOTA_SAIDA",
     "SELECT SUM(BASE_CALCULO) FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"
     " AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_TIPO_TRIBUTACAO = 2"},
    {"TALVO_FIS.VALOR_ICMS_SUBSTITUICAO", "VALOR_ICMS_ST", kSaida, "SEQUENCIAL_NOTA_SAIDA",
     "SELECT SUM(IMPOSTO_DEBITADO) FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"
     " AND CODIGO_TIPO_IMPOSTO = 1 AND CODIGO_TIPO_TRIBUTACAO = 2"},
    {"TALVO_FIS.VALOR_IPI", "VALOR_IPI_NFE", kSaida, "SEQUENCIAL_NOTA_SAIDA",
     "SELECT SUM(IPI_VALOR) FROM TALVO_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA"},
    {"TALVO_MAT.F_BASE_ICMS", "BASE_CALCULO_ICMS", kEntrada, "SEQUENCIAL_NOTA_ENTRADA"},
    {"TALVO_MAT.F_VALOR_ICMS", "VALOR_ICMS_NFE", kEntrada, "SEQUENCIAL_NOTA_ENTRADA"},
    {"TALVO_MAT.F_BASE_ICMS_SUBSTITUICAO", "BASE_CALCULO_ICMS_ST", kEntrada, "SEQUENCIAL_NOTA_ENTRADA"},
    {"TALVO_MAT.F_VALOR_ICMS_SUBSTITUICAO", "VALOR_ICMS_ST", kEntrada, "SEQUENCIAL_NOTA_ENTRADA"}};

}

// The ICMS, ST and IPI totals of an outgoing or entry note: sums of its item lines, 0 without items
// (a loose invoice without billing lines: sums of its own rows).
void RegisterTalvoFisTotaisNota(Session& session)
{
    for (const auto& total : kTotais) {
        const std::string itens = std::string("SELECT SUM(") + total.coluna + ") FROM " + total.itens + " WHERE " +
                                  total.chave + " = :NOTA";
        const std::string sql = total.avulsa ? "SELECT NVL((" + itens + "), NVL((" + total.avulsa + "), 0)) FROM DUAL"
                                             : "SELECT NVL((" + itens + "), 0) FROM DUAL";
        session.Routines().Register(Routine{total.nome, true, {ParamMode::In}, 1,
                                            [sql](Session& s, std::vector<Variant>& args) {
                                                return s.Execute(sql, {{"NOTA", args[0]}}).rows.at(0).at(0);
                                            }});
    }
    // The note's ICMS rate: the highest of its ICMS tax rows, else of its items; 0 without either.
    session.Routines().Register(
        Routine{"TALVO_FIS.ALIQUOTA_ICMS", true, {ParamMode::In}, 1, [](Session& s, std::vector<Variant>& args) {
                    return s.Execute("SELECT NVL((SELECT MAX(ALIQUOTA) FROM TALVO_FIS.TRIBUTACAO_SAIDA"
                                     " WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA AND CODIGO_TIPO_IMPOSTO = 1),"
                                     " NVL((SELECT MAX(ALIQUOTA_ICMS_NFE) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO"
                                     " WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA), 0)) FROM DUAL",
                                     {{"NOTA", args[0]}})
                        .rows.at(0)
                        .at(0);
                }});
}

}
