/*
 * Calls the database's billing package and reads back what it wrote: notes, items, lots, tax
 * lines, titles and NF-e rows. Most tests start from the fixture's manifests, vary a product,
 * customer, company or manifest, bill, and compare amounts worked out by hand. The package's other
 * entry points are tried on the same data: recomputing taxes must repeat what billing wrote,
 * regenerating the NF-e must restore its copied fields, and undoing must remove it all. Amounts
 * are compared at the cent, since the note, its titles and its taxes have to agree there.
 */
#include "FaturamentoFixture.h"

#include "core/U_TALVO_Validacoes.h"

TEST_F(FaturamentoPacoteTest, MasterAndChildrenBecomeNotesWithItemsTaxesTitlesAndValidKeys)
{
    GrupoIcms();
    // Each manifest takes its own call, the master's not covering its children. The order of the
    // calls sets the note numbers: 1 for manifest 20, 2 for 21 and 3 for 22.
    for (int romaneio : {20, 21, 22})
        Fatura(romaneio, data);

    const auto notas = db->Execute(
        "SELECT N.SEQUENCIAL_PEDIDO, N.NOTA_SAIDA, N.SERIE, N.SITUACAO, N.ORIGEM, N.DATA_SAIDA, N.VALOR_TOTAL, "
        "N.PESO_BRUTO, F.CHAVE_ACESSO, F.SITUACAO, F.FORMA_EMISSAO, N.SEQUENCIAL_NOTA_SAIDA, N.SEQUENCIAL_TRANSPORTADORA "
        "FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
        "ORDER BY N.NOTA_SAIDA").rows;
    // Five orders give three notes: 221 is not approved and 222 has no weight.
    ASSERT_EQ(notas.size(), 3u);
    const int pedidos[] = {200, 210, 220};
    // 1000 × 10, 500 × 12 and 333.333 × 3 = 999.999 rounded to the cent.
    const double valores[] = {10000, 6000, 1000};
    for (std::size_t i = 0; i < notas.size(); ++i) {
        const auto& n = notas[i];
        EXPECT_EQ(n[0].AsInt64(), pedidos[i]);
        EXPECT_EQ(n[1].AsInt64(), static_cast<std::int64_t>(i + 1));
        EXPECT_EQ(n[2].AsString(), "2");
        EXPECT_EQ(n[3].AsString() + n[4].AsString(), "GA");
        EXPECT_EQ(n[5].AsDateTime().Value(), data.Value());
        EXPECT_NEAR(n[6].AsFloat(), valores[i], 0.005);
        EXPECT_EQ(n[9].AsString(), "D");
        EXPECT_EQ(n[10].AsInt64(), 1);
        // The key is checked against the data it encodes: state code 50 for MS, the company's CNPJ
        // as bare digits, the billing date, model 55 (the NF-e), series 2 and the note's number.
        // An empty answer means that they match.
        EXPECT_EQ(U_TALVO::ValidaChaveAcesso(n[8].AsString(), 50, "11222333000181", data, 55, 2, n[1].AsFloat(), ""), "")
            << n[8].AsString();
    }
    // The carrier comes from the manifest, not from the order.
    EXPECT_EQ(notas[0][12].AsInt64(), 801);

    const auto itens = db->Execute("SELECT COUNT(*), SUM(VALOR_ICMS_NFE), SUM(DECODE(SEQUENCIAL_PRODUTO, 70010, 1, 0)), "
                                   "MIN(CODIGO_UNIDADE_MEDIDA), SUM(ALIQUOTA_ICMS) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO").rows;
    EXPECT_EQ(itens[0][0].AsInt64(), 3);
    // 12% of 10000, 6000 and 1000 is 1200 + 720 + 120 = 2040.
    EXPECT_NEAR(itens[0][1].AsFloat(), 2040, 0.005);
    EXPECT_EQ(itens[0][2].AsInt64(), 3);
    EXPECT_EQ(itens[0][3].AsString(), "KG");
    // Three items at 12% add up to 36, which fails if one of them was left without a rate.
    EXPECT_EQ(itens[0][4].AsFloat(), 36);
    // The order item's lot is the line's weighing, of the billed weight.
    const auto lotes = db->Execute("SELECT COUNT(*), MIN(L.ID_LOTE), SUM(ABS(L.PESO - I.PESO)) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE L "
                                   "JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = L.ID_ITEM_SAIDA_PRODUTO").rows;
    EXPECT_EQ(lotes[0][0].AsInt64(), 3);
    EXPECT_EQ(lotes[0][1].AsString(), "L1");
    // The differences are summed as absolute values, so that one lot too heavy and another too
    // light cannot cancel out.
    EXPECT_EQ(lotes[0][2].AsFloat(), 0);
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE CODIGO_TIPO_IMPOSTO = 1 AND ALIQUOTA = 12")
                  .rows[0][0].AsInt64(), 3);

    const auto titulos = db->Execute(
        "SELECT T.NUMERO_TITULO, T.VALOR, T.DATA_VENCIMENTO FROM TALVO_FIN.TITULO_RECEBER T "
        "JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER "
        "AND R.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA ORDER BY T.SEQUENCIAL_TITULO_RECEBER").rows;
    // One title each for the first two notes and two for the third. In key order, the third note's
    // are at positions 2 and 3, named by note number and instalment.
    ASSERT_EQ(titulos.size(), 4u);
    EXPECT_EQ(titulos[2][0].AsString(), "3-1");
    EXPECT_EQ(titulos[3][0].AsString(), "3-2");
    EXPECT_NEAR(titulos[2][1].AsFloat() + titulos[3][1].AsFloat(), 1000, 0.005);
    EXPECT_EQ(titulos[3][2].AsDateTime().Value(), data.Value() + 56);  // the condition's second instalment
    // What settlement and the fiscal console filter on: the title's local company, the NF-e row's origin.
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER WHERE CODIGO_EMPRESA_LOCAL = 1").rows[0][0].AsInt64(), 4);
    EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_NFE.NOTA_FISCAL F JOIN TALVO_MAT.NOTA_SAIDA N "
                          "ON N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL AND N.SEQUENCIAL_NOTA_SAIDA = F.SEQUENCIAL_NOTA "
                          "WHERE F.ORIGEM = 'F'").rows[0][0].AsInt64(), 3);

    const auto situacoes = db->Execute("SELECT SEQUENCIAL_PEDIDO, SITUACAO FROM TALVO_VEN.PEDIDO ORDER BY 1").rows;
    std::string todas;
    for (const auto& p : situacoes)
        todas += p[1].AsString();
    // In order of number: 200, 210 and 220 are billed ('F'), 221 is still pending ('E'), and 222,
    // which had nothing to bill, keeps its 'A' and is not marked as billed.
    EXPECT_EQ(todas, "FFFEA");
}

