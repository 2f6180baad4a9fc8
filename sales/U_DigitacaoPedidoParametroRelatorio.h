#pragma once

#include "core/C_Print_Form5.h"
#include "platform/db/Query.h"
#include "platform/print/RDprint.h"
#include "platform/report/DatasetPipeline.h"
#include "platform/report/Report.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"
#include "sales/U_DigitacaoPedidoParametroRelatorio_Matricial.h"

#include <string>

namespace U_DigitacaoPedidoParametroRelatorio {

// The unit-price mask of an order's A4 item lines.
std::string MascaraUnitario(int QtdeDecimal);
// The order's, the shipping and the billing observations, each with its prefix, the blank ones left out.
std::string ObservacoesConcatenadas(const std::string& Pedido, const std::string& Expedicao, const std::string& Faturamento);

}

// "Impressão de Pedidos": the orders chosen in the order list printed in the "Venda",
// "Distribuição" or model-B A4 layout, or on the dot-matrix printer ("Venda (Matricial)").
class TF_DigitacaoPedidoParametroRelatorio : public TF_Print_Form5 {
public:
    explicit TF_DigitacaoPedidoParametroRelatorio(platform::ui::Component* AOwner,
                                                  std::string AName = "F_DigitacaoPedidoParametroRelatorio");
    ~TF_DigitacaoPedidoParametroRelatorio() override;

    platform::db::Query& Q_Pedidos = Own<platform::db::Query>("Q_Pedidos", "Data_Base");
    platform::db::Query& Q_ItemPedido = Own<platform::db::Query>("Q_ItemPedido", "Data_Base");
    // Marks printed the orders of a company, issue date, agent, manifest, order and region.
    platform::db::Query& Q_Pedido_Impresso = Own<platform::db::Query>("Q_Pedido_Impresso", "Data_Base");
    platform::report::DatasetPipeline ppPedidos{Q_Pedidos};
    platform::report::DatasetPipeline ppItemPedido{Q_ItemPedido};
    // "Venda", "Distribuição" and model B.
    platform::report::Report Report1;
    platform::report::Report Report2;
    platform::report::Report RepModeloB;
    platform::print::TRDprint RDprint1;

    platform::ui::Label* Label1;
    platform::ui::Label* Label2;
    platform::ui::RadioGroup* RadioGroup1;
    platform::ui::RadioGroup* RadioGroup2;
    platform::ui::CheckBox* CheckBox2;


    void FormShow(platform::ui::Component* Sender) override;
    void RadioGroup1Click(platform::ui::Component* Sender);
    void RadioGroup2Click(platform::ui::Component* Sender);
    void B_ImprimeClick(platform::ui::Component* Sender);

    // Orders placed on the current page.
    int vQtdePedidos = 0;

private:
    bool logoCarregado_ = false;
    // Of the order whose items are open.
    int qtdeDecimal_ = 0;
    bool divergencia_ = false;
    std::string observacoes_;
    std::string usuario_;
    std::string ModeloImpressao() const;
    platform::report::Report& Relatorio();
    void RegrasPagina(platform::report::Report& Relatorio);
    void ContaPedidoPagina(platform::report::Group& Pedido);
    void CarregaLogo();
    void AbreItens();
    void MarcaImpresso();
    void ImprimeMatricial(bool Visualiza);
    PedidoMatricial PedidoAtual();
};
