#pragma once

#include "platform/report/Picture.h"
#include "platform/text/Currency.h"
#include "platform/text/DateTime.h"

#include <deque>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

// The bank-slip engine: one slip title, its parties and accounts, the check
// digits, the barcode and digitable line, and the lookup of the per-bank rules.
namespace gbCobranca {

using platform::text::Currency;
using platform::text::DateTime;

enum TTipoInscricao { tiPessoaFisica, tiPessoaJuridica, tiOutro };
enum TAceiteDocumento { adSim, adNao };
enum TImprimeComprovanteEntrega { aSim, aNao };
enum TImprimeFichaRegistro { tSim, tNao };
enum TEmissaoBoleto { ebBancoEmite, ebClienteEmite, ebBancoReemite, ebBancoNaoReemite };
enum TLayoutArquivo { laCNAB240, laCNAB400, laOutro };
enum TTipoMovimento { tmRemessa, tmRetorno, tmRemessaTeste, tmRetornoTeste, tmOutro };

enum TEspecieDocumento {
    edAluguel, edApoliceSeguro, edCheque, edContrato, edContribuicaoConfederativa, edCosseguros,
    edDividaAtivaEstado, edDividaAtivaMunicipio, edDividaAtivaUniao, edDuplicataMercantil,
    edDuplicataMercantialIndicacao, edDuplicataRural, edDuplicataServico, edDuplicataServicoIndicacao,
    edFatura, edLetraCambio, edMensalidadeEscolar, edNotaCreditoComercial, edNotaCreditoExportacao,
    edNotaCreditoIndustrial, edNotaCreditoRural, edNotaDebito, edNotaPromissoria, edNotaPromissoriaRural,
    edNotaSeguro, edOutros, edParcelaConsorcio, edRecibo, edTriplicataMercantil, edTriplicataServico,
    edWarrant
};

enum TTipoOcorrencia {
    toRemessaRegistrar, toRemessaBaixar, toRemessaDebitarEmConta, toRemessaConcederAbatimento,
    toRemessaCancelarAbatimento, toRemessaConcederDesconto, toRemessaCancelarDesconto,
    toRemessaAlterarVencimento, toRemessaProtestar, toRemessaCancelarInstrucaoProtesto,
    toRemessaDispensarJuros, toRemessaAlterarNomeEnderecoSacado, toRemessaAlterarNumeroControle,
    toRemessaOutrasOcorrencias,
    toRetornoRegistroConfirmado, toRetornoRegistroRecusado, toRetornoComandoRecusado, toRetornoLiquidado,
    toRetornoLiquidadoEmCartorio, toRetornoLiquidadoParcialmente, toRetornoLiquidadoSaldoRestante,
    toRetornoLiquidadoSemRegistro, toRetornoLiquidadoPorConta, toRetornoBaixaSolicitada, toRetornoBaixado,
    toRetornoBaixadoPorDevolucao, toRetornoBaixadoFrancoPagamento, toRetornoBaixaPorProtesto,
    toRetornoRecebimentoInstrucaoBaixar, toRetornoBaixaOuLiquidacaoEstornada, toRetornoTituloEmSer,
    toRetornoRecebimentoInstrucaoConcederAbatimento, toRetornoAbatimentoConcedido,
    toRetornoRecebimentoInstrucaoCancelarAbatimento, toRetornoAbatimentoCancelado,
    toRetornoRecebimentoInstrucaoConcederDesconto, toRetornoDescontoConcedido,
    toRetornoRecebimentoInstrucaoCancelarDesconto, toRetornoDescontoCancelado,
    toRetornoRecebimentoInstrucaoAlterarDados, toRetornoDadosAlterados,
    toRetornoRecebimentoInstrucaoAlterarVencimento, toRetornoVencimentoAlterado,
    toRetornoAlteracaoDadosNovaEntrada, toRetornoAlteracaoDadosBaixa, toRetornoRecebimentoInstrucaoProtestar,
    toRetornoProtestado, toRetornoRecebimentoInstrucaoSustarProtesto, toRetornoProtestoSustado,
    toRetornoInstrucaoProtestoRejeitadaSustadaOuPendente, toRetornoDebitoEmConta,
    toRetornoRecebimentoInstrucaoAlterarNomeSacado, toRetornoNomeSacadoAlterado,
    toRetornoRecebimentoInstrucaoAlterarEnderecoSacado, toRetornoEnderecoSacadoAlterado,
    toRetornoEncaminhadoACartorio, toRetornoRetiradoDeCartorio, toRetornoRecebimentoInstrucaoDispensarJuros,
    toRetornoJurosDispensados, toRetornoManutencaoTituloVencido, toRetornoRecebimentoInstrucaoAlterarTipoCobranca,
    toRetornoTipoCobrancaAlterado, toRetornoDespesasProtesto, toRetornoDespesasSustacaoProtesto,
    toRetornoDebitoCustasAntecipadas, toRetornoCustasCartorioDistribuidor, toRetornoCustasEdital,
    toRetornoProtestoOuSustacaoEstornado, toRetornoDebitoTarifas, toRetornoAcertoDepositaria,
    toRetornoOutrasOcorrencias
};

class TgbEndereco {
public:
    std::string Rua;
    std::string Numero;
    std::string Complemento;
    std::string Bairro;
    std::string Cidade;
    std::string Estado;  // at most 2 characters
    std::string CEP;     // at most 8 characters
    std::string EMail;

