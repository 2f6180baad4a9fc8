/*
 * Checks what stops an entry note from being saved: the header, the grid rows and their codes, the
 * cost distribution, the titles, the partner and the checks made while writing. SetUp builds a
 * form that passes, and the tests then spoil one thing at a time, so the text that comes back
 * belongs to that one check. Some checks show a box and abort silently, others throw their text,
 * and ErroDeValidacao turns both into a string to compare. ImportaNota runs the checks and the
 * caller's writes in one transaction. The document type and the automatic-import flag are globals,
 * so TearDown puts them back.
 */
#include "tests/purchasing/ImportacaoXmlFixture.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/ScriptedDriver.h"
#include "purchasing/U_ImportacaoXML.h"

#include <functional>
#include <stdexcept>

using namespace platform::ui;
using platform::text::Variant;

namespace {

// ImportaNota puts this in front of whatever went wrong, so a message can be traced to its note.
constexpr const char* kErroNota = "Erro ao importar nota 97801 - ";

// Gives "abort" for a silent stop, the text for any other exception and an empty string when the
// action finishes. The EAbort handler stands first, so that a stop is told apart from an error
// with a text.
std::string ErroDeValidacao(const std::function<void()>& acao)
{
    try {
        acao();
    } catch (const platform::db::EAbort&) {
        return "abort";
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// Writes the current row's fields as the clerk's edits do, then posts it.
void MudaValidacao(platform::db::MemTable& Tabela, std::initializer_list<std::pair<const char*, Variant>> Valores)
{
    // The values are written in the order given and posted once at the end, so an incomplete row
    // is not posted between two fields.
    for (const auto& [campo, valor] : Valores)
        U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(Tabela, campo).SetAsVariant(valor);
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(Tabela);
}

// The supplier's NF-e dated 15/12/2026 (today), purchase category, every PARA column filled.
class ValidacaoTest : public ImportacaoXmlTest {
protected:
    // Declared before guarda, which refers to it. The date is the entry date used below, so
    // 16/12/2026 is already in the future.
    platform::text::SettableClock relogio{platform::text::EncodeDate(2026, 12, 15)};
    platform::text::ScopedClock guarda{relogio};
    platform::ui::Owned<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> form;

    void SetUp() override
    {
        ImportacaoXmlTest::SetUp();
        // With the flag off, a check may show its box and abort; the stock room test shows the
        // same check throwing its text when it is on.
        U_ImportacaoXML::ImportacaoAutomatica = false;
        form = Importacao("nfe400_compra.xml", "NFE");
        form->CarregaDadosNotaFiscal();
        InformaCategoria(*form, "15/12/2026", "10");
        auto& d = form->RxMemoryData;
        // The grid's codes as the clerk left them, not looked up again: these tests are of the save's checks.
        form->Confere = false;
        // Goes through the rows once per column and fills the blanks alone, so codes that the
        // import found by itself stay as they are.
        for (const auto& [campo, valor] : {std::pair{"ProdutoPara", "97800"}, std::pair{"CfopPara", "2101"},
                                           std::pair{"IcmsPara", "090"}, std::pair{"IpiPara", "03"},
                                           std::pair{"CofinsPara", "01"}})
            for (d.First(); !d.Eof(); d.Next())
                if (d.FieldByName(campo).AsString().empty())
                    MudaValidacao(d, {{campo, Variant(valor)}});
    }

    void TearDown() override
    {
        U_ImportacaoXML::ImportacaoAutomatica = false;
        // Tests set this global to CTe, and the next one must start from NFe again.
        U_ImportacaoXML::TipoDocumentoXML = "NFe";
        form.reset();
        ImportacaoXmlTest::TearDown();
    }

    // The stop's box with its text, then the silent abort.
    void EsperaParada(const std::function<void()>& acao, const std::string& texto)
    {
        // The box is announced before the action runs, since it appears in the middle of it. Both
        // halves count: the right text and the abort that follows.
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, texto);
        EXPECT_EQ(ErroDeValidacao(acao), "abort") << texto;
        driver.Verify();
    }

    double Conta(const std::string& tabela)
    {
        return U_TALVO::PrimeiroValor({"SELECT COUNT(*) FROM " + tabela}).AsFloat();
    }
};

TEST_F(ValidacaoTest, HeaderChecksStopWithTheirTextAndFocus)
{
    // prepara spoils one thing on a form that would pass. A null foco means that the case makes no
    // statement about the focus.
    struct Caso {
        std::function<void(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)> prepara;
        std::string texto;
        std::function<Control*(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo&)> foco;
    };
    const std::vector<Caso> casos = {
        {[](auto& f) { f.edt_Data->SetText(""); }, "Operação não realizada! Data Entrada deve ser informada",
         [](auto& f) { return f.edt_Data; }},
        {[](auto& f) { f.edt_Data->SetText("16/12/2026"); },
         "Operação não realizada! Data Entrada não pode ser superior a data atual.", [](auto& f) { return f.edt_Data; }},
        {[](auto& f) { f.edt_DataEmi->SetText("16/12/2026"); },
         "Operação não realizada! Data Emissão não pode ser superior a data atual ou Data Emissão não informada.",
         nullptr},
        {[](auto& f) {
             f.contrato_despesa = 1;
             // Text that is not a number counts as a contract not filled in.
             f.edtContrato->SetText("x7");
         },
         "Operação não realizada! Contrato de Despesa deve ser preenchido, pois na Categoria Informada é Obrigatório.",
         nullptr},
        {[](auto& f) {
             f.contrato_despesa = 1;
             f.edtContrato->SetText("7");
             // One day before the entry date of 15/12. The same day is accepted, as the end of
             // this test shows.
             f.edtDataVencimento->SetText("14/12/2026");
         },
         "Operação não realizada! A data de entrada da nota não pode ser maior que a data de vencimento da parcela do "
         "título do contrato",
         nullptr},
        {[](auto& f) { f.ordem_compra_animais = 1; },
         "Operação não realizada! Uma Ordem de Compra de Animais deve ser informada, pois na Categoria Informada é "
         "Obrigatório.",
         nullptr},
        {[](auto& f) { f.solicita_boletim_ocorrencia = 1; },
         "Operação não realizada! Um Boletim de Ocorrência deve ser informado, pois na Categoria Informada é "
         "Obrigatório.",
         nullptr},
        {[](auto& f) { f.edt_CategoriaEntrada->SetText("0"); },
         "Operação não realizada! Categoria de Entrada deve ser informada.",
         [](auto& f) { return f.edt_CategoriaEntrada; }},
    };
    for (const auto& caso : casos) {
        // Every case gets its own form, since a field spoiled by an earlier case could stop the
        // check first. It is shown because the focus is examined afterwards.
        auto f = Importacao("nfe400_compra.xml", "NFE");
        f->CarregaDadosNotaFiscal();
        f->Show();
        InformaCategoria(*f, "15/12/2026", "10");
        caso.prepara(*f);
        EsperaParada([&] { f->ValidaCabecalho(); }, caso.texto);
        if (caso.foco) {
            EXPECT_TRUE(caso.foco(*f)->Focused()) << caso.texto;
        }
    }

    // Today, and a contract instalment due on the entry date, pass.
    form->contrato_despesa = 1;
    form->edtContrato->SetText("7");
    form->edtDataVencimento->SetText("15/12/2026");
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaCabecalho(); }), "");
    // The check leaves the category in SeqCategoriaEntrada as a number, no longer just as text in
    // the edit.
    EXPECT_DOUBLE_EQ(form->SeqCategoriaEntrada.AsFloat(), 10);
}

