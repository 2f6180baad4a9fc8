/*
 * Runs the record window of a sales order, from building its controls and SQL to opening,
 * validating, saving and leaving an order. The constructor creates controls and statements once,
 * and each showing goes through AbrePedido, which loads parameters, client, credit and items and
 * then settles what may be edited. The window leans on the order list window for the origin code,
 * the parameters and the observations dataset, so that window must be open. Saving, starting a new
 * order and leaving share the same validations, steered by flags such as GravandoPedido, sair,
 * permiteFechar and exibeMensagem, which have to be set before the validations are called.
 */
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "billing/U_Faturamento.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/engine/Format.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoSQL.h"
#include "sales/U_DigitacaoPedidoControles.h"

#include <iostream>

using namespace platform::ui;
using U_DigitacaoPedidoControles::Cria;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

// Filled by the creation hook at the end of this file; the product cut window reaches the current
// item through it.
ComponentRef<TF_DigitacaoPedidoDetalhe> F_DigitacaoPedidoDetalhe;

namespace U_DigitacaoPedidoDetalhe {

// A tie goes to the even neighbour: with two places 0.125 becomes 0.12 and 0.375 becomes 0.38.
double ArredondaCasas(int casas, double valor)
{
    // Rounded on the decimal the value stands for, so that 0.125 is the tie it is written as.
    return platform::text::RoundDecimal(valor, casas, platform::text::Tie::ToEven);
}

// With two places 2.999 becomes 2.99 and -2.999 becomes -2.99: digits are dropped towards zero,
// not rounded.
double TruncaCasas(int casas, double valor)
{
    // Cut on the decimal the value stands for, as the database's TRUNC.
    return platform::db::engine::TruncDecimal(valor, casas);
}

// The texts must equal, accents included, the SITUACAO_PED values produced by Q_BuscaSituacao. An
// unknown or empty text gives kSemCor, which the caller takes as leaving the colour alone.
TColor CorSituacao(const std::string& Situacao)
{
    const std::pair<const char*, TColor> cores[] = {
        {"Pendente", 0xFF901E},    {"Incompleto", clRed},   {"Em Expedição", 0x71B33C}, {"Expedido", 0x008000},
        {"Aprovado", 0xFF0000},    {"Cancelado", 0x8C008C}, {"Faturado", 0x808080},     {"Reprovado", 0x286FFF},
    };
    for (const auto& [situacao, cor] : cores)
        if (Situacao == situacao)
            return cor;
    return kSemCor;
}

// Cancellation is tested first and wins over the quantities. Quantity 0 with 5 cut gives green,
// meaning the item was cut away entirely; quantity 0 with nothing cut stays black.
TColor CorItem(const std::string& Rotulo, double Quantidade, double QuantidadeCorte)
{
    if (Rotulo == "CANCELADO")
        return clRed;
    return Quantidade == 0 && QuantidadeCorte > 0 ? clGreen : clBlack;
}

// ValidaPedidoMinimo uses this text both for a plain refusal and, with a question added, when the
// user is leaving.
std::string MensagemPedidoMinimo(double PedidoMinimo, const std::string& Especie)
{
    return "O Valor do pedido está abaixo do valor mínimo ( " + platform::text::FormatFloat("##,###,##0.00", PedidoMinimo) +
           " ) para a Espécie Pagamento ( " + Especie + " )!";
}

}

namespace {

// Access to the order list for the methods that cannot work without it; ModoMix tests the
// reference itself because it has to answer without a list as well.
TF_DigitacaoPedido& Lista()
{
    if (!F_DigitacaoPedido)
        throw std::logic_error("A ficha do pedido só abre a partir da lista de pedidos, que não está aberta");
    return *F_DigitacaoPedido;
}

// Accepts a null dataset and answers false. It guards the field assignments below, since a dataset
// in browse state does not take them.
bool EmEdicao(const platform::db::Dataset* d)
{
    return d && (d->State() == DatasetState::Edit || d->State() == DatasetState::Insert);
}

// Sets one control; the colour follows the state so that a locked edit can be told from an open
// one.
void Habilita(Control* Controle, bool Habilitado)
{
    Controle->Enabled = Habilitado;
    Controle->Color = Habilitado ? clWindow : clMenu;
}

// A null counts as 0, so a missing parameter, flag or query result reads as switched off.
int Inteiro(const Variant& v)
{
    return v.IsNull() ? 0 : static_cast<int>(v.AsInteger());
}

std::string Texto(const Variant& v)
{
    return v.IsNull() ? std::string() : v.AsString();
}

double Numero(const Variant& v)
{
    return v.IsNull() ? 0.0 : v.AsFloat();
}

}

// The order of the calls matters: the header comes first, and the pages must exist before the
// commission grid is placed on its tab.
TF_DigitacaoPedidoDetalhe::TF_DigitacaoPedidoDetalhe(Component* AOwner, std::string AName)
    : TF_DetailGrid5(AOwner, std::move(AName))
{
    Caption = "Detalhe Pedido";
    Width = 1016;
    Height = 712;
    B_FecharPedido = CriaBotaoBarra(*this, ToolBar1, "B_FecharPedido", "&Fechar", "Fechar Pedido");
    CriaCabecalho();
    CriaPaginas();
    CriaComissao();
    CriaDistribuicaoRede();
    CriaItens();
    CriaSQL();
    CriaSQLItens();
    CriaSQLChecagemItem();
    CriaPartes();
    CriaTermos();
    B_FecharPedido->OnClick = [this](Component* Sender) { B_FecharPedidoClick(Sender); };
}

void TF_DigitacaoPedidoDetalhe::CriaCabecalho()
{
    Panel_Abaixo_DbEdits = Cria<Panel>(this, "Panel_Abaixo_DbEdits", this, 0, 37, 760, 190);
    Panel_Abaixo_DbEdits->Align = AlignMode::Top;
    // Each row refers to the member pointer it fills, so adding a header field means adding one
    // row here and its member in the class.
    const struct {
        DBEdit*& edit;
        const char* nome;
        const char* campo;
        const char* titulo;
        int esquerda, topo, largura;
    } campos[] = {
        {DBEditPedido, "DBEditPedido", "NUMERO_PEDIDO", "Pedido", 8, 4, 90},
        {DBEditEmissao, "DBEditEmissao", "DATA_EMISSAO", "Data", 300, 4, 90},
        {DBEdit3, "DBEdit3", "SEQUENCIAL_CATEGORIA_PEDIDO", "Categoria", 8, 48, 60},
        {DBEdit5, "DBEdit5", "NUMERO_TABELA", "Tabela Preço", 196, 48, 60},
        {DBEdit6, "DBEdit6", "CODIGO_CONDICAO_PAGAMENTO", "Cond. Pagamento", 406, 48, 60},
        {DBEdit11, "DBEdit11", "ID_ESPECIE_COBRANCA", "Espécie Cobrança", 590, 48, 60},
        {DBEdit4, "DBEdit4", "CODIGO_ENTIDADE_CLIENTE", "Cliente", 8, 92, 80},
        {DBEdit1, "DBEdit1", "CODIGO_ENTIDADE_REPRESENTANTE", "Agente", 330, 92, 80},
        {dbEquipeVenda, "dbEquipeVenda", "CODIGO_EQUIPE_VENDA", "Equipe Venda", 640, 92, 60},
        {DBEditDataEntrega, "DBEditDataEntrega", "DATA_ENTREGA", "", 520, 4, 90},
    };
    for (const auto& c : campos) {
        // The delivery date has no title of its own; the caption of CheckBox1 beside it serves as
        // one.
        if (*c.titulo)
            Cria<Label>(this, std::string("lbl_") + c.nome, Panel_Abaixo_DbEdits, c.esquerda, c.topo, 110, 14,
                        c.titulo);
        // The edit stands 16 below its label, so topo is the top of the pair.
        c.edit = Cria<DBEdit>(this, c.nome, Panel_Abaixo_DbEdits, c.esquerda, c.topo + 16, c.largura, 21);
        c.edit->SetDataSource(&DS_Pedido);
        c.edit->SetDataField(c.campo);
    }
    // The order number and the issue date are only displayed here.
    DBEditPedido->ReadOnly = true;
    DBEditEmissao->ReadOnly = true;
    txtSituacaoPedido = Cria<Label>(this, "txtSituacaoPedido", Panel_Abaixo_DbEdits, 110, 22, 170, 18);
    txtSituacaoPedido->AutoSize = false;
    // Each description right of its search button, up to the next field.
    const struct {
        const char* nome;
        const char* campo;
        int esquerda, topo, largura;
    } descricoes[] = {
        {"txtCategoria", "DESCRICAO_CATEGORIA", 96, 68, 96},
        {"txtTabelaPreco", "DESCRICAO_TABELA_PRECO", 284, 68, 118},
        {"txtCondicao", "DESCRICAO_CONDICAO_PAGAMENTO", 494, 68, 92},
        {"txtEspecie", "DESCRICAO_ESPECIE_COBRANCA", 678, 68, 82},
        {"txtCliente", "NOME_CLIENTE", 116, 112, 210},
        {"txtAgente", "NOME_FANTASIA_REPRESENTANTE", 438, 112, 198},
        {"txtRegiaoVenda", "REGIAO_VENDA", 52, 168, 130},
        {"txtUsuarioCriacao", "USUARIO_CRIACAO", 516, 168, 100},
        {"txtDataCriacao", "DATA_CRIACAO_TRATADA", 620, 168, 130},
    };
    for (const auto& d : descricoes) {
        auto* texto = Cria<DBText>(this, d.nome, Panel_Abaixo_DbEdits, d.esquerda, d.topo, d.largura, 14);
        texto->SetDataSource(&DS_Pedido);
        texto->SetDataField(d.campo);
    }
    // The order's region, its company (the list's) and who created it when.
    Cria<Label>(this, "lblRegiaoVenda", Panel_Abaixo_DbEdits, 8, 168, 42, 14, "Região");
    Cria<Label>(this, "lblEmpresa", Panel_Abaixo_DbEdits, 190, 168, 50, 14, "Empresa");
    txtEmpresa = Cria<DBText>(this, "txtEmpresa", Panel_Abaixo_DbEdits, 242, 168, 220, 14);
    // Only the field is set now; AbrePedido supplies the data source, which belongs to the order
    // list.
    txtEmpresa->SetDataField("RAZAO_SOCIAL");
    Cria<Label>(this, "lblCriacao", Panel_Abaixo_DbEdits, 470, 168, 44, 14, "Criação");
    B_TabelaPreco = Cria<SpeedButton>(this, "B_TabelaPreco", Panel_Abaixo_DbEdits, 258, 64, 22, 21, "...");
    B_Cliente = Cria<SpeedButton>(this, "B_Cliente", Panel_Abaixo_DbEdits, 90, 108, 22, 21, "...");
    b_representante = Cria<SpeedButton>(this, "b_representante", Panel_Abaixo_DbEdits, 412, 108, 22, 21, "...");
    pnlNotaDevolucao = Cria<Panel>(this, "pnlNotaDevolucao", Panel_Abaixo_DbEdits, 8, 132, 364, 30);
    // Shown by AbrePedido only for an existing order that refers to a return note.
    pnlNotaDevolucao->Visible = false;
    Cria<Label>(this, "lblNotaDevolucao", pnlNotaDevolucao, 2, 6, 120, 14, "Chave Nota Devolução");
    DBNotaDevolucao = Cria<DBEdit>(this, "DBNotaDevolucao", pnlNotaDevolucao, 124, 2, 80, 21);
    DBNotaDevolucao->SetDataSource(&DS_Pedido);
    DBNotaDevolucao->SetDataField("NOTA_DEVOLUCAO");
    b_nota_dev = Cria<SpeedButton>(this, "b_nota_dev", pnlNotaDevolucao, 206, 2, 22, 21, "...");
    DBTextNotaDevolucao = Cria<DBText>(this, "DBTextNotaDevolucao", pnlNotaDevolucao, 234, 6, 128, 14);
    DBTextNotaDevolucao->SetDataSource(&DS_Pedido);
    DBTextNotaDevolucao->SetDataField("DESC_ENTRADA_DEV");
    b_nota_dev->OnClick = [this](Component*) { b_nota_devClick(); };
    DBNotaDevolucao->OnExit = [this](Component*) { DBNotaDevolucaoExit(); };
    DBNotaDevolucao->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) {
        DBNotaDevolucaoKeyDown(Sender, Key, Shift);
    };
    pnlDataEntrega = Cria<Panel>(this, "pnlDataEntrega", Panel_Abaixo_DbEdits, 410, 16, 104, 28);
    CheckBox1 = Cria<CheckBox>(this, "CheckBox1", pnlDataEntrega, 2, 4, 96, 17, "Data Entrega");
    DBEditDataEntrega->Enabled = false;
    Panel_AgenteCliente = Cria<Panel>(this, "Panel_AgenteCliente", Panel_Abaixo_DbEdits, 0, 88, 0, 0);
    // This panel has no size; AbrePedido uses its visibility as the switch that the team's label,
    // edit, button and text then follow.
    Panel_EquipeVenda = Cria<Panel>(this, "Panel_EquipeVenda", Panel_Abaixo_DbEdits, 600, 88, 0, 0);
    // The date's state is settled before the client's situation is read again, because unticking
    // may clear the date.
    CheckBox1->OnClick = [this](Component*) {
        HabilitaDataEntrega();
        AtualizaSituacaoCliente();
    };
    DBEdit11->OnExit = [this](Component*) { DBEdit11Exit(); };
    DBEditDataEntrega->OnEnter = [this](Component*) { DataEntregaEnter(); };
    DBEditDataEntrega->OnExit = [this](Component*) { DataEntregaExit(); };
    CriaPainelCredito();
    gbConsultaSefaz = Cria<GroupBox>(this, "gbConsultaSefaz", this, 770, 205, 230, 80, "Situação Cliente Sefaz");
    Cria<Label>(this, "lblSituacaoConsultaSefaz", gbConsultaSefaz, 8, 18, 56, 16, "Situação");
    txtSituacaoConsultaSefaz =
        Cria<Label>(this, "txtSituacaoConsultaSefaz", gbConsultaSefaz, 66, 18, 156, 16, "CONSULTAR SINTEGRA");
    btnHabilitaPedido = Cria<Button>(this, "btnHabilitaPedido", gbConsultaSefaz, 8, 40, 140, 25, "&Habilitar Pedido");
    btnHabilitaPedido->OnClick = [this](Component*) { btnHabilitaPedidoClick(); };
}

