/*
 * Drives the Multi CT-e tab of the purchase invoice list through its own click handlers and checks
 * the result in the database: which rows are listed, which error text stays on a row, and which
 * invoice an import creates. The first fixture writes small rows with variable contents and covers
 * listing, refusals and positioning. The second stores one full sample document and carries the
 * import through to an invoice, or to the marking of the intake record. In both, the access key
 * ties the CT-e row, its intake record and its invoice together. Each fixture owns the list form
 * and releases it before the base teardown.
 */
#include "tests/purchasing/FechaCabecalho.h"
#include "tests/purchasing/ImportacaoXmlFixture.h"
#include "tests/purchasing/NotaEntradaFixture.h"
#include "tests/support/TestPaths.h"

#include "platform/os/TextFile.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <map>
#include <optional>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// A five-digit n gives the 44 digits of an access key: 29 before it and 10 after it. The tail is
// constant, so the last digit is not a check digit computed for n.
std::string ChaveMultiCTe(int n) { return "50261297801000000122570010000" + std::to_string(n) + "1978000023"; }

std::string CTe300()
{
    return platform::os::ReadTextFile(std::string(talvo::test::SourcePath("tests/purchasing/data")) + "/cte300_frete.xml",
                                      platform::os::TextEncoding::Utf8);
}

// The tests compare the whole text for equality, so the carriage return, quotes and accents count
// too.
const std::string kSemCategoria =
    "Não foi configurado uma \"Categoria de Entrada\" para a importação do Multi Cte!\rVerifique em: Parâmetros "
    "Módulo de Vendas -> Aba \"Multi CTe\" -> \"Categoria CTe\".";
const std::string kSemConta =
    "Não foi configurado uma \"Conta Contábil\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo "
    "de Vendas -> Aba \"Multi CTe\" -> Distribuição Financeira -> \"Conta Contábil\".";
const std::string kSemObjetoCusto =
    "Não foi configurado um \"Objeto de Custo\" para a importação do Multi Cte!\rVerifique em: Parâmetros Módulo "
    "de Vendas -> Aba \"Multi CTe\" -> Distribuição Financeira -> \"Objeto de Custo\".";

