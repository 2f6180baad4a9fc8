/*
 * Checks the expedition file of a note, from the formatting of single values up to the e-mail that
 * carries it. The first fixture stores a layout and two shipped boxes, builds the data query from
 * the layout's fields and passes it to the writer of the wanted kind, then compares the bytes
 * written. The second fixture adds the customer, address and auto-text settings and runs the
 * sending inside the console, reading the queued notifications and the progress log. Layout 4801
 * is shared by both, so a test that needs other fields or another format letter changes it before
 * writing or sending.
 */
#include "tests/edoc/EDocFixture.h"
#include "tests/support/TestPaths.h"

#include "edoc/U_eDoc_Expedicao.h"
#include "platform/os/TextFile.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>
#include <utility>
#include <vector>

using platform::text::Variant;

namespace {

// Read in binary so that "\r\n" and single-byte accented letters are compared as stored. A golden
// file that cannot be opened gives an empty string, which shows up as a mismatch and not as a read
// error.
std::string Golden(const std::string& nome)
{
    std::ifstream in(std::string(talvo::test::SourcePath("tests/edoc")) + "/golden/" + nome, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Takes a full path, unlike Golden(); a missing file reads as an empty string here too.
std::string Le(const std::string& arquivo)
{
    std::ifstream in(arquivo, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}

// Note 30001 (order 30001) shipped two boxes of product 300 by the reader; layout 4801 lists
// number, production date, product, net weight, packaging weight (null on one box), a fixed
// text and the exit hour.
class ExpedicaoTest : public EDocTest {
protected:
    // The base fixture has to run first, since these statements update its product 300 and note
    // 30001. The second box leaves PESO_EMBALAGEM out to make it null, and the exit time 07:45 is
    // what HORA_SAIDA shows under "HH24:MI".
    void SetUp() override
    {
        EDocTest::SetUp();
        for (const char* sql : {
                 "UPDATE TALVO_VEN.PRODUTO SET SEQUENCIAL_PRODUTO = 300, DESCRICAO = 'Picanha resfriada' "
                 "WHERE CODIGO_PRODUTO = 300",
                 "UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_SAIDA = TO_DATE('01/12/2026 07:45:00', 'DD/MM/YYYY HH24:MI:SS') "
                 "WHERE SEQUENCIAL_NOTA_SAIDA = 30001",
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "PESO, PESO_EMBALAGEM, NUMERO_CAIXA, DATA_PRODUCAO) VALUES (48101, 30001, 300, 20.5, 0.75, 101, "
                 "TO_DATE('28/11/2026', 'DD/MM/YYYY'))",
                 "INSERT INTO TALVO_VEN.ITEM_PEDIDO_LOTE (ID_ITEM_PEDIDO_LOTE, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO, "
                 "PESO, NUMERO_CAIXA, DATA_PRODUCAO) VALUES (48102, 30001, 300, 19.25, 102, "
                 "TO_DATE('29/11/2026', 'DD/MM/YYYY'))",
                 "INSERT INTO TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC (ID_LAYOUT_ARQUIVO_EXP_REC, DESCRICAO, FORMATO, TIPO, "
                 "ATIVO) VALUES (4801, 'Expedição do cliente', 'F', 'E', 1)"})
            db->Execute(sql);
        // The fixed text holds ';', '|' and ',', the characters that separate the fields in kinds
        // "P", "I" and "T". Net weight stands fourth because Escreve() sorts by the fourth column.
        Campos({{"NUMERO_NOTA", "000000"},
                {"DATA_PRODUCAO", "dd/mm/yyyy"},
                {"DESCRICAO_PRODUTO", "XXXXXXXXXXXX"},
                {"PESO_LIQUIDO", "9990,000"},
                {"PESO_EMBALAGEM", "99.99"},
                {"TEXTO_FIXO", "LOJA;01|A,B"},
                {"HORA_SAIDA", "HH24:MI"}});
    }
    // Layout 4801's fields, in this order, in place of the ones it had.
    void Campos(const std::vector<std::pair<const char*, const char*>>& campos)
    {
        // The old fields go first; otherwise the ids, which start again at 48101 on each call,
        // would meet the rows already stored.
        db->Execute("DELETE FROM TALVO_VEN.LAYOUT_EXP_REC_CAMPOS WHERE ID_LAYOUT_ARQUIVO_EXP_REC = 4801");
        int ordem = 0;
        for (const auto& [campo, formato] : campos) {
            ++ordem;
            // Ids and order come from the position in the list: the fourth field gets id 48104 and
            // ORDEM 40.
            db->Execute("INSERT INTO TALVO_VEN.LAYOUT_EXP_REC_CAMPOS (ID_LAYOUT_EXP_REC_CAMPOS, ID_LAYOUT_ARQUIVO_EXP_REC, "
                        "CAMPO, FORMATO, ORDEM) VALUES (:1, 4801, :2, :3, :4)",
                        {{"", 48100 + ordem}, {"", std::string(campo)}, {"", std::string(formato)}, {"", ordem * 10}});
        }
    }
    // The update has no WHERE, so it changes the letter of every layout in the table. It matters
    // to the sending tests; Escreve() is given its kind as an argument.
    void Formato(const char* letra)
    {
        db->Execute("UPDATE TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC SET FORMATO = :1", {{"", std::string(letra)}});
    }
    // Runs the path from layout to file without the console: field list, generated SQL, note bound
    // as parameter, writer, and the file's bytes as the result. The file is read before it is
    // removed, so nothing stays in the temporary folder after a normal run.
    std::string Escreve(const std::string& tipo)
    {
        platform::db::Query campos("Q_Campos", "Data_Base");
        // ORDER BY V.ORDEM fixes the order of the fields, and with it the order of the columns in
        // the generated query.
        campos.SQL().AddStrings({"SELECT V.CAMPO, D.DESCRICAO, V.FORMATO FROM TALVO_VEN.V_ARQUIVO_EXPEDICAO V",
                                 "  JOIN TALVO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = V.CAMPO",
                                 " WHERE V.ID_LAYOUT_ARQUIVO_EXP_REC = 4801 ORDER BY V.ORDEM"});
        campos.Open();
        platform::db::Query dados("Q_Dados", "Data_Base");
        // Position 4 is the net weight in the layouts used with this method, so the box of 20.5
        // comes before the one of 19.25 and the expected texts have a fixed row order. A new
        // layout must keep a sortable value in that place.
        dados.SQL().SetText(U_eDoc_Expedicao::consultaDadosLayout(campos) + " ORDER BY 4 DESC");
        dados.ParamByName("ID_NOTA_FISCAL").SetAsFloat(30001);
        dados.Open();
        const std::string arquivo = (std::filesystem::temp_directory_path() / ("expedicao_teste." + tipo)).string();
        // "J" and "E" have writers of their own; the other letters share the text writer, which
        // receives the letter.
        if (tipo == "J")
            U_eDoc_Expedicao::gerarArquivoLayoutJson(dados, 4801, arquivo);
        else if (tipo == "E")
            U_eDoc_Expedicao::gerarArquivoLayoutCsv(dados, 4801, arquivo);
        else
            U_eDoc_Expedicao::gerarArquivoLayoutTexto(dados, tipo, 4801, arquivo);
        const std::string texto = Le(arquivo);
        std::filesystem::remove(arquivo);
        return texto;
    }
};

TEST_F(ExpedicaoTest, TheMasksFormatThroughTheDatabase)
{
    // The value is a Variant so that one table can hold decimals, whole numbers and null.
    struct Caso {
        const char* mascara;
        Variant valor;
        const char* esperado;
    };
    // The mask's own decimal sign decides the result's: 12.5 gives "12,50" under "9990,00" and
    // "12.50" under "9990.00". Zeros in the mask pad, so 3001 becomes "003001", and a null counts
    // as 0.
    const Caso casos[] = {
        {"9990,00", Variant(12.5), "12,50"}, {"9990.00", Variant(12.5), "12.50"}, {"000000", Variant(3001), "003001"},
        {"FM9990,000", Variant(0.5), "0,500"}, {"999", Variant::Null(), "0"},
    };
    for (const auto& c : casos)
        EXPECT_EQ(U_eDoc_Expedicao::formatarNumeroMascara(c.mascara, c.valor), c.esperado) << c.mascara;
    // The date goes in as day/month/year text with a time, and the mask picks out the hour and
    // minute.
    EXPECT_EQ(U_eDoc_Expedicao::formatarDataMascara("01/12/2026 07:45:00", "HH24:MI"), "07:45");
    // The number of X's is the width: a shorter text gets blanks on the right, a longer one is
    // cut, and an empty one becomes all blanks.
    EXPECT_EQ(U_eDoc_Expedicao::completarTextoDireita("XXXXXX", "Pica"), "Pica  ");
    EXPECT_EQ(U_eDoc_Expedicao::completarTextoDireita("XXX", "Picanha"), "Pic");
    EXPECT_EQ(U_eDoc_Expedicao::completarTextoDireita("XXX", ""), "   ");
}

// The six kinds of one layout over the same two boxes, against their golden files.
TEST_F(ExpedicaoTest, EachKindWritesItsGoldenFile)
{
    for (const char* tipo : {"F", "P", "T", "I", "J", "E"}) {
        const std::string texto = Escreve(tipo);
        const std::string nome = std::string("expedicao_") + tipo + ".txt";
        EXPECT_EQ(texto, Golden(nome)) << tipo;
    }
    const std::string csv = Escreve("E");
    // The packaging weight keeps the dot of its mask "99.99" and has no leading zero, because a 9
    // does not force a digit: 0.75 becomes ".75".
    EXPECT_NE(csv.find(";20,500;.75;"), std::string::npos) << "a comma mask gives a comma decimal";
    EXPECT_NE(csv.find(";19,250;;"), std::string::npos) << "a null numeric with a 9 mask is blank";
    EXPECT_NE(Escreve("J").find("\"Peso Embalagem\":0"), std::string::npos) << "and 0 in the JSON";
    EXPECT_NE(Escreve("T").find("\r\n"), std::string::npos);
}

// A whole-number column is a number too: a JSON number, and the number mask in the CSV.
TEST_F(ExpedicaoTest, AWholeNumberColumnIsWrittenAsANumber)
{
    Campos({{"NUMERO_NOTA", "000000"}});
    // The query is written by hand to control the column's type and title; the writers still take
    // the format from layout 4801.
    platform::db::Query dados("Q_Dados", "Data_Base");
    dados.SQL().Add("SELECT NOTA_SAIDA AS \"Nota\" FROM TALVO_MAT.NOTA_SAIDA WHERE ID_NOTA_FISCAL = 30001");
    dados.Open();
    // Guards the point of the test: with a column of another type the checks below would not
    // exercise whole numbers.
    ASSERT_EQ(dados.Fields()[0].DataType(), platform::db::DataType::Integer);
    const std::string arquivo = (std::filesystem::temp_directory_path() / "expedicao_inteiro.json").string();
    U_eDoc_Expedicao::gerarArquivoLayoutJson(dados, 4801, arquivo);
    EXPECT_EQ(Le(arquivo), "[{\"Nota\":3001}]");
    // The JSON writer has read through the query, so it goes back to its first row before the CSV
    // writer takes it.
    dados.First();
    // Written over the same path, so the ".json" file now holds CSV.
    U_eDoc_Expedicao::gerarArquivoLayoutCsv(dados, 4801, arquivo);
    // The "\r\n" before the value shows that it follows the header line and is not part of it.
    EXPECT_NE(Le(arquivo).find("\r\n003001"), std::string::npos) << Le(arquivo);
    std::filesystem::remove(arquivo);
}

// Where a kind reads a zeros field or a text under a format of digits as a text (kind "F", the first field of
// "P"), the value goes through the number format and then the mask; elsewhere a zeros field is its format.
TEST_F(ExpedicaoTest, AZerosFieldAndATextOfDigitsFollowEachKindsRules)
{
    // The series is the text "1" under a mask of digits, and ZEROS has no value of its own, just
    // its format.
    Campos({{"SERIE_NOTA", "999"}, {"ZEROS", "0000"}, {"NUMERO_NOTA", "000000"}, {"PESO_LIQUIDO", "9990,000"}});
    struct Caso {
        const char* tipo;
        const char* arquivo;
    };
    // Kind "F" has no separators: "1" filled to three places, "0000", "003001" and "20,500" run
    // together as "1  000000300120,500". Kind "T" separates with commas and writes the weight with
    // a dot, although its mask has a comma.
    const Caso casos[] = {{"F", "1  000000300120,500\r\n1  000000300119,250\r\n"},
                          {"P", "1;0000;003001;20,500\r\n1;0000;003001;19,250\r\n"},
                          {"I", "1|0000|003001|20,500\r\n1|0000|003001|19,250\r\n"},
                          {"T", "1,0000,003001,20.500\r\n1,0000,003001,19.250\r\n"}};
    for (const auto& c : casos)
        EXPECT_EQ(Escreve(c.tipo), c.arquivo) << c.tipo;
}

// A CSV value reads as a date once: a text column holding a day/month date under a month/day format is
// turned once, and a value rewritten as a date is not masked afterwards.
TEST_F(ExpedicaoTest, ACsvValueGoesThroughTheDateStepOnce)
{
    db->Execute("UPDATE TALVO_VEN.EXP_EXPEDICAO_CAMPOS SET DESCRICAO = 'Emissão' WHERE CAMPO = 'DATA_EMISSAO'");
    // The 5th of November reads as a valid date with day and month swapped too, so a second
    // conversion would go through and change the result.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_EMISSAO = TO_DATE('05/11/2026', 'DD/MM/YYYY') "
                "WHERE SEQUENCIAL_NOTA_SAIDA = 30001");
    struct Caso {
        const char* formato;
        const char* valor;
    };
    // Under "mm/dd/yyyy" the date becomes "11/05/2026"; read once more as day/month it would turn
    // back into "05/11/2026". In "yyyy9mm9dd" the 9s come out as plain characters, 2026-9-11-9-05,
    // and must not send the value on to the number mask.
    const Caso casos[] = {{"mm/dd/yyyy", "11/05/2026"}, {"yyyy9mm9dd", "2026911905"}};
    for (const auto& c : casos) {
        Campos({{"DATA_EMISSAO", c.formato}, {"SERIE_NOTA", "X"}, {"NUMERO_NOTA", "000000"}, {"PESO_LIQUIDO", "9990,000"}});
        // The titles are the catalogue descriptions, expected in single-byte Latin-1: \xe3 is "ã",
        // where UTF-8 would take two bytes.
        const std::string cabecalho = "Emiss\xe3o;S\xe9rie;N\xfamero Nota;Peso L\xedquido\r\n";
        EXPECT_EQ(Escreve("E"), cabecalho + c.valor + ";1;003001;20,500\r\n" + c.valor + ";1;003001;19,250\r\n")
            << c.formato;
    }
}

// Any text that reads as a day/month/year date is rewritten, a short one too; a time alone is no date.
TEST_F(ExpedicaoTest, AShortDateTextIsRewrittenAndATimeIsNot)
{
    // The box number is a text column, so it can hold both a short date and a bare time under the
    // same date format.
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET NUMERO_CAIXA = '5/11/26' WHERE ID_ITEM_PEDIDO_LOTE = 48101");
    db->Execute("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET NUMERO_CAIXA = '07:45' WHERE ID_ITEM_PEDIDO_LOTE = 48102");
    Campos({{"NUMERO_NOTA", "000000"}, {"NUMERO_CAIXA", "dd/mm/yyyy"}, {"SERIE_NOTA", "X"}, {"PESO_LIQUIDO", "9990,000"}});
    // "5/11/26" gains its zero and its century, while "07:45" comes out unchanged; the heavier
    // box, 48101, is again first.
    EXPECT_EQ(Escreve("P"), "003001;05/11/2026;1;20,500\r\n003001;07:45;1;19,250\r\n");
}

TEST_F(ExpedicaoTest, AFieldOutsideTheCatalogueNamesIsRefused)
{
    platform::db::Query campos("Q_Campos", "Data_Base");
    // Field names become part of the generated SQL, so one that closes a bracket and carries on
    // with its own text must be refused before a query is built.
    campos.SQL().Add("SELECT 'PESO_LIQUIDO) FROM DUAL --' CAMPO, 'Peso' DESCRICAO FROM DUAL");
    campos.Open();
    EXPECT_THROW(U_eDoc_Expedicao::consultaDadosLayout(campos), std::runtime_error);
    platform::db::Query aspas("Q_Aspas", "Data_Base");
    // Here the name is valid and the title is at fault: a double quote inside it would end a
    // quoted column title early.
    aspas.SQL().Add("SELECT 'PESO_LIQUIDO' CAMPO, 'Peso\" FROM DUAL --' DESCRICAO FROM DUAL");
    aspas.Open();
    EXPECT_THROW(U_eDoc_Expedicao::consultaDadosLayout(aspas), std::runtime_error);
}

// Customer 3001 wants the file: one e-mail per billing address, the same file attached to each.
class ExpedicaoEnvioTest : public ExpedicaoTest {
protected:
    // Sets up what a send needs: the customer's flag and layout, a billing address of type 'FA',
    // the company's auto-text and an authorised note. The base SetUp() comes first because it
    // creates layout 4801. The auto-text spells its order tag in small letters in the subject and
    // in capitals in the body, and both must be filled in.
    void SetUp() override
    {
        ExpedicaoTest::SetUp();
        for (const char* sql : {
                 "UPDATE TALVO_FIN.CLIENTE SET ENVIAR_ARQUIVO_EXPEDICAO_EMAIL = 1, ID_LAYOUT_ARQUIVO_EXP_REC = 4801 "
                 "WHERE CODIGO_CLIENTE = 3001",
                 "INSERT INTO TALVO_VEN.ENTIDADE_EMAIL (ID_ENTIDADE_EMAIL, ID_ENTIDADE, TIPO_MAIL, EMAIL) "
                 "VALUES (4801, 3001, 'FA', 'expedicao@casadecarnes.example')",
                 "INSERT INTO TALVO.AUTO_TEXTO (ID_AUTO_TEXTO, ID_PROCESSO_NOTIFICACAO, ASSUNTO, MENSAGEM) "
                 "VALUES (4801, 7, 'Expedição do pedido <numero_pedido>', 'Segue a expedição do pedido <NUMERO_PEDIDO>.')",
                 "UPDATE TALVO_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 4801 WHERE CODIGO_EMPRESA = 1",
                 "UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'A' WHERE ID_NOTA_FISCAL = 30001"})
            db->Execute(sql);
    }
    // The inner join returns one row per attachment, so a notification without a file would not
    // appear. The tests read the columns by position: address, subject, message, file name, key,
    // process.
    std::vector<std::vector<Variant>> Notificacoes()
    {
        return db->Execute("SELECT N.DESTINATARIO, N.ASSUNTO, N.MENSAGEM, A.NOME_ARQUIVO, N.CHAVE, N.ID_PROCESSO_NOTIFICACAO "
                           "FROM TALVO.NOTIFICACAO N JOIN TALVO.NOTIFICACAO_ANEXO A ON A.ID_NOTIFICACAO = N.ID_NOTIFICACAO "
                           "ORDER BY N.ID_NOTIFICACAO")
            .rows;
    }
    // With LePasta the console's temporary folder is kept in pasta.
    std::vector<std::string> Envia(bool LePasta = true)
    {
        // The log is copied out inside the callback, while the form is still open.
        std::vector<std::string> log;
        NoConsole([&](TF_eDoc& f) {
            Marca(f, {30001});
            f.Q_Romaneio.Locate("ID_NOTA_FISCAL", Variant(30001));
            // The sending is called directly on the ticked notes, without a button.
            f.enviarArquivoExpedicao(f.selecionarNFe());
            log = Log(f);
            // A test whose folder cannot be created passes false, so the folder is not asked for.
            if (LePasta)
                pasta = f.GetNomeDiretorioTemp();
        });
        return log;
    }
    // File names are appended to it directly, so it has to end in a separator. It stays empty
    // after Envia(false).
    std::string pasta;  // the console's temporary folder
};

TEST_F(ExpedicaoEnvioTest, EachBillingAddressGetsTheFileAndTheFileIsDeleted)
{
    // The sending takes the kind from the layout, which the fixture stores as 'F'.
    Formato("P");
    const auto log = Envia();
    const auto notificacoes = Notificacoes();
    ASSERT_EQ(notificacoes.size(), 2u);
    // The addresses in any order: the list of the customer's billing addresses has none.
    std::multiset<std::string> enderecos;
    // A multiset keeps repeats, so an address served twice would not be hidden.
    for (const auto& n : notificacoes)
        enderecos.insert(n[0].AsString());
    EXPECT_EQ(enderecos, (std::multiset<std::string>{"expedicao@casadecarnes.example", "nfe@casadecarnes.example"}));
    for (const auto& n : notificacoes) {
        EXPECT_EQ(n[1].AsString(), "Expedição do pedido 30001");
        EXPECT_EQ(n[2].AsString(), "Segue a expedição do pedido 30001.");
        // The file is named after the note's number, 3001, while the notification's key below is
        // its id, 30001.
        EXPECT_EQ(n[3].AsString(), "EXPEDICAO_NF3001.txt");
        EXPECT_EQ(n[4].AsString(), "30001");
        EXPECT_EQ(n[5].AsInt64(), 7);
    }
    // The notifications exist at this point, and the file on disk must be gone all the same.
    EXPECT_FALSE(std::filesystem::exists(pasta + "EXPEDICAO_NF3001.txt"));
    EXPECT_EQ(log.back(), "Envio de email com o Layout da Expedição finalizado.");
}

// The file is written in the console's temporary folder: one that cannot be made is told and nothing is sent.
TEST_F(ExpedicaoEnvioTest, TheFileGoesToTheConsolesTemporaryFolder)
{
    Formato("P");
    // A plain file stands where a parent folder is needed, so "sub" cannot be created below it.
    // The process id keeps runs at the same time from sharing the name.
    const auto ocupado = std::filesystem::temp_directory_path() / ("expedicao_ocupado_" + std::to_string(::getpid()));
    std::ofstream(ocupado) << "um arquivo, não uma pasta";
    // Set before Envia() opens the console, which is to work with this folder.
    Configura("[edoc]\nread_timeout_ms=1500\nconnect_timeout_ms=1000\npasta_temporaria=" + (ocupado / "sub").string() +
              "\n");
    const auto log = Envia(false);
    std::filesystem::remove(ocupado);
    EXPECT_TRUE(Notificacoes().empty());
    // rfind at position 0 tests for a prefix; the rest of the line is left unchecked.
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) {
        return l.rfind("Este cliente está configurado para enviar arquivo da Expedição por e-mail", 0) == 0;
    })) << ::testing::PrintToString(log);
}

