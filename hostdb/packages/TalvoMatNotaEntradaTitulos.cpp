#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <algorithm>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The invoice number as the payables name it: "1234", or "1234 a 1240" with a complement number.
std::string NumeroNota(Session& s, const Variant& nota, const Variant& complemento)
{
    const auto r = s.Execute("SELECT TO_CHAR(NOTA_ENTRADA) FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                             {{"N", nota}});
    if (r.rows.empty())
        throw platform::db::OracleError(20001, "Nota de entrada não encontrada.");
    std::string numero = r.rows[0][0].AsString();
    if (!complemento.IsNull())
        numero += " a " + s.Execute("SELECT TO_CHAR(:C) FROM DUAL", {{"C", complemento}}).rows[0][0].AsString();
    return numero;
}

// The invoice's typed distribution replaced by the table's rows, each its share of the invoice's total;
// the last row takes the cents the rounding left. The caller commits.
void IncluiCustoPorTabela(Session& s, const Variant& tabela, const Variant& nota)
{
    const auto itens = s.Execute("SELECT CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, NVL(PERCENTUAL, 0)"
                                 "  FROM TALVO_GER.TABELA_RATEIO_ITEM WHERE ID_TABELA_RATEIO = :T"
                                 " ORDER BY ID_TABELA_RATEIO_ITEM",
                                 {{"T", tabela}})
                           .rows;
    const std::vector<double> pesos = Pesos(itens, 2);
    if (std::all_of(pesos.begin(), pesos.end(), [](double p) { return p == 0; }))
        return;
    const auto total =
        s.Execute("SELECT NVL(VALOR_TOTAL, 0) FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :N", {{"N", nota}})
            .rows;
    if (total.empty())
        throw platform::db::OracleError(20001, "Nota de entrada não encontrada.");
    const double valor = Numero(total[0][0]);
    s.Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND ORIGEM = 'M'", {{"N", nota}});
    const std::vector<double> partes = platform::text::Apportion(valor, pesos, platform::text::Rest::ToLast);
    for (std::size_t i = 0; i < itens.size(); ++i) {
        s.Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA,"
                  "  CODIGO_EMPENHO, CODIGO_OBJETO_CUSTO, VALOR, ORIGEM)"
                  " VALUES (TALVO_MAT.SQ_NOTA_ENTRADA_CUSTO.NEXTVAL, :N, :E, :O, :V, 'M')",
                  {{"N", nota}, {"E", itens[i][0]}, {"O", itens[i][1]}, {"V", Variant(partes[i])}});
    }
}

}

