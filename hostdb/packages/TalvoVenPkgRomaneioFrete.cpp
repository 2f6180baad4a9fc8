#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <algorithm>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// Per order of the manifest: its key, gross weight (kg), apportionment flag, charge flag and extra expense.
struct PedidoFrete {
    Variant sequencial;
    double pesoBruto = 0;
    bool rateia = true;
    bool cobra = false;
    double despesa = 0;
};

// The gross weight of an item: its stored gross weight, else the billable quantity with packaging and tare
// unless the product is meat with bone.
const char* const kPesoBrutoItem =
    "NVL(I.QUANTIDADE_PESO_BRUTO, NVL(I.QUANTIDADE_FATURAR, 0) + "
    "CASE WHEN NVL(PR.TIPO_CLASSIFICACAO, ' ') = 'CCO' THEN 0 "
    "ELSE (NVL(PR.EMBALAGEM_INDIVIDUAL, 0) * NVL(PR.QUANTIDADE_EMBALAGEM, 0) + NVL(EB.PESO, 0) + "
    "NVL(PR.TARA_PRODUCAO, 0)) * NVL(I.QUANTIDADE_FATURAR, 0) END)";

std::vector<PedidoFrete> PedidosRomaneio(Session& s, const Variant& romaneio)
{
    const auto linhas = s.Execute(std::string("SELECT P.SEQUENCIAL_PEDIDO, "
                                              "       (SELECT NVL(SUM(") + kPesoBrutoItem + "), 0) "
                                  "          FROM TALVO_VEN.ITEM_PEDIDO I "
                                  "          LEFT JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO "
                                  "          LEFT JOIN TALVO_VEN.EMBALAGEM EB ON EB.ID_EMBALAGEM = PR.ID_EMBALAGEM "
                                  "         WHERE I.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND NVL(I.CANCELADO, 0) = 0) PESO, "
                                  "       NVL(P.RATEIO_FRETE, 1), NVL(P.COBRAR_FRETE_VENDA, 0), NVL(P.DESPESA_ADICIONAL, 0) "
                                  "  FROM TALVO_VEN.PEDIDO P "
                                  " WHERE P.SEQUENCIAL_ROMANEIO = :ROMANEIO AND NVL(P.SITUACAO, 'A') <> 'C' "
                                  " ORDER BY P.SEQUENCIAL_PEDIDO",
                                  {{"ROMANEIO", romaneio}});
    std::vector<PedidoFrete> pedidos;
    for (const auto& l : linhas.rows)
        pedidos.push_back({l[0], l[1].AsFloat(), l[2].AsInteger() == 1, l[3].AsInteger() == 1, l[4].AsFloat()});
    return pedidos;
}

// Splits Total among the apportioning orders by gross weight; the last one takes the cents left, so the
// parts always add up to the total. Orders out of the apportionment get 0.
std::vector<double> Rateia(const std::vector<PedidoFrete>& pedidos, double Total)
{
    std::vector<double> partes(pedidos.size(), 0.0);
    std::vector<std::size_t> rateiam;
    std::vector<double> pesos;
    for (std::size_t i = 0; i < pedidos.size(); ++i)
        if (pedidos[i].rateia) {
            rateiam.push_back(i);
            pesos.push_back(pedidos[i].pesoBruto);
        }
    if (std::all_of(pesos.begin(), pesos.end(), [](double p) { return p <= 0; }))
        return partes;
    const std::vector<double> valores = platform::text::Apportion(Total, pesos, platform::text::Rest::ToLast);
    for (std::size_t k = 0; k < rateiam.size(); ++k)
        partes[rateiam[k]] = valores[k];
    return partes;
}

