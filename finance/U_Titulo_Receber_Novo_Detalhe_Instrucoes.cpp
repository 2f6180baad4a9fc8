// The record form's collection instructions: the tab, the checks before an instruction is written
// or deleted, and the title re-read inside the instruction's own transaction.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "core/U_TALVO.h"
#include "finance/U_Instrucao_Titulo.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "finance/U_Titulo_Receber_Novo_Detalhe_Instrucao.h"
#include "finance/U_Titulo_Receber_Novo_Observacao_Instrucao.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo_Detalhe {

// The user name goes into the text as given; b_del_instrucaoClick trims it first, so no padding
// shows between the quotes.
std::string MensagemPermissaoExclusao(const std::string& Usuario)
{
    return "Operação não permitida! Usuário: \"" + Usuario +
           "\", não tem permissão na instrução de cobrança.  Por favor, verifique!";
}

}

using namespace U_Titulo_Receber_Novo_Detalhe;

namespace {

// Null and empty count as zero, so a missing flag or permission reads as "not granted" in the
// checks below.
double Num(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0 : v.AsFloat(); }

// Shows the message and then stops the running dataset operation. Callers rely on Abort not
// returning: Q_InstrucaoBeforePost reads the row of the code's query right after the check that
// refuses an empty one.
void Recusa(const std::string& Mensagem, MsgDlgType Tipo)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    platform::db::Abort();
}

// The user and the latest date of one kind of mark ('V' seen, 'A' approved) of the instruction.
std::vector<std::string> Marca(const char* Tipo, const char* Usuario, const char* Data)
{
    // The text leaves its parenthesis open, because each use ends it differently: the user column
    // adds a condition on the latest date, the date column closes it at once. It refers to the
    // alias IT of the outer query, so it works only inside SqlInstrucao.
    const std::string de = "          FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_INSTRUCAO_RECEBER = "
                           "IT.SEQUENCIAL_INSTRUCAO_RECEBER AND A.TIPO = '" + std::string(Tipo) + "'";
    // MAX over the user keeps the subquery to one row when two marks of the same kind share the
    // latest date; a second row would make the select fail.
    return {"       (SELECT MAX(A.USUARIO)",
            de + " AND A.DATA = (SELECT MAX(B.DATA) FROM TALVO_FIN.TITULO_PAGAR_APROVACAO B",
            "         WHERE B.SEQUENCIAL_INSTRUCAO_RECEBER = A.SEQUENCIAL_INSTRUCAO_RECEBER AND B.TIPO = A.TIPO)) " +
                std::string(Usuario) + ",",
            "       (SELECT TO_CHAR(MAX(A.DATA), 'DD/MM/YYYY HH24:MI:SS')", de + ") " + Data};
}

// Builds the select behind the grid, one row for each instruction of the title, oldest first. The
// column names must match the grid columns and the parameters of Upd_Instrucao, which are filled
// from the fields of the same name.
std::vector<std::string> SqlInstrucao()
{
    std::vector<std::string> sql = {
        "SELECT /*PRG #4050*/ IT.DATA, IT.DATA_CRIACAO, IT.CODIGO_INSTRUCAO_COBRANCA, IT.USUARIO, IT.COMPLEMENTO,",
        "       IT.SEQUENCIAL_INSTRUCAO_RECEBER, IT.SEQUENCIAL_TITULO_RECEBER, IT.SITUACAO_APROVACAO,",
        "       IT.ID_BOLETIM_OCORRENCIA_DEV, IT.OBSERVACAO, IT.USUARIO_CRIACAO USERNAME, IC.DESCRICAO,",
        "       IC.NECESSITA_APROVACAO, IC.CAMPO_MODIFICACAO, R.NUMERO_REMESSA, R.DATA DATA_REMESSA,",
        "       RT.DATA DATA_RETORNO, IT.SEQUENCIAL_RETORNO, SUBSTR(IT.OBSERVACAO, 1, 250) OBSERVACAO_MOSTRAR,"};
    // The first pair of columns carries its closing comma in the alias, "DATA_VISTO,", since the
    // second pair follows; "DATA_APROVACAO" has none because FROM comes next.
    for (const auto& l : Marca("V", "USUARIO_VISTO", "DATA_VISTO,"))
        sql.push_back(l);
    for (const auto& l : Marca("A", "USUARIO_APROVACAO", "DATA_APROVACAO"))
        sql.push_back(l);
    // The outer joins keep instructions that have no remittance or return yet; their
    // NUMERO_REMESSA and DATA_RETORNO come back null, and Q_InstrucaoAfterScroll relies on the
    // first of these.
    for (const char* l : {"  FROM TALVO_FIN.INSTRUCAO_TITULO IT",
                          "  JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
                          "  LEFT JOIN TALVO_FIN.REMESSA R ON R.SEQUENCIAL_REMESSA = IT.SEQUENCIAL_REMESSA",
                          "  LEFT JOIN TALVO_FIN.RETORNO RT ON RT.SEQUENCIAL_RETORNO = IT.SEQUENCIAL_RETORNO",
                          " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL",
                          " ORDER BY IT.DATA_CRIACAO, IT.SEQUENCIAL_INSTRUCAO_RECEBER"})
        sql.emplace_back(l);
    return sql;
}

}

