#pragma once

#include <string>
#include <vector>

namespace platform::ui {
class DBGrid;
}

// Routines that reach outside the database: documents, programs, folders, file names
// and the reversible text cipher.
namespace U_TALVO {

// Asks for a file and writes every row of the grid's shown columns to it, as a
// workbook (.xlsx) or as text separated by ";" (.csv), by the file's extension.
void ExportaGridExcel(platform::ui::DBGrid& Grid);
// The chosen file; empty when cancelled or when an existing file is not to be replaced.
std::string EscolheArquivoExportacao();
// Writes the grid to the file by its extension; any other than .xlsx and .csv is refused.
void ExportaGrid(platform::ui::DBGrid& Grid, const std::string& Arquivo);

// Merges the PDF files, in list order, into the file of that name in the temporary
// folder, and returns its path.
std::string JuntaArquivosPDF(const std::vector<std::string>& Arquivos, const std::string& Nome);
// False, without a message, when the file does not exist.
bool AbreArquivo(const std::string& Arquivo);
bool ImprimeArquivo(const std::string& Arquivo);
// Runs the program with its arguments, each one as it stands, and waits for it; false
// when it could not be started.
bool ExecutaElevadoEspera(const std::string& Programa, const std::vector<std::string>& Parametros);

// The temporary folder ends with a path separator.
std::string PastaTemporaria();

// Every '"', '*', '/', ':', '<', '>', '?', '\' and '|' becomes '-'.
std::string NomeArquivoValido(const std::string& Texto);

// Mode "E" enciphers, "D" deciphers, any other gives an empty text. The key is the
// caller's key followed by the deployment's key text (setting [cipher] key_text).
std::string CriptografaTexto(const std::string& Modo, const std::string& Texto, const std::string& Chave);

}
