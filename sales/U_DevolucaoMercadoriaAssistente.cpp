/*
 * Guides the clerk through finishing a return, page by page. FormShow picks the first page; from
 * then on a back or forward click runs BotaoClick, SituacaoAtual, ProcuraTransicao and Aplica,
 * with kTransicoes saying which page or action follows. Page 0 records the return through
 * GravaDevolucao, and other pages open further windows, several of them through hooks. The shared
 * state is the ContextoDevolucao published by the caller: it must be set while the wizard runs and
 * carries the result back. The caption of a forward button is state too, since it can decide
 * between going on and finishing.
 */
#include "sales/U_DevolucaoMercadoriaAssistente.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DevolucaoExportacaoProdutosManual.h"
#include "sales/U_MotivoDevolucao.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;
using namespace U_DevolucaoMercadoriaAssistente;

namespace U_DevolucaoMercadoriaAssistente {

// The windows behind these hooks are installed from outside. constinit makes the hooks ready
// before any dynamic initialiser runs, so an installer may fill them during start-up. An unset
// hook is noticed by Instalado when its button is used, not earlier.
constinit platform::component::Hook<void(Component*, const InstrucaoDevolucao&)> AbreInstrucaoTitulo;
constinit platform::component::Hook<void(Component*, const BaixaDevolucao&)> AbreRecebimentoTitulo;
// Returns the number of the order it made, which b_PedidoClick keeps in pedido as the target of
// the export.
constinit platform::component::Hook<double(Component*, Query&)> AbreDigitacaoPedidoDevolucao;
constinit platform::component::Hook<void(Component*, const TransferenciaDevolucao&)> AbreExportacaoProdutosExpedidos;
// Returns the key of the payable title, or 0 when none was saved.
constinit platform::component::Hook<double(Component*, const TituloPagarDevolucao&)> LancaTituloPagarDevolucao;

// The index is the operation code: TipoDevolucao, ColunaInstrucao and kTransicoes compare against
// these positions, so a new entry goes at the end and the existing order must not change.
const std::vector<std::string> kOperacoes = {"Devolução",
                                             "Refaturamento",
                                             "Instruções",
                                             "Bonificação",
                                             "Retorno de Bonificação",
                                             "Devolução Rejeitada",
                                             "Classificação",
                                             "Devolução com Título a Pagar",
                                             "Devolução com Abatimento Outra Venda"};

// The QuebraPeso flag wins over the operation: operation 4 gives B, but Q with the flag set.
// Operations with no case of their own, such as 0, 6 and 7, give D. B_InstrucaoClick later tests
// for the O of operation 8.
std::string TipoDevolucao(int Operacao, bool QuebraPeso)
{
    if (QuebraPeso)
        return "Q";
    switch (Operacao) {
    case 3:
    case 4:
        return "B";
    case 1:
        return "R";
    case 8:
        return "O";
    default:
        return "D";
    }
}

// Names the column of the financial parameters that holds the proposed instruction. Operation 0
// with a full return gives CODIGO_INSTRUCAO_INTEGRAL; with QuebraPeso set as well it gives
// CLASSIFICACAO_SEM_ENVIO on an ordinary page, yet still CODIGO_INSTRUCAO_INTEGRAL on the
// full-return page. Operations 2, 5 and 7 have no column, and Instrucao then looks none up.
std::optional<std::string> ColunaInstrucao(int Operacao, bool QuebraPeso, bool Integral, bool PaginaIntegral)
{
    if (PaginaIntegral) {
        if (Operacao == 0 || Operacao == 1)
            return Integral ? "CODIGO_INSTRUCAO_INTEGRAL" : "CODIGO_INSTRUCAO_PARCIAL";
        return std::nullopt;
    }
    // Has to come before the next test, which would also match operation 0.
    if ((Operacao == 0 && QuebraPeso) || Operacao == 6)
        return "CLASSIFICACAO_SEM_ENVIO";
    if (Operacao == 0 || Operacao == 1)
        return Integral ? "CODIGO_INSTRUCAO_INTEGRAL" : "CODIGO_INSTRUCAO_PARCIAL";
    if (Operacao == 3 || Operacao == 4)
        return "CODIGO_BONIFICACAO";
    if (Operacao == 8)
        return "DEVOLUCAO_OUTRA_VENDA_S_ENVIO";
    return std::nullopt;
}

namespace {

// The list is copied into a vector held by the lambda, because the array behind an
// initializer_list ends with the expression that made it, while the rows live as long as the
// program.
auto Ops(std::initializer_list<int> Lista)
{
    std::vector<int> ops(Lista);
    return [ops](const Situacao& S) { return std::find(ops.begin(), ops.end(), S.operacao) != ops.end(); };
}
bool Sempre(const Situacao&) { return true; }
bool Concluir(const Situacao& S) { return S.concluir; }
bool NaoConcluir(const Situacao& S) { return !S.concluir; }

}

// Rows are tried from the top and the first match wins, so a narrow condition must stand above a
// wider one: on page 0, operation 4 with a bonus category ends the wizard, and the row below sends
// the other orders of operation 4 to page 1. A destination of -1 keeps the page and runs the
// action. Operation 1 travels 6, 0, 4, 8, 11, and from there to page 1 or to the payable title, as
// the radio group says.
const std::vector<Transicao> kTransicoes = {
    {6, Botao::Avancar, Ops({0, 1, 3, 4, 6, 7}), 0, true, false},
    {6, Botao::Avancar, Ops({8}), 10, true, false, true},
    {10, Botao::Avancar, Sempre, 0, true, false},
    {10, Botao::Voltar, Sempre, 6},
    {0, Botao::Voltar, Sempre, 6},
    {0, Botao::Avancar, Ops({0, 3}), 1, true, false, {}, kConcluir},
    {0, Botao::Avancar, Ops({1}), 4, true, false, {}, kAvancar},
    {0, Botao::Avancar, Ops({6}), 9, {}, {}, {}, nullptr, Acao::HabilitaPagina9},
    {0, Botao::Avancar, [](const Situacao& S) { return S.operacao == 4 && S.categoria_bonificacao; }, -1, {}, {}, {},
     nullptr, Acao::Conclui},
    {0, Botao::Avancar, Ops({4}), 1, true, false, {}, kAvancar},
    {0, Botao::Avancar, [](const Situacao& S) { return S.operacao == 7 && !S.concluir; }, -1, {}, {}, {}, nullptr,
     Acao::TituloPagarPagina0},
    {0, Botao::Avancar, [](const Situacao& S) { return S.operacao == 7 && S.concluir; }, -1, {}, {}, {}, nullptr,
     Acao::Conclui},
    {0, Botao::Avancar, Ops({8}), 5, true, false},
    {1, Botao::Avancar, Concluir, -1, {}, {}, {}, nullptr, Acao::Conclui},
    {1, Botao::Avancar, NaoConcluir, 7, {}, false},
    {1, Botao::Voltar, Ops({1}), 11},
    {1, Botao::Voltar, Ops({0, 3, 4, 6, 7, 8}), 0},
    {5, Botao::Voltar, Ops({1}), 11},
    {5, Botao::Voltar, Ops({0, 3, 4, 6, 7, 8}), 0},
    {9, Botao::Voltar, Ops({1}), 11},
    {9, Botao::Voltar, Ops({0, 3, 4, 6, 7, 8}), 0},
    {7, Botao::Avancar, Sempre, -1, {}, {}, {}, nullptr, Acao::Conclui},
    {7, Botao::Voltar, Sempre, 1, true, false},
    {4, Botao::Avancar, Sempre, 8, {}, {}, {}, nullptr, Acao::DecideManual},
    {4, Botao::Voltar, Ops({1}), 0},
    {8, Botao::Avancar, Ops({1}), 11, true, true, true},
    {8, Botao::Avancar, [](const Situacao& S) { return S.operacao == 0 && S.integral; }, 2, true, false},
    {8, Botao::Avancar, Ops({7}), 1, true, false, {}, kConcluir},
    {8, Botao::Voltar, Sempre, 4, false, true},
    {11, Botao::Avancar, Concluir, -1, {}, {}, {}, nullptr, Acao::ConcluiAssistente},
    {11, Botao::Avancar, [](const Situacao& S) { return S.operacao == 1 && S.escolha == 0; }, 1, true, false, {},
     kConcluir},
    {11, Botao::Avancar, [](const Situacao& S) { return S.operacao == 1 && S.escolha == 1; }, -1, {}, {}, {}, nullptr,
     Acao::TituloPagarPagina11},
    {11, Botao::Voltar, Sempre, 8},
    {2, Botao::Avancar, Sempre, 3, true, false},
    {2, Botao::Voltar, [](const Situacao& S) { return S.operacao == 1 && S.integral; }, 4},
    {2, Botao::Voltar, [](const Situacao& S) { return S.operacao == 0 && S.integral; }, 0},
    {3, Botao::Avancar, Sempre, -1, {}, {}, {}, nullptr, Acao::Conclui},
    {3, Botao::Voltar, Sempre, 2},
    {9, Botao::Avancar, Sempre, -1, {}, {}, {}, nullptr, Acao::Conclui},
    {5, Botao::Avancar, Sempre, -1, {}, {}, {}, nullptr, Acao::Conclui},
};

// Returns a pointer into kTransicoes, or null when no row fits; BotaoClick then does nothing.
// Operation 0 on page 6 finds the first row and goes to page 0, while operation 8 fails that row's
// condition and goes to page 10.
const Transicao* ProcuraTransicao(int Pagina, Botao B, const Situacao& S)
{
    for (const Transicao& t : kTransicoes)
        if (t.pagina == Pagina && t.botao == B && t.condicao(S))
            return &t;
    return nullptr;
}

}