// Builds the tab and wires the query. It has to run before the other instruction methods, which
// use the buttons, the handlers and the dialog created here.
void TF_Titulo_Receber_Novo_Detalhe::CriaInstrucoes()
{
    auto botao = [&](const char* nome, const char* legenda, int esquerda, void (TF_Titulo_Receber_Novo_Detalhe::*clique)(Component*)) {
        auto* b = new SpeedButton(this, nome, TS_Instrucoes);
        b->Caption = legenda;
        b->Left = esquerda;
        b->Top = 4;
        b->Width = 80;
        b->Height = 24;
        b->OnClick = [this, clique](Component* s) { (this->*clique)(s); };
        return b;
    };
    b_add_instrucao = botao("b_add_instrucao", "Adiciona", 4, &TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick);
    b_mod_Instrucao = botao("b_mod_Instrucao", "Modifica", 88, &TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick);
    b_del_instrucao = botao("b_del_instrucao", "Exclui", 172, &TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick);
    PopupMenu_Instrucao = new PopupMenu(this, "PopupMenu_Instrucao");
    Adiciona2 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu_Instrucao, "Adiciona2", "Adiciona", "Insert");
    Adiciona2->OnClick = [this](Component* s) { Adiciona2Click(s); };
    Exclui2 = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu_Instrucao, "Exclui2", "Exclui", "Ctrl+Delete");
    Exclui2->OnClick = [this](Component* s) { Exclui2Click(s); };
    DBGrid2 = new DBGrid(this, "DBGrid2", TS_Instrucoes);
    DBGrid2->SetDataSource(&DSQ_Instrucao_Titulo);
    DBGrid2->ReadOnly = true;
    DBGrid2->Hint = "Duplo clique para mostrar a observação";
    DBGrid2->Popup = PopupMenu_Instrucao;
    DBGrid2->Left = 4;
    DBGrid2->Top = 32;
    DBGrid2->Width = 860;
    DBGrid2->Height = 420;
    DBGrid2->Columns = {{"SEQUENCIAL_INSTRUCAO_RECEBER", "Chave", 60},     {"DATA", "Data", 110},
                        {"USERNAME", "Usuário", 90},              {"CODIGO_INSTRUCAO_COBRANCA", "Instrução", 60},
                        {"DESCRICAO", "Descrição", 180},          {"COMPLEMENTO", "Complemento", 90},
                        {"OBSERVACAO_MOSTRAR", "Observação", 200}, {"NUMERO_REMESSA", "Remessa", 60},
                        {"SEQUENCIAL_RETORNO", "Retorno", 60},    {"DATA_REMESSA", "Data Remessa", 80},
                        {"DATA_RETORNO", "Data Retorno", 80},     {"USUARIO_VISTO", "Usuário Visto", 90},
                        {"DATA_VISTO", "Data Visto", 120},        {"USUARIO_APROVACAO", "Usuário Aprovação", 90},
                        {"DATA_APROVACAO", "Data Aprovação", 120}, {"DATA_CRIACAO", "Data Criação", 120}};
    DBGrid2->OnTitleClick = [](DBGrid& g, Column& c) { U_TALVO::OrdenaGridColuna(&g, c); };
    DBGrid2->OnDblClick = [this](Component* s) { DBGrid2DblCick(s); };
    // The select joins several tables, so the writes go through the statements of Upd_Instrucao,
    // which touch INSTRUCAO_TITULO alone.
    Q_Instrucao.SQL().SetStrings(SqlInstrucao());
    Upd_Instrucao.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_FIN.INSTRUCAO_TITULO (SEQUENCIAL_INSTRUCAO_RECEBER, CODIGO_INSTRUCAO_COBRANCA, SEQUENCIAL_TITULO_RECEBER,",
         "  DATA, USUARIO, COMPLEMENTO, OBSERVACAO, DATA_CRIACAO)",
         "VALUES (:SEQUENCIAL_INSTRUCAO_RECEBER, :CODIGO_INSTRUCAO_COBRANCA, :SEQUENCIAL_TITULO_RECEBER, :DATA, :USUARIO,",
         "  :COMPLEMENTO, :OBSERVACAO, :DATA_CRIACAO)"});
    // An existing instruction can change only its observation; an edit to another field, such as
    // the code or the date, would not reach the table. The OLD_ prefix takes the key as it was
    // read.
    Upd_Instrucao.ModifySQL.Add("UPDATE TALVO_FIN.INSTRUCAO_TITULO SET OBSERVACAO = :OBSERVACAO "
                                "WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER");
    Upd_Instrucao.DeleteSQL.Add("DELETE FROM TALVO_FIN.INSTRUCAO_TITULO WHERE SEQUENCIAL_INSTRUCAO_RECEBER = :OLD_SEQUENCIAL_INSTRUCAO_RECEBER");
    Q_Instrucao.SetCachedUpdates(true);
    Q_Instrucao.UpdateObject = &Upd_Instrucao;
    Q_Instrucao.BeforeOpen = [this](Dataset& d) { Q_InstrucaoBeforeOpen(d); };
    Q_Instrucao.AfterOpen = [this](Dataset& d) { Q_InstrucaoAfterOpen(d); };
    Q_Instrucao.AfterScroll = [this](Dataset& d) { Q_InstrucaoAfterScroll(d); };
    Q_Instrucao.AfterInsert = [this](Dataset& d) { Q_InstrucaoAfterInsert(d); };
    Q_Instrucao.BeforePost = [this](Dataset& d) { Q_InstrucaoBeforePost(d); };
    Q_Instrucao.AfterPost = [this](Dataset& d) { Q_InstrucaoAfterPost(d); };
    Q_Instrucao.BeforeDelete = [this](Dataset& d) { Q_InstrucaoBeforeDelete(d); };
    // The dialog shares this form's data source and title query, so it edits the current row of
    // Q_Instrucao and not a copy.
    F_Titulo_Receber_Novo_Detalhe_Instrucao =
        Create<TF_Titulo_Receber_Novo_Detalhe_Instrucao>(this, DSQ_Instrucao_Titulo, Titulo());
}

