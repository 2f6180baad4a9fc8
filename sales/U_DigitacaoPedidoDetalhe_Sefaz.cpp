// The client's SEFAZ situation on the order record: whether it is consulted for a category and
// how each state reads.
#include "sales/U_DigitacaoPedidoDetalhe.h"

#include "core/U_TALVO.h"

using platform::text::Variant;

std::string U_DigitacaoPedidoDetalhe::TextoSituacaoSintegra(const std::string& Situacao)
{
    if (Situacao == "H")
        return "HABILITADO";
    if (Situacao == "B")
        return "NÃO HABILITADO - VENDA BLOQUEADA!";
    if (Situacao == "F")
        return "HABILITADO PELO USUÁRIO";
    return "Não foi possível consultar...";
}

bool TF_DigitacaoPedidoDetalhe::ativaConsultaSEFAZ(double categoriaPedido)
{
    if (categoriaPedido == 0)
        return true;
    return !U_TALVO::PrimeiroValor({"SELECT /*PRG#270*/ 1 FROM TALVO_VEN.CATEGORIA_PEDIDO ",
                                    " WHERE SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA ",
                                    "   AND NVL(CONSULTA_SIT_CLIENTE_SEFAZ, 1) = 1"},
                                   {{"CATEGORIA", Variant(categoriaPedido)}})
                .IsNull();
}