// Company 1 with the automatic tax rules in use since 10/12/2026 and the Multi CT-e tab open on December.
class MultiCTeListaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        NotaEntradaTest::SetUp();
        // The activation carries a time, but the cases below show the comparison goes by day: a
        // CT-e issued on 10/12 at 08:00 passes although the rules start at 15:00, while one of
        // 09/12 at 23:00 is refused.
        db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = "
                             "TO_DATE('10/12/2026 15:00', 'DD/MM/YYYY HH24:MI')");
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
    }
    void TearDown() override
    {
        // The form must go first, while what the base fixture set up still exists.
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // Replaces the whole parameter row of one company. A column left out of Valores is therefore
    // not carried over from an earlier call, which lets a test leave a setting unconfigured simply
    // by not naming it.
    void Parametros(std::map<std::string, Variant> Valores, int Empresa = 1)
    {
        // Overwrites any company given in the map, so the inserted row matches the one deleted
        // below. The map is a copy, and the caller's stays as it was.
        Valores["CODIGO_EMPRESA"] = Empresa;
        std::string colunas, valores;
        platform::db::engine::Binds binds;
        // Column list, placeholders and binds grow together under the same name. With only
        // MULTICTE_CATEGORIA given, the lists become "CODIGO_EMPRESA, MULTICTE_CATEGORIA" and
        // ":CODIGO_EMPRESA, :MULTICTE_CATEGORIA". Names go into the SQL as text, so they must be
        // real columns.
        for (const auto& [coluna, valor] : Valores) {
            colunas += (colunas.empty() ? "" : ", ") + coluna;
            valores += (valores.empty() ? ":" : ", :") + coluna;
            binds.push_back({coluna, valor});
        }
        // Rows of other companies stay, which the branch case further down relies on.
        db.Session().Execute("DELETE FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :E", {{"E", Variant(Empresa)}});
        db.Session().Execute("INSERT INTO TALVO_VEN.PARAMETROS (" + colunas + ") VALUES (" + valores + ")", binds);
    }
    // The row's code is built from account and company, so one account can exist in several
    // companies: 97885 becomes 978851 in company 1 and 978853 in company 3. This holds for
    // one-digit companies.
    void Conta(int Conta, int Empresa, int CentroCusto)
    {
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", Conta * 10 + Empresa}, {"CODIGO_EMPRESA", Empresa},
                                               {"CONTA", Conta}, {"DESCRICAO", "FRETES SOBRE COMPRAS"},
                                               {"POSSUI_CENTRO_CUSTO", CentroCusto}});
    }
    // Ordinary CT-e n (protocol 9100 + n) or complementary one (protocol 9200 + n) issued that day.
    void CTe(int n, const std::string& Emissao, bool Complementar = false, const std::string& Xml = "x",
             std::optional<int> Finalizado = 0)
    {
        const std::string tabela = Complementar ? "TALVO_VEN.MULTICTE_COMPLEMENTAR" : "TALVO_VEN.ITEM_MULTICTE";
        // The complementary table has its own id column and gets no SEQUENCIAL_ROMANEIO, so the
        // statement below drops both that column and its value 140.
        const std::string id = Complementar ? "ID_MULTICTE_COMPLEMENTAR" : "ID_ITEM_MULTICTE";
        // No flag: the row as the integration inserts it, without the column.
        platform::db::engine::Binds binds{
            {"ID", Variant(n)}, {"P", Variant((Complementar ? 9200 : 9100) + n)}, {"N", Variant(n)},
            {"C", Variant(ChaveMultiCTe(n))}, {"D", Variant(Emissao)}, {"X", Xml.empty() ? Variant::Null() : Variant(Xml)}};
        // The flag's bind, its column and its placeholder depend on the same test and must stay in
        // step, or the statement and its binds no longer match.
        if (Finalizado)
            binds.push_back({"F", Variant(*Finalizado)});
        db.Session().Execute(
            "INSERT INTO " + tabela + " (" + id + (Complementar ? "" : ", SEQUENCIAL_ROMANEIO") +
                ", PROTOCOLO_INTEGRACAO, CTE_NUMERO, CTE_SERIE, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, "
                "CTE_XML" + (Finalizado ? ", CTE_FINALIZADO" : "") + ") VALUES (:ID" + (Complementar ? "" : ", 140") +
                ", :P, :N, 1, :C, TO_DATE(:D, 'DD/MM/YYYY HH24:MI'), 'A', :X" + (Finalizado ? ", :F" : "") + ")",
            binds);
        // Both kinds get an intake record with id n and the key made from n, so a test must not
        // use the same n for an ordinary and a complementary CT-e.
        db.Insert("TALVO_FIS.MDE_CONSULTARETORNO", {{"ID_MDE_CONSULTARETORNO", n}, {"CHAVE_ACESSO", ChaveMultiCTe(n)},
                                                    {"CODIGO_EMPRESA", 1}});
        // The remaining fields are filled by key in a second step, where TO_DATE can parse the
        // emission date inside the SQL.
        db.Session().Execute("UPDATE TALVO_FIS.MDE_CONSULTARETORNO SET NNF = :N, TIPO_CONSULTA = 'CTE', DHEMI = "
                             "TO_DATE(:D, 'DD/MM/YYYY HH24:MI'), SITUACAO_NFE = 'AUTORIZADA' WHERE CHAVE_ACESSO = :C",
                             {{"N", Variant(n)}, {"D", Variant(Emissao)}, {"C", Variant(ChaveMultiCTe(n))}});
    }
    // Looks the row up by n, which CTe() also uses as the id. A row that does not exist and a row
    // with no message both give an empty string.
    std::string Erro(int n, bool Complementar = false)
    {
        const auto r = db.Session()
                           .Execute(Complementar ? "SELECT CTE_LOG_ERROS FROM TALVO_VEN.MULTICTE_COMPLEMENTAR WHERE "
                                                   "ID_MULTICTE_COMPLEMENTAR = :N"
                                                 : "SELECT CTE_LOG_ERROS FROM TALVO_VEN.ITEM_MULTICTE WHERE "
                                                   "ID_ITEM_MULTICTE = :N",
                                    {{"N", Variant(n)}})
                           .rows;
        return r.empty() || r[0][0].IsNull() ? "" : r[0][0].AsString();
    }

    // Period and page are set before the click, because the search that fills Q_MultiCTE runs with
    // the values present at that moment.
    void Abre()
    {
        lista = Lista();
        lista->Show();
        lista->cxDataInicialMultiCTE->SetDate(platform::text::EncodeDate(2026, 12, 1));
        lista->cxDataFinalMultiCTE->SetDate(platform::text::EncodeDate(2026, 12, 31));
        lista->pgPrincipal->SetActivePage(lista->tsMultiCte);
        lista->btnLocalizaClick(lista->btnLocaliza);
    }
    // ASSERT_TRUE needs a function returning void, so Importa, which returns a string, reaches it
    // through this helper. A failure leaves only the helper and the caller goes on.
    void Posiciona(int n) { ASSERT_TRUE(lista->Q_MultiCTE.Locate("CTE_NUMERO", Variant(n))) << n; }
    // The error stored for CT-e n after the import button on its row.
    std::string Importa(int n, bool Complementar = false)
    {
        Posiciona(n);
        lista->btnImportarMultiCTEClick(lista->btnImportarMultiCTE);
        // Complementar only selects the table read here; the import itself works from the row the
        // grid stands on.
        return Erro(n, Complementar);
    }
    // Gives one text per row, as in "97905:MultiCTe:Autorizada:950"; without an invoice it ends in
    // the colon. The walk leaves the dataset at its end, so position again before acting on a row.
    std::vector<std::string> Linhas()
    {
        std::vector<std::string> linhas;
        auto& q = lista->Q_MultiCTE;
        for (q.First(); !q.Eof(); q.Next())
            linhas.push_back(q.FieldByName("CTE_NUMERO").AsString() + ":" + q.FieldByName("TIPO").AsString() + ":" +
                             q.FieldByName("DESCRICAO_CTE_SITUACAO").AsString() + ":" +
                             q.FieldByName("documento_nota_entrada").AsString());
        return linhas;
    }

    platform::ui::Owned<TF_Nota_Entrada_Novo> lista;
};

}

