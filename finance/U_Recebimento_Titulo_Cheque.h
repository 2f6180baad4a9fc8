#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <string_view>

namespace U_Recebimento_Titulo_Cheque {

inline constexpr const char* kValoresDiferentes =
    "Valores do(s) Recebimento(s) e do(s) Cheque(s) não podem ser diferentes !\rProcessamento Cancelado.";

// A CMC-7 line cut into its fields: bank 1-3, agency 4-7, cheque 12-17, account 24-29 of the cleaned text.
struct LeituraCheque {
    std::string Banco, Agencia, Cheque, Conta, Codigo;
};
LeituraCheque CortaLeitura(std::string_view Texto);

}

// "Detalhes Recebimento": the titles being settled above, the cheques of this operation below;
// OK writes one receipt per title and links each to every cheque.
class TF_Recebimento_Titulo_Cheque : public TFilter {
public:
    explicit TF_Recebimento_Titulo_Cheque(platform::ui::Component* AOwner,
                                          std::string AName = "F_Recebimento_Titulo_Cheque");
    ~TF_Recebimento_Titulo_Cheque() override;

    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* b_modifica;
    platform::ui::Button* b_exclui;
    platform::ui::Label* Label_Total;
    platform::ui::Edit* Edit3;
    platform::ui::Button* b_conta;
    platform::ui::Label* Label_Conta;
    platform::ui::Label* Label_Banco;
    platform::ui::Label* Label_Agencia;
    platform::ui::DBGrid* DBGrid2;
    platform::ui::Button* SpeedButton1;
    platform::ui::Button* SpeedButton2;
    platform::ui::Button* SpeedButton3;
    // Enter and Ctrl+Del on the titles; Insert, Enter and Ctrl+Del on the cheques.
    platform::ui::PopupMenu* PopupMenu1;
    platform::ui::PopupMenu* PopupMenu2;
    platform::ui::Label* lbTotalCheque;

    std::string operacao_cheque = "N";
    std::string operacao;

    void FormShow(platform::ui::Component* Sender);
    bool Edit3Exit(bool Silencioso);
    void b_contaClick(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void SpeedButton2Click(platform::ui::Component* Sender);
    void SpeedButton3Click(platform::ui::Component* Sender);
    void b_modificaClick(platform::ui::Component* Sender);
    void b_excluiClick(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
    void Valor_Total_Cheque();
    void Cancelar_Operacao();
    // "Adiciona" only while one title is settled or no cheque exists yet.
    bool PodeAdicionar() const;

private:
    void MostraTotal();
    double TotalCheques();
    void GravaRecebimentos();
};

extern platform::ui::ComponentRef<TF_Recebimento_Titulo_Cheque> F_Recebimento_Titulo_Cheque;
