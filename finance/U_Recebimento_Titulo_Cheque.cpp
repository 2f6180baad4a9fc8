/*
 * Settles the work rows with cheques. The two grids show the title rows and the cheques, both held
 * by F_Recebimento_Titulo, and edits go through two detail dialogs created here. B_OKClick
 * compares the two totals, writes receipts and links when operacao_cheque is "N", commits, and
 * then starts the settlement's own execution; cancelling hands both sets to DesfazOperacao. The
 * caller must set operacao_cheque before the form is shown, because FormShow and B_OKClick branch
 * on it.
 */
#include "finance/U_Recebimento_Titulo_Cheque.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "finance/U_Recebimento_Titulo_Cheque_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Controles.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_Recebimento_Titulo_Cheque;
using U_Recebimento_Titulo::IniciaTransacao;
using U_Recebimento_Titulo::ValoresConferem;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Botao;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Posiciona;
using U_Titulo_Pagar_Detalhe_Modalidade::Controles::Rotulo;

ComponentRef<TF_Recebimento_Titulo_Cheque> F_Recebimento_Titulo_Cheque;

namespace U_Recebimento_Titulo_Cheque {

// Cuts a cheque reading into pieces by 1-based, inclusive positions, after
// RemoveCaracteresInvalidos has processed it. If the processed text is 1234567, the first piece is
// 123, the second 4567 and the next two are empty; the whole processed text comes back as the last
// member.
LeituraCheque CortaLeitura(std::string_view Texto)
{
    const std::string limpo = U_TALVO::RemoveCaracteresInvalidos(Texto);
    const auto trecho = [&limpo](std::size_t de, std::size_t ate) {
        // substr throws when the start lies past the end, hence the test. A piece that runs over
        // the end just comes back shorter. For 4 to 7 it starts at offset 3 and takes 4
        // characters.
        return de > limpo.size() ? std::string() : limpo.substr(de - 1, ate - de + 1);
    };
    return {trecho(1, 3), trecho(4, 7), trecho(12, 17), trecho(24, 29), limpo};
}

}

namespace {

// The settlement form must exist whenever this or the helpers built on it are called; the pointer
// is not checked.
TF_Recebimento_Titulo& Liquidacao() { return *F_Recebimento_Titulo; }

Query& Trabalho() { return Liquidacao().Q_Recebimento_Titulo; }

Query& Cheques() { return Liquidacao().Q_Cheque_Pre; }

// The queries in GravaRecebimentos use the same database name, so Commit and Rollback act on what
// they wrote.
platform::db::Database& Banco() { return *platform::db::Database::Find("Data_Base"); }

}

