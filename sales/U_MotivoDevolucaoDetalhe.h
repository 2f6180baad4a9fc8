/*
 * Describes the record form of the return reasons, which borrows its record from the list form and
 * owns only the sector lookup. The list class is merely declared ahead, as a reference needs no
 * full definition.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_MotivoDevolucao;

// "Motivo Devolução Detalhe": one return reason of the list; a weight-break reason stays one.
class TF_MotivoDevolucaoDetalhe : public TF_DetailGrid2 {
public:
    TF_MotivoDevolucaoDetalhe(platform::ui::Component* AOwner, TF_MotivoDevolucao& Lista,
                              std::string AName = "F_MotivoDevolucaoDetalhe");
    ~TF_MotivoDevolucaoDetalhe() override;

    platform::db::Query& Q_Setor = Own<platform::db::Query>("Q_Setor", "Data_Base");
    // Takes the address of Q_Setor and so must be declared after it.
    platform::db::DataSource& DS_Setor = Own<platform::db::DataSource>("DS_Setor", &Q_Setor);

    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit2;
    platform::ui::DBCheckBox* DBCheckBox1;
    platform::ui::DBCheckBox* DBCheckBox2;
    platform::ui::DBCheckBox* DBCheckBox3;
    platform::ui::DBLookupComboBox* DBLookupComboBox1;

    void FormShow(platform::ui::Component* Sender) override;
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;

private:
    // Not owned: the list creates this form and must outlive it, since closing the form calls back
    // into the list.
    TF_MotivoDevolucao& lista_;
};
