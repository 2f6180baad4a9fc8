// The client's credit figures on the order record and the three limits an added value is
// checked against: the credit limit, the limit per order and the limit per day.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Solicita_Alteracao_Limite_Credito.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoControles.h"

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

// Null counts as zero throughout these checks, so a limit, a flag or a total that was never filled
// in behaves like one holding 0 instead of failing on the conversion.
double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

// The value of an item for the credit figures: shipped quantities once shipped, a unit item of
// a product sold by the kilo through its weight. PR is the product, IT the item.
std::string ValorItemCredito(const std::string& UnidadePeso)
{
    // UnidadePeso is pasted into the SQL as a column or expression, not as a value, and the
    // surrounding query must use the aliases IT and PR. The price multiplies the whole outer CASE.
    // Ten units of a KG product with a net weight of 2.5 at 4.00 give 10 * 2.5 * 4.00 = 100.00
    // before shipping; once shipped with QUANTIDADE_PESO 24.8 they give 99.20. A shipped quantity
    // that is null or zero falls back to the ordered one.
    return "CASE WHEN IT.EXPEDIDO = 1 THEN "
           "  CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND " + UnidadePeso + " = 'KG' "
           "       THEN CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) = 0 THEN IT.QUANTIDADE * PR.PESO_LIQUIDO "
           "                 ELSE IT.QUANTIDADE_PESO END "
           "       WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' "
           "       THEN CASE WHEN NVL(IT.QUANTIDADE_EXPEDIDO, 0) = 0 THEN IT.QUANTIDADE ELSE IT.QUANTIDADE_EXPEDIDO END "
           "       ELSE CASE WHEN NVL(IT.QUANTIDADE_PESO, 0) = 0 THEN IT.QUANTIDADE ELSE IT.QUANTIDADE_PESO END END "
           "ELSE CASE WHEN IT.TIPO_UNIDADE_MEDIDA = 'U' AND " + UnidadePeso + " = 'KG' "
           "          THEN IT.QUANTIDADE * PR.PESO_LIQUIDO ELSE IT.QUANTIDADE END END * IT.VALOR_UNITARIO";
}

const char* const kFormatoCredito = "#,###,###,##0.00";

}