// Closing first makes the query run again with the key of the title now shown, which
// Q_InstrucaoBeforeOpen binds.
void TF_Titulo_Receber_Novo_Detalhe::AbreInstrucoes()
{
    Q_Instrucao.Close();
    Q_Instrucao.Open();
}

TF_DetailGrid2& TF_Titulo_Receber_Novo_Detalhe::DialogoInstrucao()
{
    TF_DetailGrid2& dialogo = *F_Titulo_Receber_Novo_Detalhe_Instrucao;
    // Set on every use, so that the commit re-reads the title of the form that is opening the
    // dialog. The flag tells the re-read whether the instruction was deleted.
    dialogo.OnCommit = [this](bool Exclusao) { RecarregaTituloReceber(Exclusao); };
    return dialogo;
}

// Writes the title before an instruction is handled. With Sempre false an unchanged title is not
// saved; with true it is saved in any case. A title that is not being edited or inserted is left
// alone.
void TF_Titulo_Receber_Novo_Detalhe::GravaTituloInstrucao(bool Sempre)
{
    Query& q = Titulo();
    if (q.State() != DatasetState::Edit && q.State() != DatasetState::Insert)
        return;
    if (Sempre || U_TALVO::RegistroAlterado(&q))
        Grava();
    // Saving can leave the title in browse state; editing is resumed so that the form stays
    // writable.
    if (q.State() == DatasetState::Browse)
        q.Edit();
}

