// The load's CT-e and MDF-e read back from the freight platform into the integration rows, and
// their stored PDFs written to the temporary folder, merged, opened or printed.

#include "integrations/multicte/U_MultiCTe.h"

#include "core/U_TALVO_Arquivos.h"
#include "integrations/WSCTe.h"
#include "integrations/WSMDFe.h"
#include "platform/net/Base64.h"
#include "platform/os/TextFile.h"
#include "platform/text/ConvertError.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"

#include <algorithm>
#include <fstream>
#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using platform::net::soap::Contract;
using platform::text::DateTime;

namespace {

// Pairs the platform's name of a document situation with the letter stored in CTE_SITUACAO or
// MDFE_SITUACAO. Several names may share a letter.
struct Letra {
    const char* situacao;
    const char* letra;
};
// A name missing here makes the lookup throw, so a new platform situation needs an entry before
// its CT-e can be saved. Similar names can differ: AnuladoGerencialmente is C, Anulado is R.
const Letra kSituacoesCTe[] = {
    {"Autorizada", "A"}, {"Cancelada", "C"}, {"Inutilizada", "C"}, {"AnuladoGerencialmente", "C"},
    {"Denegada", "G"}, {"Rejeitada", "R"}, {"Anulado", "R"}, {"Pendente", "P"}, {"EmCancelamento", "P"},
    {"EmInutilizacao", "P"}, {"AguardandoAssinatura", "P"}, {"AguardandoAssinaturaCancelamento", "P"},
    {"AguardandoAssinaturaInutilizacao", "P"}, {"AguardandoEmissaoEmail", "P"}, {"AguardandoNFSe", "P"},
    {"ContingenciaFSDA", "P"}, {"Enviada", "T"}, {"EmDigitacao", "I"},
};
// The letters differ from the CT-e table: D occurs only here, for documents in typing and rejected
// ones alike, and a closed MDF-e keeps the A of an authorised one.
const Letra kSituacoesMDFe[] = {
    {"Autorizado", "A"}, {"Encerrado", "A"}, {"EmDigitacao", "D"}, {"Rejeicao", "D"}, {"Cancelado", "C"},
    {"Todos", "P"}, {"Pendente", "P"}, {"Enviado", "P"}, {"EmEncerramento", "P"}, {"EmCancelamento", "P"},
    {"EmitidoContingencia", "P"}, {"AguardandoCompraValePedagio", "P"}, {"EventoInclusaoMotoristaEnviado", "P"},
};

// The array is taken by reference so that its length is deduced and the loop covers the whole
// table. The comparison is exact, and tipo only serves the error message.
template <std::size_t N> std::string LetraDe(const Letra (&tabela)[N], const std::string& situacao, const char* tipo)
{
    for (const auto& l : tabela)
        if (situacao == l.situacao)
            return l.letra;
    throw std::runtime_error(std::string("Situação de ") + tipo + " desconhecida: " + situacao);
}

// yyyy-mm-dd, optionally followed by the time of day.
bool DataIso(const std::string& texto, DateTime& data)
{
    // The length is tested first, which makes the reads at positions 4, 7 and 10 valid. A date
    // followed by a blank and a time is refused, because only T may stand at position 10.
    if (texto.size() < 10 || texto[4] != '-' || texto[7] != '-' || (texto.size() > 10 && texto[10] != 'T'))
        return false;
    // The digits are checked before std::stoi, which would throw on letters and accept signs or
    // leading blanks. A part with another character becomes -1, which is no valid year, month or
    // day.
    const auto numero = [&texto](std::size_t inicio, std::size_t tamanho) {
        const std::string parte = texto.substr(inicio, tamanho);
        return std::all_of(parte.begin(), parte.end(), [](unsigned char c) { return std::isdigit(c); })
                   ? std::stoi(parte)
                   : -1;
    };
    // Only the first ten characters count; whatever follows the T is not examined.
    return platform::text::TryEncodeDate(numero(0, 4), numero(5, 2), numero(8, 2), data);
}

// Turns the decoder's complaint into a message that names the kind of document, as the user sees
// just the text in the progress log.
std::string Decodifica(const std::string& base64, const std::string& documento)
{
    try {
        return platform::net::Base64Decode(base64);
    } catch (const std::invalid_argument&) {
        throw std::runtime_error("PDF do " + documento + " inválido: o texto não é Base64.");
    }
}

// Tests both libraries, tries one installation if either cannot be loaded, then tests again. Every
// failure gives the same message.
void GaranteBibliotecasPDF()
{
    const auto carregaveis = [] {
        return U_TALVO::DllCarregavel("PDFSplitMerge.DLL") && U_TALVO::DllCarregavel("pdfkit.dll");
    };
    const char* const erro =
        "É necessário Registrar as Dlls PDFSplitMerge.DLL e pdfkit.dll! Por favor, contacte o Setor de T.I. ";
    try {
        if (!carregaveis())
            U_TALVO::InstalaDllPDF(false);
    } catch (const std::exception&) {
        throw std::runtime_error(erro);
    }
    // An installation that returns without an exception may still leave a library that cannot be
    // loaded, so its return is not taken as proof.
    if (!carregaveis())
        throw std::runtime_error(erro);
}

// Text for the log's IDENTIFICADOR column, for example "BuscarCTesPorCarga: Romaneio(123)
// Protocolo Integracao (45)".
std::string Identificador(const std::string& operacao, double romaneio, int protocolo)
{
    return operacao + ": Romaneio(" + U_MultiCTe::Digitos(romaneio) + ") Protocolo Integracao (" +
           platform::text::IntToStr(protocolo) + ")";
}

}

