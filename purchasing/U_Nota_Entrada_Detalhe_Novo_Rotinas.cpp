// The header's routines that the closing, the save and the tax rows call.
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

// Returns what follows the last bar: "a|b|c" gives "c". Text without a bar gives an empty string,
// not the whole text, and so does text that ends in a bar, so a caller cannot tell those two cases
// apart.
std::string UltimoSegmentoPipe(const std::string& Texto)
{
    const auto barra = Texto.rfind('|');
    return barra == std::string::npos ? std::string() : Texto.substr(barra + 1);
}

// A row registered without a company serves every company, so the filter accepts either the given
// company or none. When nothing matches, or the text found is null, the caller gets an empty
// string and can use the result as text without testing it.
Variant Observacao_Imposto(double CFOP, double Tipo_Imposto, double Tipo_Tributacao, double Codigo_empresa)
{
    const Variant observacao = U_TALVO::PrimeiroValor(
        {"SELECT OBSERVACAO FROM TALVO_MAT.OBSERVACAO_IMPOSTO",
         " WHERE SEQUENCIAL_NATUREZA_OPERACAO = :CFOP AND CODIGO_TIPO_IMPOSTO = :TIPO_IMPOSTO",
         "   AND CODIGO_TIPO_TRIBUTACAO = :TIPO_TRIBUTACAO",
         "   AND (CODIGO_EMPRESA = :CODIGO_EMPRESA OR CODIGO_EMPRESA IS NULL)"},
        {{"CFOP", Variant(CFOP)},
         {"TIPO_IMPOSTO", Variant(Tipo_Imposto)},
         {"TIPO_TRIBUTACAO", Variant(Tipo_Tributacao)},
         {"CODIGO_EMPRESA", Variant(Codigo_empresa)}});
    return observacao.IsNull() ? Variant(std::string()) : observacao;
}

}

// Adds up the positive credited tax of the invoice's rows of tax type 1, leaving out taxation type
// 2. Rows of 120, 30 and -10 give 150. An invoice without a key yet (0 or less) gives 0 without a
// query. ValorAPagar in the financial tab uses this sum when the invoice total is zero.
double TF_Nota_Entrada_Detalhe_Novo::ValorNotaTransferenciaICMS(double SequencialNotaEntrada)
{
    if (SequencialNotaEntrada <= 0)
        return 0;
    const Variant valor = U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(IMPOSTO_CREDITADO), 0) FROM TALVO_MAT.TRIBUTACAO_ENTRADA",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND CODIGO_TIPO_IMPOSTO = 1",
         "   AND CODIGO_TIPO_TRIBUTACAO <> 2 AND IMPOSTO_CREDITADO > 0"},
        {{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)}});
    return valor.IsNull() ? 0 : valor.AsFloat();
}