TF_Recebimento_Titulo_Cheque::TF_Recebimento_Titulo_Cheque(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Detalhes Recebimento";
    Width = 660;
    Height = 520;
    BorderIcons.SystemMenu = false;
    KeyPreview = true;
    Rotulo(*this, this, "L_Titulos", "Títulos", 8, 44, 200);
    DBGrid1 = Posiciona(new DBGrid(this, "DBGrid1", this), 8, 60, 540, 150);
    DBGrid1->SetDataSource(&Liquidacao().DS_Recebimento_Titulo);
    DBGrid1->Columns = {{"CODIGO_ESPECIE", "Espécie", 50},    {"NUMERO_TITULO", "Título", 100},
                        {"VALOR_BRUTO", "Valor", 80},         {"ACRESCIMOS", "Acréscimos", 80},
                        {"DESCONTOS", "Descontos", 80},       {"VALOR_LIQUIDO", "Líquido", 80}};
    DBGrid1->OnDblClick = [this](Component* s) { b_modificaClick(s); };
    b_modifica = Botao(*this, this, "b_modifica", "Modifica", 556, 60);
    b_modifica->OnClick = [this](Component* s) { b_modificaClick(s); };
    b_exclui = Botao(*this, this, "b_exclui", "Exclui", 556, 92);
    b_exclui->OnClick = [this](Component* s) { b_excluiClick(s); };
    Label_Total = Rotulo(*this, this, "Label_Total", "", 440, 214, 108);
    Rotulo(*this, this, "L_Conta", "Conta Depósito", 8, 232, 100);
    Edit3 = Posiciona(new Edit(this, "Edit3", this), 8, 248, 90);
    // An unusable account aborts the exit, after Edit3Exit has shown its message.
    Edit3->OnExit = [this](Component*) {
        if (!Edit3Exit(false))
            platform::db::Abort();
    };
    b_conta = Botao(*this, this, "b_conta", "...", 100, 248);
    b_conta->Width = 22;
    U_Titulo_Pagar_Detalhe_Modalidade::Controles::PesquisaPorF3(Edit3, b_conta);
    b_conta->OnClick = [this](Component* s) { b_contaClick(s); };
    Label_Conta = Rotulo(*this, this, "Label_Conta", "", 128, 252, 200);
    Label_Banco = Rotulo(*this, this, "Label_Banco", "", 330, 252, 150);
    Label_Agencia = Rotulo(*this, this, "Label_Agencia", "", 482, 252, 150);
    Rotulo(*this, this, "L_Cheques", "Cheques", 8, 276, 200);
    DBGrid2 = Posiciona(new DBGrid(this, "DBGrid2", this), 8, 292, 540, 150);
    DBGrid2->SetDataSource(&Liquidacao().DS_Cheque_Pre);
    DBGrid2->Columns = {{"CODIGO_BANCO", "Banco", 50}, {"CODIGO_AGENCIA", "Agência", 60},
                        {"NUMERO_CONTA", "Conta", 80}, {"NUMERO_CHEQUE", "Cheque", 80},
                        {"CLIENTE", "Sacado", 180},    {"VALOR", "Valor", 80}};
    DBGrid2->OnDblClick = [this](Component* s) { SpeedButton2Click(s); };
    SpeedButton1 = Botao(*this, this, "SpeedButton1", "Adiciona", 556, 292);
    SpeedButton1->OnClick = [this](Component* s) { SpeedButton1Click(s); };
    SpeedButton2 = Botao(*this, this, "SpeedButton2", "Modifica", 556, 324);
    SpeedButton2->OnClick = [this](Component* s) { SpeedButton2Click(s); };
    SpeedButton3 = Botao(*this, this, "SpeedButton3", "Exclui", 556, 356);
    SpeedButton3->OnClick = [this](Component* s) { SpeedButton3Click(s); };
    lbTotalCheque = Rotulo(*this, this, "lbTotalCheque", "", 440, 446, 108);
    // Both menus use Enter and Ctrl+Del, each for the buttons of its own grid, so the two grids
    // cannot share one popup.
    const ShortCut ctrlDel = MakeShortCut(VK_DELETE, ssCtrl);
    PopupMenu1 = U_Recebimento_Titulo::MenuDosBotoes(*this, "PopupMenu1",
                                                     {{"Modifica1", "Modifica", VK_RETURN, b_modifica},
                                                      {"Exclui1", "Exclui", ctrlDel, b_exclui}});
    DBGrid1->Popup = PopupMenu1;
    PopupMenu2 = U_Recebimento_Titulo::MenuDosBotoes(*this, "PopupMenu2",
                                                     {{"Adiciona1", "Adiciona", VK_INSERT, SpeedButton1},
                                                      {"Modifica2", "Modifica", VK_RETURN, SpeedButton2},
                                                      {"Exclui2", "Exclui", ctrlDel, SpeedButton3}});
    DBGrid2->Popup = PopupMenu2;
    OnShow = [this](Component* s) { FormShow(s); };
    // KeyPreview lets the form see a key before the focused control does. F4 is cleared whatever
    // the shift state, so Alt+F4 is swallowed here as well, in line with the system menu being
    // off.
    OnKeyDown = [](Component*, int& Key, ShiftState) {
        if (Key == VK_F4)
            Key = 0;
    };
    // The detail binds to this dialog while it is created.
    F_Recebimento_Titulo_Cheque = this;
    F_Recebimento_Titulo_Cheque_Detalhe = Create<TF_Recebimento_Titulo_Cheque_Detalhe>(this);
    // b_modificaClick reaches the row detail through this global, so it must be set before the
    // first click.
    F_Recebimento_Titulo_Banco_Detalhe = Create<TF_Recebimento_Titulo_Banco_Detalhe>(this);
}

TF_Recebimento_Titulo_Cheque::~TF_Recebimento_Titulo_Cheque() { DestroyComponents(); }

void TF_Recebimento_Titulo_Cheque::FormShow(Component*)
{
    const bool novo = operacao_cheque == "N";
    // Outside "N" the form opens with adding and deleting switched off, while modifying a row or a
    // cheque stays possible.
    SpeedButton1->Enabled = SpeedButton3->Enabled = b_exclui->Enabled = novo;
    IniciaTransacao();
    MostraTotal();
    // The left join returns the settlement type even when it has no account, so NUMERO_CONTA may
    // be null. std::stod throws on text that does not begin with a number, so the settlement's
    // Edit3 must hold a type code by now.
    const auto tipo = U_TALVO::RetornaRegistro(
        "TALVO_FIN.TIPO_BAIXA T LEFT JOIN TALVO_FIN.CONTA_CORRENTE C ON C.SEQUENCIAL_CONTA_CORRENTE = "
        "T.SEQUENCIAL_CONTA_CORRENTE",
        "C.NUMERO_CONTA, T.PERMITE_ALTERAR_CONTA", "T.CODIGO_TIPO_BAIXA", "",
        Variant(std::stod(platform::text::Trim(Liquidacao().Edit3->Text()))));
    const std::string numero = tipo ? tipo->ParamByName("NUMERO_CONTA").AsString() : std::string();
    Edit3->SetText(numero);
    // Without a default account, the labels and the lock on the account field stay as they are.
    if (numero.empty())
        return;
    // Silent, so a default account that fails the check leaves the labels empty instead of raising
    // a message while the form opens.
    Edit3Exit(true);
    const std::string permite = tipo->ParamByName("PERMITE_ALTERAR_CONTA").AsString();
    // Empty and "0" both forbid changing the account; any other value allows it.
    const bool altera = !permite.empty() && permite != "0";
    Edit3->ReadOnly = !altera;
    Edit3->Color = altera ? clWindow : clBtnFace;
    b_conta->Enabled = altera;
}

