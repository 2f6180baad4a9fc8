/*
 * Runs the payment-modality form through scripted modal sessions and checks what the form does to
 * its pending row, its controls and the database. The fixture seeds banks, a supplier and a
 * payable title. A test may change those rows, then calls Abre, queues messages and modal scripts
 * on a ScriptedDriver, opens the form and ends with Verify. The queueing has to come before the
 * opening click, because the script runs while the form is shown. Inside a script the form's rules
 * mostly run on focus changes, so a typed value counts once another control takes the focus.
 */
#include "tests/core/CoreFixture.h"
#include "tests/finance/TituloPagarSupport.h"

#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Layout.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Pix.h"
#include "platform/ui/ScriptedDriver.h"

#include <fcntl.h>
#include <set>
#include <sstream>
#include <stdlib.h>
#include <unistd.h>

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe_Modalidade;

namespace {

using Janela = TF_Titulo_Pagar_Detalhe_Modalidade;
using Variant = platform::text::Variant;

// A pseudo-terminal playing the barcode reader: the form opens the slave by its path.
class Leitor {
public:
    // Throws when the terminal cannot be set up, so a test that needs the reader stops here
    // instead of failing later on a port that will not open.
    Leitor()
    {
        // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
        // process.
        mestre_ = posix_openpt(O_RDWR | O_NOCTTY);
        // The order matters: grantpt and unlockpt must both succeed on the master before the slave
        // side can be opened by its path.
        if (mestre_ < 0 || grantpt(mestre_) != 0 || unlockpt(mestre_) != 0)
            throw std::runtime_error("no pseudo-terminal");
        // ptsname may return a static buffer that a later call overwrites, so the path is copied
        // into a string at once.
        escravo_ = ptsname(mestre_);
    }
    // Closing the master hangs up the slave side, so the object has to live as long as the form is
    // expected to read from the port.
    ~Leitor() { close(mestre_); }
    const std::string& Porta() const { return escravo_; }
    // Bytes written to the master arrive as input on the slave, as if scanned. ASSERT_EQ also
    // catches a short write, but on failure it returns from this helper alone and the calling
    // script goes on.
    void Envia(const std::string& texto) { ASSERT_EQ(write(mestre_, texto.data(), texto.size()), ssize_t(texto.size())); }

private:
    // The -1 is no valid descriptor; the constructor replaces it before anything else uses the
    // field.
    int mestre_ = -1;
    std::string escravo_;
};

// Shared ground for the tests: seeds the rows the form looks up, opens the title and supplies the
// small steps a user would take, such as entering a bank, picking a form of payment or typing into
// an edit.
class AbasTest : public CoreTest {
protected:
    // The base SetUp runs first because the inserts below go through db.
    void SetUp() override
    {
        CoreTest::SetUp();
        titulo_pagar_testing::Base(db);
        // The station name has to equal the ESTACAO that LeitorEm writes, since the reader
        // settings are stored per company and station.
        setenv("ClientName", "CAIXA01", 1);
        // These banks all carry the pagfor remittance and the CNAB 240 layout. A test that pays
        // through a further bank, such as 237 or 356, inserts it with the same two values before
        // opening.
        for (const auto& [codigo, nome] : {std::pair{1, "Banco do Brasil"}, std::pair{33, "Santander"},
                                          std::pair{341, "Itaú"}, std::pair{756, "Sicoob"}})
            db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", codigo}, {"NOME", nome},
                                          {"REMESSA_PAGAMENTO_ELETRONICO", "pagfor"}, {"LEIAUTE_PAGFOR", "CNAB 240"}});
        // The supplier banks at 341 and is a legal person with an e-mail Pix key of kind 02.
        // Several tests rely on that, for example Santander replacing 341 with 33, and Itaú
        // offering this key on its Pix page.
        db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 501}, {"RAZAO_SOCIAL", "Embalagens"}, {"CODIGO_BANCO", 341},
                                           {"TIPO_PESSOA", "J"}, {"CGC", "11222333000181"},
                                           {"TIPO_CHAVE", "02"}, {"CHAVE_PIX", "financeiro@embalagens.example"}});
        // A CODIGO_FAVORECIDO of 0 means no favoured party, so payee data comes from supplier 501.
        // The Itaú new-row test sets 502 here to get the other case.
        db.Insert("TALVO_FIN.TITULO_PAGAR", {{"SEQUENCIAL_TITULO_PAGAR", 9001}, {"CODIGO_FORNECEDOR", 501},
                                             {"CODIGO_FAVORECIDO", 0}, {"VALOR_ATUALIZADO", 1000},
                                             {"DATA_EMISSAO", Variant(platform::text::EncodeDate(2024, 1, 2))}});
        // Standard slip types: bank 1 gets type 71 and bank 341 gets type 72, both flagged
        // CODIGO_BARRA_PADRAO. The collection page tests expect exactly these ids after a bank is
        // typed.
        for (const auto& [id, banco] : {std::pair{71, 1}, std::pair{72, 341}})
            db.Insert("TALVO_FIN.TIPO_CODBAR",
                      {{"ID_TIPO_CODBAR", id}, {"CODIGO_BANCO", banco}, {"DESCRICAO", "Boleto"}, {"CODIGO_BARRA_PADRAO", 1}});
        // Banks 756 and 41 take their forms of payment from this table, so the captions the
        // scripts pick must match these descriptions to the letter.
        const std::tuple<int, const char*, const char*> formas[] = {
            {756, "01", "Crédito em Conta Corrente"}, {756, "11", "Contas e Tributos com Código de Barras"},
            {41, "20", "Pagamento com Autenticação"}};
        for (const auto& [banco, codigo, descricao] : formas)
            db.Insert("TALVO_FIN.MODALIDADE_PAGAMENTO_BANCO",
                      {{"CODIGO_BANCO", banco}, {"MODALIDADE_PAGAMENTO", codigo}, {"DESCRICAO_MODALIDADE", descricao}});
        // Banrisul is inserted apart from the banks above but with the same remittance and layout
        // values; its form of payment 20 is already in the table.
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 41}, {"NOME", "Banrisul"}, {"REMESSA_PAGAMENTO_ELETRONICO", "pagfor"},
                                      {"LEIAUTE_PAGFOR", "CNAB 240"}});
    }
    void TearDown() override
    {
        // The opened title is released before the base TearDown, while the database it was opened
        // on still exists.
        titulo.reset();
        // The environment belongs to the whole process, so the station name is removed to keep it
        // from reaching tests of other fixtures.
        unsetenv("ClientName");
        CoreTest::TearDown();
    }
    // Completes title 9001 and opens it. Tests that alter the supplier, the title or the bank
    // tables do so before this call, so that the form starts from the changed rows.
    void Abre()
    {
        titulo_pagar_testing::Completa(db, 9001);
        titulo.Abre(9001);
    }
    // Writes the reader settings for the current company and station CAIXA01. Eight data bits, two
    // stop bits and no flow control are fixed; speed and parity vary. An empty parity is a case of
    // its own: the reader test expects it to open the port with space parity.
    void LeitorEm(const std::string& porta, int velocidade = 9600, const char* paridade = "")
    {
        db.Insert("TALVO_PCP.PARAMETRO_BALANCA",
                  {{"CODIGO_EMPRESA", U_TALVO::EmpresaAtual()}, {"ESTACAO", "CAIXA01"}, {"PORTA_LEITOR", porta},
                   {"BITS_SEGUNDOS_LEITOR", velocidade}, {"BITS_DADOS_LEITOR", 8}, {"BITS_PARADA_LEITOR", 2},
                   {"PARIDADE_LEITOR", paridade}, {"CONTROLE_FLUXO_LEITOR", "Nenhum"}});
    }
    // Enters the paying bank as a user would: type the code into DBEdit2, then move the focus to
    // the page control. The second focus change matters, because leaving the edit is what makes
    // the form react to the new bank.
    static void PagaPor(Janela& j, const std::string& banco)
    {
        j.DBEdit2->SetFocus();
        j.DBEdit2->set_text(banco);
        j.PageControl1->SetFocus();
    }
    template <class T> static T& Controle(Janela& j, const std::string& nome)
    {
        // FindComponent gives a null for an unknown name and the cast gives a null for a wrong
        // type. Both end in the same exception, which names the control, so a script never goes on
        // with a null pointer.
        auto* controle = dynamic_cast<T*>(j.FindComponent(nome));
        if (!controle)
            throw std::runtime_error("no control " + nome);
        return *controle;
    }
    // Selects an item by its visible text instead of its index, so the scripts do not depend on
    // the order of the list. When the text is absent the assertion leaves this helper and nothing
    // is selected.
    static void Escolhe(CustomComboBox& lista, const std::string& texto)
    {
        const auto item = std::find(lista.Items.begin(), lista.Items.end(), texto);
        ASSERT_NE(item, lista.Items.end()) << texto;
        lista.select_item(static_cast<int>(item - lista.Items.begin()));
    }
    // Leaves the focus in the control, so its exit rules have not run yet when this returns. The
    // caller triggers them by focusing something else. A control that is no edit makes the
    // reference cast throw std::bad_cast.
    static void Digita(Control& controle, const std::string& texto)
    {
        controle.SetFocus();
        dynamic_cast<CustomEdit&>(controle).set_text(texto);
    }

    // Holds the opened title and its list window. Clicking SpeedButton1 on it shows the modality
    // form, and TearDown resets it.
    titulo_pagar_testing::TituloPagarAberto titulo;
};

