#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Currency.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_GerarParcelasContasReceber {

inline constexpr const char* kQuantidadeObrigatoria = "Digite a quantidade de parcelas !";
inline constexpr const char* kConfirma = "Confirma a criação das parcelas?";
inline constexpr const char* kGeradas = "Parcelas geradas com sucesso !";
inline constexpr const char* kTotalDiferente = "Valor total parcelas diferente do valor do contrato !";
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
    platform::ui::DBText* DBText1;
    platform::ui::Edit* Edit1;
    platform::ui::Edit* Edit2;
    platform::ui::RadioGroup* RadioGroup1;
    platform::ui::SpeedButton* B_OK;

    // The contract of the source title, whose value the instalments must add up to.
    platform::db::Query& Q_Contrato = Own<platform::db::Query>("Q_Contrato", "Data_Base");
    platform::db::DataSource& DS_Contrato = Own<platform::db::DataSource>("DS_Contrato", &Q_Contrato);

    std::string v_numero_titulo;
    double v_new_sequencial = 0;

    // Opens the contract and answers whether it has a value: then the form runs as the contract
    // variant (contract captions shown, "Fixo", the source title counted as the first instalment).
    bool AbreContrato(const platform::text::Variant& IdContrato);

    void FormShow(platform::ui::Component* Sender) override;
    void RadioGroup1Click(platform::ui::Component* Sender);
    void Edit1Exit(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);

private:
    bool QuantidadeVazia();
    bool VarianteContrato() const;
    // Count × the source title's value; in the contract variant, false (after the message) when
    // that differs from the contract's value.
    bool ConfereTotalContrato(int Quantidade);
};

extern platform::ui::ComponentRef<TF_GerarParcelasContasReceber> F_GerarParcelasContasReceber;