// The locks are worked out again first, since the instruction may have changed the title, and then
// the title returns to edit state if the re-read left it browsing.
void TF_Titulo_Receber_Novo_Detalhe::AposInstrucao()
{
    BloqueiosInstrucao();
    if (Titulo().State() == DatasetState::Browse)
        Titulo().Edit();
}

void TF_Titulo_Receber_Novo_Detalhe::b_add_instrucaoClick(Component*)
{
    GravaTituloInstrucao(false);
    DialogoInstrucao().NovoRegistro(Q_Instrucao);
    // Read after NovoRegistro returns, so the amount is the one the title has once the instruction
    // was handled. A null amount counts as zero here.
    if (Num(Titulo().FieldByName("VALOR_ATUALIZADO").AsVariant()) == 0)
        gerou_abatimento_integral = 1;
    AposInstrucao();
}

// Unlike adding, this saves the title even when nothing changed, and it does not recompute the
// locks afterwards.
void TF_Titulo_Receber_Novo_Detalhe::b_mod_InstrucaoClick(Component*)
{
    GravaTituloInstrucao(true);
    DialogoInstrucao().AlteraRegistro(Q_Instrucao);
    if (Titulo().State() == DatasetState::Browse)
        Titulo().Edit();
}

// Two permissions are needed: the employee's general flag for deleting instructions, and the one
// for the code of the current row. These checks run before ExcluiRegistro; the rules about the
// instruction itself are applied later, in Q_InstrucaoBeforeDelete.
void TF_Titulo_Receber_Novo_Detalhe::b_del_instrucaoClick(Component*)
{
    const std::string usuario = platform::text::Trim(U_TALVO::UsuarioAtual());
    Query permissao(nullptr, "Q_PermissaoInstrucao", "Data_Base");
    permissao.SQL().AddStrings(
        {"SELECT /*PRG #4050*/ F.PERMITE_EXCLUIR_INSTRUCOES,",
         "       TALVO_FIN.PKG_INSTRUCAO_COBRANCA.PERMISSAO_USUARIO(:CODIGO_INSTRUCAO_COBRANCA) PERMISSAO",
         "  FROM TALVO_RH.FUNCIONARIO F WHERE F.USERNAME = :USUARIO"});
    permissao.ParamByName("CODIGO_INSTRUCAO_COBRANCA").SetValue(Q_Instrucao.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsVariant());
    permissao.ParamByName("USUARIO").SetAsString(usuario);
    permissao.Open();
    // A user with no employee row is refused like one whose flag is zero or null. The emptiness
    // test comes first so that no field is read without a row.
    if (permissao.IsEmpty() || Num(permissao.FieldByName("PERMITE_EXCLUIR_INSTRUCOES").AsVariant()) == 0) {
        MessageDlg(kSemPermissaoExcluirInstrucao, MsgDlgType::Information, mbOK);
        return;
    }
    if (Num(permissao.FieldByName("PERMISSAO").AsVariant()) == 0) {
        MessageDlg(MensagemPermissaoExclusao(usuario), MsgDlgType::Information, mbOK);
        return;
    }
    DialogoInstrucao().ExcluiRegistro(Q_Instrucao);
    AposInstrucao();
}

void TF_Titulo_Receber_Novo_Detalhe::Adiciona2Click(Component*)
{
    // The menu item goes through the button, so it follows the same enabled state and runs the
    // same steps.
    if (b_add_instrucao->Enabled)
        b_add_instrucao->Click();
}

