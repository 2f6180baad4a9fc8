// Billing of 100, 1,000 and 10,000 orders through the package the billing console calls, each
// order one weighed item with its lot and one or two titles: in manifests of ten orders billed
// one manifest at a time, and in one manifest of them all. The time an order takes must stay
// flat while the tables grow: exits non-zero when an order of the largest run takes more than
// 1.3 times one of the smallest (the thread's own processor time, which a loaded machine slows
// alike). --smoke bills 100 and 1,000 and judges no time, so that a noisy machine can run it as
// a test.
#include "hostdb/Fixture.h"
#include "platform/text/DateTime.h"

#include <cstdio>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

namespace {

using platform::text::Variant;


void Cadastros(hostdb::Fixture& db)
{
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"UF", "MS"},
                                    {"CGC", "11.222.333/0001-81"}, {"RAMO_ATIVIDADE", "FRIG"}});
    db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"SERIE_NFE", "2"}});
    db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 70010}, {"CODIGO_PRODUTO", 7001}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                    {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"TIPO_UNIDADE_MEDIDA", "P"}});
    db.Insert("TALVO_MAT.ESTADO", {{"UF", "MS"}, {"CODIGO_REGIAO_UF", 5}});
    db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                            {"DESTINO", 5}, {"ALIQUOTA", 12},
                                            {"CODIGO_SITUACAO_TRIBUTARIA", "000"}, {"CODIGO_NATUREZA_OPERACAO", 5101}});
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 601}, {"UF", "MS"}});
    // payment condition 1 at 30 days, 2 at 30 and 60
    for (const auto& [condicao, parcela] : {std::pair{1, 1}, std::pair{2, 1}, std::pair{2, 2}})
        db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", condicao}, {"PARCELA", parcela},
                                                 {"DIAS", 30 * parcela}});
}

void Romaneios(hostdb::Fixture& db, int pedidos, int porRomaneio)
{
    db->StartTransaction();
    for (int pedido = 1; pedido <= pedidos; ++pedido) {
        const int romaneio = (pedido - 1) / porRomaneio + 1;
        if ((pedido - 1) % porRomaneio == 0)
            db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", romaneio}, {"CODIGO_EMPRESA", 1},
                                             {"SEQUENCIAL_TRANSPORTADORA", 801}, {"PLACA_VEICULO", "ABC1D23"},
                                             {"UF_PLACA", "MS"}, {"NUMERO_LACRE", "L" + std::to_string(romaneio)}});
        const double peso = 100 + pedido % 50;
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1},
                                       {"SEQUENCIAL_ROMANEIO", romaneio}, {"SITUACAO", "A"}, {"ID_ESPECIE_COBRANCA", 1},
                                       {"SEQUENCIAL_CONDICAO_PAGAMENTO", 1 + pedido % 2}, {"CODIGO_CLIENTE", 601},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 1}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                            {"SEQUENCIAL_PRODUTO", 70010}, {"QUANTIDADE_PESO", peso},
                                            {"QUANTIDADE_PESO_BRUTO", peso + 20}, {"VALOR_UNITARIO", 12.5}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", pedido}, {"SEQUENCIAL_PEDIDO", pedido},
                                                 {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 70010},
                                                 {"ID_LOTE", "L" + std::to_string(pedido)}, {"PESO", peso},
                                                 {"QUANTIDADE", 1}});
    }
    db->Commit();
}

double ThreadMicroseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e6 + static_cast<double>(now.tv_nsec) / 1e3;
}

struct Medida {
    double microsPorPedido = 0;
    long notas = 0, titulos = 0;
};

Medida Fatura(int pedidos, int porRomaneio)
{
    hostdb::Fixture db("OPERADOR");
    Cadastros(db);
    Romaneios(db, pedidos, porRomaneio);
    const Variant data(platform::text::DateTime(platform::text::EncodeDate(2025, 12, 9)));
    const double inicio = ThreadMicroseconds();
    for (int romaneio = 1; romaneio <= (pedidos + porRomaneio - 1) / porRomaneio; ++romaneio)
        db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(:R, :D); END;", {{"R", Variant(romaneio)}, {"D", data}});
    const double micros = ThreadMicroseconds() - inicio;
    const long notas = db->Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA WHERE SITUACAO = 'G'").rows[0][0].AsInt64();
    const long titulos = db->Execute("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER").rows[0][0].AsInt64();
    return {micros / pedidos, notas, titulos};
}

}

int main(int argc, char** argv)
{
    const bool smoke = argc > 1 && std::string(argv[1]) == "--smoke";
    const std::vector<int> tamanhos = smoke ? std::vector<int>{100, 1000} : std::vector<int>{100, 1000, 10000};
    bool bom = true, plano = true;
    for (const bool todosNumRomaneio : {false, true}) {
        std::printf("%s\n%8s %8s %8s %14s\n", todosNumRomaneio ? "one manifest of all the orders" : "manifests of ten orders",
                    "orders", "notes", "titles", "us an order");
        std::vector<double> porPedido;
        for (const int pedidos : tamanhos) {
            const Medida m = Fatura(pedidos, todosNumRomaneio ? pedidos : 10);
            porPedido.push_back(m.microsPorPedido);
            // Every order is billed into its note, and an odd order has two instalments.
            bom = bom && m.notas == pedidos && m.titulos == pedidos + pedidos / 2;
            std::printf("%8d %8ld %8ld %14.1f\n", pedidos, m.notas, m.titulos, m.microsPorPedido);
        }
        const double razao = porPedido.back() / porPedido.front();
        std::printf("an order of the largest run / one of the smallest: %.2f\n", razao);
        plano = plano && razao <= 1.3;
    }
    if (!bom)
        std::printf("FAILED: an order was not billed into its note and titles\n");
    if (!smoke && !plano)
        std::printf("FAILED: an order takes more than 1.3 times as long when the tables hold more orders\n");
    return bom && (smoke || plano) ? 0 : 1;
}
