/*
 * Checks the slip form of bank 021 by filling it from a model title and reading its items back by
 * name. Each test adjusts the title, passes it with a fresh form to PrepararBoleto021, and then
 * compares texts, visibility and positions. The second test also lays out the report to count its
 * pages. The title must be complete before that call, since the form is filled from it there.
 */
#include "finance/gbBoleto021.h"

#include "tests/finance/BoletoSupport.h"

#include <gtest/gtest.h>

using namespace gbCobranca;
using boleto_testing::TituloModelo;
using gbBoleto021::TBoleto021;
using platform::report::Px;

namespace {

TgbTitulo Titulo021()
{
    TgbTitulo t = TituloModelo("021");
    t.Cedente.ContaBancaria.DigitoConta = "2";
    t.Cedente.EnderecoCedente = "Rua A, 1 - Cuiabá";
    t.Carteira = "11";
    // The scaled amount carries four decimal places, so 12345000 stands for 1.234,50.
    t.ValorDocumento = Currency::FromScaled(12345000);
    return t;
}

}

TEST(BanestesSlipForm, EveryBlockShowsTheKeyOfTheBarcode)
{
    TgbTitulo t = Titulo021();
    t.ImprimeFichaRegistro = tSim;
    TBoleto021 b;
    gbBoleto021::PrepararBoleto021(t, b);
    // With an empty key the comparisons below would pass on the bare label, so the test stops
    // here.
    ASSERT_FALSE(t.ChaveASBACE.empty());
    for (const char* linha : {"txtChaveASBACE1", "txtChaveASBACE2", "txtChaveASBACE3"})
        EXPECT_EQ(b.Item(linha).text, "CHAVE ASBACE: " + t.ChaveASBACE) << linha;
    struct Case {
        const char* item;
        const char* texto;
    };
    const Case cases[] = {
        {"txtCodigoBanco", "021-3"},
        {"txtAgenciaCodigoCedente3", "1172/1234567"},
        {"lblLocalPagamento2", "Local de Pagamento (Pagável preferencialmente em qualquer agência até o vencimento)"},
        {"txtNomeCedente3", "FRIGORÍFICO MODELO LTDA"},
        {"imgNomeBancoBanestes2", "BANESTES"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(b.Item(c.item).text, c.texto) << c.item;
    EXPECT_FALSE(b.Item("txtNomeBanco").visible);
    // The address shows in the receipt and the registration form, never in the compensation slip.
    EXPECT_TRUE(b.Item("txtEnderecoCedente").visible);
    EXPECT_TRUE(b.Item("txtEnderecoCedente2").visible);
    EXPECT_FALSE(b.Item("txtEnderecoCedente3").visible);
    EXPECT_DOUBLE_EQ(b.Item("txtNomeCedente3").top, Px(72));
    // The sum is the top of the registration form plus the field's place within it: 367 + 140 =
    // 507 pixels.
    EXPECT_DOUBLE_EQ(b.Item("txtInstrucoes2").top, Px(367 + 140));
}

TEST(BanestesSlipForm, DaycovalCorrespondentNamesOnlyTheRegistrationForm)
{
    TgbTitulo t = Titulo021();
    t.ImprimeFichaRegistro = tSim;
    t.ImprimeComprovanteEntrega = aSim;
    t.Cedente.ContaBancaria.BancoCorrespondente = "707";
    TBoleto021 b;
    gbBoleto021::PrepararBoleto021(t, b);
    EXPECT_EQ(b.Item("txtNomeCedente2").text, "FRIGORÍFICO MODELO LTDA / BANCO DAYCOVAL S.A");
    // The correspondent's name must not spread to the other three blocks, so each is compared with
    // the plain name.
    for (const char* item : {"txtNomeCedenteEntrega", "txtNomeCedente", "txtNomeCedente3"})
        EXPECT_EQ(b.Item(item).text, "FRIGORÍFICO MODELO LTDA") << item;
    const auto pages = b.Relatorio.Prepare();
    // The delivery receipt and the registration form are both switched on, and the report then
    // takes two pages.
    EXPECT_EQ(pages.size(), 2u);
}
