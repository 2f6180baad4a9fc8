#pragma once

#include "billing/U_DistribuicaoZidovuve.h"

#include <string>
#include <vector>

class TF_DistribuicaoZidovuveDetalhePeso;

namespace U_DistribuicaoZidovuvePeso {

// "A Distribuir" by weight: per product and lot weight what is still to split, with the averages.
std::vector<std::string> SQL_ADistribuir();
// What is still available of the order's items of one product code itself (composed products as they are).
std::vector<std::string> SQL_Disponivel();
// A divisor whose whole part is 0 divides by 1.
double Divisor(double Quantidade);
// The weight proposed for a quantity by the averages' choice (0 product, 1 shipped, 2 left to split).
double PesoProposto(int Escolha, double Quantidade, double PesoMedioProduto, double PesoMedioEmbarcado,
                    double PesoMedioDistribuir);

inline constexpr const char* kClienteBloqueado = "Cliente bloqueado!";
inline constexpr const char* kClienteInexistente = "Cliente inexistente!";
inline constexpr const char* kInformeCliente = "Informe um Cliente !";
inline constexpr const char* kEspecieSemConta = "Espécie de Cobrança não configurada no Cadastro de Conta Corrente por "
                                                "Espécie de Cobrança! Verifique! ";
inline constexpr const char* kDicaPeso =
    "Peso médio produto = Peso médio no cadastro do produto - Peso médio embarcado = Peso total do produto / "
    "quantidade - Peso Médio Distribuído = Peso que falta distribuir do romaneio / pela quantidade restante";

platform::ui::Form* Cria(platform::ui::Component* AOwner);

}

// "Distribuição" by weight: the shares also carry each item's weight and the species of collection.
class TF_DistribuicaoZidovuvePeso : public TF_DistribuicaoZidovuve {
public:
    explicit TF_DistribuicaoZidovuvePeso(platform::ui::Component* AOwner,
                                         std::string AName = "F_DistribuicaoZidovuvePeso");

    platform::ui::Label* Label_especie;
    platform::ui::Edit* Edit_Especie;
    platform::ui::SpeedButton* B_especie;
    platform::ui::Label* Label_DescricaoEspecie;
    platform::ui::RadioGroup* RadioGroup_Peso;

    void FormShow(platform::ui::Component* Sender) override;
    void Edit_ClienteExit(platform::ui::Component* Sender) override;
    void Edit_CondicaoExit(platform::ui::Component* Sender) override;
    void Edit_DistribuicaoExit(platform::ui::Component* Sender) override;
    void Edit_DistribuicaoKeyDown(platform::ui::Component* Sender, int& Key, platform::ui::ShiftState Shift) override;
    void b_CondicaoClick(platform::ui::Component* Sender) override;
    void b_distribuicaoClick(platform::ui::Component* Sender) override;
    void b_executaClick(platform::ui::Component* Sender) override;
    void b_adicionaClick(platform::ui::Component* Sender) override;
    void Edit_EspecieExit(platform::ui::Component* Sender);
    void B_especieClick(platform::ui::Component* Sender);
    void Q_ItemDistribuicaoNewRecord(platform::db::Dataset& DataSet) override;
    void Grava() override;

    // Shows or hides the share field with its label and search button.
    void MostraDistribuicao(bool Mostra);
    int Especie() const;

protected:
    void FocaDistribuicao() override;
    std::string FiltroAgente() const override;
    void VerificaEspecie();
};
