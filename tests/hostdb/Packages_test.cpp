/*
 * Runs the routines of the host packages the way the application's SQL does, through a Fixture
 * database, and compares their results with tables of cases. Most calls go through Execute with
 * bound values; the retention routine is called directly because its results come back in its
 * arguments. The inconsistency test also depends on state that belongs to a session and not to a
 * transaction, so the order of its steps matters. The freight test calls no routine at all: it
 * writes rows and reads the column the database derives.
 */
#include "hostdb/Fixture.h"
#include "hostdb/HostDb.h"
#include "hostdb/packages/TalvoFis.h"

#include <gtest/gtest.h>

namespace hostdb {
namespace {

using platform::db::OracleError;
using platform::text::Variant;

// Every package file adds its routines to a database opened from hostdb.
TEST(HostPackageFiles, EachFilesRoutinesAreRegistered)
{
    Fixture db;
    // Find is given the full SCHEMA.PACKAGE.ROUTINE name, or SCHEMA.ROUTINE for one outside a
    // package, and returns null when it is not registered.
    for (const char* routine : {"TALVO.PKG_TALVO.GET_EMPRESA", "TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.GRAVA_INCONSISTENCIA",
                                "TALVO_MAT.CNPJ", "TALVO.PKG_SENHA.DEFINE_SENHA",
                                "TALVO_FIN.PKG_TITULO_RECEBER.FORMATANUMEROTITULORECEBER"})
        EXPECT_NE(db->Routines().Find(routine), nullptr) << routine;
}

TEST(HostPackages, DocumentCheckOfCnpjAndCpf)
{
    Fixture db;
    struct Case {
        const char* texto;
        const char* esperado;
    };
    // One function checks both kinds of document, with or without punctuation. For CPF 529.982.247
    // the weighted sum is 295, 295 mod 11 is 9 and 11 - 9 gives 2; with that 2 appended the sum is
    // 347, the remainder 6 and the second digit 5, so -25 passes and -24 fails. A missing digit, a
    // letter or an empty text gives "N", not an error.
    for (const Case& c : {Case{"11.222.333/0001-81", "S"}, Case{"11222333000181", "S"}, Case{"11.222.333/0001-82", "N"},
                          Case{"529.982.247-25", "S"}, Case{"52998224725", "S"}, Case{"529.982.247-24", "N"},
                          Case{"1122233300018", "N"}, Case{"11.222.333/0001-8A", "N"}, Case{"", "N"}}) {
        const auto result = db->Execute("SELECT TALVO_MAT.CNPJ(:cnpj) valido FROM DUAL", {{"cnpj", c.texto}});
        EXPECT_EQ(result.rows.at(0)[0].AsString(), c.esperado) << c.texto;
    }
}

TEST(HostPackages, CpfFormattingTakesElevenDigitsAndLeavesOtherTexts)
{
    Fixture db;
    // What counts is the number of digits: spaces or existing punctuation are replaced by the
    // standard mask when eleven digits remain. A CNPJ's 14 digits or a short text come back as
    // given.
    const std::pair<const char*, const char*> casos[] = {
        {"52998224725", "529.982.247-25"}, {"529.982.247-25", "529.982.247-25"}, {"529 982 247 25", "529.982.247-25"},
        {"11222333000181", "11222333000181"}, {"1234", "1234"}};
    for (const auto& [cpf, esperado] : casos)
        EXPECT_EQ(db->Execute("SELECT TALVO.FORMATA_CPF(:cpf) FROM DUAL", {{"cpf", cpf}}).rows.at(0)[0].AsString(), esperado)
            << cpf;
    EXPECT_TRUE(db->Execute("SELECT TALVO.FORMATA_CPF(NULL) FROM DUAL").rows.at(0)[0].IsNull());
}

// Counts the whole table without a filter, so a test has to empty it before it expects 0. COUNT(*)
// gives a row even for an empty table, which makes the direct indexing valid.
int Inconsistencias(Fixture& db)
{
    return static_cast<int>(db->Execute("SELECT COUNT(*) FROM TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO").rows[0][0].AsInt64());
}

// The posting keeps its inconsistencies and fails; the error handler writes, lists and clears them.
TEST(HostPackages, AccountingInconsistenciesSurviveThePostingsRollbackUntilCleared)
{
    Fixture db;
    db->StartTransaction();
    db->Execute("INSERT INTO TALVO.LOG_TALVO (USUARIO, OBSERVACAO) VALUES ('X', 'posting')");
    // Both entries are registered inside the open transaction. Rollback undoes table writes such
    // as the log row, but these entries stay with the session until they are written out.
    packages::RegistraInconsistencia(db.Session(), {Variant(1), Variant(db->ServerNow()), "K1", "NFS", "123",
                                                    "Conta contábil não cadastrada"});
    packages::RegistraInconsistencia(db.Session(), {Variant(1), Variant(db->ServerNow()), "K2", "NFE", "456", "Sem centro"});
    db->Rollback();

    // Called without arguments, the routine writes the entries the session still holds into the
    // table.
    db->Execute("BEGIN TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    const auto rows = db->Execute("SELECT CODIGO_EMPRESA, CHAVE, ESPECIE, DOCUMENTO, DESCRICAO_ERRO, DATA "
                                  "FROM TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO ORDER BY CHAVE");
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.rows[0][0].AsInteger(), 1);
    EXPECT_EQ(rows.rows[0][2].AsString(), "NFS");
    EXPECT_EQ(rows.rows[0][3].AsString(), "123");
    EXPECT_EQ(rows.rows[0][4].AsString(), "Conta contábil não cadastrada");
    EXPECT_FALSE(rows.rows[0][5].IsNull());
    EXPECT_EQ(rows.rows[1][1].AsString(), "K2");

