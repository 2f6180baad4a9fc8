#pragma once

#include <string>
#include <vector>

namespace platform::ui {
class DBGrid;
class CxGridDBTableView;
}

// Routines that reach outside the database: documents, programs, folders, file names
// and the reversible text cipher.
namespace U_TALVO {

// Asks for a file and writes every row of the grid's shown columns to it, as a
// workbook (.xlsx) or as text separated by ";" (.csv), by the file's extension.
void ExportaGridExcel(platform::ui::DBGrid& Grid);
void ExportaGridExcel(platform::ui::CxGridDBTableView& View);
// The chosen file; empty when cancelled or when an existing file is not to be replaced.
std::string EscolheArquivoExportacao();
// Writes the grid to the file by its extension; any other than .xlsx and .csv is refused.
void ExportaGrid(platform::ui::DBGrid& Grid, const std::string& Arquivo);
void ExportaGrid(platform::ui::CxGridDBTableView& View, const std::string& Arquivo);

// Merges the PDF files, in list order, into the file of that name in the temporary
// folder, and returns its path.
std::string JuntaArquivosPDF(const std::vector<std::string>& Arquivos, const std::string& Nome);
// False, without a message, when the file does not exist.
bool AbreArquivo(const std::string& Arquivo);
bool ImprimeArquivo(const std::string& Arquivo);
// Runs the program with its arguments, each one as it stands, and waits for it; false
// when it could not be started.
bool ExecutaElevadoEspera(const std::string& Programa, const std::vector<std::string>& Parametros);

// Whether the shared library loads. The PDF merger's two library names ("PDFSplitMerge.DLL",
// "pdfkit.dll", with or without a folder, letters in any case) stand for the PDF library in use.
bool DllCarregavel(const std::string& Dll);
// Nothing is copied or registered here: reports whether the PDF library in use loads
// (success only when asked; a library that does not load always, with the loader's reason).
void InstalaDllPDF(bool Informa);

// The system, temporary, common-data and special folders on their Linux counterparts: the
// program's folder, $TMPDIR, the XDG data folder. The temporary folder ends with a path separator.
std::string PastaSistema();
std::string PastaTemporaria();
std::string PastaDadosComuns();
// The folder of a Windows folder number (CSIDL); empty for a number without a counterpart.
std::string PastaEspecial(int Pasta);

// Every '"', '*', '/', ':', '<', '>', '?', '\' and '|' becomes '-'.
std::string NomeArquivoValido(const std::string& Texto);

// Mode "E" enciphers, "D" deciphers, any other gives an empty text. The key is the
// caller's key followed by the deployment's key text (setting [cipher] key_text).
std::string CriptografaTexto(const std::string& Modo, const std::string& Texto, const std::string& Chave);

}
