/*
 * Lets the user edit one work row, with two plain calculations kept outside the class so that they
 * need no controls. The form gathers its field values into Valores, passes them through the free
 * Atualiza_Valor and writes the result back to the row; FaltaConta is consulted on saving. Amounts
 * and accounts share the indexes 0 to 3: increment 1, increment 2, discount 1, discount 2.
 */
#pragma once

#include "core/C_DetailGrid2.h"
#include "platform/text/Currency.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>

namespace U_Recebimento_Titulo_Banco_Detalhe {

// Gross from net ("&Líquido") or net from gross ("&Bruto") and the four parts.
struct Valores {
    // The form fills these by position, so their order is part of the contract: a swap would mix
    // up amounts without a compile error.
    platform::text::Currency Bruto, Liquido, Acrescimo1, Acrescimo2, Desconto1, Desconto2;
};
// True derives Liquido from Bruto, false the reverse; the side used as input comes back unchanged.
Valores Atualiza_Valor(Valores V, bool Bruto);

// The account check of each amount: the first amount above 0 without its account, or null.
const char* FaltaConta(const std::array<platform::text::Currency, 4>& Valores, const std::array<bool, 4>& ContaVazia);

inline constexpr const char* kSomenteLeitura =
    "Em devolução os valores seguem a proposta: o que for alterado aqui não é gravado.";

}

// "Detalhes Recebimento Título": one work row's gross or net, increments and discounts with
// their accounts, date and observation.
class TF_Recebimento_Titulo_Banco_Detalhe : public TF_DetailGrid2 {
public:
    explicit TF_Recebimento_Titulo_Banco_Detalhe(platform::ui::Component* AOwner,
                                                 std::string AName = "F_Recebimento_Titulo_Banco_Detalhe");
    ~TF_Recebimento_Titulo_Banco_Detalhe() override;

    platform::ui::DBEdit* DBEdit_Especie;
    platform::ui::DBEdit* DBEdit_Numero;
    platform::ui::DBEdit* DBEdit_Vencimento;
    platform::ui::DBEdit* DBEdit_Valor;
    platform::ui::DBEdit* DBEdit_ValorAberto;
    platform::ui::DBEdit* DBEdit_Data;
    platform::ui::RadioButton* RB_Bruto;
    platform::ui::RadioButton* RB_Liquido;
    platform::ui::DBEdit* DBEdit1;
    platform::ui::DBEdit* DBEdit6;
    platform::ui::DBEdit* DBEdit7;
    platform::ui::DBEdit* DBEdit8;
    platform::ui::DBEdit* DBEdit9;
    platform::ui::DBEdit* DBEdit10;
    platform::ui::DBEdit* DBEdit11;
    platform::ui::DBEdit* DBEdit12;
    platform::ui::DBEdit* DBEdit13;
    platform::ui::DBEdit* DBEdit14;
    // Index i belongs to the same amount as Contas()[i] and Valores()[i].
    std::array<platform::ui::Button*, 4> b_contas{};
    std::array<platform::ui::Label*, 4> L_Contas{};
    platform::ui::DBMemo* DBMemo_Observacao;
    platform::ui::Label* Label_Devolucao;

    // Hides the free function of the same name inside the class, so the body calls that one with
    // its namespace.
    void Atualiza_Valor();
    void Verifica_Opcao(platform::ui::Component* Sender);
    void FormShow(platform::ui::Component* Sender) override;
    void Grava() override;
    void B_GravaClick(platform::ui::Component* Sender) override;
    void B_SairClick(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action) override;
    // Indice must be 0 to 3; it is not range checked.
    void ContaExit(int Indice);
    void ContaClick(int Indice);

private:
    // Built from the members at each call, so it is usable once the constructor has assigned them.
    std::array<platform::ui::DBEdit*, 4> Contas() const { return {DBEdit11, DBEdit12, DBEdit13, DBEdit14}; }
    // Hides the struct of the same name inside the class, where the struct must be written with
    // its namespace.
    std::array<platform::ui::DBEdit*, 4> Valores() const { return {DBEdit7, DBEdit8, DBEdit9, DBEdit10}; }
    std::string CondicaoEmpresa() const;
    bool Devolucao() const;
};

extern platform::ui::ComponentRef<TF_Recebimento_Titulo_Banco_Detalhe> F_Recebimento_Titulo_Banco_Detalhe;
