// The closing dialog's freight: the "Frete" page, its buttons, the per-order grids and the ICMS retention.
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "billing/U_ControlePallet.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Detalhe_Romaneio_Frete.h"
#include "billing/U_Faturamento_Detalhe_RomaneioPagamentoFrete.h"
#include "billing/U_Faturamento_Detalhe_RomaneioValePedagio.h"
#include "billing/U_FaturamentoRemessaFormacaoLote.h"
#include "core/U_Login_Confirmacao.h"
#include "core/U_TALVO.h"
#include "platform/text/Currency.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;
using U_Faturamento_Detalhe_Romaneio::Cria;
using U_Faturamento_Detalhe_Romaneio::CriaCampo;
using U_Faturamento_Detalhe_Romaneio::Vazio;
using U_Faturamento_Detalhe_RomaneioPagamentoFrete::EditaLista;
using U_Faturamento_Detalhe_RomaneioPagamentoFrete::kAltera;
using U_Faturamento_Detalhe_RomaneioPagamentoFrete::kExclui;
using U_Faturamento_Detalhe_RomaneioPagamentoFrete::kNovo;

namespace {

// The captions just mirror the state: the click handler decides between closing and reopening by
// the closing date of the manifest, not by the text on the button.
const char* const kFecharFrete = "Fechar Frete";
const char* const kReabrirFrete = "Reabrir Frete";

[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    // Shows the message and then leaves through Abort. Callers rely on control not coming back:
    // they put no return after the call, and the rest of their handler does not run.
    MessageDlg(Mensagem, Tipo, mbOK);
    Abort();
}

bool EmEdicao(const Dataset& D)
{
    // Covers edited and newly inserted records. Several methods below test for DatasetState::Edit
    // instead, which leaves out a record still being inserted.
    return D.State() == DatasetState::Edit || D.State() == DatasetState::Insert;
}

void Reabre(Query& Q)
{
    // Runs the query again with the parameters it already holds, so they must have been bound
    // before, unless the query has a BeforeOpen handler that binds them.
    Q.Close();
    Q.Open();
}

void Formata(Dataset& D, const std::vector<std::string>& Campos, const std::string& Formato)
{
    for (const auto& campo : Campos)
        D.FieldByName(campo).DisplayFormat = Formato;
}

// The formats of a single-row query read by edits: set after its open, then shown at once (the edits
// take their text when the cursor moves).
void FormataValores(Dataset& D, const std::vector<std::string>& Campos, const std::string& Formato)
{
    Formata(D, Campos, Formato);
    D.First();
}

void ColunaSomenteLeitura(DBGrid& Grade, const std::string& Campo, bool SomenteLeitura)
{
    // A column is found by its field name. A name that the grid does not have changes nothing and
    // raises no error, so a misspelt field goes unnoticed here and in the two helpers below.
    for (auto& coluna : Grade.Columns)
        if (coluna.FieldName == Campo)
            coluna.ReadOnly = SomenteLeitura;
}

void FormatoColuna(DBGrid& Grade, const std::string& Campo, const std::string& Formato, bool VazioComoZero = false)
{
    for (auto& coluna : Grade.Columns)
        if (coluna.FieldName == Campo) {
            // Both settings are written on each call, so leaving out the last argument turns the
            // display of nulls as zero off again.
            coluna.DisplayFormat = Formato;
            coluna.NullAsZero = VazioComoZero;
        }
}

void ColunaVisivel(DBGrid& Grade, const std::string& Campo, bool Visivel)
{
    for (auto& coluna : Grade.Columns)
        if (coluna.FieldName == Campo)
            coluna.Visible = Visivel;
}

}

// ---- construction

