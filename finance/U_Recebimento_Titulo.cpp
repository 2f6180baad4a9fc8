/*
 * Settles receivable titles: one tab lists the open titles, the other the settlements already
 * made. b_baixarClick drives the work: it validates the settlement type, the titles and the
 * company's parameters, opens the cached work query, and copies each chosen title into it with
 * proposed amounts. Types D, F and N then take one title through a detail dialog and a direct
 * insert, while B, C and V take several titles to the bank, cheque or conversion dialog. The steps
 * share v_tipo_baixa, which Edit3Exit has to set first, and the work query's current row.
 */
#include "finance/U_Recebimento_Titulo.h"

#include "core/U_ContextoDevolucao.h"
#include "core/U_TALVO.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Cheque.h"
#include "finance/U_Recebimento_Titulo_Conversao.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"

#include <set>

using namespace platform::ui;
using namespace U_Recebimento_Titulo;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::DateTime;
using platform::text::Variant;

// MostraModal points this at the form before showing it, so code outside the class can reach the
// form that is running.
ComponentRef<TF_Recebimento_Titulo> F_Recebimento_Titulo;

namespace U_Recebimento_Titulo {

Proposta PropoeLiquidacao(const TituloAberto& T, const ParametrosFinanceiros& P, DateTime DataBase, char Tipo,
                          bool Integral)
{
    Proposta p;
    // In a full return the single-title types get a Proposta left at its defaults, so neither
    // amounts nor accounts are calculated for them.
    if (Integral && (Tipo == 'D' || Tipo == 'F' || Tipo == 'N'))
        return p;
    // The net amount is the updated value the database calculated. It is not rebuilt from the
    // additions and discounts below.
    p.Liquido = T.ValorAtualizado;
    p.Bruto = T.ValorAberto;
    p.Contas = P.Contas;
    // The parts add up in cents, as the columns keep them.
    const auto parte = [](bool Liga, double Valor) { return Liga ? platform::text::ToCents(Valor) : 0; };
    // Whole cents avoid the rounding residue that adding doubles would bring.
    std::int64_t acrescimo1 = 0, acrescimo2 = 0;
    // Fine and interest count only when the title is late. The flags are independent, so an amount
    // flagged for both additions goes into both.
    if (T.DiasAtraso > 0) {
        acrescimo1 = parte(P.Acrescimo1_Multa, T.ValorMulta) + parte(P.Acrescimo1_Mora, T.ValorMora);
        acrescimo2 = parte(P.Acrescimo2_Multa, T.ValorMulta) + parte(P.Acrescimo2_Mora, T.ValorMora);
    }
    // The abatement does not depend on any date, unlike the percentage discount below.
    std::int64_t desconto1 = parte(P.Desconto1_Abatimento, T.Abatimento);
    std::int64_t desconto2 = parte(P.Desconto2_Abatimento, T.Abatimento);
    // An empty discount date counts as long past.
    if (T.DataDesconto && DataBase <= *T.DataDesconto) {
        // T.Desconto is a percentage of the open value: 5 on 200.00 gives 10.00. The last discount
        // day itself still qualifies, because the comparison includes equality.
        const double desconto = platform::text::PercentOf(p.Bruto, T.Desconto);
        desconto1 += parte(P.Desconto1_Desconto_Ate, desconto);
        desconto2 += parte(P.Desconto2_Desconto_Ate, desconto);
    }
    p.Acrescimo1 = platform::text::FromCents(acrescimo1);
    p.Acrescimo2 = platform::text::FromCents(acrescimo2);
    p.Desconto1 = platform::text::FromCents(desconto1);
    p.Desconto2 = platform::text::FromCents(desconto2);
    return p;
}

// Builds a popup menu whose items press existing buttons, so a shortcut runs the same handler as
// the mouse. Menu and items are created with Dono as their owner, and the returned pointer is just
// for attaching the menu.
PopupMenu* MenuDosBotoes(Component& Dono, const std::string& Nome, std::initializer_list<ItemMenu> Itens)
{
    auto* menu = new PopupMenu(&Dono, Nome);
    for (const ItemMenu& i : Itens) {
        auto* item = new MenuItem(&Dono, i.Nome);
        item->Caption = i.Legenda;
        item->ShortCut = i.Atalho;
        // The pointer is copied because the handler outlives the initializer list the item came
        // from.
        Control* botao = i.Botao;
        item->OnClick = [botao](Component*) {
            // A shortcut must not get past a disabled button.
            if (botao->Enabled)
                botao->Click();
        };
        menu->Add(item);
    }
    return menu;
}

// The codes as the type search names them: B bank, C post-dated cheque, D cash, F payroll
// discount, N cancellation, V conversion. The test is case-sensitive.
bool TipoValido(char Tipo) { return std::string_view("BCDFNV").find(Tipo) != std::string_view::npos; }

// These types may settle several titles at once. The answer decides both the grid's multiple
// selection and which path b_baixarClick takes; D, F and N remain for the single-title path.
bool TipoVariosTitulos(char Tipo) { return Tipo == 'B' || Tipo == 'C' || Tipo == 'V'; }

// The first non-zero key wins, so the order of the tests matters: a row with both a title and a
// movement counts as Fatura. (0, 15, 0) gives Movimento and (0, 0, 0) gives Conversao.
OrigemBaixa OrigemDaLinha(double Titulo, double Movimento, double Cheque)
{
    if (Titulo != 0)
        return OrigemBaixa::Fatura;
    if (Movimento != 0)
        return OrigemBaixa::Movimento;
    if (Cheque != 0)
        return OrigemBaixa::Cheque;
    return OrigemBaixa::Conversao;
}

}

namespace {

using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

// Reads a null column as 0, so that amounts and flags need no null test at the call.
double Numero(const platform::db::Field& Campo) { return Campo.IsNull() ? 0 : Campo.AsFloat(); }


Button* Botao(Form& form, Control* pai, const std::string& nome, const std::string& texto, int left, int top,
              int width)
{
    auto* b = U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao(form, pai, nome, texto, left, top);
    b->Width = width;
    return b;
}

// The source has to offer a CODIGO_EMPRESA column as key and a NOME column as text. That also
// holds for the settlement-type list on the second tab, which is built through this helper.
DBLookupComboBox* Lista(Form& form, Control* pai, const std::string& nome, platform::db::DataSource& fonte, int left,
                        int top, int width)
{
    auto* l = Posiciona(new DBLookupComboBox(&form, nome, pai), left, top, width);
    l->SetListSource(&fonte);
    l->SetKeyField("CODIGO_EMPRESA");
    l->SetListField("NOME");
    return l;
}

DBGrid* Grade(Form& form, Control* pai, const std::string& nome, platform::db::DataSource& fonte, int top, int height,
              std::vector<Column> colunas)
{
    auto* g = Posiciona(new DBGrid(&form, nome, pai), 8, top, 860, height);
    g->SetDataSource(&fonte);
    g->Columns = std::move(colunas);
    return g;
}

// The visible account code of each account key, and the amount it belongs to.
struct ContaTrabalho {
    const char* visivel;
    const char* chave;
    const char* valor;
};
// The order is fixed: addition 1, addition 2, discount 1, discount 2. PropoeTituloAtual indexes
// this table side by side with the proposal's accounts and its own array of amounts, so a row
// moved here has to move there too.
constexpr ContaTrabalho kContas[] = {{"CONTA_CA1", "CONTA_ACRESCIMO1", "ACRESCIMO1"},
                                     {"CONTA_CA2", "CONTA_ACRESCIMO2", "ACRESCIMO2"},
                                     {"CONTA_CD1", "CONTA_DESCONTO1", "DESCONTO1"},
                                     {"CONTA_CD2", "CONTA_DESCONTO2", "DESCONTO2"}};

}