// Writes each order's payable freight and the manifest's total of them.
void GravaFretePagar(Session& s, const Variant& romaneio, const std::vector<PedidoFrete>& pedidos,
                     const std::vector<double>& partes)
{
    std::int64_t total = 0;
    for (std::size_t i = 0; i < pedidos.size(); ++i) {
        const double pagar = Centavos(partes[i] + pedidos[i].despesa);
        total += platform::text::ToCents(pagar);
        s.Execute("UPDATE TALVO_VEN.PEDIDO SET VALOR_FRETE_PAGAR = :VALOR WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                  {{"VALOR", Variant(pagar)}, {"PEDIDO", pedidos[i].sequencial}});
    }
    s.Execute("UPDATE TALVO_VEN.ROMANEIO SET VALOR_FRETE = :VALOR WHERE SEQUENCIAL_ROMANEIO = :ROMANEIO",
              {{"VALOR", Variant(platform::text::FromCents(total))}, {"ROMANEIO", romaneio}});
}

struct Romaneio {
    double valorTabela = 0;
    double capacidade = 0;
    double despesas = 0;  // toll, insurance, discharge and extra expense of the freight
    double distancia = 0;
    std::string tipoValor;
    bool faixaKm = false;  // the destination's km-band table gives the whole freight
};

Romaneio LeRomaneio(Session& s, const Variant& romaneio)
{
    const auto linhas = s.Execute(
        "SELECT NVL(R.VALOR_FRETE_TABELA, 0), NVL(EQ.CAPACIDADE_CARGA, 0), "
        "       NVL(R.VALOR_PEDAGIO, 0) + NVL(R.VALOR_SEGURO, 0) + NVL(R.VALOR_DESCARGA, 0) + "
        "       NVL(R.DESPESA_ADICIONAL_FRETE, 0), "
        "       CASE WHEN NVL(R.KM_TOTAL_VIAGEM_ROTEIRIZACAO, 0) <> 0 THEN R.KM_TOTAL_VIAGEM_ROTEIRIZACAO "
        "            ELSE NVL(SE.DISTANCIA_KM, 0) END, "
        "       (SELECT MAX(NVL(PI.TIPO_VALOR, 'P')) FROM TALVO_VEN.TRANSPORTADORA_FRETE_VENDA FV "
        "          JOIN TALVO_VEN.CALCULO_FRETE C ON C.ID_CALCULO_FRETE = FV.ID_CALCULO_FRETE "
        "          JOIN TALVO_VEN.PRECO_FRETE_DESTINO_ITEM PI ON PI.ID_PRECO_FRETE_DESTINO = C.ID_PRECO_FRETE_DESTINO "
        "         WHERE FV.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
        "           AND FV.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
        "           AND NVL(PI.ID_SETOR_ENTREGA, R.ID_SETOR_ENTREGA) = R.ID_SETOR_ENTREGA), "
        "       TALVO_VEN.PKG_FRETE_DESTINO_FAIXA_KM.TIPO_CALCULO_TABELA_FRETE(R.SEQUENCIAL_ROMANEIO) "
        "  FROM TALVO_VEN.ROMANEIO R "
        "  LEFT JOIN TALVO_FRO.EQUIPAMENTO EQ ON EQ.CODIGO_EQUIPAMENTO = R.CODIGO_VEICULO "
        "  LEFT JOIN TALVO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA "
        " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO",
        {{"ROMANEIO", romaneio}});
    if (linhas.rows.empty())
        throw platform::db::OracleError(20001, "Romaneio " + romaneio.AsString() + " não encontrado.");
    const auto& l = linhas.rows[0];
    return {l[0].AsFloat(), l[1].AsFloat(), l[2].AsFloat(), l[3].AsFloat(), l[4].IsNull() ? "P" : l[4].AsString(),
            l[5].AsInteger() == 1};
}

double PesoTotal(const std::vector<PedidoFrete>& pedidos)
{
    double peso = 0;
    for (const auto& p : pedidos)
        peso += p.pesoBruto;
    return peso;
}

// The carrier's freight of the manifest by the price table's kind of value: per kg of the gross weight
// ('P'), per km of the trip ('M'), or the fixed or combined value ('F', 'C') and the km band's whole
// freight; then its expenses.
double FreteAutomatico(const Romaneio& r, double pesoTotal)
{
    double frete = r.valorTabela;
    if (r.faixaKm)
        return frete + r.despesas;
    if (r.tipoValor == "P")
        frete = r.valorTabela * pesoTotal;
    else if (r.tipoValor == "M")
        frete = r.valorTabela * r.distancia;
    return frete + r.despesas;
}

Variant DistanciaRomaneio(Session& s, const Variant& romaneio)
{
    return s.Execute("SELECT CASE WHEN NVL(R.KM_TOTAL_VIAGEM_ROTEIRIZACAO, 0) <> 0 THEN R.KM_TOTAL_VIAGEM_ROTEIRIZACAO "
                     "            ELSE SE.DISTANCIA_KM END "
                     "  FROM TALVO_VEN.ROMANEIO R "
                     "  LEFT JOIN TALVO_VEN.SETOR_ENTREGA SE ON SE.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA "
                     " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO",
                     {{"ROMANEIO", romaneio}})
        .rows.at(0)
        .at(0);
}

}