// Fills the account labels, or clears them when the number is not usable, and tells the caller
// which it was. Silencioso suppresses both the message and the return of focus to the field.
bool TF_Recebimento_Titulo_Cheque::Edit3Exit(bool Silencioso)
{
    const auto conta = U_Recebimento_Titulo_Banco::LeContaDeposito(Edit3->Text());
    Label_Conta->Caption = conta ? conta->Nome : "";
    Label_Banco->Caption = conta ? conta->Banco : "";
    Label_Agencia->Caption = conta ? conta->Agencia : "";
    if (!conta && !Silencioso) {
        MessageDlg(U_Recebimento_Titulo_Banco::kContaInvalida, MsgDlgType::Error, mbOK);
        if (Edit3->CanFocus())
            Edit3->SetFocus();
    }
    return conta.has_value();
}

void TF_Recebimento_Titulo_Cheque::b_contaClick(Component*)
{
    const Variant escolhido = U_Recebimento_Titulo_Banco::EscolheContaDeposito();
    if (escolhido.IsNull())
        return;
    Edit3->SetText(escolhido.AsString());
    // Setting the text alone would not fill the labels, and this way a picked number passes the
    // same check as a typed one.
    Edit3Exit(false);
}

// Allows one title with several cheques or several titles with one cheque, but not several of
// both. With 1 title and 4 cheques it returns true; with 3 titles and 1 cheque, false; with 3
// titles and no cheque, true. It has to be asked again after a change to either set.
bool TF_Recebimento_Titulo_Cheque::PodeAdicionar() const
{
    return !(Trabalho().RecordCount() > 1 && !Cheques().IsEmpty());
}

void TF_Recebimento_Titulo_Cheque::MostraTotal()
{
    Label_Total->Caption = platform::text::FormatFloat(",0.00", Liquidacao().TotalLiquido());
}

// Summed from the cheque rows at each call and not cached, so the caption and the check in
// B_OKClick rest on the same calculation.
double TF_Recebimento_Titulo_Cheque::TotalCheques() { return U_Recebimento_Titulo::SomaValores(Cheques(), "VALOR"); }

void TF_Recebimento_Titulo_Cheque::Valor_Total_Cheque()
{
    lbTotalCheque->Caption = platform::text::FormatFloat(",0.00", TotalCheques());
}

