/*
 * Follows a bill's code from capture to the payment row. Layout lines read from the database say
 * which positions of the code go to which column; the code is cut by them into the row, shown in
 * an editable grid and written back from there. The remaining tests check typed codes by their
 * digits and decode collection barcodes into value, due date and typed blocks. Refusals come as a
 * returned message or as an error dialog followed by EAbort, and the scripted driver must expect
 * each dialog beforehand.
 */
#include "tests/core/CoreFixture.h"

#include "core/U_TALVO_Utilitarios.h"
#include "finance/U_Titulo_Pagar_Detalhe_Modalidade.h"
#include "platform/db/MemTable.h"
#include "platform/db/Query.h"
#include "platform/db/UpdateSQL.h"
#include "platform/text/ConvertError.h"
#include "platform/ui/ScriptedDriver.h"

using namespace platform::ui;
using namespace U_Titulo_Pagar_Detalhe_Modalidade;
using platform::db::DataType;
using platform::db::MemTable;
using platform::text::EncodeDate;

namespace {

// Gives each test an open row, with bank 001 and value 7 already in it so that an unwanted write
// shows up, and a grid whose columns are defined but which holds no data yet.
class CapturaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        registro.AddField("CODIGO_BANCO", DataType::String, 3);
        registro.AddField("FATOR_VENCIMENTO", DataType::String, 4);
        registro.AddField("VALOR_DOCUMENTO", DataType::Float);
        registro.AddField("CAMPO_LIVRE", DataType::String, 25);
        registro.CreateDataSet();
        registro.Append();
        registro.FieldByName("CODIGO_BANCO").SetAsString("001");
        registro.FieldByName("VALOR_DOCUMENTO").SetAsFloat(7);
        // The grid and its update object must be set up before MontaGridCamposBoleto can fill
        // them.
        DefineGridCamposBoleto(grid, atualizaGrid);
    }
    void Linha(int ordem, const char* descricao, const char* campo, int posicao, int tamanho, int tipo)
    {
        // The key combines order and type so that lines don't collide: order 1 of type 1 gets 111,
        // and order 1 of type 0 gets 101.
        db.Insert("TALVO_FIN.CONFIG_BOLETO", {{"SEQUENCIAL_CONFIG_BOLETO", 100 + ordem + 10 * tipo},
                                              {"ID_TIPO_CODBAR", 7}, {"ORDEM", ordem}, {"DESCRICAO", descricao},
                                              {"NOME_CAMPO", campo}, {"POSICAO", posicao}, {"TAMANHO", tamanho},
                                              {"TIPO", tipo}});
    }
    // The layout of a line: bank, factor and value, the value read in two pieces.
    std::vector<LinhaLeiaute> LeiauteLinha()
    {
        // Positions count from 1. The factor takes characters 34 to 37, and the value takes 38 to
        // 45 and then 46 to 47.
        Linha(1, "Banco", "CODIGO_BANCO", 1, 3, 1);
        Linha(2, "Fator", "FATOR_VENCIMENTO", 34, 4, 1);
        Linha(3, "Valor", "VALOR_DOCUMENTO", 38, 8, 1);
        Linha(4, "Valor", "VALOR_DOCUMENTO", 46, 2, 1);
        // A type 0 line under the same layout id, which the read below must leave out.
        Linha(1, "Livre", "CAMPO_LIVRE", 20, 25, 0);
        return LeLeiaute(7, 1);
    }

    MemTable registro{"registro"};
    platform::db::Query grid{"Q_Grid", "Data_Base"};
    platform::db::UpdateSQL atualizaGrid{"Upd_Grid"};
};

const std::string kLinha = "39991172099000758964252040300502448690000295295";

}

TEST_F(CapturaTest, LineIsCutByTheLayoutAndASecondValuePieceIsAppended)
{
    const auto leiaute = LeiauteLinha();
    // Five lines were stored and four come back, because only type 1 was asked for.
    ASSERT_EQ(leiaute.size(), 4u);
    // The furthest position is start + size - 1, here 46 + 2 - 1 = 47 from the second value piece.
    EXPECT_EQ(PosicaoMaxima(leiaute), 47);
    SetarCodBarraBoleto(registro, leiaute, kLinha);
    EXPECT_EQ(registro.FieldByName("CODIGO_BANCO").AsString(), "399");
    EXPECT_EQ(registro.FieldByName("FATOR_VENCIMENTO").AsString(), "4869");
    // "00002952" / 100 = 29,52, then "95" appended: 29,5295.
    EXPECT_DOUBLE_EQ(registro.FieldByName("VALOR_DOCUMENTO").AsFloat(), 29.5295);
}

