/*
 * Builds and drives the form that lists electronic fiscal documents, one tab per kind, and sends,
 * resolves, cancels or e-mails those selected. Each entry point shows a single tab, opens its list
 * and normally runs the form modally. Operations do not work on the grids directly: selecionarNFe
 * writes the chosen ids into TALVO.CLAUSULA_IN under key 1 and reopens Q_NFeSelecionada, which
 * joins back to that table. The optional steps around a send are slots held by PassosEnvio and run
 * through Executa. The constructor creates the controls and writes the SQL texts, so the entry
 * points can count on both.
 */
#include "edoc/U_eDoc.h"

#include "platform/text/Strings.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Consultas.h"
#include "core/U_CodificaTextoURL.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// Reassigned by each opening at the end of the file, so it refers to the console opened last.
ComponentRef<TF_eDoc> F_eDoc;

// The function-local static is built on the first call, so code that runs during static
// initialisation can already use it. Callers get a reference to the one shared object, and a step
// set through it is seen by later sends.
PassosEnvioEDoc& PassosEnvio()
{
    static PassosEnvioEDoc passos;
    return passos;
}

namespace {

// A slot that tests false is skipped without a message, so a send carries on when a step has not
// been supplied.
void Executa(const PassosEnvioEDoc::Passo& passo, TF_eDoc& console, Query& selecao)
{
    if (passo)
        passo(console, selecao);
}

void Limites(Control* c, int left, int top, int width, int height)
{
    c->Left = left;
    c->Top = top;
    c->Width = width;
    c->Height = height;
}

// Buttons are 75 wide and placed 79 apart (8, 87, 166 and so on), which leaves a gap of 4. The
// default top of 16 is the first row; the second row of Panel1 passes 46, which is 16 + 25 of
// height + 5 of gap.
Button* Botao(TF_eDoc& form, Control* pai, const char* nome, const char* caption, int left, int top = 16)
{
    auto* b = new Button(&form, nome, pai);
    b->Caption = caption;
    b->Left = left;
    b->Top = top;
    b->Width = 75;
    b->Height = 25;
    return b;
}

// At 110 wide, the lefts 8, 122 and 236 leave the same gap of 4 between buttons as Botao does.
SpeedButton* Selecao(TF_eDoc& form, Control* pai, const char* nome, const char* caption, int left)
{
    auto* b = new SpeedButton(&form, nome, pai);
    b->Caption = caption;
    b->Left = left;
    b->Top = 4;
    b->Width = 110;
    b->Height = 22;
    return b;
}

// The lists' ticks are local: an update object without statements keeps every post in memory.
void ListaLocal(Query& lista, platform::db::UpdateSQL& upd)
{
    lista.SetCachedUpdates(true);
    lista.UpdateObject = &upd;
}

// Shared by the three note grids, so each field named here must be selected by Q_NFe, Q_Romaneio
// and Q_OrdemCompra alike. A column meant for one list is added to that grid after the assignment.
const std::vector<Column> kColunasNotas = {
    {"SEL", "Sel", 30},          {"NUMERO_DOCUMENTO", "Número", 70}, {"SERIE", "Série", 40},
    {"SITUACAO_NOTA", "Situação", 110}, {"MODO", "Modo", 70},        {"NOME_CLIENTE", "Destinatário", 200},
    {"DATA_EMISSAO", "Emissão", 80}, {"VALOR_TOTAL", "Total", 90},     {"CHAVE_ACESSO", "Chave de Acesso", 300},
};

}

// CriaControles goes first because it creates the page control, the tabs and the panels and gives
// the note lists their SQL.
TF_eDoc::TF_eDoc(Component* AOwner) : TF_Single_Form5(AOwner, "F_eDoc")
{
    CriaControles();
    CriaControlesContingencia();
    CriaControlesImpressora();
    MontaConsultas();
    // Read by enviarNFe after a batch. The two adjacent literals join into a single line of SQL,
    // so the blank before WHERE is needed.
    Q_ValidaMonitoramentoInegracao.SQL().Add("SELECT UTILIZA_MONITORAMENTO_VIAGEM, LAYOUT_INTEGRACAO FROM TALVO_VEN.PARAMETROS"
                                             " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA");
    Q_VerificaControle.SQL().Add("SELECT * FROM TALVO_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :P_NOTA_SAIDA");
    Q_VerificaControle.BeforeOpen = [this](platform::db::Dataset& d) { Q_VerificaControleBeforeOpen(d); };
    CriaControlesPosEnvio();
    CriaControlesCTe();
    MontaConsultasCTe();
    CriaControlesMDFe();
    CriaControlesImpressao();
    MontaConsultasImpressao();
    CriaControlesNFSe();
    MontaConsultasTransportadora();
}

TF_eDoc::~TF_eDoc() = default;