void TF_Faturamento_Detalhe_Romaneio::CriaPaginaFrete(platform::db::DataSource* Fonte)
{
    // Builds the freight page, the two per-order grids, their queries and handlers, then the other
    // transport pages. The page TBS_frete, PageControl1, pgc_dados_gerais and the buttons for
    // calculating, closing and pallets are only used here, so they must exist before the call.
    // Fonte is the data source of the manifest record.
    pFrete = Cria<Panel>(this, "pFrete", TBS_frete);
    pFrete->Align = AlignMode::Client;
    DBEditCapacidade = CriaCampo(this, "DBEditCapacidade", pFrete, Fonte, "CAPACIDADE_CARGA");
    DBEditDespesaAdicional = CriaCampo(this, "DBEditDespesaAdicional", pFrete, Fonte, "DESPESA_ADICIONAL_FRETE");
    DBEditTotalFrete = CriaCampo(this, "DBEditTotalFrete", pFrete, &DS_ValorFrete, "VALOR_FRETE");
    DBEditPesoBalancao = CriaCampo(this, "DBEditPesoBalancao", pFrete, &DS_Pesagem, "PESO_LIQUIDO");
    DBEditPesoBruto = CriaCampo(this, "DBEditPesoBruto", pFrete, &DS_PesoBruto, "PESO_BRUTO");
    DBEditPesoLiquido = CriaCampo(this, "DBEditPesoLiquido", pFrete, &DS_PesoBruto, "PESO_LIQUIDO");
    DBEditDistancia = CriaCampo(this, "DBEditDistancia", pFrete, &DS_Distancia_km, "DISTANCIA_KM");
    DBEditTaxaEntrega = CriaCampo(this, "DBEditTaxaEntrega", pFrete, &DS_ValoresTelaAutomatico, "VALOR_ENTREGA");
    // These eight show derived or stored figures and stay read-only. The freight value, discharge,
    // toll and insurance are not in the list, because PreparaFrete makes them editable or not
    // according to the way the freight is calculated.
    for (DBEdit* somenteLeitura :
         {DBEditCapacidade, DBEditDespesaAdicional, DBEditTotalFrete, DBEditPesoBalancao, DBEditPesoBruto, DBEditPesoLiquido,
          DBEditDistancia, DBEditTaxaEntrega}) {
        somenteLeitura->ReadOnly = true;
        somenteLeitura->Color = clBtnFace;
    }
    cbPagarEntrega = Cria<DBCheckBox>(this, "cbPagarEntrega", pFrete, "Pagar Taxa No. Entregas");
    cbPagarEntrega->SetDataSource(Fonte);
    cbPagarEntrega->SetDataField("PAGAR_ENTREGA");
    cbPagarEntrega->ValueChecked = "1";
    cbPagarEntrega->ValueUnchecked = "0";
    DBEditValorDescarga = CriaCampo(this, "DBEditValorDescarga", pFrete, Fonte, "VALOR_DESCARGA");
    LbValorFrete = Cria<Label>(this, "LbValorFrete", pFrete, "Valor Frete (Kg)");
    edtValorFrete = CriaCampo(this, "edtValorFrete", pFrete, Fonte, "VALOR_FRETE_TABELA");
    DBEditValorPedagio = CriaCampo(this, "DBEditValorPedagio", pFrete, Fonte, "VALOR_PEDAGIO");
    DBEditValorSeguro = CriaCampo(this, "DBEditValorSeguro", pFrete, Fonte, "VALOR_SEGURO");
    // The freight value is placed after the loop because its label is a member whose caption
    // changes with the price table.
    const std::pair<Control*, const char*> rotulos[] = {
        {DBEditCapacidade, "Capacidade Veículo"}, {DBEditDespesaAdicional, "Desp. Adicional"},
        {DBEditTotalFrete, "Total Frete"},        {DBEditPesoBalancao, "Peso Balanção"},
        {DBEditPesoBruto, "Peso Bruto Romaneio"},
        {DBEditPesoLiquido, "Peso Liquido Romaneio"}, {DBEditDistancia, "Distância Km"},
        {DBEditTaxaEntrega, "Taxa Entrega"},      {DBEditValorDescarga, "Valor Descarga"},
        {DBEditValorPedagio, "Valor Pedágio"},    {DBEditValorSeguro, "Valor Seguro"}};
    // Captions at the left, edits in one column, as wide as their values.
    const auto coloca = [](Control* rotulo, Control* controle, int topo) {
        rotulo->Top = topo;
        rotulo->Left = 8;
        rotulo->Width = 145;
        rotulo->Height = 17;
        controle->Top = topo;
        controle->Left = 160;
        controle->Width = 120;
        controle->Height = 21;
    };
    // Eleven rows of 26 starting at 8 leave topo at 294. The freight value goes there, the
    // delivery check box at 320 and the alter button at 350.
    int topo = 8;
    for (const auto& [controle, rotulo] : rotulos) {
        coloca(Cria<Label>(this, controle->Name() + "_Label", pFrete, rotulo), controle, topo);
        topo += 26;
    }
    coloca(LbValorFrete, edtValorFrete, topo);
    cbPagarEntrega->Top = topo + 26;
    cbPagarEntrega->Left = 8;
    cbPagarEntrega->Width = 200;
    b_AlterarFrete = Cria<Button>(this, "b_AlterarFrete", pFrete, "&Alterar");
    b_AlterarFrete->Top = topo + 56;
    b_AlterarFrete->Left = 8;
    b_AlterarFrete->Width = 100;
    b_AlterarFrete->Height = 25;

    // The two pages carry the same caption since the user sees one of them: the first for manual
    // freight, the second for automatic. Both stay hidden until PreparaFrete knows which applies.
    TabSheet2 = Cria<TabSheet>(this, "TabSheet2", PageControl1, "Fretes por Pedido");
    TabFreteAutomatico = Cria<TabSheet>(this, "TabFreteAutomatico", PageControl1, "Fretes por Pedido");
    TabSheet2->TabVisible = TabFreteAutomatico->TabVisible = false;
    cxGrid1DBTableView1 = Cria<DBGrid>(this, "cxGrid1DBTableView1", TabSheet2);
    cxGrid1DBTableView1->Align = AlignMode::Client;
    cxGrid1DBTableView1->SetDataSource(&DS_PedidoFrete);
    // Some column states change later: VALOR_FRETE becomes read-only or not as the cursor moves
    // between orders, ColunasFrete hides the payable, sharing and customer freight columns, and
    // PreparaFrete shows the four retention columns only when ICMS is retained.
    cxGrid1DBTableView1->Columns = {
        {"NUMERO_PEDIDO", "Pedido", 64, TextAlign::Left, true, true},
        {"DESCRICAO_CATEGORIA", "Categoria", 120, TextAlign::Left, true, true},
        {"CLIENTE", "Cliente", 200, TextAlign::Left, true, true},
        {"CIDADE_CLIENTE", "Cidade", 120, TextAlign::Left, true, true},
        {"DESPESA_ADICIONAL", "Despesas Adicionais", 90, TextAlign::Right},
        {"PESO_BRUTO", "Peso Bruto", 90, TextAlign::Right, true, true},
        {"VALOR_FRETE", "Frete à Receber Cliente", 100, TextAlign::Right},
        {"VALOR_FRETE_PAGAR", "Frete à Pagar Transp.", 100, TextAlign::Right, true, true},
        {"RATEIO_FRETE", "Rateio Frete", 60},
        {"FRETE_BASE_ICMS_RETENCAO", "Base Retenção ICMS", 90, TextAlign::Right},
        {"FRETE_ALIQUOTA_ICMS_RETENCAO", "Alíquota Retenção", 70, TextAlign::Right},
        {"FRETE_VALOR_ICMS_RETENCAO", "Valor ICMS Retido", 90, TextAlign::Right, true, true},
        {"FRETE_CFOP_RETENCAO", "Nat. Operação", 70}};
    cxGridDBTableView1 = Cria<DBGrid>(this, "cxGridDBTableView1", TabFreteAutomatico);
    cxGridDBTableView1->Align = AlignMode::Client;
    cxGridDBTableView1->SetDataSource(&DS_FretePedidoAutomatico);
    cxGridDBTableView1->Columns = {
        {"NUMERO_PEDIDO", "Pedido", 64, TextAlign::Left, true, true},
        {"DESCRICAO_CATEGORIA", "Categoria", 120, TextAlign::Left, true, true},
        {"CLIENTE", "Cliente", 200, TextAlign::Left, true, true},
        {"CIDADE_CLIENTE", "Cidade", 120, TextAlign::Left, true, true},
        {"DESPESA_ADICIONAL", "Despesas Adicionais", 90, TextAlign::Right, true, true},
        {"PESO_BRUTO", "Peso Bruto", 90, TextAlign::Right, true, true},
        {"VALOR_FRETE", "Frete à Receber Cliente", 100, TextAlign::Right},
        {"VALOR_FRETE_PAGAR", "Frete à Pagar Transp.", 100, TextAlign::Right, true, true},
        {"RATEIO_FRETE", "Rateio Frete", 60}};
    // The grids' own masks: extra expense in brackets when negative, weight to the gram, an empty rate as 0.
    for (DBGrid* grade : {cxGrid1DBTableView1, cxGridDBTableView1}) {
        FormatoColuna(*grade, "DESPESA_ADICIONAL", " ,0.00;( ,0.00)");
        FormatoColuna(*grade, "PESO_BRUTO", ",0.000");
    }
    FormatoColuna(*cxGrid1DBTableView1, "FRETE_ALIQUOTA_ICMS_RETENCAO", ",0.00;-,0.00", true);
    for (DBGrid* grade : {cxGrid1DBTableView1, cxGridDBTableView1})
        grade->Footer = {{"VALOR_FRETE", SummaryKind::Sum, ",0.00", ""},
                         {"PESO_BRUTO", SummaryKind::Sum, ",0.00", ""},
                         {"VALOR_FRETE_PAGAR", SummaryKind::Sum, ",0.00", ""}};

    // Holds the user's right to close the freight. A user name without an employee row gives an
    // empty result, which HabilitaBotoesFrete treats as no right.
    Q_Funcionario.SQL().SetStrings({"SELECT NVL(PERMITE_FECHAMENTO_FRETE_VENDA, 0) PERMITE_FECHAMENTO_FRETE_VENDA ",
                                    "  FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = :username "});
    // Tells whether the manifest is priced by km band (type 1) and at what value. The distance is
    // the routed one when it is neither null nor 0, otherwise that of the delivery sector.
    Qr_TipoTabelaFrete.SQL().SetStrings(
        {"SELECT TALVO_VEN.PKG_FRETE_DESTINO_FAIXA_KM.TIPO_CALCULO_TABELA_FRETE(R.SEQUENCIAL_ROMANEIO) ",
         "         TIPO_CALCULO_TABELA_FRETE, ",
         "       TALVO_VEN.PKG_FRETE_DESTINO_FAIXA_KM.VALOR_FRETE_ROMANEIO(R.SEQUENCIAL_ROMANEIO) ",
         "         VALOR_FRETE_ROMANEIO_FAIXA_KM, ",
         "       CASE WHEN NVL(R.KM_TOTAL_VIAGEM_ROTEIRIZACAO, 0) <> 0 THEN R.KM_TOTAL_VIAGEM_ROTEIRIZACAO ",
         "            ELSE S.DISTANCIA_KM END TOTAL_KM_VIAGEM_ROTEIRIZACAO ",
         "  FROM TALVO_VEN.ROMANEIO R ",
         "  LEFT JOIN TALVO_VEN.SETOR_ENTREGA S ON S.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA ",
         " WHERE R.SEQUENCIAL_ROMANEIO = :sequencial_romaneio "});
    // The routed distance comes in as a parameter taken from Qr_TipoTabelaFrete, so that query
    // must be open before this one. A zero or null distance falls back to the sector's.
    Q_Distancia_km.SQL().SetStrings(
        {"SELECT CASE WHEN NVL(:KM_TOTAL_VIAGEM_ROTEIRIZACAO, 0) <> 0 THEN :KM_TOTAL_VIAGEM_ROTEIRIZACAO ",
         "            ELSE S.DISTANCIA_KM END DISTANCIA_KM ",
         "  FROM TALVO_VEN.SETOR_ENTREGA S ",
         " WHERE S.CODIGO_SETOR_ENTREGA = :CODIGO_SETOR_ENTREGA "});
    Q_TabelaPreco.SQL().SetStrings(U_Faturamento_Detalhe_Romaneio_Frete::TabelaPrecoSQL());
    // Reads the freight stored in the database, not the one in the record being edited, so it has
    // to be reopened after a save or a calculation to show the new total.
    Q_ValorFrete.SQL().SetStrings({"SELECT VALOR_FRETE FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio "});
    // An aggregate without GROUP BY returns one row even for a manifest without items, and NVL
    // turns its sums into 0.
    Q_PesoBruto.SQL().SetStrings({"SELECT NVL(SUM(" + U_Faturamento_Detalhe_Romaneio_Frete::PesoBrutoItemSQL() + "), 0) PESO_BRUTO, ",
                                  "       NVL(SUM(I.QUANTIDADE_PESO), 0) PESO_LIQUIDO ",
                                  "  FROM TALVO_VEN.ITEM_PEDIDO I ",
                                  "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
                                  "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
                                  "  LEFT JOIN TALVO_VEN.EMBALAGEM EB ON EB.ID_EMBALAGEM = PR.ID_EMBALAGEM ",
                                  " WHERE P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio "});
    // The latest weighing of the manifest's plate around its exit day.
    Q_Pesagem.SQL().SetStrings({"SELECT PESO_LIQUIDO FROM TALVO_PEC.PESAGEM ",
                                " WHERE ID_PESAGEM = (SELECT MAX(ID_PESAGEM) FROM TALVO_PEC.PESAGEM ",
                                "                      WHERE TRIM(REPLACE(REPLACE(PLACA, '-', ''), ' ', '')) = ",
                                "                            TRIM(REPLACE(REPLACE(:PLACA, '-', ''), ' ', '')) ",
                                "                        AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND PESO_BRUTO > 0 ",
                                "                        AND TRUNC(DATA_CRIACAO) BETWEEN TRUNC(:DATA_SAIDA) - 1 ",
                                "                                                    AND TRUNC(:DATA_SAIDA)) "});
    // The last join is inner, so the result is empty when the calculation has no price item for
    // the manifest's sector. b_CalcularFreteClick tests for that before it reads TIPO_VALOR.
    Q_VerificaTipoTabelaFrete.SQL().SetStrings(
        {"SELECT PI.TIPO_VALOR ",
         "  FROM TALVO_VEN.ROMANEIO R ",
         "  LEFT JOIN TALVO_VEN.TRANSPORTADORA_FRETE_VENDA FV ",
         "    ON FV.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA AND FV.CODIGO_EMPRESA = R.CODIGO_EMPRESA ",
         "  LEFT JOIN TALVO_VEN.CALCULO_FRETE C ON C.ID_CALCULO_FRETE = FV.ID_CALCULO_FRETE ",
         "  LEFT JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO ",
         "  LEFT JOIN TALVO_FRO.TIPO_FROTA TF ON TF.CODIGO_TIPO = EQ.CODIGO_TIPO ",
         "  LEFT JOIN TALVO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA ",
         "  JOIN TALVO_VEN.PRECO_FRETE_DESTINO_ITEM PI ",
         "    ON PI.ID_PRECO_FRETE_DESTINO = C.ID_PRECO_FRETE_DESTINO AND PI.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA ",
         " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "});
    // A price item without a sector matches whichever sector the manifest has. The delivery fee
    // applies when there are more orders than QUANTIDADE_ENTREGA and the check box is ticked: with
    // 3 included, the fourth order brings it in, and a VALOR_ENTREGA of 250 gives 0.25. The
    // discharge shown here is a rounded value per kg; the amount written to the manifest is worked
    // out from VALOR_DESCARGA_TONELADA in AtualizaValoresTela.
    Q_ValoresTelaAutomatico.SQL().SetStrings(
        {"SELECT CASE WHEN C.UTILIZA_DESPESAS_DESCARGA = 1 THEN ROUND(C.VALOR_DESCARGA_TONELADA / 1000, 2) ",
         "            ELSE 0 END VALOR_DESCARGA, ",
         "       CASE WHEN :QUANTIDADE_PEDIDO > NVL(C.QUANTIDADE_ENTREGA, 0) AND :PAGAR_ENTREGA = 1 ",
         "            THEN ROUND(C.VALOR_ENTREGA / 1000, 2) ELSE 0 END VALOR_ENTREGA, ",
         "       DECODE(NVL(PI.TIPO_VALOR, 'P'), 'F', 'Valor Frete', 'P', 'Valor Frete (Kg)', ",
         "              'C', 'Frete Combinado', 'M', 'Valor Frete (Km)') LABEL_FRETE, ",
         "       NVL((SELECT MAX(PF.VALOR) FROM TALVO_VEN.PRECO_FRETE_DESTINO_FROTA PF ",
         "              JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_TIPO = PF.CODIGO_TIPO ",
         "             WHERE PF.ID_PRECO_FRETE_DESTINO_ITEM = PI.ID_PRECO_FRETE_DESTINO_ITEM ",
         "               AND EQ.CODIGO_EQUIPAMENTO = :CODIGO_VEICULO), 0) VALOR_FRETE, ",
         "       C.UTILIZA_DESPESAS_PEDAGIO, C.UTILIZA_DESPESAS_SEGURO, C.UTILIZA_DESPESAS_DESCARGA, ",
         "       C.UTILIZA_DESPESAS_ADICIONAIS, C.VALOR_PEDAGIO, C.VALOR_SEGURO, C.VALOR_DESPESAS_ADICIONAIS, ",
         "       C.PERMITE_ALTERAR_PEDAGIO, C.PERMITE_ALTERAR_SEGURO, C.PERMITE_ALTERAR_DESCARGA, ",
         "       C.PERMITE_ALTERAR_DESP_ADICIO, C.VALOR_DESCARGA_TONELADA, ",
         "       NVL(C.DESCONSIDERAR_CAPACIDADE, 0) DESCONSIDERAR_CAPACIDADE ",
         "  FROM TALVO_VEN.TRANSPORTADORA_FRETE_VENDA FV ",
         "  JOIN TALVO_VEN.CALCULO_FRETE C ON C.ID_CALCULO_FRETE = FV.ID_CALCULO_FRETE ",
         "  LEFT JOIN TALVO_VEN.PRECO_FRETE_DESTINO_ITEM PI ON PI.ID_PRECO_FRETE_DESTINO = C.ID_PRECO_FRETE_DESTINO ",
         "   AND NVL(PI.ID_SETOR_ENTREGA, :ID_SETOR_ENTREGA) = :ID_SETOR_ENTREGA ",
         " WHERE FV.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
         "   AND FV.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSPORTADORA "});
    Q_PedidoFrete.SQL().SetStrings(U_Faturamento_Detalhe_Romaneio_Frete::PedidoFreteSQL());
    // The grid's query joins several tables, so this statement names the columns of PEDIDO to
    // write back. The freight payable to the carrier is not among them. The OLD_ parameter carries
    // the key as it was read.
    Upd_PedidoFrete.ModifySQL.SetStrings(
        {"UPDATE TALVO_VEN.PEDIDO ",
         "   SET SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO, DESPESA_ADICIONAL = :DESPESA_ADICIONAL, ",
         "       FRETE_VALOR_SERVICO_RETENCAO = :FRETE_VALOR_SERVICO_RETENCAO, ",
         "       FRETE_BASE_ICMS_RETENCAO = :FRETE_BASE_ICMS_RETENCAO, ",
         "       FRETE_ALIQUOTA_ICMS_RETENCAO = :FRETE_ALIQUOTA_ICMS_RETENCAO, ",
         "       FRETE_VALOR_ICMS_RETENCAO = :FRETE_VALOR_ICMS_RETENCAO, ",
         "       FRETE_CFOP_RETENCAO = :FRETE_CFOP_RETENCAO, VALOR_FRETE = :VALOR_FRETE, ",
         "       RATEIO_FRETE = :RATEIO_FRETE ",
         " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO "});
    // With cached updates, a Post stays in memory until ApplyUpdates sends it through the update
    // object. The AfterPost handlers do that for both grids.
    Q_PedidoFrete.SetCachedUpdates(true);
    Q_PedidoFrete.UpdateObject = &Upd_PedidoFrete;
    Q_FretePedidoAutomatico.SQL().SetStrings(U_Faturamento_Detalhe_Romaneio_Frete::FretePedidoAutomaticoSQL());
    // The automatic grid saves the customer's freight and the sharing flag and leaves the expenses
    // and the retention of the order as they are.
    UPD_FretePedidoAutomatico.ModifySQL.SetStrings(
        {"UPDATE TALVO_VEN.PEDIDO SET VALOR_FRETE = :VALOR_FRETE, RATEIO_FRETE = :RATEIO_FRETE ",
         " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO "});
    Q_FretePedidoAutomatico.SetCachedUpdates(true);
    Q_FretePedidoAutomatico.UpdateObject = &UPD_FretePedidoAutomatico;

    Q_ValorFrete.AfterOpen = [](Dataset& D) { FormataValores(D, {"VALOR_FRETE"}, "#,###,###,##0.0000"); };
    Q_PesoBruto.AfterOpen = [](Dataset& D) { FormataValores(D, {"PESO_BRUTO", "PESO_LIQUIDO"}, "#,###,###,##0.000"); };
    Q_Pesagem.AfterOpen = [](Dataset& D) { FormataValores(D, {"PESO_LIQUIDO"}, "#,###,###,##0.00"); };
    Q_Distancia_km.AfterOpen = [](Dataset& D) { FormataValores(D, {"DISTANCIA_KM"}, "#,###,###,##0.00"); };
    Q_ValoresTelaAutomatico.AfterOpen = [](Dataset& D) { FormataValores(D, {"VALOR_DESCARGA", "VALOR_ENTREGA"}, ",0.00"); };
    Q_PedidoFrete.AfterOpen = [this](Dataset& D) { Q_PedidoFreteAfterOpen(D); };
    // The customer's freight is editable per order, so the column's state is set again whenever
    // the cursor reaches another row.
    Q_PedidoFrete.AfterScroll = [this](Dataset& D) { HabilitaFreteCliente(*cxGrid1DBTableView1, D, false); };
    // The earlier sharing flag is kept before the post, because Q_PedidoFreteAfterPost applies the
    // updates and reopens the query before it compares the two values.
    Q_PedidoFrete.BeforePost = [this](Dataset& D) { oldRateioFreteManual = D.FieldByName("RATEIO_FRETE").OldValue(); };
    Q_PedidoFrete.AfterPost = [this](Dataset& D) { Q_PedidoFreteAfterPost(D); };
    Q_FretePedidoAutomatico.AfterOpen = [this](Dataset& D) { Q_FretePedidoAutomaticoAfterOpen(D); };
    Q_FretePedidoAutomatico.AfterScroll = [this](Dataset& D) { HabilitaFreteCliente(*cxGridDBTableView1, D, true); };
    // The row is saved at once, but unlike in the manual grid nothing is recalculated or reopened.
    // The manifest totals repeated on the rows keep their earlier values until the next opening.
    Q_FretePedidoAutomatico.AfterPost = [](Dataset& D) {
        auto& q = static_cast<Query&>(D);
        q.ApplyUpdates();
        q.CommitUpdates();
    };
    // Entering the grid saves pending changes of the manifest and leaves it in edit, the state in
    // which Q_PedidoFreteAfterPost updates its totals.
    cxGrid1DBTableView1->OnEnter = [this](Component*) { GravaEReedita(); };
    // Leaving the grid posts a row still being edited, so a changed order is not left pending
    // while the user works elsewhere.
    cxGrid1DBTableView1->OnExit = [this](Component*) {
        if (EmEdicao(Q_PedidoFrete))
            Q_PedidoFrete.Post();
    };
    b_CalcularFrete->OnClick = [this](Component* Sender) { b_CalcularFreteClick(Sender); };
    b_FecharFrete->OnClick = [this](Component* Sender) { b_FecharFreteClick(Sender); };
    b_AlterarFrete->OnClick = [this](Component* Sender) { b_AlterarFreteClick(Sender); };
    edtValorFrete->OnExit = [this](Component* Sender) { edtValorFreteExit(Sender); };
    pgc_dados_gerais->OnChange = [this](Component* Sender) { pgc_dados_geraisChange(Sender); };
    btnControlePallet->OnClick = [this](Component* Sender) { btnControlePalletClick(Sender); };
    CriaPaginaValePedagio();
    CriaPaginaPagamentoFrete();
    CriaPaginaArmazem();
    CriaPaginaSemLeitor();
    CriaPaginaRemessaFormacaoLote();
}

