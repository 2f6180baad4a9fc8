/*
 * Tests the 44-digit access key of an NF-e in three steps: the rule that accepts or refuses a key,
 * the database function that builds one from an outgoing note, and the package procedure that
 * rewrites it when the emission form changes. Recusa gives the reason for a refusal, or empty text
 * for a good key, and also serves to check the keys that the database produces. NotaDeSaida
 * supplies the note, either as the base of a test fixture or as a local object where each case
 * needs a fresh database.
 */
#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"
#include "tests/hostdb/RecusaChave.h"

#include <gtest/gtest.h>

namespace hostdb {
namespace {

using platform::db::Session;
using platform::text::Variant;
using teste::Recusa;

TEST(ChaveAcessoNfe, TheRuleRefusesWhatSefazRefuses)
{
    struct Case {
        const char* chave;
        const char* recusa;
    };
    // Each refused key departs from the first one in a single field. Counted from 0, the state is
    // at 0-1, year and month at 2-5, the CNPJ at 6-19, the model at 20-21, the emission form at 34
    // and the check digit at 43. The last key has only 43 digits.
    const Case cases[] = {
        {"50261212345678000195550010000030011000300012", ""},
        {"50261212345678000195550010000030011000300013", "dígito verificador errado"},
        {"00261212345678000195550010000030011000300012", "UF 00 inexistente"},
        {"50260012345678000195550010000030011000300012", "mês 00 inexistente"},
        {"50261212345678000196550010000030011000300012", "CNPJ/CPF 12345678000196 com dígitos inválidos"},
        {"50261212345678000195560010000030011000300012", "modelo 56 inexistente"},
        {"50261212345678000195550010000030018000300012", "forma de emissão 8 inexistente"},
        {"5026121234567800019555001000003001100030001", "não tem 44 dígitos"},
    };
    for (const auto& c : cases) {
        // The accepted key also has its last digit computed here. Only a reason that begins with
        // "dígito" keeps the key as written, so the CNPJ case, which has the word further on,
        // still gets a computed digit.
        const std::string chave = c.chave;
        // Every refused key but the check-digit and length cases gets a right check digit, so only its own fault shows.
        const std::string dada = std::string(c.recusa).rfind("dígito", 0) == 0 || chave.size() != 44
                                     ? chave
                                     : chave.substr(0, 43) + packages::chave::DigitoVerificador(chave.substr(0, 43));
        EXPECT_EQ(Recusa(dada), c.recusa) << dada;
    }
}

// One company in Mato Grosso do Sul and an outgoing note of it with its NF-e.
struct NotaDeSaida {
    NotaDeSaida()
    {
        // The CNPJ is stored with its punctuation, while the key must carry only its 14 digits.
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico"}, {"UF", "MS"},
                                        {"CGC", "12.345.678/0001-95"}})
            .Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", 501}, {"CODIGO_EMPRESA", 1}, {"ID_NOTA_FISCAL", 501},
                                             {"SERIE", "1"}, {"NOTA_SAIDA", 3001}})
            .Insert("TALVO_NFE.NOTA_FISCAL", {{"ID_NOTA_FISCAL", 501}, {"SITUACAO", "D"}, {"FORMA_EMISSAO", 1}});
        // No WHERE is needed, since the note inserted above is the one to be dated. The date
        // supplies the 2612 in the key.
        db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_EMISSAO = TO_DATE('15/12/2026', 'DD/MM/YYYY')");
    }
    std::string Chave()
    {
        return db->Execute("SELECT TALVO_MAT.CHAVE_ACESSO_NFE(501, 'S') FROM DUAL").rows.at(0).at(0).AsString();
    }
    Fixture db;
};

// GoogleTest creates a new object for each test, so changes made by one test do not reach the
// next.
class ChaveNotaTest : public ::testing::Test, protected NotaDeSaida {};

