#include "host/Commands.h"
#include "host/HostSession.h"
#include "host/LooseInvoices.h"
#include "hostdb/HostDb.h"

#include "platform/db/Errors.h"
#include "platform/print/EscP.h"
#include "platform/print/Port.h"
#include "platform/report/Render.h"
#include "platform/ui/Application.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/Form.h"
#include "platform/ui/StdCtrls.h"
#include "platform/ui/UiDriver.h"

#include <fstream>
#include <iostream>
#include <optional>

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
// button; the print dialog is answered as the command was told, the print set-up is confirmed and
// the first form number, when the command was given one, is typed into the number dialog.
class ConsoleDriver : public platform::ui::UiDriver {
public:
    explicit ConsoleDriver(const PrintOptions& options) : options_(options) {}

    platform::ui::DialogAnswer Ask(const platform::ui::DialogRequest& dialog) override
    {
        if (!dialog.Text.empty())
            std::cerr << dialog.Text << '\n';
        platform::ui::DialogAnswer answer;
        answer.Result = platform::ui::mrOk;
        if (dialog.Kind == platform::ui::DialogKind::Print) {
            answer.Result = options_.confirm ? platform::ui::mrOk : platform::ui::mrCancel;
            answer.Copies = 1;
            return answer;
        }
        for (platform::ui::MsgDlgButtons b = 1; b && dialog.Buttons; b <<= 1)
            if (dialog.Buttons & b) {
                answer.Result = platform::ui::ButtonResult(b);
                break;
            }
        return answer;
    }
    void ModalStep(platform::ui::Form& form) override
    {
        auto* numero = dynamic_cast<platform::ui::CurrencyEdit*>(form.FindComponent("CurrencyEdit1"));
        auto* ok = dynamic_cast<platform::ui::SpeedButton*>(form.FindComponent("B_OK"));
        if (form.Name() == "F_Numero_Nota" && numero && ok && options_.firstNumber >= 0) {
            numero->SetValue(options_.firstNumber);
            ok->Click();
            return;
        }
        form.ModalResult = platform::ui::mrCancel;
    }
    platform::ui::PreviewOutcome Preview(const platform::ui::PreviewDocument&) override
    {
        return platform::ui::PreviewOutcome::Closed;
    }

private:
    const PrintOptions& options_;
};

// What the jobs of the run would have put on paper: their pages, and the printer codes of every
// job and of every file of codes sent to a port, in order. Given a port, it sends both on to it.
class JobsOfTheRun : public platform::print::JobRecorder {
public:
    explicit JobsOfTheRun(std::optional<platform::print::Port> port) : port_(std::move(port)) {}

    void Pages(const std::vector<platform::print::TextPage>& pages) override
    {
        this->pages.insert(this->pages.end(), pages.begin(), pages.end());
        Send(platform::print::EncodeEscP(pages));
    }
    void Bytes(std::string_view bytes) override
    {
        raw_ = true;
        Send(bytes);
    }
    // Codes were sent with no page behind them: the form writes its codes itself.
    bool OnlyCodes() const { return raw_ && pages.empty(); }

    std::vector<platform::print::TextPage> pages;
    std::string codes;

private:
    void Send(std::string_view bytes)
    {
        if (port_)
            platform::print::WriteToPort(*port_, bytes);
        else
            codes.append(bytes);
    }

