#include "sales/U_DigitacaoPedido.h"

#include "billing/U_Faturamento.h"

using namespace platform::ui;

ComponentRef<TF_DigitacaoPedido> F_DigitacaoPedido;

TF_DigitacaoPedido::TF_DigitacaoPedido(Component* AOwner, std::string AName) : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Pedidos";
    for (const char* linha : {
             "SELECT PEDIDO.SEQUENCIAL_PEDIDO, PEDIDO.NUMERO_PEDIDO, PEDIDO.CODIGO_EMPRESA, PEDIDO.DATA_EMISSAO, ",
             "       PEDIDO.DATA_ENTREGA, PEDIDO.CODIGO_CLIENTE, PEDIDO.SITUACAO, PEDIDO.CODIGO_MODALIDADE_FRETE, ",
             "       PEDIDO.QUANTIDADE_PALLET, PEDIDO.OBSERVACAO_NOTA ",
             "  FROM TALVO_VEN.PEDIDO PEDIDO ",
             " WHERE PEDIDO.CODIGO_EMPRESA = :CODIGO_EMPRESA ",
             "   AND PEDIDO.DATA_EMISSAO BETWEEN :DATA AND :DATA_FINAL + 0.99999 ",
             "   AND (:SOMENTE_AGUARDANDO_LIBERACAO = 0 OR PEDIDO.SITUACAO = 'L') ",
             "   AND (:REGIAO_VENDA = 0 OR PEDIDO.SEQUENCIAL_REGIAO_VENDA = :REGIAO_VENDA) ",
             "   AND (:CODIGO_EQUIPE_VENDA = 0 OR PEDIDO.CODIGO_EQUIPE_VENDA = :CODIGO_EQUIPE_VENDA) ",
             "   AND (:CONSULTA <> 0 OR PEDIDO.ID_CONTAINER IS NULL) ",
             "/*FILTRO_DATA*/",
             "/*FILTRO_PEDIDO*/",
             " ORDER BY PEDIDO.SEQUENCIAL_PEDIDO ",
         })
        MainTable.SQL().Add(linha);
    for (const char* linha : {
             "UPDATE TALVO_VEN.PEDIDO ",
             "   SET DATA_ENTREGA = :DATA_ENTREGA, CODIGO_MODALIDADE_FRETE = :CODIGO_MODALIDADE_FRETE, ",
             "       QUANTIDADE_PALLET = :QUANTIDADE_PALLET, OBSERVACAO_NOTA = :OBSERVACAO_NOTA ",
             " WHERE SEQUENCIAL_PEDIDO = :OLD_SEQUENCIAL_PEDIDO ",
         })
        UPD_MainTable.ModifySQL.Add(linha);
    MainTable.SetCachedUpdates(true);
    MainTable.UpdateObject = &UPD_MainTable;
}

namespace {

// The console edits an order of its expedition tab through this window.
const bool instalado = [] {
    CriaDigitacaoPedido = [](Component* AOwner) {
        auto* lista = Create<TF_DigitacaoPedido>(AOwner);
        F_DigitacaoPedido = lista;
        return DigitacaoPedido{lista, &lista->origem, &lista->MainTable};
    };
    return true;
}();

}
