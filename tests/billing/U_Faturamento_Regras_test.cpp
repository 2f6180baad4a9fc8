/*
 * Checks the billing rules as plain functions: every input is built in memory and the returned
 * value is compared directly, with no database or window. Most tests walk a table of cases, and
 * the text streamed after an expectation tells which row failed. No state passes from one test to
 * another, so a case can be added without regard to order.
 */
#include "billing/U_Faturamento_Regras.h"

#include "platform/text/DateFormat.h"

#include <gtest/gtest.h>

using namespace U_Faturamento;
using platform::text::DateTime;
using platform::text::EncodeDate;
using platform::text::EncodeDateTime;

TEST(RegrasFaturamento, ManifestStateFollowsTheFirstRuleThatHolds)
{
    struct Caso {
        const char* nome;
        ContagensRomaneio r;
        char tipo;
    };
    // An empty optional stands for a null count, which the rules must accept as well as zero.
    // Freight modality 0 is the default here, so a row is about modality 9 only when it says so.
    const auto contagens = [](std::optional<double> fat, std::optional<double> ped, std::optional<double> imp,
                              std::optional<double> notas) {
        ContagensRomaneio r;
        r.PEDIDOS_FATURADOS = fat;
        r.PEDIDOS = ped;
        r.NOTAS_IMPRESSAS = imp;
        r.NOTAS_FISCAIS = notas;
        r.CODIGO_MODALIDADE_FRETE = 0;
        return r;
    };
    // One order and none billed keeps the counts short of 'F' and 'I', leaving the other fields to
    // decide between 'A' and 'P'.
    auto identificado = contagens(0, 1, std::nullopt, 0);
    identificado.PLACA_VEICULO = "ABC1D23";
    identificado.UF_PLACA = "MS";
    identificado.NUMERO_LACRE = "L1";
    auto liberado = contagens(0, 1, std::nullopt, 0);
    liberado.USUARIO_LIBERACAO_FATURAMENTO = "SUPERVISOR";
    // Copied after the release user is set, so the note date alone accounts for the change from
    // 'A' to 'P'.
    auto liberadoFaturado = liberado;
    liberadoFaturado.DATA_FATURAMENTO = true;
    auto modalidade9 = contagens(0, 1, std::nullopt, 0);
    modalidade9.CODIGO_MODALIDADE_FRETE = 9;
    modalidade9.NUMERO_LACRE = "L1";
    // Same seal as the modality 9 case but with modality 0: the pair shows that modality 9 does
    // without the plate.
    auto semPlaca = contagens(0, 1, std::nullopt, 0);
    semPlaca.NUMERO_LACRE = "L1";
    // With 1 of 1 orders billed, 2 of 3 notes stays at 'F' and 3 of 3 reaches 'I'. Zero notes with
    // a null printed count must stay at 'F' too, although nothing is left to print.
    const Caso casos[] = {
        {"plate, state and seal", identificado, 'A'},
        {"released without note date", liberado, 'A'},
        {"released with note date", liberadoFaturado, 'P'},
        {"modality 9 with seal", modalidade9, 'A'},
        {"other modality without plate", semPlaca, 'P'},
        {"2 of 3 notes authorized", contagens(1, 1, 2, 3), 'F'},
        {"3 of 3 notes authorized", contagens(1, 1, 3, 3), 'I'},
        {"no note, all billed", contagens(1, 1, std::nullopt, 0), 'F'},
        {"empty counts", contagens(std::nullopt, std::nullopt, std::nullopt, std::nullopt), 'P'},
    };
    for (const auto& c : casos)
        EXPECT_EQ(TIPO_ROMANEIO(c.r), c.tipo) << c.nome;
}

TEST(RegrasFaturamento, PlateMaskIsBrazilianOnlyForTheStatesCodes)
{
    // The masks differ only in the space after the letters. Lower-case "sp" gets the mask without
    // it, so the state code is compared case-sensitively.
    const std::pair<const char*, const char*> casos[] = {
        {"", "lll9a99"}, {"XX", "lll9a99"}, {"SP", "lll 9a99"}, {"TO", "lll 9a99"}, {"sp", "lll9a99"}};
    for (const auto& [uf, mascara] : casos)
        EXPECT_EQ(MascaraPlaca(uf), mascara) << uf;
}

TEST(RegrasFaturamento, FixedPeriodsAroundTheServerDate)
{
    struct Caso {
        int periodo;
        DateTime servidor;
        DateTime inicio, fim;
    };
    const DateTime segunda = EncodeDateTime(2024, 3, 4, 15, 30, 0);  // a Monday
    const DateTime primeiroMarco = EncodeDateTime(2024, 3, 1, 9, 0, 0);
    // Weeks run from Monday to Sunday, and the current week or month ends at the server date, not
    // at its last day. Sunday the 10th therefore still starts on the 4th. The last month seen from
    // 1 March 2024 ends on the 29th, and from January it falls in the previous year.
    const Caso casos[] = {
        {Hoje, segunda, EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 4)},
        {Ontem, segunda, EncodeDate(2024, 3, 3), EncodeDate(2024, 3, 3)},
        {EstaSemana, segunda, EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 4)},
        {EstaSemana, EncodeDate(2024, 3, 10), EncodeDate(2024, 3, 4), EncodeDate(2024, 3, 10)},
        {SemanaPassada, segunda, EncodeDate(2024, 2, 26), EncodeDate(2024, 3, 3)},
        {EsteMes, segunda, EncodeDate(2024, 3, 1), EncodeDate(2024, 3, 4)},
        {MesPassado, primeiroMarco, EncodeDate(2024, 2, 1), EncodeDate(2024, 2, 29)},
        {MesPassado, EncodeDate(2024, 1, 15), EncodeDate(2023, 12, 1), EncodeDate(2023, 12, 31)},
    };
    for (const auto& c : casos) {
        const auto [inicio, fim] = DatasPeriodo(c.periodo, c.servidor);
        EXPECT_EQ(platform::text::DateToStr(inicio), platform::text::DateToStr(c.inicio)) << c.periodo;
        EXPECT_EQ(platform::text::DateToStr(fim), platform::text::DateToStr(c.fim)) << c.periodo;
    }
}

