#include "hostdb/HostDb.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// One value of an entry invoice that the return printouts read, by its sequential.
struct ValorEntrada {
    const char* nome;
    const char* sql;
};
const ValorEntrada kValores[] = {
    // The nature of operation: the first of its item lines.
    {"TALVO_MAT.F_NATUREZA_OPERACAO",
     "SELECT MIN(CODIGO_NATUREZA_OPERACAO) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
    {"TALVO_MAT.NATUREZA_DEVOLUCAO",
     "SELECT MIN(CODIGO_NATUREZA_OPERACAO) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
    {"TALVO_MAT.F_ALIQUOTA_ICMS",
     "SELECT NVL(MAX(ALIQUOTA_ICMS_NFE), 0) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
    {"TALVO_MAT.F_VALOR_IPI",
     "SELECT NVL(MAX(VALOR_IPI), 0) FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
    {"TALVO_FIS.BASE_ICMS_SUBSTITUICAO_ENTR",
     "SELECT NVL(SUM(BASE_CALCULO_ICMS_ST), 0) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
    {"TALVO_FIS.VALOR_ICMS_SUBSTITUICAO_ENTR",
     "SELECT NVL(SUM(VALOR_ICMS_ST), 0) FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"}};

}

// The entry invoice's nature, ICMS rate, IPI and ICMS-ST, from its item lines and its own row.
void RegisterTalvoMatNotaDevolucao(Session& session)
{
    for (const auto& valor : kValores) {
        const std::string sql = valor.sql;
        session.Routines().Register(Routine{valor.nome, true, {ParamMode::In}, 1,
                                            [sql](Session& s, std::vector<Variant>& args) {
                                                return s.Execute(sql, {{"NOTA", args[0]}}).rows.at(0).at(0);
                                            }});
    }
}

}