TEST_F(ValidacaoTest, APurchaseOrderIsRequiredOnlyWhenTheCategorySaysSoAndTheGroupShows)
{
    db.Session().Execute(
        "UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET OBRIGATORIO_ORDEM_COMPRA = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    // Category 20 exists without the flag and 99 does not exist at all; both read as not required.
    EXPECT_TRUE(form->categoriaExigeOrdemCompra(10));
    EXPECT_FALSE(form->categoriaExigeOrdemCompra(20));
    EXPECT_FALSE(form->categoriaExigeOrdemCompra(99)) << "no category row";
    // The category still demands an order here, but a hidden group gives the clerk nowhere to
    // enter one, so the check lets the note pass.
    form->gbOrdemCompra->Visible = false;
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaCabecalho(); }), "");
    form->gbOrdemCompra->Visible = true;
    EsperaParada([&] { form->ValidaCabecalho(); },
                 "Operação não realizada! Ordem de Compra deve ser preenchida, pois na Categoria Informada é "
                 "Obrigatório.");
}

TEST_F(ValidacaoTest, ATitleOfAnotherSupplierAsksAndNoStops)
{
    auto& t = form->RxMTitulos;
    t.First();
    // The note belongs to supplier 97800, so this one title is enough to raise the question.
    MudaValidacao(t, {{"Fornecedor", Variant(97801)}});
    const std::string pergunta =
        "O Fornecedor informado no Título a Pagar é diferente do Fornecedor da Nota de Entrada.\rDeseja realmente "
        "importar a nota, sendo o fornecedor do título diferente do fornecedor da nota?";
    {
        // Two boxes in this order: the question answered No, then the notice of the stop. The
        // block ends this driver before the next one is created.
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, IDNO);
        driver.ExpectMessage(MsgDlgType::Information, "Operação não realizada!");
        EXPECT_EQ(ErroDeValidacao([&] { form->ValidaCabecalho(); }), "abort");
        driver.Verify();
    }
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Confirmation, pergunta, IDYES);
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaCabecalho(); }), "");
    driver.Verify();
    // Yes accepts the difference; the check does not put the note's supplier back into the title.
    EXPECT_DOUBLE_EQ(t.FieldByName("Fornecedor").AsFloat(), 97801);
}