// A 44-digit utility and tax barcode used across the tests. After the prefix 8365 come eleven
// value digits, 00000012345, read as 123.45; then 0001, then 20240215, read as 15 February 2024,
// and 17 free digits.
const char* const kContas = "83650000001234500012024021512345678901234567";

}

// Goes through both ways of entering the same bill: first the barcode, which fills value, due date
// and typed line, then the line blocks, which must give the same barcode back. The row is saved at
// the end and read from the table.
TEST_F(AbasTest, SicoobBillsPageReadsTheBarcodeOrItsFourCheckedBlocks)
{
    Abre();
    ScriptedDriver driver;
    // One error is queued, for the single wrong block typed further down; Verify then checks the
    // queue against what was shown.
    driver.ExpectMessage(MsgDlgType::Error, kDigitoBloco);
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "756");
        ASSERT_TRUE(Controle<TabSheet>(j, "TbSSicoob").TabVisible);
        Escolhe(Controle<CustomComboBox>(j, "DBLkC_ModalidadeSicoob"), "Contas e Tributos com Código de Barras");
        EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "11");
        EXPECT_EQ(row.FieldByName("DESCRICAO_MODALIDADE").AsString(), "Contas e Tributos com Código de Barras");
        EXPECT_EQ(Controle<PageControl>(j, "PgCSicoob").ActivePage()->Name(), "TbSContasTributosComCodigoBarrasSicoob");
        // The supplier row is a legal person, J, so the F expected here does not come from its
        // TIPO_PESSOA.
        EXPECT_EQ(row.FieldByName("TIPO_PESSOA_FAVORECIDO").AsString(), "F");
        EXPECT_EQ(row.FieldByName("TIPO_CONTRIBUINTE").AsString(), "2");

        auto& codigo = Controle<DBEdit>(j, "EdtCodBarraSicoobCtaTriComCodigoBarra");
        Digita(codigo, kContas);
        // Moving on to the due date edit makes the form decode the barcode; the three values
        // checked next did not exist in the row before.
        Controle<Control>(j, "EdtDataVencimentoSicoobCtaTriComCodigoBarra").SetFocus();
        EXPECT_DOUBLE_EQ(row.FieldByName("VALOR").AsFloat(), 123.45);
        EXPECT_EQ(row.FieldByName("DATA_VENCIMENTO_BOLETO").AsDateTime(), platform::text::EncodeDate(2024, 2, 15));
        // The 44 digits are cut into four groups of eleven, and each group gets its own check
        // digit: 83650000001 and 0, 23450001202 and 1, 40215123456 and 2, 78901234567 and 2, 48
        // digits in all.
        EXPECT_EQ(row.FieldByName("LINHA_DIGITAVEL_BOLETO").AsString(), "836500000010234500012021402151234562789012345672");
        EXPECT_TRUE(Controle<DBEdit>(j, "EdtDataVencimentoSicoobCtaTriComCodigoBarra").ReadOnly);

        // The line layout: a wrong block is refused with the focus kept in it, four good ones give the barcode.
        row.FieldByName("CODIGO_BARRA_BOLETO").Clear();
        // Index 1 is the line layout. The barcode edit turns read-only there, because the code is
        // now the result of the blocks.
        Controle<RadioGroup>(j, "RdGTipoLayoutTributosSicoob").select_item(1);
        EXPECT_TRUE(codigo.ReadOnly);
        // The digit of 23450001202 is modulo 10 with weights 2 and 1 from the right, adding the
        // digits of two-digit products. The sum is 29, so the digit is 1: 234500012021 is right
        // and the 9 of 234500012029 is refused.
        auto& bloco2 = Controle<DBEdit>(j, "EdtLinDig2SicoobCtaTriComCodigoBarra");
        Digita(bloco2, "234500012029");
        // The refusal is an EAbort thrown from inside SetFocus, which is why the focus change
        // itself is the expression under test.
        EXPECT_THROW(Controle<Control>(j, "EdtLinDig3SicoobCtaTriComCodigoBarra").SetFocus(), platform::db::EAbort);
        EXPECT_TRUE(bloco2.Focused());
        Digita(bloco2, "234500012021");
        // Blocks 3 and 4 are typed, but block 1 is not. It has to keep the 836500000010 that the
        // first half of the test derived from the barcode.
        const char* blocos[] = {"402151234562", "789012345672"};
        Digita(Controle<Control>(j, "EdtLinDig3SicoobCtaTriComCodigoBarra"), blocos[0]);
        Digita(Controle<Control>(j, "EdtLinDig4SicoobCtaTriComCodigoBarra"), blocos[1]);
        // Leaving the fourth block is the step that joins the blocks without their check digits
        // into the 44-digit code.
        Controle<Control>(j, "EdtDataVencimentoSicoobCtaTriComCodigoBarra").SetFocus();
        EXPECT_EQ(row.FieldByName("CODIGO_BARRA_BOLETO").AsString(), kContas);
        // A barcode bill is posted only with its payment date.
        row.FieldByName("DATA_PAGAMENTO_BOLETO").SetAsDateTime(platform::text::EncodeDate(2024, 2, 15));
        j.B_Grava->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
    // Read through a new query on the table, so the value proves that the row was posted and not
    // just held by the form.
    EXPECT_EQ(U_TALVO::AbreConsulta("SELECT CODIGO_BARRA_BOLETO FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE")->Fields()[0].AsString(),
              kContas);
}