void TF_eDoc::CriaControles()
{
    Caption = "Gerenciador e-Doc";
    Width = 900;
    Height = 605;
    PageControl1 = new PageControl(this, "PageControl1", this);
    PageControl1->Left = 4;
    PageControl1->Top = 40;
    PageControl1->Width = 880;
    PageControl1->Height = 250;
    // Each row holds the address of a member pointer, so the loop below can create the tab and
    // store it in its member. The component names of the tabs that get a grid must keep the prefix
    // TabSheet, because the grid names are cut from them.
    const std::pair<TabSheet**, std::pair<const char*, const char*>> paginas[] = {
        {&TabSheetNFe, {"TabSheetNFe", "NFe"}},
        {&TabSheetRomaneio, {"TabSheetRomaneio", "Romaneio"}},
        {&TabSheetOrdemCompra, {"TabSheetOrdemCompra", "Ordem de Compra"}},
        {&TabSheetDFe, {"TabSheetDFe", " NFe "}},
        {&TabSheetCTe, {"TabSheetCTe", "CTe"}},
        {&TabSheetViagem, {"TabSheetViagem", "Viagem"}},
        {&TabSheetNFSe, {"TabSheetNFSe", "NFSe"}},
        {&TabSheetMDFe, {"TabSheetMDFe", "MDFe"}},
    };
    for (const auto& [pagina, nome] : paginas) {
        *pagina = new TabSheet(this, nome.first, PageControl1);
        (*pagina)->Caption = nome.second;
    }
    // Unlike the table of tabs, this one copies the tab pointers by value, so it has to come after
    // the loop that fills them.
    const std::pair<DBGrid**, std::pair<TabSheet*, platform::db::DataSource*>> grades[] = {
        {&GridNFe, {TabSheetNFe, &DS_NFe}},
        {&GridRomaneio, {TabSheetRomaneio, &DS_Romaneio}},
        {&GridOrdemCompra, {TabSheetOrdemCompra, &DS_OrdemCompra}},
    };
    // substr(8) drops the eight letters of TabSheet, so TabSheetRomaneio gives GridRomaneio.
    for (const auto& [grade, dados] : grades) {
        *grade = new DBGrid(this, "Grid" + dados.first->Name().substr(8), dados.first);
        Limites(*grade, 2, 2, 868, 180);
        (*grade)->SetDataSource(dados.second);
        (*grade)->Columns = kColunasNotas;
    }
    // Must stay the last column: gerenciarOrdemCompra reaches it through Columns.back() in order
    // to hide it.
    GridOrdemCompra->Columns.push_back({"ID_NOTA_FISCAL", "Id. Nota", 70});

    GroupBoxEdoc = new GroupBox(this, "GroupBoxEdoc", this);
    GroupBoxEdoc->Caption = "Gerenciador e-Doc";
    Limites(GroupBoxEdoc, 4, 292, 880, 48);
    lblAmbiente = new Label(this, "lblAmbiente", GroupBoxEdoc);
    Limites(lblAmbiente, 8, 20, 120, 16);
    comboModo = new ComboBox(this, "comboModo", GroupBoxEdoc);
    Limites(comboModo, 140, 16, 120, 21);
    comboModo->Style = ComboStyle::DropDownList;
    // lerFormaEmissaoNFe takes position 1 as FS-DA whatever its text says and knows the other
    // modes by their text, so FS-DA has to remain the second entry.
    comboModo->Items = {"Normal", "FS-DA", "SCAN", "EPEC"};
    btnAtualizaStatus = Botao(*this, GroupBoxEdoc, "btnAtualizaStatus", "Atualiza", 270);

    Panel1 = new Panel(this, "Panel1", this);
    Limites(Panel1, 4, 342, 880, 80);
    btnEnvia = Botao(*this, Panel1, "btnEnvia", "Envia", 8);
    btnResolve = Botao(*this, Panel1, "btnResolve", "Resolve", 87);
    btnCancela = Botao(*this, Panel1, "btnCancela", "Cancela", 166);
    btnImprime = Botao(*this, Panel1, "btnImprime", "Imprime", 245);
    btnPreview = Botao(*this, Panel1, "btnPreview", "Preview", 324);
    btnReenvia = Botao(*this, Panel1, "btnReenvia", "Reenvia Email", 403);
    btnExportaXML = Botao(*this, Panel1, "btnExportaXML", "Exporta XML", 482);
    btnInutiliza = Botao(*this, Panel1, "btnInutiliza", "Inutiliza", 561);
    btnDocumentos = Botao(*this, Panel1, "btnDocumentos", "Documentos", 640);
    btnCertificados = Botao(*this, Panel1, "btnCertificados", "Certificados", 719);
    btnEncerra = Botao(*this, Panel1, "btnEncerra", "Encerra", 8, 46);
    btnTermoCompromisso = Botao(*this, Panel1, "btnTermoCompromisso", "Termo Compromisso", 87, 46);
    BtnMonitoramento = Botao(*this, Panel1, "BtnMonitoramento", "Monitoramento", 166, 46);
    btnComprovante = Botao(*this, Panel1, "btnComprovante", "Comprovantes", 245, 46);
    btnObservacoesRomaneio = Botao(*this, Panel1, "btnObservacoesRomaneio", "Observações", 324, 46);
    btnObservacoesCompraGado = Botao(*this, Panel1, "btnObservacoesCompraGado", "Observações", 403, 46);
    btnExportaRomaneioExcel = Botao(*this, Panel1, "btnExportaRomaneioExcel", "Exportar para Excel", 482, 46);
    btnEncerra->Visible = false;
    // Stays hidden until FormShow, which shows it when AbreParametros found that the company uses
    // trip monitoring.
    BtnMonitoramento->Visible = false;

    // Takes the same place as Panel1 (left 4, top 342). PreparaPainelManager shows exactly one of
    // the two.
    Pnl_Impressao = new Panel(this, "Pnl_Impressao", this);
    Limites(Pnl_Impressao, 4, 342, 880, 56);
    Pnl_Impressao->Visible = false;
    const auto grupoImpressao = [this](const char* nome, const char* caption, int left, int width) {
        auto* g = new GroupBox(this, nome, Pnl_Impressao);
        g->Caption = caption;
        Limites(g, left, 2, width, 50);
        return g;
    };
    // The widths follow from the buttons: one needs 8 + 75 + 8 = 91, two need 8 + 75 + 4 + 75 + 8
    // = 170. The lefts add a gap of 4, so 4 + 91 + 4 = 99 and 99 + 170 + 4 = 273.
    GroupOperacoesImpressao = grupoImpressao("GroupOperacoesImpressao", "Operações", 4, 91);
    GroupCancelamentoImpressao = grupoImpressao("GroupCancelamentoImpressao", "Cancelamento", 99, 170);
    GroupExtrasImpressao = grupoImpressao("GroupExtrasImpressao", "Extras", 273, 170);
    btnImprimeNota = Botao(*this, GroupOperacoesImpressao, "btnImprimeNota", "Imprime", 8);
    BtnCancelaIntegral = Botao(*this, GroupCancelamentoImpressao, "BtnCancelaIntegral", "Integral", 8);
    BtnCancelaFormulario = Botao(*this, GroupCancelamentoImpressao, "BtnCancelaFormulario", "Formulário", 87);
    btnComprovantePy = Botao(*this, GroupExtrasImpressao, "btnComprovantePy", "Comprovante", 8);
    btnDocumentosPy = Botao(*this, GroupExtrasImpressao, "btnDocumentosPy", "Documentos", 87);
    pnlVerificaCertificado = new Panel(this, "pnlVerificaCertificado", this);
    Limites(pnlVerificaCertificado, 4, 424, 880, 20);
    // Fits below the grid of the tab, which ends at 2 + 180 = 182. gerenciarNFe shows it only for
    // a note in state C.
    GroupCancelamento = new GroupBox(this, "GroupCancelamento", TabSheetNFe);
    GroupCancelamento->Caption = "Cancelamento";
    Limites(GroupCancelamento, 2, 184, 868, 36);
    GroupCancelamento->Visible = false;
    PnlProtocolo = new Panel(this, "PnlProtocolo", GroupCancelamento);
    Limites(PnlProtocolo, 8, 14, 852, 18);

    // Holds the buttons that tick rows. gerenciarNFe hides it, because with a single note the
    // current row is the selection.
    Panel4 = new Panel(this, "Panel4", this);
    Limites(Panel4, 4, 8, 880, 30);
    b_SelecionarTodos = Selecao(*this, Panel4, "b_SelecionarTodos", "Selecionar Todos", 8);
    b_DesmarcarTodos = Selecao(*this, Panel4, "b_DesmarcarTodos", "Desmarcar Todos", 122);
    b_InverterSelecao = Selecao(*this, Panel4, "b_InverterSelecao", "Inverter Seleção", 236);

    GroupBoxProgresso = new GroupBox(this, "GroupBoxProgresso", this);
    GroupBoxProgresso->Caption = "Progresso";
    Limites(GroupBoxProgresso, 4, 446, 880, 120);
    RichProgresso = new RichEdit(this, "RichProgresso", GroupBoxProgresso);
    Limites(RichProgresso, 6, 16, 866, 98);
    RichProgresso->ReadOnly = true;

    ListaLocal(Q_NFe, UPD_NFe);
    ListaLocal(Q_Romaneio, UPD_Romaneio);
    ListaLocal(Q_OrdemCompra, UPD_OrdemCompra);
    ListaLocal(Q_NFeSelecionada, UPDNFeSelecionada);
    Q_NFe.AfterOpen = [this](platform::db::Dataset& d) { Q_NFeAfterOpen(d); };
    // The order list shares the handler of Q_NFe, since both only need the total formatted; the
    // romaneio list has its own because it also records the current romaneio.
    Q_OrdemCompra.AfterOpen = [this](platform::db::Dataset& d) { Q_NFeAfterOpen(d); };
    Q_Romaneio.AfterOpen = [this](platform::db::Dataset& d) { Q_RomaneioAfterOpen(d); };

    btnEnvia->OnClick = [this](Component* s) { btnEnviaClick(s); };
    btnResolve->OnClick = [this](Component* s) { btnResolveClick(s); };
    btnCancela->OnClick = [this](Component* s) { btnCancelaClick(s); };
    btnReenvia->OnClick = [this](Component* s) { btnReenviaClick(s); };
    b_SelecionarTodos->OnClick = [this](Component* s) { b_SelecionarTodosClick(s); };
    b_DesmarcarTodos->OnClick = [this](Component* s) { b_DesmarcarTodosClick(s); };
    b_InverterSelecao->OnClick = [this](Component* s) { b_InverterSelecaoClick(s); };
    btnObservacoesRomaneio->OnClick = [this](Component* s) { btnObservacoesRomaneioClick(s); };
    btnObservacoesCompraGado->OnClick = [this](Component* s) { btnObservacoesCompraGadoClick(s); };
    OnShow = [this](Component* s) { FormShow(s); };

    const auto lista = [](Query& q, std::initializer_list<const char*> linhas) {
        for (const char* l : linhas)
            q.SQL().Add(l);
    };
    // The argument matches the alias R given to TALVO_VEN.ROMANEIO in the list's FROM, so renaming
    // one means renaming both.
    const std::string zidovuve = "       " + U_Faturamento::PedidosRevendedorRomaneio("R") + " ZIDOVUVE";
    // Put into three SELECTs, each of which must name TALVO_NFE.NOTA_FISCAL as NF. It ends in a
    // comma, so another column has to follow it.
    const char* colunasNota =
        "       NF.ID_NOTA_FISCAL, NF.CHAVE_ACESSO, NF.SITUACAO, NF.FORMA_EMISSAO, NF.TIPO_DOCUMENTO, NF.ORIGEM,";
    // Outside country 5860 only the notes the view marks visible.
    const std::vector<const char*> nota = {
        "SELECT 1 SEL, NVL(NS.NOTA_SAIDA, NE.NUMERO_NOTA) NUMERO_DOCUMENTO, NVL(NS.SERIE, NE.SERIE) SERIE,",
        "       NVL(NS.CODIGO_EMPRESA, NE.CODIGO_EMPRESA) CODIGO_EMPRESA, NVL(NS.DATA_EMISSAO, NE.DATA_EMISSAO) DATA_EMISSAO,",
        colunasNota,
        "       NF.SEQUENCIAL_NOTA, NVL(NS.VALOR_TOTAL, NE.VALOR_TOTAL) VALOR_TOTAL,",
        "       NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) NOME_CLIENTE, V.CNPJ_EMIT,",
        "       DECODE(NF.TIPO_DOCUMENTO, 1, 'Saída', 'Entrada') TIPO,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,",
        "       NF.NUMERO_PROTOCOLO || ' - ' || TO_CHAR(NF.DATA_AUTORIZACAO, 'dd/mm/yyyy HH24:MI:SS') PROTOCOLO,",
        "       NF.NUMERO_PROTOCOLO_CANCELAMENTO || ' - ' ||",
        "       TO_CHAR(NF.DATA_CANCELAMENTO, 'dd/mm/yyyy HH24:MI:SS') PROTOCOLO_CANCELAMENTO,",
        "       TALVO_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NS.SEQUENCIAL_NOTA_SAIDA) LINHA_DIGITAVEL",
        "  FROM TALVO_NFE.NOTA_FISCAL NF",
        "  JOIN TALVO_NFE.VW_NFE2 V ON V.ID_NOTA = NF.ID_NOTA_FISCAL",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND NS.ID_NOTA_FISCAL IS NULL",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR",
        " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal"};
    // The same SELECT is added twice around a UNION ALL, and since it ends in its WHERE, each copy
    // is completed by the AND lines that follow. The first arm demands VISUALIZAR = 1 and a
    // country other than 5860, the second demands only country 5860. The arms exclude each other,
    // so a note cannot come back from both. With no country configured, NVL turns the null into 0
    // and the first arm applies, while the second compares with null and returns nothing.
    for (const char* l : nota)
        Q_NFe.SQL().Add(l);
    lista(Q_NFe, {"   AND V.VISUALIZAR = 1",
                  "   AND NVL((SELECT MAX(CODIGO_PAIS_EMPRESA) FROM TALVO.CONFIG_TALVO), 0) <> 5860",
                  "UNION ALL"});
    for (const char* l : nota)
        Q_NFe.SQL().Add(l);
    lista(Q_NFe, {"   AND (SELECT MAX(CODIGO_PAIS_EMPRESA) FROM TALVO.CONFIG_TALVO) = 5860"});
    // The collection kind and bank of the receivable titles, by note and by order.
    const auto titulos = [](const char* coluna, const char* apelido) {
        // MAX with GROUP BY reduces the titles to one row per note or order. Joined directly, a
        // note with three titles would appear three times in the list. When the titles differ, the
        // kind and the bank are each the highest name, not necessarily from the same title.
        return std::string("  LEFT JOIN (SELECT TR.") + coluna + ", MAX(ET.DESCRICAO) ESPECIE_COBRANCA, MAX(BT.NOME) BANCO" +
               "  FROM TALVO_FIN.TITULO_RECEBER TR" +
               "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA ET ON ET.ID_ESPECIE_COBRANCA = TR.ID_ESPECIE_COBRANCA" +
               "  LEFT JOIN TALVO_FIN.BANCO BT ON BT.CODIGO_BANCO = TR.CODIGO_BANCO" + " GROUP BY TR." + coluna + ") " +
               apelido;
    };
    // Both joins are outer joins, and the list reads them through NVL: the titles of the note win,
    // and those of the order fill in when the note has none.
    const std::string titulosNota = titulos("SEQUENCIAL_NOTA_SAIDA", "TN") + " ON TN.SEQUENCIAL_NOTA_SAIDA = NS.SEQUENCIAL_NOTA_SAIDA";
    const std::string titulosPedido = titulos("SEQUENCIAL_PEDIDO", "TP") + " ON TP.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO";
    // The romaneios to list come from TALVO.CLAUSULA_IN under key 14, which must be filled before
    // the query is opened. Rows in state P or D start ticked. The order is an inner join,
    // preferring SQ_PEDIDO_REMESSA_CONTA_ORDEM over the note's own order, so a note without either
    // is left out. A re-delivered order is listed only when a control row in state F ties it to
    // this same romaneio. QTDE_REENTREGA is a window sum, so each row carries the total for the
    // whole list.
    lista(Q_Romaneio, {
        "SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL, NVL(M.CODIGO, MC.CODIGO) MODELO, NS.ESPECIE, NS.SERIE,",
        "       NS.NOTA_SAIDA NUMERO_DOCUMENTO,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO, CP.DESCRICAO CATEGORIA,",
        "       EN.ID_ENTIDADE ID_ENTIDADE_DEST, EN.CODIGO_ENTIDADE CODIGO_ENTIDADE_DEST, EN.RAZAO_SOCIAL NOME_DEST,",
        "       C.CODIGO_CLIENTE, C.RAZAO_SOCIAL NOME_CLIENTE, NS.DATA_EMISSAO, NS.DATA_SAIDA, NS.VALOR_TOTAL,",
        colunasNota,
        "       NS.DATA_SAIDA DATA_SAIDA_ENTRADA, NS.CODIGO_EMPRESA, NS.PESO_BRUTO, R.CODIGO_EMPRESA EMPRESA_ROMANEIO, R.SEQUENCIAL_ROMANEIO,",
        "       R.DISTRIBUIR, NS.SEQUENCIAL_NOTA_SAIDA, P.SEQUENCIAL_PEDIDO, P.NUMERO_PEDIDO, T.RAZAO_SOCIAL NOME_TRANSPORTADORA,",
        "       NULL LINHA_DIGITAVEL, DECODE(P.REENTREGA, 1, 'Sim', 'Não') REENTREGA,",
        "       SUM(NVL(P.REENTREGA, 0)) OVER () QTDE_REENTREGA,",
        "       NVL(TN.ESPECIE_COBRANCA, TP.ESPECIE_COBRANCA) ESPECIE_COBRANCA, NVL(TN.BANCO, TP.BANCO) BANCO,",
        "       DECODE(EC.TIPO, 'CA', 'S', 'N') DUPLICATA, NF.CRIACAO_USER, NF.CRIACAO_DATA,",
        zidovuve.c_str(),
        "  FROM TALVO.CLAUSULA_IN CI",
        "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = CI.NUMERO",
        "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_ROMANEIO = R.SEQUENCIAL_ROMANEIO",
        "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NVL(NS.SQ_PEDIDO_REMESSA_CONTA_ORDEM, NS.SEQUENCIAL_PEDIDO)",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NS.ID_NOTA_FISCAL",
        "  LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO CP ON CP.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
        "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD M ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD",
        "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD MC ON MC.ID_MODELO_DOCUMENTO_EFD = CP.ID_MODELO_DOCUMENTO_EFD",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NVL(NS.CODIGO_CLIENTE, P.CODIGO_CLIENTE)",
        "  LEFT JOIN TALVO_VEN.ENTIDADE EN ON EN.ID_ENTIDADE = C.ID_ENTIDADE",
        "  LEFT JOIN TALVO_VEN.TRANSPORTADORA T ON T.SEQUENCIAL_TRANSPORTADORA = NS.SEQUENCIAL_TRANSPORTADORA",
        "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
        titulosNota.c_str(),
        titulosPedido.c_str(),
        " WHERE CI.CHAVE = 14",
        "   AND (NVL(P.REENTREGA, 0) <> 1 OR EXISTS (SELECT 1 FROM TALVO_VEN.CONTROLE_PEDIDO_ENTREGAS CE",
        "                                            WHERE CE.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO",
        "                                              AND CE.SEQUENCIAL_ROMANEIO_REENTREGA = R.SEQUENCIAL_ROMANEIO",
        "                                              AND CE.SITUACAO = 'F'))",
        " ORDER BY NS.NOTA_SAIDA"});
    // The notes of the order's settlements, entry ('E') or outgoing ('S'), each arm giving the
    // note's sequence; a settlement still open shows only its issued notes.
    lista(Q_OrdemCompra, {
        "SELECT DECODE(NF.SITUACAO, 'P', 1, 'D', 1, 0) SEL, N.TIPO,",
        "       NVL(NE.NUMERO_NOTA, NS.NOTA_SAIDA) NUMERO_DOCUMENTO, NVL(NE.SERIE, NS.SERIE) SERIE,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,",
        "       NVL(F.RAZAO_SOCIAL, C.RAZAO_SOCIAL) NOME_CLIENTE, NVL(NE.DATA_EMISSAO, NS.DATA_EMISSAO) DATA_EMISSAO,",
        "       NVL(NE.VALOR_TOTAL, NS.VALOR_TOTAL) VALOR_TOTAL, NVL(NE.CODIGO_EMPRESA, NS.CODIGO_EMPRESA) CODIGO_EMPRESA,",
        colunasNota,
        "       N.ID_ACERTO",
        "  FROM (SELECT 'E' TIPO, AN.SEQUENCIAL_NOTA_ENTRADA SEQUENCIAL, A.ID_ACERTO, A.ENCERRADO",
        "          FROM TALVO_PEC.ACERTO A",
        "          JOIN TALVO_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO",
        "         WHERE A.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
        "           AND AN.TIPO_NOTA IN ('F', 'P')",
        "        UNION ALL",
        "        SELECT 'S', A.SEQ_NOTA_SAIDA_DEVOLUCAO, A.ID_ACERTO, A.ENCERRADO",
        "          FROM TALVO_PEC.ACERTO A",
        "         WHERE A.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
        "           AND A.SEQ_NOTA_SAIDA_DEVOLUCAO IS NOT NULL",
        "        UNION ALL",
        "        SELECT 'S', AC.SEQUENCIAL_NOTA_SAIDA, A.ID_ACERTO, A.ENCERRADO",
        "          FROM TALVO_PEC.ACERTO A",
        "          JOIN TALVO_PEC.ACERTO_NOTA_CANCELADA AC ON AC.ID_ACERTO = A.ID_ACERTO",
        "         WHERE A.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
        "           AND AC.SEQUENCIAL_NOTA_SAIDA IS NOT NULL",
        "        UNION ALL",
        "        SELECT 'E', A.SEQ_NOTA_ENTRADA_DEVOLUCAO, A.ID_ACERTO, A.ENCERRADO",
        "          FROM TALVO_PEC.ACERTO A",
        "         WHERE A.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
        "           AND A.SEQ_NOTA_ENTRADA_DEVOLUCAO IS NOT NULL",
        "        UNION ALL",
        "        SELECT 'E', NC.SEQUENCIAL_NOTA_ENTRADA, A.ID_ACERTO, A.ENCERRADO",
        "          FROM TALVO_PEC.ACERTO A",
        "          JOIN TALVO_PEC.ACERTO_NOTA_FISCAL AN ON AN.ID_ACERTO = A.ID_ACERTO AND AN.TIPO_NOTA = 'F'",
        "          JOIN TALVO_MAT.NOTA_ENTRADA NP ON NP.SEQUENCIAL_NOTA_ENTRADA = AN.SEQUENCIAL_NOTA_ENTRADA",
        "          JOIN TALVO_MAT.NOTA_ENTRADA NC ON NC.NOTA_COMPLEMENTO = NP.NUMERO_NOTA",
        "                                        AND NC.SERIE_COMPLEMENTO = NP.SERIE",
        "                                        AND NC.CODIGO_FORNECEDOR = NP.CODIGO_FORNECEDOR",
        "                                        AND NC.CODIGO_EMPRESA = NP.CODIGO_EMPRESA",
        "         WHERE A.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
        "        UNION ALL",
        "        SELECT 'E', AC.SEQUENCIAL_NOTA_ENTRADA, A.ID_ACERTO, A.ENCERRADO",
        "          FROM TALVO_PEC.ACERTO A",
        "          JOIN TALVO_PEC.ACERTO_NOTA_CANCELADA AC ON AC.ID_ACERTO = A.ID_ACERTO",
        "         WHERE A.ID_ORDEM_COMPRA_GADO = :id_ordem_compra_gado",
        "           AND AC.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL) N",
        "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON N.TIPO = 'E' AND NE.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON N.TIPO = 'S' AND NS.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = NVL(NE.ID_NOTA_FISCAL, NS.ID_NOTA_FISCAL)",
        "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
        " WHERE (N.ENCERRADO = 1 OR NF.SITUACAO IN ('A', 'C', 'G'))",
        " ORDER BY N.TIPO, NF.ID_NOTA_FISCAL"});
    // The CASE picks the contingency service by the company's state: SP is in the list and gives
    // SVC-AN, PR is not and gives SVC-RS. A company without a row in TALVO_NFE.PARAMETROS yields
    // no row at all, whereas missing finance parameters only make ENVIAR_EMAIL_BOLETO 0. Null
    // settings get defaults here, such as environment 2 and 50 days of notice.
    lista(Q_Parametros, {
        "SELECT P.EDOC_USUARIO, P.EDOC_HOST, P.EDOC_PORTA, P.EDOC_GRUPO, P.EDOC_SENHA, P.EDOC_SERIE_SCAN,",
        "       P.EDOC_MOTIVOS_CONTINGENCIA, P.EDOC_DELIMITADOR, TALVO.SO_NUMERO(E.CGC) CNPJ, P.IMPRESSORAS_EDOC,",
        "       P.VERSAO_CTE_MODAL,",
        "       CASE WHEN E.UF IN ('AC', 'AL', 'AP', 'DF', 'ES', 'MG', 'PB', 'RJ', 'RN', 'RO', 'RR', 'RS', 'SC',",
        "                          'SE', 'SP', 'TO') THEN 'SVC-AN' ELSE 'SVC-RS' END SVC,",
        "       NVL(P.QTD_DIAS_NOTIFICACAO, 50) QTD_DIAS_NOTIFICACAO, E.CIDADE, E.CODIGO_EMPRESA,",
        "       NVL(E.IDENTIFICACAO_AMBIENTE_NFE, 2) IDENTIFICACAO_AMBIENTE_NFE, P.ID_CSRT_RESP_TECNICO,",
        "       NVL(P.ENVIA_HASH_RESP_TECNICO, 0) ENVIA_HASH_RESP_TECNICO, NVL(P.ATIVA_CONTROLE_EPEC, 0) ATIVA_CONTROLE_EPEC,",
        "       NVL(P.CONTROLE_EPEC_INTERVALO, 0) CONTROLE_EPEC_INTERVALO, E.TIPO_PESSOA,",
        "       NVL(PF.ENVIAR_EMAIL_BOLETO, 0) ENVIAR_EMAIL_BOLETO",
        "  FROM TALVO_NFE.PARAMETROS P",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIN.PARAMETROS PF ON PF.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
        " WHERE P.CODIGO_EMPRESA = :codigo_empresa"});
    // UTILIZA_MONITORAMENTO_VIAGEM is narrowed here: it is 1 only when the flag is set and the
    // layout is R. Q_ValidaMonitoramentoInegracao returns the raw flag, and enviarNFe pairs that
    // with the layouts T and A. A company with flag 1 and layout T therefore reads 0 here and
    // takes the other integration.
    lista(Q_ParametrosVendas, {
        "SELECT CASE WHEN P.UTILIZA_MONITORAMENTO_VIAGEM = 1 AND P.LAYOUT_INTEGRACAO = 'R' THEN 1 ELSE 0 END",
        "       UTILIZA_MONITORAMENTO_VIAGEM, P.IMPRIME_RECIBO_PGTO_ENTREGA, P.UTILIZA_NFE, P.INTEGRA_SAFE_TRACE,",
        "       NVL(P.NAO_ENVIAR_TRANSP_OP_INTERMUN, 0) NAO_ENVIAR_TRANSP_OP_INTERMUN, P.ID_DOCUMENTO_TERMO_COMPROMISSO,",
        "       E.TIPO_PESSOA",
        "  FROM TALVO_VEN.PARAMETROS P",
        "  JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
        " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    // Reads the ids that selecionarNFe left under key 1, so it shows a new selection only after
    // being reopened. The entry note is joined only when there is no outgoing note, so the NVL
    // pairs draw on one of the two and never mix them. Rows come in order of creation, then series
    // and number.
    lista(Q_NFeSelecionada, {
        "SELECT NF.ID_NOTA_FISCAL, NVL(NS.SERIE, NE.SERIE) SERIE, NS.ESPECIE,",
        "       NVL(NS.NOTA_SAIDA, NE.NUMERO_NOTA) NUMERO_DOCUMENTO, NF.SITUACAO, NF.CHAVE_ACESSO, NF.FORMA_EMISSAO,",
        "       NF.TIPO_DOCUMENTO, NF.ORIGEM, NVL(NS.CODIGO_EMPRESA, NE.CODIGO_EMPRESA) CODIGO_EMPRESA,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_SITUACAO(NF.SITUACAO), 1, 100) SITUACAO_NOTA,",
        "       SUBSTR(TALVO_NFE.DESCRICAO_FORMA_EMISSAO(NF.FORMA_EMISSAO), 1, 100) MODO,",
        "       NVL(C.ID_ENTIDADE, F.ID_ENTIDADE) ID_ENTIDADE_DEST, NVL(C.RAZAO_SOCIAL, F.RAZAO_SOCIAL) NOME_DEST,",
        "       NS.SEQUENCIAL_NOTA_SAIDA SEQUENCIAL_NOTA,",
        "       E.RAZAO_SOCIAL NOME_EMPRESA, E.CIDADE || ' - ' || E.UF CIDADE, NS.SEQUENCIAL_PEDIDO,",
        "       TALVO_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA(NS.SEQUENCIAL_NOTA_SAIDA) LINHA_DIGITAVEL,",
        "       0 CTE_IMPORTADO_TERCEIRO, 0 ID_RECEPCAO_PRODUTO, 0 SEQUENCIAL_PEDIDO_DESTINO,",
        "       0 FINALIZADA_TRANFERENCIA_PEDIDO, 0 BOTAO_TRANFERENCIA_PEDIDO,",
        "       NVL(PV.NFE_TARJA_CANCELADA, 0) NFE_TARJA_CANCELADA, PV.IMPRIME_DOCUMENTO_PDF,",
        "       (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
        "           AND IP.MODO_EMBARQUE = 'L') QTD_ITENS_LEITOR,",
        "       (SELECT DECODE(MAX(PD.REENTREGA), 1, 'Sim', 'Não') FROM TALVO_VEN.PEDIDO PD",
        "         WHERE PD.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO) REENTREGA",
        "  FROM TALVO.CLAUSULA_IN CI",
        "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = CI.NUMERO",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL AND NS.ID_NOTA_FISCAL IS NULL",
        "  LEFT JOIN TALVO_FIS.EMPRESA E ON E.CODIGO_EMPRESA = NVL(NS.CODIGO_EMPRESA, NE.CODIGO_EMPRESA)",
        "  LEFT JOIN TALVO_VEN.PARAMETROS PV ON PV.CODIGO_EMPRESA = E.CODIGO_EMPRESA",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
        "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR",
        " WHERE CI.CHAVE = 1",
        " ORDER BY NF.CRIACAO_DATA, NVL(NS.SERIE, NE.SERIE), NS.ESPECIE, NVL(NS.NOTA_SAIDA, NE.NUMERO_NOTA)"});
    // DATA_CANCELAMENTO_NFE falls back to the database clock for a note that has no cancellation
    // date yet. Only the outgoing note is joined, so an entry note comes back with a null number
    // and series.
    lista(Q_cancelamento, {
        "SELECT NF.CHAVE_ACESSO, NF.ID_NOTA_FISCAL, NS.NOTA_SAIDA NUMERO_DOCUMENTO, NS.SERIE, NF.SITUACAO,",
        "       NF.JUSTIFICATIVA_CANCELAMENTO, NS.DATA_EMISSAO, NVL(NF.DATA_CANCELAMENTO, SYSDATE) DATA_CANCELAMENTO_NFE",
        "  FROM TALVO_NFE.NOTA_FISCAL NF",
        "  LEFT JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
        " WHERE NF.ID_NOTA_FISCAL = :id_nota_fiscal"});
    // TIPO names the arm a row came from and ID is the key in that arm's table, so an edited text
    // can be led back to its table. An arm whose parameter is null returns nothing, because a
    // comparison with null is not true.
    lista(Q_Observacoes, {
        "SELECT 'ne' TIPO, NE.OBSERVACOES_ADICIONAIS OBSERVACOES, NE.ID_NOTA_FISCAL ID",
        "  FROM TALVO_MAT.NOTA_ENTRADA NE",
        " WHERE NE.ID_NOTA_FISCAL = :id_nota_fiscal",
        "UNION ALL",
        "SELECT 'ns' TIPO, NS.OBSERVACOES_CORPO OBSERVACOES, NS.ID_NOTA_FISCAL ID",
        "  FROM TALVO_MAT.NOTA_SAIDA NS",
        " WHERE NS.ID_NOTA_FISCAL = :id_nota_fiscal",
        "UNION ALL",
        "SELECT 'ct' TIPO, C.OBSERVACOES_GERAIS OBSERVACOES, C.ID_CTE ID",
        "  FROM TALVO_FIS.CTE C",
        " WHERE C.ID_CTE = :id_cte",
        "UNION ALL",
        "SELECT 'mdf' TIPO, M.INFORMACAO_COMPLEMENTAR OBSERVACOES, M.ID_MDFE ID",
        "  FROM TALVO_FIS.MDFE M",
        " WHERE M.ID_MDFE = :id_mdfe"});
    // A union has no single table to post to, so edits are held in the cache.
    Q_Observacoes.SetCachedUpdates(true);
    // Only addresses of type FA are taken. The GROUP BY names each selected column and so acts as
    // a DISTINCT.
    lista(Q_email, {
        "SELECT ID_ENTIDADE, EMAIL, TIPO_MAIL, ID_ENTIDADE_EMAIL ID_CLIENTE_MAIL",
        "  FROM TALVO_VEN.ENTIDADE_EMAIL",
        " WHERE ID_ENTIDADE = :ID_ENTIDADE",
        "   AND TIPO_MAIL = 'FA'",
        " GROUP BY ID_ENTIDADE, EMAIL, TIPO_MAIL, ID_ENTIDADE_EMAIL"});
}

// Goes by which list is open and has rows, not by the active tab. The order of the array decides
// when several qualify: with rows in both Q_NFe and Q_Romaneio, Q_NFe is returned. The result is
// null when no list has rows, and callers have to test for that.
Query* TF_eDoc::consultaAtual()
{
    for (Query* lista : {&Q_NFe, &Q_Romaneio, &Q_OrdemCompra, &Q_Cte, &Q_Viagem, &Q_NFSe, &Q_MDFe, &Q_NotasDestinadas})
        if (lista->Active() && !lista->IsEmpty())
            return lista;
    return nullptr;
}

// Takes the company from the current row of consultaAtual, so the list must be opened first.
// Without such a row a null is bound, which matches no company, and both parameter queries open
// empty. The two integration flags are kept in members, where FormShow and enviarNFe read them.
void TF_eDoc::AbreParametros()
{
    Query* atual = consultaAtual();
    const Variant empresa = atual ? atual->FieldByName("CODIGO_EMPRESA").AsVariant() : Variant::Null();
    Q_Parametros.Close();
    Q_Parametros.ParamByName("codigo_empresa").SetValue(empresa);
    Q_Parametros.Open();
    Q_ParametrosVendas.Close();
    Q_ParametrosVendas.ParamByName("CODIGO_EMPRESA").SetValue(empresa);
    Q_ParametrosVendas.Open();
    utilizaSistemaMonitoramento = Q_ParametrosVendas.FieldByName("UTILIZA_MONITORAMENTO_VIAGEM").AsInteger() == 1;
    utilizaIntegracaoSafeTrace = Q_ParametrosVendas.FieldByName("INTEGRA_SAFE_TRACE").AsInteger() == 1;
}

// Reads the row that AbreParametros left open, so it means something only after that call.
bool TF_eDoc::UtilizaNFe()
{
    return Q_ParametrosVendas.FieldByName("UTILIZA_NFE").AsInteger() == 1;
}

// Leaves exactly one tab visible. Other methods rely on this and test TabVisible to learn which
// kind of document the console was opened for, so showing a second tab would change their choices
// too.
void TF_eDoc::MostraPagina(TabSheet* Pagina)
{
    for (TabSheet* p : PageControl1->Pages())
        p->TabVisible = p == Pagina;
    PageControl1->SetActivePage(Pagina);
}

// The manager panel with the client set up, or the print-only panel.
void TF_eDoc::PreparaPainelManager(bool Utiliza, int Altura)
{
    Panel1->Visible = Utiliza;
    pnlVerificaCertificado->Visible = Utiliza;
    Pnl_Impressao->Visible = !Utiliza;
    if (!Utiliza) {
        // Panel1 is built 80 high, so the print-only form is 607 - 80 = 527 tall and Altura is not
        // used. Returning here also skips the setup of the manager client, which this mode does
        // without.
        Height = 607 - Panel1->Height;
        BtnCancelaFormulario->Enabled = false;
        return;
    }
    prepararManagerNFe();
    Height = Altura;
}

// The manager client without a CNPJ, the certificate's expiry for NF-e and the contingency reasons.
void TF_eDoc::prepararManagerNFe()
{
    setarParametrosEDoc();
    VerificaVencimentoCertificado("nfe");
    carregarMotivosContingencia(Q_Parametros.FieldByName("EDOC_MOTIVOS_CONTINGENCIA").AsString());
}

// Opens the console on one note and returns its state as it stands when the window closes.
// Received documents take a display road of their own, and a note that is not found gives a
// warning and a default result.
TNFe TF_eDoc::gerenciarNFe(int id_nota_fiscal)
{
    TNFe resultado;
    // The destructor clears the flag on each way out, whether an early return or an exception, so
    // it cannot outlast this note.
    struct Limpa {
        TF_eDoc& f;
        ~Limpa() { f.V_ExistGuiaRecolhimento = false; }
    } limpa{*this};
    MostraPagina(TabSheetNFe);
    btnExportaRomaneioExcel->Visible = false;
    btnComprovante->Visible = true;
    Panel4->Visible = false;
    Q_NFe.Close();
    Q_NFe.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota_fiscal));
    Q_NFe.Open();
    Q_NotasDestinadas.Close();
    // Closed above in either case and reopened only for this identifier, so rows of an earlier
    // note cannot be picked up by consultaAtual.
    if (vIdentificador == kNotaEntradaNovo) {
        Q_NotasDestinadas.ParamByName("id_nota_fiscal").SetValue(Variant(id_nota_fiscal));
        Q_NotasDestinadas.Open();
    }
    // Comes after both lists are opened: if Q_NFe is empty, consultaAtual can still take the
    // company from Q_NotasDestinadas.
    AbreParametros();
    // Called after the modal loop on the normal road, so that it reads the list as the user's work
    // left it. An empty list gives empty texts for the state and its description.
    const auto preencheResultado = [&] {
        resultado.id_nota = Q_NFe.FieldByName("ID_NOTA_FISCAL").AsInteger();
        resultado.situacao = Q_NFe.IsEmpty() ? std::string() : Q_NFe.FieldByName("SITUACAO").AsString();
        resultado.descricao_situacao = Q_NFe.IsEmpty() ? std::string() : Q_NFe.FieldByName("SITUACAO_NOTA").AsString();
    };
    // Tested before the check for an empty list, because a received document must not end in the
    // warning about the company's own documents.
    if (documentoRecebido()) {
        mostrarDocumentoRecebido();
        preencheResultado();
        return resultado;
    }
    if (Q_NFe.IsEmpty()) {
        MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", MsgDlgType::Warning, mbOK);
        return resultado;
    }
    GroupCancelamento->Visible = Q_NFe.FieldByName("SITUACAO").AsString() == "C";
    PreparaPainelManager(UtilizaNFe(), 605);
    V_ExistGuiaRecolhimento = false;
    // Only notes of origin FE are looked up in the settlements; for the others the flag stays
    // false.
    if (Q_NFe.FieldByName("ORIGEM").AsString() == "FE")
        V_ExistGuiaRecolhimento = guiaRecolhimentoAcerto();
    ShowModal();
    preencheResultado();
    return resultado;
}