// Of the rows below, 97903 is left out as finalized and 97904 by its November date, while 97907
// and 97908 show that a row without the flag counts as open. The expected order runs down the CT-e
// number, not the emission date: 97908 of 03/12 comes before 97905 of 08/12.
TEST_F(MultiCTeListaTest, TheTabListsBothKindsOfOpenCTeInThePeriodWithTheirInvoiceNewestFirst)
{
    CTe(97901, "05/12/2026 10:00");
    CTe(97902, "06/12/2026 10:00", true);
    CTe(97903, "07/12/2026 10:00", false, "x", 1);
    CTe(97904, "07/11/2026 10:00");
    CTe(97905, "08/12/2026 10:00");
    CTe(97907, "04/12/2026 10:00", false, "x", std::nullopt);
    CTe(97908, "03/12/2026 10:00", true, "x", std::nullopt);
    // The invoice is tied to the CT-e by the access key alone, and its number 950 then appears at
    // the end of that row's text.
    Nota(950, "F", {{"CHAVE_ACESSO_NFE", Variant(ChaveMultiCTe(97905))}});
    // A complementary CT-e without its intake record is not listed.
    db.Session().Execute("INSERT INTO TALVO_VEN.MULTICTE_COMPLEMENTAR (ID_MULTICTE_COMPLEMENTAR, PROTOCOLO_INTEGRACAO,"
                         " CTE_NUMERO, CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO, CTE_SITUACAO, CTE_FINALIZADO)"
                         " VALUES (97906, 9306, 97906, '1', TO_DATE('08/12/2026', 'DD/MM/YYYY'), 'R', 0)");
    Abre();
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"97908:MultiCTe Complementar:Autorizada:", "97907:MultiCTe:Autorizada:",
                                                  "97905:MultiCTe:Autorizada:950", "97902:MultiCTe Complementar:Autorizada:",
                                                  "97901:MultiCTe:Autorizada:"}));
    // A key search takes any emission day.
    lista->ComboCampo->SetItemIndex(U_Nota_Entrada_Novo::cpChaveAcesso);
    lista->ComboOperador->SetItemIndex(3);
    lista->Word_Search->SetText(ChaveMultiCTe(97904));
    lista->btnLocalizaClick(lista->btnLocaliza);
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"97904:MultiCTe:Autorizada:"}));
}

