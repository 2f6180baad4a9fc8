#pragma once

#include "core/C_Form5.h"
#include "core/U_ContextoDevolucao.h"
#include "platform/db/DataSource.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/Timer.h"

#include <string>

namespace U_DevolucaoMercadoria {

inline constexpr const char* kPedidoInvalido = "Informe um pedido válido!";
inline constexpr const char* kPedidoNaoEncontrado = "Pedido não encontrado ou cancelado!";
inline constexpr const char* kSemNota = "O pedido não possui nota fiscal de saída!";
inline constexpr const char* kSemItens = "Informe a quantidade devolvida de ao menos um item!";
inline constexpr const char* kConcluida = "Devolução registrada: ";
inline constexpr const char* kCancelada = "Devolução cancelada.";

// The value of the returned quantity of an item at its price less its discount.
double ValorItem(double Quantidade, double ValorUnitario, double Desconto);

}

// "Devolução de Mercadoria": the clerk picks the returned order, its invoice, the returned items
// with quantities and discounts and the operation, then the wizard finishes the return; the
// order's recorded returns are listed below.
class TF_DevolucaoMercadoria : public TF_Single_Form5 {
public:
    explicit TF_DevolucaoMercadoria(platform::ui::Component* AOwner, std::string AName = "F_DevolucaoMercadoria");
    ~TF_DevolucaoMercadoria() override;

    platform::db::Query& Q_Pedido = Own<platform::db::Query>("Q_Pedido", "Data_Base");
    platform::db::Query& Q_Nota = Own<platform::db::Query>("Q_Nota", "Data_Base");
    platform::db::Query& Q_Itens = Own<platform::db::Query>("Q_Itens", "Data_Base");
    platform::db::MemTable& M_Itens = Own<platform::db::MemTable>("M_Itens");
    platform::db::DataSource& DS_Itens = Own<platform::db::DataSource>("DS_Itens", &M_Itens);
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_Devolucoes = Own<platform::db::Query>("Q_Devolucoes", "Data_Base");
    platform::db::DataSource& DS_Devolucoes = Own<platform::db::DataSource>("DS_Devolucoes", &Q_Devolucoes);
    platform::db::Query& Q_Titulos = Own<platform::db::Query>("Q_Titulos", "Data_Base");
    platform::db::DataSource& DS_Titulos = Own<platform::db::DataSource>("DS_Titulos", &Q_Titulos);

    platform::ui::CurrencyEdit* edtPedido;
    platform::ui::Label* lblCliente;
    platform::ui::ComboBox* cbNota;
    platform::ui::DBGrid* grdItens;
    platform::ui::DBEdit* edtQuantidade;
    platform::ui::DBEdit* edtDesconto;
    platform::ui::RadioGroup* rgOperacao;
    platform::ui::RadioGroup* rgParcialIntegral;
    platform::ui::CheckBox* cbQuebraPeso;
    platform::ui::SpeedButton* B_Devolver;
    platform::ui::DBGrid* grdDevolucoes;
    platform::ui::DBGrid* grdTitulos;
    platform::ui::SpeedButton* B_Detalhes;
    platform::ui::SpeedButton* B_Historico;
    // Refreshes the order's returns and titles; held while a title is shown.
    platform::ui::Timer* Timer_Atualiza;

    // The return being prepared; the wizard reads it while it runs.
    ContextoDevolucao contexto;

    void FormShow(platform::ui::Component* Sender) override;
    void edtPedidoExit();
    void B_DevolverClick();
    // The return details of the current title, as the approval screen.
    void B_DetalhesClick();
    // The returned order read-only in history mode, over the current title.
    void B_HistoricoClick();

private:
    void AbreDevolucoes();
    void AbreTitulos();
    void PreparaContexto();
};