namespace U_MultiCTe {

std::string SituacaoCTe(const std::string& SituacaoCTeSefaz)
{
    return LetraDe(kSituacoesCTe, SituacaoCTeSefaz, "CTe");
}

std::string SituacaoMDFe(const std::string& StatusMDFe)
{
    return LetraDe(kSituacoesMDFe, StatusMDFe, "MDFe");
}

// The platform's own date format is tried first and the ISO form only if that fails. The time of
// day is dropped in both cases, and text that fits neither throws.
DateTime DataEmissao(const std::string& texto)
{
    DateTime data;
    if (platform::text::TryStrToDateTime(texto, data) || DataIso(texto, data))
        return platform::text::DateOf(data);
    throw platform::text::ConvertError("'" + texto + "' não é uma data e hora válida");
}

}

// Common path of both retrievals: chamada makes the service call, the rest clears, judges, logs
// and reports. The returned pointer is never null, and its code has already been accepted.
std::unique_ptr<Contract> TF_MultiCTe::BuscaDocumentos(const std::string& Recurso, const std::string& Inicio,
                                                       const std::string& Sucesso, const ChamadaBusca& chamada)
{
    exibirLog(Inicio, clBlack);
    exibirLog("", clBlack);
    const int protocolo = Q_Romaneio.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
    // The retrievals build their ports directly and not through PortaCargas, so the captured XML
    // has to be cleared here.
    FXMLRequest.clear();
    FXMLResponse.clear();
    // The number of notes serves as the page limit: a manifest of 12 notes asks for up to 12
    // documents.
    auto retorno = chamada(protocolo, Q_NotasFiscais.RecordCount());
    // No answer means no code to judge, so this failure leaves no row in the integration log.
    if (!retorno)
        throw std::runtime_error("O " + Recurso + " não trouxe resposta.");
    const std::string identificador = Identificador(Recurso, FSequencialRomaneio, protocolo);
    // The key is the manifest's number, so a repeated retrieval updates the row its refusal left
    // pending. The green line below appears only if this call did not throw.
    JulgaRetorno(Recurso, *retorno, U_MultiCTe::Digitos(FSequencialRomaneio), identificador, identificador);
    exibirLog(Sucesso, clGreen);
    exibirLog("", clBlack);
    return retorno;
}