void TF_Titulo_Receber_Novo_Detalhe::Exclui2Click(Component*)
{
    if (b_del_instrucao->Enabled)
        b_del_instrucao->Click();
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterInsert(Dataset& DataSet)
{
    // One server time serves both dates, so they start out equal. DATA is bound to an editor in
    // the dialog, while DATA_CRIACAO orders the list and decides in Q_InstrucaoBeforeDelete which
    // instruction is the latest.
    const Variant agora(U_TALVO::DataHoraServidor());
    // The key is taken from the sequence before the post, because the insert statement passes it
    // as a parameter.
    DataSet.FieldByName("SEQUENCIAL_INSTRUCAO_RECEBER").SetAsFloat(U_TALVO::ProximaSequencia("talvo_fin.sq_instrucao_titulo"));
    DataSet.FieldByName("SEQUENCIAL_TITULO_RECEBER").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
    // USUARIO holds the numeric user code and is written to the table. USERNAME only feeds the
    // grid until the query is reopened, as the insert statement does not include it.
    DataSet.FieldByName("USUARIO").SetAsFloat(U_TALVO::CodigoUsuarioAtual());
    DataSet.FieldByName("USERNAME").SetAsString(U_TALVO::UsuarioAtual());
    DataSet.FieldByName("DATA").SetValue(agora);
    DataSet.FieldByName("DATA_CRIACAO").SetValue(agora);
}

// The code is read among those the title form offers: a code refused when it was left is
// refused here too, so that it is never written.
void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforePost(Dataset& DataSet)
{
    TF_Titulo_Receber_Novo_Detalhe_Instrucao& dialogo = *F_Titulo_Receber_Novo_Detalhe_Instrucao;
    const Variant codigo = DataSet.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsVariant();
    // Tested before the lookup, so that a missing code gets its own message and the cursor goes
    // back to the code editor when that can take it.
    if (codigo.IsNull()) {
        MessageDlg(kInformeInstrucao, MsgDlgType::Error, mbOK);
        if (dialogo.DBE_Codigo->CanFocus())
            dialogo.DBE_Codigo->SetFocus();
        platform::db::Abort();
    }
    const auto instrucao = U_Titulo_Receber_Novo_Detalhe_Instrucao::LeInstrucaoVisivel(codigo);
    if (instrucao->IsEmpty())
        Recusa(U_Titulo_Receber_Novo_Detalhe_Instrucao::kInstrucaoInvalida, MsgDlgType::Error);
    if (Num(instrucao->FieldByName("PERMISSAO").AsVariant()) == 0)
        Recusa(U_Instrucao_Titulo::MensagemPermissao(U_TALVO::UsuarioAtual(), instrucao->FieldByName("DESCRICAO").AsString()),
               MsgDlgType::Information);
    // A code whose changed field is "I" is turned down on this form even when the user has
    // permission for it.
    if (instrucao->FieldByName("CAMPO_MODIFICACAO").AsString() == "I") {
        MessageBox(kInstrucaoEspecie, U_Instrucao_Titulo::kAtencao, MB_ICONINFORMATION | MB_OK);
        platform::db::Abort();
    }
    // OBSERVACAO_MOSTRAR is computed by the select, so without this copy the grid would keep the
    // old text until the next opening. The copy is the full text, not the first 250 characters.
    DataSet.FieldByName("OBSERVACAO_MOSTRAR").SetValue(DataSet.FieldByName("OBSERVACAO").AsVariant());
    if (!DataSet.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull())
        Recusa(kInstrucaoDevolucao, MsgDlgType::Error);
    // The state of the editor decides whether a complement is required: an empty one passes when
    // the editor cannot take the focus, as for a code that asks for none.
    if (dialogo.DBE_Complemento->CanFocus() && DataSet.FieldByName("COMPLEMENTO").AsString().empty())
        Recusa(kInformeComplemento, MsgDlgType::Error);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterPost(Dataset&) { MostraMoeda(); }

// Instructions that update the title are removed in reverse order of creation. With two of them
// created at 10:00 and 11:00, the latest date is 11:00: deleting the first is refused, deleting
// the second goes on. Codes that do not update the title skip this rule.
void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforeDelete(Dataset& DataSet)
{
    const Variant codigo = DataSet.FieldByName("CODIGO_INSTRUCAO_COBRANCA").AsVariant();
    const Variant atualiza = U_TALVO::PrimeiroValor(
        {"SELECT ATUALIZA_TITULO FROM TALVO_FIN.INSTRUCAO_COBRANCA WHERE CODIGO_INSTRUCAO_COBRANCA = :CODIGO"},
        {{"CODIGO", codigo}});
    if (Num(atualiza) == 1) {
        // Only instructions whose code updates the title enter the maximum, so a later one of
        // another kind does not block the deletion.
        const Variant ultima = U_TALVO::PrimeiroValor(
            {"SELECT MAX(IT.DATA_CRIACAO) FROM TALVO_FIN.INSTRUCAO_TITULO IT",
             "  JOIN TALVO_FIN.INSTRUCAO_COBRANCA IC ON IC.CODIGO_INSTRUCAO_COBRANCA = IT.CODIGO_INSTRUCAO_COBRANCA",
             " WHERE IT.SEQUENCIAL_TITULO_RECEBER = :CHAVE AND IC.ATUALIZA_TITULO = 1"},
            {{"CHAVE", DataSet.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant()}});
        const auto& criacao = DataSet.FieldByName("DATA_CRIACAO");
        // A row without a creation date cannot be shown to be the latest and is refused. Two rows
        // with the same latest date both pass.
        if (!ultima.IsNull() && (criacao.IsNull() || ultima.AsDateTime() != criacao.AsDateTime()))
            Recusa(kOrdemExclusaoInstrucao, MsgDlgType::Error);
    }
    if (!DataSet.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").IsNull())
        Recusa(kInstrucaoDevolucao, MsgDlgType::Error);
}

// An instruction sent to or answered by the bank stays; an approved one that needed approval is final.
void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoBeforeOpen(Dataset& d)
{
    // The cast holds because CriaInstrucoes attaches this handler to Q_Instrucao, which is a
    // Query.
    static_cast<Query&>(d).ParamByName("SEQUENCIAL").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_SolicitaPlugBoletoBeforeOpen(Dataset& d)
{
    // The title key comes from the current instruction row and not from the title query, so
    // Q_Instrucao has to be open on a row of that title.
    static_cast<Query&>(d).ParamByName("TITULO").SetAsInteger(
        Q_Instrucao.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsInteger());
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterOpen(Dataset& d)
{
    // NN stands for the minutes in this format, since MM means the month.
    d.FieldByName("DATA").DisplayFormat = "DD/MM/YYYY HH:NN";
    // Called directly so that the buttons are right as soon as the list opens, also when it has no
    // rows.
    Q_InstrucaoAfterScroll(d);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_InstrucaoAfterScroll(Dataset& DataSet)
{
    const bool existe = !DataSet.IsEmpty();
    // Being in a remittance or having a return is enough to keep the instruction. Approval plays
    // no part in this test.
    const bool excluivel = existe && DataSet.FieldByName("SEQUENCIAL_RETORNO").IsNull() &&
                           DataSet.FieldByName("NUMERO_REMESSA").IsNull();
    b_del_instrucao->Enabled = excluivel;
    Exclui2->Enabled = excluivel;
    // Three things must hold: approval is switched on in the configuration, the code needs it, and
    // the row is marked "A". With the configuration at 0, a row marked "A" can still be modified.
    const bool aprovada = Num(U_TALVO::LeConfiguracao("APROVACAO_PAGAMENTO")) != 0 &&
                          existe && Num(DataSet.FieldByName("NECESSITA_APROVACAO").AsVariant()) == 1 &&
                          DataSet.FieldByName("SITUACAO_APROVACAO").AsString() == "A";
    b_mod_Instrucao->Enabled = existe && !aprovada;
}

void TF_Titulo_Receber_Novo_Detalhe::DBGrid2DblCick(Component*)
{
    if (Q_Instrucao.IsEmpty() || Q_Instrucao.FieldByName("OBSERVACAO").AsString().empty())
        return;
    const Owned<TF_Titulo_Receber_Novo_Observacao_Instrucao> observacao(
        Create<TF_Titulo_Receber_Novo_Observacao_Instrucao>(this, DSQ_Instrucao_Titulo));
    // The window is bound to the live row of Q_Instrucao, so a writable memo could put that row
    // into edit state outside the instruction dialog and its checks.
    observacao->DBMemo1->ReadOnly = true;
    observacao->ShowModal();
}
