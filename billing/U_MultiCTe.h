/*
 * Declares a form that owns its query and data source and takes its search key from a public
 * field.
 */
#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"

// "Integração Multi CTe": the Multi CT-e items of one manifest, searched on show.
class TF_MultiCTe : public TF_Single_Form5 {
public:
    explicit TF_MultiCTe(platform::ui::Component* AOwner, std::string AName = "F_MultiCTe");

    platform::db::Query& Q_ItensMultiCTe = Own<platform::db::Query>("Q_ItensMultiCTe", "Data_Base");
    // Must stay declared after Q_ItensMultiCTe: members are initialised in declaration order, and
    // this one takes the query's address.
    platform::db::DataSource& DS_ItensMultiCTe = Own<platform::db::DataSource>("DS_ItensMultiCTe", &Q_ItensMultiCTe);
    platform::ui::DBGrid* DBGrid1;
    double FSequencialRomaneio = 0;

    void FormShow(platform::ui::Component* Sender) override;
};

extern platform::ui::ComponentRef<TF_MultiCTe> F_MultiCTe;
