#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Nota_Entrada_Novo;
class TF_Nota_Entrada_Detalhe_Novo;

namespace U_Nota_Entrada_Detalhe_Novo {

// The question of a goods invoice entered on another day than the freight invoice.
std::string PerguntaDataRateio(const std::string& Nota, const std::string& DataNota, const std::string& DataFrete);

// The tab "Rateio de Frete" of the header: the goods invoices over which a freight invoice's freight is apportioned.
class AbaRateioFrete : public platform::ui::Component {
public:
    AbaRateioFrete(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista);
    ~AbaRateioFrete() override;

    platform::db::Query& Q_Frete_Nota = Own<platform::db::Query>("Q_Frete_Nota", "Data_Base");
    platform::db::UpdateSQL& UPD_Frete_Nota = Own<platform::db::UpdateSQL>("UPD_Frete_Nota");
    platform::db::DataSource& DS_Frete_Nota = Own<platform::db::DataSource>("DS_Frete_Nota", &Q_Frete_Nota);

    platform::ui::TabSheet* TabFrete;
    platform::ui::SpeedButton* B_Adiciona_Nota;
    platform::ui::SpeedButton* B_Exclui_Nota;
    platform::ui::DBGrid* GridFrete;
    platform::ui::PopupMenu* PopupFrete;
    platform::ui::MenuItem* Adiciona4;
    platform::ui::MenuItem* Exclui4;

    // Hidden like the category exit leaves it, and shown again on a freight invoice.
    void ExibeAba(const platform::text::Variant& Categoria);
    void AbreFrete();
    void B_Adiciona_NotaClick(platform::ui::Component* Sender);
    void B_Exclui_NotaClick(platform::ui::Component* Sender);
    void Q_Frete_NotaAfterInsert(platform::db::Dataset& DataSet);
    void Q_Frete_NotaBeforePost(platform::db::Dataset& DataSet);
    void Q_Frete_NotaAfterOpen(platform::db::Dataset& DataSet);
    void Adiciona4Click(platform::ui::Component* Sender);
    void Exclui4Click(platform::ui::Component* Sender);

private:
    platform::db::Dataset& Nota() const;

    TF_Nota_Entrada_Detalhe_Novo& Cabecalho_;
    TF_Nota_Entrada_Novo& Lista_;
};

}