TEST_F(ValidacaoTest, ACTeReferencedNoteMustBeClosedOrAuthorised)
{
    // The same key goes into the related documents and into the notes inserted below, which is how
    // the check finds the referenced note.
    const std::string chave = "35261297800000000108550010000978011978000010";
    U_ImportacaoXML::TipoDocumentoXML = "CTe";
    auto& r = form->RxMemoryDocRelacionados;
    r.Append();
    r.FieldByName("chaveacesso").SetAsString(chave);
    r.Post();
    // The outgoing note is inserted after the category and the fiscal note that it refers to.
    db.Insert("TALVO_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", 97800}});
    db.Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 97800}});
    db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 97800}, {"ID_NOTA_FISCAL", 97800},
                                       {"SEQUENCIAL_CATEGORIA_PEDIDO", 97800}, {"CHAVE_ACESSO_NFE", chave},
                                       {"CODIGO_EMPRESA", 1}, {"SITUACAO", "I"}});
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaCabecalho(); }), "") << "an authorised outgoing invoice";

    // The outgoing note has to go, otherwise the key would still be found there and the check
    // would pass. The key now belongs to an entry note in situation A, which does not count as
    // closed.
    db.Session().Execute("DELETE FROM TALVO_MAT.NOTA_SAIDA");
    db.Insert("TALVO_MAT.NOTA_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", 97800}, {"SEQUENCIAL_CATEGORIA_ENTRADA", 10},
                                         {"CHAVE_ACESSO_NFE", chave}, {"CODIGO_EMPRESA", 1}, {"SITUACAO", "A"}});
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! A Nota de Entrada correspondente a Nota informada em \"Documentos Referenciados\" "
                         "não está \"FECHADA\"!\rChave de acesso: " + chave + "\rÉ necessário fechar essa nota primeiro.");
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaCabecalho(); }), "abort");
    driver.Verify();
}

