// The record form's header: which fields may change, the code searches and their exits.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <initializer_list>

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Null and empty both count as 0, so the rules below can test a flag or code with one comparison
// and a missing value takes the "not set" side.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }
// Null becomes an empty string, so a lookup that finds nothing simply fails comparisons such as
// the ones with "1" or "CO".
std::string Texto(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

// An editable field shows the window colour, a locked one the given colour.
void Edita(DBEdit* Edit, bool Editavel, TColor Travado = clBtnFace)
{
    // Only ReadOnly and the colour change here. Enabled is a separate switch, and a rule that
    // wants both has to set both; the search button beside the edit is not touched either.
    Edit->ReadOnly = !Editavel;
    Edit->Color = Editavel ? clWindow : Travado;
}

// Takes edits and buttons together, since a field and its search button usually open and close as
// a pair. Colour and ReadOnly stay as they were.
void Habilita(std::initializer_list<Control*> Controles, bool Habilitado)
{
    for (Control* c : Controles)
        c->Enabled = Habilitado;
}

// Ends a field check with a message and does not return to its caller: the checks that follow a
// call count on that, as in DBEdit3Exit, which reads the record right after refusing a missing
// one.
void Refusa(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    // Focus has to move before Abort, because nothing after Abort runs. An edit that is hidden or
    // cannot take the focus is skipped, and the refusal still goes through.
    if (Foco->Showing() && Foco->CanFocus())
        Foco->SetFocus();
    platform::db::Abort();
}

// Guards the writes made by the exits: leaving a field also happens while the title is only being
// browsed, when its fields must not be set.
bool Editando(const Query& q) { return q.State() == DatasetState::Edit || q.State() == DatasetState::Insert; }

}

// True only for exactly 1: a missing or empty setting reads as 0, and a value such as 2 also gives
// false.
bool TF_Titulo_Receber_Novo_Detalhe::ConfigUm(const char* Coluna) { return Num(U_TALVO::LeConfiguracao(Coluna)) == 1; }

// Builds the search buttons at run time, placed from the edits they serve, and ties each to the
// column it fills and the exit that completes the choice. It must run before any rule that enables
// or hides one of these buttons, since the pointers are set here.
void TF_Titulo_Receber_Novo_Detalhe::CriaPesquisas()
{
    // The references captured by this helper are used only while CriaPesquisas runs. The handlers
    // it installs live longer, so they hold copies of the click function and of the button
    // pointer.
    auto botao = [&](const char* nome, DBEdit* edit, std::function<void()> clique) {
        auto* b = new SpeedButton(this, nome, edit->Parent());
        b->Caption = "...";
        // The button sits 2 pixels to the right of its edit: an edit at Left 100 with Width 60
        // puts it at 162. Moving or resizing the edit later does not move the button.
        b->Left = edit->Left + edit->Width + 2;
        b->Top = edit->Top;
        b->Width = 22;
        b->Height = 21;
        b->OnClick = [clique](Component*) { clique(); };
        edit->OnKeyDown = [b](Component*, int& Key, ShiftState) {
            // F3 follows the button's Enabled, not the edit's ReadOnly. To keep a locked field
            // from being filled through the search, its button must be disabled as well.
            if (Key == VK_F3 && b->Enabled)
                b->Click();
        };
        return b;
    };
    using Self = TF_Titulo_Receber_Novo_Detalhe;
    // Shared by both company searches and copied into their handlers, which outlive this local.
    // The permission test limits the list to companies the database function answers 1 for.
    const std::vector<std::string> empresas = {
        "SELECT RAZAO_SOCIAL \"Empresa\", CODIGO_EMPRESA \"Código\" FROM TALVO_FIS.EMPRESA",
        " WHERE RAZAO_SOCIAL LIKE :WordSearch AND TALVO.PERMISSAO_EMPRESA(CODIGO_EMPRESA) = 1"};
    b_Local = botao("b_Local", DBE_Empresa_Local, [this, empresas] {
        Pesquisa(DBE_Empresa_Local, "CODIGO_EMPRESA_LOCAL", empresas, 2, true, &Self::DBEdit11Exit);
    });
    b_empresa = botao("b_empresa", DBE_Empresa, [this, empresas] {
        Pesquisa(DBE_Empresa, "CODIGO_EMPRESA", empresas, 2, true, &Self::DBEdit30Exit);
    });
    B_Especie = botao("B_Especie", DBE_Especie, [this] {
        // The 2 is the result column counted from 1: description first, code second. The flag is
        // false because this text has no :WordSearch; in these searches the flag and the parameter
        // go together.
        Pesquisa(DBE_Especie, "CODIGO_ESPECIE",
                 {"SELECT DESCRICAO \"Descrição\", CODIGO_ESPECIE \"Código\" FROM TALVO_FIN.ESPECIE_TITULO",
                  " ORDER BY DESCRICAO"},
                 2, false, &Self::DBEdit12Exit);
    });
    b_cliente = botao("b_cliente", DBE_Cliente, [this] {
        Pesquisa(DBE_Cliente, "CODIGO_CLIENTE",
                 {"SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\", C.CGC \"CGC\"",
                  "  FROM TALVO_FIN.CLIENTE C JOIN TALVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE",
                  " WHERE C.RAZAO_SOCIAL LIKE :WordSearch"},
                 2, true, &Self::DBEdit2Exit);
    });
    b_emitente = botao("b_emitente", DBE_Emitente, [this] {
        Pesquisa(DBE_Emitente, "CODIGO_CLIENTE_EMITENTE",
                 {"SELECT C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\"",
                  "  FROM TALVO_FIN.CLIENTE C JOIN TALVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE",
                  " WHERE C.RAZAO_SOCIAL LIKE :WordSearch"},
                 2, true, &Self::DBEdit14Exit);
    });
    b_representante = botao("b_representante", DBE_Representante, [this] {
        Pesquisa(DBE_Representante, "CODIGO_REPRESENTANTE", SqlRepresentante(), 2, true, &Self::DBEdit16Exit);
    });
    b_empenho = botao("b_empenho", DBE_Empenho,
                      [this] { Pesquisa(DBE_Empenho, "CODIGO_EMPENHO", SqlEmpenho(), 2, true, &Self::DBEdit3Exit); });
    b_objeto_custo = botao("b_objeto_custo", DBE_Objeto_Custo, [this] { PesquisaObjetoCusto(); });
    b_Especie_Cobranca = botao("b_Especie_Cobranca", DBE_Especie_Cobranca, [this] {
        // Here the code is the first column of the SELECT, so the result column is 1, not 2.
        // Swapping the columns means changing this number too.
        Pesquisa(DBE_Especie_Cobranca, "ID_ESPECIE_COBRANCA",
                 {"SELECT ID_ESPECIE_COBRANCA \"Código\", DESCRICAO \"Descrição\" FROM TALVO_FIN.ESPECIE_COBRANCA",
                  " WHERE DESCRICAO LIKE :WordSearch"},
                 1, true, &Self::DBEdit8Exit);
    });
    b_banco = botao("b_banco", DBE_Banco, [this] { b_bancoClick(b_banco); });
    b_conta_corrente = botao("b_conta_corrente", DBE_Conta, [this] { b_conta_correnteClick(b_conta_corrente); });
    b_indice = botao("b_indice", DBE_Indice, [this] {
        Pesquisa(DBE_Indice, "CODIGO_INDICE",
                 {"SELECT DESCRICAO \"Descricao\", CODIGO_INDICE \"Código\" FROM TALVO_FIN.INDICE"}, 2, false,
                 &Self::DBEdit13Exit);
    });
}