// The collection guide of the cattle purchase order whose settlement holds the note.
bool TF_eDoc::guiaRecolhimentoAcerto()
{
    // Goes from the entry note to its settlement and from there to the purchase order. A note
    // outside any settlement yields null, and the && then skips the second lookup.
    const Variant ordem = U_TALVO::PrimeiroValor({"SELECT A.ID_ORDEM_COMPRA_GADO",
                                                  "  FROM TALVO_PEC.ACERTO_NOTA_FISCAL ANF",
                                                  "  JOIN TALVO_PEC.ACERTO A ON A.ID_ACERTO = ANF.ID_ACERTO",
                                                  " WHERE ANF.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA"},
                                                 {{"SEQUENCIAL_NOTA", Q_NFe.FieldByName("SEQUENCIAL_NOTA").AsVariant()}});
    return !ordem.IsNull() && existeGuiaRecolhimento(ordem.AsFloat(), Q_NFe.FieldByName("CODIGO_EMPRESA").AsVariant());
}

// Lists the notes of one cattle purchase order for ticking. Unlike the other two entries it goes
// straight to the manager setup, without choosing between the manager and the print-only panel.
void TF_eDoc::gerenciarOrdemCompra(int id_ordem_compra)
{
    // Both flags describe this order alone, so they are dropped on each way out, including the
    // early return for an empty list and an exception.
    struct Limpa {
        TF_eDoc& f;
        ~Limpa()
        {
            f.V_ValidaSigSifApuracaoFechamentoAbate = false;
            f.V_ExistGuiaRecolhimento = false;
        }
    } limpa{*this};
    MostraPagina(TabSheetOrdemCompra);
    btnExportaRomaneioExcel->Visible = false;
    btnComprovante->Visible = false;
    // The last column is the note id that CriaControles added to this grid.
    GridOrdemCompra->Columns.back().Visible = false;
    Q_OrdemCompra.Close();
    Q_OrdemCompra.ParamByName("id_ordem_compra_gado").SetValue(Variant(id_ordem_compra));
    Q_OrdemCompra.Open();
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    Panel4->Visible = true;
    if (Q_OrdemCompra.IsEmpty()) {
        MessageDlg("Nenhum documento eletrônico (Próprio) a ser gerenciado", MsgDlgType::Warning, mbOK);
        return;
    }
    prepararManagerNFe();
    // Worked out before ShowModal, so that both answers are in place while the form is in use. The
    // company comes from the list's current row, which exists because the empty case has already
    // returned.
    V_ValidaSigSifApuracaoFechamentoAbate = possuiApuracaoSigSifFechada(id_ordem_compra);
    V_ExistGuiaRecolhimento =
        existeGuiaRecolhimento(id_ordem_compra, Q_OrdemCompra.FieldByName("CODIGO_EMPRESA").AsVariant());
    ShowModal();
    if (Q_OrdemCompra.Active() && !Q_OrdemCompra.IsEmpty())
        Q_OrdemCompra.Edit();
    montarModosNFe();
}

