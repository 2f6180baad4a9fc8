/*
 * Exercises the form that prints a note's sanitary certificate (kind 1) or transit guide (kind 0)
 * against a seeded database. A test first changes rows and the configured layout names, then opens
 * the form with Abre, since the defaults and the SIF are read when it shows, and finally presses a
 * button or calls a method directly. What was printed is read back through Paginas and Texto by
 * page, line and column. Message expectations go to the driver before the press that raises them,
 * and Verify closes the check. The form keeps state between presses, so tests that loop over
 * configurations drop it with form.reset() and open another.
 */
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include "core/U_ImpressaoExportacoes.h"
#include "platform/text/Strings.h"
#include "tests/printouts/CertificadoFixture.h"

#include <set>

using namespace platform::ui;
using namespace platform::print;

namespace {

using FormTest = CertificadoTest;

TEST_F(FormTest, ShowTakesTheNoteCompanysDefaultsAndTheCurrentCompanysSif)
{
    // This flag is what shows the SIF edit and its label; the tests without a parameter row find
    // the edit hidden.
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET INFORMAR_NUMERO_SIF = 1");
    // The connection stands on another company than the note's: the SIF is that company's.
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 2}, {"RAZAO_SOCIAL", "Outra"}, {"SIF", "9999"}});
    // The session changes company before Abre because the form reads the SIF while showing. The
    // note still belongs to its own company, so one form ends up with data of two: series, degrees
    // and copies from the note's, the SIF 9999 from company 2.
    db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(2); END;");
    auto& f = Abre();
    EXPECT_EQ(f.edSerie->Text(), "1");
    EXPECT_EQ(f.edGrau1->Text(), "0");
    EXPECT_EQ(f.edVias->Value(), 3);
    EXPECT_TRUE(f.EdtSif->Visible);
    EXPECT_TRUE(f.LblSIF->Visible);
    EXPECT_EQ(f.EdtSif->Text(), "9999");
    EXPECT_TRUE(f.B_Imprime->Enabled);
    EXPECT_TRUE(f.Q_Verifica_Imprime_Dados.Active());
}

TEST_F(FormTest, ShowWithoutParametersEmptiesTheDefaultsAndHidesTheSif)
{
    // With no parameter row the edits end up empty instead of showing 1, 0 and 3. The copies are
    // compared by Text here and not by Value, so that an empty edit is told apart from one holding
    // 0.
    db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
    auto& f = Abre();
    EXPECT_EQ(f.edSerie->Text(), "");
    EXPECT_EQ(f.edGrau1->Text(), "");
    EXPECT_EQ(f.edVias->Text(), "");
    EXPECT_FALSE(f.EdtSif->Visible);
    EXPECT_EQ(f.EdtSif->Text(), "");
}

TEST_F(FormTest, ShowTakesConfiguredDefaultsAndAnUnsetSifAsEmpty)
{
    db->Execute("UPDATE TALVO_VEN.PARAMETROS SET SERIE_CERTIFICADO = '4', GRAUS_CERTIFICADO = '-12',"
                " VIAS_CERTIFICADO = 12, INFORMAR_NUMERO_SIF = 1");
    // Having no WHERE, this clears the SIF of whichever company the session stands on. The edit
    // stays visible all the same: visibility follows the parameter, not whether there is a number
    // to show.
    db->Execute("UPDATE TALVO_FIS.EMPRESA SET SIF = NULL");
    auto& f = Abre();
    EXPECT_EQ(f.edSerie->Text(), "4");
    EXPECT_EQ(f.edGrau1->Text(), "-12");
    EXPECT_EQ(f.edVias->Value(), 12);
    EXPECT_TRUE(f.EdtSif->Visible);
    EXPECT_EQ(f.EdtSif->Text(), "");
}

TEST_F(FormTest, NoKindChosenOnlyAsksForIt)
{
    Produtos(1);
    auto& f = Abre();
    driver.ExpectMessage(MsgDlgType::Information, "Informe o tipo de Documento para imprimir!");
    f.B_Visualiza->Click();
    // The press stops at the missing kind before the product query is opened, although the note
    // does have a product.
    EXPECT_FALSE(f.Q_Relatorio.Active());
    driver.Verify();
}

