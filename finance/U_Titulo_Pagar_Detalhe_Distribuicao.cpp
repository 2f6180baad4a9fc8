// The record form's cost distribution: its rows and their checks, the totals, the buttons, the
// regeneration from the purchase invoice and the apportionment tables.
#include "finance/U_Titulo_Pagar_Detalhe.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "finance/U_GerarParcelasContasPagar.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe_Custo.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

using Binds = std::vector<std::pair<std::string, Variant>>;

using U_Titulo_Pagar_Detalhe::Num;
using U_Titulo_Pagar_Detalhe::Posiciona;
using U_Titulo_Pagar_Detalhe::Refusa;
using U_Titulo_Pagar_Detalhe::Texto;

// The callers pass SELECT COUNT(*) texts, so the first column of the single row returned is the
// number of matches and one match is enough. A query that selects something other than a count
// would need a different test.
bool Existe(const std::vector<std::string>& Sql, const Binds& Parametros)
{
    return Num(U_TALVO::PrimeiroValor(Sql, Parametros)) > 0;
}

const char* const kNotaComCusto = "Operação não permitida ! Para ajustar a Distribuição Financeira de Títulos originados "
                                  "de Notas de Entrada, é necessário ajustar a Distribuição Financeira da Nota!";

// The cost objects assigned to the connected user.
const char* const kObjetoDoUsuario =
    "SELECT OCF.CODIGO_OBJETO_CUSTO FROM TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF"
    "  JOIN TALVO_RH.FUNCIONARIO FU ON FU.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND FU.USERNAME = USER";

// OldValue is the amount as last fetched or stored and AsVariant the one now in the record, so
// this tells whether an edit of VALOR is still unsaved. The buttons and the regeneration use it to
// decide whether the title has to be saved before its rows are touched. A change from 1000 to 1200
// answers true until the title is posted.
bool ValorAlterado(Query& Titulo)
{
    const auto& campo = Titulo.FieldByName("VALOR");
    return Num(campo.OldValue()) != Num(campo.AsVariant());
}

}

// Builds the tab in code and ends by preparing its queries. PageControl1, PopupMenu2 and the three
// pop-up entries are used here without being created, so they must exist before this runs.
// DBGrid_Custo gets its rows through DS_Custo_Titulo_Pagar.
void TF_Titulo_Pagar_Detalhe::CriaDistribuicao()
{
    TabSheet2 = new TabSheet(this, "TabSheet2", PageControl1);
    TabSheet2->Caption = "Distribuição Financeira";
    auto botao = [&](const char* nome, const char* legenda, int l, void (TF_Titulo_Pagar_Detalhe::*clique)(Component*)) {
        auto* b = new SpeedButton(this, nome, TabSheet2);
        b->Caption = legenda;
        Posiciona(b, l, 4, 90, 24);
        // The handler outlives this call, so it copies the form pointer and the member pointer.
        // Capturing clique by reference would leave it dangling once the helper returns.
        b->OnClick = [this, clique](Component* s) { (this->*clique)(s); };
        return b;
    };
    b_adiciona = botao("b_adiciona", "A&diciona", 4, &TF_Titulo_Pagar_Detalhe::b_adicionaClick);
    b_modifica = botao("b_modifica", "M&odifica", 98, &TF_Titulo_Pagar_Detalhe::b_modificaClick);
    b_exclui = botao("b_exclui", "E&xclui", 192, &TF_Titulo_Pagar_Detalhe::b_excluiClick);
    Panel12 = new Panel(this, "Panel12", TabSheet2);
    Posiciona(Panel12, 300, 2, 560, 28);
    auto* tabela = new Label(this, "Label43", Panel12);
    tabela->Caption = "Tabela";
    Posiciona(tabela, 4, 7, 40, 13);
    Edit2 = new Edit(this, "Edit2", Panel12);
    Posiciona(Edit2, 48, 3, 60, 21);
    Edit2->OnExit = [this](Component* s) { Edit2Exit(s); };
    Edit2->OnKeyDown = [this](Component* c, int& Key, ShiftState Shift) { Edit2KeyDown(c, Key, Shift); };
    SpeedButton4 = new SpeedButton(this, "SpeedButton4", Panel12);
    SpeedButton4->Caption = "...";
    Posiciona(SpeedButton4, 110, 3, 23, 22);
    SpeedButton4->OnClick = [this](Component* s) { SpeedButton4Click(s); };
    SpeedButton5 = new SpeedButton(this, "SpeedButton5", Panel12);
    SpeedButton5->Caption = "Aplicar";
    Posiciona(SpeedButton5, 136, 3, 60, 22);
    SpeedButton5->OnClick = [this](Component* s) { SpeedButton5Click(s); };
    Label44 = new Label(this, "Label44", Panel12);
    Label44->Font.Bold = true;
    Label44->Font.Color = clNavy;
    Posiciona(Label44, 200, 7, 350, 13);
    DBGrid_Custo = new DBGrid(this, "DBGrid_Custo", TabSheet2);
    Posiciona(DBGrid_Custo, 4, 32, 860, 290);
    // The grid cannot edit in place. Changes go through the buttons and the dialog, and a double
    // click lands in b_modificaClick, so the permission test there applies to both ways in.
    DBGrid_Custo->ReadOnly = true;
    DBGrid_Custo->SetDataSource(&DS_Custo_Titulo_Pagar);
    DBGrid_Custo->Columns = {{"VALOR", "Valor", 90, TextAlign::Right},
                             {"DESCRICAO_OBJETO_CUSTO", "Objeto Custo", 300},
                             {"DESCRICAO_EMPENHO", "Empenho", 300}};
    DBGrid_Custo->OnDblClick = [this](Component* s) { b_modificaClick(s); };
    // The form's pop-up entries act as the tab's buttons, enabled by the same rules.
    DBGrid_Custo->Popup = PopupMenu2;
    Adiciona1->OnClick = [this](Component* s) { b_adicionaClick(s); };
    Modifica1->OnClick = [this](Component* s) { b_modificaClick(s); };
    Exclui1->OnClick = [this](Component* s) { b_excluiClick(s); };
    auto total = [&](const char* nome, int l) {
        auto* r = new Label(this, nome, TabSheet2);
        Posiciona(r, l, 330, 260, 13);
        return r;
    };
    lblValorTitulo = total("lblValorTitulo", 4);
    lblDistribuido = total("lblDistribuido", 290);
    lblADistribuir = total("lblADistribuir", 576);
    MontaConsultaCusto();
}

