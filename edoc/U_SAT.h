/*
 * Declares both halves of the SAT exchange: TF_SAT owns the queries and the HTTP client, and TSAT
 * keeps the state of one exchange and works through F_SAT. Constructing a TSAT creates the form if
 * it is absent and reads the terminal settings. Its request methods then send, split the reply
 * into the fields that the getters return, and its destruction frees the form. Since that form is
 * shared, only one TSAT should be alive at a time.
 */
#pragma once

#include "edoc/U_eDoc.h"

#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/ui/Form.h"

#include <stdexcept>
#include <string>

// The SAT has no record of the coupon.
class TRegistroNaoEncontrado : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "SAT": the tag queries and the HTTP client of the SAT exchange.
class TF_SAT : public platform::ui::Form {
public:
    explicit TF_SAT(platform::ui::Component* AOwner, std::string AName = "F_SAT");

    // Used for tcDBE; Q_PDV_CUPOM_DBE runs the same SQL for the other connection types.
    platform::db::Query& Q_PDV_CUPOM = Own<platform::db::Query>("Q_PDV_CUPOM", TF_eDoc::kConexaoPDV);
    platform::db::Query& Q_PDV_CUPOM_DBE = Own<platform::db::Query>("Q_PDV_CUPOM_DBE", "Data_Base");
    platform::db::Query& Q_PARAMETRO_PDV = Own<platform::db::Query>("Q_PARAMETRO_PDV", TF_eDoc::kConexaoPDV);
    platform::db::Query& Q_TagsSAT = Own<platform::db::Query>("Q_TagsSAT", TF_eDoc::kConexaoPDV);
    platform::db::Query& Q_TagsSatItem = Own<platform::db::Query>("Q_TagsSatItem", TF_eDoc::kConexaoPDV);
    platform::db::Query& Q_TagsRecebCupom = Own<platform::db::Query>("Q_TagsRecebCupom", TF_eDoc::kConexaoPDV);
    platform::net::HttpClient IdHTTP1;

    // Every column up to the one named FIM, nulls skipped, accents replaced.
    static void GerarTags(std::vector<std::string>& arquivo, const platform::db::Dataset& Q_Tags);
    static std::string ReplaceCaracteres(const std::string& value);
};

extern platform::ui::ComponentRef<TF_SAT> F_SAT;

// One exchange with the SAT manager of a point of sale's terminal for one coupon.
class TSAT {
public:
    TSAT(double id_cupom, TTipoConexao tipoConexao);
    explicit TSAT(double sequencialPDV);
    ~TSAT();
    // Each destructor frees F_SAT, so a copy going out of scope would take the form away from the
    // original.
    TSAT(const TSAT&) = delete;
    TSAT& operator=(const TSAT&) = delete;

    TRetornoManager enviarCFESat(int vExisteCST900, TNFCe& rCFe, const platform::db::Dataset& q_Parametros,
                                 platform::ui::RichEdit* mmFita);
    TRetornoManager ConsultarCFeSAT();
    TRetornoManager CancelarCFESAT(const std::string& Chave_Acesso, const std::string& justificativa);
    void GerarTX2Sat(int vExisteCST900, TNFCe& rCFe, const platform::db::Dataset& q_Parametros,
                     platform::ui::RichEdit* mmFita);
    std::string ImprimirCFE(const std::string& chaveAcesso);

    // The getters reflect the last reply read, so the key, status, protocol and description are
    // empty until one has been parsed.
    const std::string& descricao() const { return FDescricao; }
    const std::string& chave() const { return FChave; }
    const std::string& numeroCupom() const { return FNumeroCupom; }
    const std::string& protocolo() const { return FProtocolo; }
    const std::string& delimitador() const { return FDelimitador; }
    const std::string& Stat() const { return FStat; }
    const std::string& NomeImpressora() const { return FNomeImpressora; }
    const std::string& Serie() const { return FSerie; }

private:
    void AtualizarCupom(const std::string& situacao);
    void GravarTX2(const std::string& texto);
    void LerRetornoEnvio(const std::string& retorno);
    void LerRetornoConsulta(const std::string& retorno);
    void LerRetornoCancelamento(const std::string& retorno);
    void ValidarExcecao(const std::string& retorno);
    std::vector<std::string> Campos(const std::string& retorno) const;
    std::string Get(const std::string& caminho);
    std::string Post(const std::string& caminho, const std::string& linha);

    std::string FPortaSat, FIpSat, FSerie;
    double FSequencialPDV = 0;
    // FNumeroCupom starts from the coupon row and is overwritten by a query, while
    // FNumeroCupomConsulta is filled by the query alone and is the number saved to the coupon.
    std::string FIdCupom, FDelimitador, FDescricao, FChave, FNumeroCupom, FProtocolo, FStat, FNumeroCupomConsulta;
    std::string FNomeImpressora, FFormaImpressao, FDataEmissao, FHoraEmissao;
    // Built once by the coupon constructor and sent with every Get and Post.
    std::string cookie_;
    TTipoConexao tipoConexao_ = TTipoConexao::tcDBE;
};