// The NF-e row carries its note and recipient as the NF-e lists and texts read them, and a
// regeneration copies them again.
TEST_F(FaturamentoPacoteTest, TheNFeRowCarriesItsNoteAndRecipientAndARegenerationCopiesThemAgain)
{
    db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 603}, {"ID_ENTIDADE", 6030}, {"RAZAO_SOCIAL", "Açougue Central"},
                                    {"CGC", "11222333000262"}, {"UF", "MS"}});
    // One order gets the complete customer, and its manifest alone is billed, so there is exactly
    // one note to compare.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 603 WHERE SEQUENCIAL_PEDIDO = 200");
    Fatura(20, data);
    // Counts the notes whose NF-e row agrees in every listed column. In SQL a comparison with NULL
    // is not true, so a column that was not copied brings the count to 0 just as a wrong value
    // does.
    const std::string copia =
        "SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_NFE.NOTA_FISCAL F ON F.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL "
        "JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE "
        "WHERE F.NUMERO_DOCUMENTO = N.NOTA_SAIDA AND F.SERIE = N.SERIE AND F.ESPECIE = N.ESPECIE "
        "AND F.DATA_EMISSAO = N.DATA_EMISSAO AND F.CODIGO_EMPRESA = N.CODIGO_EMPRESA AND F.VALOR_TOTAL = N.VALOR_TOTAL "
        "AND F.PESO_BRUTO = N.PESO_BRUTO AND F.PESO_LIQUIDO = N.PESO_LIQUIDO AND F.ID_ENTIDADE_DEST = C.ID_ENTIDADE "
        "AND F.NOME_DEST = C.RAZAO_SOCIAL AND F.CNPJ_CPF_DEST = C.CGC AND F.UF_DEST = C.UF";
    EXPECT_EQ(db->Execute(copia).rows[0][0].AsInt64(), 1);

    // Three of the copied columns are cleared first; the count can return to 1 only if the
    // regeneration writes them again.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET NUMERO_DOCUMENTO = NULL, NOME_DEST = NULL, ID_ENTIDADE_DEST = NULL");
    db->Execute("BEGIN TALVO_NFE.PKG_NOTA_FISCAL.GERAR_NFE(:SEQ, 'F', 1); END;",
                {{"SEQ", db->Execute("SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA").rows[0][0]}});
    EXPECT_EQ(db->Execute(copia).rows[0][0].AsInt64(), 1);
}

