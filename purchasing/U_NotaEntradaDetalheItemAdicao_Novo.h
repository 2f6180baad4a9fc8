#pragma once

#include "core/C_DetailGrid5.h"
#include "platform/db/DataSource.h"
#include "platform/ui/DBCtrls.h"

namespace U_NotaEntradaDetalheItemAdicao_Novo {

inline constexpr const char* kNumeroAdicaoNaoInformado = "O campo número adição deve ser informado!";
inline constexpr const char* kFabricanteInvalido = "Código do Fabricante inválido ou não informado!";

}

// "Adição": one import addition of a purchase item, on the item window's additions.
class TF_NotaEntradaDetalheItemAdicao_Novo : public TF_DetailGrid5 {
public:
    TF_NotaEntradaDetalheItemAdicao_Novo(platform::ui::Component* AOwner, platform::db::DataSource& DS_Adicao);
    ~TF_NotaEntradaDetalheItemAdicao_Novo() override;

    platform::ui::DBEdit* DBEdtNumeroAdicao;
    platform::ui::DBEdit* DBEdtCodFabricante;
    platform::ui::SpeedButton* B_CodFabricante;
    platform::ui::DBText* DBTextFabricante;
    platform::ui::DBEdit* DBEdtDesconto;

    // The manufacturer: an active supplier gives its name and entity; any other code empties both.
    void DBEdtCodFabricanteExit(platform::ui::Component* Sender);
    void DBEdtCodFabricanteKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift);
    void B_CodFabricanteClick(platform::ui::Component* Sender);

private:
    platform::db::DataSource& DS_Adicao_;
};