void TF_Faturamento_Detalhe_Romaneio::CriaPaginaPagamentoFrete()
{
    // Builds the list of freight payments, with its own query and update statements. The manifest
    // number is bound in BeforeOpen, so a plain reopen follows the current manifest.
    tbsPagamentoFrete = Cria<TabSheet>(this, "tbsPagamentoFrete", pgcTransporte, "Pagamento Frete");
    auto* botoes = Cria<Panel>(this, "pnlBotoesPagamentoFrete", tbsPagamentoFrete);
    botoes->Align = AlignMode::Left;
    botoes->Width = 32;
    // The list holds the addresses of the button members, so the loop can create a button and
    // store it in its member in one step.
    const std::tuple<SpeedButton**, const char*, const char*> acoes[] = {
        {&B_AddPagFrete, "B_AddPagFrete", "Incluir"},
        {&B_ModPagFrete, "B_ModPagFrete", "Alterar"},
        {&B_ExcluiPagFrete, "B_ExcluiPagFrete", "Excluir"}};
    int topo = 4;
    for (const auto& [botao, nome, dica] : acoes) {
        *botao = Cria<SpeedButton>(this, nome, botoes, dica);
        (*botao)->Hint = dica;
        (*botao)->Top = topo;
        topo += 28;
    }
    CXG_PagamentoFrete = Cria<DBGrid>(this, "CXG_PagamentoFrete", tbsPagamentoFrete);
    CXG_PagamentoFrete->Align = AlignMode::Client;
    CXG_PagamentoFrete->SetDataSource(&DS_PagamentoFrete);
    CXG_PagamentoFrete->Columns = {{"FANTASIA", "Responsável Pagamento", 200, TextAlign::Left, true, true},
                                   {"DESC_PAGAMENTO", "Tipo Pagamento", 140, TextAlign::Left, true, true},
                                   {"VALOR_TOTAL_FRETE", "Valor Frete", 100, TextAlign::Right, true, true}};
    // The left joins keep a payment whose responsible entity or bank is missing. Payment types
    // other than 0 and 1 get no description.
    Q_PagamentoFrete.SQL().SetStrings(
        {"SELECT P.ID_ROMANEIO_PAGAMENTO_FRETE, P.SEQUENCIAL_ROMANEIO, P.ID_RESPONSAVEL_PAGAMENTO, E.FANTASIA, ",
         "       P.TIPO_PAGAMENTO, DECODE(P.TIPO_PAGAMENTO, 0, 'Pagamento a Vista', 1, 'Pagamento a Prazo') DESC_PAGAMENTO, ",
         "       P.VALOR_TOTAL_FRETE, P.CNPJ_EPEF, P.CODIGO_BANCO, B.NOME NOME_BANCO, P.AGENCIA, P.DIGITO_AGENCIA, ",
         "       P.CHAVE_PIX, NVL(P.VALOR_CONTRATO, 0) VALOR_CONTRATO, NVL(P.VALOR_ADIANTAMENTO, 0) VALOR_ADIANTAMENTO, ",
         "       NVL(P.TRANSPORTE_ALTO_DESEMPENHO, 0) TRANSPORTE_ALTO_DESEMPENHO, ",
         "       NVL(P.PERMITE_ANTECIPAR_ADIANTAMENTO, 0) PERMITE_ANTECIPAR_ADIANTAMENTO, ",
         "       NVL(P.ANTECIPACAO_PARCELA, 0) ANTECIPACAO_PARCELA ",
         "  FROM TALVO_FIS.ROMANEIO_PAGAMENTO_FRETE P ",
         "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = P.ID_RESPONSAVEL_PAGAMENTO ",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = P.CODIGO_BANCO ",
         " WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "});
    // The assignments follow VALOR_TOTAL_FRETE in the UPDATE. Null amounts and flags are stored as
    // 0, the same as in the INSERT below.
    const std::string valores =
        "CNPJ_EPEF = :CNPJ_EPEF, CODIGO_BANCO = :CODIGO_BANCO, AGENCIA = :AGENCIA, DIGITO_AGENCIA = :DIGITO_AGENCIA, "
        "CHAVE_PIX = :CHAVE_PIX, VALOR_CONTRATO = NVL(:VALOR_CONTRATO, 0), VALOR_ADIANTAMENTO = NVL(:VALOR_ADIANTAMENTO, 0), "
        "TRANSPORTE_ALTO_DESEMPENHO = NVL(:TRANSPORTE_ALTO_DESEMPENHO, 0), "
        "PERMITE_ANTECIPAR_ADIANTAMENTO = NVL(:PERMITE_ANTECIPAR_ADIANTAMENTO, 0), "
        "ANTECIPACAO_PARCELA = NVL(:ANTECIPACAO_PARCELA, 0) ";
    // The names of the entity and the bank and the payment description come from joins or are
    // computed, so they are left out of the INSERT and the UPDATE.
    UPD_PagamentoFrete.InsertSQL.SetStrings(
        {"INSERT INTO TALVO_FIS.ROMANEIO_PAGAMENTO_FRETE (ID_ROMANEIO_PAGAMENTO_FRETE, SEQUENCIAL_ROMANEIO, ",
         "  ID_RESPONSAVEL_PAGAMENTO, TIPO_PAGAMENTO, VALOR_TOTAL_FRETE, CNPJ_EPEF, CODIGO_BANCO, AGENCIA, ",
         "  DIGITO_AGENCIA, CHAVE_PIX, VALOR_CONTRATO, VALOR_ADIANTAMENTO, TRANSPORTE_ALTO_DESEMPENHO, ",
         "  PERMITE_ANTECIPAR_ADIANTAMENTO, ANTECIPACAO_PARCELA) ",
         "VALUES (:ID_ROMANEIO_PAGAMENTO_FRETE, :SEQUENCIAL_ROMANEIO, :ID_RESPONSAVEL_PAGAMENTO, :TIPO_PAGAMENTO, ",
         "  :VALOR_TOTAL_FRETE, :CNPJ_EPEF, :CODIGO_BANCO, :AGENCIA, :DIGITO_AGENCIA, :CHAVE_PIX, ",
         "  NVL(:VALOR_CONTRATO, 0), NVL(:VALOR_ADIANTAMENTO, 0), NVL(:TRANSPORTE_ALTO_DESEMPENHO, 0), ",
         "  NVL(:PERMITE_ANTECIPAR_ADIANTAMENTO, 0), NVL(:ANTECIPACAO_PARCELA, 0)) "});
    UPD_PagamentoFrete.ModifySQL.SetStrings(
        {"UPDATE TALVO_FIS.ROMANEIO_PAGAMENTO_FRETE ",
         "   SET ID_RESPONSAVEL_PAGAMENTO = :ID_RESPONSAVEL_PAGAMENTO, TIPO_PAGAMENTO = :TIPO_PAGAMENTO, ",
         "       VALOR_TOTAL_FRETE = :VALOR_TOTAL_FRETE, " + valores,
         " WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :OLD_ID_ROMANEIO_PAGAMENTO_FRETE "});
    UPD_PagamentoFrete.DeleteSQL.SetStrings({"DELETE FROM TALVO_FIS.ROMANEIO_PAGAMENTO_FRETE ",
                                             " WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :OLD_ID_ROMANEIO_PAGAMENTO_FRETE "});
    Q_PagamentoFrete.SetCachedUpdates(true);
    Q_PagamentoFrete.UpdateObject = &UPD_PagamentoFrete;
    Q_PagamentoFrete.BeforeOpen = [this](Dataset& D) {
        static_cast<Query&>(D).ParamByName("SEQUENCIAL_ROMANEIO")
            .SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    };
    // The CNPJ mask must be loaded before this runs; AbreListasTransporte does that ahead of
    // reopening the list. The alter and delete buttons are enabled when the list has rows.
    Q_PagamentoFrete.AfterOpen = [this](Dataset& D) {
        Formata(D, {"VALOR_TOTAL_FRETE", "VALOR_CONTRATO", "VALOR_ADIANTAMENTO"}, ",0.00");
        D.FieldByName("CNPJ_EPEF").EditMask = MASK_CNPJ;
        B_ModPagFrete->Enabled = B_ExcluiPagFrete->Enabled = !D.IsEmpty();
    };
    // The key is drawn from the sequence when the record is created, so it is known before the
    // payment is saved and detail rows can refer to it. A cancelled record uses up its number.
    Q_PagamentoFrete.OnNewRecord = [this](Dataset& D) {
        D.FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIS.SQ_ROMANEIO_PAGAMENTO_FRETE"));
        D.FieldByName("SEQUENCIAL_ROMANEIO").SetValue(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
        for (const char* zero : {"VALOR_CONTRATO", "VALOR_ADIANTAMENTO", "TRANSPORTE_ALTO_DESEMPENHO",
                                 "PERMITE_ANTECIPAR_ADIANTAMENTO", "ANTECIPACAO_PARCELA"})
            D.FieldByName(zero).SetAsInteger(0);
    };
    // RecusaPagamento returns the reason for refusing the payment, or an empty string when it can
    // be posted.
    Q_PagamentoFrete.BeforePost = [](Dataset& D) {
        const std::string recusa = U_Faturamento_Detalhe_RomaneioPagamentoFrete::RecusaPagamento(D);
        if (!recusa.empty())
            Recusa(recusa, MsgDlgType::Error);
    };
    // The detail rows go first, because they refer to the payment by its key.
    Q_PagamentoFrete.BeforeDelete = [this](Dataset& D) {
        ExcluiDetalhesPagamentoFrete(D.FieldByName("ID_ROMANEIO_PAGAMENTO_FRETE").AsVariant());
    };
    B_AddPagFrete->OnClick = [this](Component* Sender) { B_AddPagFreteClick(Sender); };
    B_ModPagFrete->OnClick = [this](Component* Sender) { B_ModPagFreteClick(Sender); };
    B_ExcluiPagFrete->OnClick = [this](Component* Sender) { B_ExcluiPagFreteClick(Sender); };
    CXG_PagamentoFrete->OnDblClick = [this](Component* Sender) { B_ModPagFreteClick(Sender); };
}

void TF_Faturamento_Detalhe_Romaneio::ExcluiDetalhesPagamentoFrete(const Variant& Id)
{
    // The table name cannot be a bind parameter, so it is joined into the text from this fixed
    // list, while the key is bound. The deletes run at once through ExecSQL; the payment's own
    // deletion waits in the cache for ApplyUpdates.
    for (const char* tabela : {"TALVO_FIS.ROM_COMPONENTES_PAG_FRETE", "TALVO_FIS.ROMANEIO_PAGAMENTO_PRAZO"})
        WithQuery("Data_Base", [&](Query& q) {
            q.SQL().Add(std::string("DELETE FROM ") + tabela + " WHERE ID_ROMANEIO_PAGAMENTO_FRETE = :ID");
            q.ParamByName("ID").SetValue(Id);
            q.ExecSQL();
        });
}

void TF_Faturamento_Detalhe_Romaneio::B_AddPagFreteClick(Component*)
{
    if (!B_AddPagFrete->Enabled)
        return;
    // Saves the manifest first, so that a payment added to a new manifest refers to a stored one,
    // and goes back to editing it.
    GravaEReedita();
    EditaLista(Create<TF_Faturamento_Detalhe_RomaneioPagamentoFrete>(this, &DS_PagamentoFrete), Q_PagamentoFrete, kNovo);
}

void TF_Faturamento_Detalhe_Romaneio::B_ModPagFreteClick(Component*)
{
    // A double click on the grid also comes here without passing through the button, so the
    // button's state has to be tested as well as the empty list.
    if (B_ModPagFrete->Enabled && !Q_PagamentoFrete.IsEmpty())
        EditaLista(Create<TF_Faturamento_Detalhe_RomaneioPagamentoFrete>(this, &DS_PagamentoFrete), Q_PagamentoFrete,
                   kAltera);
}

void TF_Faturamento_Detalhe_Romaneio::B_ExcluiPagFreteClick(Component*)
{
    // Deleting opens the same payment dialog as adding and altering, told by the last argument
    // what to do.
    if (B_ExcluiPagFrete->Enabled && !Q_PagamentoFrete.IsEmpty())
        EditaLista(Create<TF_Faturamento_Detalhe_RomaneioPagamentoFrete>(this, &DS_PagamentoFrete), Q_PagamentoFrete,
                   kExclui);
}

void TF_Faturamento_Detalhe_Romaneio::CriaPaginaValePedagio()
{
    // Builds the list of toll vouchers in the same way as the payments: cached updates, the
    // manifest number bound in BeforeOpen and a key drawn from a sequence for a new record.
    tbsValePedagio = Cria<TabSheet>(this, "tbsValePedagio", pgcTransporte, "Vale Pedágio");
    auto* botoes = Cria<Panel>(this, "pnlBotoesValePedagio", tbsValePedagio);
    botoes->Align = AlignMode::Left;
    botoes->Width = 32;
    const std::tuple<SpeedButton**, const char*, const char*> acoes[] = {
        {&btnInserirValePedagio, "btnInserirValePedagio", "Inclui Vale Pedagio"},
        {&btnAlterarValePedagio, "btnAlterarValePedagio", "Altera o Vale Pedagio"},
        {&btnExcluirValePedagio, "btnExcluirValePedagio", "Exclui o Vale Pedagio"}};
    // The buttons stand one under the other at 4, 32 and 60.
    int topo = 4;
    for (const auto& [botao, nome, dica] : acoes) {
        *botao = Cria<SpeedButton>(this, nome, botoes, dica);
        (*botao)->Hint = dica;
        (*botao)->Top = topo;
        topo += 28;
    }
    grdValePedagio = Cria<DBGrid>(this, "grdValePedagio", tbsValePedagio);
    grdValePedagio->Align = AlignMode::Client;
    grdValePedagio->SetDataSource(&DS_CteValePedagio);
    grdValePedagio->Columns = {{"FORNECEDOR_CNPJ", "CNPJ Fornecedor", 130, TextAlign::Left, true, true},
                               {"NUM_COMPROVANTE", "Número Comprovante", 130, TextAlign::Left, true, true},
                               {"RESPONSAVEL_CNPJ", "CNPJ Responsável pelo Pagamento", 180, TextAlign::Left, true, true},
                               {"VALOR", "Valor Vale Pedágio", 100, TextAlign::Right, true, true}};
    grdValePedagio->Footer = {{"VALOR", SummaryKind::Sum, "#,0.00", ""}};
    // SELECT * leaves the column list to the table, while the INSERT and the UPDATE name theirs,
    // so a column added to the table is read but not saved until it is added to both.
    Q_CteValePedagio.SQL().SetStrings({"SELECT * FROM TALVO_FIS.ROMANEIO_VALE_PEDAGIO ",
                                       " WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO "});
    const std::string colunas = "ID_ROMANEIO_VALE_PEDAGIO, SEQUENCIAL_ROMANEIO, FORNECEDOR_CNPJ, NUM_COMPROVANTE, "
                                "RESPONSAVEL_CNPJ, VALOR, TIPO, COMBINACAO_VEICULAR";
    UPD_CteValePedagio.InsertSQL.SetStrings(
        {"INSERT INTO TALVO_FIS.ROMANEIO_VALE_PEDAGIO (" + colunas + ") ",
         "VALUES (:ID_ROMANEIO_VALE_PEDAGIO, :SEQUENCIAL_ROMANEIO, :FORNECEDOR_CNPJ, :NUM_COMPROVANTE, ",
         "        :RESPONSAVEL_CNPJ, :VALOR, :TIPO, :COMBINACAO_VEICULAR) "});
    UPD_CteValePedagio.ModifySQL.SetStrings(
        {"UPDATE TALVO_FIS.ROMANEIO_VALE_PEDAGIO ",
         "   SET ID_ROMANEIO_VALE_PEDAGIO = :ID_ROMANEIO_VALE_PEDAGIO, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, ",
         "       FORNECEDOR_CNPJ = :FORNECEDOR_CNPJ, NUM_COMPROVANTE = :NUM_COMPROVANTE, ",
         "       RESPONSAVEL_CNPJ = :RESPONSAVEL_CNPJ, VALOR = :VALOR, TIPO = :TIPO, ",
         "       COMBINACAO_VEICULAR = :COMBINACAO_VEICULAR ",
         " WHERE ID_ROMANEIO_VALE_PEDAGIO = :OLD_ID_ROMANEIO_VALE_PEDAGIO "});
    UPD_CteValePedagio.DeleteSQL.SetStrings({"DELETE FROM TALVO_FIS.ROMANEIO_VALE_PEDAGIO ",
                                             " WHERE ID_ROMANEIO_VALE_PEDAGIO = :OLD_ID_ROMANEIO_VALE_PEDAGIO "});
    Q_CteValePedagio.SetCachedUpdates(true);
    Q_CteValePedagio.UpdateObject = &UPD_CteValePedagio;
    Q_CteValePedagio.BeforeOpen = [this](Dataset& D) {
        static_cast<Query&>(D).ParamByName("SEQUENCIAL_ROMANEIO")
            .SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    };
    // The masks and the format are set again after each opening. MASK_CNPJ has to be loaded by
    // then.
    Q_CteValePedagio.AfterOpen = [this](Dataset& D) {
        for (const char* cnpj : {"FORNECEDOR_CNPJ", "RESPONSAVEL_CNPJ"})
            D.FieldByName(cnpj).EditMask = MASK_CNPJ;
        D.FieldByName("VALOR").DisplayFormat = "#,0.00";
    };
    Q_CteValePedagio.OnNewRecord = [this](Dataset& D) {
        D.FieldByName("SEQUENCIAL_ROMANEIO").SetValue(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
        D.FieldByName("ID_ROMANEIO_VALE_PEDAGIO").SetAsFloat(U_TALVO::ProximaSequencia("talvo_fis.sq_ROMANEIO_VALE_PEDAGIO"));
    };
    // The message speaks of the fields in general, but the test covers these four; TIPO and
    // COMBINACAO_VEICULAR may be left empty.
    Q_CteValePedagio.BeforePost = [](Dataset& D) {
        for (const char* campo : {"FORNECEDOR_CNPJ", "NUM_COMPROVANTE", "RESPONSAVEL_CNPJ", "VALOR"})
            if (Vazio(D.FieldByName(campo)))
                Recusa("Todos os campos são de preenchimento obrigatório", MsgDlgType::Error);
    };
    btnInserirValePedagio->OnClick = [this](Component* Sender) { btnInserirValePedagioClick(Sender); };
    btnAlterarValePedagio->OnClick = [this](Component* Sender) { btnAlterarValePedagioClick(Sender); };
    btnExcluirValePedagio->OnClick = [this](Component* Sender) { btnExcluirValePedagioClick(Sender); };
    grdValePedagio->OnDblClick = [this](Component* Sender) { btnAlterarValePedagioClick(Sender); };
}

void TF_Faturamento_Detalhe_Romaneio::AbreListasTransporte()
{
    // The mask is read before the two lists are reopened, because their AfterOpen handlers copy it
    // into the CNPJ fields. A setting that is null becomes an empty mask.
    MASK_CNPJ = U_TALVO::LeConfiguracao("MASCARA_CNPJ").IsNull() ? std::string()
                                                                  : U_TALVO::LeConfiguracao("MASCARA_CNPJ").AsString();
    Reabre(Q_CteValePedagio);
    Reabre(Q_PagamentoFrete);
}

void TF_Faturamento_Detalhe_Romaneio::btnInserirValePedagioClick(Component*)
{
    if (!btnInserirValePedagio->Enabled)
        return;
    // As with the payments, the manifest is saved before a voucher is added to it.
    GravaEReedita();
    EditaLista(Create<TF_Faturamento_Detalhe_RomaneioValePedagio>(this, &DS_CteValePedagio), Q_CteValePedagio,
               kNovo);
}

void TF_Faturamento_Detalhe_Romaneio::btnAlterarValePedagioClick(Component*)
{
    // Reached from the button and from a double click on the grid, which is why the button's state
    // is tested here.
    if (btnAlterarValePedagio->Enabled && !Q_CteValePedagio.IsEmpty())
        EditaLista(Create<TF_Faturamento_Detalhe_RomaneioValePedagio>(this, &DS_CteValePedagio), Q_CteValePedagio,
                   kAltera);
}

void TF_Faturamento_Detalhe_Romaneio::btnExcluirValePedagioClick(Component*)
{
    if (btnExcluirValePedagio->Enabled && !Q_CteValePedagio.IsEmpty())
        EditaLista(Create<TF_Faturamento_Detalhe_RomaneioValePedagio>(this, &DS_CteValePedagio), Q_CteValePedagio,
                   kExclui);
}

void TF_Faturamento_Detalhe_Romaneio::btnControlePalletClick(Component*)
{
    // The pallet dialog reports quantities back through a callback into this dialog. The callback
    // and the manifest's orders have to be in place before ShowModal, and the pallet dialog is
    // released when the handler ends.
    Owned<TF_ControlePallet> pallets(Create<TF_ControlePallet>(this));
    pallets->vAtualizaQtde = [this](Component* Sender, double qtde) { prc_atualizaQtde(Sender, qtde); };
    pallets->AbrePedidos(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsInteger());
    pallets->ShowModal();
}

// ---- state

bool TF_Faturamento_Detalhe_Romaneio::Automatico() const
{
    // Until the parameters are open the freight counts as manual. Much of this code branches on
    // the result.
    return Q_Parametros.Active() && Q_Parametros.FieldByName("CALCULA_FRETE_AUTOMATICO").AsInteger() == 1;
}

int TF_Faturamento_Detalhe_Romaneio::Modalidade() const
{
    return Romaneio().FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger();
}

bool TF_Faturamento_Detalhe_Romaneio::FreteFechado() const
{
    // The closing date alone marks a closed freight: b_FecharFreteClick sets it to close and
    // clears it to reopen.
    return !Romaneio().FieldByName("DATA_FECHAMENTO_FRETE").IsNull();
}

void TF_Faturamento_Detalhe_Romaneio::GravaEReedita()
{
    // Saves pending changes and leaves the record in edit. The state is tested again after Grava,
    // so Edit is called just when the save ended the editing; a record that was merely being
    // browsed is put into edit without a save.
    Query& romaneio = Romaneio();
    if (EmEdicao(romaneio))
        Grava();
    if (!EmEdicao(romaneio))
        romaneio.Edit();
}

// ---- set-up at show

void TF_Faturamento_Detalhe_Romaneio::AbreConsultasFrete()
{
    // The order is needed: the distance takes its routed km from Qr_TipoTabelaFrete, and the price
    // tables take their distance from Q_Distancia_km.
    ReabreConsultasFrete({&Qr_TipoTabelaFrete, &Q_ValorFrete, &Q_PesoBruto, &Q_Distancia_km, &Q_TabelaPreco});
}

void TF_Faturamento_Detalhe_Romaneio::ReabreConsultasFrete(std::initializer_list<Query*> Consultas)
{
    const double sequencial = Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    // The queries are reopened in the order given, and a dependent query reads the current row of
    // the one it depends on. A caller must therefore list Qr_TipoTabelaFrete before
    // Q_Distancia_km, and that before Q_TabelaPreco, or stale values are bound.
    for (Query* q : Consultas) {
        q->Close();
        // The distance query has no manifest parameter; it takes the sector's code and the routed
        // distance instead.
        if (q == &Q_Distancia_km) {
            q->ParamByName("CODIGO_SETOR_ENTREGA").SetValue(Romaneio().FieldByName("CODIGO_SETOR_ENTREGA").AsVariant());
            q->ParamByName("KM_TOTAL_VIAGEM_ROTEIRIZACAO")
                .SetValue(Qr_TipoTabelaFrete.FieldByName("TOTAL_KM_VIAGEM_ROTEIRIZACAO").AsVariant());
        } else {
            q->ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial);
            if (q == &Q_TabelaPreco)
                q->ParamByName("DISTANCIA_KM").SetValue(Q_Distancia_km.FieldByName("DISTANCIA_KM").AsVariant());
        }
        q->Open();
    }
}

void TF_Faturamento_Detalhe_Romaneio::AbreFuncionario()
{
    Q_Funcionario.Close();
    // Uses the user logged in to the program. The confirmation login for altering the freight
    // checks its own user separately.
    Q_Funcionario.ParamByName("username").SetAsString(U_TALVO::UsuarioAtual());
    Q_Funcionario.Open();
}

void TF_Faturamento_Detalhe_Romaneio::AbrePesagem()
{
    Query& romaneio = Romaneio();
    // The plate, company and exit day are copied when the query opens, so a change to one of them
    // shows up after another call.
    Q_Pesagem.Close();
    Q_Pesagem.ParamByName("PLACA").SetAsString(romaneio.FieldByName("PLACA_VEICULO").AsString());
    Q_Pesagem.ParamByName("CODIGO_EMPRESA").SetAsFloat(romaneio.FieldByName("CODIGO_EMPRESA").AsFloat());
    Q_Pesagem.ParamByName("DATA_SAIDA").SetValue(romaneio.FieldByName("DATA_SAIDA").AsVariant());
    Q_Pesagem.Open();
}

void TF_Faturamento_Detalhe_Romaneio::PreparaFrete(bool Frete)
{
    // Sets the freight pages up for the current manifest: loads the queries, picks the grid for
    // manual or automatic freight, decides on ICMS retention and then fills the values and sets
    // the buttons. A fresh cPedidoFrete is created here, and PreencheRetencaoICMSFrete depends on
    // it.
    PreparaArmazem();
    cPedidoFrete = std::make_unique<TPedidoFrete>();
    vReterICMSFrete = false;
    // Without freight both grids and the alter button are hidden and the queries stay unopened.
    // The retention flag was cleared just before, so none is left over from an earlier manifest.
    if (!Frete) {
        TabSheet2->TabVisible = TabFreteAutomatico->TabVisible = false;
        b_AlterarFrete->Visible = false;
        return;
    }
    AbreConsultasFrete();
    const bool automatico = Automatico();
    TabFreteAutomatico->TabVisible = automatico;
    TabSheet2->TabVisible = !automatico;
    b_CalcularFrete->Visible = b_AlterarFrete->Visible = automatico;
    // With automatic freight these values come from the carrier's calculation, so they are locked
    // on the page; altering them goes through b_AlterarFreteClick and its confirmation login.
    for (DBEdit* valor : {edtValorFrete, DBEditValorDescarga, DBEditValorPedagio, DBEditValorSeguro}) {
        valor->ReadOnly = automatico;
        valor->Color = automatico ? clBtnFace : clWindow;
    }
    // The close button is hidden when planned and actual freight are to be validated.
    // HabilitaBotoesFrete shows it again only when this parameter is 0.
    if (Q_Parametros.FieldByName("VALIDAR_FRETE_PREV_REALIZADO").AsInteger() == 1)
        b_FecharFrete->Visible = false;
    // The grid has to be open at this point: the retention test below reads a column of the manual
    // one, and AtualizaValoresTela does nothing unless the automatic one is active.
    AbreGradeFrete(automatico ? Q_FretePedidoAutomatico : Q_PedidoFrete);
    // The retention on freight: manual freight with interstate orders, the company retaining and 'E' freight.
    vReterICMSFrete = !automatico && Q_PedidoFrete.FieldByName("POSSUI_PEDIDO_INTERESTADUAL").AsInteger() >= 1 &&
                      Q_Parametros.FieldByName("RETENCAO_ICMS_FRETE").AsInteger() == 1 &&
                      Romaneio().FieldByName("FRETE").AsString() == "E";
    // The retention columns are shown or hidden together, on the manual grid alone, since
    // automatic freight has no retention here.
    for (const char* campo : {"FRETE_ALIQUOTA_ICMS_RETENCAO", "FRETE_BASE_ICMS_RETENCAO", "FRETE_CFOP_RETENCAO",
                              "FRETE_VALOR_ICMS_RETENCAO"})
        ColunaVisivel(*cxGrid1DBTableView1, campo, vReterICMSFrete);
    AtualizaValoresTela();
    AtualizaFretePedidos();
    // The buttons come last because they depend on the closing date, on the number of orders in
    // the grid and on the queries opened above.
    HabilitaBotoesFrete();
}

void TF_Faturamento_Detalhe_Romaneio::pgc_dados_geraisChange(Component*)
{
    // Runs when the user changes page. Without a freight page there is nothing to refresh.
    if (!TBS_frete->TabVisible)
        return;
    // The queries below read the manifest from the database by its number, so edits still in
    // memory must be saved first to count in the weights, distance and prices.
    if (EmEdicao(Romaneio()))
        GravaRomaneioAtual();
    AtualizaValoresTela();
    HabilitaBotoesFrete();
    // The price tables come last, after the distance they are bound to.
    ReabreConsultasFrete({&Q_PesoBruto, &Qr_TipoTabelaFrete, &Q_Distancia_km, &Q_TabelaPreco});
    // The price tables are listed by the freight calculation of the manifest.
    ExibeTabelaPreco();
}

// ---- buttons and screen values

void TF_Faturamento_Detalhe_Romaneio::ComponenteFrete(bool Habilitado)
{
    // Acts on the automatic grid. HabilitaFreteCliente later sets the customer's freight again for
    // the row the cursor reaches.
    for (const char* campo : {"VALOR_FRETE", "RATEIO_FRETE"})
        ColunaSomenteLeitura(*cxGridDBTableView1, campo, !Habilitado);
}

void TF_Faturamento_Detalhe_Romaneio::HabilitaPainelFrete(bool Habilita)
{
    // The seal and its time stay open: a manifest whose freight is closed still has to be sealed.
    Panel1->Enabled = true;
    // Controls with a Tag of 99 keep the state they have. The panel itself stays enabled, as a
    // child of a disabled panel could not be used.
    for (Control* filho : Panel1->Controls())
        if (filho != DBEdit6 && filho != DBEditHorarioLacre && filho->Tag != 99)
            filho->Enabled = Habilita;
}

void TF_Faturamento_Detalhe_Romaneio::HabilitaBotoesFrete()
{
    // Derives the state of the freight buttons and panel from four facts: automatic or manual
    // calculation, the freight modality, the user's right and whether the freight is closed. It
    // can be called again after any change to these.
    const bool frete = Console().frete;
    const int modalidade = Modalidade();
    const bool permite = Q_Funcionario.Active() && !Q_Funcionario.IsEmpty() &&
                         Q_Funcionario.FieldByName("PERMITE_FECHAMENTO_FRETE_VENDA").AsInteger() == 1;
    const bool fechado = FreteFechado();
    const bool mostraFechar = Q_Parametros.FieldByName("VALIDAR_FRETE_PREV_REALIZADO").AsInteger() == 0;
    if (Automatico()) {
        // Open means modality 0, a permitted user and no closing date. Calculating and altering
        // need all three, whereas the close button stays enabled on a closed freight, where it
        // reopens it.
        const bool aberto = modalidade == 0 && permite && !fechado;
        b_CalcularFrete->Enabled = aberto;
        b_FecharFrete->Caption = modalidade == 0 && permite && fechado ? kReabrirFrete : kFecharFrete;
        b_FecharFrete->Enabled = modalidade == 0 && permite;
        b_AlterarFrete->Enabled = aberto;
        TBS_frete->Enabled = aberto;
        // The panel is locked only for modality 0, when the freight is closed or the user lacks
        // the right; other modalities keep it enabled.
        HabilitaPainelFrete(modalidade != 0 || aberto);
        // The button is only ever made visible in this method. Hiding it is left to PreparaFrete.
        if (modalidade == 0 && permite && mostraFechar)
            b_FecharFrete->Visible = true;
        if (aberto) {
            ReabreConsultasFrete({&Qr_TipoTabelaFrete, &Q_Distancia_km, &Q_TabelaPreco});
            ExibeTabelaPreco();
            // Here the distance of a tariff is never shown.
            for (Control* faixa : {lblFaixa, lblKm, lblRS, lblPorKm, lblDistanciaKm, lblValorKm})
                faixa->Visible = false;
        }
        // The order freights become read-only for a permitted user once a freight of modality 0 is
        // closed, and stay open in the other cases.
        if (frete)
            ComponenteFrete(!(modalidade == 0 && permite && fechado));
        // With a single order and modality 0 or 3 the sharing flag is editable. This comes after
        // ComponenteFrete because it overrides what that has just set for the column.
        if (frete && (modalidade == 0 || modalidade == 3) && Q_FretePedidoAutomatico.Active() &&
            Q_FretePedidoAutomatico.RecordCount() == 1)
            ColunaSomenteLeitura(*cxGridDBTableView1, "RATEIO_FRETE", false);
        return;
    }
    // For manual freight of another modality the close button keeps its state, since nothing below
    // applies to it.
    if (modalidade != 0)
        return;
    b_FecharFrete->Enabled = permite;
    b_FecharFrete->Caption = permite && fechado ? kReabrirFrete : kFecharFrete;
    if (permite && mostraFechar)
        b_FecharFrete->Visible = true;
}

void TF_Faturamento_Detalhe_Romaneio::AtualizaValoresTela()
{
    // The permissions are withdrawn first, so each early return below leaves the values locked in
    // the alteration form.
    vPermiteAlterarPedagio = vPermiteAlterarSeguro = vPermiteAlterarDescarga = vPermiteAlterarDespAdic = false;
    Query& romaneio = Romaneio();
    // The values are written into the manifest, which must be in Edit: a record still being
    // inserted is left alone. The automatic grid must be open because its rows are counted for the
    // delivery fee.
    if (!Q_Parametros.Active() || romaneio.State() != DatasetState::Edit || !Q_FretePedidoAutomatico.Active() ||
        !Automatico())
        return;
    Q_ValoresTelaAutomatico.Close();
    Q_ValoresTelaAutomatico.ParamByName("SEQUENCIAL_TRANSPORTADORA")
        .SetValue(romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsVariant());
    Q_ValoresTelaAutomatico.ParamByName("CODIGO_EMPRESA").SetValue(romaneio.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ValoresTelaAutomatico.ParamByName("ID_SETOR_ENTREGA").SetValue(romaneio.FieldByName("ID_SETOR_ENTREGA").AsVariant());
    Q_ValoresTelaAutomatico.ParamByName("CODIGO_VEICULO").SetValue(romaneio.FieldByName("CODIGO_VEICULO").AsVariant());
    Q_ValoresTelaAutomatico.ParamByName("PAGAR_ENTREGA").SetAsInteger(cbPagarEntrega->Checked() ? 1 : 0);
    // The count of orders is compared with the deliveries included in the carrier's calculation to
    // decide whether the delivery fee applies.
    Q_ValoresTelaAutomatico.ParamByName("QUANTIDADE_PEDIDO").SetAsInteger(Q_FretePedidoAutomatico.RecordCount());
    Q_ValoresTelaAutomatico.Open();
    // Reopened without binding, so it relies on the manifest number bound earlier by
    // ReabreConsultasFrete.
    Reabre(Qr_TipoTabelaFrete);
    if (Q_ValoresTelaAutomatico.IsEmpty())
        return;
    // A value may be altered when the calculation both uses that expense and permits changing it;
    // one flag without the other is not enough.
    const auto sim = [this](const char* utiliza, const char* permite) {
        return Q_ValoresTelaAutomatico.FieldByName(utiliza).AsInteger() == 1 &&
               Q_ValoresTelaAutomatico.FieldByName(permite).AsInteger() == 1;
    };
    vPermiteAlterarPedagio = sim("UTILIZA_DESPESAS_PEDAGIO", "PERMITE_ALTERAR_PEDAGIO");
    vPermiteAlterarSeguro = sim("UTILIZA_DESPESAS_SEGURO", "PERMITE_ALTERAR_SEGURO");
    vPermiteAlterarDescarga = sim("UTILIZA_DESPESAS_DESCARGA", "PERMITE_ALTERAR_DESCARGA");
    vPermiteAlterarDespAdic = sim("UTILIZA_DESPESAS_ADICIONAIS", "PERMITE_ALTERAR_DESP_ADICIO");
    LbValorFrete->Caption = Q_ValoresTelaAutomatico.FieldByName("LABEL_FRETE").AsString();
    // A closed freight keeps its values. So does one with a justification, since that text goes
    // with values altered by hand, which the carrier's defaults would overwrite.
    if (FreteFechado() || !Vazio(romaneio.FieldByName("JUSTIFICATIVA_ALTERACAO_FRETE")))
        return;
    // Type 1 takes the value from the km-band package; other types take the highest price for the
    // vehicle's fleet type, which is 0 when there is none.
    romaneio.FieldByName("VALOR_FRETE_TABELA")
        .SetValue(Qr_TipoTabelaFrete.FieldByName("TIPO_CALCULO_TABELA_FRETE").AsInteger() != 1
                      ? Q_ValoresTelaAutomatico.FieldByName("VALOR_FRETE").AsVariant()
                      : Qr_TipoTabelaFrete.FieldByName("VALOR_FRETE_ROMANEIO_FAIXA_KM").AsVariant());
    romaneio.FieldByName("VALOR_PEDAGIO").SetValue(Q_ValoresTelaAutomatico.FieldByName("VALOR_PEDAGIO").AsVariant());
    romaneio.FieldByName("VALOR_SEGURO").SetValue(Q_ValoresTelaAutomatico.FieldByName("VALOR_SEGURO").AsVariant());
    romaneio.FieldByName("DESPESA_ADICIONAL_FRETE")
        .SetValue(Q_ValoresTelaAutomatico.FieldByName("VALOR_DESPESAS_ADICIONAIS").AsVariant());
    // Uses the gross weight last read by Q_PesoBruto, so that query has to be open, and after a
    // change to the items it must be reopened before this gives the new amount.
    romaneio.FieldByName("VALOR_DESCARGA")
        .SetAsFloat(U_Faturamento_Detalhe_Romaneio_Frete::ValorDescarga(
            Q_ValoresTelaAutomatico.FieldByName("VALOR_DESCARGA_TONELADA").AsFloat(),
            romaneio.FieldByName("CAPACIDADE_CARGA").AsFloat(), Q_PesoBruto.FieldByName("PESO_BRUTO").AsFloat(),
            Q_ValoresTelaAutomatico.FieldByName("DESCONSIDERAR_CAPACIDADE").AsInteger() == 1));
}

// ---- per-order grids

void TF_Faturamento_Detalhe_Romaneio::AbreGradeFrete(Query& Grade)
{
    // Reopening puts the cursor back at the start, so a caller that needs its row has to locate it
    // again. The columns are set after the opening because ColunasFrete reads a field of the
    // result.
    Grade.Close();
    Grade.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Grade.Open();
    ColunasFrete(&Grade == &Q_PedidoFrete ? *cxGrid1DBTableView1 : *cxGridDBTableView1, Grade);
}

void TF_Faturamento_Detalhe_Romaneio::ColunasFrete(DBGrid& Grade, Query& Consulta)
{
    const bool emitente = Modalidade() == 0;
    // The carrier's freight and the sharing flag matter for modality 0 and are hidden for the
    // others. The customer's freight shows as soon as one order of the manifest charges it,
    // because COBRAR_FRETE_VENDA is the maximum over the orders.
    ColunaVisivel(Grade, "VALOR_FRETE_PAGAR", emitente);
    ColunaVisivel(Grade, "RATEIO_FRETE", emitente);
    ColunaVisivel(Grade, "VALOR_FRETE", Consulta.FieldByName("COBRAR_FRETE_VENDA").AsInteger() > 0);
}

void TF_Faturamento_Detalhe_Romaneio::HabilitaFreteCliente(DBGrid& Grade, Dataset& Linha, bool Automatico)
{
    // Tests the current order's own flag, so in a visible column some rows can be edited and
    // others not. The closing of the freight locks it in the automatic grid alone.
    const bool cobra = Linha.FieldByName("HABILITA_FRETE_CLIENTE").AsInteger() != 0;
    ColunaSomenteLeitura(Grade, "VALOR_FRETE", !cobra || (Automatico && FreteFechado()));
}

void TF_Faturamento_Detalhe_Romaneio::Q_PedidoFreteAfterOpen(Dataset& D)
{
    Formata(D, {"VALOR_FRETE", "VALOR_FRETE_PAGAR"}, "#,###,###,##0.0000");
    Formata(D, {"DESPESA_ADICIONAL", "PESO_BRUTO", "FRETE_PEDIDO", "FRETE_BASE_ICMS_RETENCAO", "FRETE_VALOR_ICMS_RETENCAO",
                "FRETE_VALOR_SERVICO_RETENCAO", "TOTAL_FRETE_PAGAR", "DESPESA_ADICIONAL_TOTAL"},
            "#,###,###,##0.00");
    D.FieldByName("FRETE_ALIQUOTA_ICMS_RETENCAO").DisplayFormat = "#0.00";
    // The manifest's freight is the sum payable over its orders: 750 and 250 put 1000 in
    // VALOR_FRETE. A closed freight keeps its stored total, and a record being browsed is not
    // written to.
    if (!FreteFechado() && EmEdicao(Romaneio()))
        Romaneio().FieldByName("VALOR_FRETE").SetValue(D.FieldByName("TOTAL_FRETE_PAGAR").AsVariant());
}

void TF_Faturamento_Detalhe_Romaneio::Q_FretePedidoAutomaticoAfterOpen(Dataset& D)
{
    Formata(D, {"VALOR_FRETE", "FRETE_BASE_ICMS_RETENCAO"}, ",0.0000");
    Formata(D, {"PESO_BRUTO", "VALOR_FRETE_TOTAL", "FRETE_ALIQUOTA_ICMS_RETENCAO", "FRETE_VALOR_ICMS_RETENCAO",
                "VALOR_FRETE_PAGAR", "VALOR_FRETE_PAGAR_TOTAL"},
            ",0.00");
    // The same transfer as for the manual grid; both queries carry this sum, and the automatic
    // grid reads it under the name VALOR_FRETE_PAGAR_TOTAL.
    if (!FreteFechado() && EmEdicao(Romaneio()))
        Romaneio().FieldByName("VALOR_FRETE").SetValue(D.FieldByName("VALOR_FRETE_PAGAR_TOTAL").AsVariant());
}

void TF_Faturamento_Detalhe_Romaneio::Q_PedidoFreteAfterPost(Dataset& D)
{
    // Saves the changed order, carries the new expense total to the manifest and recalculates when
    // the expenses or the sharing changed. The key and the flag are copied first, because the
    // reopening below replaces the row they are read from.
    const Variant pedido = D.FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    const Variant rateio = D.FieldByName("RATEIO_FRETE").AsVariant();
    Q_PedidoFrete.ApplyUpdates();
    Q_PedidoFrete.CommitUpdates();
    // The totals are window sums worked out by the database, so they include the changed order
    // only after the query has been opened again.
    AbreGradeFrete(Q_PedidoFrete);
    Query& romaneio = Romaneio();
    if (EmEdicao(romaneio)) {
        GravaEReedita();
        const Variant total = Q_PedidoFrete.FieldByName("DESPESA_ADICIONAL_TOTAL").AsVariant();
        // If the stored total is 30 and an order's expense rises from 20 to 25, the new total of
        // 35 goes into both expense fields and the freight is recalculated. When the totals agree,
        // the fields are left alone.
        if (!platform::text::SameCents(total.AsFloat(), romaneio.FieldByName("DESPESA_ADICIONAL_PEDIDO").AsFloat())) {
            romaneio.FieldByName("DESPESA_ADICIONAL_PEDIDO").SetValue(total);
            romaneio.FieldByName("DESPESA_ADICIONAL_FRETE").SetValue(total);
            AtualizaFretePedidos();
        } else if (rateio.AsInteger() != oldRateioFreteManual.AsInteger()) {
            // A change of sharing with equal expenses touches no field of the manifest, but the
            // orders' shares have to be worked out again.
            AtualizaFretePedidos();
        }
    }
    // Opened once more to show what the recalculation stored, then put back on the order the user
    // was editing.
    AbreGradeFrete(Q_PedidoFrete);
    Q_PedidoFrete.Locate("SEQUENCIAL_PEDIDO", pedido);
}

void TF_Faturamento_Detalhe_Romaneio::AtualizaFretePedidos()
{
    // Automatic freight is only reloaded here; it is calculated when the user asks for it in
    // b_CalcularFreteClick.
    if (Automatico()) {
        AbreGradeFrete(Q_FretePedidoAutomatico);
        return;
    }
    Query& romaneio = Romaneio();
    Reabre(Qr_TipoTabelaFrete);
    const bool faixaKm = Qr_TipoTabelaFrete.FieldByName("TIPO_CALCULO_TABELA_FRETE").AsInteger() == 1;
    // The total is zeroed only on a record being edited: a browsing record takes no writes.
    auto zeraFrete = [&romaneio] {
        if (EmEdicao(romaneio))
            romaneio.FieldByName("VALOR_FRETE").SetAsFloat(0);
    };
    // Without a freight value a km-band table can still supply one, which is stored and saved
    // before going on. For other tables the total becomes 0 and the orders are left as they are.
    if (romaneio.FieldByName("VALOR_FRETE_TABELA").IsNull()) {
        if (!faixaKm) {
            zeraFrete();
            return;
        }
        if (romaneio.State() == DatasetState::Edit) {
            romaneio.FieldByName("VALOR_FRETE_TABELA")
                .SetValue(Qr_TipoTabelaFrete.FieldByName("VALOR_FRETE_ROMANEIO_FAIXA_KM").AsVariant());
            GravaEReedita();
        }
    }
    // A value of 0 or less, or a missing vehicle, gives nothing to calculate with: the total is
    // zeroed and the grid is refreshed without calling the procedure.
    if (romaneio.FieldByName("VALOR_FRETE_TABELA").AsFloat() <= 0 || Vazio(romaneio.FieldByName("CODIGO_VEICULO"))) {
        zeraFrete();
        AbreGradeFrete(Q_PedidoFrete);
        return;
    }
    // The procedure receives just the manifest's number and works in the database, so pending
    // edits of the manifest and of an order must be saved before it runs.
    if (romaneio.State() == DatasetState::Edit)
        GravaEReedita();
    // This post fires Q_PedidoFreteAfterPost, which may call this method again. The nested call
    // finds the row already posted, so it does not post it a second time.
    if (EmEdicao(Q_PedidoFrete))
        Q_PedidoFrete.Post();
    // The grid is reloaded by a destructor, so it is reopened when the method ends, even when the
    // procedure throws.
    struct Releitura {
        TF_Faturamento_Detalhe_Romaneio& dialogo;
        ~Releitura() { dialogo.AbreGradeFrete(dialogo.Q_PedidoFrete); }
    } releitura{*this};
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("BEGIN TALVO_VEN.PKG_ROMANEIO.CALCULAR_FRETE_MANUAL(:SEQUENCIAL_ROMANEIO); END;");
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        q.ExecSQL();
    });
}

