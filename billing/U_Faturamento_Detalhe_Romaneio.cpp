/*
 * Runs the closing dialog of one manifest: header, items boarded without reader, sanitary
 * certificates and freight are edited over the console's own Q_Romaneio row, and the seal number
 * decides whether the manifest counts as closed. The console's action at the end picks the marked
 * manifest and opens the dialog. The constructor builds controls, queries and events, and FormShow
 * fills them in a fixed order. Items and certificates are cached datasets whose posts are sent to
 * the database at once, while closing and reopening walk the listed items and store the manifest
 * row. Refusals show a message and leave through Abort.
 */
#include "billing/U_Faturamento_Detalhe_Romaneio.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Acoes.h"
#include "billing/U_Faturamento_Regras.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/os/Settings.h"
#include "platform/os/TextFile.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <cctype>
#include <cmath>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Field;
using platform::db::Query;
using platform::db::WithQuery;
using platform::text::Variant;
using U_Faturamento_Detalhe_Romaneio::ArmazenaJa;
using U_Faturamento_Detalhe_Romaneio::Cria;
using U_Faturamento_Detalhe_Romaneio::CriaCampo;
using U_Faturamento_Detalhe_Romaneio::Vazio;

ComponentRef<TF_Faturamento_Detalhe_Romaneio> F_Faturamento_Detalhe_Romaneio;

namespace {

const char* const kBanco = "Data_Base";
// These two captions are also the dialog's state: Fechado and btnEncerrarClick compare the
// button's caption with kFecharRomaneio. They must stay different from each other, and the button
// must get its text only from these constants.
const char* const kFecharRomaneio = "&Fechar Romaneio";
const char* const kReabrirRomaneio = "&Reabrir Romaneio";
const char* const kAdvertencia = ".:: Advertência ::.";


// Shows the message and ends the running action through Abort, so callers write no return after
// it. A refusal raised inside the item loop of FechaRomaneio therefore also passes through that
// method's catch block, which restores the release fields.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    Abort();
}

}

namespace U_Faturamento_Detalhe_Romaneio {

DBEdit* CriaCampo(Component* Owner, const std::string& Nome, Control* Pai, platform::db::DataSource* Fonte,
                  const std::string& Campo)
{
    auto* edit = Cria<DBEdit>(Owner, Nome, Pai);
    edit->SetDataSource(Fonte);
    edit->SetDataField(Campo);
    return edit;
}

// Places one control of a dialog built by hand and moves Topo on by 26 for the next line, so
// successive calls stack: a control at 8 puts the next one at 34. Texto may be null, and then the
// line has no label but still takes its height.
void LinhaRotulada(Form& Dialogo, Control* Controle, const char* Texto, int Esquerda, int& Topo)
{
    if (Texto) {
        auto* label = new Label(&Dialogo, Controle->Name() + "_Label", &Dialogo);
        label->Caption = Texto;
        label->Left = 8;
        label->Top = Topo;
    }
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->TabStop = true;
    Topo += 26;
}

// A field of spaces only counts as empty, just as a null one does. The mandatory checks of the
// dialog go through here, so a seal typed as blanks does not close a manifest.
bool Vazio(const Field& Campo)
{
    return Campo.IsNull() || platform::text::Trim(Campo.AsString()).empty();
}

// Picks the dialog type from words inside the texts that RecusaPedidoCTe returns: a different
// issuer, a closed order and a cancelled order give Confirmation, while an unknown order or one
// without balance gives Information. The search is case sensitive, so rewording those texts can
// change the type shown.
MsgDlgType TipoRecusaPedidoCTe(const std::string& Recusa)
{
    return Recusa.find("emitente") != std::string::npos || Recusa.find("Fechado") != std::string::npos ||
                   Recusa.find("Cancelado") != std::string::npos
               ? MsgDlgType::Confirmation
               : MsgDlgType::Information;
}

// Passing the console as owner matters, because the constructor takes its manifest data source
// from there. The dialog lives in this scope, and the global reference points to it while
// AlteraRegistro edits the console's current manifest row.
void AbreFechamento(TF_Faturamento& Console)
{
    Owned<TF_Faturamento_Detalhe_Romaneio> dialogo(Create<TF_Faturamento_Detalhe_Romaneio>(&Console));
    F_Faturamento_Detalhe_Romaneio = dialogo.get();
    dialogo->AlteraRegistro(Console.Q_Romaneio);
}

}