// Controls come first, then the queries. The SQL texts are saved last, once the queries hold their
// base statements.
TF_Recebimento_Titulo::TF_Recebimento_Titulo(Component* AOwner, std::string AName)
    : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Liquidação de Títulos";
    Width = 980;
    Height = 620;
    KeyPreview = true;
    PageControl1 = new PageControl(this, "PageControl1", this);
    Posiciona(PageControl1, 0, 44, 970, 540);
    TabSheet1 = new TabSheet(this, "TabSheet1", PageControl1);
    TabSheet1->Caption = "Títulos Pendentes";
    TabSheet2 = new TabSheet(this, "TabSheet2", PageControl1);
    TabSheet2->Caption = "Títulos Liquidados";
    PageControl1->OnChange = [this](Component* s) { PageControl1Change(s); };
    CriaPendentes();
    CriaLiquidados();
    PreparaConsultas();
    PreparaConsultasLiquidados();
    PreparaCheques();
    // The saved texts are the starting point to go back to after a statement has been changed:
    // AbreTrabalho restores sql_anterior and b_baixarClick restores sql_anterior_cheque.
    sql_anterior_titulo = Q_Titulo_Aberto.SQL().Text();
    sql_anterior_cheque = Q_Cheque_Pre.SQL().Text();
    sql_anterior = Q_Recebimento_Titulo.SQL().Text();
}

// Destroying the components here, in the body, means they go while the members of this class still
// exist for any handler that runs on the way.
TF_Recebimento_Titulo::~TF_Recebimento_Titulo() { DestroyComponents(); }

void TF_Recebimento_Titulo::CriaPendentes()
{
    Control* p = TabSheet1;
    Rotulo(*this, p, "Label1", "Local", 8, 8, 60);
    DBLookupComboBox1 = Lista(*this, p, "DBLookupComboBox1", DS_Local, 8, 24, 220);
    DBLookupComboBox1->OnExit = [this](Component* s) { DBLookupComboBox1CloseUp(s); };
    Rotulo(*this, p, "Label2", "Empresa", 236, 8, 60);
    DBLookupComboBox3 = Lista(*this, p, "DBLookupComboBox3", DS_Empresa, 236, 24, 220);
    Rotulo(*this, p, "Label3", "Data Base", 464, 8, 80);
    DataBase = Posiciona(new DateEdit(this, "DataBase", p), 464, 24, 90);
    DataBase->OnEnter = [this](Component* s) { DataBaseEnter(s); };
    DataBase->OnExit = [this](Component* s) { DataBaseExit(s); };
    Rotulo(*this, p, "Label4", "Critério", 8, 52, 60);
    ComboBox1 = Posiciona(new ComboBox(this, "ComboBox1", p), 8, 68, 130);
    ComboBox1->Style = ComboStyle::DropDownList;
    // Other code depends on this list's order and wording: FormShow selects index 0, the return
    // opener index 2, and b_baixarClick compares the texts themselves.
    ComboBox1->Items = kCriterios;
    ComboBox1->OnChange = [this](Component* s) { ComboBox1Change(s); };
    // Edit1, Edit4, Edit2 and DateEdit1 share the position 146, 68, so no more than one of them
    // should be visible at a time.
    Edit1 = Posiciona(new Edit(this, "Edit1", p), 146, 68, 120);
    Edit1->Hint = "Tecle insert para inserir um título";
    Edit1->OnExit = [this](Component* s) { Edit1Exit(s); };
    Edit4 = Posiciona(new Edit(this, "Edit4", p), 146, 68, 160);
    Edit4->Hint = "Tecle insert para inserir um título";
    Edit4->OnExit = [this](Component* s) { Edit4Exit(s); };
    Edit2 = Posiciona(new Edit(this, "Edit2", p), 146, 68, 80);
    Edit2->OnExit = [this](Component* s) { Edit2Exit(s); };
    b_cliente = Botao(*this, p, "b_cliente", "...", 228, 68, 22);
    b_cliente->OnClick = [this](Component* s) { b_clienteClick(s); };
    Label_Nome = Rotulo(*this, p, "Label_Nome", "", 254, 72, 240);
    Label_Mes = Rotulo(*this, p, "Label_Mes", "Mês", 500, 72, 30);
    Edit_Mes = Posiciona(new Edit(this, "Edit_Mes", p), 530, 68, 30);
    Edit_Mes->SetText("0");
    // Leaving the month field runs the query straight away, as the button does.
    Edit_Mes->OnExit = [this](Component* s) { b_executaClick(s); };
    DateEdit1 = Posiciona(new DateEdit(this, "DateEdit1", p), 146, 68, 90);
    DateEdit2 = Posiciona(new DateEdit(this, "DateEdit2", p), 244, 68, 90);
    b_executa = Botao(*this, p, "b_executa", "Executa", 570, 66, 70);
    b_executa->OnClick = [this](Component* s) { b_executaClick(s); };
    Rotulo(*this, p, "Label5", "Tipo Baixa", 650, 52, 80);
    Edit3 = Posiciona(new Edit(this, "Edit3", p), 650, 68, 50);
    Edit3->OnExit = [this](Component* s) { Edit3Exit(s); };
    b_tipobaixa = Botao(*this, p, "b_tipobaixa", "...", 702, 68, 22);
    b_tipobaixa->OnClick = [this](Component* s) { b_tipobaixaClick(s); };
    Label_TipoBaixa = Rotulo(*this, p, "Label_TipoBaixa", "", 728, 72, 220);
    DBGrid3 = Grade(*this, p, "DBGrid3", DS_Titulo_Aberto, 104, 360,
                    {{"CODIGO_EMPRESA", "Empresa", 50}, {"SEQUENCIAL_TITULO_RECEBER", "Chave", 70},
                     {"CODIGO_ESPECIE", "Espécie", 50}, {"NUMERO_TITULO", "Título", 100},
                     {"DESCRICAO", "Favorecido", 260}, {"DATA_VENCIMENTO", "Vencimento", 80},
                     {"VALOR", "Valor", 90}, {"VALOR_ABERTO", "Valor Aberto", 90},
                     {"VALOR_ATUALIZADO", "Valor Atualizado", 100}});
    // A double click stands for the details button and respects its disabled state. The button is
    // created further down, which is fine because the handler reads the member when it runs.
    DBGrid3->OnDblClick = [this](Component*) {
        if (b_detalhes->Enabled)
            b_detalhes->Click();
    };
    DBGrid3->OnTitleClick = [](DBGrid& g, Column& c) { U_TALVO::OrdenaGridColuna(&g, c); };
    // Has to come after the edits and search buttons above, since it attaches menus and the F3 key
    // to them.
    CriaAtalhos();
    b_baixar = Botao(*this, p, "b_baixar", "&Baixar", 8, 470, 80);
    b_baixar->OnClick = [this](Component* s) { b_baixarClick(s); };
    b_detalhes = Botao(*this, p, "b_detalhes", "&Detalhes", 96, 470, 80);
    b_detalhes->OnClick = [this](Component* s) { b_detalhesClick(s); };
}

