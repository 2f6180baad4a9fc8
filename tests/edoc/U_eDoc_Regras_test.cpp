/*
 * Exercises the helpers of U_eDoc that take plain strings, values or an in-memory row, so no form
 * or database is opened here. Campos feeds a one-row table to the TX2 writer, and Linha builds the
 * pipe-separated answer line that lerRetornoDocumento splits into a TRetornoManager. The later
 * steps work on that record: aplicarContingencia overwrites its state and linhaRetorno turns it
 * into a coloured log line. The remaining cases pin single rules on series, card brands, hashing
 * and encoding.
 */
#include "edoc/U_eDoc.h"

#include "platform/db/MemTable.h"

#include <gtest/gtest.h>

using platform::db::DataType;
using platform::db::MemTable;
using platform::text::Variant;

namespace {

// The two keys differ in one digit, the 35th, which is the form of emission: 1 here, 4 below. Both
// keep the final check digit 5, though a change in one digit would change it, so these tests need
// a reader that does not recompute it.
const std::string kChave = "50261211222333000181550010000030011000300015";
const std::string kChaveEPEC = "50261211222333000181550010000030014000300015";

// One row of the given columns; the last is the key.
std::vector<std::string> Campos(const std::vector<std::pair<std::string, Variant>>& colunas)
{
    // Each column is text, the key included, so the cases test how values are written and not how
    // types are formatted.
    MemTable t;
    for (const auto& [nome, valor] : colunas)
        t.AddField(nome, DataType::String, 200);
    t.CreateDataSet();
    t.Append();
    for (const auto& [nome, valor] : colunas)
        t.FieldByName(nome).SetValue(valor);
    t.Post();
    std::vector<std::string> lista;
    // The writer appends to the caller's list; starting from an empty one lets the cases compare
    // the whole result.
    U_eDoc::incluirCamposTX2(lista, t);
    return lista;
}

std::string Linha(const std::string& chave, const std::string& cstat, const std::string& motivo,
                  const std::string& situacao, const std::string& resto = "||||3001|1|")
{
    // The order is protocol, key, return code, reason, situation word, e-mail flag and recipients;
    // resto carries on from the eighth field.
    return "150260000001|" + chave + "|" + cstat + "|" + motivo + "|" + situacao + "|N|a@x|" + resto;
}

}

TEST(RowWriter, SkipsNullsNeverWritesTheKeyAndJoinsLines)
{
    EXPECT_EQ(Campos({{"serie_B07", Variant("1")}, {"xJust_B29", Variant::Null()}, {"nNF_B08", Variant("3001")},
                      {"id_nota", Variant("30001")}}),
              (std::vector<std::string>{"serie_B07=1", "nNF_B08=3001"}));
    // Line breaks would split a TX2 field, so each line is trimmed and the parts are joined with
    // one space; the trailing break leaves no space behind.
    EXPECT_EQ(Campos({{"infCpl_Z03", Variant("  Pedido 30001 \r\n   Entrega de manhã  \r\n")}, {"id_nota", Variant("1")}}),
              (std::vector<std::string>{"infCpl_Z03=Pedido 30001 Entrega de manhã"}));
    // Blank is not null: the field is still written, with nothing after the equals sign.
    EXPECT_EQ(Campos({{"xCpl_C08", Variant("   ")}, {"id_nota", Variant("1")}}),
              (std::vector<std::string>{"xCpl_C08="}));
    // A row with only its key, or only nulls besides it, adds no line at all.
    EXPECT_TRUE(Campos({{"id_nota", Variant("30001")}}).empty());
    EXPECT_TRUE(Campos({{"xNome_C03", Variant::Null()}, {"id_nota", Variant("30001")}}).empty());
}

TEST(RowWriter, TextOfAListEndsEveryLineWithCrLf)
{
    // The last line gets its CR LF too, so the text does not end on a bare command.
    EXPECT_EQ(U_eDoc::TextoLista({"INCLUIR", "SALVAR"}), "INCLUIR\r\nSALVAR\r\n");
}

