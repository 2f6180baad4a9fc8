/*
 * Checks, line by line, the TX2 text that TF_eDoc writes for a fiscal note against exact
 * "field=value" strings. A test changes rows through db, asks for the text inside the callback
 * that NoConsole hands a TF_eDoc, and then looks for single lines or compares a whole stretch
 * between two marker lines. Many rows, such as notes 30001, 30002 and 84014, are used without
 * being inserted here, so the expected values depend on them too. Several tests change a row
 * between two texts from the same TF_eDoc, which makes the order of statements and texts part of
 * what they prove.
 */
#include "tests/edoc/EDocFixture.h"

#include "platform/db/Errors.h"

using namespace platform::ui;

namespace {

// The lines from the first one equal to Depois (excluded) up to the first one equal to Ate (excluded).
std::vector<std::string> Trecho(const std::vector<std::string>& linhas, const std::string& depois,
                                const std::string& ate)
{
    // Only a whole line equal to the marker counts, and the first such line wins, so a marker that
    // several items repeat would start the stretch at the earliest of them.
    auto inicio = std::find(linhas.begin(), linhas.end(), depois);
    // EXPECT records the failure and goes on, and ASSERT can't be used in a function that returns
    // a value. The test for end below therefore has to stop the function before the iterator is
    // advanced past the end.
    EXPECT_NE(inicio, linhas.end()) << depois;
    if (inicio == linhas.end())
        return {};
    ++inicio;
    // An end marker that isn't found reports nothing: the stretch then runs to the last line. A
    // comparison with a full expected list shows this as extra lines.
    return {inicio, std::find(inicio, linhas.end(), ate)};
}

// Compares whole lines, not prefixes: "vBC_W03=0" isn't found in a text that holds "vBC_W03=0.00".
// Tests that know only the start of a line use rfind(prefix, 0) == 0 instead.
bool Contem(const std::vector<std::string>& linhas, const std::string& texto)
{
    return std::find(linhas.begin(), linhas.end(), texto) != linhas.end();
}

}

// Adds to the base fixture the two steps these tests repeat: getting a note's text and putting a
// technical note in force.
class EDocTX2GruposTest : public EDocTest {
protected:
    // Fills in only the note's id and takes the lines back from the same object. The TNFe is new
    // on each call, so nothing passes from one text to the next through it, and a test can compare
    // the text before and after a change.
    std::vector<std::string> TX2(TF_eDoc& f, int id)
    {
        TNFe nfe;
        nfe.id_nota = id;
        f.gerarTX2NFe(nfe);
        return nfe.NFe;
    }
    // The date is an SQL expression, spliced in so that the database evaluates it, as with
    // TRUNC(SYSDATE) - 1; bound as a parameter it would be plain text. The note code and version
    // are bound. MODELO isn't set, so a test that needs a start day per model inserts its own
    // rows.
    void Vigencia(const char* nota, const char* versao, const char* quando)
    {
        db->Execute(std::string("INSERT INTO TALVO_NFE.VIGENCIA_NOTA_TECNICA (CODIGO_NOTA, VERSAO, DATA_VIGENCIA) "
                                "VALUES (:NOTA, :VERSAO, ") + quando + ")",
                    {{"NOTA", nota}, {"VERSAO", versao}});
    }
};

// The four references are inserted as 1 ECF, 2 ENT, 3 DEV, 4 CE and expected as 4, 3, 2, 1, so
// neither insertion order nor ascending id would pass.
TEST_F(EDocTX2GruposTest, ReferencedDocumentsComeInTheQueriesOrderAndPaperNotesOnlyWithoutKey)
{
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL_REFERENCIADA (ID_NOTA_FISCAL_REFERENCIADA, ID_NOTA_FISCAL, "
                "TIPO_REFERENCIA, CHAVE_ACESSO, MODELO, CODIGO_UF, ANO_MES, CNPJ, SERIE, NUMERO, NUMERO_ECF, NUMERO_COO) "
                "VALUES (1, 30001, 'ECF', NULL, NULL, NULL, NULL, NULL, NULL, NULL, 2, 4711)");
    // This row has no access key, so its state, month, CNPJ, series and number are each expected
    // on a line of their own. Its model column is null too, yet the text has to state mod_BA07=01.
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL_REFERENCIADA (ID_NOTA_FISCAL_REFERENCIADA, ID_NOTA_FISCAL, "
                "TIPO_REFERENCIA, CHAVE_ACESSO, MODELO, CODIGO_UF, ANO_MES, CNPJ, SERIE, NUMERO) "
                "VALUES (2, 30001, 'ENT', NULL, NULL, 35, '2611', '33444555000112', 1, 123)");
    // Has both a key and the state, series and number of the note. Only refNFe_BA02 is expected,
    // which shows that the key replaces the separate fields.
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL_REFERENCIADA (ID_NOTA_FISCAL_REFERENCIADA, ID_NOTA_FISCAL, "
                "TIPO_REFERENCIA, CHAVE_ACESSO, MODELO, CODIGO_UF, SERIE, NUMERO) "
                "VALUES (3, 30001, 'DEV', '35261133444555000112550010000001231000001234', '55', 35, 1, 123)");
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL_REFERENCIADA (ID_NOTA_FISCAL_REFERENCIADA, ID_NOTA_FISCAL, "
                "TIPO_REFERENCIA, CHAVE_ACESSO, MODELO) "
                "VALUES (4, 30001, 'CE', '50261211222333000181570010000000011000000017', '57')");
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 30001);
        const std::vector<std::string> esperado = {
            "INCLUIRPARTE=Nref", "refCTe_BA19=50261211222333000181570010000000011000000017", "SALVARPARTE=Nref",
            "INCLUIRPARTE=Nref", "refNFe_BA02=35261133444555000112550010000001231000001234", "SALVARPARTE=Nref",
            "INCLUIRPARTE=Nref", "cUF_BA04=35", "AAMM_BA05=2611", "CNPJ_BA06=33444555000112", "mod_BA07=01",
            "serie_BA08=1", "nNF_BA09=123", "SALVARPARTE=Nref",
            "INCLUIRPARTE=Nref", "mod_BA21=2D", "nECF_BA22=2", "nCOO_BA23=4711", "SALVARPARTE=Nref"};
        // Compares the whole stretch between the two markers, so an additional group or a stray
        // field fails as surely as a missing one.
        EXPECT_EQ(Trecho(linhas, "FONE_ZD06=6733334444", "INCLUIRCOBRANCA"), esperado);
    });
}

