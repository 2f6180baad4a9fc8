#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <functional>

// "Receituarios": the prescriptions issued for the notes under key 1; the selected ones go
// under key 0 to the prescription printing.
class TF_Receituarios : public TF_Single_Form {
public:
    explicit TF_Receituarios(platform::ui::Component* AOwner, std::string AName = "F_Receituarios");
    ~TF_Receituarios() override;

    platform::db::Query& Q_ReceituarioB = Own<platform::db::Query>("Q_ReceituarioB", "Data_Base");
    platform::db::DataSource& DS_ReceituarioB = Own<platform::db::DataSource>("DS_ReceituarioB", &Q_ReceituarioB);
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* btSelecionaTodos;
    platform::ui::Button* b_imprimir;
    platform::ui::PopupMenu* PopupMenu1;

    // The invoiced-notes window's prescription printing of the issues under key 0.
    std::function<void()> Imprime_Receituario;

    void btSelecionaTodosClick(platform::ui::Component* Sender);
    void b_imprimirClick(platform::ui::Component* Sender);
};

extern platform::ui::ComponentRef<TF_Receituarios> F_Receituarios;