TEST(ManagerAnswer, SituationWordsMapToTheFirmsStates)
{
    struct Caso {
        std::string linha;
        std::string situacao;
        bool epec;
    };
    // The situation word alone does not decide. Code 204 turns AUTORIZADA into P, and a rejection
    // becomes D unless its reason says the note is already authorised or its key has emission form
    // 4; both of those give P. Code 124 marks EPEC even on a normal key. RECEBIDA and ENVIADA pass
    // through unchanged unless the reason speaks of processing, and the lower-case "denegada"
    // shows that case is ignored.
    const Caso casos[] = {
        {Linha(kChave, "100", "Autorizado o uso da NF-e", "AUTORIZADA"), "A", false},
        {Linha(kChave, "204", "Rejeição: Duplicidade de NF-e", "AUTORIZADA"), "P", false},
        {Linha(kChave, "225", "Rejeição: Falha no Schema", "REJEITADA"), "D", false},
        {Linha(kChave, "225", "Rejeicao: NF-e ja AUTORIZADO", "REJEITADA"), "P", false},
        {Linha(kChaveEPEC, "225", "Rejeição: Falha no Schema", "REJEITADA"), "P", true},
        {Linha(kChave, "124", "Evento EPEC recebido", "RECEBIDA"), "P", true},
        {Linha(kChave, "", "Lote recebido", "RECEBIDA"), "RECEBIDA", false},
        {Linha(kChave, "", "Lote recebido com sucesso", "ENVIADA"), "ENVIADA", false},
        {Linha(kChave, "", "Lote em processamento", "ENVIADA"), "P", false},
        {Linha(kChave, "302", "Uso Denegado", "denegada"), "G", false},
        {Linha(kChave, "135", "Evento registrado", "CANCELADA"), "C", false},
        {Linha(kChave, "102", "Inutilização homologada", "INUTILIZADA"), "D", false},
    };
    for (const auto& c : casos) {
        // A fresh record for each line keeps a field set by one case from hiding a field the next
        // one leaves unset.
        TRetornoManager r;
        U_eDoc::lerRetornoDocumento(c.linha, "|", false, r);
        EXPECT_EQ(r.situacao, c.situacao) << c.linha;
        EXPECT_EQ(r.EPEC, c.epec) << c.linha;
    }
}

TEST(ManagerAnswer, FieldsAndTheKeysPartsAreRead)
{
    TRetornoManager r;
    U_eDoc::lerRetornoDocumento(Linha(kChave, "100", "Autorizado", "AUTORIZADA",
                                      "01/12/2026 10:00:00|02/12/2026 11:12:13|3001|1|2999|<![CDATA[<nfeProc>x</nfeProc>]]>"),
                                "|", false, r);
    EXPECT_EQ(r.protocolo, "150260000001");
    EXPECT_EQ(r.chaveAcesso, kChave);
    // Three values are cut from the key and not from fields of their own: the last digit, the 35th
    // digit, and digits 21 and 22 for the model.
    EXPECT_EQ(r.digitoChaveAcesso, "5");
    EXPECT_EQ(r.formaEmissao, "1");
    EXPECT_EQ(r.modeloDocumento, "55");
    EXPECT_EQ(r.eMailEnviado, "N");
    EXPECT_EQ(r.destinatariosEmail, "a@x");
    // The cancellation date comes before the authorisation date in the line, so swapping the two
    // would go unnoticed without different values.
    EXPECT_EQ(r.dataCancelamento, "01/12/2026 10:00:00");
    EXPECT_EQ(r.dataAutorizacao, "02/12/2026 11:12:13");
    EXPECT_EQ(r.numero_documento, "3001");
    EXPECT_EQ(r.serie_documento, "1");
    EXPECT_EQ(r.protocoloCancelamento, "2999");
    // The CDATA wrapper is removed and only the XML inside is kept.
    EXPECT_EQ(r.xmlDestinatario, "<nfeProc>x</nfeProc>");
}