// An item states its devolution, fuel, paper and destination-state fields, and the fields the 2.00
// layout names apart go under its identifiers only for a company on that layout.
TEST_F(EDocTX2GruposTest, TheItemsFieldsGoUnderTheIdentifiersOfTheCompanysLayout)
{
    // Source of the xPED line, whose identifier is I60 on one layout and I30 on the other.
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-1' WHERE SEQUENCIAL_PEDIDO = 30001");
    db->Execute("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET PERCENTUAL_DEVOLUCAO = 10, VALOR_IPI_DEVOLVIDO = 1.5, "
                "QUANTIDADE_BC_PIS = 10, ALIQUOTA_VALOR_PIS = 0.15, CODIGO_ANP = '210203001', DESCRICAO_ANP = 'GLP', "
                "PERCENTUAL_BIODIESEL = 12, UF_CONSUMO = 'MS', NUMERO_RECOPI = '20261201123456789012', "
                "BASE_CALCULO_UF_DESTINO = 100, ALIQUOTA_ICMS_UF_DESTINO = 17, ALIQUOTA_ICMS_INTERESTADUAL = 12, "
                "PERCENTUAL_PARTILHA = 100, VALOR_ICMS_UF_DESTINO = 5 WHERE ID_ITEM_SAIDA_PRODUTO = 30001");
    // A reference without a key, so that the text has cUF and nNF lines, which also change
    // identifier with the layout.
    db->Execute("INSERT INTO TALVO_NFE.NOTA_FISCAL_REFERENCIADA (ID_NOTA_FISCAL_REFERENCIADA, ID_NOTA_FISCAL, "
                "TIPO_REFERENCIA, CODIGO_UF, ANO_MES, CNPJ, SERIE, NUMERO) "
                "VALUES (2, 30001, 'ENT', 35, '2611', '33444555000112', 1, 123)");
    // Lines expected on both layouts. The decimals belong to the field and not to the value: 10
    // becomes 10.00 in pDevol_UA02 but 10.0000 in qBCProd_Q10, and the 12 of the interstate rate
    // stays 12.00 while the 17 of the destination rate becomes 17.0000. The last line is expected
    // at 0.00 although the update above sets no amount for it.
    const std::vector<std::string> sempre = {
        "pDevol_UA02=10.00", "vIPIDevol_UA04=1.50", "qBCProd_Q10=10.0000", "vAliqProd_Q11=0.1500",
        "nRECOPI_LB01=20261201123456789012", "vBCUFDest_NA03=100.00", "pICMSUFDest_NA07=17.0000",
        "pICMSInter_NA09=12.00", "pICMSInterPart_NA11=100.0000", "vICMSUFDest_NA15=5.00", "vICMSUFRemet_NA17=0.00"};
    // Each case lists the lines its layout must write and the other layout's names for the same
    // data, which must not appear. For example, product code 210203001 goes under LA02 on 4.00 and
    // under L102 on 2.00.
    const struct {
        const char* versao;
        std::vector<std::string> escritos;
        std::vector<std::string> ausentes;
    } casos[] = {
        {"4.00",
         {"cProdANP_LA02=210203001", "descANP_LA03=GLP", "pBio_LA17=12.0000", "UFCons_LA06=MS", "xPED_I60=OC-1",
          "cUF_BA04=35", "nNF_BA09=123"},
         {"cProdANP_L102=210203001", "UFCons_L120=MS", "xPED_I30=OC-1", "cUF_B15=35", "nNF_B20=123"}},
        {"2.00",
         {"cProdANP_L102=210203001", "UFCons_L120=MS", "xPED_I30=OC-1", "cUF_B15=35", "nNF_B20=123"},
         {"cProdANP_LA02=210203001", "UFCons_LA06=MS", "xPED_I60=OC-1", "cUF_BA04=35", "nNF_BA09=123"}},
    };
    for (const auto& caso : casos) {
        SCOPED_TRACE(caso.versao);
        // The version belongs to the company and not to the note, so the company is looked up from
        // the note. The update comes before the NoConsole call of its pass, so the text of that
        // pass is written under the version being tested.
        db->Execute("UPDATE TALVO_NFE.PARAMETROS SET VERSAO_XML = :VERSAO WHERE CODIGO_EMPRESA = "
                    "(SELECT CODIGO_EMPRESA FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 30001)",
                    {{"VERSAO", caso.versao}});
        NoConsole([&](TF_eDoc& f) {
            const auto linhas = TX2(f, 30001);
            // The common fields are looked for inside item 1 only. The layout's own fields are
            // looked for in the whole text, because the referenced note's cUF and nNF stand
            // outside the item.
            const auto item = Trecho(linhas, "nItem_H02=1", "SALVARITEM");
            for (const auto& linha : sempre)
                EXPECT_TRUE(Contem(item, linha)) << linha;
            for (const auto& linha : caso.escritos)
                EXPECT_TRUE(Contem(linhas, linha)) << linha;
            for (const auto& linha : caso.ausentes)
                EXPECT_FALSE(Contem(linhas, linha)) << linha;
        });
    }
}

// The settlement note of a cattle purchase ('FE') is the entry note the settlement holds: the
// farmer who sold the cattle is its recipient.
TEST_F(EDocTX2GruposTest, ASettlementNoteOfACattlePurchaseGetsItsText)
{
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 84014);
        // The note's number appears twice in different forms: plain as 4014 in nNF_B08, and padded
        // to 000004014 inside the access key.
        EXPECT_TRUE(Contem(linhas, "ID_A03=NFe50261212345678000195550010000040141000840141"));
        EXPECT_TRUE(Contem(linhas, "tpNF_B11=0"));
        EXPECT_TRUE(Contem(linhas, "nNF_B08=4014"));
        EXPECT_TRUE(Contem(linhas, "CPF_E03=11144477735"));
        // The issue date has no time of day, so midnight is expected. The offset is read from the
        // session because this test doesn't set one.
        EXPECT_TRUE(Contem(linhas, "dhEmi_B09=2026-12-14T00:00:00" + db.Session().TimeZone()));
    });
}

// An entry note's text is mailed to its supplier, the note's recipient.
TEST_F(EDocTX2GruposTest, AnEntryNoteIsMailedToItsSupplier)
{
    // The entry note is reached from note 84014 by its sequence number, and its supplier is tied
    // to entity 990084. Without this link the address inserted next would belong to nobody on the
    // note.
    db->Execute("UPDATE TALVO_MAT.FORNECEDOR SET ID_ENTIDADE = 990084 WHERE CODIGO_FORNECEDOR = "
                "(SELECT NE.CODIGO_FORNECEDOR FROM TALVO_MAT.NOTA_ENTRADA NE JOIN TALVO_NFE.NOTA_FISCAL NF "
                "ON NF.SEQUENCIAL_NOTA = NE.SEQUENCIAL_NOTA_ENTRADA WHERE NF.ID_NOTA_FISCAL = 84014)");
    db->Execute("INSERT INTO TALVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                "VALUES (990084, 990084, 'FA', 'pecuarista@fazenda.example')");
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 84014);
        EXPECT_TRUE(Contem(linhas, "EmailDestinatario=pecuarista@fazenda.example"));
        // The subject uses the plain note number, the same 4014 that nNF_B08 carries.
        EXPECT_TRUE(Contem(linhas, "Assunto=NOTA FISCAL ELETRÔNICA : 4014"));
    });
}

