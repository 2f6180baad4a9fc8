#pragma once

#include <string>
#include <vector>

// Routines that reach outside the database: documents, programs, folders, file names
// and the reversible text cipher.
namespace U_TALVO {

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