// Builds the credit group box and binds its texts to DsQ_Credito_Cliente, apart from the minimum
// instalment, which comes from the order. Q_Credito_ClienteAfterOpen uses several of these
// controls without testing for null, so the panel has to exist before Q_Credito_Cliente is first
// opened.
void TF_DigitacaoPedidoDetalhe::CriaPainelCredito()
{
    gbSituacaoCliente = Cria<GroupBox>(this, "gbSituacaoCliente", this, 770, 37, 230, 168, "Situação do Cliente ");
    pnlSituacao = Cria<Panel>(this, "pnlSituacao", gbSituacaoCliente, 4, 12, 222, 116);
    pnlSituacao->BevelOuter = BevelCut::None;
    Cria<Label>(this, "lblCreditoCliente", pnlSituacao, 96, 0, 60, 14, "Cliente");
    Cria<Label>(this, "lblCreditoRede", pnlSituacao, 158, 0, 60, 14, "Rede");
    // Each row carries the addresses of the two member pointers it fills, so the loop below can
    // create the controls and still leave them reachable as dbSaldoC, dbSaldoR and so on. A new
    // row needs both members declared in the class.
    const struct {
        const char* rotulo;
        const char* nomeRotulo;
        const char* nome;
        const char* campo;
        DBText** cliente;
        DBText** rede;
    } linhas[] = {
        {"Limite p/ Pedido", "Label20", "dbLimitePedido", "VALOR_LIMITE_PEDIDO", &dbLimitePedidoC, &dbLimitePedidoR},
        {"Limite Crédito", "lblLimiteCredito", "dbLimiteCredito", "VALOR_CREDITO_TOTAL", &dbLimiteCreditoC,
         &dbLimiteCreditoR},
        {"Tolerância Categ.", "lblTolLimiteCredito", "dbTolLimiteCredito", "VALOR_TOLERANCIA_CTG", &dbTolLimiteCreditoC,
         &dbTolLimiteCreditoR},
        {"Débito", "lblDebito", "dbDebito", "VALOR_DEBITO_FINANCEIRO", &dbDebitoC, &dbDebitoR},
        {"Pedidos Pendentes", "lblPedPendente", "dbPedPendente", "VALOR_DEBITO_PED_EXIBICAO", &dbPedPendenteC,
         &dbPedPendenteR},
        {"Saldo", "lblSaldo", "dbSaldo", "VALOR_DISPONIVEL_EXIBICAO", &dbSaldoC, &dbSaldoR},
    };
    int topo = 16;
    for (const auto& l : linhas) {
        auto* rotulo = Cria<Label>(this, l.nomeRotulo, pnlSituacao, 2, topo, 92, 14, l.rotulo);
        // The address of the member identifies the row, so this test does not depend on the row's
        // position or caption. Only this row keeps its label, in Label20.
        if (l.cliente == &dbLimitePedidoC)
            Label20 = rotulo;
        // The network's limit per order is its headquarters'; its other figures are the client's own.
        const std::string campoRede = l.cliente == &dbLimitePedidoC ? "VALOR_LIMITE_PEDIDO_REDE" : l.campo;
        // The suffix completes the component name: "dbSaldo" becomes dbSaldoC for the client
        // column at 96 and dbSaldoR for the network column at 158. Both share the same row, and
        // ConfiguraPainelCredito later chooses which texts are visible.
        const struct {
            DBText** texto;
            const char* sufixo;
            int esquerda;
            std::string campo;
        } colunas[] = {{l.cliente, "C", 96, l.campo}, {l.rede, "R", 158, campoRede}};
        for (const auto& c : colunas) {
            *c.texto = Cria<DBText>(this, std::string(l.nome) + c.sufixo, pnlSituacao, c.esquerda, topo, 60, 14);
            (*c.texto)->SetDataSource(&DsQ_Credito_Cliente);
            (*c.texto)->SetDataField(c.campo);
        }
        topo += 14;
    }
    // Six rows of 14 starting at 16 leave topo at 100, so this line sits at 104. Adding a row to
    // the table moves it down without further changes here.
    Cria<Label>(this, "lblSituacaoCliente", pnlSituacao, 2, topo + 4, 92, 14, "Situação Cliente");
    dbSituacaoCliente = Cria<DBText>(this, "dbSituacaoCliente", pnlSituacao, 96, topo + 4, 122, 14);
    dbSituacaoCliente->SetDataSource(&DsQ_Credito_Cliente);
    dbSituacaoCliente->SetDataField("DESCRICAO_SITUACAO");
    CriaPainelSituacaoPagamento();
    Panel5 = Cria<Panel>(this, "Panel5", gbSituacaoCliente, 4, 128, 222, 36);
    Panel5->BevelOuter = BevelCut::None;
    dbObsAtualizacaoLimiteCredito = Cria<DBMemo>(this, "dbObsAtualizacaoLimiteCredito", Panel5, 0, 2, 156, 32);
    dbObsAtualizacaoLimiteCredito->ReadOnly = true;
    // The memo and the refresh button start hidden; Q_Credito_ClienteAfterOpen shows them when the
    // figures come from the replicated history.
    dbObsAtualizacaoLimiteCredito->Visible = false;
    dbObsAtualizacaoLimiteCredito->SetDataSource(&DsQ_Credito_Cliente);
    dbObsAtualizacaoLimiteCredito->SetDataField("OBSERVACAO_ATUALIZACAO");
    btnAtualizaLimiteCredito = Cria<Button>(this, "btnAtualizaLimiteCredito", Panel5, 160, 6, 60, 25, "Atualizar");
    btnAtualizaLimiteCredito->Hint = "Atualizar Situação do Cliente";
    btnAtualizaLimiteCredito->ShowHint = true;
    btnAtualizaLimiteCredito->Visible = false;
    btnAtualizaLimiteCredito->OnClick = [this](Component*) { btnAtualizaLimiteCreditoClick(); };
    // This panel covers the same 222 by 36 area as the memo and the refresh button. They can share
    // it because Q_Credito_ClienteAfterOpen never shows the logo panel together with those two.
    pnlLogoAnaliseCredito = Cria<Panel>(this, "pnlLogoAnaliseCredito", Panel5, 0, 0, 222, 36);
    pnlLogoAnaliseCredito->BevelOuter = BevelCut::None;
    pnlLogoAnaliseCredito->Visible = false;
    imgFoto = Cria<Image>(this, "imgFoto", pnlLogoAnaliseCredito, 0, 0, 222, 36);
    imgFoto->Stretch = true;
    imgFoto->Center = true;
    pnlVencimentos = Cria<Panel>(this, "pnlVencimentos", gbSituacaoCliente, 4, 168, 222, 62);
    pnlVencimentos->BevelOuter = BevelCut::None;
    Cria<Label>(this, "lblVencimentos", pnlVencimentos, 2, 0, 84, 14, "Vencimentos");
    dbVencimentos = Cria<DBText>(this, "dbVencimentos", pnlVencimentos, 88, 0, 132, 14);
    dbVencimentos->SetDataSource(&DsQ_Credito_Cliente);
    dbVencimentos->SetDataField("VENCIMENTOS");
    Cria<Label>(this, "lblMinimoParcela", pnlVencimentos, 2, 14, 84, 14, "Mínimo Parcela");
    dbMinimoParcela = Cria<DBText>(this, "dbMinimoParcela", pnlVencimentos, 88, 14, 132, 14);
    dbMinimoParcela->SetDataSource(&DS_Pedido);
    dbMinimoParcela->SetDataField("DESCR_VALOR_MIN_PARCELA");
    B_SolicitaCredito = Cria<Button>(this, "B_SolicitaCredito", pnlVencimentos, 2, 30, 120, 25, "Solicitar &Crédito");
    // Hidden and disabled until ValidaBotaoSolicitaCredito has read the company's setting and the
    // user's permission.
    B_SolicitaCredito->Visible = false;
    B_SolicitaCredito->Enabled = false;
    B_SolicitaCredito->OnClick = [this](Component*) { B_SolicitaCreditoClick(); };
}

