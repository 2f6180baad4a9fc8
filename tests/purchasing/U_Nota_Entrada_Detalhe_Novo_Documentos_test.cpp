/*
 * Drives the related-documents tab of an input invoice and its dialog through the forms, with
 * scripted answers for the modal windows and messages. A test seeds rows, opens the invoice with
 * Abre, registers its scripts and then clicks a tab button; the dialog callback runs inside that
 * click, so expectations have to be registered before it. Saved rows are mostly read back with
 * separate queries, which shows what reached the table rather than what a form displays. A second
 * fixture adds a farmer and a rural property for producer notes, and two plain tests check the
 * apportionment message and the species of a note model.
 */
#include "tests/purchasing/NotaEntradaFixture.h"

#include "core/C_PesquisaGlobal2.h"
#include "platform/db/Errors.h"
#include "platform/db/Query.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_entrada_Detalhe_Documento_Referenciados_Novo.h"
#include "core/U_TALVO_Validacoes.h"

#include <cstdio>
#include <memory>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Novo;
using platform::text::Variant;

namespace {

// Linhas and the CT-e test repeat this key as a literal 900 in their SQL, so a change here must be
// made there too.
constexpr int kNotaDocumentos = 900;
constexpr int kFreteDocumentos = 20;
constexpr const char* kCnpj = "12345678000195";
constexpr const char* kDialogoDocumentos = "F_Nota_entrada_Detalhe_Documento_Referenciados_Novo";

using DialogoDocumentos = TF_Nota_entrada_Detalhe_Documento_Referenciados_Novo;

// A freight category, a second supplier, a carrier of the first supplier's entity and its manifests:
// master 70 of 71 and 72, moved on as one load.
class DocumentosNotaEntradaTest : public NotaEntradaTest {
protected:
    void SetUp() override
    {
        // The rows below go into the database the base fixture prepares, so its set-up has to come
        // first.
        NotaEntradaTest::SetUp();
        db.Insert("TALVO_MAT.NOTA_ENTRADA_PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_MAT.PARAMETRO_MATERIAIS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        // The freight test gives this category to both of its invoices, because the refusal it
        // checks arises between two freight documents. Other tests keep category 10, the default
        // of Abre.
        db.Insert("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", {{"ID_CATEGORIA_ENTRADA", kFreteDocumentos},
                                                       {"SEQUENCIAL_CATEGORIA_ENTRADA", kFreteDocumentos},
                                                       {"DESCRICAO", "Frete"}, {"FRETE", 1}, {"ID_MODELO_DOCUMENTO_EFD", 2}});
        // A second supplier lets the tests build an invoice number shared by two suppliers and a
        // cattle order that a search narrowed to supplier 500 must leave out.
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 501}, {"ATIVA", 1}});
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Sítio Aurora"},
                                           {"CGC", "98765432000110"}, {"UF", "MT"}, {"ID_ENTIDADE", 501}});
        db.Insert("TALVO_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", 1}, {"RAZAO_SOCIAL", "Rodovia Sul"},
                                               {"ID_ENTIDADE", 500}});
        // The tests put their invoices on 71 and 72 and none on 70 itself. Rows saved after typing
        // 70 therefore prove that the dialog went from the master to its children.
        db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", 70}, {"SEQUENCIAL_TRANSPORTADORA", 1},
                                         {"TRANSBORDO_CARGA", 1}});
        for (int filho : {71, 72})
            db.Insert("TALVO_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", filho}, {"SEQUENCIAL_ROMANEIO_MESTRE", 70},
                                             {"SEQUENCIAL_TRANSPORTADORA", 1}});
    }
    void TearDown() override
    {
        // The list goes before the base fixture is torn down, so that its form and datasets are
        // released while what they work on is still in place.
        lista.reset();
        NotaEntradaTest::TearDown();
    }

    // Inserts invoice 900, opens the list on it and brings up its documents tab. Rows the tab
    // should show from the start, such as those of Relacionado, are inserted before this call.
    // Calling it twice in one test needs the invoice deleted in between, because the key is fixed.
    void Abre(const std::string& Tipo, int Rateio, int Categoria = 10)
    {
        Nota(kNotaDocumentos, "A", {{"VALOR_TOTAL", Variant(1000)}, {"TOTAL_PRODUTOS", Variant(1000)},
                          {"TIPO_DOCUMENTOS_RELACIONADOS", Variant(Tipo)}, {"RATEIO_MANUAL", Variant(Rateio)},
                          {"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(Categoria)}});
        lista = Lista();
        lista->Show();
        // A fatal assertion leaves only this helper, not the calling test, which would then go on
        // with a header that has no current invoice bound.
        ASSERT_TRUE(lista->Q_Nota_Entrada.Locate("SEQUENCIAL_NOTA_ENTRADA", Variant(kNotaDocumentos)));
        // The header works on the list's own dataset, not a copy. That is why tests can change the
        // invoice through lista->Q_Nota_Entrada and see the tab react.
        Cabecalho().MainTable = &lista->Q_Nota_Entrada;
        // As the header's show does: the category's panels and flags.
        Cabecalho().AplicaPaineisCategoria(Variant(Categoria));
        // Comes last, since the tab needs the invoice bound and the category's panels applied.
        Aba().AbreDocumentos();
    }
    // Relates one document to an invoice directly in the table, bypassing the dialog and its
    // checks. The kind is read from the sixth character of the column name:
    // NOTA_ENTRADA_RELACIONADA has E there and gives kind E, while any other letter, as in
    // NOTA_SAIDA_RELACIONADA, gives S. The manifest column stays unset.
    void Relacionado(int Id, int Nota, const char* Coluna, int Documento, double Rateio = 0)
    {
        db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", Id}, {"SEQUENCIAL_NOTA_ENTRADA", Nota},
                                                        {"TIPO", Coluna[5] == 'E' ? "E" : "S"}, {Coluna, Documento},
                                                        {"VALOR_RATEIO", Rateio}});
    }
    // The visible number is the key plus 1000, so invoice 61 is typed and shown as 1061. Keeping
    // the two apart reveals a mix-up of key and number. Situation C makes the invoice a cancelled
    // one.
    void NotaSaida(int Chave, int Romaneio, const std::string& Situacao = "A")
    {
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", Chave}, {"NOTA_SAIDA", Chave + 1000},
                                           {"SEQUENCIAL_ROMANEIO", Romaneio}, {"SITUACAO", Situacao},
                                           {"CODIGO_CLIENTE", 77}, {"SERIE", "1"}, {"ESPECIE", "NFE"}});
    }
    // Types as a user would: the lookup of a field runs when focus leaves it, so setting the text
    // alone would resolve nothing. Proximo must be another control than Edit, or no exit takes
    // place.
    static void Digita(DBEdit* Edit, const std::string& Texto, Control* Proximo)
    {
        Edit->focus();
        Edit->set_text(Texto);
        Proximo->focus();
    }
    // The invoice's rows as "kind:invoice:manifest:apportioned".
    std::vector<std::string> Linhas()
    {
        std::vector<std::string> linhas;
        platform::db::Query q(nullptr, "", "Data_Base");
        q.SQL().Add("SELECT TIPO || ':' || NVL(NOTA_ENTRADA_RELACIONADA, NOTA_SAIDA_RELACIONADA) || ':' ||"
                    " SEQUENCIAL_ROMANEIO || ':' || VALOR_RATEIO LINHA FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS"
                    " WHERE SEQUENCIAL_NOTA_ENTRADA = 900 ORDER BY 1");
        for (q.Open(); !q.Eof(); q.Next())
            linhas.push_back(q.FieldByName("LINHA").AsString());
        return linhas;
    }

    // Goes through the global form pointer at each call instead of keeping a reference, so a test
    // that drops the list and opens it again does not hold a stale one.
    TF_Nota_Entrada_Detalhe_Novo& Cabecalho() { return *F_Nota_Entrada_Detalhe_Novo; }
    AbaDocumentosRelacionados& Aba() { return *Cabecalho().Documentos; }

    Owned<TF_Nota_Entrada_Novo> lista;
};

}