// The rate is the ICMS-group row's for the order's category and its customer's region, not the
// company's state; a category without a row bills at 0, and the note's recomputation agrees.
TEST_F(FaturamentoPacoteTest, TheIcmsRateSituationAndNatureFollowTheCategoryAndTheCustomersRegion)
{
    GrupoIcms();
    // Order 210 now goes to SP, at 7%: 6000 × 0.07 = 420, though the company is in MS.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET CODIGO_CLIENTE = 602 WHERE SEQUENCIAL_PEDIDO = 210");
    // Category 2 has no rate row, so order 220 is billed without ICMS instead of being refused.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 2 WHERE SEQUENCIAL_PEDIDO = 220");
    for (int romaneio : {20, 21, 22})
        Fatura(romaneio, data);
    const struct {
        int pedido;
        double aliquota;
        double icms;
        // A NULL joined with || adds nothing in this database, so an item without these three
        // values leaves the two separators.
        const char* tributacao;  // situation, modality and nature of the item, "||" without an ICMS-group row
    } casos[] = {{200, 12, 1200, "000|3|5101"}, {210, 7, 420, "020|3|6101"}, {220, 0, 0, "||"}};
    for (const auto& caso : casos) {
        const auto nota = db->Execute("SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P",
                                      {{"P", Variant(caso.pedido)}}).rows.at(0).at(0);
        // The first pass checks what billing wrote, the second what TRIBUTACAO made of it. Both
        // must meet the same figures.
        for (int vez = 0; vez < 2; ++vez) {
            // The item's amount is read next to the note's tax line of type 1, the ICMS, so the
            // two are checked against each other as well.
            const auto item = db->Execute("SELECT I.ALIQUOTA_ICMS, I.VALOR_ICMS_NFE, T.IMPOSTO_DEBITADO, "
                                          "I.SITUACAO_TRIBUTARIA_ICMS || '|' || I.MODALIDADE_ICMS || '|' || "
                                          "I.CODIGO_NATUREZA_OPERACAO FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I "
                                          "JOIN TALVO_FIS.TRIBUTACAO_SAIDA T ON T.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA "
                                          "AND T.CODIGO_TIPO_IMPOSTO = 1 "
                                          "WHERE I.SEQUENCIAL_NOTA_SAIDA = :N",
                                          {{"N", nota}}).rows.at(0);
            EXPECT_EQ(item[0].AsFloat(), caso.aliquota) << caso.pedido << " " << vez;
            EXPECT_NEAR(item[1].AsFloat(), caso.icms, 0.005) << caso.pedido << " " << vez;
            EXPECT_NEAR(item[2].AsFloat(), caso.icms, 0.005) << caso.pedido << " " << vez;
            EXPECT_EQ(item[3].AsString(), caso.tributacao) << caso.pedido << " " << vez;
            db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.TRIBUTACAO(:N); END;", {{"N", nota}});
        }
    }
}

