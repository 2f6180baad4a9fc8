/*
 * Asks for the range of manifests to print and, when slips are involved, for the first slip
 * number, the bank and the print type. The constructor builds the controls and wires their events,
 * and FormShow clears the inputs each time the dialog appears. Leaving the final manifest decides
 * whether a base date is needed, while the radio group keeps Metodo_Impressao and the slip fields
 * in step. B_OKClick validates everything before it stores Banco and closes with mrOk, so the
 * results should be read only after that. A factory installed at program start lets other code
 * create the dialog.
 */
#include "billing/U_Faturamento_Impressao_Parametros.h"

#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Acoes.h"
#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

using namespace platform::ui;
using platform::text::Variant;
using U_Faturamento_Acoes::Campo;

namespace {

// Campo creates and places the control but takes no caption, so that is added here.
Label* Rotulo(Component* Dono, const std::string& Nome, const std::string& Caption, int Esquerda, int Topo)
{
    auto* rotulo = Campo<Label>(Dono, Nome, Esquerda, Topo, 140);
    rotulo->Caption = Caption;
    return rotulo;
}

// Shows the message, moves the focus if a usable control was given, and aborts. With a null Foco
// the focus is left alone. As it does not return, ModalResult stays unset and the dialog remains
// open.
[[noreturn]] void Recusa(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    platform::db::Abort();
}

}

TF_Faturamento_Impressao_Parametros::TF_Faturamento_Impressao_Parametros(Component* AOwner, std::string AName)
    : TFilter(AOwner, std::move(AName))
{
    Caption = "Impressão";
    Width = 380;
    Height = 300;
    // Rows are 26 units apart and each label sits 4 below the top of its edit: label 44 with edit
    // 40, then 70 with 66, and so on to 174 with 170.
    Label1 = Rotulo(this, "Label1", "Romaneio Inicial", 12, 44);
    Romaneio_Inicial = Campo<CurrencyEdit>(this, "Romaneio_Inicial", 160, 40, 100);
    Label2 = Rotulo(this, "Label2", "Romaneio Final", 12, 70);
    Romaneio_Final = Campo<CurrencyEdit>(this, "Romaneio_Final", 160, 66, 100);
    Label3 = Rotulo(this, "Label3", "Nro. 1º Boleto", 12, 96);
    boleto_1 = Campo<CurrencyEdit>(this, "boleto_1", 160, 92, 100);
    Label4 = Rotulo(this, "Label4", "Confirma Nro. 1º Boleto", 12, 122);
    boleto_2 = Campo<CurrencyEdit>(this, "boleto_2", 160, 118, 100);
    Label5 = Rotulo(this, "Label5", "Banco", 12, 148);
    CurrencyEdit1 = Campo<CurrencyEdit>(this, "CurrencyEdit1", 160, 144, 60);
    SpeedButton1 = Campo<SpeedButton>(this, "SpeedButton1", 222, 144, 22);
    SpeedButton1->Caption = "...";
    SpeedButton1->Hint = "Pesquisar Banco";
    lblNomeBanco = Rotulo(this, "lblNomeBanco", "<Todos>", 248, 148);
    Label6 = Rotulo(this, "Label6", "Data Base", 12, 174);
    DataBase = Campo<DateEdit>(this, "DataBase", 160, 170, 100);
    // Starts disabled; Romaneio_FinalExit enables it when the chosen range needs a date.
    DataBase->Enabled = false;
    RadioGroup1 = Campo<RadioGroup>(this, "RadioGroup1", 12, 200, 340);
    RadioGroup1->Height = 44;
    RadioGroup1->Caption = "Tipo de Impressão";
    RadioGroup1->Columns = 2;
    RadioGroup1->Items = {"&Matricial", "&Laser"};
    // Selected before OnClick is attached below, so the handler does not run from here.
    // Metodo_Impressao already starts as M, which matches this choice.
    RadioGroup1->SetItemIndex(0);
    for (CurrencyEdit* numero : {Romaneio_Inicial, Romaneio_Final, CurrencyEdit1})
        numero->DisplayFormat = "0";
    for (CurrencyEdit* boleto : {boleto_1, boleto_2})
        boleto->DisplayFormat = "#,#";

    OnShow = [this](Component* Sender) { FormShow(Sender); };
    RadioGroup1->OnClick = [this](Component* Sender) { RadioGroup1Click(Sender); };
    CurrencyEdit1->OnExit = [this](Component* Sender) { CurrencyEdit1Exit(Sender); };
    Romaneio_Final->OnExit = [this](Component* Sender) { Romaneio_FinalExit(Sender); };
    SpeedButton1->OnClick = [this](Component* Sender) { SpeedButton1Click(Sender); };
    // F3 in the bank field opens the same search as the button beside it.
    CurrencyEdit1->OnKeyDown = [this](Component* Sender, int& Key, ShiftState) {
        if (Key == VK_F3)
            SpeedButton1Click(Sender);
    };
}