    void Assign(const TgbEndereco& AEndereco);
};

class TgbBanco {
public:
    const std::string& Codigo() const { return codigo_; }
    // Stores the value fitted to three digits; "000" (also from an empty value) empties it.
    void SetCodigo(const std::string& value);
    std::string Digito() const;
    std::string Nome() const;

    void Assign(const TgbBanco& ABanco);

private:
    std::string codigo_;
};

class TgbContaBancaria {
public:
    TgbBanco Banco;
    std::string CodigoAgencia;
    std::string DigitoAgencia;
    std::string PostoAgencia;
    std::string NumeroConta;
    std::string DigitoConta;
    std::string BancoCorrespondente;
    std::string CodigoAgenciaCorrespondente;
    std::string DigitoAgenciaCorrespondente;
    std::string NumeroContaCorrespondente;
    std::string DigitoContaCorrespondente;
    std::string CIP;
    std::string NomeCliente;
    std::string TipoConta;
    std::string UsoBanco;
    std::string TipoContrato;
    std::string NumeroContrato;
    std::string DigitoContrato;
    std::string BoletoResponsabilidade;
    int ImprimirDigitoBoleto = 0;
    int NossoNumeroRegraPadrao = 0;

    void Assign(const TgbContaBancaria& AContaBancaria);
};

class TgbPessoa {
public:
    virtual ~TgbPessoa() = default;

    TTipoInscricao TipoInscricao = tiPessoaFisica;
    std::string NumeroCPFCGC;
    std::string Nome;
    std::string RazaoSocial;
    std::string EnderecoCedente;
    TgbEndereco Endereco;
    TgbContaBancaria ContaBancaria;

    void Assign(const TgbPessoa& APessoa);
};

class TgbCedente : public TgbPessoa {
public:
    std::string CodigoConvenio;
    std::string IdentificacaoEmpresa;
    std::string CodigoEmpresaBanco;
    std::string CodigoCedente;
    std::string DigitoCodigoCedente;
    std::string LinhaDigitavelRecibPagador;
    bool Cedente7posicoes = false;

    void Assign(const TgbCedente& ACedente);
};

// One computed barcode: the 44 digits and what is derived from them.
class TgbCobCodBar {
public:
    std::string Codigo;

    // The 47 digits printed as 54 characters; refuses a code that is not 44 digits.
    std::string LinhaDigitavel() const;
    // The same into the caller's text, whose room is kept from one title to the next.
    void LinhaDigitavel(std::string& destino) const;
    // The interleaved 2 of 5 elements (0 narrow, 1 wide) with start and stop, or "Erro".
    std::string PadraoBarras() const;
    // The bars 50 pixels high, a narrow element 1 pixel wide and a wide one 3; a code that is
    // not all digits gives a picture with the text "Erro".
    platform::report::Picture Imagem() const;
};

class TgbTitulo {
public:
    virtual ~TgbTitulo() = default;