// Dates and times carry the session's zone; a note not yet out states no exit time.
TEST_F(EDocTX2GruposTest, TheNotesTimesCarryTheSessionsZoneAndAMissingOneIsNotWritten)
{
    // Sets a fixed offset before the text is written, so the expected time can be spelled out
    // whole instead of being built from the session.
    db.Session().SetTimeZone("-04:00");
    // Gives the issue date a time of day, so a text that cut it to midnight would fail, and clears
    // the exit date explicitly so that the second check doesn't depend on what the row held
    // before.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_EMISSAO = TO_DATE('01/12/2026 14:35:10', 'DD/MM/YYYY HH24:MI:SS'), "
                "DATA_SAIDA = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 30001);
        EXPECT_TRUE(Contem(linhas, "dhEmi_B09=2026-12-01T14:35:10-04:00"));
        // Looks for the identifier alone, since a line with any value, or with nothing after the
        // equals sign, would be wrong here.
        EXPECT_TRUE(std::none_of(linhas.begin(), linhas.end(),
                                 [](const std::string& l) { return l.rfind("dhSaiEnt_B10=", 0) == 0; }));
    });
}

// The header's rules on note 30001 (a sale from Mato Grosso do Sul to a contributor in São Paulo):
// each case changes the rows it names and finds the lines it expects, and not those it must not.
struct RegraCabecalho {
    // Identifies the case in failure messages and in the printed parameter.
    const char* nome;
    // SQL statements run in the order listed, each by itself. The document model case depends on
    // that: it inserts the model row first and then points the note to it.
    std::vector<std::string> alteracoes;
    // Whole lines that must be in the text, in any order and at any place.
    std::vector<std::string> presentes;
    // Whole lines that must not be in the text. Most name the value the rule replaces, such as
    // indFinal_B25a=0 for a final consumer.
    std::vector<std::string> ausentes;
};

// GoogleTest finds this overload by the argument's type, so it has to stay in the same namespace
// as the struct. Without it a failing case would be printed as raw bytes.
void PrintTo(const RegraCabecalho& regra, std::ostream* os) { *os << regra.nome; }

// Totals suppressed by a rule are expected as a bare 0, while kept ones have decimals: vBC_W03=0
// against vBC_W03=1000.00. The Simples credit is 12.00 percent of that 1000.00 base, hence 120.00.
// The trailer plate 'xyz-9876' has to come out as XYZ9876. Its state is MS, like the vehicle's,
// when no fleet row is added, and PR once a fleet row with that plate says so; the vehicle keeps
// MS in both cases. A new rule needs only another entry here.
const RegraCabecalho kRegrasCabecalho[] = {
    {"Simples Nacional emitter: no ICMS totals, the CSOSN and its credit",
     {"UPDATE TALVO_NFE.PARAMETROS SET REGIME_TRIBUTARIO = 1 WHERE CODIGO_EMPRESA = 1",
      "UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET SITUACAO_TRIBUTARIA_ICMS = '101' WHERE ID_ITEM_SAIDA_PRODUTO = 30001"},
     {"CRT_C21=1", "vBC_W03=0", "vICMS_W04=0", "CSOSN_N12a=101", "pCredSN_N29=12.00", "vCredICMSSN_N30=120.00"},
     {"CST_N12=00"}},
    {"Simples Nacional emitter with a CST 900 item keeps its ICMS totals",
     {"UPDATE TALVO_NFE.PARAMETROS SET REGIME_TRIBUTARIO = 1 WHERE CODIGO_EMPRESA = 1",
      "INSERT INTO TALVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, ORIGEM, CST_ICMS) VALUES (30001, 30001, 'F', '900')"},
     {"vBC_W03=1000.00", "vICMS_W04=120.00"},
     {"vBC_W03=0"}},
    {"a monophasic item: no ICMS totals, the monophasic ones at zero",
     {"INSERT INTO TALVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, ORIGEM, CST_ICMS) VALUES (30001, 30001, 'F', '002')"},
     {"vBC_W03=0", "vICMS_W04=0", "qBCMono_W06b1=0.0000", "vICMSMono_W06c=0.00"},
     {}},
    {"a final consumer",
     {"UPDATE TALVO_FIN.CLIENTE SET CONSUMIDOR_FINAL = 1 WHERE CODIGO_CLIENTE = 3001"},
     {"indFinal_B25a=1"},
     {"indFinal_B25a=0"}},
    {"an exempt recipient: indicator 2, no registration, final",
     {"UPDATE TALVO_FIN.CLIENTE SET INSCRICAO_ESTADUAL = 'ISENTO' WHERE CODIGO_CLIENTE = 3001"},
     {"indIEDest_E16a=2", "indFinal_B25a=1"},
     {"IE_E17=ISENTO"}},
    {"a SUFRAMA code of blanks writes no line",
     {"UPDATE TALVO_FIN.CLIENTE SET SUFRAMA = '   ' WHERE CODIGO_CLIENTE = 3001"},
     {},
     {"ISUF_E18="}},
    {"a recipient in the emitter's state: the vehicle and the trailer",
     {"UPDATE TALVO_FIN.CLIENTE SET UF = 'MS' WHERE CODIGO_CLIENTE = 3001",
      "UPDATE TALVO_VEN.ROMANEIO SET PLACA_CARRETA = 'xyz-9876' WHERE SEQUENCIAL_ROMANEIO = 3001"},
     {"idDest_B11a=1", "placa_X19=ABC1234", "UF_X20=MS", "placa_X23=XYZ9876", "UF_X24=MS"},
     {}},
    {"a foreign carrier with a document abroad: no CNPJ, its name and address",
     {"UPDATE TALVO_VEN.TRANSPORTADORA SET UF = 'EX', CIDADE = 'Asunción' WHERE SEQUENCIAL_TRANSPORTADORA = 9"},
     {"xNome_X06=Transportes Rápidos", "xMun_X09=Asunción", "UF_X10=EX"},
     {"CNPJ_X04=22333444000190"}},
    {"a foreign carrier without any document keeps its name",
     {"UPDATE TALVO_VEN.TRANSPORTADORA SET CGC = NULL, UF = 'EX' WHERE SEQUENCIAL_TRANSPORTADORA = 9"},
     {"xNome_X06=Transportes Rápidos", "xEnder_X08=Rod. BR-163", "UF_X10=EX"},
     {}},
    {"a trailer of the fleet register: its own plate state",
     {"UPDATE TALVO_FIN.CLIENTE SET UF = 'MS' WHERE CODIGO_CLIENTE = 3001",
      "UPDATE TALVO_VEN.ROMANEIO SET PLACA_CARRETA = 'xyz-9876' WHERE SEQUENCIAL_ROMANEIO = 3001",
      "INSERT INTO TALVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA, UF_PLACA) "
      "VALUES (990001, 'Carreta frigorífica', 'XYZ9876', 'PR')"},
     {"placa_X23=XYZ9876", "UF_X24=PR", "UF_X20=MS"},
     {}},
    {"ICMS withheld on the freight: the retained group",
     {"UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = 100, ALIQUOTA_FRETE = 12, VALOR_ICMS_FRETE = 12 "
      "WHERE SEQUENCIAL_NOTA_SAIDA = 30001"},
     {"vServ_X12=100.00", "vBCRet_X13=100.00", "pICMSRet_X14=12.0000", "vICMSRet_X15=12.00", "CFOP_X16=5352",
      "cMunFG_X17=5002704"},
     {}},
    {"the note's own document model",
     {"INSERT INTO TALVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) "
      "VALUES (30990, '65', 'Nota Fiscal de Consumidor Eletrônica')",
      "UPDATE TALVO_NFE.NOTA_FISCAL SET ID_MODELO_DOCUMENTO_EFD = 30990 WHERE ID_NOTA_FISCAL = 30001"},
     {"mod_B06=65"},
     {"mod_B06=55"}},
    {"a note in contingency states since when and why",
     {"BEGIN TALVO_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(30001, 5, 'Falha de comunicação com a SEFAZ autorizadora'); END;"},
     {"tpEmis_B22=5", "xJust_B29=Falha de comunicação com a SEFAZ autorizadora"},
     {"tpEmis_B22=1"}},
};