void TF_DigitacaoPedidoDetalhe::CriaPaginas()
{
    PageControl1 = Cria<PageControl>(this, "PageControl1", this, 0, 230, 760, 380);
    // Holds the address of each tab member, so the loop can create the sheet and store it; the
    // order of the rows is the order of the tabs.
    const std::pair<TabSheet**, std::pair<const char*, const char*>> paginas[] = {
        {&Tab_Produto, {"Tab_Produto", "&Produtos"}},
        {&TabSheet1, {"TabSheet1", "&Descontos"}},
        {&Tab_LocalEntrega, {"Tab_LocalEntrega", "&Entrega"}},
        {&TabFretes, {"TabFretes", "&Fretes"}},
        {&Tab_Exp, {"Tab_Exp", "E&xportação"}},
        {&tabRemessaContaOrdem, {"tabRemessaContaOrdem", "Remessa por Conta e Ordem"}},
        {&tabDistribuicaoRede, {"tabDistribuicaoRede", "Distribuição Rede"}},
        {&tabComissao, {"tabComissao", "Comissão"}},
    };
    for (const auto& [pagina, nome] : paginas) {
        *pagina = new TabSheet(this, nome.first, PageControl1);
        (*pagina)->Caption = nome.second;
    }
    PageControl1->SetActivePage(Tab_Produto);
    PageControl1->OnChange = [this](Component*) { PageControl1Change(); };
    const struct {
        Label*& rotulo;
        DBEdit*& edit;
        Label*& percentual;
        const char* nomeRotulo;
        const char* nome;
        const char* nomePercentual;
        const char* campo;
        const char* titulo;
        int topo;
    } descontos[] = {
        {lblDescontoPromocional, DBEdit2, lblPctDescontoPromocional, "lblDescontoPromocional", "DBEdit2",
         "lblPctDescontoPromocional", "DESCONTO_PROMOCIONAL", "Desconto Promocional", 12},
        {lblDescontoEspecial, DBEdit7, lblPctDescontoEspecial, "lblDescontoEspecial", "DBEdit7",
         "lblPctDescontoEspecial", "DESCONTO_ESPECIAL", "Desconto Especial", 40},
        {lblDescontoFinanceiro, DBEdit8, lblPctDescontoFinanceiro, "lblDescontoFinanceiro", "DBEdit8",
         "lblPctDescontoFinanceiro", "DESCONTO_DUPLICATA", "Desconto Financeiro", 68},
    };
    // Each discount gets a title, an edit and a percent sign on one line, and all three are kept
    // as members so that they can be shown or hidden together.
    for (const auto& d : descontos) {
        d.rotulo = Cria<Label>(this, d.nomeRotulo, TabSheet1, 8, d.topo + 4, 140, 14, d.titulo);
        d.edit = Cria<DBEdit>(this, d.nome, TabSheet1, 150, d.topo, 80, 21);
        d.edit->SetDataSource(&DS_Pedido);
        d.edit->SetDataField(d.campo);
        d.percentual = Cria<Label>(this, d.nomePercentual, TabSheet1, 232, d.topo + 4, 10, 14, "%");
    }
    Label34 = Cria<Label>(this, "Label34", TabSheet1, 250, 16, 200, 14, "* Desconto referênte ao Suframa");
    Label34->Visible = false;
    Cria<Label>(this, "lblPedidoCliente", Tab_LocalEntrega, 8, 8, 120, 14, "Pedido Cliente");
    DBEdit12 = Cria<DBEdit>(this, "DBEdit12", Tab_LocalEntrega, 8, 24, 150, 21);
    DBEdit12->SetDataSource(&DS_Pedido);
    DBEdit12->SetDataField("PEDIDO_CLIENTE");
    // Locked by default; AbrePedido opens it when PermiteAlterarPedidoCliente agrees.
    DBEdit12->ReadOnly = true;
    DBEdit12->MaxLength = 15;
    DBEdit12->OnExit = [this](Component*) { DBEdit12Exit(); };
    pnlOrdem = Cria<Panel>(this, "pnlOrdem", Tab_LocalEntrega, 440, 4, 100, 44);
    Cria<Label>(this, "lblOrdem", pnlOrdem, 4, 4, 60, 14, "Ordem");
    auto* ordem = Cria<DBEdit>(this, "DBEditOrdem", pnlOrdem, 4, 20, 80, 21);
    ordem->SetDataSource(&DS_Pedido);
    ordem->SetDataField("ORDEM_CARREGAMENTO");
    pnlNumeroReservado = Cria<Panel>(this, "pnlNumeroReservado", Tab_LocalEntrega, 170, 4, 260, 44);
    // Stays hidden until VerificaNumeracaoReservada finds a category that uses reserved note
    // numbers.
    pnlNumeroReservado->Visible = false;
    const struct {
        DBEdit*& edit;
        const char* nome;
        const char* campo;
        const char* titulo;
        int esquerda, largura;
    } reservados[] = {
        {DBEditNumeroReservado, "DBEditNumeroReservado", "NUMERO_RESERVADO_NOTA", "Número Nota  Fiscal", 4, 120},
        {DBEditSerieReservado, "DBEditSerieReservado", "SERIE_RESERVADO_NOTA", "Série", 130, 60},
    };
    for (const auto& r : reservados) {
        Cria<Label>(this, std::string("lbl_") + r.nome, pnlNumeroReservado, r.esquerda, 4, r.largura, 14, r.titulo);
        r.edit = Cria<DBEdit>(this, r.nome, pnlNumeroReservado, r.esquerda, 20, r.largura, 21);
        r.edit->SetDataSource(&DS_Pedido);
        r.edit->SetDataField(r.campo);
    }
    // These three fill tabs created above, so they cannot be moved before the page loop.
    CriaPaginaFretes();
    CriaAbasCategoria();
    CriaLocalEntrega();

    pnObervacao = Cria<Panel>(this, "pnObervacao", this, 0, 592, 1016, 100);
    pnObervacao->Align = AlignMode::Bottom;
    // The memos are created without data source or field; AbrePedido binds them to the
    // observations dataset of the list, which is why campo is not applied in the loop.
    const struct {
        DBMemo*& memo;
        const char* nome;
        const char* campo;
        const char* titulo;
    } memos[] = {
        {DBMemoObservacaoPedido, "DBMemoObservacaoPedido", "OBSERVACAO_PEDIDO", " Observações do Pedido "},
        {DBMemoObservacao, "DBMemoObservacao", "OBSERVACAO", " Observações de Expedição "},
        {DBMemoObservacaoCorpo, "DBMemoObservacaoCorpo", "OBSERVACAO_CORPO_NOTA", " Observações do Corpo da Nota  "},
        {DBMemoObservacaoNota, "DBMemoObservacaoNota", "OBSERVACAO_NOTA", " Observações Faturamento"},
    };
    // Four groups of 254 fill the width of 1016, starting at 0, 254, 508 and 762;
    // MostraGruposObservacao divides the space again when the order opens.
    int esquerda = 0;
    for (const auto& m : memos) {
        auto* grupo = Cria<GroupBox>(this, std::string("gb") + m.nome, pnObervacao, esquerda, 0, 254, 100, m.titulo);
        m.memo = Cria<DBMemo>(this, m.nome, grupo, 4, 16, 244, 78);
        esquerda += 254;
    }
}

// Fills the export tab and the tab for remittance on account and order. Both tabs were created by
// CriaPaginas.
void TF_DigitacaoPedidoDetalhe::CriaAbasCategoria()
{
    Cria<Label>(this, "lblPortoOrigem", Tab_Exp, 8, 8, 120, 14, "Porto Origem");
    DBEdit14 = Cria<DBEdit>(this, "DBEdit14", Tab_Exp, 8, 24, 80, 21);
    DBEdit14->SetDataSource(&DS_Pedido);
    DBEdit14->SetDataField("SEQUENCIAL_PORTO");
    b_porto = Cria<SpeedButton>(this, "b_porto", Tab_Exp, 90, 24, 22, 21, "...");
    auto* porto = Cria<DBText>(this, "txtDescricaoPorto", Tab_Exp, 118, 28, 300, 14);
    porto->SetDataSource(&DS_Pedido);
    porto->SetDataField("DESCRICAO_PORTO");
    b_porto->OnClick = [this](Component*) { b_portoClick(); };
    DBEdit14->OnExit = [this](Component*) { DBEdit14Exit(); };
    DBEdit14->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { DBEdit14KeyDown(Sender, Key, Shift); };

    Cria<Label>(this, "lblClienteRemessa", tabRemessaContaOrdem, 8, 8, 140, 14, "Cliente Nota Remessa");
    DBEdit15 = Cria<DBEdit>(this, "DBEdit15", tabRemessaContaOrdem, 8, 24, 80, 21);
    DBEdit15->SetDataSource(&DS_Pedido);
    DBEdit15->SetDataField("CODIGO_CLIENTE_REMESSA");
    SpeedButton4 = Cria<SpeedButton>(this, "SpeedButton4", tabRemessaContaOrdem, 90, 24, 22, 21, "...");
    auto* razao = Cria<DBText>(this, "txtRazaoClienteRemessa", tabRemessaContaOrdem, 118, 28, 300, 14);
    razao->SetDataSource(&DS_Pedido);
    razao->SetDataField("RAZAO_CLIENTE_REMESSA");
    tabRemessaContaOrdemPanelSituacaoSEFAZ =
        Cria<Panel>(this, "tabRemessaContaOrdemPanelSituacaoSEFAZ", tabRemessaContaOrdem, 430, 8, 300, 40);
    // Hidden at first, as the panel only carries the warning that the remittance client is
    // inactive.
    tabRemessaContaOrdemPanelSituacaoSEFAZ->Visible = false;
    Cria<Label>(this, "lblSituacaoSefazRemessa", tabRemessaContaOrdemPanelSituacaoSEFAZ, 4, 2, 120, 14, "Situação SEFAZ");
    auto* negativado = Cria<Label>(this, "lblNegativadoSefazRemessa", tabRemessaContaOrdemPanelSituacaoSEFAZ, 4, 20, 280,
                                   14, "NEGATIVADO - INATIVO NA SEFAZ");
    negativado->Font.Color = clRed;
    Cria<Label>(this, "lblObservacaoNotaRemessa", tabRemessaContaOrdem, 8, 56, 240, 14,
                "Observação Dados Adic. Nota Remessa");
    // Bound in AbrePedido to the same observations dataset as the four memos at the bottom.
    DBMemoObservacaoNotaRemessa = Cria<DBMemo>(this, "DBMemoObservacaoNotaRemessa", tabRemessaContaOrdem, 8, 72, 600, 80);
    SpeedButton4->OnClick = [this](Component*) { SpeedButton4Click(); };
    DBEdit15->OnExit = [this](Component*) { DBEdit15Exit(); };
    DBEdit15->OnKeyDown = [this](Component* Sender, int& Key, ShiftState Shift) { DBEdit15KeyDown(Sender, Key, Shift); };
}