// EMPENHO is an inner join because a row is always expected to carry a commitment, while the cost
// object and the history may be absent and are therefore outer joined. The bracketed descriptions
// and CODIGO_HISTORICO come from the joined tables and are not written back; the update statements
// name columns of CUSTO_TITULO_PAGAR alone.
void TF_Titulo_Pagar_Detalhe::MontaConsultaCusto()
{
    Q_Custo_Titulo_Pagar.SQL().AddStrings(
        {"SELECT /*PRG #4044*/ C.SEQUENCIAL_TITULO_PAGAR, C.ID_CUSTO_TITULO_PAGAR, C.CODIGO_OBJETO_CUSTO, C.VALOR,",
         "       C.CODIGO_EMPENHO, C.ORIGEM,",
         "       CASE WHEN C.CODIGO_OBJETO_CUSTO IS NULL THEN NULL",
         "            ELSE '(' || TRIM(O.CODIGO_OBJETO_CUSTO) || ') ' || TRIM(O.DESCRICAO) END DESCRICAO_OBJETO_CUSTO,",
         "       '(' || TRIM(E.CODIGO_EMPENHO) || ') ' || TRIM(E.DESCRICAO) DESCRICAO_EMPENHO, C.OBSERVACAO,",
         "       C.ID_HISTORICO, H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO",
         "  FROM TALVO_FIN.CUSTO_TITULO_PAGAR C",
         "  JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = C.CODIGO_EMPENHO",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = C.CODIGO_OBJETO_CUSTO",
         "  LEFT JOIN TALVO_FIS.HISTORICO H ON H.ID_HISTORICO = C.ID_HISTORICO",
         " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
         " ORDER BY C.CODIGO_OBJETO_CUSTO"});
    // The select is a join, so the rows are written by the explicit statements of the update
    // object. A column added to the select is stored only if it is added to InsertSQL and
    // ModifySQL as well.
    Q_Custo_Titulo_Pagar.SetCachedUpdates(true);
    auto& upd = Upd_Custo_Titulo_Pagar;
    upd.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIN.CUSTO_TITULO_PAGAR (SEQUENCIAL_TITULO_PAGAR, CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR,",
         "  ID_CUSTO_TITULO_PAGAR, OBSERVACAO, ID_HISTORICO)",
         "VALUES (:SEQUENCIAL_TITULO_PAGAR, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, NVL(:VALOR, 0), :ID_CUSTO_TITULO_PAGAR,",
         "  :OBSERVACAO, :ID_HISTORICO)"});
    // The row is located by the key it had when fetched, hence the OLD_ prefix. An empty VALOR is
    // stored as 0 here and in the insert, which keeps nulls out of the sums.
    upd.ModifySQL.AddStrings(
        {"UPDATE TALVO_FIN.CUSTO_TITULO_PAGAR SET SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR,",
         "  CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = NVL(:VALOR, 0),",
         "  OBSERVACAO = :OBSERVACAO, ID_HISTORICO = :ID_HISTORICO",
         " WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR"});
    upd.DeleteSQL.Add("DELETE FROM TALVO_FIN.CUSTO_TITULO_PAGAR WHERE ID_CUSTO_TITULO_PAGAR = :OLD_ID_CUSTO_TITULO_PAGAR");
    Q_Custo_Titulo_Pagar.UpdateObject = &upd;
    Q_Custo_Titulo_Pagar.AfterOpen = [this](Dataset& d) { Q_Custo_Titulo_PagarAfterOpen(d); };
    Q_Custo_Titulo_Pagar.AfterInsert = [this](Dataset& d) { Q_Custo_Titulo_PagarAfterInsert(d); };
    Q_Custo_Titulo_Pagar.BeforePost = [this](Dataset& d) { Q_Custo_Titulo_PagarBeforePost(d); };
    Q_Custo_Titulo_Pagar.BeforeDelete = [this](Dataset& d) { Q_Custo_Titulo_PagarBeforeDelete(d); };
    Q_Custo_Titulo_Pagar.AfterPost = [this](Dataset& d) { Q_Custo_Titulo_PagarAfterPost(d); };
    Q_Custo_Titulo_Pagar.AfterScroll = [this](Dataset& d) { Q_Custo_Titulo_PagarAfterScroll(d); };
    // Both amounts come from the stored tables: a title of 1000 with rows of 300 and 200 gives 500
    // distributed and 500 left. The inner join and the GROUP BY return no row at all for a title
    // without cost rows, which is why the readers of this query test IsEmpty first. An amount
    // typed in the form but not saved is not seen here.
    Q_Total_Custo.SQL().AddStrings(
        {"SELECT SUM(C.VALOR) VALOR_DISTRIBUIDO, T.VALOR - SUM(C.VALOR) A_DISTRIBUIR",
         "  FROM TALVO_FIN.CUSTO_TITULO_PAGAR C",
         "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR",
         " WHERE C.SEQUENCIAL_TITULO_PAGAR = :SEQUENCIAL_TITULO_PAGAR",
         " GROUP BY T.VALOR"});
    Q_Total_Custo.AfterOpen = [this](Dataset& d) { Q_Total_CustoAfterOpen(d); };
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR").DisplayFormat = "##,###,##0.00";
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterScroll(Dataset&) { ReabreTotalCusto(); }

