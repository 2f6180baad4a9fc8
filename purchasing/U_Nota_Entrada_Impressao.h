#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/ui/StdCtrls.h"

#include <string>

class TF_Nota_Entrada_Novo;

// "Impressão": the customer, rural property and carrier of the list's current invoice before it prints; the
// configured billing method decides which of them are asked for.
class TF_Nota_Entrada_Impressao : public TFilter {
public:
    TF_Nota_Entrada_Impressao(platform::ui::Component* AOwner, TF_Nota_Entrada_Novo& Lista);

    // One code with its search button and the name it finds.
    struct Campo {
        platform::ui::Label* rotulo;
        platform::ui::Edit* codigo;
        platform::ui::SpeedButton* pesquisa;
        platform::ui::Label* nome;
    };
    Campo Cliente, Propriedade, Transportadora;

    void FormShow(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
    void ClienteExit();
    void PropriedadeExit();
    void TransportadoraExit();

private:
    Campo CriaCampo(const std::string& Nome, const char* Titulo, int Topo, void (TF_Nota_Entrada_Impressao::*Saida)(),
                    void (TF_Nota_Entrada_Impressao::*Pesquisa)());
    void PesquisaCliente();
    void PesquisaPropriedade();
    void PesquisaTransportadora();
    // The chosen code of a search into the edit, then its exit.
    void Pesquisa(Campo& Alvo, const std::string& Sql, void (TF_Nota_Entrada_Impressao::*Saida)(),
                  const platform::text::Variant& Cliente = platform::text::Variant::Null());
    bool MetodoA() const { return calculoFaturamento_ == "METODO_A"; }

    TF_Nota_Entrada_Novo& lista_;
    std::string calculoFaturamento_;
};

extern platform::ui::ComponentRef<TF_Nota_Entrada_Impressao> F_Nota_Entrada_Impressao;

namespace U_Nota_Entrada_Impressao {
inline constexpr const char* kClienteNaoCadastrado = "Cliente não cadastrado !";
}