    // Both steps are needed: the routine clears what the session holds and the DELETE clears the
    // rows already written. With the DELETE alone, the next grava_inconsistencia would write K1
    // and K2 again.
    db->Execute("BEGIN TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia; "
                "DELETE TALVO_FIS.INCONSISTENCIA_CONTABILIZACAO; END;");
    EXPECT_EQ(Inconsistencias(db), 0);
    db->Execute("BEGIN TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(Inconsistencias(db), 0) << "cleared inconsistencies are not written again";

    // The entry is registered on a second session while the first one writes, so entries kept in a
    // process-wide list would show up here as a row.
    Fixture other;
    packages::RegistraInconsistencia(other.Session(), {Variant(2), Variant(other->ServerNow()), "K9", "NFS", "9", "x"});
    db->Execute("BEGIN TALVO_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia; END;");
    EXPECT_EQ(Inconsistencias(db), 0) << "another session's inconsistencies are its own";
}

}
}

namespace hostdb {
namespace {

TEST(HostPackages, ReceivableNumbersTakeTheGivenOrTheCompanysSeparatorAndFormat)
{
    Fixture db;
    db.Insert("TALVO_FIN.PARAMETROS", {{"CODIGO_EMPRESA", 1}, {"SEPARADOR_SUFIXO_PARCELA", "-"}, {"FORMATO_SUFIXO_PARCELA", "00"}});
    struct Case {
        int empresa;
        Variant parcela;
        const char* separador;
        const char* formato;
        const char* esperado;
    };
    // Company 1 has a settings row, so empty arguments fall back to "-" and "00" and instalment 2
    // becomes "123-02"; the given "/" and "000" win over them. Company 2 has no row, so nothing
    // separates or pads the parts and the result is "1232". A null instalment leaves the bare
    // number, without a separator.
    for (const Case& c : {Case{1, Variant(2), "", "", "123-02"}, Case{1, Variant(2), "/", "000", "123/002"},
                          Case{2, Variant(2), "", "", "1232"}, Case{2, Variant(3), "/", "", "123/3"},
                          Case{1, Variant::Null(), "", "", "123"}}) {
        // The names are written in lower case here although the routine is registered in upper
        // case, and the number is bound as a double but must print as 123, without decimals.
        const auto result = db->Execute("SELECT talvo_fin.pkg_titulo_receber.formatanumerotituloreceber(:e, :n, :p, :s, :f) "
                                        "retorno FROM talvo.dual",
                                        {{"e", c.empresa}, {"n", 123.0}, {"p", c.parcela}, {"s", c.separador}, {"f", c.formato}});
        EXPECT_EQ(result.rows.at(0)[0].AsString(), c.esperado) << c.esperado;
    }
}


// A vehicle's description carries its plate when it has one.
TEST(HostPackages, EquipmentDescriptionNamesThePlateWhenThereIsOne)
{
    Fixture db;
    struct Case {
        int codigo;
        const char* placa;
        const char* esperado;
    };
    // A null pointer stands for a vehicle without a plate and is bound as SQL NULL; the
    // description then ends without the " - " separator.
    for (const Case& c : {Case{1, "XYZ9W87", "Truck - XYZ9W87"}, Case{2, nullptr, "Truck"}}) {
        db->Execute("INSERT INTO TALVO_FRO.EQUIPAMENTO (CODIGO_EQUIPAMENTO, DESCRICAO, NUMERO_PLACA) "
                    "VALUES (:codigo, 'Truck', :placa)",
                    {{"codigo", Variant(c.codigo)}, {"placa", c.placa ? Variant(c.placa) : Variant::Null()}});
        const auto result = db->Execute("SELECT TALVO_FRO.DESCRICAO_EQUIPAMENTO(:codigo) FROM DUAL", {{"codigo", Variant(c.codigo)}});
        EXPECT_EQ(result.rows.at(0)[0].AsString(), c.esperado) << c.codigo;
    }
    // An unknown equipment code gives NULL and not an error.
    EXPECT_TRUE(db->Execute("SELECT TALVO_FRO.DESCRICAO_EQUIPAMENTO(99) FROM DUAL").rows.at(0)[0].IsNull());
}

}

// The freight's ICMS follows the freight and its rate as they are written, to the cent in decimal:
// 1,9 % of 21,45 is 0,40755, 0,41 (a double product gives 0,40754999...).
TEST(HostPackages, ANotesFreightIcmsFollowsItsFreightAndRate)
{
    Fixture db;
    // Reads the stored row again at each call, so every check sees what the last statement left in
    // the table.
    auto icms = [&] {
        return db->Execute("SELECT VALOR_ICMS_FRETE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 9901").rows.at(0)[0];
    };
    db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, FRETE, ALIQUOTA_FRETE) VALUES (9901, 21.45, 1.9)");
    EXPECT_EQ(icms().AsFloat(), 0.41);
    // Changing the rate alone recomputes the value: 12 % of 21.45 is 2.574, stored as 2.57.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET ALIQUOTA_FRETE = 12 WHERE SEQUENCIAL_NOTA_SAIDA = 9901");
    EXPECT_EQ(icms().AsFloat(), 2.57);
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = 0.81, ALIQUOTA_FRETE = 50 WHERE SEQUENCIAL_NOTA_SAIDA = 9901");
    EXPECT_EQ(icms().AsFloat(), 0.41) << "0,405 rounds away from zero";
    // A direct write to the derived column does not stick; the value stays the one its freight and
    // rate give.
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_ICMS_FRETE = 99 WHERE SEQUENCIAL_NOTA_SAIDA = 9901");
    EXPECT_EQ(icms().AsFloat(), 0.41) << "kept with its freight and rate";
    db->Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET FRETE = NULL WHERE SEQUENCIAL_NOTA_SAIDA = 9901");
    EXPECT_TRUE(icms().IsNull());
    // Either factor missing leaves the value NULL, not 0: above the freight was cleared, here the
    // rate was never given.
    db->Execute("INSERT INTO TALVO_MAT.NOTA_SAIDA (SEQUENCIAL_NOTA_SAIDA, FRETE) VALUES (9902, 100)");
    EXPECT_TRUE(db->Execute("SELECT VALOR_ICMS_FRETE FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = 9902").rows.at(0)[0].IsNull());
}