void TF_Titulo_Receber_Novo_Detalhe::b_bancoClick(Component*)
{
    Pesquisa(DBE_Banco, "CODIGO_BANCO",
             {"SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM TALVO_FIN.BANCO WHERE NOME LIKE :WordSearch"}, 2, true,
             &TF_Titulo_Receber_Novo_Detalhe::DBEdit27Exit);
}

// Common path of the simple code searches: load the SQL into the shared search form, fill the
// parameters it names from the title, let the user choose, and hand the result to Escolhe. The
// search form is a single shared object, so the SQL, the word flag and the result column are all
// set again on each use.
void TF_Titulo_Receber_Novo_Detalhe::Pesquisa(DBEdit* Edit, const char* Coluna, const std::vector<std::string>& Linhas,
                                              int Resultado, bool Palavra,
                                              void (TF_Titulo_Receber_Novo_Detalhe::*Saida)(Component*))
{
    if (Edit->Showing() && Edit->CanFocus())
        Edit->SetFocus();
    TF_PesquisaGlobal& pesquisa = *F_PesquisaGlobal;
    pesquisa.Query.SQL().SetStrings(Linhas);
    // The parameters are optional: :CLIENTE appears in the agent search only when agents are
    // filtered by customer, and :EMPRESA in the commitment search only under the unified chart.
    // The lookup comes after SetStrings, because it is the new text that decides which parameters
    // exist.
    for (auto [parametro, coluna] : {std::pair{"CLIENTE", "CODIGO_CLIENTE"}, std::pair{"EMPRESA", "CODIGO_EMPRESA"}})
        if (pesquisa.Query.Params().FindParam(parametro))
            pesquisa.Query.ParamByName(parametro).SetValue(Titulo().FieldByName(coluna).AsVariant());
    pesquisa.WordSearch = Palavra;
    pesquisa.ResultField = Resultado;
    Variant escolhido;
    pesquisa.Open(escolhido);
    Escolhe(Edit, Coluna, escolhido, Saida);
}

// Stores a chosen code as if it had been typed, then runs the field's own exit so that the name is
// fetched and the same checks apply. A Null choice changes nothing and does not even put the title
// into edit.
void TF_Titulo_Receber_Novo_Detalhe::Escolhe(DBEdit* Edit, const char* Coluna, const Variant& Escolhido,
                                             void (TF_Titulo_Receber_Novo_Detalhe::*Saida)(Component*))
{
    if (Escolhido.IsNull())
        return;
    // The exits write only in Edit or Insert, so a title in Browse is switched first; a title
    // already being inserted or edited keeps its state.
    if (Titulo().State() == DatasetState::Browse)
        Titulo().Edit();
    // The code must be in the dataset before the exit runs, because the exits read it from the
    // field and not from an argument.
    Titulo().FieldByName(Coluna).SetValue(Escolhido);
    if (Saida)
        (this->*Saida)(Edit);
}

