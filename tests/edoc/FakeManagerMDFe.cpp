/*
 * Plays the manager's MDF-e operations from memory. The route hands each request to Estado::Trata,
 * which holds the mutex for the whole operation and works on one record per access key. A send
 * builds the signed XML and settles the state from the mode and the key's script; resolve,
 * cancellation and closing then move that state on. Cancellation, closing, driver inclusion and
 * XML requests adopt an unknown key as authorised through Conhecido, while query, resolve and
 * discard do not. The PDF builder at the end supplies plain test pages.
 */
#include "tests/edoc/FakeManagerMDFe.h"

#include "tests/edoc/Danfe.h"
#include "tests/edoc/LeiauteMDFe.h"

#include <cstdio>
#include <ctime>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>

namespace edoc::testing {

namespace {

// Gives dd/mm/yyyy hh:mm:ss in local time. localtime_r fills the local tm, where localtime would
// share one buffer between threads.
std::string Agora()
{
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    char texto[32];
    std::strftime(texto, sizeof texto, "%d/%m/%Y %H:%M:%S", &tm);
    return texto;
}

// A text ending in a line feed yields no extra empty line, but blank lines inside it are kept.
std::vector<std::string> Linhas(const std::string& texto)
{
    std::vector<std::string> linhas;
    std::stringstream in(texto);
    for (std::string l; std::getline(in, l);) {
        if (!l.empty() && l.back() == '\r')
            l.pop_back();
        linhas.push_back(l);
    }
    return linhas;
}

// The value runs to the end of the line, so equals signs inside it survive.
std::string Valor(const std::vector<std::string>& linhas, const std::string& campo)
{
    for (const auto& l : linhas)
        if (l.rfind(campo + "=", 0) == 0)
            return l.substr(campo.size() + 1);
    return {};
}

// An absent parameter and an empty one read alike; the modo operation uses count to tell them
// apart.
std::string Campo(const std::map<std::string, std::string>& p, const std::string& nome)
{
    const auto v = p.find(nome);
    return v == p.end() ? std::string() : v->second;
}


}

// Trata locks mutex_; the other methods run inside it and must not lock again, as std::mutex is
// not recursive.
struct FakeManagerMDFe::Estado {
    // xml is the authorised document, filled by Autoriza; mdfe is the signed one before
    // authorisation. A record adopted by Conhecido has neither, nor any tx2.
    struct Documento {
        std::string situacao, cstat, motivo, protocolo, dtAutorizacao, nmdf, serie, dtCancelamento, nprotcanc,
            dtEncerramento, nprotenc, xml, tx2;
        XmlGerado mdfe;  // the signed MDF-e built from the text
        BlocoTX2 manifesto;
        long long lote = 0;
    };

    // The answer to a request under /ManagerAPIWeb/mdfe/; none for another operation. Base is the
    // fake's own address, for the DAMDFE links.
    std::optional<std::string> Trata(const std::string& caminho, const std::map<std::string, std::string>& parametros,
                                     const std::string& base);
    std::string Linha(const std::string& chave, const Documento& d, const std::string& campos) const;
    std::string Envia(const std::string& lote);
    Documento& Conhecido(const std::string& chave);
    void Autoriza(const std::string& chave, Documento& d);

