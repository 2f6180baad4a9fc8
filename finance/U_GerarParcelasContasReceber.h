#pragma once

#include "core/C_Form.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_GerarParcelasContasReceber {

inline constexpr const char* kQuantidadeObrigatoria = "Digite a quantidade de parcelas !";
inline constexpr const char* kConfirma = "Confirma a criação das parcelas?";
inline constexpr const char* kGeradas = "Parcelas geradas com sucesso !";
inline constexpr const char* kDuplicado = "Operação não permitida! Já existe um título a receber com este mesmo número, "
                                          "cliente, data emissão, espécie e empresa!";

// The instalment counter after the source title's: its own + 1, or 1 when it is no whole number.
int ContadorInicial(const std::string& Parcela);

}

// "Gerar Parcelas Contas Receber": copies of the list's current title, one per instalment.
class TF_GerarParcelasContasReceber : public TF_Single_Form {
public:
    explicit TF_GerarParcelasContasReceber(platform::ui::Component* AOwner,
                                           std::string AName = "F_GerarParcelasContasReceber");
    ~TF_GerarParcelasContasReceber() override;

    platform::ui::Label* Label3;
    platform::ui::Label* Label5;
    platform::ui::Label* Label6;
    platform::ui::Label* Label7;
    platform::ui::Label* Label8;
    platform::ui::Edit* Edit1;
    platform::ui::Edit* Edit2;
    platform::ui::RadioGroup* RadioGroup1;
    platform::ui::SpeedButton* B_OK;

    std::string v_numero_titulo;
    double v_new_sequencial = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void RadioGroup1Click(platform::ui::Component* Sender);
    void Edit1Exit(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);

private:
    bool QuantidadeVazia();
};

extern platform::ui::ComponentRef<TF_GerarParcelasContasReceber> F_GerarParcelasContasReceber;
