/*
 * Builds and runs the billing console: a form whose tabs list romaneios and MDF-e manifests by
 * company, period and status ticks, next to an optional panel that controls the billing date. The
 * constructor creates the controls, loads the SQL into the queries and wires the events;
 * FormCreate and FormShow then open the company data and apply its parameters. Searches pass
 * through b_executaClick, which picks the query by the active tab. The combo, the current
 * Q_Empresa row, Q_Parametros and the field empresa are shared state, so a company change must
 * refresh them before anything reads them. executa_faturamento creates the console and keeps the
 * global references right.
 */
#include "billing/U_Faturamento.h"

#include "billing/U_Faturamento_Acoes.h"
#include "billing/U_Faturamento_Consultas.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/text/DateFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

// These references point at the console and its two helper forms most recently created. FormCreate
// fills the two form references, FormDestroy clears them, and executa_faturamento puts earlier
// values back after a modal console closes.
ComponentRef<TF_Faturamento> F_Faturamento;
ComponentRef<Form> F_Nota_Faturada;
ComponentRef<Form> F_Faturamento_Impressao_Parametros;
// constinit makes the compiler reject a hook that would need run-time initialisation, so a hook
// can be assigned during the static initialisation of another unit without depending on the order
// of units. A hook may be empty: FormCreate skips the form it would create, and ExibeNotasPainel
// throws.
constinit platform::component::Hook<Form*(Component*)> CriaNotaFaturada;
constinit platform::component::Hook<Form*(Component*)> CriaFaturamentoImpressaoParametros;
constinit platform::component::Hook<void(TF_Faturamento&, const std::string&)> MostraDocumentosInconsistentes;
constinit platform::component::Hook<Form*(Component*)> CriaDistribuicaoZidovuve;
constinit platform::component::Hook<Form*(Component*)> CriaDistribuicaoZidovuvePeso;
constinit platform::component::Hook<Form*(Component*)> CriaGeraNotaSaida;
constinit platform::component::Hook<void(Component*, const ControleDataEDoc&)> GerenciarRomaneioEDoc;
constinit platform::component::Hook<void(Component*)> GerenciarMDFeEDoc;
constinit platform::component::Hook<void(Component*, double)> AbreJanelaMultiCTe;
constinit platform::component::Hook<void(Component*)> ImprimeOrdemCarregamento;

namespace {

// The order carries meaning, because ItemIndex is compared with U_Faturamento::Hoje and
// PeriodoPersonalizado and handed to DatasPeriodo. Counting from 0, "Periodo Personalizado" is
// item 6; inserting or moving a caption means changing those constants with it.
const std::vector<std::string> kPeriodos = {"Hoje",           "Ontem",      "Esta Semana",          "Semana Passada",
                                            "Este Mês",       "Mês Passado", "Periodo Personalizado"};

void Posiciona(Control* Controle, int Esquerda, int Topo, int Largura, int Altura)
{
    Controle->Left = Esquerda;
    Controle->Top = Topo;
    Controle->Width = Largura;
    Controle->Height = Altura;
}

// Builds a control under the given owner and parent. An empty caption is not assigned, so the
// control keeps whatever caption its own constructor gave it.
template <class T> T* Cria(Component* Owner, const std::string& Nome, Control* Pai, const std::string& Caption = {})
{
    auto* controle = new T(Owner, Nome, Pai);
    if (!Caption.empty())
        controle->Caption = Caption;
    return controle;
}

// The colour given to the caption is the one named for that status in U_Faturamento, which lets
// the row of filters double as a colour legend. Marcado is the state before the user touches it;
// the click handlers are attached later in the constructor, so setting it here starts no search.
CheckBox* CriaFiltro(Component* Owner, const std::string& Nome, Control* Pai, const std::string& Caption, TColor Cor,
                     bool Marcado)
{
    auto* caixa = Cria<CheckBox>(Owner, Nome, Pai, Caption);
    caixa->Font.Color = Cor;
    caixa->SetChecked(Marcado);
    return caixa;
}

// The list is fixed, so the user can only pick one of kPeriodos and ItemIndex stays usable as the
// period code. It starts on today.
ComboBox* CriaPeriodo(Component* Owner, const std::string& Nome, Control* Pai)
{
    auto* combo = Cria<ComboBox>(Owner, Nome, Pai);
    combo->Style = ComboStyle::DropDownList;
    combo->Items = kPeriodos;
    combo->SetItemIndex(U_Faturamento::Hoje);
    return combo;
}

// A query on the shared connection with the given lines, not opened.
std::unique_ptr<Query> Consulta(const std::vector<std::string>& Linhas)
{
    auto consulta = std::make_unique<Query>("", "Data_Base");
    consulta->SQL().SetStrings(Linhas);
    return consulta;
}

// The search queries take each filter as an integer parameter, 1 for ticked and 0 for not.
int Flag(const CheckBox* Caixa) { return Caixa->Checked() ? 1 : 0; }

// Dates count days, with the time as the fraction, so the cast to an integer drops the time:
// 45000.75 becomes 45000, midnight of the same day.
DateTime SemHora(DateTime d) { return DateTime(static_cast<double>(static_cast<long long>(d.Value()))); }

}

