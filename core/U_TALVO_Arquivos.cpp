/*
 * Writes the rows of a grid to a workbook or CSV file, merges, opens and prints documents, starts
 * programs, answers folder paths and enciphers text. An export runs in two halves: the grid's
 * shown columns and its dataset are first read whole into a Planilha, and only then does the
 * file's extension choose the writer. Both grid kinds share that path and differ only in how their
 * columns are collected. A failed export surfaces as an exception, while a document that does not
 * exist is reported as false. Nothing is kept here between calls; the cipher takes part of its key
 * from the settings on each call.
 */
#include "core/U_TALVO_Arquivos.h"

#include "core/U_TALVO_Utilitarios.h"

#include "platform/db/Dataset.h"
#include "platform/db/Field.h"
#include "platform/os/Files.h"
#include "platform/os/Library.h"
#include "platform/os/Pdf.h"
#include "platform/os/Process.h"
#include "platform/os/Settings.h"
#include "platform/os/Shell.h"
#include "platform/text/ConvertError.h"
#include "platform/text/Strings.h"
#include "platform/ui/CxGrid.h"
#include "platform/ui/DBGrids.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Form.h"

#include <xlsxwriter.h>

#include <cctype>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>

namespace U_TALVO {

namespace os = platform::os;

namespace {

// Two digits whatever the value, so that the deciphering side can cut its text into pairs: 10
// gives "0A". The mask keeps only the low byte, which is what makes two digits and the terminator
// fit the buffer.
std::string Hexadecimal(unsigned Valor)
{
    char texto[3];
    std::snprintf(texto, sizeof texto, "%02X", Valor & 0xFF);
    return texto;
}

unsigned ValorHexadecimal(const std::string& Par)
{
    // Every character is checked first because stoul alone would accept a sign, leading blanks or
    // a "0x" prefix, and would stop quietly at the first wrong character: "4G" would read as 4.
    // Callers pass two characters; an empty text would pass this loop and fail in stoul with
    // another exception type.
    for (char c : Par)
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            throw platform::text::ConvertError("'" + Par + "' não é um valor hexadecimal válido");
    return static_cast<unsigned>(std::stoul(Par, nullptr, 16));
}

// The Windows folder numbers the system may ask for, on the folders that stand for them.
struct PastaNumerada {
    int numero;
    // A function rather than a stored path, so the folder is looked up when it is asked for and
    // not when the table is built.
    std::filesystem::path (*pasta)();
};
// Several numbers share one folder, so a path cannot be turned back into its number. PastaEspecial
// scans from the top and takes the first match, so a number added twice would answer with its
// upper entry.
constexpr PastaNumerada kPastasEspeciais[] = {
    {0x0000, [] { return os::SpecialFolderPath(os::SpecialFolder::Desktop); }},       // desktop
    {0x0005, [] { return os::SpecialFolderPath(os::SpecialFolder::Documents); }},     // personal
    {0x000C, [] { return os::SpecialFolderPath(os::SpecialFolder::Documents); }},     // my documents
    {0x0010, [] { return os::SpecialFolderPath(os::SpecialFolder::Desktop); }},       // desktop directory
    {0x001A, [] { return os::SpecialFolderPath(os::SpecialFolder::AppData); }},       // application data
    {0x001C, [] { return os::SpecialFolderPath(os::SpecialFolder::LocalAppData); }},  // local application data
    {0x0023, [] { return os::SpecialFolderPath(os::SpecialFolder::LocalAppData); }},  // common application data
    {0x0025, [] { return os::ExecutableFolder(); }},                                  // system
    {0x0028, [] { return os::SpecialFolderPath(os::SpecialFolder::Home); }},          // profile
};

// The PDF merger's libraries of the original system are the PDF library in use here.
std::filesystem::path Biblioteca(const std::string& Dll)
{
    // Both separators count, so a Windows path is cut as well: "lib\pdfkit.dll" leaves
    // "PDFKIT.DLL" for the comparison.
    const std::size_t barra = Dll.find_last_of("/\\");
    const std::string nome = platform::text::UpperCase(barra == std::string::npos ? Dll : Dll.substr(barra + 1));
    if (nome == "PDFSPLITMERGE.DLL" || nome == "PDFKIT.DLL")
        return os::PdfLibrary();
    // Any other library goes back as it was given, with its folder and letter case, because the
    // upper-case name serves only the comparison.
    return Dll;
}

// A grid cell: numbers stay numbers in a workbook; everything else is its shown text.
struct Celula {
    // Selects which value the workbook writer uses: valor when set, texto otherwise. The text is
    // filled in both cases because the CSV writer uses nothing else.
    bool numero = false;
    double valor = 0;
    std::string texto;
};

// Each row holds one cell per title, in the same order; the writers place cells by position alone
// and rely on this.
struct Planilha {
    std::vector<std::string> titulos;
    std::vector<std::vector<Celula>> linhas;
};

// A shown column: its title and the field it shows.
struct ColunaGrid {
    std::string titulo;
    std::string campo;
};

// Every row of the dataset in the given columns, the current row kept.
Planilha LeDados(const std::vector<ColunaGrid>& Colunas, platform::db::Dataset* Dados)
{
    // The titles are filled before the dataset is looked at, so a missing or closed dataset still
    // gives a sheet with its heading row and no data rows.
    Planilha planilha;
    for (const auto& coluna : Colunas)
        planilha.titulos.push_back(coluna.titulo.empty() ? coluna.campo : coluna.titulo);
    if (!Dados || !Dados->Active())
        return planilha;
    // Taken before the loop moves the cursor, since the loop leaves it at the end of the dataset.
    const auto marca = Dados->GetBookmark();
    Dados->DisableControls();
    // Used for its deleter only: the dataset is not freed, its controls are switched on again.
    // That happens on return, after the cursor is back in place, and also when reading a field
    // throws, so the form is not left with its controls disabled.
    const std::unique_ptr<platform::db::Dataset, void (*)(platform::db::Dataset*)> volta(Dados, [](auto* d) {
        d->EnableControls();
    });
    for (Dados->First(); !Dados->Eof(); Dados->Next()) {
        std::vector<Celula> linha;
        for (const auto& coluna : Colunas) {
            const platform::db::Field& campo = Dados->FieldByName(coluna.campo);
            // A null number takes the text branch, so it does not turn into a 0 in the workbook.
            if (campo.IsNumeric() && !campo.IsNull())
                linha.push_back({true, campo.AsFloat(), campo.DisplayText()});
            else
                linha.push_back({false, 0, campo.DisplayText()});
        }
        planilha.linhas.push_back(std::move(linha));
    }
    // The bookmark is checked first, because the remembered row may no longer be there to go to.
    if (Dados->BookmarkValid(marca))
        Dados->GotoBookmark(marca);
    return planilha;
}

Planilha LeGrid(platform::ui::DBGrid& Grid)
{
    std::vector<ColunaGrid> colunas;
    for (const auto& coluna : Grid.VisibleColumns())
        colunas.push_back({coluna.Title, coluna.FieldName});
    return LeDados(colunas, Grid.DataSet());
}

Planilha LeGrid(platform::ui::CxGridDBTableView& View)
{
    std::vector<ColunaGrid> colunas;
    for (const auto* coluna : View.VisibleColumns())
        colunas.push_back({coluna->Caption, coluna->FieldName});
    // A view without a data source passes a null dataset, which LeDados turns into a sheet of
    // titles only.
    return LeDados(colunas, View.DataSource() ? View.DataSource()->DataSet() : nullptr);
}

// Row 0 holds the titles in bold, so data row l lands on sheet row l + 1.
void GravaXlsx(const Planilha& Planilha, const std::string& Arquivo)
{
    lxw_workbook* pasta = workbook_new(Arquivo.c_str());
    if (!pasta)
        throw std::runtime_error("Não foi possível criar o arquivo \"" + Arquivo + "\"");
    lxw_worksheet* folha = workbook_add_worksheet(pasta, nullptr);
    lxw_format* negrito = workbook_add_format(pasta);
    format_set_bold(negrito);
    for (std::size_t c = 0; c < Planilha.titulos.size(); ++c)
        worksheet_write_string(folha, 0, static_cast<lxw_col_t>(c), Planilha.titulos[c].c_str(), negrito);
    for (std::size_t l = 0; l < Planilha.linhas.size(); ++l)
        for (std::size_t c = 0; c < Planilha.linhas[l].size(); ++c) {
            const Celula& celula = Planilha.linhas[l][c];
            const auto linha = static_cast<lxw_row_t>(l + 1);
            const auto coluna = static_cast<lxw_col_t>(c);
            if (celula.numero)
                worksheet_write_number(folha, linha, coluna, celula.valor, nullptr);
            else
                worksheet_write_string(folha, linha, coluna, celula.texto.c_str(), nullptr);
        }
    // Closing is the step that writes the file to disk, so most write errors first show here. It
    // also frees the workbook and everything made from it, which is why the error path has nothing
    // left to release.
    const lxw_error erro = workbook_close(pasta);
    if (erro != LXW_NO_ERROR)
        throw std::runtime_error("Não foi possível gravar o arquivo \"" + Arquivo + "\": " + lxw_strerror(erro));
}

std::string CampoCsv(const std::string& Texto)
{
    // Quotes are added only where the separator, a quote or a line break would split the field.
    // Inner quotes are doubled: a"b;c becomes "a""b;c".
    if (Texto.find_first_of(";\"\r\n") == std::string::npos)
        return Texto;
    return "\"" + platform::text::StringReplace(Texto, "\"", "\"\"", platform::text::rfReplaceAll) + "\"";
}

void GravaCsv(const Planilha& Planilha, const std::string& Arquivo)
{
    // Builds one line for titles and data rows alike, so both get the same quoting, separator and
    // CR LF ending.
    const auto linha = [](const std::vector<std::string>& campos) {
        std::string texto;
        for (std::size_t i = 0; i < campos.size(); ++i)
            texto += (i ? ";" : "") + CampoCsv(campos[i]);
        return texto + "\r\n";
    };
    std::string conteudo = linha(Planilha.titulos);
    for (const auto& celulas : Planilha.linhas) {
        std::vector<std::string> textos;
        // Numbers go out as their shown text too, with the field's display format, unlike in the
        // workbook.
        for (const auto& celula : celulas)
            textos.push_back(celula.texto);
        conteudo += linha(textos);
    }
    os::WriteBinaryFile(Arquivo, conteudo);
}

// Writes the sheet to the file by its extension; any other than .xlsx and .csv is refused.
void GravaPlanilha(const Planilha& Planilha, const std::string& Arquivo)
{
    // Compared in upper case, so "lista.Csv" is accepted. A name without an extension gives an
    // empty text here and is refused like an unknown one.
    const std::string extensao = platform::text::UpperCase(std::filesystem::path(Arquivo).extension().string());
    if (extensao == ".XLSX")
        GravaXlsx(Planilha, Arquivo);
    else if (extensao == ".CSV")
        GravaCsv(Planilha, Arquivo);
    else
        throw std::runtime_error("Extensão de arquivo não suportada!");
}

}

// The closing message is reached only when the export did not throw; an empty name ends the
// routine without a message.
void ExportaGridExcel(platform::ui::DBGrid& Grid)
{
    const std::string arquivo = EscolheArquivoExportacao();
    if (arquivo.empty())
        return;
    ExportaGrid(Grid, arquivo);
    platform::ui::MessageDlg("Exportação do grid concluída.", platform::ui::MsgDlgType::Information,
                             platform::ui::mbOK);
}

void ExportaGridExcel(platform::ui::CxGridDBTableView& View)
{
    const std::string arquivo = EscolheArquivoExportacao();
    if (arquivo.empty())
        return;
    ExportaGrid(View, arquivo);
    platform::ui::MessageDlg("Exportação do grid concluída.", platform::ui::MsgDlgType::Information,
                             platform::ui::mbOK);
}

std::string EscolheArquivoExportacao()
{
    platform::ui::SaveDialog dialogo;
    dialogo.Title = "Exportar dados do grid";
    dialogo.Filter = "Excel XLSX (*.xlsx)|*.XLSX|CSV (*.csv)|*.CSV";
    dialogo.DefaultExt = "Null";
    if (!dialogo.Execute())
        return {};
    // Any answer but Yes, closing the question included, gives the same empty name as a cancelled
    // dialog, so callers need a single test.
    if (std::filesystem::exists(dialogo.FileName) &&
        platform::ui::MessageDlg("Arquivo já existe. Deseja substituí-lo?", platform::ui::MsgDlgType::Confirmation,
                                 platform::ui::mbYesNo) != platform::ui::mrYes)
        return {};
    return dialogo.FileName;
}

void ExportaGrid(platform::ui::DBGrid& Grid, const std::string& Arquivo)
{
    // The grid is read completely before the file is opened, so an error while reading leaves an
    // existing file as it was.
    GravaPlanilha(LeGrid(Grid), Arquivo);
}

void ExportaGrid(platform::ui::CxGridDBTableView& View, const std::string& Arquivo)
{
    GravaPlanilha(LeGrid(View), Arquivo);
}

std::string JuntaArquivosPDF(const std::vector<std::string>& Arquivos, const std::string& Nome)
{
    const std::filesystem::path destino = os::TempFolder() / Nome;
    os::MergePdf(std::vector<std::filesystem::path>(Arquivos.begin(), Arquivos.end()), destino);
    return destino.string();
}

bool AbreArquivo(const std::string& Arquivo)
{
    if (!std::filesystem::exists(Arquivo))
        return false;
    os::CurrentShell().Open(Arquivo);
    return true;
}

bool ImprimeArquivo(const std::string& Arquivo)
{
    if (!std::filesystem::exists(Arquivo))
        return false;
    os::CurrentShell().Print(Arquivo);
    return true;
}

bool ExecutaElevadoEspera(const std::string& Programa, const std::vector<std::string>& Parametros)
{
    // The program itself goes first in the list, followed by its arguments. Each stays a separate
    // element, so blanks inside an argument need no quoting.
    std::vector<std::string> argumentos{Programa};
    argumentos.insert(argumentos.end(), Parametros.begin(), Parametros.end());
    try {
        os::CurrentShell().Run(argumentos);
    } catch (const os::ProcessError&) {
        // A program that does not start answers False.
        return false;
    }
    return true;
}

bool DllCarregavel(const std::string& Dll)
{
    return os::LibraryLoadable(Biblioteca(Dll));
}

void InstalaDllPDF(bool Informa)
{
    const std::string biblioteca = os::PdfLibrary().string();
    std::string motivo;
    // The order of the tests makes a failure show whatever Informa says; the flag silences only
    // the success message.
    if (!os::LibraryLoadable(biblioteca, &motivo))
        platform::ui::MessageDlg("Atenção não foi possível registrar a DLL " + biblioteca + "\r" + motivo,
                                 platform::ui::MsgDlgType::Error, platform::ui::mbOK);
    else if (Informa)
        platform::ui::MessageDlg("DLL " + biblioteca + " registrada com sucesso!", platform::ui::MsgDlgType::Information,
                                 platform::ui::mbOK);
}

std::string PastaSistema()
{
    return os::ExecutableFolder().string();
}

// The same folder that PastaEspecial gives for 0x0023; a change to one needs the other.
std::string PastaDadosComuns()
{
    return os::SpecialFolderPath(os::SpecialFolder::LocalAppData).string();
}

std::string PastaEspecial(int Pasta)
{
    for (const auto& [numero, pasta] : kPastasEspeciais)
        if (numero == Pasta)
            return pasta().string();
    return {};
}

std::string PastaTemporaria()
{
    std::string pasta = os::TempFolder().string();
    // Callers append a file name directly, so exactly one separator is ensured: "/tmp" and "/tmp/"
    // both give "/tmp/".
    if (pasta.empty() || pasta.back() != '/')
        pasta += '/';
    return pasta;
}

std::string NomeArquivoValido(const std::string& Texto)
{
    std::string nome = Texto;
    // Replaced one for one, so the length stays the same: "a/b:c" becomes "a-b-c". The characters
    // sought are all ASCII, so bytes of accented UTF-8 letters are not touched.
    for (char& c : nome)
        if (std::string_view("\"*/:<>?\\|").find(c) != std::string_view::npos)
            c = '-';
    return nome;
}

// Each character is added to the previous cipher byte, reduced modulo 255 and XORed with the next
// key code. The result starts with a random byte that stands in for the previous one at the first
// character. Because of this chaining, deciphering must run from the start and in order.
std::string CriptografaTexto(const std::string& Modo, const std::string& Texto, const std::string& Chave)
{
    // Tested before the settings are read, so an unknown mode gives the empty text even where no
    // key text is configured.
    if (Modo != "E" && Modo != "D")
        return {};
    const std::string textoChave = os::Settings::Current().Require("cipher", "key_text");
    if (textoChave.empty())
        throw os::SettingsError("A configuração [cipher] key_text está vazia: defina o texto da chave no talvo.ini.");
    // The deployment's text was just checked not to be empty, so there is a key even when the
    // caller's part is empty; the modulo below needs a size above zero.
    const std::u32string chave = CodigosCaracteres(Chave + textoChave);
    std::size_t posicao = 0;
    // Hands out one key code per text character and starts over at the key's end. The random first
    // byte uses no key code, in either direction.
    const auto proximaChave = [&] {
        const char32_t codigo = chave[posicao];
        posicao = (posicao + 1) % chave.size();
        return static_cast<unsigned>(codigo);
    };

    if (Modo == "E") {
        std::mt19937 gerador(static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count()));
        // The random start makes equal texts give differing results, so two enciphered texts
        // cannot be compared to find out whether their contents match.
        unsigned b = std::uniform_int_distribution<unsigned>(0, 255)(gerador);
        std::string cifrado = Hexadecimal(b);
        for (char32_t c : CodigosCaracteres(Texto)) {
            // With a previous byte of 10, the letter A (65) and key code 3: 75 modulo 255 is 75,
            // XOR 3 gives 72, written "48".
            b = ((b + static_cast<unsigned>(c)) % 255) ^ proximaChave();
            cifrado += Hexadecimal(b);
        }
        return cifrado;
    }

    if (Texto.size() < 2)
        return {};
    unsigned b = ValorHexadecimal(Texto.substr(0, 2));
    std::u32string decifrado;
    // Reads whole pairs after the first one; a single digit left over at the end is ignored.
    for (std::size_t i = 2; i + 1 < Texto.size(); i += 2) {
        const unsigned c = ValorHexadecimal(Texto.substr(i, 2));
        const unsigned d = c ^ proximaChave();
        // Undoes the modulo: where the sum wrapped, 255 is added back. Byte 72 with key code 3
        // gives d = 75, and less the previous 10 that is 65. With a previous byte of 200, 200 + 65
        // wraps to d = 10, and 10 + 255 - 200 is 65 again.
        decifrado += static_cast<char32_t>(b < d ? d - b : d + 255 - b);
        // The chain goes on from the cipher byte as read, not from d, just as the enciphering side
        // carries on from the byte it wrote.
        b = c;
    }
    return TextoDeCodigos(decifrado);
}

}