// The order of construction matters. The console is found first, since the bound edits receive its
// data source; the controls must all exist before DispoeControles places them; and the handlers
// come last, when the controls and datasets they are set on are there. No query is opened here, as
// the parameters are filled by FormShow and the methods it calls.
TF_Faturamento_Detalhe_Romaneio::TF_Faturamento_Detalhe_Romaneio(Component* AOwner, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName))
{
    Caption = "Detalhes Romaneio";
    // Opened maximized: the screen's width; the height follows the pages shown.
    Left = 0;
    Top = 0;
    Width = App().Screen.Width;
    // The dialog works on the one manifest chosen in the console, so the inherited entries for a
    // new record are both hidden and disabled.
    B_Novo->Visible = false;
    B_Novo->Enabled = false;
    Novo1->Visible = false;
    Novo1->Enabled = false;
    b_ImportaPesos = CriaBotaoBarra(*this, ToolBar1, "b_ImportaPesos", "Importar Pesos", "Importar Pesos");
    b_CalcularFrete = CriaBotaoBarra(*this, ToolBar1, "b_CalcularFrete", "Calcular Frete", "Calcular Frete");
    b_FecharFrete = CriaBotaoBarra(*this, ToolBar1, "b_FecharFrete", "Fechar Frete", "Fechar Frete");
    btnEncerrar = CriaBotaoBarra(*this, ToolBar1, "btnEncerrar", kFecharRomaneio, "Encerrar / Reabrir Encerramento do Frete");
    btnControlePallet = CriaBotaoBarra(*this, ToolBar1, "btnControlePallet", "&Controle Pallet", "Controle Pallet");

    // The console that opens the dialog owns it.
    console_ = dynamic_cast<TF_Faturamento*>(AOwner);
    // An owner that is not a console falls back to the global one. If there is none either, the
    // edits get a null data source, and Console() throws at the first use of the manifest.
    if (!console_)
        console_ = F_Faturamento.get();
    platform::db::DataSource* romaneio = console_ ? &console_->DS_Romaneio : nullptr;
    pgc_dados_gerais = Cria<PageControl>(this, "pgc_dados_gerais", this);
    pgc_dados_gerais->Align = AlignMode::Client;
    TBS_dados_gerais = Cria<TabSheet>(this, "TBS_dados_gerais", pgc_dados_gerais, "Dados Gerais");
    TBS_frete = Cria<TabSheet>(this, "TBS_frete", pgc_dados_gerais, "Frete");
    pnlPainelDados = Cria<Panel>(this, "pnlPainelDados", TBS_dados_gerais);
    Panel1 = Cria<Panel>(this, "Panel1", pnlPainelDados);
    PanelNumeroRomaneio = Cria<Panel>(this, "PanelNumeroRomaneio", pnlPainelDados);
    PanelSetorEntrega = Cria<Panel>(this, "PanelSetorEntrega", pnlPainelDados);
    Panel2 = Cria<Panel>(this, "Panel2", pnlPainelDados);
    Panel2->Height = 40;
    GroupBox4 = Cria<GroupBox>(this, "GroupBox4", pnlPainelDados, "Situação do Cliente ");
    CriaPainelCredito();
    CriaTabelaPreco();
    Panel5 = Cria<Panel>(this, "Panel5", TBS_dados_gerais);
    Panel5->Height = 48;
    Panel5->Visible = false;

    DBEdit6 = CriaCampo(this, "DBEdit6", Panel1, romaneio, "NUMERO_LACRE");
    DBEditHorarioLacre = CriaCampo(this, "DBEditHorarioLacre", Panel1, romaneio, "HORARIO_LACRE");
    DBEditVeiculo = CriaCampo(this, "DBEditVeiculo", Panel1, romaneio, "CODIGO_VEICULO");
    DBEditMotorista = CriaCampo(this, "DBEditMotorista", Panel1, romaneio, "CODIGO_MOTORISTA");
    pnlPlacaVeiculo = Cria<Panel>(this, "pnlPlacaVeiculo", Panel1);
    DBEditPlaca = CriaCampo(this, "DBEditPlaca", pnlPlacaVeiculo, romaneio, "PLACA_VEICULO");
    DBEditCarreta = CriaCampo(this, "DBEditCarreta", Panel1, romaneio, "PLACA_CARRETA");
    DBEditCarreta2 = CriaCampo(this, "DBEditCarreta2", Panel1, romaneio, "PLACA_CARRETA2");
    DBEditSeloFiscal = CriaCampo(this, "DBEditSeloFiscal", Panel1, romaneio, "SELO_FISCAL_NUMERO");
    DBEditSeloFiscalDigito = CriaCampo(this, "DBEditSeloFiscalDigito", Panel1, romaneio, "SELO_FISCAL_DIGITO");
    DBEditSeloFiscalSerie = CriaCampo(this, "DBEditSeloFiscalSerie", Panel1, romaneio, "SELO_FISCAL_SERIE");
    DBEdit13 = CriaCampo(this, "DBEdit13", Panel1, romaneio, "ID_PESAGEM");
    DBEditCertificado = CriaCampo(this, "DBEditCertificado", Panel1, romaneio, "NUMERO_CERTIFICADO");
    DBEditRomaneio = CriaCampo(this, "DBEditRomaneio", PanelNumeroRomaneio, romaneio, "SEQUENCIAL_ROMANEIO");
    DBEditRomaneio->ReadOnly = true;
    DBEditCarregamento = CriaCampo(this, "DBEditCarregamento", PanelNumeroRomaneio, romaneio, "CARREGAMENTO");
    DBEditLacreAgencia = CriaCampo(this, "DBEditLacreAgencia", Panel5, romaneio, "NUMERO_LACRE_AGENCIA");
    DBEditContainer = CriaCampo(this, "DBEditContainer", Panel5, romaneio, "NUMERO_CONTAINER");
    DBEditLacreNavio = CriaCampo(this, "DBEditLacreNavio", Panel5, romaneio, "LACRE_NAVIO");
    DBEditLacreInspecao = CriaCampo(this, "DBEditLacreInspecao", Panel5, romaneio, "LACRE_INSPECAO");
    btn_pesagem = Cria<SpeedButton>(this, "btn_pesagem", Panel1, "...");
    CheckBox1 = Cria<CheckBox>(this, "CheckBox1", Panel1, "Importar Pesos");
    DBEditTransportadora = CriaCampo(this, "DBEditTransportadora", PanelNumeroRomaneio, romaneio, "SEQUENCIAL_TRANSPORTADORA");
    edtPedidoCTe = CriaCampo(this, "edtPedidoCTe", PanelNumeroRomaneio, romaneio, "ID_CTE_PEDIDO");
    // The combo stores CODIGO in the manifest and shows DESCRICAO, which Q_ModalidadePadrao builds
    // as code and text together. Its list stays empty until FormShow opens that query with the
    // NF-e layout version.
    cbModalidadeFrete = Cria<DBLookupComboBox>(this, "cbModalidadeFrete", PanelNumeroRomaneio);
    cbModalidadeFrete->SetDataSource(romaneio);
    cbModalidadeFrete->SetDataField("CODIGO_MODALIDADE_FRETE");
    cbModalidadeFrete->SetListSource(&DS_ModalidadePadrao);
    cbModalidadeFrete->SetKeyField("CODIGO");
    cbModalidadeFrete->SetListField("DESCRICAO");
    DBEditGanchos = CriaCampo(this, "DBEditGanchos", Panel2, romaneio, "QUANTIDADE_GANCHO");
    DBEditPallet = CriaCampo(this, "DBEditPallet", Panel2, romaneio, "QUANTIDADE_PALLET");
    lblStatus = Cria<Label>(this, "lblStatus", TBS_dados_gerais);

    PageControl1 = Cria<PageControl>(this, "PageControl1", TBS_dados_gerais);
    PageControl1->Height = 300;
    TabPedidoSemLeitor = Cria<TabSheet>(this, "TabPedidoSemLeitor", PageControl1, "Pedidos Sem Leitor");
    TabSheet3 = Cria<TabSheet>(this, "TabSheet3", PageControl1, "Certificado Sanitário Nacional");
    tbsTransporte = Cria<TabSheet>(this, "tbsTransporte", PageControl1, "Transporte");
    DBGrid1 = Cria<DBGrid>(this, "DBGrid1", TabPedidoSemLeitor);
    btnObterPeso = Cria<Button>(this, "btnObterPeso", TabPedidoSemLeitor, "Obter Peso");
    CriaValorTotalItens();
    DBGrid1->SetDataSource(&DS_Item_Pedido);
    DBGrid1->Columns = {{"CODIGO_PRODUTO", "Produto"},          {"DESCRICAO", "Descrição"},
                        {"CANCELADO", "Em Falta"},              {"NUMERO_LOTE_PRODUTO", "Nr. Lote"},
                        {"QUANTIDADE_EXPEDIDO", "Quantidade"},  {"QUANTIDADE_PESO", "Peso"},
                        {"CODIGO_UNIDADE_MEDIDA", "Und"},       {"QUANTIDADE_PESO_BRUTO", "Peso Bruto"}};
    DBGrid1->Footer = {{"QUANTIDADE_EXPEDIDO", platform::ui::SummaryKind::Sum, "#,##0.00", ""},
                       {"QUANTIDADE_PESO", platform::ui::SummaryKind::Sum, "#,##0.000", ""}};
    DBGrid2 = Cria<DBGrid>(this, "DBGrid2", TabSheet3);
    DBGrid2->SetDataSource(&DS_Certificado);
    DBGrid2->Columns = {{"CERTIFICADO_SANITARIO_NACIONAL", "CSN"}};
    btn_Adiciona = Cria<Button>(this, "btn_Adiciona", TabSheet3, "Adiciona");
    CriaEntradasCabecalho(romaneio);
    CriaEntradasTransporte(romaneio);
    CriaPaginaFrete(romaneio);
    btn_excluir = Cria<Button>(this, "btn_excluir", TabSheet3, "Exclui");
    DispoeControles();

    // The NVL defaults decide how a company with gaps in its parameters behaves: no country reads
    // as 55 and so not as an export company, no layout version reads as 3.10, and no setting for
    // importing weights reads as off.
    Q_Parametros.SQL().SetStrings(
        {"SELECT NVL(P.IMPORTA_PESOS_PEDIDO, 0) IMPORTA_PESOS_PEDIDO, P.FECHAMENTO_FRETE_FATURAMENTO, ",
         "       P.CALCULA_FRETE_AUTOMATICO, P.VALIDAR_TIPO_FRETE_ROMANEIO, P.UTILIZA_CONTROLE_CSN, ",
         "       NVL(P.CODIGO_PAIS, 55) CODIGO_PAIS, P.UTILIZA_SELO_FISCAL, ",
         "       P.DESABILITAR_PESAGEM_BALANCAO, P.INF_NUMERO_LOTE_PRODUTO, ",
         "       NVL(P.VERSAO_XML_NFE, '3.10') VERSAO_XML_NFE, ",
         "       NVL(P.ATIVAR_INTEGRACAO_MULTI_CTE, 0) ATIVAR_INTEGRACAO_MULTI_CTE, P.LAYOUT_INTEGRACAO, ",
         "       NVL(P.VALIDAR_FRETE_PREV_REALIZADO, 0) VALIDAR_FRETE_PREV_REALIZADO, ",
         "       P.RETENCAO_ICMS_FRETE, P.RETENCAO_ICMS_FRETE_ALIQUOTA, P.RETENCAO_ICMS_FRETE_CFOP ",
         "  FROM TALVO_VEN.PARAMETROS P, TALVO_FIS.EMPRESA E ",
         " WHERE P.CODIGO_EMPRESA = E.CODIGO_EMPRESA (+) ",
         "   AND P.CODIGO_EMPRESA = :codigo_empresa "});
    // The rounding to two decimals is done per item and inside both sums, so the order and
    // manifest totals add up exactly from the item values shown. Items of 10.00 and 5.55 in one
    // order and 4.45 in another give order totals of 15.55 and 4.45, and a VALOR_TOTAL of 20.00 on
    // every row.
    const std::string valorItem = std::string("ROUND(") + U_Faturamento_Detalhe_Romaneio::kValorItemExpedidoSQL + ", 2)";
    // Only open orders, with SITUACAO 'A', are listed, so an order leaves this list once its
    // situation changes. The totals are window sums that repeat on each row, which lets the
    // current row alone give the order's value in Q_Item_PedidoBeforePost. The left joins keep an
    // item whose product, category or customer is not found.
    Q_Item_Pedido.SQL().SetStrings(
        {"SELECT P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, P.DATA_EMISSAO, ",
         "       P.CODIGO_CLIENTE, P.CODIGO_EMPRESA, P.SEQUENCIAL_CATEGORIA_PEDIDO, ",
         "       CP.VENDA_EXPORTACAO_INDIRETA, CP.TOLERANCIA, CP.BLOQUEIO_POR_LIMITE, ",
         "       C.CGC_MATRIZ, NVL(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ, ",
         "       P.NUMERO_PEDIDO || ' - ' || C.RAZAO_SOCIAL DESCRICAO_PEDIDO, ",
         "       I.SEQUENCIAL_ITEM_PEDIDO, PR.SEQUENCIAL_PRODUTO, PR.CODIGO_PRODUTO, PR.DESCRICAO, ",
         "       PR.TIPO_UNIDADE_MEDIDA, NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA, ",
         "       I.QUANTIDADE, NVL(I.QUANTIDADE_ORIGINAL, I.QUANTIDADE) QUANTIDADE_ORIGINAL, ",
         "       NVL(I.QUANTIDADE_EXPEDIDO, 0) QUANTIDADE_EXPEDIDO, I.QUANTIDADE_PESO, I.QUANTIDADE_PESO_BRUTO, ",
         "       I.QUANTIDADE_FATURAR, I.VALOR_UNITARIO VALOR_UNITARIO, I.EXPEDIDO, NVL(I.CANCELADO, 0) CANCELADO, ",
         "       I.ROTULO, I.MODO_EMBARQUE, I.NUMERO_LOTE_PRODUTO, NVL(PR.PESO_LIQUIDO, 0) PESO_LIQUIDO, ",
         "       NVL(PR.INF_PESO_BRUTO_FECHA_ROMANEIO, 0) INF_PESO_BRUTO_FECHA_ROMANEIO, ",
         "       CASE WHEN EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_EXPORTACAO X ",
         "                          WHERE X.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
         "                            AND X.CODIGO_PRODUTO = PR.CODIGO_PRODUTO) THEN 1 ELSE 0 END ITEM_EXPORTADO, ",
         "       " + valorItem + " VALOR_ITEM_PEDIDO_FECHAMENTO, ",
         "       SUM(" + valorItem + ") OVER (PARTITION BY P.SEQUENCIAL_PEDIDO) VALOR_TOTAL_PEDIDO_FECHAMENTO, ",
         "       SUM(" + valorItem + ") OVER () VALOR_TOTAL, ",
         "       SUM(NVL(I.QUANTIDADE_PESO, 0)) OVER () QUANTIDADE_QUILOS, ",
         "       SUM(NVL(I.QUANTIDADE_PESO_BRUTO, 0)) OVER () QUANTIDADE_QUILOS_BRUTO ",
         "  FROM TALVO_VEN.ITEM_PEDIDO I ",
         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
         "  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
         "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
         "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE ",
         " WHERE P.SITUACAO = 'A' ",
         "   AND P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
         // Boarded without reader; from a warehouse expedition every item.
         "   AND (I.MODO_EMBARQUE = 'B' OR P.LOCAL_EXPEDICAO = 'A' OR :local_expedicao IN ('M', 'A')) ",
         " ORDER BY P.SEQUENCIAL_PEDIDO, PR.CODIGO_PRODUTO "});
    // QUANTIDADE_FATURAR is written from the shipped quantity, whatever the dataset's own field of
    // that name holds. QUANTIDADE_ORIGINAL is stored with every change, so the ordered quantity
    // survives when a cancelled item has QUANTIDADE set to 0. A null EXPEDIDO is stored as 1.
    Upd_Item_Pedido.ModifySQL.SetStrings(
        {"UPDATE TALVO_VEN.ITEM_PEDIDO ",
         "   SET QUANTIDADE_EXPEDIDO = :QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO = :QUANTIDADE_PESO, ",
         "       QUANTIDADE_FATURAR = :QUANTIDADE_EXPEDIDO, QUANTIDADE_PESO_BRUTO = :QUANTIDADE_PESO_BRUTO, ",
         "       EXPEDIDO = NVL(:EXPEDIDO, 1), NUMERO_LOTE_PRODUTO = :NUMERO_LOTE_PRODUTO, ",
         "       CANCELADO = :CANCELADO, ROTULO = :ROTULO, QUANTIDADE = :QUANTIDADE, ",
         "       QUANTIDADE_ORIGINAL = :QUANTIDADE_ORIGINAL ",
         " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO ",
         "   AND SEQUENCIAL_ITEM_PEDIDO = :OLD_SEQUENCIAL_ITEM_PEDIDO "});
    // With cached updates a Post alone stays in memory. Q_Item_PedidoAfterPost sends each one to
    // the database, and reopening the query drops what was not sent.
    Q_Item_Pedido.SetCachedUpdates(true);
    Q_Item_Pedido.UpdateObject = &Upd_Item_Pedido;
    Q_Certificado.SQL().SetStrings({"SELECT * FROM TALVO_VEN.ROMANEIO_CERTIFICADO ",
                                    " WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio "});
    UpdateSQLCertificado.InsertSQL.SetStrings(
        {"INSERT INTO TALVO_VEN.ROMANEIO_CERTIFICADO ",
         "  (ID_ROMANEIO_CERTIFICADO, SEQUENCIAL_ROMANEIO, CERTIFICADO_SANITARIO_NACIONAL) ",
         "VALUES (:ID_ROMANEIO_CERTIFICADO, :SEQUENCIAL_ROMANEIO, :CERTIFICADO_SANITARIO_NACIONAL) "});
    UpdateSQLCertificado.ModifySQL.SetStrings(
        {"UPDATE TALVO_VEN.ROMANEIO_CERTIFICADO ",
         "   SET ID_ROMANEIO_CERTIFICADO = :ID_ROMANEIO_CERTIFICADO, SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO, ",
         "       CERTIFICADO_SANITARIO_NACIONAL = :CERTIFICADO_SANITARIO_NACIONAL ",
         " WHERE ID_ROMANEIO_CERTIFICADO = :OLD_ID_ROMANEIO_CERTIFICADO "});
    UpdateSQLCertificado.DeleteSQL.SetStrings(
        {"DELETE FROM TALVO_VEN.ROMANEIO_CERTIFICADO ",
         " WHERE ID_ROMANEIO_CERTIFICADO = :OLD_ID_ROMANEIO_CERTIFICADO ",
         "   AND SEQUENCIAL_ROMANEIO = :OLD_SEQUENCIAL_ROMANEIO "});
    Q_Certificado.SetCachedUpdates(true);
    Q_Certificado.UpdateObject = &UpdateSQLCertificado;
    // Gives default weights to items boarded without reader that have neither weight nor shipped
    // quantity, so typed values are not overwritten. A product of type 'U' with net weight 1.5 and
    // quantity 10 gets weight 15 and 10 shipped; another type with quantity 120 gets weight 120
    // and 1 shipped. Only after the loop is an order marked as expedited, because the test looks
    // for items still at EXPEDIDO = 0.
    Q_ImportaItensPedido.SQL().SetStrings(
        {"BEGIN ",
         "  FOR R IN (SELECT I.SEQUENCIAL_PEDIDO, I.SEQUENCIAL_ITEM_PEDIDO, PR.SEQUENCIAL_PRODUTO, ",
         "                   DECODE(PR.TIPO_UNIDADE_MEDIDA, 'U', NVL(PR.PESO_LIQUIDO, 0) * NVL(I.QUANTIDADE, 0), ",
         "                          NVL(I.QUANTIDADE, 0)) PESO, ",
         "                   DECODE(PR.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE, ",
         "                          DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, 1, NULL)) QUANTIDADE ",
         "              FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PEDIDO P, TALVO_VEN.PRODUTO PR ",
         "             WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO ",
         "               AND PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
         "               AND P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
         "               AND I.MODO_EMBARQUE = 'B' ",
         "               AND NVL(I.QUANTIDADE_PESO, 0) = 0 AND NVL(I.QUANTIDADE_EXPEDIDO, 0) = 0 ",
         "             ORDER BY PR.CODIGO_PRODUTO) LOOP ",
         "    UPDATE TALVO_VEN.ITEM_PEDIDO ",
         "       SET QUANTIDADE_PESO = R.PESO, QUANTIDADE_EXPEDIDO = R.QUANTIDADE, ",
         "           QUANTIDADE_PESO_BRUTO = TALVO_VEN.PESO_BRUTO_PRODUTO(R.SEQUENCIAL_PRODUTO, R.PESO, 0, R.QUANTIDADE), ",
         "           EXPEDIDO = 1 ",
         "     WHERE SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO AND SEQUENCIAL_ITEM_PEDIDO = R.SEQUENCIAL_ITEM_PEDIDO; ",
         "  END LOOP; ",
         "  UPDATE TALVO_VEN.PEDIDO SET EXPEDIDO = 1 ",
         "   WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
         "     AND SEQUENCIAL_PEDIDO NOT IN (SELECT I.SEQUENCIAL_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO I ",
         "                                    WHERE I.EXPEDIDO = 0); ",
         "END; "});
    CriaConsultasCredito();
    Q_PermissaoFuncionario.SQL().SetStrings({"SELECT PERMITE_INF_QTDE_GANCHOS_ROMAN, PERMITE_INF_QTDE_PALLET_ROMAN ",
                                             "  FROM TALVO_RH.FUNCIONARIO WHERE TRIM(USERNAME) = TRIM(:usuario) "});
    // The first digit of the layout version opens the full list: '4.00' gives 4, which is above 3,
    // so every modality is offered, while '3.10' gives 3 and leaves only the codes 0 to 4 and 9.
    // The order by code also decides the default FormShow takes.
    Q_ModalidadePadrao.SQL().SetStrings(
        {"SELECT CODIGO_MODALIDADE_FRETE CODIGO, ",
         "       SUBSTR(CODIGO_MODALIDADE_FRETE || ' - ' || DESCRICAO, 1, 120) DESCRICAO ",
         "  FROM TALVO_FIS.MODALIDADE_FRETE_NFE ",
         " WHERE CODIGO_MODALIDADE_FRETE IN (0, 1, 2, 3, 4, 9) ",
         "    OR TO_NUMBER(SUBSTR(:VERSAO_XML_NFE, 1, 1)) > 3 ",
         " ORDER BY CODIGO_MODALIDADE_FRETE "});
    Q_ParametrosExportacao.SQL().SetStrings({"SELECT MASCARA_CERTIFICADO_SANITARIO, MASCARA_NUMERO_CONTAINER ",
                                             "  FROM TALVO_VEN.PARAMETRO_EXPORTACAO WHERE CODIGO_EMPRESA = :codigo_empresa "});
    Q_Container.SQL().SetStrings({"SELECT P.SEQUENCIAL_PEDIDO, C.NUMERO_CONTAINER ",
                                  "  FROM TALVO_VEN.CONTAINER C, TALVO_VEN.PEDIDO P ",
                                  " WHERE C.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
                                  "   AND P.SEQUENCIAL_ROMANEIO = :sequencial_romaneio ",
                                  " ORDER BY P.SEQUENCIAL_PEDIDO "});
    Q_Pedidos.SQL().SetStrings({"SELECT SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO ",
                                " WHERE SEQUENCIAL_ROMANEIO = :sequencial_romaneio AND SITUACAO = 'A' ",
                                " ORDER BY SEQUENCIAL_PEDIDO "});
    Q_Produto.SQL().SetStrings({"SELECT SEQUENCIAL_PRODUTO FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO "});
    // Finds the order's item for a product of the weights file; InsereLotePesos uses the first row
    // returned.
    Q_ItemPedido.SQL().SetStrings({"SELECT SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO ",
                                   " WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO "});
    Q_Ins_ItemPedidoLote.SQL().SetStrings(
        {"INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_ITEM_PEDIDO, ID_LOTE, PESO, ",
         "  NUMERO_CAIXA, DATA_PRODUCAO, SEQUENCIAL_PRODUTO, QUANTIDADE, DATA_MOVIMENTACAO, PESO_EMBALAGEM, ",
         "  SEQUENCIAL_PEDIDO) ",
         "VALUES (TALVO_VEN.SQ_ITEM_PEDIDO_LOTE.NEXTVAL, :SEQUENCIAL_ITEM_PEDIDO, :ID_LOTE, :PESO, ",
         "        :NUMERO_CAIXA, :DATA_PRODUCAO, :SEQUENCIAL_PRODUTO, :QUANTIDADE, :DATA_MOVIMENTACAO, ",
         "        :PESO_EMBALAGEM, :SEQUENCIAL_PEDIDO) "});
    // Runs once per order after its lot rows are inserted, since the package recomputes each item
    // from its lots. All items of the order are marked as expedited, also those that had no box in
    // the file.
    Q_Atualiza_Item_Pedido.SQL().SetStrings(
        {"BEGIN ",
         "  UPDATE TALVO_VEN.ITEM_PEDIDO SET EXPEDIDO = 1 WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; ",
         "  FOR R IN (SELECT SEQUENCIAL_ITEM_PEDIDO FROM TALVO_VEN.ITEM_PEDIDO ",
         "             WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) LOOP ",
         "    TALVO_VEN.PKG_ITEM_PEDIDO_LOTE.ATUALIZA_ITEM_PEDIDO(:SEQUENCIAL_PEDIDO, R.SEQUENCIAL_ITEM_PEDIDO); ",
         "  END LOOP; ",
         "END; "});

    btnEncerrar->OnClick = [this](Component* Sender) { btnEncerrarClick(Sender); };
    btnObterPeso->OnClick = [this](Component* Sender) { btnObterPesoClick(Sender); };
    DBEdit13->OnExit = [this](Component* Sender) { DBEdit13Exit(Sender); };
    // The plate's format depends on its state, so the mask is chosen again when the state entry is
    // left.
    cbUF->OnExit = [this](Component*) {
        DBEditPlaca->EditMask = U_Faturamento::MascaraPlaca(Romaneio().FieldByName("UF_PLACA").AsString());
    };
    // Plates and fiscal seals are typed in capitals.
    for (DBEdit* placa : {DBEditPlaca, DBEditCarreta, DBEditCarreta2, DBEditSeloFiscal, DBEditSeloFiscalDigito,
                          DBEditSeloFiscalSerie})
        placa->OnKeyPress = [](Component*, char& Key) {
            // The cast to unsigned char is needed because toupper is undefined for negative
            // values, which accented letters can be where char is signed.
            Key = static_cast<char>(std::toupper(static_cast<unsigned char>(Key)));
        };
    // With the pallet control the quantity comes from it, never from typing.
    DBEditPallet->OnKeyPress = [this](Component*, char& Key) {
        if (Romaneio().FieldByName("ATIVAR_CONTROLE_PALLET").AsInteger() != 1)
            return;
        // Setting Key to 0 swallows the keystroke. With the control active, the quantity reaches
        // the field through prc_atualizaQtde instead.
        Key = 0;
        MessageDlg("Atenção! O controle de pallet está ativo, informe a quantidade de pallets clicando no botão "
                   "Controle Pallet! ",
                   MsgDlgType::Information, mbOK);
    };
    b_ImportaPesos->OnClick = [this](Component* Sender) { b_ImportaPesosClick(Sender); };
    CheckBox1->OnClick = [this](Component* Sender) { CheckBox1Click(Sender); };
    btn_Adiciona->OnClick = [this](Component* Sender) { btn_AdicionaClick(Sender); };
    btn_excluir->OnClick = [this](Component* Sender) { btn_excluirClick(Sender); };
    Adiciona1->OnClick = [this](Component* Sender) { btn_AdicionaClick(Sender); };
    DBGrid2->OnColExit = [this](Component* Sender) { DBGrid2ColExit(Sender); };
    Exclui1->OnClick = [this](Component* Sender) { btn_excluirClick(Sender); };
    Q_Item_Pedido.BeforePost = [this](Dataset& D) { Q_Item_PedidoBeforePost(D); };
    Q_Item_Pedido.AfterPost = [this](Dataset& D) { Q_Item_PedidoAfterPost(D); };
    Q_Item_Pedido.AfterScroll = [this](Dataset& D) { Q_Item_PedidoAfterScroll(D); };
    // A row inserted through the grid is deleted at once: items belong to the orders, and this
    // dialog only changes the existing ones.
    Q_Item_Pedido.AfterInsert = [](Dataset& D) { D.Delete(); };
    Q_Item_Pedido.AfterOpen = [this](Dataset& D) { Q_Item_PedidoAfterOpen(D); };
    Q_Certificado.OnNewRecord = [this](Dataset& D) { Q_CertificadoNewRecord(D); };
    Q_Certificado.BeforePost = [this](Dataset& D) { Q_CertificadoBeforePost(D); };
    Q_Certificado.AfterPost = [this](Dataset& D) { Q_CertificadoAfterPost(D); };
    // A deletion is also a cached change, so it uses the same handler as a post to reach the
    // database.
    Q_Certificado.AfterDelete = [this](Dataset& D) { Q_CertificadoAfterPost(D); };
    FirstTabField = DBEditTransportadora;
}