// Expects the caller to have put the romaneio ids under key 14, since Q_Romaneio takes no
// parameters. If they match no notes it returns without a message and without showing the form.
void TF_eDoc::gerenciarRomaneio()
{
    // Key 14 may be cleared only at the end: MarcaTodos closes and reopens Q_Romaneio while the
    // form is shown, and without the ids the list would come back empty.
    struct Limpa {
        TF_eDoc& f;
        ~Limpa()
        {
            U_TALVO::LimpaClausulaIn(14);
            U_TALVO::FechaConsultasFormulario(f);
        }
    } limpa{*this};
    MostraPagina(TabSheetRomaneio);
    btnExportaRomaneioExcel->Visible = true;
    btnComprovante->Visible = true;
    Q_Romaneio.Close();
    Q_Romaneio.Open();
    Panel4->Visible = true;
    AbreParametros();
    if (Q_Romaneio.IsEmpty())
        return;
    PreparaPainelManager(UtilizaNFe(), 600);
    // Several romaneios can be listed together; the trip and its MDF-e are checked here for that
    // of the first row only.
    Q_Romaneio.First();
    const int romaneio = Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger();
    verificarViagemRomaneio(romaneio);
    verificarMDFeViagem(romaneio, 0);
    ShowModal();
    if (Q_Romaneio.Active() && !Q_Romaneio.IsEmpty())
        Q_Romaneio.Edit();
    montarModosNFe();
}