TEST(RateioDocumentosTest, TheApportionmentMayReachTheInvoiceTotalButNotPassIt)
{
    // Equality is the boundary: 1000 of 1000 passes and 1000.01 is refused. The message drops the
    // decimals of a whole amount, hence "1000,01" next to "1000".
    EXPECT_EQ(MensagemRateioDocumentos(1000, 1000), "");
    EXPECT_EQ(MensagemRateioDocumentos(999.99, 1000), "");
    EXPECT_EQ(MensagemRateioDocumentos(1000.01, 1000),
              "Atenção! O valor do Rateio dos documentos referenciados de Entrada R$ 1000,01 ultrapassou o valor da "
              "nota Fiscal R$ 1000! Por Favor Verifique!");
}

TEST_F(DocumentosNotaEntradaTest, AManualApportionmentDefaultsToWhatIsLeftAndRefusesACentAbove)
{
    for (int nota : {801, 802, 803})
        Nota(nota, "A");
    Relacionado(1001, kNotaDocumentos, "NOTA_ENTRADA_RELACIONADA", 801, 600);
    Relacionado(1002, kNotaDocumentos, "NOTA_ENTRADA_RELACIONADA", 802, 300);
    // The rows above are in place before the invoice opens, so the dialog can work out what is
    // left to apportion.
    Abre("NE", 1);
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        // 600 and 300 are already apportioned out of a total of 1000, which leaves 100 as the
        // proposed value.
        EXPECT_EQ(d.MainTable->FieldByName("VALOR_RATEIO").AsFloat(), 100);
        EXPECT_TRUE(d.edtValorRateio->Visible);
        EXPECT_FALSE(d.ts_nota_saida->TabVisible);
        // Leaving the supplier field resolves the tax number to a name, and the number typed next
        // is looked up for that supplier.
        Digita(d.edt_fornecedor_cliente_ne, kCnpj, d.edt_numero_nota_ne);
        EXPECT_EQ(d.MainTable->FieldByName("CLIENTE_FORNECEDOR").AsString(), "Fazenda Boa Vista");
        Digita(d.edt_numero_nota_ne, "803", d.edtValorRateio);
        EXPECT_EQ(d.nota_entrada_relacionada.AsString(), "803");
        // The series was not typed; it comes from the invoice that the number found.
        EXPECT_EQ(d.MainTable->FieldByName("SERIE").AsString(), "1");
        // One cent more makes 600 + 300 + 100.01 = 1000.01, above the total. The refusal shows its
        // message and then aborts the save, leaving the row open so that the same dialog can
        // correct it to 100 and save.
        d.MainTable->FieldByName("VALOR_RATEIO").SetAsFloat(100.01);
        EXPECT_THROW(d.Grava(), platform::db::EAbort);
        d.MainTable->FieldByName("VALOR_RATEIO").SetAsFloat(100);
        d.Grava();
        form.Close();
    });
    // Registered after the dialog script but before the click, which is what matters, as both are
    // used while the click runs.
    driver.ExpectMessage(MsgDlgType::Error, MensagemRateioDocumentos(1000.01, 1000));
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"E:801::600", "E:802::300", "E:803::100"}));
    EXPECT_EQ(Aba().q_DocumentosRelacionados.RecordCount(), 3);
    EXPECT_FALSE(Aba().dbcomboTipo->Enabled) << "the kind is fixed once documents exist";
}