// Besides ICMS the billing charges IPI at the product's rate (else its classification's) and PIS and
// COFINS at the rates of the situation for the company's incidence, PIS here over the value less its
// ICMS; a product under PIS/COFINS substitution owes neither in the note. The IPI goes into the note's
// total and its titles, each tax into the note's tax line of its type, and the note's recomputation agrees.
TEST_F(FaturamentoPacoteTest, IpiPisAndCofinsFollowTheProductTheSituationAndTheCompanysIncidence)
{
    // The ICMS must be in place, because the PIS base is reduced by it: 10000 less 1200 leaves
    // 8800.
    GrupoIcms();
    // This 10% applies when the product has no IPI rate of its own, as in the second case.
    db.Insert("TALVO_FIS.CLASSIFICACAO_FISCAL", {{"ID_CLASSIFICACAO_FISCAL", 16}, {"ALIQUOTA_IPI", 10}});
    // Situation 01 carries both sets of rates, and the company's incidence picks one. It deducts
    // the ICMS from the PIS base but not from the COFINS base, so the two bases of one item
    // differ.
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
              {{"CODIGO_SITUACAO_PIS_COFINS", "01"}, {"OPERACAO", "S"}, {"CODIGO_TIPO_TRIBUTACAO", 1},
               {"ALIQ_PIS_NAO_CUMULATIVO", 1.65}, {"ALIQ_COFINS_NAO_CUMULATIVO", 7.6}, {"ALIQ_PIS_CUMULATIVO", 0.65},
               {"ALIQ_COFINS_CUMULATIVO", 3}, {"DEDUZ_ICMS_BASE_PIS", 1}, {"DEDUZ_ICMS_BASE_COFINS", 0}});
    // This situation has rates too, yet the third case expects zeros: the substitution decides,
    // not the missing rate.
    db.Insert("TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
              {{"CODIGO_SITUACAO_PIS_COFINS", "05"}, {"OPERACAO", "S"}, {"CODIGO_TIPO_TRIBUTACAO", 2},
               {"ALIQ_PIS_NAO_CUMULATIVO", 1.65}, {"ALIQ_COFINS_NAO_CUMULATIVO", 7.6}});
    struct Caso {
        int romaneio;
        const char* produto;  // the product's IPI rate, classification and PIS/COFINS substitution
        const char* incidencia;
        const char* situacoes;  // IPI, PIS and COFINS situations
        std::vector<double> item;  // IPI base, rate, amount; PIS; COFINS
        std::vector<double> nota;  // products, IPI, total, titles
        std::vector<double> linhas;  // amounts of the tax lines 1 to 4
    };
    // First: IPI 5% of 10000 = 500, PIS 1.65% of 8800 = 145.20, COFINS 7.6% of 10000 = 760.
    // Second: IPI 10% of 6000 = 600, PIS 0.65% of 6000 − 720 = 5280 gives 34.32, COFINS 3% gives
    // 180. A NULL incidence takes the non-cumulative rates and 2 the cumulative ones. Third: no
    // IPI, PIS or COFINS, so the ICMS line of 120 is the one tax line.
    const Caso casos[] = {
        {20, "ALIQUOTA_IPI = 5", "NULL", "050|001|001",
         {10000, 5, 500, 8800, 1.65, 145.2, 10000, 7.6, 760}, {10000, 500, 10500, 10500}, {1200, 500, 145.2, 760}},
        {21, "ALIQUOTA_IPI = NULL, ID_CLASSIFICACAO_FISCAL = 16", "2", "050|001|001",
         {6000, 10, 600, 5280, 0.65, 34.32, 6000, 3, 180}, {6000, 600, 6600, 6600}, {720, 600, 34.32, 180}},
        {22, "ID_CLASSIFICACAO_FISCAL = NULL, SUBSTITUICAO_PIS_COFINS = 1", "1", "|005|005",
         {0, 0, 0, 0, 0, 0, 0, 0, 0}, {1000, 0, 1000, 1000}, {120}},
    };
    // The cases build on each other, since the product's changes stay. The second clears the IPI
    // rate set by the first, and the third relies on that rate still being empty when it removes
    // the classification. Keep their order.
    for (const auto& c : casos) {
        db->Execute(std::string("UPDATE TALVO_VEN.PRODUTO SET ") + c.produto);
        db->Execute(std::string("UPDATE TALVO_FIS.EMPRESA SET INCIDENCIA_TRIB_PIS_COFINS = ") + c.incidencia);
        Fatura(c.romaneio, data);
        const Variant nota = db->Execute("SELECT N.SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA N "
                                         "JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO "
                                         "WHERE P.SEQUENCIAL_ROMANEIO = :R",
                                         {{"R", Variant(c.romaneio)}}).rows.at(0).at(0);
        // Flattens the result row by row into one list. A tax line too many or too few changes the
        // list's length, so the comparison fails even where the other amounts match.
        const auto numeros = [&](const std::string& sql) {
            std::vector<double> valores;
            for (const auto& linha : db->Execute(sql, {{"N", nota}}).rows)
                for (const auto& v : linha)
                    valores.push_back(v.AsFloat());
            return valores;
        };
        // Checked once as billed and once after the recomputation at the end of the first pass.
        for (int vez = 0; vez < 2; ++vez) {
            EXPECT_EQ(db->Execute("SELECT SITUACAO_TRIBUTARIA_IPI || '|' || SITUACAO_TRIBUTARIA_PIS || '|' || "
                                  "SITUACAO_TRIBUTARIA_COFINS FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :N",
                                  {{"N", nota}}).rows.at(0).at(0).AsString(),
                      c.situacoes)
                << c.romaneio << " " << vez;
            EXPECT_EQ(numeros("SELECT BASE_CALCULO_IPI, ALIQUOTA_IPI_NFE, VALOR_IPI_NFE, BASE_CALCULO_PIS, "
                              "ALIQUOTA_PERCENTUAL_PIS, VALOR_PIS_NFE, BASE_CALCULO_COFINS, ALIQUOTA_PERCENTUAL_COFINS, "
                              "VALOR_COFINS_NFE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                      c.item)
                << c.romaneio << " " << vez;
            // Ordered by tax type, the amounts are ICMS, IPI, PIS and COFINS.
            EXPECT_EQ(numeros("SELECT IMPOSTO_DEBITADO FROM TALVO_FIS.TRIBUTACAO_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N "
                              "ORDER BY CODIGO_TIPO_IMPOSTO"),
                      c.linhas)
                << c.romaneio << " " << vez;
            db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.TRIBUTACAO(:N); END;", {{"N", nota}});
        }
        // Read after both recomputations, so it also shows that they left the total alone. The IPI
        // is added to the products, 10000 + 500 = 10500, and the titles must collect that sum; PIS
        // and COFINS do not raise it.
        EXPECT_EQ(numeros("SELECT TOTAL_PRODUTOS, NVL(VALOR_IPI, 0), VALOR_TOTAL, (SELECT SUM(VALOR) FROM "
                          "TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_NOTA_SAIDA = :N) FROM TALVO_MAT.NOTA_SAIDA "
                          "WHERE SEQUENCIAL_NOTA_SAIDA = :N"),
                  c.nota)
            << c.romaneio;
    }
}

TEST_F(FaturamentoPacoteTest, NothingToBillRaisesAndADateLessCallTakesTheCompanysBillingDate)
{
    // Order 210 is the only one on manifest 21, so this leaves nothing approved there.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SITUACAO = 'E' WHERE SEQUENCIAL_ROMANEIO = 21");
    try {
        Fatura(21, data);
        FAIL() << "billed a manifest without approved orders";
    } catch (const platform::db::OracleError& erro) {
        // Numbers from 20000 to 20999 are the range Oracle keeps for errors raised by an
        // application. The message is searched for inside the text, which may carry more than the
        // message.
        EXPECT_EQ(erro.Number(), 20001);
        EXPECT_NE(std::string(erro.what()).find("Nenhum pedido a faturar no romaneio 21."), std::string::npos);
    }
    // The fraction .75 is 18:00. The note must come out with 46010.0, the day without the hour, so
    // the date is cut and not rounded up.
    platform::text::SettableClock servidor{DateTime(46010.75)};
    db->SetServerClock(&servidor);
    // The date argument is left out, not passed as NULL, which uses the procedure's own default.
    db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.FATURAMENTO(:R); END;", {{"R", Variant(20)}});
    EXPECT_EQ(db->Execute("SELECT DATA_SAIDA FROM TALVO_MAT.NOTA_SAIDA").rows[0][0].AsDateTime().Value(), 46010.0);
}

// Undoing a billing removes everything it wrote, its tax lines and MDF-e included, so that billing the
// manifest again starts clean.
TEST_F(FaturamentoPacoteTest, UndoingABillingLeavesNothingOfItAndBillingAgainWritesItOnce)
{
    GrupoIcms();
    // The counts are compared as one text in this order, so a table added here needs its figure in
    // the literals below.
    const char* const tabelas[] = {"TALVO_MAT.NOTA_SAIDA", "TALVO_VEN.ITEM_SAIDA_PRODUTO", "TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE",
                                   "TALVO_FIS.TRIBUTACAO_SAIDA", "TALVO_FIN.TITULO_RECEBER",
                                   "TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER", "TALVO_NFE.NOTA_FISCAL", "TALVO_FIS.MDFE"};
    const auto contagens = [&] {
        std::string texto;
        for (const char* tabela : tabelas)
            texto += std::to_string(db->Execute(std::string("SELECT COUNT(*) FROM ") + tabela).rows[0][0].AsInt64()) + " ";
        return texto;
    };
    // The MDF-e is issued for the manifest after its notes have been billed, so the two calls keep
    // this order.
    const auto fatura = [&] {
        Fatura(20, data);
        db->Execute("BEGIN TALVO_FIS.PKG_MDFE.FATURAR_MDFE_ROMANEIO(:R, 1); END;", {{"R", Variant(20)}});
    };
    fatura();
    const std::string faturado = contagens();
    // Order 200 has one item, one lot and one instalment, hence one row in each table. Asserting
    // it here also keeps the last comparison from passing on tables that were empty both times.
    ASSERT_EQ(faturado, "1 1 1 1 1 1 1 1 ");
    db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(:R); END;", {{"R", Variant(20)}});
    EXPECT_EQ(contagens(), "0 0 0 0 0 0 0 0 ");
    // The order must be approved again, or the second billing would find nothing to bill.
    EXPECT_EQ(db->Execute("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = 200").rows[0][0].AsString(), "A");
    fatura();
    EXPECT_EQ(contagens(), faturado);
}

TEST_F(FaturamentoPacoteTest, TextFunctionsOfTheRenumbering)
{
    struct Case {
        const char* sql;
        const char* resultado;
    };
    // When the text is missing, POS answers the length plus one: 5 for '1232'. Taking POS - 1
    // characters therefore gives the part before the dash, or the whole text when there is none.
    // SO_CARACTER keeps letters and digits and drops blanks and punctuation. 35 is the IBGE code
    // of SP.
    const Case cases[] = {{"SELECT TALVO.POS('123-2', '-') FROM DUAL", "4"},
                          {"SELECT TALVO.POS('1232', '-') FROM DUAL", "5"},
                          {"SELECT TALVO.SO_CARACTER('NF 12/3-a') FROM DUAL", "NF123a"},
                          {"SELECT TALVO.CODIGO_UF_IBGE('SP') FROM DUAL", "35"}};
    for (const auto& c : cases)
        EXPECT_EQ(db->Execute(c.sql).rows[0][0].AsString(), c.resultado) << c.sql;
}

// The note's total is its items' amounts at the cent (the decimal tie of 1,9 kg × 21,45 = 40,755 goes up, as
// the database's ROUND), and its titles, one per instalment of the order's payment condition and due on its
// days, split it to the cent: the last one takes what the others leave.
TEST_F(FaturamentoPacoteTest, NoteTotalsAndTitlesComeOutToTheCent)
{
    struct Caso {
        int pedido;
        double peso, preco;
        int parcelas;
        double nota;
        std::vector<double> titulos;
    };
    // The shares are cut to the cent, not rounded: 10000.22 / 3 = 3333.4066… gives 3333.40 twice,
    // and the last title takes 10000.22 − 6666.80 = 3333.42. The 0.03 case shows three titles of
    // one cent, with none left at zero.
    const Caso casos[] = {
        {230, 1000.022, 10, 2, 10000.22, {5000.11, 5000.11}},
        {231, 1.9, 21.45, 1, 40.76, {40.76}},
        {232, 1.14, 1, 2, 1.14, {0.57, 0.57}},
        {233, 0.03, 1, 3, 0.03, {0.01, 0.01, 0.01}},
        {234, 1000.022, 10, 3, 10000.22, {3333.40, 3333.40, 3333.42}},
    };
    for (const auto& c : casos) {
        // Each order gets its own manifest, 30 for order 230 and so on, so that it can be billed
        // separately. These manifests have no vehicle plate; the seal and freight mode 9 are what
        // make them apt to be billed.
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", c.pedido - 200}, {"CODIGO_EMPRESA", 1},
                                         {"NUMERO_LACRE", "L1"}, {"CODIGO_MODALIDADE_FRETE", 9}});
        Pedido(c.pedido, c.pedido - 200, "A", c.parcelas, c.peso, c.preco);
    }
    // Comes after the new orders, because it gives a customer and category to those already in the
    // table.
    GrupoIcms();
    for (const auto& c : casos) {
        Fatura(c.pedido - 200, data);
        const Variant nota = db->Execute("SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P",
                                         {{"P", Variant(c.pedido)}}).rows.at(0).at(0);
        // Four figures must be one and the same: the note's total, its products, the ICMS base and
        // the item's weight times price rounded by the database. The product has no IPI here, so
        // nothing is added to the total.
        const auto totais = db->Execute("SELECT N.VALOR_TOTAL, N.TOTAL_PRODUTOS, I.BASE_CALCULO_ICMS, "
                                        "ROUND(I.PESO * I.VALOR_UNITARIO, 2) FROM TALVO_MAT.NOTA_SAIDA N "
                                        "JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA "
                                        "WHERE N.SEQUENCIAL_NOTA_SAIDA = :N",
                                        {{"N", nota}}).rows.at(0);
        // Compared exactly, without a tolerance: a result such as 40.755 left unrounded has to
        // fail.
        for (const auto& total : totais)
            EXPECT_EQ(total.AsFloat(), c.nota) << c.pedido;
        std::vector<double> titulos;
        std::vector<double> dias;
        // Subtracting two dates gives days, so the due dates can be checked without knowing the
        // issue date.
        for (const auto& t : db->Execute("SELECT VALOR, DATA_VENCIMENTO - DATA_EMISSAO FROM TALVO_FIN.TITULO_RECEBER "
                                         "WHERE SEQUENCIAL_NOTA_SAIDA = :N ORDER BY PARCELA",
                                         {{"N", nota}}).rows) {
            titulos.push_back(t[0].AsFloat());
            dias.push_back(t[1].AsFloat());
        }
        EXPECT_EQ(titulos, c.titulos) << c.pedido;
        std::vector<double> condicao;
        // 28, 56 and 84 days, as the fixture wrote them for the condition; the number of titles is
        // checked with them.
        for (int parcela = 1; parcela <= c.parcelas; ++parcela)
            condicao.push_back(28.0 * parcela);
        EXPECT_EQ(dias, condicao) << c.pedido;
        // The titles are added up and compared inside the database, so no rounding of doubles in
        // this program can hide or cause a difference.
        EXPECT_EQ(db->Execute("SELECT CASE WHEN N.VALOR_TOTAL = (SELECT SUM(T.VALOR) FROM TALVO_FIN.TITULO_RECEBER T "
                              "WHERE T.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA) THEN 'igual' ELSE 'diferente' END "
                              "FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :N",
                              {{"N", nota}}).rows.at(0).at(0).AsString(),
                  "igual")
            << c.pedido;
    }
}

