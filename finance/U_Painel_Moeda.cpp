#include "finance/U_Painel_Moeda.h"

void ExibePainelMoeda(const PaineisMoeda& Paineis, bool Estrangeira)
{
    if (Paineis.legenda)
        Paineis.legenda->Visible = true;
    Paineis.nacional->Visible = true;
    Paineis.cotacao->Visible = Estrangeira;
    Paineis.estrangeira->Visible = Estrangeira;
    if (!Estrangeira) {
        Paineis.nacional->Width = 608;
        return;
    }
    Paineis.cotacao->Left = 602;
    Paineis.estrangeira->Left = 680;
    Paineis.nacional->Left = 185;
    if (Paineis.legenda)
        Paineis.legenda->Left = 0;
    Paineis.nacional->Width = 409;
}
