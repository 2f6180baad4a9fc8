// Customer credit and limits of the closing dialog: the credit panel of the current item's
// customer and the three tests an item change must pass.
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "billing/U_Faturamento.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using U_Faturamento_Detalhe_Romaneio::Vazio;

namespace {

const char* const kAdvertencia = ".:: Advertência ::.";
// Each failed or negative attempt is followed by a wait, the last one too, so a refresh that does
// not succeed adds 3 x 1000 ms = 3 seconds to the call.
const int kTentativasHistorico = 3;
const int kEsperaHistoricoMs = 1000;

// The customer columns both credit templates share.
const std::vector<std::string> kColunasCliente = {
    "SELECT UPPER(TRIM(REPLACE(REPLACE(REPLACE(C.INSCRICAO_ESTADUAL, '.', ''), '-', ''), '/', ''))) INSCRICAO_ESTADUAL, ",
    "       C.UF, C.TIPO_PESSOA, C.CODIGO_CLIENTE, S.DESCRICAO DESCRICAO_SITUACAO, ",
    "       C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE, NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO, ",
    "       NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM TALVO_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) VALOR_LIMITE_PEDIDO_REDE, ",
    "       NVL((SELECT G.TOLERANCIA FROM TALVO_VEN.CATEGORIA_PEDIDO G ",
    "             WHERE G.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) TOLERANCIA, "};

// Linhas is taken by value, so the function extends its own copy and kColunasCliente stays intact
// for the second template. Order matters: the lines are joined as they stand into one SQL text.
std::vector<std::string> Junta(std::vector<std::string> Linhas, const std::vector<std::string>& Mais)
{
    Linhas.insert(Linhas.end(), Mais.begin(), Mais.end());
    return Linhas;
}

// Control does not come back from here, so ConsisteLimitesCliente stops at the first limit that
// fails and the user sees one message, not several.
[[noreturn]] void RecusaLimite(const std::string& Mensagem)
{
    MessageBox(Mensagem, kAdvertencia, MB_OK | MB_ICONWARNING);
    Abort();
}

}

