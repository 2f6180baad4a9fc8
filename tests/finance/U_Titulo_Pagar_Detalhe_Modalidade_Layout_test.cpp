/*
 * Checks how a payment code shapes the modality screen, what the list of launch forms writes into
 * a row, and what the branch query returns. The layout functions hand back plain data, with maps
 * and lists of pages, panels, captions and column writes, so the tests compare values without
 * opening a window. The launch-form test works the other way: it passes an open row in and reads
 * the columns after each call. Only the branch query uses the CoreTest fixture, since it runs SQL.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Layout.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

using namespace U_Titulo_Pagar_Detalhe_Modalidade;

TEST(ConfiguraTelaModalidade, BancoDoBrasilBarcodeBillsWriteThePurposeOnlyWithoutFgts)
{
    // Code 11 with 0 as the second argument is the plain bill: one page, and the purpose 98 listed
    // as a column and value pair to write.
    const auto semFgts = LayoutBB("11", 0);
    // An assertion stops the test at an unmatched code, so the checks that follow don't add a
    // string of secondary failures.
    ASSERT_TRUE(semFgts.Casou);
    EXPECT_EQ(semFgts.PaginaAtiva, "TabDupBancariaBB");
    EXPECT_EQ(semFgts.Paginas, (std::vector<std::string>{"TabDupBancariaBB"}));
    EXPECT_EQ(semFgts.Escritas, (std::vector<std::pair<std::string, std::string>>{{"FINALIDADE_DOC", "98"}}));
    // at() throws when the name is absent, so this checks both that the layout decides on the
    // panel and that it hides it.
    EXPECT_FALSE(semFgts.Visiveis.at("pnlFGTSBB"));
    EXPECT_FALSE(semFgts.Visiveis.at("pnlDadosFavorecidoBB"));
    EXPECT_TRUE(semFgts.RefrescaGrade);
    // With 1 as the second argument the same code adds the tax page and its FGTS panel, and the
    // write list must be empty, so the purpose already in the row is not replaced by 98.
    const auto comFgts = LayoutBB("11", 1);
    EXPECT_TRUE(comFgts.Escritas.empty());
    EXPECT_EQ(comFgts.Paginas, (std::vector<std::string>{"TabDupBancariaBB", "TabTributoBB"}));
    EXPECT_TRUE(comFgts.Visiveis.at("pnlFGTSBB"));
}

TEST(ConfiguraTelaModalidade, BancoDoBrasilTaxPanelsAndAlwaysRules)
{
    struct Caso {
        const char* codigo;
        bool parcela, receita, outras, ie;
        const char* exercicio;
    };
    // The rows differ by panel and by the date format in the caption. Code 22, for example, shares
    // the caption of 18 but shows the instalment and IE panels and hides the revenue one.
    const Caso casos[] = {{"16", false, false, true, false, "Exercício (DDMMAAAA)"},
                          {"18", false, true, true, false, "Exercício (MMAAAA)"},
                          {"21", false, false, false, true, "Exercício (MMAAAA) / N° Parcela"},
                          {"22", true, false, true, true, "Exercício (MMAAAA)"}};
    for (const auto& c : casos) {
        const auto tela = LayoutBB(c.codigo, 0);
        // The code is streamed into each check because a failure inside the loop would not
        // otherwise tell which row of the table caused it.
        EXPECT_EQ(tela.PaginaAtiva, "TabTributoBB") << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlParcelaTributoBB"), c.parcela) << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlReceitaTributoBB"), c.receita) << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlValorOutrasEntidadesBB"), c.outras) << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlIeTributoBB"), c.ie) << c.codigo;
        EXPECT_EQ(tela.Rotulos.at("lblExercicioBB"), c.exercicio) << c.codigo;
    }
    // Code 10 must lock both the bank and the account of the supplier.
    const auto op = LayoutBB("10", 0);
    EXPECT_FALSE(op.Habilitados.at("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_FALSE(op.Habilitados.at("CONTA_FORNECEDOR"));
    // A code with no layout still returns entries in the maps: the bank edit is enabled and
    // PAGAMENTO_FGTS hidden. These rules therefore apply whether or not a code matched, and Casou
    // is what tells the two cases apart.
    const auto desconhecido = LayoutBB("99", 0);
    EXPECT_FALSE(desconhecido.Casou);
    EXPECT_TRUE(desconhecido.Habilitados.at("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_FALSE(desconhecido.Visiveis.at("PAGAMENTO_FGTS"));
}

TEST(ConfiguraTelaModalidade, SantanderCaptionsAndPanelsFollowTheCode)
{
    // The second argument ends up in the page title. For 16 it follows a fixed text about taxes
    // without a barcode, while for 03 below the title is the bare name.
    const auto darf = LayoutSantander("16", "DARF", 0);
    EXPECT_EQ(darf.PaginaAtiva, "TabTributoSantander");
    EXPECT_EQ(darf.TituloPagina, "Tributos e Impostos SEM código de barras - DARF");
    EXPECT_FALSE(darf.Visiveis.at("pnlFavorecidoSantander"));
    EXPECT_FALSE(darf.Visiveis.at("pnlObservacao"));
    EXPECT_TRUE(darf.Habilitados.at("NUMERO_REFERENCIA_TRIBUTO"));
    // The reference number is open for 16 but its label is disabled for 17, so two tax codes on
    // this bank's screen can't share one rule.
    EXPECT_FALSE(LayoutSantander("17", "GPS", 0).Habilitados.at("lblNumReferenciaSantander"));
    EXPECT_EQ(darf.Rotulos.at("lblExercicioSantander"), "Exercício (\"DDMMAAAA\")");

    const auto doc = LayoutSantander("03", "DOC", 0);
    EXPECT_EQ(doc.TituloPagina, "DOC");
    EXPECT_TRUE(doc.Visiveis.at("pnlTipoContaSantander"));
    EXPECT_TRUE(doc.Visiveis.at("pnlObservacao"));
    EXPECT_FALSE(doc.Visiveis.at("pnlFGTSSantander"));
    // An absent key is not the same as false: code 03 hides the FGTS panel, while code 20 says
    // nothing about it. Adding a false entry for 20 would break this check.
    EXPECT_EQ(LayoutSantander("20", "X", 0).Visiveis.count("pnlFGTSSantander"), 0u);
    EXPECT_FALSE(LayoutSantander("35", "X", 0).Visiveis.at("pnlObservacao"));

    const auto contas = LayoutSantander("11", "Contas", 0);
    EXPECT_EQ(contas.PaginaAtiva, "TabContasTributosComCodigoBarrasSantander");
    EXPECT_EQ(contas.Escritas, (std::vector<std::pair<std::string, std::string>>{{"FINALIDADE_DOC", "98"}}));
    // The credit page's bank edit and its search follow the code and the favoured party; the collection
    // page's bank edit, bound to the same column, is left alone.
    const std::pair<const char*, double> travados[] = {{"01", 0}, {"03", 7}, {"30", 7}};
    // Code 01 is locked even with no favoured party (0), while 03 is locked here because a party
    // (7) is given.
    for (const auto& [codigo, favorecido] : travados) {
        const auto tela = LayoutSantander(codigo, "X", favorecido);
        EXPECT_FALSE(tela.Habilitados.at("dbeCodBancoFornSantander")) << codigo;
        EXPECT_FALSE(tela.Habilitados.at("psqBancoSantander1")) << codigo;
        EXPECT_EQ(tela.Habilitados.count("CODIGO_BANCO_FORNECEDOR"), 0u) << codigo;
    }
    // The counterpart of the 03 row above: with party 0 the same code leaves both the edit and its
    // search open.
    EXPECT_TRUE(LayoutSantander("03", "X", 0).Habilitados.at("dbeCodBancoFornSantander"));
    EXPECT_TRUE(LayoutSantander("03", "X", 0).Habilitados.at("psqBancoSantander1"));
}

TEST(FormaLancamentoBB, ChosenItemWritesItsCodeAndItsNewRowValues)
{
    platform::db::MemTable row("row");
    // The columns are all text, so codes are compared as strings.
    for (const char* campo : {"CODIGO_PARAMETRO_PAG_INSS", "ID_PARAMETRO_PAGAMENTO_INSS", "TIPO_PESSOA_FAVORECIDO",
                              "FINALIDADE_DOC", "MODALIDADE_PAGAMENTO", "CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO",
                              "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                              "DIGITO_CONTA_FORNECEDOR", "TIPO_CONTRIBUINTE", "ID_CONTRIBUINTE",
                              "CODIGO_RECEITA_TRIBUTO", "VALOR_RECEITA_BRUTA_ACUMULADA"})
        row.AddField(campo, platform::db::DataType::String, 20);
    row.CreateDataSet();
    row.Append();
    // Old values are put in first, so that a later null proves the call cleared the column and did
    // not merely find it empty.
    row.FieldByName("CODIGO_BANCO_FORNECEDOR").SetAsString("237");
    row.FieldByName("CONTA_CORRENTE_FORNECEDOR").SetAsString("0045678");
    row.FieldByName("CODIGO_PARAMETRO_PAG_INSS").SetAsString("2100");
    // The second argument is a zero-based position in the list, not a payment code: position 11
    // writes code 18.
    AplicaFormaLancamentoBB(row, 11);
    EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "18");
    EXPECT_EQ(row.FieldByName("FINALIDADE_DOC").AsString(), "98");
    EXPECT_EQ(row.FieldByName("CODIGO_RECEITA_TRIBUTO").AsString(), "6106");
    EXPECT_EQ(row.FieldByName("TIPO_PESSOA_FAVORECIDO").AsString(), "F");
    EXPECT_TRUE(row.FieldByName("CODIGO_PARAMETRO_PAG_INSS").IsNull());
    // The row stays in the same insert throughout, so each call acts on what the previous one
    // left. Position 0 puts bank 1 in the row.
    AplicaFormaLancamentoBB(row, 0);
    EXPECT_EQ(row.FieldByName("CODIGO_BANCO_FORNECEDOR").AsString(), "1");
    EXPECT_EQ(row.FieldByName("FINALIDADE_DOC").AsString(), "20");
    // Position 5 writes code 10 and must empty the bank that position 0 has just filled with 1.
    AplicaFormaLancamentoBB(row, 5);
    EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "10");
    EXPECT_TRUE(row.FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
    EXPECT_TRUE(row.FieldByName("CONTA_CORRENTE_FORNECEDOR").IsNull());
    // -1 stands for no selection, and the code 10 from the previous call has to survive it.
    AplicaFormaLancamentoBB(row, -1);
    EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "10") << "no item chosen changes no code";
    // Sixteen items make 0 to 15 the valid positions. Inserting an item in the middle would shift
    // the codes expected above.
    EXPECT_EQ(FormasLancamentoBB().size(), 16u);
}

class FilialCitiBankTest : public CoreTest {};

// Reading the first row by column position fixes the order of the query's columns, code first and
// name second, as well as which branch comes first. The code must remain text, because as a number
// 001 would lose its zeros.
TEST_F(FilialCitiBankTest, ListsTheElevenBranchesWithTheirCodesAsText)
{
    const auto filiais = U_TALVO::AbreConsulta(SQL_FilialCitiBank());
    EXPECT_EQ(filiais->RecordCount(), 11);
    EXPECT_EQ(filiais->Fields()[0].AsString(), "001");
    EXPECT_EQ(filiais->Fields()[1].AsString(), "SÃO PAULO");
}