    std::optional<platform::print::Port> port_;
    bool raw_ = false;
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

// How the host calls an export, by the form the export reads: the loose and return invoices
// with an owner and a print component, the others with the address of the form the host opened.
enum class Caller { Loose, Notes, Duplicatas, Slips, Certificate, Guide };

// By a fragment of the export's name, the first that matches; the loose and return invoices are
// named in their own table.
Caller CallerOf(const LoadedLibrary& library, const std::string& name)
{
    for (const auto& e : LooseInvoiceExports())
        if (name == e.name)
            return Caller::Loose;
    static const std::pair<const char*, Caller> fragments[] = {
        {"boleto", Caller::Slips},         {"duplicata", Caller::Duplicatas}, {"certificado", Caller::Certificate},
        {"Certificado", Caller::Certificate}, {"guia", Caller::Guide},        {"Guia", Caller::Guide},
        {"nota_saida", Caller::Notes},     {"NotaSaida", Caller::Notes},
    };
    if (!LibraryExports(library, name))
        throw std::invalid_argument("A biblioteca não tem a exportação de impressão " + name);
    for (const auto& [fragment, caller] : fragments)
        if (name.find(fragment) != std::string::npos)
            return caller;
    throw std::invalid_argument("A exportação " + name + " não é chamada pelo comando de impressão");
}

using FormExport = void (*)(void*);

// The invoiced-notes window opened on the notes and handed to the export, then closed.
void PrintThroughInvoicedNotes(const LoadedLibrary& library, const std::string& name, const std::vector<long long>& ids,
                               bool duplicatas)
{
    const std::vector<double> notes(ids.begin(), ids.end());
    using Open = void* (*)(const double*, int, int);
    void* window = reinterpret_cast<Open>(library.Symbol("AbreNotasFaturadasImpressao"))(
        notes.data(), static_cast<int>(notes.size()), duplicatas);
    const auto close = reinterpret_cast<void (*)()>(library.Symbol("FechaNotasFaturadasImpressao"));
    try {
        if (window)
            reinterpret_cast<FormExport>(library.Symbol(name.c_str()))(window);
    } catch (...) {
        close();
        throw;
    }
    close();
}

// The slip dialog opened on the notes and prepared for their bank, its slip query and its press
// handed to the export, then closed.
void PrintThroughSlipDialog(const LoadedLibrary& library, const std::string& name, const std::vector<long long>& ids,
                            double firstNumber)
{
    const std::vector<double> notes(ids.begin(), ids.end());
    using Open = void* (*)(const double*, int, double, void**);
    using SlipExport = void (*)(void*, void*);
    const auto close = reinterpret_cast<void (*)()>(library.Symbol("FechaBoletosImpressao"));
    try {
        void* press = nullptr;
        void* slips = reinterpret_cast<Open>(library.Symbol("AbreBoletosImpressao"))(
            notes.data(), static_cast<int>(notes.size()), firstNumber, &press);
        reinterpret_cast<SlipExport>(library.Symbol(name.c_str()))(slips, press);
    } catch (...) {
        close();
        throw;
    }
    close();
}

// The certificate parameter form opened on each note in turn, its job closed after the export.
void PrintThroughCertificateForm(const LoadedLibrary& library, const std::string& name,
                                 const std::vector<long long>& ids, bool guide)
{
    using Open = void* (*)(double, int, const char*);
    const auto open = reinterpret_cast<Open>(library.Symbol("AbreCertificadoImpressao"));
    const auto close = reinterpret_cast<void (*)(int)>(library.Symbol("FechaCertificadoImpressao"));
    for (long long id : ids) {
        void* form = open(static_cast<double>(id), guide, name.c_str());
        try {
            reinterpret_cast<FormExport>(library.Symbol(name.c_str()))(form);
        } catch (...) {
            close(0);
            throw;
        }
        close(1);
    }
}

void PrintLoose(platform::db::Session& session, const LoadedLibrary& library, const PrintOptions& options,
                const std::vector<long long>& ids)
{
    platform::print::PrintContext context;
    context.print_dialog_confirmed = options.confirm;
    context.rural_property_id = options.ruralProperty;
    context.current_return_id = options.currentReturn;
    if (options.firstNumber >= 0)
        context.first_form_number = options.firstNumber;
    CommandPrintUi ui;
    platform::print::TRDprint printer(ui);
    // To a port the job goes as the component sends it.
    if (!options.port.empty()) {
        printer.PortaComunicacao = options.port;
        printer.UsaGerenciadorImpr = false;
    }
    PrintLooseInvoices(session, library, FindLooseInvoiceExport(library, options.exportName), ids, context, printer);
}

void WriteOutput(const PrintOptions& options, const JobsOfTheRun& jobs)
{
    if (!options.escp.empty()) {
        std::ofstream(options.escp, std::ios::binary) << jobs.codes;
        return;
    }
    if (!options.port.empty())
        return;
    if (jobs.OnlyCodes())
        throw std::runtime_error("A exportação " + options.exportName +
                                 " escreve só os códigos da impressora: use --escp ou --port");
    if (!options.pdf.empty())
        WritePagesPdf(jobs.pages, options.pdf);
    else
        std::cout << platform::print::DumpPages(jobs.pages);
}

// A character a later text covered, or ink past the form's width, is a fault of the form that
// the clerk would see on paper; the command names each one.
void ReportFaults(const std::vector<platform::print::TextPage>& pages)
{
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const std::string page = "Página " + std::to_string(p + 1);
        for (const auto& lost : pages[p].Lost())
            std::cerr << page << ", linha " << lost.line << ": \"" << lost.text << "\" (coluna " << lost.column
                      << ") encoberto por \"" << lost.by << "\" (coluna " << lost.by_column << ")\n";
        if (pages[p].InkEnd() > pages[p].Width() + 1e-9)
            std::cerr << page << ": texto além da largura do formulário\n";
    }
}

