/*
 * Finds out whether an incoming invoice diverges, sets its situation from the result and controls
 * how warnings are cleared and which header fields stay open. The free functions take the
 * decisions from plain values; the class collects those values by SQL for the invoice row it
 * shares with the list form. Verifica_Divergencia validates and classifies. b_baixarClick then
 * closes the invoice with a justification or files an approval request, depending on a company
 * parameter, and verificaWorkflow locks or frees the header by the latest request. Several checks
 * refuse by showing a message and calling Abort, which also ends their caller.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Divergencias.h"

#include "core/C_DetailGrid2.h"
#include "core/U_Login_Confirmacao.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Consulta_Divergencia_Baixar.h"
#include "purchasing/U_Consulta_Divergencia_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_ChaveAcesso.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Recepcao.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string_view>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Edits the free header keeps closed: the invoice's identity.
constexpr std::array<std::string_view, 6> kCamposFechados = {"NOTA_ENTRADA", "DOCUMENTO",  "NUMERO_COMPLEMENTO",
                                                             "ID_PROPRIEDADE_RURAL", "ESPECIE", "SERIE"};
// Edits whose state their own rules decide.
constexpr std::array<std::string_view, 7> kCamposMantidos = {
    "CODIGO_EMPRESA", "SEQUENCIAL_CATEGORIA_ENTRADA", "FRETE", "CODIGO_INDICE", "CGC_FORNECEDOR", "CODIGO_FORNECEDOR",
    "SUBSTITUICAO_ICMS"};

// An empty Campo is found in neither list, and LiberaCabecalho counts on that for controls that
// have no field name.
template <size_t N> bool Contem(const std::array<std::string_view, N>& Lista, const std::string& Campo)
{
    return std::find(Lista.begin(), Lista.end(), Campo) != Lista.end();
}

// Runs one statement or PL/SQL block on a query of its own. The text is complete before the
// parameters are set, because their names come from it.
void Executa(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Query q(nullptr, "", "Data_Base");
    for (const auto& linha : Linhas)
        q.SQL().Add(linha);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// Turns null into 0, so a missing parameter row and an unset column both read as a setting of 0.
int Inteiro(const Variant& Valor) { return Valor.IsNull() ? 0 : Valor.AsInteger(); }

// Visits each control before its children, down to any depth, but does not pass Pai itself to
// Acao. Called on the header form, it therefore also reaches the controls that lie on its tabs and
// panels.
void ParaCadaControle(Control& Pai, const std::function<void(Control&)>& Acao)
{
    for (Control* filho : Pai.Controls()) {
        Acao(*filho);
        ParaCadaControle(*filho, Acao);
    }
}

// The entry controls the workflow lock greys: edits, memos, combo and lookup boxes.
bool Entrada(const Control& c) { return c.Is<CustomEdit>() || c.Is<CustomComboBox>(); }

}

// Obligatory divergences outrank warnings: 2 and true give D, 0 and true give V, 0 and false give
// F.
Classificacao ClassificaNota(int Obrigatorias, bool Advertencias)
{
    if (Obrigatorias > 0)
        return {"D", "DIVERGÊNCIAS"};
    if (Advertencias)
        return {"V", "ADVERTÊNCIAS"};
    return {"F", "FECHADA"};
}

// Situacao is the word produced by the DECODE in qryWorkflow, not the stored letter, so the two
// must change together. Vistado and Pendente both end as Bloqueado, because just a missing request
// or a refusal gives the header back for editing.
EstadoWorkflow EstadoDoWorkflow(const std::string& Situacao, bool TemLinha)
{
    if (!TemLinha || Situacao == "Reprovado")
        return EstadoWorkflow::Editavel;
    if (Situacao == "Aprovado")
        return EstadoWorkflow::Aprovado;
    return EstadoWorkflow::Bloqueado;
}

std::string ItensDivergentesRateio(const std::vector<ItemRateio>& Itens, bool DescontaNota)
{
    const auto centavos = [](double Valor) { return platform::text::ToCents(Valor); };
    std::string lista;
    for (const ItemRateio& i : Itens) {
        // An item of 100.00 with 10.00 of invoice discount, 5.00 of freight and 2.00 of expenses
        // should have 97.00 distributed when DescontaNota is set, and 107.00 when it is not. With
        // 97.00 expected, 96.99 puts the material in the list.
        const double esperado = (DescontaNota ? i.ValorTotal - i.DescontoNota : i.ValorTotal) + i.ValorFrete + i.Despesas;
        // Amounts are compared in cents, because sums of doubles can differ in their last digits
        // while the money is the same.
        if (centavos(esperado) != centavos(i.Distribuido))
            lista += (lista.empty() ? "" : ", ") + i.CodigoMaterial;
    }
    return lista;
}

std::string MensagemDivergenciaRateio(const std::string& Itens)
{
    return "Existem os itens (" + Itens +
           ") com divergência de rateio de custo. Necessário ajustar antes de adicionar os títulos a pagar!";
}

// Uses the colouring of the divergence window, so a row looks the same in these grids as it does
// there.
platform::ui::RowStyle ConferenciaDivergencias::view_ConferenciaCustomDrawCell(platform::ui::DBGrid& Grade,
                                                                             platform::db::Dataset& Linha)
{
    return U_Consulta_Divergencia_Detalhe_Novo::CorDivergencia(Grade, Linha);
}

ConferenciaDivergencias::ConferenciaDivergencias(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "ConferenciaDivergencias"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    b_baixar = CriaBotaoBarra(Cabecalho, Cabecalho.ToolBar1, "b_baixar", "&Baixar Divergências",
                              "Baixa as divergências da nota", 130);
    b_reabrir = CriaBotaoBarra(Cabecalho, Cabecalho.ToolBar1, "b_reabrir", "Rea&brir Divergências",
                               "Liberar alteração nota", 130);
    BaixarDivergncias1 =
        C_DetailGrid2::CriaItemMenu(Cabecalho, *Cabecalho.PopupMenu1, "BaixarDivergncias1", "Baixar Divergências", "");
    ReabrirDivergncias1 =
        C_DetailGrid2::CriaItemMenu(Cabecalho, *Cabecalho.PopupMenu1, "ReabrirDivergncias1", "Reabrir Divergências", "");
    // Everything starts disabled, since what is allowed depends on an invoice row that
    // AoMostrarCabecalho and verificaWorkflow read later.
    b_baixar->Enabled = false;
    b_reabrir->Enabled = false;
    BaixarDivergncias1->Enabled = false;
    ReabrirDivergncias1->Enabled = false;
    b_baixar->OnClick = [this](Component* s) { b_baixarClick(s); };
    b_reabrir->OnClick = [this](Component* s) { b_reabrirClick(s); };
    // The item tests its own Enabled and not the button's: the two flags are set separately and
    // can differ.
    BaixarDivergncias1->OnClick = [this](Component*) {
        if (BaixarDivergncias1->Enabled)
            b_baixarClick(b_baixar);
    };
    ReabrirDivergncias1->OnClick = [this](Component*) {
        if (ReabrirDivergncias1->Enabled)
            b_reabrirClick(b_reabrir);
    };

    TabSheetConferencia = new TabSheet(&Cabecalho, "TabSheetConferencia", Cabecalho.PageControl1);
    TabSheetConferencia->Caption = "Conferência";
    TabSheetConferencia->OnShow = [this](Component* s) { TabSheetConferenciaShow(s); };
    pgcConferencia = new PageControl(&Cabecalho, "pgcConferencia", TabSheetConferencia);
    pgcConferencia->Align = AlignMode::Client;
    pgcConferencia->OnChange = [this](Component* s) { pgcConferenciaChange(s); };
    // Drives the creation of the three inner tabs. The members aba and grade are references to the
    // class fields, so assigning through them in the loop fills the fields themselves.
    const struct {
        TabSheet*& aba;
        const char* nome;
        const char* legenda;
        void (ConferenciaDivergencias::*mostra)(Component*);
        DBGrid*& grade;
        const char* nomeGrade;
        platform::db::DataSource& dados;
    } abas[] = {{tbsDivergenciaNota, "tbsDivergenciaNota", "Divergências Nota", &ConferenciaDivergencias::tbsDivergenciaNotaShow,
                 view_Conferencia, "view_Conferencia", DS_Compra},
                {tbsDivergenciaCompra, "tbsDivergenciaCompra", "Divergências Compra",
                 &ConferenciaDivergencias::tbsDivergenciaCompraShow, view_DivergenciaCompra, "view_DivergenciaCompra",
                 DS_DivergenciaCompra},
                {tbsDivergenciaResolvida, "tbsDivergenciaResolvida", "Divergências Resolvidas",
                 &ConferenciaDivergencias::tbsDivergenciaResolvidaShow, view_ItensOcorencias, "view_ItensOcorencias",
                 DS_ItensOcorencias}};
    for (const auto& a : abas) {
        a.aba = new TabSheet(&Cabecalho, a.nome, pgcConferencia);
        a.aba->Caption = a.legenda;
        // The member pointer is copied into the lambda because the table is a local of the
        // constructor and is gone by the time the event fires.
        a.aba->OnShow = [this, mostra = a.mostra](Component* s) { (this->*mostra)(s); };
        a.grade = new DBGrid(&Cabecalho, a.nomeGrade, a.aba);
        a.grade->Align = AlignMode::Client;
        a.grade->ReadOnly = true;
        a.grade->SetDataSource(&a.dados);
    }
    pgcConferencia->SetActivePage(tbsDivergenciaNota);
    // Its parent is a tab that the loop above creates, so this has to come after the loop.
    pnlEnviarAnalise = new Panel(&Cabecalho, "pnlEnviarAnalise", tbsDivergenciaCompra);
    pnlEnviarAnalise->Align = AlignMode::Bottom;
    pnlEnviarAnalise->Height = 32;
    b_EnviarAnalise = new Button(&Cabecalho, "b_EnviarAnalise", pnlEnviarAnalise);
    b_EnviarAnalise->Caption = "Enviar para Análise";
    b_EnviarAnalise->Left = 4;
    b_EnviarAnalise->Top = 4;
    b_EnviarAnalise->Width = 150;
    b_EnviarAnalise->Height = 24;
    b_EnviarAnalise->OnClick = [this](Component* s) { b_EnviarAnaliseClick(s); };
    Recepcao = new ConferenciaRecepcaoFisica(Cabecalho, Lista, TabSheetConferencia);
    F_Consulta_Divergencia_Detalhe_Novo = Create<TF_Consulta_Divergencia_Detalhe_Novo>(&Cabecalho);
    for (DBGrid* grade : {view_Conferencia, view_DivergenciaCompra})
        grade->OnRowColor = [this](DBGrid& g, platform::db::Dataset& l) { return view_ConferenciaCustomDrawCell(g, l); };
    view_Conferencia->Columns = {{"TIPO", "Tipo", 40},
                                 {"OCORRENCIA", "Ocorrência", 420},
                                 {"VALOR_A", "Valor A", 120},
                                 {"VALOR_B", "Valor B", 120},
                                 {"SITUACAO", "Situação", 60}};
    view_DivergenciaCompra->Columns = {{"TIPO", "Tipo", 40},
                                       {"OCORRENCIA", "Ocorrência", 360},
                                       {"VALOR_A", "Valor A", 110},
                                       {"VALOR_B", "Valor B", 110},
                                       {"SITUACAO_OCORRENCIA", "Situação", 140}};
    view_ItensOcorencias->Columns = {{"OCORRENCIA", "Ocorrência", 260},   {"DIVERGENCIA", "Divergência", 170},
                                     {"JUSTIFICATIVA", "Justificativa", 260}, {"SITUACAO_ITEM", "Situação", 130}};
    // Panel36 and pnlWorkflow take turns at the bottom of the tab: verificaWorkflow shows one and
    // hides the other.
    Panel36 = new Panel(&Cabecalho, "Panel36", TabSheetConferencia);
    Panel36->Align = AlignMode::Bottom;
    Panel36->Height = 8;
    pnlWorkflow = new Panel(&Cabecalho, "pnlWorkflow", TabSheetConferencia);
    pnlWorkflow->Align = AlignMode::Bottom;
    pnlWorkflow->Height = 120;
    pnlWorkflow->Visible = false;
    view_Workflow = new DBGrid(&Cabecalho, "view_Workflow", pnlWorkflow);
    view_Workflow->Align = AlignMode::Client;
    view_Workflow->ReadOnly = true;
    view_Workflow->SetDataSource(&dsWorkflow);
    view_Workflow->Columns = {{"DATA", "Data", 120},
                              {"USUARIO", "Usuário", 100},
                              {"SITUACAO", "Situação", 90},
                              {"JUSTIFICATIVA", "Justificativa", 400}};

    // With CONSOLE at 0 the query lists every divergence of the invoice. With 1 it leaves out
    // those already tied to an occurrence, which Q_DivergenciaCompra covers. SITUACAO is derived
    // from the invoice and not from the divergence, so all rows read R on an invoice in F, C or R,
    // and P otherwise.
    Q_Compra.SQL().AddStrings(
        {"SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA,",
         "       CASE WHEN N.SITUACAO IN ('F', 'C', 'R') THEN 'R' ELSE 'P' END SITUACAO, N.SITUACAO SITUACAO_NOTA",
         "  FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA D",
         "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA",
         " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND (:CONSOLE = 0 OR NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_OCORR_ITEM O",
         "                                     WHERE O.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA))",
         " ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA"});
    Q_Compra.BeforeOpen = [this](Dataset& d) { Q_CompraBeforeOpen(d); };
    // The inner joins keep just the divergences that belong to an occurrence. NVL is needed
    // because NULL <> 'R' is not true in SQL, so without it an occurrence with no status would
    // drop out of the list.
    Q_DivergenciaCompra.SQL().AddStrings(
        {"SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO, D.ID_NOTA_ENTRADA_DIVERGENCIA,",
         "       DECODE(O.SITUACAO, 'P', 'Pendente', 'A', 'Aguardando Aprovação', 'R', 'Resolvida') SITUACAO_OCORRENCIA",
         "  FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA D",
         "  JOIN TALVO_MAT.NOTA_ENTRADA_OCORR_ITEM I ON I.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA",
         "  JOIN TALVO_MAT.NOTA_ENTRADA_OCORRENCIA O ON O.ID_NOTA_ENTRADA_OCORRENCIA = I.ID_NOTA_ENTRADA_OCORRENCIA",
         " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND NVL(O.SITUACAO, 'P') <> 'R'",
         " ORDER BY D.ID_NOTA_ENTRADA_DIVERGENCIA"});
    // Covers the items of resolved occurrences. The left join keeps an item whose occurrence type
    // is not filled in, with an empty description.
    Q_ItensOcorencias.SQL().AddStrings(
        {"SELECT C.DESCRICAO OCORRENCIA,",
         "       DECODE(I.TIPO_DIVERGENCIA, 'NO', 'Nota Entrada x Ordem Compra', 'NF', 'Nota Entrada x Físico') DIVERGENCIA,",
         "       I.JUSTIFICATIVA, I.NECESSITA_DEVOLUCAO_INTEGRAL, I.NECESSITA_AJUSTES, I.NECESSITA_COMPLEMENTO,",
         "       I.NECESSITA_DEVOLUCAO_PARCIAL,",
         "       DECODE(I.SITUACAO, 'P', 'Pendente', 'N', 'Aguardando Aprovação', 'A', 'Aprovada', 'R', 'Reprovada') SITUACAO_ITEM",
         "  FROM TALVO_MAT.NOTA_ENTRADA_OCORR_ITEM I",
         "  JOIN TALVO_MAT.NOTA_ENTRADA_OCORRENCIA O ON O.ID_NOTA_ENTRADA_OCORRENCIA = I.ID_NOTA_ENTRADA_OCORRENCIA",
         "  LEFT JOIN TALVO_MAT.OCORRENCIAS_COMPRAS C ON C.ID_OCORRENCIAS_COMPRAS = I.ID_OCORRENCIAS_COMPRAS",
         " WHERE O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND O.SITUACAO = 'R'",
         " ORDER BY I.ID_NOTA_ENTRADA_OCORR_ITEM"});
    // Only whether a row exists matters here; b_baixarClick tests the query for emptiness.
    Q_Divergencias.SQL().AddStrings({"SELECT D.ID_NOTA_ENTRADA_DIVERGENCIA",
                                     "  FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA D",
                                     " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                     "   AND D.TIPO_DIVERGENCIA = 'RF'"});
    Q_Divergencias.BeforeOpen = [this](Dataset& d) { Q_DivergenciasBeforeOpen(d); };
    // The typed user is trimmed and put in upper case before the comparison, so " user1 " matches
    // a stored USER1, while a name stored in lower case would not be found.
    Q_PermissaoBaixarDivergencias.SQL().AddStrings({"SELECT P.USUARIO",
                                                    "  FROM TALVO_MAT.PARAMETRO_MATERIAIS_USUARIO_CP P",
                                                    " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA",
                                                    "   AND P.USUARIO = TRIM(UPPER(:USUARIO))"});
    // The latest request governs the screen: by date, then by id for requests of the same instant.
    qryWorkflow.SQL().AddStrings({"SELECT W.DATA, W.USUARIO,",
                                  "       DECODE(W.SITUACAO, 'A', 'Aprovado', 'V', 'Vistado', 'R', 'Reprovado', 'Pendente') SITUACAO,",
                                  "       W.JUSTIFICATIVA",
                                  "  FROM TALVO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW W",
                                  " WHERE W.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                  " ORDER BY W.DATA DESC, W.ID_APROVACAO_DIVERG_WORKFLOW DESC"});
}

Dataset& ConferenciaDivergencias::Nota() const { return Lista_.Q_Nota_Entrada; }

Variant ConferenciaDivergencias::Sequencial() const { return Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant(); }

// 0 means the invoice is closed directly with a justification, and any other value sends it
// through the approval workflow. A company without a parameter row gets 0.
int ConferenciaDivergencias::FormaBaixarDivergencia() const
{
    return Inteiro(U_TALVO::PrimeiroValor({"SELECT FORMA_BAIXAR_DIVERGENCIA FROM TALVO_MAT.NOTA_ENTRADA_PARAMETROS",
                                           " WHERE CODIGO_EMPRESA = :EMPRESA"},
                                          {{"EMPRESA", Nota().FieldByName("CODIGO_EMPRESA").AsVariant()}}));
}

// The methods here that count divergences call this first, so that their counts are taken after
// the validation and not before it.
void ConferenciaDivergencias::ValidarNota()
{
    Executa({"BEGIN", "  TALVO_MAT.PKG_NOTA_ENTRADA.VALIDAR_NOTA(:SEQ);", "END;"}, {{"SEQ", Sequencial()}});
}

// Tipo is O for obligatory rows and A for warnings. With two rows of a type, one in R and one
// without status, SoAbertas true counts 1 and false counts 2.
int ConferenciaDivergencias::ContaDivergencias(const char* Tipo, bool SoAbertas)
{
    return Inteiro(U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA",
                                           " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ",
                                           "   AND TIPO = :TIPO",
                                           "   AND (:SO_ABERTAS = 0 OR NVL(SITUACAO, 'P') <> 'R')"},
                                          {{"SEQ", Sequencial()}, {"TIPO", Variant(Tipo)}, {"SO_ABERTAS", Variant(SoAbertas ? 1 : 0)}}));
}

int ConferenciaDivergencias::UtilizaConsoleDivergencia() const
{
    return Inteiro(U_TALVO::PrimeiroValor(
        {"SELECT UTILIZA_CONSOLE_DIVERGENCIA FROM TALVO_MAT.NOTA_ENTRADA_PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", Nota().FieldByName("CODIGO_EMPRESA").AsVariant()}}));
}

void ConferenciaDivergencias::AbreCompra()
{
    Q_Compra.Close();
    Q_Compra.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Sequencial());
    Q_Compra.Open();
}

// Being tied to the opening itself, this sets CONSOLE whichever method opens the query. A
// parameter dataset that is closed or empty counts as no console, and then every divergence is
// listed.
void ConferenciaDivergencias::Q_CompraBeforeOpen(Dataset&)
{
    const auto& parametros = Lista_.Q_NotaEntradaParametro;
    const bool console = parametros.Active() && !parametros.IsEmpty() &&
                         parametros.FieldByName("utiliza_console_divergencia").AsInteger() == 1;
    Q_Compra.ParamByName("CONSOLE").SetAsInteger(console ? 1 : 0);
}

// Serves Q_DivergenciaCompra and Q_ItensOcorencias, which both name the invoice parameter alike.
void ConferenciaDivergencias::AbreConsole(Query& Consulta)
{
    Consulta.Close();
    Consulta.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Sequencial());
    Consulta.Open();
}

void ConferenciaDivergencias::TabSheetConferenciaShow(Component*)
{
    const bool console = UtilizaConsoleDivergencia() == 1;
    tbsDivergenciaCompra->TabVisible = console;
    tbsDivergenciaResolvida->TabVisible = console;
    // The page is moved back because one of the two tabs just hidden could still be the active
    // one.
    if (!console)
        pgcConferencia->SetActivePage(tbsDivergenciaNota);
    Recepcao->AbreRecepcao();
}

void ConferenciaDivergencias::Q_DivergenciasBeforeOpen(Dataset&)
{
    Q_Divergencias.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Sequencial());
}

void ConferenciaDivergencias::tbsDivergenciaCompraShow(Component*)
{
    Q_Compra.SetFilter("Situacao = 'P' ");
    Q_Compra.SetFiltered(true);
    b_EnviarAnalise->Enabled = true;
}

void ConferenciaDivergencias::AbreDivergenciaCompra()
{
    AbreConsole(Q_DivergenciaCompra);
    b_EnviarAnalise->Enabled = !Q_DivergenciaCompra.IsEmpty();
    b_EnviarAnalise->Caption =
        Nota().FieldByName("SITUACAO_NOTA").AsString() == "O" ? "Desfazer Envio" : "Enviar para Análise";
}

void ConferenciaDivergencias::pgcConferenciaChange(Component*)
{
    // The tabs share Q_Compra, so a filter set by one of them is dropped before the next page
    // loads its data. Without the console the method stops there and no query is reopened.
    Q_Compra.SetFiltered(false);
    if (UtilizaConsoleDivergencia() != 1)
        return;
    const TabSheet* ativa = pgcConferencia->ActivePage();
    if (ativa == tbsDivergenciaNota)
        AbreCompra();
    else if (ativa == tbsDivergenciaCompra)
        AbreDivergenciaCompra();
    else if (ativa == tbsDivergenciaResolvida)
        AbreConsole(Q_ItensOcorencias);
}

void ConferenciaDivergencias::b_EnviarAnaliseClick(Component*)
{
    // The caption doubles as the state: its text decides between sending and undoing. It must stay
    // identical to the strings set in AbreDivergenciaCompra and at the end of this method.
    const bool enviar = b_EnviarAnalise->Caption == "Enviar para Análise";
    if (MessageDlg(enviar ? "Confirma o envio das divergências da Nota Fiscal de Entrada para Análise?"
                          : "Deseja \"desfazer\" o envio das divergências da Nota Fiscal de Entrada para Análise?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    const Variant sequencial = Sequencial();
    if (enviar) {
        // The right-hand sides of an UPDATE see the old row, so SITUACAO_ANTERIOR receives the
        // situation from before the change. An invoice in V becomes O with V remembered, and
        // undoing gives V again with the memory cleared.
        Executa({"UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO_ANTERIOR = SITUACAO, SITUACAO = 'O'",
                                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                                {{"SEQUENCIAL_NOTA_ENTRADA", sequencial}});
    } else {
        const Variant resolvidas = U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA",
                                                           " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
                                                           "   AND NVL(SITUACAO, ' ') <> 'P'"},
                                                          {{"SEQUENCIAL_NOTA_ENTRADA", sequencial}});
        // The exception leaves before the restoring update, so the invoice stays in O and the
        // caption keeps offering the undo.
        if (resolvidas.AsInteger() > 0)
            throw platform::db::DatabaseError("É necessário desfazer a Resolução no Console de Divergências Compras "
                                               "Suprimentos antes de Desfazer o Envio!");
        Executa({"UPDATE TALVO_MAT.NOTA_ENTRADA SET SITUACAO = SITUACAO_ANTERIOR, SITUACAO_ANTERIOR = NULL",
                                 " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"},
                                {{"SEQUENCIAL_NOTA_ENTRADA", sequencial}});
    }
    b_EnviarAnalise->Caption = enviar ? "Desfazer Envio" : "Enviar para Análise";
    // The situation was changed by direct SQL, behind the back of the invoice dataset, so the row
    // is reloaded before the screen is opened or closed for editing.
    Cabecalho_.RecarregaNotaMantendoPosicao();
    Cabecalho_.HabilitaEdicaoNota(!enviar);
    Cabecalho_.ativaDesativaTela(!enviar);
}

void ConferenciaDivergencias::tbsDivergenciaNotaShow(Component*)
{
    Q_Compra.SetFiltered(false);
    Q_Compra.SetFilter("");
}

// The divergence console's hook is all this tab's show has, and it is empty in this version.
void ConferenciaDivergencias::tbsDivergenciaResolvidaShow(Component*) {}

// An imported invoice's costs recomputed; one that cannot be leaves the invoice with warnings instead of closed.
bool ConferenciaDivergencias::AtualizaCustoMedio()
{
    // An exception is turned into false so that the check can run to its end; Verifica_Divergencia
    // then counts the failure as a warning.
    try {
        Cabecalho_.atualizaDadosCustoMedioUnitario();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Validates, counts what is still open, writes the resulting situation into the invoice row and
// then shows the divergences. The row is left in edit, and this method does not save it.
void ConferenciaDivergencias::Verifica_Divergencia()
{
    ValidarNota();
    Executa({"BEGIN", "  TALVO.PKG_RPL.ENABLE_REPLICATION_MODE;",
             "  TALVO_FIN.PKG_TITULO_PAGAR.CONCATENA_ITENS_OBS_TITULO(:SEQ);", "  TALVO.PKG_RPL.DISABLE_REPLICATION_MODE;",
             "END;"},
            {{"SEQ", Sequencial()}});
    const int obrigatorias = ContaDivergencias("O", true);
    bool advertencias = ContaDivergencias("A", true) > 0;
    // The call stands on the left of the || on purpose of order: an existing warning must not
    // short-circuit it, or the costs of such an invoice would not be recomputed.
    if (Nota().FieldByName("IMPORTADA").AsInteger() == 1)
        advertencias = !AtualizaCustoMedio() || advertencias;
    // The fields below can be written only in an editing state. A row already in Edit or Insert is
    // left as it is, so what the user has typed is kept.
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    const Classificacao c = ClassificaNota(obrigatorias, advertencias);
    Nota().FieldByName("SITUACAO").SetAsString(c.Situacao);
    Nota().FieldByName("DESCRICAO_SITUACAO").SetAsString(c.Descricao);
    // Closing without any divergence is the one outcome here that sets EnviaWebHooks to S.
    if (c.Situacao == "F") {
        AbreCompra();
        EnviaWebHooks = "S";
    }
    if (Cabecalho_.V_Ressarcimento_Automatico != "N")
        Cabecalho_.CalculaRessarcimentoAutomatico();
    if (obrigatorias > 0 || advertencias) {
        // An invoice imported from XML only raises a flag, so the import is not held up by a modal
        // window; for the others the window opens and waits for the user.
        if (NotaImportadaXML) {
            encontrouDivergencia = true;
        } else {
            auto& janela = *F_Consulta_Divergencia_Detalhe_Novo;
            janela.Q_Compra.Close();
            janela.Q_Compra.ParamByName("sequencial_nota_entrada").SetValue(Sequencial());
            janela.Q_Compra.Open();
            janela.ShowModal();
        }
        AbreCompra();
    }
    // Only warnings can be cleared, so D and F switch the button off. It also stays off while
    // b_reabrir is enabled, which is how the workflow lock leaves the header.
    b_baixar->Enabled = c.Situacao == "V" && !b_reabrir->Enabled;
    BaixarDivergncias1->Enabled = c.Situacao == "V";
    ReabrirDivergncias1->Enabled = false;
}

// The permission belongs to the user who logs in to this dialog, who may be someone other than the
// user of the session. Giving up the login returns false without a message; a successful login
// without permission is told why.
bool ConferenciaDivergencias::UsuarioPodeBaixar()
{
    const Owned<TF_Login_Confirmacao> login(Create<TF_Login_Confirmacao>(&Cabecalho_));
    login->ShowModal();
    if (!login->conectou)
        return false;
    Q_PermissaoBaixarDivergencias.Close();
    Q_PermissaoBaixarDivergencias.ParamByName("CODIGO_EMPRESA").SetValue(Nota().FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_PermissaoBaixarDivergencias.ParamByName("USUARIO").SetAsString(login->current_user);
    Q_PermissaoBaixarDivergencias.Open();
    if (Q_PermissaoBaixarDivergencias.IsEmpty()) {
        MessageDlg(kUsuarioSemPermissaoBaixar, MsgDlgType::Warning, mbOK);
        return false;
    }
    return true;
}

// Confirmou separates a cancelled dialog from one confirmed with an empty text, since both return
// an empty string.
std::string ConferenciaDivergencias::Justificativa(bool& Confirmou)
{
    const Owned<TF_Consulta_Divergencia_Baixar> dialogo(Create<TF_Consulta_Divergencia_Baixar>(&Cabecalho_));
    Confirmou = dialogo->ShowModal() == mrOk;
    return Confirmou ? dialogo->Memo1->Text() : std::string();
}

// Does nothing for a row in Browse. After saving, the row goes back into edit so that the user can
// carry on with the header.
void ConferenciaDivergencias::GravaCabecalho()
{
    if (Nota().State() == DatasetState::Edit || Nota().State() == DatasetState::Insert) {
        Cabecalho_.Grava();
        Nota().Edit();
    }
}

// Runs the refusals first, from the cheapest to the login, and then takes one of two ways: the
// workflow, which leaves the invoice open, or direct closing in F.
void ConferenciaDivergencias::b_baixarClick(Component*)
{
    // Reset before any check, so that each early exit leaves it at N; only the direct closing
    // further down sets S.
    EnviaWebHooks = "N";
    Q_Divergencias.Close();
    Q_Divergencias.Open();
    // Both conditions are needed: RF divergences block the clearing only when the stock control
    // setting is 2.
    if (!Q_Divergencias.IsEmpty() && Inteiro(U_TALVO::LeConfiguracao("VERSAO_CONTROLE_ESTOQUE")) == 2) {
        MessageDlg(kBaixaRecepcaoFisica, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    const Variant permite = U_TALVO::PrimeiroValor(
        {"SELECT PERMITE_BAIXAR_DIVERGENCIA_NE FROM TALVO_MAT.PARAMETRO_MATERIAIS WHERE CODIGO_EMPRESA = :EMPRESA"},
        {{"EMPRESA", Nota().FieldByName("CODIGO_EMPRESA").AsVariant()}});
    // The login is asked for only when the parameter is 1; a null or missing value reads as 0 and
    // skips it.
    if (Inteiro(permite) == 1 && !UsuarioPodeBaixar())
        platform::db::Abort();
    if (FormaBaixarDivergencia() != 0) {
        // A confirmed justification files a request in P, which verificaWorkflow then finds as the
        // latest one and answers by locking the header. If the dialog is cancelled no request is
        // added, and the earlier state is applied again.
        verificaAdvertencia();
        verificaWorkflow();
        return;
    }
    verificaAdvertenciaObrigatoria();
    bool confirmou = false;
    const std::string texto = Justificativa(confirmou);
    if (confirmou) {
        if (Nota().State() == DatasetState::Browse)
            Nota().Edit();
        // User and time come from the database, so the clock of the workstation has no influence
        // on the record.
        const auto quem = U_TALVO::PrimeiroValor({"SELECT USER FROM DUAL"});
        const auto quando = U_TALVO::PrimeiroValor({"SELECT SYSDATE FROM DUAL"});
        Nota().FieldByName("USUARIO_BAIXA_DIVERGENCIA").SetValue(quem);
        Nota().FieldByName("DATA_BAIXA_DIVERGENCIA").SetValue(quando);
        Nota().FieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").SetAsString(texto);
        Nota().FieldByName("DESCRICAO_SITUACAO").SetAsString("FECHADA");
        Nota().FieldByName("SITUACAO").SetAsString("F");
        EnviaWebHooks = "S";
        if (Cabecalho_.V_Ressarcimento_Automatico != "N")
            Cabecalho_.CalculaRessarcimentoAutomatico();
        GravaCabecalho();
    }
    // Reached after a cancelled dialog too: an invoice still in V keeps the screen open, while one
    // just closed in F locks it.
    const std::string situacao = Nota().FieldByName("SITUACAO").AsString();
    Cabecalho_.ativaDesativaTela(situacao != "F" && situacao != "C" && situacao != "R");
}

void ConferenciaDivergencias::verificaAdvertenciaObrigatoria()
{
    ValidarNota();
    // SoAbertas is false, so obligatory rows already in R count here as well, unlike in
    // Verifica_Divergencia.
    if (ContaDivergencias("O", false) > 0) {
        MessageDlg(kResolverObrigatorias, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
}

// Ends in one of four ways: Abort when obligatory divergences exist, a quiet return when there are
// no warnings, a quiet return when the dialog is cancelled, or a new request. After a quiet return
// the caller goes on to verificaWorkflow.
void ConferenciaDivergencias::verificaAdvertencia()
{
    ValidarNota();
    if (ContaDivergencias("O", false) > 0) {
        MessageDlg(kResolverObrigatoriasWorkflow, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    if (ContaDivergencias("A", false) == 0)
        return;
    bool confirmou = false;
    const std::string texto = Justificativa(confirmou);
    if (!confirmou)
        return;
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    Nota().FieldByName("JUSTIFICATIVA_BAIXA_DIVERGEN").SetAsString(texto);
    // Each confirmation adds a row and leaves earlier requests as history. The server date and the
    // new sequence id are what qryWorkflow sorts by to find the latest request.
    Executa({"INSERT INTO TALVO_MAT.APROVACAO_DIVERGENCIA_WORKFLOW",
             "  (ID_APROVACAO_DIVERG_WORKFLOW, SEQUENCIAL_NOTA_ENTRADA, DATA, USUARIO, SITUACAO, JUSTIFICATIVA)",
             "VALUES (:ID, :SEQ, :DATA, :USUARIO, 'P', :JUSTIFICATIVA)"},
            {{"ID", Variant(U_TALVO::ProximaSequencia("talvo_mat.sq_aprovacao_diverg_workflow"))},
             {"SEQ", Sequencial()},
             {"DATA", Variant(U_TALVO::DataHoraServidor())},
             {"USUARIO", Variant(U_TALVO::UsuarioAtual())},
             {"JUSTIFICATIVA", Variant(texto)}});
    GravaCabecalho();
}

// Changes no request. The header is freed only if the latest one was refused or none exists; with
// a pending one it is locked again.
void ConferenciaDivergencias::b_reabrirClick(Component*)
{
    ValidarNota();
    verificaWorkflow();
}

// Adapts the tab to the company's way of clearing and then applies the latest request to the
// header. It can be called repeatedly, since it sets visibility and position anew on both paths.
void ConferenciaDivergencias::verificaWorkflow()
{
    if (FormaBaixarDivergencia() == 0) {
        b_reabrir->Enabled = false;
        b_reabrir->Visible = false;
        // btnProtocolo has two positions, 510 while b_reabrir is hidden and 646 while it is shown.
        Recepcao->btnProtocolo->Left = 510;
        ReabrirDivergncias1->Enabled = false;
        Panel36->Visible = true;
        pnlWorkflow->Visible = false;
        return;
    }
    Recepcao->btnProtocolo->Left = 646;
    b_reabrir->Visible = true;
    Panel36->Visible = false;
    pnlWorkflow->Visible = true;
    qryWorkflow.Close();
    qryWorkflow.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Sequencial());
    qryWorkflow.Open();
    // The caption of b_conferir_nota serves as the state of the invoice screen. With any other
    // text the header is neither locked nor freed, so a change of that caption has to be repeated
    // here.
    if (Cabecalho_.b_conferir_nota->Caption != "&Fechar Nota") {
        b_reabrir->Enabled = false;
        return;
    }
    // The query sorts the newest request first, so the first row is the one that counts. With no
    // rows, TemLinha is false and the header is freed.
    qryWorkflow.First();
    switch (EstadoDoWorkflow(qryWorkflow.FieldByName("SITUACAO").AsString(), !qryWorkflow.IsEmpty())) {
    case EstadoWorkflow::Bloqueado:
        BloqueiaCabecalho();
        break;
    // An approved request neither locks nor frees: controls keep the state they already have.
    case EstadoWorkflow::Aprovado:
        break;
    case EstadoWorkflow::Editavel:
        LiberaCabecalho();
        break;
    }
}

// Walks the whole header, tabs included. Entry fields, radio groups and buttons go off, and among
// the speed buttons only new, save, exit and b_reabrir stay on, so that the user can still leave
// or look at the request again.
void ConferenciaDivergencias::BloqueiaCabecalho()
{
    Cabecalho_.FecharNota1->Enabled = false;
    BaixarDivergncias1->Enabled = false;
    ReabrirDivergncias1->Enabled = true;
    ParaCadaControle(Cabecalho_, [this](Control& c) {
        if (Entrada(c)) {
            c.Enabled = false;
            c.Color = clMenu;
        } else if (c.Is<CustomRadioGroup>() || c.Is<Button>()) {
            c.Enabled = false;
        } else if (c.Is<SpeedButton>()) {
            c.Enabled = &c == Cabecalho_.B_Novo || &c == Cabecalho_.B_Grava || &c == Cabecalho_.B_Sair || &c == b_reabrir;
        }
    });
}

// Reverses BloqueiaCabecalho, but not by simply enabling everything: entry fields follow rules
// that depend on their database field and on whether the invoice is being inserted.
void ConferenciaDivergencias::LiberaCabecalho()
{
    Cabecalho_.FecharNota1->Enabled = true;
    BaixarDivergncias1->Enabled = true;
    ReabrirDivergncias1->Enabled = false;
    const bool inserindo = Nota().State() == DatasetState::Insert;
    ParaCadaControle(Cabecalho_, [inserindo](Control& c) {
        if (!Entrada(c)) {
            if (c.Is<CustomRadioGroup>() || c.Is<Button>() || c.Is<SpeedButton>())
                c.Enabled = true;
            return;
        }
        // Only a DBEdit yields a field name here. Other entry controls, such as memos and combo
        // boxes, get an empty name, match no rule and are opened by the last branch.
        const auto* edit = dynamic_cast<DBEdit*>(&c);
        const std::string campo = edit ? edit->DataLink.FieldName() : std::string();
        // The dates can be changed only while the invoice is being inserted; on an existing one
        // they are greyed again.
        if (campo == "DATA_ENTRADA" || campo == "DATA_EMISSAO") {
            c.Enabled = inserindo;
            c.Color = inserindo ? clWindow : clMenu;
        } else if (campo == "CGC_FORNECEDOR" || campo == "CODIGO_FORNECEDOR") {
            // Never closes the supplier fields: one that is open stays open, and a closed one
            // opens only during an insert.
            c.Enabled = c.Enabled || inserindo;
        } else if (!Contem(kCamposMantidos, campo)) {
            // For a field in neither list the edit opens, while SERIE, for example, stays
            // disabled. FRETE does not get here at all, because kCamposMantidos leaves it as it
            // was.
            c.Enabled = !Contem(kCamposFechados, campo);
            c.Color = clWindow;
        }
    });
    const std::string situacao = Nota().FieldByName("SITUACAO").AsString();
    // Must follow the walk, which has just enabled the speed buttons without distinction. For
    // b_baixar, D gives enabled, V gives enabled except during an insert, and F gives disabled.
    b_reabrir->Enabled = false;
    b_baixar->Enabled = (situacao == "D" || situacao == "V") && !(inserindo && situacao == "V");
    // Called after the walk so that the loop cannot overwrite what it sets.
    Cabecalho_.ChaveSefaz->ExibeChaveAcesso();
}

// Compares, item by item, the cost that should be distributed with the cost that was, and stops
// the caller if they differ. The arithmetic is left to ItensDivergentesRateio; this method only
// gathers the figures.
void ConferenciaDivergencias::verificaDivergenciaRateioItem()
{
    const bool categoriaDistribui =
        Inteiro(U_TALVO::PrimeiroValor({"SELECT OBJETO_CUSTO_ITEM_NOTA_ENTRADA FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
                                        " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"},
                                       {{"CATEGORIA", Nota().FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant()}})) == 1;
    Query distribuido(nullptr, "", "Data_Base");
    // NVL gives 0 when nothing has been distributed, so an item with a value but no distribution
    // is reported instead of being passed over.
    distribuido.SQL().AddStrings({"SELECT NVL(SUM(VALOR), 0) DISTRIBUIDO FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
                                  " WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ",
                                  "   AND CODIGO_MATERIAL = :CODIGO_MATERIAL",
                                  "   AND CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO"});
    Query& itens = Cabecalho_.Q_Item_Entrada;
    // Null amounts count as zero, so an item without freight or discount can still be compared.
    const auto numero = [&itens](const char* Campo) {
        return itens.FieldByName(Campo).IsNull() ? 0.0 : itens.FieldByName(Campo).AsFloat();
    };
    std::vector<ItemRateio> lista;
    for (itens.First(); !itens.Eof(); itens.Next()) {
        // When the category distributes costs, all items are checked; otherwise just those marked
        // for direct application.
        if (!categoriaDistribui && Inteiro(itens.FieldByName("APLICACAO_DIRETA").AsVariant()) != 1)
            continue;
        distribuido.Close();
        distribuido.ParamByName("SEQ").SetValue(Sequencial());
        for (const char* campo : {"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO"})
            distribuido.ParamByName(campo).SetValue(itens.FieldByName(campo).AsVariant());
        distribuido.Open();
        lista.push_back({itens.FieldByName("CODIGO_MATERIAL").AsString(), numero("VALOR_TOTAL"), numero("DESCONTO_NOTA"),
                         numero("VALOR_FRETE"), numero("DESPESAS_ACESSORIAS"),
                         distribuido.FieldByName("DISTRIBUIDO").AsFloat()});
    }
    // The loop moves the cursor of the dataset the header itself uses. It ends on the first item,
    // not on the one the user had selected.
    itens.First();
    const auto campo = [this](const char* Nome) {
        return Nota().FieldByName(Nome).IsNull() ? 0.0 : Nota().FieldByName(Nome).AsFloat();
    };
    // The discount is taken off only if the invoice has one and products plus services exceed
    // zero. With a discount of 10 and both totals at 0, items are compared at their full value.
    const bool descontaNota = campo("DESCONTOS") > 0 && campo("TOTAL_PRODUTOS") + campo("VALOR_SERVICO") > 0;
    const std::string divergentes = ItensDivergentesRateio(lista, descontaNota);
    if (divergentes.empty())
        return;
    MessageDlg(MensagemDivergenciaRateio(divergentes), MsgDlgType::Information, mbOK);
    // Returning normally means that the distribution agrees, so a caller needs no result to test;
    // a divergence leaves through Abort.
    platform::db::Abort();
}

// Only warnings are cleared from a window just shown: a divergent invoice has obligatory rows to resolve first.
void ConferenciaDivergencias::AoMostrarCabecalho()
{
    const std::string situacao = Nota().FieldByName("SITUACAO").AsString();
    b_baixar->Enabled = situacao == "V";
    BaixarDivergncias1->Enabled = situacao == "V";
    AbreCompra();
    // Comes after the two flags above, so that the lock or release of the workflow has the last
    // word on them.
    verificaWorkflow();
    Recepcao->HabilitaProtocolo();
}

}
