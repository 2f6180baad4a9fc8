#pragma once

#include <functional>
#include <string>

namespace platform::db {
class Dataset;
}

// The return being processed: what the return screen sets before the wizard is shown ("in"),
// and what the wizard writes back ("out"). The wizard, the return order, the instructions form
// and the settlement form in return mode read it.
struct ContextoDevolucao {
    // in
    int operacao_devolucao = 0;  // 0..8
    int parcial_integral = 0;    // 0 partial, 1 integral
    bool quebra_peso = false;
    double sequencial_pedido = 0;
    double sequencial_nota_saida = 0;
    int pedido_distribuido = 0;  // 1: invoiced through a distribution order
    int codigo_empresa = 0;
    double codigo_cliente = 0;
    double codigo_fornecedor = 0;
    double valor_devolucao = 0;
    platform::db::Dataset* itens_devolvidos = nullptr;
    platform::db::Dataset* composicao_devolucao = nullptr;
    double sequencial_transportadora = 0;
    std::string placa_veiculo;
    std::string numero_lacre;
    platform::db::Dataset* parametros_financeiros = nullptr;
    std::string sql_titulos;          // takes :SEQUENCIAL_PEDIDO
    std::string sql_titulos_abertos;  // takes :EMPRESA, :LOCAL and :DATA_BASE
    std::function<void()> RemoveItemDevolvido;

    // out
    double id_devolucao_pedido = 0;
    bool concluido = false;
    bool assistente_aberto = false;
};

// The one return in process, or null when no return screen is open.
ContextoDevolucao* ContextoDevolucaoAtual();
void DefineContextoDevolucao(ContextoDevolucao* Contexto);