void TF_Faturamento_Detalhe_Romaneio::PreencheRetencaoICMSFrete()
{
    // Works out the ICMS retention of each interstate order from its FRETE_PEDIDO. The manual grid
    // must be open and its freights up to date, since they are the base of the retention.
    const double aliquotaPadrao = Q_Parametros.FieldByName("RETENCAO_ICMS_FRETE_ALIQUOTA").AsFloat();
    const double cfopPadrao = Q_Parametros.FieldByName("RETENCAO_ICMS_FRETE_CFOP").AsFloat();
    for (Q_PedidoFrete.First(); !Q_PedidoFrete.Eof(); Q_PedidoFrete.Next()) {
        if (Q_PedidoFrete.FieldByName("PEDIDO_INTERESTADUAL").AsInteger() != 1)
            continue;
        const double aliquota = Q_PedidoFrete.FieldByName("FRETE_ALIQUOTA_ICMS_RETENCAO").AsFloat();
        const double cfop = Q_PedidoFrete.FieldByName("FRETE_CFOP_RETENCAO").AsFloat();
        cPedidoFrete->FSeqPedido = Q_PedidoFrete.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
        cPedidoFrete->FBase = Q_PedidoFrete.FieldByName("FRETE_PEDIDO").AsFloat();
        // A rate or CFOP set on the order wins over the company's parameter: with a standard rate
        // of 12, an order at 7 keeps 7 and an order at 0 gets 12.
        cPedidoFrete->FAliquota = aliquota > 0 ? aliquota : aliquotaPadrao;
        cPedidoFrete->FCFOP = cfop > 0 ? cfop : cfopPadrao;
        cPedidoFrete->CalcularManualRetencaoICMSFrete(true);
    }
    // Reads the rows again after the calculation; the loop had left the cursor at the end.
    AbreGradeFrete(Q_PedidoFrete);
}