// A new reference is offered only the tab of the invoice's document type.
TEST_F(DocumentosNotaEntradaTest, ANewReferenceShowsOnlyTheTabOfTheInvoicesDocumentType)
{
    const struct {
        const char* tipo;
        const char* aba;
    } casos[] = {{"NE", "ts_nota_entrada"}, {"NS", "ts_nota_saida"}, {"RG", "TabNFP"}, {"NP", "TabNP"}, {"CT", "TabCTe"}};
    Abre("NE", 0);
    auto& nota = lista->Q_Nota_Entrada;
    for (const auto& c : casos) {
        // The first pass finds the dataset browsing and opens it for editing. It stays in edit
        // state afterwards, so later passes assign the next type directly.
        if (nota.State() == platform::db::DatasetState::Browse)
            nota.Edit();
        nota.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").SetAsString(c.tipo);
        ScriptedDriver driver;
        std::vector<std::string> visiveis;
        driver.OnModal(kDialogoDocumentos, [&](Form& form) {
            auto& d = dynamic_cast<DialogoDocumentos&>(form);
            // All five tabs are collected by name, so a second visible tab fails the comparison
            // just as a missing one does.
            for (TabSheet* aba : {d.ts_nota_entrada, d.ts_nota_saida, d.TabNFP, d.TabNP, d.TabCTe})
                if (aba->TabVisible)
                    visiveis.push_back(aba->Name());
            // Discards the new row before closing. Closing with changes pending would raise the
            // question whether to save, which this test does not script.
            d.MainTable->Cancel();
            form.Close();
        });
        Aba().b_addDocumentosRelacionadosClick(nullptr);
        driver.Verify();
        EXPECT_EQ(visiveis, std::vector<std::string>{c.aba}) << c.tipo;
    }
}

TEST_F(DocumentosNotaEntradaTest, ATypedInvoiceMustBeOneLiveInvoiceNotYetRelated)
{
    Nota(801, "A");
    Nota(803, "A");
    // Carries the same number 803 as the invoice above but another supplier, so the number alone
    // fits two invoices.
    Nota(804, "A", {{"NOTA_ENTRADA", Variant(803)}, {"CODIGO_FORNECEDOR", Variant(501)}});
    // Situation C marks it as cancelled, and it must be refused although it can be found.
    Nota(805, "C");
    Relacionado(1001, kNotaDocumentos, "NOTA_ENTRADA_RELACIONADA", 801);
    Abre("NE", 0);
    // In order: a number that fits 803 and 804 when no supplier is given, the edited invoice
    // itself, a cancelled one, one already related, and a number that does not exist. The order
    // matters, because the messages are expected in the same sequence.
    const struct {
        const char* cnpj;
        const char* numero;
        std::string mensagem;
    } casos[] = {{"", "803", std::string(kVariasNotasEntrada) + "\r\n" + kPesquiseNota},
                 {kCnpj, "900", kNotaEditadaRelacionada},
                 {kCnpj, "805", kNotaCanceladaDenegada},
                 {kCnpj, "801", kDocumentoJaRelacionado},
                 {kCnpj, "806", kNotaEntradaNaoLocalizada}};
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        for (const auto& c : casos) {
            // Starts each case from empty fields, so that a supplier or invoice resolved by the
            // case before cannot answer for this one.
            d.limparCampos();
            Digita(d.edt_fornecedor_cliente_ne, c.cnpj, d.edt_numero_nota_ne);
            Digita(d.edt_numero_nota_ne, c.numero, d.edt_serie_ne);
            Digita(d.edt_serie_ne, "1", d.edt_especie_ne);
            Digita(d.edt_especie_ne, "NFE", d.edt_fornecedor_cliente_ne);
            EXPECT_THROW(d.Grava(), platform::db::EAbort) << c.numero;
        }
        form.Close();
    });
    for (const auto& c : casos)
        driver.ExpectMessage(MsgDlgType::Information, c.mensagem);
    // The last refused case is still in the dialog when it closes, which raises this question.
    // Answering no keeps the row out of the table.
    driver.ExpectMessage(MsgDlgType::Confirmation, "Dados alterados. Deseja gravar o registro?", mrNo);
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    // Just the seeded row remains, so none of the five refusals wrote anything.
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"E:801::0"}));
}

TEST_F(DocumentosNotaEntradaTest, AManifestRelatesEachLiveInvoiceOfItsLoadOnceAndNoRowOfItsOwn)
{
    // Of the load, 61 and 62 are free, 63 is already related to this invoice and 64 is cancelled.
    // Manifest 70 should therefore add exactly 61 and 62.
    NotaSaida(61, 71);
    NotaSaida(62, 72);
    NotaSaida(63, 71);
    NotaSaida(64, 72, "C");
    Relacionado(1001, kNotaDocumentos, "NOTA_SAIDA_RELACIONADA", 63);
    Abre("NS", 0);
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        EXPECT_FALSE(d.ts_nota_entrada->TabVisible);
        Digita(d.edt_romaneio_ns, "70", d.edt_numero_nota_ns);
        d.B_Grava->Click();
    });
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    // The new rows carry the typed master 70, not the child 71 or 72 the invoice belongs to, and
    // have no apportionment. Row 63 keeps its empty manifest and its 0, which shows it was neither
    // changed nor added again.
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"S:61:70:", "S:62:70:", "S:63::0"}));
    EXPECT_EQ(Aba().q_DocumentosRelacionados.RecordCount(), 3);
    EXPECT_EQ(Aba().q_DocumentosRelacionados.FieldByName("TIPO").AsString(), "Saída");

    // The second time the whole load is either related or cancelled, so nothing is left to add and
    // the save is refused with a message instead of quietly doing nothing.
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        Digita(d.edt_romaneio_ns, "70", d.edt_numero_nota_ns);
        EXPECT_THROW(d.Grava(), platform::db::EAbort);
        // Cancels the pending row first, so that closing asks nothing.
        d.Cancela();
        form.Close();
    });
    driver.ExpectMessage(MsgDlgType::Information, kSemNotasRomaneio);
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Linhas().size(), 3u);
}

