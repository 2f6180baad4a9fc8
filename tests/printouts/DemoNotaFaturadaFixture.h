/*
 * Opens the invoiced-notes window on the demo data and gives tests short ways to choose notes,
 * read printed cells and query the result. SetUp loads the demo and redirects raw printer output;
 * a test then calls Abre before anything that uses `janela`, including `P()`. Spooler settings and
 * the current-manifest hook are global, so TearDown puts them back.
 */
#pragma once

#include "platform/text/Strings.h"
#include "hostdb/HostDb.h"
#include "platform/print/Port.h"

#include "tests/printouts/NotaSaidaFixture.h"

#include <string>

// The demo database in the invoiced-notes window: a manifest opened as the console hands it
// over, the notes to print under key 0, the printer's raw output given to `comandoImpressora`.
class DemoNotaFaturadaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        db->SetServerClock(&relogio);
        hostdb::LoadDemo(db.Session());
        spooler = platform::print::Spooler();
        // The command goes through a shell, so `comandoImpressora` may be a pipeline. It is read
        // here, so a later change to the string has no effect.
        platform::print::Spooler().raw_command = {"/bin/sh", "-c", comandoImpressora};
    }
    void TearDown() override
    {
        // The window is destroyed before the base fixture is torn down.
        janela.reset();
        U_nota_faturada::RomaneioAtual = nullptr;
        platform::print::Spooler() = spooler;
        CoreTest::TearDown();
    }
    void Abre(int romaneio, int empresa)
    {
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(" + std::to_string(empresa) + "); END;");
        // Captures by value, since the hook outlives this call, and is set before the window is
        // created.
        U_nota_faturada::RomaneioAtual = [=] {
            return U_nota_faturada::RomaneioConsole{static_cast<double>(romaneio), static_cast<double>(empresa), 0, "",
                                                    static_cast<double>(empresa), false, false};
        };
        janela.reset(static_cast<TF_Nota_Faturada*>(U_nota_faturada::Cria(nullptr)));
        janela->Show();
        variavel = janela.get();
    }
    void Chave(std::initializer_list<int> notas)
    {
        // Clearing key 0 first makes each call replace the list instead of extending it.
        db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0");
        for (int nota : notas) db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", nota}});
    }
    platform::print::TRDprint& P() { return U_Nota_Faturada_Impressao::Impressao(*janela).RDprint; }
    static std::string Texto(const platform::print::TRDprint& P, std::size_t pagina, int linha, int coluna, int tamanho)
    {
        // Pages count from zero, and a missing page throws.
        return platform::text::TrimRight(P.Paginas().at(pagina).TextAt(linha, coluna, tamanho));
    }
    std::string Texto(std::size_t pagina, int linha, int coluna, int tamanho) { return Texto(P(), pagina, linha, coluna, tamanho); }
    std::string Valor(const std::string& sql) { return db->Execute(sql).rows.at(0).at(0).AsString(); }

    std::string comandoImpressora = "cat > /dev/null";
    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2024, 6, 3, 9, 30, 0)};
    platform::print::SpoolerSettings spooler;
    platform::ui::Owned<TF_Nota_Faturada> janela;
    // Layouts receive the address of this pointer, not the window itself.
    TF_Nota_Faturada* variavel = nullptr;
    platform::ui::ScriptedDriver driver;
};