TEST(ManagerAnswer, UnreadableLinesRaiseTheReadersMessage)
{
    // In order: too few fields, a key of 43 digits, a key of 44 characters ending in a letter, an
    // HTML error page, a reason with broken UTF-8 (C3 must be followed by a continuation byte, and
    // 28 is none), and an empty line.
    const std::string casos[] = {
        "150260000001|" + kChave + "|100|Autorizado",
        Linha("5026121122233300018155001000003001100030001", "100", "x", "AUTORIZADA"),
        Linha("5026121122233300018155001000003001100030001X", "100", "x", "AUTORIZADA"),
        "<html><body>502 Bad Gateway</body></html>",
        Linha(kChave, "100", "Autoriza\xC3\x28o", "AUTORIZADA"),
        "",
    };
    for (const auto& linha : casos) {
        TRetornoManager r;
        try {
            U_eDoc::lerRetornoDocumento(linha, "|", false, r);
            ADD_FAILURE() << "read: " << linha;
        } catch (const std::runtime_error& e) {
            // rfind with position 0 only matches at the start, so the message may go on with
            // details after this prefix.
            EXPECT_EQ(std::string(e.what()).rfind(
                          "Atenção! O Manager eDoc encontrou problemas com este documento! Verifique! \r", 0),
                      0u)
                << e.what();
        }
    }
}

TEST(ManagerAnswer, ExceptionAnswersRaiseTheirNameAndText)
{
    try {
        U_eDoc::validaException("EXCEPTION|EspdManNFeHandleNotFoundException|text", "|");
        ADD_FAILURE();
    } catch (const EManagerEDoc& e) {
        EXPECT_STREQ(e.what(), "EspdManNFeHandleNotFoundException text");
    }
    // The marker is found in lower case and in the middle of the first field as well.
    EXPECT_THROW(U_eDoc::validaException("erro: an exception|Nome|falha", "|"), EManagerEDoc);
    EXPECT_NO_THROW(U_eDoc::validaException("OK|3", "|"));
    EXPECT_FALSE(U_eDoc::validaExceptionSemRetornarExcecao("OK|Autorizado"));
}

TEST(ManagerAnswer, ContingencyResultsByMode)
{
    struct Caso {
        const char* modo;
        const char* linha;
        bool reconhecida;
    };
    // FS-DA needs both REGISTRADA and 999, while CONTINGENCIA is content with the word in any
    // case. EPEC needs 124 besides the word, and in Normal mode nothing is recognised, even when
    // all the markers are present.
    const Caso casos[] = {
        {"FS-DA", "x|REGISTRADA|999", true},       {"FS-DA", "x|REGISTRADA|100", false},
        {"CONTINGENCIA", "x|registrada", true},     {"DPEC", "DPEC 124 RECEBIDO", true},
        {"EPEC", "EPEC 124 enviada", true},         {"EPEC", "EPEC 100 RECEBIDO", false},
        {"Normal", "REGISTRADA 999 EPEC 124", false},
    };
    for (const auto& c : casos)
        EXPECT_EQ(U_eDoc::contingenciaReconhecida(c.modo, c.linha), c.reconhecida) << c.modo << " " << c.linha;
    TRetornoManager r;
    // Starting from A shows that a recognised contingency overwrites an earlier state.
    r.situacao = "A";
    U_eDoc::aplicarContingencia("EPEC", true, r);
    EXPECT_EQ(r.situacao, "P");
    EXPECT_EQ(r.codigoRetorno, "124");
    EXPECT_EQ(r.descricaoRetorno, "NFe emitida em Contingência EPEC");
    EXPECT_EQ(r.descricaoFormaEmissao, "EPEC");
}