TEST_F(DocumentosNotaEntradaTest, AFailingInsertOfAManifestLeavesNoneOfItsRows)
{
    NotaSaida(61, 71);
    NotaSaida(62, 72);
    // The key the second insert takes is already another invoice's.
    Nota(950, "A");
    // The 3 must stay in step with the keys the dialog draws. If it drew more or fewer before the
    // second insert, the collision would move and the test would no longer cover a failure halfway
    // through the load.
    Relacionado(3, 950, "NOTA_SAIDA_RELACIONADA", 62);
    Abre("NS", 0);
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        Digita(d.edt_romaneio_ns, "70", d.edt_numero_nota_ns);
        // Accepts any exception, since the failure comes from the insert itself and not from a
        // check that aborts with EAbort.
        EXPECT_ANY_THROW(d.Grava());
        d.Cancela();
        form.Close();
    });
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    // The first insert succeeds before the second fails, so an empty result means that the rows of
    // one manifest are undone together.
    EXPECT_TRUE(Linhas().empty());
}

TEST_F(DocumentosNotaEntradaTest, AFreightDocumentCannotRelateAnOutputInvoiceAnotherFreightDocumentRelates)
{
    NotaSaida(61, 71);
    NotaSaida(62, 72);
    // The other freight document. Its species, date, number and series reappear in the expected
    // message, so a change here must be carried over to it.
    Nota(950, "A", {{"SEQUENCIAL_CATEGORIA_ENTRADA", Variant(kFreteDocumentos)}, {"ESPECIE", Variant("CTE")},
                    {"DATA_ENTRADA", Variant(platform::text::EncodeDate(2026, 12, 1))}});
    Relacionado(1001, 950, "NOTA_SAIDA_RELACIONADA", 61);
    db.Session().Execute("UPDATE TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS SET TIPO = 'S'");
    Abre("NS", 0, kFreteDocumentos);
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        Digita(d.edt_romaneio_ns, "71", d.edt_numero_nota_ns);
        // Within manifest 71 the number 1061 resolves to key 61. The invoice is found without
        // complaint, and the refusal comes later, on saving.
        Digita(d.edt_numero_nota_ns, "1061", d.edt_romaneio_ns);
        EXPECT_EQ(d.nota_saida_relacionada.AsString(), "61");
        EXPECT_THROW(d.Grava(), platform::db::EAbort);
        d.limparCampos();
        // The same conflict is handled in two ways: an invoice chosen by itself is refused with a
        // message, while a whole manifest leaves it out and saves the rest, here 62.
        Digita(d.edt_romaneio_ns, "70", d.edt_numero_nota_ns);
        d.B_Grava->Click();
    });
    driver.ExpectMessage(MsgDlgType::Information, MensagemFreteReferenciado("CTE", "950", "1", "01/12/2026"));
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Linhas(), (std::vector<std::string>{"S:62:70:"})) << "the manifest skips what the other freight relates";
}

TEST_F(DocumentosNotaEntradaTest, ChoosingAnotherKindThanInputInvoicesTurnsTheManualApportionmentOff)
{
    Abre("NE", 1);
    ScriptedDriver driver;
    // The event handler is called directly, as this test does not switch to the tab through the
    // page control.
    Aba().tsDocumentosRelacionados->OnShow(Aba().tsDocumentosRelacionados);
    EXPECT_TRUE(Aba().checkRateioManual->Visible);
    // The dataset must be in edit state before the type can be assigned.
    lista->Q_Nota_Entrada.Edit();
    lista->Q_Nota_Entrada.FieldByName("TIPO_DOCUMENTOS_RELACIONADOS").SetAsString("NS");
    // Assigning the field does not close the combo box, so its handler is run by hand. It is this
    // handler that clears RATEIO_MANUAL and hides the check box.
    Aba().dbcomboTipoCloseUp(Aba().dbcomboTipo);
    EXPECT_EQ(lista->Q_Nota_Entrada.FieldByName("RATEIO_MANUAL").AsInteger(), 0);
    EXPECT_FALSE(Aba().checkRateioManual->Visible);
    driver.Verify();
}

// Shown on CT-e documents the tab gives their issue date in place of their entry date.
TEST_F(DocumentosNotaEntradaTest, TheTabShowsTheIssueDateOfCTeDocumentsAndTheEntryDateOfOthers)
{
    for (const char* tipo : {"CT", "NE"}) {
        SCOPED_TRACE(tipo);
        Abre(tipo, 0);
        Aba().tsDocumentosRelacionados->OnShow(Aba().tsDocumentosRelacionados);
        // A column that is missing from the grid counts as a failure. Returning false alone would
        // pass wherever the column is expected to be hidden.
        const auto visivel = [&](const char* campo) {
            for (const auto& c : Aba().grdDocumentosRelacionados->Columns)
                if (c.FieldName == campo)
                    return c.Visible;
            ADD_FAILURE() << campo;
            return false;
        };
        const bool cte = std::string(tipo) == "CT";
        EXPECT_EQ(visivel("DATA_EMISSAO"), cte);
        EXPECT_EQ(visivel("DATA_ENTRADA"), !cte);
        // The next pass inserts invoice 900 again, so the old row has to go. The list is dropped
        // first, so that no open form still holds the deleted invoice.
        lista.reset();
        db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA");
    }
}