void TF_Recebimento_Titulo::CriaAtalhos()
{
    // Creates a menu with a single item and stores the menu in the member passed by reference. The
    // action is a pointer to a member function, called on this form.
    const auto item = [this](PopupMenu*& Menu, const char* NomeMenu, const char* Nome, const char* Legenda,
                             ShortCut Atalho, void (TF_Recebimento_Titulo::*Acao)(Component*)) {
        Menu = new PopupMenu(this, NomeMenu);
        auto* i = new MenuItem(this, Nome);
        i->Caption = Legenda;
        i->ShortCut = Atalho;
        i->OnClick = [this, Acao](Component* s) { (this->*Acao)(s); };
        Menu->Add(i);
        return i;
    };
    InsereTitulos1 = item(PopupMenu1, "PopupMenu1", "InsereTitulos1", "Insere Títulos", VK_INSERT,
                          &TF_Recebimento_Titulo::InsereTitulos1Click);
    ExecutaConsulta1 = item(PopupMenu2, "PopupMenu2", "ExecutaConsulta1", "Executa Consulta", VK_F9,
                            &TF_Recebimento_Titulo::ExecutaConsulta1Click);
    // Insert works just in the two fields that take title numbers, whereas F9 hangs on the page
    // control and so serves both tabs.
    Edit1->Popup = PopupMenu1;
    Edit4->Popup = PopupMenu1;
    PageControl1->Popup = PopupMenu2;
    U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3(Edit2, b_cliente);
    U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3(Edit3, b_tipobaixa);
}

// Builds the second tab: movements in the upper grid, the titles of a movement in the lower one,
// each with its own cancel button beside it.
void TF_Recebimento_Titulo::CriaLiquidados()
{
    Control* p = TabSheet2;
    Rotulo(*this, p, "Label6", "Período", 8, 8, 60);
    DateEdit3 = Posiciona(new DateEdit(this, "DateEdit3", p), 8, 24, 90);
    DateEdit4 = Posiciona(new DateEdit(this, "DateEdit4", p), 106, 24, 90);
    Rotulo(*this, p, "Label7", "Tipo Baixa", 204, 8, 80);
    DBLookupComboBox2 = Lista(*this, p, "DBLookupComboBox2", DS_Tipo_Baixa, 204, 24, 220);
    SpeedButton1 = Botao(*this, p, "SpeedButton1", "Executa", 432, 22, 70);
    SpeedButton1->OnClick = [this](Component* s) { SpeedButton1Click(s); };
    Rotulo(*this, p, "Label8", "Movimento", 8, 52, 80);
    DBGrid1 = Grade(*this, p, "DBGrid1", DS_Baixa, 68, 200,
                    {{"DATA", "Data", 80}, {"DESCRICAO_TIPO", "Tipo", 120}, {"ESPECIE", "Esp.", 50},
                     {"DOCUMENTO", "Documento", 100}, {"DESCRICAO_HISTORICO", "Histórico", 240},
                     {"VALOR", "Valor", 100}});
    b_cancelar = Botao(*this, p, "b_cancelar", "C&ancelar", 880, 68, 80);
    b_cancelar->OnClick = [this](Component* s) { b_cancelarClick(s); };
    B_Imprime = Botao(*this, p, "B_Imprime", "Im&prime", 880, 100, 80);
    B_Imprime->Hint = "Imprime os titulos";
    B_Imprime->OnClick = [this](Component* s) { B_ImprimeClick(s); };
    Rotulo(*this, p, "Label9", "Quantidade", 8, 272, 70);
    Label_Quantidade = Rotulo(*this, p, "QUANTIDADE_TOTAL", "", 80, 272, 60);
    Rotulo(*this, p, "Label10", "Valor Total", 150, 272, 70);
    Label_ValorTotal = Rotulo(*this, p, "VALOR_TOTAL", "", 222, 272, 100);
    Rotulo(*this, p, "Label11", "Detalhes do Movimento", 8, 292, 160);
    DBGrid2 = Grade(*this, p, "DBGrid2", DS_Detalhe, 308, 180,
                    {{"CODIGO_ESPECIE", "Espécie", 50}, {"NUMERO_TITULO", "Título", 100},
                     {"CODIGO_CLIENTE", "Cliente", 60}, {"DESCRICAO", "Sacado", 260},
                     {"VALOR_BRUTO", "Bruto", 90}, {"ACRESCIMOS", "Acrésc.", 80}, {"DESCONTOS", "Desc.", 80},
                     {"VALOR_LIQUIDO", "Líquido", 90}});
    // Visibility is tested as well as the enabled state, so a double click does nothing while the
    // button is hidden.
    DBGrid2->OnDblClick = [this](Component*) {
        if (b_modifica->Enabled && b_modifica->Visible)
            b_modifica->Click();
    };
    SpeedButton2 = Botao(*this, p, "SpeedButton2", "Ca&ncelar", 880, 308, 80);
    SpeedButton2->OnClick = [this](Component* s) { SpeedButton2Click(s); };
    b_modifica = Botao(*this, p, "b_modifica", "&Modifica", 880, 340, 80);
    b_modifica->OnClick = [this](Component* s) { b_modificaClick(s); };
}

void TF_Recebimento_Titulo::PreparaConsultas()
{
    // The permission function limits the list to the companies this database user may see. Both
    // company lists start from this text.
    const std::string empresas = "SELECT CODIGO_EMPRESA, '(' || LPAD(CODIGO_EMPRESA, 2, '0') || ') ' || RAZAO_SOCIAL "
                                 "NOME FROM TALVO_FIS.EMPRESA WHERE TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1";
    Q_Local.SQL().SetStrings(std::vector<std::string>{empresas, " ORDER BY 2"});
    // The extra row with code 0 stands for all companies and pairs with the ":EMPRESA = 0" test in
    // the query of open titles.
    Q_Empresa.SQL().SetStrings(
        std::vector<std::string>{empresas, "UNION ALL SELECT 0, '(0) <Todas> ' FROM DUAL", " ORDER BY 2"});
    // Fine, interest and updated value are calculated by the database as of :DATA_BASE, so a
    // different base date needs the query run again before amounts are proposed.
    Q_Titulo_Aberto.SQL().AddStrings(
        {"SELECT V.*,", "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MULTA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MULTA,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_MORA(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_MORA,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(V.SEQUENCIAL_TITULO_RECEBER, :DATA_BASE) VALOR_ATUALIZADO",
         "  FROM TALVO_FIN.V_TITULO_RECEBER_ABERTO V", " WHERE (V.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0)",
         "   AND V.CODIGO_EMPRESA_LOCAL = :LOCAL", "   AND TALVO.PERMISSAO_EMPRESA(V.CODIGO_EMPRESA) = 1"});
    // Only the display changes; the field values keep their full precision.
    Q_Titulo_Aberto.AfterOpen = [](Dataset& d) {
        for (const char* campo : {"VALOR", "VALOR_ABERTO", "VALOR_ATUALIZADO"})
            d.FieldByName(campo).DisplayFormat = "##,###,##0.00";
    };
    Q_Recebimento_Titulo.SQL().SetStrings(SqlTrabalho(FonteEmTrabalho()));
    // With cached updates the proposed rows stay in memory when posted. Nothing reaches the
    // database until something writes them explicitly, as GravaRecebimentoFatura does.
    Q_Recebimento_Titulo.SetCachedUpdates(true);
    // Runs on each Post of the work query, so an account code typed later in a dialog is
    // translated in the same way as a proposed one.
    Q_Recebimento_Titulo.BeforePost = [this](Dataset& d) { ResolveContas(d); };
    Q_Recebimento_Titulo.AfterOpen = [](Dataset& d) {
        // FindField is used instead of FieldByName because the query may run with different
        // statements, and a column missing from one of them is simply passed over.
        for (const char* campo : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2",
                                  "VALOR", "VALOR_ABERTO", "ACRESCIMOS", "DESCONTOS"})
            if (platform::db::Field* f = d.FindField(campo))
                f->DisplayFormat = "##,###,##0.00";
    };
    Q_Movimento.SQL().Add("SELECT * FROM TALVO_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE");
    Q_Movimento.SetCachedUpdates(true);
    Q_Movimento.UpdateObject = &Upd_Movimento;
    MontaGravacaoMovimento(Upd_Movimento);
    // A new movement takes the company of the work query's current row, so that query has to be
    // open and standing on a row.
    Q_Movimento.OnNewRecord = [this](Dataset& d) {
        d.FieldByName("CODIGO_EMPRESA").SetValue(Q_Recebimento_Titulo.FieldByName("CODIGO_EMPRESA").AsVariant());
    };
    // Pairs each update object with its settled source: number 4 with source 0, 2 with 1 and 3
    // with 2. The numbers do not run in step, so the pairs have to be kept as they are.
    for (auto [upd, fonte] : {std::pair{&Upd_Recebimento_Titulo4, 0}, {&Upd_Recebimento_Titulo2, 1},
                              {&Upd_Recebimento_Titulo3, 2}})
        MontaCorrecaoContas(*upd, FontesLiquidadas()[fonte]);
}