// Places the controls by calculation, on a grid of four entries a row inside each panel. It
// creates the caption labels too, named after the edit plus "_Label", and FormShow finds them by
// that name when it hides an entry. The panel of the plate is positioned before the loop, because
// the entries inside it are placed relative to its corner.
void TF_Faturamento_Detalhe_Romaneio::DispoeControles()
{
    auto posiciona = [](Control* c, int esquerda, int topo, int largura, int altura) {
        c->Left = esquerda;
        c->Top = topo;
        c->Width = largura;
        c->Height = altura;
    };
    pnlPainelDados->Align = Panel5->Align = AlignMode::Top;
    // The three bands inside need 92 + 180 + 48 = 320, which fits in this height.
    pnlPainelDados->Height = 324;
    PageControl1->Align = AlignMode::Client;
    posiciona(PanelNumeroRomaneio, 0, 0, 1016, 92);
    posiciona(Panel1, 0, 92, 760, 180);
    posiciona(PanelSetorEntrega, 0, 272, 400, 48);
    posiciona(Panel2, 400, 272, 400, 48);
    posiciona(GroupBox4, 764, 92, 252, 180);
    // The plate and its state, the tenth and eleventh entries of the header panel.
    posiciona(pnlPlacaVeiculo, 8 + 180, 4 + 2 * 44 + 16, 180 + 150, 21);
    // Each entry: its caption above, the edit, and the search button beside it.
    struct Entrada {
        Control* edit;
        const char* caption;
        SpeedButton* botao;
    };
    // The position in each list is the position on screen, so adding or moving an entry shifts all
    // those after it. The places computed by hand for pnlPlacaVeiculo, CheckBox1, lblPedidoCTe and
    // lblTipoOperacao must then be changed as well. An empty caption creates no label here.
    const std::vector<std::pair<Control*, std::vector<Entrada>>> paineis = {
        {PanelNumeroRomaneio,
         {{DBEditRomaneio, "Romaneio", nullptr},
          {DBEditTransportadora, "Transportadora", btn_transportadora},
          {edtPedidoCTe, "", btn_PedidoCTe},
          {cbModalidadeFrete, "Modalidade Frete", nullptr},
          {DBEditCarregamento, "Carregamento", nullptr},
          {cbTipoOperacao, "", nullptr}}},
        {Panel1,
         {{DBEdit6, "Lacre", nullptr},
          {DBEditHorarioLacre, "Horário Lacre", nullptr},
          {DBEditCertificado, "Número Certificado", nullptr},
          {DBEditVeiculo, "Veículo", btn_veiculo},
          {DBEditMotorista, "Motorista", btn_motorista},
          {DBEditEntregador, "Entregador 1", btn_entregador},
          {DBEditEntregador2, "Entregador 2", btn_entregador2},
          {DBEditCarreta, "Placa 1a. Carreta", nullptr},
          {DBEditCarreta2, "Placa 2a. Carreta", nullptr},
          {DBEditPlaca, "Placa Veículo / UF", nullptr},
          {cbUF, "", nullptr},
          {DBEdit13, "Pesagem", btn_pesagem},
          {DBEditSeloFiscal, "Selo Fiscal", nullptr},
          {DBEditSeloFiscalDigito, "Dígito", nullptr},
          {DBEditSeloFiscalSerie, "Série", nullptr}}},
        {PanelSetorEntrega, {{DBEditSetor, "Setor Entrega", btn_setor}}},
        {pnlNotaRetorno,
         {{DBEditNotaEntrada, "Nota Retorno", btn_nota_entrada},
          {DBEditNumeroNotaEntrada, "Número", nullptr},
          {DBEditEmissaoNotaEntrada, "Data Emissão", nullptr}}},
        {tbsDadosMDFe,
         {{cbTipoCarga, "Tipo Carga", nullptr},
          {DBEditProdutoPredominante, "Produto Predominante", btn_produto},
          {DBEditDescProduto, "Descrição", nullptr},
          {lblNCM, "NCM", nullptr},
          {lblGTIN, "GTIN", nullptr},
          {DBEditCepInicial, "CEP Inicial", btn_cep_inicial},
          {DBEditCepFinal, "CEP Final", btn_cep_final}}},
        {Panel2, {{DBEditGanchos, "Qtde. Ganchos", nullptr}, {DBEditPallet, "Qtde. Pallet", nullptr}}},
        {Panel5,
         {{DBEditLacreAgencia, "Lacre Agência", nullptr},
          {DBEditContainer, "Número Container", nullptr},
          {DBEditLacreNavio, "Lacre Navio", nullptr},
          {DBEditLacreInspecao, "Lacre Inspeção", nullptr}}},
    };
    // Four entries a row; the header panel's columns are closer, so that its last search buttons stay
    // inside it also when the fiscal seal narrows it.
    const auto passo = [this](const Control* Painel) { return Painel == Panel1 ? 180 : 196; };
    // Entry n goes to column n % 4 and row n / 4. In Panel1 the last column starts at 8 + 3 * 180
    // = 548 and its search button ends at 548 + 154 + 22 = 724, inside the 738 left when the
    // fiscal seal narrows the panel from 760. A step of 196 would end at 772, outside it.
    for (const auto& [painel, entradas] : paineis) {
        int n = 0;
        for (const Entrada& e : entradas) {
            const int esquerda = 8 + (n % 4) * passo(painel);
            const int topo = 4 + (n / 4) * 44;
            if (*e.caption)
                posiciona(Cria<Label>(this, e.edit->Name() + "_Label", painel, e.caption), esquerda, topo, 160, 13);
            // An entry inside an inner panel of the panel is placed by that panel's corner.
            const Control* pai = e.edit->Parent();
            // For the plate, entry 9 of Panel1, the slot is at 188 and 92 + 16 = 108, exactly the
            // corner of pnlPlacaVeiculo, so the edit lands at 0, 0 inside that panel. An entry
            // placed directly on its panel has nothing to subtract.
            const int dx = pai == painel ? 0 : pai->Left;
            const int dy = pai == painel ? 0 : pai->Top;
            posiciona(e.edit, esquerda - dx, topo + 16 - dy, 150, 21);
            if (e.botao)
                posiciona(e.botao, esquerda + 154 - dx, topo + 16 - dy, 22, 21);
            ++n;
        }
    }
    // These two labels are members of their own, so they are placed by hand over the slots of
    // edtPedidoCTe, entry 2 of the panel, and cbTipoOperacao, entry 5.
    posiciona(lblPedidoCTe, 8 + 2 * 196, 4, 160, 13);
    posiciona(lblTipoOperacao, 8 + 196, 4 + 44, 160, 13);
    // This is slot 15 of Panel1, the first one free after its fifteen entries.
    posiciona(CheckBox1, 8 + 3 * passo(Panel1), 4 + 3 * 44 + 16, 150, 21);
    // The captions, then the customer and the network columns in the same place (one shows).
    int esquerda = 8;
    // The first child of the group is the caption column at 8; each later one goes to 128, on top
    // of the others. Values are stacked 18 apart, so the order in which the children were created
    // is the order of the rows and must match between the columns.
    for (Control* coluna : GroupBox4->Controls()) {
        posiciona(coluna, esquerda, 16, 116, 126);
        esquerda = 128;
        int i = 0;
        for (Control* valor : coluna->Controls())
            posiciona(valor, 0, 18 * i++, 116, 16);
    }
    DBGrid1->Align = DBGrid2->Align = AlignMode::Client;
    btnObterPeso->Align = btn_Adiciona->Align = btn_excluir->Align = AlignMode::Top;
    btnObterPeso->Height = btn_Adiciona->Height = btn_excluir->Height = 25;
}

