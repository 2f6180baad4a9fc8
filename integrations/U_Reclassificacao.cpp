#include "integrations/U_Reclassificacao.h"

#include "platform/db/Query.h"
#include "platform/net/Http.h"
#include "platform/os/Settings.h"
#include "platform/text/Strings.h"

#include <chrono>
#include <map>

namespace {

const char* const kApi = "CorvinelWebhooks";
const char* const kRecurso = "Reclassificacao";

std::string NomeOperacao(const std::string& operacao)
{
    static const std::map<std::string, std::string> nomes = {{"I", "Inclusao"}, {"A", "Alteracao"}, {"E", "Exclusao"}};
    const auto found = nomes.find(operacao);
    return found == nomes.end() ? operacao : found->second;
}

platform::net::Json ValorCampo(const platform::db::Field& campo)
{
    if (campo.IsNull())
        return nullptr;
    switch (campo.DataType()) {
    case platform::db::DataType::Integer:
    case platform::db::DataType::Float:
    case platform::db::DataType::Currency:
    case platform::db::DataType::BCD:
        return campo.AsFloat();
    default:
        return campo.AsString();
    }
}

platform::net::Json Linha(const platform::db::Dataset& dataset)
{
    platform::net::Json linha = platform::net::Json::object();
    for (int i = 0; i < dataset.FieldCount(); ++i) {
        const platform::db::Field& campo = dataset.Fields()[i];
        linha[platform::text::LowerCase(campo.FieldName())] = ValorCampo(campo);
    }
    return linha;
}

std::chrono::milliseconds Tempo(const char* chave, const char* padrao)
{
    return std::chrono::milliseconds(std::stoll(platform::os::Settings::Current().Get("webhooks", chave, padrao)));
}

}

std::string TReclassificacao::EnderecoRecurso()
{
    platform::db::Query consulta("Q_RecursoReclassificacao", "Data_Base");
    consulta.SQL().Add("SELECT A.URL ");
    consulta.SQL().Add("  FROM TALVO_MAT.INTEGRACAO_API A ");
    consulta.SQL().Add("  JOIN TALVO_MAT.INTEGRACAO_RECURSO R ON R.ID_INTEGRACAO_API = A.ID_INTEGRACAO_API ");
    consulta.SQL().Add(" WHERE INSTR(UPPER(A.NOME), UPPER(:api)) > 0 ");
    consulta.SQL().Add("   AND UPPER(R.NOME_RECURSO) = UPPER(:recurso) ");
    consulta.SQL().Add("   AND A.URL IS NOT NULL ");
    consulta.ParamByName("api").SetAsString(kApi);
    consulta.ParamByName("recurso").SetAsString(kRecurso);
    consulta.Open();
    if (consulta.IsEmpty())
        return {};
    std::string url = consulta.FieldByName("URL").AsString();
    if (url.back() != '/')
        url += '/';
    return url + kRecurso;
}

platform::net::Json TReclassificacao::DadosReclassificacao(double id, const std::string& tipo, bool& existe)
{
    platform::db::Query reclassificacao("Q_Reclassificacao", "Data_Base");
    reclassificacao.SQL().Add("SELECT * FROM TALVO_MAT.RECLASSIFICACAO ");
    reclassificacao.SQL().Add(" WHERE ID_RECLASSIFICACAO = :ID AND TIPO = :TIPO ");
    reclassificacao.ParamByName("ID").SetAsFloat(id);
    reclassificacao.ParamByName("TIPO").SetAsString(tipo);
    reclassificacao.Open();
    existe = !reclassificacao.IsEmpty();
    if (!existe)
        return nullptr;
    platform::net::Json dados = Linha(reclassificacao);

    platform::db::Query itens("Q_ItemReclassificacao", "Data_Base");
    itens.SQL().Add("SELECT * FROM TALVO_MAT.ITEM_RECLASSIFICACAO ");
    itens.SQL().Add(" WHERE ID_RECLASSIFICACAO = :ID AND TIPO = :TIPO ");
    itens.SQL().Add(" ORDER BY SEQUENCIAL_ITEM ");
    itens.ParamByName("ID").SetAsFloat(id);
    itens.ParamByName("TIPO").SetAsString(tipo);
    itens.Open();
    dados["itens"] = platform::net::Json::array();
    for (itens.First(); !itens.Eof(); itens.Next())
        dados["itens"].push_back(Linha(itens));
    return dados;
}

// The post runs inside the billing transaction, which holds the database: both time-outs
// are deployment settings, and a time-out is a failed post like any other.
std::string TReclassificacao::Envia(const std::string& endereco, const platform::net::Json& documento)
{
    platform::net::HttpOptions opcoes;
    opcoes.connectTimeout = Tempo("connect_timeout_ms", "5000");
    opcoes.totalTimeout = Tempo("read_timeout_ms", "15000");
    platform::net::HttpClient cliente(opcoes);
    try {
        const platform::net::HttpResponse resposta =
            cliente.Post(endereco, platform::net::ToJsonText(documento), "application/json");
        if (!resposta.Ok())
            return "HTTP " + std::to_string(resposta.status) + " " + resposta.reason + ": " + resposta.body;
        return platform::text::Trim(resposta.body);
    } catch (const platform::net::HttpError& erro) {
        return erro.what();
    }
}

std::string TReclassificacao::Post_Reclassificacao(const std::string& AId_Reclassificacao, const std::string& AOperacao,
                                                   const std::string& ATipoReclassificacao, const std::string&)
{
    const std::string endereco = EnderecoRecurso();
    if (endereco.empty())
        return "OK";
    const double id = std::stod(AId_Reclassificacao);
    bool existe = false;
    platform::net::Json dados = DadosReclassificacao(id, ATipoReclassificacao, existe);
    if (!existe)
        return "OK";
    if (dados["itens"].empty())
        return "Não foi encontrado o item para a Reclassificacao informada: " + AId_Reclassificacao;
    platform::net::Json documento = platform::net::Json::object();
    documento["documento"] = "Reclassificacao";
    documento["operacao"] = NomeOperacao(AOperacao);
    documento["id_integracao"] = id;
    documento["dados"] = std::move(dados);
    return Envia(endereco, documento);
}
