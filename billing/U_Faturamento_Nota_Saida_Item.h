#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>

class TF_Faturamento_Nota_Saida;

namespace U_Faturamento_Nota_Saida_Item {

// The value preview: weight × price for a "FRIG" item priced by weight, quantity × price
// otherwise, less the discount, rounded to cents with halves to even.
double ValorTotal(bool Frig, bool PorUnidade, double Quantidade, double Peso, double ValorUnitario, double Desconto);
// The refusal of an item whose weighings do not match its quantity, none when they match:
// by count for a unit item, by weight (",0.000") otherwise.
std::optional<std::string> DivergenciaPesagens(bool PorUnidade, double Pesagens, double Quantidade);

}

// "Detalhes Item": a new item of the invoice edit window and its weighings.
class TF_Faturamento_Nota_Saida_Item : public TF_DetailGrid2 {
public:
    TF_Faturamento_Nota_Saida_Item(platform::ui::Component* AOwner, TF_Faturamento_Nota_Saida& ANota,
                                   std::string AName = "F_Faturamento_Nota_Saida_Item");
    ~TF_Faturamento_Nota_Saida_Item() override;

    platform::db::Query& Q_Item_Lote = Own<platform::db::Query>("Q_Item_Lote", "Data_Base");
    platform::db::UpdateSQL& Upd_Item_Lote = Own<platform::db::UpdateSQL>("Upd_Item_Lote");
    platform::db::DataSource& DS_Item_Lote = Own<platform::db::DataSource>("DS_Item_Lote", &Q_Item_Lote);

    platform::ui::DBEdit* DBE_Produto;
    platform::ui::SpeedButton* b_produto;
    platform::ui::DBEdit* DBE_Quantidade;
    platform::ui::DBEdit* DBE_Peso;
    platform::ui::DBEdit* DBE_Valor_Unitario;
    platform::ui::DBEdit* DBE_Desconto;
    platform::ui::Label* Label_Desconto;
    platform::ui::Label* Label_Percentual;
    platform::ui::RadioGroup* RG_Tipo_Unidade;
    platform::ui::DBGrid* DBGrid_Lotes;
    platform::ui::MenuItem* AdicionaLote1;
    platform::ui::MenuItem* ModificaLote1;
    platform::ui::MenuItem* ExcluiLote1;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void B_NovoClick(platform::ui::Component* Sender) override;

    void Valor_Total();
    void Verifica_Pesagens();
    void b_produtoClick(platform::ui::Component* Sender);
    void DBE_ProdutoExit(platform::ui::Component* Sender);
    void RG_Tipo_UnidadeClick(platform::ui::Component* Sender);
    void AdicionaLoteClick(platform::ui::Component* Sender);
    void ModificaLoteClick(platform::ui::Component* Sender);
    void ExcluiLoteClick(platform::ui::Component* Sender);
    void Q_Item_LoteBeforePost(platform::db::Dataset& DataSet);
    void Q_Item_LoteAfterPost(platform::db::Dataset& DataSet);

private:
    TF_Faturamento_Nota_Saida& Nota;
    platform::db::Query& Item();
    bool Frig() const;
    bool PorUnidade() const;
    void GravaLotePendente();
};

extern platform::ui::ComponentRef<TF_Faturamento_Nota_Saida_Item> F_Faturamento_Nota_Saida_Item;
