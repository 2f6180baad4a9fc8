#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

class TF_eDoc;

// "Documentos em Contingência EPEC não Autorizados": the NF-e sent in EPEC still to be
// authorised, ticked and handed to the console to resolve, regenerated first on "&Resolver".
class TF_eDocContingenciaEPEC : public TF_DetailGrid5 {
public:
    TF_eDocContingenciaEPEC(platform::ui::Component* AOwner, TF_eDoc& Console,
                            std::string AName = "F_eDocContingenciaEPEC");

    platform::db::Query& Q_Nota = Own<platform::db::Query>("Q_Nota", "Data_Base");
    platform::db::DataSource& DS_Nota = Own<platform::db::DataSource>("DS_Nota", &Q_Nota);
    platform::db::UpdateSQL& UPD_Nota = Own<platform::db::UpdateSQL>("UPD_Nota");

    platform::ui::DBGrid* cxGridNFe;
    platform::ui::Label* lblTransmQTD;
    platform::ui::Label* lblAutorizadosQTD;
    platform::ui::Label* lblErrosQTD;
    platform::ui::RichEdit* RichProgresso;
    platform::ui::SpeedButton* b_Resolver;
    platform::ui::SpeedButton* b_localiza;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::Button* btnGrava;
    platform::ui::SpeedButton* b_SelecionarTodos;
    platform::ui::SpeedButton* b_DesmarcarTodos;
    platform::ui::SpeedButton* b_InverterSelecao;
    platform::ui::SpeedButton* b_ExportaExcel;

    bool vEnviandoSefaz = false;
    int qtdEnvio = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void b_ResolverClick(platform::ui::Component* Sender);
    // The run: the ticked notes (regenerated first when asked) resolved by the console.
    void processar(bool Regenerar);
    void regenerarNFe(double id_nota_fiscal);
    // Sel := 1 (1), 0 (0) or the opposite (-1) on every row.
    void marcar(int Sel);

private:
    void mostraContadores();
    TF_eDoc& console_;
};

extern platform::ui::ComponentRef<TF_eDocContingenciaEPEC> F_eDocContingenciaEPEC;