namespace {

// The step, then the reload of the window in every case; the step's failure goes on to the caller.
template <class Passo> void ComRecarga(TF_MultiCTe& form, Passo passo)
{
    try {
        passo();
    } catch (...) {
        // Documents saved before the failure are already in the tables, so the window is reloaded
        // before the error travels on.
        form.B_LocalizaClick(&form);
        throw;
    }
    form.B_LocalizaClick(&form);
}

// The page's documents: as many as it counts, never past its items.
std::size_t Documentos(const Contract* pagina)
{
    // An accepted answer may carry no page; zero keeps the callers' loops from touching the null
    // pointer.
    if (!pagina)
        return 0;
    // A negative count would become a huge number when cast to an unsigned type, so it is raised
    // to 0 first. A count of 5 with 3 items gives 3, and a count of 2 with 3 items gives 2.
    const int total = std::max(pagina->GetInt("NumeroTotalDeRegistro"), 0);
    return std::min(static_cast<std::size_t>(total), pagina->ItemCount("Itens"));
}

}

void TF_MultiCTe::BuscaCTesPorCarga()
{
    ComRecarga(*this, [this] { LeCTes(); });
}

// Saves the documents one at a time. An entry that throws ends the loop, so those after it are not
// saved in this run.
void TF_MultiCTe::LeCTes()
{
    const auto retorno = BuscaDocumentos(
        "BuscarCTesPorCarga", "Iniciando Busca de CTEs por Carga.", "Busca de CTEs por Carga realizada com sucesso!",
        [this](int protocolo, int limite) {
            return WSCTe::GetICTe(false, EnderecoServico(2), CriaHTTPRIO())
                ->BuscarCTesPorCarga(protocolo, "Todos", 0, limite);
        });
    const Contract* pagina = retorno->GetContract("Objeto");
    for (std::size_t i = 0; i < Documentos(pagina); ++i)
        GravaCTe(pagina->Item("Itens", i));
}

void TF_MultiCTe::GravaCTe(const Contract& cte)
{
    const std::vector<std::int32_t> pedidos = cte.IntValues("ProtocolosDePedidos");
    // The order's protocol is the only key to the row, so a CT-e without one is passed over
    // without an error.
    if (pedidos.empty())
        return;
    // Read before the row is touched: an entry that cannot be decoded leaves it as it was.
    const DateTime emissao = U_MultiCTe::DataEmissao(cte.GetString("DataEmissao"));
    const std::string situacao = U_MultiCTe::SituacaoCTe(cte.GetEnum("SituacaoCTeSefaz"));
    const std::string pdf = Decodifica(cte.GetString("PDF"), "CTe");
    // The round trip limits the text to what Windows-1252 can represent and then hands it on as
    // UTF-8 again.
    const std::string xml =
        platform::os::Windows1252ToUtf8(platform::os::Utf8ToWindows1252(cte.GetString("XML")));
    Query grava("Q_GravaCTe", "Data_Base");
    grava.SQL().Add("UPDATE TALVO_VEN.ITEM_MULTICTE SET CTE_NUMERO = :CTE_NUMERO, CTE_SERIE = :CTE_SERIE,");
    grava.SQL().Add("       CTE_CHAVE_ACESSO = :CTE_CHAVE_ACESSO, CTE_DATA_EMISSAO = :CTE_DATA_EMISSAO,");
    grava.SQL().Add("       CTE_SITUACAO = :CTE_SITUACAO, CTE_XML = :CTE_XML, CTE_PDF = :CTE_PDF");
    grava.SQL().Add(" WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO");
    grava.ParamByName("CTE_NUMERO").SetAsInteger(cte.GetInt("Numero"));
    grava.ParamByName("CTE_SERIE").SetAsInteger(cte.GetInt("Serie"));
    grava.ParamByName("CTE_CHAVE_ACESSO").SetAsString(cte.GetString("Chave"));
    grava.ParamByName("CTE_DATA_EMISSAO").SetAsDateTime(emissao);
    grava.ParamByName("CTE_SITUACAO").SetAsString(situacao);
    grava.ParamByName("CTE_XML").SetAsString(xml);
    grava.ParamByName("CTE_PDF").SetAsBlob(pdf);
    // The first protocol alone selects the row: a CT-e that lists orders 71 and 72 is written to
    // 71.
    grava.ParamByName("PROTOCOLO_INTEGRACAO").SetAsInteger(pedidos.front());
    grava.ExecSQL();
}

void TF_MultiCTe::BuscaMDFesPorCarga()
{
    ComRecarga(*this, [this] { LeMDFes(); });
}

