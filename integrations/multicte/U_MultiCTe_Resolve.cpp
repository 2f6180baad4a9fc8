// "Resolve": each note on the platform but not yet linked has its NF-e XML uploaded and linked to
// its order, then the load's CT-e and MDF-e are read back; an open cancellation is only consulted.

#include "integrations/multicte/U_MultiCTe.h"

#include "integrations/WSNFe.h"
#include "platform/os/TextFile.h"
#include "platform/text/NumberFormat.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Query;
using platform::net::soap::Contract;

namespace U_MultiCTe {

// Gives two bytes per character, low byte first, with no byte order mark. é arrives as C3 A9,
// becomes 0xE9 and leaves as E9 00; € arrives as E2 82 AC, becomes 0x20AC and leaves as AC 20.
// Empty text gives an empty result.
std::string TextoParaStreamBody(const std::string& texto)
{
    // The text as the workstation's code page holds it: every character within one UTF-16 unit.
    const std::string ansi = platform::os::Windows1252ToUtf8(platform::os::Utf8ToWindows1252(texto));
    std::string bytes;
    for (std::size_t i = 0; i < ansi.size();) {
        const auto c = static_cast<unsigned char>(ansi[i]);
        // The lead byte tells the length. Three is the most that can occur, since Windows-1252
        // characters need no four-byte sequences, and the loop below relies on the converter
        // returning complete sequences.
        const std::size_t tamanho = c < 0x80 ? 1 : c < 0xE0 ? 2 : 3;
        unsigned unidade = tamanho == 1 ? c : tamanho == 2 ? c & 0x1F : c & 0x0F;
        for (std::size_t k = 1; k < tamanho; ++k)
            unidade = (unidade << 6) | (static_cast<unsigned char>(ansi[i + k]) & 0x3F);
        i += tamanho;
        bytes += static_cast<char>(unidade & 0xFF);
        bytes += static_cast<char>(unidade >> 8);
    }
    return bytes;
}

}

void TF_MultiCTe::btnResolveNFeClick(Component*)
{
    if (!btnResolveNFe->Enabled)
        return;
    // Held until the handler returns, so it spans the import and the refresh as well as the
    // sending.
    const OperacaoEmCurso emCurso(*this);
    try {
        ResolveCarga();
    } catch (const std::exception& erro) {
        // The error ends here, so CT-e already authorised can still be imported although a note
        // could not be sent.
        exibirLog("", clBlack);
        exibirLog(std::string("Erro ao resolver a Carga. (\r\n") + erro.what() + "\r\n)", clRed);
    }
    // Runs after the import whether it returns or throws; in the second case the error passes on
    // only once both calls are done.
    const auto atualiza = [this] {
        AtualizaSituacaoCarga(Q_Romaneio.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger());
        B_LocalizaClick(this);
    };
    try {
        ImportaNotasEntrada();
    } catch (...) {
        atualiza();
        throw;
    }
    atualiza();
}

void TF_MultiCTe::ResolveCarga()
{
    if (Q_Romaneio.FieldByName("SITUACAO_CANCELAMENTO").AsString() == "E") {
        ConsultaCancelamentoCarga(Q_Romaneio.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger());
        return;
    }
    ReabreNotas();
    // No note is caught on its own: an exception from one upload or link leaves the later notes
    // unsent, skips the CT-e and MDF-e queries and is shown by btnResolveNFeClick.
    for (Q_NotasFiscais.First(); !Q_NotasFiscais.Eof(); Q_NotasFiscais.Next()) {
        if (!NotaEnviavel() || Q_NotasFiscais.FieldByName("INTEGRADO").AsInteger() != 0)
            continue;
        const platform::text::Variant pedido = Q_NotasFiscais.FieldValue("SEQUENCIAL_PEDIDO");
        // The token goes directly to IntegraNotasFiscais, so linking does not depend on TOKEN_NF
        // having been stored.
        const Contract token = EnviaXMLNFe(pedido, Q_NotasFiscais.FieldValue("ID_NOTA_FISCAL"));
        Contract protocolos(WSNFe::Protocolos4);
        protocolos.SetInt("protocoloIntegracaoCarga", Q_NotasFiscais.FieldByName("PROTOCOLO_INTEGRACAO_CARGA").AsInteger());
        protocolos.SetInt("protocoloIntegracaoPedido", Q_NotasFiscais.FieldByName("PROTOCOLO_INTEGRACAO").AsInteger());
        IntegraNotasFiscais(protocolos, token, pedido);
    }
    BuscaCTesPorCarga();
    BuscaMDFesPorCarga();
}