// Two Santander rules: a credit in account moves the payee's bank to 33 with a notice, and the
// 47-digit slip line is rearranged into its 44-digit barcode.
TEST_F(AbasTest, SantanderCreditNeedsTheSupplierAtTheBankAndItsLineRebuildsTheBarcode)
{
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Information,
                         "Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "33");
        // The supplier's own bank is taken first; the next choice in the list is what replaces it.
        EXPECT_EQ(row.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 341);
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoSantander"), "Crédito em Conta Corrente");
        EXPECT_EQ(row.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 33);
        EXPECT_EQ(row.FieldByName("CODIGO_COMPENSACAO").AsString(), "000");
        EXPECT_EQ(Controle<PageControl>(j, "pgFormaLancSantander").ActivePage()->Name(), "TabCreditoCCSantander");
        // A credit to a Santander account needs no clearing route, only the service type.
        EXPECT_FALSE(Controle<Control>(j, "pnlCamaraCompensacaoSantander").Visible);
        EXPECT_TRUE(Controle<Control>(j, "pnlTipoServicoSantander").Visible);

        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoSantander"), "Liquidação de Títulos outros Bancos");
        EXPECT_EQ(Controle<PageControl>(j, "pgFormaLancSantander").ActivePage()->Name(), "TabDupBancariaSantander");
        Controle<RadioGroup>(j, "rgTipoLayoutSantander").select_item(1);
        // The line splits into 3999117207, 90007589642, 52040300502, the check digit 1, and
        // 48690000295295, which is the due factor 4869 with the value 2952.95.
        Digita(Controle<Control>(j, "edtCodBarSantander"), "39991172079000758964252040300502148690000295295");
        Controle<Control>(j, "rgTipoLayoutSantander").SetFocus();
        // The barcode puts 3999, the check digit 1, the factor and the value first. The free field
        // follows: 11720, 9000758964 and 5204030050, the rest of the three groups without their
        // own check digits.
        EXPECT_EQ(row.FieldByName("CODIGO_BARRA_BOLETO").AsString(), "39991486900002952951172090007589645204030050");
        // Cancelling drops the pending row before the exit button is clicked, so this session
        // leaves no modality row behind. The other scripts that do not save end the same way.
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Each bank's collection page: its clear button empties the barcode edit; the field grid keeps its name.
TEST_F(AbasTest, EveryCollectionPageClearsItsBarcodeThroughItsOwnButton)
{
    // One collection page, given by control names: the barcode edit, its clear button and the grid
    // of slip fields.
    struct Caso {
        const char* codigo;
        const char* limpa;
        const char* grade;
    };
    // The names follow no common pattern, so they have to be listed; even the Sicoob grid is
    // called DBEdit184.
    const Caso casos[] = {
        {"edtCodBarBB", "btnApagaCodBarBB", "dbeCampoBoletoBB"},
        {"edtCodBarReal", "SpeedButton16", "dbeCampoBoletoReal"},
        {"edtCodBarUnb", "SpeedButton18", "dbeCampoBoletoUnb"},
        {"edtCodBarCtb", "SpeedButton20", "dbeCampoBoletouCtb"},
        {"edtCodBarItau", "SpeedButton22", "dbeCampoBoletoItau"},
        {"edtCodBarSantander", "SpeedButton23", "dbeCampoBoletoSantander"},
        {"edtCodBarBradesco", "SpeedButton26", "TabDupBancariaBradesco_Grid"},
        {"edtBanrisulCodBarraTT", "btnBanrisulCodBarraLimpa", "tabBanrisulTT_Grid"},
        {"edtSafraCodBarraTT", "btnSafraCodBarraLimpa", "tabSafraTitulo_Grid"},
        {"edtSofisaCodBarraTT", "btnSofisaCodBarraLimpa", "tabSofisaTT_Grid"},
        {"EdtCodBarraSicoob", "SpBCodigoBarraSicoob", "DBEdit184"},
    };
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        // No paying bank is entered in this script. The pages are reached through MostraAbasDe, so
        // the clear buttons are tested apart from the rules that choose a page.
        for (const Caso& c : casos) {
            auto& codigo = Controle<Edit>(j, c.codigo);
            // SetText puts the text in without focusing the edit, so the short, invalid code meets
            // no exit check before the button clears it.
            codigo.SetText("23790000");
            MostraAbasDe(codigo);
            Controle<Button>(j, c.limpa).Click();
            EXPECT_EQ(codigo.Text(), "") << c.limpa;
            // The cast doubles as a type check: a control of that name that is no DBGrid also
            // counts as missing.
            EXPECT_NE(dynamic_cast<DBGrid*>(j.FindComponent(c.grade)), nullptr) << c.grade;
        }
        // The bills pages' clear buttons of the barcode and of the line blocks.
        for (const char* botao : {"SpeedButton27", "SpeedButton13", "SpeedButton24", "SpeedButton28", "SpeedButton39",
                                  "btnBanrisulCodBrrasLimpaLinhaDigitavel", "btnSofisaCodBrrasLimpaLinhaDigitavel",
                                  "SpeedButton30", "SpeedButton32"})
            EXPECT_NO_THROW(Controle<Button>(j, botao)) << botao;
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Banrisul's tax page by its own control names: the reference and payment-code controls only for 16,
// the exercise as DDMMAAAA for 16 and MMAAAA for 17.
TEST_F(AbasTest, BanrisulTaxPageShowsReferenceAndPaymentCodeOnlyForItsFirstForm)
{
    // Gives Banrisul the two tax forms under the captions Tributo 16 and Tributo 17, which the
    // cases below pick by text.
    for (const char* codigo : {"16", "17"})
        db.Insert("TALVO_FIN.MODALIDADE_PAGAMENTO_BANCO",
                  {{"CODIGO_BANCO", 41}, {"MODALIDADE_PAGAMENTO", codigo}, {"DESCRICAO_MODALIDADE", std::string("Tributo ") + codigo}});
    // Labels, edits and the search button are listed one by one, since a label left visible beside
    // a hidden edit would also be wrong.
    const char* const referencia[] = {"lblBanrisulTributoNumeroReferencia", "edtBanrisulTributoNumeroReferencia",
                                      "lblBanrisulTributoCodPagamento",     "edtBanrisulTributoCodPagamento",
                                      "btnBanrisulTributoCodPagamento",     "ettBanrisulTributoCodPagamento"};
    struct Caso {
        const char* forma;
        bool referencia;
        const char* rotulo;
        int tamanho;
    };
    // The lengths match the captions: DDMMAAAA has 8 characters and MMAAAA has 6.
    const Caso casos[] = {{"Tributo 16", true, "Exercício (DDMMAAAA)", 8}, {"Tributo 17", false, "Exercício (MMAAAA)", 6}};
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        PagaPor(j, "41");
        // The order of the cases matters: form 16 shows the reference controls first, so form 17
        // proves that they are hidden again and that the caption and length are replaced.
        for (const Caso& c : casos) {
            Escolhe(Controle<CustomComboBox>(j, "cmbBanrisulModalidade"), c.forma);
            EXPECT_EQ(Controle<PageControl>(j, "pgcBanrisulTipoDocumentos").ActivePage()->Name(), "tabBanrisulTributo");
            for (const char* nome : referencia)
                EXPECT_EQ(Controle<Control>(j, nome).Visible, c.referencia) << c.forma << " " << nome;
            EXPECT_EQ(Controle<Label>(j, "LblExercicioBanrisul").Caption, c.rotulo) << c.forma;
            EXPECT_EQ(Controle<CustomEdit>(j, "edtExercicioBanrisul").MaxLength, c.tamanho) << c.forma;
        }
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// A name a layout routine sets that the form does not have would be skipped without a word.
TEST_F(AbasTest, EveryControlTheLayoutsNameIsOnTheForm)
{
    // Pairs a readable case name, such as bank and code, with the screen description its layout
    // function returns.
    std::vector<std::pair<std::string, LayoutTela>> telas;
    // Tries all two-digit codes from 00 to 99 instead of the known ones, so a form added to a
    // layout later is covered without touching the test. Seven layouts with the code and four
    // banks of LayoutBanco4 give 1100 screens.
    for (int n = 0; n < 100; ++n) {
        // Pads to two digits, since the layouts compare codes as text: 5 becomes 05.
        const std::string c = (n < 10 ? "0" : "") + std::to_string(n);
        for (auto& [banco, tela] : std::vector<std::pair<const char*, LayoutTela>>{
                 {"BB", LayoutBB(c, 1)}, {"Real", LayoutReal(c, 1)}, {"Unibanco", LayoutUnibanco(c)},
                 {"Citibank", LayoutCitibank(c)}, {"Itaú", LayoutItau(c)}, {"Bradesco", LayoutBradescoCnab240(c)},
                 {"Santander", LayoutSantander(c, "", 0)}})
            telas.emplace_back(banco + (" " + c), std::move(tela));
        // LayoutBanco4 serves four banks and tells them apart by the number it is given; the cast
        // to int keeps decimals out of the case name.
        for (double banco : {41.0, 422.0, 637.0, 756.0})
            telas.emplace_back(std::to_string(static_cast<int>(banco)) + " " + c, LayoutBanco4(banco, c, {}));
    }
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        // A set keeps each missing name once, however many of the layouts use it, and lets the
        // final check print them all together.
        std::set<std::string> faltam;
        // Accepts a name that is either a component of the form or a column of the row. A name
        // such as X.Y is checked as X; without a dot find returns npos and substr keeps the whole
        // name.
        const auto confere = [&](const std::string& nome) {
            const std::string controle = nome.substr(0, nome.find('.'));
            // CONTA_FORNECEDOR stands for the four supplier-account columns.
            if (!j.FindComponent(controle) && !j.MainTable->FindField(controle) && controle != "CONTA_FORNECEDOR")
                faltam.insert(controle);
        };
        // The visible, enabled, caption, length and index maps and the list of pages are walked in
        // turn, because a wrong name may sit in any of them.
        for (const auto& [caso, tela] : telas) {
            for (const auto* mapa : {&tela.Visiveis, &tela.Habilitados})
                for (const auto& [nome, valor] : *mapa)
                    confere(nome);
            for (const auto& [nome, texto] : tela.Rotulos)
                confere(nome);
            for (const auto& [nome, tamanho] : tela.Tamanhos)
                confere(nome);
            for (const auto& [nome, indice] : tela.Indices)
                confere(nome);
            for (const auto& pagina : tela.Paginas)
                confere(pagina);
        }
        EXPECT_EQ(faltam, std::set<std::string>{});
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Tests the check that tells whether a handler name is really served by an event of a control on
// this form, with names that must pass and names that must fail.
TEST_F(AbasTest, AHandlerTheTabsNameIsBoundOnlyWhenItsControlHasTheEvent)
{
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        // The form was built, so each named handler is bound; these are served by their own events.
        for (const char* nome : {"SpeedButton27Click", "edtCodBarraBradescoCtaTriComCodigoBarraExit", "PageControl1Change",
                                 "edtCodBarBBKeyDown", "dbtCodigoPagamentoItauKeyDown"})
            EXPECT_TRUE(Controles::ManipuladorLigado(j, {nome})) << nome;
        // Here the control's name cannot be read from the handler's name, so it is passed as a
        // second string.
        EXPECT_TRUE(Controles::ManipuladorLigado(j, {"cxDBCheckBox1PropertiesChange", "ckPagFGTSBB"}));
        // A control without the event, or none of that name, serves no handler.
        auto* semClique = new Button(&j, "btnSemClique", &j);
        // The button exists but its OnClick is still empty, so finding the control is not enough
        // to count as bound.
        EXPECT_FALSE(Controles::ManipuladorLigado(j, {"btnSemCliqueClick"}));
        // An empty function is sufficient: what counts is that the event is set, not what it does.
        semClique->OnClick = [](Component*) {};
        EXPECT_TRUE(Controles::ManipuladorLigado(j, {"btnSemCliqueClick"}));
        // Setting OnClick must not make the exit handler of the same button look bound.
        EXPECT_FALSE(Controles::ManipuladorLigado(j, {"btnSemCliqueExit"}));
        EXPECT_FALSE(Controles::ManipuladorLigado(j, {"naoExisteClick"}));
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Follows the focus through Banco do Brasil's collection page: the bank gives the slip type, the
// code is checked on leaving, and neither the bank edit nor the type edit can be left without a
// bank.
TEST_F(AbasTest, CollectionPageTakesEachBanksStandardTypeAndNeedsABank)
{
    Abre();
    ScriptedDriver driver;
    // The messages are queued in the order the script provokes them: the wrong check digit first,
    // then the missing bank twice, once from the bank edit and once from the type edit.
    driver.ExpectMessage(MsgDlgType::Error,
                         "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!");
    for (int vez = 0; vez < 2; ++vez)
        driver.ExpectMessage(MsgDlgType::Warning, "Informe o banco do fornecedor/pagamento para continuar!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "1");
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamento"), "Pagamento de Títulos de outros Bancos");
        EXPECT_EQ(row.FieldByName("MODALIDADE_PAGAMENTO").AsString(), "31");
        auto& banco = Controle<DBEdit>(j, "dbtCodBancoFornBB");
        Digita(banco, "1");
        Controle<Control>(j, "edtCodBarBB").SetFocus();
        // Type 71 is the standard type seeded for bank 1. Changing the bank to 341 below has to
        // replace it with 72, so the type follows the bank even when one is already set.
        EXPECT_EQ(row.FieldByName("ID_TIPO_CODBAR").AsInteger(), 71);
        Digita(banco, "341");
        Controle<Control>(j, "edtCodBarBB").SetFocus();
        EXPECT_EQ(row.FieldByName("ID_TIPO_CODBAR").AsInteger(), 72);
        EXPECT_EQ(Controle<Label>(j, "lblBancoForn").Caption, "Itaú");
        // A 40-digit code passes the length test and fails its check digit.
        Digita(Controle<Control>(j, "edtCodBarBB"), std::string(40, '1'));
        EXPECT_THROW(banco.SetFocus(), platform::db::EAbort);
        // The wrong code has to go first, because moving to the bank edit would run the same exit
        // check and abort again.
        Controle<Edit>(j, "edtCodBarBB").SetText("");
        Digita(banco, "");
        // An empty bank cannot be left either; the exception comes from the bank edit's exit, not
        // from the type edit being entered.
        EXPECT_THROW(Controle<Control>(j, "dbtTipoCodBarBB").SetFocus(), platform::db::EAbort);
        // Leaving the type edit without a bank sends the focus to the bank edit.
        Digita(banco, "341");
        Controle<Control>(j, "dbtTipoCodBarBB").SetFocus();
        // The column is cleared directly in the row. Doing it through the bank edit would hit that
        // edit's own check and never reach the one of the type edit.
        row.FieldByName("CODIGO_BANCO_FORNECEDOR").Clear();
        EXPECT_THROW(Controle<Control>(j, "edtCodBarBB").SetFocus(), platform::db::EAbort);
        EXPECT_EQ(j.ActiveControl(), &banco);
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Covers the Pix page at Itaú: the supplier's key is proposed, a malformed e-mail is refused, a
// valid one is stored in capitals, and a change of key kind starts a new key.
TEST_F(AbasTest, PixKeyIsCheckedOnLeavingItsEditAndStoredInCapitals)
{
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "341");
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoItau"), "PIX TRANSFERÊNCIA");
        EXPECT_EQ(row.FieldByName("CHAVE_PIX").AsString(), "financeiro@embalagens.example");
        EXPECT_TRUE(Controle<TabSheet>(j, "tbPIX").TabVisible);
        EXPECT_EQ(Controle<PageControl>(j, "pgFormaLancItau").ActivePage()->Name(), "tbPIX");
        // The supplier banks at 341, yet the payee bank is expected empty: this form identifies
        // the payee by the key.
        EXPECT_TRUE(row.FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
        auto& chave = Controle<DBMemo>(j, "memoChave");
        // The at sign is replaced by a dot, so the text no longer fits kind 02, e-mail, and
        // leaving the memo must fail.
        Digita(chave, "financeiro.embalagens.example");
        // While a key is present the QR code memo is locked, so that the row carries one of the
        // two.
        EXPECT_FALSE(Controle<Control>(j, "memoQRCode").Enabled);
        EXPECT_THROW(Controle<Control>(j, "cxDBRG_itau_pix").SetFocus(), platform::db::EAbort);
        Digita(chave, "pagar@embalagens.example");
        Controle<Control>(j, "cxDBRG_itau_pix").SetFocus();
        // The key was typed in small letters; the conversion shows up in the column after the memo
        // has been left.
        EXPECT_EQ(row.FieldByName("CHAVE_PIX").AsString(), "PAGAR@EMBALAGENS.EXAMPLE");
        // Phone: only digits, the country code before the first.
        Controle<DBRadioGroup>(j, "cxTipoChave").select_item(0);
        EXPECT_TRUE(row.FieldByName("CHAVE_PIX").IsNull()) << "a new kind starts a new key at Itaú";
        // Fourteen characters are enough for +55 and eleven digits.
        EXPECT_EQ(chave.MaxLength, 14);
        chave.SetFocus();
        // The keys go in one at a time because the filter works per key press: 1 gives +551, the
        // letter a is dropped, and 9 gives +5519.
        for (char tecla : std::string("1a9"))
            chave.key_press(tecla);
        EXPECT_EQ(chave.Text(), "+5519");
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Feeds bytes through the pseudo-terminal and follows them to the barcode edit of the paying
// bank's page.
TEST_F(AbasTest, ReaderReadingsLandTrimmedInThePayingBanksCodeEdit)
{
    Leitor leitor;
    // The settings are written before the form is shown, since showing it is what opens the port.
    LeitorEm(leitor.Porta());
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Atenção!\nInforme o Banco da Modalidade para Ler o Codbar!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        ASSERT_TRUE(j.ComPortLeitor.IsOpen());
        EXPECT_EQ(j.ComPortLeitor.settings().stopBits, platform::os::StopBits::Two);
        // The settings row holds an empty parity, and this is the value the form makes of it.
        EXPECT_EQ(j.ComPortLeitor.settings().parity, platform::os::Parity::Space);
        EXPECT_EQ(j.ComPortLeitor.settings().flowControl, platform::os::FlowControl::None);
        for (const char* rotulo : {"lblCodBarBrd", "lblCodBarHSBC", "lblCodBarBrasil", "lblCodBarraReal", "lblCodBarraUnb",
                                   "lblCodBarraCtb", "lblCodBarraItau", "lblCodBarraSantander", "Label235", "Label263",
                                   "Label269", "LblCodBarSicoob", "LblCodBarCtoSicoob", "lblSofisaLeitorCodBarraDesativado",
                                   "lblBanrisulLeitorCodBarraDesativado", "lblSafraLeitorCodBarraDesativado"})
            EXPECT_EQ(Controle<Label>(j, rotulo).Caption, kLeitorAtivado) << rotulo;
        PagaPor(j, "1");
        // The first 15 of the 44 digits arrive alone with two leading blanks. A scanner may
        // deliver a code in pieces, so a part must not reach the edit.
        leitor.Envia("  836500000012345");
        driver.Advance(200);
        EXPECT_EQ(Controle<Edit>(j, "edtCodBarBB").Text(), "") << "nothing before the stop string";
        // The remaining 29 digits, a trailing blank and the line end complete the reading. The
        // edit has to show the joined digits without the blanks and without CR and LF.
        leitor.Envia("00012024021512345678901234567 \r\n");
        // The bytes are not handled inside Envia; advancing the driver gives the form the chance
        // to read the port.
        driver.Advance(200);
        EXPECT_EQ(Controle<Edit>(j, "edtCodBarBB").Text(), kContas);
        // Bank 999 has no page here, so there is no edit to receive a reading. The number is set
        // in the column, not typed, to avoid the reactions of the bank edit; the reading that
        // follows must give the queued error.
        j.MainTable->FieldByName("CODIGO_BANCO_MODALIDADE").SetAsInteger(999);
        leitor.Envia("123\r\n");
        driver.Advance(200);
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Three shows of the same form: one with no settings row, which stays silent, and two with
// settings that cannot be opened, which give an error message but still leave the form usable.
TEST_F(AbasTest, ReaderThatCannotOpenIsReportedAndNoRowMeansNoReader)
{
    Abre();
    {
        // No message is queued for this first show, so a missing settings row must not be reported
        // as a failure.
        ScriptedDriver driver;
        driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
            auto& j = dynamic_cast<Janela&>(form);
            EXPECT_FALSE(j.ComPortLeitor.IsOpen());
            // No settings: nothing is shown, the labels keep their first texts.
            EXPECT_EQ(Controle<Label>(j, "lblCodBarBrasil").Caption, "Leitor CodBar");
            EXPECT_EQ(Controle<Label>(j, "lblCodBarBrd").Caption, kLeitorDesativado);
            j.MainTable->Cancel();
            j.B_Sair->click();
        });
        titulo->SpeedButton1->click();
        driver.Verify();
    }
    Leitor leitor;
    // The first case is a real terminal with 14400 baud, a speed outside the POSIX set; the second
    // is a regular file and so no terminal. Spelling out std::string gives both pairs the same
    // type, as the braced list needs.
    for (const auto& [porta, velocidade] : {std::pair{leitor.Porta(), 14400}, std::pair{std::string("/etc/passwd"), 9600}}) {
        // The row of the round before is removed, so that the station has one set of reader
        // settings.
        db->Execute("DELETE FROM TALVO_PCP.PARAMETRO_BALANCA");
        LeitorEm(porta, velocidade);
        ScriptedDriver driver;
        driver.ExpectMessage(MsgDlgType::Error,
                             "Problemas ao abrir conexão com o leitor de CodBar!\nVerifique as suas configurações no "
                             "cadastro de parâmetros ou no botão \"Leitor\" desta Tela!");
        driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
            auto& j = dynamic_cast<Janela&>(form);
            EXPECT_FALSE(j.ComPortLeitor.IsOpen()) << porta;
            j.MainTable->Cancel();
            j.B_Sair->click();
        });
        titulo->SpeedButton1->click();
        driver.Verify();
    }
}

// Two sources of INSS data: the fixed GPS query, which gives a document type per payment code, and
// the parameter table, which the Itaú tax page searches when the code is left.
TEST_F(AbasTest, InssPaymentCodeIsLookedUpAndTheGpsListGivesTheDocumentType)
{
    const auto gps = U_TALVO::AbreConsulta(SQL_TipoDocUnb());
    EXPECT_EQ(gps->RecordCount(), 76);
    std::map<std::string, std::string> tipos;
    // Maps column 0, the payment code, to column 2, the document type. The codes are kept as text,
    // which is how they are looked up below.
    for (; !gps->Eof(); gps->Next())
        tipos[gps->Fields()[0].AsString()] = gps->Fields()[2].AsString();
    EXPECT_EQ(tipos.at("2100"), "3");
    EXPECT_EQ(tipos.at("9016"), "8");

    // The table gets 2100 and no other code here, so the script's 9999 is certain not to be found.
    db.Insert("TALVO_RH.PARAMETRO_PAGAMENTO_INSS", {{"ID_PARAMETRO_PAGAMENTO_INSS", 95501}, {"CODIGO", 2100},
                                                     {"DESCRICAO", "Empresas em Geral CNPJ"}});
    Abre();
    ScriptedDriver driver;
    // Queued once, for 9999. The later lookup against the dropped table must stay silent, and
    // Verify depends on that difference.
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! \rCódigo de Pagamento não localizado!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "341");
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoItau"), "DARF NORMAL");
        EXPECT_EQ(Controle<PageControl>(j, "pgFormaLancItau").ActivePage()->Name(), "TabTributoItau");
        EXPECT_TRUE(Controle<Control>(j, "pnlCodigoPagamento").Visible);
        auto& codigo = Controle<DBEdit>(j, "dbtCodigoPagamentoItau");
        Digita(codigo, "2100");
        Controle<Control>(j, "dbeIdContribuinteItau").SetFocus();
        EXPECT_EQ(row.FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").AsInteger(), 95501);
        EXPECT_EQ(row.FieldByName("DESCRICAO_PARAMETRO_PAG_INSS").AsString(), "Empresas em Geral CNPJ");
        Digita(codigo, "9999");
        Controle<Control>(j, "dbeIdContribuinteItau").SetFocus();
        // A code that is not found clears the id of the earlier match, so 9999 cannot stay linked
        // to record 95501.
        EXPECT_TRUE(row.FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").IsNull());
        EXPECT_EQ(row.FieldByName("CODIGO_PARAMETRO_PAG_INSS").AsInteger(), 9999) << "the typed code stays";
        // Dropping the table forces a database error in the lookup, unlike 9999 above, which ran
        // and found nothing.
        db->Execute("DROP TABLE TALVO_RH.PARAMETRO_PAGAMENTO_INSS");
        Digita(codigo, "2100");
        Controle<Control>(j, "dbeIdContribuinteItau").SetFocus();
        EXPECT_TRUE(row.FieldByName("ID_PARAMETRO_PAGAMENTO_INSS").IsNull()) << "a failed lookup is ignored";
        // The table is put back in the middle of the script, so the steps that follow do not run
        // into the same error.
        db->Execute("CREATE TABLE TALVO_RH.PARAMETRO_PAGAMENTO_INSS (ID_PARAMETRO_PAGAMENTO_INSS NUMBER(10) PRIMARY KEY, "
                    "CODIGO NUMBER(5), DESCRICAO VARCHAR2(500))");
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoItau"), "GPS - GUIA DA PREVIDÊNCIA SOCIAL");
        // Changing to GPS also has to empty the code typed for the earlier form, whose panel is
        // now hidden.
        EXPECT_TRUE(row.FieldByName("CODIGO_PARAMETRO_PAG_INSS").IsNull());
        EXPECT_FALSE(Controle<Control>(j, "pnlCodigoPagamento").Visible);
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// With the return-of-goods switch on, saving validates the Pix key even though Banco do Brasil was
// chosen and no Pix form was picked.
TEST_F(AbasTest, ReturnOfGoodsSaveChecksThePixKeyOfAnyModality)
{
    Abre();
    // Set on the list window before the form is shown; without it the test would not reach the
    // check made for returns.
    titulo.lista->utiliza_devolucao = 1;
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "1");
        row.FieldByName("TIPO_CHAVE").SetAsString("03");
        // Twelve characters fit neither a CPF of 11 nor a CNPJ of 14, so kind 03 refuses the key.
        row.FieldByName("CHAVE_PIX").SetAsString("123456789012");
        j.B_Grava->click();
        // The row must still be an unposted insert, so that the user can correct the key and save
        // again, as the next two steps do.
        EXPECT_EQ(row.State(), platform::db::DatasetState::Insert) << "the wrong key keeps the row";
        row.FieldByName("CHAVE_PIX").SetAsString("12345678909");
        j.B_Grava->click();
    });
    // The form is shown directly on a row inserted here instead of through SpeedButton1, so the
    // test itself starts the insert and gives it a value.
    titulo->Q_Titulo_Modalidade.Insert();
    titulo->Q_Titulo_Modalidade.FieldByName("VALOR").SetAsFloat(10);
    F_Titulo_Pagar_Detalhe_Modalidade->ShowModal();
    driver.Verify();
    EXPECT_EQ(U_TALVO::AbreConsulta("SELECT CHAVE_PIX FROM TALVO_FIN.TITULO_PAGAR_MODALIDADE")->Fields()[0].AsString(),
              "12345678909");
}

// Changes the reader's speed in the dialog, then shows the form a second time to prove that the
// change was not written to the settings row.
TEST_F(AbasTest, ReaderButtonSetsThePortUpForTheSessionOnly)
{
    Leitor leitor;
    // The port is set up twice: this machine's pseudo-terminals take a second set-up only without parity.
    LeitorEm(leitor.Porta(), 9600, "Nenhum");
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, "Porta do leitor inválida: leitor");
    // Registered before the modality script but run inside it: the dialog opens when that script
    // clicks B_Leitor, and the driver picks the script by form name.
    driver.OnModal("F_Leitor_CodBar", [&](Form& form) {
        auto& dialogo = dynamic_cast<TF_Leitor_CodBar&>(form);
        EXPECT_EQ(dialogo.E_Porta->Text(), leitor.Porta());
        EXPECT_EQ(dialogo.CB_BitsParada->Text(), "2");
        dialogo.E_Porta->SetFocus();
        dialogo.E_Porta->set_text("leitor");
        dialogo.B_OK->click();
        // After the refused name the same dialog instance is corrected and confirmed again, so its
        // other fields must survive the error.
        EXPECT_TRUE(dialogo.Visible) << "a wrong port keeps the dialog";
        dialogo.E_Porta->set_text(leitor.Porta());
        // Item 1 of the speed list is 4800, which differs from the 9600 in the database and so
        // shows where the open port took its speed from.
        dialogo.CB_Velocidade->select_item(1);
        dialogo.B_OK->click();
    });
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        j.B_Leitor->click();
        EXPECT_TRUE(j.ComPortLeitor.IsOpen());
        EXPECT_EQ(j.ComPortLeitor.settings().baudRate, 4800);
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
    // The next show applies the database's settings again.
    ScriptedDriver outra;
    // The settings row still says 9600; finding that speed here shows that 4800 lived in the first
    // session alone.
    outra.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        EXPECT_EQ(j.ComPortLeitor.settings().baudRate, 9600);
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    outra.Verify();
}

// The same bank and the same invalid code are tried under two forms of payment; the code check
// must depend on the form and not on the page, which both share.
TEST_F(AbasTest, BanrisulChecksTheSlipCodeOnlyForItsSettlementForms)
{
    // Form 30 is a settlement of slips; form 20, the authenticated payment, was already seeded in
    // SetUp.
    db.Insert("TALVO_FIN.MODALIDADE_PAGAMENTO_BANCO", {{"CODIGO_BANCO", 41}, {"MODALIDADE_PAGAMENTO", "30"},
                                                       {"DESCRICAO_MODALIDADE", "Liquidação de Títulos do Próprio Banco"}});
    Abre();
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error, kTamanhoCodigoBarra);
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        PagaPor(j, "41");
        auto& lista = Controle<CustomComboBox>(j, "cmbBanrisulModalidade");
        auto& banco = Controle<Control>(j, "edtBanrisulBancoFornecedorTT");
        auto& codigo = Controle<Control>(j, "edtBanrisulCodBarraTT");
        // The authenticated payment shows the collection page but leaves its code unchecked.
        Escolhe(lista, "Pagamento com Autenticação");
        EXPECT_EQ(Controle<PageControl>(j, "pgcBanrisulTipoDocumentos").ActivePage()->Name(), "tabBanrisulTT");
        EXPECT_EQ(j.MainTable->FieldByName("FINALIDADE_DOC").AsString(), "3");
        Digita(banco, "341");
        // Forty-five digits have a length the settlement check refuses. The twos are arbitrary,
        // because the length fails before any digit matters.
        Digita(codigo, std::string(45, '2'));
        EXPECT_NO_THROW(banco.SetFocus());
        Escolhe(lista, "Liquidação de Títulos do Próprio Banco");
        EXPECT_EQ(j.MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString(), "30");
        // The choice of another form is followed by typing the bank again, so that a missing bank
        // cannot be the cause of the refusal expected below.
        Digita(banco, "341");
        Digita(codigo, std::string(45, '2'));
        EXPECT_THROW(banco.SetFocus(), platform::db::EAbort);
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// When the supplier row names no bank, the payee bank comes from the accounts of the linked
// entity, and an inactive account must be passed over.
TEST_F(AbasTest, PayingBankBringsThePayeeBankOfTheSuppliersActiveAccount)
{
    // Removes the direct bank and links entity 77, which leaves the accounts below as the source
    // for the bank.
    db->Execute("UPDATE TALVO_MAT.FORNECEDOR SET CODIGO_BANCO = NULL, ID_ENTIDADE = 77");
    db.Insert("TALVO_VEN.ENTIDADE", {{"ID_ENTIDADE", 77}, {"RAZAO_SOCIAL", "Embalagens"}, {"ATIVA", 1}});
    // The inactive account has the lower id and is inserted first, so code that took the first
    // account it found would give 33 instead of 756.
    db.Insert("TALVO_FIN.CONTA_CORRENTE_ENTIDADE", {{"ID_CONTA_CORRENTE_ENTIDADE", 1}, {"ID_ENTIDADE", 77},
                                                     {"CODIGO_BANCO", 33}, {"ATIVA", 0}});
    db.Insert("TALVO_FIN.CONTA_CORRENTE_ENTIDADE", {{"ID_CONTA_CORRENTE_ENTIDADE", 2}, {"ID_ENTIDADE", 77},
                                                     {"CODIGO_BANCO", 756}, {"ATIVA", 1}});
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        // Before a paying bank is entered the payee bank is empty; it is the exit from DBEdit2 in
        // the next step that fills it.
        EXPECT_TRUE(j.MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
        PagaPor(j, "1");
        EXPECT_EQ(j.MainTable->FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 756);
        EXPECT_EQ(j.MainTable->FieldByName("BANCO_CREDITO").AsString(), "Sicoob");
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Three parties meet in one row: the favoured party 502 becomes the payee, company 95 the payer,
// and supplier 501 the drawer. Each has its own name and tax number, so a mix-up shows.
TEST_F(AbasTest, ItauNewRowTakesTheFavouredPartyTheCompanyAsPayerAndThePayeeAsDrawer)
{
    // Clears the way for the insert below, whether or not the base data already holds a company
    // 95.
    db->Execute("DELETE FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = 95");
    db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 95}, {"RAZAO_SOCIAL", "Frigorífico Teste"}, {"CGC", "99888777000166"},
                                    {"TIPO_PESSOA", "J"}});
    db.Insert("TALVO_MAT.FORNECEDOR", {{"CODIGO_FORNECEDOR", 502}, {"RAZAO_SOCIAL", "Cessionária"}, {"CGC", "55444333000122"},
                                       {"CODIGO_BANCO", 33}, {"CODIGO_AGENCIA", "0009"}, {"CONTA_CORRENTE_FORNECEDOR", "777"}});
    // Both company columns are set to 95, so the payer is the same whichever of them the form
    // reads.
    db->Execute("UPDATE TALVO_FIN.TITULO_PAGAR SET CODIGO_FAVORECIDO = 502, CODIGO_EMPRESA = 95, CODIGO_EMPRESA_LOCAL = 95");
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "341");
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoItau"), "PAGAMENTO DE TÍTULOS EM COBRANÇA EM OUTROS BANCOS");
        EXPECT_TRUE(Controle<Control>(j, "pnlPagadorItau").Visible);
        EXPECT_EQ(row.FieldByName("RAZAO_SOCIAL_FAVORECIDO").AsString(), "Cessionária");
        EXPECT_EQ(row.FieldByName("CNPJ_CPF_FAVORECIDO").AsString(), "55444333000122");
        EXPECT_EQ(row.FieldByName("CODIGO_BANCO_FORNECEDOR").AsInteger(), 33);
        EXPECT_EQ(row.FieldByName("RAZAO_SOCIAL_PAGADOR").AsString(), "Frigorífico Teste");
        EXPECT_EQ(row.FieldByName("CNPJ_CPF_PAGADOR").AsString(), "99888777000166");
        // The drawer was filled by the run on entering the bank, from the payee before the favoured party's copy.
        EXPECT_EQ(row.FieldByName("RAZAO_SOCIAL_SACADOR").AsString(), "Embalagens");
        EXPECT_EQ(row.FieldByName("CNPJ_CPF_SACADOR").AsString(), "11222333000181");
        // The bank came from the favoured party's record, 33 here, so the search button may not
        // replace it.
        EXPECT_FALSE(Controle<Control>(j, "psqBancoItau1").Enabled) << "a favoured party fixes the payee's bank";
        EXPECT_TRUE(Controle<DBRadioGroup>(j, "rgTipoPessoaItau").ReadOnly);
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// A broad sweep: for eleven banks it picks every entry of the form-of-payment list and checks that
// a code and the matching description reach the row, without checking each page in detail.
TEST_F(AbasTest, EveryLaunchFormOfEveryTabLaysItsPageOut)
{
    // Adds the banks that SetUp does not have; 1, 33, 341, 756 and 41 are already there.
    for (const auto& [codigo, nome] : {std::pair{356, "Real"}, std::pair{409, "Unibanco"}, std::pair{745, "Citibank"},
                                      std::pair{237, "Bradesco"}, std::pair{422, "Safra"}, std::pair{637, "Sofisa"}})
        db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", codigo}, {"NOME", nome}, {"REMESSA_PAGAMENTO_ELETRONICO", "pagfor"},
                                      {"LEIAUTE_PAGFOR", "CNAB 240"}});
    // The seeded forms are removed first, or codes such as 20 of bank 41 would be in the table
    // twice.
    db->Execute("DELETE FROM TALVO_FIN.MODALIDADE_PAGAMENTO_BANCO");
    const std::pair<int, const char*> codigos[] = {
        {41, "01, 03, 05, 10, 11, 16, 17, 18, 20, 30, 31, 41, 43, 45"}, {422, "CC, DOC, TED, CHQ, CAB, COB"},
        {637, "01, 03, 04, 05, 11, 16, 19, 27, 30, 31, 41, 43, 44, 45, 47, 50, 70"}, {756, "01, 03, 05, 11, 16, 17, 18, 30, 31, 41, 43"}};
    for (const auto& [banco, lista] : codigos) {
        std::stringstream partes(lista);
        // std::ws skips the blank after each comma, so the list 01, 03 gives 01 and 03 without
        // spaces. The loop ends when getline finds nothing more to read.
        for (std::string codigo; std::getline(partes >> std::ws, codigo, ',');)
            db.Insert("TALVO_FIN.MODALIDADE_PAGAMENTO_BANCO",
                      {{"CODIGO_BANCO", banco}, {"MODALIDADE_PAGAMENTO", codigo}, {"DESCRICAO_MODALIDADE", "Forma " + codigo}});
    }
    const std::pair<const char*, const char*> bancos[] = {
        {"1", "dbFormaLancamento"},        {"356", "dbFormaLancamentoReal"}, {"409", "dbFormaLancamentoUnb"},
        {"745", "dbFormaLancamentoCtb"},   {"341", "dbFormaLancamentoItau"}, {"33", "dbFormaLancamentoSantander"},
        {"237", "DBCBFormaLancamentoBradesco"}, {"41", "cmbBanrisulModalidade"}, {"422", "cmbSafraModalidade"},
        {"637", "cmbSofisaModalidade"},    {"756", "DBLkC_ModalidadeSicoob"}};
    Abre();
    ScriptedDriver driver;
    // Expected once although all of Santander's entries are picked, so exactly one of them may
    // raise the notice.
    driver.ExpectMessage(MsgDlgType::Information,
                         "Atenção !\r\n\r\nÉ necessário que o fornecedor, possua uma conta no Banco Santander para efetuar o pagamento!!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        for (const auto& [banco, nome] : bancos) {
            PagaPor(j, banco);
            auto& lista = Controle<CustomComboBox>(j, nome);
            // An empty list would let the loop below pass without testing anything. On failure the
            // assertion leaves the script, not the whole test.
            ASSERT_FALSE(lista.Items.empty()) << banco;
            // Items are picked by index here, unlike in the other tests, because the aim is to
            // reach all of them whatever they are called.
            for (size_t item = 0; item < lista.Items.size(); ++item) {
                lista.select_item(static_cast<int>(item));
                EXPECT_FALSE(j.MainTable->FieldByName("MODALIDADE_PAGAMENTO").AsString().empty()) << banco << " " << item;
                EXPECT_EQ(j.MainTable->FieldByName("DESCRICAO_MODALIDADE").AsString(), lista.Items[item]) << banco;
            }
        }
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// On Santander's bills page the value comes from the code and cannot be typed; the two clear
// buttons then empty the barcode and the line separately.
TEST_F(AbasTest, SantanderBillsPageTakesTheDocumentValueAndItsClearButtonsEmptyTheRow)
{
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "33");
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoSantander"), "Pagamento de Contas e Tributos com Código de Barras");
        EXPECT_EQ(Controle<PageControl>(j, "pgFormaLancSantander").ActivePage()->Name(),
                  "TabContasTributosComCodigoBarrasSantander");
        EXPECT_EQ(row.FieldByName("FINALIDADE_DOC").AsString(), "98");
        EXPECT_TRUE(Controle<DBEdit>(j, "edtValorSantanderCtaTriComCodigoBarra").ReadOnly);
        Digita(Controle<Control>(j, "edtCodBarraSantanderCtaTriComCodigoBarra"), kContas);
        Controle<Control>(j, "edtDataVencimentoSantanderCtaTriComCodigoBarra").SetFocus();
        // The barcode's 123.45 has to reach both columns; filling VALOR alone would leave the
        // document value empty.
        EXPECT_DOUBLE_EQ(row.FieldByName("VALOR_DOCUMENTO").AsFloat(), 123.45);
        EXPECT_DOUBLE_EQ(row.FieldByName("VALOR").AsFloat(), 123.45);
        Controle<Button>(j, "SpeedButton24").click();
        EXPECT_TRUE(row.FieldByName("CODIGO_BARRA_BOLETO").IsNull());
        // Clearing also returns the focus to the barcode edit, ready for the next reading.
        EXPECT_TRUE(Controle<Control>(j, "edtCodBarraSantanderCtaTriComCodigoBarra").Focused());
        Controle<Button>(j, "SpeedButton28").click();
        EXPECT_TRUE(row.FieldByName("LINHA_DIGITAVEL_BOLETO").IsNull());
        // The block edits are filled from the line, so emptying the column must empty what they
        // show as well.
        EXPECT_EQ(Controle<DBEdit>(j, "edtLinDig1SantanderCtaTriComCodigoBarra").Text(), "");
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Two unrelated rules of the Real tab: text entries are stored in capitals, and the option groups
// lose their bold font once their tab has been shown.
TEST_F(AbasTest, TaxEntriesAndTheFavouredNameAreTypedInCapitalsAndShownTabsSetTheirListsPlain)
{
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 356}, {"NOME", "Banco Real"}, {"REMESSA_PAGAMENTO_ELETRONICO", "pagfor"},
                                  {"LEIAUTE_PAGFOR", "CNAB 240"}});
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        // The page control starts bold and so does the group on it; this is the state that the
        // first showing of a tab has to change.
        EXPECT_TRUE(j.PageControl1->Font.Bold);
        EXPECT_TRUE(Controle<Control>(j, "rgTipoPessoaReal").Font.Bold);
        PagaPor(j, "356");
        EXPECT_FALSE(Controle<Control>(j, "rgTipoPessoaReal").Font.Bold);
        EXPECT_TRUE(Controle<Control>(j, "rgTipoPessoaBB").Font.Bold) << "the BB tab was never shown";

        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoReal"), "Tributo - DARF Normal");
        // The accented letters are deliberate: capitals that cover plain ASCII alone would leave
        // the í, ã and õ small.
        Digita(Controle<Control>(j, "dbeNomeContribuinteReal"), "frigorífico são joão");
        Digita(Controle<Control>(j, "dbeCodReceitaReal"), "abc1");
        // Leaving the edit for the page control stores the last typed entry before the row is
        // read.
        j.PageControl1->SetFocus();
        EXPECT_EQ(row.FieldByName("NOME_CONTRIBUINTE").AsString(), "FRIGORÍFICO SÃO JOÃO");
        EXPECT_EQ(row.FieldByName("CODIGO_RECEITA_TRIBUTO").AsString(), "ABC1");

        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamentoReal"), "Crédito em Conta Corrente");
        EXPECT_EQ(Controle<PageControl>(j, "pgFormaLancReal").ActivePage()->Name(), "TabCreditoCCReal");
        // These two groups sit on the credit page inside the tab, so the plain font has to reach
        // the inner pages too.
        EXPECT_FALSE(Controle<Control>(j, "rgCamaraCompensacaoReal").Font.Bold);
        EXPECT_FALSE(Controle<Control>(j, "rgTipoServicoReal").Font.Bold);
        Digita(Controle<Control>(j, "dbeFavorecidoReal"), "açougue da vila");
        j.PageControl1->SetFocus();
        EXPECT_EQ(row.FieldByName("RAZAO_SOCIAL_FAVORECIDO").AsString(), "AÇOUGUE DA VILA");
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Finds the FGTS panels by the column their edits are bound to, so a panel added for another bank
// is checked without listing it here.
TEST_F(AbasTest, EveryFgtsIdentificationHasTheSocialConnectivitySealAndItsDigitBesideIt)
{
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        int paineis = 0;
        for (Component* componente : j.Components()) {
            auto* fgts = dynamic_cast<DBEdit*>(componente);
            if (!fgts || fgts->DataLink.FieldName() != "ID_FGTS")
                continue;
            ++paineis;
            // Collects the columns of all data edits that share the parent of the FGTS edit, in
            // the order the form lists its components.
            std::string colunas;
            for (Component* outro : j.Components())
                if (auto* e = dynamic_cast<DBEdit*>(outro); e && e->Parent() == fgts->Parent())
                    colunas += e->DataLink.FieldName() + " ";
            // Both the set of columns and their order are compared; the blank at the end is there
            // because the loop adds one after every name.
            EXPECT_EQ(colunas, "ID_FGTS NUMERO_LACRE_CONECT_SOCIAL DIGITO_LACRE_CONECT_SOCIAL ") << fgts->Name();
        }
        // Without this count the test would pass on a form that had no FGTS edit at all.
        EXPECT_GT(paineis, 0);
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Compares the option groups of five controls with their expected captions and stored values, then
// picks the last option to see that its value, not its caption, reaches the column.
TEST_F(AbasTest, TheCollectionPagesOfferTheirPurposesAndSantanderItsAccountKind)
{
    using ItensGrupo = std::vector<std::pair<std::string, std::string>>;
    // Pairs of caption and stored value, in display order. Banco do Brasil and Real share this
    // list; Itaú and Bradesco share the shorter one below.
    const ItensGrupo tributos = {{"Consulta de Tributos a pagar", "14"},
                                 {"Pagamento de Contas, Tributos e Impostos", "22"},
                                 {"Pagamento Benefícios", "90"},
                                 {"Pagamentos Diversos", "98"}};
    const ItensGrupo cnab = {{"Pagamento Fornecedores", "20"}, {"Pagamentos Diversos", "98"}, {"Tributos", "22"}};
    const struct {
        const char *grupo, *coluna;
        ItensGrupo itens;
    } casos[] = {{"rgTipoServicoDupBB", "FINALIDADE_DOC", tributos},
                 {"rgTipoServicoDupReal", "FINALIDADE_DOC", tributos},
                 {"rgTipoServicoDupItau", "FINALIDADE_DOC", cnab},
                 {"rgTipoServicoDupBradesco", "FINALIDADE_DOC", cnab},
                 {"rgTipoContaSantander", "TIPO_CONTA", {{"1 - Conta Corrente", "CC"}, {"2 - Poupança", "PP"}}}};
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        for (const auto& c : casos) {
            SCOPED_TRACE(c.grupo);
            auto& grupo = Controle<DBRadioGroup>(j, c.grupo);
            MostraAbasDe(grupo);
            ItensGrupo itens;
            // Items and Values are parallel lists. Using at makes a group with fewer values than
            // captions fail with an exception instead of reading past the end.
            for (std::size_t i = 0; i < grupo.Items.size(); ++i)
                itens.emplace_back(grupo.Items[i], grupo.Values.at(i));
            EXPECT_EQ(itens, c.itens);
            // The last index is the size less one: 3 for the four-entry list, which stores 98, 2
            // for the three-entry list, which stores 22, and 1 for the account kinds, which stores
            // PP.
            grupo.select_item(static_cast<int>(c.itens.size()) - 1);
            EXPECT_EQ(row.FieldByName(c.coluna).AsString(), c.itens.back().second);
        }
        // The parent is checked as well, since a group placed on the wrong panel would still store
        // its value correctly.
        EXPECT_EQ(Controle<Control>(j, "rgTipoContaSantander").Parent()->Name(), "pnlTipoContaSantander");
        EXPECT_EQ(Controle<Control>(j, "rgTipoServicoDupItau").Parent()->Name(), "TabDupBancariaItau");
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Checks how the pages of Banrisul, Sofisa and Sicoob are built: bindings, parents, captions and
// hints. No bank is entered, so what is read is the form as first shown.
TEST_F(AbasTest, TheNewerBanksPagesCarryTheirPurposeListFgtsIdentificationReaderLabelAndCaptions)
{
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        // The suffix is joined to fixed prefixes to give control names, for example
        // cmbTipoServicoDup with Sicoob; the tab names are irregular and are given in full.
        const struct {
            const char *sufixo, *cobranca, *contas;
        } bancos[] = {{"Banrisul", "tabBanrisulTT", "tabBanrisulContasTributosComCodigoBarras"},
                      {"Sofisa", "tabSofisaTT", "tabSofisaContasTributosComCodigoBarras"},
                      {"Sicoob", "TbSDupBancariaSicoob", "TbSContasTributosComCodigoBarrasSicoob"}};
        for (const auto& b : bancos) {
            SCOPED_TRACE(b.sufixo);
            auto& lista = Controle<DBLookupComboBox>(j, std::string("cmbTipoServicoDup") + b.sufixo);
            EXPECT_EQ(lista.DataLink.FieldName(), "FINALIDADE_DOC");
            // Compares addresses, so the list must use this form's own data source and not another
            // one with the same content.
            EXPECT_EQ(lista.ListSource(), &j.DS_FinalidadeDocPagto);
            EXPECT_EQ(lista.Parent()->Name(), b.cobranca);
            auto& fgts = Controle<DBEdit>(j, std::string("dbeFGTSContas") + b.sufixo);
            EXPECT_EQ(fgts.DataLink.FieldName(), "ID_FGTS");
            EXPECT_EQ(fgts.CharCase, EditCharCase::UpperCase);
            // Two levels up, because the edit sits on a panel and the panel sits on the tab.
            EXPECT_EQ(fgts.Parent()->Parent()->Name(), b.contas);
            EXPECT_EQ(Controle<DBRadioGroup>(j, std::string("rgTipoPessoa") + b.sufixo).Items.at(0), "Física");
        }
        EXPECT_EQ(j.FindComponent("cmbTipoServicoDupSafra"), nullptr) << "Safra's collection page has no purpose";
        for (const char* rotulo : {"lblLeitorContasBanrisul", "lblLeitorContasSofisa"})
            EXPECT_EQ(Controle<Label>(j, rotulo).Caption, "Leitor CodBar") << rotulo;
        EXPECT_EQ(Controle<Control>(j, "btnBanrisulBancoTT").Hint, "Pesquisa Banco");
        // The trailing blank belongs to Banco do Brasil's caption; the three banks above have
        // Física without it, so the two texts may not be merged.
        EXPECT_EQ(Controle<DBRadioGroup>(j, "rgTipoPessoaBB").Items.at(0), "Física ");
        for (const char* grupo : {"rgTipoServicoBB", "rgTipoServicoBradesco", "ckb_sofisa_tipo_do_pagamento"})
            EXPECT_EQ(Controle<DBRadioGroup>(j, grupo).Caption, "Tipo do Serviço / Tipo do Pagamento") << grupo;
        j.MainTable->Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Values typed into the slip grid must reach the modality columns when the grid loses the focus,
// for all of its rows and not just the current one.
TEST_F(AbasTest, LeavingTheSlipGridOfALaunchFormTabCopiesEveryRowIntoTheModality)
{
    // Order, column, first position and length within the barcode. In
    // 39991486900002952951172090007589645204030050, positions 1 to 3 give 399 and positions 6 to 9
    // give 4869.
    const std::tuple<int, const char*, int, int> campos[] = {{1, "CODIGO_BANCO", 1, 3}, {2, "FATOR_VENCIMENTO", 6, 4}};
    // The fields are attached to type 71, the standard type of bank 1, because that is the bank
    // the script types on the page.
    for (const auto& [ordem, campo, posicao, tamanho] : campos)
        db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 300 + ordem}, {"ID_TIPO_CODBAR", 71},
                                              {"ORDEM", ordem}, {"DESCRICAO", campo}, {"NOME_CAMPO", campo},
                                              {"POSICAO", posicao}, {"TAMANHO", tamanho}, {"TIPO", 0}});
    Abre();
    ScriptedDriver driver;
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "1");
        Escolhe(Controle<CustomComboBox>(j, "dbFormaLancamento"), "Pagamento de Títulos de outros Bancos");
        Digita(Controle<Control>(j, "dbtCodBancoFornBB"), "1");
        // Leaving the bank edit sets the type, and the grid then holds one row for each of the two
        // configured fields.
        Controle<Control>(j, "dbeCampoBoletoBB").SetFocus();
        ASSERT_EQ(j.Q_Grid.RecordCount(), 2);
        // Both grid rows are typed; the grid is left standing on the first.
        j.Q_Grid.First();
        for (const char* valor : {"001", "4869"}) {
            j.Q_Grid.Edit();
            j.Q_Grid.FieldByName("VALOR_CAMPO").SetAsString(valor);
            j.Q_Grid.Post();
            j.Q_Grid.Next();
        }
        // Moves back to the first row before leaving. If the exit copied the current row alone,
        // CODIGO_BANCO would be filled and FATOR_VENCIMENTO would stay empty.
        j.Q_Grid.First();
        Controle<Control>(j, "edtCodBarBB").SetFocus();
        EXPECT_EQ(row.FieldByName("CODIGO_BANCO").AsString(), "001");
        EXPECT_EQ(row.FieldByName("FATOR_VENCIMENTO").AsString(), "4869");
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}

