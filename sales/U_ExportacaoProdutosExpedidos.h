#pragma once

#include "core/C_Form.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

namespace U_ExportacaoProdutosExpedidos {

inline constexpr const char* kLocal = "LOCAL";
inline constexpr const char* kRemoto = "REMOTO";
inline constexpr const char* kProdutosAusentes =
    "Os seguintes produtos não estão cadastrados no pedido destino e não puderam ser transferidos.";
inline constexpr const char* kConfirmaSelecionadas =
    "Deseja transferir as caixas selecionadas e atualizar as quantidades dos itens de pedido origem/destino ?";
inline constexpr const char* kConfirmaTodas =
    "Deseja transferir todas caixas e atualizar as quantidades dos itens de pedido origem/destino ?";

// The statement of a box list, of a target-item lookup or of a move, for where the orders live:
// every table and routine of a remote side is read through the master site's link.
std::string SqlCaixas(const std::string& Link);
std::string SqlItemDestino(const std::string& Link);
std::string SqlMoveCaixa(const std::string& Origem, const std::string& Destino);

}

// "Exportação de Produtos Expedidos": moves shipped boxes between two orders, either of them
// local or on the master site, and records each moved box.
class TF_ExportacaoProdutosExpedidos : public TF_Single_Form {
public:
    explicit TF_ExportacaoProdutosExpedidos(platform::ui::Component* AOwner,
                                            std::string AName = "F_ExportacaoProdutosExpedidos");
    ~TF_ExportacaoProdutosExpedidos() override;

    platform::db::Query& Q_Origem = Own<platform::db::Query>("Q_Origem", "Data_Base");
    platform::db::DataSource& DS_Origem = Own<platform::db::DataSource>("DS_Origem", &Q_Origem);
    platform::db::Query& Q_Destino = Own<platform::db::Query>("Q_Destino", "Data_Base");
    platform::db::DataSource& DS_Destino = Own<platform::db::DataSource>("DS_Destino", &Q_Destino);
    platform::db::Query& Q_Item_Pedido_Destino = Own<platform::db::Query>("Q_Item_Pedido_Destino", "Data_Base");
    // The statements the box lists and the target-item lookup take, by where the order lives.
    platform::db::Query& Q_Pedido_Normal = Own<platform::db::Query>("Q_Pedido_Normal", "Data_Base");
    platform::db::Query& Q_Pedido_DBLink = Own<platform::db::Query>("Q_Pedido_DBLink", "Data_Base");
    platform::db::Query& Q_Item_Pedido_DestinoLocal = Own<platform::db::Query>("Q_Item_Pedido_DestinoLocal", "Data_Base");
    platform::db::Query& Q_Item_Pedido_DestinoRemoto =
        Own<platform::db::Query>("Q_Item_Pedido_DestinoRemoto", "Data_Base");
    platform::db::Query& Q_Verifica_Composto = Own<platform::db::Query>("Q_Verifica_Composto", "Data_Base");
    platform::db::Query& Q_Verifica_Composto_DBLink = Own<platform::db::Query>("Q_Verifica_Composto_DBLink", "Data_Base");
    platform::db::Query& Q_Verifica_Similar = Own<platform::db::Query>("Q_Verifica_Similar", "Data_Base");
    platform::db::Query& Q_Verifica_Similar_DBLink = Own<platform::db::Query>("Q_Verifica_Similar_DBLink", "Data_Base");
    platform::db::Query& Q_Controle = Own<platform::db::Query>("Q_Controle", "Data_Base");

    platform::ui::GroupBox* gbOrigem;
    platform::ui::GroupBox* gbDestino;
    platform::ui::Panel* pnlBotoes;
    platform::ui::CurrencyEdit* nedtPedOrigem;
    platform::ui::CurrencyEdit* nedtPedDestino;
    platform::ui::Label* lblClienteOrigem;
    platform::ui::Label* lblClienteDestino;
    platform::ui::Edit* Edt_ItemOrigem;
    platform::ui::Edit* Edt_ItemDestino;
    platform::ui::Label* lblItemOrigem;
    platform::ui::Label* lblItemDestino;
    platform::ui::SpeedButton* btnPesquisaPedidoOrigem;
    platform::ui::SpeedButton* btnPesquisaPedidoDestino;
    platform::ui::SpeedButton* btnPesquisaItemOrigem;
    platform::ui::SpeedButton* btnPesquisaItemDestino;
    platform::ui::DBGrid* grdOrigem;
    platform::ui::DBGrid* grdDestino;
    platform::ui::SpeedButton* btnOrigemDestino;
    platform::ui::SpeedButton* btnOrigemDestinoTodos;
    platform::ui::SpeedButton* btnDestinoOrigem;
    platform::ui::SpeedButton* btnDestinoOrigemTodos;

    double pedidoOrigemAntigo = 0, pedidoDestinoAntigo = 0;
    double nSeqItemPedidoOrigem = 0, nSeqItemPedidoDestino = 0;
    double nTodos = 0;
    std::string link_PedidoOrigem, link_PedidoDestino;
    bool vSimilarComposicao = true;
    bool vDesfazerTransferenciaPedido = false;
    bool executandoDevolucao = false;
    bool executandoCancelamentoNFe = false;
    bool vFinalizadaTransferencia = false;

    void FormShow(platform::ui::Component* Sender) override;
    // In cancellation mode: whether no box is left on the origin order.
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    void nedtPedOrigemExit();
    void nedtPedDestinoExit();
    void Edt_ItemOrigemExit();
    void Edt_ItemDestinoExit();
    void AtualizaBotoes();
    // The searches of a side's order and of the products of its order; the choice goes into the
    // edit and its check runs.
    void PesquisaPedido(bool Origem);
    void PesquisaItem(bool Origem);
    void btnOrigemDestinoClick();
    void btnOrigemDestinoTodosClick();
    void btnDestinoOrigemClick();
    void btnDestinoOrigemTodosClick();
    void SetarPedidoOrigemDestino(double AOrigem, double ADestino);
    bool DesfazerTransferenciaPedidoOrigemDestino(double AOrigem, double ADestino);
    bool DesfazControleEtiqueta(const std::string& NumeroCaixa, double Origem, double Destino);

private:
    void Foca(platform::ui::Control* C);
    // A billed order is a valid origin while an invoice cancellation or a return runs.
    bool OrigemFaturadaValida() const { return executandoCancelamentoNFe || executandoDevolucao; }
    // Where an order lives: kLocal, kRemoto, or empty when on neither site.
    std::string ProcuraPedido(double Pedido, const std::string& Condicao, std::string& Cliente);
    void ChecaPedido(platform::ui::CurrencyEdit* Edit, platform::ui::Label* Nome, double& Antigo, std::string& Link,
                     platform::db::Query& Lista, const std::string& Condicao, const std::string& Mensagem);
    void ChecaItem(platform::ui::Edit* Edit, platform::ui::Label* Descricao, platform::ui::CurrencyEdit* Pedido,
                   double& Item, platform::db::Query& Lista, bool Origem);
    bool ComposicaoOuSimilar(double Pedido, const std::string& Link, std::string& Mensagem);
    void Move(bool OrigemParaDestino, bool Todas);
    void TransfereCaixas(platform::ui::DBGrid& GridOrigem, platform::db::Query& Fonte, bool Todas,
                         const std::string& LinkDestino, const std::string& LinkOrigem, double ItemDestino,
                         double PedidoDestino, double PedidoOrigem);
    void Reabre(platform::db::Query& Lista, double Pedido, const std::string& Link, const std::string& Item);
    void ReabreListas();
};