// A note's volumes are the pieces shipped of products counted in pieces or boxes; a product sold
// by the kilo alone adds none, whatever its number of item lines.
TEST_F(FaturamentoPacoteTest, VolumesCountThePiecesOfProductsCountedInPiecesOrBoxes)
{
    struct Caso {
        const char* tipo;
        const char* unidade;
        int volumes;
    };
    // Type U counts whatever the unit, and type P counts when the unit is CX or PC. Type P in KG
    // is weight alone and gives no volumes.
    const Caso casos[] = {{"U", "KG", 1200}, {"P", "CX", 1200}, {"P", "PC", 1200}, {"P", "KG", 0}};
    for (const Caso& c : casos) {
        // Each pass starts from an unbilled manifest. In the first pass there is nothing to undo,
        // and the call must accept that without raising an error.
        db->Execute("BEGIN TALVO_VEN.PKG_NOTA_SAIDA.DESFAZER_FATURAMENTO(20); END;");
        db->Execute("UPDATE TALVO_VEN.PRODUTO SET TIPO_UNIDADE_MEDIDA = :T, CODIGO_UNIDADE_MEDIDA = :U",
                    {{"T", Variant(c.tipo)}, {"U", Variant(c.unidade)}});
        // order 200: 1,200 pieces of 1,000 kg in two item lines
        db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO SET QUANTIDADE_FATURAR = 700 WHERE SEQUENCIAL_PEDIDO = 200");
        // The pieces of the two lines add up, 700 + 500 = 1200; counting lines would give 2.
        db.Insert("TALVO_VEN.ITEM_PEDIDO", {{"SEQUENCIAL_PEDIDO", 200}, {"SEQUENCIAL_ITEM_PEDIDO", 2},
                                            {"SEQUENCIAL_PRODUTO", 70010}, {"QUANTIDADE_FATURAR", 500},
                                            {"QUANTIDADE_PESO", 1}, {"VALOR_UNITARIO", 10}});
        Fatura(20, data);
        EXPECT_EQ(db->Execute("SELECT QUANTIDADE_VOLUMES FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = 200")
                      .rows.at(0).at(0).AsInt64(), c.volumes)
            << c.tipo << " " << c.unidade;
        // Removed so that the next pass can insert the same item number again.
        db->Execute("DELETE TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = 200 AND SEQUENCIAL_ITEM_PEDIDO = 2");
    }
}