// Also switches checks on and off: B_OKClick looks at the visibility of boleto_1 and
// CurrencyEdit1, so hidden slip controls are not validated.
void TF_Faturamento_Impressao_Parametros::MostraControlesBoleto(bool Visivel)
{
    // The list type is spelled out because the controls have different pointer types, from which
    // no common type could be deduced.
    for (Control* controle : std::initializer_list<Control*>{Label3, boleto_1, Label4, boleto_2, Label5, CurrencyEdit1,
                                                            SpeedButton1, lblNomeBanco, RadioGroup1})
        controle->Visible = Visivel;
}

void TF_Faturamento_Impressao_Parametros::FormShow(Component*)
{
    for (CurrencyEdit* campo : {Romaneio_Inicial, Romaneio_Final, boleto_1, boleto_2, CurrencyEdit1})
        campo->SetText("");
    DataBase->SetText("");
    lblNomeBanco->Caption = "<Todos>";
    Romaneio_Inicial->SetFocus();
    // The radio group keeps its earlier choice between showings, so its handler is called to bring
    // the method and the slip fields back in line with it.
    RadioGroup1Click(this);
}

void TF_Faturamento_Impressao_Parametros::RadioGroup1Click(Component*)
{
    // Only index 1 means laser. Any other index, including no selection, counts as matrix
    // printing.
    const bool matricial = RadioGroup1->ItemIndex() != 1;
    Metodo_Impressao = matricial ? "M" : "L";
    boleto_1->Enabled = matricial;
    boleto_2->Enabled = matricial;
}

void TF_Faturamento_Impressao_Parametros::CurrencyEdit1Exit(Component*)
{
    // Bank 0 stands for all banks and needs no lookup.
    const double banco = CurrencyEdit1->Value();
    if (banco == 0) {
        lblNomeBanco->Caption = "<Todos>";
        return;
    }
    lblNomeBanco->Caption =
        U_TALVO::RetornaCampo("TALVO_FIN.BANCO", "NOME", "CODIGO_BANCO", "", Variant(banco)).AsString();
}

// A range with an order priced by a table of another index than 1 needs the base date of its values.
void TF_Faturamento_Impressao_Parametros::Romaneio_FinalExit(Component*)
{
    // Counts the orders in the range whose price table has an index other than 1. NVL makes a
    // missing index count as 1, and the join leaves out orders without a price table. An inverted
    // range such as 20 to 10 matches nothing and gives 0.
    const Variant indexado = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_VEN.PEDIDO P",
         "  JOIN TALVO_VEN.TABELA_PRECO T ON T.CODIGO_TABELA = P.SEQUENCIAL_TABELA_PRECO",
         " WHERE P.SEQUENCIAL_ROMANEIO BETWEEN :ROMANEIO_INICIAL AND :ROMANEIO_FINAL",
         "   AND NVL(T.CODIGO_INDICE, 1) <> 1"},
        {{"ROMANEIO_INICIAL", Variant(Romaneio_Inicial->Value())}, {"ROMANEIO_FINAL", Variant(Romaneio_Final->Value())}});
    DataBase->Enabled = indexado.AsFloat() > 0;
    // Proposes the server's current day, with the time cut off, rather than the workstation's
    // date.
    if (DataBase->Enabled)
        DataBase->SetDate(platform::text::DateOf(U_TALVO::DataHoraServidor()));
}