namespace {

// The cheque columns the update writes; company, local company and account only at insert.
constexpr const char* kColunasCheque[] = {
    "SEQUENCIAL_COBRANCA", "CODIGO_CLIENTE",  "CODIGO_EMPENHO",      "CODIGO_TIPO_BAIXA",  "CODIGO_BANCO",
    "CODIGO_AGENCIA",      "NUMERO_CONTA",    "NUMERO_CHEQUE",       "TIPO_PESSOA",        "CPF",
    "VALOR",               "DATA",            "VENCIMENTO_ORIGINAL", "VENCIMENTO",         "DATA_DEVOLUCAO",
    "NUMERO_COBRANCA",     "ACRESCIMO",       "DESCONTO",            "SEQUENCIAL_AGENCIA", "PORTADOR",
    "CODIGO_REPRESENTANTE", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_BARRA"};
constexpr const char* kColunasInsercao[] = {"CODIGO_EMPRESA", "CODIGO_EMPRESA_LOCAL", "SEQUENCIAL_CONTA_CORRENTE"};

// Builds the column list in three shapes: plain names, names with a prefix, or assignments.
// Junta(":", true) starts "SEQUENCIAL_COBRANCA = :SEQUENCIAL_COBRANCA, CODIGO_CLIENTE =
// :CODIGO_CLIENTE".
std::string Junta(std::string_view Prefixo, bool Atribuicao)
{
    std::string texto;
    for (const char* c : kColunasCheque)
        texto += std::string(texto.empty() ? "" : ", ") + (Atribuicao ? std::string(c) + " = " : "") +
                 std::string(Prefixo) + c;
    return texto;
}

}

void TF_Recebimento_Titulo::PreparaCheques()
{
    // The lower bound on the key keeps cheques entered earlier the same day out of the list.
    // AbreCheque draws that bound from the same sequence that numbers the new cheques.
    Q_Cheque_Pre.SQL().AddStrings({"SELECT * FROM TALVO_FIN.V_CHEQUE_PRE",
                                   " WHERE TRUNC(DATA) = :DATA AND SEQUENCIAL_CHEQUE_PRE > :ULTIMA_SEQUENCE",
                                   " ORDER BY SEQUENCIAL_CHEQUE_PRE"});
    Q_Cheque_Pre.SetCachedUpdates(true);
    Q_Cheque_Pre.UpdateObject = &Upd_Cheque_Pre;
    // Columns and values are built from the same arrays in the same order, so a column added to an
    // array appears in both halves of the INSERT.
    std::string insercao = "SEQUENCIAL_CHEQUE_PRE, " + Junta("", false);
    std::string valores = ":SEQUENCIAL_CHEQUE_PRE, " + Junta(":", false);
    for (const char* c : kColunasInsercao) {
        insercao += std::string(", ") + c;
        valores += std::string(", :") + c;
    }
    Upd_Cheque_Pre.InsertSQL.Add("INSERT INTO TALVO_FIN.CHEQUE_PRE (" + insercao + ")");
    Upd_Cheque_Pre.InsertSQL.Add("VALUES (" + valores + ")");
    Upd_Cheque_Pre.ModifySQL.Add("UPDATE TALVO_FIN.CHEQUE_PRE SET " + Junta(":", true));
    // The OLD_ parameter holds the key as it was read, so the row is still found if the key field
    // changed in memory.
    Upd_Cheque_Pre.ModifySQL.Add(" WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE");
    Upd_Cheque_Pre.DeleteSQL.Add("DELETE FROM TALVO_FIN.CHEQUE_PRE WHERE SEQUENCIAL_CHEQUE_PRE = :OLD_SEQUENCIAL_CHEQUE_PRE");
    Q_Cheque_Pre.BeforeInsert = [this](Dataset& d) { Q_Cheque_PreBeforeInsert(d); };
    Q_Cheque_Pre.OnNewRecord = [this](Dataset& d) { Q_Cheque_PreNewRecord(d); };
    Q_Cheque_Pre.BeforePost = [this](Dataset& d) { Q_Cheque_PreBeforePost(d); };
}

// Keeps the number of cheques there were before the new one is added.
void TF_Recebimento_Titulo::Q_Cheque_PreBeforeInsert(Dataset& c) { v_total_cheques_inserido = c.RecordCount(); }

void TF_Recebimento_Titulo::Q_Cheque_PreNewRecord(Dataset& c)
{
    const Variant local = EmpresaLocal();
    c.FieldByName("TIPO_PESSOA").SetAsString("F");
    c.FieldByName("CODIGO_EMPRESA").SetValue(local);
    c.FieldByName("CODIGO_EMPRESA_LOCAL").SetValue(local);
    c.FieldByName("NUMERO_COBRANCA").SetAsFloat(0);
    // The time is cut off because the cheque query compares TRUNC(DATA) with a plain date.
    c.FieldByName("DATA").SetAsDateTime(platform::text::DateOf(DataBase->Date()));
    c.FieldByName("SEQUENCIAL_CHEQUE_PRE").SetAsFloat(U_TALVO::ProximaSequencia("talvo_fin.sq_cheque_pre"));
    // Comes from the title the work query stands on at that moment.
    c.FieldByName("CODIGO_REPRESENTANTE").SetValue(Q_Recebimento_Titulo.FieldByName("CODIGO_REPRESENTANTE").AsVariant());
    // The deposit account is read from the open cheque dialog. When there is no dialog, the
    // account column is left unset.
    if (F_Recebimento_Titulo_Cheque) {
        // The account the cheque dialog's own check takes: a number alone may belong to two banks.
        Edit* conta = F_Recebimento_Titulo_Cheque->Edit3;
        const auto deposito = U_Recebimento_Titulo_Banco::LeContaDeposito(conta->Text());
        if (!deposito) {
            MessageDlg(U_Recebimento_Titulo_Banco::kContaInvalida, MsgDlgType::Error, mbOK);
            if (conta->CanFocus())
                conta->SetFocus();
            // The pending cheque changes are dropped first, then Abort ends the insert by
            // exception. Abort must not return, because the code below dereferences deposito.
            Q_Cheque_Pre.CancelUpdates();
            platform::db::Abort();
        }
        c.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(deposito->Sequencial);
    }
    // Proposes the document kind configured for cheques in the company's parameters. Only the code
    // and description are set here; the internal key is looked up from the code when the cheque is
    // posted.
    const auto especie = U_TALVO::RetornaRegistro(
        "TALVO_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE, DESCRICAO", "SEQUENCIAL_ESPECIE_TITULO", "",
        U_TALVO::RetornaCampo("TALVO_FIN.PARAMETROS", "SEQUENCIAL_ESPECIE_CHEQUE", "CODIGO_EMPRESA", "", local));
    if (especie) {
        c.FieldByName("CODIGO_ESPECIE").SetValue(especie->ParamByName("CODIGO_ESPECIE").Value());
        c.FieldByName("DESCRICAO_ESPECIE").SetValue(especie->ParamByName("DESCRICAO").Value());
    }
}

void TF_Recebimento_Titulo::Q_Cheque_PreBeforePost(Dataset& c)
{
    // The agency is searched by code and bank together, since the same agency code can occur in
    // several banks.
    c.FieldByName("SEQUENCIAL_AGENCIA")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT SEQUENCIAL_AGENCIA FROM TALVO_FIN.AGENCIA",
                                          " WHERE CODIGO_AGENCIA = :AGENCIA AND CODIGO_BANCO = :BANCO"},
                                         {{"AGENCIA", c.FieldByName("CODIGO_AGENCIA").AsVariant()},
                                          {"BANCO", c.FieldByName("CODIGO_BANCO").AsVariant()}}));
    // Looked up again at each post, so the key follows a kind code the user has changed.
    c.FieldByName("SEQUENCIAL_ESPECIE_TITULO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                                        c.FieldByName("CODIGO_ESPECIE").AsVariant()));
    // Dates are stored without a time of day; empty ones stay empty.
    for (const char* data : {"DATA", "VENCIMENTO_ORIGINAL", "VENCIMENTO", "DATA_DEVOLUCAO"})
        if (!c.FieldByName(data).IsNull())
            c.FieldByName(data).SetAsDateTime(platform::text::DateOf(c.FieldByName(data).AsDateTime()));
}