TEST(ManagerAnswer, ResultLinesTakeTheirColour)
{
    using namespace platform::ui;
    struct Caso {
        const char* situacao;
        const char* modo;
        const char* texto;
        TColor cor;
    };
    // P is green only when the mode is EPEC; otherwise it is red and shows the code, like D. A
    // state outside these, such as ENVIADA, shows the code in black.
    const Caso casos[] = {
        {"A", "", "NFe: 3001 : Autorizado", clGreen},
        {"C", "", "NFe: 3001 : Autorizado", clGreen},
        {"P", "EPEC", "NFe: 3001 : Autorizado", clGreen},
        {"P", "", "NFe: 3001 : Código 204  Autorizado", clRed},
        {"D", "", "NFe: 3001 : Código 204  Autorizado", clRed},
        {"ENVIADA", "", "NFe: 3001 : Código 204  Autorizado", clBlack},
    };
    for (const auto& c : casos) {
        TRetornoManager r;
        r.situacao = c.situacao;
        r.descricaoFormaEmissao = c.modo;
        r.numero_documento = "3001";
        // The padding must be trimmed before the code goes into the text.
        r.codigoRetorno = " 204 ";
        r.descricaoRetorno = "Autorizado";
        const auto linha = U_eDoc::linhaRetorno(r, "NFe");
        EXPECT_EQ(linha.texto, c.texto) << c.situacao;
        EXPECT_EQ(linha.cor, c.cor) << c.situacao;
    }
}

TEST(TX2Rules, NaturalPersonSeriesAndCardBrands)
{
    // Natural persons may only use series 920 to 969; both limits and their outer neighbours are
    // tried.
    EXPECT_THROW(U_eDoc::VerificarSeriePessoaFisica(919, true), std::runtime_error);
    EXPECT_THROW(U_eDoc::VerificarSeriePessoaFisica(970, true), std::runtime_error);
    EXPECT_NO_THROW(U_eDoc::VerificarSeriePessoaFisica(920, true));
    EXPECT_NO_THROW(U_eDoc::VerificarSeriePessoaFisica(969, true));
    EXPECT_NO_THROW(U_eDoc::VerificarSeriePessoaFisica(1, false));
    // The misspelt "AMEREICAN EXPRESS" must keep its code beside the correct spelling, and an
    // unknown brand falls back to 99.
    const std::pair<const char*, const char*> bandeiras[] = {
        {"Visa", "01"}, {"AMEREICAN EXPRESS", "03"}, {"American Express", "03"}, {"ticket", "27"}, {"Outra", "99"}};
    for (const auto& [nome, codigo] : bandeiras)
        EXPECT_EQ(U_eDoc::CodigoBandeiraCartao(nome), codigo) << nome;
}

TEST(TX2Rules, TechnicalResponsibleHashDigestsTheCsrtAndTheKey)
{
    // The 28 characters are the base64 of 20 raw digest bytes; encoding the digest's 40 hex
    // characters instead would give 56.
    EXPECT_EQ(U_eDoc::HashCSRT("G8063VRTNDMO886SFNK5LDUDEI24XJ22YIPO", "41180678393592000146558900000006041028190697"),
              "aWv6LeEM4X6u4+qBI2OYZ8grigw=");
}

TEST(ManagerClient, CookieAndPostedValuesAreEncoded)
{
    // The separators between the cookie's fields stay literal, while the same characters inside
    // the password are escaped so that they cannot end it early.
    EXPECT_EQ(U_eDoc::CookieManager("11222333000181", "FRIG", "fat", "a&b=c;"),
              "ManagerAPIWeb=cnpj=11222333000181&grupo=FRIG&usuario=fat&senha=a%26b%3Dc%3B;");
    // A space becomes %20 and not a plus sign, and accented letters are escaped byte by byte from
    // UTF-8.
    EXPECT_EQ(U_eDoc::CampoPost("Justificativa", "Troca & devolução"), "Justificativa=Troca%20%26%20devolu%C3%A7%C3%A3o");
}