// ---- freight actions

void TF_Faturamento_Detalhe_Romaneio::validarFreteContainer()
{
    // Offers to replace the manifest's freight with the highest freight among its containers when
    // the two differ. The manual exit handler, the automatic calculation and the alteration form
    // all call it before they go on.
    Query& romaneio = Romaneio();
    double valorContainer = 0;
    int containers = 0;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT NVL(MAX(C.VALOR_FRETE), 0) VALOR_FRETE, COUNT(DISTINCT C.ID_CONTAINER) QUANTIDADE ");
        q.SQL().Add("  FROM TALVO_VEN.CONTAINER C JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = C.SEQUENCIAL_PEDIDO ");
        q.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ");
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        q.Open();
        // Both columns are aggregates without GROUP BY, so there is one row even when the manifest
        // has no containers; the count of 0 then ends the check.
        valorContainer = q.FieldByName("VALOR_FRETE").AsFloat();
        containers = q.FieldByName("QUANTIDADE").AsInteger();
    });
    auto& campo = romaneio.FieldByName("VALOR_FRETE");
    // The two amounts are compared at the four places both are stored with.
    using platform::text::Currency;
    if (containers <= 0 || Currency::FromDouble(campo.AsFloat()) == Currency::FromDouble(valorContainer))
        return;
    // The question shows both amounts in the field's own format, or with two places when the field
    // has none.
    const std::string formato = campo.DisplayFormat.empty() ? "0.00" : campo.DisplayFormat;
    const std::string pergunta = "O Valor do Frete informado no Container(" +
                                 platform::text::FormatFloat(formato, valorContainer) +
                                 ") está diferente do valor informado no Fechamento dessa tela(" +
                                 platform::text::FormatFloat(formato, campo.AsFloat()) + ").\r" +
                                 "Deseja usar o valor informado no Container?";
    if (MessageBox(pergunta, ".:: Atenção ::.", MB_YESNO | MB_ICONWARNING) != IDYES)
        return;
    // The answer changes the record in memory only, which is put into edit if needed; saving it is
    // left to the caller or a later step.
    if (!EmEdicao(romaneio))
        romaneio.Edit();
    campo.SetAsFloat(valorContainer);
}