// Finished inventories of the invoice's company that count one of its items, dated after its entry.
bool TF_Nota_Entrada_Detalhe_Novo::ExisteInventarioFinalizado(const std::string& operacao)
{
    platform::db::Query q(nullptr, "Q_Inventario_Finalizado", "Data_Base");
    // The parameter row is outer-joined, so a company without one counts as
    // UTILIZA_DATA_BASE_INVENTARIO 0. With 1, closing is refused when the entry falls before the
    // base day, and reopening also when it equals the base date: entry and base both on the 10th
    // at midnight let the invoice close but not reopen. With 0, the end of the count takes that
    // place for both operations, and reopening is also refused for an invoice entered on its
    // creation day and created before the count ended.
    q.SQL().AddStrings(
        {"SELECT DISTINCT I.ID_INVENTARIO",
         "  FROM TALVO_PCP.INVENTARIO I, TALVO_PCP.INVENTARIO_PRODUTO IP, TALVO_VEN.PRODUTO P, TALVO_MAT.MATERIAL M,",
         "       TALVO_MAT.ITEM_ENTRADA IE, TALVO_MAT.ALMOXARIFADO A, TALVO_MAT.NOTA_ENTRADA NE,",
         "       TALVO_MAT.CATEGORIA_NOTA_ENTRADA C, TALVO_PCP.PARAMETROS PP",
         " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND IE.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA",
         "   AND M.CODIGO_MATERIAL = IE.CODIGO_MATERIAL AND P.CODIGO_MATERIAL = M.CODIGO_MATERIAL",
         "   AND IP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND I.ID_INVENTARIO = IP.ID_INVENTARIO AND I.SITUACAO = 2",
         "   AND A.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO AND A.CODIGO_EMPRESA = NE.CODIGO_EMPRESA",
         "   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA AND C.ATUALIZA_ESTOQUE_ENTRADA = 'N'",
         "   AND PP.CODIGO_EMPRESA(+) = NE.CODIGO_EMPRESA",
         "   AND ((:OPERACAO = 'Fechar' AND NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 1",
         "         AND NE.DATA_ENTRADA < TRUNC(I.DATA_BASE_ESTOQUE))",
         "     OR (:OPERACAO = 'Reabrir' AND NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 1",
         "         AND NE.DATA_ENTRADA <= I.DATA_BASE_ESTOQUE)",
         "     OR (NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 0 AND NE.DATA_ENTRADA < TRUNC(I.DATA_FIM_CONTAGEM))",
         "     OR (:OPERACAO = 'Reabrir' AND NVL(PP.UTILIZA_DATA_BASE_INVENTARIO, 0) = 0",
         "         AND NE.DATA_ENTRADA = TRUNC(NE.DATA_CRIACAO) AND NE.DATA_CRIACAO <= I.DATA_FIM_CONTAGEM))",
         " ORDER BY I.ID_INVENTARIO"});
    q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    // The word serves both the SQL comparisons and the message, so it must be exactly "Fechar" or
    // "Reabrir"; any other word leaves just the branch that does not test the operation.
    q.ParamByName("OPERACAO").SetAsString(operacao);
    q.Open();
    if (q.IsEmpty())
        return false;
    // The lowest inventory number is the one named, because the query sorts by it. The user is
    // told here, so a caller has only to stop when the result is true.
    platform::ui::MessageDlg("Atenção! Não é possível " + operacao + " a Nota pois existe o Inventário " +
                                 q.FieldByName("ID_INVENTARIO").AsString() +
                                 " finalizado com data posterior a data de Entrada da Nota.",
                             platform::ui::MsgDlgType::Error, platform::ui::mbOK);
    return true;
}

namespace {

std::vector<std::string> SqlRessarcimento()
{
    using namespace U_Nota_Entrada_Detalhe_Titulo_Adiantamento;
    // The pieces form one statement, so their order matters: the first list ends in an open select
    // list that the next piece continues. The window sum is taken after the filter on X, so it
    // adds positive balances only and repeats on each row. A title of 1000 with 300 open and 50 of
    // open reimbursement gives SALDO_ADIANTAMENTO 950 and SALDO_COMPENSAR 250.
    return Junta({{"SELECT X.*, SUM(X.SALDO_COMPENSAR) OVER () TOTAL_SALDO_COMPENSAR FROM (",
                   "SELECT Y.CODIGO_EMPRESA, Y.SEQUENCIAL_TITULO_PAGAR, Y.CODIGO_FORNECEDOR, Y.SEQUENCIAL_NOTA_ENTRADA,",
                   "       Y.ID_ADIANTAMENTO_FORNECEDOR, Y.VALOR VALOR_SALDO, Y.VALOR - Y.RESSARCIMENTO_ABERTO SALDO_ADIANTAMENTO,",
                   "       Y.VALOR_ABERTO - Y.RESSARCIMENTO_ABERTO SALDO_COMPENSAR FROM (",
                   "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.CODIGO_FORNECEDOR, T.SEQUENCIAL_NOTA_ENTRADA,",
                   "       AF.ID_ADIANTAMENTO_FORNECEDOR, T.VALOR,"},
                  ValoresAdiantamento(), TitulosComAdiantamento(), AdiantamentosDoGrupo(),
                  {"   AND T.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) Y) X",
                   " WHERE X.SALDO_COMPENSAR > 0 ORDER BY X.SEQUENCIAL_TITULO_PAGAR"}});
}

}