// Creates the whole console in code. Controls come first, then the SQL, then the event handlers,
// so a handler cannot run against a control or query that has not been set up. Nothing here opens
// a query; that is left to FormCreate and FormShow.
TF_Faturamento::TF_Faturamento(Component* AOwner, std::string AName) : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Faturamento de Saída";
    Width = 1000;
    Height = 640;

    B_Localiza = CriaBotaoBarra(*this, ToolBar1, "B_Localiza", "&Localiza", "Localizar Romaneio");
    b_frete = CriaBotaoBarra(*this, ToolBar1, "b_frete", "Fre&te", "Incluir Frete");
    b_frete->Visible = false;
    b_distribuir = CriaBotaoBarra(*this, ToolBar1, "b_distribuir", "Dis&tribuir", "Distribuir Pedidos");
    b_distribuir->Visible = false;
    b_ordem_entrega = CriaBotaoBarra(*this, ToolBar1, "b_ordem_entrega", "&Ordem Entrega", "Imprime Ordem de Entrega", 100);
    // The toolbar's order for ReorganizaBotoes: the exit button first, then the Part's order.
    int ordem = 0;
    // The tags run from 0 for B_Sair to 4 for b_ordem_entrega. Hidden buttons get a number too, so
    // they return to their own place when they are shown later.
    for (SpeedButton* botao : {B_Sair, B_Localiza, b_frete, b_distribuir, b_ordem_entrega})
        botao->Tag = ordem++;

    pnlTopoPrincipalFaturamento = Cria<Panel>(this, "pnlTopoPrincipalFaturamento", this);
    pnlTopoPrincipalFaturamento->Align = AlignMode::Top;
    pnlTopoPrincipalFaturamento->Height = 68;
    lblEmpresa = Cria<Label>(this, "lblEmpresa", pnlTopoPrincipalFaturamento, "Empresa");
    Posiciona(lblEmpresa, 8, 6, 60, 13);
    combo_empresas = Cria<DBLookupComboBox>(this, "combo_empresas", pnlTopoPrincipalFaturamento);
    Posiciona(combo_empresas, 8, 22, 320, 21);
    combo_empresas->SetListSource(&DS_Empresa);
    combo_empresas->SetKeyField("CODIGO_EMPRESA");
    combo_empresas->SetListField("RAZAO_SOCIAL");
    pnl_dataFaturamentoOriginal = Cria<Panel>(this, "pnl_dataFaturamentoOriginal", pnlTopoPrincipalFaturamento);
    Posiciona(pnl_dataFaturamentoOriginal, 340, 2, 140, 44);
    lblDataFaturamento = Cria<Label>(this, "lblDataFaturamento", pnl_dataFaturamentoOriginal, "Data Faturamento");
    Posiciona(lblDataFaturamento, 4, 4, 100, 13);
    edtDataFaturamento = Cria<DateEdit>(this, "edtDataFaturamento", pnl_dataFaturamentoOriginal);
    Posiciona(edtDataFaturamento, 4, 20, 100, 21);

    // Occupies the same corner as pnl_dataFaturamentoOriginal, at 340,2. FormShow shows one or the
    // other from the parameter ATIVAR_CONTROLE_DT_FATURAMENTO, so they are not meant to be visible
    // together.
    pnl_DataFaturamento = Cria<Panel>(this, "pnl_DataFaturamento", pnlTopoPrincipalFaturamento);
    Posiciona(pnl_DataFaturamento, 340, 2, 650, 124);
    pnl_DataFaturamento->Visible = false;
    edtDataFaturamentoControle = Cria<DateEdit>(this, "edtDataFaturamentoControle", pnl_DataFaturamento);
    Posiciona(edtDataFaturamentoControle, 4, 20, 100, 21);
    pnl_EtiquetaSituacaoFat = Cria<Label>(this, "pnl_EtiquetaSituacaoFat", pnl_DataFaturamento);
    Posiciona(pnl_EtiquetaSituacaoFat, 110, 22, 80, 16);
    pnl_EtiquetaSituacaoFat->Visible = false;
    btn_abrir = Cria<Button>(this, "btn_abrir", pnl_DataFaturamento, "Abrir");
    btn_abrir->Hint = "Abrir Data Faturamento";
    Posiciona(btn_abrir, 196, 18, 64, 25);
    btn_Fechar = Cria<Button>(this, "btn_Fechar", pnl_DataFaturamento, "Fechar");
    btn_Fechar->Hint = "Fechar Data Faturamento";
    Posiciona(btn_Fechar, 264, 18, 64, 25);
    btnAtualizar = Cria<Button>(this, "btnAtualizar", pnl_DataFaturamento, "Atualizar");
    btnAtualizar->Hint = "Atualiza Controle Data Faturamento";
    Posiciona(btnAtualizar, 332, 18, 64, 25);
    lblAbertura = Cria<Label>(this, "lblAbertura", pnl_DataFaturamento, "Abertura:");
    Posiciona(lblAbertura, 4, 48, 60, 13);
    DBTXT_Abertura = Cria<DBText>(this, "DBTXT_Abertura", pnl_DataFaturamento);
    Posiciona(DBTXT_Abertura, 70, 48, 260, 13);
    DBTXT_Abertura->SetDataSource(&DS_ControleDataFaturamento);
    DBTXT_Abertura->SetDataField("DESC_ABERTURA");
    lblFechamento = Cria<Label>(this, "lblFechamento", pnl_DataFaturamento, "Fechamento:");
    Posiciona(lblFechamento, 4, 64, 70, 13);
    DBTXT_Fechamento = Cria<DBText>(this, "DBTXT_Fechamento", pnl_DataFaturamento);
    Posiciona(DBTXT_Fechamento, 76, 64, 254, 13);
    DBTXT_Fechamento->SetDataSource(&DS_ControleDataFaturamento);
    DBTXT_Fechamento->SetDataField("DESC_FECHAMENTO");
    // The first member is a reference to the form's own pointer field, so assigning painel.texto
    // in the loop below fills DBTXT_Faturadas and its siblings. The same technique fills the
    // action buttons and the menu items further down.
    const struct {
        DBText*& texto;
        const char* nome;
        const char* campo;
        void (TF_Faturamento::*clique)(Component*);
        const char* titulo;
    } paineis[] = {
        {DBTXT_Faturadas, "Faturadas", "QTD_FATURADA", &TF_Faturamento::DBTXT_FaturadasClick, "Faturadas"},
        {DBTXT_Autorizadas, "Autorizadas", "QTD_AUTORIZADA", &TF_Faturamento::DBTXT_AutorizadasClick, "Autorizadas"},
        {DBTXT_Digitacao, "Digitacao", "QTD_DIGITACAO", &TF_Faturamento::DBTXT_DigitacaoClick, "Digitação"},
        {DBTXT_Processamento, "Processamento", "QTD_PROCESSAMENTO", &TF_Faturamento::DBTXT_ProcessamentoClick,
         "Processamento"},
        {DBTXT_Contingencia, "Contingencia", "QTD_CONTINGENCIA", &TF_Faturamento::DBTXT_ContingenciaClick,
         "Contingências"},
        {DBTXT_Anteriores, "Anteriores", "QTD_ANTERIORES", &TF_Faturamento::DBTXT_AnterioresClick, "Anteriores"},
        {DBTXT_Denegadas, "Denegadas", "QTD_DENEGADA", &TF_Faturamento::DBTXT_DenegadasClick, "Denegadas"},
        {DBTXT_Canceladas, "Canceladas", "QTD_CANCELADA", &TF_Faturamento::DBTXT_CanceladasClick, "Canceladas"},
    };
    // Eight counters at steps of 80 start at 4, 84 and so on up to 564. The last is 76 wide and
    // ends at 640, inside the panel's 650; a ninth would need a wider panel.
    int esquerda = 4;
    for (const auto& painel : paineis) {
        // Each counter sits under its caption; a click on either lists the panel's notes.
        const auto exibe = [this, clique = painel.clique](Component* Sender) { (this->*clique)(Sender); };
        auto* titulo = Cria<Label>(this, std::string("lbl") + painel.nome, pnl_DataFaturamento, painel.titulo);
        Posiciona(titulo, esquerda, 84, 76, 13);
        titulo->OnClick = exibe;
        painel.texto = Cria<DBText>(this, std::string("DBTXT_") + painel.nome, pnl_DataFaturamento);
        Posiciona(painel.texto, esquerda, 98, 76, 22);
        painel.texto->SetDataSource(&DS_Painel);
        painel.texto->SetDataField(painel.campo);
        painel.texto->OnClick = exibe;
        esquerda += 80;
    }

    pgcPrincipal = Cria<PageControl>(this, "pgcPrincipal", this);
    pgcPrincipal->Align = AlignMode::Client;
    tbsExpedicao = Cria<TabSheet>(this, "tbsExpedicao", pgcPrincipal, " Expedição ");
    tbsRomaneio = Cria<TabSheet>(this, "tbsRomaneio", pgcPrincipal, " Romaneio ");
    tbsFaturamento = Cria<TabSheet>(this, "tbsFaturamento", pgcPrincipal, " Faturamento ");
    tbsMDFe = Cria<TabSheet>(this, "tbsMDFe", pgcPrincipal, " MDFe ");

    edtPedidoExpedicao = Cria<Edit>(this, "edtPedidoExpedicao", tbsExpedicao);
    Posiciona(edtPedidoExpedicao, 8, 8, 100, 21);
    grdItemPedido = Cria<CxGrid>(this, "grdItemPedido", tbsExpedicao);
    Posiciona(grdItemPedido, 8, 36, 970, 300);
    grdItemPedidoDBTableView1 = grdItemPedido->CreateView("grdItemPedidoDBTableView1");
    grdItemPedidoDBTableView1->SetDataSource(&DS_Item_Pedido);
    const std::pair<const char*, const char*> colunasItem[] = {
        {"SEQUENCIAL_ITEM_PEDIDO", "Item"},     {"CODIGO_PRODUTO", "Produto"},     {"DESCRICAO", "Descrição"},
        {"QUANTIDADE_UND_PEDIDO", "Qtde Pedido"}, {"QUANTIDADE_PESO_PEDIDO", "Peso Pedido"},
        {"QUANTIDADE_EXPEDIDO", "Quantidade"},  {"QUANTIDADE_PESO", "Peso"},       {"QUANTIDADE_PESO_BRUTO", "Peso Bruto"},
        {"LOTE", "Lote"},
    };
    for (const auto& [campo, titulo] : colunasItem) {
        auto* c = grdItemPedidoDBTableView1->CreateColumn(std::string("grdItemPedidoDBTableView1") + campo, campo, titulo, 90);
        // Held as std::string so that the comparisons below look at the text; comparing the const
        // char* with a literal would compare addresses.
        const std::string nome = campo;
        // Only the three shipped amounts can be typed over. The ordered amounts and the product
        // data stay read-only, and what is typed is checked in Q_Item_PedidoBeforePost.
        c->Editing = nome == "QUANTIDADE_EXPEDIDO" || nome == "QUANTIDADE_PESO" || nome == "QUANTIDADE_PESO_BRUTO";
    }
    grdItemPedidoDBTableView1->OnCustomDrawCell = [](CxGridDBTableView&, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                                     bool&) {
        // Colours just the shipped quantity and net weight. The gross weight is editable as well
        // but keeps the grid's normal colours.
        const std::string& campo = AViewInfo.Item.FieldName;
        if (campo != "QUANTIDADE_EXPEDIDO" && campo != "QUANTIDADE_PESO")
            return;
        const auto cor = U_Faturamento::CorItemExpedicao(ACanvas.Color);
        ACanvas.TextColor = cor.Texto;
        ACanvas.Color = cor.Fundo;
    };

    ComboPeriodo = CriaPeriodo(this, "ComboPeriodo", tbsFaturamento);
    Posiciona(ComboPeriodo, 8, 8, 150, 21);
    pnData = Cria<Panel>(this, "pnData", tbsFaturamento);
    Posiciona(pnData, 164, 4, 220, 28);
    pnData->Visible = false;
    DataInicial = Cria<DateEdit>(this, "DataInicial", pnData);
    Posiciona(DataInicial, 4, 4, 100, 21);
    DataFinal = Cria<DateEdit>(this, "DataFinal", pnData);
    Posiciona(DataFinal, 110, 4, 100, 21);
    cbPendentes = CriaFiltro(this, "cbPendentes", tbsFaturamento, "Pendentes", U_Faturamento::clPendentes, true);
    Posiciona(cbPendentes, 390, 8, 80, 17);
    cbAptosFaturar = CriaFiltro(this, "cbAptosFaturar", tbsFaturamento, "Aptos a Faturar", U_Faturamento::clAptosFaturar, false);
    Posiciona(cbAptosFaturar, 474, 8, 100, 17);
    cbFaturados = CriaFiltro(this, "cbFaturados", tbsFaturamento, "Faturados", U_Faturamento::clFaturados, false);
    Posiciona(cbFaturados, 578, 8, 80, 17);
    cbAutorizados = CriaFiltro(this, "cbAutorizados", tbsFaturamento, "Autorizados", U_Faturamento::clAutorizados, false);
    Posiciona(cbAutorizados, 662, 8, 90, 17);

    const struct {
        Button*& botao;
        const char* nome;
        const char* caption;
    } acoes[] = {
        {b_Pedidos, "b_Pedidos", "Pe&didos"},     {b_fechamento, "b_fechamento", "F&echamento"},
        {b_faturar, "b_faturar", "&Faturar"},     {b_eDoc, "b_eDoc", "&eDoc"},
        {b_Agrupar, "b_Agrupar", "&Agrupar"},     {b_MultiCTe, "b_MultiCTe", "&Multi CTe"},
        {b_Monitoramento, "b_Monitoramento", "Monitoramento"},
    };
    esquerda = 8;
    // Buttons are 90 wide at steps of 94, so they start at 8, 102, 196 and so on. b_MultiCTe
    // leaves this row when AplicaParametrosMultiCTe moves it to the right edge.
    for (const auto& acao : acoes) {
        acao.botao = Cria<Button>(this, acao.nome, tbsFaturamento, acao.caption);
        Posiciona(acao.botao, esquerda, 36, 90, 25);
        esquerda += 94;
    }
    b_faturar->Hint = "Gerar Notas Fiscais para os Pedidos do Romaneio";

    cxGrid1 = Cria<CxGrid>(this, "cxGrid1", tbsFaturamento);
    Posiciona(cxGrid1, 8, 66, 970, 300);
    cxGrid1DBTableView1 = cxGrid1->CreateView("cxGrid1DBTableView1");
    cxGrid1DBTableView1->SetDataSource(&DS_Romaneio);
    cxGrid1DBTableView1->ImmediatePost = true;
    // Columns marked false are hidden but still hold their values in each grid record.
    // TIPO_ROMANEIO has to stay in the table although it is not shown, because the drawing handler
    // below reads it to choose the row's colour.
    const struct {
        const char* campo;
        const char* titulo;
        bool visivel;
    } colunas[] = {
        {"SELECAO_EDOC", "", true},
        {"SEQUENCIAL_ROMANEIO", "Romaneio", true},
        {"SEQUENCIAL_ROMANEIO_MESTRE", "Rom. Mestre", true},
        {"POSSUI_TRANSBORDO", "Transbordo", true},
        {"PLACA_VEICULO", "Placa", true},
        {"DATA_ROMANEIO", "Data", true},
        {"DATA_FATURAMENTO", "Data Faturamento", true},
        {"PEDIDOS", "Pedido", true},
        {"NOTAS_FISCAIS", "Notas Fiscais", true},
        {"NOTAS_IMPRESSAS", "Notas Autorizadas", true},
        {"SITUACAO_MULTI_CTE", "Multi CTe", true},
        {"MONITORAMENTO", "Monitoramento", true},
        {"QTD_CTE", "CTes ", true},
        {"QTD_CTE_AUTORIZADOS", "CTes Autorizados", true},
        {"QUANTIDADE_BOLETOS", "Boletos", true},
        {"QUANTIDADE_DUPLICATAS", "Duplicatas", true},
        {"DESCRICAO_REGIAO_VENDA", "Região de Venda", true},
        {"OBSERVACOES_ROMANEIO", "Observações", true},
        {"TIPO_ROMANEIO", "TIPO_ROMANEIO", false},
        {"LIBERADO", "LIBERADO", false},
        {"SEQUENCIAL_TRANSPORTADORA", "Transportadora", true},
        {"RAZAO_SOCIAL", "Razão Social", true},
        {"GERA_MDFE_AUTOMATICO", "MDFe Automático", true},
        {"LOCAL_EXPEDICAO", "local_expedicao", false},
        {"CODIGO_MODALIDADE_FRETE", "CODIGO_MODALIDADE_FRETE", false},
        {"CODIGO_VEICULO", "CODIGO_VEICULO", false},
        {"CODIGO_MOTORISTA", "CODIGO_MOTORISTA", false},
        {"ID_MDFE", "ID_MDFE", false},
        {"RM", "RM", false},
    };
    for (const auto& coluna : colunas) {
        auto* c = cxGrid1DBTableView1->CreateColumn(std::string("cxGrid1DBTableView1") + coluna.campo, coluna.campo,
                                                    coluna.titulo, coluna.campo == std::string("SELECAO_EDOC") ? 24 : 90);
        c->Visible = coluna.visivel;
        // The tick is the one editable column, and it gets the check box editor and a width of 24
        // instead of 90.
        c->Editing = c->FieldName == "SELECAO_EDOC";
        if (c->Editing)
            c->Properties.Kind = EditKind::CheckBox;
    }
    cxGrid1DBTableView1->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                                   bool&) {
        // Record values are addressed by column index, not by field name, so the column is looked
        // up first. Looking it up on each draw keeps the colour right if columns are added or
        // reordered.
        const auto* tipo = cxGrid1DBTableView1->GetColumnByFieldName("TIPO_ROMANEIO");
        const auto cor = U_Faturamento::CorRomaneio(AViewInfo.GridRecord.Values[static_cast<size_t>(tipo->Index())].AsString(),
                                                    AViewInfo.Selected, ACanvas.Color);
        ACanvas.TextColor = cor.Texto;
        ACanvas.Color = cor.Fundo;
    };

    b_SelecionarTodos = Cria<Button>(this, "b_SelecionarTodos", tbsFaturamento, "Selecionar Todos");
    Posiciona(b_SelecionarTodos, 8, 370, 110, 25);
    b_DesmarcarTodos = Cria<Button>(this, "b_DesmarcarTodos", tbsFaturamento, "Desmarcar Todos");
    Posiciona(b_DesmarcarTodos, 122, 370, 110, 25);
    b_InverterSelecao = Cria<Button>(this, "b_InverterSelecao", tbsFaturamento, "Inverter Seleção");
    Posiciona(b_InverterSelecao, 236, 370, 110, 25);
    LblMensagem = Cria<Label>(this, "LblMensagem", tbsFaturamento);
    Posiciona(LblMensagem, 352, 374, 300, 13);
    gbObservacoes = Cria<GroupBox>(this, "gbObservacoes", tbsFaturamento, "Observações p/ faturamento");
    Posiciona(gbObservacoes, 8, 400, 970, 100);
    grdObservacaoFaturamento = Cria<DBGrid>(this, "grdObservacaoFaturamento", gbObservacoes);
    grdObservacaoFaturamento->Align = AlignMode::Client;
    grdObservacaoFaturamento->SetDataSource(&DS_ObservacaoFaturamento);
    grdObservacaoFaturamento->Columns = {{"NUMERO_PEDIDO", "Pedido", 64}, {"OBSERVACAO_NOTA", "Observação", 600}};

    comboPeriodoMDfe = CriaPeriodo(this, "comboPeriodoMDfe", tbsMDFe);
    Posiciona(comboPeriodoMDfe, 8, 8, 150, 21);
    pnDataMDFe = Cria<Panel>(this, "pnDataMDFe", tbsMDFe);
    Posiciona(pnDataMDFe, 164, 4, 220, 28);
    pnDataMDFe->Visible = false;
    DataIniMDFe = Cria<DateEdit>(this, "DataIniMDFe", pnDataMDFe);
    Posiciona(DataIniMDFe, 4, 4, 100, 21);
    DataFimMDFe = Cria<DateEdit>(this, "DataFimMDFe", pnDataMDFe);
    Posiciona(DataFimMDFe, 110, 4, 100, 21);
    cbMDFeAbertos = CriaFiltro(this, "cbMDFeAbertos", tbsMDFe, "Abertos", U_Faturamento::clMDFeAbertos, false);
    cbMDFeEmitidos = CriaFiltro(this, "cbMDFeEmitidos", tbsMDFe, "Emitidos", U_Faturamento::clMDFeEmitidos, false);
    cbMDFeDenegados = CriaFiltro(this, "cbMDFeDenegados", tbsMDFe, "Denegados", U_Faturamento::clMDFeDenegados, false);
    cbMDFeEncerrados = CriaFiltro(this, "cbMDFeEncerrados", tbsMDFe, "Encerrados", U_Faturamento::clMDFeEncerrados, false);
    cbSemMDFe = CriaFiltro(this, "cbSemMDFe", tbsMDFe, "Sem MDFe", U_Faturamento::clSemMDFe, true);
    cbMDFeCancelados = CriaFiltro(this, "cbMDFeCancelados", tbsMDFe, "Cancelados", U_Faturamento::clMDFeCancelados, false);
    esquerda = 390;
    // Six filters at steps of 88 run from 390 to 830, in the order of this list and not the order
    // of creation.
    for (CheckBox* caixa : {cbMDFeAbertos, cbMDFeEmitidos, cbMDFeDenegados, cbMDFeEncerrados, cbSemMDFe, cbMDFeCancelados}) {
        Posiciona(caixa, esquerda, 8, 84, 17);
        esquerda += 88;
    }
    grdMDFe = Cria<CxGrid>(this, "grdMDFe", tbsMDFe);
    Posiciona(grdMDFe, 8, 36, 970, 330);
    grdMDFeDBTableView1 = grdMDFe->CreateView("grdMDFeDBTableView1");
    grdMDFeDBTableView1->SetDataSource(&DS_MDFe);
    grdMDFeDBTableView1->ImmediatePost = true;
    const std::pair<const char*, const char*> colunasMDFe[] = {
        {"SELECAO", ""},           {"SEQUENCIAL_ROMANEIO", "Romaneio"}, {"DATA_ROMANEIO", "Data"},
        {"PLACA_VEICULO", "Placa"}, {"NOME_TRANSPORTADORA", "Transportadora"}, {"NUMERO_MDFE", "MDFe"},
        {"SERIE", "Série"},         {"SITUACAO_MDFE", "Situação"},       {"CHAVE_ACESSO", "Chave de Acesso"},
    };
    for (const auto& [campo, titulo] : colunasMDFe) {
        auto* c = grdMDFeDBTableView1->CreateColumn(std::string("grdMDFeDBTableView1") + campo, campo, titulo,
                                                    campo == std::string("SELECAO") ? 24 : 90);
        c->Editing = c->FieldName == "SELECAO";
        if (c->Editing)
            c->Properties.Kind = EditKind::CheckBox;
    }
    grdMDFeDBTableView1->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                                   bool&) {
        // Finds a value of the drawn record by field name, through the column's index. Both
        // SITUACAO_MDFE and CHAVE_ACESSO must therefore remain columns of this view.
        const auto valor = [&](const char* campo) {
            return AViewInfo.GridRecord.Values[static_cast<size_t>(grdMDFeDBTableView1->GetColumnByFieldName(campo)->Index())];
        };
        // A manifest without MDF-e has no situation.
        const auto& situacao = valor("SITUACAO_MDFE");
        const auto cor = U_Faturamento::CorMDFe(situacao.IsNull() ? std::string() : situacao.AsString(),
                                                valor("CHAVE_ACESSO").IsNull(),
                                                AViewInfo.Selected, ACanvas.Color);
        ACanvas.TextColor = cor.Texto;
        ACanvas.Color = cor.Fundo;
    };
    SpeedButton11 = Cria<Button>(this, "SpeedButton11", tbsMDFe, "Selecionar Todos");
    Posiciona(SpeedButton11, 8, 370, 110, 25);
    SpeedButton10 = Cria<Button>(this, "SpeedButton10", tbsMDFe, "Desmarcar Todos");
    Posiciona(SpeedButton10, 122, 370, 110, 25);
    b_InverterSelecaoMDFe = Cria<Button>(this, "b_InverterSelecaoMDFe", tbsMDFe, "Inverter Seleção");
    Posiciona(b_InverterSelecaoMDFe, 236, 370, 110, 25);

    const struct {
        MenuItem*& item;
        const char* nome;
        const char* caption;
        int tecla;
        ShiftState shift;
        void (TF_Faturamento::*clique)(Component*);
    } menu[] = {
        {Faturar1, "Faturar1", "&Faturar", 'F', ssCtrl, &TF_Faturamento::Faturar1Click},
        {Pedido1, "Pedido1", "&Pedidos", 'P', ssCtrl, &TF_Faturamento::Pedido1Click},
        {eDoc1, "eDoc1", "e&Doc", 'D', ssCtrl, &TF_Faturamento::eDoc1Click},
        {Fechamento1, "Fechamento1", "F&echamento", 'E', ssCtrl, &TF_Faturamento::Fechamento1Click},
        {Frete1, "Frete1", "Fre&te", 'T', ssCtrl, &TF_Faturamento::Frete1Click},
        {ExecutaConsulta1, "ExecutaConsulta1", "Executa Consulta", VK_F9, ssNone, &TF_Faturamento::b_executaClick},
    };
    for (const auto& m : menu) {
        m.item = new MenuItem(this, m.nome);
        m.item->Caption = m.caption;
        m.item->ShortCut = MakeShortCut(m.tecla, m.shift);
        m.item->OnClick = [this, clique = m.clique](Component* Sender) { (this->*clique)(Sender); };
        PopupMenu3->Add(m.item);
    }
    Frete1->Visible = false;

    Timer1 = new Timer(this, "Timer1");
    Timer1->SetInterval(60000);
    // The timer starts off and is switched on by FormShow or combo_empresasCloseUp when the
    // company's parameters ask for automatic search.
    Timer1->SetEnabled(false);
    Timer1->OnTimer = [this](Component* Sender) { Timer1Timer(Sender); };

    Q_Empresa.SQL().SetStrings(U_Faturamento::SQL_Empresa());
    Q_Parametros.SQL().SetStrings(U_Faturamento::SQL_Parametros());
    Q_Romaneio.SQL().SetStrings(U_Faturamento::SQL_Romaneio());
    Q_MDFe.SQL().SetStrings(U_Faturamento::SQL_MDFe());
    Q_Painel.SQL().SetStrings(U_Faturamento::SQL_Painel());
    // The parameters are filled just before each opening, which lets AtualizaPainel simply close
    // and reopen the query.
    Q_Painel.BeforeOpen = [this](Dataset& D) { Q_PainelBeforeOpen(D); };
    Q_ObservacaoFaturamento.SQL().SetStrings(U_Faturamento::SQL_ObservacaoFaturamento());
    Q_ControleDataFaturamento.SQL().SetStrings(U_Faturamento::SQL_ControleDataFaturamento());
    for (const auto& linha : U_Faturamento::SQL_UpdRomaneio())
        Upd_Romaneio.ModifySQL.Add(linha);
    // With cached updates a posted row stays in the client until the updates are applied, and
    // Upd_Romaneio supplies the statement that writes it. This is what makes the rows of a joined
    // query editable.
    Q_Romaneio.SetCachedUpdates(true);
    Q_Romaneio.UpdateObject = &Upd_Romaneio;
    // Ties the remarks to the romaneio under the cursor: the query takes its parameters from the
    // current row of DS_Romaneio. PesquisaRomaneios also closes and reopens it after a new search.
    Q_ObservacaoFaturamento.SetDataSource(&DS_Romaneio);
    Q_Pedido.SQL().SetStrings(U_Faturamento::SQL_Pedido());
    Q_Item_Pedido.SQL().SetStrings(U_Faturamento::SQL_Item_Pedido());
    for (const auto& linha : U_Faturamento::SQL_UpdItemPedido())
        UPD_Item_Pedido.ModifySQL.Add(linha);
    Q_Item_Pedido.SetCachedUpdates(true);
    Q_Item_Pedido.UpdateObject = &UPD_Item_Pedido;
    // Loads the items of the order under the cursor. AfterOpen runs the same handler so that
    // opening the orders, including opening them to an empty result, also settles the item list.
    Q_Pedido.AfterScroll = [this](Dataset& D) { Q_PedidoAfterScroll(D); };
    Q_Pedido.AfterOpen = [this](Dataset& D) { Q_PedidoAfterScroll(D); };
    Q_Item_Pedido.AfterOpen = [this](Dataset& D) { Q_Item_PedidoAfterOpen(D); };
    Q_Item_Pedido.BeforePost = [this](Dataset& D) { Q_Item_PedidoBeforePost(D); };
    Q_Item_Pedido.AfterPost = [this](Dataset& D) { Q_Item_PedidoAfterPost(D); };

    B_Localiza->OnClick = [this](Component* Sender) { b_executaClick(Sender); };
    // Both combos react to a selection, not to each keystroke or arrow, and share PeriodoCloseUp
    // with their own panel and date edits.
    ComboPeriodo->OnSelect = [this](Component* Sender) { ComboPeriodoCloseUp(Sender); };
    comboPeriodoMDfe->OnSelect = [this](Component* Sender) { comboPeriodoMDfeCloseUp(Sender); };
    combo_empresas->OnSelect = [this](Component* Sender) { combo_empresasCloseUp(Sender); };
    // A click on a filter searches again at once. The handler is the same for both tabs, since
    // b_executaClick decides from the active page which list to fill.
    for (CheckBox* caixa : {cbPendentes, cbAptosFaturar, cbFaturados, cbAutorizados, cbMDFeAbertos, cbMDFeEmitidos,
                            cbMDFeDenegados, cbMDFeEncerrados, cbSemMDFe, cbMDFeCancelados})
        caixa->OnClick = [this](Component* Sender) { b_executaClick(Sender); };
    pgcPrincipal->OnChange = [this](Component* Sender) { pgcPrincipalChange(Sender); };
    Q_Empresa.AfterScroll = [this](Dataset& D) { Q_EmpresaAfterScroll(D); };
    Q_Romaneio.AfterOpen = [this](Dataset& D) { Q_RomaneioAfterOpen(D); };
    Q_Romaneio.AfterPost = [this](Dataset& D) { Q_RomaneioAfterPost(D); };
    // Keeps the tick as it was when the edit began, for Q_RomaneioAfterPost to compare with. The
    // handler must stay on BeforeEdit: by the time of the post the field already holds the new
    // value.
    Q_Romaneio.BeforeEdit = [this](Dataset& D) { selecaoAntesEdicao_ = D.FieldByName("SELECAO_EDOC").AsString(); };
    Q_Romaneio.BeforePost = [this](Dataset& D) { Q_RomaneioBeforePost(D); };
    b_fechamento->OnClick = [this](Component* Sender) { b_fechamentoClick(Sender); };
    btn_abrir->OnClick = [this](Component* Sender) { btn_abrirClick(Sender); };
    b_faturar->OnClick = [this](Component* Sender) { b_faturarClick(Sender); };
    btn_Fechar->OnClick = [this](Component* Sender) { btn_FecharClick(Sender); };
    btnAtualizar->OnClick = [this](Component* Sender) { btnAtualizarClick(Sender); };
    edtDataFaturamentoControle->OnExit = [this](Component* Sender) { edtDataFaturamentoControleExit(Sender); };
    edtDataFaturamentoControle->OnChange = [this](Component* Sender) { edtDataFaturamentoControleChange(Sender); };
    b_SelecionarTodos->OnClick = [this](Component*) { MarcaRomaneios(1); };
    b_DesmarcarTodos->OnClick = [this](Component*) { MarcaRomaneios(0); };
    b_InverterSelecao->OnClick = [this](Component*) { InverteSelecaoRomaneios(); };
    SpeedButton11->OnClick = [this](Component*) { MarcaMDFe(1); };
    SpeedButton10->OnClick = [this](Component*) { MarcaMDFe(0); };
    b_InverterSelecaoMDFe->OnClick = [this](Component*) { InverteSelecaoMDFe(); };
    OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { FormKeyDown(Sender, Key, Shift); };
    OnResize = [this](Component* Sender) { FormResize(Sender); };
    CriaAcoes();
    CriaAbaRomaneio();
    CriaAbaExpedicao();
}