// The accounts of the title's bank, of the collection company when accounts are restricted to it;
// the chosen row's column, Null on cancel.
Variant TF_Titulo_Receber_Novo_Detalhe::pesquisaContaCorrente(int ColunaRetorno)
{
    Query& q = Titulo();
    TF_PesquisaGlobal& pesquisa = *F_PesquisaGlobal;
    // The bank is the agency's or, when that is Null, the account's own, so accounts without an
    // agency are still found. The same NVL is used for the join and the filter and has to stay the
    // same in both.
    std::vector<std::string> linhas = {
        "SELECT /*PRG #6025*/ C.NUMERO_CONTA \"Conta\", C.NOME \"Nome\", B.NOME \"Banco\", A.NOME \"Agência\",",
        "       C.SEQUENCIAL_CONTA_CORRENTE \"ID\"",
        "  FROM TALVO_FIN.CONTA_CORRENTE C",
        "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
        "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = NVL(A.CODIGO_BANCO, C.CODIGO_BANCO)",
        " WHERE NVL(A.CODIGO_BANCO, C.CODIGO_BANCO) = :CODIGO_BANCO AND C.NOME LIKE :WordSearch"};
    // The account may belong to the collection company itself or to a company the FILIAL table
    // links to it. The text joins the WHERE above, so it has to start with AND.
    if (nUtilizaEmpresaLocal == 1)
        linhas.push_back("   AND (C.CODIGO_EMPRESA = :EMPRESA_LOCAL OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA "
                         "FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA_LOCAL))");
    pesquisa.Query.SQL().SetStrings(linhas);
    pesquisa.Query.ParamByName("CODIGO_BANCO").SetValue(q.FieldByName("CODIGO_BANCO").AsVariant());
    // Bound under the same condition that added the clause, since without it the SQL has no such
    // parameter.
    if (nUtilizaEmpresaLocal == 1)
        pesquisa.Query.ParamByName("EMPRESA_LOCAL").SetValue(q.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant());
    pesquisa.WordSearch = true;
    pesquisa.ResultField = ColunaRetorno;
    Variant escolhido;
    pesquisa.Open(escolhido);
    return escolhido;
}

// Does not go through Escolhe: one choice fills three fields, the account's key, number and name.
// Cancelling leaves all three and the dataset state untouched.
void TF_Titulo_Receber_Novo_Detalhe::b_conta_correnteClick(Component*)
{
    Query& q = Titulo();
    if (DBE_Conta->Showing() && DBE_Conta->CanFocus())
        DBE_Conta->SetFocus();
    // Column 5 of the search is the account's key, after number, name, bank and agency.
    const Variant escolhido = pesquisaContaCorrente(5);
    if (escolhido.IsNull())
        return;
    if (q.State() == DatasetState::Browse)
        q.Edit();
    // The search returns a single column, so the number and name are read again by key. If no
    // record comes back, both are set to empty text while the key is still stored.
    const auto conta = U_TALVO::RetornaRegistro("TALVO_FIN.CONTA_CORRENTE", "NUMERO_CONTA, NOME",
                                                "SEQUENCIAL_CONTA_CORRENTE", "", escolhido);
    q.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetValue(escolhido);
    q.FieldByName("NUMERO_CONTA").SetAsString(conta ? (*conta)[0].AsString() : "");
    q.FieldByName("NOME_CONTA_CORRENTE").SetAsString(conta ? (*conta)[1].AsString() : "");
    // Lowered only after a completed choice; a cancelled search returned above and left the flag
    // as it was.
    PesquisarConta = false;
}

// With the setting at 1, only agents linked to the title's customer are listed. Pesquisa fills
// :CLIENTE from the title, so while the customer is Null the comparison matches no row and the
// list is empty.
std::vector<std::string> TF_Titulo_Receber_Novo_Detalhe::SqlRepresentante()
{
    std::vector<std::string> linhas = {
        "SELECT R.RAZAO_SOCIAL \"Razão Social\", R.CODIGO_REPRESENTANTE \"Código\"",
        "  FROM TALVO_FIN.REPRESENTANTE R JOIN TALVO_VEN.V_ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE",
        " WHERE R.RAZAO_SOCIAL LIKE :WordSearch"};
    if (ConfigUm("FILTRA_AGENTE_TITULO_RECEBER"))
        linhas.push_back("   AND R.CODIGO_REPRESENTANTE IN (SELECT CR.CODIGO_REPRESENTANTE FROM "
                         "TALVO_FIN.CLIENTE_REPRESENTANTE CR WHERE CR.CODIGO_CLIENTE = :CLIENTE)");
    return linhas;
}

// Offers active commitments open to finance, in groups of type R or I. The unified chart narrows
// them to accounts without children in the title's company or one linked to it, in step with the
// last-level check in DBEdit3Exit.
std::vector<std::string> TF_Titulo_Receber_Novo_Detalhe::SqlEmpenho()
{
    std::vector<std::string> linhas = {
        "SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código\"",
        "  FROM TALVO_GER.EMPENHO E JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
        " WHERE G.TIPO IN ('R', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1",
        "   AND E.DESCRICAO LIKE :WordSearch"};
    // The three pieces form one subselect, opened in the first and closed at the end of the third,
    // so they must be added together and in this order.
    if (plano_contas_unificado == 1) {
        linhas.push_back("   AND E.CODIGO_EMPENHO IN (SELECT C.CONTA FROM TALVO_FIS.CONTA_CONTABIL C");
        linhas.push_back("        WHERE (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA "
                         "FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))");
        linhas.push_back("          AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0)");
    }
    // Added last because the optional filter belongs to the WHERE clause. The 2 sorts by the
    // second column, the code.
    linhas.push_back(" ORDER BY 2");
    return linhas;
}