void TF_Faturamento_Detalhe_Romaneio::edtValorFreteExit(Component*)
{
    // Runs on leaving the freight value. The console's flag is lowered in each case, also when the
    // method ends early for want of a vehicle.
    Console().grava_romaneio = false;
    if (!Automatico()) {
        // Without a vehicle AtualizaFretePedidos would set the freight to 0, so the user is told
        // and the method stops before that.
        if (Vazio(Romaneio().FieldByName("CODIGO_VEICULO"))) {
            MessageDlg("ATENÇÃO! É necessário informar o veículo.", MsgDlgType::Warning, mbOK);
            return;
        }
        // The order matters: the container check may change the freight, the recalculation then
        // spreads it over the orders, and the retention takes its base from the recalculated rows.
        validarFreteContainer();
        AtualizaFretePedidos();
        if (vReterICMSFrete)
            PreencheRetencaoICMSFrete();
    }
    // The total on the page is read from the database, so it is fetched again after the
    // recalculation.
    Reabre(Q_ValorFrete);
}

void TF_Faturamento_Detalhe_Romaneio::b_CalcularFreteClick(Component*)
{
    // Calculates automatic freight: the manifest is saved, the refusals are tested, and then the
    // database procedure does the work and the screen is loaded again.
    if (MessageDlg("Deseja calcular o frete ?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    Query& romaneio = Romaneio();
    if (romaneio.State() == DatasetState::Edit)
        GravaEReedita();
    const double sequencial = romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    Q_VerificaTipoTabelaFrete.Close();
    Q_VerificaTipoTabelaFrete.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial);
    Q_VerificaTipoTabelaFrete.Open();
    // Price tables by weight band are not calculated from this dialog. An empty result means that
    // no table was found for the sector and does not stop the calculation here.
    if (!Q_VerificaTipoTabelaFrete.IsEmpty() && Q_VerificaTipoTabelaFrete.FieldByName("TIPO_VALOR").AsString() == "K")
        Recusa("ATENÇÃO: Tabela Preço Frete configurada como \"Faixa Kg\". O Frete poderá ser calculado somente no "
               "programa de Fechamento Frete Venda.",
               MsgDlgType::Error);
    if (FreteFechado())
        Recusa("ATENÇÃO: Este romaneio já foi fechado e não poderá ser recalculado. Para realizar esta operação "
               "deverá ser desfeito o fechamento do mesmo !",
               MsgDlgType::Error);
    // The message names the value by the label's current caption, which changes with the price
    // table.
    if (romaneio.FieldByName("VALOR_FRETE_TABELA").AsFloat() == 0)
        Recusa("ATENÇÃO: Para calcular o frete é necessário informar o " + LbValorFrete->Caption +
                   ", existente no quadro \"Fretes\" !",
               MsgDlgType::Error);
    validarFreteContainer();
    // Posting writes the row to the database through the AfterPost handler, so the procedure works
    // with the freight and sharing the user has just typed.
    if (EmEdicao(Q_FretePedidoAutomatico))
        Q_FretePedidoAutomatico.Post();
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("BEGIN TALVO_VEN.PKG_ROMANEIO.CALCULAR_FRETE_AUTOMATICO(:SEQUENCIAL_ROMANEIO); END;");
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(sequencial);
        q.ExecSQL();
    });
    AbreGradeFrete(Q_FretePedidoAutomatico);
    // Q_Distancia_km follows Qr_TipoTabelaFrete because it is bound to its result. The price
    // tables are refreshed after the message, from the distance opened here.
    ReabreConsultasFrete({&Qr_TipoTabelaFrete, &Q_Distancia_km, &Q_ValorFrete});
    MessageDlg("Frete Calculado !", MsgDlgType::Information, mbOK);
    ReabreConsultasFrete({&Q_TabelaPreco});
}