// Opens the company list and creates the two helper forms, when their hooks are set. They are
// owned by the application, not by this console, which is why FormDestroy has to release them
// itself.
void TF_Faturamento::FormCreate(Component* Sender)
{
    TF_Single_Form::FormCreate(Sender);
    Timer1->SetEnabled(false);
    Q_Empresa.Open();
    if (CriaNotaFaturada)
        F_Nota_Faturada = CriaNotaFaturada(&App());
    if (CriaFaturamentoImpressaoParametros)
        F_Faturamento_Impressao_Parametros = CriaFaturamentoImpressaoParametros(&App());
    // Keeps the text of the query as first written, so the original is still at hand after the SQL
    // has been changed.
    PedidosExpedidosSQL = Q_PedidosExpedidos.SQL().Text();
    // Zero means the list is not showing the notes of a count panel. The value goes to the
    // romaneio query as a parameter, and any other value stops the timer's search.
    FexibindoNotasPaineis = 0;
    Left = (App().Screen.Width - Width) / 2;
    Top = (App().Screen.Height - Height) / 2;
}

void TF_Faturamento::FormDestroy(Component* Sender)
{
    TF_Single_Form::FormDestroy(Sender);
    for (ComponentRef<Form>* global : {&F_Nota_Faturada, &F_Faturamento_Impressao_Parametros}) {
        // The pointer is copied and the global cleared before Release, so nothing can reach a form
        // through the global once it is on its way out. Both globals may be null, when the hook
        // was not set.
        Form* form = global->get();
        *global = nullptr;
        if (form)
            form->Release();
    }
}

