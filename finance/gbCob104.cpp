/*
 * Builds the slip data of bank 104 and writes and reads its collection files in the 240 and 400
 * column layouts. Constant tables tie column ranges to a value of the title or batch, or to the
 * title member that receives it, and the generators and readers apply them through MontarRegistro
 * and LerRegistro. GerarRemessa picks the layout from LayoutArquivo, while LerRetorno works it out
 * from the first line's length. The readers check the header before reading any title and hand
 * finished titles to TituloLido. Bad input is refused with exceptions.
 */
#include "finance/gbCob104.h"

#include "finance/gbCobArquivo.h"

#include <optional>
#include <stdexcept>

namespace gbCob104 {

namespace {

using namespace gbCobranca;
using namespace gbCobArquivo;

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    return DVModulo11(AjustarZeros(t.NossoNumero, 17), 9);
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const TgbCampoLivre nosso = TgbCampoLivre::Zeros(t.NossoNumero, 17);
    // Both branches give 7 positions: a 7-digit code stands alone, a 6-digit one is completed by
    // its own check digit. The total length of the free field rests on this.
    const std::string cedente = t.Cedente.Cedente7posicoes
        ? AjustarZeros(t.Cedente.CodigoCedente, 7)
        : AjustarZeros(t.Cedente.CodigoCedente, 6) + AjustarZeros(t.Cedente.DigitoCodigoCedente, 1);
    const std::string_view n = nosso.Texto();
    // The 17-digit number is reordered: 14123456789012345 becomes 123, 1, 456, 4, 789012345. With
    // the beneficiary that makes 7 + 3 + 1 + 3 + 1 + 9 = 24 positions, and the modulo 11 digit is
    // the 25th.
    return TgbCampoLivre({cedente, n.substr(2, 3), n.substr(0, 1), n.substr(5, 3), n.substr(1, 1), n.substr(8, 9)})
        .ComDigitoModulo11();
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/",
        AjustarZeros(t.Cedente.CodigoCedente, t.Cedente.Cedente7posicoes ? 7 : 6), "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero = Juntar({AjustarZeros(t.NossoNumero, 17), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarTexto(t.Carteira, 2, true, ' ');
    AEspecieDocumento = SiglaEspecie(t.EspecieDocumento);
    AUsoBanco = Trim(conta.UsoBanco);
}

// ---- collection files

using C = const Contexto&;

constexpr const char* kBanco = "104";
constexpr const char* kNome = "Caixa Econ. Federal";

const TgbContaBancaria& Conta(C c)
{
    return c.Titulo.Cedente.ContaBancaria;
}

// The account check digit: agency and account number, modulo 11 up to weight 9.
std::string DigitoAgenciaConta(C c)
{
    return DVModulo11(Juntar({AjustarZeros(Conta(c).CodigoAgencia, 5), AjustarZeros(Conta(c).NumeroConta, 12)}), 9);
}

// Gives the movement code written in both segments P and Q. The default branch has no return of
// its own, so it depends on RecusarTitulo not coming back.
std::string Ocorrencia240(const TgbTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaConcederDesconto: return "07";
    case toRemessaCancelarDesconto: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "10";
    case toRemessaDispensarJuros:
    case toRemessaAlterarNomeEnderecoSacado: return "31";
    default: RecusarTitulo(t, "Ocorrência inválida em remessa");
    }
}

// The CNAB 400 detail carries the registration code only; any other instruction is refused
// rather than reaching the bank as a registration.
std::string Ocorrencia400(const TgbTitulo& t)
{
    if (t.TipoOcorrencia != toRemessaRegistrar)
        RecusarTitulo(t, "Ocorrência inválida em remessa");
    return "01";
}

// There is no default branch: a value outside the four cases leaves the switch and is refused
// below, so segment P gets no made-up code.
std::string Emissao(const TgbTitulo& t)
{
    switch (t.EmissaoBoleto) {
    case ebBancoEmite: return "11";
    case ebClienteEmite: return "22";
    case ebBancoReemite: return "41";
    case ebBancoNaoReemite: return "52";
    }
    RecusarTitulo(t, "Identificação inválida de emissão de boleto em remessa");
}

// Unlike the instruction and emission codes, an unlisted document kind is not refused but sent as
// 99; a kind added to the enum needs its own case here.
std::string Especie240(TEspecieDocumento especie)
{
    switch (especie) {
    case edCheque: return "01";
    case edDuplicataMercantil: return "02";
    case edDuplicataMercantialIndicacao: return "03";
    case edDuplicataServico: return "04";
    case edDuplicataServicoIndicacao: return "05";
    case edDuplicataRural: return "06";
    case edLetraCambio: return "07";
    case edNotaCreditoComercial: return "08";
    case edNotaCreditoExportacao: return "09";
    case edNotaCreditoIndustrial: return "10";
    case edNotaCreditoRural: return "11";
    case edNotaPromissoria: return "12";
    case edNotaPromissoriaRural: return "13";
    case edTriplicataMercantil: return "14";
    case edTriplicataServico: return "15";
    case edNotaSeguro: return "16";
    case edRecibo: return "17";
    case edFatura: return "18";
    case edNotaDebito: return "19";
    case edApoliceSeguro: return "20";
    case edMensalidadeEscolar: return "21";
    case edParcelaConsorcio: return "22";
    default: return "99";
    }
}

