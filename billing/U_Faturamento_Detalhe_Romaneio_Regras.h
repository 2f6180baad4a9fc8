#pragma once

#include "platform/text/DateTime.h"

#include <filesystem>
#include <string>
#include <vector>

// Rules of the load-manifest closing dialog that take values and return values.
namespace U_Faturamento_Detalhe_Romaneio {

// The shared rounding (extended-precision product, half to even), for 2 and 4 decimals only.
double Arredonda(int Decimais, double Valor);

// What the closing reads of one order item.
struct ItemFechamento {
    std::string CodigoProduto;
    std::string Descricao;
    std::string NumeroPedido;
    int Cancelado = 0;
    double QuantidadePeso = 0;
    double QuantidadeExpedido = 0;
    double PesoLiquido = 0;
};
// The closing's refusal of an item (weight, quantity, net-weight consistency), or empty.
std::string RecusaItemFechamento(const ItemFechamento& Item, bool ConsistePesoLiquido);

// The item value: shipped quantity (else ordered) x price for units not sold by the kilo,
// net weight (else ordered quantity, in kilos for units) x price otherwise; 2 decimals.
double ValorItemPedido(const std::string& TipoUnidadeMedida, const std::string& CodigoUnidadeMedida,
                       double QuantidadeExpedido, double QuantidadePeso, double Quantidade, double PesoLiquido,
                       double ValorUnitario);

// An order item's value before rounding, as SQL over the item I and its product PR: the item value
// above (shipped quantity or net weight, else the ordered quantity) times the unit price.
extern const char* const kValorItemExpedidoSQL;
// Shipped items (EXPEDIDO 1) valued as above, the others by their ordered quantity (in kilos for
// units sold by the kilo).
extern const char* const kValorItemSituacaoSQL;

// One box of a weights file.
struct CaixaPesos {
    double SequencialPedido = 0;
    std::string CodigoProduto;
    std::string NumeroCaixa;
    std::string IdLote;
    double Peso = 0;
    double PesoEmbalagem = 0;
    double Quantidade = 0;
    platform::text::DateTime DataProducao;
};
// The file of an order in the weights folder: six-digit order number + ".EXP".
std::string NomeArquivoPesos(double SequencialPedido);
// The boxes of a file's lines; a short line or a field that does not convert raises
// an error naming the file and the line. Blank lines are skipped.
std::vector<CaixaPesos> LeArquivoPesos(const std::string& NomeArquivo, const std::vector<std::string>& Linhas);

// The three credit tests of an item change; Pendente is the order-value increase.
bool UltrapassouLimiteCreditoCliente(bool BloqueioPorLimite, bool BloqueioLimiteCliente, double Pendente,
                                     double ValorDisponivel);
bool UltrapassouLimitePedido(double LimitePedido, double ValorTotalPedido);
// A day limit above 0 is exceeded when the day's other orders, the value on screen and the
// increase pass it, even when the other orders already used it up.
bool UltrapassouLimiteDia(double LimiteDia, double TotalDia, double ValorTela, double Pendente);

// How the freight page shows the current freight price table, by its kind of value: 'M' (km band)
// shows the factor text, 'V' (tariff) the value with the trip distance and the value per km, others
// neither; 'FB' adds the bonus panel and its taller layout.
struct ExibicaoTabelaPreco {
    bool Fator = false;
    std::string TextoFator;
    bool Valor = false;
    bool DescricaoTipo = false;
    bool Distancia = false;
    bool Bonus = false;
    int AlturaTopo = 119;
    int AlturaTabela = 96;
    int TopoBotoes = 461;
};
// Tipo 'R' bills the real gross weight above the capacity, 'C' the fleet's capacity.
ExibicaoTabelaPreco ExibeTabelaPreco(const std::string& TipoValor, const std::string& Tipo, const std::string& Fator);

}