// Single way to the console for the rest of the dialog. It throws a clear error instead of letting
// a null pointer be used when the dialog was created without a console.
TF_Faturamento& TF_Faturamento_Detalhe_Romaneio::Console() const
{
    if (!console_)
        throw std::logic_error("O fechamento de romaneio precisa do console de faturamento aberto");
    return *console_;
}

Query& TF_Faturamento_Detalhe_Romaneio::Romaneio() const
{
    return Console().Q_Romaneio;
}

// Reads the state from the button's caption, which AtualizaEstadoFechamento sets from the stored
// seal. A seal just typed therefore does not count as closed until that method has run.
bool TF_Faturamento_Detalhe_Romaneio::Fechado() const
{
    return btnEncerrar->Caption != kFecharRomaneio;
}

// The weights files are looked for in the configured folder, or in the system's temporary folder
// when nothing is configured.
std::filesystem::path TF_Faturamento_Detalhe_Romaneio::PastaArquivosPesos()
{
    return platform::os::Settings::Current().Get("billing", "weights_folder",
                                                 std::filesystem::temp_directory_path().string());
}

// Fills the dialog for the manifest the console stands on. The order of the steps is part of the
// logic: parameters are read before the rules that depend on them, default weights are written
// before the items are opened, and page visibility is settled before the height and the active
// page are chosen. The closed state is applied near the end, over whatever the earlier steps
// enabled.
void TF_Faturamento_Detalhe_Romaneio::FormShow(Component* Sender)
{
    Query& romaneio = Romaneio();
    const double sequencial = romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    // 1. Plate mask, first pages, the modality and vehicle read at show; the base's focus.
    DBEditPlaca->EditMask = U_Faturamento::MascaraPlaca(romaneio.FieldByName("UF_PLACA").AsString());
    pgc_dados_gerais->SetActivePage(TBS_dados_gerais);
    vCodigoModalidadeFrete = romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger();
    if (TabSheet* primeira = PrimeiraPaginaVisivel())
        PageControl1->SetActivePage(primeira);
    vCodigoVeiculoOld = romaneio.FieldByName("CODIGO_VEICULO").AsFloat();
    TF_DetailGrid2::FormShow(Sender);
    // 2. Header panels editable while nothing is billed.
    const bool semNotas = romaneio.FieldByName("NOTAS_FISCAIS").AsFloat() <= 0;
    Panel1->Enabled = Panel2->Enabled = Panel5->Enabled = semNotas;
    // Starts every show from a clean mark; Q_Item_PedidoAfterPost resets it in the same way before
    // the credit is read again.
    vExecutouAtualizacaoLimiteCredCliente = false;
    // 3. Parameters of the manifest's company, export settings of the console's, the clerk, certificates,
    //    the orders' freight, the weights and the plate's weighing; the CNPJ mask and the freight lists.
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").SetAsFloat(romaneio.FieldByName("CODIGO_EMPRESA").AsFloat());
    Q_Parametros.Open();
    AbreExportacao();
    AbreFuncionario();
    Q_Certificado.Close();
    Q_Certificado.ParamByName("sequencial_romaneio").SetAsFloat(sequencial);
    Q_Certificado.Open();
    AbreGradeFrete(Q_PedidoFrete);
    Q_PesoBruto.Close();
    Q_PesoBruto.ParamByName("sequencial_romaneio").SetAsFloat(sequencial);
    Q_PesoBruto.Open();
    AbrePesagem();
    AbreListasTransporte();
    // 4. An export company's plates take no mask; the transport operation type.
    v_pedido_exportacao = Q_Parametros.FieldByName("CODIGO_PAIS").AsInteger() != 55;
    // Only company parameters decide this, not the orders: a country other than 55 makes every
    // manifest of the company an export one here. The same flag also keeps Q_Item_PedidoBeforePost
    // from calculating the gross weight.
    if (v_pedido_exportacao)
        for (DBEdit* placa : {DBEditPlaca, DBEditCarreta, DBEditCarreta2})
            placa->EditMask.clear();
    ExibeTipoOperacaoTransportadora();
    // 5. The credit label and the foreign customers.
    AbreClientes();
    // 7. A weighing ticket gives the plate.
    const bool semPesagem = Vazio(romaneio.FieldByName("ID_PESAGEM"));
    // With a ticket the plate and its state come from the weighing, so they cannot be typed. If
    // the ticket is there but the plate is not, the exit handler is called as if the user had just
    // left the entry, and it fetches the plate.
    DBEditPlaca->Enabled = cbUF->Enabled = semPesagem;
    if (!semPesagem && Vazio(romaneio.FieldByName("PLACA_VEICULO")))
        DBEdit13Exit(DBEdit13);
    // 8. Mode: freight shows its page and the sector; closing shows the hooks panel and the credit.
    const bool frete = Console().frete;
    TBS_frete->TabVisible = PanelSetorEntrega->Visible = frete;
    Panel2->Visible = GroupBox4->Visible = !frete;
    b_CalcularFrete->Visible = b_FecharFrete->Visible = frete;
    // This has to run before AbreItens further down, so that the grid opens with the default
    // weights already stored. It is skipped in freight mode.
    if (!frete && Q_Parametros.FieldByName("IMPORTA_PESOS_PEDIDO").AsInteger() == 1)
        ImportaPesosPadrao();
    PreparaFrete(frete);
    // 9. Replicated credit of the connection's company.
    try {
        // A database error while reading this setting does not stop the dialog; the replicated
        // limit then counts as switched off.
        vUtilizaLimiteCreditoRpl = U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "UTILIZA_LIMITE_CREDITO_RPL",
                                                         "CODIGO_EMPRESA", "",
                                                         U_TALVO::EmpresaAtual());
    } catch (const platform::db::DatabaseError&) {
        vUtilizaLimiteCreditoRpl = Variant(0);
    }
    // 10. The order check of the items without reader counts over the list's own text.
    DefineVerificaItensSemLeitor();
    // 11. Items; the weights import shows with them.
    AbreItens();
    // With no item listed there is nothing to weigh, so the import is hidden. The click handler is
    // then called directly to bring the grid's read-only state and the import button into line
    // with the box.
    CheckBox1->Visible = b_ImportaPesos->Visible = !Q_Item_Pedido.IsEmpty();
    CheckBox1Click(CheckBox1);
    // 12. The export panel with the orders' container.
    AbreContainer();
    // 13. The certificate page and the loading only with the certificate control and outside freight mode.
    TabSheet3->TabVisible = Q_Parametros.FieldByName("UTILIZA_CONTROLE_CSN").AsInteger() == 1 && !frete;
    DBEditCarregamento->Visible = TabSheet3->TabVisible;
    if (auto* rotulo = dynamic_cast<Control*>(FindComponent("DBEditCarregamento_Label")))
        rotulo->Visible = TabSheet3->TabVisible;
    // 14. The fiscal seal entries only for a company that uses them; the header panel narrows for them.
    const bool selo = Q_Parametros.FieldByName("UTILIZA_SELO_FISCAL").AsInteger() == 1;
    // Edit and caption are hidden together. The caption is looked up by the name DispoeControles
    // gave it, and the null test covers an entry without a label.
    for (DBEdit* edit : {DBEditSeloFiscal, DBEditSeloFiscalDigito, DBEditSeloFiscalSerie}) {
        edit->Visible = selo;
        if (auto* rotulo = dynamic_cast<Control*>(FindComponent(edit->Name() + "_Label")))
            rotulo->Visible = selo;
    }
    if (selo)
        Panel1->Width = Panel1->Width - 22;
    // 15. The credit of the current item's customer.
    AbreCreditoCliente();
    // 15, 27. The carrier decides the CT-e order and the transport page.
    DBEditTransportadoraExit(DBEditTransportadora);
    // 16, 17. The warehouse page and its imported file.
    // 18. A weighing ticket asked by the expedition fixes ticket, plate and state.
    if (console_->Q_Parametros.Active() &&
        console_->Q_Parametros.FieldByName("SOLICITA_PLACA_EXPEDICAO").AsInteger() == 1 &&
        !Vazio(romaneio.FieldByName("ID_PESAGEM")))
        for (Control* c : std::initializer_list<Control*>{DBEdit13, btn_pesagem, DBEditPlaca, cbUF}) {
            // This lock comes after the weighing step on purpose, since DBEdit13Exit may have left
            // the state entry enabled when the ticket had no state.
            c->Enabled = false;
            c->Color = clMenu;
        }
    // 19. Hooks and pallets by the clerk's permissions.
    usuario = U_TALVO::UsuarioAtual();
    HabilitaGanchosPallets();
    // 20. The states of the plate.
    Q_UF.Close();
    Q_UF.Open();
    // 21. The lot column for companies that number their lots.
    for (auto& coluna : DBGrid1->Columns)
        if (coluna.FieldName == "NUMERO_LOTE_PRODUTO")
            coluna.Visible = Q_Parametros.FieldByName("INF_NUMERO_LOTE_PRODUTO").AsInteger() == 1;
    // 22. The modalities of the NF-e layout; a manifest without one takes the first.
    Q_ModalidadePadrao.Close();
    Q_ModalidadePadrao.ParamByName("VERSAO_XML_NFE").SetAsString(Q_Parametros.FieldByName("VERSAO_XML_NFE").AsString());
    Q_ModalidadePadrao.Open();
    // The default goes into the manifest row itself, not only into the combo, so it is stored with
    // the next save. The list is ordered by code, so the lowest code offered is taken.
    if (Vazio(romaneio.FieldByName("CODIGO_MODALIDADE_FRETE")) && !Q_ModalidadePadrao.IsEmpty())
        romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").SetValue(Q_ModalidadePadrao.FieldByName("CODIGO").AsVariant());
    // 23. The items boarded without reader have their page, and then the credit shows.
    ExibeItensSemLeitor(frete);
    // This may show the credit group again even in freight mode, where it was hidden above,
    // because typing items needs the customer's limits in view.
    if (TabPedidoSemLeitor->TabVisible || TabPedidoSemLeitorBrovenza->TabVisible)
        GroupBox4->Visible = true;
    // 24. Layout; the lower pages start at the first one shown.
    AjustaAlturaFormulario();
    // The height adjustment has just decided whether any page is left. The test protects the call,
    // as PrimeiraPaginaVisivel gives null when none is.
    if (PageControl1->Visible)
        PageControl1->SetActivePage(PrimeiraPaginaVisivel());
    // 25. The transport page: its load types, the product's NCM and GTIN, the console's defaults.
    if (tbsTransporte->TabVisible) {
        // The load types are opened before the defaults are filled in, so that the entries already
        // have their list. The product's classification is read only when a product is given.
        AbreTipoCarga(true);
        if (!Vazio(romaneio.FieldByName("CODIGO_PRODUTO")))
            ExibeClassificacaoProduto(romaneio.FieldByName("CODIGO_PRODUTO").AsFloat());
        PreencheDadosTransporte();
        PageControl1->SetActivePage(tbsTransporte);
    }
    // 26. The storage remittance; the items-without-reader page when it shows.
    ConfiguraRemessaFormacaoLote();
    if (TabPedidoSemLeitor->TabVisible)
        PageControl1->SetActivePage(TabPedidoSemLeitor);
    else if (TabPedidoSemLeitorBrovenza->TabVisible)
        PageControl1->SetActivePage(TabPedidoSemLeitorBrovenza);
    // 27. Header, the carrier exit again with the focus on the carrier, the first page again.
    HabilitaCabecalho();
    // The handler runs again because the steps since its first call have changed the pages and the
    // header. It may change which pages show, so the first visible one is chosen once more
    // afterwards.
    DBEditTransportadoraExit(DBEditTransportadora);
    if (DBEditTransportadora->CanFocus())
        DBEditTransportadora->SetFocus();
    if (PageControl1->Visible)
        PageControl1->SetActivePage(PrimeiraPaginaVisivel());
    // 28. Close button and state.
    btnEncerrar->Enabled = romaneio.FieldByName("DATA_FATURAMENTO").IsNull();
    // Applied after the header and page rules, because it enables or locks whole containers
    // according to the seal. The item columns follow, since AtualizaColunasItem asks Fechado,
    // which depends on the caption set here.
    AtualizaEstadoFechamento(romaneio.FieldByName("NUMERO_LACRE").AsString());
    AtualizaColunasItem();
    // 30. Pallet control; the pending window messages.
    btnControlePallet->Visible = romaneio.FieldByName("ATIVAR_CONTROLE_PALLET").AsInteger() == 1;
    platform::ui::App().ProcessMessages();
}