// Several codes can share one meaning, such as 6 and 17 for a settled title. An unknown code
// becomes toRetornoOutrasOcorrencias and does not stop the reading.
TTipoOcorrencia OcorrenciaRetorno240(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3:
    case 30: return toRetornoRegistroRecusado;
    case 6:
    case 17: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 12: return toRetornoRecebimentoInstrucaoConcederAbatimento;
    case 13: return toRetornoRecebimentoInstrucaoCancelarAbatimento;
    case 14: return toRetornoRecebimentoInstrucaoAlterarVencimento;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 24: return toRetornoRetiradoDeCartorio;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoComandoRecusado;
    case 27: return toRetornoRecebimentoInstrucaoAlterarDados;
    case 28: return toRetornoDebitoTarifas;
    case 36: return toRetornoRecebimentoInstrucaoConcederDesconto;
    case 37: return toRetornoRecebimentoInstrucaoCancelarDesconto;
    case 43: return toRetornoProtestoOuSustacaoEstornado;
    case 44: return toRetornoBaixaOuLiquidacaoEstornada;
    case 45: return toRetornoDadosAlterados;
    default: return toRetornoOutrasOcorrencias;
    }
}

// The 400 layout numbers its events differently, so this table can't be merged with the 240 one:
// code 2 is a confirmed registration there and a write-off here, and code 6 is a settlement there
// and changed data here.
TTipoOcorrencia OcorrenciaRetorno400(int codigo)
{
    switch (codigo) {
    case 1: return toRetornoRegistroConfirmado;
    case 2:
    case 23:
    case 24: return toRetornoBaixado;
    case 3: return toRetornoAbatimentoConcedido;
    case 4: return toRetornoAbatimentoCancelado;
    case 5: return toRetornoVencimentoAlterado;
    case 6: case 7: case 8: case 9: case 10: case 11: case 12: case 30: return toRetornoDadosAlterados;
    case 20: return toRetornoTituloEmSer;
    case 21:
    case 22: return toRetornoLiquidado;
    case 25: return toRetornoProtestado;
    case 26: return toRetornoEncaminhadoACartorio;
    case 27: return toRetornoProtestoSustado;
    case 28:
    case 29: return toRetornoProtestoOuSustacaoEstornado;
    case 31:
    case 32: return toRetornoDebitoTarifas;
    case 33: return toRetornoBaixaOuLiquidacaoEstornada;
    case 99: return toRetornoRegistroRecusado;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Whole days from the due date to a later date; "" when the date is not later.
std::string DiasAposVencimento(const TgbTitulo& t, DateTime data)
{
    // Segment P uses the empty text twice: to choose the protest or write-off code and to leave
    // the day count without a value. Due on the 10th with protest on the 15th gives 5 and code 1;
    // protest on the 10th gives an empty text and code 3.
    return data > t.DataVencimento ? std::to_string(platform::text::DaysBetween(t.DataVencimento, data)) : "";
}

// The instruction lines as one text; the fitting turns the line breaks into blanks.
std::string TextoInstrucoes(const TgbTitulo& t)
{
    std::string texto;
    // The break goes before each line but the first, so lines A and B give A, CR LF, B with
    // nothing trailing. The user of this text is the 30-column Instrucoes field of the 400 detail.
    for (std::size_t i = 0; i < t.Instrucoes.size(); ++i)
        texto += i == 0 ? t.Instrucoes[i] : "\r\n" + t.Instrucoes[i];
    return texto;
}

std::string Sequencia(int numero)
{
    return std::to_string(numero);
}

// Each entry holds the first and last column, counted from 1 and both included, then the fill
// kind, a name and, where needed, a fixed text or a function of the context. Ranges follow one
// another without gaps up to column 240, so widening one entry means moving its neighbours.
const Campo kHeaderArquivo240[] = {
    {1, 3, cFixo, "banco", kBanco},
    {4, 7, cFixo, "lote", "0000"},
    {8, 8, cFixo, "registro", "0"},
    {9, 17, cBrancos, "brancos"},
    {18, 18, cFixo, "Cedente.TipoInscricao", [](C c) { return CodigoInscricao(c.Titulo.Cedente.TipoInscricao, "3"); }},
    {19, 32, cInscricao, "Cedente.NumeroCPFCGC", [](C c) { return c.Titulo.Cedente.NumeroCPFCGC; }},
    {33, 48, cNumero, "CodigoCedente", [](C c) { return c.Titulo.Cedente.CodigoCedente; }},
    {49, 52, cBrancos, "brancos"},
    {53, 57, cNumero, "CodigoAgencia", [](C c) { return Conta(c).CodigoAgencia; }},
    {58, 58, cNumero, "DigitoAgencia", [](C c) { return Conta(c).DigitoAgencia; }},
    {59, 70, cNumero, "NumeroConta", [](C c) { return Conta(c).NumeroConta; }},
    {71, 71, cNumero, "DigitoConta", [](C c) { return Conta(c).DigitoConta; }},
    {72, 72, cFixo, "DV", DigitoAgenciaConta},
    {73, 102, cAlfa, "Cedente.Nome", [](C c) { return c.Titulo.Cedente.Nome; }},
    {103, 132, cAlfa, "NomeBanco", "CAIXA ECONOMICA FEDERAL"},
    {133, 142, cBrancos, "brancos"},
    {143, 143, cFixo, "remessa", "1"},
    {144, 151, cData, "DataArquivo", [](C c) { return c.Cobranca.DataArquivo; }},
    {152, 157, cHora, "HoraArquivo", [](C c) { return c.Cobranca.DataArquivo; }},
    {158, 163, cNumero, "NumeroArquivo", [](C c) { return Sequencia(c.Cobranca.NumeroArquivo); }},
    {164, 166, cFixo, "versao", "030"},
    {167, 171, cZeros, "densidade"},
    {172, 191, cBrancos, "brancos"},
    {192, 211, cAlfa, "TipoMovimento",
        [](C c) { return std::string(c.Cobranca.TipoMovimento == tmRemessaTeste ? "REMESSA-TESTE" : ""); }},
    {212, 240, cBrancos, "brancos"},
};

// From CodigoCedente to the name, the fields sit one column further right than in the file header,
// because the registration number takes 15 columns here instead of 14. Columns 9 to 11 give R01,
// the counterpart of the T01 that the return reader asks for.
const Campo kHeaderLote240[] = {
    {1, 3, cFixo, "banco", kBanco},
    {4, 7, cFixo, "lote", "0001"},
    {8, 8, cFixo, "registro", "1"},
    {9, 9, cFixo, "operacao", "R"},
    {10, 11, cFixo, "servico", "01"},
    {12, 13, cFixo, "lancamento", "00"},
    {14, 16, cFixo, "versao", "020"},
    {17, 17, cBrancos, "brancos"},
    {18, 18, cFixo, "Cedente.TipoInscricao", [](C c) { return CodigoInscricao(c.Titulo.Cedente.TipoInscricao, "3"); }},
    {19, 33, cInscricao, "Cedente.NumeroCPFCGC", [](C c) { return c.Titulo.Cedente.NumeroCPFCGC; }},
    {34, 49, cNumero, "CodigoCedente", [](C c) { return c.Titulo.Cedente.CodigoCedente; }},
    {50, 53, cBrancos, "brancos"},
    {54, 58, cNumero, "CodigoAgencia", [](C c) { return Conta(c).CodigoAgencia; }},
    {59, 59, cNumero, "DigitoAgencia", [](C c) { return Conta(c).DigitoAgencia; }},
    {60, 71, cNumero, "NumeroConta", [](C c) { return Conta(c).NumeroConta; }},
    {72, 72, cNumero, "DigitoConta", [](C c) { return Conta(c).DigitoConta; }},
    {73, 73, cFixo, "DV", DigitoAgenciaConta},
    {74, 103, cAlfa, "Cedente.Nome", [](C c) { return c.Titulo.Cedente.Nome; }},
    {104, 183, cBrancos, "brancos"},
    {184, 191, cNumero, "NumeroArquivo", [](C c) { return Sequencia(c.Cobranca.NumeroArquivo); }},
    {192, 199, cData, "DataArquivo", [](C c) { return c.Cobranca.DataArquivo; }},
    {200, 240, cBrancos, "brancos"},
};

// First of the two records per title. The sequence is 2 * Indice + 1, so titles 0 and 1 get 1 and
// 3, leaving 2 and 4 to segment Q. Interest and discount each span a code, a date and an amount
// that hang on the same test for an amount above zero; changing one of the three alone would send
// a code that contradicts its values. The protest and write-off codes pair with their day counts
// in the same way.
const Campo kSegmentoP[] = {
    {1, 3, cFixo, "banco", kBanco},
    {4, 7, cFixo, "lote", "0001"},
    {8, 8, cFixo, "registro", "3"},
    {9, 13, cNumero, "sequencial", [](C c) { return Sequencia(2 * c.Indice + 1); }},
    {14, 14, cFixo, "segmento", "P"},
    {15, 15, cBrancos, "brancos"},
    {16, 17, cFixo, "TipoOcorrencia", [](C c) { return Ocorrencia240(c.Titulo); }},
    {18, 22, cNumero, "CodigoAgencia", [](C c) { return Conta(c).CodigoAgencia; }},
    {23, 23, cNumero, "DigitoAgencia", [](C c) { return Conta(c).DigitoAgencia; }},
    {24, 35, cNumero, "NumeroConta", [](C c) { return Conta(c).NumeroConta; }},
    {36, 36, cNumero, "DigitoConta", [](C c) { return Conta(c).DigitoConta; }},
    {37, 37, cFixo, "DV", DigitoAgenciaConta},
    {38, 46, cBrancos, "brancos"},
    {47, 57, cNumero, "NossoNumero", [](C c) { return c.Titulo.NossoNumero; }},
    {58, 60, cFixo, "carteira", "111"},
    {61, 62, cFixo, "EmissaoBoleto", [](C c) { return Emissao(c.Titulo); }},
    {63, 73, cNumero, "SeuNumero", [](C c) { return c.Titulo.SeuNumero; }},
    {74, 77, cBrancos, "brancos"},
    {78, 85, cData, "DataVencimento", [](C c) { return c.Titulo.DataVencimento; }},
    {86, 100, cValor, "ValorDocumento", [](C c) { return c.Titulo.ValorDocumento; }},
    {101, 105, cZeros, "agencia cobradora"},
    {106, 106, cBrancos, "brancos"},
    {107, 108, cFixo, "EspecieDocumento", [](C c) { return Especie240(c.Titulo.EspecieDocumento); }},
    {109, 109, cFixo, "AceiteDocumento", [](C c) { return std::string(c.Titulo.AceiteDocumento == adSim ? "A" : "N"); }},
    {110, 117, cData, "DataDocumento", [](C c) { return c.Titulo.DataDocumento; }},
    {118, 118, cFixo, "codigo juros", [](C c) { return std::string(c.Titulo.ValorMoraJuros > Currency() ? "1" : "4"); }},
    {119, 126, cDataOuZeros, "DataMoraJuros",
        [](C c) { return c.Titulo.ValorMoraJuros > Currency() ? c.Titulo.DataMoraJuros : DateTime(); }},
    {127, 141, cValor, "ValorMoraJuros",
        [](C c) { return c.Titulo.ValorMoraJuros > Currency() ? c.Titulo.ValorMoraJuros : Currency(); }},
    {142, 142, cFixo, "codigo desconto", [](C c) { return std::string(c.Titulo.ValorDesconto > Currency() ? "1" : "0"); }},
    {143, 150, cDataOuZeros, "DataDesconto",
        [](C c) { return c.Titulo.ValorDesconto > Currency() ? c.Titulo.DataDesconto : DateTime(); }},
    {151, 165, cValor, "ValorDesconto",
        [](C c) { return c.Titulo.ValorDesconto > Currency() ? c.Titulo.ValorDesconto : Currency(); }},
    {166, 180, cValor, "ValorIOF", [](C c) { return c.Titulo.ValorIOF; }},
    {181, 195, cValor, "ValorAbatimento", [](C c) { return c.Titulo.ValorAbatimento; }},
    {196, 220, cAlfa, "SeuNumero", [](C c) { return c.Titulo.SeuNumero; }},
    {221, 221, cFixo, "codigo protesto",
        [](C c) { return std::string(DiasAposVencimento(c.Titulo, c.Titulo.DataProtesto).empty() ? "3" : "1"); }},
    {222, 223, cNumero, "prazo de protesto", [](C c) { return DiasAposVencimento(c.Titulo, c.Titulo.DataProtesto); }},
    {224, 224, cFixo, "codigo baixa",
        [](C c) { return std::string(DiasAposVencimento(c.Titulo, c.Titulo.DataBaixa).empty() ? "2" : "1"); }},
    {225, 227, cNumero, "prazo de baixa", [](C c) { return DiasAposVencimento(c.Titulo, c.Titulo.DataBaixa); }},
    {228, 229, cFixo, "moeda", "09"},
    {230, 240, cBrancos, "brancos"},
};

// Second record of the title, carrying the payer. Its sequence 2 * Indice + 2 follows directly on
// segment P of the same title, so the two must be written as a pair. The movement code is computed
// again from the same title and so equals the one in P.
const Campo kSegmentoQ[] = {
    {1, 3, cFixo, "banco", kBanco},
    {4, 7, cFixo, "lote", "0001"},
    {8, 8, cFixo, "registro", "3"},
    {9, 13, cNumero, "sequencial", [](C c) { return Sequencia(2 * c.Indice + 2); }},
    {14, 14, cFixo, "segmento", "Q"},
    {15, 15, cBrancos, "brancos"},
    {16, 17, cFixo, "TipoOcorrencia", [](C c) { return Ocorrencia240(c.Titulo); }},
    {18, 18, cFixo, "Sacado.TipoInscricao", [](C c) { return CodigoInscricao(c.Titulo.Sacado.TipoInscricao, "9"); }},
    {19, 33, cInscricao, "Sacado.NumeroCPFCGC", [](C c) { return c.Titulo.Sacado.NumeroCPFCGC; }},
    {34, 73, cAlfa, "Sacado.Nome", [](C c) { return c.Titulo.Sacado.Nome; }},
    {74, 113, cAlfa, "Sacado.Endereco", [](C c) { return EnderecoSacado(c.Titulo); }},
    {114, 128, cAlfa, "Sacado.Bairro", [](C c) { return c.Titulo.Sacado.Endereco.Bairro; }},
    {129, 136, cEsquerdaZeros, "Sacado.CEP", [](C c) { return c.Titulo.Sacado.Endereco.CEP; }},
    {137, 151, cAlfa, "Sacado.Cidade", [](C c) { return c.Titulo.Sacado.Endereco.Cidade; }},
    {152, 153, cDireitaBrancos, "Sacado.Estado", [](C c) { return c.Titulo.Sacado.Endereco.Estado; }},
    {154, 154, cFixo, "avalista", "0"},
    {155, 169, cZeros, "avalista"},
    {170, 240, cBrancos, "brancos"},
};

// The count covers two segments per title plus the lot header and this trailer: 3 titles give 2 *
// 3 + 2 = 8. Adding a record to the lot means changing this formula and the one in the file
// trailer.
const Campo kTrailerLote240[] = {
    {1, 3, cFixo, "banco", kBanco},
    {4, 7, cFixo, "lote", "0001"},
    {8, 8, cFixo, "registro", "5"},
    {9, 17, cBrancos, "brancos"},
    {18, 23, cNumero, "registros do lote", [](C c) { return Sequencia(2 * c.Cobranca.Titulos.Count() + 2); }},
    {24, 29, cZeros, "zeros"},
    {30, 46, cZeros, "zeros"},
    {47, 69, cBrancos, "brancos"},
    {70, 75, cZeros, "zeros"},
    {76, 92, cZeros, "zeros"},
    {93, 240, cBrancos, "brancos"},
};

// Counts the lot's records plus the file header and this one, so 3 titles give 2 * 3 + 4 = 10. The
// lot count is fixed because the generator writes a single lot.
const Campo kTrailerArquivo240[] = {
    {1, 3, cFixo, "banco", kBanco},
    {4, 7, cFixo, "lote", "9999"},
    {8, 8, cFixo, "registro", "9"},
    {9, 17, cBrancos, "brancos"},
    {18, 23, cFixo, "lotes", "000001"},
    {24, 29, cNumero, "registros do arquivo", [](C c) { return Sequencia(2 * c.Cobranca.Titulos.Count() + 4); }},
    {30, 240, cBrancos, "brancos"},
};

// This line is number 000001 of the file, which is why the details count from Indice + 2. The
// cData kind fills six columns here and eight in the 240 layout.
const Campo kHeader400[] = {
    {1, 11, cFixo, "registro", "01REMESSA01"},
    {12, 26, cAlfa, "servico", "COBRANCA"},
    {27, 30, cNumero, "CodigoAgencia", [](C c) { return Conta(c).CodigoAgencia; }},
    {31, 41, cNumero, "NumeroConta", [](C c) { return Conta(c).NumeroConta; }},
    {42, 42, cAlfa, "DigitoConta", [](C c) { return Conta(c).DigitoConta; }},
    {43, 46, cBrancos, "brancos"},
    {47, 76, cAlfa, "Cedente.Nome", [](C c) { return c.Titulo.Cedente.Nome; }},
    {77, 79, cNumero, "Banco.Codigo", [](C c) { return Conta(c).Banco.Codigo(); }},
    {80, 94, cAlfa, "NomeBanco", "C ECON FEDERAL"},
    {95, 100, cData, "DataArquivo", [](C c) { return c.Cobranca.DataArquivo; }},
    {101, 389, cBrancos, "brancos"},
    {390, 394, cNumero, "NumeroArquivo", [](C c) { return Sequencia(c.Cobranca.NumeroArquivo); }},
    {395, 400, cFixo, "sequencial", "000001"},
};

// One record carries the whole title. Document kind 09, acceptance N and the zeros for interest,
// discount, IOF and rebate are fixed, whatever the title holds. The check digit is fetched through
// the rule found for the title, not by a direct call to the function above.
const Campo kDetalhe400[] = {
    {1, 1, cFixo, "registro", "1"},
    {2, 3, cNumero, "Cedente.TipoInscricao", [](C c) { return CodigoInscricao(c.Titulo.Cedente.TipoInscricao, "3"); }},
    {4, 17, cInscricao, "Cedente.NumeroCPFCGC", [](C c) { return c.Titulo.Cedente.NumeroCPFCGC; }},
    {18, 21, cNumero, "CodigoAgencia", [](C c) { return Conta(c).CodigoAgencia; }},
    {22, 32, cNumero, "NumeroConta", [](C c) { return Conta(c).NumeroConta; }},
    {33, 33, cAlfa, "DigitoConta", [](C c) { return Conta(c).DigitoConta; }},
    {34, 35, cBrancos, "brancos"},
    {36, 37, cZeros, "taxa"},
    {38, 62, cAlfa, "SeuNumero", [](C c) { return c.Titulo.SeuNumero; }},
    {63, 72, cNumero, "NossoNumero", [](C c) { return c.Titulo.NossoNumero; }},
    {73, 73, cNumero, "DigitoNossoNumero", [](C c) { return RegraDoTitulo(c.Titulo).CalcularDigitoNossoNumero(c.Titulo); }},
    {74, 76, cBrancos, "brancos"},
    {77, 106, cAlfa, "Instrucoes", [](C c) { return TextoInstrucoes(c.Titulo); }},
    {107, 108, cNumero, "Carteira", [](C c) { return c.Titulo.Carteira; }},
    {109, 110, cFixo, "TipoOcorrencia", [](C c) { return Ocorrencia400(c.Titulo); }},
    {111, 120, cAlfa, "SeuNumero", [](C c) { return c.Titulo.SeuNumero; }},
    {121, 126, cData, "DataVencimento", [](C c) { return c.Titulo.DataVencimento; }},
    {127, 139, cValor, "ValorDocumento", [](C c) { return c.Titulo.ValorDocumento; }},
    {140, 142, cNumero, "Banco.Codigo", [](C c) { return Conta(c).Banco.Codigo(); }},
    {143, 147, cZeros, "agencia cobradora"},
    {148, 149, cFixo, "EspecieDocumento", "09"},
    {150, 150, cFixo, "AceiteDocumento", "N"},
    {151, 156, cData, "DataDocumento", [](C c) { return c.Titulo.DataDocumento; }},
    {157, 160, cBrancos, "instrucoes"},
    {161, 218, cZeros, "juros, desconto, IOF e abatimento"},
    {219, 220, cNumero, "Sacado.TipoInscricao", [](C c) { return CodigoInscricao(c.Titulo.Sacado.TipoInscricao, "3"); }},
    {221, 234, cInscricao, "Sacado.NumeroCPFCGC", [](C c) { return c.Titulo.Sacado.NumeroCPFCGC; }},
    {235, 274, cAlfa, "Sacado.Nome", [](C c) { return c.Titulo.Sacado.Nome; }},
    {275, 314, cAlfa, "Sacado.Endereco", [](C c) { return EnderecoSacado(c.Titulo); }},
    {315, 326, cAlfa, "Sacado.Bairro", [](C c) { return c.Titulo.Sacado.Endereco.Bairro; }},
    {327, 334, cEsquerdaZeros, "Sacado.CEP", [](C c) { return c.Titulo.Sacado.Endereco.CEP; }},
    {335, 349, cAlfa, "Sacado.Cidade", [](C c) { return c.Titulo.Sacado.Endereco.Cidade; }},
    {350, 351, cDireitaBrancos, "Sacado.Estado", [](C c) { return c.Titulo.Sacado.Endereco.Estado; }},
    {352, 367, cZeros, "zeros"},
    {368, 389, cBrancos, "brancos"},
    {390, 393, cZeros, "zeros"},
    {394, 394, cFixo, "moeda", "1"},
    {395, 400, cNumero, "sequencial", [](C c) { return Sequencia(c.Indice + 2); }},
};

// The last line number is the titles plus header and trailer: with 3 titles the details are 2, 3
// and 4 and this record is 5.
const Campo kTrailer400[] = {
    {1, 1, cFixo, "registro", "9"},
    {2, 394, cBrancos, "brancos"},
    {395, 400, cNumero, "sequencial", [](C c) { return Sequencia(c.Cobranca.Titulos.Count() + 2); }},
};

using T = TgbTitulo&;
using S = const std::string&;

// Reads the file header from the same columns kHeaderArquivo240 writes, so a change in one table
// belongs in the other. The values land in the model title that is copied for each segment T.
const CampoLido kCedente240[] = {
    {18, 18, lTexto, "Cedente.TipoInscricao", DestinoTexto([](T t, S v) { t.Cedente.TipoInscricao = InscricaoLida(v); })},
    {19, 32, lTexto, "Cedente.NumeroCPFCGC", DestinoTexto([](T t, S v) { t.Cedente.NumeroCPFCGC = v; })},
    {33, 48, lTexto, "CodigoCedente", DestinoTexto([](T t, S v) { t.Cedente.CodigoCedente = v; })},
    {53, 57, lTexto, "CodigoAgencia", DestinoTexto([](T t, S v) { t.Cedente.ContaBancaria.CodigoAgencia = v; })},
    {58, 58, lTexto, "DigitoAgencia", DestinoTexto([](T t, S v) { t.Cedente.ContaBancaria.DigitoAgencia = v; })},
    {59, 70, lTexto, "NumeroConta", DestinoTexto([](T t, S v) { t.Cedente.ContaBancaria.NumeroConta = v; })},
    {71, 71, lTexto, "DigitoConta", DestinoTexto([](T t, S v) { t.Cedente.ContaBancaria.DigitoConta = v; })},
    {73, 102, lAparado, "Cedente.Nome", DestinoTexto([](T t, S v) { t.Cedente.Nome = v; })},
};

// Segment T opens a title with its event, numbers, face value and payer. The columns are those of
// the return layout and don't match segment P: the due date starts at 74 here and at 78 there.
const CampoLido kSegmentoT[] = {
    {16, 17, lInteiro, "TipoOcorrencia", DestinoInteiro([](T t, int v) { t.TipoOcorrencia = OcorrenciaRetorno240(v); })},
    {47, 56, lTexto, "NossoNumero", DestinoTexto([](T t, S v) { t.NossoNumero = v; })},
    {59, 69, lTexto, "SeuNumero", DestinoTexto([](T t, S v) { t.SeuNumero = v; })},
    {74, 81, lData, "DataVencimento", DestinoData([](T t, DateTime v) { t.DataVencimento = v; })},
    {82, 96, lValor, "ValorDocumento", DestinoValor([](T t, Currency v) { t.ValorDocumento = v; })},
    {133, 133, lTexto, "Sacado.TipoInscricao", DestinoTexto([](T t, S v) { t.Sacado.TipoInscricao = InscricaoLida(v); })},
    {134, 148, lTexto, "Sacado.NumeroCPFCGC", DestinoTexto([](T t, S v) { t.Sacado.NumeroCPFCGC = v; })},
    {149, 188, lAparado, "Sacado.Nome", DestinoTexto([](T t, S v) { t.Sacado.Nome = v; })},
    {199, 213, lValor, "ValorDespesaCobranca", DestinoValor([](T t, Currency v) { t.ValorDespesaCobranca = v; })},
    {214, 223, lTexto, "MotivoRejeicaoComando", DestinoTexto([](T t, S v) { t.MotivoRejeicaoComando = v; })},
};

// Segment U adds amounts and the credit date to the title its T has opened. No title number is
// read from it, so the pairing rests on line order alone. A title without a U keeps the initial
// values of these members.
const CampoLido kSegmentoU[] = {
    {18, 32, lValor, "ValorMoraJuros", DestinoValor([](T t, Currency v) { t.ValorMoraJuros = v; })},
    {33, 47, lValor, "ValorDesconto", DestinoValor([](T t, Currency v) { t.ValorDesconto = v; })},
    {48, 62, lValor, "ValorAbatimento", DestinoValor([](T t, Currency v) { t.ValorAbatimento = v; })},
    {63, 77, lValor, "ValorIOF", DestinoValor([](T t, Currency v) { t.ValorIOF = v; })},
    {108, 122, lValorAparado, "ValorOutrasDespesas", DestinoValor([](T t, Currency v) { t.ValorOutrasDespesas = v; })},
    {123, 137, lValorAparado, "ValorOutrosCreditos", DestinoValor([](T t, Currency v) { t.ValorOutrosCreditos = v; })},
    {146, 153, lData, "DataCredito", DestinoData([](T t, DateTime v) { t.DataCredito = v; })},
};

// Columns 80 to 82 are read twice, as a number for the event and as text for the reason, so the
// raw code survives even when the event falls into toRetornoOutrasOcorrencias. With 021 the title
// becomes toRetornoLiquidado and keeps 021 as its reason. ValorDocumento is read from column 153,
// though kDetalhe400 writes it at 127.
const CampoLido kDetalhe400Lido[] = {
    {2, 3, lTexto, "Cedente.TipoInscricao", DestinoTexto([](T t, S v) { t.Cedente.TipoInscricao = InscricaoLida(v); })},
    {4, 17, lTexto, "Cedente.NumeroCPFCGC", DestinoTexto([](T t, S v) { t.Cedente.NumeroCPFCGC = v; })},
    {18, 21, lTexto, "CodigoAgencia", DestinoTexto([](T t, S v) { t.Cedente.ContaBancaria.CodigoAgencia = v; })},
    {22, 32, lTexto, "NumeroConta", DestinoTexto([](T t, S v) { t.Cedente.ContaBancaria.NumeroConta = v; })},
    {33, 33, lTexto, "DigitoConta", DestinoTexto([](T t, S v) { t.Cedente.ContaBancaria.DigitoConta = v; })},
    {38, 62, lTexto, "SeuNumero", DestinoTexto([](T t, S v) { t.SeuNumero = v; })},
    {63, 72, lTexto, "NossoNumero", DestinoTexto([](T t, S v) { t.NossoNumero = v; })},
    {80, 82, lInteiro, "TipoOcorrencia", DestinoInteiro([](T t, int v) { t.TipoOcorrencia = OcorrenciaRetorno400(v); })},
    {80, 82, lTexto, "MotivoRejeicaoComando", DestinoTexto([](T t, S v) { t.MotivoRejeicaoComando = v; })},
    {107, 108, lTexto, "Carteira", DestinoTexto([](T t, S v) { t.Carteira = v; })},
    {153, 165, lValor, "ValorDocumento", DestinoValor([](T t, Currency v) { t.ValorDocumento = v; })},
    {176, 188, lValor, "ValorDespesaCobranca", DestinoValor([](T t, Currency v) { t.ValorDespesaCobranca = v; })},
    {215, 227, lValor, "ValorIOF", DestinoValor([](T t, Currency v) { t.ValorIOF = v; })},
    {228, 240, lValor, "ValorAbatimento", DestinoValor([](T t, Currency v) { t.ValorAbatimento = v; })},
    {241, 253, lValor, "ValorDesconto", DestinoValor([](T t, Currency v) { t.ValorDesconto = v; })},
    {267, 279, lValor, "ValorMoraJuros", DestinoValor([](T t, Currency v) { t.ValorMoraJuros = v; })},
    {280, 292, lValorAparado, "ValorOutrosCreditos", DestinoValor([](T t, Currency v) { t.ValorOutrosCreditos = v; })},
    {294, 299, lData, "DataCredito", DestinoData([](T t, DateTime v) { t.DataCredito = v; })},
    {325, 354, lTexto, "Sacado.Nome", DestinoTexto([](T t, S v) { t.Sacado.Nome = v; })},
};

bool DoBanco(const TgbTitulo& t)
{
    return AjustarZeros(t.Cedente.ContaBancaria.Banco.Codigo(), 3) == kBanco;
}

// Writes two headers, a P and Q pair for each title and two trailers, so 3 titles give 10 lines.
// It returns true or throws; a throw halfway leaves the lines built so far in Remessa, so the
// result counts only after a normal return.
bool GerarRemessaCNAB240(TgbCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0)
        throw std::runtime_error("Não há títulos para gerar remessa");
    // Headers and trailers take their beneficiary and account from the first title alone, so the
    // batch is expected to share them. The empty check above has to come first, as there would be
    // no item 0.
    const TgbTitulo& primeiro = ACobranca.Titulos.GetItem(0);
    const auto conferirBanco = [](const TgbTitulo& t) {
        if (!DoBanco(t))
            throw std::runtime_error(Juntar({"O título (Nosso Número: ", t.NossoNumero, ") não pertence ao banco ", kBanco,
                " (", kNome, ")"}));
    };
    conferirBanco(primeiro);
    Remessa.push_back(MontarRegistro(kHeaderArquivo240, 240, {ACobranca, primeiro, 0, false}));
    Remessa.push_back(MontarRegistro(kHeaderLote240, 240, {ACobranca, primeiro, 0, false}));
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TgbTitulo& titulo = ACobranca.Titulos.GetItem(i);
        conferirBanco(titulo);
        ExigirCedente(titulo);
        // The index i feeds the sequence formulas of both segments, and P has to be pushed before
        // Q because their numbers follow in that order.
        Remessa.push_back(MontarRegistro(kSegmentoP, 240, {ACobranca, titulo, i, true}));
        Remessa.push_back(MontarRegistro(kSegmentoQ, 240, {ACobranca, titulo, i, true}));
    }
    Remessa.push_back(MontarRegistro(kTrailerLote240, 240, {ACobranca, primeiro, 0, false}));
    Remessa.push_back(MontarRegistro(kTrailerArquivo240, 240, {ACobranca, primeiro, 0, false}));
    return true;
}

