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
    "print", "Print loose invoices through a print export, as the host calls it", [](CLI::App& command) {
        auto options = std::make_shared<PrintOptions>();
        AddDatabaseOption(command, options->database, "Host database file (created from the schema when missing)")
            ->required();
        command.add_option("--export", options->exportName, "The print export to call")->required();
        command.add_option("--ids", options->ids, "Ids of the notes to print, separated by commas")->required();
        auto* confirm = command.add_flag("--confirm", options->confirm, "The print dialog is confirmed");
        command.add_flag("--cancel", options->cancel, "The print dialog is cancelled (the default)")->excludes(confirm);
        command.add_option("--rural-property", options->ruralProperty, "The rural property chosen on the caller's screen");
        command.add_option("--first-number", options->firstNumber, "The first form number typed on the caller's screen");
        command.add_option("--current-return", options->currentReturn, "The return open on the caller's return screen");
        auto* text = command.add_flag("--text", options->text, "Write the pages as text (the default)");
        auto* escp = command.add_option("--escp", options->escp, "Write the printer codes to this file")->excludes(text);
        auto* pdf = command.add_option("--pdf", options->pdf, "Write the pages as they lie on paper to this PDF file")
                        ->excludes(text)
                        ->excludes(escp);
        command.add_option("--port", options->port, "Send the job to this port")->excludes(text)->excludes(escp)->excludes(pdf);
        AddSessionOptions(command, options->choice);
        return std::function<int()>([options] { return RunPrint(*options); });
    });

}

}