TEST_F(MultiCTeListaTest, TheChecksStoreTheirMessageInTheCTesOwnTableAndClearThePreviousOne)
{
    // The last argument makes the account require a cost object, which the case without
    // MULTICTE_OBJETO_CUSTO depends on.
    Conta(97885, 1, 1);
    CTe(97901, "10/12/2026 08:00");
    CTe(97902, "09/12/2026 23:00");
    CTe(97903, "10/12/2026 08:00", true);
    // An empty text is stored as NULL, so this CT-e can pass the parameter checks and then fail
    // for want of its XML.
    CTe(97904, "10/12/2026 08:00", false, "");
    // With an old message in place, the exact comparisons also prove that it is replaced and not
    // appended to.
    db.Session().Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_LOG_ERROS = 'antigo'");
    struct Caso {
        std::map<std::string, Variant> parametros;
        int cte;
        bool complementar;
        std::string erro;
    };
    // Holds the ordinary category but not MULTICTE_COMP_CATEGORIA, so it is complete for an
    // ordinary CT-e and still lacks the category for a complementary one.
    const std::map<std::string, Variant> completo = {{"MULTICTE_CATEGORIA", 11}, {"MULTICTE_CONTA_CONTABIL", 97885},
                                                     {"MULTICTE_OBJETO_CUSTO", 5}};
    // Each case stops at a different point. Category 0 counts as not configured, and the
    // complementary category 12 does not stand in for it on the ordinary 97901. The complementary
    // 97903 with category 12 gets past that check and stops at the cost object. The last case
    // passes the settings and fails on the XML.
    const Caso casos[] = {
        {completo, 97902, false, "Data de Emissão é \"anterior\" a data de ativação das Regras de Imposto Automático"},
        {completo, 97903, true, kSemCategoria},
        {{{"MULTICTE_CATEGORIA", 0}, {"MULTICTE_COMP_CATEGORIA", 12}}, 97901, false, kSemCategoria},
        {{{"MULTICTE_COMP_CATEGORIA", 12}, {"MULTICTE_CONTA_CONTABIL", 97885}}, 97903, true, kSemObjetoCusto},
        {{{"MULTICTE_CATEGORIA", 11}, {"MULTICTE_CONTA_CONTABIL", 55555}, {"MULTICTE_OBJETO_CUSTO", 5}}, 97901, false,
         kSemCategoria},
        {{{"MULTICTE_CATEGORIA", 11}}, 97901, false, kSemCategoria},
        {completo, 97904, false, "Erro ao importar XML do CTe: Chave de Acesso: " + ChaveMultiCTe(97904) + " não encontrada!"},
    };
    Abre();
    for (const Caso& c : casos) {
        // The parameters change while the form stays open, so the import has to read them at each
        // click.
        Parametros(c.parametros);
        EXPECT_EQ(Importa(c.cte, c.complementar), c.erro) << c.cte;
    }
    // The account's company may be the one that has the list's company among its branches.
    db.Session().Execute("DELETE FROM TALVO_FIS.CONTA_CONTABIL");
    // This account belongs to company 3 and requires no cost object, so the parameters below can
    // omit one.
    Conta(97885, 3, 0);
    db.Insert("TALVO_FIS.FILIAL", {{"CODIGO_EMPRESA", 3}, {"CODIGO_EMPRESA_FILIAL", 1}});
    Parametros({{"MULTICTE_CATEGORIA", 11}, {"MULTICTE_CONTA_CONTABIL", 0}});
    EXPECT_EQ(Importa(97901), kSemCategoria);
    // Written for company 3, so the row of company 1 with account 0 is still there. The import
    // gets past the account check all the same and stops at the XML.
    Parametros({{"MULTICTE_CATEGORIA", 11}, {"MULTICTE_CONTA_CONTABIL", 97885}}, 3);
    EXPECT_EQ(Importa(97904), "Erro ao importar XML do CTe: Chave de Acesso: " + ChaveMultiCTe(97904) + " não encontrada!");
    EXPECT_EQ(Erro(97901), kSemCategoria) << "only the row of the protocol changes";
    db.Session().Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = NULL");
    EXPECT_EQ(Importa(97901),
              "É necessário ativar as Regras de Imposto Automático para realizar a importação do Multi Cte");
    // Positions again and reads the dataset instead of the table, so the rows must have been
    // reloaded since the import wrote the message.
    Posiciona(97901);
    EXPECT_EQ(lista->Q_MultiCTE.FieldByName("CTE_LOG_ERROS").AsString(), Erro(97901)) << "the grid shows it";
}

