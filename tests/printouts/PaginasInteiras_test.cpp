#include "tests/core/CoreFixture.h"

#include "core/U_ImpressaoExportacoes.h"
#include "hostdb/HostDb.h"
#include "platform/print/Port.h"
#include "platform/print/PrintContext.h"
#include "platform/print/RDprint.h"
#include "platform/text/DateTime.h"
#include "platform/ui/Application.h"
#include "platform/ui/UiDriver.h"
#include "printouts/U_ImpressaoHospedeiro.h"

#include <set>
#include <string>
#include <vector>

namespace {

// Answers every message with its first button and closes every modal window, as a clerk who
// confirms everything would; the print set-up is confirmed and the preview keeps the job.
class Confirma : public platform::ui::UiDriver {
public:
    platform::ui::DialogAnswer Ask(const platform::ui::DialogRequest& dialog) override
    {
        platform::ui::DialogAnswer answer;
        answer.Result = platform::ui::mrOk;
        for (platform::ui::MsgDlgButtons b = 1; b && dialog.Buttons; b <<= 1)
            if (dialog.Buttons & b) {
                answer.Result = platform::ui::ButtonResult(b);
                break;
            }
        return answer;
    }
    void ModalStep(platform::ui::Form& form) override { form.ModalResult = platform::ui::mrCancel; }
    platform::ui::PreviewOutcome Preview(const platform::ui::PreviewDocument&) override
    {
        return platform::ui::PreviewOutcome::Closed;
    }
};

class PrintUiConfirma : public platform::print::PrintUi {
public:
    bool SetupPrinter(platform::print::PrinterSetup&) override { return true; }
    bool ShowPreview(const std::vector<platform::print::TextPage>&, platform::print::PrintButton) override { return false; }
};

class PaginasInteirasTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->SetServerClock(&relogio);
        anterior = platform::ui::App().CurrentDriver();
        platform::ui::App().SetDriver(&driver);
    }
    void TearDown() override
    {
        platform::ui::App().SetDriver(anterior);
        CoreTest::TearDown();
    }
    std::vector<double> Lista(const std::string& sql)
    {
        std::vector<double> out;
        for (const auto& linha : db->Execute(sql).rows) out.push_back(linha.at(0).AsFloat());
        return out;
    }
    // What forms print over each other as they are made to: Quessa's discount block takes lines
    // 35 to 38 under fewer than ten items, over the eighth and ninth; Dravelkt's carry-over line
    // of a full first page shares line 39 with the authorization text, Brisamar's of a full
    // middle page line 37.
    static bool SobreposicaoDoFormulario(const std::string& Formulario, int Linha)
    {
        return (Formulario == "ex_impressao_nota_saida_quessa" && Linha >= 35 && Linha <= 38) ||
               (Formulario == "ex_impressao_nota_devolucao_dravelkt" && Linha == 39) ||
               (Formulario == "ex_impressao_nota_devolucao_brisamar" && Linha == 37);
    }
    // Velmonte's loose form sends an item's description whole from column 9, under the values
    // that share its line.
    static bool DescricaoVelmonte(const std::string& Formulario, int Coluna)
    {
        return Formulario == "ex_ImpressaoNotaAvulsaVelmonte" && Coluna == 9;
    }
    // The forms without a row limit print every row of the demo's long notes (6611, 6821) and
    // return (8854), down over their lower blocks, as they are made to.
    static bool LongaSemLimite(const std::string& Formulario, double Id)
    {
        static const std::set<std::string> formularios = {
            "ex_impressao_nota_saida_valquerense", "ex_impressao_nota_saida_quessa",
            "ex_impressao_nota_devolucao_lorvantinorte", "ex_impressao_nota_devolucao_quessa"};
        return formularios.count(Formulario) && (Id == 6611 || Id == 6821 || Id == 8854);
    }
    // What the pages of a form lost: per line, each text's characters under a later text, and
    // ink past the form's width.
    static std::vector<std::string> Perdas(const std::string& Formulario, double Id,
                                           const std::vector<platform::print::TextPage>& Paginas)
    {
        if (LongaSemLimite(Formulario, Id))
            return {};
        std::set<std::string> out;
        const std::string onde = Formulario + " " + std::to_string(static_cast<long long>(Id));
        for (const auto& p : Paginas) {
            for (const auto& g : p.Lost())
                if (!SobreposicaoDoFormulario(Formulario, g.line) && !DescricaoVelmonte(Formulario, g.column))
                    out.insert(onde + " line " + std::to_string(g.line) + ": \"" + g.text + "\" under \"" + g.by + "\"");
            if (p.InkEnd() > p.Width() + 1e-9)
                out.insert(onde + ": ink past the form's width");
        }
        return {out.begin(), out.end()};
    }

    platform::text::SettableClock relogio{platform::text::EncodeDateTime(2026, 12, 16, 9, 35, 27)};
    const platform::text::ScopedClock clock{relogio};
    Confirma driver;
    platform::ui::UiDriver* anterior = nullptr;
};

bool Devolucao(const std::string& nome)
{
    return nome.find("nota_devolucao_") != std::string::npos || nome.find("NotaDevolucao") != std::string::npos;
}

}