[[noreturn]] void OutroBanco()
{
    throw std::runtime_error(Juntar({"Este não é um retorno de cobrança do banco ", kBanco, " - ", kNome}));
}

// Validates the first two lines, builds a model title from the file header and then pairs segments
// T and U. For T1, U1, T2, T3, U3 it delivers title 1 with both parts, title 2 from its T alone
// once T3 arrives, and title 3 with both parts.
bool LerRetornoCNAB240(TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno)
{
    ACobranca.Titulos.Clear();
    std::string primeira;
    if (!Retorno.Proxima(primeira))
        throw std::runtime_error("O retorno está vazio. Não há dados para processar");
    const Linha header(std::move(primeira), 1);
    if (header.Tamanho() != 240) {
        // The layout is recorded before the throw, so a caller that catches the error finds
        // laOutro. Once the length is right it stays at laCNAB240, even when a later check refuses
        // the file.
        ACobranca.LayoutArquivo = laOutro;
        throw std::runtime_error(
            "Tamanho de registro diferente de 240 bytes. Tamanho = " + std::to_string(header.Tamanho()) + " bytes");
    }
    ACobranca.LayoutArquivo = laCNAB240;
    // Column 143 tells the direction: the generator above writes 1 there, a return carries 2. A
    // remittance file is therefore turned away here, before its bank is looked at.
    if (header.Texto(143, 143) != "2")
        throw std::runtime_error(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB240");
    if (header.Texto(1, 3) != kBanco)
        OutroBanco();
    if (header.Texto(8, 8) != "0")
        throw std::runtime_error(
            "Este não é um registro HEADER válido para arquivo de retorno de cobrança com layout CNAB240");
    std::string segunda;
    // A file that ends after its header has no lot at all. Recusar has to throw here, or a line
    // that was not read would go on as the lot header.
    if (!Retorno.Proxima(segunda))
        header.Recusar("registro fora de ordem: o penúltimo registro não é o trailer do lote (tipo 5)");
    const Linha lote(std::move(segunda), 2);
    lote.ExigirTamanho(240);
    if (lote.Texto(9, 11) != "T01")
        throw std::runtime_error("Este não é um lote de retorno de cobrança");
    // Holds what the titles of the file share. Copying it for each segment T gives the title its
    // bank, beneficiary and account without reading the header again.
    TgbTitulo modelo;
    modelo.Cedente.ContaBancaria.Banco.SetCodigo(header.Texto(1, 3));
    LerRegistro(kCedente240, header, modelo);
    ACobranca.NumeroArquivo = lote.Inteiro(184, 191, "NumeroArquivo", true);
    ACobranca.DataArquivo = lote.Data(192, 199, "DataArquivo");
    // Each T starts from the header's beneficiary only: a T without its U keeps no earlier values.
    std::optional<TgbTitulo> aberto;
    // The lambda keeps its state in aberto, a title whose T has been read but which has not been
    // delivered yet; an empty optional means that no title is open.
    PercorrerCnab240(Retorno, lote, [&](const Linha& linha) {
        const std::string segmento = linha.Texto(14, 14);
        // U completes the open title and delivers it at once. The reset afterwards keeps the next
        // record from delivering it a second time, and causes a second U in a row to be refused.
        if (segmento == "U") {
            if (!aberto)
                linha.Recusar("registro fora de ordem: segmento U sem o segmento T");
            LerRegistro(kSegmentoU, linha, *aberto);
            ACobranca.TituloLido(*aberto);
            aberto.reset();
            return;
        }
        // Any segment other than U closes the open title, so T, then another segment, then U ends
        // in the refusal above: a U has to come directly after its T.
        if (aberto) {
            ACobranca.TituloLido(*aberto);
            aberto.reset();
        }
        if (segmento == "T") {
            aberto = modelo;
            LerRegistro(kSegmentoT, linha, *aberto);
        }
    });
    // No later record closes a T that ends the lot, so it is delivered here; without this step a
    // last title with no U would be lost.
    if (aberto)
        ACobranca.TituloLido(*aberto);
    return true;
}

// One header, one detail per title and one trailer: 3 titles give 5 lines. The first title's bank
// is tested inside the loop, after the header has been built from it. An exception leaves partial
// lines in Remessa.
bool GerarRemessaCNAB400(TgbCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    Remessa.clear();
    if (ACobranca.Titulos.Count() == 0)
        throw std::runtime_error("Não há títulos para gerar remessa");
    const TgbTitulo& primeiro = ACobranca.Titulos.GetItem(0);
    Remessa.push_back(MontarRegistro(kHeader400, 400, {ACobranca, primeiro, 0, false}));
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TgbTitulo& titulo = ACobranca.Titulos.GetItem(i);
        if (!DoBanco(titulo))
            throw std::runtime_error(Juntar({"Titulo não pertence ao banco ", kBanco, " - ", kNome}));
        ExigirCedente(titulo);
        Remessa.push_back(MontarRegistro(kDetalhe400, 400, {ACobranca, titulo, i, true}));
    }
    Remessa.push_back(MontarRegistro(kTrailer400, 400, {ACobranca, primeiro, 0, false}));
    return true;
}