// The two quantities need separate rights in the clerk's record. A user without such a record gets
// 0 for both and can type neither; the grey background shows it.
void TF_Faturamento_Detalhe_Romaneio::HabilitaGanchosPallets()
{
    Query& q = Q_PermissaoFuncionario;
    q.Close();
    q.ParamByName("usuario").SetAsString(usuario);
    q.Open();
    const int ganchos = q.IsEmpty() ? 0 : q.FieldByName("PERMITE_INF_QTDE_GANCHOS_ROMAN").AsInteger();
    const int pallets = q.IsEmpty() ? 0 : q.FieldByName("PERMITE_INF_QTDE_PALLET_ROMAN").AsInteger();
    for (auto [edit, permite] : {std::pair{DBEditGanchos, ganchos}, std::pair{DBEditPallet, pallets}}) {
        edit->Enabled = permite != 0;
        edit->Color = permite != 0 ? clWindow : clBtnFace;
    }
}

// Runs the default weights block for the current manifest. Repeating it leaves alone the items
// that already have a weight or a shipped quantity.
void TF_Faturamento_Detalhe_Romaneio::ImportaPesosPadrao()
{
    Q_ImportaItensPedido.ParamByName("sequencial_romaneio")
        .SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_ImportaItensPedido.ExecSQL();
}

// Reads the items afresh for the manifest and its place of expedition. The catch blocks of closing
// and reopening also use it, so that the grid goes back to what the database holds after a
// failure.
void TF_Faturamento_Detalhe_Romaneio::AbreItens()
{
    Q_Item_Pedido.Close();
    Q_Item_Pedido.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_Item_Pedido.ParamByName("local_expedicao").SetValue(Romaneio().FieldByName("LOCAL_EXPEDICAO").AsVariant());
    Q_Item_Pedido.Open();
}

// Derives the whole closed state from one value: a seal with at least one visible character means
// closed. Call it after any change of the stored seal, since the caption it sets is what Fechado
// and btnEncerrarClick read next.
void TF_Faturamento_Detalhe_Romaneio::AtualizaEstadoFechamento(const std::string& Lacre)
{
    const bool fechado = !platform::text::Trim(Lacre).empty();
    for (Control* container :
         std::initializer_list<Control*>{pnlPainelDados, TabSheet2, TabFreteAutomatico, TabSheet3, TabExpedicaoArmazem,
                                         tbsPedidosArmazem, tbsInconsistencias, tabRemessaFormacaoLote, pFrete})
        U_TALVO::HabilitaControlesPorTag(*container, !fechado, 99);
    btnEncerrar->Caption = fechado ? kReabrirRomaneio : kFecharRomaneio;
    // In freight mode an open manifest gives the freight buttons back by the freight rules (modality and the
    // clerk's right).
    if (fechado || !Console().frete)
        b_FecharFrete->Enabled = !fechado;
    else
        HabilitaBotoesFrete();
    btnControlePallet->Enabled = !fechado;
}

// Adjusts the look of the header to the number of invoices: from the first one on, edits and
// lookups turn grey, while the search buttons and the seal time are disabled. It only touches
// direct children, which is why pnlPlacaVeiculo, lying inside Panel1, is listed by itself.
void TF_Faturamento_Detalhe_Romaneio::HabilitaCabecalho()
{
    const bool semNotas = Romaneio().FieldByName("NOTAS_FISCAIS").AsFloat() <= 0;
    for (Control* painel : std::initializer_list<Control*>{Panel1, Panel2, Panel5, PanelNumeroRomaneio, pnlPlacaVeiculo}) {
        for (Control* filho : painel->Controls()) {
            // The seal time is the header's time edit: it is locked, not greyed.
            if (filho == DBEditHorarioLacre || dynamic_cast<SpeedButton*>(filho))
                filho->Enabled = semNotas;
            else if (dynamic_cast<DBEdit*>(filho) || dynamic_cast<DBLookupComboBox*>(filho))
                filho->Color = semNotas ? clWindow : clMenu;
        }
    }
}

// Gives the first lower page whose tab is shown, in page order, or null when all are hidden.
// Callers test for null or check PageControl1->Visible, which AjustaAlturaFormulario derives from
// this same result.
TabSheet* TF_Faturamento_Detalhe_Romaneio::PrimeiraPaginaVisivel() const
{
    for (TabSheet* pagina : PageControl1->Pages())
        if (pagina->TabVisible)
            return pagina;
    return nullptr;
}

// Needs the final visibility of pages and panels. With any lower page the form is 770 high;
// without one the page control is hidden and the height is 460 plus the panels shown, so Panel2
// alone at 48 gives 508.
void TF_Faturamento_Detalhe_Romaneio::AjustaAlturaFormulario()
{
    PageControl1->Visible = PrimeiraPaginaVisivel() != nullptr;
    if (PageControl1->Visible) {
        Height = 770;
        return;
    }
    Height = 460 + (Panel2->Visible ? Panel2->Height : 0) + (Panel5->Visible ? Panel5->Height : 0);
}

// Takes the pallet count from the pallet control. The entry itself refuses typing while that
// control is active.
void TF_Faturamento_Detalhe_Romaneio::prc_atualizaQtde(Component*, double qtde)
{
    Romaneio().FieldByName("QUANTIDADE_PALLET").SetAsFloat(qtde);
}

// The base class decides first and may turn the close down by setting CloseAction::None; nothing
// is posted then and the dialog stays as it was. Otherwise a row still being edited in the items
// or the freight grid is posted, so that the last typing is not lost.
void TF_Faturamento_Detalhe_Romaneio::FormClose(Component* Sender, CloseAction& Action)
{
    TF_DetailGrid2::FormClose(Sender, Action);
    if (Action == CloseAction::None)
        return;
    PostaItemPendente();
    if (Q_PedidoFrete.Active() && Q_PedidoFrete.State() != platform::db::DatasetState::Browse)
        Q_PedidoFrete.Post();
    cPedidoFrete.reset();
    // The field belongs to the console's dataset, which outlives this dialog, so the mask must not
    // stay on it.
    if (console_)
        Romaneio().FieldByName("PLACA_VEICULO").EditMask.clear();
}

void TF_Faturamento_Detalhe_Romaneio::FormKeyPress(Component* Sender, char& Key)
{
    // The key and the focused grid are noted before the base handler runs, because it receives Key
    // by reference and may change it or move the focus.
    const bool enter = Key == '\r';
    auto* grade = dynamic_cast<DBGrid*>(ActiveControl());
    TF_DetailGrid2::FormKeyPress(Sender, Key);
    // The certificate grid has one column: each Enter leaves a new row to type in.
    if (enter && grade == DBGrid2 && PageControl1->ActivePage() == TabSheet3)
        btn_AdicionaClick(DBGrid2);
}

// ---- save, close, reopen

void TF_Faturamento_Detalhe_Romaneio::ConsisteMonitoramento()
{
    // The check applies only to a manifest with a stored route under integration layout 'T'; all
    // others pass without a message. Such a trip needs both a carrier and a driver, and the first
    // one that is empty stops the save or the closing.
    Query& romaneio = Romaneio();
    if (Q_Parametros.FieldByName("LAYOUT_INTEGRACAO").AsString() != "T" || Vazio(romaneio.FieldByName("POLYLINE_ROTEIRIZADOR")))
        return;
    if (Vazio(romaneio.FieldByName("SEQUENCIAL_TRANSPORTADORA")))
        Recusa("Atenção! É Necessário selecionar a Transportadora para a utilização do Monitoramento de Viagens Trafegus!",
               MsgDlgType::Warning);
    if (Vazio(romaneio.FieldByName("CODIGO_MOTORISTA")))
        Recusa("Atenção! É Necessário selecionar o Motorista para a utilização do Monitoramento de Viagens Trafegus!",
               MsgDlgType::Warning);
}

// Where the company asks for this validation, a modality starting with 0 or 3 makes driver,
// vehicle and carrier mandatory. A value of 0 counts as not filled. The first such field stops the
// save with one message that names the three together.
void TF_Faturamento_Detalhe_Romaneio::ConsisteModalidadeEmitente()
{
    if (Q_Parametros.FieldByName("VALIDAR_TIPO_FRETE_ROMANEIO").AsInteger() != 1)
        return;
    const char inicio = std::to_string(vCodigoModalidadeFrete).front();
    if (inicio != '0' && inicio != '3')
        return;
    Query& romaneio = Romaneio();
    for (const char* campo : {"CODIGO_MOTORISTA", "CODIGO_VEICULO", "SEQUENCIAL_TRANSPORTADORA"}) {
        if (romaneio.FieldByName(campo).AsFloat() == 0) {
            MessageBox("Atenção!\rO Frete deste Romaneio está configurado como \"Emitente \"\rNeste caso, os campos, "
                       "Motorista, Veículo e Transportadora são Obrigatórios. Verifique!",
                       "Atenção", MB_OK | MB_ICONWARNING);
            Abort();
        }
    }
}