// Returns 0 while the parameters are closed, so a caller that comes too early gets "no automatic
// search" instead of a failed field read.
int TF_Faturamento::pesquisaAutomatica() const
{
    return Q_Parametros.Active() ? Q_Parametros.FieldByName("PESQUISA_AUTOMATICA_ROMANEIO").AsInteger() : 0;
}

// Returns 0 when nothing is chosen in the combo. The search and panel queries receive this value
// as it is, without the fallback that CalculaEmpresa applies.
double TF_Faturamento::EmpresaEscolhida() const
{
    const Variant chave = combo_empresas->KeyValue();
    return chave.IsNull() ? 0 : chave.AsFloat();
}

// Sets empresa to the chosen company, or to the current company of the session when the combo is
// empty. With 3 chosen it becomes 3; with none chosen and 7 as the current company it becomes 7.
void TF_Faturamento::CalculaEmpresa()
{
    const double escolhida = EmpresaEscolhida();
    empresa = escolhida != 0 ? escolhida : U_TALVO::EmpresaAtual().AsFloat();
}

// Reads the billing date for the company under the cursor of Q_Empresa, not for the one in the
// combo or in empresa. Callers that change company must therefore move Q_Empresa with Locate
// first, as FormShow and combo_empresasCloseUp do. The time is dropped before the date goes into
// the edit.
void TF_Faturamento::LeDataFaturamento(DateEdit& Destino)
{
    auto consulta = Consulta(U_Faturamento::SQL_DataFaturamento());
    consulta->ParamByName("codigo_empresa").SetAsFloat(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsFloat());
    consulta->Open();
    Destino.SetDate(SemHora(consulta->FieldByName("data_faturamento").AsDateTime()));
}

