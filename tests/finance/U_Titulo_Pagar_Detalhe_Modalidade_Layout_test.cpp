#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Layout.h"

#include <gtest/gtest.h>

using namespace U_Titulo_Pagar_Detalhe_Modalidade;

TEST(ConfiguraTelaModalidade, BancoDoBrasilBarcodeBillsWriteThePurposeOnlyWithoutFgts)
{
    const auto semFgts = LayoutBB("11", 0);
    ASSERT_TRUE(semFgts.Casou);
    EXPECT_EQ(semFgts.PaginaAtiva, "TabDupBancariaBB");
    EXPECT_EQ(semFgts.Paginas, (std::vector<std::string>{"TabDupBancariaBB"}));
    EXPECT_EQ(semFgts.Escritas, (std::vector<std::pair<std::string, std::string>>{{"FINALIDADE_DOC", "98"}}));
    EXPECT_FALSE(semFgts.Visiveis.at("pnlFGTSBB"));
    EXPECT_FALSE(semFgts.Visiveis.at("pnlDadosFavorecidoBB"));
    EXPECT_TRUE(semFgts.RefrescaGrade);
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
    const Caso casos[] = {{"16", false, false, true, false, "Exercício (DDMMAAAA)"},
                          {"18", false, true, true, false, "Exercício (MMAAAA)"},
                          {"21", false, false, false, true, "Exercício (MMAAAA) / N° Parcela"},
                          {"22", true, false, true, true, "Exercício (MMAAAA)"}};
    for (const auto& c : casos) {
        const auto tela = LayoutBB(c.codigo, 0);
        EXPECT_EQ(tela.PaginaAtiva, "TabTributoBB") << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlParcelaTributoBB"), c.parcela) << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlReceitaTributoBB"), c.receita) << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlValorOutrasEntidadesBB"), c.outras) << c.codigo;
        EXPECT_EQ(tela.Visiveis.at("pnlIeTributoBB"), c.ie) << c.codigo;
        EXPECT_EQ(tela.Rotulos.at("lblExercicioBB"), c.exercicio) << c.codigo;
    }
    const auto op = LayoutBB("10", 0);
    EXPECT_FALSE(op.Habilitados.at("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_FALSE(op.Habilitados.at("CONTA_FORNECEDOR"));
    const auto desconhecido = LayoutBB("99", 0);
    EXPECT_FALSE(desconhecido.Casou);
    EXPECT_TRUE(desconhecido.Habilitados.at("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_FALSE(desconhecido.Visiveis.at("PAGAMENTO_FGTS"));
}

TEST(ConfiguraTelaModalidade, SantanderCaptionsAndPanelsFollowTheCode)
{
    const auto darf = LayoutSantander("16", "DARF", 0);
    EXPECT_EQ(darf.PaginaAtiva, "TabTributoSantander");
    EXPECT_EQ(darf.TituloPagina, "Tributos e Impostos SEM código de barras - DARF");
    EXPECT_FALSE(darf.Visiveis.at("pnlFavorecidoSantander"));
    EXPECT_FALSE(darf.Visiveis.at("pnlObservacao"));
    EXPECT_TRUE(darf.Habilitados.at("NUMERO_REFERENCIA_TRIBUTO"));
    EXPECT_EQ(darf.Rotulos.at("lblExercicioSantander"), "Exercício (\"DDMMAAAA\")");

    const auto doc = LayoutSantander("03", "DOC", 0);
    EXPECT_EQ(doc.TituloPagina, "DOC");
    EXPECT_TRUE(doc.Visiveis.at("pnlTipoContaSantander"));
    EXPECT_TRUE(doc.Visiveis.at("pnlObservacao"));
    EXPECT_FALSE(doc.Visiveis.at("pnlFGTSSantander"));
    EXPECT_EQ(LayoutSantander("20", "X", 0).Visiveis.count("pnlFGTSSantander"), 0u);
    EXPECT_FALSE(LayoutSantander("35", "X", 0).Visiveis.at("pnlObservacao"));

    const auto contas = LayoutSantander("11", "Contas", 0);
    EXPECT_EQ(contas.PaginaAtiva, "TabContasTributosComCodigoBarrasSantander");
    EXPECT_EQ(contas.Escritas, (std::vector<std::pair<std::string, std::string>>{{"FINALIDADE_DOC", "98"}}));
    EXPECT_FALSE(LayoutSantander("01", "X", 0).Habilitados.at("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_TRUE(LayoutSantander("03", "X", 0).Habilitados.at("CODIGO_BANCO_FORNECEDOR"));
    EXPECT_FALSE(LayoutSantander("03", "X", 7).Habilitados.at("CODIGO_BANCO_FORNECEDOR"));
}