TEST_F(DocumentosNotaEntradaTest, DeletingARowAsksAndRemovesItAtOnce)
{
    Nota(801, "A");
    Relacionado(1001, kNotaDocumentos, "NOTA_ENTRADA_RELACIONADA", 801);
    Abre("NE", 0);
    ScriptedDriver driver;
    // The same question is answered no the first time and yes the second, which covers both
    // outcomes with one row.
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaExclusaoDocumento, mrNo);
    driver.ExpectMessage(MsgDlgType::Confirmation, kConfirmaExclusaoDocumento, mrYes);
    Aba().b_delDocumentosRelacionadosClick(nullptr);
    EXPECT_EQ(Linhas().size(), 1u);
    Aba().b_delDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    // The row is gone from the table although the invoice itself was not saved. With no documents
    // left, the kind can be chosen again.
    EXPECT_TRUE(Linhas().empty());
    EXPECT_TRUE(Aba().dbcomboTipo->Enabled);
}

namespace {

// Differs from the farmer's own tax number, so a key can match the property without matching the
// farmer.
constexpr const char* kCnpjPropriedade = "11222333000181";

// A 44-digit key of model 55 for the tax number, dated this month, with its check digit.
std::string ChaveProdutor(const std::string& Cnpj, int Serie, int Numero)
{
    // The server's date is used because the dialog dates a new note by it too, so the year and
    // month in the key agree with the note.
    const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    char corpo[64];
    // The widths add up to 43 digits for a 14-digit tax number: 2 + 2 + 2 + 14 + 2 + 3 + 9 + 1 +
    // 8. The check digit makes 44. A tax number with punctuation would shift the fields and break
    // the sum below, which takes every character as a digit.
    std::snprintf(corpo, sizeof corpo, "51%02d%02d%s55%03d%09d1%08d", platform::text::YearOf(hoje) % 100,
                  platform::text::MonthOf(hoje), Cnpj.c_str(), Serie, Numero, 12345678);
    std::string chave = corpo;
    int soma = 0, peso = 2;
    // Weights run from the last digit to the first as 2, 3, up to 9, and then start at 2 again.
    for (auto c = chave.rbegin(); c != chave.rend(); ++c) {
        soma += (*c - '0') * peso;
        peso = peso == 9 ? 2 : peso + 1;
    }
    const int resto = soma % 11;
    // A remainder of 0 or 1 gives the digit 0, because 11 minus it would be 11 or 10 and not fit
    // in one digit. A remainder of 4 gives 7.
    return chave + std::to_string(resto < 2 ? 0 : 11 - resto);
}

// A cattle farmer (entity 600, code 600) with property 60 in a city of Mato Grosso.
class NotaProdutorTest : public DocumentosNotaEntradaTest {
protected:
    void SetUp() override
    {
        DocumentosNotaEntradaTest::SetUp();
        db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 600}, {"CODIGO_ENTIDADE", 600}, {"NOME", "João Pecuarista"},
                                         {"CPF_CNPJ", "123.456.789-09"}, {"ATIVA", 1}});
        db.Insert("TALVO_VEN.RELACIONAMENTO_ENTIDADE",
                  {{"ID_RELACIONAMENTO_ENTIDADE", 1}, {"ID_ENTIDADE", 600}, {"CODIGO_TIPO_ENTIDADE", 5}});
        // The property carries only a CEP. City and state are reached through it, so these two
        // rows are needed for the property to lie in MT.
        db.Insert("TALVO_FIN.CIDADE", {{"CODIGO_CIDADE", 9}, {"CIDADE", "CUIABÁ"}, {"UF", "MT"}});
        db.Insert("TALVO_FIN.CEP", {{"CEP", "78000-000"}, {"CODIGO_CIDADE", 9}});
        db.Insert("TALVO_PEC.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", 60}, {"ID_ENTIDADE", 600},
                                                  {"DESCRICAO", "Fazenda Boa Esperança"}, {"CEP", "78000-000"},
                                                  {"CNPJ_PROPRIEDADE", kCnpjPropriedade}});
        // The invoice is already open when a test body starts. Rows a test adds afterwards are
        // seen by searches that run later.
        Abre("NP", 0);
    }
    // Types the farmer, number, series, and with a key its model 55.
    void Preenche(DialogoDocumentos& d, const std::string& Serie, const std::string& Chave)
    {
        // Leaving the farmer's code brings the name and the property, so it is typed before the
        // rest.
        Digita(d.DBEdit2, "600", d.edtNumeroNP);
        Digita(d.edtNumeroNP, "4521", d.edtSerieNP);
        Digita(d.edtSerieNP, Serie, d.edtNumeroNP);
        if (Chave.empty())
            return;
        // The model precedes the key, as the key field is disabled under the initial model 4. The
        // combo box handler is called by hand because assigning the field does not run it.
        d.MainTable->FieldByName("NP_MODELO_DOCUMENTO_FISCAL").SetAsInteger(5);
        d.cbModeloNPCloseUp(d.cbModeloNP);
        d.MainTable->FieldByName("CHAVE_ACESSO").SetAsString(Chave);
    }
};

}

