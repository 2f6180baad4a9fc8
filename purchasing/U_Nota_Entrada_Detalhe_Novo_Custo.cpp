/*
 * Spreads the value of an entry invoice over commitments, cost objects and accounts, and locks the
 * invoice's payables until nothing is left to spread. Rows sit in Q_DistribuicaoCusto and are
 * edited through F_Custo, while Q_Total_Custo recomputes the distributed and remaining amounts
 * from the database. A button, menu item or double click ends in one of three click handlers,
 * which check dates, permissions and approvals, store the header if it is being edited, open the
 * row form and then reopen the total. Reopening the total is what sets the payable buttons, so a
 * change to the rows has to be followed by AbreTotal. Posting a row passes through
 * Q_DistribuicaoCustoBeforePost, where a refusal shows its message and aborts the post.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Custo_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Null counts as 0, so a missing setting reads as switched off, and a user without an employee row
// fails the permission tests that compare with 0.
double Numero(const Variant& Valor) { return Valor.IsNull() ? 0 : Valor.AsFloat(); }

// The commitment E is the number of a leaf account of the company :EMPRESA (or of a company it is a branch of).
const std::vector<std::string> kContaFolhaDaEmpresa = {
    "   AND EXISTS (SELECT 1 FROM TALVO_FIS.CONTA_CONTABIL CC WHERE CC.CONTA = E.CODIGO_EMPENHO",
    "                  AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
    "                  AND (CC.CODIGO_EMPRESA = :EMPRESA",
    "                       OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI",
    "                                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA)))"};

// Linhas is taken by value, so the list passed in, such as the shared kContaFolhaDaEmpresa, stays
// as it was and only the copy grows. The order matters for SQL text: Fim comes after the existing
// lines.
template <typename T>
std::vector<T> Mais(std::vector<T> Linhas, const std::vector<T>& Fim)
{
    Linhas.insert(Linhas.end(), Fim.begin(), Fim.end());
    return Linhas;
}

SpeedButton* Botao(Form& Dono, Control* Pai, const char* Nome, const char* Caption, int Esquerda)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = Caption;
    b->Left = Esquerda;
    b->Top = 16;
    b->Width = 80;
    b->Height = 24;
    return b;
}

// Places the caption at Esquerda and the bound value 70 pixels to its right: with 170 the caption
// starts at 170 and the value at 240, before the next caption at 332. CampoTotal must be a field
// of the dataset behind Fonte.
DBText* Total(Form& Dono, Control* Pai, const char* Nome, const char* Legenda, const char* CampoTotal,
              platform::db::DataSource& Fonte, int Esquerda)
{
    auto* rotulo = new Label(&Dono, std::string("lbl") + Nome, Pai);
    rotulo->Caption = Legenda;
    rotulo->Left = Esquerda;
    rotulo->Top = 166;
    auto* texto = new DBText(&Dono, Nome, Pai);
    texto->Left = Esquerda + 70;
    texto->Top = 166;
    texto->SetDataSource(&Fonte);
    texto->SetDataField(CampoTotal);
    return texto;
}

}

// The test against 0 is exact and works in both directions: 0.01 still to distribute, or -5 after
// distributing too much, locks everything. With a zero remainder, an open invoice whose obligation
// setting is not 2 depends on the ICMS credit flag alone; a closed invoice, or setting 2, keeps at
// most the second value.
BotoesPorSaldo BloqueioTitulos(double ADistribuir, bool Fechada, int ObrigatorioTituloPagar, bool CreditoIcmsAtivo)
{
    if (ADistribuir != 0)
        return {false, false, false, false};
    if (!Fechada && ObrigatorioTituloPagar != 2)
        return {!CreditoIcmsAtivo, !CreditoIcmsAtivo, !CreditoIcmsAtivo, true};
    return {false, !CreditoIcmsAtivo, false, true};
}

// Compares the dates as numbers, and the first day of the system counts: a start of 45000 with an
// entry of 45000 is in force, with 44999 it is not. Without a configured start or an entry date
// the answer is false.
bool DistribuicaoVigente(const Variant& InicioCusto, const Variant& Entrada)
{
    return !InicioCusto.IsNull() && !Entrada.IsNull() && InicioCusto.AsFloat() <= Entrada.AsFloat();
}

// Builds the controls with the header form as their owner, while their handlers capture this
// object, so it has to stay alive for as long as those controls can raise events.
// Aba.TabSheetCusto and Cabecalho.PageControl2 serve as parents and must already exist.
DistribuicaoFinanceira::DistribuicaoFinanceira(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                                               AbaFinanceiro& Aba)
    : Component(&Cabecalho, "DistribuicaoFinanceira"), Cabecalho_(Cabecalho), Lista_(Lista), Aba_(Aba)
{
    GrCusto = new GroupBox(&Cabecalho, "GrCusto", Aba.TabSheetCusto);
    GrCusto->Caption = " Distribuição Financeira ";
    GrCusto->Align = AlignMode::Client;
    view_DistribuicaoCusto = new DBGrid(&Cabecalho, "view_DistribuicaoCusto", GrCusto);
    view_DistribuicaoCusto->Left = 8;
    view_DistribuicaoCusto->Top = 48;
    view_DistribuicaoCusto->Width = 490;
    view_DistribuicaoCusto->Height = 110;
    view_DistribuicaoCusto->SetDataSource(&DS_DistribuicaoCusto);
    view_DistribuicaoCusto->Columns = {{"CODIGO_EMPENHO", "Cód.", 50},
                                       {"DESCRICAO_EMPENHO", "Empenho", 110},
                                       {"CODIGO_OBJETO_CUSTO", "Cód.", 50},
                                       {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 90},
                                       {"CONTA", "Cód.", 50},
                                       {"DESCRICAO_CONTA_CONTABIL", "Conta Contábil", 90},
                                       {"VALOR", "Valor", 80, TextAlign::Right}};
    view_DistribuicaoCusto->Footer = {{"VALOR", platform::ui::SummaryKind::Sum, ",0.00", ""}};
    b_AdicionaCusto = Botao(Cabecalho, GrCusto, "b_AdicionaCusto", "Adiciona", 8);
    b_ModificaCusto = Botao(Cabecalho, GrCusto, "b_ModificaCusto", "Modifica", 92);
    b_ExcluiCusto = Botao(Cabecalho, GrCusto, "b_ExcluiCusto", "Exclui", 176);
    b_AdicionaCusto->OnClick = [this](Component* s) { b_AdicionaCustoClick(s); };
    b_ModificaCusto->OnClick = [this](Component* s) { b_ModificaCustoClick(s); };
    b_ExcluiCusto->OnClick = [this](Component* s) { b_ExcluiCustoClick(s); };
    view_DistribuicaoCusto->OnDblClick = [this](Component* s) { view_DistribuicaoCustoDblClick(s); };
    PopupMenu8 = new PopupMenu(&Cabecalho, "PopupMenu8");
    MenuItem2 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupMenu8, "MenuItem2", "Adiciona", "Ins");
    MenuItem4 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupMenu8, "MenuItem4", "Modifica", "Enter");
    MenuItem5 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupMenu8, "MenuItem5", "Exclui", "Ctrl+Del");
    MenuItem2->OnClick = [this](Component* s) { MenuItem2Click(s); };
    MenuItem4->OnClick = [this](Component* s) { MenuItem4Click(s); };
    MenuItem5->OnClick = [this](Component* s) { MenuItem5Click(s); };
    view_DistribuicaoCusto->Popup = PopupMenu8;
    // The table panel is placed inside GrCusto, so this call has to come after the group box is
    // created.
    CriaTabela(Cabecalho);
    // The invoice value comes straight from the invoice record being shown, unsaved edits
    // included, while the other two totals come from Q_Total_Custo, which reads stored rows. The
    // two sources can differ until the header is saved and the total reopened.
    DBTextValorNota = Total(Cabecalho, GrCusto, "DBTextValorNota", "Valor Nota", "VALOR_TOTAL", Lista.DS_Nota_Entrada, 8);
    DBTextDistribuido = Total(Cabecalho, GrCusto, "DBTextDistribuido", "Distribuído", "VALOR_DISTRIBUIDO", DS_Total_Custo, 170);
    DBTextADistribuir = Total(Cabecalho, GrCusto, "DBTextADistribuir", "A Distribuir", "A_DISTRIBUIR", DS_Total_Custo, 332);

    tbsContabil = new TabSheet(&Cabecalho, "tbsContabil", Cabecalho.PageControl2);
    tbsContabil->Caption = "Contábil";
    tbsContabil->TabVisible = false;
    // Creates a caption and an edit bound to the invoice, returning the edit through the reference
    // and the label as the result. Only the commitment's label is kept, because AoMostrarCabecalho
    // renames it under the unified chart.
    const auto campo = [&](DBEdit*& edit, const char* nome, const char* legenda, const char* campoNota, int esquerda) {
        Label* rotulo = Legenda(Cabecalho, std::string("lbl") + nome, tbsContabil, legenda, esquerda, 8, 150);
        edit = Ligado<DBEdit>(Cabecalho, Lista.DS_Nota_Entrada, nome, tbsContabil, campoNota, esquerda, 24, 100);
        return rotulo;
    };
    lblDBEdit23 = campo(DBEdit23, "DBEdit23", "Empenho", "CODIGO_EMPENHO", 8);
    campo(DBEdit24, "DBEdit24", "Código Objeto Custo", "CODIGO_OBJETO_CUSTO", 200);
    DBEdit23->OnExit = [this](Component* s) { DBEdit23Exit(s); };
    DBEdit24->OnExit = [this](Component* s) { DBEdit24Exit(s); };
    b_empenho = BotaoPesquisa(Cabecalho, "b_empenho", DBEdit23, [this] { b_empenhoClick(b_empenho); });
    b_objeto_custo = BotaoPesquisa(Cabecalho, "b_objeto_custo", DBEdit24, [this] { b_objeto_custoClick(b_objeto_custo); });
    DBEdit23->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit23KeyDown(s, Key, Shift); };
    DBEdit24->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { DBEdit24KeyDown(s, Key, Shift); };

    // The left joins keep a row in the grid even when it has no commitment, cost object or
    // account; only the descriptions are then empty.
    Q_DistribuicaoCusto.SQL().AddStrings(
        {"SELECT C.ID_NOTA_ENTRADA_CUSTO, C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_OBJETO_CUSTO, C.CODIGO_EMPENHO,",
         "       C.CODIGO_CONTA_CONTABIL, C.VALOR, C.ORIGEM, E.DESCRICAO DESCRICAO_EMPENHO,",
         "       O.DESCRICAO DESCRICAO_OBJETO_CUSTO, CC.DESCRICAO DESCRICAO_CONTA_CONTABIL, CC.CONTA",
         "  FROM TALVO_MAT.NOTA_ENTRADA_CUSTO C",
         "  LEFT JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO",
         "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL",
         " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"});
    Q_DistribuicaoCusto.SetCachedUpdates(true);
    // The select joins four tables, so these statements write only to NOTA_ENTRADA_CUSTO. The
    // update leaves out SEQUENCIAL_NOTA_ENTRADA and ORIGEM: changing a row can neither move it to
    // another invoice nor alter its origin. CONTA is missing too, which is why the before-post
    // step has to turn it into CODIGO_CONTA_CONTABIL.
    Upd_DistribuicaoCusto.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.NOTA_ENTRADA_CUSTO SET CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO,",
         "       CODIGO_EMPENHO = :CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL, VALOR = :VALOR",
         " WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"});
    Upd_DistribuicaoCusto.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.NOTA_ENTRADA_CUSTO (ID_NOTA_ENTRADA_CUSTO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO,",
         "       CODIGO_EMPENHO, CODIGO_CONTA_CONTABIL, VALOR, ORIGEM)",
         "VALUES (:ID_NOTA_ENTRADA_CUSTO, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO,",
         "       :CODIGO_CONTA_CONTABIL, :VALOR, :ORIGEM)"});
    Upd_DistribuicaoCusto.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.NOTA_ENTRADA_CUSTO WHERE ID_NOTA_ENTRADA_CUSTO = :OLD_ID_NOTA_ENTRADA_CUSTO"});
    Q_DistribuicaoCusto.UpdateObject = &Upd_DistribuicaoCusto;
    Q_DistribuicaoCusto.AfterOpen = [this](Dataset& d) { Q_DistribuicaoCustoAfterOpen(d); };
    Q_DistribuicaoCusto.AfterInsert = [this](Dataset& d) { Q_DistribuicaoCustoAfterInsert(d); };
    Q_DistribuicaoCusto.AfterScroll = [this](Dataset& d) { Q_DistribuicaoCustoAfterScroll(d); };
    Q_DistribuicaoCusto.BeforePost = [this](Dataset& d) { Q_DistribuicaoCustoBeforePost(d); };
    // The base is the invoice total, except for a zero-value invoice of a category marked as ICMS
    // transfer, where it is the sum of the positive credited tax. A total of 1000 with rows of 600
    // and 150 gives 750 distributed and 250 left; a transfer with total 0 and 180 of credited tax
    // has 180 to distribute. The NVL calls keep an invoice without rows at 0 instead of null.
    Q_Total_Custo.SQL().AddStrings(
        {"SELECT X.VALOR_DISTRIBUIDO, X.BASE - X.VALOR_DISTRIBUIDO A_DISTRIBUIR FROM (",
         "  SELECT CASE WHEN NVL(N.VALOR_TOTAL, 0) = 0 AND NVL(CAT.NOTA_TRANSFERENCIA_ICMS, 0) = 1",
         "              THEN NVL((SELECT SUM(T.IMPOSTO_CREDITADO) FROM TALVO_MAT.TRIBUTACAO_ENTRADA T",
         "                         WHERE T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
         "                           AND T.CODIGO_TIPO_IMPOSTO = 1 AND T.CODIGO_TIPO_TRIBUTACAO <> 2",
         "                           AND T.IMPOSTO_CREDITADO > 0), 0)",
         "              ELSE NVL(N.VALOR_TOTAL, 0) END BASE,",
         "         NVL((SELECT SUM(C.VALOR) FROM TALVO_MAT.NOTA_ENTRADA_CUSTO C",
         "               WHERE C.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA), 0) VALOR_DISTRIBUIDO",
         "    FROM TALVO_MAT.NOTA_ENTRADA N",
         "    LEFT JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT",
         "      ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
         "   WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA) X"});
    Q_Total_Custo.AfterOpen = [this](Dataset& d) { Q_Total_CustoAfterOpen(d); };
    // Returns a row when the commitment of the distribution line is also used by the cost objects
    // of the invoice's items. b_ModificaCustoClick takes a non-empty result as a reason to refuse
    // the change.
    Q_validaAlteracaoDistribuicao.SQL().AddStrings(
        {"SELECT C.ID_NOTA_ENTRADA_CUSTO FROM TALVO_MAT.NOTA_ENTRADA_CUSTO C",
         " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND C.CODIGO_EMPENHO = :CODIGO_EMPENHO",
         "   AND EXISTS (SELECT 1 FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O",
         "                WHERE O.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA",
         "                  AND O.CODIGO_EMPENHO = C.CODIGO_EMPENHO)"});
    F_Custo = Create<TF_Nota_Entrada_Detalhe_Custo_Novo>(&Cabecalho, DS_DistribuicaoCusto, DS_Total_Custo,
                                                         Lista.Q_Nota_Entrada, Cabecalho.Q_ContaContabil);
    // Worked out at the moment F_Custo asks, not here, because the documents tab may not have been
    // built yet; in that case the answer is false. It takes a visible tab and an open, non-empty
    // query to answer true.
    F_Custo->ListaDocumentosRelacionados = [&Cabecalho] {
        if (!Cabecalho.Documentos)
            return false;
        const auto& aba = *Cabecalho.Documentos;
        return aba.tsDocumentosRelacionados->TabVisible && aba.q_DocumentosRelacionados.Active() &&
               !aba.q_DocumentosRelacionados.IsEmpty();
    };
}

// The owned components are destroyed in the destructor's body, while the members their handlers
// refer to still exist.
DistribuicaoFinanceira::~DistribuicaoFinanceira() { DestroyComponents(); }

// The panel starts hidden; AoMostrarCabecalho shows it only for the unified chart and when the
// items tab is not visible.
void DistribuicaoFinanceira::CriaTabela(Form& Dono)
{
    pnDistribuicaoFinanceiraTopo = new Panel(&Dono, "pnDistribuicaoFinanceiraTopo", GrCusto);
    pnDistribuicaoFinanceiraTopo->Left = 270;
    pnDistribuicaoFinanceiraTopo->Top = 12;
    pnDistribuicaoFinanceiraTopo->Width = 420;
    pnDistribuicaoFinanceiraTopo->Height = 28;
    pnDistribuicaoFinanceiraTopo->Visible = false;
    auto* tabela = new Label(&Dono, "lblTabela", pnDistribuicaoFinanceiraTopo);
    tabela->Caption = "Tabela";
    tabela->Left = 4;
    tabela->Top = 7;
    Edit2 = new Edit(&Dono, "Edit2", pnDistribuicaoFinanceiraTopo);
    Edit2->Left = 48;
    Edit2->Top = 3;
    Edit2->Width = 60;
    Edit2->OnExit = [this](Component* s) { Edit2Exit(s); };
    Edit2->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) { Edit2KeyDown(s, Key, Shift); };
    SpeedButton2 = new SpeedButton(&Dono, "SpeedButton2", pnDistribuicaoFinanceiraTopo);
    SpeedButton2->Caption = "...";
    SpeedButton2->Hint = "Pesquisar [F3]";
    SpeedButton2->Left = 110;
    SpeedButton2->Top = 3;
    SpeedButton2->Width = 23;
    SpeedButton2->Height = 22;
    SpeedButton2->OnClick = [this](Component* s) { SpeedButton2Click(s); };
    SpeedButton3 = new SpeedButton(&Dono, "SpeedButton3", pnDistribuicaoFinanceiraTopo);
    SpeedButton3->Caption = "Aplicar";
    SpeedButton3->Left = 136;
    SpeedButton3->Top = 3;
    SpeedButton3->Width = 60;
    SpeedButton3->Height = 22;
    SpeedButton3->OnClick = [this](Component* s) { SpeedButton3Click(s); };
    Label39 = new Label(&Dono, "Label39", pnDistribuicaoFinanceiraTopo);
    Label39->Left = 200;
    Label39->Top = 7;
    Label39->Width = 210;
}

// The menu items and the double click call the button handlers directly, bypassing the button
// itself. That is why those handlers test Enabled on their own button: a locked button has to
// block these routes as well.
void DistribuicaoFinanceira::MenuItem2Click(Component*) { b_AdicionaCustoClick(b_AdicionaCusto); }

void DistribuicaoFinanceira::MenuItem4Click(Component*) { b_ModificaCustoClick(b_ModificaCusto); }

void DistribuicaoFinanceira::MenuItem5Click(Component*) { b_ExcluiCustoClick(b_ExcluiCusto); }

void DistribuicaoFinanceira::view_DistribuicaoCustoDblClick(Component*) { b_ModificaCustoClick(b_ModificaCusto); }

void DistribuicaoFinanceira::Q_DistribuicaoCustoAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR").DisplayFormat = ",0.00";
}

namespace {

// The Enabled test matters because F3 is pressed in the edit, which can keep the focus while its
// search button is locked, as happens when the account dictates the cost object.
void PesquisaF3Custo(int Key, SpeedButton* BotaoF3)
{
    if (Key == VK_F3 && BotaoF3->Enabled)
        BotaoF3->Click();
}

}

void DistribuicaoFinanceira::Edit2KeyDown(Component*, int& Key, ShiftState) { PesquisaF3Custo(Key, SpeedButton2); }

void DistribuicaoFinanceira::DBEdit23KeyDown(Component*, int& Key, ShiftState) { PesquisaF3Custo(Key, b_empenho); }

void DistribuicaoFinanceira::DBEdit24KeyDown(Component*, int& Key, ShiftState) { PesquisaF3Custo(Key, b_objeto_custo); }

// With the unified chart the commitment is an account: named so, without the account columns, and its lookup
// loaded for an invoice being edited.
void DistribuicaoFinanceira::AoMostrarCabecalho()
{
    const bool unificado = Cabecalho_.plano_contas_unificado == 1;
    // The apportionment table is offered only when the invoice has no visible items tab.
    pnDistribuicaoFinanceiraTopo->Visible = unificado && !Cabecalho_.TabSheetItens->TabVisible;
    const char* rotulo = unificado ? "Conta Contábil" : "Empenho";
    lblDBEdit23->Caption = rotulo;
    Coluna(*view_DistribuicaoCusto, "DESCRICAO_EMPENHO").Title = rotulo;
    for (const char* conta : {"CONTA", "DESCRICAO_CONTA_CONTABIL"})
        Coluna(*view_DistribuicaoCusto, conta).Visible = !unificado;
    // Reruns the account lookup so that a stored invoice opens with its cost object field locked
    // or free as the account demands. It is limited to the Edit state because the lookup may write
    // the cost object into the invoice.
    if (unificado && Nota().State() == DatasetState::Edit)
        verifica_conta_contabil(Campo("CODIGO_EMPENHO"));
    // A new invoice under the cost system shows its distribution and starts with its payables locked; a stored one
    // shows it when it was entered under the system.
    const bool nova = Nota().State() == DatasetState::Insert;
    const bool sistemaCusto = !U_TALVO::LeConfiguracao("DATA_SISTEMA_CUSTO_NE").IsNull();
    // For a new invoice the mere presence of the start date setting is enough, since Vigente
    // answers false as long as DATA_ENTRADA is null.
    GrCusto->Visible = nova ? sistemaCusto : Vigente();
    // Nothing has been distributed at this point, so the payables start locked.
    // Q_Total_CustoAfterOpen recalculates the three buttons the next time the total is opened for
    // an invoice under the system.
    if (nova && sistemaCusto) {
        Aba_.view_Titulo_Pagar->Enabled = true;
        for (Control* botao : std::initializer_list<Control*>{Aba_.b_add_vencimento, Aba_.b_modifica_vencimento,
                                                              Aba_.b_exclui_vencimento})
            botao->Enabled = false;
        for (MenuItem* item : {Aba_.Adiciona2, Aba_.Modifica2, Aba_.Exclui2})
            item->Enabled = false;
    }
}

// An empty or non-numeric code clears the description without querying the database, so the label
// does not keep the name of a table typed earlier.
void DistribuicaoFinanceira::Edit2Exit(Component*)
{
    const std::string codigo = platform::text::Trim(Edit2->Text());
    double numero = 0;
    Label39->Caption = codigo.empty() || !platform::text::TryStrToFloat(codigo, numero)
                           ? std::string()
                           : U_TALVO::RetornaCampo("TALVO_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "",
                                                   Variant(numero))
                                 .AsString();
}

void DistribuicaoFinanceira::SpeedButton2Click(Component*)
{
    if (Cabecalho_.Visible && Edit2->CanFocus())
        Edit2->SetFocus();
    const Variant tabela = F_PesquisaGlobal5->Open(
        "SELECT id_tabela_rateio \"Tabela\", descricao \"Descrição\" FROM TALVO_GER.TABELA_RATEIO", 1, 2, 1, pgWordSearch, "");
    // A cancelled search leaves the code and description as they were. After a choice the exit
    // handler is called directly, because the focus is still in the edit and the description would
    // otherwise wait until the user leaves it.
    if (tabela.IsNull())
        return;
    Edit2->SetText(tabela.AsString());
    Edit2Exit(Edit2);
}

// The typed rows of the invoice from an apportionment table, committed in the database.
void DistribuicaoFinanceira::SpeedButton3Click(Component*)
{
    // Refused before anything is saved: an invoice entered before the start date must not receive
    // distribution rows.
    if (AntesDoCusto())
        Recusa(kDataAntesDoCusto, MsgDlgType::Warning);
    // The header is stored first because the database procedure finds the invoice by its number
    // and needs the row to be there. This happens even if the table code turns out to be empty or
    // the user answers no.
    GravaCabecalhoEmEdicao();
    const std::string codigo = platform::text::Trim(Edit2->Text());
    if (codigo.empty())
        return;
    if (MessageDlg("Deseja incluir a Distribuição Financeira com base na Tabela " + Label39->Caption + "?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    const double tabela = platform::text::StrToFloat(codigo);
    platform::db::Query bloco(nullptr, "Q_TabelaRateio", "Data_Base");
    // The COMMIT inside the block ends the whole transaction of its database session, so earlier
    // pending work in that session becomes permanent along with the new rows.
    bloco.SQL().AddStrings({"BEGIN",
                            "  TALVO_GER.PKG_TABELA_RATEIO_ITEM.INCLUIR_NOTA_ENTRADA_CUSTO(:p_id_tabela_rateio,",
                            "    :p_sequencial_nota_entrada);",
                            "  COMMIT;",
                            "END;"});
    bloco.ParamByName("p_id_tabela_rateio").SetAsFloat(tabela);
    bloco.ParamByName("p_sequencial_nota_entrada").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    bloco.ExecSQL();
    // The rows were inserted by the procedure, not through the dataset, so the query has to be
    // reopened to show them and to refresh the balance.
    AbreDistribuicao();
}

Dataset& DistribuicaoFinanceira::Nota() const { return Lista_.Q_Nota_Entrada; }

Variant DistribuicaoFinanceira::Campo(const char* Nome) const { return Nota().FieldByName(Nome).AsVariant(); }

// Reads the setting and the invoice's current entry date on each call, so a date changed in the
// header takes effect at the next check, even before it is saved.
bool DistribuicaoFinanceira::Vigente() const
{
    return DistribuicaoVigente(U_TALVO::LeConfiguracao("DATA_SISTEMA_CUSTO_NE"), Campo("DATA_ENTRADA"));
}

// Loads the rows of the current invoice and ends with the total, which in turn sets the payable
// buttons. The query is closed first so that the new invoice number takes effect on opening.
void DistribuicaoFinanceira::AbreDistribuicao()
{
    GrCusto->Visible = Vigente();
    Q_DistribuicaoCusto.Close();
    Q_DistribuicaoCusto.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    Q_DistribuicaoCusto.Open();
    AbreTotal();
}

// Besides refreshing the balance, reopening runs Q_Total_CustoAfterOpen, so the callers also get
// the payable buttons brought up to date. The sums come from stored rows: a value typed but not
// yet written to the database does not count.
void DistribuicaoFinanceira::AbreTotal()
{
    Q_Total_Custo.Close();
    Q_Total_Custo.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    Q_Total_Custo.Open();
}

// No payable can be added, changed or deleted while an amount is left to distribute.
void DistribuicaoFinanceira::Q_Total_CustoAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_DISTRIBUIDO").DisplayFormat = ",0.00";
    DataSet.FieldByName("A_DISTRIBUIR").DisplayFormat = ",0.00";
    // For invoices outside the cost system the remainder does not govern the payables, so their
    // buttons stay as other code left them.
    if (!Vigente())
        return;
    Aba_.view_Titulo_Pagar->Enabled = true;
    const auto botoes = BloqueioTitulos(DataSet.FieldByName("A_DISTRIBUIR").AsFloat(), Campo("SITUACAO").AsString() == "F",
                                        Cabecalho_.vObrigatorioTituloPagar,
                                        Cabecalho_.v_credito_icms_ativo_permanente != 0);
    Aba_.b_add_vencimento->Enabled = botoes.adiciona;
    Aba_.b_modifica_vencimento->Enabled = botoes.modifica;
    Aba_.b_exclui_vencimento->Enabled = botoes.exclui;
    // This only switches the menu items off; a true value leaves them in whatever state they have.
    if (!botoes.menus)
        for (MenuItem* item : {Aba_.Adiciona2, Aba_.Modifica2, Aba_.Exclui2})
            item->Enabled = false;
}

// Fills the key, the invoice link and the origin "M", which keeps the row deletable, since only
// origin "A" blocks that. The total is reopened before it is read, so the suggested value is the
// current remainder: with 1000 to distribute and 750 stored, the new row starts at 250.
void DistribuicaoFinanceira::Q_DistribuicaoCustoAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_NOTA_ENTRADA_CUSTO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_NOTA_ENTRADA_CUSTO"));
    DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    DataSet.FieldByName("ORIGEM").SetAsString("M");
    AbreTotal();
    DataSet.FieldByName("VALOR").SetValue(Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsVariant());
}

void DistribuicaoFinanceira::Q_DistribuicaoCustoAfterScroll(Dataset& DataSet)
{
    // On a closed invoice the buttons keep their state and the total is not queried again as the
    // user moves through the rows.
    if (Campo("SITUACAO").AsString() == "F")
        return;
    AbreTotal();
    // Rows of origin "A" cannot be deleted here. An empty list leaves the button enabled, and
    // b_ExcluiCustoClick then returns without doing anything.
    const bool digitada = DataSet.IsEmpty() || DataSet.FieldByName("ORIGEM").AsString() != "A";
    b_ExcluiCusto->Enabled = digitada;
    MenuItem5->Enabled = digitada;
}

// Ends by raising EAbort, so nothing after a call to it runs, neither the rest of a click handler
// nor the post in progress. The focus moves only while the row form is visible, because the
// controls passed in belong to that form.
[[noreturn]] void DistribuicaoFinanceira::Recusa(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    if (Foco && F_Custo->Visible && Foco->CanFocus())
        Foco->SetFocus();
    platform::db::Abort();
}

// Not the opposite of Vigente: when the setting or the entry date is null, both are false. With a
// start of 45000, an entry of 44999 gives true here, while 45000 gives false.
bool DistribuicaoFinanceira::AntesDoCusto() const
{
    const Variant inicio = U_TALVO::LeConfiguracao("DATA_SISTEMA_CUSTO_NE");
    const Variant entrada = Campo("DATA_ENTRADA");
    return !inicio.IsNull() && !entrada.IsNull() && inicio.AsFloat() > entrada.AsFloat();
}

// Saves a header that is being edited or inserted and puts it back into Edit, so the user can go
// on typing. Afterwards a new invoice has a stored row that the distribution rows can refer to. In
// any other state there is nothing to save and the state is left alone.
void DistribuicaoFinanceira::GravaCabecalhoEmEdicao()
{
    if (Nota().State() != DatasetState::Edit && Nota().State() != DatasetState::Insert)
        return;
    Cabecalho_.Grava();
    Nota().Edit();
}

void DistribuicaoFinanceira::b_AdicionaCustoClick(Component*)
{
    if (!b_AdicionaCusto->Enabled)
        return;
    if (AntesDoCusto())
        Recusa(kDataAntesDoCusto, MsgDlgType::Warning);
    GravaCabecalhoEmEdicao();
    // Read again after the save, because saving may have changed the invoice value and with it the
    // remainder.
    AbreTotal();
    // Both conditions are needed: 500 distributed of 500 is refused, while an invoice with 0
    // distributed and 0 remaining may still receive a row.
    if (Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsFloat() == 0 &&
        Q_Total_Custo.FieldByName("VALOR_DISTRIBUIDO").AsFloat() > 0)
        Recusa(kSemSaldo, MsgDlgType::Warning);
    F_Custo->NovoRegistro(Q_DistribuicaoCusto);
    AbreTotal();
}

// The employee's permission of the connected user; Null without an employee row.
Variant DistribuicaoFinanceira::PermissaoFuncionario(const char* Coluna) const
{
    return U_TALVO::PrimeiroValor({std::string("SELECT NVL(") + Coluna + ", 0) FROM TALVO_RH.FUNCIONARIO WHERE USERNAME = USER"});
}

// An approved or endorsed title of the invoice blocks a user whose employee row forbids it.
bool DistribuicaoFinanceira::TituloAprovadoBloqueia() const
{
    const Variant alterar = PermissaoFuncionario("ALTERAR_DISTRIBUICAO");
    if (alterar.IsNull() || alterar.AsInteger() != 0)
        return false;
    const auto& q = Aba_.Q_Titulo_Pagar;
    const std::string situacao = q.FieldByName("SITUACAO_APROVACAO").AsString();
    return (situacao == "A" || situacao == "V") && q.FieldByName("ORIGEM").AsString() != "P";
}

void DistribuicaoFinanceira::b_ModificaCustoClick(Component*)
{
    if (Q_DistribuicaoCusto.IsEmpty())
        return;
    // The two checks on item rows come before the Enabled test, so the user is told why the row
    // cannot be changed even when the button is locked and the request came from the menu or a
    // double click.
    Q_validaAlteracaoDistribuicao.Close();
    Q_validaAlteracaoDistribuicao.ParamByName("CODIGO_EMPENHO").SetValue(Q_DistribuicaoCusto.FieldValue("CODIGO_EMPENHO"));
    Q_validaAlteracaoDistribuicao.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA"));
    Q_validaAlteracaoDistribuicao.Open();
    if (!Q_validaAlteracaoDistribuicao.IsEmpty())
        Recusa(kEmpenhoDoItem, MsgDlgType::Information);
    if (Q_DistribuicaoCusto.FieldByName("ORIGEM").AsString() == "A")
        Recusa(kDistribuicaoDoItem, MsgDlgType::Information);
    if (!b_ModificaCusto->Enabled)
        return;
    NotaImportadaXML = false;
    // A user without an employee row yields Null, read as 0, and is refused like one whose flag is
    // 0.
    if (Numero(PermissaoFuncionario("PERMITE_EXCLUIR_DISTRIB_FIN")) == 0)
        Recusa(kSemPermissaoAlterar, MsgDlgType::Information);
    if (Numero(U_TALVO::LeConfiguracao("APROVACAO_PAGAMENTO")) == 1) {
        auto& titulos = Aba_.Q_Titulo_Pagar;
        for (; !titulos.Eof(); titulos.Next())
            if (TituloAprovadoBloqueia())
                Recusa(kSemPermissaoAlterarAprovados, MsgDlgType::Information);
    }
    // A failure drops the header's pending changes; the row opens all the same.
    try {
        // A closed invoice skips the header save, but its distribution row can still be opened.
        if (Campo("SITUACAO").AsString() != "F")
            GravaCabecalhoEmEdicao();
        AlteraLinha();
    } catch (const platform::db::EAbort&) {
        // Caught ahead of the general handler because an abort is a refusal, not a failure:
        // without this clause the error box would appear and the row would open despite the
        // refusal.
        throw;
    } catch (const std::exception& e) {
        MessageBox(e.what(), "Atenção", MB_OK | MB_ICONWARNING);
        Nota().Cancel();
        Nota().Edit();
        AlteraLinha();
    }
}

// The flag is cleared before the form opens and the total is reopened once it returns, so the
// balance and the payable buttons reflect the changed value.
void DistribuicaoFinanceira::AlteraLinha()
{
    F_Custo->vchecaFormShow = false;
    F_Custo->AlteraRegistro(Q_DistribuicaoCusto);
    AbreTotal();
}

void DistribuicaoFinanceira::b_ExcluiCustoClick(Component*)
{
    if (!b_ExcluiCusto->Enabled || Q_DistribuicaoCusto.IsEmpty())
        return;
    if (Numero(PermissaoFuncionario("PERMITE_EXCLUIR_DISTRIB_FIN")) == 0)
        Recusa(kSemPermissaoExcluir, MsgDlgType::Information);
    // The emptiness test comes before the approval test, because the latter reads fields of the
    // current title and an invoice without payables has none.
    if (Numero(U_TALVO::LeConfiguracao("APROVACAO_PAGAMENTO")) == 1 && !Aba_.Q_Titulo_Pagar.IsEmpty() &&
        TituloAprovadoBloqueia())
        Recusa(kSemPermissaoExcluirAprovados, MsgDlgType::Information);
    F_Custo->ExcluiRegistro(Q_DistribuicaoCusto);
    AbreTotal();
}

// Reference kind 1: a cost account of an invoice the invoice's documents relate; 2: the stock-expense account of the
// group of one of its items' materials, of the company or, with Filiais, also of the company it is a branch of.
std::vector<std::string> RestricaoReferencia(const std::string& Conta, bool Filiais)
{
    return {"                  AND (NVL(:REFERENCIADA, 0) NOT IN (1, 2)",
            "                       OR (:REFERENCIADA = 1 AND EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS D",
            "                             INNER JOIN TALVO_MAT.NOTA_ENTRADA_CUSTO NC",
            "                                ON NC.SEQUENCIAL_NOTA_ENTRADA = D.NOTA_ENTRADA_RELACIONADA",
            "                             WHERE D.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
            "                               AND NC.CODIGO_CONTA_CONTABIL = " + Conta + "))",
            "                       OR (:REFERENCIADA = 2 AND EXISTS (SELECT 1 FROM TALVO_MAT.ITEM_ENTRADA I",
            "                             INNER JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
            "                             INNER JOIN TALVO_MAT.GRUPO_CONTA_CONTABIL G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA",
            "                                    AND G.CODIGO_GRUPO = M.CODIGO_GRUPO",
            Filiais ? "                                    AND (G.CODIGO_EMPRESA = :EMPRESA OR G.CODIGO_EMPRESA IN "
                      "(SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))"
                    : "                                    AND G.CODIGO_EMPRESA = :EMPRESA",
            "                             WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
            "                               AND G.CONTA_DESPESA_ESTOQUE = " + Conta + ")))"};
}

std::vector<std::string> ContaFolhaPorReferencia()
{
    std::vector<std::string> linhas = kContaFolhaDaEmpresa;
    // The last line of the shared fragment ends in three closing parentheses: for the FILIAL
    // subselect, the company alternatives and the EXISTS. Dropping the final one keeps the EXISTS
    // open, so the reference restriction lands inside it, where alias CC is visible, and the
    // closing ")" is added afterwards. Changing the end of kContaFolhaDaEmpresa would break this.
    linhas.back().pop_back();
    return Mais(Mais(linhas, RestricaoReferencia("CC.CODIGO_CONTA_CONTABIL", false)), {")"});
}

// Adds the three values that ContaFolhaPorReferencia's conditions use to the caller's own
// parameters. The reference kind is asked of the database on each call, so using this costs one
// extra query.
std::vector<std::pair<std::string, Variant>> ParametrosReferencia(const Dataset& Nota,
                                                                  std::vector<std::pair<std::string, Variant>> Parametros)
{
    const Variant nota = Nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
    Parametros.insert(Parametros.end(),
                      {{"EMPRESA", Nota.FieldByName("CODIGO_EMPRESA").AsVariant()},
                       {"NOTA", nota},
                       {"REFERENCIADA",
                        U_TALVO::PrimeiroValor({"SELECT TALVO_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:NOTA) FROM DUAL"},
                                               {{"NOTA", nota}})}});
    return Parametros;
}

// The cost object assigned to the connected user's employee, with the commitment booked to it: with the
// unified chart as a leaf account of the company, otherwise by the company's commitment rows.
bool DistribuicaoFinanceira::ObjetoDoUsuario(const Variant& Empenho, const Variant& Objeto) const
{
    std::vector<std::string> sql = {
        "SELECT 1 FROM TALVO_GER.OBJETO_CUSTO O",
        " INNER JOIN TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
        " INNER JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = USER",
        " WHERE O.CODIGO_OBJETO_CUSTO = :OBJETO"};
    if (Cabecalho_.plano_contas_unificado != 0)
        sql = Mais(Mais(sql, {"   AND O.ATIVO = 1",
                              "   AND EXISTS (SELECT 1 FROM TALVO_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :EMPENHO"}),
                   Mais(ContaFolhaPorReferencia(), {")"}));
    else
        sql.insert(sql.end(), {"   AND EXISTS (SELECT 1 FROM TALVO_GER.EMPENHO_CONTA EC",
                               "                WHERE EC.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
                               "                  AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)"});
    const std::vector<std::pair<std::string, Variant>> parametros = {{"OBJETO", Objeto}, {"EMPENHO", Empenho}};
    // The parameters follow the statement chosen above: NOTA and REFERENCIADA appear only in the
    // unified version, so the other one receives just the company besides the object and the
    // commitment. A row found, whatever its value, means the user may use the object.
    return !U_TALVO::PrimeiroValor(sql, Cabecalho_.plano_contas_unificado != 0
                                            ? ParametrosReferencia(Nota(), parametros)
                                            : Mais(parametros, {{"EMPRESA", Campo("CODIGO_EMPRESA")}}))
                .IsNull();
}

// A row lacking the commitment or the cost object passes, since there is no pair to check.
void DistribuicaoFinanceira::ChecaObjetoDoUsuario(Dataset& Linha)
{
    const Variant empenho = Linha.FieldByName("CODIGO_EMPENHO").AsVariant();
    const Variant objeto = Linha.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    if (empenho.IsNull() || objeto.IsNull() || ObjetoDoUsuario(empenho, objeto))
        return;
    if (Cabecalho_.plano_contas_unificado == 0)
        Recusa(kObjetoEmpenhoDoUsuario, MsgDlgType::Warning, F_Custo->DBEdit1);
    const auto& conta = Cabecalho_.Q_ContaContabil;
    // Under the unified chart a mismatch is refused only if the header's account lookup is loaded
    // and the account allows more than one cost object. With a count of 1 the user had no choice
    // to make, so the row is accepted.
    if (Cabecalho_.plano_contas_unificado == 1 && conta.Active() && !conta.IsEmpty() &&
        conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1)
        Recusa(kObjetoContaDoUsuario, MsgDlgType::Warning, F_Custo->DBEdit1);
}

// Last gate before a row is accepted. Each check either passes or leaves through Recusa, whose
// abort stops the post and keeps the row open for correction. The user's cost object is checked
// first, then the commitment's group, the account and finally the unified chart rules.
void DistribuicaoFinanceira::Q_DistribuicaoCustoBeforePost(Dataset& DataSet)
{
    ChecaObjetoDoUsuario(DataSet);
    const Variant empenho = DataSet.FieldByName("CODIGO_EMPENHO").AsVariant();
    if (!empenho.IsNull()) {
        const Variant tipo = U_TALVO::PrimeiroValor(
            {"SELECT G.TIPO FROM TALVO_GER.EMPENHO E",
             " INNER JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
             " WHERE E.CODIGO_EMPENHO = :EMPENHO"},
            {{"EMPENHO", empenho}});
        // A commitment without a group drops out of the inner join and comes back Null, so it is
        // refused in the same way as a group of a type other than "D" or "I".
        if (tipo.IsNull() || (tipo.AsString() != "D" && tipo.AsString() != "I"))
            Recusa(kGrupoEmpenho, MsgDlgType::Error);
    }
    // The user works with the account number, but the table stores its internal code, so the
    // number is resolved here. The same number may exist both in the company and in one it is a
    // branch of; the ORDER BY makes the choice repeatable, taking the lowest code.
    const Variant conta = DataSet.FieldByName("CONTA").AsVariant();
    if (!conta.IsNull()) {
        auto q = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
        q->SQL().AddStrings({"SELECT CC.CODIGO_CONTA_CONTABIL,",
                             "       TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
                             "  FROM TALVO_FIS.CONTA_CONTABIL CC",
                             " WHERE CC.CONTA = :CONTA",
                             "   AND (CC.CODIGO_EMPRESA = :EMPRESA",
                             "        OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI",
                             "                                  WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))",
                             " ORDER BY CC.CODIGO_CONTA_CONTABIL"});
        q->ParamByName("CONTA").SetValue(conta);
        q->ParamByName("EMPRESA").SetValue(Campo("CODIGO_EMPRESA"));
        q->Open();
        if (q->IsEmpty())
            Recusa(kContaInvalida, MsgDlgType::Error, F_Custo->DBEdit3);
        // An account with children is a heading of the chart; only accounts at the last level
        // receive values.
        if (q->FieldByName("POSSUI_FILHOS").AsInteger() == 1)
            Recusa(kContaNaoUltimoNivel, MsgDlgType::Error, F_Custo->DBEdit3);
        DataSet.FieldByName("CODIGO_CONTA_CONTABIL").SetValue(q->FieldByName("CODIGO_CONTA_CONTABIL").AsVariant());
    }
    if (F_Custo->plano_contas_unificado == 1)
        ChecaContaUnificada(DataSet);
}

// With the unified chart the commitment is an account: the cost object must be one the account allows.
void DistribuicaoFinanceira::ChecaContaUnificada(Dataset& Linha)
{
    F_Custo->AbreContaContabil(Linha.FieldByName("CODIGO_EMPENHO").AsVariant());
    const auto& conta = F_Custo->Q_ContaContabil;
    const bool encontrada = !conta.IsEmpty();
    const Variant objeto = Linha.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    // Applies when the account has at least one cost object linked. An empty object on the row is
    // searched as 0, so leaving it blank does not skip the check; the object must also be active.
    if (encontrada && conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() >= 1 &&
        U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_GER.OBJETO_CUSTO O",
                                " INNER JOIN TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
                                "    ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
                                " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = NVL(:OBJETO, 0)",
                                "   AND CO.CODIGO_CONTA_CONTABIL = :CONTA"},
                               {{"OBJETO", objeto}, {"CONTA", conta.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()}})
            .IsNull())
        Recusa(kObjetoNaoPermitidoConta, MsgDlgType::Error);
    // The reverse case: an account that keeps no cost centre must have no cost object. With
    // POSSUI_CENTRO_CUSTO at 0, a row naming object 12 is refused and one with the field empty
    // goes on.
    if (encontrada && conta.FieldByName("POSSUI_CENTRO_CUSTO").AsInteger() == 0 && !objeto.IsNull())
        Recusa("Objeto de Custo não Permitido! A Conta Contábil " + Linha.FieldByName("CODIGO_EMPENHO").AsString() +
                   " não requer Objeto de Custo! Verifique o Cadastro de Plano de Contas !",
               MsgDlgType::Error);
    const Variant empenho = Linha.FieldByName("CODIGO_EMPENHO").AsVariant();
    // The commitment must be active, enabled for financial use and a leaf account of the company
    // that also meets the reference restriction. The added lines rely on the alias E of this
    // select.
    if (!empenho.IsNull() &&
        U_TALVO::PrimeiroValor(Mais({"SELECT 1 FROM TALVO_GER.EMPENHO E",
                                     " WHERE E.CODIGO_EMPENHO = :EMPENHO AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"},
                                    ContaFolhaPorReferencia()),
                               ParametrosReferencia(Nota(), {{"EMPENHO", empenho}}))
            .IsNull())
        Recusa(kContaNaoVisivelFinanceiro, MsgDlgType::Error);
}

// Works only while the invoice is being edited or inserted, because it writes the description into
// it. The description is set before the null test, so it is looked up again even when the code has
// been emptied.
void DistribuicaoFinanceira::DBEdit23Exit(Component*)
{
    if (Nota().State() != DatasetState::Edit && Nota().State() != DatasetState::Insert)
        return;
    const Variant empenho = Campo("CODIGO_EMPENHO");
    Nota().FieldByName("DESCRICAO_EMPENHO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", empenho));
    if (empenho.IsNull())
        return;
    const bool unificado = Cabecalho_.plano_contas_unificado == 1;
    // The cost object is adjusted before the commitment is validated, so a refusal further down
    // leaves it as the account dictated.
    if (unificado)
        verifica_conta_contabil(empenho);
    auto q = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    // The NVL calls make an unfilled flag count as 0, so a commitment with either flag empty is
    // refused like one switched off.
    q->SQL().AddStrings({"SELECT NVL(ATIVO, 0) ATIVO, NVL(TIPO_EMPENHO_FINANCEIRO, 0) FINANCEIRO FROM TALVO_GER.EMPENHO",
                         " WHERE CODIGO_EMPENHO = :EMPENHO"});
    q->ParamByName("EMPENHO").SetValue(empenho);
    q->Open();
    if (q->IsEmpty())
        return;
    if (q->FieldByName("ATIVO").AsInteger() == 0)
        RecusaNoCabecalho(unificado ? "Conta Contábil Desativada!!" : "Empenho Desativado!!", DBEdit23);
    if (q->FieldByName("FINANCEIRO").AsInteger() == 0)
        RecusaNoCabecalho(unificado ? "Conta Contábil não ativada para Financeiro!!" : "Empenho não ativado para Financeiro!!",
                          DBEdit23);
}

// The header's account lookup for the commitment decides the cost object: the account's only one, free, or none.
void DistribuicaoFinanceira::verifica_conta_contabil(const Variant& Empenho)
{
    Cabecalho_.verifica_conta_contabil(Empenho);
    const auto& conta = Cabecalho_.Q_ContaContabil;
    // A commitment with no matching account is treated as one without a cost centre: the cost
    // object is cleared and locked.
    const int centro = conta.IsEmpty() ? 0 : conta.FieldByName("POSSUI_CENTRO_CUSTO").AsInteger();
    const auto objeto = [&](bool livre) {
        b_objeto_custo->Enabled = livre;
        DBEdit24->ReadOnly = !livre;
    };
    // A cost centre of 1 with exactly one linked object fills that object in and locks the field.
    // With a centre of 1 and 3 objects the second branch frees the field for the user to choose;
    // with a centre of 0 the last one empties it.
    if (centro == 1 && conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() == 1) {
        Nota().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(conta.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant());
        Nota().FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(conta.FieldByName("DESCRICAO").AsVariant());
        objeto(false);
    } else if (centro != 0) {
        // On a closed invoice the field is not freed: it keeps the lock it already had.
        if (Campo("SITUACAO").AsString() != "F")
            objeto(true);
    } else {
        Nota().FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        Nota().FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
        objeto(false);
    }
}

void DistribuicaoFinanceira::b_empenhoClick(Component*)
{
    if (!b_empenho->Enabled)
        return;
    if (Cabecalho_.Visible && DBEdit23->CanFocus())
        DBEdit23->SetFocus();
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\" FROM TALVO_GER.EMPENHO E",
         " WHERE E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"});
    if (Cabecalho_.plano_contas_unificado == 1)
        for (const auto& linha : kContaFolhaDaEmpresa)
            F_PesquisaGlobal->Query.SQL().Add(linha);
    // The EMPRESA parameter exists only when the leaf account lines were added, so it is bound
    // under the same condition and after the text is complete.
    if (Cabecalho_.plano_contas_unificado == 1)
        F_PesquisaGlobal->Query.ParamByName("EMPRESA").SetValue(Campo("CODIGO_EMPRESA"));
    // Calling the exit handler directly puts a chosen commitment through the same description
    // lookup and checks as a typed one.
    if (EscolheNaNota(Nota(), "CODIGO_EMPENHO", 2, false))
        DBEdit23Exit(b_empenho);
}

void DistribuicaoFinanceira::b_objeto_custoClick(Component*)
{
    if (!b_objeto_custo->Enabled)
        return;
    if (Cabecalho_.Visible && DBEdit24->CanFocus())
        DBEdit24->SetFocus();
    const bool unificado = Cabecalho_.plano_contas_unificado == 1;
    // Runs again so that the account lookup matches the commitment now in the invoice before the
    // list of objects is built from it.
    if (unificado)
        verifica_conta_contabil(Campo("CODIGO_EMPENHO"));
    const auto& conta = Cabecalho_.Q_ContaContabil;
    // With more than one linked object, say 3, the search offers only those of the account.
    // Without the unified chart, or with an account that has no links, it offers all active cost
    // objects.
    const bool daConta = unificado && !conta.IsEmpty() && conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1;
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().AddStrings(
        {"SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM TALVO_GER.OBJETO_CUSTO O",
         " WHERE O.ATIVO = 1"});
    if (daConta)
        F_PesquisaGlobal->Query.SQL().AddStrings(
            {"   AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
             "                                  WHERE CO.CODIGO_CONTA_CONTABIL = :CONTA)"});
    if (daConta)
        F_PesquisaGlobal->Query.ParamByName("CONTA").SetValue(conta.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant());
    if (EscolheNaNota(Nota(), "CODIGO_OBJETO_CUSTO", 2, false))
        DBEdit24Exit(b_objeto_custo);
}

void DistribuicaoFinanceira::DBEdit24Exit(Component*)
{
    if (Nota().State() != DatasetState::Edit && Nota().State() != DatasetState::Insert)
        return;
    const Variant objeto = Campo("CODIGO_OBJETO_CUSTO");
    Nota().FieldByName("DESCRICAO_OBJETO_CUSTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", objeto));
    if (objeto.IsNull())
        return;
    const Variant ativo = U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "ATIVO", "CODIGO_OBJETO_CUSTO", "", objeto);
    // An empty ATIVO, or an object that is not found and yields Null, is read as 0 and refused as
    // inactive.
    if (Numero(ativo) == 0)
        RecusaNoCabecalho(kObjetoCustoInativo, DBEdit24);
}

// The header's counterpart of Recusa: it tests the visibility of the header instead of the row
// form before moving the focus. Foco is used without a null test, so a control must be passed. The
// abort ends the exit handler that called it.
[[noreturn]] void DistribuicaoFinanceira::RecusaNoCabecalho(const std::string& Mensagem, Control* Foco)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    if (Cabecalho_.Visible && Foco->CanFocus())
        Foco->SetFocus();
    platform::db::Abort();
}

}
