/*
 * Asks for the first form number in a small dialog. Showing it loads v_numero_aux from the owner
 * window, and both buttons pass the field's value through DevolveNumero. As the number goes back
 * either way, a caller has to look at ok, 1 after OK and 0 after Cancel, to tell them apart.
 */
#include "billing/U_Numero_Nota.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_nota_faturada.h"
#include "platform/text/NumberFormat.h"

using namespace platform::ui;

TF_Numero_Nota::TF_Numero_Nota(Component* AOwner, TF_Nota_Faturada& Notas, std::string AName)
    : TFilter(AOwner, std::move(AName)), notas_(Notas)
{
    Caption = "Formulário Inicial";
    Label1 = new Label(this, "Label1", this);
    Label1->Caption = "Número do formulário Inicial:";
    CurrencyEdit1 = new CurrencyEdit(this, "CurrencyEdit1", this);
    CurrencyEdit1->DisplayFormat = "0";
    Width = 300;
    Height = 130;
    U_DistribuicaoZidovuve::Posiciona(Label1, 8, 52, 170, 13);
    U_DistribuicaoZidovuve::Posiciona(CurrencyEdit1, 180, 48, 90, 21);
    OnShow = [this](Component* s) { FormShow(s); };
}

void TF_Numero_Nota::FormShow(Component*)
{
    CurrencyEdit1->SetValue(notas_.v_numero_aux);
    // Keeps the 1 of an earlier OK from surviving into a new showing.
    ok = 0;
}

void TF_Numero_Nota::DevolveNumero() { notas_.v_aux = platform::text::FloatToStr(CurrencyEdit1->Value()); }

void TF_Numero_Nota::B_OKClick(Component* Sender)
{
    TFilter::B_OKClick(Sender);
    DevolveNumero();
    ok = 1;
}

void TF_Numero_Nota::B_CancelaClick(Component* Sender)
{
    TFilter::B_CancelaClick(Sender);
    DevolveNumero();
    ok = 0;
}