TEST_F(CapturaTest, ShortCodeOrValuePieceThatIsNoNumberLeavesTheRowAsItWas)
{
    const auto leiaute = LeiauteLinha();
    // One character short of the 47 the layout reaches.
    const std::string curto = kLinha.substr(0, 46);
    ScriptedDriver driver;
    driver.ExpectMessage(MsgDlgType::Error,
                         std::string(kDigitosInsuficientes)
                             + "\nExistem campos parametrizados que vão até a posição 47 e o código de barras "
                               "informado possui apenas 46 posições.");
    EXPECT_THROW(SetarCodBarraBoleto(registro, leiaute, curto), platform::db::EAbort);
    driver.Verify();
    // The letter lands on position 40, inside the first value piece. Bank and factor come earlier
    // in the layout, yet they must keep their old contents, so the conversion has to succeed
    // before anything is written to the row.
    const std::string valorComLetra = kLinha.substr(0, 39) + "x" + kLinha.substr(40);
    EXPECT_THROW(SetarCodBarraBoleto(registro, leiaute, valorComLetra), platform::text::ConvertError);
    EXPECT_EQ(registro.FieldByName("CODIGO_BANCO").AsString(), "001");
    EXPECT_EQ(registro.FieldByName("FATOR_VENCIMENTO").AsString(), "");
    EXPECT_DOUBLE_EQ(registro.FieldByName("VALOR_DOCUMENTO").AsFloat(), 7);
    // A text piece takes whatever the code holds.
    SetarCodBarraBoleto(registro, leiaute, "3X9" + kLinha.substr(3));
    EXPECT_EQ(registro.FieldByName("CODIGO_BANCO").AsString(), "3X9");
}

TEST_F(CapturaTest, GridShowsOneRowPerFieldTakesNoNewRowsAndWritesBackIntoTheRow)
{
    const auto leiaute = LeiauteLinha();
    SetarCodBarraBoleto(registro, leiaute, kLinha);
    MontaGridCamposBoleto(grid, registro, leiaute);
    // Four layout lines give three rows, since the two value pieces share a column.
    ASSERT_EQ(grid.RecordCount(), 3);
    ASSERT_TRUE(grid.Locate("NOME_CAMPO", std::string("VALOR_DOCUMENTO")));
    // The grid shows two decimals, so 29.5295 appears as 29,53. The text in the grid is not the
    // full value held in the row.
    EXPECT_EQ(grid.FieldByName("VALOR_CAMPO").AsString(), "29,53");
    // Rows come only from MontaGridCamposBoleto; adding one by hand is aborted.
    EXPECT_THROW(grid.Append(), platform::db::EAbort);
    ASSERT_TRUE(grid.Locate("NOME_CAMPO", std::string("FATOR_VENCIMENTO")));
    grid.Edit();
    grid.FieldByName("VALOR_CAMPO").SetAsString("9999");
    grid.Post();
    // Posting the grid does not touch the payment row. The edit reaches it through this call.
    SetaValorCampoBoleto(grid, registro, false);
    EXPECT_EQ(registro.FieldByName("FATOR_VENCIMENTO").AsString(), "9999");

    // The grid still holds 399 from when it was built, so writing back replaces the 000 put
    // straight into the row.
    registro.FieldByName("CODIGO_BANCO").SetAsString("000");
    SetaValorCampoBoleto(grid, registro, true);
    EXPECT_EQ(registro.FieldByName("CODIGO_BANCO").AsString(), "399");
    // An empty column shows a blank in the grid, which takes a value longer than that blank.
    registro.FieldByName("FATOR_VENCIMENTO").Clear();
    MontaGridCamposBoleto(grid, registro, leiaute);
    ASSERT_TRUE(grid.Locate("NOME_CAMPO", std::string("FATOR_VENCIMENTO")));
    EXPECT_EQ(grid.FieldByName("VALOR_CAMPO").AsString(), " ");
    grid.Edit();
    grid.FieldByName("VALOR_CAMPO").SetAsString("4870");
    grid.Post();
    SetaValorCampoBoleto(grid, registro, false);
    EXPECT_EQ(registro.FieldByName("FATOR_VENCIMENTO").AsString(), "4870");
    // An empty layout leaves the grid closed, so it must not be read afterwards.
    MontaGridCamposBoleto(grid, registro, {});
    EXPECT_FALSE(grid.Active());
}