void TF_DigitacaoPedidoDetalhe::DBNotaDevolucaoKeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, b_nota_dev);
}

void TF_DigitacaoPedidoDetalhe::DBEdit14KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, b_porto);
}

// The remittance client's search opens whether or not its button is enabled.
void TF_DigitacaoPedidoDetalhe::DBEdit15KeyDown(Component*, int& Key, ShiftState)
{
    if (Key == VK_F3)
        SpeedButton4->Click();
}

void TF_DigitacaoPedidoDetalhe::CriaSQL()
{
    // The outer join keeps an entity that has no client record: a row then comes back with null
    // client columns. An entity code that does not exist gives no row, which callers test with
    // IsEmpty. TEM_SECAO is a count, so 0 means the client has no commercial sections.
    Q_Cliente.SQL().SetStrings({
        "SELECT /*PRG#270*/ E.ID_ENTIDADE, C.CODIGO_CLIENTE, C.CGC_MATRIZ, C.TIPO_LIMITE_PEDIDO, C.UF, C.TIPO_PESSOA, ",
        "       E.CODIGO_ENTIDADE, C.EXIGE_INF_PEDIDO_COMPRA_XML, ",
        "       NVL(C.IGNORAR_LIMITE_CREDITO_MATRIZ, 0) IGNORAR_LIMITE_CREDITO_MATRIZ, ",
        "       TALVO_FIN.PKG_CLIENTE.RETORNA_NOME_CLIENTE(C.CODIGO_CLIENTE, :CODIGO_EMPRESA) NOME, ",
        "       (SELECT COUNT(*) FROM TALVO_VEN.SECAO_COMERCIAL_CLIENTE S WHERE S.CODIGO_CLIENTE = C.CODIGO_CLIENTE) TEM_SECAO ",
        "  FROM TALVO_VEN.ENTIDADE E ",
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.ID_ENTIDADE = E.ID_ENTIDADE ",
        " WHERE E.CODIGO_ENTIDADE = :CODIGO_ENTIDADE ",
    });
    Q_Cliente.AfterOpen = [this](platform::db::Dataset&) { Q_ClienteAfterOpen(); };
    CriaSQLCredito();
    // P_ATUALIZOU goes in as 0 and comes back from the procedure; AtualizaSituacaoCliente takes 1
    // as done. Parameters are found by name later, so the names must match there.
    prcAtualizaHistCreditoCliente.StoredProcName = "TALVO_VEN.ATUALIZA_HIST_CREDITO_CLIENTE";
    prcAtualizaHistCreditoCliente.Params().CreateParam(platform::db::DataType::Float, "P_CODIGO_CLIENTE");
    prcAtualizaHistCreditoCliente.Params().CreateParam(platform::db::DataType::Float, "P_ATUALIZOU",
                                                       platform::db::ParamDirection::InputOutput);
    prcAtualizaHistCreditoCliente.Params().CreateParam(platform::db::DataType::Float, "P_EMPRESA_LOCAL");
    // Deletes the items only, not the order row, and commits at once, so a rollback afterwards
    // does not bring them back. ValidaPedidoMinimo runs it for an order begun in this showing.
    Q_ExcluirPedido.SQL().SetStrings({
        "begin ",
        "  delete /*PRG#270*/ from TALVO_VEN.ITEM_PEDIDO where SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO; ",
        "  commit; ",
        "end; ",
    });
    // The first matching CASE branch wins. A closed order in 'E' with items, worth 200 against a
    // least value of 300, is 'Incompleto'; worth 500, or with automatic cutting on, it is
    // 'Pendente'. The total takes shipped weight first, then shipped units; an unshipped unit item
    // of a KG product uses its average weight, so 10 units of 2.5 at 4.00 make 100.00. Each item
    // is rounded to cents before adding. CONDICAO_PEDIDO is worked out separately from notes and
    // manifest.
    Q_BuscaSituacao.SQL().SetStrings({
        "SELECT /*PRG#270*/ ",
        "       CASE WHEN X.FECHADO = 1 AND X.SITUACAO = 'E' AND X.QUANTIA_ITENS > 0 ",
        "             AND (X.PEDIDO_MIX = 0 OR X.FECHADO = 1) ",
        "             AND (X.VALOR_TOTAL >= X.PEDIDO_MINIMO OR X.CORTE_AUTOMATICO_PEDIDO = 1) THEN 'Pendente' ",
        "            WHEN X.SITUACAO <> 'C' AND (X.FECHADO = 0 OR X.QUANTIA_ITENS = 0 ",
        "                 OR (X.VALOR_TOTAL < X.PEDIDO_MINIMO AND X.CORTE_AUTOMATICO_PEDIDO = 0) ",
        "                 OR X.SITUACAO_SINTEGRA = 'N') THEN 'Incompleto' ",
        "            WHEN X.SITUACAO = 'A' AND (X.QUANTIDADE_EXPEDIDO <> 0 OR X.QUANTIDADE_PESO <> 0) ",
        "             AND X.QUANTIA_ITENS = X.COUNT_EXPEDIDO AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'Em Expedição' ",
        "            WHEN X.SITUACAO = 'A' AND X.QUANTIA_ITENS = X.COUNT_EXPEDIDO ",
        "             AND X.VALOR_TOTAL >= X.PEDIDO_MINIMO THEN 'Expedido' ",
        "            WHEN X.SITUACAO = 'A' THEN 'Aprovado' WHEN X.SITUACAO = 'C' THEN 'Cancelado' ",
        "            WHEN X.SITUACAO = 'F' THEN 'Faturado' WHEN X.SITUACAO = 'R' THEN 'Reprovado' END SITUACAO_PED, ",
        "       CASE WHEN X.SITUACAO = 'C' THEN 'CANCELADO' ",
        "            WHEN X.NOTAS > 0 OR X.PLATAFORMA = 1 OR (X.DESCONTO_ESPECIAL = 100 AND X.SITUACAO = 'F') ",
        "            THEN 'FATURADO' WHEN X.SEQUENCIAL_ROMANEIO IS NULL THEN 'ABERTO' ELSE 'EXPEDIDO' END CONDICAO_PEDIDO ",
        "  FROM (SELECT P.SITUACAO, NVL(P.FECHADO, 0) FECHADO, P.SITUACAO_SINTEGRA, P.DESCONTO_ESPECIAL, ",
        "               P.SEQUENCIAL_ROMANEIO, NVL(PAR.CORTE_AUTOMATICO_PEDIDO, 0) CORTE_AUTOMATICO_PEDIDO, ",
        "               (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) ",
        "               QUANTIA_ITENS, ",
        "               (SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO I WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO ",
        "                   AND I.EXPEDIDO = 1) COUNT_EXPEDIDO, ",
        "               (SELECT NVL(SUM(I.QUANTIDADE_PESO), 0) FROM TALVO_VEN.ITEM_PEDIDO I ",
        "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIDADE_PESO, ",
        "               (SELECT NVL(SUM(I.QUANTIDADE_EXPEDIDO), 0) FROM TALVO_VEN.ITEM_PEDIDO I ",
        "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) QUANTIDADE_EXPEDIDO, ",
        "               (SELECT NVL(SUM(ROUND(CASE WHEN I.EXPEDIDO = 1 AND NVL(I.QUANTIDADE_PESO, 0) > 0 ",
        "                                          THEN I.QUANTIDADE_PESO * I.VALOR_UNITARIO ",
        "                                          WHEN I.EXPEDIDO = 1 AND I.TIPO_UNIDADE_MEDIDA = 'U' ",
        "                                          THEN NVL(I.QUANTIDADE_EXPEDIDO, I.QUANTIDADE) * I.VALOR_UNITARIO ",
        "                                          WHEN I.TIPO_UNIDADE_MEDIDA = 'U' ",
        "                                           AND NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA) = 'KG' ",
        "                                          THEN I.QUANTIDADE * NVL(I.PESO_MEDIO_ESTOQUE, PR.PESO_LIQUIDO) ",
        "                                               * I.VALOR_UNITARIO ",
        "                                          ELSE I.QUANTIDADE * I.VALOR_UNITARIO END, 2)), 0) ",
        "                  FROM TALVO_VEN.ITEM_PEDIDO I ",
        "                  LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO ",
        "                 WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) VALOR_TOTAL, ",
        "               NVL((SELECT MAX(E.PEDIDO_MINIMO) FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES E ",
        "                     WHERE E.CODIGO_REPRESENTANTE = P.CODIGO_REPRESENTANTE ",
        "                       AND E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA), 0) PEDIDO_MINIMO, ",
        "               CASE WHEN TP.TIPO_QTDE_NEGOCIADA = 'P' AND TP.VARIACAO_UNIDADE_VENDIDA = 1 THEN 1 ",
        "                    WHEN TP.VARIACAO_UNIDADE_VENDIDA = 0 OR NVL(TP.TIPO_QTDE_NEGOCIADA, ' ') <> 'P' THEN 0 END ",
        "               PEDIDO_MIX, ",
        "               (SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) NOTAS, ",
        "               CASE WHEN P.PEDIDO_PLATAFORMA = 1 AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_DISTRIBUICAO_PEDIDO D ",
        "                         WHERE D.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO) THEN 1 ELSE 0 END PLATAFORMA ",
        "          FROM TALVO_VEN.PEDIDO P ",
        "          LEFT JOIN TALVO_VEN.TABELA_PRECO TP ON TP.SEQUENCIAL_TABELA_PRECO = P.SEQUENCIAL_TABELA_PRECO ",
        "          LEFT JOIN TALVO_VEN.PARAMETROS PAR ON PAR.CODIGO_EMPRESA = P.CODIGO_EMPRESA ",
        "         WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO) X ",
    });
    // The joins are inner: without the agent, the client or a matching state there is no row,
    // hence no conditions. The Suframa rate is the highest one the order's category has for the
    // region of the client's state. Agent, client, species and payment condition are bound by name
    // and used many times over.
    Q_CondicaoDesconto.SQL().SetStrings({
        "SELECT /*PRG#270*/ r.desconto_promocional, r.desconto_concedido, r.desconto_especial, ",
        "       c.permitir_desconto_especial cliente_permite_especial, c.suframa, c.data_validade_suframa, ",
        "       (SELECT MAX(g.desconto_suframa) FROM TALVO_VEN.item_grupo_icms g ",
        "         WHERE g.sequencial_categoria_pedido = :categoria AND g.destino = e.codigo_regiao_uf) ",
        "       aliquota_suframa, ",
        "       TALVO_VEN.pkg_condicao_desconto.desconto_promocional(:empresa, :agente, :cliente, :especie_cobranca, ",
        "           :condicao_pagamento) valor_desconto_promocional, ",
        "       TALVO_VEN.pkg_condicao_desconto.desconto_promocional_ate(:empresa, :agente, :cliente, :especie_cobranca, ",
        "           :condicao_pagamento) desconto_promocional_ate, ",
        "       TALVO_VEN.pkg_condicao_desconto.desconto_especial(:empresa, :agente, :cliente, :especie_cobranca, ",
        "           :condicao_pagamento) valor_desconto_especial, ",
        "       TALVO_VEN.pkg_condicao_desconto.desconto_especial_ate(:empresa, :agente, :cliente, :especie_cobranca, ",
        "           :condicao_pagamento) desconto_especial_ate, ",
        "       TALVO_VEN.pkg_condicao_desconto.desconto_financeiro(:empresa, :agente, :cliente, :especie_cobranca, ",
        "           :condicao_pagamento) desconto_financeiro, ",
        "       TALVO_VEN.pkg_condicao_desconto.desconto_financeiro_ate(:empresa, :agente, :cliente, :especie_cobranca, ",
        "           :condicao_pagamento) desconto_financeiro_ate ",
        "  FROM TALVO_FIN.REPRESENTANTE r, TALVO_FIN.CLIENTE c, TALVO_MAT.ESTADO e ",
        " WHERE r.codigo_representante = :agente AND c.codigo_cliente = :cliente AND c.uf = e.uf ",
    });
}

void TF_DigitacaoPedidoDetalhe::FormCreate(Component* Sender)
{
    // Whoever opens the window sets this flag through the pointer returned by the creation hook,
    // so it has to be set after this reset has run.
    FEdicaoDoRomaneio = false;
    v_gerado_automatico_ordem_transferencia = false;
    TF_DetailGrid5::FormCreate(Sender);
    // The upper limits of the three discounts start at 0, before any conditions have been read.
    promocional_ate = especial_ate = financeiro_ate = 0;
    CriaLiberacaoPreco();
    CriaRefaturamento();
}

// The observations sit in a dataset of the list and are not part of the order's own record, so
// they need a Post of their own. FormShow attaches this to the commit; in any state but Edit there
// is nothing to store.
void TF_DigitacaoPedidoDetalhe::GravaObservacoesAoConfirmar()
{
    TF_DigitacaoPedido& lista = Lista();
    if (lista.Q_Observacoes.State() == DatasetState::Edit)
        lista.Q_Observacoes.Post();
}