TEST_F(ValidacaoTest, EntryCfopFollowsTheSupplierCfopOrTheCarrierState)
{
    struct Caso {
        std::string tipo, de, para;
        std::string texto;
    };
    const std::string fora = " está inválido para esta operação! Somente é permitido gravar CFOP de Entrada para "
                             "utilização Fora do Estado! Por favor, verifique!";
    // For an NF-e the first digit of the supplier's code decides: 6 refuses an entry code starting
    // with 1 and takes 2102, 5 refuses 2102, and 7 refuses 1101. A supplier code that already
    // starts with 1 sets no such limit. For a CT-e from another state, 1353 is refused and 2353
    // passes.
    const std::vector<Caso> casos = {
        {"NFe", "6102", "1102", "97801 - O CFOP informado 1102" + fora},
        {"NFe", "5102", "2102",
         "97801 - O CFOP informado 2102 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada "
         "para utilização Dentro do Estado! Por favor, verifique!"},
        {"NFe", "7101", "1101",
         "97801 - O CFOP informado 1101 está inválido para esta operação! Somente é permitido gravar CFOP de Entrada "
         "para utilização em Exportação! Por favor, verifique!"},
        {"NFe", "1102", "2102", ""},
        {"NFe", "6102", "2102", ""},
        {"CTe", "6353", "1353", "97801 - O CFOP informado 1353" + fora},
        {"CTe", "6353", "2353", ""},
    };
    auto& d = form->RxMemoryData;
    // One row is enough: the check fails on the first code that does not fit, while the other rows
    // keep codes that pass.
    d.First();
    for (const auto& caso : casos) {
        U_ImportacaoXML::TipoDocumentoXML = caso.tipo;
        MudaValidacao(d, {{"CfopDe", Variant(caso.de)}, {"CfopPara", Variant(caso.para)}});
        EXPECT_EQ(ErroDeValidacao([&] { form->validaCfopEntrada(); }), caso.texto) << caso.tipo << " " << caso.de;
    }
    // The carrier of another state passes where the category allows interstate transport for the firm's state.
    MudaValidacao(d, {{"CfopPara", Variant("1353")}});
    // The document type is still CTe from the last case. The flag alone does not lift the refusal;
    // the category also needs an exception row for the state, MS, inserted next.
    form->vPermiteTrasporteInterestadual = 1;
    EXPECT_NE(ErroDeValidacao([&] { form->validaCfopEntrada(); }), "");
    db.Insert("TALVO_MAT.CATEGORIA_EXCECAO_UF_CFOP", {{"SEQUENCIAL_CATEGORIA_ENTRADA", 10}, {"UF", "MS"}});
    EXPECT_EQ(ErroDeValidacao([&] { form->validaCfopEntrada(); }), "");
}

TEST_F(ValidacaoTest, GridRowsNeedTheirParaCodesUnlessMergedAndTheShipmentNoteWhenPointed)
{
    auto& d = form->RxMemoryData;
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }), "");
    // The last row loses two codes and still passes while it is marked as merged.
    d.Last();
    MudaValidacao(d, {{"AgruparMaterial", Variant("S")}, {"IpiPara", Variant("")}, {"CfopPara", Variant("")}});
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }), "") << "a merged row is not checked";
    // The CFOP is put back, so that IPI is the one code missing and its text is the one expected.
    MudaValidacao(d, {{"AgruparMaterial", Variant("N")}, {"CfopPara", Variant("2101")}});
    EsperaParada([&] { form->ValidaGrade(); }, "Existe campo Para do IPI que deve ser informado.");

    // IPI is filled in again, so the stop that follows can come from the shipment note alone.
    MudaValidacao(d, {{"IpiPara", Variant("03")}, {"AgruparMaterial", Variant("S")}});
    form->vRealizaApontamentoRetornoNotaRemessa = 1;
    EsperaParada([&] { form->ValidaGrade(); }, "Existe campo Nota Remessa que deve ser informado.");
}

TEST_F(ValidacaoTest, DirectItemsMustMatchTheirDistribution)
{
    auto& d = form->RxMemoryData;
    // Adds up net value plus 1.50 of ICMS ST per row, the sum that the check compares with the
    // distribution; for this sample it is 257.50.
    double itens = 0;
    for (d.First(); !d.Eof(); d.Next()) {
        MudaValidacao(d, {{"AplicacaoDireta", Variant(1)}, {"ValorIcmsST", Variant(1.5)}});
        itens += d.FieldByName("ProdutoValorLiquido").AsFloat() + 1.5;
    }
    auto& c = form->RxMDistribuicaoCusto;
    auto distribui = [&](double valor) {
        c.Append();
        c.FieldByName("ProdutoPara").SetAsString("97800");
        c.FieldByName("Valor").SetAsFloat(valor);
        c.Post();
    };
    // 60 % is 154.50 and 40 % less a cent is 102.99, together 257.49, one cent short of the items.
    // The extra 0.01 further down closes the gap, which shows that rows of the same product are
    // added together before comparing.
    distribui(itens * 0.6);
    distribui(itens * 0.4 - 0.01);
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }),
              "97801 - Valor da Distribuição Financeira 257,49 não confere com os itens da nota. Item:97800 = 257,5");
    distribui(0.01);
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }), "") << "two rows of the product add up to the distribution";
}

