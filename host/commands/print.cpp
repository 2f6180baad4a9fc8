#include "host/Commands.h"
#include "host/HostSession.h"
#include "host/LooseInvoices.h"
#include "hostdb/HostDb.h"

#include "platform/print/Port.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/Form.h"
#include "platform/ui/UiDriver.h"

#include <fstream>
#include <iostream>

namespace talvo::host {

namespace {

struct PrintOptions {
    std::string database;
    std::string exportName;
    std::string ids;
    bool confirm = false;
    bool cancel = false;
    double ruralProperty = 0;
    double firstNumber = -1;
    double currentReturn = 0;
    bool text = false;
    std::string escp;
    std::string pdf;
    std::string port;
    SessionChoice choice{"talvo-print", hostdb::kHostDefaultUser, 1, 1};
};

// The command line has no screen: messages go to the error stream, answered with their first
// button; the print set-up is confirmed.
class ConsoleDriver : public platform::ui::UiDriver {
public:
    platform::ui::DialogAnswer Ask(const platform::ui::DialogRequest& dialog) override
    {
        if (!dialog.Text.empty())
            std::cerr << dialog.Text << '\n';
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

// Confirms the set-up and shows no preview: the command writes the pages itself.
class CommandPrintUi : public platform::print::PrintUi {
public:
    bool SetupPrinter(platform::print::PrinterSetup&) override { return true; }
    bool ShowPreview(const std::vector<platform::print::TextPage>&, platform::print::PrintButton) override { return false; }
};

// The pages on paper of their size, each character where the printer puts it, in a fixed-pitch
// font as wide as its pitch.
void WritePagesPdf(const std::vector<platform::print::TextPage>& pages, const std::string& path)
{
    using namespace platform::print;
    constexpr double mm = 25.4;
    std::vector<platform::report::ReportPage> paper;
    for (const TextPage& page : pages) {
        const double lpi = page.Settings().lpp == Oito ? 8 : 6;
        platform::report::ReportPage sheet;
        sheet.width = page.Width() * mm;
        sheet.height = page.Settings().lines / lpi * mm;
        for (int line = 1; line <= page.LastLine(); ++line)
            for (const Cell& cell : page.Line(line)) {
                if (cell.Blank())
                    continue;
                platform::report::Item glyph;
                glyph.text = std::string(cell.Glyph());
                glyph.x = cell.x * mm;
                glyph.y = (line - 1) / lpi * mm;
                glyph.width = cell.width * mm;
                glyph.height = mm / lpi;
                glyph.font.family = "DejaVu Sans Mono";
                glyph.font.size = cell.width * 72 / 0.6;  // its glyphs advance 0.6 of the size
                glyph.font.bold = cell.styles.Has(negrito);
                glyph.font.italic = cell.styles.Has(italico);
                glyph.font.underline = cell.styles.Has(sublinhado);
                sheet.items.push_back(glyph);
            }
        paper.push_back(sheet);
    }
    platform::report::WritePdf(paper, path);
}

int RunPrint(const PrintOptions& options)
{
    // Bad input is refused before the database is opened or written.
    const std::vector<long long> ids = ParseNoteIds(options.ids);
    LoadedLibrary library(LibraryFile());
    const LooseInvoiceExport& what = FindLooseInvoiceExport(library, options.exportName);
    auto session = OpenSessionDatabase(options.database, options.choice).session;
    WriteSessionRows(*session, options.choice);
    library.DBSync(*session);

    ConsoleDriver driver;
    platform::ui::UiDriver* previous = platform::ui::App().CurrentDriver();
    platform::ui::App().SetDriver(&driver);
    platform::print::PrintContext context;
    context.print_dialog_confirmed = options.confirm;
    context.rural_property_id = options.ruralProperty;
    context.current_return_id = options.currentReturn;
    if (options.firstNumber >= 0)
        context.first_form_number = options.firstNumber;
    CommandPrintUi ui;
    platform::print::TRDprint printer(ui);
    // To a port the job goes as the component sends it; otherwise the command writes its pages.
    printer.OpcoesPreview.Preview = options.port.empty();
    if (!options.port.empty()) {
        printer.PortaComunicacao = options.port;
        printer.UsaGerenciadorImpr = false;
    }
    int status = 0;
    try {
        PrintLooseInvoices(*session, library, what, ids, context, printer);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        status = 1;
    }
    platform::ui::App().SetDriver(previous);
    if (!options.escp.empty())
        std::ofstream(options.escp, std::ios::binary) << printer.CodigosImpressora();
    else if (!options.pdf.empty())
        WritePagesPdf(printer.Paginas(), options.pdf);
    else if (options.port.empty())
        std::cout << platform::print::DumpPages(printer.Paginas());
    library.LibExit();
    return status;
}

const bool print_registered = RegisterCommand(
    "print", "Imprime notas avulsas por uma exportação de impressão, como o hospedeiro a chama", [](CLI::App& command) {
        auto options = std::make_shared<PrintOptions>();
        AddDatabaseOption(command, options->database)->required();
        command.add_option("--export", options->exportName, "A exportação de impressão a chamar")->required();
        command.add_option("--ids", options->ids, "Identificadores das notas a imprimir, separados por vírgulas")->required();
        auto* confirm = command.add_flag("--confirm", options->confirm, "O diálogo de impressão é confirmado");
        command.add_flag("--cancel", options->cancel, "O diálogo de impressão é cancelado (o padrão)")->excludes(confirm);
        command.add_option("--rural-property", options->ruralProperty, "A propriedade rural escolhida na tela de quem chama");
        command.add_option("--first-number", options->firstNumber,
                           "O primeiro número de formulário digitado na tela de quem chama");
        command.add_option("--current-return", options->currentReturn, "A devolução aberta na tela de devolução de quem chama");
        auto* text = command.add_flag("--text", options->text, "Escreve as páginas como texto (o padrão)");
        auto* escp = command.add_option("--escp", options->escp, "Escreve os códigos da impressora neste arquivo")->excludes(text);
        auto* pdf = command.add_option("--pdf", options->pdf, "Escreve as páginas como ficam no papel neste arquivo PDF")
                        ->excludes(text)
                        ->excludes(escp);
        command.add_option("--port", options->port, "Envia o trabalho a esta porta")->excludes(text)->excludes(escp)->excludes(pdf);
        AddSessionOptions(command, options->choice);
        return std::function<int()>([options] { return RunPrint(*options); });
    });

}

}
