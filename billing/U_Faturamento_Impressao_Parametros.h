#pragma once

#include "core/C_Filter.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// "Impressão": the manifest range of the console's printing, and for slips the first slip
// number, the bank and the print type.
class TF_Faturamento_Impressao_Parametros : public TFilter {
public:
    explicit TF_Faturamento_Impressao_Parametros(platform::ui::Component* AOwner,
                                                 std::string AName = "F_Faturamento_Impressao_Parametros");

    platform::ui::Label* Label1;
    platform::ui::CurrencyEdit* Romaneio_Inicial;
    platform::ui::Label* Label2;
    platform::ui::CurrencyEdit* Romaneio_Final;
    platform::ui::Label* Label3;
    platform::ui::CurrencyEdit* boleto_1;
    platform::ui::Label* Label4;
    platform::ui::CurrencyEdit* boleto_2;
    platform::ui::Label* Label5;
    platform::ui::CurrencyEdit* CurrencyEdit1;
    platform::ui::SpeedButton* SpeedButton1;
    platform::ui::Label* lblNomeBanco;
    platform::ui::Label* Label6;
    platform::ui::DateEdit* DataBase;
    platform::ui::RadioGroup* RadioGroup1;

    std::string Metodo_Impressao = "M";
    double Banco = 0;

    // Shows or hides the slip-only controls: the slip numbers, the bank and the print type.
    void MostraControlesBoleto(bool Visivel);

    void FormShow(platform::ui::Component* Sender);
    void RadioGroup1Click(platform::ui::Component* Sender);
    void CurrencyEdit1Exit(platform::ui::Component* Sender);
    void Romaneio_FinalExit(platform::ui::Component* Sender);
    void SpeedButton1Click(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
};
