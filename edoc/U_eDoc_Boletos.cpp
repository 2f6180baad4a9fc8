// What the slip generation form reads of the fiscal-document console: whether it is there and
// showing, which of its pages is visible, and its log.
#include "edoc/U_eDoc.h"
#include "finance/U_EdocImpressaoBoleto.h"

namespace {

const bool kInstalada = [] {
    U_EdocImpressaoBoleto::ConsoleEDoc = [] {
        U_EdocImpressaoBoleto::EstadoConsoleEDoc estado;
        TF_eDoc* console = F_eDoc.get();
        if (!console)
            return estado;
        estado.existe = true;
        estado.exibindo = console->Showing();
        estado.paginaNFe = console->TabSheetNFe->Showing();
        estado.paginaNFSe = console->TabSheetNFSe->Showing();
        return estado;
    };
    U_EdocImpressaoBoleto::ExibirLogEDoc = [](const std::string& Texto, platform::ui::TColor Cor) {
        if (TF_eDoc* console = F_eDoc.get())
            console->exibirLog(Texto, Cor);
    };
    return true;
}();

}