// Both sides rounded to the cent, a half going to the even cent.
TEST_F(ValidacaoTest, TitlesMatchTheNoteTotalToTheCent)
{
    auto& t = form->RxMTitulos;
    const char* const recusa = "Valor dos Títulos não confere com os itens da nota.";
    // 50 + 50.004 rounds to 100.00 and matches, while 50 + 50.006 rounds to 100.01 and does not.
    // 100.125 is an exact half, in binary too, and goes to the even cent: it matches 100.12 and is
    // refused against 100.13.
    for (const auto& [total, ultimo, texto] : {std::tuple{"100.00", 50.004, ""}, std::tuple{"100.00", 50.006, recusa},
                                               std::tuple{"100.12", 50.125, ""}, std::tuple{"100.13", 50.125, recusa}}) {
        form->ValorTotal = total;
        t.First();
        // Both titles are written on every pass, so nothing of the previous case remains in the
        // sum.
        MudaValidacao(t, {{"Valor", Variant(50)}});
        t.Next();
        MudaValidacao(t, {{"Valor", Variant(ultimo)}});
        if (std::string(texto).empty())
            EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }), "");
        else
            EsperaParada([&] { form->ValidaGrade(); }, texto);
    }
}

TEST_F(ValidacaoTest, ThePartnerMustBeASupplierForAPurchaseAClientForAReturnAndActive)
{
    // This total agrees with the titles of the sample. With another one the check would stop at
    // the titles, and the partner would not be what is tested.
    form->ValorTotal = "265.30";
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }), "");
    // ValidaGrade also leaves the supplier it found in codFornec.
    EXPECT_DOUBLE_EQ(form->codFornec, 97800);

    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 0 WHERE ID_ENTIDADE = 97800");
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }),
              "97801 - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades!");
    // The titles' suppliers get a check of their own. Its text ends in a space, which matters
    // because the comparison is exact.
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaFornecedoresTitulos(); }),
              "97801 - Atenção! Esse Fornecedor encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    db.Session().Execute("UPDATE TALVO_VEN.ENTIDADE SET ATIVA = 1");
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaFornecedoresTitulos(); }), "");

    db.Session().Execute("UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET DEVOLUCAO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    // The category has to be entered again for the form to take up the flag changed in the table.
    // The partner is a supplier but not a client, so a return is refused.
    InformaCategoria(*form, "15/12/2026", "10");
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaGrade(); }),
              "97801 - Atenção! Para notas de devolução a entidade cadastrada deve ser um Cliente.");
}

TEST_F(ValidacaoTest, AnyFailureInsideTheImportRollsBackAndNamesTheNote)
{
    // A probe write: the number of rows it leaves tells whether the transaction was committed or
    // rolled back.
    auto escreve = [&] {
        db.Session().Execute("INSERT INTO TALVO_MAT.CATEGORIA_EXCECAO_UF_CFOP (SEQUENCIAL_CATEGORIA_ENTRADA, UF) "
                             "VALUES (10, 'SP')");
    };
    // The callback first writes a valid row and then fails on a table that does not exist. The
    // database's own wording is not fixed here, so rfind from 0 compares the prefix alone.
    EXPECT_EQ(ErroDeValidacao([&] {
                  form->ImportaNota([&] {
                      escreve();
                      db.Session().Execute("INSERT INTO TALVO_MAT.TABELA_INEXISTENTE VALUES (1)");
                  });
              }).rfind(kErroNota, 0),
              0u);
    EXPECT_EQ(Conta("TALVO_MAT.CATEGORIA_EXCECAO_UF_CFOP"), 0) << "the first write is rolled back";

    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, "Valor dos Títulos não confere com os itens da nota.");
        // A total of 1.00 cannot match the titles, so the checks that run inside the import stop
        // it. The box shows the reason, and the silent abort reaches the caller as a cancelled
        // operation with the note's prefix.
        form->ValorTotal = "1.00";
        EXPECT_EQ(ErroDeValidacao([&] { form->ImportaNota(escreve); }), std::string(kErroNota) + "Operação cancelada");
        driver.Verify();
    }
    EXPECT_EQ(Conta("TALVO_MAT.CATEGORIA_EXCECAO_UF_CFOP"), 0) << "a stop writes nothing";

    form->ValorTotal = "265.30";
    EXPECT_EQ(ErroDeValidacao([&] { form->ImportaNota(escreve); }), "");
    EXPECT_EQ(Conta("TALVO_MAT.CATEGORIA_EXCECAO_UF_CFOP"), 1) << "committed";
    // A successful import must also close its transaction, or later work on this connection would
    // join it.
    EXPECT_FALSE(form->q_CategoriaEntrada.GetDatabase().InTransaction());
}