void TF_Faturamento_Detalhe_Romaneio::b_FecharFreteClick(Component*)
{
    // Closes the freight, or reopens it when it is closed. Closing needs a carrier and a vehicle,
    // and so does reopening, because both tests come before the choice.
    Query& romaneio = Romaneio();
    if (Vazio(romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA")))
        Recusa("Atenção! É necessário informar a Transportadora. Por favor verifique.", MsgDlgType::Warning);
    if (Vazio(romaneio.FieldByName("CODIGO_VEICULO")))
        Recusa("Atenção! É necessário informar o Veículo. Por favor verifique.", MsgDlgType::Warning);
    // Read once, so that the question and the action agree.
    const bool fechado = FreteFechado();
    if (MessageDlg(fechado ? "Deseja desfazer o fechamento do cálculo do frete ?" : "Deseja fechar o cálculo do frete ?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The closing date is written just when the manifest is in Edit; otherwise the method ends
    // without a message.
    if (romaneio.State() != DatasetState::Edit)
        return;
    if (fechado) {
        romaneio.FieldByName("DATA_FECHAMENTO_FRETE").Clear();
        romaneio.FieldByName("USUARIO_FECHAMENTO_FRETE").Clear();
    } else {
        // The time comes from the server, so closings made on different workstations can be
        // compared.
        romaneio.FieldByName("DATA_FECHAMENTO_FRETE").SetAsDateTime(U_TALVO::DataHoraServidor());
        romaneio.FieldByName("USUARIO_FECHAMENTO_FRETE").SetAsString(U_TALVO::UsuarioAtual());
    }
    // Stores the closing before the buttons are set, and leaves the manifest in edit for further
    // work.
    GravaEReedita();
    HabilitaBotoesFrete();
}

void TF_Faturamento_Detalhe_Romaneio::b_AlterarFreteClick(Component*)
{
    // Lets a user with the right to close freight alter its values. The manifest is saved before
    // the login, so earlier edits are kept even if the confirmation is cancelled.
    GravaEReedita();
    Owned<TF_Login_Confirmacao> login(Create<TF_Login_Confirmacao>(this));
    login->ShowModal();
    if (!login->conectou)
        return;
    // The right tested is that of the user who has just confirmed, who may be a supervisor and not
    // the one logged in to the program.
    if (!TF_Login_Confirmacao::FuncionarioTemDireito("PERMITE_FECHAMENTO_FRETE_VENDA", login->current_user))
        Recusa("Usuário sem permissão para alterar o frete !", MsgDlgType::Error);
    TF_Faturamento& console = Console();
    console.GravandoFreteRomaneio = true;
    // The destructor lowers the flag and puts the manifest back into edit however the method ends,
    // also when the form throws.
    struct FimAlteracao {
        TF_Faturamento& console;
        Query& romaneio;
        ~FimAlteracao()
        {
            console.GravandoFreteRomaneio = false;
            if (!EmEdicao(romaneio))
                romaneio.Edit();
        }
    } fim{console, Romaneio()};
    // Declared after the guard, so it is destroyed first: the flag stays raised until the form is
    // gone.
    Owned<TF_Faturamento_Detalhe_Romaneio_Frete> valor(Create<TF_Faturamento_Detalhe_Romaneio_Frete>(this));
    valor->AlteraRegistro(Romaneio());
}

void TF_Faturamento_Detalhe_Romaneio::CriaPaginaRemessaFormacaoLote()
{
    // Builds the page of lot-formation shipments. It starts hidden, and
    // ConfiguraRemessaFormacaoLote shows it for manifests that need it.
    tabRemessaFormacaoLote = Cria<TabSheet>(this, "tabRemessaFormacaoLote", PageControl1, "Remessa Formação Lote");
    tabRemessaFormacaoLote->TabVisible = false;
    auto* botoes = Cria<Panel>(this, "pnlBotoesRemessaFormacaoLote", tabRemessaFormacaoLote);
    botoes->Align = AlignMode::Left;
    botoes->Width = 60;
    const std::tuple<SpeedButton**, const char*, const char*, const char*> acoes[] = {
        {&btnInserirRemessaFormacaoLote, "btnInserirRemessaFormacaoLote", "Inclui", "Inclui Remessa Formação Lote"},
        {&btnExcluirRemessaFormacaoLote, "btnExcluirRemessaFormacaoLote", "Exclui", "Exclui Remessa Formação Lote"}};
    int topo = 4;
    for (const auto& [botao, nome, texto, dica] : acoes) {
        *botao = Cria<SpeedButton>(this, nome, botoes, texto);
        (*botao)->Hint = dica;
        (*botao)->Left = 4;
        (*botao)->Top = topo;
        (*botao)->Width = 52;
        (*botao)->Height = 24;
        topo += 28;
    }
    // Grouped by order, then by lot invoice, every group open and no grouping box.
    grdRemessaFormacao = Cria<CxGrid>(this, "grdRemessaFormacao", tabRemessaFormacaoLote);
    grdRemessaFormacao->Align = AlignMode::Client;
    grdRemessaFormacaoDBTableView1 = grdRemessaFormacao->CreateView("grdRemessaFormacaoDBTableView1");
    grdRemessaFormacaoDBTableView1->SetDataSource(&DS_ItemPedidoExportacao);
    grdRemessaFormacaoDBTableView1->Editing = false;
    // The last number is the grouping level, with -1 for an ordinary column. The order and the
    // invoice are levels 0 and 1.
    const std::tuple<const char*, const char*, int, int> colunas[] = {
        {"QUEBRA_1_PEDIDO", "Pedido:", 160, 0},   {"GRUPO_2_NOTA", "NFe", 220, 1},
        {"CODIGO_PRODUTO", "Produto", 70, -1},    {"DESCRICAO_PRODUTO", "Descrição", 200, -1},
        {"QUANTIDADE_ENVIADA", "Qtde Lote", 90, -1}, {"QUANTIDADE_EXPORTADA", "Quantidade Exportado", 120, -1}};
    for (const auto& [campo, titulo, largura, grupo] : colunas) {
        auto* coluna = grdRemessaFormacaoDBTableView1->CreateColumn(std::string("grdRemessaFormacaoDBTableView1") + campo,
                                                                    campo, titulo, largura);
        // A grouped column is hidden, as its value already stands in the group's heading.
        coluna->Visible = grupo < 0;
        coluna->SetGroupIndex(grupo);
    }
    // QUANTIDADE_ENVIADA is what the lot invoice still offers this item: the invoiced quantity
    // less what other order items exported from it. With 1000 invoiced and 300 taken by others it
    // shows 700. The item's own export is excluded from the deduction and stands beside it in
    // QUANTIDADE_EXPORTADA.
    Q_ItemPedidoExportacao.SQL().SetStrings(
              {"SELECT P.SEQUENCIAL_PEDIDO, CP.RAZAO_SOCIAL CLIENTE_PEDIDO, NS.NOTA_SAIDA, NS.SERIE, NS.DATA_EMISSAO, ",
               "       CN.RAZAO_SOCIAL CLIENTE_NFE, PR.CODIGO_PRODUTO, PR.DESCRICAO DESCRICAO_PRODUTO, ",
               "       NVL((SELECT SUM(INF.QUANTIDADE) FROM TALVO_NFE.ITEM_NOTA INF ",
               "             WHERE INF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL AND INF.CODIGO_MATERIAL = E.CODIGO_MATERIAL), 0) ",
               "     - NVL((SELECT SUM(NVL(O.QUANTIDADE_EXPORTADA, 0)) FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO O ",
               "             WHERE O.SEQUENCIAL_NOTA_SAIDA = E.SEQUENCIAL_NOTA_SAIDA AND O.CODIGO_MATERIAL = E.CODIGO_MATERIAL ",
               "               AND NOT (O.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO ",
               "                        AND O.SEQUENCIAL_ITEM_PEDIDO = E.SEQUENCIAL_ITEM_PEDIDO)), 0) QUANTIDADE_ENVIADA, ",
               "       E.QUANTIDADE_EXPORTADA, P.NUMERO_PEDIDO || ' - ' || CP.RAZAO_SOCIAL QUEBRA_1_PEDIDO, ",
               "       'Formação Lote ' || ' - ' || NS.NOTA_SAIDA || ' - Série: ' || NS.SERIE || ' - Emissão: ' || ",
               "       NS.DATA_EMISSAO || ' -  Cliente:' || CN.RAZAO_SOCIAL GRUPO_2_NOTA, E.ID_ITEM_PEDIDO_EXPORTACAO ",
               "  FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO E, TALVO_VEN.PEDIDO P, TALVO_FIN.CLIENTE CP, ",
               "       TALVO_MAT.NOTA_SAIDA NS, TALVO_FIN.CLIENTE CN, TALVO_VEN.PRODUTO PR ",
               " WHERE P.SEQUENCIAL_PEDIDO = E.SEQUENCIAL_PEDIDO ",
               "   AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
               "   AND CP.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
               "   AND NS.SEQUENCIAL_NOTA_SAIDA = E.SEQUENCIAL_NOTA_SAIDA ",
               "   AND CN.CODIGO_CLIENTE = NS.CODIGO_CLIENTE ",
               "   AND PR.CODIGO_PRODUTO = E.CODIGO_PRODUTO "});
    // The list has only a delete statement: rows are added by a separate dialog, and the view does
    // not allow editing.
    upd_ItemPedidoExportacao.DeleteSQL.SetStrings(
                 {"DELETE FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO ",
                  " WHERE ID_ITEM_PEDIDO_EXPORTACAO = :OLD_ID_ITEM_PEDIDO_EXPORTACAO "});
    Q_ItemPedidoExportacao.SetCachedUpdates(true);
    Q_ItemPedidoExportacao.UpdateObject = &upd_ItemPedidoExportacao;
    Q_ItemPedidoExportacao.BeforeOpen = [this](Dataset& D) {
        static_cast<Query&>(D).ParamByName("SEQUENCIAL_ROMANEIO")
            .SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    };
    btnInserirRemessaFormacaoLote->OnClick = [this](Component* Sender) { btnInserirRemessaFormacaoLoteClick(Sender); };
    btnExcluirRemessaFormacaoLote->OnClick = [this](Component* Sender) { btnExcluirRemessaFormacaoLoteClick(Sender); };
}

void TF_Faturamento_Detalhe_Romaneio::ConfiguraRemessaFormacaoLote()
{
    // One order with a lot-export category is enough to show the page, because the query takes the
    // highest flag: 0, 0 and 1 give 1.
    double lote = 0;
    WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("SELECT MAX(NVL(CP.VENDA_EXPORTACAO_LOTE, 0)) LOTE ");
        q.SQL().Add("  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.CATEGORIA_PEDIDO CP ");
        q.SQL().Add(" WHERE P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ");
        q.SQL().Add("   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ");
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        q.Open();
        lote = q.FieldByName("LOTE").AsFloat();
    });
    tabRemessaFormacaoLote->TabVisible = lote == 1;
    // The query is left unopened when the page is hidden, which is why the delete handler tests
    // Active before anything else.
    if (!tabRemessaFormacaoLote->TabVisible)
        return;
    Reabre(Q_ItemPedidoExportacao);
    PageControl1->SetActivePage(tabRemessaFormacaoLote);
}

void TF_Faturamento_Detalhe_Romaneio::btnInserirRemessaFormacaoLoteClick(Component*)
{
    {
        // The dialog lives in its own block, so on the normal path it is destroyed before the list
        // is reopened.
        const Owned<TF_FaturamentoRemessaFormacaoLote> dialogo(Create<TF_FaturamentoRemessaFormacaoLote>(this));
        dialogo->FSequencialRomaneio = Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
        try {
            dialogo->ShowModal();
        } catch (...) {
            // The list is reopened after a failure too, as rows may have been added before it, and
            // the exception then goes on to the caller.
            Reabre(Q_ItemPedidoExportacao);
            throw;
        }
    }
    Reabre(Q_ItemPedidoExportacao);
}

void TF_Faturamento_Detalhe_Romaneio::btnExcluirRemessaFormacaoLoteClick(Component*)
{
    // The query may not have been opened for this manifest, so Active is tested before IsEmpty.
    if (!Q_ItemPedidoExportacao.Active() || Q_ItemPedidoExportacao.IsEmpty())
        return;
    if (MessageDlg("Deseja excluir o registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // This marks the row as deleted in the cache; the database is changed by ApplyUpdates.
    Q_ItemPedidoExportacao.Delete();
    platform::db::Database& banco = Q_ItemPedidoExportacao.GetDatabase();
    // Inside a running transaction the deletion joins it and is committed or undone with the rest.
    // Otherwise it gets its own transaction, and a failure in ApplyUpdates leaves the block before
    // Commit.
    if (banco.InTransaction()) {
        Q_ItemPedidoExportacao.ApplyUpdates();
    } else {
        platform::db::Transaction transacao(banco);
        Q_ItemPedidoExportacao.ApplyUpdates();
        transacao.Commit();
    }
    // The pending change is cleared from the cache once the database has accepted it; if
    // ApplyUpdates throws, this is not reached.
    Q_ItemPedidoExportacao.CommitUpdates();
}
