#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

class TF_eDoc;

namespace U_eDoc_CTe_Inutilizacao {
// The manager's answer to a disabling: the protocol and the message of an accepted one ("|102|"
// without "EXCEPTION" or a rejection); any other raises the answer past its first two
// comma-separated fields.
struct Resultado {
    std::string protocolo;
    std::string mensagem;
};
Resultado lerRetorno(const std::string& Resposta);
}

// "Inutilização CTe": a CT-e number range of an emitter disabled at SEFAZ through the manager,
// stored with its protocol; the emitter's ranges already disabled below.
class TF_Inutilizacao_CTe : public TF_DetailGrid5 {
public:
    TF_Inutilizacao_CTe(platform::ui::Component* AOwner, TF_eDoc& Console);

    // The range being disabled: always one new record, inserted once the manager accepts it.
    platform::db::Query& Q_inutilizacaoCTe = Own<platform::db::Query>("Q_inutilizacaoCTe", "Data_Base");
    platform::db::UpdateSQL& UPD_inutilizacaoCTe = Own<platform::db::UpdateSQL>("UPD_inutilizacaoCTe");
    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::Query& Q_Inutilizacoes = Own<platform::db::Query>("Q_Inutilizacoes", "Data_Base");
    platform::db::DataSource& DS_Inutilizacoes = Own<platform::db::DataSource>("DS_Inutilizacoes", &Q_Inutilizacoes);
    platform::ui::ComboBox* cbEmpresa;
    platform::ui::NumEdit* edtEmitente;
    platform::ui::Label* lblEmitente;
    platform::ui::NumEdit* edtSerie;
    platform::ui::NumEdit* edtFaixaInicial;
    platform::ui::NumEdit* edtFaixaFinal;
    platform::ui::Edit* edtMotivo;
    platform::ui::DBGrid* GridInutilizacoes;

    void FormShow(platform::ui::Component* Sender) override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void setarEmitenteDefault();
    void edtEmitenteExit(platform::ui::Component* Sender);
    void edtEmitenteKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    int Empresa() const;
    double idEntidadeEmit();

private:
    TF_eDoc& console_;
    std::vector<int> empresas_;
    double emitenteDefault_ = 0;
    void inutilizar();
    void AbreHistorico();
    void IniciaRegistro();
};