void TF_Faturamento_Impressao_Parametros::SpeedButton1Click(Component*)
{
    // The search form is shared, so the previous statement is cleared before this one is added.
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().Add("SELECT CODIGO_BANCO \"Código\", NOME \"Nome\" FROM TALVO_FIN.BANCO ");
    F_PesquisaGlobal->Query.SQL().Add(" WHERE UPPER(NOME) LIKE :WordSearch ");
    F_PesquisaGlobal->ResultField = 1;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    // Still Null when no bank was picked; the current bank is then kept.
    if (escolhido.IsNull())
        return;
    CurrencyEdit1->SetValue(escolhido.AsFloat());
    // Called directly so that the bank name is refreshed at once, without waiting for the focus to
    // leave the edit.
    CurrencyEdit1Exit(CurrencyEdit1);
}

void TF_Faturamento_Impressao_Parametros::B_OKClick(Component*)
{
    if (Romaneio_Inicial->Value() == 0 || Romaneio_Final->Value() == 0)
        Recusa("Romaneio inicial e/ou final deve ser maior que ZERO !", MsgDlgType::Error, Romaneio_Inicial);
    // Equal numbers are allowed: 50 to 50 prints a single manifest.
    if (Romaneio_Inicial->Value() > Romaneio_Final->Value())
        Recusa("Romaneio inicial não pode ser maior que o final !", MsgDlgType::Error, Romaneio_Inicial);
    if (boleto_1->Visible && Metodo_Impressao == "M" && boleto_1->Value() == 0)
        Recusa("Digite o número do primeiro boleto!", MsgDlgType::Error, nullptr);
    // The number is typed twice to catch slips of the finger: 1001 against 1010 clears both fields
    // and asks again. Recusa is not used because the fields must be emptied before the abort.
    if (boleto_1->Visible && boleto_1->Value() != boleto_2->Value()) {
        MessageDlg("Número do boleto não confere! Digite novamente!", MsgDlgType::Warning, mbOK);
        boleto_1->SetText("");
        boleto_2->SetText("");
        if (boleto_1->CanFocus())
            boleto_1->SetFocus();
        platform::db::Abort();
    }
    // Matrix printing accepts bank 0 as all banks, but laser printing needs one specific bank.
    if (CurrencyEdit1->Visible && Metodo_Impressao == "L" && CurrencyEdit1->Value() == 0)
        Recusa("Na Impressão a Laser não é permitido o banco 0!", MsgDlgType::Error, nullptr);
    // Stored only once all checks have passed, so a refused attempt leaves the previous value in
    // place.
    Banco = CurrencyEdit1->Value();
    ModalResult = mrOk;
}

void TF_Faturamento_Impressao_Parametros::B_CancelaClick(Component*)
{
    ModalResult = mrCancel;
}

namespace {
// Exists only for its initializer, which runs at program start and sets the factory pointer. The
// form can then be created without including its class.
const bool instalado = [] {
    // A second console's dialog, while the first one's awaits its release, goes unnamed.
    CriaFaturamentoImpressaoParametros = [](Component* AOwner) -> Form* {
        const std::string nome = "F_Faturamento_Impressao_Parametros";
        return Create<TF_Faturamento_Impressao_Parametros>(AOwner, AOwner->FindComponent(nome) ? "" : nome);
    };
    return true;
}();
}
