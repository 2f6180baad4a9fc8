/*
 * Chooses between the Pirenda and Calvani forms by the company of the current return and runs the
 * one chosen; it has no form of its own.
 */
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Continuo.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/ui/Dialogs.h"
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Calvani.h"
#include "printouts/U_Impressao_Nota_Devolucao_Mircosta_Pirenda.h"

namespace U_Impressao_Nota_Devolucao_Mircosta_Continuo {

using namespace U_ImpressaoNotaDevolucao;

int EmpresaAtualComAdvertencia(Componente* Dono)
{
    try {
        return EmpresaDevolucaoAtual(Dono, "/*PRG #7956*/");
    } catch (const std::exception&) {
        // The error ends here: the user sees the warning and the call goes on.
        platform::ui::MessageBox(kNotaNaoEncontrada, kTituloAdvertencia, platform::ui::MB_ICONWARNING | platform::ui::MB_OK);
    }
    // 0 is no plant's number, so after the warning the dispatcher takes the Calvani branch, as it
    // does for any company but 4.
    return 0;
}

void ImprimeNotaDevolucaoMircostaContinuo(Componente* Dono, TRDprint* Impressora)
{
    (EmpresaAtualComAdvertencia(Dono) == U_Impressao_Nota_Devolucao_Mircosta_Pirenda::kEmpresaPirenda
         ? U_Impressao_Nota_Devolucao_Mircosta_Pirenda::ImprimeNotaDevolucaoMircostaPirenda
         : U_Impressao_Nota_Devolucao_Mircosta_Calvani::ImprimeNotaDevolucaoMircostaCalvani)(Dono, Impressora);
}

}

EXPORTACAO_NOTA_DEVOLUCAO(ex_impressao_nota_devolucao_mircosta_continuo,
                          U_Impressao_Nota_Devolucao_Mircosta_Continuo::ImprimeNotaDevolucaoMircostaContinuo)