// The retention is the decimal product: 1,15 × 3 % is 0,0345 and 0,10 + 0,20 is 0,30, where doubles give
// 0,034499999999999996 and 0,30000000000000004.
TEST(HostPackages, SocialSecurityRetentionIsTheDecimalProductOfBaseAndRate)
{
    Fixture db;
    const auto* routine = db->Routines().Find("TALVO_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA");
    ASSERT_NE(routine, nullptr);
    struct Case {
        double base, aliquota, base15, aliquota15, base20, aliquota20, base25, aliquota25;
        double principal, adicional;
    };
    // The second case shows that nothing is rounded to cents: 33.33 at 2.5 % is 0.83325, and
    // 123.45 at 11 % (13.5795) plus 0.01 at 50 % (0.005) is 13.5845. In the third, 100 at 4 %, 200
    // at 3 % and 300 at 2 % add up to 16.
    for (const Case& c : {Case{1.15, 3, 0.10, 100, 0.20, 100, 0, 0, 0.0345, 0.3},
                          Case{33.33, 2.5, 123.45, 11, 0, 0, 0.01, 50, 0.83325, 13.5845},
                          Case{5000, 11, 100, 4, 200, 3, 300, 2, 550, 16}}) {
        // The routine takes its arguments by position. Slots 2 and 9 start at zero and receive the
        // principal and the additional amount; the other slots are base and rate pairs.
        std::vector<Variant> args = {Variant(c.base),   Variant(c.aliquota),   Variant(0.0),
                                     Variant(c.base15), Variant(c.aliquota15), Variant(c.base20),
                                     Variant(c.aliquota20), Variant(c.base25), Variant(c.aliquota25), Variant(0.0)};
        routine->body(db.Session(), args);
        EXPECT_EQ(args[2].AsFloat(), c.principal) << c.base << " x " << c.aliquota;
        EXPECT_EQ(args[9].AsFloat(), c.adicional) << c.base15 << " x " << c.aliquota15;
    }
}

}
