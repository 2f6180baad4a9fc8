/*
 * Collects the bank movement data for a settlement in progress and writes one movement plus a
 * receipt for each title row. The rows are not kept here: they live in the work query of the
 * settlement form, which also supplies the settlement type, the net total and the movement query,
 * so that form must exist first. Showing the dialog loads defaults from the settlement type, the
 * exit handlers turn typed codes into keys and labels, and OK validates again, then inserts
 * movement and receipts in one transaction under a shared key. Cancel drops the work rows' pending
 * changes.
 */
#include "finance/U_Recebimento_Titulo_Banco.h"

#include "core/U_TALVO.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_Recebimento_Titulo_Banco;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

ComponentRef<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;

namespace {

// Dereferences the global reference without a test, so the settlement form must be alive from this
// dialog's constructor onwards, where the grid is already bound to its data source.
TF_Recebimento_Titulo& Liquidacao() { return *F_Recebimento_Titulo; }

Query& Trabalho() { return Liquidacao().Q_Recebimento_Titulo; }

// Reads the Edit3 of the settlement form, which holds the settlement type, not this dialog's
// Edit3, which holds the account number. The text must be numeric, since std::stod throws on empty
// or non-numeric input.
Variant TipoBaixa() { return Variant(std::stod(platform::text::Trim(Liquidacao().Edit3->Text()))); }

Button* Pesquisa(Form& form, const std::string& nome, Edit* edit, int left, int top)
{
    auto* b = U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao(form, &form, nome, "...", left, top);
    b->Width = 22;
    U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3(edit, b);
    return b;
}

// Locks the field against typing only: code can still fill it with SetText, which is how defaults
// reach a locked account, history or species.
void Editavel(Edit* e, bool Sim)
{
    e->ReadOnly = !Sim;
    e->Color = Sim ? clWindow : clBtnFace;
}

using U_Titulo_Pagar_Detalhe_Modalidade::Controles::EscolhePesquisaGlobal;

}