// Returns the whole statement as one string, without parameters, because the form used for cost
// objects takes its SQL that way. Outside the unified chart, each active cost object is offered.
std::string TF_Titulo_Receber_Novo_Detalhe::SqlObjetoCusto()
{
    std::string sql = "SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM TALVO_GER.OBJETO_CUSTO O"
                      " WHERE O.ATIVO = 1";
    if (plano_contas_unificado != 1)
        return sql;
    // Must run before Q_ContaContabil is read, so that the account examined is that of the title's
    // current commitment. Only a POSSUI_OBJETO_CUSTO above 1 narrows the list: 0, 1 or no account
    // leaves it whole, while 2 limits it to the objects tied to the account. The key is written
    // with format "0", so 1520 enters the SQL as plain digits without decimals.
    verifica_conta_contabil(Num(Titulo().FieldByName("CODIGO_EMPENHO").AsVariant()));
    // The account's key comes from the ledger, not from what was typed.
    if (!Q_ContaContabil.IsEmpty() && Num(Q_ContaContabil.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant()) > 1)
        sql += " AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
               " WHERE CO.CODIGO_CONTA_CONTABIL = " +
               platform::text::FormatFloat("0", Num(Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant())) + ")";
    return sql;
}

// Uses another search form than Pesquisa but ends in the same Escolhe, so a chosen cost object
// passes the same exit check as a typed one.
void TF_Titulo_Receber_Novo_Detalhe::PesquisaObjetoCusto()
{
    if (DBE_Objeto_Custo->Showing() && DBE_Objeto_Custo->CanFocus())
        DBE_Objeto_Custo->SetFocus();
    const std::string sql = SqlObjetoCusto();
    Escolhe(DBE_Objeto_Custo, "CODIGO_OBJETO_CUSTO", F_PesquisaGlobal5->Open(sql, 2, 1, 3, pgWordSearch, ""),
            &TF_Titulo_Receber_Novo_Detalhe::DBEdit15Exit);
}

// Copies the collection company's name beside its code, then calls MostraEmpresaLocal, which must
// come after the name is set. Outside editing it does nothing at all.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit11Exit(Component*)
{
    Query& q = Titulo();
    if (!Editando(q))
        return;
    q.FieldByName("RAZAO_SOCIAL_EMPRESA_ORIGEM")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                                        q.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant()));
    MostraEmpresaLocal();
}

// The company's parameters may ask for a cost object: its field is then shown.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit30Exit(Component*)
{
    // Only the name depends on editing. The company's parameters are read again in any state, so
    // browsing a title also brings up the cost object when its company asks for it.
    Query& q = Titulo();
    if (Editando(q))
        q.FieldByName("RAZAO_SOCIAL_EMPRESA")
            .SetValue(U_TALVO::RetornaCampo("TALVO_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "",
                                            q.FieldByName("CODIGO_EMPRESA").AsVariant()));
    // The query is closed before the new company code is bound, so that Open reads that company's
    // row and not the previous one.
    Q_Parametro.Close();
    Q_Parametro.ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
    Q_Parametro.Open();
    // This step only shows the four controls; with no parameter row, or a value other than 1,
    // their visibility stays as it was.
    if (!Q_Parametro.IsEmpty() && Num(Q_Parametro.FieldByName("OBRIGATORIO_OBJETO_CUSTO").AsVariant()) == 1)
        for (Control* c : std::initializer_list<Control*>{DBE_Objeto_Custo, Label_Objeto_Custo, b_objeto_custo,
                                                          DBT_Objeto_Custo})
            c->Visible = true;
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit12Exit(Component*)
{
    Query& q = Titulo();
    if (Editando(q))
        q.FieldByName("DESCRICAO_ESPECIE_TITULO")
            .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "",
                                            q.FieldByName("CODIGO_ESPECIE").AsVariant()));
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit14Exit(Component*)
{
    Query& q = Titulo();
    if (!Editando(q))
        return;
    const Variant nome = U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                               q.FieldByName("CODIGO_CLIENTE_EMITENTE").AsVariant());
    // The name is stored even when it is Null, so that a code without a customer does not keep the
    // previous emitter's name. The entity check is then skipped, since there is no customer to
    // check.
    q.FieldByName("EMITENTE").SetValue(nome);
    if (!nome.IsNull())
        VerificaEntidade("Emitente", "CODIGO_CLIENTE_EMITENTE", DBE_Emitente);
}

// Fetches the agent's name, then refuses an agent whose entity is inactive. The code and name are
// already in the dataset when the refusal comes; it stops the exit and returns the focus but does
// not clear them.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit16Exit(Component*)
{
    Query& q = Titulo();
    if (!Editando(q))
        return;
    const Variant agente = q.FieldByName("CODIGO_REPRESENTANTE").AsVariant();
    const Variant nome = U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "", agente);
    q.FieldByName("RAZAO_SOCIAL_REPRESENTANTE").SetValue(nome);
    // A blank or unknown code ends here without a message; only an agent that exists is tested for
    // activity.
    if (nome.IsNull())
        return;
    const Variant entidade =
        U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "ID_ENTIDADE", "CODIGO_REPRESENTANTE", "", agente);
    // Activity belongs to the entity behind the agent, which is why ID_ENTIDADE is looked up
    // first.
    if (U_TALVO::EntidadeAtiva(Num(entidade)) == 0)
        Refusa("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ",
               MsgDlgType::Error, DBE_Representante);
}

