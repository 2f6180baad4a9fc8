/*
 * Declares the read-only window that lists one title's inconsistency messages.
 */
#pragma once

#include "core/C_DetailGrid7.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

// "Detalhes Inconsistência": what kept a title's bank slip from being made, read only.
class TF_Titulo_Receber_Inconsistencias : public TCF_DetailGrid7 {
public:
    TF_Titulo_Receber_Inconsistencias(platform::ui::Component* AOwner, double SequencialTituloReceber);
    ~TF_Titulo_Receber_Inconsistencias() override;

    platform::db::Query& Q_Inconsistencias = Own<platform::db::Query>("Q_Inconsistencias", "Data_Base");
    // Comes after the query because its initialiser takes the query's address.
    platform::db::DataSource& DS_Inconsistencias =
        Own<platform::db::DataSource>("DS_Inconsistencias", &Q_Inconsistencias);
    platform::ui::DBGrid* DBGrid1;

    void FormShow(platform::ui::Component* Sender);

private:
    // Key of the title, kept from construction until FormShow binds it.
    double titulo_;
};