// The settings are complete here and the XML is present, so the refusal can only come from the
// document's version.
TEST_F(MultiCTeListaTest, AVersionRefusalStoresTheImportErrorWithTheKey)
{
    Conta(97885, 1, 0);
    Parametros({{"MULTICTE_CATEGORIA", 20}, {"MULTICTE_CONTA_CONTABIL", 97885}});
    std::string xml = CTe300();
    const auto versao = xml.find("versao=\"3.00\"");
    ASSERT_NE(versao, std::string::npos);
    // 13 is the length of versao="3.00" with its quotes. Only the first occurrence is changed.
    xml.replace(versao, 13, "versao=\"2.00\"");
    CTe(97901, "10/12/2026 08:00", false, xml);
    Abre();
    EXPECT_EQ(Importa(97901), "Erro ao importar XML: Operação cancelada - Chave de Acesso: " + ChaveMultiCTe(97901));
    // The product mapping form must be gone after a refused import.
    EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
}

// Covers three outcomes: 97901 has no invoice and leads to its intake record, 97902 has a closed
// invoice that is only listed, and 97903 has an open one that is listed and also opened. Both the
// button and the double click are used.
TEST_F(MultiCTeListaTest, PositioningShowsTheIntakeDocumentOrTheInvoiceOpeningOnlyAnEditableOne)
{
    CTe(97901, "05/12/2026 10:00");
    CTe(97902, "06/12/2026 10:00");
    CTe(97903, "07/12/2026 10:00");
    Nota(950, "F", {{"CHAVE_ACESSO_NFE", Variant(ChaveMultiCTe(97902))}});
    Nota(951, "A", {{"CHAVE_ACESSO_NFE", Variant(ChaveMultiCTe(97903))}});
    Abre();
    // These search values have nothing to do with the CT-e; finding them unchanged afterwards
    // shows that positioning puts the user's own search back.
    lista->Word_Search->SetText("123");
    lista->ComboCampo->SetItemIndex(U_Nota_Entrada_Novo::cpDocumento);
    lista->ComboOperador->SetItemIndex(0);

    Posiciona(97901);
    lista->btnPosicinarInconcistenciaClick(lista->btnPosicinarInconcistencia);
    EXPECT_EQ(lista->pgPrincipal->ActivePage(), lista->tsImportacaoXML);
    ASSERT_EQ(lista->Q_ImportaXML.RecordCount(), 1);
    EXPECT_EQ(lista->Q_ImportaXML.FieldByName("CHAVE").AsString(), ChaveMultiCTe(97901));
    EXPECT_EQ(lista->Word_Search->Text(), "123");
    EXPECT_EQ(lista->ComboCampo->ItemIndex(), U_Nota_Entrada_Novo::cpDocumento);
    EXPECT_EQ(lista->ComboOperador->ItemIndex(), 0);

    // The text must be cleared, or the next search would still filter by "123".
    lista->Word_Search->SetText("");
    lista->pgPrincipal->SetActivePage(lista->tsMultiCte);
    lista->btnLocalizaClick(lista->btnLocaliza);
    Posiciona(97902);
    // No window is scripted, since a closed invoice must be shown without opening its detail form.
    ScriptedDriver nenhum;
    lista->view_MultiCTEDblClick(lista->view_MultiCTE);
    nenhum.Verify();
    EXPECT_EQ(lista->pgPrincipal->ActivePage(), lista->tsNotasEntrada);
    EXPECT_EQ(Listadas(*lista), (std::vector<std::string>{"950:FECHADA"}));

    lista->pgPrincipal->SetActivePage(lista->tsMultiCte);
    lista->btnLocalizaClick(lista->btnLocaliza);
    Posiciona(97903);
    ScriptedDriver driver;
    // Set inside the handler, so the test can tell that the window really opened and not just that
    // the list moved.
    bool aberta = false;
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& cabecalho) {
        aberta = true;
        cabecalho.Close();
    });
    lista->btnPosicinarInconcistenciaClick(lista->btnPosicinarInconcistencia);
    EXPECT_TRUE(aberta);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger(), 951);
}