// A layout whose format letter cannot be read is told in red like any other fault of the file, and nothing leaves.
TEST_F(ExpedicaoEnvioTest, AFormatThatCannotBeReadIsToldAndNothingIsSent)
{
    std::vector<std::string> log;
    NoConsole([&](TF_eDoc& f) {
        platform::db::Query campos("Q_Campos", "Data_Base");
        // Reads the fields from their own table, not from the view Escreve() uses, and opens the
        // query before the layout table is dropped. The fields therefore stay readable and the
        // fault is confined to the format letter.
        campos.SQL().AddStrings({"SELECT C.CAMPO, D.DESCRICAO, C.FORMATO FROM TALVO_VEN.LAYOUT_EXP_REC_CAMPOS C",
                                 "  JOIN TALVO_VEN.V_EXP_EXPEDICAO_CAMPOS_DISP D ON D.CAMPO = C.CAMPO",
                                 " WHERE C.ID_LAYOUT_ARQUIVO_EXP_REC = 4801 ORDER BY C.ORDEM"});
        campos.Open();
        db->Execute("DROP TABLE TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC");
        // Called directly with the open field query, so the failure arises while the file is being
        // built and not in an earlier step of the sending.
        f.montarArquivoExpedicao(campos, "3001", Variant(1), "Casa de Carnes", 4801, 30001, 3001);
        log = Log(f);
        EXPECT_EQ(f.FcontrolaExibicaoMSGExpedicao, 0);
    });
    EXPECT_TRUE(Notificacoes().empty());
    // ASSERT and not EXPECT, because back() on an empty log is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().rfind("Este cliente está configurado para enviar arquivo da Expedição por e-mail", 0), 0u)
        << log.back();
}

