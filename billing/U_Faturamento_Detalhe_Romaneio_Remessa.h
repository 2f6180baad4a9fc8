#pragma once

#include "core/C_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/text/Variant.h"
#include "platform/ui/CxGrid.h"

#include <string>
#include <vector>

// "Detalhes Pedidos Remessa Armazenagem": the lots a warehouse return file attached to the manifest's items.
class TF_Faturamento_Detalhe_Romaneio_Remessa : public TF_Single_Form5 {
public:
    explicit TF_Faturamento_Detalhe_Romaneio_Remessa(platform::ui::Component* AOwner,
                                                     std::string AName = "F_Faturamento_Detalhe_Romaneio_Remessa");
    ~TF_Faturamento_Detalhe_Romaneio_Remessa() override;

    platform::db::Query& Q_Item_Pedido_Lote = Own<platform::db::Query>("Q_Item_Pedido_Lote", "Data_Base");
    platform::db::DataSource& DS_Item_Pedido_Lote = Own<platform::db::DataSource>("DS_Item_Pedido_Lote", &Q_Item_Pedido_Lote);
    platform::ui::CxGrid* cxGrid1;
    platform::ui::CxGridDBTableView* cxGrid1DBTableView1;
};

namespace U_Faturamento_Detalhe_Romaneio_Remessa {

// A field of the warehouse's return-file layout: its name, 1-based first character and length.
struct CampoLayout {
    std::string Nome;
    int PosicaoInicial = 0;
    int Tamanho = 0;
};

// One line of the return file read by the layout; the text fields the layout lacks are null.
struct LinhaRetorno {
    double SequencialPedido = 0;
    std::string PedidoTexto;
    std::string CodigoProduto;
    double Quantidade = 1;
    platform::text::Variant Peso = platform::text::Variant::Null();
    platform::text::Variant CodigoBarras = platform::text::Variant::Null();
    platform::text::Variant Unidade = platform::text::Variant::Null();
    platform::text::Variant Carga = platform::text::Variant::Null();
    platform::text::Variant LinhaEntrega = platform::text::Variant::Null();
};

// Reads line Numero: each field is the trimmed substring at its position. A line shorter than a field's
// end, or an order or product that is not a number, is refused naming the line. Numbers take the point
// as decimal separator; a quantity or weight that is not a number reads 0.
LinhaRetorno LeLinhaRetorno(const std::vector<CampoLayout>& Layout, const std::string& Linha, int Numero);

}