// Sets the SQL of the credit queries and must run before any of them is opened. Q_CreditoCliente
// and Q_CreditoClienteRPL serve as templates: AbreCreditoCliente copies the text of one of them
// into Q_Credito_Cliente. Both have to return the same column names, because the panel fields, the
// display formats and the limit tests read them without knowing which template is in use.
void TF_Faturamento_Detalhe_Romaneio::CriaConsultasCredito()
{
    // Live figures, built in three levels because a column alias cannot be used beside its own
    // definition: the inner select fetches the values, Y adds the tolerance amount, X adds the
    // totals. With credit 1000, tolerance 10, financial debt 300 and pending orders 200, the
    // tolerance amount is 1000 * 10 / 100 = 100, the total debt 500 and the available value 1000 +
    // 100 - 300 - 200 = 600. The outer join keeps a customer that has no situation row.
    Q_CreditoCliente.SQL().SetStrings(
        Junta({"SELECT X.*, ",
               "       X.VALOR_DEBITO_FINANCEIRO + X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DEBITO_TOTAL, ",
               "       X.VALOR_CREDITO_TOTAL + X.VALOR_TOLERANCIA_CTG - X.VALOR_DEBITO_FINANCEIRO ",
               "         - X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DISPONIVEL, ",
               "       X.VALOR_CREDITO_TOTAL + X.VALOR_TOLERANCIA_CTG - X.VALOR_DEBITO_FINANCEIRO ",
               "         - X.VALOR_DEBITO_PED_EXIBICAO VALOR_DISPONIVEL_EXIBICAO ",
               "  FROM (SELECT Y.*, Y.VALOR_CREDITO_TOTAL * Y.TOLERANCIA / 100 VALOR_TOLERANCIA_CTG ",
               "          FROM ("},
              Junta(kColunasCliente,
                    {"       NVL(TALVO_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) VALOR_CREDITO_TOTAL, ",
                     "       NVL(TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE), 0) VALOR_DEBITO_FINANCEIRO, ",
                     "       NVL(TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0), 0) VALOR_DEBITO_PEDIDOS_PENDENTES, ",
                     "       NVL(TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0), 0) VALOR_DEBITO_PED_EXIBICAO, ",
                     "       ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO ",
                     "  FROM TALVO_FIN.CLIENTE C, TALVO_FIN.SITUACAO_CLIENTE S ",
                     " WHERE C.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE (+) ",
                     "   AND C.CODIGO_CLIENTE = :CODIGO_CLIENTE) Y) X "})));
    // Replicated figures. The available value starts from the one stored in the history row and
    // only gains the tolerance: 400 stored, with credit 1000 and tolerance 10, gives 500. The row
    // used is the one with the latest DATA_ATUALIZACAO, and the highest id among rows of that same
    // date. A customer without history still returns a row, with zero amounts and the
    // outdated-limit text. The current order's value is taken off VALOR_DEBITO_TOTAL only.
    Q_CreditoClienteRPL.SQL().SetStrings(
        Junta({"SELECT X.*, X.VALOR_DISPONIVEL VALOR_DISPONIVEL_EXIBICAO ",
               "  FROM (SELECT Y.*, Y.VALOR_CREDITO_TOTAL * Y.TOLERANCIA / 100 VALOR_TOLERANCIA_CTG, ",
               "               Y.VALOR_DISPONIVEL_HISTORICO + Y.VALOR_CREDITO_TOTAL * Y.TOLERANCIA / 100 VALOR_DISPONIVEL ",
               "          FROM ("},
              Junta(kColunasCliente,
                    {"       NVL(L.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL, ",
                     "       NVL(L.VALOR_DEBITO_TOTAL, 0) - NVL((SELECT SUM(" +
                         std::string(U_Faturamento_Detalhe_Romaneio::kValorItemSituacaoSQL) + ") ",
                     "          FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR ",
                     "         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
                     "           AND P.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
                     "           AND P.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) VALOR_DEBITO_TOTAL, ",
                     "       NVL(L.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO, ",
                     "       NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES, ",
                     "       NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PED_EXIBICAO, ",
                     "       NVL(L.VALOR_DISPONIVEL, 0) VALOR_DISPONIVEL_HISTORICO, ",
                     "       NVL(L.OBSERVACAO_ATUALIZACAO, 'LIMITE DESATUALIZADO!!!') OBSERVACAO_ATUALIZACAO, ",
                     "       NVL(L.SITUACAO_ATUALIZACAO, 0) SITUACAO_ATUALIZACAO ",
                     "  FROM TALVO_FIN.CLIENTE C ",
                     "  LEFT JOIN TALVO_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE ",
                     "  LEFT JOIN TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL L ",
                     "    ON L.ID_HISTORICO_LIMITE_CREDITO = ",
                     "       (SELECT MAX(H.ID_HISTORICO_LIMITE_CREDITO) FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL H ",
                     "         WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
                     "           AND H.DATA_ATUALIZACAO = (SELECT MAX(D.DATA_ATUALIZACAO) ",
                     "                                       FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL D ",
                     "                                      WHERE D.CODIGO_CLIENTE = C.CODIGO_CLIENTE)) ",
                     " WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) Y) X "})));
    prcAtualizaHistCreditoCliente.StoredProcName = "TALVO_VEN.ATUALIZA_HIST_CREDITO_CLIENTE";
    prcAtualizaHistCreditoCliente.Params().CreateParam(platform::db::DataType::Float, "P_CODIGO_CLIENTE");
    // Declared as input and output because AtualizaHistoricoCredito sends 0 and reads the
    // procedure's answer back from the same parameter.
    prcAtualizaHistCreditoCliente.Params().CreateParam(platform::db::DataType::Float, "P_ATUALIZOU",
                                                       platform::db::ParamDirection::InputOutput);
    prcAtualizaHistCreditoCliente.Params().CreateParam(platform::db::DataType::Float, "P_EMPRESA_LOCAL");
    Q_Categoria.SQL().SetStrings({"SELECT BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO ",
                                  "  FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                  " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido "});
    // Value of the customer's other orders issued on the same day. The current order is excluded
    // because UltrapassouLimiteDia passes its value separately, and it would count twice
    // otherwise. TRUNC on both sides drops the time of day. Each item is rounded before the sum,
    // so two items of 10.004 give 20.00, not 20.01. NVL turns a day without other orders into 0.
    Q_Pedidos_Dia.SQL().SetStrings(
        {"SELECT NVL(SUM(ROUND(" + std::string(U_Faturamento_Detalhe_Romaneio::kValorItemSituacaoSQL) + ", 2)), 0) TOTAL ",
         "  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR ",
         " WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
         "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE ",
         "   AND P.SEQUENCIAL_PEDIDO <> :SEQUENCIAL_PEDIDO ",
         "   AND P.SITUACAO <> 'C' ",
         "   AND TRUNC(P.DATA_EMISSAO) = TRUNC(:DATA_EMISSAO) "});
    // One row per order of the shipment, so a customer may repeat. The ordering matters: the first
    // row decides which kind of order limit applies. The left join keeps customers that have no
    // entity row.
    Q_Cliente.SQL().SetStrings({"SELECT E.TIPO_ENTIDADE, C.TIPO_LIMITE_PEDIDO ",
                                "  FROM TALVO_VEN.PEDIDO P ",
                                "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
                                "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
                                " WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
                                " ORDER BY P.SEQUENCIAL_PEDIDO "});
}

// Builds one label and two bound values per line, one in each of two panels that
// ExibeLimitesCliente shows in turn. It has to run before AbreClientes, which reaches
// lblLimitePedido through AtualizaLabelLimite.
void TF_Faturamento_Detalhe_Romaneio::CriaPainelCredito()
{
    struct Linha {
        const char* rotulo;
        const char* cliente;
        const char* rede;
    };
    // The two panels read the same fields except in the last line, where the second one shows
    // VALOR_LIMITE_PEDIDO_REDE, the limit found through the customer's CGC_MATRIZ.
    const Linha linhas[] = {{"Limite Crédito", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
                            {"Tolerância Categ.", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG"},
                            {"Débito", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO"},
                            {"Pedidos Pendentes", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO"},
                            {"Saldo", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"},
                            {"Limite p/ Pedido", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"}};
    auto* rotulos = new Panel(this, "pnlCreditoRotulos", GroupBox4);
    pnlCreditoCliente = new Panel(this, "pnlCreditoCliente", GroupBox4);
    pnlCreditoRede = new Panel(this, "pnlCreditoRede", GroupBox4);
    int n = 0;
    for (const auto& linha : linhas) {
        auto* rotulo = new Label(this, "lblCredito" + std::to_string(n), rotulos);
        rotulo->Caption = linha.rotulo;
        for (auto [painel, campo] : {std::pair{pnlCreditoCliente, linha.cliente}, std::pair{pnlCreditoRede, linha.rede}}) {
            auto* valor = new DBText(this, painel->Name() + std::to_string(n), painel);
            valor->SetDataSource(&DS_Credito_Cliente);
            valor->SetDataField(campo);
        }
        // Keeps the label whose caption AtualizaLabelLimite changes later. The conversion to
        // std::string makes this compare the text and not the two pointers.
        if (std::string(linha.cliente) == "VALOR_LIMITE_PEDIDO")
            lblLimitePedido = rotulo;
        ++n;
    }
    // The formats are applied again after each opening, since the SQL behind the dataset can
    // change from one template to the other. A column renamed or dropped in either template must
    // also be changed in this list.
    Q_Credito_Cliente.AfterOpen = [](platform::db::Dataset& D) {
        for (const char* campo : {"VALOR_LIMITE_PEDIDO_REDE", "VALOR_LIMITE_PEDIDO", "VALOR_DEBITO_TOTAL",
                                  "VALOR_CREDITO_TOTAL", "VALOR_DISPONIVEL", "VALOR_DISPONIVEL_EXIBICAO",
                                  "VALOR_DEBITO_FINANCEIRO", "VALOR_TOLERANCIA_CTG", "VALOR_DEBITO_PEDIDOS_PENDENTES",
                                  "VALOR_DEBITO_PED_EXIBICAO"})
            D.FieldByName(campo).DisplayFormat = "#,###,###,##0.00";
    };
}

// Loads the customers of the shipment and adapts the dialog to them: the caption of the order
// limit, the lot column and the plate masks.
void TF_Faturamento_Detalhe_Romaneio::AbreClientes()
{
    Q_Cliente.Close();
    Q_Cliente.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_Cliente.Open();
    AtualizaLabelLimite();
    // The lot is typed only for a foreign customer.
    for (auto& coluna : DBGrid1->Columns)
        if (coluna.FieldName == "NUMERO_LOTE_PRODUTO")
            coluna.ReadOnly = true;
    // One row with entity type E is enough to open the lot column and remove the plate masks for
    // the whole shipment; rows of other types change nothing, whatever their position.
    for (Q_Cliente.First(); !Q_Cliente.Eof(); Q_Cliente.Next()) {
        if (Q_Cliente.FieldByName("TIPO_ENTIDADE").AsString() != "E")
            continue;
        for (DBEdit* placa : {DBEditPlaca, DBEditCarreta, DBEditCarreta2})
            placa->EditMask.clear();
        v_pedido_exportacao = true;
        for (auto& coluna : DBGrid1->Columns)
            if (coluna.FieldName == "NUMERO_LOTE_PRODUTO")
                coluna.ReadOnly = false;
    }
    // The loop leaves the cursor past the last row, so it is put back on the row that decides the
    // limit type.
    Q_Cliente.First();
}

// The first order's customer names the limit for the whole dialog. A type other than P or D leaves
// the caption as it was. Apart from the caption, the call leaves Q_Cliente on its first row, and
// ConsisteLimitesCliente reads the limit type from there.
void TF_Faturamento_Detalhe_Romaneio::AtualizaLabelLimite()
{
    if (!Q_Cliente.Active() || Q_Cliente.IsEmpty())
        return;
    Q_Cliente.First();
    const std::string tipo = Q_Cliente.FieldByName("TIPO_LIMITE_PEDIDO").AsString();
    if (tipo == "P")
        lblLimitePedido->Caption = "Limite p/ Pedido";
    else if (tipo == "D")
        lblLimitePedido->Caption = "Limite p/ Dia";
}

// Asks the stored procedure to refresh the customer's replicated credit history, up to
// kTentativasHistorico times, and stops as soon as P_ATUALIZOU comes back as 1. A database error
// and an answer other than 1 are handled alike: wait, then try again. The caller is not told
// whether it worked.
void TF_Faturamento_Detalhe_Romaneio::AtualizaHistoricoCredito(const Variant& Cliente, const Variant& Empresa)
{
    platform::db::Database& banco = Q_Credito_Cliente.GetDatabase();
    for (int tentativa = 0; tentativa < kTentativasHistorico; ++tentativa) {
        prcAtualizaHistCreditoCliente.ParamByName("P_CODIGO_CLIENTE").SetValue(Cliente);
        // Reset on each attempt, so that a value left by the previous call cannot be taken for
        // this one's answer.
        prcAtualizaHistCreditoCliente.ParamByName("P_ATUALIZOU").SetAsFloat(0);
        prcAtualizaHistCreditoCliente.ParamByName("P_EMPRESA_LOCAL").SetValue(Empresa);
        bool atualizou = false;
        try {
            platform::db::Transaction transacao(banco);
            prcAtualizaHistCreditoCliente.ExecProc();
            transacao.Commit();
            // Read only after the commit, so a commit that fails with a database error also counts
            // as an unsuccessful attempt.
            atualizou = prcAtualizaHistCreditoCliente.ParamByName("P_ATUALIZOU").AsInteger() == 1;
        } catch (const platform::db::DatabaseError&) {
            // A failed refresh is retried, then the last history row stands.
        }
        if (atualizou)
            break;
        // This holds up the calling thread for the whole wait.
        Sleep(kEsperaHistoricoMs);
    }
    // Set even when all attempts failed. Otherwise moving between items would repeat the full wait
    // each time the credit is opened.
    vExecutouAtualizacaoLimiteCredCliente = true;
}

// Reopens the credit data for the current item's customer. The dataset is closed first, so each
// early return leaves it inactive, and the limit tests check for exactly that.
void TF_Faturamento_Detalhe_Romaneio::AbreCreditoCliente()
{
    Q_Credito_Cliente.Close();
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    const Variant cliente = Q_Item_Pedido.FieldByName("CODIGO_CLIENTE").AsVariant();
    // 1. An unregistered customer leaves the panel empty.
    if (cliente.IsNull() || U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "CODIGO_CLIENTE", "CODIGO_CLIENTE", "",
                                                  cliente)
                                .IsNull())
        return;
    // 2. The template, and the replicated history refreshed once until an item is stored.
    const bool replicado = !vUtilizaLimiteCreditoRpl.IsNull() && vUtilizaLimiteCreditoRpl.AsInteger() == 1;
    // The text must be assigned before the parameters are filled, because the two templates do not
    // have the same parameters.
    Q_Credito_Cliente.SQL().Assign(replicado ? Q_CreditoClienteRPL.SQL() : Q_CreditoCliente.SQL());
    // The refresh comes before the opening, so that the query below already reads the new history
    // row.
    if (replicado && !vExecutouAtualizacaoLimiteCredCliente && !platform::text::Trim(cliente.AsString()).empty())
        AtualizaHistoricoCredito(cliente, Q_Item_Pedido.FieldByName("CODIGO_EMPRESA").AsVariant());
    // 3. Customer, order and category of the current item.
    Q_Credito_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(cliente);
    // Only the replicated template has this parameter; it uses it to take the current order off
    // the total debt.
    if (Q_Credito_Cliente.Params().FindParam("sequencial_pedido"))
        Q_Credito_Cliente.ParamByName("sequencial_pedido")
            .SetAsFloat(Q_Item_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    Q_Credito_Cliente.ParamByName("sequencial_categoria_pedido")
        .SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
    Q_Credito_Cliente.Open();
}

void TF_Faturamento_Detalhe_Romaneio::ExibeLimitesCliente()
{
    // The customer's own limits apply when it has no CGC_MATRIZ or when it is marked to ignore the
    // parent's credit limit. Exactly one of the two panels is visible.
    const bool proprio = Vazio(Q_Item_Pedido.FieldByName("CGC_MATRIZ")) ||
                         Q_Item_Pedido.FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ").AsInteger() == 1;
    pnlCreditoCliente->Visible = proprio;
    pnlCreditoRede->Visible = !proprio;
}

// Gathers the data for the credit test and leaves the decision to the namespace function of the
// same name. Without a credit row it answers false, so an unregistered customer is not stopped by
// this test.
bool TF_Faturamento_Detalhe_Romaneio::UltrapassouLimiteCreditoCliente(double Pendente)
{
    // True only for an explicit 0. In that mode the live figures are queried again for each test,
    // as debts may have changed since the panel was opened. With 1 or null, data already open is
    // reused.
    const bool direto = !vUtilizaLimiteCreditoRpl.IsNull() && vUtilizaLimiteCreditoRpl.AsInteger() == 0;
    if (!Q_Credito_Cliente.Active() || direto)
        AbreCreditoCliente();
    if (!Q_Credito_Cliente.Active() || Q_Credito_Cliente.IsEmpty())
        return false;
    Q_Categoria.Close();
    Q_Categoria.ParamByName("sequencial_categoria_pedido")
        .SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
    Q_Categoria.Open();
    // The qualified name selects the namespace function; without it the method would call itself.
    // VALOR_DISPONIVEL already includes the category tolerance, so it must not be added again.
    return U_Faturamento_Detalhe_Romaneio::UltrapassouLimiteCreditoCliente(
        Q_Categoria.FieldByName("BLOQUEIO_POR_LIMITE").AsInteger() == 1,
        Q_Credito_Cliente.FieldByName("BLOQUEIO_LIMITE_CLIENTE").AsInteger() == 1, Pendente,
        Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsFloat());
}

// The pending value is not used here. The comparison takes VALOR_TOTAL_PEDIDO_FECHAMENTO from the
// item row, the field that AtualizaTotalPedidoFechamento fills, so the result is only as current
// as that field.
bool TF_Faturamento_Detalhe_Romaneio::UltrapassouLimitePedido(double)
{
    if (!Q_Credito_Cliente.Active())
        AbreCreditoCliente();
    const double limite = Q_Credito_Cliente.Active() && !Q_Credito_Cliente.IsEmpty()
                              ? Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").AsFloat()
                              : 0;
    return U_Faturamento_Detalhe_Romaneio::UltrapassouLimitePedido(
        limite, Q_Item_Pedido.FieldByName("VALOR_TOTAL_PEDIDO_FECHAMENTO").AsFloat());
}

// The daily limit comes from the same field as the order limit, VALOR_LIMITE_PEDIDO;
// TIPO_LIMITE_PEDIDO tells which meaning applies. If no credit row is found, 0 is passed as the
// limit.
bool TF_Faturamento_Detalhe_Romaneio::UltrapassouLimiteDia(double Pendente)
{
    if (!Q_Credito_Cliente.Active())
        AbreCreditoCliente();
    const double limite = Q_Credito_Cliente.Active() && !Q_Credito_Cliente.IsEmpty()
                              ? Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").AsFloat()
                              : 0;
    Q_Pedidos_Dia.Close();
    Q_Pedidos_Dia.ParamByName("CODIGO_CLIENTE").SetValue(Q_Item_Pedido.FieldByName("CODIGO_CLIENTE").AsVariant());
    Q_Pedidos_Dia.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Q_Item_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    Q_Pedidos_Dia.ParamByName("DATA_EMISSAO").SetValue(Q_Item_Pedido.FieldByName("DATA_EMISSAO").AsVariant());
    Q_Pedidos_Dia.Open();
    // Three amounts go in apart from the limit: the day's other orders, the VALOR_TOTAL of the
    // item row and the change still pending.
    return U_Faturamento_Detalhe_Romaneio::UltrapassouLimiteDia(limite, Q_Pedidos_Dia.FieldByName("TOTAL").AsFloat(),
                                                                Q_Item_Pedido.FieldByName("VALOR_TOTAL").AsFloat(),
                                                                Pendente);
}

// Runs the tests in order: credit first, then either the order limit or the daily limit, never
// both. Returning normally means that none of them refused the change.
void TF_Faturamento_Detalhe_Romaneio::ConsisteLimitesCliente(double Pendente)
{
    AtualizaLabelLimite();
    if (UltrapassouLimiteCreditoCliente(Pendente))
        RecusaLimite("Valor do Pedido Ultrapassou o limite de Crédito do Cliente !");
    // Any type other than D, and also a closed or empty customer list, falls back to the limit per
    // order.
    const bool porDia = Q_Cliente.Active() && !Q_Cliente.IsEmpty() &&
                        Q_Cliente.FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D";
    if (!porDia && UltrapassouLimitePedido(Pendente))
        RecusaLimite("Valor do Pedido Ultrapassou o limite por Pedido do Cliente !");
    if (porDia && UltrapassouLimiteDia(Pendente))
        RecusaLimite("Valor do Pedido Ultrapassou o limite por Dia do Cliente !");
}

// Recomputes the order total from the items in the database and writes it to the current row of
// Q_Item_Pedido, where UltrapassouLimitePedido reads it. Each item is rounded to two places before
// the sum, and an order without items gives 0.
void TF_Faturamento_Detalhe_Romaneio::AtualizaTotalPedidoFechamento()
{
    platform::db::WithQuery("Data_Base", [this](Query& q) {
        q.SQL().SetStrings({"SELECT NVL(SUM(ROUND(" + std::string(U_Faturamento_Detalhe_Romaneio::kValorItemExpedidoSQL) +
                          ", 2)), 0) ",
                      "  FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PRODUTO PR ",
                      " WHERE PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO "});
        q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Q_Item_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        q.Open();
        // Read by position because the summed column has no alias in the query.
        Q_Item_Pedido.FieldByName("VALOR_TOTAL_PEDIDO_FECHAMENTO").SetAsFloat(q.Fields()[0].AsFloat());
    });
}