void TF_Recebimento_Titulo_Cheque::SpeedButton1Click(Component*)
{
    if (!SpeedButton1->Enabled)
        return;
    IniciaTransacao();
    operacao = "N";
    // Read before NovoRegistro adds a row: true for the first cheque, false for later ones.
    F_Recebimento_Titulo_Cheque_Detalhe->mostra_valor = Cheques().IsEmpty();
    F_Recebimento_Titulo_Cheque_Detalhe->NovoRegistro(Cheques());
    // With several titles, the first cheque must switch the button off.
    SpeedButton1->Enabled = PodeAdicionar();
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton2Click(Component*)
{
    if (Cheques().IsEmpty())
        return;
    IniciaTransacao();
    operacao = "A";
    // The detail has its own button for a new record, which must follow the same mode as the add
    // button here.
    F_Recebimento_Titulo_Cheque_Detalhe->B_Novo->Enabled = operacao_cheque == "N";
    F_Recebimento_Titulo_Cheque_Detalhe->AlteraRegistro(Cheques());
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::SpeedButton3Click(Component*)
{
    // Enabled is tested too, so a call that does not come through the button cannot delete a
    // cheque outside "N".
    if (Cheques().IsEmpty() || !SpeedButton3->Enabled)
        return;
    IniciaTransacao();
    F_Recebimento_Titulo_Cheque_Detalhe->ExcluiRegistro(Cheques());
    // With several titles, removing the last cheque makes adding possible again.
    SpeedButton1->Enabled = PodeAdicionar();
    Valor_Total_Cheque();
}

void TF_Recebimento_Titulo_Cheque::b_modificaClick(Component*)
{
    if (Trabalho().IsEmpty())
        return;
    F_Recebimento_Titulo_Banco_Detalhe->AlteraRegistro(Trabalho());
    MostraTotal();
}

void TF_Recebimento_Titulo_Cheque::b_excluiClick(Component*)
{
    // The question stands last in the condition, so the user is not asked when there is no row or
    // deleting is switched off.
    if (Trabalho().IsEmpty() || !b_exclui->Enabled ||
        MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    // The row goes from the settlement's own set: nothing was written for it.
    Trabalho().Delete();
    MostraTotal();
    // Going from two titles to one lifts the limit of a single cheque.
    SpeedButton1->Enabled = PodeAdicionar();
}

// Writes one receipt per title row and links it to each cheque. Two titles and one cheque give 2
// receipts and 2 links; one title and three cheques give 1 receipt and 3 links. Nothing is
// committed here: the caller owns the transaction and must roll back if an exception comes out.
// Both sets are left at their end.
void TF_Recebimento_Titulo_Cheque::GravaRecebimentos()
{
    auto& w = Trabalho();
    for (w.First(); !w.Eof(); w.Next()) {
        // The key is fetched before the insert because the links below need it as well.
        const double chave = U_TALVO::ProximaSequencia("talvo_fin.sq_recebimento_titulo_cheque");
        Query grava(nullptr, "Q_Grava_Recebimento_Cheque", "Data_Base");
        // The column list and the parameter list come from the same function, once with no prefix
        // and once with a colon, which keeps names and parameters in step.
        grava.SQL().Add("INSERT INTO TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE (ID_RECEBIMENTO_TITULO_CHEQUE, " +
                        U_Recebimento_Titulo::ColunasLiquidacao("") + ")");
        grava.SQL().Add("VALUES (:ID_RECEBIMENTO_TITULO_CHEQUE, " + U_Recebimento_Titulo::ColunasLiquidacao(":") + ")");
        U_Recebimento_Titulo::CopiaLiquidacao(w, grava);
        grava.ParamByName("ID_RECEBIMENTO_TITULO_CHEQUE").SetAsFloat(chave);
        grava.ExecSQL();
        // First must run for each receipt: the previous pass left the cheques at their end, and
        // the next title would get no links.
        for (Cheques().First(); !Cheques().Eof(); Cheques().Next()) {
            Query link(nullptr, "Q_Grava_Link_Cheque", "Data_Base");
            link.SQL().AddStrings({"INSERT INTO TALVO_FIN.LINK_RECEBIMENTO_CHEQUE (ID_LINK_RECEBIMENTO_CHEQUE,",
                                   "  ID_RECEBIMENTO_TITULO_CHEQUE, SEQUENCIAL_CHEQUE_PRE)",
                                   "VALUES (TALVO_FIN.SQ_LINK_RECEBIMENTO_CHEQUE.NEXTVAL, :RECEBIMENTO, :CHEQUE)"});
            link.ParamByName("RECEBIMENTO").SetAsFloat(chave);
            link.ParamByName("CHEQUE").SetValue(Cheques().FieldByName("SEQUENCIAL_CHEQUE_PRE").AsVariant());
            link.ExecSQL();
        }
    }
}

// The totals are compared before anything is written, so a mismatch leaves the dialog open with
// the transaction untouched.
void TF_Recebimento_Titulo_Cheque::B_OKClick(Component*)
{
    if (!ValoresConferem(Liquidacao().TotalLiquido(), TotalCheques())) {
        MessageDlg(kValoresDiferentes, MsgDlgType::Warning, mbOK);
        return;
    }
    IniciaTransacao();
    if (operacao_cheque == "N") {
        // A failure part-way would leave some titles with receipts and others without, so the
        // whole transaction is undone and the exception passed on. ModalResult is then not set and
        // the dialog stays open.
        try {
            GravaRecebimentos();
        } catch (...) {
            Banco().Rollback();
            throw;
        }
    }
    // Runs in the other modes too, where it keeps the cheque changes made in the transaction. It
    // comes before the click on b_executa so that the settlement starts from stored data.
    Banco().Commit();
    Liquidacao().b_executa->Click();
    ModalResult = mrOk;
}

void TF_Recebimento_Titulo_Cheque::B_CancelaClick(Component*) { Cancelar_Operacao(); }

// Counterpart of B_OKClick: the titles and the cheques are undone together, as both belong to the
// same operation.
void TF_Recebimento_Titulo_Cheque::Cancelar_Operacao()
{
    ModalResult = mrCancel;
    U_Recebimento_Titulo::DesfazOperacao(Trabalho(), Cheques());
}