// Reloads the company's parameters and refreshes ProcessoSimplificadoExpedicaoManual from them.
// The AplicaParametros methods read the open query, so this has to come before them. It also runs
// after each opening of Q_Romaneio, through Q_RomaneioAfterOpen.
void TF_Faturamento::AbreParametros(double Empresa)
{
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetAsFloat(Empresa);
    Q_Parametros.Open();
    ProcessoSimplificadoExpedicaoManual = Q_Parametros.FieldByName("EXPEDICAO_MANUAL_SIMPLIFICADA").AsInteger() == 1;
}

// Shows or hides the button and its grid column together. The button is placed 8 from the right
// edge of the tab: on a tab 970 wide, with the button 90 wide, Left is 970 - 90 - 8 = 872.
void TF_Faturamento::AplicaParametrosMultiCTe()
{
    const bool multiCTe = Q_Parametros.FieldByName("ATIVAR_INTEGRACAO_MULTI_CTE").AsInteger() == 1;
    b_MultiCTe->Visible = multiCTe;
    b_MultiCTe->Left = tbsFaturamento->Width - b_MultiCTe->Width - 8;
    cxGrid1DBTableView1->GetColumnByFieldName("SITUACAO_MULTI_CTE")->Visible = multiCTe;
}

// Monitoring needs two things: the parameter switched on and an integration layout from this list.
// With the parameter at 1 but the layout at any other letter, the button and the column stay
// hidden.
void TF_Faturamento::AplicaParametrosMonitoramento()
{
    const std::string layout = Q_Parametros.FieldByName("LAYOUT_INTEGRACAO").AsString();
    const bool monitora = Q_Parametros.FieldByName("UTILIZA_MONITORAMENTO_VIAGEM").AsInteger() == 1 &&
                          (layout == "P" || layout == "T" || layout == "R" || layout == "X" || layout == "A");
    b_Monitoramento->Visible = monitora;
    cxGrid1DBTableView1->GetColumnByFieldName("MONITORAMENTO")->Visible = monitora;
}

// Prepares the console for the current company. The order matters: the company is located before
// its parameters are read, the parameters decide which tabs exist, and only then is a tab
// activated and a search or the timer started.
void TF_Faturamento::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    forma_faturamento = U_TALVO::LeConfiguracao("forma_faturamento").AsString();

    const DateTime servidor = SemHora(U_TALVO::DataHoraServidor());
    // Suggests yesterday and today by the server's clock, not the workstation's. A search with a
    // named period overwrites both edits in DefinePeriodo.
    DataInicial->SetDate(DateTime(servidor.Value() - 1));
    DataFinal->SetDate(servidor);
    // The combo and the Q_Empresa cursor are separate state and are set to the same company here.
    // Moving the cursor also refreshes vRamoAtividade through Q_EmpresaAfterScroll, which the
    // button visibility below relies on.
    combo_empresas->SetKeyValue(U_TALVO::EmpresaAtual());
    Q_Empresa.Locate("CODIGO_EMPRESA", U_TALVO::EmpresaAtual());

    AbreParametros(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsFloat());
    tbsExpedicao->TabVisible = ProcessoSimplificadoExpedicaoManual;
    tbsRomaneio->TabVisible = ProcessoSimplificadoExpedicaoManual;
    // The simplified manual process starts on the shipping tab, ready for an order number and with
    // the timer off. Otherwise the billing tab opens, and the list is either left to the timer or
    // searched at once.
    if (ProcessoSimplificadoExpedicaoManual) {
        Timer1->SetEnabled(false);
        pgcPrincipal->SetActivePage(tbsExpedicao);
        edtPedidoExpedicao->SetFocus();
    } else {
        pgcPrincipal->SetActivePage(tbsFaturamento);
        ComboPeriodo->SetFocus();
        if (pesquisaAutomatica() == 1)
            Timer1->SetEnabled(true);
        else
            b_executaClick(this);
    }

    pgcRomaneio->SetActivePage(tbsMontagem);
    CalculaEmpresa();
    b_ordem_entrega->Visible = platform::text::UpperCase(vRamoAtividade) == "AGRI";

    // This field steers the rest of the console: which date edit is in use, whether a romaneio
    // search refreshes the counters, and which panel is visible.
    FparametroControleDataFaturamento = Q_Parametros.FieldByName("ATIVAR_CONTROLE_DT_FATURAMENTO").AsInteger();
    pnl_dataFaturamentoOriginal->Visible = FparametroControleDataFaturamento == 0;
    pnl_DataFaturamento->Visible = FparametroControleDataFaturamento == 1;
    // The control panel is 124 high and starts at 2, so it needs 126 and gets 130. The plain date
    // panel ends at 46 and fits in 68.
    pnlTopoPrincipalFaturamento->Height = FparametroControleDataFaturamento != 0 ? 130 : 68;
    if (FparametroControleDataFaturamento == 1) {
        // The date has to be in the edit before the next two calls, because both the counters and
        // the situation are queried for the date shown there.
        LeDataFaturamento(*edtDataFaturamentoControle);
        AtualizaPainel();
        AtualizaSituacaoDataFaturamento();
    } else {
        LeDataFaturamento(*edtDataFaturamento);
    }

    AplicaParametrosMultiCTe();
    // Comes after the visibility of b_ordem_entrega is settled, so the bar is laid out for the
    // buttons actually shown.
    U_TALVO::ReorganizaBotoes(*ToolBar1);
    AplicaParametrosMonitoramento();
}

// Gives the shipped orders half of the assembly tab, then realigns so that the neighbouring
// controls take up the new width.
void TF_Faturamento::FormResize(Component*)
{
    pnlPedidosExpedidos->Width = tbsMontagem->Width / 2;
    tbsMontagem->Realign();
}

void TF_Faturamento::FormKeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F9)
        b_executaClick(this);
    else if (Key == VK_F5)
        btnConcluirExpedicaoClick(this);
}

// Moves all the company state to the new choice before anything is searched: empresa, the
// Q_Empresa cursor, the billing date and the parameters. The date is read after Locate because
// LeDataFaturamento uses the Q_Empresa row, and it goes to whichever of the two edits is in use.
void TF_Faturamento::combo_empresasCloseUp(Component*)
{
    CalculaEmpresa();
    Q_Empresa.Locate("CODIGO_EMPRESA", Variant(EmpresaEscolhida()));
    LeDataFaturamento(FparametroControleDataFaturamento == 1 ? *edtDataFaturamentoControle : *edtDataFaturamento);
    AbreParametros(empresa);
    AplicaParametrosMultiCTe();
    // The new company may work by the other process, so the choice of tab and timer is made again
    // here. Unlike FormShow, this searches at once even when the automatic search is on, so the
    // list does not keep showing the previous company.
    if (ProcessoSimplificadoExpedicaoManual) {
        Timer1->SetEnabled(false);
        pgcPrincipal->SetActivePage(tbsExpedicao);
    } else {
        pgcPrincipal->SetActivePage(tbsFaturamento);
        ComboPeriodo->SetFocus();
        b_executaClick(this);
        if (pesquisaAutomatica() == 1)
            Timer1->SetEnabled(true);
    }
    AplicaParametrosMonitoramento();
}

// Keeps vRamoAtividade in step with the company under the cursor. A code of 0 falls back to the
// session's current company.
void TF_Faturamento::Q_EmpresaAfterScroll(Dataset& DataSet)
{
    const double codigo = DataSet.FieldByName("CODIGO_EMPRESA").AsFloat();
    vRamoAtividade = U_TALVO::RamoAtividadeEmpresa(codigo != 0 ? codigo : U_TALVO::EmpresaAtual().AsFloat());
}

// A custom period only opens the date panel and waits, since the dates still have to be typed; the
// user then starts the search. A named period hides the panel and searches straight away.
void TF_Faturamento::PeriodoCloseUp(ComboBox& Combo, Panel& Painel, DateEdit& Inicial)
{
    if (Combo.ItemIndex() == U_Faturamento::PeriodoPersonalizado) {
        Painel.Visible = true;
        Inicial.SetFocus();
        return;
    }
    Painel.Visible = false;
    Combo.SetFocus();
    b_executaClick(&Combo);
}

void TF_Faturamento::ComboPeriodoCloseUp(Component*) { PeriodoCloseUp(*ComboPeriodo, *pnData, *DataInicial); }

void TF_Faturamento::comboPeriodoMDfeCloseUp(Component*)
{
    PeriodoCloseUp(*comboPeriodoMDfe, *pnDataMDFe, *DataIniMDFe);
}

// Entering the billing or manifest tab refreshes its list, and entering the romaneio tab prepares
// it. The shipping tab is left as it was.
void TF_Faturamento::pgcPrincipalChange(Component* Sender)
{
    if (pgcPrincipal->ActivePage() == tbsFaturamento || pgcPrincipal->ActivePage() == tbsMDFe)
        b_executaClick(Sender);
    else if (pgcPrincipal->ActivePage() == tbsRomaneio)
        PreparaAbaRomaneio();
}