// The currency's mask of the title's amounts; a currency without one shows cents.
std::string TF_Titulo_Pagar_Detalhe::MascaraValor()
{
    const std::string mascara = Texto(Titulo().FieldByName("MASCARA").AsVariant());
    return mascara.empty() ? "##,###,##0.00" : mascara;
}

// The mask has to be set after each opening and before TotaisCusto, because that method returns
// the display texts of these two fields rather than their numbers.
void TF_Titulo_Pagar_Detalhe::Q_Total_CustoAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR_DISTRIBUIDO", "A_DISTRIBUIR"})
        DataSet.FieldByName(campo).DisplayFormat = MascaraValor();
}

// Returns the distributed amount first and the remaining one second, already formatted. With no
// total row the title has nothing distributed, so a title of 1000 gives zero and 1000, the latter
// taken from the record in the form.
std::pair<std::string, std::string> TF_Titulo_Pagar_Detalhe::TotaisCusto()
{
    if (Q_Total_Custo.Active() && !Q_Total_Custo.IsEmpty())
        return {Q_Total_Custo.FieldByName("VALOR_DISTRIBUIDO").DisplayText(), Q_Total_Custo.FieldByName("A_DISTRIBUIR").DisplayText()};
    return {platform::text::FormatFloat(MascaraValor(), 0),
            platform::text::FormatFloat(MascaraValor(), Num(Titulo().FieldByName("VALOR").AsVariant()))};
}

// The key is bound while the query is closed, so the opening fetches the rows of the title now
// current. The totals follow because they depend on the same key.
void TF_Titulo_Pagar_Detalhe::ReabreCusto()
{
    Q_Custo_Titulo_Pagar.Close();
    Q_Custo_Titulo_Pagar.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_Custo_Titulo_Pagar.Open();
    ReabreTotalCusto();
}

// Refreshes the tab's three labels and then the dialog's, so both show the same figures. The
// title's value comes from the record in the form while the sums come from the database. F_Custo
// is used without a test and must exist before the cost rows are first opened or scrolled.
void TF_Titulo_Pagar_Detalhe::ReabreTotalCusto()
{
    Q_Total_Custo.Close();
    Q_Total_Custo.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Q_Total_Custo.Open();
    lblValorTitulo->Caption =
        "Valor Título: " + platform::text::FormatFloat("##,###,##0.00", Num(Titulo().FieldByName("VALOR").AsVariant()));
    const auto [distribuido, aDistribuir] = TotaisCusto();
    lblDistribuido->Caption = "Distribuído: " + distribuido;
    lblADistribuir->Caption = "A Distribuir: " + aDistribuir;
    F_Custo->MostraTotais();
}

// A new row receives its key from the sequence, its link to the title and a suggested amount equal
// to what is still missing. The totals are reopened before they are read so that the suggestion is
// current: with 600 of 1000 stored, the row starts at 400; with no stored rows it starts at the
// full 1000.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_CUSTO_TITULO_PAGAR").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_FIN.SQ_CUSTO_TITULO_PAGAR"));
    DataSet.FieldByName("SEQUENCIAL_TITULO_PAGAR").SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    ReabreTotalCusto();
    DataSet.FieldByName("VALOR").SetAsFloat(Q_Total_Custo.IsEmpty() ? Num(Titulo().FieldByName("VALOR").AsVariant())
                                                                    : Num(Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsVariant()));
}

// A snapshot of the row taken once in the BeforePost handler and handed to the checks by const
// reference, so they test the same values and cannot alter the row. Objetos is 0 when the ledger
// account query is closed or empty.
struct TF_Titulo_Pagar_Detalhe::LinhaCusto {
    bool unificado;
    double objetos;  // cost objects linked to the row's ledger account
    Variant empenho;
    Variant empresa;
    Variant objeto;  // 0 when the row has none
    bool comObjeto() const { return Num(objeto) != 0; }
};

