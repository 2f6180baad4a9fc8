/*
 * Checks the entry rules around PIX keys, the four-block line of collection bills and the barcode
 * reader. Most of the functions take values and return a message, an index, a control name or port
 * settings, so the tests are tables of inputs and expected results. Two of them change what they
 * are given: the key filter alters the typed character, and the row cleaner empties columns of an
 * open row. No database connection, screen or serial port is opened.
 */
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade_Pix.h"
#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

using namespace U_Titulo_Pagar_Detalhe_Modalidade;

namespace {

// Types the keys into an edit of the kind, as the key-press filter lets them through.
std::string Digita(int tipo, const std::string& teclas)
{
    // Feeds the filter one key at a time along with the text so far. A returned text replaces the
    // current one before the key is added, and a key set to 0 is swallowed. Typing 1 into an empty
    // phone edit thus gives "+55" first and then "+551".
    std::string texto;
    for (char tecla : teclas) {
        char key = tecla;
        if (const auto novo = FiltraChavePix(tipo, texto, key))
            texto = *novo;
        if (key != 0)
            texto += key;
    }
    return texto;
}

}

TEST(ChavePix, TypingFiltersDigitsAndGivesAPhoneTheCountryCode)
{
    // The country code is added once: the second and third digits find text already there and are
    // simply appended, giving +55119.
    EXPECT_EQ(Digita(0, "119"), "+55119");
    // The letter and the hyphen are dropped without disturbing the prefix, so only the two digits
    // follow +55.
    EXPECT_EQ(Digita(0, "1a-1"), "+5511");
    EXPECT_EQ(Digita(0, "1a"), "+551");
    // The CPF/CNPJ kind also drops punctuation, whereas kinds 1 and 3 below keep every character
    // typed here.
    EXPECT_EQ(Digita(2, "123.456.789-09"), "12345678909");
    EXPECT_EQ(Digita(1, "a@b.c"), "a@b.c");
    EXPECT_EQ(Digita(3, "abc-1"), "abc-1");
}