// Bradesco's credit and collection pages name an unknown bank and send the focus back to its
// edit, but the exit goes on: the collection page still takes the bank and lays out its type.
TEST_F(AbasTest, BradescoNamesAnUnknownBankAndLetsTheExitGoOn)
{
    // Bradesco is not among the seeded banks; bank 999 is deliberately left out, so that it stays
    // unknown.
    db.Insert("TALVO_FIN.BANCO", {{"CODIGO_BANCO", 237}, {"NOME", "Bradesco"}, {"REMESSA_PAGAMENTO_ELETRONICO", "pagfor"},
                                  {"LEIAUTE_PAGFOR", "CNAB 240"}});
    Abre();
    ScriptedDriver driver;
    // One message is for the credit page and one for the collection page.
    for (int vez = 0; vez < 2; ++vez)
        driver.ExpectMessage(MsgDlgType::Error, "Banco não encontrado. Verifique!");
    driver.OnModal("F_Titulo_Pagar_Detalhe_Modalidade", [&](Form& form) {
        auto& j = dynamic_cast<Janela&>(form);
        auto& row = *j.MainTable;
        PagaPor(j, "237");
        auto& lista = Controle<CustomComboBox>(j, "DBCBFormaLancamentoBradesco");
        // The item is found by how its caption begins, since rfind with position 0 can match at
        // the start alone; the rest of the text does not matter.
        const auto credito = std::find_if(lista.Items.begin(), lista.Items.end(),
                                          [](const std::string& t) { return t.rfind("Crédito em Conta Corrente", 0) == 0; });
        ASSERT_NE(credito, lista.Items.end());
        lista.select_item(static_cast<int>(credito - lista.Items.begin()));
        auto& bancoCredito = Controle<DBEdit>(j, "dbeCodBancoFornBradesco");
        Digita(bancoCredito, "999");
        // Unlike Banco do Brasil's page, no EAbort is expected: the message is shown and the focus
        // change returns normally.
        EXPECT_NO_THROW(Controle<Control>(j, "DBCBFormaLancamentoBradesco").SetFocus());
        EXPECT_EQ(row.FieldByName("BANCO_CREDITO").AsString(), "");
        // The focus is back in the bank edit even though the list was focused a moment ago.
        EXPECT_EQ(j.ActiveControl(), &bancoCredito);
        // The unknown number is removed, so that leaving this edit for the collection page does
        // not raise a third message.
        Digita(bancoCredito, "");

        Escolhe(lista, "Pagamento de Títulos de Outros Bancos");
        auto& banco = Controle<DBEdit>(j, "dbtCodBancoFornBradesco");
        // A known bank comes first, giving type 72 and its name, so the empty type label expected
        // after 999 shows a real change.
        Digita(banco, "341");
        Controle<Control>(j, "edtCodBarBradesco").SetFocus();
        EXPECT_EQ(row.FieldByName("ID_TIPO_CODBAR").AsInteger(), 72);
        Digita(banco, "999");
        EXPECT_NO_THROW(Controle<Control>(j, "edtCodBarBradesco").SetFocus());
        // the type exit ran for the new bank: no type of bank 999 to name
        EXPECT_EQ(Controle<Label>(j, "lblTipoCodBarBradesco").Caption, "");
        EXPECT_EQ(j.ActiveControl(), &banco);
        row.Cancel();
        j.B_Sair->click();
    });
    titulo->SpeedButton1->click();
    driver.Verify();
}
