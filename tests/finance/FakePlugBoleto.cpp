/*
 * Plays the boleto registration service for the tests: the handlers of one loopback server
 * register slips, consult them and take print requests, and a second server gives out the rendered
 * PDFs. A registration stores the slip under a new id, the consult reads it back by that id, and a
 * print request turns a list of ids into a protocol whose download route is added at that moment.
 * The slips, their order and the scripted replies are shared between the handlers and the test's
 * own calls, so both sides take the mutex for them.
 */
#include "tests/finance/FakePlugBoleto.h"

#include "platform/net/Json.h"

#include <cstdio>

using platform::net::Json;
using platform::net::testing::RecordedRequest;
using platform::net::testing::ScriptedResponse;

namespace finance::testing {

namespace {

ScriptedResponse RespostaJson(int Status, const Json& Corpo)
{
    return {Status, {}, platform::net::ToJsonText(Corpo, true), "application/json"};
}

// Splits at commas and keeps empty pieces: "A,,B" gives A, an empty text and B. An empty list
// gives no ids, which the loop condition has to ask for, since its position 0 would otherwise
// still pass.
std::vector<std::string> Ids(const std::string& Lista)
{
    std::vector<std::string> ids;
    std::size_t inicio = 0;
    while (inicio <= Lista.size() && !Lista.empty()) {
        const std::size_t fim = Lista.find(',', inicio);
        ids.push_back(Lista.substr(inicio, fim == std::string::npos ? std::string::npos : fim - inicio));
        if (fim == std::string::npos)
            break;
        inicio = fim + 1;
    }
    return ids;
}

std::string Escapa(const std::string& Texto)
{
    std::string out;
    for (const char c : Texto) {
        if (c == '(' || c == ')' || c == '\\')
            out += '\\';
        out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    }
    return out;
}

}

// Builds the file by hand as five numbered objects, the cross-reference table and the trailer. The
// content stream is made first because object 5 states its length.
std::string PdfSimples(const std::vector<std::string>& Linhas)
{
    std::string conteudo = "BT /F1 12 Tf 50 780 Td 16 TL\n";
    for (const auto& l : Linhas)
        conteudo += "(" + Escapa(l) + ") Tj T*\n";
    conteudo += "ET\n";
    const std::vector<std::string> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 4 0 R >> >> /Contents 5 0 R >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
        "<< /Length " + std::to_string(conteudo.size()) + " >>\nstream\n" + conteudo + "endstream"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> posicoes;
    for (std::size_t i = 0; i < objetos.size(); ++i) {
        // The table needs the byte offset at which each object starts, so the offset is taken
        // before the object's text is appended.
        posicoes.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // The table counts one entry more than there are objects, 6 for the 5 here, because entry 0 is
    // the head of the free list.
    pdf += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t p : posicoes) {
        char linha[32];
        // An entry is exactly 20 bytes, the space before the line break included; readers find
        // entries by that fixed width.
        std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", p);
        pdf += linha;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

FakePlugBoleto::FakePlugBoleto(std::string CnpjSoftwareHouse, std::string Token, std::string CnpjCedente)
    : cnpjSh_(std::move(CnpjSoftwareHouse)), token_(std::move(Token)), cnpjCedente_(std::move(CnpjCedente))
{
    // The handlers keep a pointer to this object, which can't be copied or moved because of its
    // mutex.
    api_.Route("POST", "/api/v1/boletos/lote", [this](const RecordedRequest& r) { return Inclui(r); });
    api_.Route("GET", "/api/v1/boletos", [this](const RecordedRequest& r) { return Consulta(r); });
    api_.Route("POST", "/api/v1/boletos/impressao/lote", [this](const RecordedRequest& r) { return Imprime(r); });
}

FakePlugBoleto::~FakePlugBoleto() = default;

bool FakePlugBoleto::Autorizado(const RecordedRequest& R) const
{
    return R.Header("cnpj-sh") == cnpjSh_ && R.Header("token-sh") == token_ && R.Header("cnpj-cedente") == cnpjCedente_;
}

void FakePlugBoleto::ProximaInclusao(ScriptedResponse Resposta)
{
    std::lock_guard lock(mutex_);
    inclusoes_.push_back(std::move(Resposta));
}

// An id not registered yet gets an entry here too, without a nosso numero, so a test can set up a
// slip it never sent.
void FakePlugBoleto::Situacao(const std::string& Id, const std::string& Situacao, const std::string& Motivo)
{
    std::lock_guard lock(mutex_);
    boletos_[Id].situacao = Situacao;
    boletos_[Id].motivo = Motivo;
}

std::vector<RecordedRequest> FakePlugBoleto::Requisicoes() const
{
    // The requests of the first server come before all the downloads, so the list doesn't follow
    // time across the two servers.
    auto todas = api_.Requests();
    for (auto& r : impressao_.Requests())
        todas.push_back(r);
    return todas;
}

std::vector<std::string> FakePlugBoleto::Registrados() const
{
    std::lock_guard lock(mutex_);
    return ordem_;
}

ScriptedResponse FakePlugBoleto::Inclui(const RecordedRequest& R)
{
    if (!Autorizado(R))
        return RespostaJson(403, {{"_status", "erro"}, {"_mensagem", "Não autorizado"}});
    std::lock_guard lock(mutex_);
    // A scripted reply is used up by one authorised request and registers nothing; a request with
    // wrong headers leaves the queue as it was.
    if (!inclusoes_.empty()) {
        ScriptedResponse resposta = inclusoes_.front();
        inclusoes_.pop_front();
        return resposta;
    }
    Json corpo;
    try {
        corpo = platform::net::ParseJson(R.body);
    } catch (const platform::net::JsonError&) {
        return RespostaJson(400, {{"_status", "erro"}, {"_mensagem", "JSON inválido"}});
    }
    Json sucesso = Json::array();
    Json falha = Json::array();
    for (const Json& boleto : corpo) {
        const std::string conta = boleto.value("CedenteContaNumero", "");
        if (conta.empty()) {
            falha.push_back({{"_erro", {{"erros", {{"CedenteContaNumero", "Campo obrigatório"}}}}}});
            continue;
        }
        // Ids follow the number of slips registered so far: the first is PB100001, the second
        // PB100002. A refused slip takes no number.
        const std::string id = "PB" + std::to_string(100000 + ordem_.size() + 1);
        boletos_[id].nossoNumero = boleto.value("TituloNossoNumero", "");
        ordem_.push_back(id);
        sucesso.push_back({{"idintegracao", id}, {"situacao", "SALVO"}, {"TituloNossoNumero", boleto.value("TituloNossoNumero", "")}});
    }
    return RespostaJson(200, {{"_status", "sucesso"}, {"_dados", {{"_sucesso", sucesso}, {"_falha", falha}}}});
}

ScriptedResponse FakePlugBoleto::Consulta(const RecordedRequest& R)
{
    if (!Autorizado(R))
        return RespostaJson(403, {{"_status", "erro"}});
    std::lock_guard lock(mutex_);
    Json dados = Json::array();
    // The spelling with a small i asks for one slip and gets its motive; the prefix is 13
    // characters long. The spelling with a capital I, below, takes a comma list and gets
    // situations. Unknown ids are left out of either answer.
    if (R.query.rfind("idIntegracao=", 0) == 0) {
        const auto b = boletos_.find(R.query.substr(13));
        if (b != boletos_.end())
            dados.push_back({{"idintegracao", b->first}, {"motivo", b->second.motivo}});
        return RespostaJson(200, {{"_status", "sucesso"}, {"_dados", dados}});
    }
    const auto campo = R.QueryField("IdIntegracao");
    for (const auto& id : Ids(campo.value_or("")))
        if (const auto b = boletos_.find(id); b != boletos_.end())
            dados.push_back({{"idintegracao", id}, {"situacao", b->second.situacao}, {"TituloNossoNumero", b->second.nossoNumero}});
    return RespostaJson(200, {{"_status", "sucesso"}, {"_dados", dados}});
}

ScriptedResponse FakePlugBoleto::Imprime(const RecordedRequest& R)
{
    if (!Autorizado(R))
        return RespostaJson(403, {{"_status", "erro"}});
    Json corpo;
    try {
        corpo = platform::net::ParseJson(R.body);
    } catch (const platform::net::JsonError&) {
        return RespostaJson(400, {{"_status", "erro"}});
    }
    std::lock_guard lock(mutex_);
    std::vector<std::string> linhas = {"Boletos - impressao tipo " + std::to_string(corpo.value("TipoImpressao", 0))};
    for (const Json& id : corpo.value("Boletos", Json::array())) {
        const std::string texto = id.is_string() ? id.get<std::string>() : id.dump();
        const auto b = boletos_.find(texto);
        // One failed slip refuses the whole request, before a protocol number is spent. The motive
        // isn't in this answer; the consult by idIntegracao gives it.
        if (b != boletos_.end() && b->second.situacao == "FALHA")
            return RespostaJson(200, {{"_status", "erro"}, {"_dados", {{"situacao", "FALHA"}}}});
        linhas.push_back("Boleto " + texto + " - nosso numero " + (b != boletos_.end() ? b->second.nossoNumero : ""));
    }
    const std::string protocolo = "PRT" + std::to_string(++protocolos_);
    const std::string pdf = conteudo_.empty() ? PdfSimples(linhas) : conteudo_;
    // The count moves into this protocol's own counter and the member goes back to 0, so the next
    // protocol is ready at once. With 2 pending, the download answers 202 twice and then the PDF.
    // The counter is shared because the handler's captured values are constant.
    auto pendentes = std::make_shared<int>(pendentes_);
    pendentes_ = 0;
    impressao_.Route("GET", "/api/v1/boletos/impressao/lote/" + protocolo,
                     [pdf, pendentes](const RecordedRequest&) -> ScriptedResponse {
                         if (*pendentes > 0) {
                             --*pendentes;
                             return {202, {}, "{\"_status\":\"processando\"}", "application/json"};
                         }
                         return {200, {}, pdf, "application/pdf"};
                     });
    return RespostaJson(200, {{"_status", "sucesso"}, {"_dados", {{"protocolo", protocolo}}}});
}

}