TEST(ChavePix, LeavingTheKeyChecksEmailAndCpfCnpj)
{
    struct Caso {
        int tipo;
        const char* chave;
        const char* mensagem;
    };
    const char* cpf = "Tipo Chave CPF/CNPJ precisa conter 11 ou 14 caracteres!\nFavor verificar.";
    const char* email = "O padrão do Tipo Chave E-mail está incorreto\nFavor verificar.";
    // An empty result means the key is accepted. Twelve digits fall between the two permitted
    // lengths of 11 and 14 and are refused, an empty key passes, and kind 3 accepts free text.
    const Caso casos[] = {{2, "123456789012", cpf},       {2, "12345678909", ""}, {2, "11222333000181", ""},
                          {2, "", ""},                    {1, "financeiro.exemplo.com", email},
                          {1, "financeiro@exemplo.com", ""}, {3, "qualquer", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(ConfereChavePix(c.tipo, c.chave), c.mensagem) << c.tipo << " " << c.chave;
    // Indexed by key kind. The 14 of kind 0 leaves room for "+55" and 11 digits, and the 14 of
    // kind 2 fits the longer of its two lengths.
    const int tamanhos[] = {14, 77, 14, 40, 40};
    for (int tipo = 0; tipo < 5; ++tipo)
        EXPECT_EQ(TamanhoChavePix(tipo), tamanhos[tipo]) << tipo;
    // The stored code counts from 01 and the list from 0, so "03" gives 2. An empty code gives -1,
    // meaning nothing selected.
    EXPECT_EQ(IndiceTipoChave("03"), 2);
    EXPECT_EQ(IndiceTipoChave(""), -1);
}

TEST(ChavePix, ShowingAPixRowDropsWhatItsFormDoesNotUse)
{
    // Builds a row whose bank, account and PIX columns all hold "1", so a null found after the
    // call can only come from the cleaning.
    auto linha = [](const char* modalidade, bool existente) {
        auto tabela = std::make_unique<platform::db::MemTable>("Q_Titulo_Modalidade");
        for (const char* coluna : {"MODALIDADE_PAGAMENTO", "CODIGO_BANCO_FORNECEDOR", "BANCO_CREDITO",
                                   "CODIGO_AGENCIA_FORNECEDOR", "DIGITO_AGENCIA_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR",
                                   "DIGITO_CONTA_FORNECEDOR", "PIX_QRCODE", "TIPO_CHAVE", "CHAVE_PIX"})
            tabela->AddField(coluna, platform::db::DataType::String, 40);
        tabela->CreateDataSet();
        tabela->Append();
        for (const char* coluna : {"CODIGO_BANCO_FORNECEDOR", "CONTA_CORRENTE_FORNECEDOR", "PIX_QRCODE", "TIPO_CHAVE", "CHAVE_PIX"})
            tabela->FieldByName(coluna).SetAsString("1");
        tabela->FieldByName("MODALIDADE_PAGAMENTO").SetAsString(modalidade);
        // Posting and editing again puts an existing row in edit state; otherwise the row is still
        // in the insert begun by Append. The cleaning depends on that difference, and both states
        // allow columns to be written.
        if (existente) {
            tabela->Post();
            tabela->Edit();
        }
        LimpaPixAoMostrar(*tabela);
        return tabela;
    };
    // An existing 47 row keeps its QR code and loses the key, the key type and the bank.
    const auto qrCode = linha("47", true);
    EXPECT_TRUE(qrCode->FieldByName("CHAVE_PIX").IsNull());
    EXPECT_TRUE(qrCode->FieldByName("TIPO_CHAVE").IsNull());
    EXPECT_TRUE(qrCode->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
    EXPECT_FALSE(qrCode->FieldByName("PIX_QRCODE").IsNull());
    // Code 45 is the reverse: the key stays, while the QR code goes along with the account.
    const auto chave = linha("45", false);
    EXPECT_TRUE(chave->FieldByName("PIX_QRCODE").IsNull());
    EXPECT_FALSE(chave->FieldByName("CHAVE_PIX").IsNull());
    EXPECT_TRUE(chave->FieldByName("CONTA_CORRENTE_FORNECEDOR").IsNull());
    EXPECT_FALSE(linha("47", false)->FieldByName("CHAVE_PIX").IsNull()) << "a new 47 row keeps its key";
    // Code 01 is not a PIX form, so its bank must be left untouched.
    EXPECT_FALSE(linha("01", true)->FieldByName("CODIGO_BANCO_FORNECEDOR").IsNull());
}

TEST(LinhaDigitavelContas, EachBlockChecksItsDigitByTheValueIdentifier)
{
    // Value identifier 6 in block 1 ("836..."): modulus 10; 8 ("858..."): modulus 11.
    const std::string modulo10[4] = {"836500000010", "234500012021", "402151234562", "789012345672"};
    // The 12th character of a block is its check digit. For 85800000005 the modulus-11 weights 2
    // to 9, repeating from the right, give 10 + 16 + 15 + 32 = 73; the remainder is 7, and 11 - 7
    // = 4.
    const std::string modulo11[4] = {"858000000054", "432100022026", "403109876547", "321098765436"};
    for (int i = 0; i < 4; ++i) {
        // The whole array is passed with an index, because blocks 2 to 4 carry no value identifier
        // and must take their modulus from block 1.
        EXPECT_EQ(ConfereBlocoLinha(modulo10, i).Mensagem, "") << i;
        EXPECT_EQ(ConfereBlocoLinha(modulo11, i).Mensagem, "") << i;
    }
    // Joining drops the 12th digit of each block: 4 x 11 digits give the 44 of the barcode.
    EXPECT_EQ(CodigoBarraDosBlocos(modulo10), "83650000001234500012024021512345678901234567");

    struct Caso {
        std::string blocos[4];
        int indice;
        const char* mensagem;
        bool aviso;
    };
    // Aviso is true for an incomplete block or a missing block 1, and false for a wrong digit. The
    // last row has block 1 empty too, yet gives no message: an empty block is accepted before the
    // rule that block 1 comes first.
    const Caso casos[] = {
        {{"858000000050", "", "", ""}, 0, kDigitoBloco, false},  // the modulus-10 digit under modulus 11
        {{"836500000010", "23450001202", "", ""}, 1, kBlocoDozeDigitos, true},
        {{"", "234500012021", "", ""}, 1, kBlocoUmPrimeiro, true},
        {{"836500000010", "234500012029", "", ""}, 1, kDigitoBloco, false},
        {{"8365000000A0", "", "", ""}, 0, kDigitoBloco, false},
        {{"", "", "", ""}, 2, "", false}};
    for (const auto& c : casos) {
        const auto conferencia = ConfereBlocoLinha(c.blocos, c.indice);
        EXPECT_EQ(conferencia.Mensagem, c.mensagem) << c.blocos[c.indice];
        EXPECT_EQ(conferencia.Aviso, c.aviso) << c.blocos[c.indice];
    }
    // One empty block is enough to give no barcode at all rather than a partial one.
    const std::string incompleta[4] = {"836500000010", "234500012021", "402151234562", ""};
    EXPECT_EQ(CodigoBarraDosBlocos(incompleta), "");
}

TEST(LeitorCodBar, SettingsRowMapsOntoThePort)
{
    using namespace platform::os;
    const SerialSettings padrao;
    // The row holds a number for stop bits and words for parity and flow control, which have to be
    // translated into the port's enums.
    ParametroLeitor p{"COM3", 4800, 7, 1, "Par", "Software"};
    auto s = ConfiguracaoLeitor(padrao, p);
    EXPECT_EQ(s.port, "COM3");
    EXPECT_EQ(s.baudRate, 4800);
    EXPECT_EQ(s.dataBits, 7);
    EXPECT_EQ(s.stopBits, StopBits::One);
    EXPECT_EQ(s.parity, Parity::Even);
    EXPECT_EQ(s.flowControl, FlowControl::Software);

    // Values outside the tables keep the port's or fall on the last choice.
    p = {"/dev/ttyUSB0", 115200, 9, 2, "", ""};
    s = ConfiguracaoLeitor(padrao, p);
    EXPECT_EQ(s.baudRate, 9600);
    EXPECT_EQ(s.dataBits, 8);
    EXPECT_EQ(s.stopBits, StopBits::Two);
    EXPECT_EQ(s.parity, Parity::Space);
    EXPECT_EQ(s.flowControl, FlowControl::Hardware);
    // Stop bits can be fractional, so 1.5 must not be rounded to 1 or 2.
    p.Bits_Parada_leitor = 1.5;
    p.Paridade_leitor = "Ímpar";
    EXPECT_EQ(ConfiguracaoLeitor(padrao, p).stopBits, StopBits::OneAndHalf);
    EXPECT_EQ(ConfiguracaoLeitor(padrao, p).parity, Parity::Odd);
    EXPECT_EQ(ConfiguracaoLeitor(padrao, {"COM1", 14400, 8, 1, "Marca", "Nenhum"}).baudRate, 14400);

    // The port name is checked before any settings are returned. "COM" needs a number after it,
    // and starting with /dev/ is not enough when the path then climbs out of that directory.
    for (const char* porta : {"/etc/passwd", "COM", "COMx", "leitor", "../dev/ttyS0", "/dev/../etc/passwd", ""})
        EXPECT_THROW(ConfiguracaoLeitor(padrao, {porta, 9600, 8, 1, "Nenhum", "Nenhum"}), SerialError) << porta;
}

TEST(LeitorCodBar, ReadingsGoToTheCodeEditOfThePayingBank)
{
    struct Caso {
        double banco;
        const char* leiaute;
        const char* modalidade;
        const char* edit;
    };
    // Bank 237 is split by the file layout, while 33 and 756 are split by payment code. A bank
    // without an edit gives an empty name, which a caller has to handle.
    const Caso casos[] = {{1, "", "11", "edtCodBarBB"},
                          {33, "", "11", "edtCodBarraSantanderCtaTriComCodigoBarra"},
                          {33, "", "30", "edtCodBarSantander"},
                          {237, "CNAB 240", "11", "edtCodBarraBradescoCtaTriComCodigoBarra"},
                          {237, "CNAB 500", "11", "ed_Codigo_Barra"},
                          {756, "", "11", "EdtCodBarraSicoobCtaTriComCodigoBarra"},
                          {756, "", "31", "EdtCodBarraSicoob"},
                          {999, "", "11", ""}};
    for (const auto& c : casos)
        EXPECT_EQ(EditDoLeitor(c.banco, c.leiaute, c.modalidade), c.edit) << c.banco << " " << c.modalidade;
}