TEST_F(CapturaTest, OnlyTooLongTypedCodesAreRefusedByLengthShortOnesFailTheirCheckDigits)
{
    // Both texts describe one bill: the barcode has 44 digits, and the typed line has 47 because
    // each of its first three fields adds a check digit.
    const std::string barra = "23794486900002952951172090007589645204030050";
    const std::string linha = "23791172099000758964252040300502448690000295295";
    struct Caso {
        std::string codigo;
        bool linhaDigitavel;
        const char* mensagem;
    };
    // Length alone refuses only the codes with one character too many. The 40 and 44 character
    // ones are reported as check digit errors, and so are the full-length ones with a single digit
    // changed, at position 5 of the barcode or position 10 of the line.
    const Caso casos[] = {
        {barra, false, ""},
        {barra.substr(0, 40), false,
         "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"},
        {barra + "1", false, kTamanhoCodigoBarra},
        {barra.substr(0, 4) + "5" + barra.substr(5), false,
         "Atenção! Código de Barra Incorreto!\rDígito verificador do Código de Barras não confere!"},
        {linha, true, ""},
        {linha.substr(0, 44), true, "Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"},
        {linha + "1", true, kTamanhoLinha},
        {linha.substr(0, 9) + "0" + linha.substr(10), true,
         "Atenção! Linha Digitável Incorreta!\rDac´s da Linha Digitável não conferem!"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(ConfereCodigoDigitado(c.codigo, c.linhaDigitavel), c.mensagem) << c.codigo;
}

TEST_F(CapturaTest, CollectionBarcodeTakesItsModulusFromTheValueIdAndItsDateFromTheSegment)
{
    // Product 8, segment 6, value 123,45, date 20240131 at position 24.
    auto monta = [](char identificador, int base) {
        std::string sem = std::string("86") + identificador + "00000012345" + "00000000" + "20240131" + "0000000000123";
        const int dv = U_TALVO::DigitoModulo(sem, base);
        return sem.substr(0, 3) + std::to_string(dv) + sem.substr(3);
    };
    struct Caso {
        char identificador;
        int base;
    };
    for (const Caso c : {Caso{'6', 10}, Caso{'7', 10}, Caso{'8', 11}}) {
        const std::string codigo = monta(c.identificador, c.base);
        ASSERT_EQ(codigo.size(), 44u);
        const auto r = DecodificaCodBarFebraban(codigo, EncodeDate(2024, 1, 2));
        // The eleven value digits 00000012345 count cents, so they give 123.45.
        EXPECT_DOUBLE_EQ(r.Valor, 123.45) << c.identificador;
        EXPECT_EQ(r.DataVencimento, EncodeDate(2024, 1, 31)) << c.identificador;
        // Each typed block is 11 digits of the barcode plus its own check digit. Block 4 therefore
        // starts with the last 11 digits, from index 33.
        EXPECT_EQ(r.linhaDigitavelBloco1.size(), 12u);
        EXPECT_EQ(r.linhaDigitavelBloco4.substr(0, 11), codigo.substr(33, 11));
        // The issue date decides whether the segment counts as a due date: 31 January is accepted
        // for an issue on 2 January but not for one on 1 February.
        EXPECT_TRUE(CodBarraTemVencimento(codigo, EncodeDate(2024, 1, 2)));
        EXPECT_FALSE(CodBarraTemVencimento(codigo, EncodeDate(2024, 2, 1))) << "issued after its due date";
    }
    // Changes only the value identifier from 6 to 8 and keeps the digit computed with modulus 10.
    const std::string mod10comId8 = [&] {
        std::string c = monta('6', 10);
        c[2] = '8';
        return c;
    }();
    // A modulus-10 digit under value id 8 is checked with modulus 11 and refused.
    ASSERT_NE(U_TALVO::DigitoModulo(mod10comId8.substr(0, 3) + mod10comId8.substr(4), 11), mod10comId8[3] - '0');
    ScriptedDriver driver;
    // The expected dialog is registered before the call, and Verify afterwards confirms that it
    // was shown.
    driver.ExpectMessage(MsgDlgType::Error, "Atenção! Dígito Verificador não confere!");
    EXPECT_THROW(DecodificaCodBarFebraban(mod10comId8, EncodeDate(2024, 1, 2)), platform::db::EAbort);
    driver.Verify();
    // A due date before the issue is not an error: decoding succeeds and returns an empty date.
    const auto antes = DecodificaCodBarFebraban(monta('8', 11), EncodeDate(2024, 3, 1));
    EXPECT_EQ(antes.DataVencimento, platform::text::DateTime()) << "a due date before the issue is dropped";
    // Only a too-long code is refused by its length; a short one fails its check digit.
    const std::string valido = monta('8', 11);
    // Even the two-character "86" must end in the check digit message, so a short code has to be
    // handled without reading past its end.
    const std::pair<std::string, const char*> recusados[] = {
        {valido + "1", kTamanhoCodigoBarra},
        {valido.substr(0, 40), "Atenção! Dígito Verificador não confere!"},
        {"86", "Atenção! Dígito Verificador não confere!"},
    };
    for (const auto& [codigo, mensagem] : recusados) {
        // A new driver for each code keeps one refusal's dialog from satisfying the next one's
        // expectation.
        ScriptedDriver recusa;
        recusa.ExpectMessage(MsgDlgType::Error, mensagem);
        EXPECT_THROW(DecodificaCodBarFebraban(codigo, EncodeDate(2024, 1, 2)), platform::db::EAbort) << codigo;
        recusa.Verify();
    }
}