    TTipoOcorrencia TipoOcorrencia = toRemessaRegistrar;
    std::string OcorrenciaOriginal;
    std::string MotivoRejeicaoComando;
    std::string LocalPagamento = "PAGÁVEL EM QUALQUER BANCO ATÉ O VENCIMENTO";
    TgbCedente Cedente;
    TgbPessoa Sacado;
    TgbPessoa SacadoAvalista;
    std::string SeuNumero;
    std::string NossoNumero;
    std::string NumeroDocumento;
    std::string Carteira;
    TAceiteDocumento AceiteDocumento = adNao;
    TImprimeComprovanteEntrega ImprimeComprovanteEntrega = aNao;
    TImprimeFichaRegistro ImprimeFichaRegistro = tNao;
    TEspecieDocumento EspecieDocumento = edRecibo;
    DateTime DataProcessamento;
    DateTime DataDocumento;
    DateTime DataVencimento;
    DateTime DataOcorrencia;
    DateTime DataCredito;
    DateTime DataAbatimento;
    DateTime DataDesconto;
    DateTime DataMoraJuros;
    DateTime DataProtesto;
    DateTime DataBaixa;
    Currency ValorDocumento;
    Currency DescontoAbatimento;
    Currency ValorCobrado;
    Currency ValorDespesaCobranca;
    Currency ValorAbatimento;
    Currency ValorDesconto;
    Currency ValorMoraJuros;
    Currency ValorIOF;
    Currency ValorOutrasDespesas;
    Currency ValorOutrosCreditos;
    std::vector<std::string> Instrucoes;
    TEmissaoBoleto EmissaoBoleto = ebClienteEmite;
    std::string Parcela;
    int TipoIdentificadorBoleto = 4;
    int CobrancaRegistrada = 1;
    std::string DataJuliana;
    std::string ChaveASBACE;
    int GeraObsevacaoPadraoVariaveis = 0;

    void Assign(const TgbTitulo& ATitulo);

    std::string CalcularDigitoNossoNumero() const;
    std::string DigitoNossoNumero() const { return CalcularDigitoNossoNumero(); }
    // Computed anew on each read; also sets ChaveASBACE (the free field for bank 021).
    TgbCobCodBar CodigoBarra();
    // The same into the caller's barcode, whose room is kept from one title to the next.
    void CodigoBarra(TgbCobCodBar& destino);
};

// The titles of a remittance or return file; it owns its elements.
class TgbTituloList {
public:
    int Count() const { return static_cast<int>(items_.size()); }
    void Clear() { items_.clear(); }
    // Appends a copy of the title; the title stays the caller's.
    int Add(const TgbTitulo& ATitulo);
    // Store the title itself, which the list then owns; a replaced title is freed.
    void Insert(int Index, std::unique_ptr<TgbTitulo> ATitulo);
    void SetItem(int Index, std::unique_ptr<TgbTitulo> ATitulo);
    TgbTitulo& GetItem(int Index) const;
    int Remove(const TgbTitulo* ATitulo);
    int IndexOf(const TgbTitulo* ATitulo) const;
    // The first index from AStartAt on whose element is of class T (exactly, or T or derived).
    template <class T>
    int FindInstanceOf(bool AExact, int AStartAt = 0) const
    {
        for (int i = AStartAt < 0 ? 0 : AStartAt; i < Count(); ++i) {
            const TgbTitulo& item = *items_[static_cast<std::size_t>(i)];
            if (AExact ? typeid(item) == typeid(T) : dynamic_cast<const T*>(&item) != nullptr)
                return i;
        }
        return -1;
    }

private:
    void CheckIndex(int Index, int limit) const;
    std::vector<std::unique_ptr<TgbTitulo>> items_;
};

// The lines of a return file, handed out one at a time so that a large file is never held whole.
class TgbLinhasRetorno {
public:
    virtual ~TgbLinhasRetorno() = default;