// Answers false when no list is open. The list's flag is set by AbrePedido for the order being
// shown, so the answer is valid only after that.
bool TF_DigitacaoPedidoDetalhe::ModoMix() const
{
    return F_DigitacaoPedido && F_DigitacaoPedido->vExibirQtdeNegociadaMixProduto;
}

// Goes through the reasons for refusing a change one by one; the order is changeable only when
// none applies. It reads SITUACAO_PED and CONDICAO_PEDIDO from the record, so they have to be
// current.
bool TF_DigitacaoPedidoDetalhe::alterarPedido()
{
    auto campo = [this](const char* nome) { return MainTable->FieldByName(nome).AsString(); };
    const std::string origem = Lista().origem;
    // An order derived from another one is not changed on its own.
    if (!MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull())
        return false;
    if (MainTable->FieldByName("FECHADO").AsInteger() == 1)
        return false;
    if (campo("SITUACAO_PED") == "Faturado")
        return false;
    // A rebilled order can be changed only when the list was opened with origin "BO".
    if (MainTable->FieldByName("PEDIDO_REFATURADO").AsInteger() == 1 && origem != "BO")
        return false;
    if (campo("CONDICAO_PEDIDO") == "FATURADO")
        return false;
    // A cancelled order still passes when it is the origin of a network distribution, since its
    // generated orders carry on in its place.
    if (campo("CONDICAO_PEDIDO") == "CANCELADO" && !PedidoTemDistribuicaoGerada())
        return false;
    if (origem != "CA" && origem != "BO")
        return false;
    // Last condition: an order that already has a seal number is refused.
    return MainTable->FieldByName("NUMERO_LACRE").AsString().empty();
}

// Looks downwards, from an origin order to those generated from it: the order has no origin
// itself, is marked for distribution and at least one order points to it. The query runs only when
// the first two hold.
bool TF_DigitacaoPedidoDetalhe::PedidoTemDistribuicaoGerada()
{
    return MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull() &&
           MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1 &&
           !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO_ORIGEM = :SEQUENCIAL_PEDIDO"},
                                  {{"SEQUENCIAL_PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}})
                .IsNull();
}

// Looks upwards, the reverse of PedidoTemDistribuicaoGerada: the order has an origin, and that
// origin is marked for distribution. Any other derived order answers false.
bool TF_DigitacaoPedidoDetalhe::PedidoGeradoDistribuicao()
{
    const Variant origem = MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").AsVariant();
    if (origem.IsNull())
        return false;
    return Inteiro(U_TALVO::PrimeiroValor(
               {"SELECT NVL(DISTRIBUICAO_REDE, 0) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :ORIGEM"},
               {{"ORIGEM", origem}})) == 1;
}

// Opens the four memos of a generated order even though the rest of it is locked. Callers run it
// last, because the general locking of controls would close the memos again.
void TF_DigitacaoPedidoDetalhe::LiberaObservacoesDistribuicao()
{
    if (!PedidoGeradoDistribuicao())
        return;
    for (DBMemo* memo : {DBMemoObservacaoPedido, DBMemoObservacao, DBMemoObservacaoCorpo, DBMemoObservacaoNota}) {
        memo->Enabled = true;
        memo->ReadOnly = false;
    }
}

// Only a derived order qualifies, and only while its outgoing note has no document of type 1 with
// status 'A'. An order without a note binds null, which matches no row, so the change is allowed.
bool TF_DigitacaoPedidoDetalhe::PermiteAlterarPedidoCliente()
{
    if (MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull())
        return false;
    return U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_NFE.NOTA_FISCAL WHERE sequencial_nota = :nota ",
                                   "   AND tipo_documento = 1 AND situacao = 'A'"},
                                  {{"nota", MainTable->FieldByName("nota_saida").AsVariant()}})
        .IsNull();
}

// Ticking the box opens the date and unticking closes and empties it. The date is cleared only in
// edit or insert state, so merely viewing an order does not alter it.
void TF_DigitacaoPedidoDetalhe::HabilitaDataEntrega()
{
    DBEditDataEntrega->Enabled = CheckBox1->Checked();
    DBEditDataEntrega->Color = CheckBox1->Checked() ? clWindow : clMenu;
    if (!CheckBox1->Checked() && EmEdicao(MainTable))
        MainTable->FieldByName("DATA_ENTREGA").Clear();
}

// Handles focus that reaches the date while the box is unticked: the edit is closed and any date
// dropped, so an unticked box and a filled date do not stand together.
void TF_DigitacaoPedidoDetalhe::DataEntregaEnter()
{
    if (CheckBox1->Checked())
        return;
    DBEditDataEntrega->Enabled = false;
    if (EmEdicao(MainTable))
        MainTable->FieldByName("DATA_ENTREGA").Clear();
}

void TF_DigitacaoPedidoDetalhe::DataEntregaExit()
{
    AtualizaSituacaoCliente();
    const bool preenchida = !MainTable->FieldByName("DATA_ENTREGA").IsNull();
    // The date counts as valid simply by being filled in; with it the item entry may begin, if the
    // other header checks are met as well.
    DataEntrega_OK = preenchida;
    if (preenchida)
        IniciaItensSeCompleto();
    // A derived order has its close button disabled, so a changed date is stored on leaving the
    // field, and the record is then taken back into editing.
    if (!MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull() && !B_FecharPedido->Enabled &&
        MainTable->Modified()) {
        Grava();
        Altera();
    }
}

// Stacks the payment, middle and due date panels under the situation panel and fits the group's
// height to what is visible. It has to run again whenever one of these panels or the credit
// request button is shown or hidden.
void TF_DigitacaoPedidoDetalhe::AjustaPainelSituacaoCliente()
{
    pnlSituacao->Height = 116;
    // The due dates take two lines, and the credit request button's row when it shows.
    pnlVencimentos->Height = B_SolicitaCredito->Visible ? 62 : 32;
    int topo = pnlSituacao->Top + pnlSituacao->Height;
    int altura = 168;
    // A hidden panel gets a position but takes no room. Panel5 moves the next panel down without
    // adding to the height, which already starts at 168. With the payment panel hidden and the
    // button showing, the height is 168 + 62 = 230.
    for (Panel* painel : {pnlSituacaoPagamento, Panel5, pnlVencimentos}) {
        painel->Top = topo;
        if (!painel->Visible)
            continue;
        topo += painel->Height;
        if (painel != Panel5)
            altura += painel->Height;
    }
    gbSituacaoCliente->Height = altura;
    // The Sefaz group hangs directly below, so it moves along with the height just calculated.
    gbConsultaSefaz->Top = gbSituacaoCliente->Top + gbSituacaoCliente->Height;
}

void TF_DigitacaoPedidoDetalhe::AjustaPaineisCabecalho()
{
    // CriaCabecalho makes this panel 28 high, so the first call raises it to 30; a greater height
    // is kept.
    pnlDataEntrega->Height = std::max(pnlDataEntrega->Height, 30);
    // Pending window events are handled inside this call, so handlers may run before it returns;
    // AbrePedido calls it only after the order is loaded.
    App().ProcessMessages();
}

void TF_DigitacaoPedidoDetalhe::VerificaNumeracaoReservada()
{
    // The reserved-number panel belongs to the header of a company of country 5860.
    if (Texto(U_TALVO::LeConfiguracao("codigo_pais_empresa")) != "5860")
        return;
    // A category that is missing or not flagged yields 0 and hides the panel.
    pnlNumeroReservado->Visible =
        Inteiro(U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ NVL(UTILIZA_NUMERACAO_NF_RESERVADA, 0) ",
                                        "  FROM TALVO_VEN.CATEGORIA_PEDIDO WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA"},
                                       {{"CATEGORIA", MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant()}})) == 1;
}

// The record is found by the entity code the user types, not by the client code. The company is
// needed too, because the client's name is looked up per company.
void TF_DigitacaoPedidoDetalhe::AbreCliente()
{
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CODIGO_ENTIDADE").SetValue(MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsVariant());
    Q_Cliente.ParamByName("CODIGO_EMPRESA").SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Cliente.Open();
}