// The payables of purchase invoices: their numbering and the refresh of their tax titles.
void RegisterTalvoMatNotaEntradaTitulos(Session& session)
{
    // A compensation row inserted with no key gets the next value of its sequence.
    session.RegisterBeforeInsert("TALVO_MAT.NOTA_ENTRADA_COMPENSACAO", [](Session& s, Session::RowValues& row) {
        if (row.at("ID_NOTA_ENTRADA_COMPENSACAO").IsNull())
            row["ID_NOTA_ENTRADA_COMPENSACAO"] = s.NextValue("TALVO_MAT.SQ_NOTA_ENTRADA_COMPENSACAO");
    });
    auto& r = session.Routines();
    // COMPLEMENTO_TITULO(nota, regra, complemento, out numero): the invoice's number; with the
    // complement rule 1 the counter of its payables follows ("1234-2" for the second).
    r.Register(Routine{"TALVO_FIN.COMPLEMENTO_TITULO", false,
                       {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::Out}, 3,
                       [](Session& s, std::vector<Variant>& args) {
                           std::string numero = NumeroNota(s, args[0], args[2]);
                           if (Numero(args[1]) == 1) {
                               const double titulos =
                                   s.Execute("SELECT COUNT(*) FROM TALVO_FIN.TITULO_PAGAR WHERE SEQUENCIAL_NOTA_ENTRADA = :N",
                                             {{"N", args[0]}})
                                       .rows[0][0]
                                       .AsFloat();
                               numero += "-" + std::to_string(static_cast<long long>(titulos) + 1);
                           }
                           args[3] = Variant(numero);
                           return Variant::Null();
                       }});
    // ATUALIZAIMPOSTOTITULODATAPGTO(nota, tributacao, empresa): the invoice's withheld-tax titles
    // (only that tax row's when one is given) fall due with the invoice's first ordinary payable.
    r.Register(Routine{
        "TALVO_FIN.PKG_TITULO_PAGAR.ATUALIZAIMPOSTOTITULODATAPGTO", false,
        {ParamMode::In, ParamMode::In, ParamMode::In}, 3, [](Session& s, std::vector<Variant>& args) {
            s.Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET DATA_VENCIMENTO = "
                      "       (SELECT MIN(O.DATA_VENCIMENTO) FROM TALVO_FIN.TITULO_PAGAR O "
                      "         WHERE O.SEQUENCIAL_NOTA_ENTRADA = :N AND O.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL) "
                      " WHERE SEQUENCIAL_NOTA_ENTRADA = :N AND SEQUENCIAL_TRIBUTACAO_ENTRADA IS NOT NULL "
                      "   AND (NVL(:TRIB, 0) = 0 OR SEQUENCIAL_TRIBUTACAO_ENTRADA = :TRIB) "
                      "   AND EXISTS (SELECT 1 FROM TALVO_FIN.TITULO_PAGAR O WHERE O.SEQUENCIAL_NOTA_ENTRADA = :N "
                      "                  AND O.SEQUENCIAL_TRIBUTACAO_ENTRADA IS NULL)",
                      {{"N", args[0]}, {"TRIB", args[1]}});
            return Variant::Null();
        }});
    // PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO(tabela, nota): the invoice's distribution by the table.
    r.Register(Routine{"TALVO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO", false,
                       {ParamMode::In, ParamMode::In}, 2, [](Session& s, std::vector<Variant>& args) {
                           IncluiCustoPorTabela(s, args[0], args[1]);
                           return Variant::Null();
                       }});
    // F_EMPENHO_SOLICITACAO(numero, ano): the commitment of the first purchase request behind the order's
    // items; 0 when none names one.
    r.Register(Routine{"TALVO_MAT.F_EMPENHO_SOLICITACAO", true, {ParamMode::In, ParamMode::In}, 2,
                       [](Session& s, std::vector<Variant>& args) {
                           const auto linhas =
                               s.Execute("SELECT S.CODIGO_EMPENHO FROM TALVO_MAT.ITEM_COMPRA I"
                                         "  JOIN TALVO_MAT.SOLICITACAO_COMPRA S ON S.ID_ITEM_COMPRA = I.ID_ITEM_COMPRA"
                                         " WHERE I.NUMERO_ORDEM_COMPRA = :N AND I.ANO_ORDEM_COMPRA = :A"
                                         "   AND S.CODIGO_EMPENHO IS NOT NULL"
                                         " ORDER BY I.ID_ITEM_COMPRA, S.ID_SOLICITACAO_COMPRA",
                                         {{"N", args[0]}, {"A", args[1]}})
                                   .rows;
                           return linhas.empty() ? Variant(0) : linhas[0][0];
                       }});
    // VALOR_RESSARCIMENTO(adiantamento): what the receivables reimbursing an advance are worth; 0 without one.
    r.Register(Routine{"TALVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO", true, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           return s.Execute("SELECT NVL(SUM(TR.VALOR), 0) FROM TALVO_FIN.ADIANTAMENTO_RESARCIMENTO AR "
                                            "  JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER "
                                            " WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = :A",
                                            {{"A", args[0]}})
                               .rows[0][0];
                       }});
    // VALORCOMPENSACAOADIANTAMENTO(titulo): an advance's value compensated against receivables:
    // the receivables compensated into it.
    r.Register(Routine{"TALVO_FIN.PKG_TITULO_PAGAR.VALORCOMPENSACAOADIANTAMENTO", true, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& args) {
                           return s.Execute("SELECT NVL(SUM(TR.VALOR), 0) FROM TALVO_MAT.NOTA_ENTRADA_COMPENSACAO C "
                                            "  JOIN TALVO_FIN.TITULO_RECEBER TR ON TR.SEQUENCIAL_TITULO_RECEBER = C.SEQUENCIAL_TITULO_RECEBER "
                                            " WHERE C.SEQUENCIAL_TITULO_PAGAR = :T",
                                            {{"T", args[0]}})
                               .rows[0][0];
                       }});
}

}