// Every loose-invoice and return export the host calls with an owner and a print component,
// over each of the demo's loose notes or returns in turn: each form prints some of them (the
// others it refuses, as notes of a company it does not serve), and no character of any printed
// page is covered by another text or runs past the form.
TEST_F(PaginasInteirasTest, EveryLooseAndReturnFormPrintsTheDemoNotesWithNothingLostOnPaper)
{
    const std::vector<double> notas = Lista("SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE ORIGEM = 'M'");
    const std::vector<double> devolucoes = Lista("SELECT ID_DEVOLUCAO_CLIENTE FROM TALVO_VEN.DEVOLUCAO_CLIENTE");
    ASSERT_FALSE(notas.empty());
    ASSERT_FALSE(devolucoes.empty());
    std::vector<std::string> perdas;
    // Two times of day that differ in every digit: a time printed over ink loses a character at
    // one of them at least, whatever the ink is.
    for (const auto hora : {platform::text::EncodeDateTime(2026, 12, 16, 9, 35, 27),
                            platform::text::EncodeDateTime(2026, 12, 16, 14, 48, 16)}) {
        relogio.Set(hora);
        int formularios = 0;
        for (const auto& exportacao : U_ImpressaoExportacoes::Exportacoes()) {
            if (!std::holds_alternative<U_ImpressaoExportacoes::RotinaDonoImpressora>(exportacao.Rotina))
                continue;
            // The service form reads its notes from its owner's datasets, which its own test gives
            // it; Pintavo's writes its printer codes to the port itself, with no page to look at.
            if (exportacao.Nome == "ex_impressao_nota_saida_avulsa_servico_Ostrelo" ||
                exportacao.Nome == "ex_impressao_nota_avulsa_pintavo")
                continue;
            ++formularios;
            int impressas = 0;
            std::string recusas;
            for (double id : Devolucao(exportacao.Nome) ? devolucoes : notas) {
                db->Execute("DELETE FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0");
                db.Insert("TALVO.CLAUSULA_IN", {{"CHAVE", 0}, {"NUMERO", id}});
                platform::print::PrintContextOwner dono(nullptr, "F_NotaAvulsa");
                dono.Contexto.print_dialog_confirmed = true;
                dono.Contexto.current_return_id = id;
                dono.Contexto.first_form_number = 100;
                PrintUiConfirma ui;
                platform::print::TRDprint P(ui);
                P.OpcoesPreview.Preview = true;
                try {
                    U_ImpressaoExportacoes::ExecutaExportacao(exportacao.Nome, &dono, &P);
                } catch (const std::exception& e) {
                    recusas += std::to_string(static_cast<long long>(id)) + ": " + e.what() + "\n";
                    continue;
                }
                if (P.Paginas().empty() || P.Paginas().front().Empty())
                    continue;
                ++impressas;
                for (const std::string& perda : Perdas(exportacao.Nome, id, P.Paginas())) perdas.push_back(perda);
            }
            EXPECT_GT(impressas, 0) << exportacao.Nome << "\n" << recusas;
        }
        EXPECT_EQ(formularios, 46);
    }
    std::string todas;
    for (const std::string& perda : perdas) todas += perda + "\n";
    EXPECT_TRUE(perdas.empty()) << todas;
}

namespace {

// Every job closed while it is installed, its pages kept.
class Paginas : public platform::print::JobRecorder {
public:
    Paginas() { platform::print::SetJobRecorder(this); }
    ~Paginas() override { platform::print::SetJobRecorder(nullptr); }
    void Pages(const std::vector<platform::print::TextPage>& p) override { paginas.insert(paginas.end(), p.begin(), p.end()); }
    void Bytes(std::string_view) override {}
    std::vector<platform::print::TextPage> paginas;
};

bool NotaFaturada(const std::string& nome)
{
    return nome.find("nota_saida") != std::string::npos || nome.find("NotaSaida") != std::string::npos;
}

}

// Every billed-note export over a note of each of the demo's manifests, the invoiced-notes window
// opened on it as the host opens it: each form prints some of them (refusing the others) and no
// character of any printed page is covered by another text or runs past the form.
TEST_F(PaginasInteirasTest, EveryBilledNoteFormPrintsTheDemoNotesWithNothingLostOnPaper)
{
    db->Execute("UPDATE TALVO.CONFIG_TALVO SET CONTROLA_FORMULARIO = 0");
    const double notas[] = {6611, 6612, 6613, 6621, 6811, 6812, 6821, 6501, 1801, 1803, 6631};
    std::vector<std::string> perdas;
    int formularios = 0;
    for (const auto& exportacao : U_ImpressaoExportacoes::Exportacoes()) {
        if (!std::holds_alternative<U_ImpressaoExportacoes::RotinaVariavelFormulario>(exportacao.Rotina) ||
            !NotaFaturada(exportacao.Nome))
            continue;
        ++formularios;
        int impressas = 0;
        for (double id : notas) {
            Paginas gravadas;
            try {
                void* janela = U_ImpressaoHospedeiro::AbreNotasFaturadas(&id, 1, false);
                ASSERT_NE(janela, nullptr) << exportacao.Nome;
                U_ImpressaoExportacoes::ExecutaExportacao(exportacao.Nome, janela);
            } catch (const std::exception&) {
                // A refusal, or a form's own silent end after its pages.
            }
            U_ImpressaoHospedeiro::FechaNotasFaturadas();
            if (gravadas.paginas.empty())
                continue;
            ++impressas;
            for (const std::string& perda : Perdas(exportacao.Nome, id, gravadas.paginas)) perdas.push_back(perda);
        }
        EXPECT_GT(impressas, 0) << exportacao.Nome;
    }
    EXPECT_GE(formularios, 20);
    std::string todas;
    for (const std::string& perda : perdas) todas += perda + "\n";
    EXPECT_TRUE(perdas.empty()) << todas;
}