// The company whose parameters and accounts apply. In a return the combo stands at 0 for all
// companies, so the answer comes from the current open title, or is 0 when the list is empty.
Variant TF_Recebimento_Titulo::EmpresaLocal() const
{
    if (devolucao)
        return Q_Titulo_Aberto.Active() && !Q_Titulo_Aberto.IsEmpty()
                   ? Q_Titulo_Aberto.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()
                   : Variant(0.0);
    return DBLookupComboBox1->KeyValue();
}

void TF_Recebimento_Titulo::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    PageControl1->SetActivePage(TabSheet1);
    Q_Empresa.Open();
    // In return mode the opener has already set and locked the filters, so the list is simply
    // loaded. Otherwise the filters get their starting values and both action buttons stay off.
    if (devolucao) {
        b_executa->Click();
    } else {
        Q_Local.Close();
        Q_Local.Open();
        DBLookupComboBox1->SetKeyValue(U_TALVO::EmpresaAtual());
        DBLookupComboBox3->SetKeyValue(Variant(0.0));
        DataBase->SetDate(platform::text::Today());
        ComboBox1->SetItemIndex(0);
        ComboBox1Change(ComboBox1);
        b_detalhes->Enabled = false;
        b_baixar->Enabled = false;
    }
    // MAX gives one row even for a user without an employee record, and NVL turns that empty
    // result into 0, meaning no permission to cancel.
    permite_cancelar = static_cast<int>(
        U_TALVO::PrimeiroValor({"SELECT NVL(MAX(CANCELAR_LIQUIDACAO), 0) FROM TALVO_RH.FUNCIONARIO",
                                " WHERE USERNAME = USER"})
            .AsFloat());
    // In a return the date field is disabled and cannot take the focus.
    if (!devolucao && DataBase->CanFocus())
        DataBase->SetFocus();
    B_Imprime->Visible = false;
}

// Validates the typed settlement type and sets what depends on it: the description, v_tipo_baixa,
// the grid's multiple selection and the settle button. b_baixarClick calls it again and reads the
// button's state as the result.
void TF_Recebimento_Titulo::Edit3Exit(Component*)
{
    const std::string codigo = platform::text::Trim(Edit3->Text());
    // The digit test comes before std::stod, which throws on text that does not start with a
    // number. An empty field and zero also end here, with the button off.
    if (codigo.empty() || codigo.find_first_not_of("0123456789") != std::string::npos || std::stod(codigo) == 0) {
        b_baixar->Enabled = false;
        return;
    }
    // The filter accepts only types meant for receivables that this user may use. Any other code
    // brings nothing back, which turns the button off below.
    const auto campo = [&codigo](const char* Campo) {
        return platform::text::VarToStr(U_TALVO::RetornaCampo(
            "TALVO_FIN.Tipo_Baixa", Campo, "codigo_tipo_baixa",
            "RECEBER = 1 AND talvo_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1",
            Variant(std::stod(codigo))));
    };
    Label_TipoBaixa->Caption = campo("Descricao");
    v_tipo_baixa = campo("Tipo");
    if (v_tipo_baixa.empty()) {
        b_baixar->Enabled = false;
        return;
    }
    if (v_tipo_baixa.size() != 1 || !TipoValido(v_tipo_baixa[0])) {
        MessageDlg(kTiposPermitidos, MsgDlgType::Information, mbOK);
        b_baixar->Enabled = false;
        if (Edit3->CanFocus())
            Edit3->SetFocus();
        // Abort raises an exception, so a caller such as b_baixarClick does not carry on with a
        // type this form cannot settle.
        platform::db::Abort();
    }
    // Types that settle a single title must not leave several rows marked.
    DBGrid3->MultiSelect = TipoVariosTitulos(v_tipo_baixa[0]);
    b_baixar->Enabled = true;
}

void TF_Recebimento_Titulo::b_tipobaixaClick(Component*)
{
    const Variant escolhido = EscolhePesquisaGlobal(
        {"SELECT DESCRICAO, CODIGO_TIPO_BAIXA CODIGO,",
         "       DECODE(TIPO, 'C', 'Cheque Pré-Datado', 'B', 'Banco', 'N', 'Cancelamento', 'F', 'Desconto Folha',",
         "              'D', 'A Vista', 'V', 'Conversão') TIPO",
         "  FROM TALVO_FIN.TIPO_BAIXA",
         " WHERE RECEBER = 1 AND talvo_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1",
         "   AND TIPO IN ('C', 'B', 'N', 'F', 'D', 'V')", "   AND UPPER(DESCRICAO) LIKE UPPER(:WordSearch)",
         " ORDER BY DESCRICAO"},
        2, true);
    // Leaving the search without a choice keeps the current type.
    if (escolhido.IsNull())
        return;
    // Setting the text from code does not count as leaving the field, so the validation is called
    // explicitly.
    Edit3->SetText(platform::text::FormatFloat("0", escolhido.AsFloat()));
    Edit3Exit(Edit3);
}