// Checks a typed period and returns false after warning. Both dates are required and the final one
// may not come before the initial one; the same day in both is accepted. A refusal also closes the
// list, so old rows are not taken for the result of the refused period.
bool TF_Faturamento::PeriodoValido(DateEdit& Inicial, DateEdit& Final, Query& Lista)
{
    const auto recusa = [&](const char* Mensagem) {
        MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
        Inicial.SetFocus();
        Lista.Close();
        return false;
    };
    if (Inicial.Text().empty() || Final.Text().empty())
        return recusa("Data Inicial e Data Final não podem ser nulas !");
    if (Final.Date().Value() < Inicial.Date().Value())
        return recusa("Data inicial não pode ser maior que a final !");
    return true;
}

// Writes the dates of a named period into the edits, even while their panel is hidden, because the
// searches read their range from the edits. A custom period returns early to keep what the user
// typed.
void TF_Faturamento::DefinePeriodo(ComboBox& Combo, DateEdit& Inicial, DateEdit& Final)
{
    if (Combo.ItemIndex() == U_Faturamento::PeriodoPersonalizado)
        return;
    const auto [inicio, fim] = U_Faturamento::DatasPeriodo(Combo.ItemIndex(), U_TALVO::DataHoraServidor());
    Inicial.SetDate(inicio);
    Final.SetDate(fim);
}

// Common entry for the button, F9, the filters, the combos and the timer. On the shipping and
// romaneio tabs it does nothing.
void TF_Faturamento::b_executaClick(Component*)
{
    if (pgcPrincipal->ActivePage() == tbsFaturamento)
        PesquisaRomaneios();
    else if (pgcPrincipal->ActivePage() == tbsMDFe)
        PesquisaMDFe();
}

// Runs the romaneio search from the current filters. The period is checked before the query is
// touched, the parameters are set while it is closed, and the dependent parts (remarks, buttons,
// counters) are refreshed once the new rows are in.
void TF_Faturamento::PesquisaRomaneios()
{
    SetActiveControl(nullptr);
    // The current romaneio is noted before Close, since its row cannot be read afterwards. It
    // stays null on the first search or when the list was empty.
    const Variant lembrado =
        Q_Romaneio.Active() && !Q_Romaneio.IsEmpty() ? Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant() : Variant::Null();
    if (cxGrid1->CanFocus())
        cxGrid1->SetFocus();
    if (ComboPeriodo->ItemIndex() == U_Faturamento::PeriodoPersonalizado &&
        !PeriodoValido(*DataInicial, *DataFinal, Q_Romaneio))
        return;
    CalculaEmpresa();
    Q_Romaneio.Close();
    // Must come before the date parameters are set, because they are taken from the edits this
    // call fills.
    DefinePeriodo(*ComboPeriodo, *DataInicial, *DataFinal);
    // The range runs from 00:00:00 of the first day to 23:59:59 of the last, so a romaneio stamped
    // in the afternoon of the final day is still found.
    Q_Romaneio.ParamByName("DATA_INICIAL").SetAsDateTime(platform::text::StrToDateTime(DataInicial->Text() + " 00:00:00"));
    Q_Romaneio.ParamByName("DATA_FINAL").SetAsDateTime(platform::text::StrToDateTime(DataFinal->Text() + " 23:59:59"));
    Q_Romaneio.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
    Q_Romaneio.ParamByName("PENDENTES").SetAsInteger(Flag(cbPendentes));
    Q_Romaneio.ParamByName("APTOS").SetAsInteger(Flag(cbAptosFaturar));
    Q_Romaneio.ParamByName("FATURADOS").SetAsInteger(Flag(cbFaturados));
    Q_Romaneio.ParamByName("AURORIZADOS").SetAsInteger(Flag(cbAutorizados));
    Q_Romaneio.ParamByName("EXIBINDO_NOTAS_PAINEIS").SetAsInteger(FexibindoNotasPaineis);
    Q_Romaneio.Open();
    const std::string ramo = platform::text::UpperCase(vRamoAtividade);
    // Only these two lines of business go back to the romaneio that was selected before; the
    // others stay where the opening leaves the cursor. The timer repeats the search for the same
    // two, so without this the selection would be lost at each refresh.
    if ((ramo == "FRIG" || ramo == "SOAP") && !lembrado.IsNull())
        Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", lembrado);
    Q_ObservacaoFaturamento.Close();
    Q_ObservacaoFaturamento.Open();
    AtualizaBotoesRomaneio();
    // The counters sit in the date control panel, so they are refreshed only when that panel is in
    // use.
    if (FparametroControleDataFaturamento == 1)
        AtualizaPainel();
}

// The manifest counterpart of PesquisaRomaneios, with the same order: check a custom period,
// close, fill the dates, set the parameters, open. The six status ticks go in as separate 1 or 0
// parameters, and the cursor's old position is not kept.
void TF_Faturamento::PesquisaMDFe()
{
    SetActiveControl(nullptr);
    if (comboPeriodoMDfe->ItemIndex() == U_Faturamento::PeriodoPersonalizado &&
        !PeriodoValido(*DataIniMDFe, *DataFimMDFe, Q_MDFe))
        return;
    CalculaEmpresa();
    Q_MDFe.Close();
    DefinePeriodo(*comboPeriodoMDfe, *DataIniMDFe, *DataFimMDFe);
    Q_MDFe.ParamByName("DATA_INICIAL").SetAsDateTime(DataIniMDFe->Date());
    Q_MDFe.ParamByName("DATA_FINAL").SetAsDateTime(DataFimMDFe->Date());
    Q_MDFe.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
    Q_MDFe.ParamByName("SEM_MDFE").SetAsInteger(Flag(cbSemMDFe));
    Q_MDFe.ParamByName("ABERTO").SetAsInteger(Flag(cbMDFeAbertos));
    Q_MDFe.ParamByName("EMITIDO").SetAsInteger(Flag(cbMDFeEmitidos));
    Q_MDFe.ParamByName("DENEGADO").SetAsInteger(Flag(cbMDFeDenegados));
    Q_MDFe.ParamByName("CANCELADO").SetAsInteger(Flag(cbMDFeCancelados));
    Q_MDFe.ParamByName("ENCERRADO").SetAsInteger(Flag(cbMDFeEncerrados));
    Q_MDFe.Open();
}

void TF_Faturamento::Q_RomaneioAfterOpen(Dataset& DataSet)
{
    const struct {
        const char* campo;
        const char* formato;
    } formatos[] = {
        {"QUANTIDADE_GANCHO", "##,##0"},          {"QUANTIDADE_PALLET", "##,##0"},
        {"VALOR_FRETE", "##,##0.0000"},           {"VALOR_FRETE_TABELA", "##,##0.0000"},
        {"DESPESA_ADICIONAL_PEDIDO", "##,##0.00"}, {"TOTAL_FRETE_ROMANEIO", "##,##0.00"},
        {"VALOR_DESCARGA", "##,##0.00"},          {"VALOR_PEDAGIO", "##,##0.00"},
        {"VALOR_SEGURO", "##,##0.00"},            {"CAPACIDADE_CARGA", "##,##0.00"},
        {"DESPESA_ADICIONAL_FRETE", ",0.00"},
    };
    // FindField returns null for a column the result does not have, so the table may list fields
    // that are missing from the query; those are passed over.
    for (const auto& f : formatos)
        if (auto* campo = DataSet.FindField(f.campo))
            campo->DisplayFormat = f.formato;
    AbreParametros(Q_Empresa.FieldByName("CODIGO_EMPRESA").AsFloat());
    // With no rows there is nothing to print, and the row's fields must not be read below, so the
    // method ends here with the delivery order button disabled.
    if (DataSet.IsEmpty()) {
        b_ordem_entrega->Enabled = false;
        return;
    }
    b_ordem_entrega->Enabled = true;
    // When the first romaneio has no invoice yet, empresa follows the romaneio's own company,
    // which can differ from the one in the combo. Otherwise the value set by CalculaEmpresa before
    // the search stands.
    if (DataSet.FieldByName("NOTAS_FISCAIS").AsFloat() <= 0)
        empresa = DataSet.FieldByName("CODIGO_EMPRESA").AsFloat();
}

// Sets grava_romaneio when a post left the tick as it was, meaning that something else in the row
// was edited. A change from 0 to 1 differs from the saved value and leaves the flag untouched, so
// ticking rows does not count as editing the romaneio.
void TF_Faturamento::Q_RomaneioAfterPost(Dataset& DataSet)
{
    // Cached updates keep the value read from the database as the old one: the post is
    // compared with the tick its edit began with.
    if (DataSet.FieldByName("SELECAO_EDOC").AsString() == selecaoAntesEdicao_)
        grava_romaneio = true;
}

void TF_Faturamento::AtualizaBotoesRomaneio()
{
    // A button shown or hidden here moves the others along the bar, whichever way this ends.
    struct Reorganiza {
        Control& barra;
        // The layout runs in the destructor, so each of the early returns below also ends with the
        // bar rearranged. Adding another return needs no extra call.
        ~Reorganiza() { U_TALVO::ReorganizaBotoes(barra); }
    } reorganiza{*ToolBar1};
    // Starts from the default state, so nothing remains from the row or company shown before.
    b_frete->Visible = false;
    Frete1->Visible = false;
    b_faturar->Caption = "&Faturar";
    b_faturar->Hint = "Gerar Notas Fiscais para os Pedidos do Romaneio";
    if (!Q_Romaneio.Active() || Q_Romaneio.IsEmpty())
        return;
    const std::string ramo = U_TALVO::RamoAtividadeEmpresa(Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat());
    if (ramo != "FRIG" && ramo != "SOAP")
        return;
    // The button needs a reason to distribute and a romaneio of type "P". With ZIDOVUVE at 0 and
    // DISTRIBUIR at "C" it shows for type "P" and hides for any other type; with ZIDOVUVE at 0 and
    // DISTRIBUIR not "C" it hides whatever the type.
    if (Q_Romaneio.FieldByName("ZIDOVUVE").AsFloat() <= 0 && Q_Romaneio.FieldByName("DISTRIBUIR").AsString() != "C")
        b_distribuir->Visible = false;
    else
        b_distribuir->Visible = Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString() == "P";
}

void TF_Faturamento::AtualizaPainel()
{
    Q_Painel.Close();
    Q_Painel.Open();
}