// Builds the controls in code and wires their events. The detail dialog is created last and is
// owned by this form, so it lives as long as this one.
TF_Recebimento_Titulo_Banco::TF_Recebimento_Titulo_Banco(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Recebimento Título";
    Width = 640;
    Height = 460;
    Rotulo(*this, this, "L_Conta", "Conta", 8, 48, 60);
    Edit3 = Posiciona(new Edit(this, "Edit3", this), 8, 64, 90);
    // The check itself only returns false, so B_OKClick and b_contaClick can call it without an
    // exception. Here the failure becomes an Abort, which ends the exit event without a second
    // message.
    Edit3->OnExit = [this](Component*) {
        if (!Edit3Exit())
            platform::db::Abort();
    };
    b_conta = Pesquisa(*this, "b_conta", Edit3, 100, 64);
    b_conta->OnClick = [this](Component* s) { b_contaClick(s); };
    Label_Conta = Rotulo(*this, this, "Label_Conta", "", 128, 68, 200);
    Label_Banco = Rotulo(*this, this, "Label_Banco", "", 330, 68, 150);
    Label_Agencia = Rotulo(*this, this, "Label_Agencia", "", 482, 68, 150);
    Rotulo(*this, this, "L_Historico", "Histórico", 8, 92, 60);
    Edit5 = Posiciona(new Edit(this, "Edit5", this), 8, 108, 60);
    Edit5->OnExit = [this](Component*) { Edit5Exit(false); };
    b_historico = Pesquisa(*this, "b_historico", Edit5, 70, 108);
    b_historico->OnClick = [this](Component* s) { b_historicoClick(s); };
    Label_Historico = Rotulo(*this, this, "Label_Historico", "", 98, 112, 230);
    Rotulo(*this, this, "L_Especie", "Espécie", 330, 92, 60);
    Edit6 = Posiciona(new Edit(this, "Edit6", this), 330, 108, 50);
    b_especie = Pesquisa(*this, "b_especie", Edit6, 382, 108);
    b_especie->OnClick = [this](Component* s) { b_especieClick(s); };
    Rotulo(*this, this, "L_Documento", "Documento", 8, 136, 80);
    Edit7 = Posiciona(new Edit(this, "Edit7", this), 8, 152, 120);
    // The dash is what gets stored as the document when nobody types another one and FormShow puts
    // no sequence number in its place.
    Edit7->SetText("-");
    Edit7->OnExit = [this](Component*) {
        if (!Edit7Exit())
            platform::db::Abort();
    };
    Rotulo(*this, this, "L_Data", "Data", 136, 136, 60);
    DateEdit1 = Posiciona(new DateEdit(this, "DateEdit1", this), 136, 152, 90);
    Rotulo(*this, this, "L_Total", "Total", 234, 136, 60);
    Label_Total = Rotulo(*this, this, "Label_Total", "", 234, 156, 120);
    Label_Indice = Rotulo(*this, this, "Label_Indice", "", 360, 156, 200);
    Rotulo(*this, this, "L_Titulos", "Títulos Selecionados", 8, 184, 200);
    DBGrid1 = Posiciona(new DBGrid(this, "DBGrid1", this), 8, 200, 520, 220);
    // The grid shows the settlement form's own rows, so a change or deletion made here alters the
    // settlement itself and not a copy.
    DBGrid1->SetDataSource(&Liquidacao().DS_Recebimento_Titulo);
    DBGrid1->Columns = {{"CODIGO_ESPECIE", "Espécie", 50},  {"NUMERO_TITULO", "Título", 100},
                        {"VALOR_BRUTO", "Bruto", 80},       {"ACRESCIMOS", "Acréscimos", 80},
                        {"DESCONTOS", "Descontos", 80},     {"VALOR_LIQUIDO", "Líquido", 80}};
    DBGrid1->OnDblClick = [this](Component* s) { b_modificaClick(s); };
    b_modifica = U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao(*this, this, "b_modifica", "Modifica", 536, 200);
    b_modifica->OnClick = [this](Component* s) { b_modificaClick(s); };
    b_exclui = U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao(*this, this, "b_exclui", "Exclui", 536, 232);
    b_exclui->OnClick = [this](Component* s) { b_excluiClick(s); };
    // The menu items click their buttons only while these are enabled, so Ctrl+Delete does nothing
    // once FormShow has disabled b_exclui.
    PopupMenu1 = U_Recebimento_Titulo::MenuDosBotoes(
        *this, "PopupMenu1",
        {{"Modifica1", "&Modifica", VK_RETURN, b_modifica},
         {"Exclui1", "&Exclui", MakeShortCut(VK_DELETE, ssCtrl), b_exclui}});
    DBGrid1->Popup = PopupMenu1;
    OnShow = [this](Component* s) { FormShow(s); };
    OnClose = [this](Component* s, CloseAction& a) { FormClose(s, a); };
    F_Recebimento_Titulo_Banco_Detalhe = Create<TF_Recebimento_Titulo_Banco_Detalhe>(this);
}

// Destroys the components while this class's own members still exist. The event handlers capture
// this form, so they must not outlive it.
TF_Recebimento_Titulo_Banco::~TF_Recebimento_Titulo_Banco() { DestroyComponents(); }

// Only the text "1" turns sequential documents on; a null or any other value counts as off. The
// setting is read again at each call.
bool TF_Recebimento_Titulo_Banco::GeraDocumentoSequencial() const
{
    return platform::text::VarToStr(U_TALVO::LeConfiguracao("gera_doc_sequencial_bancario")) == "1";
}