// The commitment must be active and open to finance; under the unified chart it is a last-level account.
void TF_Titulo_Receber_Novo_Detalhe::DBEdit3Exit(Component*)
{
    Query& q = Titulo();
    // An empty commitment is accepted here, so the user can leave the field blank without being
    // held in it.
    if (!Editando(q) || DBE_Empenho->Text().empty())
        return;
    const Variant empenho = q.FieldByName("CODIGO_EMPENHO").AsVariant();
    q.FieldByName("DESCRICAO_EMPENHO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", empenho));
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(Num(empenho));
    // With the unified chart the account is judged in the title's company or one linked to it, and
    // this branch returns before the plain check at the end. The order of the tests decides the
    // message: an account with children is reported as such even if it is also inactive.
    if (plano_contas_unificado != 0) {
        Query linha(nullptr, "Q_Empenho", "Data_Base");
        linha.SQL().SetStrings(std::vector<std::string>{"SELECT /*PRG #4050*/ TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) FILHOS,",
             "       E.ATIVO, E.TIPO_EMPENHO_FINANCEIRO",
             "  FROM TALVO_GER.EMPENHO E JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO",
             " WHERE E.CODIGO_EMPENHO = :EMPENHO",
             "   AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN",
             "        (SELECT F.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :EMPRESA))"});
        linha.ParamByName("EMPENHO").SetValue(empenho);
        linha.ParamByName("EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
        linha.Open();
        const bool achou = !linha.IsEmpty();
        if (achou && Num(linha.FieldByName("FILHOS").AsVariant()) == 1)
            Refusa("Não pode haver lançamentos para conta " + DBE_Empenho->Text() + " porque ela não é do Ultimo Nível",
                   MsgDlgType::Warning, DBE_Empenho);
        // No row means that the commitment has no account in the title's companies, and it gets
        // the same message as an inactive one. The test also keeps the next check from reading an
        // empty result.
        if (!achou || Num(linha.FieldByName("ATIVO").AsVariant()) == 0)
            Refusa("Conta Contábil Desativada!!", MsgDlgType::Warning, DBE_Empenho);
        if (Num(linha.FieldByName("TIPO_EMPENHO_FINANCEIRO").AsVariant()) == 0)
            Refusa("Conta Contábil não ativada para Financeiro!!", MsgDlgType::Warning, DBE_Empenho);
        return;
    }
    const auto registro =
        U_TALVO::RetornaRegistro("TALVO_GER.EMPENHO", "ATIVO, TIPO_EMPENHO_FINANCEIRO", "CODIGO_EMPENHO", "", empenho);
    // The missing record is tested first, so the columns are read only when there is one. Text
    // that is empty or not a number counts as 0 and is refused.
    if (!registro || platform::text::StrToFloatDef((*registro)[0].AsString(), 0) == 0)
        Refusa("Empenho Desativado!!", MsgDlgType::Warning, DBE_Empenho);
    if (platform::text::StrToFloatDef((*registro)[1].AsString(), 0) == 0)
        Refusa("Empenho não ativado para Financeiro!!", MsgDlgType::Warning, DBE_Empenho);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit15Exit(Component*)
{
    Query& q = Titulo();
    if (!Editando(q) || DBE_Objeto_Custo->Text().empty())
        return;
    const Variant objeto = q.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    q.FieldByName("DESCRICAO_OBJETO_CUSTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", objeto));
    // A Null answer counts as 0, so a code with no active flag to read is refused just like a
    // deactivated cost object.
    const Variant ativo = U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "ATIVO", "CODIGO_OBJETO_CUSTO", "", objeto);
    if (Num(ativo) == 0)
        Refusa("Objeto de Custo Desativado!!", MsgDlgType::Warning, DBE_Objeto_Custo);
}

// Tells whether the title has at least one collection instruction that changes the field marked by
// this letter. The letter is put in upper case before the comparison, so "t" and "T" ask the same
// question.
bool TF_Titulo_Receber_Novo_Detalhe::PossuiInstrucaoCampo(const std::string& Letra)
{
    return Num(U_TALVO::PrimeiroValor({"SELECT /*PRG #4050*/ COUNT(*) FROM TALVO_FIN.INSTRUCAO_TITULO I",
                                       "  JOIN TALVO_FIN.INSTRUCAO_COBRANCA C ON C.CODIGO_INSTRUCAO_COBRANCA = I.CODIGO_INSTRUCAO_COBRANCA",
                                       " WHERE I.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND C.CAMPO_MODIFICACAO = :LETRA"},
                                      {{"CHAVE", Titulo().FieldByName("CHAVE").AsVariant()},
                                       {"LETRA", Variant(platform::text::UpperCase(Letra))}})) > 0;
}

// Discount and discount date open or close together, through both Enabled and ReadOnly.
// AjustaDataDesconto afterwards makes the date read-only again, so it has to be called after this
// method, not before.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaDesconto(bool Habilita)
{
    DBE_Desconto->Enabled = Habilita;
    DBE_Data_Desconto->Enabled = Habilita;
    Edita(DBE_Desconto, Habilita, clMenu);
    Edita(DBE_Data_Desconto, Habilita, clMenu);
}

void TF_Titulo_Receber_Novo_Detalhe::HabilitaEmpresaLocal(bool Habilita)
{
    DBE_Empresa_Local->Enabled = Habilita;
    b_Local->Enabled = Habilita;
    DBE_Empresa_Local->Color = Habilita ? clWindow : clMenu;
}

// An existing instruction for the field locks it on the form: "T" stands guard over the discount
// and "L" over the collection company. Without one, the field is opened, so these calls can also
// undo an earlier lock.
void TF_Titulo_Receber_Novo_Detalhe::BloqueioDesconto() { HabilitaDesconto(!PossuiInstrucaoCampo("T")); }

void TF_Titulo_Receber_Novo_Detalhe::BloqueioEmpresaLocal() { HabilitaEmpresaLocal(!PossuiInstrucaoCampo("L")); }