TEST_F(FormTest, ANoteNotPrintedHasNoProducts)
{
    Produtos(1);
    // Situation F keeps the note out of the product query although its item row exists. The
    // certificate name configured next is one with a working layout, so the error can only come
    // from the empty query. The press shows its message and then raises EAbort, with no job left
    // open.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SITUACAO = 'F'");
    Configura("ex_impressao_certificado_sanitario_mircosta", "");
    Abre();
    driver.ExpectMessage(MsgDlgType::Error, "Não há produtos para imprimir!");
    EXPECT_THROW(Imprime(1), platform::db::EAbort);
    EXPECT_FALSE(form->RDprint1.Aberto());
    driver.Verify();
}

TEST_F(FormTest, ProductQueryGroupsTheNotesProductsWithTheWholeNotesFigures)
{
    Produtos(2);
    // A second item of product 101 under another unit must join the first in one row: 2 + 3 gives
    // quantity 5 and 10 + 5.5 gives weight 15.5. The row keeps CX as its NATUREZA_VOLUME, so the
    // KG of this item does not split the group.
    db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 50}, {"ID_ITEM_NOTA", 50},
                                              {"SEQUENCIAL_NOTA_SAIDA", 900}, {"CODIGO_PRODUTO", 101}, {"DESCRICAO", "ITEM"},
                                              {"CODIGO_UNIDADE_MEDIDA", "KG"}, {"QUANTIDADE", 3}, {"PESO", 5.5}});
    // An item with no product code forms its own row, under its own description and with its unit
    // PC as NATUREZA_VOLUME.
    db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 51}, {"ID_ITEM_NOTA", 51},
                                              {"SEQUENCIAL_NOTA_SAIDA", 900}, {"DESCRICAO", "MIUDOS AVULSOS"},
                                              {"CODIGO_UNIDADE_MEDIDA", "PC"}, {"QUANTIDADE", 1}, {"PESO", 1}});
    auto& f = Abre();
    platform::db::Query& q = f.Q_Relatorio;
    q.ParamByName("NOTA_SAIDA").SetAsFloat(900);
    q.Open();
    struct Linha {
        const char* descricao;
        double quantidade, peso;
        const char* natureza;
    };
    // Rows are expected in description order. The totals repeat on each of them: PESO_TOTAL is 1 +
    // 15.5 + 10 = 26.5, while QUANTIDADE_TOTAL is 3 and not the sum of the quantities, which would
    // be 8.
    const Linha esperadas[] = {{"MIUDOS AVULSOS", 1, 1, "PC"}, {"PRODUTO 01", 5, 15.5, "CX"}, {"PRODUTO 02", 2, 10, "CX"}};
    ASSERT_EQ(q.RecordCount(), 3);
    q.First();
    for (const auto& e : esperadas) {
        EXPECT_EQ(q.FieldByName("DESCRICAO").AsString(), e.descricao);
        EXPECT_EQ(q.FieldByName("QUANTIDADE").AsFloat(), e.quantidade) << e.descricao;
        EXPECT_EQ(q.FieldByName("PESO").AsFloat(), e.peso) << e.descricao;
        EXPECT_EQ(q.FieldByName("NATUREZA_VOLUME").AsString(), e.natureza) << e.descricao;
        EXPECT_EQ(q.FieldByName("NOTAS").AsString(), "9000");
        EXPECT_EQ(q.FieldByName("CONSIGNATARIO").AsString(), "Açougue Central");
        EXPECT_EQ(q.FieldByName("DESTINO").AsString(), "DOURADOS - MS");
        EXPECT_EQ(q.FieldByName("PONTO_EMBARQUE").AsString(), "CAMPO GRANDE - MS");
        EXPECT_EQ(q.FieldByName("QUANTIDADE_TOTAL").AsInteger(), 3);
        EXPECT_EQ(q.FieldByName("PESO_TOTAL").AsFloat(), 26.5);
        // MARCA comes back as one blank, not as an empty text.
        EXPECT_EQ(q.FieldByName("MARCA").AsString(), " ");
        q.Next();
    }
}