namespace {

// Ends in 22, where ChaveMultiCTe(97802) would end in 23, so it has to be written out.
const std::string kChaveAmostra = "50261297801000000122570010000978021978000022";

// The sample CT-e 3.00 of the carrier 97801 stored on an ordinary Multi CT-e row of company 1, its intake record
// beside it, ready to be imported in the freight category 20 with the account 97885 and the cost object 97871.
class MultiCTeListaImportacaoTest : public ImportacaoXmlTest {
protected:
    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        DadosGravacao();
        DadosFrete();
        db.Insert("TALVO_NFE.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        // Clears every company's parameters, leaving the row inserted next as the only
        // configuration the import can find.
        db->Execute("DELETE FROM TALVO_VEN.PARAMETROS");
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"MULTICTE_CATEGORIA", 20},
                                           {"MULTICTE_CONTA_CONTABIL", 97885}, {"MULTICTE_OBJETO_CUSTO", 97871}});
        // Code and account number are both 97885 here, unlike Conta() above. The cost centre flag
        // is on, so the cost object 97871 is required as well.
        db.Insert("TALVO_FIS.CONTA_CONTABIL", {{"CODIGO_CONTA_CONTABIL", 97885}, {"CODIGO_EMPRESA", 1},
                                               {"CONTA", 97885}, {"DESCRICAO", "FRETES SOBRE COMPRAS"},
                                               {"POSSUI_CENTRO_CUSTO", 1}});
        db.Insert("TALVO_GER.OBJETO_CUSTO", {{"CODIGO_OBJETO_CUSTO", 97871}, {"DESCRICAO", "LOGISTICA"}});
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET INICIO_IMPOSTO_ENTRADA_AUTO = TO_DATE('10/12/2026 15:00', "
                    "'DD/MM/YYYY HH24:MI')");
        db.Insert("TALVO_VEN.ITEM_MULTICTE", {{"ID_ITEM_MULTICTE", 941}, {"SEQUENCIAL_ROMANEIO", 140},
                                              {"PROTOCOLO_INTEGRACAO", 9101}, {"CTE_NUMERO", 97802},
                                              {"CTE_SERIE", "1"}, {"CTE_CHAVE_ACESSO", kChaveAmostra},
                                              {"CTE_SITUACAO", "A"}, {"CTE_XML", CTe300()}, {"CTE_FINALIZADO", 0}});
        // There is no WHERE because the fixture keeps a single row in this table; the queries on
        // CTE_LOG_ERROS below rely on that too.
        db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_DATA_EMISSAO = TO_DATE('10/12/2026 08:00', "
                    "'DD/MM/YYYY HH24:MI')");
        db.Insert("TALVO_FIS.MDE_CONSULTARETORNO", {{"ID_MDE_CONSULTARETORNO", 1}, {"CHAVE_ACESSO", kChaveAmostra},
                                                    {"CODIGO_EMPRESA", 1}});
    }
    void TearDown() override
    {
        // The header closed without saving keeps the import's mark, as the next import resets it.
        U_ImportacaoXML::TipoDocumentoXML = "NFe";
        // This flag is global and outlives the form, so without the reset it would carry over into
        // the next test.
        ModoImportacaoXML = false;
        lista.reset();
        ImportacaoXmlTest::TearDown();
    }
    // The list on the Multi CT-e tab searched by the sample's key.
    void Abre()
    {
        lista = platform::ui::Owned<TF_Nota_Entrada_Novo>(Create<TF_Nota_Entrada_Novo>(nullptr));
        // The global only borrows the form; lista remains its owner.
        F_Nota_Entrada_Novo = lista.get();
        lista->Show();
        lista->Word_Search->SetText(kChaveAmostra);
        lista->ComboCampo->SetItemIndex(U_Nota_Entrada_Novo::cpChaveAcesso);
        lista->ComboOperador->SetItemIndex(3);
        lista->pgPrincipal->SetActivePage(lista->tsMultiCte);
        lista->btnLocalizaClick(lista->btnLocaliza);
    }
    // Returns the first column of the first row, and an empty string for both no row and NULL. To
    // check several columns at once, the callers join them in the SQL.
    std::string Valor(const std::string& sql)
    {
        const auto r = db->Execute(sql).rows;
        return r.empty() || r[0][0].IsNull() ? "" : r[0][0].AsString();
    }

    platform::ui::Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST_F(MultiCTeListaImportacaoTest, ACTe300BecomesTheCarriersInvoiceOnItsIssueDayThroughTheNewerForm)
{
    Abre();
    ASSERT_EQ(lista->Q_MultiCTE.RecordCount(), 1);
    // Written after the search, so an empty log at the end shows that a successful import clears
    // the old message.
    db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_LOG_ERROS = 'antigo'");
    bool tratado = false;
    // A recognisable handler, called by hand after the import to show that it was put back.
    App().OnException = [&](Component*, const std::exception&) { tratado = true; };

    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&driver](Form& cabecalho) { FechaCabecalho(driver, cabecalho); });
    lista->btnImportarMultiCTEClick(lista->btnImportarMultiCTE);
    driver.Verify();

    EXPECT_EQ(Valor("SELECT CTE_LOG_ERROS FROM TALVO_VEN.ITEM_MULTICTE"), "");
    // Read in order: number 97802, supplier 97801, category 20, entry date, emission date. The
    // entry date equals the day the CT-e was issued.
    EXPECT_EQ(Valor("SELECT NOTA_ENTRADA || '|' || CODIGO_FORNECEDOR || '|' || SEQUENCIAL_CATEGORIA_ENTRADA || '|' || "
                    "TO_CHAR(DATA_ENTRADA, 'DD/MM/YYYY') || '|' || TO_CHAR(DATA_EMISSAO, 'DD/MM/YYYY') "
                    "FROM TALVO_MAT.NOTA_ENTRADA WHERE CHAVE_ACESSO_NFE = '" + kChaveAmostra + "'"),
              "97802|97801|20|10/12/2026|10/12/2026");
    EXPECT_EQ(Valor("SELECT CODIGO_EMPENHO || '|' || CODIGO_OBJETO_CUSTO FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA"),
              "97885|97871")
        << "the newer form takes the integration's account and cost object";
    EXPECT_FALSE(ImportacaoMultiCTeEmCurso);
    EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V3_Novo);
    // The relocated grid shows the new invoice.
    ASSERT_EQ(lista->Q_MultiCTE.RecordCount(), 1);
    EXPECT_EQ(lista->Q_MultiCTE.FieldByName("documento_nota_entrada").AsString(), "97802");
    App().OnException(nullptr, std::runtime_error("depois"));
    EXPECT_TRUE(tratado) << "the handler installed before the import is back";
    // The handler refers to a local variable of this test, so it must not outlive it.
    App().OnException = nullptr;
}

