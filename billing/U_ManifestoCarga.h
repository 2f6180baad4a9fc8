#pragma once

#include "core/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/print/RDprint.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <string>
#include <vector>

namespace U_ManifestoCarga {

// One row per invoice of every manifest of a freight bill (:ID_FRETE_CTRC).
std::vector<std::string> SQL_Relatorio();
// The dot-matrix manifest of the report's rows: detail lines 9 to 41 of each page under its header, the
// footer closing each page; nothing without rows.
void ImprimeRelatorio(platform::print::TRDprint& Impressora, platform::db::Dataset& Relatorio,
                      const std::string& CidadeEmpresa);
// The report of the freight bill's manifests on the open job; Conclui runs at the end, also after an error.
void ImprimeRelatorioFrete(platform::print::TRDprint& Impressora, platform::db::Query& Relatorio,
                           const platform::text::Variant& IdFrete, const std::string& CidadeEmpresa,
                           const std::function<void()>& Conclui);

}

// "Emissão de Manifesto Carga ": the cargo manifests of a company by state.
class TF_ManifestoCarga : public TF_EntryGrid2 {
public:
    explicit TF_ManifestoCarga(platform::ui::Component* AOwner, std::string AName = "F_ManifestoCarga");
    ~TF_ManifestoCarga() override;

    platform::db::Query& Q_ManifestoCarga = Own<platform::db::Query>("Q_ManifestoCarga", "Data_Base");
    platform::db::UpdateSQL& Upd_ManifestoCarga = Own<platform::db::UpdateSQL>("Upd_ManifestoCarga");
    platform::db::DataSource& DS_ManifestoCarga = Own<platform::db::DataSource>("DS_ManifestoCarga", &Q_ManifestoCarga);
    platform::db::Query& Q_Empresa = Own<platform::db::Query>("Q_Empresa", "Data_Base");
    platform::db::DataSource& DS_Empresa = Own<platform::db::DataSource>("DS_Empresa", &Q_Empresa);
    platform::db::Query& Q_Cancela = Own<platform::db::Query>("Q_Cancela", "Data_Base");
    platform::db::Query& Q_Libera = Own<platform::db::Query>("Q_Libera", "Data_Base");
    platform::db::Query& Q_Imprime = Own<platform::db::Query>("Q_Imprime", "Data_Base");
    platform::db::Query& Q_Relatorio = Own<platform::db::Query>("Q_Relatorio", "Data_Base");

    platform::ui::DBLookupComboBox* DBLookupComboBox1;
    platform::ui::CheckBox* cbGeradas;
    platform::ui::CheckBox* cbImpressos;
    platform::ui::CheckBox* cbCancelados;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::SpeedButton* B_Cancela;
    platform::ui::SpeedButton* B_Libera;
    platform::print::TRDprint RDprint;

    int frete = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void Atualizar();
    void B_AlteraClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender);
    void B_LiberaClick(platform::ui::Component* Sender);
    void B_PrintClick(platform::ui::Component* Sender) override;

    void Q_ManifestoCargaAfterScroll(platform::db::Dataset& DataSet);
    void Q_ManifestoCargaAfterInsert(platform::db::Dataset& DataSet);
    void Q_ManifestoCargaBeforePost(platform::db::Dataset& DataSet);
};

extern platform::ui::ComponentRef<TF_ManifestoCarga> F_ManifestoCarga;
