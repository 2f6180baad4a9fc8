/*
 * Supports settling titles into a bank account and offers the deposit account lookup as free
 * functions, so that other settlement dialogs can share it. LeContaDeposito checks a number and
 * hands back the account's data; EscolheContaDeposito lets the user search for one. The cheque
 * dialog feeds a picked number back through LeContaDeposito, so typed and picked accounts pass the
 * same test.
 */
#pragma once

#include "core/C_Filter.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Menus.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>

namespace U_Recebimento_Titulo_Banco {

// The cheque dialog shows this text too, when LeContaDeposito gives back no account.
inline constexpr const char* kContaInvalida = "Número de Conta Corrente Inválido !";
inline constexpr const char* kHistoricoInexistente = "Histórico Inexistente !";
inline constexpr const char* kDocumentoExistente =
    "ATENÇÃO: Já existe este nº de documento para esta espécie e conta bancária !";
inline constexpr const char* kFaltaDados = "Falta Dados !";

// A deposit account the settlement kind may use: active, permitted, in the local company when so configured.
struct ContaDeposito {
    // Held as double, which keeps whole numbers exact up to 9007199254740992.
    double Sequencial = 0;
    std::string Nome, Banco, Agencia;
};
std::string CondicaoContas();
// Empty when the number matches no account that may be used, so callers must test the result
// before reading it. The cheque dialog clears its name, bank and agency labels in that case.
std::optional<ContaDeposito> LeContaDeposito(const std::string& Numero);
// The account search; the chosen number, null when none.
platform::text::Variant EscolheContaDeposito();

}

// "Recebimento Título": one bank movement and one receipt per work row, in one transaction.
class TF_Recebimento_Titulo_Banco : public TFilter {
public:
    explicit TF_Recebimento_Titulo_Banco(platform::ui::Component* AOwner,
                                         std::string AName = "F_Recebimento_Titulo_Banco");
    ~TF_Recebimento_Titulo_Banco() override;

    platform::ui::Edit* Edit3;
    platform::ui::Button* b_conta;
    platform::ui::Label* Label_Conta;
    platform::ui::Label* Label_Banco;
    platform::ui::Label* Label_Agencia;
    platform::ui::Edit* Edit5;
    platform::ui::Button* b_historico;
    platform::ui::Label* Label_Historico;
    platform::ui::Edit* Edit6;
    platform::ui::Button* b_especie;
    platform::ui::Edit* Edit7;
    platform::ui::DateEdit* DateEdit1;
    platform::ui::Label* Label_Total;
    platform::ui::Label* Label_Indice;
    platform::ui::DBGrid* DBGrid1;
    platform::ui::Button* b_modifica;
    platform::ui::Button* b_exclui;
    // The grid's menu: Enter modifies, Ctrl+Del deletes the current row.
    platform::ui::PopupMenu* PopupMenu1;

    double seq_conta = 0;
    double seq_movimento_bancario = 0;
    std::string operacao;

    void FormShow(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    bool Edit3Exit();
    void Edit5Exit(bool Silencioso);
    bool Edit7Exit();
    void b_contaClick(platform::ui::Component* Sender);
    void b_historicoClick(platform::ui::Component* Sender);
    void b_especieClick(platform::ui::Component* Sender);
    void b_modificaClick(platform::ui::Component* Sender);
    void b_excluiClick(platform::ui::Component* Sender);
    void B_OKClick(platform::ui::Component* Sender) override;
    void B_CancelaClick(platform::ui::Component* Sender) override;
    void MostraTotal();

private:
    // Must share one transaction with GravaRecebimentos: committed apart, a failure between the
    // two would leave a bank movement without its receipts.
    void GravaMovimento(double Chave, double Total);
    void GravaRecebimentos(double Chave);
    bool GeraDocumentoSequencial() const;
};

extern platform::ui::ComponentRef<TF_Recebimento_Titulo_Banco> F_Recebimento_Titulo_Banco;
