#pragma once

#include "core/C_Form.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

namespace U_GerarParcelasContasPagar {

inline constexpr const char* kDuplicado = "Operação não permitida! Já existe um título a pagar com este mesmo número, "
                                          "fornecedor, espécie e empresa!";
inline constexpr const char* kEmpresaLocal = "É necessário informar a Empresa Local!  ";
inline constexpr const char* kEmissao = "É necessário informar data de Emissão!  ";

// The due-date modes of "Prazo", in its order.
enum class Prazo { DataFixa, DiaFixo, ProjecaoDias };

// The numbers of the instalments after the source title's: prefix, instalment part + 1 on, suffix.
std::vector<std::string> NumerosParcelas(const std::string& Numero, int Quantidade);

// The due dates of the instalments from the base date; "Dia Fixo" months are the database's ADD_MONTHS.
std::vector<platform::text::DateTime> Vencimentos(Prazo Modo, platform::text::DateTime Base, int Dias, int Quantidade);

// Copies the cost rows of a title to a new one, the last row taking what makes them add up to Total.
void CopiaCustoParcela(double Total, double NovoTitulo, double TituloOrigem);

}

// "Gerar Parcelas Contas Pagar": copies of the payable record's title, one per instalment.
class TF_GerarParcelasContasPagar : public TF_Single_Form {
public:
    explicit TF_GerarParcelasContasPagar(platform::ui::Component* AOwner,
                                         std::string AName = "F_GerarParcelasContasPagar");
    ~TF_GerarParcelasContasPagar() override;

    platform::ui::Edit* Edit1;
    platform::ui::RadioGroup* RadioGroup1;
    platform::ui::DateEdit* cxDateEdit1;
    platform::ui::Edit* edtDiaFixo;
    platform::ui::Edit* Edit2;
    platform::ui::Label* Label5;
    platform::ui::Label* Label6;
    platform::ui::Label* Label7;
    platform::ui::Label* Label8;
    platform::ui::Label* DBText1;
    platform::ui::RadioGroup* cxRadioGroup1;
    platform::ui::Panel* PanelPrevisao;
    platform::ui::Edit* EditEmpresaLocal;
    platform::ui::SpeedButton* B_Local;
    platform::ui::Label* Label10;
    platform::ui::DateEdit* cxDateEdit2;
    platform::ui::SpeedButton* B_OK;

    std::string v_numero_titulo;
    double v_new_sequencial = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void RadioGroup1Click(platform::ui::Component* Sender);
    void cxRadioGroup1Click(platform::ui::Component* Sender);
    void EditEmpresaLocalExit(platform::ui::Component* Sender);
    void B_LocalClick(platform::ui::Component* Sender);
    void Edit1Exit(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender);

private:
    bool QuantidadeVazia();
    int Quantidade();
    double ValorUltima(int Quantidade, double Valor);
};

extern platform::ui::ComponentRef<TF_GerarParcelasContasPagar> F_GerarParcelasContasPagar;