TEST(EspecieModeloTest, TheModelGivesTheProducerNotesSpecies)
{
    using U_Nota_entrada_Detalhe_Documento_Referenciados_Novo::EspecieModelo;
    const std::pair<int, const char*> casos[] = {{1, "NFP"}, {4, "NFP"}, {5, "NFe"}, {6, "NF"}, {7, "GTA"}};
    for (const auto& [modelo, especie] : casos)
        EXPECT_EQ(EspecieModelo(modelo), especie) << modelo;
}

TEST_F(NotaProdutorTest, ANewProducerNoteIsAServerDatedModel4WithoutKeyAndTakesTheFarmersProperty)
{
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        auto& row = *d.MainTable;
        EXPECT_TRUE(d.TabNP->TabVisible);
        EXPECT_FALSE(d.ts_nota_entrada->TabVisible);
        EXPECT_EQ(row.FieldByName("DATA_EMISSAO").AsDateTime(), platform::text::DateOf(U_TALVO::DataHoraServidor()));
        EXPECT_EQ(row.FieldByName("NP_MODELO_DOCUMENTO_FISCAL").AsInteger(), 4);
        EXPECT_EQ(row.FieldByName("ESPECIE").AsString(), "NFP");
        EXPECT_FALSE(d.edtChaveNP->Enabled);
        Preenche(d, "1", "");
        EXPECT_EQ(row.FieldByName("CLIENTE_FORNECEDOR").AsString(), "João Pecuarista");
        EXPECT_EQ(row.FieldByName("DESC_PROPRIEDADE_RURAL").AsString(), "Fazenda Boa Esperança");
        d.B_Grava->Click();
    });
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    // No WHERE is needed, since the note saved here is the sole row in the table.
    EXPECT_EQ(Valor("SELECT TIPO || ':' || NP_ESPECIE || ':' || NP_NUMERO_NOTA_FISCAL_PRODUTOR || ':' || NP_ID_ENTIDADE"
                    " || ':' || NP_ID_PROPRIEDADE_RURAL || ':' || NP_MODELO_DOCUMENTO_FISCAL"
                    " FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS"),
              "P:NFP:4521:600:60:4");
    EXPECT_EQ(Aba().q_DocumentosRelacionados.FieldByName("TIPO").AsString(), "Nota Fiscal Produtor");
}

// The farmer search is a word search preset on the name ending with the word; the farmer chosen runs the farmer's
// exit, which brings the property.
TEST_F(NotaProdutorTest, TheFarmerSearchLooksUpNamesByTheirEndAndTheChoiceBringsTheProperty)
{
    // Entity 601 lacks the relationship and property rows that farmer 600 has, so the search must
    // leave it out.
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 601}, {"CODIGO_ENTIDADE", 601}, {"NOME", "Cliente Comum"}, {"ATIVA", 1}});
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        // Registered from inside the dialog's script, ahead of the button click that opens the
        // search on top of the dialog.
        driver.OnModal("F_PesquisaGlobal2", [](Form& f) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal2&>(f);
            EXPECT_TRUE(pesquisa.Panel1->Visible) << "a word search";
            EXPECT_EQ(pesquisa.ComboBox1->Text(), "Nome");
            EXPECT_EQ(pesquisa.ComboBox2->Text(), "Finalizado");
            EXPECT_EQ(pesquisa.Query.RecordCount(), 1) << "only farmers";
            pesquisa.Query.First();
            pesquisa.B_OKClick(nullptr);
        });
        d.SpeedButton3Click(d.SpeedButton3);
        EXPECT_EQ(d.MainTable->FieldByName("CLIENTE_FORNECEDOR").AsString(), "João Pecuarista");
        EXPECT_EQ(d.MainTable->FieldByName("DESC_PROPRIEDADE_RURAL").AsString(), "Fazenda Boa Esperança");
        d.MainTable->Cancel();
        form.Close();
    });
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
}

TEST_F(NotaProdutorTest, AnNFeProducerNoteNeedsTheFieldsAndAKeyOfThePropertysTaxNumber)
{
    const std::string outra = ChaveProdutor("99888777000166", 1, 4521);
    const std::string valida = ChaveProdutor(kCnpjPropriedade, 1, 4521);
    // 43 digits, one short of a full key. The next one has the full length but ends in a letter
    // instead of its check digit.
    const std::string curta = valida.substr(0, 43);
    const std::string letra = valida.substr(0, 43) + "X";
    // Asks the validator for the text the dialog should show, so the test does not copy its
    // wording. The 51, the 55 and the 4521 must match what ChaveProdutor and Preenche use.
    const auto resposta = [&](const std::string& Chave, int Serie = 1) {
        return U_TALVO::ValidaChaveAcesso(Chave, 51, kCnpjPropriedade, platform::text::Today(), 55, Serie, 4521, "");
    };
    // The first case has a good key and fails on the empty series alone. The last pairs the valid
    // key, which carries series 1, with a typed series 2.
    const struct {
        std::string serie, chave, mensagem;
    } casos[] = {{"", ChaveProdutor(kCnpjPropriedade, 1, 4521), kSerieObrigatoria},
                 {"1", outra,
                  "O CNPJ 99888777000166 informado na chave de acesso diverge do CNPJ cadastrado na Propriedade rural "
                  "ou Entidade 11222333000181 !"},
                 {"1", curta, resposta(curta)},
                 {"1", letra, resposta(letra)},
                 {"2", valida, resposta(valida, 2)}};
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        for (const auto& c : casos) {
            Preenche(d, c.serie, c.chave);
            EXPECT_TRUE(d.edtChaveNP->Enabled);
            EXPECT_THROW(d.Grava(), platform::db::EAbort) << c.mensagem;
        }
        // The same dialog saves once the values are right, so a refused attempt leaves nothing
        // behind that blocks a later one.
        Preenche(d, "1", valida);
        d.B_Grava->Click();
    });
    driver.ExpectMessage(MsgDlgType::Information, kSerieObrigatoria);
    driver.ExpectMessage(MsgDlgType::Error, casos[1].mensagem);
    for (int i : {2, 3, 4})
        driver.ExpectMessage(MsgDlgType::Error, casos[i].mensagem);
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT NP_ESPECIE || ':' || NP_CHAVE_ACESSO FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS"),
              "NFe:" + valida);
    // These guard the expectations above. Were the validator to accept a damaged key, its empty
    // answer would become the expected message; and the valid key must pass, so that the refusals
    // come from the damage alone.
    EXPECT_EQ(resposta(valida), "");
    EXPECT_NE(resposta(curta), "");
    EXPECT_NE(resposta(letra), "");
    EXPECT_NE(casos[4].mensagem, "") << "a series the key does not carry";
}