void TF_Nota_Entrada_Detalhe_Novo::CalculaRessarcimentoAutomatico()
{
    // Mode "N" skips the query and still writes 0 at the end, which clears an earlier
    // reimbursement. Mode "P" may ask first; other modes take the calculated total without a
    // question.
    double valor = 0;
    if (V_Ressarcimento_Automatico != "N") {
        Qr_Ressarcimento.Close();
        // The text is built on the first call and kept for the later ones; only the parameters
        // change, and Qr_RessarcimentoBeforeOpen fills them at each open.
        if (Qr_Ressarcimento.SQL().Count() == 0)
            Qr_Ressarcimento.SQL().SetStrings(SqlRessarcimento());
        Qr_Ressarcimento.BeforeOpen = [this](platform::db::Dataset& DataSet) { Qr_RessarcimentoBeforeOpen(DataSet); };
        Qr_Ressarcimento.Open();
        if (!Qr_Ressarcimento.IsEmpty())
            valor = Qr_Ressarcimento.FieldByName("TOTAL_SALDO_COMPENSAR").AsFloat();
        const auto moeda = [](double v) { return platform::text::FormatFloat("#,###,##0.00", v); };
        // The question appears only while the invoice has no reimbursement yet; once a value is
        // there, it is recalculated silently. Any answer but yes writes 0.
        if (V_Ressarcimento_Automatico == "P" && MainTable->FieldByName("VALOR_RESSARCIMENTO").AsFloat() == 0 &&
            platform::ui::MessageDlg(
                "O(s) adiantamentos(s) selecionados(s) de (R$ " +
                    moeda(Qr_Ressarcimento.FieldByName("SALDO_ADIANTAMENTO").AsFloat()) +
                    ") ultrapassam o Valor do Acerto (R$ " + moeda(MainTable->FieldByName("VALOR_TOTAL").AsFloat()) +
                    "), restando um Saldo a Compensar de (R$ " + moeda(valor) +
                    ").  Deseja gerar um ressarcimento neste valor?",
                platform::ui::MsgDlgType::Confirmation, platform::ui::mbYesNo) != platform::ui::mrYes)
            valor = 0;
    }
    // A record already being edited or inserted is left in that state. The value is not posted
    // here, so it reaches the database with the header's own save.
    if (MainTable->State() != platform::db::DatasetState::Edit && MainTable->State() != platform::db::DatasetState::Insert)
        MainTable->Edit();
    MainTable->FieldByName("VALOR_RESSARCIMENTO").SetAsFloat(valor);
}

std::string U_Nota_Entrada_Detalhe_Novo::LeRessarcimentoAutomatico(const Variant& CodigoEmpresa)
{
    const Variant modo = U_TALVO::PrimeiroValor(
        {"SELECT NVL(RESSARCIMENTO_AUTOMATICO, 'N') FROM TALVO_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", CodigoEmpresa}});
    // NVL covers a company whose column is empty, and this test covers a company without a
    // parameter row; both mean "N".
    return modo.IsNull() ? "N" : modo.AsString();
}

std::string TF_Nota_Entrada_Detalhe_Novo::RetornaRessarcimentoAutomatico() const
{
    return U_Nota_Entrada_Detalhe_Novo::LeRessarcimentoAutomatico(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
}

void TF_Nota_Entrada_Detalhe_Novo::Qr_RessarcimentoBeforeOpen(platform::db::Dataset&)
{
    // Each parameter has the name of the invoice field that feeds it, so a parameter added to the
    // SQL under another name would not be filled by this loop.
    for (const char* parametro : {"CGC_FORNECEDOR", "CODIGO_EMPRESA", "SEQUENCIAL_NOTA_ENTRADA"})
        Qr_Ressarcimento.ParamByName(parametro).SetValue(MainTable->FieldByName(parametro).AsVariant());
}