TEST_F(MultiCTeListaImportacaoTest, AGTVeMarksTheIntakeRecordOfItsMultiCteRow)
{
    // Only the XML changes; the row keeps its key, which still leads to the intake record.
    db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_XML = :X",
                {{"X", Variant("<GTVeProc xmlns=\"http://www.portalfiscal.inf.br/cte\" versao=\"4.00\"><GTVe/></GTVeProc>")}});
    Abre();
    ASSERT_EQ(lista->Q_MultiCTE.RecordCount(), 1);
    // The import must therefore find and mark the intake record without relying on that tab's
    // query being open.
    EXPECT_FALSE(lista->Q_ImportaXML.Active()) << "the intake tab was never searched";
    // Counted before the import, because the comparison should not depend on how many invoices the
    // base data holds.
    const std::string notas = Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA");
    ScriptedDriver driver;
    lista->btnImportarMultiCTEClick(lista->btnImportarMultiCTE);
    driver.Verify();
    // The text is the id 1, a colon, the situation GTVe, the invalid file mark S and the ignore
    // mark 1.
    EXPECT_EQ(Valor("SELECT ID_MDE_CONSULTARETORNO || ':' || SITUACAO_NFE || ARQUIVO_XML_INVALIDO || IGNORAR_IMPORTACAO "
                    "FROM TALVO_FIS.MDE_CONSULTARETORNO WHERE SITUACAO_NFE = 'GTVe'"),
              "1:GTVeS1");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA"), notas);
}

