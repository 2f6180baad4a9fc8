#pragma once

#include <string>
#include <vector>

#include "platform/print/RDprint.h"

// The order printout on the dot-matrix printer: 80 columns, two orders on a page of 66
// lines (the second from line 35) or one on a page of 33.

struct ItemPedidoMatricial {
    std::string CODIGO_PRODUTO;
    std::string NOME;
    std::string TIPO_UNIDADE_MEDIDA_PRODUTO;
    double QUANTIDADE = 0;
    double VALOR_UNITARIO = 0;
};

struct PedidoMatricial {
    std::string NUMERO_PEDIDO;
    std::string DATA_EMISSAO;
    std::string CODIGO_CLIENTE;
    std::string NOME_CLIENTE;
    std::string NOME_FANTASIA_REPRESENTANTE;
    std::string CLIENTE_ENDERECO_NUMERO;
    std::string CLIENTE_BAIRRO;
    std::string CLIENTE_CIDADE;
    std::string CLIENTE_UF;
    std::string FONE_CLIENTE;
    std::string DESCRICAO_CONDICAO_PAGAMENTO;
    std::string ESPECIE_COBRANCA;
    int QTDE_DECIMAL = 0;
    std::vector<ItemPedidoMatricial> Itens;
};

enum class FormatoPaginaMatricial { UmPorPagina, DoisPorPagina };

// Writes one order from start line `S` of the current page; an order whose items do not fit
// goes on at line S + 11 of a new page.
void ImprimePedidoMatricial(platform::print::TRDprint& RDprint1, const PedidoMatricial& pedido, int S);

// The whole job: opens it, writes the orders by the page format and closes it (as a preview
// when asked).
void ImprimePedidosMatricial(platform::print::TRDprint& RDprint1, const std::vector<PedidoMatricial>& pedidos,
                             FormatoPaginaMatricial formato, bool visualiza);