TEST_F(ChaveNotaTest, TheKeyIsBuiltFromTheNoteAndItsEmissionForm)
{
    // The parts are 50 for MS, 2612 for December 2026, the CNPJ, 55 for the model, 001 for the
    // series, 000003001 for the note's number, 1 for the emission form, 00000501 from the note's
    // id and 0 as check digit.
    EXPECT_EQ(Chave(), "50261212345678000195550010000030011000005010");
    EXPECT_EQ(Recusa(Chave()), "");
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = 5");
    EXPECT_EQ(Chave().substr(34, 1), "5");
    // The check digit covers the emission form, so the key passes only if the digit was computed
    // again for form 5.
    EXPECT_EQ(Recusa(Chave()), "");
}

TEST(ChaveAcessoNfe, ANoteWithoutEmissionDateOrStateCodeGetsNoKey)
{
    struct Case {
        const char* alteracao;
        const char* mensagem;
    };
    const Case cases[] = {
        {"UPDATE TALVO_MAT.NOTA_SAIDA SET DATA_EMISSAO = NULL",
         "ORA-20001: Nota de saída 501 sem data de emissão: a chave de acesso não pode ser gerada."},
        {"UPDATE TALVO_FIS.EMPRESA SET UF = 'XX'",
         "ORA-20001: Nota de saída 501: a UF da empresa (XX) não tem código do IBGE; a chave de acesso não pode ser "
         "gerada."},
    };
    for (const auto& c : cases) {
        // A new database for each case, so the missing date of the first does not hide the unknown
        // state of the second.
        NotaDeSaida nota;
        nota.db->Execute(c.alteracao);
        try {
            nota.Chave();
            ADD_FAILURE() << c.alteracao;
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), c.mensagem);
        }
    }
}

TEST_F(ChaveNotaTest, ChangingTheEmissionFormRewritesTheKeysFormAndCheckDigit)
{
    db->Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET CHAVE_ACESSO = TALVO_MAT.CHAVE_ACESSO_NFE(501, 'S')");
    // Reads the row afresh at each call, because the procedure changes it between calls.
    const auto nota = [&] {
        return db->Execute("SELECT CHAVE_ACESSO, FORMA_EMISSAO, JUSTIFICATIVA_CONTINGENCIA, DATA_CONTINGENCIA "
                           "FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = 501")
            .rows.at(0);
    };
    const std::string normal = nota()[0].AsString();
    // Form 1 comes last, so the row ends in the normal form and its key can be compared with the
    // first one.
    for (const int forma : {5, 4, 1}) {
        db->Execute("BEGIN TALVO_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(501, :FORMA, :MOTIVO); END;",
                    {{"FORMA", forma}, {"MOTIVO", "Falha de comunicação com a SEFAZ de autorização"}});
        const auto n = nota();
        const std::string chave = n[0].AsString();
        EXPECT_EQ(chave[34], '0' + forma) << forma;
        EXPECT_EQ(chave.substr(0, 34), normal.substr(0, 34)) << forma;
        // Positions 35 to 42 must stay as they were. Position 43, the check digit, may change and
        // is left to Recusa.
        EXPECT_EQ(chave.substr(35, 8), normal.substr(35, 8)) << forma;
        EXPECT_EQ(Recusa(chave), "") << chave;
        EXPECT_EQ(n[1].AsInteger(), forma);
        // The contingency date must be set for forms 5 and 4 and be empty again after the return
        // to form 1.
        EXPECT_EQ(n[3].IsNull(), forma == 1) << "a note in contingency records since when";
    }
    EXPECT_EQ(nota()[0].AsString(), normal) << "back to the normal form, the first key";
}

TEST_F(ChaveNotaTest, AnUnknownEmissionFormIsRefused)
{
    // 0 and 10 lie on either side of the single digits the key has room for, and NULL stands for a
    // form not given. Only the refusal is checked, not its wording.
    for (const Variant& forma : {Variant(0), Variant(10), Variant::Null()})
        EXPECT_THROW(db->Execute("BEGIN TALVO_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO(501, :FORMA, 'motivo'); END;",
                                 {{"FORMA", forma}}),
                     std::exception);
}

}
}