// Gives the members their starting values. The billing date is cleared here, and the romaneio hook
// fills it from its argument once the form exists.
void TF_eDoc::FormCreate(Component* Sender)
{
    TF_Single_Form5::FormCreate(Sender);
    // Copies the SQL as it stands at creation, so later changes to the query leave this text
    // untouched.
    FSQLPlugBoleto = Q_ParametrosPlugBoleto.SQL().Text();
    FSemControle = false;
    vParametroDataFaturamento = 0;
    vDataFaturamento.clear();
    V_ValidaSigSifApuracaoFechamentoAbate = false;
    V_ExistGuiaRecolhimento = false;
    // The console's entry for received documents shows the tab again.
    TabSheetDFe->TabVisible = false;
}

// Runs when an entry point calls ShowModal, by which time the visible tab, the list and the
// parameter flags are set. The buttons are chosen from that state, so a new entry point must
// prepare it before showing the form.
void TF_eDoc::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    pnlAlerta->Visible = false;
    pnlAlerta->Enabled = false;
    carregarPreferenciaImpressora();
    lerModoEmissao();
    // A received document leaves here, so the choices of buttons below apply only to the company's
    // own documents.
    if (documentoRecebido()) {
        GroupBoxEdoc->Visible = false;
        return;
    }
    // The && chain tests the tab and the open, filled list before reading any field. The button
    // needs a single note of origin A in state A.
    btnCertificados->Visible = TabSheetNFe->TabVisible && Q_NFe.Active() && !Q_NFe.IsEmpty() &&
                               Q_NFe.FieldByName("ORIGEM").AsString() == "A" &&
                               Q_NFe.FieldByName("SITUACAO").AsString() == "A";
    btnDocumentos->Visible = TabSheetNFe->TabVisible || TabSheetRomaneio->TabVisible || TabSheetViagem->TabVisible ||
                             TabSheetCTe->TabVisible || TabSheetNFSe->TabVisible;
    btnTermoCompromisso->Visible = TabSheetRomaneio->TabVisible;
    btnImprimeNota->Enabled = true;
    BtnMonitoramento->Visible = utilizaSistemaMonitoramento;
    MostraContingencia();
}

