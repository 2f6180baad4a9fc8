#pragma once

#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>

class TF_Titulo_Receber_Novo_Detalhe;

namespace U_Titulo_Receber_Novo_Detalhe_Serasa {

// The refusal of a slip whose remittance is not closed (neither a closing date nor a closing
// user); nothing when it is.
std::optional<std::string> RemessaNaoFechada(const platform::text::Variant& DataFechamento,
                                             const platform::text::Variant& UsuarioFechamento,
                                             const std::string& NumeroRemessa);

}

// The record form's "Serasa/PEFIN" tab: the titles grouped in the current title's PEFIN item and
// the item's slip, which "Visualiza" produces through the slip engine.
class TAbaSerasaPefin : public platform::component::Component {
public:
    explicit TAbaSerasaPefin(TF_Titulo_Receber_Novo_Detalhe& ADetalhe);

    platform::db::Query& Q_OrigemSerasa = Own<platform::db::Query>("Q_OrigemSerasa", "Data_Base");
    platform::db::DataSource& DS_OrigemSerasa = Own<platform::db::DataSource>("DS_OrigemSerasa", &Q_OrigemSerasa);
    platform::db::Query& Q_BoletoSerasa = Own<platform::db::Query>("Q_BoletoSerasa", "Data_Base");
    platform::db::UpdateSQL& Upd_BoletoSerasa = Own<platform::db::UpdateSQL>("Upd_BoletoSerasa");
    platform::db::DataSource& DS_BoletoSerasa = Own<platform::db::DataSource>("DS_BoletoSerasa", &Q_BoletoSerasa);

    platform::ui::Panel* Panel_Serasa;
    platform::ui::SpeedButton* btnVisualizaBoletoSerasa;
    platform::ui::DBGrid* DBGrid_OrigemSerasa;
    platform::ui::DBGrid* DBGrid_BoletoSerasa;

    // The tab became active: both queries for the current title, "Visualiza" only with a slip row.
    void AbreSerasa();
    void btnVisualizaBoletoSerasaClick(platform::ui::Component* Sender);
    void Q_OrigemSerasaAfterOpen(platform::db::Dataset& DataSet);
    void Q_BoletoSerasaAfterOpen(platform::db::Dataset& DataSet);

private:
    void CriaConsultas();
    void CriaControles();
    // Steps 3 and 4: the item's temporary title, committed by the block that creates it.
    void GeraTituloPefin(const platform::text::Variant& Item);
    // Steps 5 to 8: the slip stored on the item, the temporary title removed, in one transaction.
    void GeraBoletoPefin(const platform::text::Variant& Item);
    // The committed temporary title of a run that failed later on.
    void RemoveTituloGerado(const platform::text::Variant& Item);
    void ReabreBoleto(const platform::text::Variant& Item);

    TF_Titulo_Receber_Novo_Detalhe& Detalhe;
};
