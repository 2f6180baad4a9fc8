#include "host/Commands.h"

#include "finance/gbBoleto5.h"
#include "finance/gbCobranca.h"

#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"

#include <nlohmann/json.hpp>

#include <iostream>
#include <stdexcept>
#include <string>
#include <variant>
#include <vector>

namespace talvo::host {

namespace {

using namespace gbCobranca;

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

int RunBoleto(const std::vector<std::string>& atribuicoes, bool json, const std::string& pdf)
{
    TgbTitulo titulo;
    for (const std::string& atribuicao : atribuicoes)
        EscreverTitulo(titulo, atribuicao);
    const std::string nossoNumero = titulo.NossoNumero + "-" + titulo.DigitoNossoNumero();
    const TgbCobCodBar codigo = titulo.CodigoBarra();
    const std::string linha = codigo.LinhaDigitavel();
    if (!pdf.empty()) {
        gbBoleto5::TBoleto boleto;
        gbBoleto5::PrepararBoleto(titulo, boleto);
        boleto.Relatorio.SaveToPdf(pdf);
    }
    if (json) {
        const nlohmann::json saida = {
            {"nosso_numero", nossoNumero}, {"codigo_barras", codigo.Codigo}, {"linha_digitavel", linha}};
        std::cout << saida.dump(2) << '\n';
    } else {
        std::cout << "Nosso número: " << nossoNumero << '\n'
                  << "Código de barras: " << codigo.Codigo << '\n'
                  << "Linha digitável: " << linha << '\n';
    }
    return 0;
}

const bool registered = RegisterCommand(
    "boleto", "Compute a bank slip's nosso número, barcode and digitable line", [](CLI::App& command) {
        auto atribuicoes = std::make_shared<std::vector<std::string>>();
        auto json = std::make_shared<bool>(false);
        auto pdf = std::make_shared<std::string>();
        command.add_option("--set", *atribuicoes, "A property of the slip title, Path=Value (repeatable)");
        command.add_flag("--json", *json, "Print a JSON object");
        command.add_option("--pdf", *pdf, "Also write the slip as a PDF file (general form)");
        return std::function<int()>([atribuicoes, json, pdf] { return RunBoleto(*atribuicoes, *json, *pdf); });
    });

}

}