// Resets the dialog for the current settlement type: first what operacao allows, then the account
// and history defaults with their permissions from the type's record.
void TF_Recebimento_Titulo_Banco::FormShow(Component*)
{
    if (GeraDocumentoSequencial()) {
        // The number drawn here is both the proposed document and, in B_OKClick, the key of the
        // movement. Drawing it again on saving would make the two differ. A dialog that is
        // cancelled leaves a gap in the sequence.
        seq_movimento_bancario = U_TALVO::ProximaSequencia("talvo_fin.sq_movimento_bancario");
        Edit7->SetText(platform::text::FormatFloat("0", seq_movimento_bancario));
    }
    const bool novo = operacao == "N";
    Edit3->Enabled = Edit6->Enabled = DateEdit1->Enabled = b_especie->Enabled = b_exclui->Enabled = novo;
    Query tipo(nullptr, "Q_Tipo_Baixa_Conta", "Data_Base");
    tipo.SQL().AddStrings({"SELECT C.NUMERO_CONTA, T.PERMITE_ALTERAR_CONTA, T.CODIGO_HISTORICO_BANCARIO,",
                           "       T.PERMITE_ALTERAR_HISTORICO", "  FROM TALVO_FIN.TIPO_BAIXA T",
                           "  LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = T.SEQUENCIAL_CONTA_CORRENTE",
                           " WHERE T.CODIGO_TIPO_BAIXA = :TIPO"});
    tipo.ParamByName("TIPO").SetValue(TipoBaixa());
    tipo.Open();
    // A null permission counts as 0, so an account or history without an explicit permission stays
    // locked.
    const auto numero = [&tipo](const char* c) { return tipo.FieldByName(c).IsNull() ? 0 : tipo.FieldByName(c).AsFloat(); };
    Edit3->SetText(tipo.FieldByName("NUMERO_CONTA").AsString());
    const bool alteraConta = numero("PERMITE_ALTERAR_CONTA") != 0;
    Editavel(Edit3, alteraConta);
    Edit5->SetText(tipo.FieldByName("CODIGO_HISTORICO_BANCARIO").AsString());
    // Runs silently because a type may have no default history: an empty code then just shows "-",
    // with no message or Abort while the form is opening. With a code present it also fills the
    // species and decides whether that can be edited.
    Edit5Exit(true);
    const bool alteraHistorico = numero("PERMITE_ALTERAR_HISTORICO") != 0;
    Editavel(Edit5, alteraHistorico);
    b_historico->Enabled = alteraHistorico;
    b_conta->Enabled = alteraConta;
}

namespace U_Recebimento_Titulo_Banco {

// Filter shared by the typed lookup and the search list, so both offer the same accounts. The
// query around it must alias the account table as C. :TIPO is always present, :LOCAL only when the
// local company setting is "1"; it then admits accounts of the local company and of companies that
// have it as a branch.
std::string CondicaoContas()
{
    std::string condicao = "C.ATIVA = 'S' AND talvo_fin.pkg_tipo_baixa.permissao_conta_corrente(:TIPO, "
                           "C.SEQUENCIAL_CONTA_CORRENTE) = 1";
    if (platform::text::VarToStr(U_TALVO::LeConfiguracao("utiliza_empresa_local")) == "1")
        condicao += " AND (C.CODIGO_EMPRESA = :LOCAL OR C.CODIGO_EMPRESA IN (SELECT F.CODIGO_EMPRESA FROM "
                    "TALVO_FIS.FILIAL F WHERE F.CODIGO_EMPRESA_FILIAL = :LOCAL))";
    return condicao;
}

// Returns nullopt alike for a number that is unknown, inactive, not permitted for the settlement
// type or outside the local company. The left joins keep an account that has no agency; its bank
// name is then found through the account's own bank code.
std::optional<ContaDeposito> LeContaDeposito(const std::string& Numero)
{
    Query conta(nullptr, "Q_Conta", "Data_Base");
    conta.SQL().AddStrings({"SELECT C.SEQUENCIAL_CONTA_CORRENTE, C.NOME, A.CODIGO_BANCO, A.CODIGO_AGENCIA,",
                            "       B.NOME NOME_BANCO, A.NOME NOME_AGENCIA", "  FROM TALVO_FIN.CONTA_CORRENTE C",
                            "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
                            "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = NVL(A.CODIGO_BANCO, C.CODIGO_BANCO)",
                            " WHERE C.NUMERO_CONTA = :NUMERO"});
    conta.SQL().Add("   AND " + CondicaoContas());
    conta.ParamByName("NUMERO").SetValue(Variant(platform::text::Trim(Numero)));
    conta.ParamByName("TIPO").SetValue(TipoBaixa());
    // The parameter exists only when CondicaoContas added the company restriction, so it is looked
    // up before it is set.
    if (conta.Params().FindParam("LOCAL"))
        conta.ParamByName("LOCAL").SetValue(Liquidacao().EmpresaLocal());
    conta.Open();
    if (conta.IsEmpty())
        return std::nullopt;
    return ContaDeposito{conta.FieldByName("SEQUENCIAL_CONTA_CORRENTE").AsFloat(), conta.FieldByName("NOME").AsString(),
                         conta.FieldByName("CODIGO_BANCO").AsString() + " " + conta.FieldByName("NOME_BANCO").AsString(),
                         conta.FieldByName("CODIGO_AGENCIA").AsString() + " " +
                             conta.FieldByName("NOME_AGENCIA").AsString()};
}

// Hands back the visible account number, not the key, or null when nothing was chosen. The caller
// passes it through Edit3Exit to obtain the key.
Variant EscolheContaDeposito()
{
    return EscolhePesquisaGlobal({"SELECT C.NUMERO_CONTA, C.NOME, A.NOME AGENCIA FROM TALVO_FIN.CONTA_CORRENTE C",
                                  "  LEFT JOIN TALVO_FIN.AGENCIA A ON A.SEQUENCIAL_AGENCIA = C.SEQUENCIAL_AGENCIA",
                                  " WHERE UPPER(C.NOME) LIKE UPPER(:WordSearch) AND " + CondicaoContas()},
                                 1, true);
}

}