// Joins the helpers of the fixture above with GoogleTest's parameter access, so that one test body
// serves the whole table.
class EDocTX2RegrasTest : public EDocTX2GruposTest, public ::testing::WithParamInterface<RegraCabecalho> {};

TEST_P(EDocTX2RegrasTest, TheHeaderRulesFollowTheEmitterRecipientAndFreight)
{
    const auto& c = GetParam();
    SCOPED_TRACE(c.nome);
    // The changes are made before NoConsole hands over the TF_eDoc, so its text is written from
    // the changed rows.
    for (const auto& a : c.alteracoes)
        db->Execute(a);
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 30001);
        for (const auto& l : c.presentes)
            EXPECT_TRUE(Contem(linhas, l)) << l;
        for (const auto& l : c.ausentes)
            EXPECT_FALSE(Contem(linhas, l)) << l;
        // Checked for every case, not only the contingency one: a contingency time must be present
        // exactly when the emission type is 5. Its value isn't known to the test, so only the
        // identifier is compared.
        const bool contingencia = Contem(linhas, "tpEmis_B22=5");
        EXPECT_EQ(std::any_of(linhas.begin(), linhas.end(),
                              [](const std::string& l) { return l.rfind("dhCont_B28=", 0) == 0; }),
                  contingencia);
    });
}

// Makes one test per entry of the table. No name generator is given, so the tests are numbered by
// position and inserting an entry in the middle renumbers those after it; the readable name comes
// from PrintTo and the trace.
INSTANTIATE_TEST_SUITE_P(Cabecalho, EDocTX2RegrasTest, ::testing::ValuesIn(kRegrasCabecalho));

// A recipient in the emitter's state but another city: the vehicle goes only while the company
// sends the transport of such operations; each text reads the switch as it stands then.
TEST_F(EDocTX2GruposTest, TheVehicleFollowsTheSalesSwitchAsItStandsWhenTheTextIsWritten)
{
    // Moves the recipient into the emitter's state but leaves it in a different city, the one
    // situation the switch is about.
    db->Execute("UPDATE TALVO_FIN.CLIENTE SET UF = 'MS', CIDADE = 'Dourados' WHERE CODIGO_CLIENTE = 3001");
    NoConsole([&](TF_eDoc& f) {
        EXPECT_TRUE(Contem(TX2(f, 30001), "placa_X19=ABC1234"));
        // Changed while the same TF_eDoc is in use. A switch value kept from the first text would
        // still write the plate and fail the next check.
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET NAO_ENVIAR_TRANSP_OP_INTERMUN = 1 WHERE CODIGO_EMPRESA = 1");
        const auto linhas = TX2(f, 30001);
        EXPECT_FALSE(Contem(linhas, "placa_X19=ABC1234"));
        // The destination indicator stays at 1, so the switch removes the transport and leaves the
        // classification of the operation alone.
        EXPECT_TRUE(Contem(linhas, "idDest_B11a=1"));
    });
}