void TF_Titulo_Receber_Novo_Detalhe::BloqueiosInstrucao()
{
    BloqueioDesconto();
    BloqueioEmpresaLocal();
}

// Without a discount there is no discount date; the date opens only while the discount is typed.
void TF_Titulo_Receber_Novo_Detalhe::AjustaDataDesconto()
{
    Query& q = Titulo();
    // The date is cleared only when the discount is open to change. When an instruction has locked
    // the discount, a title with discount 0 keeps the date it has.
    if (DBE_Desconto->Enabled && Num(q.FieldByName("DESCONTO").AsVariant()) == 0 && Editando(q))
        q.FieldByName("DATA_DESCONTO").Clear();
    Edita(DBE_Data_Desconto, false, clMenu);
}

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Enter(Component*) { Edita(DBE_Data_Desconto, true); }

void TF_Titulo_Receber_Novo_Detalhe::DBEdit7Exit(Component*)
{
    Query& q = Titulo();
    // A blank discount is stored as 0 before the date is adjusted: leaving it empty gives 0 and
    // clears the date, while leaving it at 50 keeps the date.
    if (Editando(q) && q.FieldByName("DESCONTO").IsNull())
        q.FieldByName("DESCONTO").SetAsFloat(0);
    AjustaDataDesconto();
}

// True opens the whole header, as for a new title. False locks the fields that identify the title
// and then reopens some of them according to settings, the title's origin and its integration
// data, so the later steps must stay after the general lock.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaCamposTitulo(bool Abre)
{
    Query& q = Titulo();
    if (Abre) {
        // DBE_Indice is in both lists because the locking path disables it instead of making it
        // read-only; opening has to undo either kind of lock.
        Habilita({b_banco, b_Especie_Cobranca, b_empresa, B_Especie, b_representante, b_cliente, b_empenho, b_indice,
                  b_objeto_custo, DBE_Indice},
                 true);
        for (DBEdit* e : {DBE_Especie_Cobranca, DBE_Banco, DBE_Multa, DBE_Mora_Diaria, DBE_Desconto, DBE_Despesas,
                          DBE_Empresa, DBE_Especie, DBE_Numero_Titulo, DBE_Representante, DBE_Cliente, DBE_Empenho,
                          DBE_Objeto_Custo, DBE_Valor, DBE_Indice, DBE_Data_Emissao, DBE_Data_Vencimento_Original,
                          DBE_Data_Vencimento})
            Edita(e, true);
        return;
    }
    for (DBEdit* e : {DBE_Numero_Titulo, DBE_Representante, DBE_Cliente, DBE_Empenho, DBE_Objeto_Custo, DBE_Data_Emissao,
                      DBE_Data_Vencimento_Original, DBE_Data_Vencimento})
        Edita(e, false);
    Edita(DBE_Banco, true);
    DBE_Indice->Enabled = false;
    Habilita({b_representante, b_cliente, b_empenho, b_indice, b_objeto_custo}, false);
    // When data replication is in use, the company stays fixed on an existing title, and its
    // search button is closed with it.
    const bool replicacao = ConfigUm("utiliza_replicacao_dados");
    Edita(DBE_Empresa, !replicacao);
    b_empresa->Enabled = !replicacao;
    Edita(DBE_Valor, U_Titulo_Receber_Novo::EdicaoNota());
    // A nonzero charge kind in the parameters ends the rule here: the daily interest and charge
    // kind keep their current state, and the exception below for integrated titles is not reached.
    if (Num(ParametroTitulo("CODIGO_ESPECIE_COBRANCA")) != 0)
        return;
    Edita(DBE_Mora_Diaria, false);
    Edita(DBE_Especie_Cobranca, false);
    // Undoes part of the lock above for a title of origin F that has both an integration date and
    // an integration number. If either is Null, the customer and agent stay locked.
    if (q.FieldByName("ORIGEM").AsString() == "F" && !q.FieldByName("DATA_INTEGRACAO").IsNull() &&
        !q.FieldByName("NUMERO_RECNO_DATAFLEX").IsNull()) {
        for (DBEdit* e : {DBE_Cliente, DBE_Representante, DBE_Especie_Cobranca, DBE_Mora_Diaria})
            Edita(e, true);
        Habilita({b_cliente, b_representante, b_Especie_Cobranca}, true);
    }
}

// The state and origin of the title, and the user's right to change manual titles.
void TF_Titulo_Receber_Novo_Detalhe::RegraEstadoOrigem()
{
    Query& q = Titulo();
    const std::string origem = q.FieldByName("ORIGEM").AsString();
    if (q.State() == DatasetState::Insert) {
        HabilitaCamposTitulo(true);
        return;
    }
    if (origem == "F" || origem == "M") {
        HabilitaCamposTitulo(false);
        return;
    }
    const bool previsao = origem == "P";
    // For origin P the employee lookup is skipped, because the right is granted already. For
    // another origin, such as D, only a stored "1" allows changes; a user without a record gives
    // an empty text and the fields are locked.
    const bool altera = previsao || Texto(U_TALVO::RetornaCampo("TALVO_RH.FUNCIONARIO", "ALTERAR_TITULO", "USERNAME",
                                                                "", Variant(U_TALVO::UsuarioAtual()))) == "1";
    for (DBEdit* e : {DBE_Numero_Titulo, DBE_Representante, DBE_Empenho, DBE_Objeto_Custo, DBE_Indice, DBE_Valor,
                      DBE_Mora_Diaria, DBE_Especie_Cobranca, DBE_Data_Emissao, DBE_Data_Vencimento_Original,
                      DBE_Data_Vencimento})
        Edita(e, altera);
    // Origin P never gets an open customer here, which agrees with RegraOrigem clearing the
    // customer when that origin is chosen.
    Edita(DBE_Cliente, altera && !previsao);
    Habilita({b_Especie_Cobranca, b_representante, b_empenho, b_indice, b_objeto_custo, DBE_Indice}, altera);
    b_cliente->Enabled = altera && !previsao;
    // The title kind is only ever opened by this step; without the right it keeps the state it
    // had.
    if (altera) {
        Edita(DBE_Especie, true);
        B_Especie->Enabled = true;
    }
    const bool replicacao = ConfigUm("utiliza_replicacao_dados");
    Edita(DBE_Empresa, !replicacao);
    b_empresa->Enabled = !replicacao;
}