// Adds a line to the progress box and brings the window up to date. An empty text serves as a
// spacer line and never opens the dialog; testing it first also spares the configuration lookup.
void TF_eDoc::exibirLog(const std::string& texto, TColor cor)
{
    RichProgresso->AddLine(texto, cor, cor != clBlack);
    if (RichProgresso->CanFocus())
        RichProgresso->SetFocus();
    if (!texto.empty() && U_TALVO::LeConfiguracao("CODIGO_PAIS_EMPRESA").AsString() == "5860")
        MessageDlg("Ocorreu um erro ao tentar executar o processo solicitado. Segue abaixo o erro retornado.\r" + texto,
                   MsgDlgType::Warning, mbOK);
    // Lets the window repaint during a long send. It also delivers waiting clicks, which is why
    // btnEnviaClick disables the buttons before the work begins: otherwise a second click could
    // start another send inside the first.
    App().ProcessMessages();
}

// Handles two groups of buttons. With (false, false) all of them are off, with (false, true) only
// the second group stays usable, and with habilitar true both groups are on whatever manterExtras
// says.
void TF_eDoc::habilitarBotoes(bool habilitar, bool manterExtras)
{
    for (Control* b : std::initializer_list<Control*>{btnEnvia, btnResolve, btnCancela, btnImprime, btnPreview,
                                                      btnReenvia, btnExportaXML, btnInutiliza, btnEncerra,
                                                      btnAtualizaStatus})
        b->Enabled = habilitar;
    for (Control* b : std::initializer_list<Control*>{btnObservacoesRomaneio, btnDocumentos, btnTermoCompromisso,
                                                      btnObservacoesCompraGado, btnComprovante})
        b->Enabled = habilitar || manterExtras;
}

// Uses FindField and tests the result, so the handler can serve a query that has no VALOR_TOTAL.
// The format groups thousands and always shows two decimals.
void TF_eDoc::Q_NFeAfterOpen(platform::db::Dataset& DataSet)
{
    if (auto* total = DataSet.FindField("VALOR_TOTAL"))
        total->DisplayFormat = "#,0.00";
}

void TF_eDoc::Q_NFSeAfterOpen(platform::db::Dataset& DataSet)
{
    Q_NFeAfterOpen(DataSet);
}

// The first manifest is the one whose trip the entry point loads; scrolling to another loads its own.
void TF_eDoc::Q_RomaneioAfterOpen(platform::db::Dataset& DataSet)
{
    Q_NFeAfterOpen(DataSet);
    // FieldByName is enough here, as the SELECT of Q_Romaneio always carries the column. Weights
    // show three decimals.
    DataSet.FieldByName("PESO_BRUTO").DisplayFormat = "#,0.000";
    // Runs on each open, so the reopening in MarcaTodos sets this back to the value of the first
    // row.
    v_sequencial_romaneio_selecionado = DataSet.FieldByName("SEQUENCIAL_ROMANEIO").AsInteger();
}