// Turns the typed number into seq_conta, the key used by Edit7Exit and GravaMovimento, so it has
// to succeed before either of them runs.
bool TF_Recebimento_Titulo_Banco::Edit3Exit()
{
    const auto conta = LeContaDeposito(Edit3->Text());
    if (!conta) {
        // Clears the key so that a previously accepted account cannot be used with the number just
        // refused.
        seq_conta = 0;
        MessageDlg(kContaInvalida, MsgDlgType::Error, mbOK);
        if (Edit3->CanFocus())
            Edit3->SetFocus();
        return false;
    }
    seq_conta = conta->Sequencial;
    Label_Conta->Caption = conta->Nome;
    Label_Banco->Caption = conta->Banco;
    Label_Agencia->Caption = conta->Agencia;
    return true;
}

// Loads description and species for the history code. An empty code gives a message and an Abort,
// unless Silencioso is set. An unknown code gives no message: description and species become
// empty, and B_OKClick refuses to save because of the empty description.
void TF_Recebimento_Titulo_Banco::Edit5Exit(bool Silencioso)
{
    const std::string codigo = platform::text::Trim(Edit5->Text());
    if (codigo.empty()) {
        Label_Historico->Caption = "-";
        if (!Silencioso) {
            MessageDlg(kHistoricoInexistente, MsgDlgType::Error, mbOK);
            if (Edit5->CanFocus())
                Edit5->SetFocus();
            platform::db::Abort();
        }
        return;
    }
    const auto historico = U_TALVO::RetornaRegistro(
        "TALVO_FIN.HISTORICO_BANCARIO", "descricao, codigo_especie_movimento, permite_alterar_especie",
        "CODIGO_HISTORICO_BANCARIO", "", Variant(platform::text::Trim(codigo)));
    Label_Historico->Caption = historico ? historico->ParamByName("descricao").AsString() : "";
    Edit6->SetText(historico ? historico->ParamByName("codigo_especie_movimento").AsString() : "");
    // The species is editable only when the history exists and its permission is neither "0" nor
    // empty: "1" unlocks the field, while a null read as empty text keeps it locked.
    const bool altera = historico && historico->ParamByName("permite_alterar_especie").AsString() != "0" &&
                        !historico->ParamByName("permite_alterar_especie").AsString().empty();
    Editavel(Edit6, altera);
    b_especie->Enabled = altera;
}