// Applies the opening rules from general to particular. RegraEstadoOrigem sets the base state, and
// the steps after it override single fields, so moving it further down would wipe out their
// results.
void TF_Titulo_Receber_Novo_Detalhe::RegrasAbertura()
{
    Query& q = Titulo();
    BloqueioDesconto();
    // Comes after BloqueioDesconto, which can open the discount date that this call makes
    // read-only.
    AjustaDataDesconto();
    RegraEstadoOrigem();
    const std::string origem = q.FieldByName("ORIGEM").AsString();
    if (origem == "D" && !q.FieldByName("ID_ESPECIE_COBRANCA").IsNull()) {
        // An origin D title whose charge kind has type "CO" and that has no correspondent bank
        // keeps its bank fixed. With any other type, or with a correspondent bank filled, the bank
        // is enabled.
        const bool cobrancaPropria =
            Texto(U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_COBRANCA", "TIPO", "ID_ESPECIE_COBRANCA", "",
                                        q.FieldByName("ID_ESPECIE_COBRANCA").AsVariant())) == "CO" &&
            q.FieldByName("BANCO_CORRESPONDENTE").IsNull();
        Habilita({DBE_Banco, b_banco}, !cobrancaPropria);
    }
    if (platform::text::UpperCase(Texto(U_TALVO::LeConfiguracao("CALCULO_FATURAMENTO"))) == "METODO_C") {
        // Read from the stored title, not from the form's dataset. The number opens if the title
        // has an integration number, or if it has an integration date and origin F; this overrides
        // the lock that RegraEstadoOrigem put on origin F.
        const auto integrado = U_TALVO::RetornaRegistro("TALVO_FIN.TITULO_RECEBER",
                                                        "NUMERO_RECNO_DATAFLEX, DATA_INTEGRACAO, ORIGEM",
                                                        "SEQUENCIAL_TITULO_RECEBER", "", q.FieldByName("CHAVE").AsVariant());
        if (integrado && (!(*integrado)[0].AsString().empty() ||
                          (!(*integrado)[1].AsString().empty() && (*integrado)[2].AsString() == "F"))) {
            DBE_Numero_Titulo->Enabled = true;
            Edita(DBE_Numero_Titulo, true);
        }
    }
    if (RG_Origem->ItemIndex() == 0)
        Habilita({DBE_Emitente, b_emitente}, Num(U_TALVO::LeConfiguracao("UTILIZA_EMITENTE_TITULO")) != 0);
    const bool contaVisivel = ConfigUm("conta_corrente_titulo_receber");
    for (Control* c : std::initializer_list<Control*>{DBE_Conta, b_conta_corrente, Label_Conta, Label_Numero_Conta})
        c->Visible = contaVisivel;
    const Variant nacional = U_TALVO::LeConfiguracao("MOEDA_NACIONAL");
    // Compares the title's index with the national currency. With the national one set to 1, index
    // 3 shows the day's rate, index 1 hides it, and a title without an index hides it too.
    const bool estrangeira =
        !q.FieldByName("CODIGO_INDICE").IsNull() && Num(q.FieldByName("CODIGO_INDICE").AsVariant()) != Num(nacional);
    DBE_Cotacao_Dia->Visible = estrangeira;
    Label_Cotacao_Dia->Visible = estrangeira;
    // Reads the state left by RegraEstadoOrigem, so it can only narrow it: an index that is
    // already locked is not reopened, and one that is open closes if PossuiBaixa answers true.
    if (b_indice->Enabled)
        Habilita({DBE_Indice, b_indice}, !PossuiBaixa());
}

// A title that reimburses an advance keeps its customer.
void TF_Titulo_Receber_Novo_Detalhe::RegraAdiantamento()
{
    Query& q = Titulo();
    // The lookup asks for the same column it searches by, so it serves as an existence test:
    // anything but Null means that the title has a reimbursement row. Running RegraEstadoOrigem
    // afterwards could open the customer again.
    if (q.State() == DatasetState::Edit &&
        !U_TALVO::RetornaCampo("TALVO_FIN.ADIANTAMENTO_RESARCIMENTO", "SEQUENCIAL_TITULO_RECEBER",
                               "SEQUENCIAL_TITULO_RECEBER", "", q.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant())
             .IsNull()) {
        Edita(DBE_Cliente, false);
        b_cliente->Enabled = false;
    }
}

// Closes the opening sequence. Focus comes last because the first usable field depends on what the
// rules have left enabled and writable; it is not moved when the boleto is printed from the title
// screen.
void TF_Titulo_Receber_Novo_Detalhe::RegrasFinaisAbertura()
{
    HabilitaItensOrigem();
    BloqueioEmpresaLocal();
    if (!ImpressaoBoletoPelaTelaTituloReceber)
        FocaPrimeiroCampo();
}