TEST_F(EDocTX2GruposTest, ItemGroupsNestInsideTheItemInOrder)
{
    // Declaration 1 is filled in completely and gives the only DI group expected in the text.
    db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA_DI (ID_ITEM_NOTA_DI, ID_ITEM_NOTA, NUMERO_DI, DATA_DI, "
                "LOCAL_DESEMBARACO, UF_DESEMBARACO, VIA_TRANSPORTE, VALOR_AFRMM, TIPO_INTERMEDIO) VALUES "
                "(1, 30001, '2612345678', TO_DATE('02/11/2026', 'DD/MM/YYYY'), 'Santos', 'SP', 1, 12.5, 1)");
    // Declaration 2 has nothing but a number. Neither it nor its addition 'OUTRA-DI' is in the
    // expected lines.
    db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA_DI (ID_ITEM_NOTA_DI, ID_ITEM_NOTA, NUMERO_DI) VALUES (2, 30001, '99')");
    // Inserted with sequence 2 before the row with sequence 1, while the text must list 1 first.
    // Its drawback is null, and no line is expected for it.
    db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA_DI_ADICAO (ID_ITEM_NOTA_DI_ADICAO, ID_ITEM_NOTA_DI, NUMERO_ADICAO, "
                "SEQUENCIAL_ADICAO, CODIGO_FABRICANTE, NUMERO_DRAWBACK) VALUES (1, 1, 1, 2, 'FAB-2', NULL)");
    // Only this addition has a discount, so vDescDI_I29=3.00 belongs to the first ADI group and
    // the second has no such line.
    db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA_DI_ADICAO (ID_ITEM_NOTA_DI_ADICAO, ID_ITEM_NOTA_DI, NUMERO_ADICAO, "
                "SEQUENCIAL_ADICAO, CODIGO_FABRICANTE, VALOR_DESCONTO) VALUES (2, 1, 1, 1, 'FAB-1', 3)");
    db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA_DI_ADICAO (ID_ITEM_NOTA_DI_ADICAO, ID_ITEM_NOTA_DI, NUMERO_ADICAO, "
                "SEQUENCIAL_ADICAO, CODIGO_FABRICANTE) VALUES (3, 2, 9, 9, 'OUTRA-DI')");
    db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA_CREDITO_PRESUMIDO (ID_ITEM_NOTA, CODIGO_CREDITO_PRESUMIDO, "
                "PERCENTUAL_CREDITO_PRESUMIDO, VALOR_CREDITO_PRESUMIDO) VALUES (30001, 'MS800001', 1.5, 15)");
    // A credit of zero for the second item, to show that such a row opens no group even when the
    // technical note is in force.
    db->Execute("INSERT INTO TALVO_NFE.ITEM_NOTA_CREDITO_PRESUMIDO (ID_ITEM_NOTA, CODIGO_CREDITO_PRESUMIDO, "
                "PERCENTUAL_CREDITO_PRESUMIDO, VALOR_CREDITO_PRESUMIDO) VALUES (30002, 'MS800001', 1.5, 0)");
    // The CASE has no ELSE, so states other than MS and SP end up with a null code. The two set
    // here are what the origin groups must show: 50 and 35.
    db->Execute("UPDATE TALVO_MAT.ESTADO SET CODIGO_ORGAO_SEFAZ = CASE UF WHEN 'MS' THEN 50 WHEN 'SP' THEN 35 END");
    // A null export indicator has to be written as indImport_LA19=0, and 60 percent as 60.0000.
    db->Execute("INSERT INTO TALVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, CODIGO_PRODUTO, "
                "INDICADOR_EXPORTACAO, UF_ORIGEM_PRODUTOR, PERCENTUAL_ORIGEM_UF) VALUES (1, 300, NULL, 'MS', 60)");
    db->Execute("INSERT INTO TALVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, CODIGO_PRODUTO, "
                "INDICADOR_EXPORTACAO, UF_ORIGEM_PRODUTOR, PERCENTUAL_ORIGEM_UF) VALUES (2, 300, 1, 'SP', 40)");
    // The drawback here is on the order and product, not on the note's item, and still has to
    // reach the item as a detExport group.
    db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_EXPORTACAO (ID_ITEM_PEDIDO_EXPORTACAO, SEQUENCIAL_PEDIDO, "
                "CODIGO_PRODUTO, QUANTIDADE_EXPORTADA, NUMERO_DRAWNBACK) VALUES (1, 30001, 300, 20, '20269999')");
    NoConsole([&](TF_eDoc& f) {
        // The expected stretch is kept in two halves because the presumed credit group goes
        // between them: declarations first, then the credit, then export detail and fuel origins.
        const std::vector<std::string> comuns = {
            "INCLUIRPARTE=DI", "nDI_I19=2612345678", "dDI_I20=2026-11-02", "xLocDesemb_I21=Santos", "UFDesemb_I22=SP",
            "tpViaTransp_I23a=1", "vAFRMM_I23b=12.50", "tpIntermedio_I23c=1",
            "INCLUIRPARTE=ADI", "nAdicao_I26=1", "nSeqAdic_I27=1", "cFabricante_I28=FAB-1", "vDescDI_I29=3.00",
            "SALVARPARTE=ADI",
            "INCLUIRPARTE=ADI", "nAdicao_I26=1", "nSeqAdic_I27=2", "cFabricante_I28=FAB-2", "SALVARPARTE=ADI",
            "SALVARPARTE=DI"};
        const std::vector<std::string> resto = {
            "INCLUIRPARTE=detExport", "nDraw_I51=20269999", "SALVARPARTE=detExport",
            "INCLUIRPARTE=LA18", "indImport_LA19=0", "cUFOrig_LA20=50", "pOrig_LA21=60.0000", "SALVARPARTE=LA18",
            "INCLUIRPARTE=LA18", "indImport_LA19=1", "cUFOrig_LA20=35", "pOrig_LA21=40.0000", "SALVARPARTE=LA18"};
        // The presumed credit waits for its technical note.
        auto esperado = comuns;
        // With no start day recorded for the credit's note, the two halves must follow each other
        // directly.
        esperado.insert(esperado.end(), resto.begin(), resto.end());
        // The stretch starts after the total tax line of 212.50, which the first item holds, and
        // ends where that item is saved, so the groups are proved to lie inside the item.
        EXPECT_EQ(Trecho(TX2(f, 30001), "vTotTrib_M02=212.50", "SALVARITEM"), esperado);
        // Yesterday by the database's clock, so the note is in force whatever day the test is run.
        Vigencia("2019.001", "1.62", "TRUNC(SYSDATE) - 1");
        const auto linhas = TX2(f, 30001);
        esperado = comuns;
        // A rate of 1.5 is written with four decimals and a value of 15 with two, and the group
        // lands before the export detail.
        for (const char* l : {"INCLUIRPARTE=I05G", "cCredPresumido_I05h=MS800001", "pCredPresumido_I05i=1.5000",
                              "vCredPresumido_I05j=15.00", "SALVARPARTE=I05G"})
            esperado.push_back(l);
        esperado.insert(esperado.end(), resto.begin(), resto.end());
        EXPECT_EQ(Trecho(linhas, "vTotTrib_M02=212.50", "SALVARITEM"), esperado);
        // The second item: no declaration, a zero credit; the order's drawback and the fuel origins.
        const auto segundo = Trecho(linhas, "nItem_H02=2", "SALVARITEM");
        EXPECT_FALSE(Contem(segundo, "INCLUIRPARTE=DI"));
        EXPECT_FALSE(Contem(segundo, "INCLUIRPARTE=I05G"));
        // Both origin rows of product 300 must show up in this item as well, even though its
        // declaration and credit groups are absent.
        EXPECT_EQ(std::count(segundo.begin(), segundo.end(), "INCLUIRPARTE=LA18"), 2);
    });
}

// Each item names the customer's number of the order item it bills: the one whose lots it took,
// else the order's item of its product.
TEST_F(EDocTX2GruposTest, AnItemNamesTheCustomersNumberOfTheOrderItemItBills)
{
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET PEDIDO_CLIENTE = 'OC-7788' WHERE SEQUENCIAL_PEDIDO = 30001");
    // Both order items get the product of note item 30001, so the product alone doesn't tell them
    // apart. The second number has text around it, 'item 20', of which only the digits 20 may
    // reach the note.
    for (const auto& [item, numero] : {std::pair{901, "10"}, std::pair{902, "item 20"}})
        db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
                    "CODIGO_ITEM_PEDIDO_CLIENTE) SELECT 30001, :ITEM, SEQUENCIAL_PRODUTO, :NUMERO "
                    "FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO = 30001",
                    {{"ITEM", item}, {"NUMERO", numero}});
    // Ties note item 30002 to order item 902 through its lot. Note item 30001 gets no such row and
    // has to be matched by product.
    db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, ID_ITEM_SAIDA_PRODUTO, "
                "SEQUENCIAL_ITEM_PEDIDO) VALUES (990001, 30001, 30002, 902)");
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 30001);
        const auto primeiro = Trecho(linhas, "nItem_H02=1", "SALVARITEM");
        const auto segundo = Trecho(linhas, "nItem_H02=2", "SALVARITEM");
        EXPECT_TRUE(Contem(primeiro, "xPED_I60=OC-7788"));
        // Without a lot both 901 and 902 match by product, and the first of them, numbered 10,
        // must be taken.
        EXPECT_TRUE(Contem(primeiro, "nItemPed_I61=10"));
        // The lot decides here, giving 902 and its number 20 instead of the 10 a product match
        // would give.
        EXPECT_TRUE(Contem(segundo, "nItemPed_I61=20"));
    });
}