    std::string d_;
    mutable std::mutex mutex_;
    std::map<std::string, Documento> documentos_;
    std::map<std::string, DesfechoMDFe> envio_, resolve_;
    std::map<std::string, std::string> cancelamento_;
    std::map<std::string, bool> xmlExcecao_;
    std::set<std::string> consultaSemChave_;
    std::vector<std::string> emails_;
    std::string modo_ = "Normal";
    std::string respostaStatus_;
};

// Builds the authorised XML once and stores it, so it can still be fetched after a cancellation or
// closing. Without a signed MDF-e xml stays empty, which later selects the exception or the plain
// page.
void FakeManagerMDFe::Estado::Autoriza(const std::string& chave, Documento& d)
{
    d.situacao = "AUTORIZADA";
    d.cstat = "100";
    d.motivo = "Autorizado o uso do MDF-e";
    d.protocolo = ProtocoloSefaz(chave, '9');
    d.dtAutorizacao = Agora();
    d.xml = d.mdfe.xml.empty() ? std::string() : ProcMDFe(d.mdfe, d.manifesto, {DataHoraRecebimento(), d.protocolo});
}

// A document the manager did not receive from this console (a demo MDF-e issued before) is
// taken as authorised.
FakeManagerMDFe::Estado::Documento& FakeManagerMDFe::Estado::Conhecido(const std::string& chave)
{
    auto d = documentos_.find(chave);
    if (d == documentos_.end()) {
        // The reference returned stays valid while other keys are added, since std::map does not
        // move its elements.
        d = documentos_.emplace(chave, Documento{}).first;
        Autoriza(chave, d->second);
        // In the 44-digit access key the series is the 3 digits from position 22 and the number
        // the 9 digits from position 25. Going through an integer drops the leading zeros: 001
        // gives 1 and 000000123 gives 123. Nine digits fit an int.
        if (chave.size() == 44) {
            d->second.serie = std::to_string(std::stoi(chave.substr(22, 3)));
            d->second.nmdf = std::to_string(std::stoi(chave.substr(25, 9)));
        }
    }
    return d->second;
}

// Gives one column per requested name, in that order; an unknown name leaves an empty column so
// that the later ones keep their place.
std::string FakeManagerMDFe::Estado::Linha(const std::string& chave, const Documento& d, const std::string& campos) const
{
    const std::map<std::string, std::string> valores = {
        {"nprotenvio", d.protocolo}, {"chave", chave},       {"cstat", d.cstat},
        {"motivo", d.motivo},        {"situacao", d.situacao}, {"envemail", "N"},
        {"email", ""},               {"dtcancelamento", d.dtCancelamento}, {"dtautorizacao", d.dtAutorizacao},
        {"nmdf", d.nmdf},            {"serie", d.serie},     {"nprotcanc", d.nprotcanc},
        {"dtencerramento", d.dtEncerramento}, {"nprotenc", d.nprotenc}, {"nlote", std::to_string(d.lote)},
        {"xml", d.xml},
        {"xmlcancdestinatario", d.situacao == "CANCELADA" ? "<![CDATA[<procCancMDFe><chMDFe>" + chave +
                                                                "</chMDFe></procCancMDFe>]]>"
                                                          : ""}};
    std::string linha;
    std::stringstream in(campos);
    bool primeiro = true;
    for (std::string nome; std::getline(in, nome, ',');) {
        // The table's names are in lower case, so dtCancelamento and dtcancelamento find the same
        // value. The cast matters because std::tolower is undefined for a negative char.
        for (char& c : nome)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        const auto v = valores.find(nome);
        linha += (primeiro ? "" : d_) + (v == valores.end() ? std::string() : v->second);
        primeiro = false;
    }
    return linha;
}

// Checks the whole lot before storing any of it: a scripted exception or a refused field in one
// manifest returns with documentos_ unchanged. A text without an incluirenviMDFe line gives an
// empty answer.
std::string FakeManagerMDFe::Estado::Envia(const std::string& lote)
{
    const auto linhas = Linhas(lote);
    std::vector<std::vector<std::string>> documentos;
    for (const auto& l : linhas) {
        if (l == "incluirenviMDFe")
            documentos.emplace_back();
        if (!documentos.empty())
            documentos.back().push_back(l);
    }
    for (const auto& doc : documentos) {
        const std::string id = Valor(doc, "id_3");
        // The id carries a four-character prefix: MDFe followed by 44 digits leaves the key that
        // the scripts are filed under.
        const auto roteiro = envio_.find(id.size() > 4 ? id.substr(4) : id);
        if (roteiro != envio_.end() && roteiro->second == DesfechoMDFe::Excecao)
            return "EXCEPTION" + d_ + "EspdManMDFeException" + d_ + "Falha ao processar o lote";
    }
    // The manager builds and checks every manifest's XML before the lot goes to SEFAZ.
    std::vector<std::pair<BlocoTX2, XmlGerado>> construidos;
    for (const auto& doc : documentos) {
        std::string tx2;
        for (const auto& l : doc)
            tx2 += l + "\r\n";
        BlocoTX2 manifesto = LeTX2(tx2);
        try {
            XmlGerado mdfe = MDFeAssinado(manifesto);
            // Moved only after MDFeAssinado has succeeded, so the handler below can still read the
            // manifest's number.
            construidos.emplace_back(std::move(manifesto), std::move(mdfe));
        } catch (const CampoRecusado& e) {
            return "EXCEPTION" + d_ + "EspdManMDFeException" + d_ + "MDF-e " + manifesto.Valor("nMDF_10") + ": " + e.what();
        }
    }
    std::string resposta;
    for (std::size_t i = 0; i < documentos.size(); ++i) {
        const auto& doc = documentos[i];
        const std::string id = Valor(doc, "id_3");
        const std::string chave = id.size() > 4 ? id.substr(4) : id;
        Documento& d = documentos_[chave];
        // A key sent again starts from a blank record, with no protocol, cancellation or closing
        // left from before.
        d = Documento{};
        // The zero in front makes a missing idLote 0 instead of a throw; 12 becomes 012, still 12.
        d.lote = std::stoll("0" + Valor(doc, "idLote"));
        d.nmdf = Valor(doc, "nMDF_10");
        d.serie = Valor(doc, "serie_9");
        std::string tx2;
        for (const auto& l : doc)
            tx2 += l + "\r\n";
        d.tx2 = tx2;
        d.manifesto = std::move(construidos[i].first);
        d.mdfe = std::move(construidos[i].second);
        // Outside normal mode the key's script is not consulted and no protocol is given; a later
        // resolve can authorise the record.
        if (modo_ != "Normal") {
            d.situacao = "REGISTRADA", d.cstat = "999", d.motivo = "MDFe registrada em contingência";
            resposta += chave + d_ + "999" + d_ + d.motivo + "\r\n";
            continue;
        }
        const auto roteiro = envio_.find(chave);
        switch (roteiro == envio_.end() ? DesfechoMDFe::Autorizado : roteiro->second) {
        case DesfechoMDFe::Rejeitado:
            d.situacao = "REJEITADA", d.cstat = "225", d.motivo = "Rejeição: Falha no Schema XML do MDF-e";
            break;
        case DesfechoMDFe::Pendente:
            d.situacao = "ENVIADA", d.cstat.clear(), d.motivo = "Lote recebido com sucesso";
            break;
        case DesfechoMDFe::Denegado:
            d.situacao = "DENEGADA", d.cstat = "301", d.motivo = "Uso Denegado: Irregularidade fiscal do emitente";
            break;
        default:
            Autoriza(chave, d);
        }
        // One line per manifest: lot 12 authorised with the delimiter | gives 12|KEY|100| and the
        // reason. A pending one leaves the code column empty.
        resposta += std::to_string(d.lote) + d_ + chave + d_ + d.cstat + d_ + d.motivo + "\r\n";
    }
    return resposta;
}

std::optional<std::string> FakeManagerMDFe::Estado::Trata(const std::string& p,
                                                          const std::map<std::string, std::string>& req,
                                                          const std::string& base)
{
    const std::string prefixo = "/ManagerAPIWeb/mdfe/";
    const std::string operacao = p.substr(prefixo.size());
    std::lock_guard lock(mutex_);
    // Both spellings are accepted; ChaveNota wins when it is not empty.
    const std::string chave = Campo(req, "ChaveNota").empty() ? Campo(req, "chaveNota") : Campo(req, "ChaveNota");
    const auto excecao = [this](const std::string& nome, const std::string& texto) {
        return "EXCEPTION" + d_ + nome + d_ + texto;
    };
    if (operacao == "status")
        return respostaStatus_.empty() ? "AMBIENTE=2 - Homologação|\r\nMODOATUAL=" + modo_ +
                                             "|\r\nNORMAL=107 Serviço em Operação|\r\n[Estatística]\r\nEnviadas=0"
                                       : respostaStatus_;
    if (operacao == "modo" && req.count("Modo")) {
        // Only the exact word NORMAL returns to normal sending; any other word means contingency.
        // The answer echoes the word received, not the stored one.
        modo_ = Campo(req, "Modo") == "NORMAL" ? "Normal" : "Contingencia";
        return "OK" + d_ + " Modo alterado para " + Campo(req, "Modo");
    }
    if (operacao == "modo")
        return std::string("NumeroAutomatico=0\r\nModoOperacao=NORMAL");
    if (operacao == "envia")
        return Envia(Campo(req, "arquivo"));
    if (operacao == "consulta") {
        const std::string filtro = Campo(req, "Filtro");
        // The filter may be chave=KEY or the bare key. An unknown key gives an empty answer, not
        // an exception.
        const auto d = documentos_.find(filtro.rfind("chave=", 0) == 0 ? filtro.substr(6) : filtro);
        if (d == documentos_.end())
            return std::string();
        // Applies only when xml is the sole column asked for; a longer list is answered as usual.
        if (Campo(req, "Campos") == "xml" && xmlExcecao_.count(d->first))
            return excecao("EspdManMDFeException", "XML indisponível");
        return Linha(consultaSemChave_.count(d->first) ? std::string() : d->first, d->second, Campo(req, "Campos")) +
               "\r\n";
    }
    if (operacao == "resolve") {
        const auto d = documentos_.find(chave);
        if (d == documentos_.end())
            return excecao("EspdManMDFeHandleNotFoundException", "Documento não encontrado no Manager");
        const auto roteiro = resolve_.find(chave);
        if (roteiro != resolve_.end() && roteiro->second == DesfechoMDFe::Excecao)
            return excecao("EspdManMDFeException", "Falha ao resolver o documento");
        // Rejeitado and Excecao are the outcomes that count here; with the others a pending
        // manifest becomes authorised.
        if (roteiro != resolve_.end() && roteiro->second == DesfechoMDFe::Rejeitado)
            d->second.situacao = "REJEITADA", d->second.cstat = "225", d->second.motivo = "Rejeição: Falha no Schema";
        else
            Autoriza(chave, d->second);
        return "OK" + d_ + d->second.cstat + d_ + d->second.motivo;
    }
    if (operacao == "descarta") {
        const auto d = documentos_.find(chave);
        if (d == documentos_.end())
            return excecao("EspdManMDFeHandleNotFoundException", "Documento não encontrado");
        documentos_.erase(d);
        return std::string("OK");
    }
    if (operacao == "cancela") {
        Documento& d = Conhecido(chave);
        if (d.situacao != "AUTORIZADA")
            return excecao("EspdManMDFeException", "Documento não autorizado");
        const auto roteiro = cancelamento_.find(chave);
        // The script gives the status code. Anything but 135 is a refusal with protocol 0, and the
        // manifest stays authorised so that it can still be cancelled or closed.
        const std::string cstat = roteiro == cancelamento_.end() ? "135" : roteiro->second;
        if (cstat != "135")
            return "0" + d_ + cstat + d_ + "Rejeição: Prazo de Cancelamento Superior ao Previsto na Legislação";
        d.situacao = "CANCELADA", d.cstat = "135", d.motivo = "Evento registrado e vinculado a MDF-e";
        d.nprotcanc = ProtocoloSefaz(chave, '8');
        d.dtCancelamento = Agora();
        return d.nprotcanc + d_ + "135" + d_ + "Cancelamento homologado: " + Campo(req, "Justificativa");
    }
    if (operacao == "encerra") {
        Documento& d = Conhecido(chave);
        // A manifest already cancelled or closed is refused here, so the two events exclude each
        // other.
        if (d.situacao != "AUTORIZADA")
            return excecao("EspdManMDFeException", "Documento não autorizado");
        d.situacao = "ENCERRADA", d.cstat = "135", d.motivo = "Evento de encerramento registrado";
        d.nprotenc = ProtocoloSefaz(chave, '7');
        d.dtEncerramento = Agora();
        return d.nprotenc + d_ + "135" + d_ + d.motivo;
    }
    if (operacao == "inccond") {
        // Called for its effect: an unknown key is adopted, and a later query will find it.
        Conhecido(chave);
        return "OK" + d_ + "135" + d_ + "Inclusão de condutor registrada: " + Campo(req, "NomeCondutor");
    }
    if (operacao == "email") {
        // Joining name and value before splitting finds an address both in a parameter named
        // EmailDestinatario and on a later line of another parameter's text. The prefix with its
        // equals sign is 18 characters long.
        for (const auto& [nome, valor] : req)
            for (const auto& l : Linhas(nome + "=" + valor))
                if (l.rfind("EmailDestinatario=", 0) == 0)
                    emails_.push_back(l.substr(18));
        return std::string("Email enviado");
    }
    if (operacao == "xml") {
        const Documento& d = Conhecido(chave);
        return d.xml.empty() ? excecao("EspdManMDFeException", "XML não encontrado") : d.xml;
    }
    // Returns only the link, even for an unknown key; the PDF is made when the link is fetched.
    if (operacao == "imprime")
        return base + prefixo + "pdf?ChaveNota=" + chave;
    // The DAMDFE of a manifest the manager authorised from its text; of one it only holds as
    // authorised (issued before this run), a page naming it.
    if (operacao == "pdf") {
        // Uses find rather than Conhecido, so a download does not create a record.
        const auto d = documentos_.find(chave);
        return d != documentos_.end() && !d->second.xml.empty() ? DamdfePdf(d->second.xml) : PdfDeTeste("DAMDFE " + chave);
    }
    return std::nullopt;
}

FakeManagerMDFe::FakeManagerMDFe(FakeManagerEDoc& manager, std::string delimitador)
    : estado_(std::make_shared<Estado>())
{
    estado_->d_ = std::move(delimitador);
    // The lambda shares ownership of the state but only refers to manager, which must outlive the
    // requests. The fallback text is built on each request, outside the lock; d_ can be read there
    // because it does not change after construction.
    manager.Rota("/ManagerAPIWeb/mdfe/", [estado = estado_, &manager](const RequisicaoManager& r) {
        // The manager names the DAMDFE's address by its host name.
        return estado->Trata(r.caminho, r.parametros, "http://localhost:" + std::to_string(manager.Porta()))
            .value_or("EXCEPTION" + estado->d_ + "EspdManAPIWebException" + estado->d_ + "Operação desconhecida: " +
                      r.caminho);
    });
    manager.ArquivoSemConta("/ManagerAPIWeb/mdfe/pdf");
}

// Read at the time of the send. Excecao for one key fails the whole lot that contains it.
void FakeManagerMDFe::RoteiroEnvio(const std::string& chave, DesfechoMDFe desfecho)
{
    std::lock_guard lock(estado_->mutex_);
    estado_->envio_[chave] = desfecho;
}

void FakeManagerMDFe::RoteiroResolve(const std::string& chave, DesfechoMDFe desfecho)
{
    std::lock_guard lock(estado_->mutex_);
    estado_->resolve_[chave] = desfecho;
}

void FakeManagerMDFe::RoteiroCancelamento(const std::string& chave, const std::string& cstat)
{
    std::lock_guard lock(estado_->mutex_);
    estado_->cancelamento_[chave] = cstat;
}

void FakeManagerMDFe::RespostaStatus(const std::string& resposta)
{
    std::lock_guard lock(estado_->mutex_);
    estado_->respostaStatus_ = resposta;
}

// Blanks the key column in query answers; the record itself keeps its key and is still found by
// it.
void FakeManagerMDFe::ConsultaSemChave(const std::string& chave)
{
    std::lock_guard lock(estado_->mutex_);
    estado_->consultaSemChave_.insert(chave);
}

void FakeManagerMDFe::XmlComExcecao(const std::string& chave)
{
    std::lock_guard lock(estado_->mutex_);
    estado_->xmlExcecao_[chave] = true;
}

std::string FakeManagerMDFe::Situacao(const std::string& chave) const
{
    std::lock_guard lock(estado_->mutex_);
    const auto d = estado_->documentos_.find(chave);
    return d == estado_->documentos_.end() ? std::string() : d->second.situacao;
}

// The manifest's own lines rejoined with CRLF, without what came before incluirenviMDFe. Empty for
// an adopted key.
std::string FakeManagerMDFe::TX2(const std::string& chave) const
{
    std::lock_guard lock(estado_->mutex_);
    const auto d = estado_->documentos_.find(chave);
    return d == estado_->documentos_.end() ? std::string() : d->second.tx2;
}

std::string FakeManagerMDFe::Modo() const
{
    std::lock_guard lock(estado_->mutex_);
    return estado_->modo_;
}

std::vector<std::string> FakeManagerMDFe::Emails() const
{
    std::lock_guard lock(estado_->mutex_);
    return estado_->emails_;
}


// A one-page PDF with a correct cross-reference table.
std::string PdfDeTeste(const std::string& texto)
{
    const std::string conteudo = "BT /F1 12 Tf 72 720 Td (" + texto + ") Tj ET";
    // The place in the list sets the object number, starting at 1, and references such as 4 0 R
    // rely on it: reordering the list breaks them.
    const std::vector<std::string> objetos = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(conteudo.size()) + " >>\nstream\n" + conteudo + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> posicoes;
    for (std::size_t i = 0; i < objetos.size(); ++i) {
        // The offset is taken before the object is appended, so it points at its first byte. The
        // header is 9 bytes long, so object 1 starts at 9.
        posicoes.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objetos[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    // Five objects give a count of 6, because the table begins with the free entry 0.
    pdf += "xref\n0 " + std::to_string(objetos.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t p : posicoes) {
        char linha[24];
        // The PDF format fixes an entry at 20 bytes: 10 digits, a space, 5 digits, a space, the
        // letter, a space and the line feed. With the closing null it takes 21 of the 24.
        std::snprintf(linha, sizeof linha, "%010zu 00000 n \n", p);
        pdf += linha;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objetos.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}
}