// The origin can be chosen only while inserting, and not when it is already F. Even then only the
// items for D and P are enabled; on a stored title they are all disabled.
void TF_Titulo_Receber_Novo_Detalhe::HabilitaItensOrigem()
{
    Query& q = Titulo();
    const bool escolhe = q.State() == DatasetState::Insert && q.FieldByName("ORIGEM").AsString() != "F";
    for (int i = 0; i < static_cast<int>(RG_Origem->Items.size()); ++i)
        RG_Origem->SetItemEnabled(i, escolhe && (OrigemItem(i) == "D" || OrigemItem(i) == "P"));
}

// The user's choice of origin: the parties, the bank and the emitter it opens.
void TF_Titulo_Receber_Novo_Detalhe::RegraOrigem()
{
    Query& q = Titulo();
    const int indice = RG_Origem->ItemIndex();
    ExibeAprovacao();
    MostraDocumentoOrigem();
    // Choosing an origin enables the parties and the bank first; the steps after it depend on
    // this. Only Enabled changes, so a field made read-only elsewhere stays read-only.
    Habilita({DBE_Cliente, b_cliente, DBE_Empenho, b_empenho, DBE_Banco}, true);
    b_banco->Visible = true;
    // A forecast has no customer, so one already entered is removed when the second item is
    // chosen, provided the title can be written.
    if (indice == 1 && Editando(q))
        q.FieldByName("CODIGO_CLIENTE").Clear();
    // "Previsões" opens the emitter's edit alone: its button keeps its state.
    if (indice == 1)
        Habilita({DBE_Emitente}, true);
    else
        Habilita({DBE_Emitente, b_emitente},
                 indice == 2 || Num(U_TALVO::LeConfiguracao("UTILIZA_EMITENTE_TITULO")) != 0);
    // The account follows the bank, so this comes after the bank's own state is settled. The
    // colour is copied too, as it may show a read-only lock that Enabled does not.
    DBE_Conta->Enabled = DBE_Banco->Enabled;
    DBE_Conta->Color = DBE_Banco->Color;
    b_conta_corrente->Enabled = DBE_Conta->Enabled;
}

// The order of the list decides where typing starts. ReadOnly is tested apart from CanFocus
// because a read-only edit can still take the focus; if no field qualifies, the focus stays where
// it is.
void TF_Titulo_Receber_Novo_Detalhe::FocaPrimeiroCampo()
{
    for (DBEdit* e : {DBE_Empresa_Local, DBE_Empresa, DBE_Especie, DBE_Numero_Titulo, DBE_Cliente, DBE_Emitente,
                      DBE_Representante, DBE_Empenho, DBE_Objeto_Custo, DBE_Especie_Cobranca, DBE_Banco, DBE_Conta,
                      DBE_Banco_Correspondente, DBE_Conta_Correspondente, DBE_Nota_Saida, DBE_Especie_Nota, DBE_Serie_Nota, DBE_Indice, DBE_Valor, DBE_Multa,
                      DBE_Mora_Diaria})
        if (e->CanFocus() && !e->ReadOnly) {
            e->SetFocus();
            return;
        }
}

// The title as stored, with its names, becomes the list row's unchanged state: nothing is written
// to the title, and key 43 of the key list holds the one row of the refresh.
void TF_Titulo_Receber_Novo_Detalhe::RecarregaTituloReceber(bool)
{
    Query& q = Titulo();
    Query banco(nullptr, "Q_Recarrega", "Data_Base");
    // The outer joins keep the title's row even when it has no bank, account, correspondent or
    // charge kind; an inner join would make such a title look as if it were not stored. The
    // updated value is calculated for the database's current day.
    banco.SQL().SetStrings(std::vector<std::string>{
        "SELECT /*PRG #4050*/ T.*, B.NOME NOME_BANCO, C.NUMERO_CONTA, C.NOME NOME_CONTA_CORRENTE,",
        "       BC.NOME NOME_BANCO_CORRESPONDENTE, CC.NUMERO_CONTA NUMERO_CONTA_CORRES, CC.NOME NOME_CONTA_CORRES,",
        "       EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,",
        "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ATUALIZADO(T.SEQUENCIAL_TITULO_RECEBER, TRUNC(SYSDATE)) VALOR_ATUALIZADO",
        "  FROM TALVO_FIN.TITULO_RECEBER T",
        "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = T.CODIGO_BANCO",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
        "  LEFT JOIN TALVO_FIN.BANCO BC ON BC.CODIGO_BANCO = T.BANCO_CORRESPONDENTE",
        "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE CC ON CC.SEQUENCIAL_CONTA_CORRENTE = T.SEQ_CONTA_CORRESPONDENTE",
        "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
        " WHERE T.SEQUENCIAL_TITULO_RECEBER = :CHAVE"});
    banco.ParamByName("CHAVE").SetValue(q.FieldByName("CHAVE").AsVariant());
    banco.Open();
    // A title not yet stored returns no row, and then both the key list and the row in memory are
    // left alone.
    if (!banco.IsEmpty()) {
        // The list is emptied before the insert so that no key from an earlier refresh remains
        // beside the new one.
        U_TALVO::LimpaClausulaIn(43);
        U_TALVO::InsereClausulaIn(43, Variant(1.0));
        q.TakeStoredRow(banco);
    }
    // The title is left ready for changes even when no stored row was found. One already in Edit
    // or Insert is not switched again.
    if (q.State() == DatasetState::Browse)
        q.Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::AtualizaTituloReceber() { RecarregaTituloReceber(false); }