// The page each configured name prints on; a name of no export still opens and closes the job.
TEST_F(FormTest, GeometryFollowsTheConfiguredName)
{
    Produtos(1);
    // The field tipo picks which of the two configured names is set and which kind is pressed.
    // Where mensagem is true the press reports an error and its page stays empty, yet the page
    // settings are still checked.
    struct Caso {
        const char* nome;
        int tipo;
        PageSettings pagina;
        bool mensagem;
    };
    // Blanks around a name are ignored but its case counts: the padded lindoro name finds its
    // layout, while the upper-case mircosta name falls to the same 44 by 142 page as an empty
    // name. The valquer and dravel_para names have page settings of their own and still end in the
    // message. The fallback differs by kind, 142 for certificates and 136 for guides.
    const Caso casos[] = {
        {"ex_impressao_certificado_sanitario_mircosta", 1, {57, 155, Oito, S20cpp}, false},
        {"  ex_impressao_certificado_sanitario_lindoro  ", 1, {57, 155, Oito, S20cpp}, false},
        {"ex_impressao_certificado_sanitario_valquer", 1, {51, 142, Seis, S17cpp}, true},
        {"EX_IMPRESSAO_CERTIFICADO_SANITARIO_MIRCOSTA", 1, {44, 142, Seis, S17cpp}, true},
        {"", 1, {44, 142, Seis, S17cpp}, true},
        {"ex_impressao_certificado_sanitario_norvasco", 1, {64, 160, Oito, S17cpp}, false},
        {"ex_impressao_guia_transito_mircosta_solvara", 0, {57, 155, Oito, S20cpp}, false},
        {"ex_ImpressaoGuiaTransitoVeltram", 0, {48, 133, Seis, S17cpp}, false},
        {"ex_impressao_guia_transito_dravel_para", 0, {51, 136, Seis, S17cpp}, true},
        // Its layout widens the page to hold the year at column 143.
        {"ex_impressao_guia_transito_nardel", 0, {44, 149, Seis, S20cpp}, false},
        {"", 0, {44, 136, Seis, S17cpp}, true},
    };
    for (const auto& c : casos) {
        Configura(c.tipo == 1 ? c.nome : "", c.tipo == 0 ? c.nome : "");
        // A new form for each case keeps the page settings and query of the case before from
        // carrying over.
        form.reset();
        Abre();
        if (c.mensagem)
            driver.ExpectMessage(MsgDlgType::Error,
                                 c.tipo == 1 ? "Não foi possível executar a impressão do(s) certificado(s) sanitário!"
                                             : "Não foi possível executar a impressão da(s) guia(s) de transito!");
        Imprime(c.tipo);
        driver.Verify();
        EXPECT_FALSE(form->RDprint1.Aberto()) << c.nome;
        // An assertion that stops the test, because the next two lines index the first page.
        ASSERT_EQ(Paginas().size(), 1u) << c.nome;
        EXPECT_EQ(Paginas()[0].Settings(), c.pagina) << c.nome;
        EXPECT_EQ(Paginas()[0].Empty(), c.mensagem) << c.nome;
    }
}

TEST_F(FormTest, TheNardelGuideSwapsTheProductQueryForBothKinds)
{
    Produtos(1);
    Configura("ex_impressao_certificado_sanitario_mircosta", "ex_impressao_guia_transito_nardel");
    Abre();
    // The certificate is pressed, yet the query in use is the one the guide's name brought in: it
    // has no DATA_EMISSAO and gives product 101 as 101/1717. A certificate layout must therefore
    // cope with either query.
    Imprime(1);
    EXPECT_EQ(form->Q_Relatorio.FindField("DATA_EMISSAO"), nullptr);
    EXPECT_EQ(form->Q_Relatorio.FieldByName("CODIGO_PRODUTO_SIF").AsString(), "101/1717");
}