// Checks for duplicates only when documents are sequential. A document is a duplicate when
// account, species and number all match, with outer spaces ignored: "345 " matches "345", but the
// same number in another account passes. It relies on seq_conta, so Edit3Exit must have run.
bool TF_Recebimento_Titulo_Banco::Edit7Exit()
{
    if (!GeraDocumentoSequencial())
        return true;
    const Variant existe = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA",
         "   AND TRIM(DOCUMENTO) = :DOCUMENTO AND TRIM(CODIGO_ESPECIE_MOVIMENTO) = :ESPECIE"},
        {{"CONTA", Variant(seq_conta)}, {"DOCUMENTO", Variant(platform::text::Trim(Edit7->Text()))},
         {"ESPECIE", Variant(platform::text::Trim(Edit6->Text()))}});
    if (existe.AsFloat() == 0)
        return true;
    MessageDlg(kDocumentoExistente, MsgDlgType::Error, mbOK);
    if (Edit7->CanFocus())
        Edit7->SetFocus();
    return false;
}

void TF_Recebimento_Titulo_Banco::b_contaClick(Component*)
{
    const Variant escolhido = EscolheContaDeposito();
    if (escolhido.IsNull())
        return;
    Edit3->SetText(escolhido.AsString());
    // The result can be ignored here: a refused account has already shown its message and cleared
    // seq_conta, which blocks saving.
    Edit3Exit();
}

void TF_Recebimento_Titulo_Banco::b_historicoClick(Component*)
{
    const Variant escolhido = EscolhePesquisaGlobal({"SELECT DESCRICAO, CODIGO_HISTORICO_BANCARIO CODIGO FROM TALVO_FIN.HISTORICO_BANCARIO",
                                                     " WHERE UPPER(DESCRICAO) LIKE UPPER(:WordSearch) ORDER BY DESCRICAO"},
                                                    2, true);
    if (escolhido.IsNull())
        return;
    Edit5->SetText(platform::text::FormatFloat("0", escolhido.AsFloat()));
    // SetText alone would leave the old description and species in place, so the exit logic is run
    // to load those of the chosen code.
    Edit5Exit(false);
}

void TF_Recebimento_Titulo_Banco::b_especieClick(Component*)
{
    const Variant escolhido = EscolhePesquisaGlobal({"SELECT CODIGO_ESPECIE_MOVIMENTO CODIGO, TIPO FROM TALVO_FIN.Especie_Movimento",
                                                     " WHERE TIPO = 'C' ORDER BY 1"},
                                                    1, false);
    if (!escolhido.IsNull())
        Edit6->SetText(platform::text::FormatFloat("0", escolhido.AsFloat()));
}

// Sums the net of all work rows afresh rather than adjusting the old figure, so it must be called
// after each change to the rows.
void TF_Recebimento_Titulo_Banco::MostraTotal()
{
    Label_Total->Caption = platform::text::FormatFloat("#,###,###,##0.00", Liquidacao().TotalLiquido());
}

void TF_Recebimento_Titulo_Banco::b_modificaClick(Component*)
{
    if (Trabalho().IsEmpty())
        return;
    F_Recebimento_Titulo_Banco_Detalhe->AlteraRegistro(Trabalho());
    MostraTotal();
}