namespace {

using LinhaCusto = TF_Titulo_Pagar_Detalhe::LinhaCusto;

// The row's commitment linked to the company and one of the user's cost objects (the row's own
// when ComObjeto).
bool EmpenhoDoUsuario(const LinhaCusto& L, bool ComObjeto)
{
    const std::string objeto = ComObjeto ? " AND EC.CODIGO_OBJETO_CUSTO = :O" : "";
    const std::string sql = std::string("SELECT COUNT(*) FROM TALVO_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_EMPENHO = :E"
                                        "   AND EC.CODIGO_EMPRESA = :C AND EC.CODIGO_OBJETO_CUSTO IN (") +
                            kObjetoDoUsuario + ")" + objeto;
    Binds binds = {{"E", L.empenho}, {"C", L.empresa}};
    // The :O placeholder is in the text only when ComObjeto is set, so its value is bound under
    // the same condition; text and binds must be changed together.
    if (ComObjeto)
        binds.push_back({"O", L.objeto});
    return Existe({sql}, binds);
}

// An active cost object of the user (the row's own when ComObjeto) with the commitment's ledger
// account; the object's link to the account is required when Ligado, else taken as outer.
bool ObjetoDaConta(const LinhaCusto& L, bool ComObjeto, bool Ligado)
{
    // The commitment code is matched against CONTA, the account's own code, and the account's
    // internal key then leads to its linked objects. With the outer join a missing link does not
    // discard the object, so the count tests only that the account exists and that the user has an
    // active object; the inner join demands the link too.
    const std::string sql =
        std::string("SELECT COUNT(*) FROM TALVO_GER.OBJETO_CUSTO O"
                    "  JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = :E"
                    "  JOIN TALVO_FIS.CONTA_CONTABIL C ON C.CONTA = E.CODIGO_EMPENHO") +
        (Ligado ? "  JOIN" : "  LEFT JOIN") +
        " TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL"
        "   AND X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO"
        " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO IN (" +
        kObjetoDoUsuario + ")" + (ComObjeto ? " AND O.CODIGO_OBJETO_CUSTO = :O" : "");
    Binds binds = {{"E", L.empenho}};
    if (ComObjeto)
        binds.push_back({"O", L.objeto});
    return Existe({sql}, binds);
}

}

// The commitment and the cost object of the row allowed to the user (outside "METODO_C").
void TF_Titulo_Pagar_Detalhe::VerificaPermissaoCusto(const LinhaCusto& L)
{
    // Without the unified chart, the commitment must be open to the user through some cost object,
    // and then through the row's own object if there is one. Testing in that order lets the
    // message name the commitment or the object as the cause.
    if (!L.unificado) {
        if (!EmpenhoDoUsuario(L, false))
            Refusa("Empenho Inexistente ou não permitido para o usuário!", MsgDlgType::Warning);
        if (L.comObjeto() && !EmpenhoDoUsuario(L, true))
            Refusa("Objeto Custo Inexistente ou não permitido para o usuário!", MsgDlgType::Warning);
        return;
    }
    // Under the unified chart both tests apply to accounts with more than one linked object. For
    // an account with 0 or 1, this method asks nothing about the user. The second test uses the
    // inner join, so the object must be linked to the account as well as assigned to the user.
    if (L.objetos > 1 && !ObjetoDaConta(L, false, false))
        Refusa("Conta Contábil Inexistente ou não permitida para o usuário!", MsgDlgType::Warning);
    if (L.comObjeto() && L.objetos > 1 && !ObjetoDaConta(L, true, true))
        Refusa("Objeto Custo não permitido para o usuário ou Objeto de Custo não configurado para a conta, verifique no "
               "Plano de Contas Unificado, aba Objeto Custo!",
               MsgDlgType::Warning);
}

// The commitment allowed for the row's cost object, and the object for the commitment.
void TF_Titulo_Pagar_Detalhe::VerificaEmpenhoDoObjeto(const LinhaCusto& L)
{
    // This test runs even for a row without an object. Such a row binds :O as 0, so it passes only
    // if EMPENHO_CONTA links the commitment to an object coded 0; in practice the object is needed
    // here. The commitment must also be active and of financial type 1.
    if (!L.unificado) {
        if (!Existe({"SELECT COUNT(*) FROM TALVO_GER.EMPENHO_CONTA EC",
                     "  JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = EC.CODIGO_EMPENHO",
                     " WHERE EC.CODIGO_EMPENHO = :E AND EC.CODIGO_EMPRESA = :C AND EC.CODIGO_OBJETO_CUSTO = :O",
                     "   AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"},
                    {{"E", L.empenho}, {"C", L.empresa}, {"O", L.objeto}}))
            Refusa("Empenho não cadastrado ou não permitido para o objeto de custo!", MsgDlgType::Warning);
    } else if (L.objetos > 1 &&
               !Existe({"SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL C",
                        "  JOIN TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL",
                        " WHERE C.CONTA = :E AND X.CODIGO_OBJETO_CUSTO = :O"},
                       {{"E", L.empenho}, {"O", L.objeto}})) {
        Refusa("Conta Contábil não cadastrada ou não permitida para o objeto de custo!", MsgDlgType::Warning);
    }
    if (!L.comObjeto())
        return;
    // The link between object and account was already demanded above, so the unified case uses the
    // outer join and asks only about the user's assignment. A negative answer counts there only
    // when the account has more than one object; without the unified chart it always refuses.
    const bool permitido = L.unificado ? ObjetoDaConta(L, true, false) : EmpenhoDoUsuario(L, true);
    if (!permitido && (!L.unificado || L.objetos > 1))
        Refusa("Objeto Custo não cadastrado ou não permitido para o usuário!", MsgDlgType::Warning);
}