TEST_F(FormTest, PreviewShowsThePagesAndTheProductKindIsTheNotesOwn)
{
    Produtos(1, 0);
    // Another company's note with the same number has edible products; it does not count.
    Nota(901, 9000, "I");
    db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 1}, {"COMESTIVEL", 1}});
    // This item ties the edible product to note 901, which shares number 9000 with the note under
    // test. A lookup by number alone would find it and no longer answer 0.
    db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 1}, {"ID_ITEM_NOTA", 1},
                                              {"SEQUENCIAL_NOTA_SAIDA", 901}, {"CODIGO_PRODUTO", 1}});
    Configura("ex_impressao_certificado_sanitario_mircosta", "");
    Abre();
    EXPECT_EQ(form->VerificaProdutoComestivelNaoComestivel(), 0);
    driver.ExpectPreview();
    form->rgTipoDocumento->SetItemIndex(1);
    form->B_Visualiza->Click();
    driver.Verify();
    EXPECT_TRUE(form->RDprint1.OpcoesPreview.Preview);
    EXPECT_EQ(Texto(0, 19, 8, 10), "PRODUTO 01");
}

TEST_F(FormTest, ALayoutFailureLeavesNoJobOpen)
{
    Produtos(1);
    Configura("ex_impressao_certificado_sanitario_mircosta", "");
    Abre();
    // The replacement still takes NOTA_SAIDA and returns one row, so the press gets past the check
    // for products. It offers only DESCRICAO, so the layout fails at another column it needs. The
    // failed job must be closed and leave no page, unlike an unknown name, which leaves one empty
    // page.
    form->Q_Relatorio.SQL().SetStrings({"SELECT 'X' DESCRICAO FROM DUAL WHERE :NOTA_SAIDA > 0"});
    form->rgTipoDocumento->SetItemIndex(1);
    EXPECT_ANY_THROW(form->B_Imprime->Click());
    EXPECT_FALSE(form->RDprint1.Aberto());
    EXPECT_TRUE(Paginas().empty());
}

TEST_F(FormTest, DiversosIsDecidedOncePerPressFromBothColumns)
{
    Produtos(2);
    auto& f = Abre();
    f.Q_Relatorio.ParamByName("NOTA_SAIDA").SetAsFloat(900);
    // VerificaDiversos compares the form's Ini fields with the current row of this query, so the
    // query has to be open first.
    f.Q_Relatorio.Open();
    struct Caso {
        const char* consignatario, *destino;
        bool diversos;
    };
    // The row holds Açougue Central and DOURADOS - MS. Only the first case differs from it in both
    // columns and gives true; a difference in the consignee alone or in the destination alone
    // gives false.
    const Caso casos[] = {{"Outro", "Outro", true}, {"Outro", "DOURADOS - MS", false}, {"Açougue Central", "X", false}};
    for (const auto& c : casos) {
        // Lowering the flag makes the next call decide afresh; while it is up, ImprimeDiversos is
        // left as it stands.
        f.ChecouDiversos = false;
        f.Consignatario_Ini = c.consignatario;
        f.Destino_Ini = c.destino;
        f.VerificaDiversos();
        EXPECT_EQ(f.ImprimeDiversos, c.diversos) << c.consignatario << "/" << c.destino;
        EXPECT_EQ(f.Consignatario_Fim, "Açougue Central");
        // A second call keeps the decision.
        f.Consignatario_Ini = "Açougue Central";
        // Both fields now equal the row, so deciding again would give false. In the first case the
        // value stays true, which shows that the flag holds the decision.
        f.Destino_Ini = "DOURADOS - MS";
        f.VerificaDiversos();
        EXPECT_EQ(f.ImprimeDiversos, c.diversos);
    }
}

TEST_F(FormTest, ALaterPressKeepsTheDiversosDecisionOfTheOneBefore)
{
    Produtos(1);
    Configura("ex_impressao_certificado_sanitario_avulso_drovane", "");
    Abre();
    Imprime(1);
    EXPECT_TRUE(form->ChecouDiversos);
    EXPECT_EQ(Paginas().at(0).Text().find("DIVERSOS"), std::string::npos);
    // What the press before decided stands for the next one on the same form.
    form->ImprimeDiversos = true;
    // ChecouDiversos is still up from the first press, so the value forced above is not worked out
    // again and the layout prints DIVERSOS.
    Imprime(1);
    EXPECT_NE(Paginas().at(0).Text().find("DIVERSOS"), std::string::npos);
}