    // The next line; false at the end.
    bool Proxima(std::string& linha);
    // The n-th line still to come (0 the next), which Proxima then hands out in turn; null past the end.
    const std::string* Espiar(std::size_t n);

protected:
    virtual bool Ler(std::string& linha) = 0;

private:
    std::deque<std::string> espiadas_;
};

// The lines of a list, as the return of a test or of a caller that holds them.
class TgbLinhasLista : public TgbLinhasRetorno {
public:
    explicit TgbLinhasLista(const std::vector<std::string>& linhas) : linhas_(linhas) {}

protected:
    bool Ler(std::string& linha) override;

private:
    const std::vector<std::string>& linhas_;
    std::size_t proxima_ = 0;
};

class TgbCobranca {
public:
    std::string NomeArquivo;
    int NumeroArquivo = 0;
    DateTime DataArquivo;
    TLayoutArquivo LayoutArquivo = laCNAB400;
    TTipoMovimento TipoMovimento = tmRetorno;
    TgbTituloList Titulos;

    // Writes the remittance of the titles into NomeArquivo by the first title's bank;
    // false when the bank declined (nothing is written).
    bool GerarRemessa();
    // Reads the return file NomeArquivo into the titles, one line at a time; false for a file of
    // fewer than three lines.
    bool LerRetorno();
    // Where each title of a return goes as it is read: appended to Titulos, unless AoLerTitulo is
    // set, which then takes every title instead (a large return then needs no list of them all).
    std::function<void(const TgbTitulo&)> AoLerTitulo;
    void TituloLido(const TgbTitulo& ATitulo);
    // The collection as a text report, one entry per line: the heading, then each title's block.
    std::vector<std::string> GerarRelatorio() const;
    std::vector<std::string> Relatorio() const { return GerarRelatorio(); }
    std::vector<std::string> CabecalhoRelatorio() const;
    static std::vector<std::string> RelatorioTitulo(const TgbTitulo& ATitulo);
};

// The free field of a barcode, 25 characters kept in place; a text of another length
// (refused by the barcode) is kept whole for the message.
class TgbCampoLivre {
public:
    static constexpr std::size_t kTamanho = 25;

    // The parts joined.
    TgbCampoLivre(std::initializer_list<std::string_view> partes);

    // AjustarZeros held in place; the nosso número of some banks passes the short-text room.
    static TgbCampoLivre Zeros(const std::string& texto, int largura);

    // Appends the modulo 11 digit (weights 2 to 9, remainders 0 and 1 give 0) of the text so far.
    TgbCampoLivre& ComDigitoModulo11();

    std::size_t size() const { return tamanho_; }
    std::string_view Texto() const { return tamanho_ <= kTamanho ? std::string_view(dados_, tamanho_) : outro_; }

private:
    char dados_[kTamanho];
    std::size_t tamanho_ = 0;
    std::string outro_;
};

// The rule interface of one bank, the row the registry keeps under "TgbBanco" + code.
struct TgbBancoRegra {
    const char* Codigo;
    const char* Nome;
    std::string (*CalcularDigitoNossoNumero)(const TgbTitulo& ATitulo);
    TgbCampoLivre (*GetCampoLivreCodigoBarra)(const TgbTitulo& ATitulo);
    void (*FormatarBoleto)(const TgbTitulo& ATitulo, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
                           std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco);
    // Null where the bank offers no remittance or return files: the call is refused.
    bool (*GerarRemessa)(TgbCobranca& ACobranca, std::vector<std::string>& Remessa);
    bool (*LerRetorno)(TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno);

