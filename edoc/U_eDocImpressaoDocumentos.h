#pragma once

#include "core/C_Print_Form5.h"
#include "edoc/U_ImprimeDocumento.h"
#include "platform/db/Query.h"
#include "platform/ui/StdCtrls.h"

#include <filesystem>
#include <string>

class TF_eDoc;

// "Impressão de Documentos" of the CT-e listed under key 16: the service contract and the
// carrier declarations from their document models, the freight letter and the trip fuel orders.
class TF_eDocImpressaoDocumentos : public TF_Print_Form5 {
public:
    TF_eDocImpressaoDocumentos(platform::ui::Component* AOwner, TF_eDoc& Console);

    std::filesystem::path DiretorioTemp;
    // The office software found at show: the engine's name, or "NENHUM".
    std::string Software;
    // The documents produced in the current run.
    int cont = 0;

    platform::db::Query& ppQ_Reports = Own<platform::db::Query>("ppQ_Reports", "Data_Base");
    platform::ui::CheckBox* chkCartaFrete;
    platform::ui::CheckBox* chkAbastecimento;
    platform::ui::CheckBox* chkContrato;
    platform::ui::CheckBox* chkDeclaracao;

    void FormShow(platform::ui::Component* Sender) override;
    void B_VisualizaClick(platform::ui::Component* Sender);

private:
    TF_eDoc& console_;
    U_ImprimeDocumento::ObjetosModelo objetos_;

    platform::ui::CheckBox* Caixa(const std::string& Tipo) const;
    void DocumentoModelo(bool Visualizar);
};

extern platform::ui::ComponentRef<TF_eDocImpressaoDocumentos> F_eDocImpressaoDocumentos;

namespace U_eDocImpressaoDocumentos {

// The console's documents of its selected CT-e: the caller has put them under key 16. Shows the
// dialog modally, releases it, then generates the freight letters' purchase invoices.
void MostraDocumentosCTe(TF_eDoc& Console);

}