// TALVO_VEN.PKG_ROMANEIO, the freight side; TALVO_VEN.PKG_FRETE_DESTINO_FAIXA_KM.
void RegisterTalvoVenPkgRomaneioFrete(Session& session)
{
    // (manifest): the carrier's freight apportioned to the orders by gross weight (payable to the carrier),
    // the same share charged to the orders that charge freight to the customer, the manifest's total.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ROMANEIO.CALCULAR_FRETE_AUTOMATICO", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const Romaneio r = LeRomaneio(s, args[0]);
            const auto pedidos = PedidosRomaneio(s, args[0]);
            const auto partes = Rateia(pedidos, FreteAutomatico(r, PesoTotal(pedidos)));
            GravaFretePagar(s, args[0], pedidos, partes);
            for (std::size_t i = 0; i < pedidos.size(); ++i)
                if (pedidos[i].cobra)
                    s.Execute("UPDATE TALVO_VEN.PEDIDO SET VALOR_FRETE = :VALOR WHERE SEQUENCIAL_PEDIDO = :PEDIDO",
                              {{"VALOR", Variant(Centavos(partes[i] + pedidos[i].despesa))},
                               {"PEDIDO", pedidos[i].sequencial}});
            return Variant::Null();
        }});
    // (manifest): the table value per kg over the vehicle's capacity, or over the gross weight above it,
    // apportioned to the orders by gross weight, each order's extra expense on top.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_ROMANEIO.CALCULAR_FRETE_MANUAL", false, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const Romaneio r = LeRomaneio(s, args[0]);
            const auto pedidos = PedidosRomaneio(s, args[0]);
            const double peso = PesoTotal(pedidos);
            const double base = peso > r.capacidade ? peso : r.capacidade;
            GravaFretePagar(s, args[0], pedidos, Rateia(pedidos, r.valorTabela * base));
            return Variant::Null();
        }});
    // (manifest): 1 when the carrier's calculation uses a km-band destination table, else 0.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_FRETE_DESTINO_FAIXA_KM.TIPO_CALCULO_TABELA_FRETE", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const auto linhas = s.Execute("SELECT MAX(NVL(PD.TIPO_CALCULO_FRETE, 0)) FROM TALVO_VEN.ROMANEIO R "
                                          "  JOIN TALVO_VEN.TRANSPORTADORA_FRETE_VENDA FV "
                                          "    ON FV.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
                                          "   AND FV.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
                                          "  JOIN TALVO_VEN.CALCULO_FRETE C ON C.ID_CALCULO_FRETE = FV.ID_CALCULO_FRETE "
                                          "  JOIN TALVO_VEN.PRECO_FRETE_DESTINO PD "
                                          "    ON PD.ID_PRECO_FRETE_DESTINO = C.ID_PRECO_FRETE_DESTINO "
                                          " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO",
                                          {{"ROMANEIO", args[0]}});
            return linhas.rows.empty() || linhas.rows[0][0].IsNull() ? Variant(0) : linhas.rows[0][0];
        }});
    // (manifest): the km band's tariff plus its value per km over the trip, null outside every band.
    session.Routines().Register(Routine{
        "TALVO_VEN.PKG_FRETE_DESTINO_FAIXA_KM.VALOR_FRETE_ROMANEIO", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const Variant distancia = DistanciaRomaneio(s, args[0]);
            if (distancia.IsNull())
                return Variant::Null();
            const auto linhas = s.Execute(
                "SELECT MAX(NVL(V.VALOR_TARIFA, 0) + NVL(V.VALOR_KM, 0) * :DISTANCIA) "
                "  FROM TALVO_VEN.ROMANEIO R "
                "  JOIN TALVO_VEN.TRANSPORTADORA_FRETE_VENDA FV ON FV.SEQUENCIAL_TRANSPORTADORA = R.SEQUENCIAL_TRANSPORTADORA "
                "   AND FV.CODIGO_EMPRESA = R.CODIGO_EMPRESA "
                "  JOIN TALVO_VEN.CALCULO_FRETE C ON C.ID_CALCULO_FRETE = FV.ID_CALCULO_FRETE "
                "  JOIN TALVO_VEN.V_FRETE_DESTINO_FAIXA_KM V ON V.ID_PRECO_FRETE_DESTINO = C.ID_PRECO_FRETE_DESTINO "
                "   AND V.ID_SETOR_ENTREGA = R.ID_SETOR_ENTREGA "
                " WHERE R.SEQUENCIAL_ROMANEIO = :ROMANEIO "
                "   AND :DISTANCIA BETWEEN V.DISTANCIA_INICIAL AND V.DISTANCIA_KM_VIAGEM",
                {{"ROMANEIO", args[0]}, {"DISTANCIA", distancia}});
            return linhas.rows.empty() ? Variant::Null() : linhas.rows[0][0];
        }});
}

}