// The export item's container is the one of the order item it was billed from: the order item's
// billing product, else its product.
TEST_F(EDocTX2GruposTest, TheItemsContainerIsTheOneOfTheOrderItemsBillingProduct)
{
    // Gives product 300 a known sequence number, because order items refer to products by sequence
    // while containers refer to them by code.
    db->Execute("UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_PRODUTO = 9300 WHERE CODIGO_PRODUTO = 300");
    db->Execute("INSERT INTO TALVO_VEN.PRODUTO (CODIGO_PRODUTO, SEQUENCIAL_PRODUTO, DESCRICAO_FATURAMENTO, "
                "CODIGO_UNIDADE_MEDIDA, ID_CLASSIFICACAO_FISCAL) VALUES (301, 9301, 'Picanha exportação', 'KG', 1)");
    // The container of billing product 301. Its registration ends in 301, so it can't be mistaken
    // for the one ending in 001 that is expected for product 300.
    db->Execute("INSERT INTO TALVO_VEN.CONTAINER_PRODUTO (ID_CONTAINER_PRODUTO, SEQUENCIAL_PEDIDO, CODIGO_PRODUTO, "
                "DRAWBACK, NUMERO_RE) VALUES (3002, 30002, 301, '20260000301', '261234567301')");
    // The order item is of product 9300 but billed as 9301, so the two ways of finding the
    // container lead to different registrations.
    db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO (SEQUENCIAL_PEDIDO, SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PRODUTO, "
                "SEQUENCIAL_PRODUTO_FATURAMENTO) VALUES (30002, 1, 9300, 9301)");
    db->Execute("INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, ID_ITEM_SAIDA_PRODUTO, "
                "SEQUENCIAL_ITEM_PEDIDO) VALUES (990002, 30002, 30003, 1)");
    // With 9301 the container of product 301 is expected. With NULL the order item falls back to
    // its own product 9300, code 300, and so to the registration ending in 001.
    const std::pair<const char*, const char*> casos[] = {{"9301", "261234567301"}, {"NULL", "261234567001"}};
    for (const auto& [faturamento, registro] : casos) {
        // The value is spliced into the statement because the second case needs the SQL keyword
        // NULL and not a string.
        db->Execute(std::string("UPDATE TALVO_VEN.ITEM_PEDIDO SET SEQUENCIAL_PRODUTO_FATURAMENTO = ") + faturamento +
                    " WHERE SEQUENCIAL_PEDIDO = 30002");
        NoConsole([&](TF_eDoc& f) {
            std::vector<std::string> linhas;
            // Calls the item's export step directly, so the lines hold nothing from the rest of
            // the note.
            f.GerarCamposExportacaoItem(linhas, 30003);
            EXPECT_TRUE(Contem(linhas, std::string("nRE_I53=") + registro)) << faturamento << ::testing::PrintToString(linhas);
            // Exactly one registration may be written: finding the right one isn't enough if the
            // other container's line comes with it.
            EXPECT_EQ(std::count_if(linhas.begin(), linhas.end(), [](const std::string& l) { return l.rfind("nRE_I53=", 0) == 0; }),
                      1) << faturamento;
        });
    }
}

// A service item reaches its fuel product through its service-item row.
TEST_F(EDocTX2GruposTest, AServiceItemsFuelOriginsComeFromItsServiceItemRow)
{
    db->Execute("UPDATE TALVO_MAT.ESTADO SET CODIGO_ORGAO_SEFAZ = 50 WHERE UF = 'MS'");
    db->Execute("INSERT INTO TALVO_VEN.PRODUTO_ORIGEM_COMBUSTIVEL (ID_PRODUTO_ORIGEM_COMBUSTIVEL, CODIGO_PRODUTO, "
                "INDICADOR_EXPORTACAO, UF_ORIGEM_PRODUTOR, PERCENTUAL_ORIGEM_UF) VALUES (1, 300, 0, 'MS', 100)");
    // The only link between item 990010 and product 300. This test adds no product item for it, so
    // the origins must be found through this row.
    db->Execute("INSERT INTO TALVO_MAT.ITEM_NOTA_SERVICO (SEQUENCIAL_ITEM_NOTA_SERVICO, ID_ITEM_NOTA, CODIGO_PRODUTO) "
                "VALUES (990010, 990010, 300)");
    NoConsole([&](TF_eDoc& f) {
        std::vector<std::string> linhas;
        // Asked for directly by item id, which spares the test a whole service note.
        f.GerarOrigemCombustivel(linhas, 990010);
        // Compares everything that was written, so one origin row must give one group and nothing
        // else.
        EXPECT_EQ(linhas, (std::vector<std::string>{"INCLUIRPARTE=LA18", "indImport_LA19=0", "cUFOrig_LA20=50",
                                                    "pOrig_LA21=100.0000", "SALVARPARTE=LA18"}));
    });
}

// An item sold for indirect export names, per registration, the export record, the key of the
// exporter's note and the quantity, inside its export detail with the drawback; other categories none.
TEST_F(EDocTX2GruposTest, IndirectExportRegistrationsOfAnExportCategoryNestInTheExportDetail)
{
    // Two columns matter for the export groups: the operation 'EXP' and the indirect export flag.
    // The last part of this test changes the first and keeps the second.
    db->Execute("INSERT INTO TALVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, SUB_OPERACAO, "
                "VENDA_EXPORTACAO_INDIRETA) VALUES (9801, 'Venda p/ exportação indireta', 'EXP', 1)");
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET SEQUENCIAL_CATEGORIA_PEDIDO = 9801 WHERE SEQUENCIAL_PEDIDO = 30001");
    // Two registrations of the same item. The first number has 15 digits and is expected cut to
    // its first 12, 261234567890; the shorter 26999 stays as it is. The second row has no
    // drawback, yet its group is expected under 20269999 too.
    for (const char* linha : {"(1, 30001, '261234567890123', 30002, 12.5, '20269999')",
                              "(2, 30001, '26999', 30003, 7.5, NULL)"})
        db->Execute(std::string("INSERT INTO TALVO_MAT.ITEM_NOTA_EXPORTACAO (ID_ITEM_NOTA_EXPORTACAO, ID_ITEM_NOTA, "
                                "NUMERO_RE, ID_NOTA_FISCAL_REFERENCIA, QUANTIDADE_EXPORTADA, NUMERO_DRAWNBACK) VALUES ") +
                    linha);
    // Reads the key of the referenced note from the database instead of repeating it here. If the
    // note doesn't exist, at(0) throws and the test fails there.
    const auto chave = [this](int nota) {
        return db->Execute("SELECT CHAVE_ACESSO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :N", {{"N", nota}})
            .rows.at(0)[0].AsString();
    };
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 30001);
        const auto primeiro = Trecho(linhas, "vTotTrib_M02=212.50", "SALVARITEM");
        const std::vector<std::string> esperado = {
            "INCLUIRPARTE=detExport", "nDraw_I51=20269999", "INCLUIRPARTE=ExportInd", "nRE_I53=261234567890",
            "chNFe_I54=" + chave(30002), "qExport_I55=12.5000", "SALVARPARTE=ExportInd", "SALVARPARTE=detExport",
            "INCLUIRPARTE=detExport", "nDraw_I51=20269999", "INCLUIRPARTE=ExportInd", "nRE_I53=26999",
            "chNFe_I54=" + chave(30003), "qExport_I55=7.5000", "SALVARPARTE=ExportInd", "SALVARPARTE=detExport"};
        // Compares only as many lines as are expected, because other groups of the item may
        // follow. Taking the smaller size keeps the range inside the stretch when the text is
        // shorter than expected, and the comparison then fails in the normal way.
        EXPECT_EQ(std::vector<std::string>(primeiro.begin(), primeiro.begin() + std::min(primeiro.size(), esperado.size())),
                  esperado);
        EXPECT_FALSE(Contem(Trecho(linhas, "nItem_H02=2", "SALVARITEM"), "INCLUIRPARTE=ExportInd"));
    });
    // The indirect export flag is still 1, so this shows that the flag has no effect outside an
    // export operation.
    db->Execute("UPDATE TALVO_VEN.CATEGORIA_PEDIDO SET SUB_OPERACAO = 'VEN' WHERE SEQUENCIAL_CATEGORIA_PEDIDO = 9801");
    NoConsole([&](TF_eDoc& f) { EXPECT_FALSE(Contem(TX2(f, 30001), "INCLUIRPARTE=ExportInd")); });
}

