#include "finance/gbTituloCampos.h"

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

#include <stdexcept>
#include <string>
#include <variant>

namespace gbTituloCampos {

using namespace gbCobranca;

namespace {

// A property of one class of the slip model, by its name, with the member it writes.
template <class C>
struct Campo {
    const char* nome;
    std::variant<std::string C::*, int C::*, DateTime C::*, Currency C::*, bool C::*> membro;
};

const Campo<TgbEndereco> kEndereco[] = {
    {"Rua", &TgbEndereco::Rua},       {"Numero", &TgbEndereco::Numero}, {"Complemento", &TgbEndereco::Complemento},
    {"Bairro", &TgbEndereco::Bairro}, {"Cidade", &TgbEndereco::Cidade}, {"Estado", &TgbEndereco::Estado},
    {"CEP", &TgbEndereco::CEP},       {"EMail", &TgbEndereco::EMail},
};

const Campo<TgbContaBancaria> kContaBancaria[] = {
    {"CodigoAgencia", &TgbContaBancaria::CodigoAgencia},
    {"DigitoAgencia", &TgbContaBancaria::DigitoAgencia},
    {"PostoAgencia", &TgbContaBancaria::PostoAgencia},
    {"NumeroConta", &TgbContaBancaria::NumeroConta},
    {"DigitoConta", &TgbContaBancaria::DigitoConta},
    {"BancoCorrespondente", &TgbContaBancaria::BancoCorrespondente},
    {"CodigoAgenciaCorrespondente", &TgbContaBancaria::CodigoAgenciaCorrespondente},
    {"DigitoAgenciaCorrespondente", &TgbContaBancaria::DigitoAgenciaCorrespondente},
    {"NumeroContaCorrespondente", &TgbContaBancaria::NumeroContaCorrespondente},
    {"DigitoContaCorrespondente", &TgbContaBancaria::DigitoContaCorrespondente},
    {"CIP", &TgbContaBancaria::CIP},
    {"NomeCliente", &TgbContaBancaria::NomeCliente},
    {"TipoConta", &TgbContaBancaria::TipoConta},
    {"UsoBanco", &TgbContaBancaria::UsoBanco},
    {"TipoContrato", &TgbContaBancaria::TipoContrato},
    {"NumeroContrato", &TgbContaBancaria::NumeroContrato},
    {"DigitoContrato", &TgbContaBancaria::DigitoContrato},
    {"BoletoResponsabilidade", &TgbContaBancaria::BoletoResponsabilidade},
    {"ImprimirDigitoBoleto", &TgbContaBancaria::ImprimirDigitoBoleto},
    {"NossoNumeroRegraPadrao", &TgbContaBancaria::NossoNumeroRegraPadrao},
};

const Campo<TgbPessoa> kPessoa[] = {
    {"NumeroCPFCGC", &TgbPessoa::NumeroCPFCGC},
    {"Nome", &TgbPessoa::Nome},
    {"RazaoSocial", &TgbPessoa::RazaoSocial},
    {"EnderecoCedente", &TgbPessoa::EnderecoCedente},
};

const Campo<TgbCedente> kCedente[] = {
    {"CodigoConvenio", &TgbCedente::CodigoConvenio},
    {"IdentificacaoEmpresa", &TgbCedente::IdentificacaoEmpresa},
    {"CodigoEmpresaBanco", &TgbCedente::CodigoEmpresaBanco},
    {"CodigoCedente", &TgbCedente::CodigoCedente},
    {"DigitoCodigoCedente", &TgbCedente::DigitoCodigoCedente},
    {"LinhaDigitavelRecibPagador", &TgbCedente::LinhaDigitavelRecibPagador},
    {"Cedente7posicoes", &TgbCedente::Cedente7posicoes},
};

const Campo<TgbTitulo> kTitulo[] = {
    {"OcorrenciaOriginal", &TgbTitulo::OcorrenciaOriginal},
    {"MotivoRejeicaoComando", &TgbTitulo::MotivoRejeicaoComando},
    {"LocalPagamento", &TgbTitulo::LocalPagamento},
    {"SeuNumero", &TgbTitulo::SeuNumero},
    {"NossoNumero", &TgbTitulo::NossoNumero},
    {"NumeroDocumento", &TgbTitulo::NumeroDocumento},
    {"Carteira", &TgbTitulo::Carteira},
    {"DataProcessamento", &TgbTitulo::DataProcessamento},
    {"DataDocumento", &TgbTitulo::DataDocumento},
    {"DataVencimento", &TgbTitulo::DataVencimento},
    {"DataOcorrencia", &TgbTitulo::DataOcorrencia},
    {"DataCredito", &TgbTitulo::DataCredito},
    {"DataAbatimento", &TgbTitulo::DataAbatimento},
    {"DataDesconto", &TgbTitulo::DataDesconto},
    {"DataMoraJuros", &TgbTitulo::DataMoraJuros},
    {"DataProtesto", &TgbTitulo::DataProtesto},
    {"DataBaixa", &TgbTitulo::DataBaixa},
    {"ValorDocumento", &TgbTitulo::ValorDocumento},
    {"DescontoAbatimento", &TgbTitulo::DescontoAbatimento},
    {"ValorCobrado", &TgbTitulo::ValorCobrado},
    {"ValorDespesaCobranca", &TgbTitulo::ValorDespesaCobranca},
    {"ValorAbatimento", &TgbTitulo::ValorAbatimento},
    {"ValorDesconto", &TgbTitulo::ValorDesconto},
    {"ValorMoraJuros", &TgbTitulo::ValorMoraJuros},
    {"ValorIOF", &TgbTitulo::ValorIOF},
    {"ValorOutrasDespesas", &TgbTitulo::ValorOutrasDespesas},
    {"ValorOutrosCreditos", &TgbTitulo::ValorOutrosCreditos},
    {"Parcela", &TgbTitulo::Parcela},
    {"TipoIdentificadorBoleto", &TgbTitulo::TipoIdentificadorBoleto},
    {"CobrancaRegistrada", &TgbTitulo::CobrancaRegistrada},
    {"DataJuliana", &TgbTitulo::DataJuliana},
    {"GeraObsevacaoPadraoVariaveis", &TgbTitulo::GeraObsevacaoPadraoVariaveis},
};

bool Logico(const std::string& valor)
{
    if (valor == "1" || valor == "true" || valor == "S")
        return true;
    if (valor == "0" || valor == "false" || valor == "N")
        return false;
    throw std::invalid_argument("'" + valor + "' is not a valid boolean value");
}

template <class C>
void Escrever(C& objeto, const std::variant<std::string C::*, int C::*, DateTime C::*, Currency C::*, bool C::*>& membro,
              const std::string& valor)
{
    std::visit(
        [&](auto ponteiro) {
            auto& campo = objeto.*ponteiro;
            using Tipo = std::decay_t<decltype(campo)>;
            if constexpr (std::is_same_v<Tipo, std::string>)
                campo = valor;
            else if constexpr (std::is_same_v<Tipo, int>)
                campo = platform::text::StrToInt(valor);
            else if constexpr (std::is_same_v<Tipo, DateTime>)
                campo = platform::text::StrToDate(valor);
            else if constexpr (std::is_same_v<Tipo, Currency>)
                campo = platform::text::StrToCurr(valor);
            else
                campo = Logico(valor);
        },
        membro);
}

template <class C, std::size_t N>
bool EscreverCampo(C& objeto, const Campo<C> (&campos)[N], const std::string& nome, const std::string& valor)
{
    for (const Campo<C>& campo : campos)
        if (nome == campo.nome) {
            Escrever(objeto, campo.membro, valor);
            return true;
        }
    return false;
}

// The rest of a path after "Prefixo.", or nothing when the path does not start with it.
bool Resto(const std::string& caminho, const std::string& prefixo, std::string& resto)
{
    if (caminho.compare(0, prefixo.size() + 1, prefixo + ".") != 0)
        return false;
    resto = caminho.substr(prefixo.size() + 1);
    return true;
}

bool EscreverConta(TgbContaBancaria& conta, const std::string& caminho, const std::string& valor)
{
    if (caminho == "Banco.Codigo") {
        conta.Banco.SetCodigo(valor);
        return true;
    }
    return EscreverCampo(conta, kContaBancaria, caminho, valor);
}

bool EscreverPessoa(TgbPessoa& pessoa, const std::string& caminho, const std::string& valor)
{
    std::string resto;
    if (Resto(caminho, "Endereco", resto))
        return EscreverCampo(pessoa.Endereco, kEndereco, resto, valor);
    if (Resto(caminho, "ContaBancaria", resto))
        return EscreverConta(pessoa.ContaBancaria, resto, valor);
    if (caminho == "TipoInscricao") {
        const int tipo = platform::text::StrToInt(valor);
        if (tipo < tiPessoaFisica || tipo > tiOutro)
            throw std::invalid_argument("TipoInscricao takes 0, 1 or 2");
        pessoa.TipoInscricao = static_cast<TTipoInscricao>(tipo);
        return true;
    }
    return EscreverCampo(pessoa, kPessoa, caminho, valor);
}

// The enumerations of the title, written by their ordinal.
struct Enumeracao {
    const char* nome;
    int ultimo;
    void (*escrever)(TgbTitulo&, int);
};

const Enumeracao kEnumeracoes[] = {
    {"TipoOcorrencia", toRetornoOutrasOcorrencias,
        [](TgbTitulo& t, int v) { t.TipoOcorrencia = static_cast<TTipoOcorrencia>(v); }},
    {"EspecieDocumento", edWarrant, [](TgbTitulo& t, int v) { t.EspecieDocumento = static_cast<TEspecieDocumento>(v); }},
    {"AceiteDocumento", adNao, [](TgbTitulo& t, int v) { t.AceiteDocumento = static_cast<TAceiteDocumento>(v); }},
    {"EmissaoBoleto", ebBancoNaoReemite, [](TgbTitulo& t, int v) { t.EmissaoBoleto = static_cast<TEmissaoBoleto>(v); }},
};

bool EscreverEnumeracao(TgbTitulo& titulo, const std::string& caminho, const std::string& valor)
{
    for (const Enumeracao& e : kEnumeracoes)
        if (caminho == e.nome) {
            const int v = platform::text::StrToInt(valor);
            if (v < 0 || v > e.ultimo)
                throw std::invalid_argument(std::string(e.nome) + " takes 0 to " + std::to_string(e.ultimo));
            e.escrever(titulo, v);
            return true;
        }
    return false;
}

}

void EscreverTitulo(TgbTitulo& titulo, const std::string& atribuicao)
{
    const auto igual = atribuicao.find('=');
    if (igual == std::string::npos)
        throw std::invalid_argument("--set takes Path=Value: " + atribuicao);
    const std::string caminho = atribuicao.substr(0, igual);
    const std::string valor = atribuicao.substr(igual + 1);
    std::string resto;
    bool escrito = false;
    try {
        if (Resto(caminho, "Cedente", resto))
            escrito = EscreverCampo(titulo.Cedente, kCedente, resto, valor) || EscreverPessoa(titulo.Cedente, resto, valor);
        else if (Resto(caminho, "Sacado", resto))
            escrito = EscreverPessoa(titulo.Sacado, resto, valor);
        else if (Resto(caminho, "SacadoAvalista", resto))
            escrito = EscreverPessoa(titulo.SacadoAvalista, resto, valor);
        else if (EscreverEnumeracao(titulo, caminho, valor))
            escrito = true;
        else if (caminho == "Instrucoes") {
            titulo.Instrucoes.push_back(valor);
            escrito = true;
        } else
            escrito = EscreverCampo(titulo, kTitulo, caminho, valor);
    } catch (const std::exception& e) {
        throw std::invalid_argument("The value of " + caminho + " does not convert: " + e.what());
    }
    if (!escrito)
        throw std::invalid_argument("Unknown property path: " + caminho);
}

}
