/*
 * Edits one row of an invoice's financial distribution: value, commitment, cost object and
 * account. With a unified chart of accounts the commitment field holds the account itself and the
 * separate account panel is hidden; otherwise the account is looked up from the commitment and
 * cost object. The search buttons write the chosen code into the row and then call the field's
 * exit handler, so picked and typed codes pass the same checks. Those handlers do nothing until
 * FormShow has set vchecaFormShow. The old_conta and new_conta pair tells whether the commitment
 * changed, and so whether dependent fields may be overwritten.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Custo_Novo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Custo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Custo_Novo;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::text::Variant;

namespace {

using Binds = std::vector<std::pair<std::string, Variant>>;

// Null, unset and empty text all count as 0, so a missing code and a code of 0 compare as equal.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() || v.AsString().empty() ? 0 : v.AsFloat(); }

bool Vazio(const Variant& v) { return v.IsNull() || v.IsEmpty() || v.AsString().empty(); }

// The condition uses EMPRESA twice and expects the account table under the alias C, so any
// statement that embeds it must keep that alias and bind that name.
const char* const kDaEmpresa = "(C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA"
                               " FROM TALVO_FIS.FILIAL FI WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))";

// The search's accounts fit the invoice's reference kind.
std::string Referenciada()
{
    // The lines are joined as they come, so they must carry their own AND and spacing to fit
    // behind the company condition.
    std::string r;
    for (const auto& linha : U_Nota_Entrada_Detalhe_Novo::RestricaoReferencia("C.CODIGO_CONTA_CONTABIL", true))
        r += linha;
    return r;
}

// Active leaf accounts of the company or of the company it is a branch of.
std::string SqlContas(bool Filtro)
{
    // Filtro turns the search list into a check of one account. The check needs CONTA and leaves
    // out the reference rule; the list applies that rule and needs the parameters that go with it.
    return std::string("SELECT C.CONTA \"Conta\", C.CLASSIFICACAO \"Classificação\", C.DESCRICAO \"Descrição\","
                       "       C.CODIGO_CONTA_CONTABIL"
                       "  FROM TALVO_FIS.CONTA_CONTABIL C"
                       " WHERE NVL(C.ATIVA, 0) = 1"
                       "   AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0"
                       "   AND ") +
           kDaEmpresa + (Filtro ? " AND C.CONTA = :CONTA" : Referenciada()) + " ORDER BY C.CLASSIFICACAO";
}

// The account of a commitment: its own, else that of its link to the company and cost object, else the
// account numbered as the commitment; Referenciada keeps only the accounts that fit the invoice's reference kind.
std::string SqlContaDoEmpenho(bool Referenciada)
{
    // ORDEM ranks the three sources, and the caller takes just the first row, so the sort at the
    // end is what makes the commitment's own account win. The second source applies only when the
    // commitment has no account of its own. The third treats the commitment code as an account
    // number: commitment 4101 finds account 4101.
    std::string sql = std::string("SELECT X.CONTA FROM (") +
                      "SELECT 1 ORDEM, C.CONTA, C.CODIGO_CONTA_CONTABIL FROM TALVO_GER.EMPENHO E"
                      "  JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CODIGO_CONTA_CONTABIL = E.CODIGO_CONTA_CONTABIL"
                      " WHERE E.CODIGO_EMPENHO = :EMPENHO"
                      " UNION ALL "
                      "SELECT 2 ORDEM, EC.CONTA, (SELECT MIN(C.CODIGO_CONTA_CONTABIL) FROM TALVO_FIS.CONTA_CONTABIL C"
                      " WHERE C.CONTA = EC.CONTA AND " +
                      kDaEmpresa +
                      ") CODIGO_CONTA_CONTABIL FROM TALVO_GER.EMPENHO_CONTA EC"
                      "  JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO"
                      " WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA"
                      "   AND EC.CODIGO_OBJETO_CUSTO = :OBJETO AND E.CODIGO_CONTA_CONTABIL IS NULL AND EC.CONTA IS NOT NULL"
                      " UNION ALL "
                      "SELECT 3 ORDEM, C.CONTA, C.CODIGO_CONTA_CONTABIL FROM TALVO_FIS.CONTA_CONTABIL C"
                      " WHERE C.CONTA = :EMPENHO AND " +
                      kDaEmpresa + ") X WHERE 1 = 1";
    // The rule is applied outside the union, so an account that doesn't fit is dropped and the
    // next source can take its place.
    if (Referenciada)
        for (const auto& linha : U_Nota_Entrada_Detalhe_Novo::RestricaoReferencia("X.CODIGO_CONTA_CONTABIL", true))
            sql += linha;
    return sql + " ORDER BY X.ORDEM";
}

// The activity of a cost object the user may use, linked to the account (by account) or to the commitment and
// company (otherwise); Null when there is none.
std::string SqlObjetoDoUsuario(bool Unificado, bool PorConta)
{
    // The join on the database user limits the result to objects assigned to the person logged in.
    // No row means not permitted, while a row with 0 means permitted but inactive, and DBEdit1Exit
    // gives each its own message.
    std::string sql = "SELECT NVL(O.ATIVO, 0) FROM TALVO_GER.OBJETO_CUSTO O"
                      "  JOIN TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
                      "  JOIN TALVO_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO"
                      "   AND FU.USERNAME = USER"
                      " WHERE O.CODIGO_OBJETO_CUSTO = :CODIGO";
    // With the unified chart but no link by account, neither condition is added and only the
    // user's permission counts. CONTA, or EMPENHO and EMPRESA, must be bound only when their
    // condition is present.
    if (Unificado && PorConta)
        sql += "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT X.CODIGO_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X"
               "  WHERE X.CODIGO_CONTA_CONTABIL = :CONTA)";
    if (!Unificado)
        sql += "   AND O.CODIGO_OBJETO_CUSTO IN (SELECT EC.CODIGO_OBJETO_CUSTO FROM TALVO_GER.EMPENHO_CONTA EC"
               "  WHERE EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)";
    return sql;
}

// Creates a label with its bound field 16 pixels below. The label is named lbl plus the field's
// name, which the constructor relies on to find the caption it keeps for later.
DBEdit* Campo(Form& Dono, Control* Pai, const char* Nome, const char* Legenda, const char* CampoCusto,
              platform::db::DataSource& Fonte, int Topo)
{
    auto* rotulo = new Label(&Dono, std::string("lbl") + Nome, Pai);
    rotulo->Caption = Legenda;
    rotulo->Left = 8;
    rotulo->Top = Topo;
    rotulo->Width = 150;
    rotulo->Height = 13;
    auto* edit = new DBEdit(&Dono, Nome, Pai);
    edit->Left = 8;
    edit->Top = Topo + 16;
    edit->Width = 100;
    edit->Height = 21;
    edit->SetDataSource(&Fonte);
    edit->SetDataField(CampoCusto);
    return edit;
}

DBText* Texto(Form& Dono, Control* Pai, const char* Nome, const char* CampoFonte, platform::db::DataSource& Fonte,
              int Esquerda, int Topo)
{
    auto* texto = new DBText(&Dono, Nome, Pai);
    texto->Left = Esquerda;
    texto->Top = Topo;
    texto->Width = 300;
    texto->Height = 13;
    texto->SetDataSource(&Fonte);
    texto->SetDataField(CampoFonte);
    return texto;
}

}

TF_Nota_Entrada_Detalhe_Custo_Novo::TF_Nota_Entrada_Detalhe_Custo_Novo(Component* AOwner,
                                                                       platform::db::DataSource& Distribuicao,
                                                                       platform::db::DataSource& Totais, Dataset& Nota,
                                                                       const platform::db::Query& ContaContabil)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Custo_Novo"), Nota_(Nota)
{
    // Only the SQL text is taken over, so this form opens and closes its own query without
    // disturbing the caller's.
    Q_ContaContabil.SQL().SetText(ContaContabil.SQL().Text());
    Caption = "Detalhes Distribuição Financeira";
    Width = 540;
    Height = 360;
    auto* painel = new Panel(this, "pnCusto", this);
    painel->Align = AlignMode::Client;
    pnValor = new Panel(this, "pnValor", painel);
    pnValor->Width = 520;
    pnValor->Height = 44;
    DBEdit4 = Campo(*this, pnValor, "DBEdit4", "Valor", "VALOR", Distribuicao, 4);
    GroupBox1 = new GroupBox(this, "GroupBox1", painel);
    GroupBox1->Caption = "Destino";
    GroupBox1->Top = 48;
    GroupBox1->Width = 520;
    GroupBox1->Height = 150;
    using U_Nota_Entrada_Detalhe_Novo::BotaoPesquisa;
    DBEdit2 = Campo(*this, GroupBox1, "DBEdit2", "Empenho", "CODIGO_EMPENHO", Distribuicao, 16);
    // FormShow changes this caption between commitment and account, so the label made inside Campo
    // is fetched by name.
    lblEmpenho = static_cast<Label*>(FindComponent("lblDBEdit2"));
    b_empenho = BotaoPesquisa(*this, "b_empenho", DBEdit2, [this] { b_empenhoClick(b_empenho); });
    DBTextEmpenho = Texto(*this, GroupBox1, "DBTextEmpenho", "DESCRICAO_EMPENHO", Distribuicao, 140, 36);
    DBEdit1 = Campo(*this, GroupBox1, "DBEdit1", "Objeto Custo", "CODIGO_OBJETO_CUSTO", Distribuicao, 58);
    b_ObjetoCusto = BotaoPesquisa(*this, "b_ObjetoCusto", DBEdit1, [this] { b_ObjetoCustoClick(b_ObjetoCusto); });
    DBTextObjetoCusto = Texto(*this, GroupBox1, "DBTextObjetoCusto", "DESCRICAO_OBJETO_CUSTO", Distribuicao, 140, 78);
    pnContaContabil = new Panel(this, "pnContaContabil", GroupBox1);
    pnContaContabil->Left = 2;
    pnContaContabil->Top = 100;
    pnContaContabil->Width = 510;
    pnContaContabil->Height = 44;
    DBEdit3 = Campo(*this, pnContaContabil, "DBEdit3", "Conta Contábil", "CONTA", Distribuicao, 0);
    b_ContaContabil = BotaoPesquisa(*this, "b_ContaContabil", DBEdit3, [this] { b_ContaContabilClick(b_ContaContabil); });
    DBTextContaContabil = Texto(*this, pnContaContabil, "DBTextContaContabil", "DESCRICAO_CONTA_CONTABIL", Distribuicao,
                                140, 20);
    auto* distribuido = new Label(this, "lblDistribuido", painel);
    distribuido->Caption = "Distribuído R$ ";
    distribuido->Left = 8;
    distribuido->Top = 210;
    distribuido->Width = 90;
    distribuido->Height = 13;
    DBTextDistribuido = Texto(*this, painel, "DBTextDistribuido", "VALOR_DISTRIBUIDO", Totais, 100, 210);
    DBTextDistribuido->Width = 140;
    auto* aDistribuir = new Label(this, "lblADistribuir", painel);
    aDistribuir->Caption = "A Distribuir R$ ";
    aDistribuir->Left = 250;
    aDistribuir->Top = 210;
    aDistribuir->Width = 90;
    aDistribuir->Height = 13;
    DBTextADistribuir = Texto(*this, painel, "DBTextADistribuir", "A_DISTRIBUIR", Totais, 340, 210);
    DBTextADistribuir->Width = 140;
    FirstTabField = DBEdit4;
    // The handlers are attached last, once the controls they use exist.
    DBEdit2->OnEnter = [this](Component* s) { DBEdit2Enter(s); };
    DBEdit2->OnExit = [this](Component* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    DBEdit3->OnExit = [this](Component* s) { DBEdit3Exit(s); };
}

TF_Nota_Entrada_Detalhe_Custo_Novo::~TF_Nota_Entrada_Detalhe_Custo_Novo() { DestroyComponents(); }

Variant TF_Nota_Entrada_Detalhe_Custo_Novo::Empresa() const { return Nota_.FieldByName("CODIGO_EMPRESA").AsVariant(); }

// True for situations C, F and R. In these verifica_conta_contabil leaves the row alone, and
// FormShow doesn't enable the panels.
bool TF_Nota_Entrada_Detalhe_Custo_Novo::NotaBloqueada() const
{
    const std::string situacao = Nota_.FieldByName("SITUACAO").AsString();
    return situacao == "C" || situacao == "F" || situacao == "R";
}

// A new row always counts as changed. A row being edited does so only when the code on leaving the
// field differs from the one noted on entering it, which protects a stored cost object from being
// replaced by merely passing through.
bool TF_Nota_Entrada_Detalhe_Custo_Novo::EmpenhoMudou() const
{
    return MainTable->State() == DatasetState::Insert ||
           (MainTable->State() == DatasetState::Edit && old_conta != new_conta);
}

// True when the account found last has more than one cost object; only then is the object search
// narrowed to the account. It reads the open result of Q_ContaContabil, so verifica_conta_contabil
// must run first.
bool TF_Nota_Entrada_Detalhe_Custo_Novo::ObjetosDaConta() const
{
    return Q_ContaContabil.Active() && !Q_ContaContabil.IsEmpty() &&
           Num(Q_ContaContabil.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant()) > 1;
}

// Shows the message, returns to the field and breaks off. Callers have no return after it and rely
// on Abort leaving by exception; otherwise they would go on to store the refused value.
void TF_Nota_Entrada_Detalhe_Custo_Novo::Recusa(const char* Mensagem, Control* Campo)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    if (Campo->CanFocus())
        Campo->SetFocus();
    platform::db::Abort();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::FormShow(Component* Sender)
{
    FirstTabField = DBEdit4;
    v_ConsultaConta = SqlContaDoEmpenho(false);
    // Both start out equal, so opening a stored row doesn't count as a change of commitment.
    new_conta = old_conta = Num(MainTable->FieldByName("CODIGO_EMPENHO").AsVariant());
    if (!NotaBloqueada()) {
        U_TALVO::HabilitaControles(*pnValor, true);
        U_TALVO::HabilitaControles(*GroupBox1, true);
    }
    // The first focus change happens while the flag is still false, so exit handlers it may set
    // off do nothing.
    if (!vchecaFormShow) {
        if (DBEdit4->CanFocus())
            DBEdit4->SetFocus();
        vchecaFormShow = true;
    }
    TF_DetailGrid2::FormShow(Sender);
    // A missing setting reads as 0.
    plano_contas_unificado = static_cast<int>(Num(U_TALVO::LeConfiguracao("PLANO_CONTAS_UNIFICADO")));
    // For a stored row this loads the account and sets whether the cost object can be edited.
    if (MainTable->State() == DatasetState::Edit && Unificado())
        verifica_conta_contabil(MainTable->FieldByName("CODIGO_EMPENHO").AsVariant());
    // The unified chart reuses the commitment field for the account, so its caption changes and
    // the account panel is not needed.
    lblEmpenho->Caption = Unificado() ? "Conta Contábil" : "Empenho";
    pnContaContabil->Visible = !Unificado();
    // A closed invoice's distribution is only shown.
    const bool fechada = Nota_.FieldByName("SITUACAO").AsString() == "F";
    if (fechada) {
        U_TALVO::HabilitaControles(*pnValor, false);
        U_TALVO::HabilitaControles(*GroupBox1, false);
    }
    // Button and menu item are switched together, so neither remains as a way around the other.
    B_Novo->Enabled = Novo1->Enabled = !fechada;
    B_Grava->Enabled = Grava1->Enabled = !fechada;
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::AbreContaContabil(const Variant& Empenho)
{
    // The query is closed first so that the new parameters take effect with a fresh result.
    Q_ContaContabil.Close();
    Q_ContaContabil.ParamByName("CODIGO_EMPENHO").SetValue(Empenho);
    Q_ContaContabil.ParamByName("CODIGO_EMPRESA").SetValue(Empresa());
    Q_ContaContabil.Open();
}

// Loads the account behind the commitment and adjusts the cost object to it. One cost centre with
// one object is filled in and locked; with no cost centre the object is cleared and locked; in
// other cases the user chooses. One centre with three objects, for example, gives unico false and
// livre true, so the field opens.
void TF_Nota_Entrada_Detalhe_Custo_Novo::verifica_conta_contabil(const Variant& Empenho)
{
    AbreContaContabil(Empenho);
    // For a locked invoice the query is still opened, since other methods read it, but neither the
    // row nor the controls change.
    if (NotaBloqueada())
        return;
    const bool mudou = EmpenhoMudou();
    // In the unified chart the commitment code is the account number.
    if (mudou)
        MainTable->FieldByName("CONTA").SetValue(Empenho);
    // An account that isn't found counts as having no cost centre, so a change to it clears the
    // object and locks the field.
    const bool achou = !Q_ContaContabil.IsEmpty();
    const double centro = achou ? Num(Q_ContaContabil.FieldByName("POSSUI_CENTRO_CUSTO").AsVariant()) : 0;
    const double objetos = achou ? Num(Q_ContaContabil.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant()) : 0;
    const bool unico = centro == 1 && objetos == 1;
    if (mudou && unico) {
        MainTable->FieldByName("CODIGO_OBJETO_CUSTO")
            .SetValue(Q_ContaContabil.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant());
        MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(Q_ContaContabil.FieldByName("DESCRICAO").AsVariant());
    } else if (mudou && centro == 0) {
        MainTable->FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
    }
    // The lock is set even when nothing changed, because it depends on the account and not on the
    // edit.
    const bool livre = !unico && centro != 0;
    b_ObjetoCusto->Enabled = livre;
    DBEdit1->ReadOnly = !livre;
}

// The commitments the row may take; with the unified chart their accounts must also fit the invoice's reference
// kind.
std::string TF_Nota_Entrada_Detalhe_Custo_Novo::SqlEmpenhos(bool Filtro) const
{
    // The extra lines bring parameters of their own, which ParametrosEmpenho supplies under the
    // same condition. The two methods must change together.
    std::string sql = U_Titulo_Pagar_Detalhe_Custo::SqlEmpenhos(Unificado(), Filtro);
    if (Unificado())
        for (const auto& linha : U_Nota_Entrada_Detalhe_Novo::ContaFolhaPorReferencia())
            sql += linha;
    return sql;
}

// Completes the caller's parameters for SqlEmpenhos: the reference set with the unified chart,
// otherwise just the company.
Binds TF_Nota_Entrada_Detalhe_Custo_Novo::ParametrosEmpenho(Binds Parametros) const
{
    if (Unificado())
        return U_Nota_Entrada_Detalhe_Novo::ParametrosReferencia(Nota_, std::move(Parametros));
    Parametros.push_back({"EMPRESA", Empresa()});
    return Parametros;
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Enter(Component*)
{
    // Notes the code before the user edits it, for the comparison in EmpenhoMudou.
    old_conta = Num(MainTable->FieldByName("CODIGO_EMPENHO").AsVariant());
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_empenhoClick(Component*)
{
    // Moving the focus here first lets the enter handler note the old code before the search
    // replaces it.
    if (DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    const Variant codigo = F_PesquisaGlobal2->Open(SqlEmpenhos(false), ParametrosEmpenho({}), 2, 1, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    MainTable->FieldByName("CODIGO_EMPENHO").SetValue(codigo);
    // Writing to the row doesn't trigger the exit handler, so it is called directly to check the
    // code and fill in what depends on it.
    DBEdit2Exit(DBEdit2);
}

// Finds the account for the commitment and cost object. If the invoice has related documents, only
// accounts that fit its reference kind qualify. When none is found the row keeps the account it
// has.
void TF_Nota_Entrada_Detalhe_Custo_Novo::ProcuraConta()
{
    // The callback is optional; without one the invoice is treated as having no related documents.
    const bool referenciada = ListaDocumentosRelacionados && ListaDocumentosRelacionados();
    const Binds binds = {{"EMPENHO", MainTable->FieldByName("CODIGO_EMPENHO").AsVariant()},
                         {"OBJETO", MainTable->FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()}};
    const Variant conta =
        referenciada ? U_TALVO::PrimeiroValor({SqlContaDoEmpenho(true)}, U_Nota_Entrada_Detalhe_Novo::ParametrosReferencia(Nota_, binds))
                     : U_TALVO::PrimeiroValor({v_ConsultaConta}, {binds[0], binds[1], {"EMPRESA", Empresa()}});
    if (conta.IsNull())
        return;
    MainTable->FieldByName("CONTA").SetValue(conta);
    // The exit handler checks the account and adds its code and description.
    DBEdit3Exit(DBEdit3);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit2Exit(Component*)
{
    if (!vchecaFormShow || !C_DetailGrid2::EmEdicao(MainTable))
        return;
    const Variant empenho = MainTable->FieldByName("CODIGO_EMPENHO").AsVariant();
    // Must be set before verifica_conta_contabil, which compares it with old_conta.
    new_conta = Num(empenho);
    if (Vazio(empenho) || !DBEdit1->Enabled)
        return;
    if (Unificado())
        verifica_conta_contabil(empenho);
    else
        ProcuraConta();
    // One query both checks the code and fetches its description; Null means that this invoice
    // can't take the commitment.
    const Variant descricao = U_TALVO::PrimeiroValor({SqlEmpenhos(true)}, ParametrosEmpenho({{"CODIGO", empenho}}));
    if (descricao.IsNull())
        Recusa(Unificado() ? kContaEmpenhoInvalida : kEmpenhoInvalido, DBEdit2);
    MainTable->FieldByName("DESCRICAO_EMPENHO").SetValue(descricao);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ObjetoCustoClick(Component*)
{
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    const Variant empenho = MainTable->FieldByName("CODIGO_EMPENHO").AsVariant();
    // Refreshes Q_ContaContabil for the current commitment, because ObjetosDaConta and the CONTA
    // parameter read from it.
    if (Unificado())
        verifica_conta_contabil(empenho);
    const bool porConta = Unificado() && ObjetosDaConta();
    Binds binds;
    if (porConta)
        binds.push_back({"CONTA", Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()});
    if (!Unificado())
        binds.insert(binds.end(), {{"EMPENHO", empenho}, {"EMPRESA", Empresa()}});
    // The same two flags that chose the parameters build the statement, which keeps names and
    // values in step.
    const Variant codigo = F_PesquisaGlobal2->Open(U_Titulo_Pagar_Detalhe_Custo::SqlObjetos(Unificado(), porConta, false),
                                                   binds, 2, 1, 1, pgWordSearch);
    if (codigo.IsNull())
        return;
    MainTable->FieldByName("CODIGO_OBJETO_CUSTO").SetValue(codigo);
    DBEdit1Exit(DBEdit1);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit1Exit(Component*)
{
    const Variant objeto = MainTable->FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    // An empty code is accepted here and leaves the description as it stands.
    if (!vchecaFormShow || !C_DetailGrid2::EmEdicao(MainTable) || Vazio(objeto) || !DBEdit1->Enabled)
        return;
    const Variant empenho = MainTable->FieldByName("CODIGO_EMPENHO").AsVariant();
    if (Unificado())
        verifica_conta_contabil(empenho);
    const bool porConta = Unificado() && ObjetosDaConta();
    Binds binds = {{"CODIGO", objeto}};
    if (porConta)
        binds.push_back({"CONTA", Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()});
    if (!Unificado())
        binds.insert(binds.end(), {{"EMPENHO", empenho}, {"EMPRESA", Empresa()}});
    const Variant ativo = U_TALVO::PrimeiroValor({SqlObjetoDoUsuario(Unificado(), porConta)}, binds);
    if (ativo.IsNull())
        Recusa(kObjetoNaoPermitido, DBEdit1);
    if (Num(ativo) != 1)
        Recusa(kObjetoInativo, DBEdit1);
    MainTable->FieldByName("DESCRICAO_OBJETO_CUSTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", objeto));
    // The account may depend on the pair of commitment and object, so it is looked up again once
    // the object is known to be valid.
    if (!Unificado())
        ProcuraConta();
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::b_ContaContabilClick(Component*)
{
    if (DBEdit3->CanFocus())
        DBEdit3->SetFocus();
    // The list is already limited to active accounts without children that fit the invoice's
    // reference kind.
    const Variant conta = F_PesquisaGlobal2->Open(SqlContas(false), U_Nota_Entrada_Detalhe_Novo::ParametrosReferencia(Nota_, {}),
                                                  1, 3, 1, pgWordSearch);
    if (conta.IsNull())
        return;
    MainTable->FieldByName("CONTA").SetValue(conta);
    DBEdit3Exit(DBEdit3);
}

void TF_Nota_Entrada_Detalhe_Custo_Novo::DBEdit3Exit(Component*)
{
    const Variant conta = MainTable->FieldByName("CONTA").AsVariant();
    if (!vchecaFormShow || !C_DetailGrid2::EmEdicao(MainTable) || Vazio(conta))
        return;
    auto q = std::make_unique<platform::db::Query>(nullptr, "", "Data_Base");
    // Uses the exact match form, so a typed account must be active, have no children and belong to
    // the company or the one it is a branch of. The reference rule is not part of this check.
    q->SQL().Add(SqlContas(true));
    q->ParamByName("EMPRESA").SetValue(Empresa());
    q->ParamByName("CONTA").SetValue(conta);
    q->Open();
    if (q->IsEmpty())
        Recusa(kContaInativa, DBEdit3);
    // The row keeps the internal code next to the visible number; if several accounts share the
    // number, the first by classification is taken.
    MainTable->FieldByName("CODIGO_CONTA_CONTABIL").SetValue(q->FieldByName("CODIGO_CONTA_CONTABIL").AsVariant());
    // This name is the column alias given in SqlContas, so the two must be changed together.
    MainTable->FieldByName("DESCRICAO_CONTA_CONTABIL").SetValue(q->FieldByName("Descrição").AsVariant());
}
