/*
 * Registers receivable titles as slips at an HTTP boleto service, asks for their PDFs and keeps
 * these in the database or in a file. Registration must come first: it stores the service's id in
 * the title, and both print routes pick up their slips by that id. A print goes through three
 * requests: the slip's situation, the print order, which answers with a protocol, and the
 * download, repeated until the PDF is ready. During registration, refusals by the service are
 * gathered and shown at the end or in a dialog, while malformed answers raise exceptions that end
 * the run.
 */
#include "finance/U_PlugBoleto.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Arquivos.h"
#include "finance/FMXUtils.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "finance/U_MapeamentoDadosPlugBoleto.h"
#include "platform/db/Errors.h"
#include "platform/os/Files.h"
#include "platform/os/Settings.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

using namespace platform::ui;
using platform::db::Query;
using platform::net::HttpResponse;
using platform::net::Json;
using platform::text::Variant;

namespace U_PlugBoleto {

// The waiting between downloads goes through this variable, so it can be replaced by another
// function. The download loop adds up the intervals it asked for instead of reading a clock, so it
// still ends when the replacement returns at once.
std::function<void(std::chrono::milliseconds)> Pausa = [](std::chrono::milliseconds Tempo) {
    std::this_thread::sleep_for(Tempo);
};

namespace {

constexpr std::chrono::milliseconds kIntervaloDownload{250};

std::string UrlBoletos(const ConfiguracaoPlugBoleto& C) { return C.UrlApiPlugBoleto + "/api/v1/boletos"; }
std::string UrlBoletosLote(const ConfiguracaoPlugBoleto& C) { return C.UrlApiPlugBoleto + "/api/v1/boletos/lote"; }
std::string UrlImpressaoLote(const ConfiguracaoPlugBoleto& C)
{
    return C.UrlApiPlugBoleto + "/api/v1/boletos/impressao/lote";
}
// Downloads use their own base address, unlike the other requests. The final slash is needed
// because the protocol is appended directly.
std::string UrlDownloadImpressao(const ConfiguracaoPlugBoleto& C)
{
    return C.UrlImpressaoPlugBoleto + "/api/v1/boletos/impressao/lote/";
}

// An absent column and a null value both give an empty text, so the title query may leave out
// optional columns.
std::string Texto(const platform::db::Dataset& D, const char* Coluna)
{
    const auto* campo = D.FindField(Coluna);
    return campo && !campo->IsNull() ? campo->AsString() : std::string();
}

// The answer's text with its escapes turned back, as a JSON object; a malformed answer is refused.
Json Resposta(const HttpResponse& R, const std::string& Operacao)
{
    // The error for an answer that is not an object is thrown inside the try on purpose: the catch
    // below gives it the same wording, with the operation's name, as a parsing error.
    try {
        Json j = platform::net::ParseJson(TFMXUtils::ReplaceHexToString(R.body));
        if (!j.is_object())
            throw platform::net::JsonError("não é um objeto");
        return j;
    } catch (const platform::net::JsonError& e) {
        throw std::runtime_error("Resposta inválida do serviço de boletos (" + Operacao + "): " + e.what());
    }
}

// The reference points into the answer passed in, so the caller must keep that object alive while
// it uses the data.
const Json& Dados(const Json& Resposta, const std::string& Operacao)
{
    const auto dados = Resposta.find("_dados");
    if (dados == Resposta.end())
        throw std::runtime_error("Resposta do serviço de boletos sem _dados (" + Operacao + ").");
    return *dados;
}

std::string CampoTexto(const Json& Objeto, const char* Chave, const std::string& Operacao)
{
    if (!Objeto.is_object() || !Objeto.contains(Chave))
        throw std::runtime_error("Resposta do serviço de boletos sem " + std::string(Chave) + " (" + Operacao + ").");
    return platform::net::JsonScalarText(Objeto.at(Chave));
}

// A lookup of the observation's placeholders; a database error leaves the text as it was.
std::string Consulta(const std::vector<std::string>& Sql, double Titulo, bool& Falhou)
{
    try {
        const Variant v = U_TALVO::PrimeiroValor(Sql, {{"TITULO", Variant(Titulo)}});
        return v.IsNull() ? std::string() : v.AsString();
    } catch (const std::exception&) {
        // The flag is raised but never lowered here, so one variable can collect the outcome of
        // several lookups in a row.
        Falhou = true;
        return {};
    }
}

std::string Substitui(std::string Texto, const std::string& De, const std::string& Para)
{
    return platform::text::StringReplace(Texto, De, Para, platform::text::rfReplaceAll);
}

// Builds the slip's message text by filling the placeholders of the stored observation for the
// title on the current row. The observation query is closed and reopened so that it is run again
// for each title.
std::string ObservacaoTitulo(Query& Titulos, Query& Observacao)
{
    Observacao.Close();
    Observacao.Open();
    std::string texto = Texto(Observacao, "OBSERVACAO_BOLETO");
    const double titulo = Titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
    bool falhou = false;
    // MAX reduces several linked invoices to one number. With no linked invoice it gives null,
    // which becomes an empty text and simply removes the placeholder.
    const std::string nota = Consulta({"SELECT MAX(N.NOTA_SAIDA) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
                                       "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA",
                                       " WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"},
                                      titulo, falhou);
    const std::string pedido = Consulta({"SELECT MAX(P.NUMERO_PEDIDO) FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
                                         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = R.SEQUENCIAL_PEDIDO",
                                         " WHERE R.SEQUENCIAL_TITULO_RECEBER = :TITULO"},
                                        titulo, falhou);
    const std::string cliente = Consulta(
        {"SELECT CODIGO_CLIENTE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"}, titulo, falhou);
    const std::string agente = Consulta(
        {"SELECT CODIGO_REPRESENTANTE FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"}, titulo,
        falhou);
    // The four lookups stand or fall together: if one of them fails, all four placeholders stay in
    // the text as written. The replacements further down do not depend on them and are made in
    // either case.
    if (!falhou) {
        texto = Substitui(texto, "<numero nota>", nota);
        texto = Substitui(texto, "<numero pedido>", pedido);
        texto = Substitui(texto, "<codigo cliente>", cliente);
        texto = Substitui(texto, "<codigo agente>", agente);
    }
    const double abatimento = Titulos.FindField("DESCONTO_ABATIMENTO") ? Titulos.FieldByName("DESCONTO_ABATIMENTO").AsFloat() : 0;
    // Without a rebate above 0 the whole sentence disappears, not just the amount. The penalty
    // below works differently: it is a bare number and is written even when it is 0.
    texto = Substitui(texto, "<valor abatimento>",
                      abatimento > 0 ? " Conceder Abatimento de R$" + platform::text::FormatFloat(",0.00", abatimento) +
                                           " sobre o Valor do Título"
                                     : "");
    const double multa = Titulos.FindField("VALOR_MULTA") ? Titulos.FieldByName("VALOR_MULTA").AsFloat() : 0;
    texto = Substitui(texto, "<valor_multa>", platform::text::FormatFloat("####0.00", multa));
    const std::string dias = Texto(Titulos, "DIAS_PROTESTO");
    // A number of days that is empty or not numeric counts as 0 and removes the placeholder. With
    // "5" the text becomes "Sujeito a Protesto após 5 dias do Vencimento".
    texto = Substitui(texto, "<dias protesto>",
                      platform::text::StrToFloatDef(dias, 0) > 0
                          ? "Sujeito a Protesto após " + dias + " dias do Vencimento"
                          : "");
    return texto;
}

// Carries what registration needs from a title's row, so that sending does not depend on where the
// query's cursor stands. The title, account and bank number stay outside the JSON because they
// serve the database update and the messages.
struct BoletoRegistro {
    Json objeto;
    double titulo = 0;
    double conta = 0;
    std::string nossoNumero;
};

std::vector<BoletoRegistro> MontaBoletos(Query& Titulos, Query& Observacao)
{
    std::vector<BoletoRegistro> boletos;
    std::set<double> vistos;
    for (Titulos.First(); !Titulos.Eof(); Titulos.Next()) {
        const double titulo = Titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        // The query may return a title on several rows; the first one wins. Rows for titles 10, 11
        // and 10 give two slips, which keeps a title from being registered twice in one run.
        if (!vistos.insert(titulo).second)
            continue;
        BoletoRegistro b;
        b.titulo = titulo;
        b.conta = Titulos.FieldByName("SEQ_CONTA_CORRENTE_DEFAULT").AsFloat();
        b.nossoNumero = Texto(Titulos, "NUMERO_TITULO_BANCO");
        b.objeto = UDeDadosParaJSON::LinhaParaJSON(Titulos, U_MapeamentoDadosPlugBoleto::MapeamentoDadosBoleto());
        const std::vector<std::string> linhas = LinhasMensagem(ObservacaoTitulo(Titulos, Observacao));
        // Message keys are numbered by the line's position, and empty lines leave a gap. The lines
        // "A", "" and "C" are sent as TituloMensagem01 and TituloMensagem03.
        for (std::size_t i = 0; i < linhas.size(); ++i)
            if (!linhas[i].empty())
                b.objeto[platform::text::FormatFloat("\"TituloMensagem\"00", static_cast<double>(i + 1))] = linhas[i];
        boletos.push_back(std::move(b));
    }
    return boletos;
}

std::string TipoRemessa(double Conta)
{
    const Variant tipo = U_TALVO::PrimeiroValor(
        {"SELECT TIPO_REMESSA FROM TALVO_FIN.CONTA_CORRENTE WHERE SEQUENCIAL_CONTA_CORRENTE = :CONTA"},
        {{"CONTA", Variant(Conta)}});
    return tipo.IsNull() ? std::string() : tipo.AsString();
}

// Saves the id by which the print routes later find the slip. The remittance type is stored with
// it, so the title keeps the account's type as it was at registration.
void GravarIntegracaoTitulo(double Titulo, const std::string& Id, const std::string& Tipo)
{
    Query q(nullptr, "Q_GravaIntegracao", "Data_Base");
    q.SQL().AddStrings({"UPDATE TALVO_FIN.TITULO_RECEBER SET ID_INTEGRACAO_PLUGBOLETO = :ID, TIPO_REMESSA = :TIPO",
                        " WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"});
    q.ParamByName("ID").SetAsString(Id);
    q.ParamByName("TIPO").SetAsString(Tipo);
    q.ParamByName("TITULO").SetAsFloat(Titulo);
    q.ExecSQL();
}

// The "erros" of the first failure as text, without braces.
std::string TextoFalha(const Json& Dados)
{
    // Each level is tested before it is indexed, and the chain stops at the first one missing, so
    // an answer of another shape ends as "sem descrição do erro". Looking at the first failure is
    // enough because each request carries one slip.
    const Json* erros = nullptr;
    if (Dados.contains("_falha") && Dados["_falha"].is_array() && !Dados["_falha"].empty() &&
        Dados["_falha"][0].contains("_erro") && Dados["_falha"][0]["_erro"].contains("erros"))
        erros = &Dados["_falha"][0]["_erro"]["erros"];
    std::string texto = erros ? TFMXUtils::ReplaceHexToString(platform::net::ToJsonText(*erros)) : "sem descrição do erro";
    std::erase(texto, '{');
    std::erase(texto, '}');
    return texto;
}

// Gathers the outcome of a registration run. A null log means there is no message window: some
// refusals then show their own dialog at once instead of being added to the errors. Successes are
// collected either way but are displayed in a log alone.
struct Mensagens {
    RichEdit* log = nullptr;
    std::vector<std::string> erros;
    std::vector<std::string> sucessos;