TEST_F(FormTest, RemoveCharBlanksBreaksWithinTheTrimmedLength)
{
    auto& f = Abre();
    struct Caso {
        const char* texto, *esperado;
    };
    // The trimmed length is used as a limit on the untrimmed text. In the second case the trimmed
    // text has 5 characters, so only the first 5 of the original are searched: the break in fifth
    // place turns into a blank and the final one stays. Every break character becomes one blank,
    // hence two for a CR LF pair.
    const Caso casos[] = {{"ab\r\ncd", "ab  cd"}, {"  ab\ncd\n", "  ab cd\n"}, {"ação\rfim", "ação fim"}, {"", ""}};
    for (const auto& c : casos) EXPECT_EQ(f.RemoveChar(c.texto), c.esperado) << c.texto;
}

// The Quessa certificate's block places its items by the billing method and the company's data.
TEST_F(FormTest, CertificateBlockPlacesItemsByMethodAndData)
{
    Produtos(1);
    struct Caso {
        const char* metodo;
        int dados;
        std::vector<std::tuple<int, int, const char*>> textos;
    };
    // Numbers are right-aligned in a fixed width: 12.5 takes 15 columns with three decimals and 3
    // takes 10 with two. The text CAMPO is compared for six columns only, because the company's
    // city covers what follows it.
    const Caso casos[] = {
        {"PESO", 0, {{23, 32, "9000"}, {23, 60, "1"}, {23, 76, "         12,500"}, {23, 97, "      3,00"},
                     {26, 95, "Açougue Central"}, {29, 35, "CAMINHAO"}, {31, 87, "03"}, {34, 106, "Junho"},
                     {34, 135, "2024"}}},
        {"METODO_C", 1, {{23, 24, "9000"}, {26, 31, "CAMPO "}, {26, 95, "Frigor"}, {27, 99, "Açougue Central"}, {28, 47, "S.I.F. 1234"}, {29, 39, "Rodoviário - CAMINHAO"},
                         {31, 79, "03"}, {34, 122, "2024"}}},
    };
    for (const auto& c : casos) {
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET CALCULO_FATURAMENTO = :m", {{"m", Variant(c.metodo)}});
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET IMPRIME_DADOS_CERTIFICADO = :d", {{"d", Variant(c.dados)}});
        // The method and the flag are set while no form is needed, and the form is then opened
        // anew so that it works from them.
        form.reset();
        auto& f = Abre();
        f.edMeioTransporte->SetText("caminhao");
        f.Q_Relatorio.ParamByName("NOTA_SAIDA").SetAsFloat(900);
        f.Q_Relatorio.Open();
        // The block is called without a press, so the test supplies by hand what it prints from:
        // the open query, the consignee, both totals and an open job.
        f.Consignatario_Ini = "Açougue Central";
        f.Total_Peso = 12.5;
        f.Total_Quantidade = 3;
        f.RDprint1.Abrir();
        f.ImprimeTotaisCertificadoSanitario();
        // The width is counted in characters and not in bytes, since an accented letter takes two
        // bytes in UTF-8: Açougue Central is 15 columns but 16 bytes.
        for (const auto& [linha, coluna, texto] : c.textos)
            EXPECT_EQ(Texto(0, linha, coluna, platform::text::Utf8Length(texto)), texto)
                << c.metodo << " " << linha << "," << coluna;
        // By the first method with the company's data, its city and name print six and eight
        // columns into the boarding point and the sender, and the name again six columns into
        // the shipper; nothing else is covered.
        std::set<std::pair<int, std::string>> sobre;
        // Each entry pairs a line with the text that was printed over another one there; the set
        // folds repeats of the same pair.
        for (const auto& g : f.RDprint1.Paginas().at(0).Lost()) sobre.insert({g.line, g.by});
        const std::set<std::pair<int, std::string>> esperado =
            c.dados ? std::set<std::pair<int, std::string>>{{26, "CAMPO GRANDE - MS"},
                                                            {26, "Frigorífico Modelo Ltda"},
                                                            {28, "Frigorífico Modelo Ltda"}}
                    : std::set<std::pair<int, std::string>>{};
        EXPECT_EQ(sobre, esperado) << c.metodo;
        f.RDprint1.Cancelar();
    }
}

}
