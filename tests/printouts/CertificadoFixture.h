/*
 * Surrounds the print-parameter form with a test database, a fixed clock and a printer that
 * swallows its output, so that a test can print and read the pages back as text. The usual path is
 * Produtos and Configura to write rows, Abre to open the form, Imprime to press its button, and
 * Texto or Linha to read what its printer component holds. The form variable and the printer
 * settings are global state, so TearDown releases the form and puts the settings back.
 */
#pragma once

#include "tests/core/CoreFixture.h"
#include "tests/support/TestPaths.h"

#include "hostdb/HostDb.h"

#include "platform/print/Port.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ScriptedDriver.h"
#include "printouts/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include <fstream>
#include <sstream>

// Company 1 with its sales parameters and one printed note 900 (number 9000) of a client, whose
// products the tests add; the print-parameter form opened on it.
class CertificadoTest : public CoreTest {
protected:
    using Variant = platform::text::Variant;

    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetServerClock(&relogio);
        // The settings are copied before the next line changes them, because Spooler() hands out
        // one shared object that later tests would otherwise inherit.
        spooler = platform::print::Spooler();
        // Raw output is piped into a shell command that discards it, so no job reaches a real
        // printer.
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", "cat > /dev/null"};
        if (demo) {
            hostdb::LoadDemo(db.Session());
            return;
        }
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 1}, {"RAZAO_SOCIAL", "Frigorífico Modelo Ltda"},
                                        {"UF", "MS"}, {"CIDADE", "CAMPO GRANDE"}, {"SIF", "1717"},
                                        {"ESTABELECIMENTO_ORIGEM", "FRIGORIFICO MODELO"}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 1}});
        db.Insert("TALVO.CONFIG_TALVO", {{"CALCULO_FATURAMENTO", "PESO"}});
        db.Insert("TALVO_FIN.CLIENTE", {{"CODIGO_CLIENTE", 5}, {"RAZAO_SOCIAL", "Açougue Central"},
                                        {"CIDADE", "DOURADOS"}, {"UF", "MS"}, {"ENDERECO", "Rua A"}, {"NUMERO", "10"}});
        Nota(900, 9000, "I");
    }

    void TearDown() override
    {
        // The form goes first, while the database and the printer settings it was opened with are
        // still in place.
        form.reset();
        platform::print::Spooler() = spooler;
        CoreTest::TearDown();
    }

    void Nota(int sequencial, int numero, const char* situacao)
    {
        db.Insert("TALVO_MAT.NOTA_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", sequencial}, {"CODIGO_EMPRESA", 1},
                                           {"NOTA_SAIDA", numero}, {"SITUACAO", situacao}, {"CODIGO_CLIENTE", 5},
                                           {"DATA_EMISSAO", platform::text::EncodeDate(2024, 6, 1)}});
    }

    // `quantos` products of the kind on note 900, described "PRODUTO 01" on, each of 10 kg in 2 boxes.
    void Produtos(int quantos, int comestivel = 1, int primeiro = 1)
    {
        // The number i runs through both tables: Produtos(2, 1, 5) adds products 105 and 106,
        // described PRODUTO 05 and PRODUTO 06, as items 5 and 6. A second call needs a primeiro
        // past the earlier ones, or it reuses the same codes.
        for (int i = primeiro; i < primeiro + quantos; ++i) {
            char descricao[24];
            std::snprintf(descricao, sizeof descricao, "PRODUTO %02d", i);
            db.Insert("TALVO_VEN.PRODUTO", {{"CODIGO_PRODUTO", 100 + i}, {"DESCRICAO_CERTIFICADO", descricao},
                                            {"COMESTIVEL", comestivel}, {"ESPECIE_VOLUME", "CX"}});
            db.Insert("TALVO_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_ITEM_NOTA_SERVICO", 100 + i}, {"ID_ITEM_NOTA", i},
                                                      {"SEQUENCIAL_NOTA_SAIDA", 900}, {"CODIGO_PRODUTO", 100 + i},
                                                      {"DESCRICAO", "ITEM"}, {"CODIGO_UNIDADE_MEDIDA", "KG"},
                                                      {"QUANTIDADE", 2}, {"PESO", 10}});
        }
    }

    void Configura(const std::string& certificado, const std::string& guia)
    {
        // An empty name is stored as NULL. Both columns are written at each call, so a name from
        // an earlier call does not survive.
        db->Execute("UPDATE TALVO.CONFIG_TALVO SET IMPRIME_CERTIFICADO_INSPECAO = :c, IMPRIME_GUIA_TRANSITO = :g",
                    {{"c", certificado.empty() ? Variant::Null() : Variant(certificado)},
                     {"g", guia.empty() ? Variant::Null() : Variant(guia)}});
    }

    TF_Rel_Nota_Avulsa_Certificado_Inspecao& Abre(NotaOrigem nota = {900, 9000, 1, "CAMPO GRANDE - MS",
                                                                      "Frigorífico Modelo Ltda"})
    {
        // The global is filled as well as form, since the layouts are handed the address of that
        // global. Both refer to the same window.
        F_Rel_Nota_Avulsa_Certificado_Inspecao =
            platform::ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr, nota);
        form.reset(F_Rel_Nota_Avulsa_Certificado_Inspecao.get());
        form->Show();
        return *form;
    }

    // Prints the kind (0 guide, 1 certificate) through "&Imprime".
    void Imprime(int tipo)
    {
        form->rgTipoDocumento->SetItemIndex(tipo);
        form->B_Imprime->Click();
    }

    const std::vector<platform::print::TextPage>& Paginas() const { return form->RDprint1.Paginas(); }
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho) const
    {
        return Paginas().at(pagina).TextAt(linha, coluna, tamanho);
    }
    // The whole text of a line, trailing blanks removed.
    std::string Linha(std::size_t pagina, int linha) const
    {
        std::istringstream s(Paginas().at(pagina).Text());
        std::string l;
        for (int i = 1; i <= linha && std::getline(s, l); ++i) {}
        return l;
    }

public:
    // Compares a dump with the reference file; TALVO_UPDATE_GOLDEN=1 rewrites it.
    static void ConfereReferencia(const std::string& nome, const std::string& dump)
    {
        const std::string caminho = std::string(talvo::test::SourcePath("tests/printouts")) + "/golden/" + nome;
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is read back below. After a rewrite the comparison is therefore against the dump just
        // written.
        if (std::getenv("TALVO_UPDATE_GOLDEN")) std::ofstream(caminho, std::ios::binary) << dump;
        std::ifstream in(caminho, std::ios::binary);
        ASSERT_TRUE(in) << caminho;
        std::ostringstream s;
        s << in.rdbuf();
        EXPECT_EQ(dump, s.str()) << caminho;
    }

protected:
    // On the demo database instead of the rows above.
    bool demo = false;
    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2024, 6, 3, 9, 30, 0)};
    // Declared after relogio because members are built in order and this one refers to it.
    const platform::text::ScopedClock clock{relogio};
    platform::print::SpoolerSettings spooler;
    platform::ui::Owned<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form;
    platform::ui::ScriptedDriver driver;
};