TEST_F(EDocTX2GruposTest, ExportPlaceAndTheBranchObservationFollowTheBilling)
{
    // The blanks around the text must be gone in the note: the line expected below is "Filial
    // Dourados".
    db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBS_CONT = '  Filial Dourados  ' WHERE SEQUENCIAL_PEDIDO = 30002");
    NoConsole([&](TF_eDoc& f) {
        const auto semOrigem = TX2(f, 30002);
        // As the note stands, the state of exit is written but the branch observation isn't; only
        // after the origin is set to 'F' may the observation appear.
        EXPECT_TRUE(Contem(semOrigem, "UFSaidaPais_ZA02=SP"));
        EXPECT_FALSE(Contem(semOrigem, "xCampo_Z05=Filial"));
        db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET ORIGEM = 'F' WHERE ID_NOTA_FISCAL = 30002");
        // The full stretch up to the first item also fixes the order: the export place comes
        // before the observation.
        EXPECT_EQ(Trecho(TX2(f, 30002), "FONE_ZD06=6733334444", "INCLUIRITEM"),
                  (std::vector<std::string>{"UFSaidaPais_ZA02=SP", "xLocExporta_ZA03=Porto de Santos",
                                            "xCampo_Z05=Filial", "xTexto_Z06=Filial Dourados"}));
        // An observation of blanks counts as none. The origin is still 'F', so the blank text is
        // the only reason for the missing field.
        db->Execute("UPDATE TALVO_VEN.PEDIDO SET OBS_CONT = '   ' WHERE SEQUENCIAL_PEDIDO = 30002");
        EXPECT_FALSE(Contem(TX2(f, 30002), "xCampo_Z05=Filial"));
    });
}

TEST_F(EDocTX2GruposTest, TheIntermediaryIsSentOnlyOnceItsTechnicalNoteIsInForce)
{
    db->Execute("INSERT INTO TALVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR, "
                "IDENTIFICACAO_PERFIL) VALUES (3901, 'Venda por plataforma', '44555666000177', 'LOJA-7')");
    // The category is set on the outgoing note itself, whose intermediary's CNPJ and profile are
    // what the text must name.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 3901 WHERE ID_NOTA_FISCAL = 30001");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET UTILIZA_INTERMEDIADOR = 1 WHERE ID_NOTA_FISCAL = 30001");
    NoConsole([&](TF_eDoc& f) {
        // With no start day recorded for the technical note, the text must hold neither the
        // indicator, whatever its value, nor the YB group, although the rows for them are
        // complete.
        const auto antes = TX2(f, 30001);
        EXPECT_TRUE(std::none_of(antes.begin(), antes.end(),
                                 [](const std::string& l) { return l.rfind("indIntermed", 0) == 0; }));
        EXPECT_FALSE(Contem(antes, "INCLUIRPARTE=YB"));
        // Both versions are needed: the header's indicator follows 1.10 and the payments follow
        // 1.00.
        for (const char* versao : {"1.00", "1.10"})
            Vigencia("2020.006", versao, "TO_DATE('01/04/2021', 'DD/MM/YYYY')");
        const auto depois = TX2(f, 30001);
        EXPECT_TRUE(Contem(depois, "indIntermed_b25c=1"));
        // Starting right after the payment group is saved proves that the intermediary group comes
        // directly behind it.
        EXPECT_EQ(Trecho(depois, "SALVARPARTE=YA", "SALVARPARTE=YB"),
                  (std::vector<std::string>{"INCLUIRPARTE=YB", "CNPJ_YB02=44555666000177", "idCadIntTran_YB03=LOJA-7"}));
        // The same CNPJ must also stand inside the payment group, not only in the intermediary's
        // own.
        EXPECT_TRUE(Contem(Trecho(depois, "INCLUIRPARTE=YA", "SALVARPARTE=YA"), "CNPJ_YA05=44555666000177"));
    });
}

// The payments read the intermediary's start day for the note's own model.
TEST_F(EDocTX2GruposTest, ThePaymentsReadTheIntermediarysStartDayForTheNotesModel)
{
    db->Execute("INSERT INTO TALVO_VEN.CATEGORIA_PEDIDO (SEQUENCIAL_CATEGORIA_PEDIDO, DESCRICAO, CNPJ_INTERMEDIADOR, "
                "IDENTIFICACAO_PERFIL) VALUES (3901, 'Venda por plataforma', '44555666000177', 'LOJA-7')");
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET SEQUENCIAL_CATEGORIA_PEDIDO = 3901 WHERE ID_NOTA_FISCAL = 30001");
    db->Execute("INSERT INTO TALVO_FIS.MODELO_DOCUMENTO_EFD (ID_MODELO_DOCUMENTO_EFD, CODIGO, DESCRICAO) "
                "VALUES (3965, '65', 'Nota Fiscal de Consumidor Eletrônica')");
    // The note both uses an intermediary and is of model 65, so the start day to apply is the one
    // recorded for 65.
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET UTILIZA_INTERMEDIADOR = 1, ID_MODELO_DOCUMENTO_EFD = 3965 "
                "WHERE ID_NOTA_FISCAL = 30001");
    // The header's note is in force; the payments' one only for model 65.
    Vigencia("2020.006", "1.10", "TO_DATE('01/04/2021', 'DD/MM/YYYY')");
    // Model 65 is already in force and model 55 starts only in 30 days, so a lookup made for the
    // wrong model would leave out the YB group.
    for (const auto& [modelo, quando] : {std::pair{"65", "TO_DATE('01/04/2021', 'DD/MM/YYYY')"},
                                         std::pair{"55", "TRUNC(SYSDATE) + 30"}})
        db->Execute(std::string("INSERT INTO TALVO_NFE.VIGENCIA_NOTA_TECNICA (CODIGO_NOTA, VERSAO, MODELO, DATA_VIGENCIA) "
                                "VALUES ('2020.006', '1.00', :MODELO, ") + quando + ")",
                    {{"MODELO", modelo}});
    NoConsole([&](TF_eDoc& f) {
        const auto linhas = TX2(f, 30001);
        // Comes from version 1.10, which was recorded without a model, so this line holds
        // whichever model the payments look up.
        EXPECT_TRUE(Contem(linhas, "indIntermed_b25c=1"));
        EXPECT_TRUE(Contem(linhas, "INCLUIRPARTE=YB"));
    });
}