// Under the unified chart: the account's cost-object rule and the account itself.
void TF_Titulo_Pagar_Detalhe::VerificaContaUnificada(Dataset& Linha)
{
    // This call comes first because the tests below read Q_ContaContabil and need it to hold the
    // account of this row's commitment, not one looked up earlier.
    F_Custo->verifica_conta_contabil(Linha.FieldByName("CODIGO_EMPENHO").AsVariant());
    Query& conta = F_Custo->Q_ContaContabil;
    const bool achou = !conta.IsEmpty();
    // When the account has linked objects, the row must name an active one of them. A row with no
    // object is refused too, since a null bind equals nothing in SQL and the count is 0.
    if (achou && Num(conta.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant()) >= 1 &&
        !Existe({"SELECT COUNT(*) FROM TALVO_GER.OBJETO_CUSTO O",
                 "  JOIN TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X ON X.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
                 " WHERE O.CODIGO_OBJETO_CUSTO = :O AND O.ATIVO = 1 AND X.CODIGO_CONTA_CONTABIL = :CONTA"},
                {{"O", Linha.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()},
                 {"CONTA", conta.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()}}))
        Refusa("Objeto de Custo não permitido para esta Conta Contábil! Verificar Tabela de Rateio! ", MsgDlgType::Error);
    // An account that is not found, or that has no cost centre, keeps no object: the field is
    // emptied in the row being posted, so the null is what gets stored. This comes after the
    // object test, which therefore sees what the user entered.
    if ((!achou || Num(conta.FieldByName("POSSUI_CENTRO_CUSTO").AsVariant()) == 0) &&
        !Linha.FieldByName("CODIGO_OBJETO_CUSTO").IsNull())
        Linha.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    // The filtered text yields a row only when the commitment is among those the company may use,
    // so a null first value means it is not in that list. Unlike the other checks, this one does
    // not count.
    if (!Linha.FieldByName("CODIGO_EMPENHO").IsNull() &&
        U_TALVO::PrimeiroValor({U_Titulo_Pagar_Detalhe_Custo::SqlEmpenhos(true, true)},
                               {{"EMPRESA", Titulo().FieldByName("CODIGO_EMPRESA").AsVariant()},
                                {"CODIGO", Linha.FieldByName("CODIGO_EMPENHO").AsVariant()}})
            .IsNull())
        Refusa("Conta Contábil inválida ou não visível no Módulo Financeiro! É necessário configurá-la no cadastro de "
               "Plano de Contas! ",
               MsgDlgType::Error);
}

// Compares the days between issue and due date with a minimum. With a company minimum of 5, a
// commitment minimum of 10, issue on the 1st and due on the 8th, dias is 7 and minimo becomes 10,
// so a release is needed. A term equal to the minimum passes, and a title without a due date is
// not tested.
void TF_Titulo_Pagar_Detalhe::VerificaPrazoCusto(Dataset& Linha)
{
    Query& t = Titulo();
    const auto parametro = U_TALVO::RetornaRegistro("TALVO_FIN.PARAMETROS", "NVL(DIAS_MINIMO_VENCIMENTO, 0)",
                                                    "CODIGO_EMPRESA", "", t.FieldByName("CODIGO_EMPRESA_LOCAL").AsVariant());
    const Variant emissao = t.FieldByName("DATA_EMISSAO").AsVariant();
    const Variant vencimento = t.FieldByName("DATA_VENCIMENTO").AsVariant();
    const double dias = parametro && !emissao.IsNull() && !vencimento.IsNull()
                            ? platform::text::DateOf(vencimento.AsDateTime()) - platform::text::DateOf(emissao.AsDateTime())
                            : 0;
    double minimo = parametro && t.FieldByName("DATA_BAIXA").IsNull()
                        ? platform::text::StrToFloatDef((*parametro)[0].AsString(), 0)
                        : 0;
    // MIN without GROUP BY returns one row even when nothing matches, and NVL turns that into -1.
    // So -1 means the commitment has no setting and the company's minimum stays, while a setting
    // of 0 is a real value that replaces it and switches the test off.
    const Variant porEmpenho = U_TALVO::PrimeiroValor(
        {"SELECT NVL(MIN(DIAS_MINIMO_VENCIMENTO), -1) FROM TALVO_FIN.PARAMETROS_EMPENHO",
         " WHERE CODIGO_EMPRESA = :EMPRESA AND CODIGO_EMPENHO = :EMPENHO"},
        {{"EMPRESA", t.FieldByName("CODIGO_EMPRESA").AsVariant()}, {"EMPENHO", Linha.FieldByName("CODIGO_EMPENHO").AsVariant()}});
    if (Num(porEmpenho) >= 0)
        minimo = Num(porEmpenho);
    if (minimo <= 0 || dias >= minimo || vencimento.IsNull())
        return;
    // The release is consulted only after the term proved too short. An answer of 0 refuses the
    // row; any other value lets it through.
    const int liberado = U_TALVO::LiberaVencimentoPagar(
        t.FieldByName("NUMERO_TITULO").AsString(), platform::text::UpperCase(platform::text::Trim(U_TALVO::UsuarioAtual())),
        Num(t.FieldByName("CODIGO_EMPRESA").AsVariant()), Num(t.FieldByName("CODIGO_FORNECEDOR").AsVariant()),
        vencimento.AsDateTime());
    if (liberado == 0)
        Refusa("O prazo de vencimento deve ser maior que " + platform::text::FormatFloat("0", minimo) + " dias!",
               MsgDlgType::Information);
}

