#pragma once

#include "core/C_EntryGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/Variant.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_Nota_Entrada_Detalhe_Item_Despesa_Novo {

inline constexpr const char* kValorInvalido = "Valor Inválido!";

// The comparison of an upper-cased column with the bound :PESQUISA by the filter bar's operator, and the value
// bound: the wildcards of "Contendo", "Iniciado" and "Finalizado" go around it.
struct Comparacao {
    std::string condicao;
    std::string valor;
};
Comparacao Predicado(const std::string& Coluna, const std::string& Operador, const std::string& Valor);

}

// "Distribuição Financiera de Despesa": a supplier's trip expenses, selected, become distribution rows of the item.
class TF_Nota_Entrada_Detalhe_Item_Despesa_Novo : public TF_EntryGrid2 {
public:
    // The item the rows are for: its invoice, material and warehouse.
    struct Item {
        platform::text::Variant sequencial_nota_entrada;
        platform::text::Variant codigo_material;
        platform::text::Variant codigo_almoxarifado;
    };
    TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(platform::ui::Component* AOwner, Item ItemNota);
    ~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo() override;

    platform::db::Query& Q_ViagemDespesa = Own<platform::db::Query>("Q_ViagemDespesa", "Data_Base");
    platform::db::UpdateSQL& Upd_ViagemDespesa = Own<platform::db::UpdateSQL>("Upd_ViagemDespesa");
    platform::db::DataSource& ds_ViagemDespesa = Own<platform::db::DataSource>("ds_ViagemDespesa", &Q_ViagemDespesa);

    platform::ui::SpeedButton* btnGravar;
    platform::ui::SpeedButton* btnLocalizar;
    platform::ui::ComboBox* ComboCampo;
    platform::ui::ComboBox* ComboBox2;
    platform::ui::Edit* edPesquisa;
    platform::ui::CxGrid* grdClientes;
    platform::ui::CxGridDBBandedTableView* grdClientesDBBandedTableView1;
    platform::ui::Label* lblTotal;
    platform::ui::Button* btnMarcarTodosImportar;
    platform::ui::Button* btnDesmarcarTodosImportar;
    platform::ui::Button* btnInverterTodosImportar;

    void FormShow(platform::ui::Component* Sender) override;
    void edPesquisaExit(platform::ui::Component* Sender);
    void btnLocalizarClick(platform::ui::Component* Sender);
    void Q_ViagemDespesaAfterOpen(platform::db::Dataset& DataSet);
    // Refilters the expenses by a condition on the bound :PESQUISA (none for an empty condition); the same statement
    // with the same value reopens nothing.
    void AplicaFiltro(const std::string& Condicao, const platform::text::Variant& Valor);
    void btnMarcarTodosImportarClick(platform::ui::Component* Sender);
    void btnDesmarcarTodosImportarClick(platform::ui::Component* Sender);
    void btnInverterTodosImportarClick(platform::ui::Component* Sender);
    void ds_ViagemDespesaUpdateData();
    // Every selected expense becomes a row of the item and is linked to it, all in one transaction.
    void btnGravarClick(platform::ui::Component* Sender);

private:
    // Each row the grid shows gets the mark the rule gives for its current one.
    void Marca(int (*Regra)(int Atual));
    Item Item_;
    // The value bound to :PESQUISA by the last filter applied.
    platform::text::Variant UltimaPesquisa_;
};
