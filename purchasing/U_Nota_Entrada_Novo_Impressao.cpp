#include "purchasing/U_Nota_Entrada_Novo.h"

#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Rel_Nota_Entrada_Unica.h"

using namespace platform::ui;

// The header form shows the list's current invoice; the print dialog reads it from there.
void TF_Nota_Entrada_Novo::BtnImprime1Click(Component*)
{
    if (!Q_Nota_Entrada.Active() || Q_Nota_Entrada.IsEmpty())
        return;
    F_Nota_Entrada_Detalhe_Novo->MainTable = &Q_Nota_Entrada;
    const Owned<TF_Rel_Nota_Entrada_Unica> dialogo(
        Create<TF_Rel_Nota_Entrada_Unica>(this, *F_Nota_Entrada_Detalhe_Novo->MainTable));
    dialogo->ShowModal();
}