TEST_F(MultiCTeListaImportacaoTest, ACTe400GoesThroughTheOlderFormWhichTakesNoAccountFromTheImport)
{
    std::string xml = CTe300();
    // Changes each occurrence. The search can resume at p because the replaced text no longer
    // matches, which also ends the loop.
    for (auto p = xml.find("versao=\"3.00\""); p != std::string::npos; p = xml.find("versao=\"3.00\"", p))
        xml.replace(p, 13, "versao=\"4.00\"");
    db->Execute("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_XML = :X", {{"X", Variant(xml)}});
    // The older form maps each freight component to its material.
    int id = 1;
    // One mapping for each component, with ids 2 and 3 as id is raised before use; both lead to
    // the same material.
    for (const char* componente : {"FRETE PESO", "PEDAGIO"})
        db.Insert("TALVO_MAT.PARAMETRO_IMPORT_XML_CTE",
                  {{"ID_PARAMETRO_IMPORT_XML_CTE", ++id}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 20},
                   {"MATERIAL_DESCRICAO_DE", componente}, {"CODIGO_MATERIAL", 97801}, {"UNIDADE_MEDIDA", "KG"},
                   {"CST_ICMS", "090"}, {"ALIQUOTA_ICMS", 12}, {"CST_IPI", "03"}, {"ALIQUOTA_IPI", 0},
                   {"CST_PIS_COFINS", "70"}, {"ALIQUOTA_PIS", 0}, {"ALIQUOTA_COFINS", 0}});
    Abre();
    ASSERT_EQ(lista->Q_MultiCTE.RecordCount(), 1);

    ScriptedDriver driver;
    // The older form reads no unattended mode: it says the note was imported.
    driver.ExpectMessage(MsgDlgType::Information, "Documento 97802 - Dados Importados com sucesso.");
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&driver](Form& cabecalho) { FechaCabecalho(driver, cabecalho); });
    lista->btnImportarMultiCTEClick(lista->btnImportarMultiCTE);
    driver.Verify();

    EXPECT_EQ(Valor("SELECT CTE_LOG_ERROS FROM TALVO_VEN.ITEM_MULTICTE"), "");
    EXPECT_EQ(Valor("SELECT NOTA_ENTRADA || '|' || SEQUENCIAL_CATEGORIA_ENTRADA FROM TALVO_MAT.NOTA_ENTRADA "
                    "WHERE CHAVE_ACESSO_NFE = '" + kChaveAmostra + "'"),
              "97802|20");
    // Counts only rows with the configured account, so cost rows from another source would not
    // disturb the check.
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE CODIGO_EMPENHO = 97885"), "0");
    EXPECT_FALSE(F_Nota_Entrada_DE_PARA_Produtos_V2_Novo);
}

// Raises an error from inside the modal header, the point where the import is under way and its
// own handler is installed. The message must reach the CT-e's log even though the import then runs
// to its end.
TEST_F(MultiCTeListaImportacaoTest, AnErrorReachingTheApplicationWhileTheImportRunsIsStoredForTheCTeUnderTheWaitPanel)
{
    Abre();
    ASSERT_EQ(lista->Q_MultiCTE.RecordCount(), 1);
    // Starting without a handler lets the last check tell a restored state from one left over by
    // the import.
    App().OnException = nullptr;
    bool aguarde = false;
    ScriptedDriver driver;
    driver.OnModal("F_Nota_Entrada_Detalhe_Novo", [&](Form& cabecalho) {
        // Has to be read here, since the panel is hidden again by the time the click returns.
        aguarde = lista->pnlAguarde->Visible && lista->pnlAguarde->Caption == "Aguarde, criando nota!";
        ASSERT_TRUE(App().OnException);
        App().OnException(&cabecalho, std::runtime_error("Falha ao mostrar a nota"));
        // The header must still be closed after the error, or the modal call and the import
        // waiting on it would not return.
        FechaCabecalho(driver, cabecalho);
    });
    lista->btnImportarMultiCTEClick(lista->btnImportarMultiCTE);
    driver.Verify();

    EXPECT_TRUE(aguarde);
    EXPECT_FALSE(lista->pnlAguarde->Visible);
    EXPECT_EQ(Valor("SELECT CTE_LOG_ERROS FROM TALVO_VEN.ITEM_MULTICTE"), "Falha ao mostrar a nota");
    EXPECT_FALSE(App().OnException) << "no handler is left behind";
}
