/*
 * Prepares the data on which the database's billing package is tested directly, without any
 * window. SetUp writes the company, the payment conditions, a product, a master manifest with two
 * children, and orders that can and cannot be billed. Tests may add orders with Pedido, then call
 * GrupoIcms when tax rates matter, and bill one manifest at a time with Fatura. The order of these
 * calls counts, since GrupoIcms changes the orders that exist when it runs.
 */
#pragma once

#include "tests/core/CoreFixture.h"

#include "platform/text/DateTime.h"

#include <tuple>

using platform::text::DateTime;
using platform::text::Variant;

// Company 1 in MS, a FRIG master manifest 20 with children 21 and 22, one approved order on
// each (the child 22's with two instalments), a pending order and one without quantities. Payment
// condition n has n instalments 28 days apart.
class FaturamentoPacoteTest : public CoreTest {
protected:
    explicit FaturamentoPacoteTest(const std::string& arquivo = ":memory:") : CoreTest("OPERADOR", arquivo) {}

    void SetUp() override
    {
        CoreTest::SetUp();
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"UF", "MS"},
                                        {"CGC", "11.222.333/0001-81"}, {"RAMO_ATIVIDADE", "FRIG"}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"SERIE_NFE", "2"}});
        // Condition 3, for example, gets instalments at 28, 56 and 84 days.
        for (int condicao = 1; condicao <= 3; ++condicao)
            for (int parcela = 1; parcela <= condicao; ++parcela)
                db.Insert("TALVO_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", condicao}, {"PARCELA", parcela},
                                                         {"DIAS", 28 * parcela}});
        db.Insert("TALVO_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", 70010}, {"CODIGO_PRODUTO", 7001},
                                        {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"TIPO_UNIDADE_MEDIDA", "P"}});
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 20}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_TRANSPORTADORA", 801},
                                         {"PLACA_VEICULO", "ABC1D23"}, {"UF_PLACA", "MS"}, {"NUMERO_LACRE", "L20"}});
        for (int filho : {21, 22})
            db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", filho}, {"CODIGO_EMPRESA", 1},
                                             {"SEQUENCIAL_ROMANEIO_MESTRE", 20}});
        // The approved orders are worth 1000 × 10 = 10000, 500 × 12 = 6000 and 333.333 × 3 =
        // 999.999, which becomes 1000.00 at the cent.
        Pedido(200, 20, "A", 1, 1000, 10);
        Pedido(210, 21, "A", 1, 500, 12);
        Pedido(220, 22, "A", 2, 333.333, 3);
        Pedido(221, 22, "E", 1, 100, 10);
        // Approved but with a weight of zero, so there is nothing in it to bill and it stays at
        // 'A'.
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", 222}, {"SEQUENCIAL_ROMANEIO", 22}, {"SITUACAO", "A"}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 222}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                            {"SEQUENCIAL_PRODUTO", 70010}, {"QUANTIDADE_PESO", 0}});
    }

    // The number of instalments is also the key of the payment condition, so it has to be 1 to 3,
    // the conditions SetUp writes. The gross weight is the net weight plus 20.
    void Pedido(int pedido, int romaneio, const char* situacao, int parcelas, double peso, double preco)
    {
        db.Insert("TALVO_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"CODIGO_EMPRESA", 1}, {"SEQUENCIAL_ROMANEIO", romaneio},
                                       {"SITUACAO", situacao}, {"ID_ESPECIE_COBRANCA", 1},
                                       {"SEQUENCIAL_CONDICAO_PAGAMENTO", parcelas}});
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", pedido}, {"SEQUENCIAL_ITEM_PEDIDO", 1},
                                            {"SEQUENCIAL_PRODUTO", 70010}, {"QUANTIDADE_PESO", peso},
                                            {"QUANTIDADE_PESO_BRUTO", peso + 20}, {"VALOR_UNITARIO", preco}});
        // the closing's weighing of the item, one box
        db.Insert("TALVO_VEN.ITEM_PEDIDO_LOTE", {{"ID_ITEM_PEDIDO_LOTE", pedido}, {"SEQUENCIAL_PEDIDO", pedido},
                                                 {"SEQUENCIAL_ITEM_PEDIDO", 1}, {"SEQUENCIAL_PRODUTO", 70010},
                                                 {"ID_LOTE", "L1"}, {"PESO", peso}, {"QUANTIDADE", 1}});
    }

    // Product 7001 in ICMS group 1, taxed 12% for category 1 in the MS region as nature 5101 and 7%
    // in the SP one as 6101, with their tax situations; every order of category 1 for customer 601 in MS.
    void GrupoIcms()
    {
        // Call this once per test and before billing, which reads the rates; a second call would
        // insert the region and rate rows again.
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_GRUPO_ICMS = 1 WHERE SEQUENCIAL_PRODUTO = 70010");
        for (const auto& [uf, regiao, aliquota, situacao, natureza] :
             {std::tuple{"MS", 5, 12, "000", 5101}, std::tuple{"SP", 3, 7, "020", 6101}}) {
            db.Insert("TALVO_MAT.ESTADO", {{"UF", uf}, {"CODIGO_REGIAO_UF", regiao}});
            db.Insert("TALVO_VEN.ITEM_GRUPO_ICMS", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 1}, {"SEQUENCIAL_GRUPO_ICMS", 1},
                                                    {"DESTINO", regiao}, {"ALIQUOTA", aliquota},
                                                    {"CODIGO_SITUACAO_TRIBUTARIA", situacao},
                                                    {"CODIGO_NATUREZA_OPERACAO", natureza}});
        }
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 601}, {"UF", "MS"}});
        // No order uses this customer yet; a test moves one to him to get the SP rate.
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 602}, {"UF", "SP"}});
        // There is no WHERE, so it reaches the orders present now. One inserted later would have
        // neither customer nor category.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 601, SEQUENCIAL_CATEGORIA_PEDIDO = 1");
    }

    // A refusal by the package reaches the caller as a platform::db::OracleError.
    void Fatura(int romaneio, DateTime data)
    {
        db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(:R, :D); END;", {{"R", Variant(romaneio)}, {"D", Variant(data)}});
    }

    // A plain date without a time of day, so due dates can be computed by adding whole days.
    const DateTime data{platform::text::EncodeDate(2025, 12, 9)};
};
