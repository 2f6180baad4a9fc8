/*
 * Declares the form that edits one manifest of the list form together with its invoices. The
 * manifest record belongs to the list form and is reached through lista_, while the item,
 * numbering and search queries are owned here. LeFrete fills notas and empresa_frete_, and
 * AbrePesquisa reads them, so the two are called in that order.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

// Declaring the name is enough, as this header uses the class only by reference.
class TF_ManifestoCarga;

namespace U_ManifestoCargaDetalhe {

// The invoice numbers of a bill's comma list; blanks and empty pieces dropped.
std::vector<std::string> NumerosNotas(const std::string& Notas);

}

// "Manifesto Carga Detalhe": one cargo manifest of the list and its invoices.
class TF_ManifestoCargaDetalhe : public TF_DetailGrid2 {
public:
    // Lista is kept by reference and must outlive this form.
    TF_ManifestoCargaDetalhe(platform::ui::Component* AOwner, TF_ManifestoCarga& Lista,
                             std::string AName = "F_ManifestoCargaDetalhe");
    ~TF_ManifestoCargaDetalhe() override;

    platform::db::Query& Q_ManifestoCargaItem = Own<platform::db::Query>("Q_ManifestoCargaItem", "Data_Base");
    platform::db::UpdateSQL& Upd_ManifestoCargaItem = Own<platform::db::UpdateSQL>("Upd_ManifestoCargaItem");
    // Has to stay below Q_ManifestoCargaItem, whose address it takes: members are initialized in
    // order of declaration.
    platform::db::DataSource& DS_ManifestoCargaItem =
        Own<platform::db::DataSource>("DS_ManifestoCargaItem", &Q_ManifestoCargaItem);
    platform::db::Query& Q_Numero = Own<platform::db::Query>("Q_Numero", "Data_Base");
    platform::db::Query& Q_PesquisaNotas = Own<platform::db::Query>("Q_PesquisaNotas", "Data_Base");
    platform::db::Query& Q_Pesquisa = Own<platform::db::Query>("Q_Pesquisa", "Data_Base");

    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBDateEdit1;
    platform::ui::DBMemo* DBMemo1;
    platform::ui::DBEdit* DBNumEdit2;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::SpeedButton* SpeedButton2;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::SpeedButton* b_Exclui;

    // The comma list of the bill last looked up, as stored; empty when no bill was found.
    std::string notas;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    void FormKeyDown(int& Key);
    void SpeedButton1Click();
    void FreteExit();
    void SpeedButton2Click();
    void b_ExcluiClick();
    void AbreItens();

private:
    // Reads the bill of the typed number in the manifest's company: its invoice list and id.
    void LeFrete();
    void AbrePesquisa();
    TF_ManifestoCarga& lista_;
    // Company of the bill found, or the one searched in when there was none; it limits the invoice
    // search.
    platform::text::Variant empresa_frete_;
};

extern platform::ui::ComponentRef<TF_ManifestoCargaDetalhe> F_ManifestoCargaDetalhe;