void TF_MultiCTe::LeMDFes()
{
    const auto retorno = BuscaDocumentos(
        "BuscarMDFesPorCarga", "Iniciando Busca de MDFes por Carga.", "Busca de MDFes por Carga realizada com sucesso!",
        [this](int protocolo, int limite) {
            return WSMDFe::GetIMDFe(false, EnderecoServico(3), CriaHTTPRIO())
                ->BuscarMDFesPorCarga(protocolo, "PDF", 0, limite);
        });
    const Contract* pagina = retorno->GetContract("Objeto");
    // An MDF-e belongs to the whole load, so its row is found by the load's protocol and not by
    // one carried in the document.
    const int protocolo = Q_Romaneio.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger();
    // The items all go to the same row; with two on the page, the values of the second remain.
    for (std::size_t i = 0; i < Documentos(pagina); ++i)
        GravaMDFe(pagina->Item("Itens", i), protocolo);
}

void TF_MultiCTe::GravaMDFe(const Contract& mdfe, int protocolo)
{
    // As with the CT-e, date, situation and PDF are converted before the update, so a bad entry
    // changes nothing.
    const DateTime emissao = U_MultiCTe::DataEmissao(mdfe.GetString("DataEmissao"));
    const std::string situacao = U_MultiCTe::SituacaoMDFe(mdfe.GetEnum("StatusMDFe"));
    const std::string pdf = Decodifica(mdfe.GetString("PDF"), "MDFe");
    Query grava("Q_GravaMDFe", "Data_Base");
    grava.SQL().Add("UPDATE TALVO_VEN.ROMANEIO_MULTICTE SET MDFE_NUMERO = :MDFE_NUMERO, MDFE_SERIE = :MDFE_SERIE,");
    grava.SQL().Add("       MDFE_CHAVE_ACESSO = :MDFE_CHAVE_ACESSO, MDFE_DATA_EMISSAO = :MDFE_DATA_EMISSAO,");
    grava.SQL().Add("       MDFE_SITUACAO = :MDFE_SITUACAO, MDFE_PDF = :MDFE_PDF");
    grava.SQL().Add(" WHERE PROTOCOLO_INTEGRACAO = :PROTOCOLO_INTEGRACAO");
    grava.ParamByName("MDFE_NUMERO").SetAsInteger(mdfe.GetInt("Numero"));
    grava.ParamByName("MDFE_SERIE").SetAsInteger(mdfe.GetInt("Serie"));
    grava.ParamByName("MDFE_CHAVE_ACESSO").SetAsString(mdfe.GetString("Chave"));
    grava.ParamByName("MDFE_DATA_EMISSAO").SetAsDateTime(emissao);
    grava.ParamByName("MDFE_SITUACAO").SetAsString(situacao);
    grava.ParamByName("MDFE_PDF").SetAsBlob(pdf);
    grava.ParamByName("PROTOCOLO_INTEGRACAO").SetAsInteger(protocolo);
    grava.ExecSQL();
}

// The meaning of id follows tipo: 0 takes an ID_ITEM_MULTICTE, other values an
// ID_ROMANEIO_MULTICTE. Returns the path of the written file, or an empty string when no row has
// that id.
std::string TF_MultiCTe::GravaArquivoPDF(double id, int tipo)
{
    GaranteBibliotecasPDF();
    Query documento("Q_DocumentoPDF", "Data_Base");
    // Both queries give their columns the same aliases, PDF and NOME, so the code after them
    // serves either document.
    if (tipo == 0) {
        documento.SQL().Add("SELECT CTE_PDF PDF, 'CTe_' || CTE_NUMERO NOME FROM TALVO_VEN.ITEM_MULTICTE");
        documento.SQL().Add(" WHERE ID_ITEM_MULTICTE = :ID");
    } else {
        documento.SQL().Add("SELECT MDFE_PDF PDF, 'MDFe_' || MDFE_NUMERO NOME FROM TALVO_VEN.ROMANEIO_MULTICTE");
        documento.SQL().Add(" WHERE ID_ROMANEIO_MULTICTE = :ID");
    }
    documento.ParamByName("ID").SetAsFloat(id);
    documento.Open();
    if (documento.IsEmpty())
        return {};
    // Gives names such as CTe_123.PDF. The folder is joined without a separator and must bring its
    // own; an older file of the same name is overwritten.
    const std::string caminho =
        U_TALVO::PastaTemporaria() + platform::text::Trim(documento.FieldByName("NOME").AsString()) + ".PDF";
    const std::string bytes = documento.FieldByName("PDF").AsString();
    std::ofstream arquivo(caminho, std::ios::binary | std::ios::trunc);
    if (arquivo)
        arquivo.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // One test covers a file that did not open and a write the stream reported as failed.
    if (!arquivo)
        throw std::runtime_error("Falha ao gravar o arquivo PDF. Não foi possível gravar " + caminho);
    return caminho;
}