TEST_F(ValidacaoTest, WritingChecksOfQuantityStockRoomUnitAndPaidAmount)
{
    auto& d = form->RxMemoryData;
    d.First();
    // A single row with quantity zero is enough to refuse the whole note.
    MudaValidacao(d, {{"QuantidadeConvertida", Variant(0)}});
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaQuantidadeItem(); }),
              "Atenção! Existem itens sem quantidade informada!\r\nPara gravar o item é necessário que a quantidade "
              "esteja preenchida! Por Favor Verifique os itens!");
    db.Session().Execute(
        "UPDATE TALVO_MAT.CATEGORIA_NOTA_ENTRADA SET NOTA_COMPLEMENTO = 1 WHERE SEQUENCIAL_CATEGORIA_ENTRADA = 10");
    // Entered again so that the form reads the complement flag just set; the zero quantity is
    // still in the row.
    InformaCategoria(*form, "15/12/2026", "10");
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaQuantidadeItem(); }), "") << "a complement needs no quantity";

    // A stock room is allowed for a material when ESTOQUE holds a row for the pair. Room 3 has one
    // and room 4 has none.
    db.Insert("TALVO_MAT.ESTOQUE", {{"CODIGO_ALMOXARIFADO", 3}, {"CODIGO_MATERIAL", 97800}});
    EXPECT_TRUE(form->validaAlmoxarifadoMaterial(97800, 3));
    const std::string almoxarifado = "ATENÇÃO: O almoxarifado 4 não está permitido para o material/produto 97800!\r\n"
                                     "Verifique no Cadastro de Materiais, aba Estoque, os almoxarifados permitidos.";
    {
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Information, almoxarifado);
        EXPECT_FALSE(form->validaAlmoxarifadoMaterial(97800, 4));
        driver.Verify();
    }
    // An automatic import has nobody to answer a box, so the same text is thrown instead of shown
    // with a false result. The flag stays on for the rest of this test, and TearDown clears it.
    U_ImportacaoXML::ImportacaoAutomatica = true;
    EXPECT_EQ(ErroDeValidacao([&] { form->validaAlmoxarifadoMaterial(97800, 4); }), almoxarifado);

    db.Insert("TALVO_MAT.UNIDADE_MEDIDA", {{"CODIGO_UNIDADE_MEDIDA", "KG"}});
    // The unit is stored as KG and still found, so letter case does not matter.
    EXPECT_EQ(ErroDeValidacao([&] { form->validaUnidadeMedida("kg"); }), "");
    EXPECT_EQ(ErroDeValidacao([&] { form->validaUnidadeMedida("CX"); }),
              "Unidade de Medida informada não existe! Por Favor verifique!");

    db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 97800}});
    // The 265.31 paid is one cent above the note's total and is refused. The update below brings
    // it to exactly 265.30, which passes, so the limit itself is allowed.
    db.Insert("TALVO_MAT.VENCIMENTOS_NOTA", {{"SEQUENCIAL_VENCIMENTO", 97800}, {"SEQUENCIAL_TITULO_PAGAR", 97800},
                                             {"VALOR_PAGO", 265.31}, {"SEQUENCIAL_NOTA_ENTRADA", 97800}});
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaValorPagoNota(97800); }),
              "97801Atenção! Não é possível adicionar título, pois a somatória dos títulos é superior ao valor total da "
              "nota!");
    db.Session().Execute("UPDATE TALVO_MAT.VENCIMENTOS_NOTA SET VALOR_PAGO = 265.30");
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaValorPagoNota(97800); }), "");
    // A zero total is refused in its own right: note 97801 has no instalment rows here, so no sum
    // of payments could cause it.
    form->nValotTotalNF = 0;
    EXPECT_EQ(ErroDeValidacao([&] { form->ValidaValorPagoNota(97801); }),
              "97801Atenção! Não é possível adicionar título, pois o valor total da nota é igual a zero!");
}

}
