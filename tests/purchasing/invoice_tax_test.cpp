/*
 * Checks the tax, apportionment and cost arithmetic of purchase invoices with plain values,
 * without a database or a window. Most tests walk a table of cases and print the case's name or
 * input when one fails. Where an input has many fields, a helper builds a valid one and the case's
 * ajusta changes just what it is about, on a fresh copy, so no case affects the next. The
 * cost-chain tests replace the lookups between invoices with two maps held by a small struct.
 * Expected amounts are mostly worked out by hand, so a changed rounding rule shows up as a wrong
 * cent.
 */
#include "purchasing/invoice_tax.h"

#include <gtest/gtest.h>

#include <map>

using namespace invoice_tax;

namespace {

TEST(InvoiceTax, SpecialRegimeICMSSplitsIntoChargedAndExemptedCents)
{
    struct Case { double base, aliquota, desoneracao, icms, desonerado; };
    // The full ICMS is base times rate, and the last percentage of it is exempted: 1000 at 18 % is
    // 180, of which 10 % is 18.00, leaving 162.00. In the third row 56.6661 splits into 5.67 and
    // 51.00, both rounded to cents.
    const Case cases[] = {
        {1000, 18, 10, 162.00, 18.00},
        {500, 12, 25, 45.00, 15.00},
        {333.33, 17, 10, 51.00, 5.67},
        {1000, 18, 0, 180.00, 0.00},
    };
    for (const auto& c : cases) {
        const auto r = CalculaICMSDesonerado(c.base, c.aliquota, c.desoneracao);
        EXPECT_DOUBLE_EQ(r.ValorICMS, c.icms) << c.base;
        EXPECT_DOUBLE_EQ(r.ValorDesonerado, c.desonerado) << c.base;
    }
}

TEST(InvoiceTax, TheGuidePriceAmountRoundsHalvesAwayFromZeroAndNeedsAPrice)
{
    struct Case { std::optional<double> pauta; double quantidade, valor; };
    // 0.005 x 3 is 0.015 and must give 0.02. 2.675 is stored slightly below its decimal value, so
    // rounding the raw binary number would give 2.67 instead of 2.68. A price that is zero,
    // negative or absent gives 0.
    const Case cases[] = {{1.2345, 1000, 1234.50}, {0.005, 3, 0.02}, {2.675, 1, 2.68}, {0, 10, 0}, {-1, 10, 0},
                          {std::nullopt, 10, 0}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(ValorPauta(c.pauta, c.quantidade), c.valor) << c.pauta.value_or(-99) << " x " << c.quantidade;
}

TEST(InvoiceTax, ExemptionFormulasOnWorkedExamples)
{
    EXPECT_NEAR(FormulaDesoneracaoBase(10, 1000), 100, 1e-9);
    struct Case { double A, R, V, grossUp, reducao; };
    // V is the amount without the tax. For the first row 900 / (1 - 0.10) is 1000, whose 10 % is
    // 100; the reduction formula then takes R percent of that, 20 % of 100 = 20. With R at 0
    // nothing is exempted.
    const Case cases[] = {
        {10, 20, 900, 100, 20},
        {12, 0, 880, 120, 0},
        {18, 50, 820, 180, 90},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(*FormulaDesoneracaoGrossUp(c.A, c.V), c.grossUp, 1e-9) << c.A;
        EXPECT_NEAR(*FormulaDesoneracaoReducao(c.A, c.R, c.V), c.reducao, 1e-9) << c.A;
    }
    // At 100 % the divisor 1 - A / 100 is zero and above it negative, so both formulas must return
    // an empty optional rather than a number.
    for (const double A : {100.0, 120.0}) {
        EXPECT_FALSE(FormulaDesoneracaoGrossUp(A, 900)) << A;
        EXPECT_FALSE(FormulaDesoneracaoReducao(A, 20, 900)) << A;
    }
}

// Builds an item for which the benefit applies under METODO_E: type 2, resolution present, benefit
// required and registered. B and V are matched, since 10 % of 1000 and the gross-up of 900 both
// give 100; a case that must tell the two formulas apart has to change one of them.
DadosDesoneracao ItemComBeneficio(const char* Metodo)
{
    DadosDesoneracao D;
    D.Metodo = Metodo;
    D.A = 10;
    D.B = 1000;
    D.V = 900;
    D.R = 20;
    D.TipoTributacao = 2;
    D.ResolucaoSefaz = 1;
    D.ExigeBeneficio = 1;
    D.ExisteBeneficio = true;
    // A day number, compared with the SUFRAMA validity in the cases: 46000 is still valid on the
    // entry day itself, 45999 has expired.
    D.DataEntrada = 46000;
    return D;
}

TEST(InvoiceTax, ExemptionMethodChoosesFormulaReasonAndCode)
{
    using A = AcaoDesoneracao;
    struct Case {
        const char* nome;
        // Applied to the fresh item before the calculation; an empty function keeps the item as
        // built.
        std::function<void(DadosDesoneracao&)> ajusta;
        const char* metodo;
        A acao;
        double valor;
        int motivo;
        bool codigo;
    };
    // Limpa and Nenhuma both expect value 0 and reason 0 but differ in effect: the first clears a
    // stored exemption, the second leaves the item as it is. Under METODO_M, SUFRAMA gives the
    // reason even for a public body, while METODO_E ignores the public body and follows the
    // ordinary benefit path. The code is expected only where that path, with a registered benefit,
    // is what grants the exemption.
    const Case cases[] = {
        {"public body", [](DadosDesoneracao& D) { D.OrgaoPublico = 1; D.ExisteBeneficio = false; }, "METODO_M",
         A::Grava, 100, kMotivoOrgaoPublico, false},
        {"valid SUFRAMA", [](DadosDesoneracao& D) { D.Suframa = "123"; D.DataValidadeSuframa = 46000; }, "METODO_H",
         A::Grava, 100, kMotivoSuframa, false},
        {"public body with SUFRAMA", [](DadosDesoneracao& D) { D.OrgaoPublico = 1; D.Suframa = "1"; }, "METODO_M",
         A::Grava, 100, kMotivoSuframa, false},
        {"expired SUFRAMA falls through", [](DadosDesoneracao& D) { D.Suframa = "123"; D.DataValidadeSuframa = 45999; },
         "METODO_M", A::Grava, 100, kMotivoOutros, true},
        {"E type 2 with resolution", [](DadosDesoneracao&) {}, "METODO_E", A::Grava, 100, kMotivoOutros, true},
        {"E without resolution keeps it", [](DadosDesoneracao& D) { D.ResolucaoSefaz = 0; }, "METODO_E", A::Nenhuma,
         0, 0, false},
        {"M without resolution: base formula", [](DadosDesoneracao& D) { D.ResolucaoSefaz = 0; }, "METODO_M",
         A::Grava, 100, kMotivoOutros, false},
        {"E public body has no rule", [](DadosDesoneracao& D) { D.OrgaoPublico = 1; }, "METODO_E", A::Grava, 100,
         kMotivoOutros, true},
        {"type 1 with reduction", [](DadosDesoneracao& D) { D.TipoTributacao = 1; D.TipoReducao = 1; }, "METODO_E",
         A::Grava, *FormulaDesoneracaoReducao(10, 20, 900), kMotivoOutros, true},
        {"type 1 reduction type but R 0", [](DadosDesoneracao& D) { D.TipoTributacao = 1; D.TipoReducao = 1; D.R = 0; },
         "METODO_E", A::Limpa, 0, 0, false},
        {"type 1 deferral", [](DadosDesoneracao& D) { D.TipoTributacao = 1; D.Diferimento = 1; }, "METODO_P",
         A::Grava, 100, kMotivoOutros, true},
        {"type 1 neither deferral nor reduction", [](DadosDesoneracao& D) { D.TipoTributacao = 1; }, "METODO_E",
         A::Limpa, 0, 0, false},
        {"company without benefits", [](DadosDesoneracao& D) { D.ExigeBeneficio = 0; }, "METODO_M", A::Limpa, 0, 0,
         false},
        {"benefit not registered", [](DadosDesoneracao& D) { D.ExisteBeneficio = false; }, "METODO_E", A::Limpa, 0,
         0, false},
        {"rate 0", [](DadosDesoneracao& D) { D.A = 0; }, "METODO_E", A::Limpa, 0, 0, false},
        {"rate 100 clears the gross-up", [](DadosDesoneracao& D) { D.A = 100; }, "METODO_E", A::Limpa, 0, 0, false},
        {"O with SUFRAMA does nothing", [](DadosDesoneracao& D) { D.Suframa = "123"; }, "METODO_O", A::Nenhuma, 0, 0,
         false},
        {"other method does nothing", [](DadosDesoneracao&) {}, "", A::Nenhuma, 0, 0, false},
        // the column's scale keeps the cents; the method itself never rounds
        {"base formula unrounded", [](DadosDesoneracao& D) { D.ResolucaoSefaz = 0; D.A = 7; D.B = 333.35; },
         "METODO_M", A::Grava, FormulaDesoneracaoBase(7, 333.35), kMotivoOutros, false},
        {"less than half a cent keeps its reason", [](DadosDesoneracao& D) { D.ResolucaoSefaz = 0; D.B = 0.04; },
         "METODO_M", A::Grava, FormulaDesoneracaoBase(10, 0.04), kMotivoOutros, false},
    };
    for (const auto& c : cases) {
        auto D = ItemComBeneficio(c.metodo);
        c.ajusta(D);
        const auto r = CalculaDesoneracaoICMS(D);
        EXPECT_EQ(r.Acao, c.acao) << c.nome;
        // Some expected values come from the formula functions themselves, which the previous test
        // checks against fixed numbers; here the point is which formula was chosen and that its
        // result is not rounded, such as 7 % of 333.35 = 23.3345.
        EXPECT_DOUBLE_EQ(r.Valor, c.valor) << c.nome;
        EXPECT_EQ(r.Motivo, c.motivo) << c.nome;
        EXPECT_EQ(r.ComCodigo, c.codigo) << c.nome;
    }
}

TEST(InvoiceTax, PisCofinsCreditRateTakesThePresumedCreditShare)
{
    struct Case { double presumido, aliquota, taxa; };
    // The result is a fraction, not a percentage: 1.65 % times a share of 0.60 is 0.0099. A share
    // of 0 means that no presumed credit applies and keeps the full rate, 7.6 % = 0.076, instead
    // of giving zero.
    const Case cases[] = {{0.60, 1.65, 0.0099}, {0, 7.6, 0.076}, {0.50, 7.6, 0.038}, {0.60, 0, 0}};
    for (const auto& c : cases)
        EXPECT_NEAR(AliquotaCreditoPisCofins(c.presumido, c.aliquota), c.taxa, 1e-12) << c.aliquota;
}

TEST(InvoiceTax, InjunctionDeductsICMSAndPovertyFundFromPisCofinsBases)
{
    struct Case {
        double mercadoria, despesas, desconto, frete, icms, pobreza;
        DeducaoPisCofins flags;
        double pis, cofins;
    };
    // The base starts as merchandise plus expenses less discount plus freight: 500 + 20 - 10 + 30
    // = 540. The first two flags take out the ICMS, the last two the poverty fund, for PIS and
    // COFINS in turn: with {1, 1, 1, 0} PIS is 540 - 60 - 15 = 465 and COFINS 540 - 60 = 480. ICMS
    // of 1200 on 1000 stops at 0 instead of going negative.
    const Case cases[] = {
        {1000, 0, 0, 0, 180, 0, {1, 1, 0, 0}, 820, 820},
        {1000, 0, 0, 0, 1200, 0, {1, 1, 0, 0}, 0, 0},
        {500, 20, 10, 30, 60, 15, {1, 1, 1, 0}, 465, 480},
        {500, 20, 10, 30, 60, 15, {0, 0, 0, 0}, 540, 540},
    };
    for (const auto& c : cases) {
        const auto r = DeduzICMSBasePisCofins(c.mercadoria, c.despesas, c.desconto, c.frete, c.icms, c.pobreza, c.flags);
        EXPECT_DOUBLE_EQ(r.BasePis, c.pis) << c.icms;
        EXPECT_DOUBLE_EQ(r.BaseCofins, c.cofins) << c.icms;
    }
}

// Merchandise 1000 at origin 12 %, destination 18 %; the package's answer for "U" and "D".
DadosDifalPartilha Partilha(const char* Metodo)
{
    DadosDifalPartilha D;
    D.Metodo = Metodo;
    D.ValorMercadoria = D.BaseICMS = 1000;
    D.AliquotaDestino = 18;
    D.AliquotaInterestadual = 12;
    // For "U" the difference is taken on the same base: 1000 x (18 - 12) % = 60. For "D" the base
    // is rebuilt at the destination rate: (1000 - 120) / 0.82 = 1073.17, whose 18 % less 120 is
    // 73.17. These answers are fixed here, so a case that changes a rate does not change them.
    D.BasePacote = D.Metodo == "U" ? 1000 : 1073.17;
    D.ValorPacote = D.Metodo == "U" ? 60 : 73.17;
    return D;
}

TEST(InvoiceTax, StateSharingDifalSplitsTheDifferenceByMethodShareAndPovertyFund)
{
    struct Case {
        const char* nome;
        const char* metodo;
        std::function<void(DadosDifalPartilha&)> ajusta;
        double base, inicio, destino, pobreza;
    };
    // Share 40 sends 40 % of 60 to the destination, 24, and 36 to the origin. The poverty fund is
    // 2 % of 1000 = 20: "U" adds it beside the 60, while "D" counts it in the rate, so 880 / 0.80
    // = 1100, 20 % of that less 120 is 100, and 20 of it goes to the fund, leaving 80. A 10 %
    // reduction cuts that base to 990, giving 198 - 120 - 20 = 58.
    const Case cases[] = {
        {"U without share", "U", [](DadosDifalPartilha&) {}, 1000, 0, 60, 0},
        {"U share 40", "U", [](DadosDifalPartilha& D) { D.PercentualPartilha = 40; }, 1000, 36, 24, 0},
        {"U poverty not taken out", "U", [](DadosDifalPartilha& D) { D.PercentualPobreza = 2; }, 1000, 0, 60, 20},
        {"U with reduction", "U", [](DadosDifalPartilha& D) { D.ReducaoDestino = 10; }, 1000, 0, 42, 0},
        {"D package base", "D", [](DadosDifalPartilha&) {}, 1073.17, 0, 73.17, 0},
        {"D poverty 2", "D", [](DadosDifalPartilha& D) { D.PercentualPobreza = 2; }, 1100, 0, 80, 20},
        {"D poverty 2 reduction 10", "D",
         [](DadosDifalPartilha& D) { D.PercentualPobreza = 2; D.ReducaoDestino = 10; }, 990, 0, 58, 20},
        {"D destination 100", "D", [](DadosDifalPartilha& D) { D.AliquotaDestino = 100; D.PercentualPobreza = 2; }, 0,
         0, 0, 0},
    };
    for (const auto& c : cases) {
        auto D = Partilha(c.metodo);
        c.ajusta(D);
        const auto r = CalculaDifalPartilha(D);
        // Read from the adjusted input: a destination rate of 100 must come back as not
        // calculated, with all four amounts at zero.
        EXPECT_EQ(r.Calculado, D.AliquotaDestino < 100) << c.nome;
        EXPECT_DOUBLE_EQ(r.BaseDestino, c.base) << c.nome;
        EXPECT_DOUBLE_EQ(r.ValorInicio, c.inicio) << c.nome;
        EXPECT_DOUBLE_EQ(r.ValorDestino, c.destino) << c.nome;
        EXPECT_DOUBLE_EQ(r.ValorCombatePobreza, c.pobreza) << c.nome;
    }
}

TEST(InvoiceTax, StateSharingDifalWithoutRatesOrMerchandise)
{
    auto semAliquota = Partilha("U");
    // A zero destination rate stops the calculation but is not reported as missing merchandise,
    // and the share still comes back as 100, the whole difference to the destination.
    semAliquota.AliquotaDestino = 0;
    const auto r = CalculaDifalPartilha(semAliquota);
    EXPECT_FALSE(r.Calculado);
    EXPECT_FALSE(r.SemMercadoria);
    EXPECT_EQ(r.PercentualPartilha, 100);

    auto semMercadoria = Partilha("D");
    semMercadoria.ValorMercadoria = 0;
    // A negative poverty percentage must come back as 0, even though the missing merchandise
    // leaves nothing to calculate.
    semMercadoria.PercentualPobreza = -3;
    const auto m = CalculaDifalPartilha(semMercadoria);
    EXPECT_TRUE(m.SemMercadoria);
    EXPECT_EQ(m.PercentualPobreza, 0);
}

// The item is half of the invoice's products, 1000 of 2000, so it bears half of the invoice's
// discount and expenses, 50 and 25. With freight 30 and IPI 100 its cost before credits is 1000 -
// 50 + 25 + 30 + 100 = 1105.
LinhaCusto LinhaBase()
{
    LinhaCusto R;
    R.QUANTIDADE_UND = 10;
    R.VALOR_MERCADORIA = 1000;
    R.TOTAL_PRODUTOS_NOTA = 2000;
    R.DESCONTOS_NOTA = 100;
    R.DESPESAS_ACESSORIAS_NOTA = 50;
    R.VALOR_FRETE = 30;
    R.VALOR_IPI = 100;
    R.IPI = 10;
    R.ICMS = 18;
    R.VALOR_PIS_NFE = 16.50;
    R.VALOR_COFINS_NFE = 76.00;
    R.CREDITA_IPI = R.CREDITA_ICMS = R.CREDITA_PIS = R.CREDITA_COFINS = 1;
    return R;
}

TEST(InvoiceTax, RowCostAddsChargesAndTakesOutCredits)
{
    struct Case {
        const char* nome;
        std::function<void(LinhaCusto&)> ajusta;
        double custo;
    };
    // Credits come off the 1105: IPI 100, PIS 16.50, COFINS 76.00 and ICMS 171, which is 18 % of
    // 950, the merchandise less its discount share. That leaves 741.50. Without invoice products
    // there are no shares, so the ICMS is 18 % of 1000 and the cost 757.50. Retained ST enters
    // only with the ST flag set and no ST of its own on the row.
    const Case cases[] = {
        {"credited goods", [](LinhaCusto&) {}, 741.50},
        {"full reduction credits the unreduced base", [](LinhaCusto& R) { R.ICMS = 12; R.REDUCAO_ICMS = 100; }, 798.50},
        {"retained ST without ST", [](LinhaCusto& R) { R.CREDITA_ICMS_ST = 1; R.VALOR_ICMS_ST_RETIDO = 12.34; }, 753.84},
        {"ST leaves the retained out",
         [](LinhaCusto& R) { R.CREDITA_ICMS_ST = 1; R.VALOR_ICMS_ST = 5; R.VALOR_ICMS_ST_RETIDO = 12.34; }, 746.50},
        {"retained without the ST flag", [](LinhaCusto& R) { R.VALOR_ICMS_ST_RETIDO = 12.34; }, 741.50},
        {"no invoice products: no shares", [](LinhaCusto& R) { R.TOTAL_PRODUTOS_NOTA = 0; }, 757.50},
        {"DIFAL always enters", [](LinhaCusto& R) { R.VALOR_DIFERENCIAL_ALIQUOTA = 60; }, 801.50},
        {"nothing credited", [](LinhaCusto& R) { R.CREDITA_IPI = R.CREDITA_ICMS = R.CREDITA_PIS = R.CREDITA_COFINS = 0; },
         1105.00},
        {"a half cent rounds up", [](LinhaCusto& R) { R = LinhaCusto{}; R.VALOR_MERCADORIA = 0.125; }, 0.13},
    };
    for (const auto& c : cases) {
        auto R = LinhaBase();
        c.ajusta(R);
        EXPECT_DOUBLE_EQ(CustoLinha(R), c.custo) << c.nome;
    }
}

TEST(InvoiceTax, LocalRoundingGoesToTheEvenCent)
{
    struct Case { double valor, redonda; };
    // 0.125 and 0.625 are exact in binary, so they are true halves and go to the even cent, 0.12
    // and 0.62. 0.135 and 1.2349 are not exact halves and go to the nearest cent.
    const Case cases[] = {{0.125, 0.12}, {0.625, 0.62}, {0.135, 0.14}, {1.2349, 1.23}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(RedondaValores(2, c.valor), c.redonda) << c.valor;
    // The same half goes up with Centavos, so the two functions cannot replace each other.
    EXPECT_DOUBLE_EQ(Centavos(0.125), 0.13);
}

// A chain of invoices 1 <- 2 <- 3 (2 complements 1, 3 complements 2) with the item's costs.
struct Cadeia {
    // Key is the complementing invoice, value the invoice it complements.
    std::map<double, double> complementoDe;
    // Cost and quantity of the item by invoice; an invoice absent here does not hold the item.
    std::map<double, CustoNota> custos;

    // Searches by value for an invoice that complements K and takes the first in key order,
    // keeping K's company, partner and return flag. The returned function captures this, so the
    // Cadeia must outlive it.
    PassoCadeia Complementar() const
    {
        return [this](const NotaCadeia& K) -> std::optional<NotaCadeia> {
            for (const auto& [nota, origem] : complementoDe)
                if (origem == K.Sequencial)
                    return NotaCadeia{nota, K.Empresa, K.Parceiro, K.Devolucao};
            return std::nullopt;
        };
    }
    // The opposite step, a lookup by key: an invoice that complements nothing has no entry and
    // ends the walk back.
    PassoCadeia Origem() const
    {
        return [this](const NotaCadeia& K) -> std::optional<NotaCadeia> {
            const auto o = complementoDe.find(K.Sequencial);
            if (o == complementoDe.end())
                return std::nullopt;
            return NotaCadeia{o->second, K.Empresa, K.Parceiro, K.Devolucao};
        };
    }
    double Custo(double Inicio) const
    {
        return CustoUnitarioCadeia(NotaCadeia{Inicio, 1, 500, 0}, Complementar(), Origem(),
                                   [this](const NotaCadeia& K) -> std::optional<CustoNota> {
                                       const auto c = custos.find(K.Sequencial);
                                       if (c == custos.end())
                                           return std::nullopt;
                                       return c->second;
                                   });
    }
};

TEST(InvoiceTax, UnitCostSumsTheWholeComplementChainFromAnyOfItsInvoices)
{
    // 741.50 + 50.00 + 8.50 = 800.00, divided by 10, the quantity of the first invoice alone,
    // since the complements carry value without quantity. Starting from any of the three must give
    // the same 80.00.
    Cadeia cadeia{{{2, 1}, {3, 2}}, {{1, {741.50, 10}}, {2, {50.00, 0}}, {3, {8.50, 0}}}};
    for (const double inicio : {1.0, 2.0, 3.0})
        EXPECT_DOUBLE_EQ(cadeia.Custo(inicio), 80.00) << inicio;

    Cadeia sozinha{{}, {{7, {741.50, 10}}}};
    EXPECT_DOUBLE_EQ(sozinha.Custo(7), 74.15);

    // The origin does not hold the item and the complement's quantity is 0, so there is nothing to
    // divide by and the summed cost comes back as it is.
    Cadeia semMaterialNaOrigem{{{2, 1}}, {{2, {50.00, 0}}}};
    EXPECT_DOUBLE_EQ(semMaterialNaOrigem.Custo(2), 50.00);
}

TEST(InvoiceTax, UnitCostChainThatLoopsEndsAfterEachInvoiceOnce)
{
    // Each of the two invoices complements the other. Both count once, (741.50 + 50.00) / 10 =
    // 79.15; without a stop on visited invoices the walk would not end.
    Cadeia laco{{{2, 1}, {1, 2}}, {{1, {741.50, 10}}, {2, {50.00, 0}}}};
    EXPECT_DOUBLE_EQ(laco.Custo(1), 79.15);
}

TEST(InvoiceTax, MerchandiseValueFromGrossAndDiscount)
{
    struct Case { double bruto, percentual, desconto; bool recusado; double valorDesconto; std::optional<double> mercadoria; };
    // A discount above the gross value is refused and counts as 0, so the merchandise stays at
    // 100. A percentage lowers the merchandise to 95 but leaves the discount amount at 0. A gross
    // value of 0 gives no merchandise value at all, which differs from 0.
    const Case cases[] = {
        {100, 0, 150, true, 0, 100},
        {100, 0, 10, false, 10, 90},
        {100, 5, 0, false, 0, 95},
        {0, 0, 0, false, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto r = Valor_Total_Item(c.bruto, c.percentual, c.desconto);
        EXPECT_EQ(r.DescontoRecusado, c.recusado) << c.desconto;
        EXPECT_DOUBLE_EQ(r.ValorDesconto, c.valorDesconto) << c.desconto;
        EXPECT_EQ(r.ValorMercadoria, c.mercadoria) << c.desconto;
    }
}

TEST(InvoiceTax, UnitPriceFromMerchandiseOnlyWhileTheUnitPriceIsEmpty)
{
    // The discount is added back before dividing by the quantity: 90 with 10 off leads back to 100
    // whether the 10 is an amount or a percentage, and 100 / 4 is 25. An existing unit price, no
    // merchandise or a quantity of 0 gives an empty result.
    EXPECT_DOUBLE_EQ(*Valor_Unitario_Item(90, 0, 10, 0, 4), 25);
    EXPECT_DOUBLE_EQ(*Valor_Unitario_Item(90, 0, 0, 10, 4), 25);
    EXPECT_FALSE(Valor_Unitario_Item(90, 12, 0, 0, 4));
    EXPECT_FALSE(Valor_Unitario_Item(0, 0, 0, 0, 4));
    EXPECT_FALSE(Valor_Unitario_Item(90, 0, 0, 0, 0));
}

}

namespace {

TEST(InvoiceTax, ApportionmentRemainderGoesToTheLargestItemWhenTheItemsMakeUpTheInvoice)
{
    const std::vector<ItemRateio> iguais = {{100, 33.33, 0}, {100, 33.33, 0}, {100, 33.33, 0}};
    struct Case {
        const char* nome;
        std::vector<ItemRateio> itens;
        double produtos, despesas, desconto;
        int item;
        double ajusteDesconto, ajusteDespesas;
    };
    // Three shares of 33.33 make 99.99 of 100, so 0.01 goes to the first of the equal items; in
    // the second case 3.33 + 6.66 leaves 0.01 of the expenses for the item of 200. Item -1 means
    // that nothing is adjusted: the items total 300 against 301, there is nothing to share, or the
    // shares already add up.
    const Case cases[] = {
        {"three equal items: the first", iguais, 300, 0, 100, 0, 0.01, 0},
        {"the largest total", {{100, 20, 3.33}, {200, 40, 6.66}}, 300, 10, 60, 1, 0, 0.01},
        {"items short of the invoice", iguais, 301, 0, 100, -1, 0.01, 0},
        {"no discount nor expenses", iguais, 300, 0, 0, -1, 0, 0},
        {"shares already whole", {{150, 50, 0}, {150, 50, 0}}, 300, 0, 100, -1, 0, 0},
    };
    for (const auto& c : cases) {
        const auto a = AjustaDiferencasRateioNota(c.itens, c.produtos, c.despesas, c.desconto);
        EXPECT_EQ(a.Item, c.item) << c.nome;
        // The amounts are compared only when an item was chosen, so the 0.01 listed for the items
        // short of the invoice is not checked.
        if (c.item >= 0) {
            EXPECT_DOUBLE_EQ(a.Desconto, c.ajusteDesconto) << c.nome;
            EXPECT_DOUBLE_EQ(a.Despesas, c.ajusteDespesas) << c.nome;
        }
    }
}

}
