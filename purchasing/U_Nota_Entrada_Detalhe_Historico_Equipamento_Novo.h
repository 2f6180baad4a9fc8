#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

inline constexpr const char* kBemInvalido = "Bem Inválido! Não existe lançamento para o mesmo nesta nota !";

// "Detalhes Histórico do Equipamento": a note on an asset that the purchase invoice's items reached.
class TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo : public TF_DetailGrid2 {
public:
    // Historico: the header's notes; Nota: the invoice.
    TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo(platform::ui::Component* AOwner,
                                                       platform::db::DataSource& Historico,
                                                       platform::db::Dataset& Nota);
    ~TF_Nota_Entrada_Detalhe_Historico_Equipamento_Novo() override;

    platform::ui::DBEdit* DBEdit4;
    platform::ui::SpeedButton* b_bem;
    platform::ui::DBText* DBTextDescricao;
    platform::ui::DBMemo* DBMemo1;

    void DBEdit4Exit(platform::ui::Component* Sender);
    void b_bemClick(platform::ui::Component* Sender);

private:
    platform::db::Dataset& Nota_;
};