TEST_F(ExpedicaoEnvioTest, AnInactiveLayoutABadMaskOrNoAutoTextSendNothing)
{
    // Each case names the statement that breaks one setting, the one that restores it and the log
    // line expected; a null line means that just the start of the message is compared.
    struct Caso {
        const char* nome;
        const char* preparo;
        const char* desfaz;
        const char* linha;
    };
    // HORA_SAIDA is the seventh field of the layout, which agrees with "campo 7" in the expected
    // message; its ORDEM is 70.
    const Caso casos[] = {
        {"inactive", "UPDATE TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC SET ATIVO = 0",
         "UPDATE TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC SET ATIVO = 1",
         "Arquivo Expedição não enviado porque o Layout 4801 parametrizado nas Preferências do Cliente 3001 não está "
         "Ativo."},
        {"not expedition", "UPDATE TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC SET TIPO = 'R'",
         "UPDATE TALVO_VEN.LAYOUT_ARQUIVO_EXP_REC SET TIPO = 'E'",
         "Arquivo Expedição não enviado porque o Layout 4801 parametrizado nas Preferências do Cliente 3001 não é do "
         "tipo Expedição."},
        {"bad mask", "UPDATE TALVO_VEN.LAYOUT_EXP_REC_CAMPOS SET FORMATO = 'hh:zz' WHERE CAMPO = 'HORA_SAIDA'",
         "UPDATE TALVO_VEN.LAYOUT_EXP_REC_CAMPOS SET FORMATO = 'HH24:MI' WHERE CAMPO = 'HORA_SAIDA'", nullptr},
        {"no auto-text", "UPDATE TALVO_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = NULL",
         "UPDATE TALVO_VEN.PARAMETROS SET ID_AUTO_TEXTO_EXPED_FAT_EMAIL = 4801",
         "Não foi possível enviar o arquivo da Expedição por E-mail, porque o Auto Texto não foi configurado! Por "
         "favor, verifique os Parâmetros Comerciais, aba Faturamento / Arquivo Expedição!"},
    };
    for (const auto& caso : casos) {
        // One setting is broken at a time and restored at the end of the loop. Without that, a
        // later case could stop for the reason of an earlier one and prove nothing.
        db->Execute(caso.preparo);
        const auto log = Envia();
        EXPECT_TRUE(Notificacoes().empty()) << caso.nome;
        if (caso.linha)
            EXPECT_NE(std::find(log.begin(), log.end(), caso.linha), log.end()) << caso.nome;
        else
            EXPECT_NE(std::find_if(log.begin(), log.end(),
                                   [](const std::string& l) {
                                       // Compared as a prefix, since the message may go on after
                                       // this sentence.
                                       return l.rfind("Este cliente está configurado para enviar arquivo da Expedição "
                                                      "por e-mail e o Layout configurado possui o campo 7 - Hora Saída "
                                                      "com problema de formato.",
                                                      0) == 0;
                                   }),
                      log.end())
                << caso.nome;
        // The closing line belongs to a completed send, so it must not be the last one here.
        EXPECT_NE(log.back(), "Envio de email com o Layout da Expedição finalizado.") << caso.nome;
        EXPECT_FALSE(std::filesystem::exists(pasta + "EXPEDICAO_NF3001.txt"));
        db->Execute(caso.desfaz);
    }
}