// Takes the company from the combo and the date from the control edit at the moment of opening, so
// the counters match what is on screen without callers passing anything.
void TF_Faturamento::Q_PainelBeforeOpen(Dataset&)
{
    Q_Painel.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
    Q_Painel.ParamByName("DATA_FATURAMENTO").SetAsDateTime(edtDataFaturamentoControle->Date());
}

// Reads the situation of the date shown and turns it into the state of the label and of the two
// buttons. Which situation allows opening or closing is decided in EstadoSituacaoDataFaturamento;
// the query is left open because the opening and closing texts and ValidaDataFaturamento read it.
void TF_Faturamento::AtualizaSituacaoDataFaturamento()
{
    Q_ControleDataFaturamento.Close();
    Q_ControleDataFaturamento.ParamByName("DATA_FATURAMENTO").SetAsDateTime(edtDataFaturamentoControle->Date());
    Q_ControleDataFaturamento.ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
    Q_ControleDataFaturamento.Open();
    const auto estado =
        U_Faturamento::EstadoSituacaoDataFaturamento(Q_ControleDataFaturamento.FieldByName("SITUACAO").AsString());
    pnl_EtiquetaSituacaoFat->Visible = estado.EtiquetaVisivel;
    pnl_EtiquetaSituacaoFat->Caption = estado.Etiqueta;
    pnl_EtiquetaSituacaoFat->Font.Color = estado.Cor;
    btn_abrir->Enabled = estado.Abrir;
    btn_Fechar->Enabled = estado.Fechar;
}