// With acao 0 the result is printed, otherwise opened. With tipo 0 it gathers the selected CT-e,
// otherwise the manifest's single MDF-e.
void TF_MultiCTe::ProcessaPDF(int acao, int tipo)
{
    std::vector<std::string> arquivos;
    if (tipo == 0) {
        if (QuantidadeSelecionados() == 0)
            throw std::runtime_error(
                "Não foi selecionado nenhum CTe para está operação. Por favor selecione ao menos um CTe");
        // Follows the view's records, so the merged pages keep its order. SetRecNo moves the
        // dataset to each record, which is what makes the field reads below refer to it.
        for (const auto& registro : viewNotas->Records()) {
            Q_NotasFiscais.SetRecNo(registro.RecNo);
            // A selected note that has no CT-e yet is left out silently; if none has one, the run
            // ends in the "Nenhum arquivo" error.
            if (Q_NotasFiscais.FieldByName("SEL").AsInteger() == 1 &&
                Q_NotasFiscais.FieldByName("CTE_NUMERO").AsInteger() > 0)
                arquivos.push_back(GravaArquivoPDF(Q_NotasFiscais.FieldByName("ID_ITEM_MULTICTE").AsFloat(), 0));
        }
    } else {
        arquivos.push_back(GravaArquivoPDF(Q_Romaneio.FieldByName("ID_ROMANEIO_MULTICTE").AsFloat(), 1));
    }
    // Removes the empty paths GravaArquivoPDF returns for missing rows, so the merge receives real
    // files only.
    std::erase(arquivos, std::string());
    const std::string mesclado = arquivos.empty() ? "" : U_TALVO::JuntaArquivosPDF(arquivos, "Merge.pdf");
    if (mesclado.empty())
        throw std::runtime_error("Nenhum arquivo pdf foi gerado.");
    if (acao == 0)
        U_TALVO::ImprimeArquivo(mesclado);
    else
        U_TALVO::AbreArquivo(mesclado);
}

// Last stop for errors of the four PDF buttons: they become a red line in the progress log. The
// Enabled test also holds when a handler is called from code rather than by a click.
void TF_MultiCTe::ExecutaBotaoPDF(Button* botao, int acao, int tipo, const std::string& erro)
{
    if (!botao->Enabled)
        return;
    try {
        ProcessaPDF(acao, tipo);
    } catch (const std::exception& falha) {
        exibirLog("", clBlack);
        exibirLog(erro + "\r\n" + falha.what() + "\r\n)", clRed);
    }
}

// The four handlers differ in their button, message and two numbers: first 1 to open or 0 to
// print, then 0 for CT-e or 1 for MDF-e.
void TF_MultiCTe::btnVisualizaCTeClick(Component*)
{
    ExecutaBotaoPDF(btnVisualizarCTe, 1, 0, "Erro ao Visualizar CTe. (");
}

void TF_MultiCTe::btnImprimeCTeClick(Component*)
{
    ExecutaBotaoPDF(btnImprimirCTe, 0, 0, "Erro ao Imprimir CTe. (");
}

void TF_MultiCTe::btnVisualizaMDFeClick(Component*)
{
    ExecutaBotaoPDF(btnVisualizarMDFe, 1, 1, "Erro ao Visualizar MDFe. (");
}

void TF_MultiCTe::btnImprimeMDFeClick(Component*)
{
    ExecutaBotaoPDF(btnImprimirMDFe, 0, 1, "Erro ao Imprimir MDFe. (");
}