// Called directly, the package bills only what the console lists as "Apto a Faturar"; a child
// manifest goes by its master.
TEST_F(FaturamentoPacoteTest, AManifestThatIsNotAptToBillIsRefusedByThePackageItself)
{
    // Done outside the transactions below, so the rates survive each case's rollback.
    GrupoIcms();
    struct Caso {
        const char* ajuste;
        bool apto;
    };
    // A manifest needs its plate and its seal. Freight mode 9 lifts the demand for the plate's
    // state, and a user recorded as having released the billing makes up for the missing seal.
    const Caso casos[] = {
        {"PLACA_VEICULO = NULL", false},
        {"NUMERO_LACRE = NULL", false},
        {"UF_PLACA = NULL, CODIGO_MODALIDADE_FRETE = 9", true},
        {"NUMERO_LACRE = NULL, USUARIO_LIBERACAO_FATURAMENTO = 'SUPERVISOR'", true},
    };
    for (const auto& c : casos) {
        // The change to the manifest and any notes billed are rolled back together, so each case
        // starts from the same manifest and an empty note table.
        db->StartTransaction();
        db->Execute(std::string("UPDATE TALVO_VEN.ROMANEIO SET ") + c.ajuste + " WHERE SEQUENCIAL_ROMANEIO = 20");
        // Manifest 21 is a child of 20 and has neither plate nor seal. The change is made on 20
        // alone, and yet both must be accepted or refused alike.
        for (int romaneio : {20, 21}) {
            std::string erro;
            try {
                Fatura(romaneio, data);
            } catch (const platform::db::OracleError& e) {
                erro = e.what();
            }
            // Only this refusal counts here. An accepted manifest that failed with some other
            // error would pass this line.
            EXPECT_EQ(erro.find("Para faturar o Romaneio deve estar com a situação \"Apto a Faturar\".") == std::string::npos,
                      c.apto) << c.ajuste << " " << romaneio << ": " << erro;
        }
        // Settles what the message alone leaves open: a refusal must have written no note, and an
        // accepted case must have written at least one.
        EXPECT_EQ(db->Execute("SELECT COUNT(*) FROM TALVO_MAT.NOTA_SAIDA").rows[0][0].AsInt64() > 0, c.apto) << c.ajuste;
        db->Rollback();
    }
}