// Turns the chosen mode into a code and its name. Position 1 is tested before any text, and a text
// that matches nothing falls back to code 1, Normal. verificaSelecaoEnvio treats a code other than
// 1 as contingency and then demands a reason, so EPEC (4) needs one and Normal does not.
TFormaEmissao TF_eDoc::lerFormaEmissaoNFe()
{
    const std::string modo = comboModo->Text();
    if (comboModo->ItemIndex() == 1)
        return {5, "FS-DA"};
    if (modo == "SVC-AN")
        return {6, "SVC-AN"};
    if (modo == "SVC-RS")
        return {7, "SVC-RS"};
    if (modo == "EPEC")
        return {4, "EPEC"};
    return {1, "Normal"};
}

// The notes of the page in use under key 1; an NFS-e's receivable title under key 10.
Query& TF_eDoc::selecionarNFe()
{
    // Both keys are emptied first, so ids of an earlier selection cannot slip into this one. If
    // the list is closed or empty, or the tab is none of those below, key 1 stays empty and the
    // returned query has no rows.
    U_TALVO::LimpaClausulaIn(1);
    U_TALVO::LimpaClausulaIn(10);
    TabSheet* ativa = PageControl1->ActivePage();
    if (ativa == TabSheetNFe) {
        // This tab has no ticking: the current row is the selection, whatever SEL holds. The
        // romaneio and purchase order tabs go by the ticks.
        if (Q_NFe.Active() && !Q_NFe.IsEmpty())
            U_TALVO::InsereClausulaIn(1, Variant(Q_NFe.FieldByName("ID_NOTA_FISCAL").AsFloat()));
    } else if (abaNFSeAtiva()) {
        if (Q_NFSe.Active() && !Q_NFSe.IsEmpty()) {
            U_TALVO::InsereClausulaIn(1, Variant(Q_NFSe.FieldByName("ID_NOTA_FISCAL").AsFloat()));
            if (!Q_NFSe.FieldByName("SEQUENCIAL_TITULO_RECEBER").IsNull())
                U_TALVO::InsereClausulaIn(10, Variant(Q_NFSe.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat()));
        }
    } else if (ativa == TabSheetRomaneio) {
        selecionarNotasRomaneio();
    } else if (ativa == TabSheetOrdemCompra) {
        selecionarNotasOrdemCompra();
    }
    // Reopened on each call because the rows under key 1 have changed. The result is a reference
    // to the shared member, so a reference kept from an earlier call now shows the new selection.
    Q_NFeSelecionada.Close();
    Q_NFeSelecionada.Open();
    return Q_NFeSelecionada;
}

namespace {

// Every ticked row of a list, in its order, the current row kept.
void CadaMarcada(Query& Lista, const std::function<void()>& Passo)
{
    if (!Lista.Active())
        return;
    // Passo is called with the list standing on the ticked row and must neither move nor close it,
    // or the loop and this bookmark lose their place. Controls are disabled meanwhile so that the
    // grid does not scroll along.
    const auto marca = Lista.GetBookmark();
    Lista.DisableControls();
    for (Lista.First(); !Lista.Eof(); Lista.Next())
        if (Lista.FieldByName("SEL").AsInteger() == 1)
            Passo();
    Lista.GotoBookmark(marca);
    Lista.EnableControls();
}

}

void TF_eDoc::selecionarNotasOrdemCompra()
{
    CadaMarcada(Q_OrdemCompra,
                [this] { U_TALVO::InsereClausulaIn(1, Variant(Q_OrdemCompra.FieldByName("ID_NOTA_FISCAL").AsFloat())); });
}

// Also counts the ticked rows whose order is a re-delivery.
void TF_eDoc::selecionarNotasRomaneio()
{
    // Starts from zero each time, because a single send calls selecionarNFe several times and the
    // counts would add up.
    V_QtdeReentradaSelecionado = 0;
    CadaMarcada(Q_Romaneio, [this] {
        U_TALVO::InsereClausulaIn(1, Variant(Q_Romaneio.FieldByName("ID_NOTA_FISCAL").AsFloat()));
        // Sim is the text that the DECODE in Q_Romaneio gives for REENTREGA = 1, so the two must
        // change together.
        if (Q_Romaneio.FieldByName("REENTREGA").AsString() == "Sim")
            ++V_QtdeReentradaSelecionado;
    });
}