// Refuses titles whose collection kind is listed against the chosen settlement type. A row in
// tipo_baixa_especie_cobranca is therefore a prohibition, and an empty result means that the
// settlement may go on.
bool TF_Recebimento_Titulo::VerificaEspecieCobranca()
{
    // Every title this settlement takes: the marked rows and the current one, when the list has one.
    U_TALVO::LimpaClausulaIn(1);
    if (Q_Titulo_Aberto.Active() && !Q_Titulo_Aberto.IsEmpty()) {
        // Visiting the marked rows moves the dataset, so the current position is remembered and
        // restored before the current title is added.
        const auto marca = Q_Titulo_Aberto.GetBookmark();
        for (const auto linha : DBGrid3->SelectedRows()) {
            Q_Titulo_Aberto.GotoBookmark(linha);
            U_TALVO::InsereClausulaIn(1, Variant(Q_Titulo_Aberto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat()));
        }
        Q_Titulo_Aberto.GotoBookmark(marca);
        // The current row may also be one of the marked ones. The duplicate key does no harm,
        // since the query returns distinct title numbers.
        U_TALVO::InsereClausulaIn(1, Variant(Q_Titulo_Aberto.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat()));
    }
    Query especies(nullptr, "Q_Especie_Cobranca", "Data_Base");
    especies.SQL().AddStrings(
        {"SELECT DISTINCT T.NUMERO_TITULO", "  FROM TALVO_FIN.TITULO_RECEBER T, TALVO.CLAUSULA_IN C,",
         "       talvo_fin.tipo_baixa_especie_cobranca B", " WHERE C.CHAVE = 1",
         "   AND T.SEQUENCIAL_TITULO_RECEBER = C.NUMERO", "   AND B.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
         "   AND B.CODIGO_TIPO_BAIXA = :TIPO", " ORDER BY 1"});
    // The conversion relies on Edit3Exit having accepted the text, so this check has to run after
    // it.
    especies.ParamByName("TIPO").SetValue(Variant(std::stod(platform::text::Trim(Edit3->Text()))));
    especies.Open();
    if (especies.IsEmpty())
        return true;
    std::string numeros;
    // Joins the numbers for the message, for example "101, 102".
    for (; !especies.Eof(); especies.Next())
        numeros += (numeros.empty() ? "" : ", ") + especies.FieldByName("NUMERO_TITULO").AsString();
    MessageDlg(kEspecieCobranca + numeros + "!", MsgDlgType::Information, mbOK);
    return false;
}

// Reads which accounts and flags the company uses for additions and discounts. An empty result,
// reported to the user here, stops the settlement.
std::optional<ParametrosFinanceiros> TF_Recebimento_Titulo::LeParametros()
{
    Query q(nullptr, "Q_Parametros", "Data_Base");
    // The left joins keep the parameter row when an account is not configured; its code then comes
    // back as 0, which ResolveContas treats as no account.
    q.SQL().AddStrings(
        {"SELECT NVL(C1.CONTA, 0) CONTA_CA1, NVL(C2.CONTA, 0) CONTA_CA2, NVL(C3.CONTA, 0) CONTA_CD1,",
         "       NVL(C4.CONTA, 0) CONTA_CD2, P.*", "  FROM TALVO_FIN.PARAMETROS P",
         "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C1 ON C1.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO1",
         "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C2 ON C2.CODIGO_CONTA_CONTABIL = P.REC_ACRESCIMO2",
         "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C3 ON C3.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO1",
         "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C4 ON C4.CODIGO_CONTA_CONTABIL = P.REC_DESCONTO2",
         " WHERE P.CODIGO_EMPRESA = :LOCAL"});
    q.ParamByName("LOCAL").SetValue(EmpresaLocal());
    q.Open();
    if (q.IsEmpty()) {
        MessageDlg(kSemParametros, MsgDlgType::Warning, mbOK);
        return std::nullopt;
    }
    const auto chave = [&q](const char* campo) { return Numero(q.FieldByName(campo)) == 1; };
    ParametrosFinanceiros p;
    // Same order as kContas, which is how the codes find their columns later.
    p.Contas = {Numero(q.FieldByName("CONTA_CA1")), Numero(q.FieldByName("CONTA_CA2")),
                Numero(q.FieldByName("CONTA_CD1")), Numero(q.FieldByName("CONTA_CD2"))};
    p.Acrescimo1_Multa = chave("REC_ACRESCIMO1_MULTA");
    p.Acrescimo1_Mora = chave("REC_ACRESCIMO1_MORA");
    p.Acrescimo2_Multa = chave("REC_ACRESCIMO2_MULTA");
    p.Acrescimo2_Mora = chave("REC_ACRESCIMO2_MORA");
    p.Desconto1_Desconto_Ate = chave("REC_DESCONTO1_DESCONTO_ATE");
    p.Desconto1_Abatimento = chave("REC_DESCONTO1_ABATIMENTO");
    p.Desconto2_Desconto_Ate = chave("REC_DESCONTO2_DESCONTO_ATE");
    p.Desconto2_Abatimento = chave("REC_DESCONTO2_ABATIMENTO");
    return p;
}

// Puts the work query back to its base statement, since the same dataset can have been given
// another statement and update object in the meantime. The flag raised at the end is lowered by
// b_baixarClick, also when an exception passes.
void TF_Recebimento_Titulo::AbreTrabalho()
{
    Q_Recebimento_Titulo.Close();
    Q_Recebimento_Titulo.UpdateObject = nullptr;
    Q_Recebimento_Titulo.SQL().SetText(sql_anterior);
    Q_Recebimento_Titulo.SetCachedUpdates(true);
    Q_Recebimento_Titulo.Open();
    DS_Recebimento_Titulo.SetDataSet(&Q_Recebimento_Titulo);
    emLiquidacao_ = true;
}