    void Erro(const std::string& Texto)
    {
        erros.push_back(Texto);
    }
};

void RegistrarMensagemLog(RichEdit& Log, const std::vector<std::string>& Linhas, TColor Cor)
{
    for (const auto& linha : Linhas)
        Log.AddLine(linha, Cor, Cor != clBlack);
    if (Log.CanFocus())
        Log.SetFocus();
}

// The warning dialog at the end appears with or without a log. Without one, the service's own
// answer is shown first, and nothing is added to the errors, so the closing dialog of the run does
// not repeat this refusal.
void Recusado400(Mensagens& M, const std::string& NossoNumero, const std::string& Corpo)
{
    if (M.log)
        M.Erro("Boleto com o título nosso número " + NossoNumero + " não foi incluído. " +
               "Verifique os campos Cedente Conta Número, Cedente Código Banco e/ou Cedente Convenio Número. Campos "
               "Obrigatórios. ");
    else
        ShowMessage(TFMXUtils::ReplaceHexToString(Corpo));
    MessageDlg(" Boleto " + NossoNumero + " não Gerado, Verifique os campos Cedente Conta Número, " +
                   "Cedente Código Banco e/ou Cedente Convenio Número. Campos Obrigatórios.",
               MsgDlgType::Warning, mbOK);
}

// Reports in one place: the log's error list when there is a log, otherwise a dialog shown at
// once.
void Recusado403(Mensagens& M, const std::string& NossoNumero)
{
    if (M.log)
        M.Erro("Boleto com título nosso número " + NossoNumero + " não foi incluído. " +
               "Número do Banco, Conta e/ou Dígito Verificador Inválidos. ");
    else
        MessageDlg(" Boleto " + NossoNumero + " não Gerado, Número do Banco, Conta e/ou Dígito Verificador Inválidos. ",
                   MsgDlgType::Warning, mbOK);
}

// Sends one slip and records its outcome. HTTP refusals and failures reported by the service
// return normally, so the next title is still tried; an exception from here ends the run, though
// titles already accepted have had their update executed.
void RegistraBoleto(ClientePlugBoleto& Cliente, const ConfiguracaoPlugBoleto& C, const BoletoRegistro& B, Mensagens& M)
{
    // The batch address expects a list, so the single object is wrapped in brackets. Sending one
    // slip at a time ties the status and the answer to exactly one title.
    const HttpResponse r =
        Cliente.Post(UrlBoletosLote(C), TFMXUtils::ReplaceHexToString("[" + platform::net::ToJsonText(B.objeto) + "]"));
    if (r.status == 400)
        return Recusado400(M, B.nossoNumero, r.body);
    if (r.status == 403)
        return Recusado403(M, B.nossoNumero);
    if (r.status >= 200 && r.status < 300 && r.status != 200)
        return;
    if (r.status != 200) {
        // an error status is reported for its title, which the run leaves unregistered
        M.Erro("Boleto com título nosso número " + B.nossoNumero + " não foi incluído. O serviço de boletos respondeu HTTP " +
               std::to_string(r.status) + ".");
        return;
    }
    const Json resposta = Resposta(r, "inclusão");
    const Json& dados = Dados(resposta, "inclusão");
    const bool sucesso = dados.contains("_sucesso") && dados["_sucesso"].is_array() && !dados["_sucesso"].empty();
    if (!sucesso) {
        M.Erro("Ocorreu um erro:" + TextoFalha(dados));
        return;
    }
    const std::string id = CampoTexto(dados["_sucesso"][0], "idintegracao", "inclusão");
    // an empty id is refused: the title would count as included without being registered
    if (platform::text::Trim(id).empty())
        throw std::runtime_error("Resposta do serviço de boletos sem idintegracao (inclusão).");
    // The title is updated after the service has accepted the slip and returned a usable id, so a
    // refused title does not receive an id.
    GravarIntegracaoTitulo(B.titulo, id, TipoRemessa(B.conta));
    M.sucessos.push_back("Boleto com título nosso número " + B.nossoNumero + " foi incluído.");
}

// A rendered PDF, tried again while the service has not finished it, for at most Espera.
std::string BaixaPdf(ClientePlugBoleto& Cliente, const ConfiguracaoPlugBoleto& C, const std::string& Protocolo,
                     std::chrono::milliseconds Espera)
{
    // Counts the pauses, not the time spent in requests. With a limit of 1000 ms and pauses of 250
    // ms there are at most four pauses and five requests, because the limit is tested after each
    // download attempt.
    std::chrono::milliseconds esperado{0};
    for (;;) {
        const HttpResponse r = Cliente.Get(UrlDownloadImpressao(C) + Protocolo);
        if (r.status == 200) {
            // Success is not taken on the status alone: the body must begin with the PDF
            // signature, so an error page sent with status 200 is not stored as a slip.
            if (r.body.rfind("%PDF", 0) != 0)
                throw std::runtime_error("O serviço de boletos não devolveu um PDF para o protocolo " + Protocolo + ".");
            return r.body;
        }
        // Statuses 202 and 404 count as "not ready yet" while there is time left. Other statuses,
        // and these two once the time is up, go through the status check so that a real HTTP error
        // is raised with its code.
        if ((r.status != 202 && r.status != 404) || esperado >= Espera)
            platform::net::CheckStatus(r, "GET");
        // Reached at the limit when the status check let the last answer pass; without this the
        // loop would go on.
        if (esperado >= Espera)
            throw std::runtime_error("O PDF do protocolo " + Protocolo + " não ficou pronto no serviço de boletos.");
        Pausa(kIntervaloDownload);
        esperado += kIntervaloDownload;
    }
}

// The status is checked before the body is read, so an HTTP refusal is reported as such and not as
// a malformed answer.
std::string Protocolo(const HttpResponse& R)
{
    platform::net::CheckStatus(R, "POST");
    const Json resposta = Resposta(R, "impressão");
    return CampoTexto(Dados(resposta, "impressão"), "protocolo", "impressão");
}

// Ids holds one id or several separated by commas. The parsed answer is placed in the caller's
// Resposta_ because the returned reference points into it; a local object would be gone on return.
const Json& Consulta(ClientePlugBoleto& Cliente, const ConfiguracaoPlugBoleto& C, const std::string& Ids, Json& Resposta_)
{
    const HttpResponse r = Cliente.Get(UrlBoletos(C) + "?IdIntegracao=" + Ids);
    platform::net::CheckStatus(r, "GET");
    Resposta_ = Resposta(r, "consulta");
    return Dados(Resposta_, "consulta");
}

// Asks the service again for the slip's motive, shows it, and leaves through Abort. It does not
// return, so the titles after this one in the caller's loop are not handled.
[[noreturn]] void ParaComMotivo(ClientePlugBoleto& Cliente, const ConfiguracaoPlugBoleto& C, const std::string& Id)
{
    const HttpResponse motivo = Cliente.Get(UrlBoletos(C) + "?idIntegracao=" + Id);
    platform::net::CheckStatus(motivo, "GET");
    const Json m = Resposta(motivo, "motivo");
    const Json& d = Dados(m, "motivo");
    MessageDlg("Atenção! Boleto em situação de Falha, por favor, verifique os dados do título.", MsgDlgType::Warning,
               mbOK);
    MessageDlg(d.is_array() && !d.empty() ? CampoTexto(d[0], "motivo", "motivo") : "", MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

bool BoletoNaoArmazenado(double Titulo)
{
    return U_TALVO::PrimeiroValor(
               {"SELECT COUNT(*) FROM TALVO_FIN.TITULO_RECEBER_BOLETO WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"},
               {{"TITULO", Variant(Titulo)}})
               .AsFloat() == 0;
}

// Adds a new row on each call and does not replace an earlier PDF of the title. Origin FINANCEIRO
// is stored as "M" and GESTAO_VENDAS as "A"; with another origin both the origin and the
// justification are stored as null, so a justification passed in is dropped.
void GravarBoletoTitulo(const TDadosBoleto& D, const std::string& Origem, const std::string& Justificativa)
{
    const bool comOrigem = Origem == "FINANCEIRO" || Origem == "GESTAO_VENDAS";
    try {
        Query q(nullptr, "Q_GravaBoletoPlugBoleto", "Data_Base");
        q.SQL().AddStrings({"INSERT INTO TALVO_FIN.TITULO_RECEBER_BOLETO (ID_TITULO_RECEBER_BOLETO, SEQUENCIAL_TITULO_RECEBER,",
                            "       NOME_ARQUIVO, BOLETO_IMPRESSO, USUARIO_CRIACAO, DATA_CRIACAO, ORIGEM, VALOR_BOLETO, JUSTIFICATIVA)",
                            "VALUES (TALVO_FIN.SQ_TITULO_RECEBER_BOLETO.NEXTVAL, :TITULO, :NOME, :BOLETO, USER, SYSDATE,",
                            "       :ORIGEM, :VALOR, :JUSTIFICATIVA)"});
        q.ParamByName("TITULO").SetAsFloat(D.sequencialTitulo);
        q.ParamByName("NOME").SetAsString(D.nomeArquivo);
        q.ParamByName("BOLETO").SetAsBlob(D.arquivoBoleto);
        q.ParamByName("VALOR").SetAsFloat(D.valorBoleto);
        if (comOrigem) {
            q.ParamByName("ORIGEM").SetAsString(Origem == "FINANCEIRO" ? "M" : "A");
            q.ParamByName("JUSTIFICATIVA").SetAsString(Justificativa);
        } else {
            q.ParamByName("ORIGEM").Clear();
            q.ParamByName("JUSTIFICATIVA").Clear();
        }
        q.ExecSQL();
    } catch (const platform::db::DatabaseError& e) {
        // A database error is shown and not passed on, so the caller continues with its next title
        // although this PDF was not stored.
        ShowMessage(e.what());
    }
}

}

// The values are matched by position, so their order here must follow that of the
// ConfiguracaoPlugBoleto fields. A swap between these texts would still compile.
ConfiguracaoPlugBoleto LeConfiguracao()
{
    const auto& s = platform::os::Settings::Current();
    return {s.Require("plugboleto", "url_api"), s.Require("plugboleto", "url_impressao"),
            s.Require("plugboleto", "cnpj_software_house"), s.Require("plugboleto", "token_software_house"),
            s.Require("plugboleto", "cnpj_cedente")};
}

HttpResponse ClientePlugBoleto::Get(const std::string& Url)
{
    auto pedido = platform::net::HttpRequest::Get(Url);
    pedido.headers = cabecalhos;
    return http.Send(pedido);
}

HttpResponse ClientePlugBoleto::Post(const std::string& Url, const std::string& Corpo)
{
    auto pedido = platform::net::HttpRequest::Post(Url, Corpo, "application/json");
    // The identification headers are added to those the request already has. Assigning them, as
    // Get does, would discard any header set when the request was created with its content type.
    pedido.headers.insert(pedido.headers.end(), cabecalhos.begin(), cabecalhos.end());
    return http.Send(pedido);
}

// The three identification headers are put on the client once, and Get and Post attach them to
// each request. The addresses are not kept in the client, so callers read the configuration as
// well.
std::unique_ptr<ClientePlugBoleto> CriarHttpPlugBoleto()
{
    const ConfiguracaoPlugBoleto c = LeConfiguracao();
    auto cliente = std::make_unique<ClientePlugBoleto>();
    cliente->cabecalhos = {{"cnpj-sh", c.CnpjSoftwareHouse}, {"token-sh", c.TokenSoftwareHouse},
                           {"cnpj-cedente", c.CnpjCedente}};
    return cliente;
}

std::vector<std::string> LinhasMensagem(const std::string& Observacao)
{
    // the slip's own cut at each ".", without its instruction lines, in plain letters
    std::vector<std::string> linhas = U_EdocImpressaoBoleto::LinhasInstrucao(Observacao, {});
    for (auto& linha : linhas)
        linha = TFMXUtils::RemoveAcento(linha);
    return linhas;
}

// Gives the slips' JSON alone, as a list and without sending anything; titles repeated in the
// query appear once.
Json MontarJsonBoletos(Query& Titulos, Query& Observacao)
{
    Json lista = Json::array();
    for (auto& b : MontaBoletos(Titulos, Observacao))
        lista.push_back(std::move(b.objeto));
    return lista;
}

// The kind of print is read from the row where Titulos currently stands, so the caller must
// position it first.
Json MontarJsonImpressao(const platform::db::Dataset& Titulos, const std::vector<std::string>& Ids)
{
    Json objeto = UDeDadosParaJSON::LinhaParaJSON(Titulos, U_MapeamentoDadosPlugBoleto::MapeamentoDadosImpressao());
    Json boletos = Json::array();
    for (const auto& id : Ids) {
        // Ids made of digits go as JSON numbers and the rest as text: "12345" is sent as 12345,
        // "A1B2" as "A1B2". The limit of 18 digits keeps stoll in range, as the largest 64-bit
        // value has 19.
        if (!id.empty() && id.size() < 19 && id.find_first_not_of("0123456789") == std::string::npos)
            boletos.push_back(std::stoll(id));
        else
            boletos.push_back(id);
    }
    objeto["Boletos"] = std::move(boletos);
    return objeto;
}

// Works by exclusion, so an unknown or empty situation is allowed to print. Case and outer blanks
// do not matter: " falha " is refused like "FALHA".
bool SituacaoPermiteImpressao(const std::string& Situacao)
{
    const std::string s = platform::text::UpperCase(platform::text::Trim(Situacao));
    return s != "FALHA" && s != "SALVO" && s != "REJEITADO";
}

// The name depends on the day and the id, so PDFs of the same slip produced on one day share a
// name.
std::string NomeArquivoBoleto(const std::string& Id, platform::text::DateTime Hoje)
{
    return "pb_" + platform::text::FormatDateTime("dd-mm-yyyy", Hoje) + "_" + Id + ".pdf";
}

void IncluirBoletosPlugBoleto(Query& Titulos, Query& Observacao, RichEdit* Log)
{
    const ConfiguracaoPlugBoleto c = LeConfiguracao();
    const auto cliente = CriarHttpPlugBoleto();
    Mensagens m;
    m.log = Log;
    // The slips are all built before the first one is sent, so an error while reading the titles
    // or their observations leaves nothing registered.
    for (const BoletoRegistro& b : MontaBoletos(Titulos, Observacao))
        RegistraBoleto(*cliente, c, b, m);
    if (Log) {
        RegistrarMensagemLog(*Log, m.erros, clRed);
        RegistrarMensagemLog(*Log, m.sucessos, clGreen);
    } else if (!m.erros.empty()) {
        std::string texto;
        for (const auto& e : m.erros)
            texto += (texto.empty() ? "" : "\n") + e;
        MessageDlg(texto, MsgDlgType::Error, mbOK);
    }
}

// Handles the titles one by one, each with its own situation query, print order and download.
// Titles without an id, unknown to the service or in a situation that forbids printing are passed
// over without a message.
void SolicitarPdfBoletoPlugBoleto(Query& Titulos, const std::string& Origem, const std::string& Modo,
                                  const std::string& Justificativa)
{
    const ConfiguracaoPlugBoleto c = LeConfiguracao();
    const auto cliente = CriarHttpPlugBoleto();
    for (Titulos.First(); !Titulos.Eof(); Titulos.Next()) {
        if (Titulos.FieldByName("ID_INTEGRACAO_PLUGBOLETO").IsNull())
            continue;
        const std::string id = Titulos.FieldByName("ID_INTEGRACAO_PLUGBOLETO").AsString();
        // Declared here because dados refers into it until the end of the iteration.
        Json resposta;
        const Json& dados = Consulta(*cliente, c, id, resposta);
        if (!dados.is_array())
            throw std::runtime_error("Resposta do serviço de boletos sem a lista _dados (consulta).");
        if (dados.empty())
            continue;
        const std::string situacao = CampoTexto(dados[0], "situacao", "consulta");
        // a slip in failure stops with its motive, as the print request's answer would
        if (platform::text::UpperCase(platform::text::Trim(situacao)) == "FALHA")
            ParaComMotivo(*cliente, c, id);
        if (!SituacaoPermiteImpressao(situacao))
            continue;
        const HttpResponse pedido =
            cliente->Post(UrlImpressaoLote(c), platform::net::ToJsonText(MontarJsonImpressao(Titulos, {id})));
        // Searched in the raw body before the status is checked, so a failure is explained by the
        // slip's motive even when the service also answers with an error status. The search is
        // case-sensitive.
        if (pedido.body.find("FALHA") != std::string::npos)
            ParaComMotivo(*cliente, c, id);
        const std::string pdf = BaixaPdf(*cliente, c, Protocolo(pedido), kEsperaPdfTitulo);
        const double titulo = Titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsFloat();
        // TITULOS_RECEBER stores the PDF each time, so two runs leave two rows for a title. E-DOC
        // stores it if the title has none yet. In other modes the PDF has been fetched by now but
        // is not kept.
        if (Modo != "TITULOS_RECEBER" && !(Modo == "E-DOC" && BoletoNaoArmazenado(titulo)))
            continue;
        TDadosBoleto d;
        d.sequencialTitulo = titulo;
        d.valorBoleto = Titulos.FieldByName("VALOR").AsFloat();
        d.nomeArquivo = NomeArquivoBoleto(id, platform::text::Today());
        d.arquivoBoleto = pdf;
        GravarBoletoTitulo(d, Origem, Justificativa);
    }
}

// Prints the titles as one batch: a single query with all the ids, a single print order and one
// PDF file, which each run replaces.
void ImprimirBoletosPlugBoleto(Query& Titulos, const std::string& Acao, const std::string& Pasta, RichEdit* Log)
{
    const std::string arquivo =
        (Pasta.empty() ? platform::os::ExecutableFolder().string() + "/" : Pasta) + "CORVINELPlugBoleto.pdf";
    // Reopened to read the rows again, so that ids stored by a registration just before are seen.
    Titulos.Close();
    Titulos.Open();
    const ConfiguracaoPlugBoleto c = LeConfiguracao();
    const auto cliente = CriarHttpPlugBoleto();
    std::string ids;
    for (Titulos.First(); !Titulos.Eof(); Titulos.Next())
        if (!Titulos.FieldByName("ID_INTEGRACAO_PLUGBOLETO").IsNull())
            ids += (ids.empty() ? "" : ",") + Titulos.FieldByName("ID_INTEGRACAO_PLUGBOLETO").AsString();
    std::erase(ids, '"');
    // The batch's kind of print is read past the loop, on the last title.
    Titulos.Last();
    try {
        Json resposta;
        const Json& dados = Consulta(*cliente, c, ids, resposta);
        if (Log && dados.is_array() && dados.empty())
            Log->AddLine("Não foi possível solicitar os Boletos", clRed, true);
        std::vector<std::string> aptos;
        // Slips that may not be printed are left out of the batch without stopping it, unlike the
        // title-by-title route, where a failed slip ends the run. The ids are taken from the
        // service's answer, not from the query.
        if (dados.is_array())
            for (const Json& boleto : dados)
                if (SituacaoPermiteImpressao(CampoTexto(boleto, "situacao", "consulta")))
                    aptos.push_back(CampoTexto(boleto, "idintegracao", "consulta"));
        const HttpResponse pedido =
            cliente->Post(UrlImpressaoLote(c), platform::net::ToJsonText(MontarJsonImpressao(Titulos, aptos)));
        const std::string pdf = BaixaPdf(*cliente, c, Protocolo(pedido), kEsperaPdfLote);
        // A missing file is no error here, but one that cannot be deleted throws, so an old PDF is
        // not left to be printed as the new one.
        std::filesystem::remove(arquivo);
        std::ofstream saida(arquivo, std::ios::binary | std::ios::trunc);
        saida.write(pdf.data(), static_cast<std::streamsize>(pdf.size()));
        // Closed before the test because buffered data may fail to reach the disk as late as this;
        // the stream then reports it, and a truncated file is neither printed nor opened.
        saida.close();
        if (!saida)
            throw std::runtime_error("Não foi possível gravar o arquivo " + arquivo);
    } catch (const platform::net::HttpStatusError& e) {
        const long s = e.status();
        // These four statuses become a general warning and end the operation through Abort. Other
        // statuses are passed on unchanged, as are exceptions of other types, which this handler
        // does not catch.
        if (s == 400 || s == 401 || s == 403 || s == 404) {
            MessageDlg("Ocorreu algum Erro ao Solicitar o Processo de Geração de Boletos. ", MsgDlgType::Warning, mbOK);
            platform::db::Abort();
        }
        throw;
    }
    // Another action leaves the file in the folder without printing or opening it.
    if (Acao == "Print")
        U_TALVO::ImprimeArquivo(arquivo);
    else if (Acao == "Open")
        U_TALVO::AbreArquivo(arquivo);
}

}