// Settles the certificate row being typed before the manifest is saved. A current row with a blank
// number is deleted, since the grid tends to leave one waiting for typing; otherwise
// PostaCertificado posts whatever is still being edited.
void TF_Faturamento_Detalhe_Romaneio::GravaCertificadoPendente()
{
    if (!Q_Certificado.Active())
        return;
    if (!Q_Certificado.IsEmpty() && Vazio(Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL"))) {
        Q_Certificado.Delete();
        return;
    }
    PostaCertificado();
}

// Posts the item being edited, if there is one. The Post runs the item handlers, so the gross
// weight, the credit check and the storing happen here too, and a refusal there ends the caller's
// action.
void TF_Faturamento_Detalhe_Romaneio::PostaItemPendente()
{
    if (Q_Item_Pedido.Active() && Q_Item_Pedido.State() != platform::db::DatasetState::Browse)
        Q_Item_Pedido.Post();
}

// The two checks come first, because either may abort and nothing must have been stored by then.
// After that the pending rows of certificates and items are posted, and the base class saves the
// manifest last. Only the items page in view is posted here.
void TF_Faturamento_Detalhe_Romaneio::B_GravaClick(Component* Sender)
{
    ConsisteMonitoramento();
    ConsisteModalidadeEmitente();
    // The console's closing action sets this flag to false before it opens the dialog in freight
    // mode; saving, closing and reopening set it to true.
    Console().grava_romaneio = true;
    GravaCertificadoPendente();
    if (PageControl1->ActivePage() == TabPedidoSemLeitor)
        PostaItemPendente();
    else if (PageControl1->ActivePage() == TabPedidoSemLeitorBrovenza && Q_ItensSemLeitorBrovenza.Active() &&
             Q_ItensSemLeitorBrovenza.State() != platform::db::DatasetState::Browse)
        Q_ItensSemLeitorBrovenza.Post();
    RegravaItensSemLeitor();
    TF_DetailGrid2::B_GravaClick(Sender);
}

// One button serves both directions, chosen by its caption. When the action returns, the seal is
// read again for the new state, and the item columns are then locked or released to match. A
// refused action leaves through Abort and skips both steps.
void TF_Faturamento_Detalhe_Romaneio::btnEncerrarClick(Component*)
{
    if (btnEncerrar->Caption == kFecharRomaneio)
        FechaRomaneio();
    else
        ReabreRomaneio();
    AtualizaEstadoFechamento(Romaneio().FieldByName("NUMERO_LACRE").AsString());
    AtualizaColunasItem();
}

// Sends the manifest row to the database and puts it back in edit mode, because the dialog's
// entries go on writing to it. The cached change is not confirmed here: both callers call
// CommitUpdates only when their whole sequence has gone through.
void TF_Faturamento_Detalhe_Romaneio::GravaRomaneioAtual()
{
    Query& romaneio = Romaneio();
    romaneio.Post();
    romaneio.ApplyUpdates();
    romaneio.Edit();
}

// Closes the manifest in stages: confirmation, seal, monitoring and freight checks, then the items
// one by one, the release date and user with the manifest row, and finally the shipped marks. The
// checks before the try block change no release data. From there on a failure leads to the catch
// block, which puts the release fields back unless the row was already stored.
void TF_Faturamento_Detalhe_Romaneio::FechaRomaneio()
{
    TF_Faturamento& console = Console();
    Query& romaneio = console.Q_Romaneio;
    console.grava_romaneio = true;
    if (MessageDlg("Deseja fechar o Romaneio? ", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // Moving the focus away makes the seal entry hand its typed text to the field; without it, a
    // seal typed just before the click could still read as empty in the next test.
    if (ActiveControl() == DBEdit6)
        DBEditHorarioLacre->SetFocus();
    if (Vazio(romaneio.FieldByName("NUMERO_LACRE")))
        Recusa("Atenção! É necessário informar o número do lacre!", MsgDlgType::Error);
    ConsisteMonitoramento();
    // The modality is read again because it may have been changed since the dialog opened. The
    // freight mode follows from it: 0 always needs the freight closing when the company works that
    // way, and 3 only when cobrarFreteCliente says so for this manifest.
    vCodigoModalidadeFrete = romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger();
    const double sequencial = romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat();
    console.frete = console.Q_Parametros.Active() &&
                    console.Q_Parametros.FieldByName("FECHAMENTO_FRETE_FATURAMENTO").AsInteger() == 1 &&
                    (vCodigoModalidadeFrete == 0 || (vCodigoModalidadeFrete == 3 && console.cobrarFreteCliente(sequencial)));
    HabilitaBotoesFrete();
    // In freight mode the freight has to be closed before the manifest. The freight buttons were
    // refreshed just above, so the user can go on from this message to that step.
    if (console.frete && romaneio.FieldByName("DATA_FECHAMENTO_FRETE").IsNull())
        Recusa("Atenção! É Necessário fazer o Encerramento do Frete, caso informado o número do lacre!",
               MsgDlgType::Warning);
    // The item in the grid must be posted before the loop below starts moving through the rows.
    PostaItemPendente();

    const bool consistePeso = console.Q_Parametros.Active() &&
                              console.Q_Parametros.FieldByName("CONSISTE_EXPED_PESO_LIQUIDO").AsInteger() == 1;
    // The previous release values are kept so that a failed closing can put them back in the
    // fields.
    const Variant liberacaoData = romaneio.FieldByName("DATA_LIBERACAO_FATURAMENTO").AsVariant();
    const Variant liberacaoUsuario = romaneio.FieldByName("USUARIO_LIBERACAO_FATURAMENTO").AsVariant();
    // Each item is stored as it passes, the manifest row after all of them, the shipped marks after it.
    bool gravado = false;
    try {
        for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
            // A plain copy of the item's figures goes to the rule, which returns an empty text
            // when the item may be closed and the refusal message otherwise.
            const U_Faturamento_Detalhe_Romaneio::ItemFechamento item{
                Q_Item_Pedido.FieldByName("CODIGO_PRODUTO").AsString(),
                Q_Item_Pedido.FieldByName("DESCRICAO").AsString(),
                Q_Item_Pedido.FieldByName("NUMERO_PEDIDO").AsString(),
                Q_Item_Pedido.FieldByName("CANCELADO").AsInteger(),
                Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").AsFloat(),
                Q_Item_Pedido.FieldByName("QUANTIDADE_EXPEDIDO").AsFloat(),
                Q_Item_Pedido.FieldByName("PESO_LIQUIDO").AsFloat()};
            const std::string recusa = U_Faturamento_Detalhe_Romaneio::RecusaItemFechamento(item, consistePeso);
            if (!recusa.empty())
                Recusa(recusa, MsgDlgType::Error);
            if (item.Cancelado == 1) {
                // A cancelled item is closed with quantity 0 and counts as expedited, so it holds
                // nothing back. Its ordered amount stays in QUANTIDADE_ORIGINAL: an item of 50 is
                // stored with QUANTIDADE 0 and original 50, from which ReabreRomaneio can restore
                // it.
                Q_Item_Pedido.Edit();
                Q_Item_Pedido.FieldByName("ROTULO").SetAsString("CANCELADO");
                Q_Item_Pedido.FieldByName("EXPEDIDO").SetAsInteger(1);
                Q_Item_Pedido.FieldByName("QUANTIDADE").SetAsFloat(0);
                Q_Item_Pedido.Post();
            }
        }
        // The date comes from the server, so the clock of the workstation plays no part. It is set
        // only after every item has passed its check.
        romaneio.FieldByName("DATA_LIBERACAO_FATURAMENTO").SetAsDateTime(U_TALVO::DataHoraServidor());
        romaneio.FieldByName("USUARIO_LIBERACAO_FATURAMENTO").SetAsString(U_TALVO::UsuarioAtual());
        GravaRomaneioAtual();
        gravado = true;
        // The second pass marks items without reader that really shipped something. It comes after
        // the manifest row, and an item with shipped quantity 0 keeps the mark it had.
        for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
            if (Q_Item_Pedido.FieldByName("QUANTIDADE_EXPEDIDO").AsFloat() > 0 &&
                Q_Item_Pedido.FieldByName("MODO_EMBARQUE").AsString() == "B" &&
                Q_Item_Pedido.FieldByName("CANCELADO").AsInteger() == 0) {
                Q_Item_Pedido.Edit();
                Q_Item_Pedido.FieldByName("EXPEDIDO").SetAsInteger(1);
                Q_Item_Pedido.Post();
            }
        }
    } catch (...) {
        // A manifest row not stored keeps its typing without the release; the items show what is stored.
        if (romaneio.State() == platform::db::DatasetState::Browse)
            romaneio.Edit();
        // Once the row is stored the release is a fact in the database, so the fields keep it even
        // if a shipped mark failed afterwards.
        if (!gravado) {
            romaneio.FieldByName("DATA_LIBERACAO_FATURAMENTO").SetValue(liberacaoData);
            romaneio.FieldByName("USUARIO_LIBERACAO_FATURAMENTO").SetValue(liberacaoUsuario);
        }
        // The item query is read again in every failure, and the error goes on to the caller.
        AbreItens();
        throw;
    }
    romaneio.CommitUpdates();
}

// Undoes a closing: it clears the seal and the release, gives cancelled items without reader their
// quantity back and takes the expedited mark off every listed item. It is refused once any order
// of the manifest is billed. Items and manifest row share one transaction, and after an error the
// former header values are put back.
void TF_Faturamento_Detalhe_Romaneio::ReabreRomaneio()
{
    TF_Faturamento& console = Console();
    Query& romaneio = console.Q_Romaneio;
    console.grava_romaneio = true;
    if (MessageDlg("Deseja reabrir o romaneio? ", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The billing is counted in the database and not in the loaded rows, because another
    // workstation may have billed an order since the dialog opened.
    int faturados = 0;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT COUNT(*) FROM TALVO_VEN.PEDIDO ");
        q.SQL().Add(" WHERE SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO AND DATA_FATURAMENTO IS NOT NULL ");
        q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
        q.Open();
        faturados = q.Fields()[0].AsInteger();
    });
    if (faturados > 0)
        Recusa("Atenção romaneio já faturado! Não é permitido desfazer o encerramento!", MsgDlgType::Error);
    if (romaneio.State() == platform::db::DatasetState::Browse)
        romaneio.Edit();
    // Kept for the catch block: the fields are cleared before anything is stored, so a failure
    // needs the old values to show the manifest as still closed.
    const Variant lacre = romaneio.FieldByName("NUMERO_LACRE").AsVariant();
    const Variant liberacaoData = romaneio.FieldByName("DATA_LIBERACAO_FATURAMENTO").AsVariant();
    const Variant liberacaoUsuario = romaneio.FieldByName("USUARIO_LIBERACAO_FATURAMENTO").AsVariant();
    romaneio.FieldByName("DATA_LIBERACAO_FATURAMENTO").Clear();
    romaneio.FieldByName("USUARIO_LIBERACAO_FATURAMENTO").Clear();
    romaneio.FieldByName("NUMERO_LACRE").Clear();
    try {
        // A closed manifest never keeps items given back: the items and the row are stored together.
        platform::db::Transaction transacao(romaneio.GetDatabase());
        PostaItemPendente();
        for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
            Q_Item_Pedido.Edit();
            // Only the label and the quantity come back for a cancelled item. CANCELADO itself
            // stays at 1, so the user still sees it as missing and decides whether to take the
            // mark off.
            if (Q_Item_Pedido.FieldByName("CANCELADO").AsInteger() == 1 &&
                Q_Item_Pedido.FieldByName("MODO_EMBARQUE").AsString() == "B") {
                Q_Item_Pedido.FieldByName("ROTULO").Clear();
                Q_Item_Pedido.FieldByName("QUANTIDADE").SetValue(Q_Item_Pedido.FieldByName("QUANTIDADE_ORIGINAL").AsVariant());
            }
            Q_Item_Pedido.FieldByName("EXPEDIDO").SetAsInteger(0);
            Q_Item_Pedido.Post();
        }
        GravaRomaneioAtual();
        // The commit comes after both the items and the manifest row have been sent.
        transacao.Commit();
    } catch (...) {
        // By the time this block runs, unwinding has already destroyed transacao, so the items are
        // read again outside it. The row may have been posted before the error and be in browse
        // state; it needs Edit before its fields can be set.
        if (romaneio.State() == platform::db::DatasetState::Browse)
            romaneio.Edit();
        romaneio.FieldByName("NUMERO_LACRE").SetValue(lacre);
        romaneio.FieldByName("DATA_LIBERACAO_FATURAMENTO").SetValue(liberacaoData);
        romaneio.FieldByName("USUARIO_LIBERACAO_FATURAMENTO").SetValue(liberacaoUsuario);
        AbreItens();
        throw;
    }
    romaneio.CommitUpdates();
}

// ---- items

void TF_Faturamento_Detalhe_Romaneio::AtualizaColunasItem()
{
    // An indirect-export item already exported stays as it is.
    const bool exportado = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty() &&
                           Q_Item_Pedido.FieldByName("VENDA_EXPORTACAO_INDIRETA").AsInteger() == 1 &&
                           Q_Item_Pedido.FieldByName("ITEM_EXPORTADO").AsInteger() == 1;
    // Works on the current row, which is why it runs again on each scroll as well as after closing
    // and reopening. With no item at all the columns are locked too.
    const bool editavel = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty() &&
                          Q_Item_Pedido.FieldByName("CANCELADO").AsInteger() != 1 && !Fechado() && !exportado;
    // The gross weight column has a rule of its own: it accepts typing only for products flagged
    // to have it informed at closing, for which Q_Item_PedidoBeforePost does not calculate the
    // value.
    for (auto& coluna : DBGrid1->Columns)
        if (coluna.FieldName == "QUANTIDADE_EXPEDIDO" || coluna.FieldName == "QUANTIDADE_PESO" ||
            coluna.FieldName == "CANCELADO")
            coluna.ReadOnly = !editavel;
        else if (coluna.FieldName == "QUANTIDADE_PESO_BRUTO")
            coluna.ReadOnly = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty() ||
                              Q_Item_Pedido.FieldByName("INF_PESO_BRUTO_FECHA_ROMANEIO").AsInteger() == 0;
}

// Each row may belong to another customer and another kind of product, so the limits shown and the
// locked columns follow the cursor. An empty list has no customer to show, but its columns still
// need locking.
void TF_Faturamento_Detalhe_Romaneio::Q_Item_PedidoAfterScroll(Dataset& DataSet)
{
    if (!DataSet.IsEmpty())
        ExibeLimitesCliente();
    AtualizaColunasItem();
}