// A boleto names the CNPJ and state of the bank branch of the account of the note's first receivable title,
// once its technical note is in force.
TEST_F(EDocTX2GruposTest, ABoletoNamesTheBranchOfTheAccountOfTheNotesFirstTitle)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_PGTO_SEFAZ = '15' WHERE ID_NOTA_FISCAL = 30001");
    // The CNPJ is stored with punctuation and must be written as digits only: 00.000.000/0123-45
    // becomes 00000000012345.
    db->Execute("INSERT INTO TALVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME, CNPJ, UF) "
                "VALUES (3991, 1, '0123', 'Agência Centro', '00.000.000/0123-45', 'PR')");
    // A second branch in another state, so that picking the wrong account changes both lines being
    // checked.
    db->Execute("INSERT INTO TALVO_FIN.AGENCIA (SEQUENCIAL_AGENCIA, CODIGO_BANCO, CODIGO_AGENCIA, NOME, CNPJ, UF) "
                "VALUES (3992, 1, '0456', 'Agência Norte', '11.111.111/0456-00', 'AM')");
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NOME, SEQUENCIAL_AGENCIA) "
                "VALUES (3991, 1, 'Conta Centro', 3991)");
    db->Execute("INSERT INTO TALVO_FIN.CONTA_CORRENTE (SEQUENCIAL_CONTA_CORRENTE, CODIGO_BANCO, NOME, SEQUENCIAL_AGENCIA) "
                "VALUES (3992, 1, 'Conta Norte', 3992)");
    // The higher title is inserted first, so "first" has to mean the lowest sequence number,
    // 999901 with account 3991, and not the first row inserted.
    for (const auto& [titulo, conta] : {std::pair{999902, 3992}, std::pair{999901, 3991}})
        db->Execute("INSERT INTO TALVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, SEQUENCIAL_CONTA_CORRENTE, "
                    "SEQUENCIAL_NOTA_SAIDA) SELECT :TITULO, :CONTA, SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA "
                    "WHERE ID_NOTA_FISCAL = 30001",
                    {{"TITULO", titulo}, {"CONTA", conta}});
    // Removes the note's titles with lower numbers. One of them would otherwise be its first
    // title, and the branch would be looked up from that title's account.
    db->Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER < 999901 AND "
                "SEQUENCIAL_NOTA_SAIDA = (SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 30001)");
    NoConsole([&](TF_eDoc& f) {
        const auto antes = Trecho(TX2(f, 30001), "INCLUIRPARTE=YA", "SALVARPARTE=YA");
        EXPECT_TRUE(Contem(antes, "TPAG_YA02=15"));
        // The payment itself is already written with code 15; only the bank's two fields have to
        // wait, whatever they would hold.
        EXPECT_TRUE(std::none_of(antes.begin(), antes.end(), [](const std::string& l) {
            return l.rfind("CNPJPag_YA03c=", 0) == 0 || l.rfind("UFPag_YA03d=", 0) == 0;
        }));
        Vigencia("2023.004", "1.11", "TRUNC(SYSDATE) - 1");
        const auto depois = Trecho(TX2(f, 30001), "INCLUIRPARTE=YA", "SALVARPARTE=YA");
        // Title 999901 leads to account 3991 and from there to the branch in PR. The AM branch of
        // the other title would fail both lines.
        EXPECT_TRUE(Contem(depois, "CNPJPag_YA03c=00000000012345")) << ::testing::PrintToString(depois);
        EXPECT_TRUE(Contem(depois, "UFPag_YA03d=PR"));
    });
}

// The message names the environment the manager reports, "P" when it reports none.
TEST_F(EDocTX2GruposTest, PaymentCodesSixteenToNineteenWaitForTheirStartDay)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_PGTO_SEFAZ = '17' WHERE ID_NOTA_FISCAL = 30001");
    // Ten days ahead, so the code 17 set above is refused whatever day the test is run.
    Vigencia("2020.006", "1.00", "TRUNC(SYSDATE) + 10");
    NoConsole([&](TF_eDoc& f) {
        // In the second status text AMBIENTE= is followed directly by the next key, so it names no
        // environment and the message must say "P".
        for (const auto& [status, ambiente] :
             {std::pair{std::string(), std::string("2 - Homologação")},
              std::pair{std::string("AMBIENTE=MODOATUAL=Normal|\r\nSCAN=107 Serviço SVC em Operação|\r\n"
                                  "NORMAL=107 Serviço em Operação|\r\n[Estatística]\r\nEnviadas=0"),
                        std::string("P")}}) {
            manager.RespostaStatus(status);
            // A refusal leaves the note at 'D', as checked at the end of the pass. Setting it back
            // to 'P' makes the second pass prove that change again instead of finding the old
            // value.
            db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'P' WHERE ID_NOTA_FISCAL = 30001");
            TNFe nfe;
            nfe.id_nota = 30001;
            EXPECT_THROW(f.gerarTX2NFe(nfe), platform::db::EAbort);
            const auto log = Log(f);
            // back() on an empty vector is undefined, so the test has to stop here when nothing
            // was logged.
            ASSERT_FALSE(log.empty());
            // The message contains the start day, which depends on the day of the run, so its
            // beginning and its end are compared separately.
            EXPECT_EQ(log.back().rfind("Atenção! Os Códigos de Meio de Pagamento (16, 17, 18 e 19) só estarão válidos "
                                       "a partir do dia ", 0),
                      0u)
                << log.back();
            EXPECT_TRUE(log.back().ends_with(" para o ambiente de " + ambiente + ".")) << log.back();
            EXPECT_EQ(Situacao(30001), "D");
        }
        manager.RespostaStatus("");
        // Moves the start day to yesterday for the one technical note this test recorded. The same
        // payment code must now be accepted and written.
        db->Execute("UPDATE TALVO_NFE.VIGENCIA_NOTA_TECNICA SET DATA_VIGENCIA = TRUNC(SYSDATE) - 1");
        const auto linhas = TX2(f, 30001);
        EXPECT_TRUE(Contem(linhas, "TPAG_YA02=17"));
    });
}