// Both texts are emptied whenever a port is made, so nothing of the previous call is left in them;
// the senders below therefore ask for a new port for each call.
std::shared_ptr<WSNFe::INFe> TF_MultiCTe::PortaNFe()
{
    FXMLRequest.clear();
    FXMLResponse.clear();
    return WSNFe::GetINFe(false, EnderecoServico(1), CriaHTTPRIO());
}

void TF_MultiCTe::ReabreItemMultiCTe(const platform::text::Variant& pedido)
{
    // The load and the order together select the item; the query is closed first so that Open runs
    // it with the new values.
    Q_ItemMultiCTe.Close();
    Q_ItemMultiCTe.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(FSequencialRomaneio);
    Q_ItemMultiCTe.ParamByName("SEQUENCIAL_PEDIDO").SetValue(pedido);
    Q_ItemMultiCTe.Open();
}

Contract TF_MultiCTe::EnviaXMLNFe(const platform::text::Variant& pedido, const platform::text::Variant& idNota)
{
    Query nota("Q_ArquivoNFe", "Data_Base");
    nota.SQL().Add("SELECT ARQUIVO_NFE, NUMERO_DOCUMENTO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID_NOTA_FISCAL");
    nota.ParamByName("ID_NOTA_FISCAL").SetValue(idNota);
    nota.Open();
    const std::string numero = nota.FieldByName("NUMERO_DOCUMENTO").AsString();
    const std::string xml = nota.FieldByName("ARQUIVO_NFE").AsString();
    if (xml.empty())
        throw std::runtime_error("Não encontrado o Arquivo XML para a NFe: " + numero);
    const auto retorno = PortaNFe()->EnviarArquivoXMLNFe(U_MultiCTe::TextoParaStreamBody(xml));
    if (!retorno)
        throw std::runtime_error("O EnviarArquivoXMLNFe não trouxe resposta.");
    Contract token(WSNFe::TokenNF2);
    token.SetString("Token", retorno->GetString("Objeto"));
    token.SetEnum("TipoNotaFiscalIntegrada", "Faturamento");
    // Code 500 still yields a token to link, but leaves before JulgaRetorno, the success line and
    // the storing of TOKEN_NF.
    if (retorno->GetInt("CodigoMensagem") == 500)
        return token;
    const std::string identificador = "EnviarArquivoXMLNFe: Romaneio(" + U_MultiCTe::Digitos(FSequencialRomaneio) +
                                      ") Nota Fiscal(" + numero + ")";
    JulgaRetorno("EnviarArquivoXMLNFe", *retorno, U_MultiCTe::Digitos(idNota.AsFloat()), identificador, identificador);
    exibirLog("Envio do XML da NFe: " + numero + " realizado com sucesso!", clGreen);
    ReabreItemMultiCTe(pedido);
    // An order without an item row has nowhere to keep the token, yet the caller still receives
    // it.
    if (!Q_ItemMultiCTe.IsEmpty()) {
        Q_ItemMultiCTe.Edit();
        Q_ItemMultiCTe.FieldByName("TOKEN_NF").SetAsString(token.GetString("Token"));
        Q_ItemMultiCTe.Post();
    }
    return token;
}

void TF_MultiCTe::IntegraNotasFiscais(const Contract& protocolos, const Contract& token,
                                      const platform::text::Variant& pedido)
{
    const std::vector<Contract> tokens{token};
    const auto retorno = PortaNFe()->IntegrarNotasFiscais(&protocolos, &tokens);
    if (!retorno)
        throw std::runtime_error("O IntegrarNotasFiscais não trouxe resposta.");
    const std::string identificador =
        "IntegrarNotasFiscais: Romaneio(" + U_MultiCTe::Digitos(FSequencialRomaneio) + ") Pedido(" +
        U_MultiCTe::Digitos(pedido.AsFloat()) + ") Protocolo Integracao (" +
        platform::text::IntToStr(protocolos.GetInt("protocoloIntegracaoPedido")) + ")";
    JulgaRetorno("IntegrarNotasFiscais", *retorno, U_MultiCTe::Digitos(pedido.AsFloat()), identificador, identificador);
    exibirLog("Token NFe integrado com sucesso!", clGreen);
    ReabreItemMultiCTe(pedido);
    Q_ItemMultiCTe.Edit();
    // Written only after JulgaRetorno has returned. ResolveCarga passes over notes whose INTEGRADO
    // is not 0.
    Q_ItemMultiCTe.FieldByName("INTEGRADO").SetAsInteger(1);
    Q_ItemMultiCTe.Post();
}