// Stops the caller when the billing date does not allow the operation. The situation is read again
// first, since another user may have opened or closed the date meanwhile. After the message, Abort
// leaves by exception, so code after this call runs only for an accepted date.
void TF_Faturamento::ValidaDataFaturamento()
{
    AtualizaSituacaoDataFaturamento();
    if (const auto recusa =
            U_Faturamento::RecusaDataFaturamento(Q_ControleDataFaturamento.FieldByName("SITUACAO").AsString())) {
        MessageDlg(*recusa, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
}

// Runs a database block for the chosen company and the date on screen. The block must use the
// parameters :CODIGO_EMPRESA and :DATA_FATURAMENTO. A failure is shown to the user and not passed
// on, and in that case the label and buttons are not refreshed; after success they are read again
// from the database.
void TF_Faturamento::ExecutaControleData(const std::string& Bloco)
{
    try {
        auto bloco = Consulta({Bloco});
        bloco->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
        bloco->ParamByName("DATA_FATURAMENTO").SetAsDateTime(edtDataFaturamentoControle->Date());
        bloco->ExecSQL();
    } catch (const std::runtime_error& E) {
        MessageDlg("Erro: " + std::string(E.what()), MsgDlgType::Information, mbOK);
        return;
    }
    AtualizaSituacaoDataFaturamento();
}

void TF_Faturamento::btn_abrirClick(Component*)
{
    if (MessageDlg("Deseja Abrir o Faturamento do dia " + edtDataFaturamentoControle->Text() + "?", MsgDlgType::Confirmation,
                   mbYesNo) != mrYes)
        return;
    // Brings the screen up to date before the block runs, so the user sees the situation and
    // counts as they stood just before the change.
    AtualizaSituacaoDataFaturamento();
    AtualizaPainel();
    ExecutaControleData(
        "BEGIN TALVO_MAT.PKG_NOTA_SAIDA.ABRIR_DATA_FATURAMENTO(:CODIGO_EMPRESA, :DATA_FATURAMENTO); END;");
}

void TF_Faturamento::btn_FecharClick(Component*)
{
    if (MessageDlg("Deseja Fechar o Faturamento do dia " + edtDataFaturamentoControle->Text() + "?", MsgDlgType::Confirmation,
                   mbYesNo) != mrYes)
        return;
    AtualizaSituacaoDataFaturamento();
    AtualizaPainel();
    // Counts the notes still in contingency for this date and company, as closing the day with
    // them pending needs a second confirmation. Zero goes straight on to closing; a "no" aborts
    // before the database is changed.
    auto contingencia = Consulta(U_Faturamento::SQL_NotasContingencia());
    contingencia->ParamByName("DATA_FATURAMENTO").SetAsDateTime(edtDataFaturamentoControle->Date());
    contingencia->ParamByName("CODIGO_EMPRESA").SetAsFloat(EmpresaEscolhida());
    contingencia->Open();
    if (contingencia->FieldByName("QUANTIDADE").AsInteger() > 0 &&
        MessageDlg("Encontramos notas em contingência que não foram transmitidas ainda. Deseja continuar?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        platform::db::Abort();
    ExecutaControleData(
        "BEGIN TALVO_MAT.PKG_NOTA_SAIDA.FECHAR_DATA_FATURAMENTO(:CODIGO_EMPRESA, :DATA_FATURAMENTO); END;");
}

void TF_Faturamento::btnAtualizarClick(Component*) { AtualizaPainel(); }

void TF_Faturamento::edtDataFaturamentoControleExit(Component*)
{
    // Both the counters and the situation depend on the date in this edit, so they are refreshed
    // together whenever the user leaves it.
    AtualizaPainel();
    AtualizaSituacaoDataFaturamento();
}

// A date being typed is read once it is a whole date.
void TF_Faturamento::edtDataFaturamentoControleChange(Component* Sender)
{
    const std::string texto = platform::text::Trim(edtDataFaturamentoControle->Text());
    platform::text::DateTime data;
    // Ten characters is a full date with a four-digit year. With nine typed nothing happens yet,
    // and ten that do not form a valid date are ignored as well, so half-typed text never reaches
    // the queries.
    if (texto.size() == 10 && platform::text::TryStrToDate(texto, data))
        edtDataFaturamentoControleExit(Sender);
}

// The counters differ only in the code they pass on. The code chooses the criteria for the detail,
// so it must be one that BlocosPainel knows; "C", "CO" and "COA" are three separate codes, as are
// "D" and "DI".
void TF_Faturamento::DBTXT_FaturadasClick(Component*) { ExibeNotasPainel("F"); }
void TF_Faturamento::DBTXT_AutorizadasClick(Component*) { ExibeNotasPainel("A"); }
void TF_Faturamento::DBTXT_DigitacaoClick(Component*) { ExibeNotasPainel("DI"); }
void TF_Faturamento::DBTXT_ProcessamentoClick(Component*) { ExibeNotasPainel("P"); }
void TF_Faturamento::DBTXT_ContingenciaClick(Component*) { ExibeNotasPainel("CO"); }
void TF_Faturamento::DBTXT_AnterioresClick(Component*) { ExibeNotasPainel("COA"); }
void TF_Faturamento::DBTXT_DenegadasClick(Component*) { ExibeNotasPainel("D"); }
void TF_Faturamento::DBTXT_CanceladasClick(Component*) { ExibeNotasPainel("C"); }

// The menu items replay the click of their button, so the menu and the button share one handler
// and cannot drift apart.
void TF_Faturamento::Faturar1Click(Component*) { b_faturar->Click(); }
void TF_Faturamento::Pedido1Click(Component*) { b_Pedidos->Click(); }
void TF_Faturamento::eDoc1Click(Component*) { b_eDoc->Click(); }
void TF_Faturamento::Fechamento1Click(Component*) { b_fechamento->Click(); }
void TF_Faturamento::Frete1Click(Component*) { b_frete->Click(); }

void TF_Faturamento::ExibeNotasPainel(const std::string& Codigo)
{
    // The dialog is reached through a hook, which keeps this unit from depending on it. An empty
    // hook is reported as an error, because the user has asked for a window that cannot be opened.
    if (!MostraDocumentosInconsistentes)
        throw std::logic_error("A janela de documentos inconsistentes não faz parte desta versão do sistema");
    MostraDocumentosInconsistentes(*this, Codigo);
}

// Works out the company again, from the current romaneio if there is one, then repeats the search
// and rereads the billing date. The search is limited to two lines of business and is held back
// while the notes of a panel are on display, so that the list is not replaced under the user.
void TF_Faturamento::Timer1Timer(Component*)
{
    if (Q_Romaneio.Active() && !Q_Romaneio.IsEmpty())
        empresa = Q_Romaneio.FieldByName("CODIGO_EMPRESA").AsFloat();
    else
        CalculaEmpresa();
    const std::string ramo = platform::text::UpperCase(vRamoAtividade);
    if ((ramo == "FRIG" || ramo == "SOAP") && FexibindoNotasPaineis == 0)
        b_executaClick(this);
    LeDataFaturamento(*edtDataFaturamento);
}

void TF_Faturamento::Q_PedidoAfterScroll(Dataset& DataSet)
{
    // Closing first means that an empty order list leaves the item grid empty, instead of still
    // showing the items of the last order.
    Q_Item_Pedido.Close();
    if (DataSet.IsEmpty())
        return;
    Q_Item_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(DataSet.FieldByName("SEQUENCIAL_PEDIDO").AsFloat());
    Q_Item_Pedido.Open();
}

void TF_Faturamento::Q_Item_PedidoAfterOpen(Dataset& DataSet)
{
    // Quantities show two decimals and weights three. FieldByName is used because the item query
    // is expected to return all five columns.
    for (const char* campo : {"QUANTIDADE_EXPEDIDO", "QUANTIDADE_UND_PEDIDO"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00";
    for (const char* campo : {"QUANTIDADE_PESO", "QUANTIDADE_PESO_BRUTO", "QUANTIDADE_PESO_PEDIDO"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.000";
}

// Refuses a value: warns, takes the focus to the column at fault and aborts. It does not return to
// its caller, so in BeforePost the row stays in edit and the later checks are not reached. The
// focus is moved before Abort, since nothing after it would run.
void TF_Faturamento::RecusaItem(const std::string& Mensagem, const std::string& Campo)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    if (grdItemPedido->CanFocus())
        grdItemPedido->SetFocus();
    grdItemPedidoDBTableView1->SetFocusedColumn(grdItemPedidoDBTableView1->GetColumnByFieldName(Campo));
    platform::db::Abort();
}

void TF_Faturamento::Q_Item_PedidoBeforePost(Dataset& DataSet)
{
    auto& quantidade = DataSet.FieldByName("QUANTIDADE_EXPEDIDO");
    // An empty quantity is refused along with a negative one, while 0 is accepted as an item not
    // shipped.
    if (quantidade.IsNull() || quantidade.AsFloat() < 0)
        RecusaItem("A \"quantidade\" não pode ser menor que zero!", "QUANTIDADE_EXPEDIDO");
    // A negative weight is refused as the quantity is, not posted after its message.
    if (DataSet.FieldByName("QUANTIDADE_PESO").AsFloat() < 0)
        RecusaItem("O \"peso\" não pode ser menor zero!", "QUANTIDADE_PESO");
}

// Sends each item to the database as soon as it is posted. ApplyUpdates writes the cached change
// and CommitUpdates then clears it from the cache; without the second call the same change would
// still be pending at the next post.
void TF_Faturamento::Q_Item_PedidoAfterPost(Dataset& DataSet)
{
    DataSet.ApplyUpdates();
    DataSet.CommitUpdates();
}

bool TF_Faturamento::ValidaModalidadeFrete(double Romaneio)
{
    // With the parameter at 0 the check is off and the orders are not even consulted. Otherwise
    // the romaneio passes only when its freight mode is a single one.
    return Q_Parametros.FieldByName("VALIDAR_TIPO_FRETE_ROMANEIO").AsInteger() == 0 ||
           U_Faturamento_Acoes::ModalidadeFreteUnica(Romaneio);
}

// Tells whether the carrier is a third party, that is, whether no company is counted for it in
// EMPRESAS. It also stores the carrier's GERAR_CONHECIMENTO_TRANSPORTE in transp_conhecimento_tr,
// so callers can depend on that field after the call. An unknown carrier returns false and resets
// the field to 0, so the previous carrier's value does not linger.
bool TF_Faturamento::TransportadoraTerceira(double Transportadora)
{
    auto consulta = Consulta(U_Faturamento::SQL_TransportadoraTerceira());
    consulta->ParamByName("TRANSPORTADORA").SetAsFloat(Transportadora);
    consulta->Open();
    if (consulta->IsEmpty()) {
        transp_conhecimento_tr = 0;
        return false;
    }
    transp_conhecimento_tr = consulta->FieldByName("GERAR_CONHECIMENTO_TRANSPORTE").AsFloat();
    return consulta->FieldByName("EMPRESAS").AsInteger() == 0;
}

// Walks the list and gives each row the tick that Regra returns for its present one. The user's
// row is restored at the end, and the screen is frozen meanwhile so the grid does not scroll
// along. A closed list is left alone.
void TF_Faturamento::MarcaLinhas(Dataset& Lista, const std::string& Campo, const std::function<int(int)>& Regra)
{
    if (!Lista.Active())
        return;
    const auto atual = Lista.GetBookmark();
    Lista.DisableControls();
    try {
        for (Lista.First(); !Lista.Eof(); Lista.Next()) {
            auto& tick = Lista.FieldByName(Campo);
            // A null tick reaches the rule as -1, which keeps it apart from 0. The inverting rule
            // turns anything but 1 into 1, so -1 and 0 become 1, and 1 becomes 0.
            const int novo = Regra(tick.IsNull() ? -1 : tick.AsInteger());
            // Rows that already hold the wanted value are skipped, which avoids an edit and a
            // post, with their events, for no change. A null tick is still written, even when the
            // new value is 0.
            if (!tick.IsNull() && tick.AsInteger() == novo)
                continue;
            Lista.Edit();
            tick.SetAsInteger(novo);
            Lista.Post();
        }
        if (atual)
            Lista.GotoBookmark(atual);
    } catch (...) {
        // The controls are enabled again before the error goes on; otherwise a failed post would
        // leave the grid frozen.
        Lista.EnableControls();
        throw;
    }
    Lista.EnableControls();
}

// Reopens the list before ticking, so the rows are the ones the database has now, and ends on the
// first row whatever row the user was on. MarcaMDFe, by contrast, works on the rows already loaded
// and keeps the position.
void TF_Faturamento::MarcaRomaneios(int Valor)
{
    ReabreRomaneios(0);
    Q_Romaneio.First();
    MarcaLinhas(Q_Romaneio, "SELECAO_EDOC", [Valor](int) { return Valor; });
    Q_Romaneio.First();
}

void TF_Faturamento::InverteSelecaoRomaneios()
{
    MarcaLinhas(Q_Romaneio, "SELECAO_EDOC", [](int tick) { return tick == 1 ? 0 : 1; });
}

void TF_Faturamento::MarcaMDFe(int Valor)
{
    MarcaLinhas(Q_MDFe, "SELECAO", [Valor](int) { return Valor; });
}

void TF_Faturamento::InverteSelecaoMDFe()
{
    MarcaLinhas(Q_MDFe, "SELECAO", [](int tick) { return tick == 1 ? 0 : 1; });
}

// Counts the rows whose field is exactly 1, then returns to the row the user was on. A closed list
// counts as 0, so callers can test the result without checking the query first.
int TF_Faturamento::ContaLinhas(Dataset& Lista, const std::string& Campo)
{
    if (!Lista.Active())
        return 0;
    int total = 0;
    const auto atual = Lista.GetBookmark();
    Lista.DisableControls();
    for (Lista.First(); !Lista.Eof(); Lista.Next())
        if (Lista.FieldByName(Campo).AsInteger() == 1)
            ++total;
    if (atual)
        Lista.GotoBookmark(atual);
    Lista.EnableControls();
    return total;
}

int TF_Faturamento::ContaRomaneiosSelecionados() { return ContaLinhas(Q_Romaneio, "SELECAO_EDOC"); }

int TF_Faturamento::ContaMDFeSelecionados() { return ContaLinhas(Q_MDFe, "SELECAO"); }

// Runs the last search again with the parameters it already has, so filters changed on screen
// since then are not picked up. It returns to the given romaneio, or with 0 to the one under the
// cursor: ReabreRomaneios(15) looks for 15, ReabreRomaneios(0) on row 12 looks for 12.
void TF_Faturamento::ReabreRomaneios(double Romaneio)
{
    // Worked out before the query closes, because the current row is gone afterwards. It is null
    // when the list is closed or empty, and then no row is looked for.
    const Variant volta = Romaneio != 0 ? Variant(Romaneio)
                          : Q_Romaneio.Active() && !Q_Romaneio.IsEmpty()
                              ? Q_Romaneio.FieldByName("SEQUENCIAL_ROMANEIO").AsVariant()
                              : Variant::Null();
    Q_Romaneio.DisableControls();
    try {
        Q_Romaneio.Close();
        Q_Romaneio.Open();
        if (!volta.IsNull())
            Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", volta);
    } catch (...) {
        Q_Romaneio.EnableControls();
        throw;
    }
    Q_Romaneio.EnableControls();
}

Variant TF_Faturamento::ObjetoCustoPedido(double Pedido)
{
    auto consulta = Consulta({
        "SELECT C.CODIGO_OBJETO_CUSTO FROM TALVO_VEN.PEDIDO P ",
        "  JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO ",
        " WHERE P.SEQUENCIAL_PEDIDO = :PEDIDO ",
    });
    consulta->ParamByName("PEDIDO").SetAsFloat(Pedido);
    consulta->Open();
    // An order without a category is dropped by the inner join, and a category may have no cost
    // object. Both give an empty text instead of null, so the caller receives one kind of "none".
    if (consulta->IsEmpty() || consulta->FieldByName("CODIGO_OBJETO_CUSTO").IsNull())
        return Variant(std::string());
    return consulta->FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
}

// One order that charges freight is enough for the whole romaneio: flags of 0, 0 and 1 give a
// maximum of 1 and the answer true. NVL makes a missing flag count as 0, and a romaneio without
// orders gives null, which is answered with false.
bool TF_Faturamento::cobrarFreteCliente(double sequencialRomaneio)
{
    const Variant maior = U_TALVO::RetornaCampo("TALVO_VEN.PEDIDO", "MAX(NVL(COBRAR_FRETE_VENDA, 0))",
                                                "SEQUENCIAL_ROMANEIO", "", Variant(sequencialRomaneio));
    return !maior.IsNull() && maior.AsFloat() > 0;
}

namespace U_Faturamento {

// Opens a console, either modal or left open beside the others. A modal one is destroyed before
// the method returns; a non-modal one stays alive and remains the current F_Faturamento.
void executa_faturamento(void*, bool Modal)
{
    // A modal console over a live one: the earlier references come back when it goes.
    TF_Faturamento* anterior = F_Faturamento.get();
    // These two have to be saved before Create, because FormCreate overwrites both globals with
    // the new console's forms.
    Form* notaAnterior = F_Nota_Faturada.get();
    Form* parametrosAnterior = F_Faturamento_Impressao_Parametros.get();
    // A second console open beside the first takes the next free name, as the platform names it.
    auto* console = Create<TF_Faturamento>(&App(), App().FreeName("F_Faturamento"));
    F_Faturamento = console;
    const auto restaura = [&] {
        F_Faturamento = anterior;
        F_Nota_Faturada = notaAnterior;
        F_Faturamento_Impressao_Parametros = parametrosAnterior;
    };
    try {
        const platform::text::DateTime servidor = U_TALVO::DataHoraServidor();
        const platform::text::DateTime local = platform::text::Now();
        // A non-modal console is shown and handed over to the user, so the method returns without
        // freeing it or restoring the references. The server time is read before this point, and a
        // failure there still frees the console in the handler below.
        if (!Modal) {
            console->Show();
            return;
        }
        // When the clocks differ too much the warning takes the place of the modal console: it is
        // never shown and goes straight on to being freed.
        if (RelogioDivergente(local, servidor))
            MessageDlg("Data/hora do servidor é muito diferente do computador local.", MsgDlgType::Warning, mbOK);
        else
            console->ShowModal();
    } catch (...) {
        console->Free();
        restaura();
        throw;
    }
    // Free comes before restaura on purpose. FormDestroy releases whatever forms the two globals
    // hold at that moment; with the references put back first, it would release the forms of the
    // earlier console, which is still in use.
    console->Free();
    restaura();
}

}