TEST_F(DocumentosNotaEntradaTest, ACTeIsTakenOnlyFromThePartnersAuthorisedOnesNotRelatedElsewhere)
{
    // The two differ only by id and what follows from it: the number is the id plus 700, and the
    // key is 42 fives followed by the id, 44 characters in all.
    for (int cte : {40, 41})
        db.Insert("TALVO_FIS.CTE", {{"ID_CTE", cte}, {"CODIGO_EMPRESA", 1}, {"EMITENTE_ID_ENTIDADE", 500},
                                    {"SITUACAO", "A"}, {"ESPECIE", "CTe"}, {"SERIE", 1}, {"NUMERO_DOCUMENTO", cte + 700},
                                    {"CHAVE_ACESSO", std::string(42, '5') + std::to_string(cte)}});
    Nota(950, "A");
    db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS",
              {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1001}, {"SEQUENCIAL_NOTA_ENTRADA", 950}, {"TIPO", "C"}, {"ID_CTE", 41}});
    Abre("CT", 0);
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        EXPECT_TRUE(d.TabCTe->TabVisible);
        // Runs the exit handler directly after typing instead of moving focus to another control.
        // The value typed is the id, not the document number: 40 then shows number 740.
        const auto tecla = [&](const char* Id) {
            d.edtNumeroCTe->focus();
            d.edtNumeroCTe->set_text(Id);
            d.ExecutaOnExit();
        };
        tecla("41");
        // CT-e 41 exists but is not taken into the row, so the save reports that no CT-e was given
        // rather than that this one is in use.
        EXPECT_THROW(d.Grava(), platform::db::EAbort) << "another invoice relates CT-e 41";
        tecla("40");
        EXPECT_EQ(d.MainTable->FieldByName("NUMERO_DOCUMENTO").AsString(), "740");
        d.B_Grava->Click();
    });
    driver.ExpectMessage(MsgDlgType::Information, kCTeNaoInformado);
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    EXPECT_EQ(Valor("SELECT TIPO || ':' || ID_CTE FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS WHERE SEQUENCIAL_NOTA_ENTRADA = 900"),
              "C:40");
    EXPECT_EQ(Aba().q_DocumentosRelacionados.FieldByName("NUMERO_DOCUMENTO").AsString(), "740");
}

TEST_F(DocumentosNotaEntradaTest, ACattleReceptionsProducerNoteBringsItsReceptionAndFreight)
{
    db.Insert("TALVO_PEC.ORDEM_COMPRA_GADO", {{"ID_ORDEM_COMPRA_GADO", 30}, {"ID_ENTIDADE", 500}, {"TIPO_FRETE", "C"}});
    db.Insert("TALVO_PEC.ORDEM_COMPRA_GADO", {{"ID_ORDEM_COMPRA_GADO", 34}, {"ID_ENTIDADE", 501}, {"TIPO_FRETE", "C"}});
    // Each pair is a note and its order. Note 31 gets number 5470 + 31 = 5501 and reception 32,
    // and belongs to supplier 500; note 33 hangs on the order of supplier 501.
    for (const auto& [nota, ordem] : {std::pair{31, 30}, std::pair{33, 34}}) {
        db.Insert("TALVO_PEC.NOTA_FISCAL_PRODUTOR", {{"ID_NOTA_FISCAL_PRODUTOR", nota}, {"ID_ORDEM_COMPRA_GADO", ordem},
                                                     {"NUMERO", 5470 + nota}, {"SERIE", "1"}, {"ESPECIE", "NFP"},
                                                     {"DATA_EMISSAO", platform::text::EncodeDate(2026, 12, 10)},
                                                     {"VALOR_TOTAL", 30000}});
        db.Insert("TALVO_PEC.RECEBIMENTO_GADO", {{"ID_RECEBIMENTO_GADO", nota + 1}, {"ID_ORDEM_COMPRA_GADO", ordem},
                                                 {"VALOR_FRETE", 250}});
    }
    Abre("RG", 0);
    ScriptedDriver driver;
    auto oferecidas = std::make_shared<int>(0);
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        auto& row = *d.MainTable;
        EXPECT_TRUE(d.TabNFP->TabVisible);
        // An empty supplier stands for all of them. Typing 500 afterwards narrows the search to
        // that supplier's notes.
        Digita(d.edtforn, "", d.EDTnfp);
        EXPECT_EQ(row.FieldByName("DESCRICAO_FORNECEDOR").AsString(), "<Todos>");
        Digita(d.edtforn, "500", d.EDTnfp);
        d.BT_NFPClick(d.BT_NFP);
        // Choosing the note fills its description, freight and reception in one go, and the
        // reception can then no longer be picked separately.
        EXPECT_EQ(row.FieldByName("DESCRICAO_NOTA").AsString(), "5501 - 10/12/2026");
        EXPECT_EQ(row.FieldByName("VALOR_FRETE").AsFloat(), 250);
        EXPECT_EQ(row.FieldByName("ID_RECEBIMENTO_GADO").AsString(), "32");
        EXPECT_FALSE(d.b_recebimento->Enabled);
        d.B_Grava->Click();
    });
    // Runs when the dialog's script clicks the search button, so it must be registered before the
    // click below. The count leaves the callback through a shared pointer and is checked after the
    // windows have closed.
    driver.OnModal("F_PesquisaGlobal2", [oferecidas](Form& form) {
        auto& pesquisa = dynamic_cast<TF_PesquisaGlobal2&>(form);
        EXPECT_TRUE(pesquisa.Panel1->Visible) << "a word search";
        EXPECT_EQ(pesquisa.ComboBox1->ItemIndex(), 0);
        EXPECT_EQ(pesquisa.ComboBox2->Text(), "Contendo");
        *oferecidas = pesquisa.Query.RecordCount();
        pesquisa.Query.First();
        pesquisa.B_OKClick(nullptr);
    });
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
    EXPECT_EQ(*oferecidas, 1) << "only the supplier's producer's notes";
    EXPECT_EQ(Valor("SELECT TIPO || ':' || ID_NOTA_FISCAL_PRODUTOR || ':' || ID_RECEBIMENTO_GADO"
                    " FROM TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS"),
              "R:31:32");
    EXPECT_EQ(Aba().q_DocumentosRelacionados.FieldByName("TIPO").AsString(), "Recebimento");
    EXPECT_EQ(Aba().q_DocumentosRelacionados.FieldByName("VALOR_FRETE").AsFloat(), 250);
}

