/*
 * Edits one cost distribution row of a payable title: its amount, cost object, commitment or
 * ledger account, accounting history and note. The fields are bound to a query owned by the title
 * form, so typing, searches and checks all write to that same row. A search puts the chosen key
 * into the row and then calls the exit handler that also runs after typing, which fills the
 * description. FormShow reads plano_contas_unificado, which selects the ledger account rules or
 * the commitment rules, so it must run before the other handlers. Saving and closing take their
 * own path when utiliza_devolucao is 1.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Custo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

platform::ui::ComponentRef<TF_Titulo_Pagar_Detalhe_Custo> F_Titulo_Pagar_Detalhe_Custo;

namespace U_Titulo_Pagar_Detalhe_Custo {

namespace {

// The ledger account of a commitment: of the title's company or of the company it is a branch of.
const char* const kContaDaEmpresa =
    "(C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F"
    "  WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))";

}

// Gives one text for two uses: the search list, and with Filtro the check of a single typed code.
// The description must remain the first column, since the check reads it as the first value. With
// the unified plan it lists accounts without children; otherwise it lists commitments tied,
// through a cost object, to the database user. Those joins can repeat a commitment, hence
// DISTINCT.
std::string SqlEmpenhos(bool Unificado, bool Filtro)
{
    std::string sql = Unificado
                          ? std::string("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\""
                                        "  FROM TALVO_GER.EMPENHO E"
                                        "  JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"
                                        "  JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO"
                                        " WHERE ") +
                                kContaDaEmpresa +
                                "   AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"
                          : std::string("SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\""
                                        "  FROM TALVO_GER.EMPENHO E"
                                        "  JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO"
                                        "  JOIN TALVO_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO"
                                        "   AND EC.CODIGO_EMPRESA = :EMPRESA"
                                        "  JOIN TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF"
                                        "    ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO"
                                        "  JOIN TALVO_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO"
                                        "   AND FU.USERNAME = USER"
                                        " WHERE 1 = 1");
    // These conditions hold for both variants. The pieces are glued together as they are, so the
    // leading spaces keep the words apart, and WHERE 1 = 1 above gives the second variant
    // something for this AND to follow.
    sql += "   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1 AND G.TIPO IN ('D', 'I')";
    if (Filtro)
        sql += "   AND E.CODIGO_EMPENHO = :CODIGO";
    return sql;
}

// The flags decide which parameters the text contains: CONTA with the unified plan and PorConta,
// EMPENHO and EMPRESA without the unified plan, CODIGO with Filtro. Callers must supply that same
// set. With the unified plan but no PorConta, the list is every active object assigned to the
// user.
std::string SqlObjetos(bool Unificado, bool PorConta, bool Filtro)
{
    std::string sql = "SELECT DISTINCT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\""
                      "  FROM TALVO_GER.OBJETO_CUSTO O"
                      "  JOIN TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                      "  JOIN TALVO_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO"
                      "   AND FU.USERNAME = USER"
                      " WHERE O.ATIVO = 1";
    if (Unificado && PorConta)
        sql += "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
               "  WHERE X.CODIGO_CONTA_CONTABIL = :CONTA)";
    if (!Unificado)
        sql += "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM TALVO_GER.EMPENHO_CONTA EC"
               "  WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)";
    if (Filtro)
        sql += "   AND O.CODIGO_OBJETO_CUSTO = :CODIGO";
    return sql;
}

}

using namespace U_Titulo_Pagar_Detalhe_Custo;

namespace {

void Posiciona(Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

using Binds = std::vector<std::pair<std::string, Variant>>;

// Null and empty count as 0, so a missing setting or flag behaves like one that is switched off.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }

// A key of the search's text, written as a number whatever was typed: a search dialog takes no binds.
void PoeNumero(std::string& Sql, const std::string& Parametro, const Variant& Valor)
{
    // A missing key becomes NULL, and a comparison with NULL matches no row, so the search still
    // runs as valid SQL and that condition finds nothing. The format writes 1500 as 1500, without
    // thousands separators or trailing zeros.
    const std::string numero = Valor.IsNull() || Valor.AsString().empty()
                                   ? std::string("NULL")
                                   : platform::text::FormatFloat("0.##########", Valor.AsFloat());
    // Replaces all occurrences, as EMPRESA stands twice in the ledger account condition. The
    // search resumes after the number just written. Matching is by plain text, so no parameter
    // name may be the beginning of another one in the same SQL.
    for (std::size_t p = Sql.find(Parametro); p != std::string::npos; p = Sql.find(Parametro, p + numero.size()))
        Sql.replace(p, Parametro.size(), numero);
}

// Code 123 with the text " Aluguel " gives "(123) Aluguel".
std::string Descricao(const Variant& Codigo, const Variant& Texto)
{
    return "(" + platform::text::Trim(Codigo.AsString()) + ") " + platform::text::Trim(Texto.AsString());
}

}

// Titulo is kept by reference and its data source feeds the fields, so the title form must outlive
// this one. FreeName is asked for the component name when there is an owner; without one the plain
// name is used.
TF_Titulo_Pagar_Detalhe_Custo::TF_Titulo_Pagar_Detalhe_Custo(Component* AOwner, TF_Titulo_Pagar_Detalhe& ATitulo)
    : TF_DetailGrid2(AOwner, AOwner ? AOwner->FreeName("F_Titulo_Pagar_Detalhe_Custo") : "F_Titulo_Pagar_Detalhe_Custo"), Titulo(ATitulo)
{
    Caption = "Distribuição Financeira";
    Width = 560;
    Height = 400;
    auto* ds = &Titulo.DS_Custo_Titulo_Pagar;
    auto rotulo = [&](const char* nome, const char* legenda, int l, int t, Control* pai) {
        auto* r = new Label(this, nome, pai);
        r->Caption = legenda;
        Posiciona(r, l, t + 3, 110, 13);
        return r;
    };
    auto campo = [&](const char* nome, const char* coluna, int l, int t, int w, Control* pai) {
        auto* e = new DBEdit(this, nome, pai);
        e->SetDataSource(ds);
        e->SetDataField(coluna);
        Posiciona(e, l, t, w, 21);
        return e;
    };
    auto texto = [&](const char* nome, const char* coluna, int l, int t, Control* pai) {
        auto* d = new DBText(this, nome, pai);
        d->SetDataSource(ds);
        d->SetDataField(coluna);
        Posiciona(d, l, t + 3, 300, 13);
        return d;
    };
    // Pairs a search button with its field: F3 in the field clicks the button, unless the button
    // is disabled. The field must already exist, which is why each one is created just before its
    // button.
    auto busca = [&](const char* nome, int l, int t, Control* pai, void (TF_Titulo_Pagar_Detalhe_Custo::*clique)(Component*),
                     DBEdit* edit) {
        auto* b = new SpeedButton(this, nome, pai);
        b->Caption = "...";
        Posiciona(b, l, t, 23, 22);
        b->OnClick = [this, clique](Component* s) { (this->*clique)(s); };
        edit->OnKeyDown = [b](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && b->Enabled)
                b->Click();
        };
        return b;
    };
    rotulo("Label1", "Valor", 8, 40, this);
    DBEdit1 = campo("DBEdit1", "VALOR", 120, 40, 100, this);
    GroupBox1 = new GroupBox(this, "GroupBox1", this);
    GroupBox1->Caption = "Destino";
    Posiciona(GroupBox1, 8, 68, 530, 110);
    rotulo("Label2", "Objeto Custo", 8, 20, GroupBox1);
    DBEdit2 = campo("DBEdit2", "CODIGO_OBJETO_CUSTO", 112, 20, 70, GroupBox1);
    DBEdit2->OnExit = [this](Component* s) { DBEdit2Exit(s); };
    b_objeto = busca("b_objeto", 184, 19, GroupBox1, &TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick, DBEdit2);
    DBText1 = texto("DBText1", "DESCRICAO_OBJETO_CUSTO", 212, 20, GroupBox1);
    Label3 = rotulo("Label3", "Empenho", 8, 48, GroupBox1);
    DBEdit3 = campo("DBEdit3", "CODIGO_EMPENHO", 112, 48, 70, GroupBox1);
    DBEdit3->OnExit = [this](Component* s) { DBEdit3Exit(s); };
    b_empenho = busca("b_empenho", 184, 47, GroupBox1, &TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick, DBEdit3);
    DBText2 = texto("DBText2", "DESCRICAO_EMPENHO", 212, 48, GroupBox1);
    L_Conta_Contabil = rotulo("L_Conta_Contabil", "", 112, 76, GroupBox1);
    L_Conta_Contabil->Width = 400;
    rotulo("Label4", "Observaçâo", 8, 186, this);
    DBMemo1 = new DBMemo(this, "DBMemo1", this);
    DBMemo1->SetDataSource(ds);
    DBMemo1->SetDataField("OBSERVACAO");
    DBMemo1->MaxLength = 500;
    Posiciona(DBMemo1, 120, 186, 418, 60);
    Panelhistorico = new Panel(this, "Panelhistorico", this);
    Posiciona(Panelhistorico, 8, 252, 530, 30);
    rotulo("Label5", "Histórico Contábil", 0, 4, Panelhistorico);
    DBEditHistorico = campo("DBEditHistorico", "CODIGO_HISTORICO", 112, 4, 70, Panelhistorico);
    DBEditHistorico->OnExit = [this](Component* s) { DBEditHistoricoExit(s); };
    btn_historico = busca("btn_historico", 184, 3, Panelhistorico, &TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick,
                          DBEditHistorico);
    DBTextHistorico = texto("DBTextHistorico", "DESCRICAO_HISTORICO", 212, 4, Panelhistorico);
    lblDistribuido = rotulo("lblDistribuido", "", 8, 292, this);
    lblDistribuido->Width = 250;
    lblADistribuir = rotulo("lblADistribuir", "", 270, 292, this);
    lblADistribuir->Width = 250;
    // The two MAX columns describe the linked cost object only when the count is 1. With objects
    // 10 "Zeta" and 20 "Alfa" they would give 20 and "Zeta", a pair that does not exist, so
    // verifica_conta_contabil uses them only after testing the count.
    Q_ContaContabil.SQL().AddStrings(
        {"SELECT C.CODIGO_CONTA_CONTABIL, C.CONTA, C.POSSUI_CENTRO_CUSTO,",
         "       (SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X",
         "         WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO,",
         "       (SELECT MAX(X.CODIGO_OBJETO_CUSTO) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X",
         "         WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) CODIGO_OBJETO_CUSTO,",
         "       (SELECT MAX(O.DESCRICAO) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X",
         "          JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = X.CODIGO_OBJETO_CUSTO",
         "         WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) DESCRICAO_OBJETO_CUSTO",
         "  FROM TALVO_FIS.CONTA_CONTABIL C",
         " WHERE C.CONTA = :EMPENHO",
         "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F",
         "        WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"});
    FirstTabField = DBEdit1;
}

// The components are destroyed here, while Q_ContaContabil and the other members of this class
// still exist, because their handlers capture this.
TF_Titulo_Pagar_Detalhe_Custo::~TF_Titulo_Pagar_Detalhe_Custo() { DestroyComponents(); }

Query& TF_Titulo_Pagar_Detalhe_Custo::Linha() { return Titulo.Q_Custo_Titulo_Pagar; }

// True for two or more linked objects; a count of 1 or 0 gives false. It reads whatever account
// was last opened, so call verifica_conta_contabil first for the row's current account.
bool TF_Titulo_Pagar_Detalhe_Custo::PossuiObjetos() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty() &&
           Num(Q_ContaContabil.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant()) > 1;
}

// Callers count on this not returning: after it they go on to write the description of a key that
// was found. The focus therefore has to be moved before the Abort.
void TF_Titulo_Pagar_Detalhe_Custo::Recusa(const char* Mensagem, Control* Campo)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    if (Campo->CanFocus())
        Campo->SetFocus();
    platform::db::Abort();
}

// Loads the ledger account of a commitment code and settles the row's cost object from it. It may
// fill or clear the object, and it leaves the row in edit state, since setting a field needs that.
void TF_Titulo_Pagar_Detalhe_Custo::verifica_conta_contabil(const Variant& Empenho)
{
    Query& linha = Linha();
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName("EMPENHO").SetValue(Empenho);
    Q_ContaContabil.ParamByName("EMPRESA").SetValue(Titulo.Lista.Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_ContaContabil.Open();
    if (linha.State() != DatasetState::Edit && linha.State() != DatasetState::Insert)
        linha.Edit();
    // An account that is not found counts as one without cost centres, so both figures are 0 and
    // the object is cleared and locked below.
    const double centro = Q_ContaContabil.IsEmpty() ? 0 : Num(Q_ContaContabil.FieldByName("POSSUI_CENTRO_CUSTO").AsVariant());
    const double objetos = Q_ContaContabil.IsEmpty() ? 0 : Num(Q_ContaContabil.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant());
    // With cost centre flag 1 and one linked object, that object is filled in and locked. With
    // flag 1 and three objects, the row keeps its value and the user may choose. With flag 0 the
    // object is cleared and locked, whatever the count.
    const bool unico = centro == 1 && objetos == 1;
    if (unico) {
        linha.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(Q_ContaContabil.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant());
        linha.FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(Q_ContaContabil.FieldByName("DESCRICAO_OBJETO_CUSTO").AsVariant());
    } else if (centro == 0) {
        linha.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        linha.FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    }
    // Cost centres free the object, except on a row of origin A, whose fields stay as the opening left them.
    const bool livre = !unico && centro != 0;
    if (livre && linha.FieldByName("ORIGEM").AsString() == "A")
        return;
    // The field is made read-only rather than disabled, so DBEdit2Exit, which stops early on a
    // disabled field, still does its full work. Disabling the button also turns off F3.
    b_objeto->Enabled = livre;
    DBEdit2->ReadOnly = !livre;
}

void TF_Titulo_Pagar_Detalhe_Custo::MostraTotais()
{
    const auto [distribuido, aDistribuir] = Titulo.TotaisCusto();
    lblDistribuido->Caption = "Distribuído: " + distribuido;
    lblADistribuir->Caption = "A Distribuir: " + aDistribuir;
}

// Prepares the form for the row the title form stands on. The base showing runs first, so the
// button and field states set afterwards are the ones that remain.
void TF_Titulo_Pagar_Detalhe_Custo::FormShow(Component* Sender)
{
    Query& linha = Linha();
    const bool devolucao = Titulo.Lista.utiliza_devolucao == 1;
    FirstTabField = DBEdit1;
    TF_DetailGrid2::FormShow(Sender);
    B_Grava->Enabled = Grava1->Enabled = true;
    B_Novo->Enabled = Novo1->Enabled = !devolucao;
    // Read at each showing and before the exit handler called below, which already depends on it.
    plano_contas_unificado = static_cast<int>(Num(U_TALVO::LeConfiguracao("plano_contas_unificado")));
    // A row of origin A keeps its commitment and cost object fixed, while the amount, the note and
    // the history are not touched by this loop.
    const bool livre = linha.FieldByName("ORIGEM").AsString() != "A";
    for (Control* c : std::initializer_list<Control*>{DBEdit3, b_empenho, DBEdit2, b_objeto})
        c->Enabled = livre;
    // A new row has no account to show yet. An existing one goes through the cost object's exit
    // handler, which refreshes the account label even when the field is disabled.
    if (linha.State() == DatasetState::Insert)
        L_Conta_Contabil->Caption = "";
    else
        DBEdit2Exit(DBEdit2);
    // Needed besides the call above, which returns before checking the account when the object is
    // empty or its field is disabled.
    if (linha.State() == DatasetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(linha.FieldByName("CODIGO_EMPENHO").AsVariant());
    // With the unified plan the commitment code is itself the account number, so the field takes
    // that caption and the separate account label is hidden.
    Label3->Caption = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    L_Conta_Contabil->Visible = plano_contas_unificado != 1;
    Panelhistorico->Visible = Num(U_TALVO::PrimeiroValor({"SELECT VALOR_N FROM TALVO_FIS.PARAMETRO_CONTABIL",
                                                          " WHERE NOME = 'p$_visualiza_historico_titulo_pagar'"})) == 1;
    // Stands after the enabling above so that this lock prevails over it. The note and the
    // accounting history are outside the group box and are not in the list, so they keep their
    // state.
    if (Titulo.v_nota_entrada_fechado_) {
        U_TALVO::HabilitaControles(*GroupBox1, false);
        DBEdit1->Enabled = B_Novo->Enabled = B_Grava->Enabled = Novo1->Enabled = Grava1->Enabled = false;
    }
    MostraTotais();
}

// Searches for a commitment or account of the title's company. Cancelling gives null and leaves
// the row as it was.
void TF_Titulo_Pagar_Detalhe_Custo::b_empenhoClick(Component*)
{
    DBEdit3->SetFocus();
    std::string sql = SqlEmpenhos(plano_contas_unificado == 1, false);
    PoeNumero(sql, ":EMPRESA", Titulo.Lista.Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant());
    const Variant codigo = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    Linha().FieldByName("CODIGO_EMPENHO").SetValue(codigo);
    // Writing the field from code does not raise the control's exit event, so the check and the
    // description are run by hand.
    DBEdit3Exit(DBEdit3);
}

// Checks the code in the row and fills its description. With the unified plan the account is
// examined first, which may also change the row's cost object.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit3Exit(Component*)
{
    Query& linha = Linha();
    const Variant empenho = linha.FieldByName("CODIGO_EMPENHO").AsVariant();
    // An empty commitment is let through here so the user can move between fields; B_GravaClick is
    // where it is refused.
    if (!DBEdit3->Enabled || empenho.IsNull() || empenho.AsString().empty())
        return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado)
        verifica_conta_contabil(empenho);
    // Uses the same conditions as the search plus the code, so a typed code is accepted only if
    // the search would have listed it. The first column, the description, is the value returned.
    const Variant descricao = U_TALVO::PrimeiroValor(
        {SqlEmpenhos(unificado, true)},
        {{"EMPRESA", Titulo.Lista.Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant()}, {"CODIGO", empenho}});
    if (descricao.IsNull())
        Recusa(unificado ? "Esta conta contábil pode não estar cadastrada, pode não estar ativa ou não estar marcada como "
                           "visível para o módulo financeiro! Verifique o cadastro de Conta Contábil!"
                         : "Este empenho pode não estar cadastrado ou então não permitido para o usuário, pode não estar "
                           "ativo ou não ser um empenho financeiro! Verifique no cadastro de empenho!",
               DBEdit3);
    linha.FieldByName("DESCRICAO_EMPENHO").SetAsString(Descricao(empenho, descricao));
}

void TF_Titulo_Pagar_Detalhe_Custo::b_objetoClick(Component*)
{
    if (!b_objeto->Enabled)
        return;
    DBEdit2->SetFocus();
    const bool unificado = plano_contas_unificado == 1;
    Query& linha = Linha();
    // Opens the account again, because PossuiObjetos and the CONTA key below read it.
    if (unificado)
        verifica_conta_contabil(linha.FieldByName("CODIGO_EMPENHO").AsVariant());
    const bool porConta = PossuiObjetos();
    std::string sql = SqlObjetos(unificado, porConta, false);
    // EMPRESA and EMPENHO can be replaced without testing the variant, since a parameter absent
    // from the text changes nothing. CONTA is replaced only under porConta, when the account query
    // is known to be open with a row.
    PoeNumero(sql, ":EMPRESA", Titulo.Lista.Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant());
    PoeNumero(sql, ":EMPENHO", linha.FieldByName("CODIGO_EMPENHO").AsVariant());
    if (porConta)
        PoeNumero(sql, ":CONTA", Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant());
    const Variant codigo = F_PesquisaGlobal2->Open(sql, 2, 1, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    linha.FieldByName("CODIGO_OBJETO_CUSTO").SetValue(codigo);
    DBEdit2Exit(DBEdit2);
}

// The ledger account of the row's commitment and cost object, shown under the commitment.
void TF_Titulo_Pagar_Detalhe_Custo::MostraContaContabil()
{
    Query& linha = Linha();
    const Variant conta = U_TALVO::PrimeiroValor(
        {"SELECT C.CONTA || ' - ' || C.DESCRICAO FROM TALVO_FIS.CONTA_CONTABIL C",
         " WHERE C.CONTA = TALVO_FIN.PROCURA_CONTA_EMPENHO(:EMPENHO, :EMPRESA, :OBJETO)"},
        {{"EMPENHO", linha.FieldByName("CODIGO_EMPENHO").AsVariant()},
         {"EMPRESA", Titulo.Lista.Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant()},
         {"OBJETO", linha.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()}});
    // When no account matches, the label is blanked so that it does not keep the account of the
    // previous combination.
    L_Conta_Contabil->Caption = conta.IsNull() ? std::string() : conta.AsString();
}

// Checks the cost object in the row, fills its description and refreshes the account label. An
// empty object ends it without a refusal.
void TF_Titulo_Pagar_Detalhe_Custo::DBEdit2Exit(Component*)
{
    Query& linha = Linha();
    const Variant objeto = linha.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    // On a disabled field the object cannot have been changed here, so it is not checked again and
    // just the label is brought up to date.
    if (!DBEdit2->Enabled) {
        MostraContaContabil();
        return;
    }
    if (objeto.IsNull() || objeto.AsString().empty())
        return;
    const bool unificado = plano_contas_unificado == 1;
    if (unificado)
        verifica_conta_contabil(linha.FieldByName("CODIGO_EMPENHO").AsVariant());
    const bool porConta = unificado && PossuiObjetos();
    // The binds follow the same flags given to SqlObjetos. Unified with several linked objects
    // sends CODIGO and CONTA, unified without them CODIGO alone, and the other plan CODIGO,
    // EMPENHO and EMPRESA.
    Binds binds = {{"CODIGO", objeto}};
    if (porConta)
        binds.push_back({"CONTA", Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()});
    if (!unificado) {
        binds.push_back({"EMPENHO", linha.FieldByName("CODIGO_EMPENHO").AsVariant()});
        binds.push_back({"EMPRESA", Titulo.Lista.Q_TituloPagar.FieldByName("CODIGO_EMPRESA").AsVariant()});
    }
    const Variant descricao = U_TALVO::PrimeiroValor({SqlObjetos(unificado, porConta, true)}, binds);
    if (descricao.IsNull())
        Recusa(unificado ? "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não "
                           "estar ativo ou não pertencer a esta conta contábil! Verifique no cadastro de Conta Contábil!"
                         : "Este objeto de custo pode não estar cadastrado ou então não permitido para o usuário, pode não "
                           "estar ativo ou não pertencer a este empenho! Verifique no cadastro de empenho!",
               DBEdit2);
    linha.FieldByName("DESCRICAO_OBJETO_CUSTO").SetAsString(descricao.AsString());
    MostraContaContabil();
}

void TF_Titulo_Pagar_Detalhe_Custo::btn_historicoClick(Component*)
{
    DBEditHistorico->SetFocus();
    // Here the code is the first column and the second argument is 1, while the other two searches
    // list the code second and pass 2. Reordering the columns means changing these numbers too.
    const Variant codigo = F_PesquisaGlobal2->Open(
        "SELECT CODIGO_HISTORICO \"Código\", DESCRICAO \"Descrição\" FROM TALVO_FIS.HISTORICO ORDER BY DESCRICAO", 1, 2, 3,
        pgWordSearch);
    if (codigo.IsNull())
        return;
    Query& linha = Linha();
    linha.FieldByName("CODIGO_HISTORICO").SetValue(codigo);
    // The search returns the code, so the id that the row also holds is looked up from it.
    linha.FieldByName("ID_HISTORICO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIS.HISTORICO", "ID_HISTORICO", "CODIGO_HISTORICO", "", codigo));
    DBEditHistoricoExit(DBEditHistorico);
}

// A null code gives a null description, which wipes the text of the earlier one. The state test
// matters because leaving the field on a row that is merely being browsed must not write to it.
void TF_Titulo_Pagar_Detalhe_Custo::DBEditHistoricoExit(Component*)
{
    Query& linha = Linha();
    const Variant codigo = linha.FieldByName("CODIGO_HISTORICO").AsVariant();
    const Variant descricao = codigo.IsNull() ? Variant::Null()
                                              : U_TALVO::RetornaCampo("TALVO_FIS.HISTORICO", "DESCRICAO",
                                                                      "CODIGO_HISTORICO", "", codigo);
    if (linha.State() == DatasetState::Edit || linha.State() == DatasetState::Insert)
        linha.FieldByName("DESCRICAO_HISTORICO").SetValue(descricao);
}

// Refuses a row without a commitment, then leaves the ordinary case to the base form. With
// utiliza_devolucao at 1 it saves the row itself and closes.
void TF_Titulo_Pagar_Detalhe_Custo::B_GravaClick(Component* Sender)
{
    Query& linha = Linha();
    if (linha.FieldByName("CODIGO_EMPENHO").IsNull()) {
        MessageDlg(kEmpenhoVazio, MsgDlgType::Information, mbOK);
        if (DBEdit3->CanFocus())
            DBEdit3->SetFocus();
        platform::db::Abort();
    }
    if (Titulo.Lista.utiliza_devolucao != 1) {
        TF_DetailGrid2::B_GravaClick(Sender);
        return;
    }
    ExecutaOnExit();
    // Post moves the row into the update cache, ApplyUpdates sends it to the database and
    // CommitUpdates empties the cache, so the order is fixed.
    try {
        linha.Post();
        linha.ApplyUpdates();
        linha.CommitUpdates();
    } catch (...) {
        // If the failure came after the Post, the row is back in browse state, so it is reopened
        // for correction. If the Post itself failed, the row is still being edited and is left
        // alone. Rethrowing keeps Close from being reached.
        if (linha.State() == DatasetState::Browse && !linha.IsEmpty())
            linha.Edit();
        throw;
    }
    Close();
}

// With utiliza_devolucao at 1 it asks about unsaved changes itself instead of leaving that to the
// base form. After a successful B_GravaClick the cache has been emptied, so pending updates no
// longer raise the question.
void TF_Titulo_Pagar_Detalhe_Custo::FormClose(Component* Sender, CloseAction& Action)
{
    Query& linha = Linha();
    if (Titulo.Lista.utiliza_devolucao != 1) {
        TF_DetailGrid2::FormClose(Sender, Action);
    } else if (linha.CachedUpdates() && (linha.UpdatesPending() || U_TALVO::RegistroAlterado(&linha)) &&
               MessageDlg(C_DetailGrid2::kPerguntaGravar, MsgDlgType::Confirmation, mbYesNo) == mrYes) {
        // Updates are applied from the cache, so a row still being edited must be posted first or
        // its changes would be left out.
        if (linha.State() == DatasetState::Edit || linha.State() == DatasetState::Insert)
            linha.Post();
        linha.ApplyUpdates();
    }
    // The title form's total is reloaded only when the form is really closing; an Action of None
    // means it stays open.
    if (Action != CloseAction::None)
        Titulo.ReabreTotalCusto();
}