// Keeps the other fields of the row in step when the item is marked as missing or given back.
// Marking sets the quantities and the net weight to 0 and counts the item as expedited: an item of
// 50 ends with QUANTIDADE 0 and the label CANCELADO.
void TF_Faturamento_Detalhe_Romaneio::Q_Item_PedidoCANCELADOChange(Field& Sender)
{
    Dataset& item = Sender.DataSet();
    if (Sender.AsInteger() == 1) {
        for (const char* campo : {"QUANTIDADE_FATURAR", "QUANTIDADE_EXPEDIDO", "QUANTIDADE_PESO", "QUANTIDADE"})
            item.FieldByName(campo).SetAsFloat(0);
        item.FieldByName("EXPEDIDO").SetAsInteger(1);
        item.FieldByName("ROTULO").SetAsString("CANCELADO");
    } else {
        // Giving the item back restores the ordered amount from QUANTIDADE_ORIGINAL, which the
        // query fills with QUANTIDADE when it is null. The shipped quantity and the weight stay at
        // 0 until they are typed or weighed again.
        item.FieldByName("ROTULO").Clear();
        item.FieldByName("EXPEDIDO").SetAsInteger(0);
        item.FieldByName("QUANTIDADE_FATURAR").SetValue(item.FieldByName("QUANTIDADE_ORIGINAL").AsVariant());
        item.FieldByName("QUANTIDADE").SetValue(item.FieldByName("QUANTIDADE_ORIGINAL").AsVariant());
    }
}

// Asks the database function for the gross weight, the same one the default weights block uses, so
// both ways give the same figure. It writes to the current item, which must already be in edit or
// insert state.
void TF_Faturamento_Detalhe_Romaneio::CalculaPesoBrutoItem()
{
    WithQuery(kBanco, [this](Query& q) {
        q.SQL().Add("SELECT TALVO_VEN.PESO_BRUTO_PRODUTO(:SEQUENCIAL_PRODUTO, :PESO, 0, :QUANTIDADE) PESO_BRUTO FROM DUAL");
        q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
        q.ParamByName("PESO").SetAsFloat(Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").AsFloat());
        q.ParamByName("QUANTIDADE").SetAsFloat(Q_Item_Pedido.FieldByName("QUANTIDADE_EXPEDIDO").AsFloat());
        q.Open();
        Q_Item_Pedido.FieldByName("QUANTIDADE_PESO_BRUTO").SetValue(q.Fields()[0].AsVariant());
    });
}

// Completes the row before it is cached: gross weight, item value, order total, and then the
// credit check on the amount added. The check is last because it needs the difference between the
// new and the previous total. An exception raised in here stops the Post.
void TF_Faturamento_Detalhe_Romaneio::Q_Item_PedidoBeforePost(Dataset& DataSet)
{
    // 1. Gross weight from the net, unless typed or an export load.
    if (!v_pedido_exportacao && DataSet.FieldByName("INF_PESO_BRUTO_FECHA_ROMANEIO").AsInteger() == 0)
        CalculaPesoBrutoItem();
    // 2-5. The order's value with this item's new value, and what it adds.
    Field& valorItem = DataSet.FieldByName("VALOR_ITEM_PEDIDO_FECHAMENTO");
    Field& totalPedido = DataSet.FieldByName("VALOR_TOTAL_PEDIDO_FECHAMENTO");
    // The value the item had when it was read is what the order total still contains, so this
    // amount has to be taken out again below. A null counts as 0.
    const double valorItemLido = valorItem.OldValue().IsNull() ? 0 : valorItem.OldValue().AsFloat();
    AtualizaTotalPedidoFechamento();
    const double totalLido = totalPedido.AsFloat();
    // Price applies to pieces only when the product is of type 'U' and its unit is not KG. At a
    // price of 10 with 12 shipped and 30 of weight, such an item is worth 120; the same product in
    // KG, or one of another type, is worth 300.
    const bool porUnidade = DataSet.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" &&
                            DataSet.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString() != "KG";
    // The amounts are counted in decimals, as the database counts them.
    using platform::db::engine::DecimalProduct;
    using platform::db::engine::DecimalSum;
    const double valor = DecimalProduct(DataSet.FieldByName("VALOR_UNITARIO").AsFloat(),
                                        DataSet.FieldByName(porUnidade ? "QUANTIDADE_EXPEDIDO" : "QUANTIDADE_PESO").AsFloat());
    if (valor > 0)
        valorItem.SetAsFloat(U_Faturamento_Detalhe_Romaneio::Arredonda(2, valor));
    // The new total is the old one plus the new item value minus the former one. With a total of
    // 1000, an item going from 200 to 250 gives 1050, so 50 is pending and goes to the limits
    // check; going from 200 to 150 gives -50 and is not checked.
    totalPedido.SetAsFloat(DecimalSum(DecimalSum(totalLido, valor), -valorItemLido));
    const double pendente = U_Faturamento_Detalhe_Romaneio::Arredonda(2, DecimalSum(totalPedido.AsFloat(), -totalLido));
    // 6. Only an increase faces the credit and limits.
    if (DataSet.State() == platform::db::DatasetState::Insert || pendente > 0)
        ConsisteLimitesCliente(pendente);
}

// Stores the posted item at once, so the grid never piles up unsent changes. CommitUpdates then
// clears the cache, which keeps the next ApplyUpdates from sending the same row again. The total
// and the customer's credit are read afterwards, when the new value is already stored.
void TF_Faturamento_Detalhe_Romaneio::Q_Item_PedidoAfterPost(Dataset&)
{
    ArmazenaJa(Q_Item_Pedido.GetDatabase(), [this] { Q_Item_Pedido.ApplyUpdates(); });
    Q_Item_Pedido.CommitUpdates();
    AtualizaTotalItens();
    vExecutouAtualizacaoLimiteCredCliente = false;
    AbreCreditoCliente();
}

// Sets up what depends on the fields of an open query, and so runs at each opening: the display
// formats, the reaction to the cancelled mark and the total under the grid.
void TF_Faturamento_Detalhe_Romaneio::Q_Item_PedidoAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("QUANTIDADE_EXPEDIDO").DisplayFormat = ",0.00";
    for (const char* peso : {"QUANTIDADE_PESO", "QUANTIDADE_PESO_BRUTO", "QUANTIDADE_QUILOS", "QUANTIDADE_QUILOS_BRUTO"})
        DataSet.FieldByName(peso).DisplayFormat = ",0.000";
    DataSet.FieldByName("CANCELADO").OnChange = [this](Field& F) { Q_Item_PedidoCANCELADOChange(F); };
    AtualizaTotalItens();
}

// The total under the grid is bound to DS_TotalItem and not to the item query, so it is refreshed
// by AtualizaTotalItens after each opening and post. It is read-only and grey.
void TF_Faturamento_Detalhe_Romaneio::CriaValorTotalItens()
{
    auto* totais = Cria<Panel>(this, "pnlValorTotal", TabPedidoSemLeitor);
    totais->Align = AlignMode::Bottom;
    totais->Height = 30;
    auto* rotulo = Cria<Label>(this, "lblValorTotal", totais, "Valor Total");
    rotulo->Left = 8;
    rotulo->Top = 8;
    DBEditValorTotal = CriaCampo(this, "DBEditValorTotal", totais, &DS_TotalItem, "VALOR_TOTAL");
    DBEditValorTotal->Left = 78;
    DBEditValorTotal->Top = 4;
    DBEditValorTotal->Width = 110;
    DBEditValorTotal->ReadOnly = true;
    DBEditValorTotal->Color = clBtnFace;
}

// Typing and importing exclude each other: with the box ticked the grid is read-only and the
// import button works, and without it the reverse holds.
void TF_Faturamento_Detalhe_Romaneio::CheckBox1Click(Component*)
{
    DBGrid1->ReadOnly = CheckBox1->Checked();
    b_ImportaPesos->Enabled = CheckBox1->Checked();
}

// Imports the box weights of all open orders of the manifest. It goes in three stages so that a
// missing file or a bad line is found while the database is still untouched. Then the lots and the
// recomputed items are written in one transaction, and the grid is read again to show them.
void TF_Faturamento_Detalhe_Romaneio::b_ImportaPesosClick(Component*)
{
    const std::filesystem::path pasta = PastaArquivosPesos();
    Q_Pedidos.Close();
    Q_Pedidos.ParamByName("sequencial_romaneio").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    Q_Pedidos.Open();
    // 1. Every order's file must be there before anything is read.
    lblStatus->Caption = "Buscando arquivos...";
    std::vector<std::filesystem::path> arquivos;
    for (Q_Pedidos.First(); !Q_Pedidos.Eof(); Q_Pedidos.Next()) {
        const std::string nome = U_Faturamento_Detalhe_Romaneio::NomeArquivoPesos(
            Q_Pedidos.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
        // A single missing file ends the whole import, because the files of all orders are handled
        // together.
        if (!std::filesystem::exists(pasta / nome)) {
            ShowMessage("Arquivo: (" + nome + ") para importação não Encontrado!!!");
            lblStatus->Caption = "Erro na Busca de Arquivos...";
            return;
        }
        arquivos.push_back(pasta / nome);
    }
    // 2. Every line is read and checked before the first write.
    lblStatus->Caption = "Importando dados do arquivo...";
    std::vector<U_Faturamento_Detalhe_Romaneio::CaixaPesos> caixas;
    for (const auto& arquivo : arquivos) {
        const auto linhas = platform::os::ReadTextLines(arquivo, platform::os::TextEncoding::Windows1252);
        const auto lidas = U_Faturamento_Detalhe_Romaneio::LeArquivoPesos(arquivo.filename().string(), linhas);
        caixas.insert(caixas.end(), lidas.begin(), lidas.end());
    }
    // 3. The lots, the shipped marks and the items recomputed from their lots, in one transaction.
    {
        platform::db::Transaction transacao(Q_Item_Pedido.GetDatabase());
        // All lots go in before any order is recomputed, since the recalculation works from the
        // stored lot rows.
        for (const auto& caixa : caixas)
            InsereLotePesos(caixa);
        lblStatus->Caption = "Atualizando dados nos pedidos...";
        for (const auto& arquivo : arquivos) {
            // The order number is taken back from the file name without its extension, so the name
            // built by NomeArquivoPesos must begin with that number. A stem that does not start
            // with a number makes stod throw, and the commit is not reached.
            Q_Atualiza_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(std::stod(arquivo.stem().string()));
            Q_Atualiza_Item_Pedido.ExecSQL();
        }
        transacao.Commit();
    }
    lblStatus->Caption = "";
    AbreItens();
}

// One box line: its product by code, the order's item of that product, and the lot row.
void TF_Faturamento_Detalhe_Romaneio::InsereLotePesos(const U_Faturamento_Detalhe_Romaneio::CaixaPesos& Caixa)
{
    Q_Produto.Close();
    Q_Produto.ParamByName("CODIGO_PRODUTO").SetAsFloat(std::stod(Caixa.CodigoProduto));
    Q_Produto.Open();
    Q_ItemPedido.Close();
    Q_ItemPedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Caixa.SequencialPedido);
    // An unknown product code is passed on as null. Comparing with null matches no row in SQL, so
    // it ends in the same error below as a product that is not in the order.
    Q_ItemPedido.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Produto.IsEmpty() ? Variant::Null()
                                                                                 : Q_Produto.Fields()[0].AsVariant());
    Q_ItemPedido.Open();
    if (Q_ItemPedido.IsEmpty())
        throw std::runtime_error("Pedido " + std::to_string(std::llround(Caixa.SequencialPedido)) +
                                 " sem item do produto " + Caixa.CodigoProduto + " (caixa " + Caixa.NumeroCaixa + ")");
    // The lot is linked to the item, the product and the order found above. The movement date is
    // the moment of the import on this machine, while the production date comes from the file.
    auto& q = Q_Ins_ItemPedidoLote;
    q.ParamByName("SEQUENCIAL_ITEM_PEDIDO").SetValue(Q_ItemPedido.Fields()[0].AsVariant());
    q.ParamByName("ID_LOTE").SetAsString(Caixa.IdLote);
    q.ParamByName("PESO").SetAsFloat(Caixa.Peso);
    q.ParamByName("NUMERO_CAIXA").SetAsString(Caixa.NumeroCaixa);
    q.ParamByName("DATA_PRODUCAO").SetAsDateTime(Caixa.DataProducao);
    q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Produto.Fields()[0].AsVariant());
    q.ParamByName("QUANTIDADE").SetAsFloat(Caixa.Quantidade);
    q.ParamByName("DATA_MOVIMENTACAO").SetAsDateTime(platform::text::Now());
    q.ParamByName("PESO_EMBALAGEM").SetAsFloat(Caixa.PesoEmbalagem);
    q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Caixa.SequencialPedido);
    q.ExecSQL();
}

// ---- weighing ticket