// Checks the selection for a send when Operacao is E and for a resolve otherwise. It looks at
// Q_NFeSelecionada and key 1, so selecionarNFe must have run just before. Most failures only clear
// the result and let the remaining checks run, so one attempt can show more than one warning.
bool TF_eDoc::verificaSelecaoEnvio(const std::string& Operacao)
{
    bool resultado = true;
    if (Q_NFeSelecionada.IsEmpty()) {
        MessageDlg("Atenção! Selecione uma nota para prosseguir! ", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    // Exactly 50 notes pass and 51 are refused. This check returns at once, without the ones
    // below.
    if (Operacao == "E" && Q_NFeSelecionada.RecordCount() > 50) {
        MessageDlg("Atenção! Envio não permitido, selecione no máximo 50 NFe´s", MsgDlgType::Warning, mbOK);
        return false;
    }
    // Counts the selected notes that are not in the state required: D for a send, P for a resolve.
    // NVL turns a missing state into a blank, since null <> 'D' is not true in SQL and such a note
    // would otherwise go uncounted.
    const auto fora = U_TALVO::AbreConsulta(
        std::string("SELECT COUNT(*) FROM TALVO.CLAUSULA_IN CI JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = "
                    "CI.NUMERO WHERE CI.CHAVE = 1 AND NVL(NF.SITUACAO, ' ') <> '") +
        (Operacao == "E" ? "D" : "P") + "'");
    if (fora->Fields()[0].AsInteger() > 0) {
        MessageDlg(Operacao == "E" ? "Atenção! Somente é permitido enviar NFe em Digitação!\rUtilize o botão resolver "
                                     "caso tenha NFe em Processamento."
                                   : "Atenção! Somente é permitido resolver NFe em Processamento!\rUtilize o botão "
                                     "enviar caso tenha NFe em Digitação.",
                   MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    // The reason is trimmed first, so one made only of blanks counts as missing.
    if (Operacao == "E" && lerFormaEmissaoNFe().codigo != 1 && platform::text::Trim(lerMotivoContingencia()).empty()) {
        MessageDlg("Atenção! Informe o motivo da Contingência para prosseguir! ", MsgDlgType::Warning, mbOK);
        resultado = false;
    }
    return resultado;
}

// Checks the billing date, then the control flag, and only then starts the send. Abort leaves by
// an exception before any button has been disabled, so there is nothing to restore.
void TF_eDoc::btnEnviaClick(Component*)
{
    revalidarDataFaturamento();
    if (FSemControle) {
        MessageDlg("Atenção! \"Não poder ser efetuado o Envio do Documento Fiscal\"! Processo sem Controle.",
                   MsgDlgType::Warning, mbOK);
        Abort();
    }
    {
        // The inner block ends before the transport and dispatch steps, so the buttons are already
        // back when those run. The destructor restores them even if enviarFacade throws.
        habilitarBotoes(false, false);
        struct Reabilita {
            TF_eDoc& f;
            ~Reabilita() { f.habilitarBotoes(true, false); }
        } reabilita{*this};
        enviarFacade();
    }
    if (PageControl1->ActivePage() == TabSheetRomaneio) {
        // Each step gets a freshly built selection, so it works on the notes and states as the
        // previous one left them.
        Executa(PassosEnvio().EnviarEmailTransportadora, *this, selecionarNFe());
        Executa(PassosEnvio().enviarArquivoExpedicao, *this, selecionarNFe());
    }
}

// Steps 2-9 of the send road; an error of any of them is logged in red after the list is
// refreshed, and the states written so far stay.
void TF_eDoc::enviarNFe(Query& Selecao)
{
    // Nothing has been sent or logged at this point, so a refused selection leaves the progress
    // box as it was.
    if (!verificaSelecaoEnvio("E"))
        return;
    // The visible tab tells whether this is a romaneio; the steps for SupplierPay and cards run
    // only then.
    const bool romaneio = TabSheetRomaneio->TabVisible;
    try {
        RichProgresso->Clear();
        if (romaneio) {
            // The authorisations are checked before any note goes out, and the invoicing and the
            // capture follow the batch. An exception from either check jumps to the handler below,
            // so the batch is not sent.
            Executa(PassosEnvio().validarPreAutorizacoesSupplierPay, *this, Selecao);
            Executa(PassosEnvio().verificarPreAutorizacaoCartao, *this, Selecao);
        }
        enviarLoteNFe(Selecao);
        if (romaneio) {
            Executa(PassosEnvio().enviarFaturamentoSupplierPay, *this, Selecao);
            Executa(PassosEnvio().capturarTransacoesCartao, *this, Selecao);
        }
        exibirLog("", clBlack);
        // The selection is built again because the batch may have changed the states, and the
        // steps below need the new ones.
        Query& selecao = selecionarNFe();
        Executa(PassosEnvio().gerarBoletosNotas, *this, selecao);
        Executa(PassosEnvio().valePallet, *this, selecao);
        remarcarSelecao(selecao);
        if (utilizaSistemaMonitoramento)
            Executa(PassosEnvio().enviarXMLMonitoramentoViagem, *this, selecao);
        if (utilizaIntegracaoSafeTrace)
            Executa(PassosEnvio().enviarXMLSafeTrace, *this, selecao);
        // Opened anew for each send, with the company of the active list.
        Q_ValidaMonitoramentoInegracao.Close();
        Q_ValidaMonitoramentoInegracao.ParamByName("CODIGO_EMPRESA").SetValue(Variant(empresaListaAtiva()));
        Q_ValidaMonitoramentoInegracao.Open();
        // Covers the layouts T and A. Layout R is served by the step above, through
        // utilizaSistemaMonitoramento, so one company does not take both roads.
        const bool integra = !Q_ValidaMonitoramentoInegracao.IsEmpty() &&
                             Q_ValidaMonitoramentoInegracao.FieldByName("UTILIZA_MONITORAMENTO_VIAGEM").AsInteger() == 1 &&
                             (Q_ValidaMonitoramentoInegracao.FieldByName("LAYOUT_INTEGRACAO").AsString() == "T" ||
                              Q_ValidaMonitoramentoInegracao.FieldByName("LAYOUT_INTEGRACAO").AsString() == "A");
        // Closed before the step runs, since integra already holds all that is needed from it.
        Q_ValidaMonitoramentoInegracao.Close();
        if (integra)
            Executa(PassosEnvio().enviarIntegracaoMonitoramento, *this, selecao);
    } catch (const EAbort&) {
        // Caught ahead of the general handler, so that a deliberate abort passes on to the caller
        // and is not logged in red as a failure.
        throw;
    } catch (const std::exception& e) {
        remarcarSelecao(selecionarNFe());
        exibirLog("", clRed);
        exibirLog(e.what(), clRed);
    }
}

void TF_eDoc::btnReenviaClick(Component*)
{
    // The two steps after it are the same ones that follow a send, and again only for a romaneio.
    reenviarEmailFacade();
    if (TabSheetRomaneio->TabVisible) {
        Executa(PassosEnvio().EnviarEmailTransportadora, *this, selecionarNFe());
        Executa(PassosEnvio().enviarArquivoExpedicao, *this, selecionarNFe());
    }
}

// Posts one request for each registered address of the recipient. An exception ends the loop, so
// the addresses after the failing one are not tried; it is logged here and not passed on, so the
// caller cannot tell from an exception that a mail failed.
void TF_eDoc::enviarEmailNFe(const std::string& chave, const std::string& destinatario, const std::string& numero,
                             double id_entidade)
{
    try {
        exibirLog("Configurando envio de email...", clBlack);
        exibirLog("Carregando parâmetros...", clBlack);
        Q_email.Close();
        Q_email.ParamByName("ID_ENTIDADE").SetValue(Variant(id_entidade));
        Q_email.Open();
        // A recipient without an address is logged in red and ends the method normally, without an
        // exception.
        if (Q_email.IsEmpty()) {
            exibirLog("Não  existe email cadastrado para destinatário: " + destinatario + ", nota :" + numero, clRed);
            return;
        }
        for (Q_email.First(); !Q_email.Eof(); Q_email.Next()) {
            // The name=value entries are put together into one text and encoded as a whole, so
            // accents and line breaks survive the request.
            const std::string campos = U_eDoc::TextoLista({
                "EmailDestinatario=" + Q_email.FieldByName("EMAIL").AsString(), "ChaveNota=" + chave, "EmailCCo=",
                "EmailCC=", "Assunto=NOTA FISCAL ELETRÔNICA : " + numero,
                "Texto=Segue em anexo o XML e o PDF da Nota Fiscal Eletrônica", "AnexaPDF=1"});
            exibirLog("Enviando email...", clBlack);
            const std::string resposta =
                ManagerPost("/ManagerAPIWeb/nfe/email", {U_CodificaTextoURL::CodificaTextoURL(campos)});
            exibirLog("Recuperando retorno...", clBlack);
            // Has to come before the green line, so that a reply it rejects with an exception is
            // never reported as a success.
            validaException(resposta);
            // Drops the OK, marker, so that the log shows only the message that follows it.
            exibirLog(U_TALVO::SubstituiTexto(resposta, "OK,", "") + "! Nota: " + numero + " ! Destinatário :" +
                          destinatario,
                      clGreen);
        }
    } catch (const std::exception& e) {
        // The failure may come while the buttons are off, so both groups are switched on again
        // before the error is shown.
        habilitarBotoes(true, true);
        exibirLog(e.what(), clRed);
    }
}

// The list of the page shown, among the pages whose selection buttons are these.
Query* TF_eDoc::listaSelecao()
{
    // A tab that is not in this table gives null, and the three selection buttons then do nothing.
    const std::pair<TabSheet*, Query*> paginas[] = {
        {TabSheetOrdemCompra, &Q_OrdemCompra}, {TabSheetRomaneio, &Q_Romaneio}, {TabSheetViagem, &Q_Viagem},
        {TabSheetCTe, &Q_Cte}};
    for (const auto& [pagina, lista] : paginas)
        if (PageControl1->ActivePage() == pagina)
            return lista;
    return nullptr;
}

// Ticks or clears the whole list, according to Sel.
void TF_eDoc::MarcaTodos(int Sel)
{
    Query* lista = listaSelecao();
    if (!lista)
        return;
    const bool romaneio = lista == &Q_Romaneio;
    // Reopening first drops the local ticks and brings the current states from the database; the
    // loop then writes each row.
    lista->Close();
    lista->Open();
    bool primeiros50 = false;
    // Offers the limit that verificaSelecaoEnvio sets for a send. With 80 notes and Yes, rows 0 to
    // 49 are ticked and rows 50 to 79 cleared; with No, all 80 are ticked and a send of them would
    // be refused. Clearing the ticks never asks.
    if (romaneio && Sel == 1 && lista->RecordCount() > 50)
        primeiros50 =
            MessageBox("Deseja selecionar apenas as 50 primeiras NFe´s ?", "Atenção", MB_YESNO | MB_ICONQUESTION) == IDYES;
    lista->DisableControls();
    int linha = 0;
    for (lista->First(); !lista->Eof(); lista->Next(), ++linha) {
        lista->Edit();
        lista->FieldByName("SEL").SetValue(Variant(primeiros50 && linha >= 50 ? 0 : Sel));
        lista->Post();
    }
    lista->First();
    lista->EnableControls();
}

void TF_eDoc::b_SelecionarTodosClick(Component*) { MarcaTodos(1); }

void TF_eDoc::b_DesmarcarTodosClick(Component*) { MarcaTodos(0); }

// Does not reopen the list, unlike MarcaTodos, because it needs the ticks as they stand. A value
// other than 1 counts as not ticked and becomes 1.
void TF_eDoc::b_InverterSelecaoClick(Component*)
{
    Query* lista = listaSelecao();
    if (!lista)
        return;
    lista->DisableControls();
    for (lista->First(); !lista->Eof(); lista->Next()) {
        lista->Edit();
        lista->FieldByName("SEL").SetValue(Variant(lista->FieldByName("SEL").AsInteger() == 1 ? 0 : 1));
        lista->Post();
    }
    lista->First();
    lista->EnableControls();
}

// The billing console reaches the console through its hooks.
namespace {

// The lambda is called where it is defined, so the hook is installed while the program's static
// objects are initialised. The constant exists only to trigger that.
const bool kGanchosInstalados = [] {
    GerenciarRomaneioEDoc = [](Component* AOwner, const ControleDataEDoc& Controle) {
        F_eDoc = Create<TF_eDoc>(AOwner);
        const Owned<TF_eDoc> console(F_eDoc.get());
        // Set after the creation, which clears the billing date, and before gerenciarRomaneio,
        // which runs the form until it is closed.
        console->vParametroDataFaturamento = Controle.vParametroDataFaturamento;
        console->vDataFaturamento = Controle.vDataFaturamento;
        console->vCodigoEmpresa = Controle.vCodigoEmpresa;
        console->gerenciarRomaneio();
    };
    return true;
}();

}

// The host's own window opens the console on one note or on a cattle purchase order.
#define TALVO_EXPORT extern "C" __attribute__((visibility("default")))

// Has C linkage and default visibility, so the host can find it by its plain name. The id arrives
// as a double and the cast drops any fraction, so it must be a whole number within the range of
// int. The result of gerenciarNFe is not handed back to the host.
TALVO_EXPORT void GerenciarNFe(double IdNotaFiscal)
{
    F_eDoc = Create<TF_eDoc>(nullptr);
    const Owned<TF_eDoc> console(F_eDoc.get());
    console->gerenciarNFe(static_cast<int>(IdNotaFiscal));
}

// Follows the same conventions as GerenciarNFe, with the id of a cattle purchase order. The
// console has no owner component, so its lifetime rests with the local Owned.
TALVO_EXPORT void GerenciarOrdemCompra(double IdOrdemCompra)
{
    F_eDoc = Create<TF_eDoc>(nullptr);
    const Owned<TF_eDoc> console(F_eDoc.get());
    console->gerenciarOrdemCompra(static_cast<int>(IdOrdemCompra));
}