// Picks the limit per order that applies, the client's own before the network's. With 500 and 2000
// the result is 500, with 0 and 2000 it is 2000, and with 0 and 0 it is 0. Both callers' checks
// take a result of 0 as no limit at all, not as a limit of nothing.
double U_DigitacaoPedidoDetalhe::LimitePedido(double LimiteCliente, double LimiteRede)
{
    if (LimiteCliente > 0)
        return LimiteCliente;
    // Only a client limit of exactly zero hands over to the network; a negative one ends in 0,
    // whatever the network's limit is.
    if (LimiteCliente == 0 && LimiteRede > 0)
        return LimiteRede;
    return 0;
}

bool U_DigitacaoPedidoDetalhe::UltrapassaLimiteDia(double Limite, double TotalDia, double TotalPedido,
                                                   double ValorPendente)
{
    using platform::text::ToCents;
    if (Limite <= 0)
        return false;
    // The balance is what the day's other orders leave over. When nothing is left, the order's own
    // total is not looked at, so a change of zero or a reduction still passes and just a positive
    // amount is refused.
    const std::int64_t saldo = ToCents(Limite) - ToCents(TotalDia);
    // A day already at its limit takes no further value.
    if (saldo <= 0)
        return ToCents(ValorPendente) > 0;
    return ToCents(TotalPedido) + ToCents(ValorPendente) > saldo;
}