void TF_Faturamento_Detalhe_Romaneio::DBEdit13Exit(Component*)
{
    // Leaving the ticket entry ties the plate to the weighing. Without a ticket, plate and state
    // are free to be typed. With one, the ticket is validated for this manifest, the plate is
    // fetched from the weighing and both entries are locked as far as the weighing filled them.
    // FormShow calls it too when a ticket has no plate yet.
    Query& romaneio = Romaneio();
    if (Vazio(romaneio.FieldByName("ID_PESAGEM"))) {
        DBEditPlaca->Enabled = cbUF->Enabled = true;
        return;
    }
    const double pesagem = romaneio.FieldByName("ID_PESAGEM").AsFloat();
    const std::string mensagem =
        U_TALVO::ValidaPesagemRomaneio(pesagem, romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
    if (!mensagem.empty()) {
        MessageDlg(mensagem, MsgDlgType::Warning, mbOK);
        // The focus goes back to the ticket before the action ends, so the user corrects the
        // number where it was typed.
        DBEdit13->SetFocus();
        Abort();
    }
    // Both start as null and stay so when the ticket does not exist or is cancelled, which the
    // query filters out.
    Variant placa = Variant::Null(), uf = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT PLACA, UF_PLACA FROM TALVO_PEC.PESAGEM ");
        q.SQL().Add(" WHERE ID_PESAGEM = :ID_PESAGEM AND NVL(CANCELADO, 0) = 0 ");
        q.ParamByName("ID_PESAGEM").SetAsFloat(pesagem);
        q.Open();
        if (!q.IsEmpty()) {
            placa = q.FieldByName("PLACA").AsVariant();
            uf = q.FieldByName("UF_PLACA").AsVariant();
        }
    });
    // The plate is written before it is tested, so an unknown ticket also clears a plate left from
    // an earlier one. The state is only written once a plate was found.
    romaneio.FieldByName("PLACA_VEICULO").SetValue(placa);
    if (Vazio(romaneio.FieldByName("PLACA_VEICULO")))
        Recusa("Id da Pesagem não localizado! Verifique as Pesagens efetuadas no Balanção!", MsgDlgType::Warning);
    romaneio.FieldByName("UF_PLACA").SetValue(uf);
    DBEditPlaca->Enabled = false;
    // A weighing without a state leaves that entry open for typing, while the plate stays fixed.
    cbUF->Enabled = Vazio(romaneio.FieldByName("UF_PLACA"));
}

// The net weight of the weighing ticket; null when there is no such ticket or it has none.
Variant TF_Faturamento_Detalhe_Romaneio::ObterPesoPesagem(double Pesagem)
{
    Variant peso = Variant::Null();
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT PESO_LIQUIDO FROM TALVO_PEC.PESAGEM WHERE ID_PESAGEM = :ID_PESAGEM ");
        q.ParamByName("ID_PESAGEM").SetAsFloat(Pesagem);
        q.Open();
        if (!q.IsEmpty())
            peso = q.FieldByName("PESO_LIQUIDO").AsVariant();
    });
    return peso;
}

// Puts the net weight of the manifest's weighing ticket into the current item. It needs an item
// and a ticket; a ticket without a net weight gets the same refusal as one that is not found.
void TF_Faturamento_Detalhe_Romaneio::btnObterPesoClick(Component*)
{
    if (!Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty())
        return;
    Query& romaneio = Romaneio();
    if (Vazio(romaneio.FieldByName("ID_PESAGEM"))) {
        MessageDlg("Atenção: É necessário informar uma pesagem para poder obter o peso correspondente. Por favor "
                   "verifique!",
                   MsgDlgType::Error, mbOK);
        DBEdit13->SetFocus();
        Abort();
    }
    const Variant peso = ObterPesoPesagem(romaneio.FieldByName("ID_PESAGEM").AsFloat());
    if (peso.IsNull())
        Recusa("Atenção: A Pesagem informada não foi localizada. Por favor verifique!", MsgDlgType::Error);
    // The row has to be in edit state before its fields are set, and it stays so afterwards: the
    // weight is only stored, and the limits checked, when the row is posted.
    if (Q_Item_Pedido.State() == platform::db::DatasetState::Browse)
        Q_Item_Pedido.Edit();
    Q_Item_Pedido.FieldByName("QUANTIDADE_PESO").SetValue(peso);
    CalculaPesoBrutoItem();
}

// ---- certificates

void TF_Faturamento_Detalhe_Romaneio::Q_CertificadoNewRecord(Dataset& DataSet)
{
    // The key comes from the database sequence as soon as the row is created, because the insert
    // statement takes it from the field. A row dropped later just leaves a gap in the numbers.
    DataSet.FieldByName("ID_ROMANEIO_CERTIFICADO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_ROMANEIO_CERTIFICADO"));
    DataSet.FieldByName("SEQUENCIAL_ROMANEIO").SetAsFloat(Romaneio().FieldByName("SEQUENCIAL_ROMANEIO").AsFloat());
}

// Closes the row being typed, if there is one: posted when it has a number and cancelled when it
// does not. A dataset in browse state is left alone, so the method can be called at any time while
// the query is open.
void TF_Faturamento_Detalhe_Romaneio::PostaCertificado()
{
    if (Q_Certificado.State() == platform::db::DatasetState::Browse)
        return;
    // An empty row is dropped, not stored.
    if (Vazio(Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL")))
        Q_Certificado.Cancel();
    else
        Q_Certificado.Post();
}

// However the row is posted, one without a number is dropped instead of stored.
void TF_Faturamento_Detalhe_Romaneio::Q_CertificadoBeforePost(Dataset& DataSet)
{
    if (!Vazio(DataSet.FieldByName("CERTIFICADO_SANITARIO_NACIONAL")))
        return;
    // Cancel takes the row out of the dataset, and Abort then stops the Post that was under way,
    // which would otherwise go on with a row that is gone.
    DataSet.Cancel();
    Abort();
}

// Sends the change at once and then clears the cache. It serves posts and deletions alike, so the
// certificates in the database follow the grid without waiting for the manifest to be saved.
void TF_Faturamento_Detalhe_Romaneio::Q_CertificadoAfterPost(Dataset&)
{
    ArmazenaJa(Q_Certificado.GetDatabase(), [this] { Q_Certificado.ApplyUpdates(); });
    Q_Certificado.CommitUpdates();
}

// The row in progress is settled first, so a blank one is dropped and not followed by a second
// blank. The button, the menu entry and the Enter key in the grid all come through here.
void TF_Faturamento_Detalhe_Romaneio::btn_AdicionaClick(Component*)
{
    PostaCertificado();
    Q_Certificado.Append();
    DBGrid2->select_column(0);
}

// Typing numbers one after the other always leaves an empty row waiting, which the post drops.
void TF_Faturamento_Detalhe_Romaneio::DBGrid2ColExit(Component*)
{
    // Leaving the column with a number typed posts it, and a new row is then appended for the next
    // one. While an empty inserted row is waiting no other is added, so leaving the column
    // repeatedly does not pile up blanks.
    if (Q_Certificado.State() != platform::db::DatasetState::Browse &&
        !Vazio(Q_Certificado.FieldByName("CERTIFICADO_SANITARIO_NACIONAL")))
        Q_Certificado.Post();
    if (Q_Certificado.State() != platform::db::DatasetState::Insert)
        Q_Certificado.Append();
    DBGrid2->SetSelectedIndex(0);
}

void TF_Faturamento_Detalhe_Romaneio::btn_excluirClick(Component*)
{
    if (Q_Certificado.IsEmpty()) {
        MessageBox("Não existe nenhum registro para ser excluído!", kAdvertencia, MB_OK | MB_ICONWARNING);
        return;
    }
    // The deletion reaches the database through the AfterDelete handler, with no further
    // confirmation asked here.
    Q_Certificado.Delete();
}

// ---- header entries

std::string TF_Faturamento_Detalhe_Romaneio::RecusaPedidoCTe(double IdCtePedido, double SequencialTransportadora)
{
    // Returns the reason why a CT-e order cannot be used with the given carrier, or an empty text
    // when it can. The first rule that fails gives the message: existence, issuer, closed,
    // cancelled, balance. The outer join still returns an order whose issuer is no registered
    // carrier, so it is refused for its issuer and not as unknown.
    std::string recusa;
    WithQuery(kBanco, [&](Query& q) {
        q.SQL().Add("SELECT C.SITUACAO, T.SEQUENCIAL_TRANSPORTADORA, ");
        q.SQL().Add("       TALVO_FIS.PKG_CTE_PEDIDO.SALDO_PEDIDO_CTE(C.ID_CTE_PEDIDO) SALDO ");
        q.SQL().Add("  FROM TALVO_FIS.CTE_PEDIDO C, TALVO_VEN.TRANSPORTADORA T ");
        q.SQL().Add(" WHERE C.ID_EMITENTE = T.ID_ENTIDADE (+) ");
        q.SQL().Add("   AND C.ID_CTE_PEDIDO = :ID_CTE_PEDIDO ");
        q.ParamByName("ID_CTE_PEDIDO").SetAsFloat(IdCtePedido);
        q.Open();
        if (q.IsEmpty())
            recusa = "Atenção! Pedido CT-e não cadastrado.";
        else if (q.FieldByName("SEQUENCIAL_TRANSPORTADORA").AsFloat() != SequencialTransportadora)
            recusa = "Atenção! O emitente do Pedido CT-e é diferente da transportadora informada.";
        else if (q.FieldByName("SITUACAO").AsString() == "F")
            recusa = "Atenção! O Pedido CT-e informado já está Fechado.";
        else if (q.FieldByName("SITUACAO").AsString() == "C")
            recusa = "Atenção! O Pedido CT-e informado foi Cancelado.";
        else if (q.FieldByName("SALDO").AsFloat() <= 0)
            recusa = "Atenção! O Saldo do Pedido CT-e deve ser maior que zero.";
    });
    return recusa;
}

// ---- the console's closing action

void TF_Faturamento::b_fechamentoClick(Component*)
{
    // Opens the closing dialog for the one manifest marked in the console's list. It requires
    // exactly one mark, finds that row, checks the items still open in the reader expedition,
    // decides the freight mode and, after the dialog, reads the list again around the same
    // manifest.
    const int marcados = ContaRomaneiosSelecionados();
    if (marcados == 0)
        Recusa("Não foi selecionado um romaneio para realizar o Fechamento.", MsgDlgType::Warning);
    if (marcados > 1)
        Recusa("É permitido selecionar apenas 1 romaneio para realizar o Fechamento .", MsgDlgType::Warning);
    Variant romaneio;
    // The loop stops at the marked row, so the dataset is left standing on it, and its number is
    // kept for the steps that follow.
    for (Q_Romaneio.First(); !Q_Romaneio.Eof(); Q_Romaneio.Next())
        if (Q_Romaneio.FieldByName("SELECAO_EDOC").AsInteger() == 1) {
            romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant();
            break;
        }
    // The dialog edits the row the dataset stands on, so nothing goes on unless that row is
    // located. A manifest for which RomaneioOrdemTransferenciaAbate answers true ends here without
    // the dialog.
    if (!Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", romaneio) || RomaneioOrdemTransferenciaAbate(romaneio.AsFloat()))
        return;
    // Billing by manifest of a reader expedition: every reader item closed in the expedition first.
    if (forma_faturamento == "R" && Q_Romaneio.FieldByName("LOCAL_EXPEDICAO").AsString() == "L") {
        // Counts the items boarded with reader, mode 'L', that are still at EXPEDIDO = 0. They are
        // not checked for a manifest expedited elsewhere or when the billing is not done by
        // manifest.
        int abertos = 0;
        WithQuery(kBanco, [&](Query& q) {
            q.SQL().Add("SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO I, TALVO_VEN.PEDIDO P ");
            q.SQL().Add(" WHERE P.SEQUENCIAL_PEDIDO = I.SEQUENCIAL_PEDIDO AND P.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ");
            q.SQL().Add("   AND I.EXPEDIDO = 0 AND I.MODO_EMBARQUE = 'L' ");
            q.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(romaneio.AsFloat());
            q.Open();
            abertos = q.Fields()[0].AsInteger();
        });
        if (abertos > 0)
            Recusa("Existem itens com leitor que ainda não foram encerrados na expedição. Por favor, verifique! ",
                   MsgDlgType::Error);
    }
    const int modalidade = Q_Romaneio.FieldByName("CODIGO_MODALIDADE_FRETE").AsInteger();
    // The same rule as in FechaRomaneio, applied here to the stored modality: with 0 the freight
    // is always closed first where the company does so, and with 3 only if cobrarFreteCliente says
    // so. FormShow reads the result to choose the pages.
    frete = Q_Parametros.Active() && Q_Parametros.FieldByName("FECHAMENTO_FRETE_FATURAMENTO").AsInteger() == 1 &&
            (modalidade == 0 || (modalidade == 3 && cobrarFreteCliente(romaneio.AsFloat())));
    // The timer is stopped while the dialog is open, because the dialog works directly on this
    // list's current row and a refresh in between would take it away.
    Timer1->SetEnabled(false);
    if (frete)
        grava_romaneio = false;
    // Control returns only when the dialog is done with the manifest, so the list is read again
    // with its changes.
    U_Faturamento_Detalhe_Romaneio::AbreFechamento(*this);
    ReabreRomaneios(romaneio.AsFloat());
    if (U_Faturamento_Acoes::RomaneioPossuiItensPesados(romaneio.AsFloat()))
        AtualizaBotoesRomaneio();
    // The timer starts again only if the automatic search is switched on.
    if (pesquisaAutomatica() == 1)
        Timer1->SetEnabled(true);
}
