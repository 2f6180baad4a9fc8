#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"

#include <string>

class TF_Nota_Entrada_Novo;

// "Histórico de Manifestação do Destinatário": the manifestation events recorded for one access key,
// newest first, with the service's answer to the current one.
class TF_HistoricoManifesto : public TF_DetailGrid5 {
public:
    explicit TF_HistoricoManifesto(platform::ui::Component* AOwner);
    ~TF_HistoricoManifesto() override;

    platform::db::Query& Q_Historico = Own<platform::db::Query>("Q_Historico", "Data_Base");
    platform::db::DataSource& DS_Historico = Own<platform::db::DataSource>("DS_Historico", &Q_Historico);
    platform::ui::DBGrid* view_Historico;
    platform::ui::DBMemo* mmRetorno;

    // The key shown.
    std::string chave;
    std::string sEspecie;
    std::string empresa;

    // "&Sincronizar": the key's events again, those recorded since the form opened among them.
    void B_GravaClick(platform::ui::Component* Sender) override;
};

namespace U_HistoricoManifesto {
// The SQL text of an event code column: "Confirmação da Operação" for '1' or 'CO', and so on; null for another.
std::string TextoEvento(const std::string& Coluna);
// The list's "MDe" cell of an imported or confirmed invoice: the history of its key, "&Sincronizar" shown.
void Abre(TF_Nota_Entrada_Novo& Lista);
// The history of a key owned by the list; "&Sincronizar" shown on request.
void AbreChave(TF_Nota_Entrada_Novo& Lista, const std::string& Chave, const std::string& Especie, bool Sincronizar);
// The list's row offers the history: imported, or its last event a confirmation.
bool TemHistorico(platform::db::Dataset& Nota);
}
