#pragma once

#include <string>
#include <vector>

// The SQL of the billing console's lists, one line per element as the queries are built.
namespace U_Faturamento {

std::vector<std::string> SQL_Empresa();
std::vector<std::string> SQL_Parametros();
std::vector<std::string> SQL_Romaneio();
std::vector<std::string> SQL_MDFe();
std::vector<std::string> SQL_Painel();
std::vector<std::string> SQL_ObservacaoFaturamento();
std::vector<std::string> SQL_ControleDataFaturamento();
std::vector<std::string> SQL_DataFaturamento();
std::vector<std::string> SQL_NotasContingencia();
std::vector<std::string> SQL_UpdRomaneio();
std::vector<std::string> SQL_Pedido();
std::vector<std::string> SQL_Item_Pedido();
std::vector<std::string> SQL_UpdItemPedido();
std::vector<std::string> SQL_ModalidadesFreteRomaneio();
std::vector<std::string> SQL_TransportadoraTerceira();

// A dealer order, of the order alias given: its agent's commission type has the composition 'R'
// and the agent is its client's own entity.
std::string PedidoRevendedor(const std::string& Pedido);
// The number of dealer orders of the manifest of the manifest alias given.
std::string PedidosRevendedorRomaneio(const std::string& Romaneio);

}