    std::string GetNomeBanco() const { return Nome; }
};

// The rule class registered under the name, or null.
const TgbBancoRegra* EncontrarRegra(const std::string& nomeClasse);
// The bank's rules by code (fitted to three digits); refuses an unknown bank with
// "Os boletos para o banco %s não estão disponíveis".
const TgbBancoRegra& RegraDoBanco(const std::string& codigo);
// The rules of the title's bank.
const TgbBancoRegra& RegraDoTitulo(const TgbTitulo& ATitulo);

// The bank file entries; a bank without them refuses with its message.
bool GerarRemessa(const TgbBancoRegra& regra, TgbCobranca& ACobranca, std::vector<std::string>& Remessa);
bool LerRetorno(const TgbBancoRegra& regra, TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno);
bool LerRetorno(const TgbBancoRegra& regra, TgbCobranca& ACobranca, const std::vector<std::string>& Retorno);
// The entry of banks that keep no files: nothing is done.
bool SemArquivoRemessa(TgbCobranca& ACobranca, std::vector<std::string>& Remessa);
bool SemArquivoRetorno(TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno);

// Text routines.
// The parts joined in one allocation (the + of the bank rules).
std::string Juntar(std::initializer_list<std::string_view> partes);
std::string AjustarTexto(const std::string& texto, int largura, bool alinharEsquerda, char preenchimento);
// AjustarTexto right-aligned with zeros: the notation Campo[largura] of the bank rules.
std::string AjustarZeros(const std::string& texto, int largura);
std::string AplicarMascara(const std::string& mascara, const std::string& texto);
std::string SemZerosAEsquerda(const std::string& texto);
// The digits of a text, in their order (a formatted CPF or CNPJ without its punctuation).
std::string SoDigitos(const std::string& texto);
// A text of digits only, not empty.
bool SaoDigitos(const std::string& texto);
// The first characters of a text (Delphi's Copy from 1).
std::string Inicio(const std::string& texto, int quantidade);
std::string Trim(const std::string& texto);
bool EmBranco(const std::string& texto);
// Length in characters of a UTF-8 text.
int Tamanho(const std::string& texto);

// The usual abbreviation of a kind of document ("DM", "DS", ...), the text bank 104 prints; empty
// for a kind without one.
std::string SiglaEspecie(TEspecieDocumento especie);
// The kind of that abbreviation; false when no kind has it.
bool EspecieDaSigla(const std::string& sigla, TEspecieDocumento& especie);

// The width of the beneficiary code on the slip: 7, or its length from 8 characters on.
int LarguraCodigoCedente(const TgbCedente& ACedente);

// Check digits; a character that is not a digit raises the conversion error.
[[noreturn]] void DigitoInvalido(char c);
inline int ValorDigito(char c)
{
    if (c < '0' || c > '9')
        DigitoInvalido(c);
    return c - '0';
}
std::string DVModulo10(const std::string& numero);
std::string DVModulo11(const std::string& numero, int pesoMaximo, bool restoDireto = false);
// The same digits of the parts read as one number, without joining them.
std::string DVModulo10(std::initializer_list<std::string_view> partes);
std::string DVModulo11(std::initializer_list<std::string_view> partes, int pesoMaximo);
// The remainder of the modulo 11 sum, weights 2 up to the maximum from the right.
int RestoModulo11(std::initializer_list<std::string_view> partes, int pesoMaximo);
std::string DVModulo11Base9(const std::string& numero);
// Modulo 11 up to weight 7 whose remainder 1 gives the letter P, 0 gives 0, r gives 11 - r.
std::string DVModulo11ComP(const std::string& numero);
std::string DVModulo11Alternativo(const std::string& numero, int pesoMaximo, bool restoDireto = false);
std::string DVPesos1973(const std::string& numero);
std::string DVPesos1973(std::initializer_list<std::string_view> partes);
// The digits of the parts read as one number from the left, each times the weight digit at its
// position in the weights, which repeat.
int SomaPesosDaEsquerda(std::initializer_list<std::string_view> partes, std::string_view pesos);

// The four-digit due-date factor: days since 07/10/1997, restarting at 1000 after 9999
// (22/02/2025 is 1000 again); no due date gives "0000"; a date before the base is refused.
std::string FatorVencimento(DateTime data);
// The same factor as a number, 0 without a due date.
int NumeroFatorVencimento(DateTime data);

}