// A title of a purchase invoice whose cost distribution is in force since the invoice's entry.
bool TF_Titulo_Pagar_Detalhe::NotaComCusto()
{
    // The record's own fields are tested first, so titles that do not come from an invoice cost no
    // further reads. The invoice's entry day then has to be on or after the configured day,
    // compared without the time: with a start on 1 March, an entry on 1 March at any hour counts
    // and one on 28 February does not.
    Query& t = Titulo();
    if (t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull() || t.FieldByName("ORIGEM").AsString() != "M")
        return false;
    const Variant desde = U_TALVO::LeConfiguracao("Data_Sistema_Custo_NE");
    if (desde.IsNull() || desde.AsString().empty())
        return false;
    const auto nota = U_TALVO::RetornaRegistro("TALVO_MAT.NOTA_ENTRADA", "ORIGEM, DATA_ENTRADA", "SEQUENCIAL_NOTA_ENTRADA",
                                               "", t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    return nota && (*nota)[0].AsString() == "M" && !(*nota)[1].Value().IsNull() &&
           platform::text::DateOf((*nota)[1].Value().AsDateTime()) >= platform::text::DateOf(desde.AsDateTime());
}

void TF_Titulo_Pagar_Detalhe::VerificaNotaComCusto(Dataset& Linha)
{
    if (!NotaComCusto())
        return;
    // For such a title, new rows and changes of commitment or cost object are refused. A change of
    // the amount, the note or the history leaves mudou false and is let through.
    const bool mudou = [&] {
        for (const char* campo : {"CODIGO_EMPENHO", "CODIGO_OBJETO_CUSTO"})
            if (Num(Linha.FieldByName(campo).OldValue()) != Num(Linha.FieldByName(campo).AsVariant()))
                return true;
        return false;
    }();
    if (Linha.State() == DatasetState::Insert || mudou)
        Refusa(kNotaComCusto, MsgDlgType::Error);
}

// Runs the row's checks before it is posted; a refusal has to leave this handler so that the post
// does not happen. The row's values are gathered once at the top, with a missing object turned
// into 0, the value comObjeto tests for.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforePost(Dataset& DataSet)
{
    Query& conta = F_Custo->Q_ContaContabil;
    const Variant objeto = DataSet.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    const LinhaCusto linha{plano_contas_unificado != 0,
                           conta.Active() && !conta.IsEmpty() ? Num(conta.FieldByName("POSSUI_OBJETO_CUSTO").AsVariant()) : 0,
                           DataSet.FieldByName("CODIGO_EMPENHO").AsVariant(), Titulo().FieldByName("CODIGO_EMPRESA").AsVariant(),
                           objeto.IsNull() ? Variant(0.0) : objeto};
    // METODO_C skips only this first permission check. VerificaEmpenhoDoObjeto still runs, and it
    // includes its own test of the user's cost object.
    if (Texto(U_TALVO::LeConfiguracao("calculo_faturamento")) != "METODO_C")
        VerificaPermissaoCusto(linha);
    VerificaEmpenhoDoObjeto(linha);
    const Variant tipo = U_TALVO::PrimeiroValor(
        {"SELECT G.TIPO FROM TALVO_GER.EMPENHO E JOIN TALVO_GER.GRUPO_EMPENHO G ON G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
         " WHERE E.CODIGO_EMPENHO = :E"},
        {{"E", linha.empenho}});
    if (Texto(tipo) != "D" && Texto(tipo) != "I")
        Refusa("O empenho deve pertencer a um grupo de empenho do tipo 'Despesas' ou 'Não Operacionais' !", MsgDlgType::Error);
    VerificaPrazoCusto(DataSet);
    // This may empty the cost object, so it has to run before VerificaNotaComCusto, which compares
    // the old and new object and would otherwise judge a value that is not the one stored.
    if (F_Custo->plano_contas_unificado == 1)
        VerificaContaUnificada(DataSet);
    VerificaNotaComCusto(DataSet);
    // The row is edited by history code but stored by history key, so the key is looked up at the
    // last moment. Clearing the code clears the key as well, instead of leaving the former history
    // attached.
    const Variant historico = DataSet.FieldByName("CODIGO_HISTORICO").AsVariant();
    DataSet.FieldByName("ID_HISTORICO")
        .SetValue(historico.IsNull() ? Variant::Null()
                                     : U_TALVO::RetornaCampo("TALVO_FIS.HISTORICO", "ID_HISTORICO", "Codigo_Historico", "",
                                                             historico));
}

void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarBeforeDelete(Dataset&)
{
    if (NotaComCusto())
        Refusa(kNotaComCusto, MsgDlgType::Error);
}

// The row just posted makes the distribution non-empty, so GeraCustoTituloPagar goes on from here
// only when the title's VALOR has an unsaved change; otherwise it returns without regenerating
// anything.
void TF_Titulo_Pagar_Detalhe::Q_Custo_Titulo_PagarAfterPost(Dataset&)
{
    if (F_Titulo_Pagar_Detalhe)
        F_Titulo_Pagar_Detalhe->GeraCustoTituloPagar();
}

// Acao indexes the verbs directly and must be 0, 1 or 2. The result is never false: a denial goes
// through Refusa, which must not return, because the callers ignore the result and the lines below
// dereference funcionario.
bool TF_Titulo_Pagar_Detalhe::PermiteAlterarDistribuicao(int Acao)
{
    static const char* const verbos[] = {"adicionar", "alterar", "excluir"};
    const std::string verbo = verbos[Acao];
    const auto funcionario = U_TALVO::RetornaRegistro(
        "TALVO_RH.FUNCIONARIO", "NVL(PERMITE_EXCLUIR_DISTRIB_FIN, 0), ALTERAR_DISTRIBUICAO", "USERNAME", "", Variant(U_TALVO::UsuarioAtual()));
    if (!funcionario || Num((*funcionario)[0].Value()) == 0)
        Refusa("Usuário não possui permissão para " + verbo + " a Distribuição Financeira !", MsgDlgType::Information);
    // Approval matters only when the setting is 1 and the title's situation is A or V; in the
    // other cases the basic permission is enough.
    if (Num(U_TALVO::LeConfiguracao("APROVACAO_PAGAMENTO")) != 1)
        return true;
    const std::string situacao = Titulo().FieldByName("SITUACAO_APROVACAO").AsString();
    if (situacao != "A" && situacao != "V")
        return true;
    // Here a null ALTERAR_DISTRIBUICAO permits the change and only an explicit 0 forbids it,
    // unlike the first permission, where null counts as 0. Titles of origin P are exempt.
    if (Titulo().FieldByName("ORIGEM").AsString() != "P" && !(*funcionario)[1].Value().IsNull() && Num((*funcionario)[1].Value()) == 0)
        Refusa("Usuário não possui permissão para " + verbo +
                   " a Distribuição Financeira de Títulos Aprovados ou Vistados !",
               MsgDlgType::Information);
    return true;
}

void TF_Titulo_Pagar_Detalhe::b_adicionaClick(Component*)
{
    PermiteAlterarDistribuicao(0);
    Query& t = Titulo();
    // On a title that is merely being viewed, the first click only puts it into edit mode; the row
    // is added by a further click.
    if (!EditandoOuInserindo() && !ValorAlterado(t)) {
        t.Edit();
        desabilita_origem_avulso();
        return;
    }
    // The title is saved before the row is created, because the new row needs a stored title to
    // refer to and its suggested amount is computed from the stored value.
    Gravar(t);
    ReabreCusto();
    // With this setting the row is opened here and the dialog is merely shown; otherwise the
    // dialog's own NovoRegistro drives the insertion. The same split governs changing and
    // deleting.
    if (Lista.utiliza_devolucao == 1) {
        Q_Custo_Titulo_Pagar.Insert();
        F_Custo->ShowModal();
    } else {
        F_Custo->NovoRegistro(Q_Custo_Titulo_Pagar);
    }
    // Saving may have ended the edit, so the title is put back into it and the user can carry on
    // where the click interrupted.
    if (!EditandoOuInserindo())
        t.Edit();
    ReabreCusto();
    desabilita_origem_avulso();
}

void TF_Titulo_Pagar_Detalhe::b_modificaClick(Component*)
{
    PermiteAlterarDistribuicao(1);
    // A double click on the grid arrives here without passing through the button, so its Enabled
    // state has to be tested explicitly.
    if (!b_modifica->Enabled || Q_Custo_Titulo_Pagar.IsEmpty())
        return;
    if (Inserindo() || ValorAlterado(Titulo())) {
        Gravar(Titulo());
        Q_Custo_Titulo_Pagar.Edit();
    }
    if (Lista.utiliza_devolucao == 1) {
        // The row may already be in edit from the block above, so Edit is called only when it is
        // not.
        if (Q_Custo_Titulo_Pagar.State() != DatasetState::Edit)
            Q_Custo_Titulo_Pagar.Edit();
        F_Custo->ShowModal();
    } else {
        F_Custo->AlteraRegistro(Q_Custo_Titulo_Pagar);
    }
    ReabreCusto();
}

void TF_Titulo_Pagar_Detalhe::b_excluiClick(Component*)
{
    PermiteAlterarDistribuicao(2);
    if (Q_Custo_Titulo_Pagar.IsEmpty())
        return;
    if (Lista.utiliza_devolucao == 1)
        Q_Custo_Titulo_Pagar.Delete();
    else
        F_Custo->ExcluiRegistro(Q_Custo_Titulo_Pagar);
    ReabreTotalCusto();
    const bool semLinhas = Q_Custo_Titulo_Pagar.IsEmpty();
    // The reminder uses what is left after the deletion. Removing the 400 row from 600 + 400 on a
    // title of 1000 warns about 400; removing the last row warns about the full 1000. Nothing is
    // shown when the remainder is zero or negative.
    const double falta = semLinhas || Q_Total_Custo.IsEmpty() ? Num(Titulo().FieldByName("VALOR").AsVariant())
                                                               : Num(Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsVariant());
    if ((!Q_Total_Custo.IsEmpty() && falta > 0) || semLinhas)
        MessageDlg("Atenção! Faltam " + platform::text::FloatToStr(falta) +
                       " a serem distribuídos na apuração dos custos!!!",
                   MsgDlgType::Warning, mbOK);
}

// Blocks a title whose stored cost rows do not add up to its value, when its kind makes the
// apportionment mandatory. A title of value 0 is exempt. No rows at all give a sum of 0 and so
// also fail.
void TF_Titulo_Pagar_Detalhe::Verifica_Rateio()
{
    Query& t = Titulo();
    const double valor = Num(t.FieldByName("VALOR").AsVariant());
    if (!AtivaOuDesativa || valor == 0)
        return;
    const Variant obrigatorio = U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_TITULO", "OBRIGATORIO_RATEIO_CUSTO_PAGAR",
                                                      "Codigo_Especie", "", t.FieldByName("CODIGO_ESPECIE").AsVariant());
    if (Num(obrigatorio) != 1)
        return;
    const double soma = Num(U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(VALOR), 0) FROM TALVO_FIN.CUSTO_TITULO_PAGAR WHERE SEQUENCIAL_TITULO_PAGAR = :T"},
        {{"T", t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant()}}));
    // The amounts are compared as text with two decimals, so binary rounding noise does not
    // matter: 0.1 + 0.2 and 0.3 both become the same 0.30.
    const std::string somaTexto = platform::text::FormatFloat("##,###,###,##0.00", soma);
    const std::string valorTexto = platform::text::FormatFloat("##,###,###,##0.00", valor);
    if (somaTexto == valorTexto)
        return;
    GerarParcelas->v_new_sequencial = 0;
    // The title is put back into edit before the message so that the user can correct it, and
    // Abort then stops the operation that called this check.
    if (!EditandoOuInserindo())
        t.Edit();
    MessageDlg("O total do rateio custo ( " + somaTexto + " ) não confere com o \nvalor do título ( " + valorTexto + " ) !",
               MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

void TF_Titulo_Pagar_Detalhe::GeraCustoTituloPagar()
{
    // The value is taken as it stands before the rows are drawn from it.
    if (ActiveControl() == DBEdit7 && dbMultaPerc->CanFocus())
        dbMultaPerc->SetFocus();
    Query& t = Titulo();
    if (!t.Active() || t.IsEmpty() || t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").IsNull())
        return;
    // Existing rows are kept as long as the value has not changed, so rows adjusted by hand
    // survive a call that has nothing new to distribute.
    if (!Q_Custo_Titulo_Pagar.IsEmpty() && !ValorAlterado(t))
        return;
    const Variant desde = U_TALVO::LeConfiguracao("Data_Sistema_Custo_NE");
    const Variant emissao = t.FieldByName("DATA_EMISSAO").AsVariant();
    // Here the start day is compared with the title's issue date, not the invoice's entry date as
    // in NotaComCusto. An issue date on the start day itself qualifies.
    if (desde.IsNull() || desde.AsString().empty() || emissao.IsNull() ||
        platform::text::DateOf(desde.AsDateTime()) > platform::text::DateOf(emissao.AsDateTime()))
        return;
    // The package works in the database, so the edited value is written to the title's row and the
    // record saved before it is called; otherwise the package could not see the new amount.
    if (Editando()) {
        Query valor(nullptr, "Q_ValorTitulo", "Data_Base");
        valor.SQL().Add("UPDATE TALVO_FIN.TITULO_PAGAR SET VALOR = :VALOR WHERE SEQUENCIAL_TITULO_PAGAR = :T");
        valor.ParamByName("VALOR").SetValue(t.FieldByName("VALOR").AsVariant());
        valor.ParamByName("T").SetValue(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
        valor.ExecSQL();
        Gravar(t);
    }
    Query bloco(nullptr, "Q_GeraCusto", "Data_Base");
    // The COMMIT inside the block ends the session's current transaction, so any work pending on
    // that session becomes permanent with the generated rows. The grid is reopened afterwards
    // because the rows were created outside its dataset.
    bloco.SQL().AddStrings({"BEGIN",
                            "  TALVO_MAT.PKG_NOTA_ENTRADA_CUSTO.GERA_CUSTO_TITULO_PAGAR(:SEQUENCIAL_NOTA_ENTRADA,",
                            "    :SEQUENCIAL_TITULO_PAGAR, :DATA_VENCIMENTO);",
                            "  COMMIT;",
                            "END;"});
    bloco.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(t.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    bloco.ParamByName("SEQUENCIAL_TITULO_PAGAR").SetValue(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    bloco.ParamByName("DATA_VENCIMENTO").SetValue(t.FieldByName("DATA_VENCIMENTO").AsVariant());
    bloco.ExecSQL();
    ReabreCusto();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton4Click(Component*)
{
    Edit2->SetFocus();
    const Variant tabela = F_PesquisaGlobal5->Open(
        "SELECT id_tabela_rateio \"Tabela\", descricao \"Descrição\" FROM TALVO_GER.TABELA_RATEIO", 1, 2, 1, pgWordSearch, "");
    // A null choice leaves the typed code and its description as they were.
    if (tabela.IsNull())
        return;
    Edit2->SetText(tabela.AsString());
    // Setting the text from code does not amount to leaving the field, so the exit handler is
    // called directly to refresh the description.
    Edit2Exit(Edit2);
}

void TF_Titulo_Pagar_Detalhe::Edit2KeyDown(Component* Sender, int& Key, ShiftState)
{
    if (Key == VK_F3)
        SpeedButton4Click(Sender);
}

void TF_Titulo_Pagar_Detalhe::Edit2Exit(Component*)
{
    const std::string codigo = platform::text::Trim(Edit2->Text());
    double numero = 0;
    // An empty or non-numeric code clears the description without an error. The caption matters
    // beyond display, since the confirmation in SpeedButton5Click quotes it.
    Label44->Caption = codigo.empty() || !platform::text::TryStrToFloat(codigo, numero)
                           ? std::string()
                           : U_TALVO::RetornaCampo("TALVO_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "",
                                                   Variant(numero))
                                 .AsString();
}

void TF_Titulo_Pagar_Detalhe::SpeedButton5Click(Component*)
{
    Query& t = Titulo();
    // The package reads the title from the database, so a new title, a changed value or an open
    // edit of a title with no DATA_BAIXA is saved first. This happens before the code is looked
    // at, so the title is saved even if the user then declines.
    if (Inserindo() || ValorAlterado(t) || (Editando() && t.FieldByName("DATA_BAIXA").IsNull()))
        SalvaTitulo();
    const std::string codigo = platform::text::Trim(Edit2->Text());
    if (codigo.empty())
        return;
    if (MessageDlg("Deseja incluir a Distribuição Financeira com base na Tabela " + Label44->Caption + "?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    const double tabela = platform::text::StrToFloat(codigo);
    Query bloco(nullptr, "Q_TabelaRateio", "Data_Base");
    // As in the invoice regeneration, the block commits by itself and the rows appear in the grid
    // only after the reopening below.
    bloco.SQL().AddStrings({"BEGIN",
                            "  talvo_ger.pkg_tabela_rateio_item.incluir_custo_titulo_pagar(:p_id_tabela_rateio,",
                            "    :p_sequencial_titulo_pagar);",
                            "  COMMIT;",
                            "END;"});
    bloco.ParamByName("p_id_tabela_rateio").SetAsFloat(tabela);
    bloco.ParamByName("p_sequencial_titulo_pagar").SetValue(t.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    bloco.ExecSQL();
    ReabreCusto();
}