void TF_Recebimento_Titulo_Banco::b_excluiClick(Component*)
{
    if (Trabalho().IsEmpty() || MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The row goes from the settlement's own set: nothing was written for it.
    Trabalho().Delete();
    MostraTotal();
}

// Writes the movement through the settlement form's cached query. Chave must be the key the
// receipts will carry, and Total the net sum of those receipts. B_OKClick calls it inside its
// transaction.
void TF_Recebimento_Titulo_Banco::GravaMovimento(double Chave, double Total)
{
    auto& m = Liquidacao().Q_Movimento;
    Trabalho().Last();
    m.Append();
    m.FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO").SetAsFloat(Chave);
    m.FieldByName("SEQUENCIAL_CONTA_CORRENTE").SetAsFloat(seq_conta);
    m.FieldByName("DATA").SetAsDateTime(DateEdit1->Date());
    m.FieldByName("CODIGO_HISTORICO").SetAsFloat(std::stod(platform::text::Trim(Edit5->Text())));
    m.FieldByName("CODIGO_ESPECIE_MOVIMENTO").SetAsString(platform::text::Trim(Edit6->Text()));
    m.FieldByName("DOCUMENTO").SetAsString(Edit7->Text());
    m.FieldByName("ORIGEM").SetAsString("R");
    m.FieldByName("VALOR").SetAsFloat(Total);
    try {
        m.Post();
        m.ApplyUpdates();
    } catch (...) {
        // Drops the failed row from the cache so that a new attempt does not send it again. The
        // rethrow keeps B_OKClick from reaching the receipts and the commit.
        m.CancelUpdates();
        throw;
    }
    m.CommitUpdates();
}

// Inserts one receipt per work row, all with the same movement key, which ties the titles to a
// single deposit. ColunasLiquidacao builds the column list and the parameter list from the same
// names, so the two stay in step.
void TF_Recebimento_Titulo_Banco::GravaRecebimentos(double Chave)
{
    auto& w = Trabalho();
    for (w.First(); !w.Eof(); w.Next()) {
        Query grava(nullptr, "Q_Grava_Recebimento", "Data_Base");
        grava.SQL().Add("INSERT INTO TALVO_FIN.RECEBIMENTO_TITULO (SEQUENCIAL_MOVIMENTO_BANCARIO, " +
                        U_Recebimento_Titulo::ColunasLiquidacao("") + ")");
        grava.SQL().Add("VALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, " + U_Recebimento_Titulo::ColunasLiquidacao(":") + ")");
        U_Recebimento_Titulo::CopiaLiquidacao(w, grava);
        grava.ParamByName("SEQUENCIAL_MOVIMENTO_BANCARIO").SetAsFloat(Chave);
        // Set after CopiaLiquidacao so that the date of the movement is the one that stands for
        // every receipt. DateOf removes the time of day.
        grava.ParamByName("DATA").SetAsDateTime(platform::text::DateOf(DateEdit1->Date()));
        grava.ExecSQL();
    }
}

void TF_Recebimento_Titulo_Banco::B_OKClick(Component*)
{
    // The order matters: the account check sets seq_conta, which the document check then uses in
    // its search. Both are repeated here because the fields may never have been left since the
    // dialog opened.
    if (!Edit3Exit() || !Edit7Exit())
        return;
    if (seq_conta == 0 || platform::text::Trim(Edit6->Text()).empty() || DateEdit1->Text().empty() ||
        platform::text::Trim(Edit5->Text()).empty() || Label_Historico->Caption.empty()) {
        MessageDlg(kFaltaDados, MsgDlgType::Error, mbOK);
        return;
    }
    const double total = Liquidacao().TotalLiquido();
    auto& banco = *platform::db::Database::Find("Data_Base");
    {
        // Movement and receipts stand or fall together, in both modes.
        platform::db::Transaction transacao(banco);
        // With sequential documents the key is the number drawn in FormShow. Otherwise it is drawn
        // only now, so a cancelled dialog uses none.
        const double chave =
            GeraDocumentoSequencial() ? seq_movimento_bancario : U_TALVO::ProximaSequencia("talvo_fin.sq_movimento_bancario");
        GravaMovimento(chave, total);
        GravaRecebimentos(chave);
        transacao.Commit();
    }
    // Reached only after the commit. If a write throws, neither this call nor ModalResult is
    // executed, and the dialog stays open with its rows.
    Liquidacao().Reativa_Sql();
    ModalResult = mrOk;
}

void TF_Recebimento_Titulo_Banco::B_CancelaClick(Component*)
{
    // The proposals exist only as pending changes in the work query, so cancelling these discards
    // the settlement without touching the database.
    Trabalho().CancelUpdates();
    ModalResult = mrCancel;
}

// A transaction left open is rolled back, except the return wizard's own, which the wizard ends.
void TF_Recebimento_Titulo_Banco::FormClose(Component*, CloseAction&)
{
    auto& banco = *platform::db::Database::Find("Data_Base");
    if (banco.InTransaction() && !Liquidacao().devolucao)
        banco.Rollback();
}