namespace {

// An order (alias P) with a receivable title still open.
const char* const kTituloAberto =
    "   AND EXISTS (SELECT 1 FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R, TALVO_FIN.TITULO_RECEBER T"
    "                WHERE R.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO"
    "                  AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER"
    "                  AND T.DATA_BAIXA IS NULL)";

// Hands back the hook itself, so the caller can call it in the same expression. A hook nobody
// filled raises an error naming the window instead of being called empty.
template <class Gancho> const Gancho& Instalado(const Gancho& Funcao, const char* Janela)
{
    if (!Funcao)
        throw std::logic_error(std::string("A janela \"") + Janela + "\" não faz parte desta instalação.");
    return Funcao;
}

// Rolled back unless committed.
class Transacao {
public:
    explicit Transacao(platform::db::Database& Banco) : banco_(Banco) { banco_.StartTransaction(); }
    // Runs on each way out, so an exception between start and Commit undoes the work without a
    // catch at the caller.
    ~Transacao() { banco_.RollbackFromGuard(); }
    void Commit() { banco_.Commit(); }

private:
    platform::db::Database& banco_;
};

struct TextoPagina {
    std::vector<const char*> linhas;
};

// Indexed by page number, so an entry must sit at its page's position. Page 11 has no lines, as
// its radio group stands alone.
const TextoPagina kTextos[kPaginas] = {
    {{"Clique no Botão Atualiza Pedido Devolvido para atualizar", "os Valores de Desconto e quantidade devolvida no ",
      "Pedido que está sendo devolvido.", "Clique em Avançar  para continuar, e Cancelar para encerrar."}},
    {{"Clique no Botão Instrução para realizar o a Concessão de ", "Abatimento."}},
    {{"Clique no Botão Instrução para realizar o a Devolução ", "Integral."}},
    {{"Clique no Botão Baixa Título para efetuar a Baixa do(s) ", "Título(s)."}},
    {{"Clique no Botão Gerar Pedido para Gerar um Novo Pedido", "para os produtos devolvidos."}},
    {{"Clique no Botão Instrução para realizar a Instrução desejada."}},
    {{"Informe o motivo da Devolução:"}},
    {{"Clique no botão abaixo para lançar o Título a Receber:"}},
    {{"Se desejar tranportar os Produtos Expedidos do Pedido", "Devolvido para o Pedido a ser Refaturado, clique no",
      "botão abaixo."}},
    {{"Clique no Botão Instrução para realizar a Concessão de ", "Abatimento, ou no Botão Titulo Pagar para fazer um ",
      "lançamento no valor do desconto."}},
    {{"Informe o Pedido de Venda para Abatimento:"}},
    {{}},
};

// The forward caption a page opens with.
const char* LegendaAvancar(int Pagina)
{
    // More than a label: SituacaoAtual compares this caption with kConcluir, so page 1 finishes
    // unless a transition has given it another caption first.
    switch (Pagina) {
    case 1:
    case 3:
    case 5:
    case 7:
    case 9:
        return kConcluir;
    case 6:
        return kAvancarMotivo;
    default:
        return kAvancar;
    }
}


}