TEST_F(DocumentosNotaEntradaTest, AnImportedReferenceNotFoundCannotBeModifiedAndAnOutputInvoiceOnlyViewed)
{
    NotaSaida(61, 71);
    Relacionado(1001, kNotaDocumentos, "NOTA_SAIDA_RELACIONADA", 61);
    // Names a model and a number but relates no document, which is what the tab then shows as an
    // inconsistency.
    db.Insert("TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS", {{"ID_NOTA_ENTRADA_DOCUMENTOS", 1002}, {"SEQUENCIAL_NOTA_ENTRADA", kNotaDocumentos},
                                                    {"TIPO", "I"}, {"MODELO", "55"}, {"NUMERO_DOCUMENTO", 88}});
    Abre("NS", 0);
    auto& q = Aba().q_DocumentosRelacionados;
    ASSERT_TRUE(q.Locate("ID_NOTA_ENTRADA_DOCUMENTOS", Variant(1002)));
    EXPECT_EQ(q.FieldByName("TIPO").AsString(), "Inconsistência");
    EXPECT_EQ(q.FieldByName("ESPECIE").AsString(), "nfe não encontrada");
    // With the invoice in edit state, the refusal and the disabled fields below cannot be put down
    // to an invoice that is merely being browsed.
    lista->Q_Nota_Entrada.Edit();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Warning, kInconsistenciaNaoAlteravel);
    Aba().B_modificaRefClick(nullptr);

    // The tab acts on the current row of its query, so moving to the other row decides what the
    // same button does next.
    ASSERT_TRUE(q.Locate("ID_NOTA_ENTRADA_DOCUMENTOS", Variant(1001)));
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        EXPECT_TRUE(d.ts_nota_saida->TabVisible);
        EXPECT_FALSE(d.B_Grava->Enabled);
        EXPECT_FALSE(d.edt_romaneio_ns->Enabled);
        EXPECT_EQ(d.MainTable->FieldByName("NUMERO_DOCUMENTO").AsString(), "1061");
        form.Close();
    });
    Aba().B_modificaRefClick(nullptr);
    driver.Verify();
}

// The property search shows each of the farmer's properties with its phone.
TEST_F(NotaProdutorTest, ThePropertySearchShowsThePropertysPhone)
{
    // Set after the invoice was opened, which is early enough because the property search reads
    // the table when it opens.
    db->Execute("UPDATE TALVO_PEC.PROPRIEDADE_RURAL SET TELEFONE = '(65) 3322-1100' WHERE ID_PROPRIEDADE_RURAL = 60");
    ScriptedDriver driver;
    driver.OnModal(kDialogoDocumentos, [&](Form& form) {
        auto& d = dynamic_cast<DialogoDocumentos&>(form);
        // The farmer has to be filled in first, as the search lists that farmer's properties. The
        // empty key leaves the model at its initial 4.
        Preenche(d, "1", "");
        driver.OnModal("F_PesquisaGlobal2", [](Form& f) {
            auto& pesquisa = dynamic_cast<TF_PesquisaGlobal2&>(f);
            ASSERT_EQ(pesquisa.Query.RecordCount(), 1);
            EXPECT_EQ(pesquisa.Query.FieldByName("Telefone").AsString(), "(65) 3322-1100");
            f.Close();
        });
        d.SpeedButton12Click(d.SpeedButton12);
        // Nothing is meant to be saved here, so the pending row is discarded before closing to
        // avoid the question about changes.
        d.MainTable->Cancel();
        form.Close();
    });
    Aba().b_addDocumentosRelacionadosClick(nullptr);
    driver.Verify();
}