// Prepares the SQL texts of the credit queries. The live text and the replicated text return the
// same column names, and the panel, the colours and the limit checks rely on those names, so a
// column added or renamed in one has to be changed in the other too.
void TF_DigitacaoPedidoDetalhe::CriaSQLCredito()
{
    // MAX makes the subquery return a single row even when several clients share the CGC or none
    // matches. A client without CGC_MATRIZ matches nothing, and NVL turns that into 0, meaning no
    // network limit.
    const std::string rede = "NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM TALVO_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0) "
                             "VALOR_LIMITE_PEDIDO_REDE, ";
    // The tolerance is a percentage of the total credit. An order without a category gets 0, which
    // keeps the null from spreading into the available balance through the multiplication.
    const std::string tolerancia = "NVL((SELECT CT.TOLERANCIA FROM TALVO_VEN.CATEGORIA_PEDIDO CT "
                                   "     WHERE CT.SEQUENCIAL_CATEGORIA_PEDIDO = :sequencial_categoria_pedido), 0) TOLERANCIA, ";
    const std::string vencimentos = "       SUBSTR(TALVO_VEN.PKG_PEDIDO.VENCIMENTO_TITULOS(:data_entrega, "
                                    ":sequencial_condicao_pagamento, :codigo_empresa), 1, 100) VENCIMENTOS, ";
    const std::string cliente = "       C.CODIGO_CLIENTE, C.INSCRICAO_ESTADUAL, C.UF, C.TIPO_PESSOA, S.DESCRICAO DESCRICAO_SITUACAO, "
                                "       C.BLOQUEIO_LIMITE BLOQUEIO_LIMITE_CLIENTE, NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO, "
                                "       C.FORMA_ANALISE_CREDITO, ";
    // The state registration is reduced to upper-case text without dots, hyphens or slashes, so
    // '12.345-6/x' comes out as '123456X'. This outer select list opens both credit queries.
    const std::string inscricao = "SELECT /*PRG#270*/ UPPER(TRIM(REPLACE(REPLACE(REPLACE(X.INSCRICAO_ESTADUAL, '.', ''), "
                                  "'-', ''), '/', ''))) INSCRICAO_ESTADUAL, X.UF, X.TIPO_PESSOA, X.DESCRICAO_SITUACAO, "
                                  "X.BLOQUEIO_LIMITE_CLIENTE, X.VALOR_LIMITE_PEDIDO, X.VALOR_LIMITE_PEDIDO_REDE, "
                                  "X.FORMA_ANALISE_CREDITO, X.CODIGO_CLIENTE, X.VENCIMENTOS, ";
    // Live figures, computed by the database packages on opening. Credit of 10000 with a tolerance
    // of 5 gives 500 on top; less a financial debt of 3000 and pending orders of 2000,
    // VALOR_DISPONIVEL is 5500. The debts may come back null, hence the NVL around them.
    // SITUACAO_ATUALIZACAO is fixed at 1, since there is no history here that could be out of
    // date.
    Q_CreditoCliente.SQL().SetStrings({
        inscricao,
        "       X.VALOR_CREDITO_TOTAL * X.TOLERANCIA / 100 VALOR_TOLERANCIA_CTG, X.VALOR_CREDITO_TOTAL, ",
        "       X.VALOR_DEBITO_FINANCEIRO, X.VALOR_DEBITO_PEDIDOS_PENDENTES, ",
        "       X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DEBITO_PED_EXIBICAO, ",
        "       NVL(X.VALOR_DEBITO_FINANCEIRO, 0) + NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_TOTAL, ",
        "       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA / 100 ",
        "       - NVL(X.VALOR_DEBITO_FINANCEIRO, 0) - NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DISPONIVEL, ",
        "       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA / 100 ",
        "       - NVL(X.VALOR_DEBITO_FINANCEIRO, 0) - NVL(X.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DISPONIVEL_EXIBICAO, ",
        "       ' ' OBSERVACAO_ATUALIZACAO, 1 SITUACAO_ATUALIZACAO ",
        "  FROM (SELECT ", cliente, rede, tolerancia, vencimentos,
        "               NVL(TALVO_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0) VALOR_CREDITO_TOTAL, ",
        "               TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO, ",
        "               TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PEDIDOS_PENDENTES ",
        "          FROM TALVO_FIN.CLIENTE C ",
        "          LEFT JOIN TALVO_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE ",
        "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X",
    });
    // Replicated figures, taken from the client's history row with the latest DATA_ATUALIZACAO;
    // when several share that date, the highest ID wins. A client without history still returns a
    // row, with zero amounts, the out-of-date text and SITUACAO_ATUALIZACAO 0, which turns the
    // memo red. VALOR_PEDIDO takes the open order out of the total debt, and is 0 when the saved
    // order belongs to another client.
    Q_CreditoClienteRPL.SQL().SetStrings({
        inscricao,
        "       X.VALOR_CREDITO_TOTAL * X.TOLERANCIA / 100 VALOR_TOLERANCIA_CTG, X.VALOR_CREDITO_TOTAL, ",
        "       X.VALOR_DEBITO_FINANCEIRO, X.VALOR_DEBITO_PEDIDOS_PENDENTES, ",
        "       X.VALOR_DEBITO_PEDIDOS_PENDENTES VALOR_DEBITO_PED_EXIBICAO, ",
        "       X.VALOR_DEBITO_TOTAL - X.VALOR_PEDIDO VALOR_DEBITO_TOTAL, ",
        "       X.VALOR_DISPONIVEL + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA / 100 VALOR_DISPONIVEL, ",
        "       X.VALOR_DISPONIVEL + X.VALOR_CREDITO_TOTAL * X.TOLERANCIA / 100 VALOR_DISPONIVEL_EXIBICAO, ",
        "       X.OBSERVACAO_ATUALIZACAO, X.SITUACAO_ATUALIZACAO ",
        "  FROM (SELECT ", cliente, rede, tolerancia, vencimentos,
        "               NVL(L.VALOR_CREDITO_TOTAL, 0) VALOR_CREDITO_TOTAL, ",
        "               NVL(L.VALOR_DEBITO_FINANCEIRO, 0) VALOR_DEBITO_FINANCEIRO, ",
        "               NVL(L.VALOR_DEBITO_PEDIDOS_PENDENTES, 0) VALOR_DEBITO_PEDIDOS_PENDENTES, ",
        "               NVL(L.VALOR_DEBITO_TOTAL, 0) VALOR_DEBITO_TOTAL, NVL(L.VALOR_DISPONIVEL, 0) VALOR_DISPONIVEL, ",
        "               NVL(L.OBSERVACAO_ATUALIZACAO, 'LIMITE DESATUALIZADO!!!') OBSERVACAO_ATUALIZACAO, ",
        "               NVL(L.SITUACAO_ATUALIZACAO, 0) SITUACAO_ATUALIZACAO, ",
        "               NVL((SELECT SUM(NVL(" + ValorItemCredito("PR.CODIGO_UNIDADE_MEDIDA") + ", 0)) ",
        "                      FROM TALVO_VEN.ITEM_PEDIDO IT ",
        "                      JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO ",
        "                      JOIN TALVO_VEN.PEDIDO PE ON PE.SEQUENCIAL_PEDIDO = IT.SEQUENCIAL_PEDIDO ",
        "                     WHERE IT.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
        "                       AND PE.CODIGO_CLIENTE = C.CODIGO_CLIENTE), 0) VALOR_PEDIDO ",
        "          FROM TALVO_FIN.CLIENTE C ",
        "          LEFT JOIN TALVO_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE ",
        "          LEFT JOIN TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL L ",
        "            ON L.ID_HISTORICO_LIMITE_CREDITO = (SELECT MAX(H.ID_HISTORICO_LIMITE_CREDITO) ",
        "                 FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL H ",
        "                WHERE H.CODIGO_CLIENTE = C.CODIGO_CLIENTE ",
        "                  AND H.DATA_ATUALIZACAO = (SELECT MAX(D.DATA_ATUALIZACAO) ",
        "                                              FROM TALVO_VEN.HISTORICO_LIMITE_CREDITO_RPL D ",
        "                                             WHERE D.CODIGO_CLIENTE = C.CODIGO_CLIENTE)) ",
        "         WHERE C.CODIGO_CLIENTE = :CODIGO_CLIENTE) X",
    });
    Q_EspecieCobranca.SQL().SetStrings({"SELECT /*PRG#270*/ TIPO, ID_INTEGRACAO_API, TIPO_INTEGRACAO_API, ID_AUTO_TEXTO_INTEGRACAO ",
                                        "  FROM TALVO_FIN.ESPECIE_COBRANCA WHERE ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA"});
    Q_Categoria.SQL().SetStrings({"SELECT /*PRG#270*/ BLOQUEIO_POR_LIMITE, NECESSITA_APROVACAO, SUB_OPERACAO, ",
                                  "       GERAR_NOTA_REMESSA, INFORMAR_QTDE_AUX_MOV_ESTOQUE, UTILIZA_COTA_ESTOQUE ",
                                  "  FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                  " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :SEQUENCIAL_CATEGORIA_PEDIDO"});
    // The company's setting and the user's permission are joined, so a user without a permission
    // row gets no row at all, even where the company has the control switched on.
    // ValidaBotaoSolicitaCredito reads that as zero and hides the button.
    Q_ValidaBotaoSolicitaCredito.SQL().SetStrings({
        "SELECT /*PRG#270*/ P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO ",
        "  FROM TALVO_VEN.PARAMETROS P, TALVO_VEN.PERMISSAO_ANALISE_CREDITO AC ",
        " WHERE AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA AND P.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
        "   AND AC.USUARIO = :USUARIO"});
    // Hooked to the dataset so that the colours, logo and buttons follow whichever code opens the
    // query.
    Q_Credito_Cliente.AfterOpen = [this](platform::db::Dataset&) { Q_Credito_ClienteAfterOpen(); };
    // The value 2 here is the same one AnaliseCreditoExterna tests; the two have to change
    // together or the logo panel opens without a picture.
    Q_LogoAnaliseCredito.SQL().SetStrings({
        "SELECT /*PRG#270*/ T.ID_TIPO_ANALISE_CREDITO, T.SUPPLIER_LOGOTIPO ",
        "  FROM TALVO_FIN.TIPO_ANALISE_CREDITO T, TALVO_FIN.CLIENTE C ",
        " WHERE T.ID_TIPO_ANALISE_CREDITO = C.FORMA_ANALISE_CREDITO AND C.FORMA_ANALISE_CREDITO = 2 ",
        "   AND C.CODIGO_CLIENTE = :codigo_cliente"});
    // Each item is rounded to cents before the sum, so the day total adds up item values as money.
    // The weight unit decides whether a product counts by the kilo, and the unit of measure stands
    // in when the product has none.
    const std::string valor = "ROUND(NVL(" + ValorItemCredito("NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA)") +
                              ", 0), 2)";
    // The order being edited is left out because UltrapassaLimiteDia adds its total separately.
    // That comparison needs a filled order key, since <> against null matches no row. TRUNC drops
    // the time of the stored date, so the parameter must carry a date without time.
    const std::string itens = "  FROM TALVO_VEN.PEDIDO P "
                              "  JOIN TALVO_VEN.ITEM_PEDIDO IT ON IT.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO "
                              "  JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = IT.SEQUENCIAL_PRODUTO "
                              " WHERE P.SITUACAO <> 'C' AND P.SEQUENCIAL_PEDIDO <> :P_SEQUENCIAL_PEDIDO "
                              "   AND TRUNC(P.DATA_EMISSAO) = :P_DATA_EMISSAO ";
    // The two halves exclude each other through LIMITE_REDE. With null or 0 only the client's own
    // orders count; above 0 the orders of every client with the same CGC_MATRIZ count, plus those
    // of the headquarters itself. The inner UNION removes repeated client codes, so no order is
    // added twice. The outer NVL gives 0 for a day without other orders.
    Q_Pedidos_Dia.SQL().SetStrings({
        "SELECT /*PRG#270*/ NVL(SUM(VALOR), 0) VALOR_TOTAL FROM ( ",
        "SELECT " + valor + " VALOR ", itens,
        "   AND NVL(:LIMITE_REDE, 0) = 0 AND P.CODIGO_CLIENTE = :P_CODIGO_CLIENTE ",
        "UNION ALL ",
        "SELECT " + valor + " VALOR ", itens,
        "   AND NVL(:LIMITE_REDE, 0) > 0 ",
        "   AND P.CODIGO_CLIENTE IN (SELECT R.CODIGO_CLIENTE FROM TALVO_FIN.CLIENTE R, TALVO_FIN.CLIENTE E ",
        "                             WHERE E.CODIGO_CLIENTE = :P_CODIGO_CLIENTE AND R.CGC_MATRIZ = E.CGC_MATRIZ ",
        "                               AND R.CGC <> E.CGC_MATRIZ ",
        "                            UNION ",
        "                            SELECT M.CODIGO_CLIENTE FROM TALVO_FIN.CLIENTE M, TALVO_FIN.CLIENTE E ",
        "                             WHERE E.CODIGO_CLIENTE = :P_CODIGO_CLIENTE AND M.CGC = E.CGC_MATRIZ)) ",
    });
}

// Binds the order's values to whichever credit text Q_Credito_Cliente holds, so that text has to
// be in place first and the opening has to come afterwards. CODIGO_CLIENTE is not bound here.
void TF_DigitacaoPedidoDetalhe::ParametrosCredito()
{
    const std::pair<const char*, const char*> parametros[] = {
        {"data_entrega", "DATA_ENTREGA"},
        {"sequencial_condicao_pagamento", "SEQUENCIAL_CONDICAO_PAGAMENTO"},
        {"codigo_empresa", "CODIGO_EMPRESA"},
        {"sequencial_categoria_pedido", "SEQUENCIAL_CATEGORIA_PEDIDO"},
        {"sequencial_pedido", "SEQUENCIAL_PEDIDO"},
    };
    for (const auto& [parametro, campo] : parametros)
        if (auto* p = Q_Credito_Cliente.Params().FindParam(parametro))
            p->SetValue(MainTable->FieldByName(campo).AsVariant());
}

// Tells whether the pending value exceeds the available credit. It answers true only when the
// order's category and the client both block by limit, so a client without a credit row is never
// stopped here. With atualizaItem it also records the available balance on the current item.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteCredito(double valorPendente, bool atualizaItem)
{
    // This charge type skips the whole check, including the write to the item, so
    // LIMITE_CREDITO_CLIENTE keeps its earlier value.
    if (MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT")
        return false;
    // Without replication the figures are read again before each check, as other orders may have
    // used credit in the meantime. With replication the rows already open are used again.
    if (!Q_Credito_Cliente.Active() || Numero(vUtilizaLimiteCreditoRpl) == 0)
        AtualizaSituacaoCliente();
    const double disponivel = Q_Credito_Cliente.Active() && !Q_Credito_Cliente.IsEmpty()
                                  ? Numero(Q_Credito_Cliente.FieldByName("VALOR_DISPONIVEL").AsVariant())
                                  : 0;
    if (atualizaItem) {
        // An item already being edited or inserted keeps its state. Nothing is posted here, so the
        // item stays in edit after the call.
        if (Q_Item_Pedido.State() != DatasetState::Edit && Q_Item_Pedido.State() != DatasetState::Insert)
            Q_Item_Pedido.Edit();
        Q_Item_Pedido.FieldByName("LIMITE_CREDITO_CLIENTE").SetAsFloat(disponivel);
    }
    // Closed first so that the query runs again for the category now on the order, which may have
    // changed since the last check.
    Q_Categoria.Close();
    Q_Categoria.ParamByName("SEQUENCIAL_CATEGORIA_PEDIDO")
        .SetValue(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant());
    Q_Categoria.Open();
    const bool bloqueiaCategoria = !Q_Categoria.IsEmpty() &&
                                   Numero(Q_Categoria.FieldByName("BLOQUEIO_POR_LIMITE").AsVariant()) == 1;
    const bool bloqueiaCliente = Q_Credito_Cliente.Active() && !Q_Credito_Cliente.IsEmpty() &&
                                 Numero(Q_Credito_Cliente.FieldByName("BLOQUEIO_LIMITE_CLIENTE").AsVariant()) == 1;
    // Using up the balance exactly is allowed: with 100.00 available, 100.00 passes and 100.01
    // does not.
    return bloqueiaCategoria && bloqueiaCliente && platform::text::CompareCents(valorPendente, disponivel) > 0;
}

// Reads the limit that both the order check and the day check use. A client without a credit row
// yields 0 and so has no limit, while a failed read shows a message and aborts the operation.
double TF_DigitacaoPedidoDetalhe::LeLimitePedido()
{
    // A limit that cannot be read is no reason to let the value through.
    try {
        if (!Q_Credito_Cliente.Active())
            AtualizaSituacaoCliente();
        if (!Q_Credito_Cliente.Active() || Q_Credito_Cliente.IsEmpty())
            return 0;
        return U_DigitacaoPedidoDetalhe::LimitePedido(
            Numero(Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO").AsVariant()),
            Numero(Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO_REDE").AsVariant()));
    } catch (const platform::db::EAbort&) {
        // An abort is passed on untouched, ahead of the general handler, so a cancelled operation
        // does not bring up a second message.
        throw;
    } catch (const std::exception& e) {
        MessageDlg(std::string("Não foi possível ler o limite de pedido do cliente!\r") + e.what(), MsgDlgType::Error,
                   mbOK);
        // Abort has to leave by exception, as no value is returned after it.
        platform::db::Abort();
    }
}

// The pending value must not yet be part of VALOR_TOTAL, because the two are added here. With a
// limit of 1000.00 and 900.00 on the order, 100.00 more passes and 100.01 is refused.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimitePedido(double valorPendente)
{
    if (MainTable->FieldByName("TIPO_ESPECIE_COBRANCA").AsString() == "CT")
        return false;
    const double limite = LeLimitePedido();
    return limite > 0 &&
           platform::text::CompareCents(
               platform::db::engine::DecimalSum(Numero(MainTable->FieldByName("VALOR_TOTAL").AsVariant()), valorPendente),
               limite) > 0;
}

// Adds up the day's other orders and leaves the decision to UltrapassaLimiteDia. Unlike the other
// two checks, it does not look at TIPO_ESPECIE_COBRANCA. A failed read aborts, so a day total of 0
// always comes from the query and not from an error.
bool TF_DigitacaoPedidoDetalhe::UltrapassouLimiteDia(double valorPendente)
{
    double totalDia = 0;
    try {
        // The credit figures are refreshed first: the network limit is bound from them.
        if (!Q_Credito_Cliente.Active())
            AtualizaSituacaoCliente();
        Q_Pedidos_Dia.Close();
        Q_Pedidos_Dia.ParamByName("P_CODIGO_CLIENTE").SetValue(Q_Cliente.FieldByName("CODIGO_CLIENTE").AsVariant());
        Q_Pedidos_Dia.ParamByName("P_SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
        // The cast cuts off the time of day, 45000.75 becoming 45000, to match the TRUNC in the
        // query. With the time left in, no order would match and the day total would be 0.
        Q_Pedidos_Dia.ParamByName("P_DATA_EMISSAO")
            .SetAsDateTime(platform::text::DateTime(
                static_cast<double>(static_cast<long long>(MainTable->FieldByName("DATA_EMISSAO").AsDateTime().Value()))));
        // Without a credit row the network limit goes in as null, and the query then counts the
        // client's own orders only.
        Q_Pedidos_Dia.ParamByName("LIMITE_REDE")
            .SetValue(Q_Credito_Cliente.Active() && !Q_Credito_Cliente.IsEmpty()
                          ? Q_Credito_Cliente.FieldByName("VALOR_LIMITE_PEDIDO_REDE").AsVariant()
                          : Variant::Null());
        Q_Pedidos_Dia.Open();
        totalDia = Numero(Q_Pedidos_Dia.FieldByName("VALOR_TOTAL").AsVariant());
    } catch (const platform::db::EAbort&) {
        throw;
    } catch (const std::exception& e) {
        MessageDlg(std::string("Não foi possível ler os pedidos do dia do cliente!\r") + e.what(), MsgDlgType::Error,
                   mbOK);
        platform::db::Abort();
    }
    return U_DigitacaoPedidoDetalhe::UltrapassaLimiteDia(
        LeLimitePedido(), totalDia, Numero(MainTable->FieldByName("VALOR_TOTAL").AsVariant()), valorPendente);
}

// Brings the panel in line with the row just read: number formats, colours, logo and the two
// buttons. It runs for an empty result too.
void TF_DigitacaoPedidoDetalhe::Q_Credito_ClienteAfterOpen()
{
    for (const char* campo : {"VALOR_LIMITE_PEDIDO_REDE", "VALOR_LIMITE_PEDIDO", "VALOR_DEBITO_TOTAL",
                              "VALOR_CREDITO_TOTAL", "VALOR_DISPONIVEL", "VALOR_DISPONIVEL_EXIBICAO",
                              "VALOR_DEBITO_FINANCEIRO", "VALOR_TOLERANCIA_CTG", "VALOR_DEBITO_PEDIDOS_PENDENTES",
                              "VALOR_DEBITO_PED_EXIBICAO"})
        Q_Credito_Cliente.FieldByName(campo).DisplayFormat = kFormatoCredito;
    // An empty result reads as 0, which leaves both the memo and the balance red.
    const auto valor = [this](const char* Campo) {
        return Q_Credito_Cliente.IsEmpty() ? 0.0 : Numero(Q_Credito_Cliente.FieldByName(Campo).AsVariant());
    };
    // An out-of-date replicated history is written red.
    dbObsAtualizacaoLimiteCredito->Font.Color = valor("SITUACAO_ATUALIZACAO") != 0 ? clBlack : clRed;
    // A balance of exactly zero is already red, since nothing more can be sold on it.
    for (DBText* saldo : {dbSaldoC, dbSaldoR})
        saldo->Font.Color = valor("VALOR_DISPONIVEL") <= 0 ? clRed : clNavy;
    // Credit decided by the outside analysis service is neither refreshed nor asked for here.
    const bool analiseExterna = AnaliseCreditoExterna();
    MostraLogoAnaliseCredito(analiseExterna);
    dbObsAtualizacaoLimiteCredito->Visible = btnAtualizaLimiteCredito->Visible =
        !analiseExterna && Numero(vUtilizaLimiteCreditoRpl) == 1;
    // ValidaBotaoSolicitaCredito may make the button visible, so it must not run for these
    // clients.
    if (analiseExterna)
        B_SolicitaCredito->Visible = false;
    else
        ValidaBotaoSolicitaCredito();
}

bool TF_DigitacaoPedidoDetalhe::AnaliseCreditoExterna()
{
    return Q_Credito_Cliente.Active() && !Q_Credito_Cliente.IsEmpty() &&
           Numero(Q_Credito_Cliente.FieldByName("FORMA_ANALISE_CREDITO").AsVariant()) == 2;
}

// The picture is cleared before anything else, so a client without a logo never shows the one of
// the client before.
void TF_DigitacaoPedidoDetalhe::MostraLogoAnaliseCredito(bool Mostra)
{
    pnlLogoAnaliseCredito->Visible = Mostra;
    Q_LogoAnaliseCredito.Close();
    imgFoto->Picture.clear();
    if (!Mostra)
        return;
    Q_LogoAnaliseCredito.ParamByName("codigo_cliente").SetValue(Q_Credito_Cliente.FieldByName("CODIGO_CLIENTE").AsVariant());
    Q_LogoAnaliseCredito.Open();
    if (Q_LogoAnaliseCredito.IsEmpty())
        return;
    // The string serves as a byte container here: the image is copied by its length, so zero bytes
    // inside it do no harm.
    const std::string logo = Q_LogoAnaliseCredito.FieldByName("SUPPLIER_LOGOTIPO").AsString();
    imgFoto->Picture.assign(logo.begin(), logo.end());
}

// A client belongs to a network when it has a CGC_MATRIZ and is not marked to ignore the
// headquarters' credit limit. The network texts are shown for such clients only. Without an open
// client row the client texts are used.
void TF_DigitacaoPedidoDetalhe::ConfiguraPainelCredito()
{
    const bool rede = Q_Cliente.Active() && !Q_Cliente.IsEmpty() && !Q_Cliente.FieldByName("CGC_MATRIZ").IsNull() &&
                      Numero(Q_Cliente.FieldByName("IGNORAR_LIMITE_CREDITO_MATRIZ").AsVariant()) != 1;
    for (DBText* texto : {dbLimitePedidoR, dbLimiteCreditoR, dbTolLimiteCreditoR, dbDebitoR, dbPedPendenteR, dbSaldoR})
        texto->Visible = rede;
    for (DBText* texto : {dbLimitePedidoC, dbLimiteCreditoC, dbTolLimiteCreditoC, dbPedPendenteC, dbSaldoC})
        texto->Visible = !rede;
    if (rede) {
        // Distribution over the network is offered only on an order that has no order of origin;
        // the tick itself is left as it was.
        ckbDistribuicaoRede->Enabled = MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
        return;
    }
    // Unticked as well as disabled, so a choice made for a network client does not stay behind
    // when the order changes to one outside a network.
    ckbDistribuicaoRede->Enabled = false;
    ckbDistribuicaoRede->SetChecked(false);
}

// The company's setting decides whether the button is seen and the user's permission whether it
// can be pressed. A user with a permission row but without the right therefore sees it greyed,
// with the hint giving the reason.
void TF_DigitacaoPedidoDetalhe::ValidaBotaoSolicitaCredito()
{
    Q_ValidaBotaoSolicitaCredito.Close();
    Q_ValidaBotaoSolicitaCredito.ParamByName("CODIGO_EMPRESA").SetValue(U_TALVO::EmpresaAtual());
    Q_ValidaBotaoSolicitaCredito.ParamByName("USUARIO").SetValue(Variant(U_TALVO::UsuarioAtual()));
    Q_ValidaBotaoSolicitaCredito.Open();
    const auto valor = [this](const char* Campo) {
        return Q_ValidaBotaoSolicitaCredito.IsEmpty()
                   ? 0.0
                   : Numero(Q_ValidaBotaoSolicitaCredito.FieldByName(Campo).AsVariant());
    };
    B_SolicitaCredito->Visible = valor("ATIVAR_CONTROLE_ANALI_CREDITO") == 1;
    B_SolicitaCredito->Enabled = valor("SOLICITAR_CREDITO") == 1;
    B_SolicitaCredito->ShowHint = true;
    B_SolicitaCredito->Hint = B_SolicitaCredito->Enabled ? "Criar Solicitação de Crédito"
                                                         : "Você não possui permissão para Solicitar Crédito!";
}

void TF_DigitacaoPedidoDetalhe::B_SolicitaCreditoClick()
{
    // The client has to be chosen first, since the request below is made for its code. Focus moves
    // to the client field only when that field can take it.
    if (MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").IsNull()) {
        MessageDlg("É Necessário Selecionar um Cliente Para Solicitar Crédito", MsgDlgType::Information, mbOK);
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        return;
    }
    SolicitaLimiteCredito("PD", MainTable->FieldByName("CODIGO_CLIENTE").AsFloat());
}

// Refreshes the client's figures on request, after a confirmation. A blank client code ends it
// with a warning, and focus goes to the client field or, when that cannot take it, to the client
// panel.
void TF_DigitacaoPedidoDetalhe::btnAtualizaLimiteCreditoClick()
{
    if (MessageBox("Deseja sincronizar os dados do cliente (Informações de Crédito) de acordo com a Matriz?",
                   ".:: Atenção ::.", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    if (platform::text::Trim(MainTable->FieldByName("CODIGO_CLIENTE").AsString()).empty()) {
        MessageBox("É necessário informar o cliente para poder atualizar a Situação !!", ".:: Advertência ::.",
                   MB_ICONWARNING);
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        else if (Panel_AgenteCliente->CanFocus())
            Panel_AgenteCliente->SetFocus();
        return;
    }
    // The second question appears only when the flag says the data was refreshed recently. Yes
    // clears the flag and No leaves it set; AtualizaSituacaoCliente is called in both cases, so
    // the flag has to be settled before it.
    if (vExecutouAtualizacaoLimiteCredCliente &&
        MessageBox("O cliente deste pedido já atualizou os dados recentemente. Deseja realmente atualizar os dados "
                   "novamente?",
                   ".:: Atenção ::.", MB_YESNO | MB_ICONQUESTION) == IDYES)
        vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaSituacaoCliente();
}