// Adds the current open title to the work query with its proposed amounts. It needs a validated
// type in v_tipo_baixa and Edit3, and an open work query.
void TF_Recebimento_Titulo::PropoeTituloAtual(const ParametrosFinanceiros& P)
{
    const Dataset& t = Q_Titulo_Aberto;
    TituloAberto aberto;
    aberto.ValorAtualizado = Numero(t.FieldByName("VALOR_ATUALIZADO"));
    aberto.ValorAberto = Numero(t.FieldByName("VALOR_ABERTO"));
    aberto.DiasAtraso = Numero(t.FieldByName("DIAS_ATRASO"));
    aberto.ValorMulta = Numero(t.FieldByName("VALOR_MULTA"));
    aberto.ValorMora = Numero(t.FieldByName("VALOR_MORA"));
    // A null date leaves the optional empty, and PropoeLiquidacao then gives no percentage
    // discount.
    if (!t.FieldByName("DATA_DESCONTO").IsNull())
        aberto.DataDesconto = t.FieldByName("DATA_DESCONTO").AsDateTime();
    aberto.Desconto = Numero(t.FieldByName("DESCONTO"));
    aberto.Abatimento = Numero(t.FieldByName("ABATIMENTO"));
    const double tipo = std::stod(platform::text::Trim(Edit3->Text()));
    const Proposta p = PropoeLiquidacao(aberto, P, DataBase->Date(), v_tipo_baixa[0], devolucao_integral);
    auto& w = Q_Recebimento_Titulo;
    w.Append();
    // The title's own columns are filled from its key before the amounts are set on top of them.
    CopiaTitulo(w, t.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    w.FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO").SetAsFloat(1);
    w.FieldByName("SEQUENCIAL_CHEQUE_PRE").SetAsFloat(1);
    w.FieldByName("VALOR_LIQUIDO").SetAsFloat(p.Liquido);
    w.FieldByName("VALOR_BRUTO").SetAsFloat(p.Bruto);
    // The account codes the user sees are written here; the matching keys are filled by
    // ResolveContas during Post. Without accounts in the proposal, the codes become null.
    for (int i = 0; i < 4; ++i)
        w.FieldByName(kContas[i].visivel).SetValue(p.Contas ? Variant((*p.Contas)[i]) : Variant::Null());
    const double valores[] = {p.Acrescimo1, p.Acrescimo2, p.Desconto1, p.Desconto2};
    for (int i = 0; i < 4; ++i)
        w.FieldByName(kContas[i].valor).SetAsFloat(valores[i]);
    using platform::text::FromCents;
    using platform::text::ToCents;
    // Summed in cents: 0.10 and 0.20 become 10 + 20 = 30 and then 0.30, where adding the doubles
    // would give 0.30000000000000004.
    w.FieldByName("ACRESCIMOS").SetAsFloat(FromCents(ToCents(p.Acrescimo1) + ToCents(p.Acrescimo2)));
    w.FieldByName("DESCONTOS").SetAsFloat(FromCents(ToCents(p.Desconto1) + ToCents(p.Desconto2)));
    w.FieldByName("CODIGO_TIPO_BAIXA").SetAsFloat(tipo);
    w.FieldByName("DATA").SetAsDateTime(platform::text::DateOf(DataBase->Date()));
    w.Post();
}

// Translates the four visible account codes of a row into account keys just before the row is
// posted.
void TF_Recebimento_Titulo::ResolveContas(Dataset& Registro)
{
    const Variant local = EmpresaLocal();
    for (const ContaTrabalho& c : kContas) {
        const auto& codigo = Registro.FieldByName(c.visivel);
        // An empty or zero code gives a null key. The key is written in either case, so clearing a
        // code also clears a key set earlier.
        Variant chave = Variant::Null();
        // An account may belong to the local company itself or to a company that has the local one
        // registered as its branch.
        if (!codigo.IsNull() && codigo.AsFloat() != 0)
            chave = U_TALVO::PrimeiroValor(
                {"SELECT CODIGO_CONTA_CONTABIL FROM TALVO_FIS.CONTA_CONTABIL WHERE CONTA = :CONTA",
                 "   AND (    (codigo_empresa = :LOCAL)  OR (codigo_empresa IN (SELECT e.codigo_empresa FROM "
                 "talvo_fis.filial e WHERE e.codigo_empresa_filial = :LOCAL)))"},
                {{"CONTA", codigo.AsVariant()}, {"LOCAL", local}});
        Registro.FieldByName(c.chave).SetValue(chave);
    }
}

double TF_Recebimento_Titulo::TotalLiquido() { return SomaValores(Q_Recebimento_Titulo, "VALOR_LIQUIDO"); }

// Runs a settlement from start to end. Every check comes before the work query is opened, so a
// refusal leaves the earlier state of that query untouched.
void TF_Recebimento_Titulo::b_baixarClick(Component*)
{
    if (platform::text::Trim(Edit3->Text()).empty() || std::stod(platform::text::Trim(Edit3->Text())) == 0) {
        MessageDlg(kTipoBaixaInvalida, MsgDlgType::Information, mbOK);
        b_baixar->Enabled = false;
        if (Edit3->CanFocus())
            Edit3->SetFocus();
        return;
    }
    // The type is validated again because the button can be reached by shortcut without leaving
    // the field. This call also refreshes v_tipo_baixa, on which everything below relies.
    Edit3Exit(Edit3);
    if (!b_baixar->Enabled)
        return;
    if (!VerificaEspecieCobranca())
        return;
    const auto parametros = LeParametros();
    if (!parametros)
        return;
    const std::string criterio = ComboBox1->Text();
    // With these criteria titles are looked up one by one, so the current row is marked along with
    // the others. Once any row is marked, BaixaVariosTitulos takes just the marked ones and would
    // pass over an unmarked current row.
    if (TipoVariosTitulos(v_tipo_baixa[0]) &&
        (criterio == "Chave" || criterio == "Número Título" || criterio == "Código Barras") &&
        !DBGrid3->RowSelected(Q_Titulo_Aberto.GetBookmark()))
        DBGrid3->select_row(Q_Titulo_Aberto.RecNo(), ssCtrl);
    // Restores the base cheque query while it is closed, before AbreCheque sets its parameters.
    if (TipoVariosTitulos(v_tipo_baixa[0])) {
        Q_Cheque_Pre.Close();
        Q_Cheque_Pre.SQL().SetText(sql_anterior_cheque);
    }
    AbreTrabalho();
    bool concluida = true;
    try {
        if (TipoVariosTitulos(v_tipo_baixa[0]))
            concluida = BaixaVariosTitulos(*parametros);
        else
            BaixaUmTitulo(*parametros);
    } catch (...) {
        // The flag has to be lowered before the exception goes on, or the form would still count
        // as settling.
        emLiquidacao_ = false;
        throw;
    }
    emLiquidacao_ = false;
    // The list is reloaded after the dialogs, also when the user gave up in one of them. Only a
    // refused conversion keeps the list as it was.
    if (concluida)
        Reativa_Sql();
}

// Settles one title: the proposal is edited in the detail dialog and written only when the dialog
// reports confirmation through Tag 1. Otherwise the row stays in the cache and goes no further.
void TF_Recebimento_Titulo::BaixaUmTitulo(const ParametrosFinanceiros& P)
{
    PropoeTituloAtual(P);
    auto* dialogo = Create<TF_Recebimento_Titulo_Banco_Detalhe>(this);
    F_Recebimento_Titulo_Banco_Detalhe = dialogo;
    dialogo->DBEdit_Data->Enabled = true;
    dialogo->DBEdit_Data->Color = clWindow;
    try {
        dialogo->AlteraRegistro(Q_Recebimento_Titulo);
    } catch (...) {
        dialogo->Release();
        throw;
    }
    // Tag has to be read before Release, after which the dialog may no longer be used.
    const bool confirmado = dialogo->Tag == 1;
    dialogo->Release();
    if (confirmado)
        GravaRecebimentoFatura();
}

void TF_Recebimento_Titulo::GravaRecebimentoFatura()
{
    Query grava(nullptr, "Q_Grava_Fatura", "Data_Base");
    // The same function gives the column list and, with ":", the parameter list, so the two stay
    // in the same order. The observation is added by hand in both and set separately below.
    grava.SQL().Add("INSERT INTO TALVO_FIN.RECEBIMENTO_FATURA (" + ColunasLiquidacao("") + ", OBSERVACAO)");
    grava.SQL().Add("VALUES (" + ColunasLiquidacao(":") + ", :OBSERVACAO)");
    CopiaLiquidacao(Q_Recebimento_Titulo, grava);
    grava.ParamByName("OBSERVACAO").SetValue(Q_Recebimento_Titulo.FieldByName("OBSERVACAO").AsVariant());
    grava.ExecSQL();
}

// False when the conversion is refused: the settlement stops there.
bool TF_Recebimento_Titulo::BaixaVariosTitulos(const ParametrosFinanceiros& P)
{
    // Without marked rows the current title is the one to settle.
    if (DBGrid3->SelectedRows().empty()) {
        PropoeTituloAtual(P);
    } else {
        // Keeps the grid from following the cursor while the whole list is walked.
        Q_Titulo_Aberto.DisableControls();
        // Walking the dataset instead of the selection puts the titles into the work query in list
        // order, not in the order they were marked.
        for (Q_Titulo_Aberto.First(); !Q_Titulo_Aberto.Eof(); Q_Titulo_Aberto.Next())
            if (DBGrid3->RowSelected(Q_Titulo_Aberto.GetBookmark()))
                PropoeTituloAtual(P);
        Q_Titulo_Aberto.EnableControls();
        Q_Titulo_Aberto.First();
    }
    // The marks are cleared once the titles have been copied, so they cannot carry over into the
    // next settlement.
    DBGrid3->ClearSelection();
    Q_Recebimento_Titulo.First();
    switch (v_tipo_baixa[0]) {
    case 'B':
        AbreBanco();
        break;
    case 'V': {
        // A set keeps each customer once: titles of customers 7 and 7 give size 1 and pass, 7 and
        // 9 give 2 and are refused. A title without a customer counts as customer 0.
        std::set<double> clientes;
        for (Q_Recebimento_Titulo.First(); !Q_Recebimento_Titulo.Eof(); Q_Recebimento_Titulo.Next())
            clientes.insert(Numero(Q_Recebimento_Titulo.FieldByName("CODIGO_CLIENTE")));
        if (clientes.size() > 1) {
            MessageDlg(kMesmoCliente, MsgDlgType::Error, mbOK);
            return false;
        }
        AbreConversao();
        break;
    }
    // Only C arrives here, since TipoVariosTitulos lets just B, C and V into this method.
    default:
        AbreCheque();
    }
    return true;
}

void TF_Recebimento_Titulo::AbreConversao()
{
    auto* dialogo = Create<TF_Recebimento_Titulo_Conversao>(&App());
    try {
        dialogo->AbreDestinos();
        // The customer check left the cursor at the end, so it goes back to the first title before
        // the dialog shows.
        Q_Recebimento_Titulo.First();
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Release();
        throw;
    }
    dialogo->Release();
}

void TF_Recebimento_Titulo::AbreCheque()
{
    Q_Cheque_Pre.Close();
    // Taking a number from the sequence marks the starting point: cheques entered in this dialog
    // draw later numbers and pass the query's lower bound, while existing ones do not.
    Q_Cheque_Pre.ParamByName("ULTIMA_SEQUENCE").SetAsFloat(U_TALVO::ProximaSequencia("talvo_fin.sq_cheque_pre"));
    Q_Cheque_Pre.ParamByName("DATA").SetAsDateTime(platform::text::DateOf(DataBase->Date()));
    Q_Cheque_Pre.Open();
    for (const char* c : {"VALOR", "VALOR_BAIXADO", "ACRESCIMO", "DESCONTO"})
        Q_Cheque_Pre.FieldByName(c).DisplayFormat = "##,###,##0.00";
    auto* dialogo = Create<TF_Recebimento_Titulo_Cheque>(&App());
    // Has to be set before the dialog shows, because Q_Cheque_PreNewRecord reads the deposit
    // account through this reference.
    F_Recebimento_Titulo_Cheque = dialogo;
    try {
        dialogo->operacao_cheque = "N";
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Release();
        throw;
    }
    dialogo->Release();
}

void TF_Recebimento_Titulo::AbreBanco()
{
    auto* dialogo = Create<TF_Recebimento_Titulo_Banco>(&App());
    F_Recebimento_Titulo_Banco = dialogo;
    try {
        dialogo->DateEdit1->SetDate(DataBase->Date());
        dialogo->Label_Total->Caption = platform::text::FormatFloat("#,###,###,##0.00", TotalLiquido());
        // A single title lends its number as the document; several titles share the word
        // "DIVERSOS".
        dialogo->Edit7->SetText(Q_Recebimento_Titulo.RecordCount() == 1
                                    ? Q_Recebimento_Titulo.FieldByName("NUMERO_TITULO").AsString()
                                    : "DIVERSOS");
        Q_Recebimento_Titulo.First();
        Query empresa(nullptr, "Q_Empresa_Historico", "Data_Base");
        empresa.SQL().AddStrings({"SELECT E.CODIGO_HISTORICO_RECEBIMENTO, I.DESCRICAO DESCRICAO_INDICE",
                                  "  FROM TALVO_FIS.EMPRESA E",
                                  "  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = E.CODIGO_INDICE",
                                  " WHERE E.CODIGO_EMPRESA = :LOCAL"});
        empresa.ParamByName("LOCAL").SetValue(EmpresaLocal());
        empresa.Open();
        // Proposes the company's usual history code for receipts, then runs the field's exit
        // handling, which setting the text alone would not do.
        dialogo->Edit5->SetText(empresa.FieldByName("CODIGO_HISTORICO_RECEBIMENTO").AsString());
        dialogo->Edit5Exit(true);
        dialogo->Label_Indice->Caption = empresa.FieldByName("DESCRICAO_INDICE").AsString();
        Q_Movimento.Close();
        // A comparison with null matches no row, so the query opens empty and ready for a new
        // movement.
        Q_Movimento.ParamByName("CHAVE").SetValue(Variant::Null());
        Q_Movimento.Open();
        dialogo->operacao = "N";
        dialogo->ShowModal();
    } catch (...) {
        dialogo->Release();
        throw;
    }
    dialogo->Release();
}

void TF_Recebimento_Titulo::PageControl1Change(Component*)
{
    if (PageControl1->ActivePage() == TabSheet1) {
        b_detalhes->Enabled = Q_Titulo_Aberto.Active() && !Q_Titulo_Aberto.IsEmpty();
        return;
    }
    b_detalhes->Enabled = false;
    // The period of the first tab is carried over only when both dates here are still empty and
    // the titles were searched by period, so dates already typed are kept.
    if (DateEdit3->Text().empty() && DateEdit4->Text().empty() && ComboBox1->Text() == "Período") {
        DateEdit3->SetDate(DateEdit1->Date());
        DateEdit4->SetDate(DateEdit2->Date());
    }
    if (!Q_Tipo_Baixa.Active())
        Q_Tipo_Baixa.Open();
    DBLookupComboBox2->SetKeyValue(Variant(0.0));
    // Loads the movements by itself the first time the tab has both dates. Later visits keep the
    // result already open.
    if (!Q_Baixa.Active() && !DateEdit3->Text().empty() && !DateEdit4->Text().empty())
        SpeedButton1Click(SpeedButton1);
}

namespace {

// Shows the form modally and releases it on both ways out, so callers must not use the pointer
// afterwards.
void MostraModal(TF_Recebimento_Titulo* Form)
{
    F_Recebimento_Titulo = Form;
    try {
        Form->ShowModal();
    } catch (...) {
        Form->Release();
        throw;
    }
    Form->Release();
}

}

void AbreRecebimentoTitulo(Component* Owner)
{
    MostraModal(Create<TF_Recebimento_Titulo>(Owner));
}

// Opens the form for the return in progress, fixed to that return's customer. It does here the
// setup FormShow would otherwise do, and without a current return it throws.
void AbreRecebimentoTituloDevolucao(Component* Owner)
{
    ContextoDevolucao* contexto = ContextoDevolucaoAtual();
    if (!contexto)
        throw std::runtime_error("Nenhuma devolução em andamento.");
    auto* form = Create<TF_Recebimento_Titulo>(Owner);
    // Both flags have to be set before the form is shown: FormShow chooses its path by the first,
    // and PropoeLiquidacao receives the second.
    form->devolucao = true;
    form->devolucao_integral = contexto->parcial_integral == 1;
    form->Q_Local.Close();
    // The local list borrows the other list's statement because that one has the row with code 0,
    // which is selected just below.
    form->Q_Local.SQL().SetText(form->Q_Empresa.SQL().Text());
    form->Q_Local.Open();
    form->DBLookupComboBox1->SetKeyValue(Variant(0.0));
    form->DBLookupComboBox3->SetKeyValue(Variant(0.0));
    form->DataBase->SetDate(platform::text::Today());
    // Index 2 is the criterion that goes with the customer code in Edit2.
    form->ComboBox1->SetItemIndex(2);
    form->ComboBox1Change(form->ComboBox1);
    form->Edit2->SetText(platform::text::FormatFloat("0", contexto->codigo_cliente));
    form->Label_Nome->Caption = platform::text::VarToStr(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                                      Variant(contexto->codigo_cliente)));
    // The filters are locked so that the list stays on the customer of the return.
    for (Control* c : std::initializer_list<Control*>{form->DBLookupComboBox1, form->DBLookupComboBox3, form->DataBase,
                                                      form->ComboBox1, form->Edit2, form->Edit_Mes, form->b_cliente})
        c->Enabled = false;
    MostraModal(form);
}

// The host's window opens the settlement standalone: its only opener in the library is the
// return wizard.
extern "C" __attribute__((visibility("default"))) void LiquidacaoTitulos()
{
    // The application object serves as owner, since this entry point has no form to pass.
    AbreRecebimentoTitulo(&App());
}