// Each detail line is a complete title here, so no state passes from one line to the next as in
// the 240 reader. The header supplies the beneficiary's name, the details its account.
bool LerRetornoCNAB400(TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno)
{
    ACobranca.Titulos.Clear();
    std::string primeira;
    if (!Retorno.Proxima(primeira))
        throw std::runtime_error("O retorno está vazio. Não há dados para processar");
    const Linha header(std::move(primeira), 1);
    if (header.Tamanho() != 400) {
        ACobranca.LayoutArquivo = laOutro;
        throw std::runtime_error(
            "Tamanho de registro diferente de 400 bytes. Tamanho = " + std::to_string(header.Tamanho()) + " bytes");
    }
    ACobranca.LayoutArquivo = laCNAB400;
    // One comparison covers the record type, direction, service code and service name; a file made
    // by GerarRemessaCNAB400 starts with 01REMESSA01 and fails at this point.
    if (header.Texto(1, 19) != "02RETORNO01COBRANCA")
        throw std::runtime_error(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança com layout CNAB400");
    if (header.Texto(77, 79) != kBanco)
        OutroBanco();
    const std::string nomeCedente = Trim(header.Texto(47, 76));
    ACobranca.DataArquivo = header.Data(95, 100, "DataArquivo");
    ACobranca.NumeroArquivo = header.Inteiro(390, 394, "NumeroArquivo", true);
    TgbTitulo modelo;
    modelo.Cedente.Nome = nomeCedente;
    modelo.Cedente.ContaBancaria.Banco.SetCodigo(kBanco);
    PercorrerCnab400(Retorno, header, [&](const Linha& linha) {
        if (linha.Texto(1, 1) != "1")
            return;
        // A fresh copy per line keeps a member left unset in one title from showing the value of
        // the title before it.
        TgbTitulo titulo = modelo;
        LerRegistro(kDetalhe400Lido, linha, titulo);
        ACobranca.TituloLido(titulo);
    });
    return true;
}

// False means that the layout is neither of the two, and Remessa is then left as it was. Problems
// with the titles come as exceptions, so a caller needs to handle both.
bool GerarRemessa(TgbCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    switch (ACobranca.LayoutArquivo) {
    case laCNAB240: return GerarRemessaCNAB240(ACobranca, Remessa);
    case laCNAB400: return GerarRemessaCNAB400(ACobranca, Remessa);
    case laOutro: break;
    }
    return false;
}

// Finds the layout from the length of the first line; the LayoutArquivo set by the caller is not
// consulted. Old titles are cleared before any check, so a file refused here does not leave the
// previous ones in the list.
bool LerRetorno(TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno)
{
    ACobranca.Titulos.Clear();
    const std::string* primeira = Retorno.Espiar(0);
    if (!primeira)
        throw std::runtime_error("O retorno está vazio. Não há dados para processar");
    const int tamanho = Linha(*primeira, 1).Tamanho();
    if (tamanho == 240) {
        ACobranca.LayoutArquivo = laCNAB240;
        return LerRetornoCNAB240(ACobranca, Retorno);
    }
    if (tamanho == 400) {
        ACobranca.LayoutArquivo = laCNAB400;
        return LerRetornoCNAB400(ACobranca, Retorno);
    }
    ACobranca.LayoutArquivo = laOutro;
    throw std::runtime_error("Tamanho de registro inválido: " + std::to_string(tamanho));
}

}

const TgbBancoRegra TgbBanco104 = {"104", "Caixa Econ. Federal", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra,
    FormatarBoleto, GerarRemessa, LerRetorno};

}