int RunPrint(const PrintOptions& options)
{
    // Bad input is refused before the database is opened or written.
    const std::vector<long long> ids = ParseNoteIds(options.ids);
    LoadedLibrary library(LibraryFile());
    const Caller caller = CallerOf(library, options.exportName);
    auto session = OpenSessionDatabase(options.database, options.choice).session;
    WriteSessionRows(*session, options.choice);
    library.DBSync(*session);

    // The library's jobs, and the host's own when no port is given, go to the run's recorder.
    JobsOfTheRun jobs(options.port.empty() ? std::nullopt
                                           : std::optional(platform::print::ResolvePort(options.port)));
    ConsoleDriver driver(options);
    platform::ui::UiDriver* previous = platform::ui::App().CurrentDriver();
    platform::ui::App().SetDriver(&driver);
    const auto record = reinterpret_cast<void (*)(platform::print::JobRecorder*)>(library.Symbol("DefineGravadorImpressao"));
    record(&jobs);
    if (options.port.empty())
        platform::print::SetJobRecorder(&jobs);
    int status = 0;
    try {
        switch (caller) {
        case Caller::Loose: PrintLoose(*session, library, options, ids); break;
        case Caller::Notes: PrintThroughInvoicedNotes(library, options.exportName, ids, false); break;
        case Caller::Duplicatas: PrintThroughInvoicedNotes(library, options.exportName, ids, true); break;
        case Caller::Slips: PrintThroughSlipDialog(library, options.exportName, ids, options.firstNumber); break;
        case Caller::Certificate: PrintThroughCertificateForm(library, options.exportName, ids, false); break;
        case Caller::Guide: PrintThroughCertificateForm(library, options.exportName, ids, true); break;
        }
    } catch (const platform::db::EAbort&) {
        // A refusal the clerk was shown, or a run that ends silently: nothing more to say.
        status = 1;
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        status = 1;
    }
    platform::print::SetJobRecorder(nullptr);
    record(nullptr);
    platform::ui::App().SetDriver(previous);
    ReportFaults(jobs.pages);
    try {
        WriteOutput(options, jobs);
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        status = 1;
    }
    library.LibExit();
    return status;
}

const bool print_registered = RegisterCommand(
    "print", "Imprime por uma exportação de impressão, como o hospedeiro a chama: notas avulsas e devoluções, notas faturadas, duplicatas, boletos, certificados e guias", [](CommandOptions& command) {
        auto options = std::make_shared<PrintOptions>();
        AddDatabaseOption(command, options->database).Required();
        command.Add("--export", options->exportName, "A exportação de impressão a chamar").Required();
        command.Add("--ids", options->ids, "Identificadores das notas (ou devoluções) a imprimir, separados por vírgulas").Required();
        auto confirm = command.Flag("--confirm", options->confirm, "O diálogo de impressão é confirmado");
        command.Flag("--cancel", options->cancel, "O diálogo de impressão é cancelado (o padrão)").Excludes(confirm);
        command.Add("--rural-property", options->ruralProperty, "A propriedade rural escolhida na tela de quem chama");
        command.Add("--first-number", options->firstNumber,
                    "O primeiro número de formulário digitado na tela de quem chama");
        command.Add("--current-return", options->currentReturn, "A devolução aberta na tela de devolução de quem chama");
        auto text = command.Flag("--text", options->text, "Escreve as páginas como texto (o padrão)");
        auto escp = command.Add("--escp", options->escp, "Escreve os códigos da impressora neste arquivo").Excludes(text);
        auto pdf = command.Add("--pdf", options->pdf, "Escreve as páginas como ficam no papel neste arquivo PDF")
                       .Excludes(text)
                       .Excludes(escp);
        command.Add("--port", options->port, "Envia o trabalho a esta porta").Excludes(text).Excludes(escp).Excludes(pdf);
        AddSessionOptions(command, options->choice);
        return std::function<int()>([options] { return RunPrint(*options); });
    });

}

}
