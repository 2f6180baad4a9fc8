/*
 * Works out the ICMS retained on an order's freight from the base and rate the caller has put in
 * the fields, optionally stores it in the order, and returns the value in both cases.
 */
#include "billing/U_PedidoFrete.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/db/Query.h"
#include "platform/text/Money.h"

platform::text::Variant TPedidoFrete::CalcularManualRetencaoICMSFrete(bool pGravar)
{
    // The percent counted in decimals, then its tie to the even cent: 7 % of 23,50 is 1,645, retained 1,64.
    const double valor = U_TALVO::ArredondaDecimais(2, platform::text::PercentOf(FBase, FAliquota));
    if (pGravar)
        platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
            q.SQL().Add("UPDATE TALVO_VEN.PEDIDO ");
            q.SQL().Add("   SET FRETE_BASE_ICMS_RETENCAO = :BASE, FRETE_ALIQUOTA_ICMS_RETENCAO = :ALIQUOTA, ");
            q.SQL().Add("       FRETE_VALOR_ICMS_RETENCAO = :VALOR, FRETE_CFOP_RETENCAO = :CFOP, ");
            // The service value is the retention base itself, so :BASE stands twice in the
            // statement and is set once by name.
            q.SQL().Add("       FRETE_VALOR_SERVICO_RETENCAO = :BASE ");
            q.SQL().Add(" WHERE SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO ");
            q.ParamByName("BASE").SetAsFloat(FBase);
            q.ParamByName("ALIQUOTA").SetAsFloat(FAliquota);
            q.ParamByName("VALOR").SetAsFloat(valor);
            q.ParamByName("CFOP").SetAsFloat(FCFOP);
            q.ParamByName("SEQUENCIAL_PEDIDO").SetAsFloat(FSeqPedido);
            // An order number that matches no row updates nothing, and the value is still
            // returned.
            q.ExecSQL();
        });
    return platform::text::Variant(valor);
}