TEST(RegrasFaturamento, BillingDateRuleRefusesUnopenedAndClosedDates)
{
    EXPECT_EQ(RecusaDataFaturamento(""), "Operação não permitida! A Data de Faturamento escolhida não foi aberta!");
    EXPECT_EQ(RecusaDataFaturamento("P"), "Operação não permitida! A Data de Faturamento escolhida não foi aberta!");
    EXPECT_EQ(RecusaDataFaturamento("F"), "Operação não permitida! A Data de Faturamento escolhida está Fechada!");
    EXPECT_FALSE(RecusaDataFaturamento("A"));

    const auto aberto = EstadoSituacaoDataFaturamento("A");
    EXPECT_TRUE(aberto.EtiquetaVisivel);
    EXPECT_EQ(aberto.Etiqueta, "ABERTO");
    EXPECT_EQ(aberto.Cor, platform::ui::clGreen);
    EXPECT_FALSE(aberto.Abrir);
    EXPECT_TRUE(aberto.Fechar);
    const auto fechado = EstadoSituacaoDataFaturamento("F");
    EXPECT_EQ(fechado.Etiqueta, "FECHADO");
    EXPECT_EQ(fechado.Cor, platform::ui::clGray);
    EXPECT_TRUE(fechado.Abrir);
    EXPECT_FALSE(fechado.Fechar);
    // An unknown or empty state hides the label but still allows opening, as a closed date does;
    // closing is offered for 'A' alone.
    for (const char* outra : {"", "P", "X"}) {
        const auto estado = EstadoSituacaoDataFaturamento(outra);
        EXPECT_FALSE(estado.EtiquetaVisivel) << outra;
        EXPECT_TRUE(estado.Abrir) << outra;
        EXPECT_FALSE(estado.Fechar) << outra;
    }
}

TEST(RegrasFaturamento, ClocksMoreThanAnEighthOfADayApartDiverge)
{
    // An eighth of a day is three hours, and exactly three hours is still accepted in both
    // directions. The extra 0.000001 day is under a tenth of a second.
    const DateTime servidor = EncodeDateTime(2024, 3, 4, 12, 0, 0);
    EXPECT_FALSE(RelogioDivergente(DateTime(servidor.Value() + 0.125), servidor));
    EXPECT_FALSE(RelogioDivergente(DateTime(servidor.Value() - 0.125), servidor));
    EXPECT_TRUE(RelogioDivergente(DateTime(servidor.Value() + 0.125001), servidor));
    EXPECT_TRUE(RelogioDivergente(DateTime(servidor.Value() - 0.125001), servidor));
}

TEST(RegrasFaturamento, GridColoursFollowTheStateAndTheSelection)
{
    using namespace platform::ui;
    const std::pair<const char*, TColor> romaneios[] = {
        {"A", RGB(62, 158, 255)}, {"P", clBlack}, {"F", clNavy}, {"I", clGreen}, {"X", clBlack}};
    for (const auto& [tipo, cor] : romaneios)
        EXPECT_EQ(CorRomaneio(tipo, false, clWindow), (CorCelula{cor, clWindow})) << tipo;
    // Selection replaces both colours, so the state's own blue is lost on the selected row.
    EXPECT_EQ(CorRomaneio("A", true, clWindow), (CorCelula{clWhite, RGB(10, 36, 106)}));

    struct Caso {
        const char* situacao;
        bool chaveVazia;
        TColor cor;
    };
    // The key matters when the state is empty: without a key the row counts as having no MDF-e,
    // with one it falls back to black. 'D' with an empty key keeps the open colour, so the state
    // is looked at first.
    const Caso mdfes[] = {{"D", true, clMDFeAbertos},    {"P", false, clMDFeAbertos},  {"A", false, clMDFeEmitidos},
                          {"G", false, clMDFeDenegados}, {"C", false, clMDFeCancelados}, {"E", false, clMDFeEncerrados},
                          {"", true, clSemMDFe},         {"", false, clBlack}};
    for (const auto& c : mdfes)
        EXPECT_EQ(CorMDFe(c.situacao, c.chaveVazia, false, clWindow).Texto, c.cor) << c.situacao << c.chaveVazia;

    // The incoming background picks between two yellows, so grey rows and window-coloured rows
    // stay distinguishable.
    EXPECT_EQ(CorItemExpedicao(RGB(244, 244, 244)), (CorCelula{clWindowText, RGB(255, 255, 179)}));
    EXPECT_EQ(CorItemExpedicao(clWindow), (CorCelula{clWindowText, RGB(255, 255, 213)}));
}