TF_DevolucaoMercadoriaAssistente::TF_DevolucaoMercadoriaAssistente(Component* AOwner, std::string AName)
    : Form(AOwner, std::move(AName))
{
    Caption = "Assistente - Devolução Mercadoria";
    BorderStyle = BorderStyle::Single;
    // Without the system menu there is no close box: the clerk leaves by the page buttons, and
    // those set concluido before closing.
    BorderIcons.SystemMenu = false;
    BorderIcons.Maximize = false;
    Position = FormPosition::ScreenCenter;
    Width = 520;
    Height = 330;
    CriaPedido();
    // Checks one order against the same conditions as the search in SqlPedidosAbatimento: same
    // customer, same representative, a receivable title still open.
    Q_ValidaPedido.SQL().AddStrings({"SELECT /* PRG #5123 */ P.SEQUENCIAL_PEDIDO FROM TALVO_VEN.PEDIDO P",
                                     " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
                                     "   AND P.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                                     "   AND P.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE", kTituloAberto});
    // Finds the order of the distribution that holds the returned one as an item, together with
    // its invoice, provided that order has receivable titles. The ordering makes the lowest order
    // number the first row, which PedidoTitulos and GravaDevolucao both read.
    Q_PedidoAgrupado.SQL().AddStrings(
        {"SELECT /* PRG #5123 */ D.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_NOTA_SAIDA, N.NOTA_SAIDA, N.VALOR_TOTAL",
         "  FROM TALVO_VEN.DISTRIBUICAO_PEDIDO D, TALVO_VEN.ITEM_DISTRIBUICAO_PEDIDO I, TALVO_MAT.NOTA_SAIDA N",
         " WHERE I.ID_DISTRIBUICAO_PEDIDO = D.ID_DISTRIBUICAO_PEDIDO", "   AND I.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
         "   AND N.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO",
         "   AND EXISTS (SELECT 1 FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
         "                WHERE R.SEQUENCIAL_PEDIDO = D.SEQUENCIAL_PEDIDO)",
         " ORDER BY D.SEQUENCIAL_PEDIDO"});
    Q_Verifica_Categoria.SQL().AddStrings(
        {"SELECT /* PRG #5123 */ C.DESCRICAO DESCRICAO_CATEGORIA, C.OPERACAO OPERACAO_CATEGORIA",
         "  FROM TALVO_VEN.PEDIDO P, TALVO_VEN.CATEGORIA_PEDIDO C",
         " WHERE P.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO",
         "   AND C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO"});
    // The parameter names must match the procedure's own; the last one is an output and brings the
    // number of the new return back to GravaDevolucao.
    StoredProc1.StoredProcName = "TALVO_VEN.PKG_DEVOLUCAO_PEDIDO.INCLUI_DEVOLUCAO";
    for (const char* p : {"P_SEQUENCIAL_PEDIDO", "P_SEQUENCIAL_NOTA_SAIDA", "P_CODIGO_MOTIVO_DEVOLUCAO",
                          "P_SEQUENCIAL_PEDIDO_ABATIMENTO"})
        StoredProc1.Params().CreateParam(platform::db::DataType::Float, p);
    StoredProc1.Params().CreateParam(platform::db::DataType::String, "P_TIPO_DEVOLUCAO");
    StoredProc1.Params().CreateParam(platform::db::DataType::Float, "P_ID_DEVOLUCAO_PEDIDO",
                                     platform::db::ParamDirection::Output);

    Notebook1 = new PageControl(this, "Notebook1", this);
    Notebook1->Align = AlignMode::Client;
    const auto botao = [this](const std::string& Nome, const char* Legenda, Control* Pai, int Esquerda, int Topo,
                              int Largura) {
        auto* b = new SpeedButton(this, Nome, Pai);
        b->Caption = Legenda;
        b->Left = Esquerda;
        b->Top = Topo;
        b->Width = Largura;
        b->Height = 25;
        return b;
    };
    // Builds the parts the pages share: text, cancel, back and forward. Each text line is a label
    // named after its page and top, so names stay unique: page 0 gets Label0_16, Label0_34,
    // Label0_52 and Label0_70 as topo grows by 18.
    for (int p = 0; p < kPaginas; ++p) {
        auto* pagina = new TabSheet(this, "Pagina" + std::to_string(p), Notebook1);
        pagina->TabVisible = false;
        Pagina[p] = pagina;
        int topo = 16;
        for (const char* linha : kTextos[p].linhas) {
            auto* l = new Label(this, "Label" + std::to_string(p) + "_" + std::to_string(topo), pagina);
            l->Caption = linha;
            l->Left = 130;
            l->Top = topo;
            l->Width = 370;
            l->Height = 13;
            topo += 18;
        }
        B_Cancelar[p] = botao("B_Cancelar" + std::to_string(p), "&Cancelar", pagina, 150, 260, 90);
        B_Cancelar[p]->OnClick = [this, p](Component*) { BotaoClick(p, Botao::Cancelar); };
        // Page 6 is where the wizard starts for operations other than 2 and gets no back button,
        // which is why Aplica tests the pointer before using it.
        if (p != 6) {
            B_Voltar[p] = botao("B_Voltar" + std::to_string(p), "< &Voltar", pagina, 250, 260, 90);
            B_Voltar[p]->OnClick = [this, p](Component*) { BotaoClick(p, Botao::Voltar); };
        }
        B_Avancar[p] = botao("B_Avancar" + std::to_string(p), LegendaAvancar(p), pagina, 350, 260, 90);
        B_Avancar[p]->OnClick = [this, p](Component*) { BotaoClick(p, Botao::Avancar); };
    }
    B_GerarPedido = botao("B_GerarPedido", "&Atualiza Pedido Devolvido", Pagina[0], 130, 100, 200);
    B_GerarPedido->OnClick = [this](Component*) { B_GerarPedidoClick(); };
    B_Instrucao1 = botao("B_Instrucao1", "&Instrução", Pagina[1], 130, 100, 120);
    B_Instrucao1->OnClick = [this](Component*) { B_InstrucaoClick(); };
    SpeedButton6 = botao("SpeedButton6", "&Instrução", Pagina[2], 130, 100, 120);
    SpeedButton6->OnClick = [this](Component*) { SpeedButton6Click(); };
    B_BaixaTitulo = botao("B_BaixaTitulo", "&Baixa Título", Pagina[3], 130, 100, 120);
    B_BaixaTitulo->OnClick = [this](Component*) { B_BaixaTituloClick(); };
    b_Pedido = botao("b_Pedido", "&Gerar Pedido", Pagina[4], 130, 100, 120);
    b_Pedido->OnClick = [this](Component*) { b_PedidoClick(); };
    B_Instrucao5 = botao("B_Instrucao5", "&Instrução", Pagina[5], 130, 100, 120);
    B_Instrucao5->OnClick = [this](Component*) { B_InstrucaoClick(); };

    auto* motivo = new Label(this, "Label_Motivo", Pagina[6]);
    motivo->Caption = "Motivo";
    motivo->Left = 130;
    motivo->Top = 50;
    motivo->Width = 60;
    motivo->Height = 13;
    CurrencyEdit1 = new CurrencyEdit(this, "CurrencyEdit1", Pagina[6]);
    CurrencyEdit1->DisplayFormat = "0";
    CurrencyEdit1->Left = 130;
    CurrencyEdit1->Top = 66;
    CurrencyEdit1->Width = 70;
    CurrencyEdit1->Height = 21;
    CurrencyEdit1->OnExit = [this](Component*) { CurrencyEdit1Exit(); };
    CurrencyEdit1->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            SpeedButton_MotivoClick();
        else if (Key == VK_RETURN)
            CurrencyEdit1Exit();
    };
    SpeedButton_Motivo = botao("SpeedButton_Motivo", "...", Pagina[6], 204, 64, 25);
    SpeedButton_Motivo->OnClick = [this](Component*) { SpeedButton_MotivoClick(); };
    Lb_Motivo = new Label(this, "Lb_Motivo", Pagina[6]);
    Lb_Motivo->Left = 234;
    Lb_Motivo->Top = 70;
    Lb_Motivo->Width = 200;
    Lb_Motivo->Height = 13;
    SpeedButton_Motivos = botao("SpeedButton_Motivos", "Motivos", Pagina[6], 440, 64, 60);
    SpeedButton_Motivos->OnClick = [this](Component*) { SpeedButton_MotivosClick(); };

    SpeedButton20 = botao("SpeedButton20", "&Título a Receber", Pagina[7], 130, 100, 140);
    SpeedButton20->OnClick = [this](Component*) { SpeedButton20Click(); };
    SpeedButton22 = botao("SpeedButton22", "Exportação dos Produtos Expedidos", Pagina[8], 130, 100, 240);
    SpeedButton22->OnClick = [this](Component*) { SpeedButton22Click(); };
    b_ExpManual = botao("b_ExpManual", "Exportação dos Produtos - Manual", Pagina[8], 130, 130, 240);
    b_ExpManual->OnClick = [this](Component*) { b_ExpManualClick(); };
    B_Instrucao9 = botao("B_Instrucao9", "&Instrução", Pagina[9], 130, 100, 120);
    B_Instrucao9->OnClick = [this](Component*) { B_InstrucaoClick(); };
    B_TituloPagar = botao("B_TituloPagar", "&Título Pagar", Pagina[9], 260, 100, 120);
    B_TituloPagar->OnClick = [this](Component*) { TituloPagarDaPagina(9); };

    auto* pedido_abatimento = new Label(this, "Label_Pedido", Pagina[10]);
    pedido_abatimento->Caption = "Pedido";
    pedido_abatimento->Left = 130;
    pedido_abatimento->Top = 50;
    pedido_abatimento->Width = 60;
    pedido_abatimento->Height = 13;
    CurrencyEdit2 = new CurrencyEdit(this, "CurrencyEdit2", Pagina[10]);
    CurrencyEdit2->DisplayFormat = "0";
    CurrencyEdit2->ReadOnly = true;
    CurrencyEdit2->Left = 130;
    CurrencyEdit2->Top = 66;
    CurrencyEdit2->Width = 90;
    CurrencyEdit2->Height = 21;
    CurrencyEdit2->OnExit = [this](Component*) { CurrencyEdit2Exit(); };
    CurrencyEdit2->OnKeyDown = [this](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            SpeedButton_PedidoClick();
    };
    SpeedButton_Pedido = botao("SpeedButton_Pedido", "...", Pagina[10], 224, 64, 25);
    SpeedButton_Pedido->OnClick = [this](Component*) { SpeedButton_PedidoClick(); };

    cxRadioGroup1 = new RadioGroup(this, "cxRadioGroup1", Pagina[11]);
    cxRadioGroup1->Items = {"Instrução", "Título a Pagar"};
    // Index 0 leads from page 11 to the instruction on page 1, index 1 to the payable title.
    cxRadioGroup1->SetItemIndex(0);
    cxRadioGroup1->Left = 130;
    cxRadioGroup1->Top = 40;
    cxRadioGroup1->Width = 200;
    cxRadioGroup1->Height = 70;
    OnShow = [this](Component* s) { FormShow(s); };
}

TF_DevolucaoMercadoriaAssistente::~TF_DevolucaoMercadoriaAssistente() { DestroyComponents(); }

// Asks for the published context at each call and does not store it. The reference is good while
// the caller's object lives, and a wizard shown with no context fails here with an error.
ContextoDevolucao& TF_DevolucaoMercadoriaAssistente::Contexto() const
{
    ContextoDevolucao* c = ContextoDevolucaoAtual();
    if (!c)
        throw std::logic_error("Nenhuma devolução em processamento.");
    return *c;
}

int TF_DevolucaoMercadoriaAssistente::PaginaAtual() const { return Notebook1->ActivePageIndex(); }

void TF_DevolucaoMercadoriaAssistente::VaiPara(int P) { Notebook1->SetActivePageIndex(P); }

// Operation 2 skips the reason and the recording: it starts on page 5 with no way back and can
// finish once the instruction button was used. Any other operation starts with the reason on page
// 6, whose forward button waits for CurrencyEdit1Exit.
void TF_DevolucaoMercadoriaAssistente::FormShow(Component*)
{
    ContextoDevolucao& c = Contexto();
    sequencial_pedido_abatimento = 0;
    atualiza_item = false;
    if (c.operacao_devolucao == 2) {
        VaiPara(5);
        B_Voltar[5]->Enabled = false;
        B_Avancar[5]->Caption = kConcluir;
        B_Avancar[5]->Enabled = false;
    } else {
        VaiPara(6);
        B_Avancar[6]->Enabled = false;
    }
    B_Voltar[0]->Enabled = false;
    c.assistente_aberto = true;
}

// Collects what the conditions of kTransicoes look at. The form's own state is part of it:
// concluir comes from the forward caption of page P, escolha from the radio group.
Situacao TF_DevolucaoMercadoriaAssistente::SituacaoAtual(int P)
{
    const ContextoDevolucao& c = Contexto();
    Situacao s;
    s.operacao = c.operacao_devolucao;
    s.integral = c.parcial_integral == 1;
    s.concluir = B_Avancar[P]->Caption == kConcluir;
    s.escolha = cxRadioGroup1->ItemIndex();
    // The category matters in one row alone, so the query is spared elsewhere. An order without a
    // category row counts as false.
    if (P == 0 && s.operacao == 4) {
        Q_Verifica_Categoria.Close();
        Q_Verifica_Categoria.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(c.sequencial_pedido);
        Q_Verifica_Categoria.Open();
        s.categoria_bonificacao =
            !Q_Verifica_Categoria.IsEmpty() && Q_Verifica_Categoria.FieldByName("OPERACAO_CATEGORIA").AsString() == "B";
    }
    return s;
}

// Cancelling is handled here and has no row in the table; page 6 leaves without the question that
// the other pages ask.
void TF_DevolucaoMercadoriaAssistente::BotaoClick(int P, Botao B)
{
    if (B == Botao::Cancelar) {
        Cancela(P != 6);
        return;
    }
    if (const Transicao* t = ProcuraTransicao(P, B, SituacaoAtual(P)))
        Aplica(*t);
}

// The page changes first and its buttons are set afterwards, all on the destination. An empty
// option leaves a button as it was, so what an earlier step enabled or disabled survives a return
// to that page; the same holds for a null caption. The action runs last and may close the form.
void TF_DevolucaoMercadoriaAssistente::Aplica(const Transicao& T)
{
    if (T.destino >= 0) {
        VaiPara(T.destino);
        if (T.legenda)
            B_Avancar[T.destino]->Caption = T.legenda;
        if (T.voltar && B_Voltar[T.destino])
            B_Voltar[T.destino]->Enabled = *T.voltar;
        if (T.avancar)
            B_Avancar[T.destino]->Enabled = *T.avancar;
        if (T.cancelar)
            B_Cancelar[T.destino]->Enabled = *T.cancelar;
    }
    switch (T.acao) {
    case Acao::Nenhuma:
        break;
    case Acao::Conclui:
        Conclui(false);
        break;
    case Acao::ConcluiAssistente:
        Conclui(true);
        break;
    case Acao::TituloPagarPagina0:
        TituloPagarDaPagina(0);
        break;
    case Acao::TituloPagarPagina11:
        TituloPagarDaPagina(11);
        break;
    case Acao::HabilitaPagina9:
        // Both ways are open again on entry; using one of them on page 9 disables the other.
        B_Instrucao9->Enabled = true;
        B_TituloPagar->Enabled = true;
        break;
    case Acao::DecideManual:
        // Decided as page 8 comes up from page 4; manual entry is offered for METODO_E alone.
        b_ExpManual->Visible = U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO").AsString() == "METODO_E";
        break;
    }
}

// Reports success through the context, which the caller reads after ShowModal. The
// assistente_aberto flag is cleared on the way that ends from page 11.
void TF_DevolucaoMercadoriaAssistente::Conclui(bool FechaAssistente)
{
    ContextoDevolucao& c = Contexto();
    c.concluido = true;
    if (FechaAssistente)
        c.assistente_aberto = false;
    Close();
}

// A refused question changes nothing. Otherwise the returned items are removed one at a time
// through the caller's function, so the caller gets an empty table back.
void TF_DevolucaoMercadoriaAssistente::Cancela(bool Pergunta)
{
    if (Pergunta && MessageDlg(kConfirmaCancelamento, MsgDlgType::Warning, mbYesNo) != mrYes)
        return;
    ContextoDevolucao& c = Contexto();
    if (c.itens_devolvidos && c.RemoveItemDevolvido) {
        // The loop ends because each call deletes a row; a function that left the row in place
        // would never let it finish.
        c.itens_devolvidos->First();
        while (!c.itens_devolvidos->IsEmpty()) c.RemoveItemDevolvido();
    }
    c.concluido = false;
    Close();
}

// Gives the order whose titles have to be handled: the returned order itself, or for a distributed
// one the first order in Q_PedidoAgrupado. If that query finds nothing, the returned order is
// used. For a distributed order it leaves Q_PedidoAgrupado open, and GravaDevolucao relies on
// that.
double TF_DevolucaoMercadoriaAssistente::PedidoTitulos()
{
    const ContextoDevolucao& c = Contexto();
    if (c.pedido_distribuido != 1)
        return c.sequencial_pedido;
    Q_PedidoAgrupado.Close();
    Q_PedidoAgrupado.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(c.sequencial_pedido);
    Q_PedidoAgrupado.Open();
    return Q_PedidoAgrupado.IsEmpty() ? c.sequencial_pedido : Q_PedidoAgrupado.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
}

// The return and every returned item in one transaction: a failure leaves nothing, and the
// clerk may try again.
void TF_DevolucaoMercadoriaAssistente::GravaDevolucao()
{
    ContextoDevolucao& c = Contexto();
    tipo_devolucao = TipoDevolucao(c.operacao_devolucao, c.quebra_peso);
    double nota = c.sequencial_nota_saida;
    if (c.pedido_distribuido == 1) {
        // Called for the query it opens, not for its result; the invoice then comes from the
        // grouped order, or stays the chosen one if there is none.
        PedidoTitulos();
        if (!Q_PedidoAgrupado.IsEmpty())
            nota = Q_PedidoAgrupado.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat();
    }
    const double motivo = CurrencyEdit1->Value();
    Transacao t(*platform::db::Database::Find("Data_Base"));
    StoredProc1.ParamByName("P_SEQUENCIAL_PEDIDO").SetAsFloat(c.sequencial_pedido);
    StoredProc1.ParamByName("P_SEQUENCIAL_NOTA_SAIDA").SetAsFloat(nota);
    StoredProc1.ParamByName("P_CODIGO_MOTIVO_DEVOLUCAO").SetAsFloat(motivo);
    // Zero stands for no order to deduct from and is sent as null, here and for each item.
    if (sequencial_pedido_abatimento != 0)
        StoredProc1.ParamByName("P_SEQUENCIAL_PEDIDO_ABATIMENTO").SetAsFloat(sequencial_pedido_abatimento);
    else
        StoredProc1.ParamByName("P_SEQUENCIAL_PEDIDO_ABATIMENTO").SetValue(Variant::Null());
    StoredProc1.ParamByName("P_TIPO_DEVOLUCAO").SetAsString(tipo_devolucao);
    StoredProc1.ExecProc();
    const double id = StoredProc1.ParamByName("P_ID_DEVOLUCAO_PEDIDO").AsFloat();
    Query item("Q_AtualizaPedido", "Data_Base");
    item.SQL().AddStrings({"BEGIN /* PRG #5123 */",
                           "  talvo_ven.pkg_devolucao_pedido.atualiza_pedido(:id_devolucao, :pedido, :motivo, :produto,",
                           "    :tipo, :desconto, :quantidade, :abatimento);",
                           "END;"});
    platform::db::Dataset& itens = *c.itens_devolvidos;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        item.ParamByName("id_devolucao").SetAsFloat(id);
        item.ParamByName("pedido").SetAsFloat(c.sequencial_pedido);
        item.ParamByName("motivo").SetAsFloat(motivo);
        item.ParamByName("produto").SetValue(itens.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
        item.ParamByName("tipo").SetAsString(tipo_devolucao);
        item.ParamByName("desconto").SetValue(itens.FieldByName("DESCONTO").AsVariant());
        item.ParamByName("quantidade").SetValue(itens.FieldByName("QUANTIDADE").AsVariant());
        if (sequencial_pedido_abatimento != 0)
            item.ParamByName("abatimento").SetAsFloat(sequencial_pedido_abatimento);
        else
            item.ParamByName("abatimento").SetValue(Variant::Null());
        item.ExecSQL();
    }
    t.Commit();
    // Set after the commit, so the context does not hold the number of a return that was rolled
    // back.
    c.id_devolucao_pedido = id;
}

// A second recording is blocked by disabling the button after success. On failure the buttons are
// set so that the clerk can try again or go back, and the exception is passed on. Forward opens
// once the return exists, because a later payable title is linked to its number.
void TF_DevolucaoMercadoriaAssistente::B_GerarPedidoClick()
{
    if (MessageDlg(U_DevolucaoMercadoriaAssistente::kConfirmaAtualizacao, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    try {
        GravaDevolucao();
    } catch (...) {
        atualiza_item = false;
        B_Avancar[0]->Enabled = false;
        B_Voltar[0]->Enabled = true;
        B_GerarPedido->Enabled = true;
        throw;
    }
    MessageDlg(kProcessamentoConcluido, MsgDlgType::Information, mbOK);
    atualiza_item = true;
    B_Voltar[0]->Enabled = false;
    B_Avancar[0]->Enabled = true;
    B_GerarPedido->Enabled = false;
}

// Proposes an instruction to the window. When no column fits the operation or the parameters are
// missing, code and description are left alone and the window opens without a proposal.
void TF_DevolucaoMercadoriaAssistente::Instrucao(double Pedido, bool PaginaIntegral)
{
    const ContextoDevolucao& c = Contexto();
    InstrucaoDevolucao i;
    i.sequencial_pedido = Pedido;
    i.sql_titulos = c.sql_titulos;
    i.pagina_integral = PaginaIntegral;
    if (const auto coluna =
            ColunaInstrucao(c.operacao_devolucao, c.quebra_peso, c.parcial_integral == 1, PaginaIntegral);
        coluna && c.parametros_financeiros) {
        i.codigo_instrucao = c.parametros_financeiros->FieldByName(*coluna).AsVariant();
        i.descricao_instrucao = U_TALVO::RetornaCampo("TALVO_FIN.INSTRUCAO_COBRANCA", "DESCRICAO",
                                                      "CODIGO_INSTRUCAO_COBRANCA", "", i.codigo_instrucao)
                                    .AsString();
    }
    Instalado(AbreInstrucaoTitulo, "Instruções")(this, i);
}

// Serves pages 1, 5 and 9, so it sets the buttons of all three whichever was clicked. Type O deals
// with the titles of the order chosen for deduction; any other type uses the order PedidoTitulos
// finds.
void TF_DevolucaoMercadoriaAssistente::B_InstrucaoClick()
{
    B_TituloPagar->Enabled = false;
    const bool outra_venda = tipo_devolucao == "O";
    // Set in a destructor so that the way forward opens even when the window ends with an
    // exception, a missing hook included.
    struct Botoes {
        TF_DevolucaoMercadoriaAssistente& a;
        ~Botoes()
        {
            a.B_Voltar[9]->Enabled = false;
            a.B_Avancar[9]->Enabled = true;
            a.B_Voltar[1]->Enabled = false;
            a.B_Avancar[1]->Enabled = true;
            a.B_Avancar[5]->Enabled = true;
        }
    } botoes{*this};
    Instrucao(outra_venda ? sequencial_pedido_abatimento : PedidoTitulos(), false);
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton6Click()
{
    struct Botoes {
        TF_DevolucaoMercadoriaAssistente& a;
        ~Botoes()
        {
            a.B_Voltar[2]->Enabled = false;
            a.B_Avancar[2]->Enabled = true;
        }
    } botoes{*this};
    Instrucao(Contexto().sequencial_pedido, true);
}

void TF_DevolucaoMercadoriaAssistente::B_BaixaTituloClick()
{
    const ContextoDevolucao& c = Contexto();
    struct Botoes {
        TF_DevolucaoMercadoriaAssistente& a;
        ~Botoes()
        {
            a.B_Voltar[3]->Enabled = false;
            a.B_Avancar[3]->Enabled = true;
        }
    } botoes{*this};
    BaixaDevolucao b;
    // Operations 0 and 1 alone can be full here: operation 3 with parcial_integral 1 still gives
    // false.
    b.integral = (c.operacao_devolucao == 0 || c.operacao_devolucao == 1) && c.parcial_integral == 1;
    b.codigo_cliente = c.codigo_cliente;
    b.razao_social = U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "", Variant(c.codigo_cliente))
                         .AsString();
    Instalado(AbreRecebimentoTitulo, "Baixa de Títulos")(this, b);
}

// Clears key 0 of the clause table before the entry window opens; the manual export later lists
// its orders from that same key. The number returned is kept in pedido and is the destination in
// SpeedButton22Click.
void TF_DevolucaoMercadoriaAssistente::b_PedidoClick()
{
    struct Botoes {
        TF_DevolucaoMercadoriaAssistente& a;
        ~Botoes()
        {
            a.B_Voltar[4]->Enabled = false;
            a.B_Avancar[4]->Enabled = true;
        }
    } botoes{*this};
    Q_Pedido.Close();
    Q_Pedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(Contexto().sequencial_pedido);
    Q_Pedido.Open();
    U_TALVO::LimpaClausulaIn(0);
    pedido = Instalado(AbreDigitacaoPedidoDevolucao, "Pedido de Devolução")(this, Q_Pedido);
}

// For a full return under operation 1 the clerk is asked about moving all boxes: yes opens the
// window with todas set, no opens nothing. In the other cases the window opens without the
// question and with todas false.
void TF_DevolucaoMercadoriaAssistente::SpeedButton22Click()
{
    const ContextoDevolucao& c = Contexto();
    TransferenciaDevolucao t{c.sequencial_pedido, pedido, false};
    if (c.operacao_devolucao == 1 && c.parcial_integral == 1) {
        const std::string pergunta = "Deseja exportar todas as caixas do pedido origem (" +
                                     platform::text::FormatFloat("0", c.sequencial_pedido) + ") para o pedido destino (" +
                                     platform::text::FormatFloat("0", pedido) + ") gerado?";
        if (MessageDlg(pergunta, MsgDlgType::Confirmation, mbYesNo) != mrYes)
            return;
        t.todas = true;
    }
    Instalado(AbreExportacaoProdutosExpedidos, "Exportação de Produtos Expedidos")(this, t);
}

void TF_DevolucaoMercadoriaAssistente::b_ExpManualClick()
{
    Owned<TF_DevolucaoExportacaoProdutosManual> manual(Create<TF_DevolucaoExportacaoProdutosManual>(this));
    manual->ShowModal();
}

// The list form is not run with ShowModal here: its queries are opened for the first company
// found, and then its new-title button is clicked in code.
void TF_DevolucaoMercadoriaAssistente::SpeedButton20Click()
{
    Owned<TF_Titulo_Receber_Novo> lista(Create<TF_Titulo_Receber_Novo>(this));
    lista->Q_Empresa.Close();
    lista->Q_Empresa.Open();
    Query& t = lista->Q_Titulo_Receber;
    t.Close();
    t.ParamByName("EMPRESA").SetValue(lista->Q_Empresa.FieldByName("CODIGO_EMPRESA").AsVariant());
    t.ParamByName("CHAVE").SetAsFloat(0);
    for (const char* p : {"ABERTO", "LIQUIDADO", "VENCIDO"}) t.ParamByName(p).SetAsString("S");
    t.Open();
    titulo_devolucao = true;
    lista->B_Novo->click();
    B_Avancar[7]->Enabled = true;
}

// Needs the return recorded by GravaDevolucao, whose number goes into the link row. A result of 0
// means that no title was saved: no link is written and the caller leaves the way back open.
bool TF_DevolucaoMercadoriaAssistente::LancaTituloPagar()
{
    ContextoDevolucao& c = Contexto();
    gerou_titulo = Instalado(LancaTituloPagarDevolucao, "Títulos a Pagar")(
        this, {c.codigo_empresa, c.codigo_fornecedor, c.valor_devolucao});
    if (gerou_titulo == 0)
        return false;
    Query link("Q_DevolucaoPagar", "Data_Base");
    link.SQL().AddStrings({"INSERT /*PRG #5123*/ INTO talvo_ven.devolucao_pedido_pagar",
                           "  (id_devolucao_pedido_pagar, id_devolucao_pedido, sequencial_titulo_pagar)",
                           "VALUES (talvo_ven.sq_devolucao_pedido_pagar.NEXTVAL, :id_devolucao_pedido, :sequencial_titulo_pagar)"});
    link.ParamByName("id_devolucao_pedido").SetAsFloat(c.id_devolucao_pedido);
    link.ParamByName("sequencial_titulo_pagar").SetAsFloat(gerou_titulo);
    link.ExecSQL();
    return true;
}

// The payable-title step and the buttons its caller sets after it; the update button stays
// disabled once the return was recorded.
void TF_DevolucaoMercadoriaAssistente::TituloPagarDaPagina(int P)
{
    if (P == 9)
        B_Instrucao9->Enabled = false;
    const bool criado = LancaTituloPagar();
    // The step forward is open either way; a saved title closes the way back.
    B_Avancar[P]->Enabled = true;
    B_Voltar[P]->Enabled = !criado;
    // The caption steers the next click: after a saved title kConcluir makes pages 0 and 11
    // finish, while after none the same button can try the payable title again.
    if (P != 9)
        B_Avancar[P]->Caption = criado ? kConcluir : kAvancarSemSeta;
    if (P == 11)
        B_Cancelar[11]->Enabled = true;
    else
        B_Cancelar[0]->Enabled = !criado;
    B_GerarPedido->Enabled = !atualiza_item;
}

void TF_DevolucaoMercadoriaAssistente::MotivoDigitado(const Variant& Codigo)
{
    if (Codigo.IsNull())
        return;
    CurrencyEdit1->SetValue(Codigo.AsFloat());
    CurrencyEdit1Exit();
}

// Zero counts as no reason: the clerk is told, sent back to the field and the action is aborted. A
// code other than zero opens the way forward from page 6.
void TF_DevolucaoMercadoriaAssistente::CurrencyEdit1Exit()
{
    const double codigo = CurrencyEdit1->Value();
    if (codigo == 0) {
        MessageDlg(kInformeMotivo, MsgDlgType::Information, mbOK);
        if (CurrencyEdit1->CanFocus())
            CurrencyEdit1->SetFocus();
        platform::db::Abort();
    }
    Lb_Motivo->Caption = U_TALVO::RetornaCampo("TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA", "DESCRICAO",
                                               "CODIGO_MOTIVO_DEVOLUCAO_VENDA", "", Variant(codigo))
                             .AsString();
    B_Avancar[6]->Enabled = true;
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton_MotivoClick()
{
    MotivoDigitado(F_PesquisaGlobal2->Open("SELECT /* PRG #5123 */ codigo_motivo_devolucao_venda \"Código\", "
                                           "descricao \"Descrição\" FROM TALVO_VEN.MOTIVO_DEVOLUCAO_VENDA",
                                           1, 2, 1, pgWordSearch));
}

void TF_DevolucaoMercadoriaAssistente::SpeedButton_MotivosClick()
{
    Owned<TF_MotivoDevolucao> motivos(Create<TF_MotivoDevolucao>(this));
    motivos->ShowModal();
}

namespace {

// The orders of the customer and the returned order's agent with a title still open.
std::string SqlPedidosAbatimento()
{
    return std::string("SELECT /* PRG #5123 */ P.SEQUENCIAL_PEDIDO \"Pedido\", P.CODIGO_EMPRESA \"Empresa\", "
                       "P.SEQUENCIAL_ROMANEIO \"Romaneio\", P.DATA_EMISSAO \"Emissão\" FROM TALVO_VEN.PEDIDO P "
                       "WHERE P.CODIGO_CLIENTE = :CODIGO_CLIENTE AND P.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE") +
           kTituloAberto;
}

}

// The representative is read from the returned order, so the list holds orders of the same
// customer and the same representative; a missing one becomes 0.
void TF_DevolucaoMercadoriaAssistente::SpeedButton_PedidoClick()
{
    const ContextoDevolucao& c = Contexto();
    const Variant representante = U_TALVO::RetornaCampo("TALVO_VEN.PEDIDO", "CODIGO_REPRESENTANTE", "SEQUENCIAL_PEDIDO",
                                                        "", Variant(c.sequencial_pedido));
    // The search runs its statement as text: the two values go in as numbers, never as the user's text.
    std::string sql = SqlPedidosAbatimento();
    // Each name is replaced once by its digits: customer 4711 turns P.CODIGO_CLIENTE =
    // :CODIGO_CLIENTE into P.CODIGO_CLIENTE = 4711. A name absent from the text would make find
    // return npos and replace throw.
    for (const auto& [nome, valor] : {std::pair<std::string, double>{":CODIGO_CLIENTE", c.codigo_cliente},
                                      {":CODIGO_REPRESENTANTE", representante.IsNull() ? 0 : representante.AsFloat()}})
        sql.replace(sql.find(nome), nome.size(), platform::text::FormatFloat("0", valor));
    const Variant escolha = F_PesquisaGlobal2->Open(sql, 1, 1, 1, pgWordSearch);
    if (escolha.IsNull())
        return;
    CurrencyEdit2->SetValue(escolha.AsFloat());
    CurrencyEdit2Exit();
}

// Checks the number against Q_ValidaPedido before it counts. sequencial_pedido_abatimento is set
// on a match, and from there reaches the procedure, the items and the instruction; without a match
// forward on page 10 is closed.
void TF_DevolucaoMercadoriaAssistente::CurrencyEdit2Exit()
{
    const double valor = CurrencyEdit2->Value();
    if (valor <= 0)
        return;
    const ContextoDevolucao& c = Contexto();
    Q_ValidaPedido.Close();
    Q_ValidaPedido.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(valor);
    Q_ValidaPedido.ParamByName("CODIGO_CLIENTE").SetAsFloat(c.codigo_cliente);
    Q_ValidaPedido.ParamByName("CODIGO_REPRESENTANTE")
        .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.PEDIDO", "CODIGO_REPRESENTANTE", "SEQUENCIAL_PEDIDO", "",
                                        Variant(c.sequencial_pedido)));
    Q_ValidaPedido.Open();
    const bool achou = !Q_ValidaPedido.IsEmpty();
    if (achou)
        sequencial_pedido_abatimento = valor;
    B_Avancar[10]->Enabled = achou;
}