// Reloads the client and then the credit figures, choosing between two versions of the credit SQL
// by company parameter. With the replicated version the credit history is refreshed first, once
// per opened order.
void TF_DigitacaoPedidoDetalhe::AtualizaSituacaoCliente()
{
    AjustaPainelSituacaoCliente();
    // Closed before the client is looked up, so that no figures of a previous client remain when
    // the new code finds nobody.
    Q_Credito_Cliente.Close();
    AbreCliente();
    if (Q_Cliente.IsEmpty())
        return;
    // Any value other than 1, null included, means the credit is read with the local version of
    // the SQL.
    if (Inteiro(vUtilizaLimiteCreditoRpl) != 1) {
        Q_Credito_Cliente.SQL().SetStrings(Q_CreditoCliente.SQL().Lines());
    } else {
        Q_Credito_Cliente.SQL().SetStrings(Q_CreditoClienteRPL.SQL().Lines());
        // The flag keeps the slow refresh from running at every call; AbrePedido and B_NovoClick
        // clear it for the next order.
        if (!vExecutouAtualizacaoLimiteCredCliente && !MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").IsNull()) {
            auto& banco = *platform::db::Database::Find("Data_Base");
            // A refresh ends the loop by reporting 1. A run without error that reports something
            // else is repeated at once, while an exception costs a second, so three failures hold
            // the window for about three seconds.
            for (int tentativa = 0; tentativa < 3; ++tentativa) {
                // A refresh that fails is tried again a second later; three failures leave the
                // figures as they stand.
                try {
                    // A transaction is opened and ended here only when none is running; otherwise
                    // the procedure works inside the caller's, which must not be committed from
                    // here.
                    const bool propria = !banco.InTransaction();
                    if (propria)
                        banco.StartTransaction();
                    prcAtualizaHistCreditoCliente.ParamByName("P_CODIGO_CLIENTE")
                        .SetValue(Q_Cliente.FieldByName("CODIGO_CLIENTE").AsVariant());
                    prcAtualizaHistCreditoCliente.ParamByName("P_EMPRESA_LOCAL")
                        .SetValue(MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
                    prcAtualizaHistCreditoCliente.ParamByName("P_ATUALIZOU").SetAsFloat(0);
                    try {
                        prcAtualizaHistCreditoCliente.ExecProc();
                    } catch (...) {
                        // Ends the transaction opened above before the error goes on to the retry.
                        // Left open, it would make the next attempt believe that it belongs to
                        // someone else, and nobody here would close it.
                        if (propria && banco.InTransaction())
                            banco.Commit();
                        throw;
                    }
                    if (propria && banco.InTransaction())
                        banco.Commit();
                    if (prcAtualizaHistCreditoCliente.ParamByName("P_ATUALIZOU").AsInteger() == 1)
                        break;
                } catch (const std::exception&) {
                    Sleep(1000);
                }
            }
            // Set after failures as well, so a refresh that cannot be done does not delay each
            // later reading of the credit.
            vExecutouAtualizacaoLimiteCredCliente = true;
        }
    }
    Q_Credito_Cliente.ParamByName("CODIGO_CLIENTE").SetValue(Q_Cliente.FieldByName("CODIGO_CLIENTE").AsVariant());
    ParametrosCredito();
    Q_Credito_Cliente.Open();
}

// Checks the order's total against the least value for its charging species and agent. It acts
// only while GravandoPedido or FechandoPedido is set, and sair decides between a flat refusal and
// a question. A refusal ends in Abort, which also stops the calling handler.
void TF_DigitacaoPedidoDetalhe::ValidaPedidoMinimo()
{
    qtd_item_expedido = 0;
    // Stays true on the early returns below; only a run to the end sets it to false. FormClose
    // calls the inherited close handling only while it is true.
    exibeMensagem = true;
    // A client with charging species of its own is not held to the agent's least value.
    if (especie_pagamento_cliente != 0)
        return;
    const Variant pedido = MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant();
    // Counts items marked as shipped with a quantity of 0. A single one is enough to lift the
    // refusal, as the total then no longer shows what was ordered.
    qtd_item_expedido = Inteiro(U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#270*/ COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :PEDIDO ",
         "   AND EXPEDIDO = 1 AND QUANTIDADE_EXPEDIDO = 0"},
        {{"PEDIDO", pedido}}));
    const Variant minimo = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG#270*/ NVL(PEDIDO_MINIMO, 0) FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES ",
         " WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :AGENTE"},
        {{"ESPECIE", MainTable->FieldByName("ID_ESPECIE_COBRANCA").AsVariant()},
         {"AGENTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant()}});
    const bool semItens = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty();
    // With no least value on record, or no items yet, there is nothing to compare, unless the
    // count above found something.
    if (qtd_item_expedido == 0 && (minimo.IsNull() || semItens))
        return;
    const double total = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty()
                             ? Q_Item_Pedido.FieldByName("VALOR_TOTAL_GERAL_PEDIDO").AsFloat()
                             : 0.0;
    const double pedidoMinimo = minimo.IsNull() ? 0.0 : minimo.AsFloat();
    // The comparison is made in cents: a total of 299.99 against 300.00 is too little, while
    // 300.00 passes.
    if (platform::text::CompareCents(pedidoMinimo, total) > 0 && qtd_item_expedido == 0 &&
        (GravandoPedido || FechandoPedido)) {
        const std::string mensagem = U_DigitacaoPedidoDetalhe::MensagemPedidoMinimo(
            pedidoMinimo, MainTable->FieldByName("ID_ESPECIE_COBRANCA").AsString());
        // The user is staying in the window. The flags are reset before Abort because no line
        // after it runs; permiteFechar stays false until a later check succeeds.
        if (!sair) {
            MessageDlg(mensagem, MsgDlgType::Error, mbOK);
            GravandoPedido = permiteFechar = FechandoPedido = false;
            platform::db::Abort();
        }
        // The user is leaving and may choose: OK returns to the order, anything else lets the
        // window close.
        if (MessageDlg(mensagem + "\rDeseja continuar digitando o pedido?", MsgDlgType::Confirmation, mbOKCancel) ==
            mrOk) {
            // sair goes back to false as well, so that the next save is refused plainly instead of
            // being treated as leaving.
            GravandoPedido = sair = permiteFechar = FechandoPedido = false;
            platform::db::Abort();
        }
        // Only an order begun in this showing is undone; a stored order keeps its items.
        if (pedidoCriado) {
            Q_ExcluirPedido.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
            Q_ExcluirPedido.ExecSQL();
        }
        permiteFechar = true;
        FechandoPedido = false;
    } else {
        // Stores the order as it stands and takes it back into editing, so the steps that follow
        // work on saved data. Skipped when leaving.
        if (EmEdicao(MainTable) && !sair) {
            Grava();
            Altera();
        }
        // An order that now reaches its least value may be left again after an earlier refusal.
        permiteFechar = true;
    }
    exibeMensagem = false;
}

// An order already on a manifest is not asked about. The card payment link is created before the
// order is closed, in that sequence.
void TF_DigitacaoPedidoDetalhe::PerguntaFecharPedido()
{
    if (!MainTable->FieldByName("sequencial_romaneio").IsNull())
        return;
    if (MessageDlg("Fechar o pedido?", MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        GeraSuperLinkCartao();
        FechaPedido();
    }
}

void TF_DigitacaoPedidoDetalhe::B_GravaClick(Component* Sender)
{
    // The destructor resets GravandoPedido on every way out, including the Abort a validation
    // throws. Otherwise a refused save would leave the window in saving mode.
    struct Fim {
        bool& gravando;
        ~Fim() { gravando = false; }
    } fim{GravandoPedido};
    // A distribution row still being edited is posted first, so the save includes it.
    if (Q_ItemDistribuicaoRede.State() == DatasetState::Edit)
        Q_ItemDistribuicaoRede.Post();
    // Must be set before the checks, because ValidaPedidoMinimo refuses only while a save or a
    // closing is under way. The inherited save comes last, after each check has had its chance to
    // abort.
    GravandoPedido = true;
    ValidaPedidoMinimo();
    ValidaPedidoCliente();
    ValidaFecharAutomatico();
    PerguntaFecharPedido();
    TF_DetailGrid5::B_GravaClick(Sender);
}

void TF_DigitacaoPedidoDetalhe::B_NovoClick(Component* Sender)
{
    // An edited order has agent and client locked by AbrePedido; the new order needs them open.
    for (Control* c : std::initializer_list<Control*>{DBEdit1, b_representante, DBEdit4, B_Cliente})
        c->Enabled = true;
    // The order being left goes through the same checks as in a save before a new one is begun.
    GravandoPedido = true;
    ValidaPedidoMinimo();
    ValidaPedidoCliente();
    Lista().altera = false;
    // Entry starts at the agent when the company filters by region and at the sales team
    // otherwise.
    Control* foco = vFiltro_digitacao_pedido == "R" ? static_cast<Control*>(DBEdit1) : dbEquipeVenda;
    if (foco->CanFocus())
        foco->SetFocus();
    // Set to 0 while the inherited handler runs if the present order has items, and put back to 1
    // right after it.
    realiza_consulta = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty() ? 0 : 1;
    AtualizaBotaoFechar();
    ValidaFecharAutomatico();
    PerguntaFecharPedido();
    TF_DetailGrid5::B_NovoClick(Sender);
    realiza_consulta = 1;
    GravandoPedido = false;
    // The list is told that a new order has begun only after the inherited handler has come
    // through.
    Lista().novo = true;
    Lista().altera = false;
    // The new order will have another client, whose credit history has to be refreshed again.
    vExecutouAtualizacaoLimiteCredCliente = false;
}

void TF_DigitacaoPedidoDetalhe::B_SairClick(Component* Sender)
{
    // A generated order is locked except for its observations, so these are posted here and do not
    // depend on a save.
    if (PedidoGeradoDistribuicao() && EmEdicao(&Lista().Q_Observacoes))
        Lista().Q_Observacoes.Post();
    GravandoPedido = false;
    // Must be set before the inherited handler, so that an order below its least value leads to a
    // question and not to a refusal.
    sair = true;
    TF_DetailGrid5::B_SairClick(Sender);
}

// Decides whether the window may close, running the checks in leaving mode. A closed order is not
// checked again. A check that aborts leaves this method by exception, so no value is returned
// then.
bool TF_DigitacaoPedidoDetalhe::FormCloseQuery()
{
    sair = true;
    GravandoPedido = true;
    if (MainTable->FieldByName("FECHADO").AsInteger() == 1)
        return permiteFechar;
    ValidaPedidoMinimo();
    ValidaPedidoCliente();
    // In origin "BO" each item needs a price; one without keeps the order from being left as it
    // is.
    if (Lista().origem == "BO" && Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty()) {
        // An item edit in progress is dropped, so that moving through the rows does not post it.
        if (EmEdicao(&Q_Item_Pedido))
            Q_Item_Pedido.Cancel();
        for (Q_Item_Pedido.First(); !Q_Item_Pedido.Eof(); Q_Item_Pedido.Next()) {
            if (Q_Item_Pedido.FieldByName("valor_unitario").AsFloat() > 0)
                continue;
            // Refusing the question keeps the window open on the item without price, where the
            // cursor has stopped.
            if (MessageDlg("Há produto(s) com valor unitário zerado! Se abandonar a tela seu pedido será excluído. "
                           "Deseja continuar?",
                           MsgDlgType::Confirmation, mbYesNo) != mrYes)
                return false;
            // The dependent rows go before the order they refer to. The block commits by itself,
            // so the deletion is final.
            U_DigitacaoPedidoSQL::Executa(
                {"begin ",
                 "  delete from TALVO_VEN.BOLETIM_PEDIDO_REFATURADO where SEQUENCIAL_PEDIDO = :PEDIDO; ",
                 "  delete from TALVO_VEN.ITEM_PEDIDO where SEQUENCIAL_PEDIDO = :PEDIDO; ",
                 "  delete from TALVO_VEN.PEDIDO where SEQUENCIAL_PEDIDO = :PEDIDO; ",
                 "  commit; ",
                 "end; "},
                {{"PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}});
            // The order no longer exists, so permiteFechar has no say here.
            return true;
        }
    }
    // True from AbrePedido on, and false after a refusal until a later check succeeds.
    return permiteFechar;
}

void TF_DigitacaoPedidoDetalhe::FormClose(Component* Sender, CloseAction& Action)
{
    // The check is called from here, and CloseAction::None is what keeps the window open.
    if (!FormCloseQuery()) {
        Action = CloseAction::None;
        return;
    }
    // The inherited handling is skipped once the checks have run to the end or the order was found
    // not editable.
    if (exibeMensagem)
        TF_DetailGrid5::FormClose(Sender, Action);
    if (Action == CloseAction::None)
        return;
    // Placed after the last return, so that automatic closing is tried only when the window really
    // goes.
    ValidaFecharAutomatico();
    const std::string origem = Lista().origem;
    if (origem == "CA" || origem == "BO")
        sair = true;
    if (origem == "CA")
        for (Control* c : std::initializer_list<Control*>{DBEdit1, b_representante, DBEdit4, B_Cliente})
            c->Enabled = true;
}

void TF_DigitacaoPedidoDetalhe::CriaComissao()
{
    // The windowed sum repeats the balance on each row: operation 'C' adds and any other
    // subtracts, so a credit of 100 and a debit of 30 give 70. The footer relies on that column.
    Q_ItemComissao.SQL().SetStrings({
        "SELECT C.DATA_CRIACAO, C.DATA DATA_LIBERACAO, E.NOME, E.OPERACAO, C.DOCUMENTO, ",
        "       C.SEQUENCIAL_TITULO_LIBERACAO, C.VALOR_BASE, C.ALIQUOTA_COMISSAO, C.VALOR VALOR_COMISSAO, ",
        "       SUM(DECODE(E.OPERACAO, 'C', C.VALOR, -C.VALOR)) OVER () VALOR_COMISSAO_TOTAL ",
        "  FROM TALVO_FIN.CONTA_CORRENTE_AGENTE C ",
        "  JOIN TALVO_FIN.ESPECIE_COMISSAO E ON E.SEQUENCIAL_ESPECIE_COMISSAO = C.SEQUENCIAL_ESPECIE_COMISSAO ",
        " WHERE C.SEQUENCIAL_PEDIDO = :sequencial_pedido ",
        " ORDER BY C.DATA_CRIACAO"});
    Q_ItemComissao.SetCachedUpdates(true);
    Q_ItemComissao.AfterOpen = [this](platform::db::Dataset&) { Q_ItemComissaoAfterOpen(); };
    cxGridComissao = Cria<CxGrid>(this, "cxGridComissao", tabComissao, 4, 4, 740, 340);
    cxGridComissao->Align = AlignMode::Client;
    cxGridComissaoDBTV = cxGridComissao->CreateView("cxGridComissaoDBTV");
    cxGridComissaoDBTV->SetDataSource(&DS_ItemComissao);
    cxGridComissaoDBTV->Editing = false;
    cxGridComissaoDBTV->ShowFooter = true;
    const struct {
        const char* campo;
        const char* titulo;
        const char* formato;
    } colunas[] = {
        {"DATA_CRIACAO", "Data Criação", ""},
        {"DATA_LIBERACAO", "Data Liberação", ""},
        {"NOME", "Espécie", ""},
        {"OPERACAO", "Operação", ""},
        {"DOCUMENTO", "Documento", ""},
        {"SEQUENCIAL_TITULO_LIBERACAO", "Título Liberação", ""},
        {"VALOR_BASE", "Valor Base", "###,###0.00"},
        {"ALIQUOTA_COMISSAO", "Aliquota (%)", "###,###0.00"},
        {"VALOR_COMISSAO", "Valor Comissão", "###,###0.00"},
    };
    for (const auto& c : colunas)
        cxGridComissaoDBTV->CreateColumn(std::string("cxGridComissaoDBTV") + c.campo, c.campo, c.titulo, 100)
            ->Properties.DisplayFormat = c.formato;
    // The Max only makes the footer cell appear; its text is replaced by the balance that the
    // query put on the current row, and is blank without rows. A plain sum of the column would
    // ignore the sign of the operation.
    SummaryItem total(cxGridComissaoDBTV->GetColumnByFieldName("VALOR_COMISSAO"), SummaryKind::Max);
    total.OnGetText = [this](const SummaryItem&, const Variant&, std::string& Text) {
        Text = Q_ItemComissao.Active() && !Q_ItemComissao.IsEmpty()
                   ? platform::text::FormatFloat("###,##0.00",
                                                 Q_ItemComissao.FieldByName("VALOR_COMISSAO_TOTAL").AsFloat())
                   : "";
    };
    cxGridComissaoDBTV->FooterSummaryItems = {total};
}

void TF_DigitacaoPedidoDetalhe::Q_ItemComissaoAfterOpen()
{
    for (const char* campo : {"VALOR_BASE", "ALIQUOTA_COMISSAO", "VALOR_COMISSAO"})
        Q_ItemComissao.FieldByName(campo).DisplayFormat = "###,###0.00";
}

void TF_DigitacaoPedidoDetalhe::PageControl1Change()
{
    if (PageControl1->CanFocus())
        PageControl1->SetFocus();
    // Without an invoicing date the two memos are open, and with one they are locked.
    const bool aberto = MainTable->FieldByName("DATA_FATURAMENTO").IsNull();
    DBMemoObservacaoPedido->Enabled = aberto;
    DBMemoObservacaoCorpo->Enabled = aberto;
    // Commissions are read only when their tab is chosen, and afresh each time. The order number
    // comes from the item query, so the items must have been opened before.
    if (PageControl1->ActivePage() == tabComissao) {
        Q_ItemComissao.Close();
        Q_ItemComissao.ParamByName("sequencial_pedido").SetValue(Q_Item_Pedido.FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
        Q_ItemComissao.Open();
    }
    if (PageControl1->ActivePage() == tabDistribuicaoRede)
        montaGridDistribuicaoRede();
    // Last, because it reopens for a generated order the memos that were just locked.
    LiberaObservacoesDistribuicao();
}

// A situation without a colour of its own keeps the colour shown before, while the caption changes
// in any case.
void TF_DigitacaoPedidoDetalhe::atualizaCorSituacaoPedido()
{
    const TColor cor = U_DigitacaoPedidoDetalhe::CorSituacao(MainTable->FieldByName("SITUACAO_PED").AsString());
    if (cor != U_DigitacaoPedidoDetalhe::kSemCor)
        txtSituacaoPedido->Color = cor;
    txtSituacaoPedido->Caption = MainTable->FieldByName("SITUACAO_PED").AsString();
}

// Works out the situation in the database from what is stored there, so changes must be saved
// before it can reflect them. The result then decides the colour and the controls.
void TF_DigitacaoPedidoDetalhe::atualizaSituacao()
{
    Q_BuscaSituacao.Close();
    Q_BuscaSituacao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    Q_BuscaSituacao.Open();
    // Copied into the record only in edit or insert state; otherwise the label and the controls go
    // by the values the record already has.
    if (EmEdicao(MainTable) && !Q_BuscaSituacao.IsEmpty()) {
        MainTable->FieldByName("SITUACAO_PED").SetValue(Q_BuscaSituacao.FieldByName("SITUACAO_PED").AsVariant());
        MainTable->FieldByName("CONDICAO_PEDIDO").SetValue(Q_BuscaSituacao.FieldByName("CONDICAO_PEDIDO").AsVariant());
    }
    atualizaCorSituacaoPedido();
    HabilitaEdicaoPedido();
    // The editing state enables every control of an open order: the credit request button takes
    // the user's right again.
    ValidaBotaoSolicitaCredito();
}

void TF_DigitacaoPedidoDetalhe::AtualizaBotaoFechar()
{
    const bool fechado = MainTable->FieldByName("FECHADO").AsInteger() == 1;
    // The planned quantity applies only to an order without origin whose price table is in mix
    // mode.
    gbQtdeNegociadaMixProduto->Visible = MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull() && ModoMix();
    if (gbQtdeNegociadaMixProduto->Visible) {
        QuantidadePrevista_OK = MainTable->FieldByName("QUANTIDADE_PREVISTA").AsFloat() > 0;
        const bool temItens = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty();
        // There is something to calculate only while the order is open and has items.
        btnCalcular->Enabled = !fechado && temItens;
        edtQuantidadePrevista->ReadOnly = fechado;
        edtQuantidadePrevista->Color = fechado ? clBtnFace : clWindow;
    } else {
        // With the group hidden nobody can enter the quantity, so it must not hold up the header
        // checks.
        QuantidadePrevista_OK = true;
    }
    // More than a text: AbrePedido compares this caption with "&Fechar" to decide whether prices
    // may be released.
    B_FecharPedido->Caption = fechado ? "&Reabrir" : "&Fechar";
}

// Sets the whole form by origin, situation and distribution of the order. It first opens or locks
// everything and then corrects single controls, so the exceptions have to stay below the general
// calls.
void TF_DigitacaoPedidoDetalhe::HabilitaEdicaoPedido()
{
    // Whatever fails here is logged and leaves the form locked but for "&Sair": no half-enabled order.
    try {
        const std::string origem = Lista().origem;
        // From any other origin the order can only be looked at; leaving and the payment situation
        // stay available.
        if (origem != "CA" && origem != "BO") {
            U_TALVO::HabilitaControles(*this, false);
            B_Sair->Enabled = true;
            btnSituacaoPagamento->Enabled = true;
            return;
        }
        const std::string condicao = MainTable->FieldByName("CONDICAO_PEDIDO").AsString();
        const bool fechado = MainTable->FieldByName("FECHADO").AsInteger() == 1;
        const bool semOrigem = MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
        const bool editavel = PedidoEditavel();
        const bool temItens = Q_Item_Pedido.Active() && !Q_Item_Pedido.IsEmpty();
        if (MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1)
            EditaColunasDistribuicao(editavel);
        if (editavel) {
            B_FecharPedido->Caption = "&Fechar";
            // A derived order is not opened as a whole; only the single controls treated below
            // change.
            if (semOrigem)
                U_TALVO::HabilitaControles(*this, true);
            // An order of an origin order distributes nothing itself; a client of a network may distribute.
            ckbDistribuicaoRede->Enabled =
                semOrigem && (!Q_Cliente.Active() || !Q_Cliente.FieldByName("CGC_MATRIZ").IsNull());
            // The section can be chosen only while the order is being inserted.
            for (Control* c : std::initializer_list<Control*>{DBEdit9, b_secao})
                Habilita(c, MainTable->State() == DatasetState::Insert);
            HabilitaCondicaoPagamento();
            // Items carry prices from the table, so the table is fixed as soon as the first item
            // exists.
            Habilita(DBEdit5, !temItens);
            B_TabelaPreco->Enabled = !temItens;
        } else {
            if (fechado) {
                B_FecharPedido->Caption = "&Reabrir";
                U_TALVO::HabilitaControles(*this, false);
                // The grid stays usable in a closed order, so that its items can still be looked
                // through.
                cxGridItens->Enabled = true;
                btnSituacaoPagamento->Enabled = true;
            }
            B_Sair->Enabled = true;
            // An invoiced order cannot be closed or reopened, and neither can a cancelled one,
            // except that a cancelled order marked for distribution keeps the button.
            B_FecharPedido->Enabled =
                !((condicao == "CANCELADO" && MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() != 1) ||
                  condicao == "FATURADO");
            // An order that cannot be edited leaves without the inherited close handling; a denied
            // note below turns it on again, because the observation may then be changed and saved.
            exibeMensagem = false;
            if (NotaDenegada()) {
                DBMemoObservacaoPedido->Enabled = true;
                B_Grava->Enabled = true;
                exibeMensagem = true;
            }
            Q_Item_PedidoAfterScroll();
        }
        if (!MainTable->FieldByName("ID_ESPECIE_COBRANCA").IsNull() && !fechado) {
            // With exactly one permitted species there is nothing to choose, so edit and button
            // are locked. They also stay locked for a derived order and when the company has the
            // species looked up automatically.
            especie_pagamento_cliente = EspeciesPermitidasCliente(true);
            const bool busca = Inteiro(Lista().Q_Parametros.FieldByName("busca_especie_cobranca_venda").AsVariant()) != 0;
            for (Control* c : std::initializer_list<Control*>{DBEdit11, B_EspeciePagamento})
                Habilita(c, especie_pagamento_cliente != 1 && semOrigem && !busca);
        } else {
            for (Control* c : std::initializer_list<Control*>{DBEdit11, B_EspeciePagamento})
                Habilita(c, false);
        }
        // A derived order is never closed or reopened from here. If it is not invoiced and has a
        // delivery date, that date stays editable, which DataEntregaExit then stores at once.
        if (!semOrigem) {
            B_FecharPedido->Enabled = false;
            if (condicao != "FATURADO" && !MainTable->FieldByName("DATA_ENTREGA").IsNull()) {
                CheckBox1->SetChecked(true);
                pnlDataEntrega->Enabled = DBEditDataEntrega->Enabled = true;
            }
        }
        LiberaObservacoesDistribuicao();
    } catch (const std::exception& e) {
        // The error is written to the log only; the user sees a locked form with the way out still
        // open.
        std::clog << "HabilitaEdicaoPedido: " << e.what() << std::endl;
        U_TALVO::HabilitaControles(*this, false);
        B_Sair->Enabled = true;
    }
}

// The condition for editing on this form, without the origin and seal number tests that
// alterarPedido adds. Each part must hold: open, neither invoiced nor cancelled, and rebilled only
// with origin "BO".
bool TF_DigitacaoPedidoDetalhe::PedidoEditavel()
{
    const std::string condicao = MainTable->FieldByName("CONDICAO_PEDIDO").AsString();
    return MainTable->FieldByName("FECHADO").AsInteger() != 1 && condicao != "FATURADO" && condicao != "CANCELADO" &&
           (MainTable->FieldByName("PEDIDO_REFATURADO").AsInteger() != 1 || Lista().origem == "BO");
}

// An outgoing note of the order whose NF-e was denied ("D").
bool TF_DigitacaoPedidoDetalhe::NotaDenegada()
{
    return !U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_MAT.NOTA_SAIDA NS ",
                                    "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.SEQUENCIAL_NOTA = NS.SEQUENCIAL_NOTA_SAIDA ",
                                    " WHERE NS.SEQUENCIAL_PEDIDO = :PEDIDO AND NF.SITUACAO = 'D'"},
                                   {{"PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}})
                .IsNull();
}

// Counts the client's species that the payment condition permits; 0 means none of its own. With
// Distintas a species listed twice counts once, which matters when the caller compares with
// exactly 1, but not when it only asks for more than 0.
int TF_DigitacaoPedidoDetalhe::EspeciesPermitidasCliente(bool Distintas)
{
    return Inteiro(U_TALVO::PrimeiroValor(
        {std::string("SELECT /*PRG#270*/ COUNT(") + (Distintas ? "DISTINCT " : "") + "E.ID_ESPECIE_COBRANCA) ",
         "  FROM TALVO_FIN.ESPECIE_COBRANCA E ",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA_CLIENTE EC ON EC.ID_ESPECIE_COBRANCA = E.ID_ESPECIE_COBRANCA ",
         " WHERE EC.CODIGO_CLIENTE = :CLIENTE ",
         "   AND TALVO_FIN.PKG_ESPECIE_COBRANCA.ESPECIE_COBRANCA_PERMITIDA(E.ID_ESPECIE_COBRANCA, :CONDICAO) = 1"},
        {{"CLIENTE", MainTable->FieldByName("CODIGO_CLIENTE").AsVariant()},
         {"CONDICAO", MainTable->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant()}}));
}

// Remembers whether a transfer order points to this order; AvisaPedidoOrdemTransferencia and later
// steps only read the flag.
void TF_DigitacaoPedidoDetalhe::VerificaOrdemTransferencia()
{
    v_gerado_automatico_ordem_transferencia =
        !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_PCP.ORDEM_TRANSFERENCIA WHERE TRANSF_SEQUENCIAL_PEDIDO = :PEDIDO"},
                               {{"PEDIDO", MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant()}})
             .IsNull();
}

// Locks the form before the message, so it is already read-only while the message waits.
void TF_DigitacaoPedidoDetalhe::AvisaPedidoOrdemTransferencia()
{
    if (!v_gerado_automatico_ordem_transferencia)
        return;
    U_TALVO::HabilitaControles(*this, false);
    B_Sair->Enabled = true;
    MessageDlg("Pedido Gerado Automaticamente através do processo de Ordem de Transferência. Somente é permitido "
               "visualizar os dados",
               MsgDlgType::Information, mbOK);
}

// Finds the agent belonging to the connected database user and, in a new order, fills in the
// agent's data. It sets vRepresentanteDigitando and vTipoRepresentante, which AbrePedido needs
// afterwards for the agent button.
void TF_DigitacaoPedidoDetalhe::RepresentanteUsuario()
{
    Query consulta("Q_AgenteUsuario", "Data_Base");
    // The chain runs from the database user over the employee and the entity to the agent. No row
    // means the user is not an agent, which is a normal case.
    consulta.SQL().SetStrings(
        {"SELECT /*PRG#270*/ E.CODIGO_ENTIDADE, R.CODIGO_REPRESENTANTE, R.TIPO_AGENTE, E.FANTASIA, R.VENDA_PADRAO ",
         "  FROM TALVO_FIN.REPRESENTANTE R ",
         "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE ",
         "  JOIN TALVO_RH.FUNCIONARIO F ON F.ID_ENTIDADE = E.ID_ENTIDADE AND F.USERNAME = USER"});
    consulta.Open();
    Query* agente = &consulta;
    const bool insercao = MainTable->State() == DatasetState::Insert;
    const std::string condicao = MainTable->FieldByName("CONDICAO_PEDIDO").AsString();
    const bool aberto =
        condicao != "FATURADO" && condicao != "CANCELADO" && MainTable->FieldByName("PEDIDO_REFATURADO").AsInteger() != 1;
    vRepresentanteDigitando = !agente->IsEmpty();
    vCodigoRepresentanteConectado = vRepresentanteDigitando ? agente->FieldByName("CODIGO_ENTIDADE").AsFloat() : 0;
    vTipoRepresentante = vRepresentanteDigitando ? agente->FieldByName("TIPO_AGENTE").AsString() : "";
    // Only a new order is filled in. For a user who is not an agent the four fields are emptied,
    // so no agent of a previous order remains.
    if (insercao) {
        MainTable->FieldByName("CODIGO_ENTIDADE_REPRESENTANTE")
            .SetValue(vRepresentanteDigitando ? agente->FieldByName("CODIGO_ENTIDADE").AsVariant() : Variant::Null());
        MainTable->FieldByName("CODIGO_REPRESENTANTE")
            .SetValue(vRepresentanteDigitando ? agente->FieldByName("CODIGO_REPRESENTANTE").AsVariant() : Variant::Null());
        MainTable->FieldByName("NOME_FANTASIA_REPRESENTANTE")
            .SetValue(vRepresentanteDigitando ? agente->FieldByName("FANTASIA").AsVariant() : Variant::Null());
        MainTable->FieldByName("FORMA_PEDIDO")
            .SetValue(vRepresentanteDigitando ? agente->FieldByName("VENDA_PADRAO").AsVariant() : Variant::Null());
        // In team mode the agent's standard team is proposed if none is set; the exit handler is
        // called directly to have it checked as if it had been typed.
        if (vRepresentanteDigitando && vFiltro_digitacao_pedido == "E" &&
            MainTable->FieldByName("CODIGO_EQUIPE_VENDA").IsNull()) {
            const std::string equipe = buscaEquipeVendaPadrao(agente->FieldByName("CODIGO_REPRESENTANTE").AsFloat());
            MainTable->FieldByName("CODIGO_EQUIPE_VENDA").SetValue(equipe.empty() ? Variant::Null() : Variant(equipe));
            dbEquipeVendaExit();
        }
    }
    // An agent typing outside team mode keeps the agent edit as the opening left it.
    if (!aberto || (vRepresentanteDigitando && vFiltro_digitacao_pedido != "E"))
        return;
    // Anyone who is not an agent may choose the agent, and so may agents of type "S" or "G"; other
    // agents are held to themselves.
    const bool livre = !vRepresentanteDigitando || vTipoRepresentante == "S" || vTipoRepresentante == "G";
    DBEdit1->ReadOnly = !livre;
    DBEdit1->Color = livre ? clWindow : clMenu;
    b_representante->Enabled = livre;
}

void TF_DigitacaoPedidoDetalhe::MostraGruposObservacao()
{
    TF_DigitacaoPedido& lista = Lista();
    const int corpo = Inteiro(lista.Q_Parametros.FieldByName("PED_EXIBIR_OBS_CORPO").AsVariant());
    const int faturamento = Inteiro(lista.Q_Parametros.FieldByName("PED_EXIBIR_OBS_FATURAMENTO").AsVariant());
    // The two parameters count as 0 or 1 and are added to the two groups that stay visible. With
    // 1016 units, both on gives 254 each, one on 338 and none 508.
    const int largura = pnObervacao->Width / (corpo + faturamento + 2);
    const std::pair<DBMemo*, bool> grupos[] = {
        {DBMemoObservacaoPedido, true}, {DBMemoObservacao, true}, {DBMemoObservacaoCorpo, corpo == 1},
        {DBMemoObservacaoNota, faturamento == 1}};
    int esquerda = 0;
    for (const auto& [memo, visivel] : grupos) {
        Control* grupo = memo->Parent();
        grupo->Visible = visivel;
        grupo->Width = largura;
        memo->Width = largura - 10;
        grupo->Left = esquerda;
        // A hidden group does not move the position on, so the visible ones close up without a
        // gap.
        if (visivel)
            esquerda += largura;
    }
}

// Freight is shown only when the company uses it and the user's employee record allows it; the
// second query is skipped when the first condition fails.
void TF_DigitacaoPedidoDetalhe::MostraFretePedido()
{
    bool mostra = false;
    if (Inteiro(Lista().Q_Parametros.FieldByName("utiliza_frete_pedido").AsVariant()) == 1)
        mostra = Inteiro(U_TALVO::PrimeiroValor(
                     {"SELECT /*PRG#270*/ VISUALIZA_FRETE_PEDIDO FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = USER"})) == 1;
    // The label has no member of its own and is found by its component name, so renaming it must
    // be matched here.
    for (Control* c : std::initializer_list<Control*>{chkCobrarFrete, edtValorFrete,
                                                      static_cast<Control*>(FindComponent("lblValorFrete"))})
        c->Visible = mostra;
}

void TF_DigitacaoPedidoDetalhe::MostraConsultaSefaz()
{
    // A failing check hides the group and lets the order open.
    try {
        gbConsultaSefaz->Visible =
            ativaConsultaSEFAZ(Numero(MainTable->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").AsVariant()));
    } catch (const std::exception& e) {
        std::clog << "MostraConsultaSefaz: " << e.what() << std::endl;
        gbConsultaSefaz->Visible = false;
    }
}

// Sets the add, change and delete buttons by billing mode, origin and situation. Add and delete
// start as refused, while change keeps its present state unless a branch decides otherwise.
void TF_DigitacaoPedidoDetalhe::HabilitaBotoesItens()
{
    const std::string origem = Lista().origem;
    const std::string situacao = MainTable->FieldByName("SITUACAO_PED").AsString();
    const bool refaturado = MainTable->FieldByName("PEDIDO_REFATURADO").AsInteger() == 1;
    // Deletion depends on the item the cursor stands on: it must not be shipped yet. Without items
    // there is nothing in the way.
    const bool semLotes = !Q_Item_Pedido.Active() || Q_Item_Pedido.IsEmpty() ||
                          Q_Item_Pedido.FieldByName("EXPEDIDO").AsFloat() <= 0;
    bool adiciona = false, altera = B_Altera->Enabled, exclui = false;
    // In billing mode "R" an order without a seal number from origin "CA" is open, and so is one
    // with a boarding mode that is neither invoiced nor rebilled. Origin "BO" may change and
    // delete but not add.
    if (Texto(U_TALVO::LeConfiguracao("forma_faturamento")) == "R") {
        if (origem == "BO" && situacao != "Faturado") {
            altera = exclui = true;
        } else if ((MainTable->FieldByName("NUMERO_LACRE").AsString().empty() && origem == "CA") ||
                   (MainTable->FieldByName("MODO_EMBARQUE").AsFloat() > 0 && situacao != "Faturado" && !refaturado)) {
            adiciona = altera = true;
            exclui = semLotes;
        }
    } else if (MainTable->FieldByName("CONDICAO_PEDIDO").AsString() == "FATURADO" || (refaturado && origem != "BO")) {
    } else if (origem == "CA") {
        adiciona = altera = true;
        exclui = semLotes;
    } else if (origem == "BO") {
        altera = exclui = true;
    }
    B_Adiciona->Enabled = adiciona;
    B_Altera->Enabled = altera;
    B_Exclui->Enabled = exclui;
}

// Checks each time the window becomes active whether the stored species is still permitted; a new
// order has none to check yet.
void TF_DigitacaoPedidoDetalhe::FormActivate(Component* Sender)
{
    TF_DetailGrid5::FormActivate(Sender);
    if (!MainTable || MainTable->State() == DatasetState::Insert)
        return;
    // The client's and the agent's own codes, not the entity codes their edits show.
    const Variant cliente = MainTable->FieldByName("CODIGO_CLIENTE").AsVariant();
    const Variant especie = MainTable->FieldByName("ID_ESPECIE_COBRANCA").AsVariant();
    // When the company has the species looked up automatically the user cannot choose it, so it is
    // not questioned here.
    if (Inteiro(Lista().Q_Parametros.FieldByName("busca_especie_cobranca_venda").AsVariant()) != 0)
        return;
    // A client with species of its own is judged by that list alone; only a client without any is
    // judged by the agent's list.
    const bool temEspecies = !U_TALVO::PrimeiroValor(
                                  {"SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"},
                                  {{"CLIENTE", cliente}})
                                  .IsNull();
    const Variant autorizada =
        temEspecies ? U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_CLIENTE ",
                                              " WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_CLIENTE = :CLIENTE"},
                                             {{"ESPECIE", especie}, {"CLIENTE", cliente}})
                    : U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_FIN.ESPECIE_COBRANCA_REPRES ",
                                              " WHERE ID_ESPECIE_COBRANCA = :ESPECIE AND CODIGO_REPRESENTANTE = :AGENTE"},
                                             {{"ESPECIE", especie},
                                              {"AGENTE", MainTable->FieldByName("CODIGO_REPRESENTANTE").AsVariant()}});
    if (!autorizada.IsNull())
        return;
    MessageDlg("Essa Espécie Cobrança não é autorizada para este Cliente!", MsgDlgType::Error, mbOK);
    // AbrePedido may have locked the species, so it is opened here for the correction.
    DBEdit11->Enabled = true;
    DBEdit11->ReadOnly = false;
    DBEdit11->Color = clWhite;
    B_EspeciePagamento->Enabled = true;
    // The activation ends here, and the form stays open on the species edit for its correction.
    if (DBEdit11->CanFocus())
        DBEdit11->SetFocus();
}

void TF_DigitacaoPedidoDetalhe::FormShow(Component* Sender)
{
    // The header controls hang on DS_Pedido, so it is connected before the inherited showing works
    // with them.
    DS_Pedido.SetDataSet(MainTable);
    TF_DetailGrid5::FormShow(Sender);
    OnCommit = [this](bool) { GravaObservacoesAoConfirmar(); };
    // Once true it stays true, even after the record is saved and is no longer in insert state.
    // ValidaPedidoMinimo deletes items only on the strength of this flag.
    pedidoCriado = pedidoCriado || MainTable->State() == DatasetState::Insert;
    AbrePedido();
}

// Brings the form to the state of the current order: parameters, then client and credit, then
// items, then the rights. Later steps correct earlier ones, so the sequence must be kept; a
// control set before HabilitaEdicaoPedido may be set differently by it.
void TF_DigitacaoPedidoDetalhe::AbrePedido()
{
    TF_DigitacaoPedido& lista = Lista();
    const bool insercao = MainTable->State() == DatasetState::Insert;
    const bool edicao = MainTable->State() == DatasetState::Edit;
    const bool multiTabela = Inteiro(U_TALVO::LeConfiguracao("MULTI_TABELA_APP_PEDIDO")) == 1;
    for (const char* campo : {"NUMERO_TABELA", "DESCRICAO_TABELA"})
        cxGridItensDBTV->GetColumnByFieldName(campo)->Visible = multiTabela;
    Q_Credito_Cliente.SQL().SetStrings(Q_CreditoCliente.SQL().Lines());
    lista.Q_Observacoes.Close();
    lista.Q_Observacoes.ParamByName("SEQUENCIAL_PEDIDO").SetValue(MainTable->FieldByName("SEQUENCIAL_PEDIDO").AsVariant());
    lista.Q_Observacoes.Open();
    // Put into edit at once, so the memos can be typed into directly; GravaObservacoesAoConfirmar
    // later posts it on this state.
    lista.Q_Observacoes.Edit();
    for (DBMemo* memo : {DBMemoObservacaoPedido, DBMemoObservacao, DBMemoObservacaoCorpo, DBMemoObservacaoNota,
                         DBMemoObservacaoNotaRemessa})
        memo->SetDataSource(&lista.DS_Observacoes);
    txtEmpresa->SetDataSource(&lista.DsQ_Empresa);
    DBMemoObservacaoNotaRemessa->SetDataField("OBSERVACAO_NOTA_REMESSA");
    DBMemoObservacaoPedido->SetDataField("OBSERVACAO_PEDIDO");
    DBMemoObservacao->SetDataField("OBSERVACAO");
    DBMemoObservacaoCorpo->SetDataField("OBSERVACAO_CORPO_NOTA");
    DBMemoObservacaoNota->SetDataField("OBSERVACAO_NOTA");
    ValidaIndiceDolar();
    vExigeInfPedidoCompraXML = vExigeInfQtdeAuxiliar = 0;
    GravandoPedido = false;
    // Leaving is allowed until a check refuses it.
    permiteFechar = exibeMensagem = true;
    const std::string tipoQtde = MainTable->FieldByName("TIPO_QTDE_NEGOCIADA").AsString();
    const bool variacao = MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA").AsInteger() == 1;
    // With unit variation on, type "P" stands for the mix mode of the whole order and "I" for a
    // quantity per item; without variation both are off.
    lista.vExibirQtdeNegociadaMixProduto = tipoQtde == "P" && variacao;
    lista.vQtdeNegociadaPorItem = tipoQtde == "I" && variacao;
    if (!insercao)
        vUf_Cliente = Texto(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "UF", "CODIGO_CLIENTE", "",
                                                  MainTable->FieldByName("CODIGO_CLIENTE").AsVariant()));
    HabilitaAbasCategoria();
    // The update statement is saved before the choice below replaces it, so the version without
    // commission changes can be put back in this same run.
    vUpdateItemPedido = UpdQ_Item_Pedido.ModifySQL.Text();
    const bool corte = Inteiro(lista.Q_Parametros.FieldByName("corte_automatico_pedido").AsVariant()) != 0;
    // Buttons and menu entries for cutting products follow the same company parameter, so neither
    // offers what the other hides.
    for (Control* b : std::initializer_list<Control*>{btnListaCortesProdutos, btnCortarProdutoPedido}) {
        b->Visible = corte;
        b->Enabled = corte;
    }
    for (const char* item : {"PopupMenu5Item4", "PopupMenu5Item5"}) {
        auto* entrada = static_cast<MenuItem*>(FindComponent(item));
        entrada->Visible = corte;
        entrada->Enabled = corte;
    }
    MostraGruposObservacao();
    if (Inteiro(lista.Q_Parametros.FieldByName("altera_comissao_item_pedido").AsVariant()) != 0)
        UpdQ_Item_Pedido.ModifySQL.SetStrings(Q_UpdateItemPedido.SQL().Lines());
    else
        UpdQ_Item_Pedido.ModifySQL.SetText(vUpdateItemPedido);
    const Variant empresa = MainTable->FieldByName("CODIGO_EMPRESA").AsVariant();
    // Reads one column of the parameter row of the order's own company.
    auto parametro = [&](const char* coluna) {
        return U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", coluna, "CODIGO_EMPRESA", "", empresa);
    };
    vFiltroCategoriaVenda = Inteiro(parametro("FILTRO_CATEGORIA_PEDIDO"));
    vFiltro_digitacao_pedido = Texto(parametro("FILTRO_DIGITACAO_PEDIDO"));
    vCota_Estoque_Segmentar = Texto(parametro("COTA_ESTOQUE_SEGMENTAR"));
    Panel_EquipeVenda->Visible = vFiltro_digitacao_pedido == "E";
    for (Control* c : std::initializer_list<Control*>{dbEquipeVenda, b_EquipeVenda, txtEquipeVenda,
                                                      static_cast<Control*>(FindComponent("lbl_dbEquipeVenda"))})
        c->Visible = Panel_EquipeVenda->Visible;
    // Focus starts on the first field to fill in: the team when it is visible, otherwise the
    // agent.
    Control* inicial = Panel_EquipeVenda->Visible ? static_cast<Control*>(dbEquipeVenda) : DBEdit1;
    if (inicial->CanFocus())
        SetActiveControl(inicial);
    limite_itens_pedido = Inteiro(U_TALVO::LeConfiguracao("limite_itens_pedido"));
    pnlNumeroReservado->Visible = false;
    const Variant replicacao = U_TALVO::LeConfiguracao("utiliza_replicacao_dados");
    // Without a setting, replication counts as off.
    vUtilizaReplicacaoDados = replicacao.IsNull() ? Variant(0) : replicacao;
    vUtilizaLimiteCreditoRpl = lista.Q_Parametros.FieldByName("utiliza_limite_credito_rpl").AsVariant();
    // Keeps the client as it was on opening, for comparison when the code is changed.
    vcodClienteAntigo = MainTable->FieldByName("CODIGO_ENTIDADE_CLIENTE").AsFloat();
    pnlOrdem->Visible = lista.vGerarRomaneioPedido == 0;
    modifica_item = inseriu = false;
    // Each header field counts as unchecked until its own validation has run; the items are
    // started only when the header is complete.
    Agente_OK = Cliente_OK = Categoria_OK = TabelaPreco_OK = CondicaoPagamento_OK = EspeciePagamento_OK = Secao_OK = false;
    NotaDevolucao_Ok = QuantidadePrevista_OK = true;
    // Only export layout 3 makes the delivery date compulsory; in the other layouts it counts as
    // settled.
    DataEntrega_OK = Inteiro(lista.Q_Parametros.FieldByName("LAYOUT_EXPORTACAO_DADOS").AsVariant()) != 3;
    // The category is fixed for an invoiced order and for one derived from another.
    const bool categoriaLivre =
        MainTable->FieldByName("SITUACAO").AsString() != "F" && MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
    Habilita(DBEdit3, categoriaLivre);
    B_Categoria->Enabled = categoriaLivre;
    Panel_Secao->Visible = false;
    if (edicao) {
        Visualiza_Descontos();
        vExigeInfQtdeAuxiliar = Inteiro(MainTable->FieldByName("INFORMAR_QTDE_AUX_MOV_ESTOQUE").AsVariant());
        VerificaNumeracaoReservada();
        AbreCliente();
        // Type "D" labels the limit as one per day, any other type as one per order.
        if (!Q_Cliente.IsEmpty())
            Label20->Caption =
                Q_Cliente.FieldByName("TIPO_LIMITE_PEDIDO").AsString() == "D" ? "Limite p/ Dia" : "Limite p/ Pedido";
        ConfiguraPainelCredito();
    } else {
        // A new order has neither discounts nor a remittance client yet, so both tabs start
        // hidden.
        TabSheet1->TabVisible = false;
        tabRemessaContaOrdem->TabVisible = false;
    }
    AbreLocalEntrega();
    // Must come before AtualizaSituacaoCliente, which skips the credit refresh while the flag is
    // set.
    vExecutouAtualizacaoLimiteCredCliente = false;
    AtualizaSituacaoCliente();
    AbreItens();
    sair = false;
    // Reduced to 1 or 0: whether the client has any permitted species. ValidaPedidoMinimo checks
    // the least value only at 0. HabilitaEdicaoPedido may later replace it by the count itself.
    if (edicao)
        especie_pagamento_cliente = EspeciesPermitidasCliente(false) > 0 ? 1 : 0;
    // The box is derived from the date on opening, and the call after it applies the matching
    // state.
    CheckBox1->SetChecked(!MainTable->FieldByName("DATA_ENTREGA").IsNull());
    HabilitaDataEntrega();
    btnHabilitaPedido->Enabled = MainTable->FieldByName("SITUACAO_SINTEGRA").AsString() == "N";
    txtSituacaoConsultaSefaz->Caption = MainTable->FieldByName("DESCRICAO_SITUACAO_SINTEGRA").AsString();
    MostraFretePedido();
    if (Texto(U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO")) != "METODO_C")
        HabilitaBotoesItens();
    // Has to run before the agent button is set below, which uses the agent flag and type found
    // here.
    RepresentanteUsuario();
    TabFretes->TabVisible = true;
    // Agent and client are fixed once the order exists; they can be typed only in a new one.
    for (Control* c : std::initializer_list<Control*>{DBEdit1, DBEdit4})
        Habilita(c, !edicao);
    B_Cliente->Enabled = !edicao;
    b_representante->Enabled = !edicao && (vFiltro_digitacao_pedido != "E" || !vRepresentanteDigitando ||
                                    vTipoRepresentante == "S" || vTipoRepresentante == "G");
    B_Altera->Enabled = true;
    cxGridItensDBTV->GetColumnByFieldName("QUANTIDADE_EXPEDIDO")->Visible = lista.origem == "BO";
    MostraItensRefaturamento();
    MostraConsultaSefaz();
    AjustaPainelSituacaoCliente();
    if (Q_Item_Pedido.Active())
        Q_Item_Pedido.First();
    v_codigo_pais_empresa = Numero(U_TALVO::LeConfiguracao("codigo_pais_empresa"));
    v_total_itens_nota = Numero(U_TALVO::LeConfiguracao("total_itens_nota"));
    // A reference to a return note has to be confirmed again, so its check starts as failed;
    // without one there is nothing to confirm.
    const bool devolucao = edicao && !MainTable->FieldByName("NOTA_DEVOLUCAO").IsNull();
    pnlNotaDevolucao->Visible = devolucao;
    NotaDevolucao_Ok = !devolucao;
    // When the order is only being viewed, the menu entries that would change it are switched off
    // and the way out stays open.
    if (lista.origem == "CO" || VisualizaPedidoSomente) {
        B_Sair->Enabled = true;
        for (MenuItem* item : {Novo1, Grava1, Adiciona1, Exclui1})
            item->Enabled = false;
    }
    // The flag is read just before it is used, and the warning appears before the remaining
    // controls are settled.
    VerificaOrdemTransferencia();
    AvisaPedidoOrdemTransferencia();
    // Must precede the price release button below, which reads the caption set here.
    AtualizaBotaoFechar();
    vPERMITE_LIBERAR_PRECO_VENDA =
        Inteiro(U_TALVO::PrimeiroValor(
            {"SELECT NVL(PERMITE_LIBERAR_PRECO_VENDA, 0) FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = :USUARIO"},
            {{"USUARIO", Variant(U_TALVO::UsuarioAtual())}})) == 1;
    const bool variacaoUnidade = MainTable->FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() > 0;
    // The factor quantity and the least price have a meaning only when the price table allows unit
    // variation.
    cxGridItensDBTV->GetColumnByFieldName("QUANTIDADE_ITEM_FATOR")->Visible = variacaoUnidade;
    cxGridItensDBTV->GetColumnByFieldName("PRECO_MINIMO")->Visible = variacaoUnidade;
    btnLiberarPrecoVenda->Enabled =
        B_FecharPedido->Caption == "&Fechar" && MainTable->FieldByName("SEQUENCIAL_PEDIDO_ORIGEM").IsNull();
    // The right decides whether the button is seen at all, the order's state only whether it can
    // be pressed.
    btnLiberarPrecoVenda->Visible = vPERMITE_LIBERAR_PRECO_VENDA;
    ckbDistribuicaoRede->SetChecked(MainTable->FieldByName("DISTRIBUICAO_REDE").AsInteger() == 1);
    MostraDistribuicaoRede();
    // Comes after items, client and distribution mark are loaded, since its decisions read all
    // three.
    HabilitaEdicaoPedido();
    atualizaCorSituacaoPedido();
    buscaModalidadeFretePadrao();
    dblkModalidadeFreteCloseUp();
    AjustaPaineisCabecalho();
    // Repeated after the general enabling, which does not know the user's right to request credit.
    ValidaBotaoSolicitaCredito();
    // Locks the species again in case the general enabling opened it.
    if (Inteiro(lista.Q_Parametros.FieldByName("busca_especie_cobranca_venda").AsVariant()) == 1) {
        Habilita(DBEdit11, false);
        B_EspeciePagamento->Enabled = false;
    }
    // Lets the client's order number be changed in a derived order that is otherwise locked.
    if (PermiteAlterarPedidoCliente()) {
        DBEdit12->ReadOnly = false;
        DBEdit12->Enabled = true;
    }
    // The delivery page is activated briefly before the product page, which is the one the user
    // sees first.
    if (Tab_LocalEntrega->TabVisible)
        PageControl1->SetActivePage(Tab_LocalEntrega);
    PageControl1->SetActivePage(Tab_Produto);
    MostraPainelSituacaoPagamento();
    // Run a second time because the payment panel may have been shown or hidden just before.
    AjustaPainelSituacaoCliente();
    vValidarCotaEstoqueComercial = MainTable->FieldByName("UTILIZA_COTA_ESTOQUE").AsInteger() == 1;
    PageControlEntrega->SetActivePage(TabLocal);
    MostraHistoricoReentrega();
    // Placed after the general locking, which would otherwise close the observations of a
    // generated order again.
    LiberaObservacoesDistribuicao();
    // From the manifest assembly the list holds that one order: no new order is begun there.
    if (FEdicaoDoRomaneio)
        B_Novo->Enabled = Novo1->Enabled = false;
}

namespace {

// The initialiser runs at program start and fills the creation hook, through which the window can
// be opened without knowing its class. The hook also sets the global reference, and it returns the
// address of FEdicaoDoRomaneio so that the opener can mark an order that comes from the manifest;
// the address is valid only as long as the window exists.
const bool instalado = [] {
    CriaDigitacaoPedidoDetalhe = [](Component* AOwner) {
        auto* detalhe = Create<TF_DigitacaoPedidoDetalhe>(AOwner);
        F_DigitacaoPedidoDetalhe = detalhe;
        return DigitacaoPedidoDetalhe{detalhe, &detalhe->FEdicaoDoRomaneio};
    };
    return true;
}();

}
