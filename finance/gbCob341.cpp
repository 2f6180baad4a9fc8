/*
 * Computes the slip data of bank 341 and writes and reads its CNAB 400 files. The files are driven
 * by tables: each entry gives a position range, a format and a source or destination in the title,
 * and the shared record routines walk them. Writing goes from header through one detail per title
 * to the trailer; reading checks the header, then turns each type 1 record into a title passed to
 * TituloLido. The two CNAB functions take the bank's rule as a parameter, so the same tables serve
 * another bank, while GerarRemessa and LerRetorno bind them to TgbBanco341.
 */
#include "finance/gbCob341.h"

#include "finance/gbCobArquivo.h"

#include <stdexcept>

namespace gbCob341 {

namespace {

using namespace gbCobranca;
using namespace gbCobArquivo;

// Nine digits used in two places: as the start of the nosso número check and, alone, as the input
// of the account's check digit in the free field.
std::string AgenciaConta(const TgbTitulo& t)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    return Juntar({AjustarZeros(conta.CodigoAgencia, 4), AjustarZeros(conta.NumeroConta, 5)});
}

// Eleven digits, carteira first. The check digit and the free field both take them from here, so
// the two cannot drift apart.
std::string CarteiraNossoNumero(const TgbTitulo& t)
{
    return Juntar({AjustarZeros(t.Carteira, 3), AjustarZeros(t.NossoNumero, 8)});
}

std::string CalcularDigitoNossoNumero(const TgbTitulo& t)
{
    // The digit runs over 20 positions. Agency 12, account 345, carteira 109 and nosso número 678
    // give "0012" "00345" "109" "00000678".
    return DVModulo10({AgenciaConta(t), CarteiraNossoNumero(t)});
}

TgbCampoLivre GetCampoLivreCodigoBarra(const TgbTitulo& t)
{
    const std::string agenciaConta = AgenciaConta(t);
    // Two modulo 10 digits are embedded: the first covers all 20 positions, the second only agency
    // and account. The widths are 11 + 1 + 9 + 1 + 3 = 25.
    return TgbCampoLivre(
        {CarteiraNossoNumero(t), CalcularDigitoNossoNumero(t), agenciaConta, DVModulo10(agenciaConta), "000"});
}

void FormatarBoleto(const TgbTitulo& t, std::string& AAgenciaCodigoCedente, std::string& ANossoNumero,
    std::string& ACarteira, std::string& AEspecieDocumento, std::string& AUsoBanco)
{
    const TgbContaBancaria& conta = t.Cedente.ContaBancaria;
    AAgenciaCodigoCedente = Juntar({AjustarZeros(conta.CodigoAgencia, 4), "/", AjustarZeros(t.Cedente.CodigoCedente, 5),
        "-", t.Cedente.DigitoCodigoCedente});
    ANossoNumero =
        Juntar({AjustarZeros(t.Carteira, 3), "/", AjustarZeros(t.NossoNumero, 8), "-", CalcularDigitoNossoNumero(t)});
    ACarteira = AjustarZeros(t.Carteira, 3);
    AEspecieDocumento = "DM";
    AUsoBanco = Trim(conta.UsoBanco);
}

// ---- CNAB 400 files

using C = const Contexto&;

// Returns a reference into the context's title, so the field tables can reach the account without
// copying it.
const TgbContaBancaria& Conta(C c)
{
    return c.Titulo.Cedente.ContaBancaria;
}

// Maps the requested operation to the two-digit code of the detail record. An operation outside
// this list is refused rather than sent under some neutral code, since the bank would act on
// whatever it receives. The default case has no return value, so it depends on RecusarTitulo not
// coming back.
std::string OcorrenciaRemessa(const TgbTitulo& t)
{
    switch (t.TipoOcorrencia) {
    case toRemessaRegistrar: return "01";
    case toRemessaBaixar: return "02";
    case toRemessaConcederAbatimento: return "04";
    case toRemessaCancelarAbatimento: return "05";
    case toRemessaAlterarVencimento: return "06";
    case toRemessaAlterarNumeroControle: return "08";
    case toRemessaProtestar: return "09";
    case toRemessaCancelarInstrucaoProtesto: return "18";
    case toRemessaDispensarJuros: return "47";
    default: RecusarTitulo(t, "Ocorrência inválida em remessa");
    }
}

// Unlike the operation, an unlisted document kind does not stop the file: it goes out as "99".
// Some kinds share a code, so the distinction between them is lost in the file.
std::string EspecieRemessa(TEspecieDocumento especie)
{
    switch (especie) {
    case edDuplicataMercantil:
    case edDuplicataMercantialIndicacao: return "01";
    case edNotaPromissoria:
    case edNotaPromissoriaRural: return "02";
    case edNotaSeguro: return "03";
    case edMensalidadeEscolar: return "04";
    case edRecibo: return "05";
    case edContrato: return "06";
    case edCosseguros: return "07";
    case edDuplicataServico:
    case edDuplicataServicoIndicacao: return "08";
    case edLetraCambio: return "09";
    case edNotaDebito: return "13";
    default: return "99";
    }
}

// Translates the bank's occurrence number into the program's own. Several numbers may fold into
// one result, such as 6 and 8 into toRetornoLiquidado, and an unlisted number becomes
// toRetornoOutrasOcorrencias, so an unfamiliar occurrence does not interrupt the reading.
TTipoOcorrencia OcorrenciaRetorno(int codigo)
{
    switch (codigo) {
    case 2: return toRetornoRegistroConfirmado;
    case 3: return toRetornoRegistroRecusado;
    case 6:
    case 8: return toRetornoLiquidado;
    case 9: return toRetornoBaixado;
    case 11: return toRetornoTituloEmSer;
    case 12: return toRetornoAbatimentoConcedido;
    case 13: return toRetornoAbatimentoCancelado;
    case 14: return toRetornoVencimentoAlterado;
    case 16:
    case 17: return toRetornoComandoRecusado;
    case 19: return toRetornoRecebimentoInstrucaoProtestar;
    case 20: return toRetornoRecebimentoInstrucaoSustarProtesto;
    case 23: return toRetornoEncaminhadoACartorio;
    case 32: return toRetornoProtestado;
    case 34:
    case 45: return toRetornoDespesasProtesto;
    case 35:
    case 46: return toRetornoDespesasSustacaoProtesto;
    // These numbers all become one tariff debit; which of them arrived is not kept by this
    // mapping.
    case 26: case 27: case 28: case 29: case 30: case 33: case 36: case 37: case 38: case 39: case 40:
    case 41: case 42: case 43: case 44: case 48: case 51: case 52: case 53: case 54: case 55: case 56:
        return toRetornoDebitoTarifas;
    default: return toRetornoOutrasOcorrencias;
    }
}

// Reverses EspecieRemessa as far as the codes allow. Where two kinds were written under one code,
// the first comes back: edDuplicataServicoIndicacao leaves as "08" and returns as
// edDuplicataServico. Code 99, like any unlisted number, gives edOutros.
TEspecieDocumento EspecieRetorno(int codigo)
{
    switch (codigo) {
    case 1: return edDuplicataMercantil;
    case 2: return edNotaPromissoria;
    case 3: return edNotaSeguro;
    case 4: return edMensalidadeEscolar;
    case 5: return edRecibo;
    case 6: return edContrato;
    case 7: return edCosseguros;
    case 8: return edDuplicataServico;
    case 9: return edLetraCambio;
    case 13: return edNotaDebito;
    default: return edOutros;
    }
}

// Ranges are 1-based and include both ends, and together they cover positions 1 to 400 without gap
// or overlap; a field that changes width must take the difference from its neighbour. Bank code
// and bank name come from the title, not from constants, which lets another bank use this table.
// The record is number 1 of the file, hence the fixed sequence.
const Campo kHeader[] = {
    {1, 11, cFixo, "registro", "01REMESSA01"},
    {12, 26, cAlfa, "servico", "COBRANCA"},
    {27, 30, cNumero, "CodigoAgencia", [](C c) { return Conta(c).CodigoAgencia; }},
    {31, 32, cZeros, "complemento"},
    {33, 37, cNumero, "NumeroConta", [](C c) { return Conta(c).NumeroConta; }},
    {38, 38, cAlfa, "DigitoConta", [](C c) { return Conta(c).DigitoConta; }},
    {39, 46, cBrancos, "brancos"},
    {47, 76, cAlfa, "Cedente.Nome", [](C c) { return c.Titulo.Cedente.Nome; }},
    {77, 79, cNumero, "Banco.Codigo", [](C c) { return Conta(c).Banco.Codigo(); }},
    {80, 94, cAlfa, "NomeBanco", [](C c) { return RegraDoTitulo(c.Titulo).GetNomeBanco(); }},
    {95, 100, cData, "DataArquivo", [](C c) { return c.Cobranca.DataArquivo; }},
    {101, 394, cBrancos, "brancos"},
    {395, 400, cFixo, "sequencial", "000001"},
};

// One record per title, again covering positions 1 to 400 without a gap. Carteira and nosso número
// have the same widths, 3 and 8, as in the barcode, so file and slip identify the title alike. An
// acceptance other than adSim is written as "N". The sequence is the zero-based index plus 2,
// because the header is record 1: the first title gets 000002.
const Campo kDetalhe[] = {
    {1, 1, cFixo, "registro", "1"},
    {2, 3, cNumero, "Cedente.TipoInscricao", [](C c) { return CodigoInscricao(c.Titulo.Cedente.TipoInscricao, "3"); }},
    {4, 17, cInscricao, "Cedente.NumeroCPFCGC", [](C c) { return c.Titulo.Cedente.NumeroCPFCGC; }},
    {18, 21, cNumero, "CodigoAgencia", [](C c) { return Conta(c).CodigoAgencia; }},
    {22, 23, cZeros, "complemento"},
    {24, 28, cNumero, "NumeroConta", [](C c) { return Conta(c).NumeroConta; }},
    {29, 29, cAlfa, "DigitoConta", [](C c) { return Conta(c).DigitoConta; }},
    {30, 37, cBrancos, "brancos"},
    {38, 62, cAlfa, "SeuNumero", [](C c) { return c.Titulo.SeuNumero; }},
    {63, 70, cNumero, "NossoNumero", [](C c) { return c.Titulo.NossoNumero; }},
    {71, 83, cZeros, "zeros"},
    {84, 86, cNumero, "Carteira", [](C c) { return c.Titulo.Carteira; }},
    {87, 107, cBrancos, "brancos"},
    {108, 108, cFixo, "carteira", "I"},
    {109, 110, cFixo, "TipoOcorrencia", [](C c) { return OcorrenciaRemessa(c.Titulo); }},
    {111, 120, cAlfa, "NumeroDocumento", [](C c) { return c.Titulo.NumeroDocumento; }},
    {121, 126, cData, "DataVencimento", [](C c) { return c.Titulo.DataVencimento; }},
    {127, 139, cValor, "ValorDocumento", [](C c) { return c.Titulo.ValorDocumento; }},
    {140, 142, cNumero, "Banco.Codigo", [](C c) { return Conta(c).Banco.Codigo(); }},
    {143, 147, cZeros, "agencia cobradora"},
    {148, 149, cFixo, "EspecieDocumento", [](C c) { return EspecieRemessa(c.Titulo.EspecieDocumento); }},
    {150, 150, cFixo, "AceiteDocumento", [](C c) { return std::string(c.Titulo.AceiteDocumento == adSim ? "A" : "N"); }},
    {151, 156, cData, "DataDocumento", [](C c) { return c.Titulo.DataDocumento; }},
    {157, 160, cBrancos, "instrucoes"},
    {161, 173, cValor, "ValorMoraJuros", [](C c) { return c.Titulo.ValorMoraJuros; }},
    {174, 179, cDataOuZeros, "DataDesconto", [](C c) { return c.Titulo.DataDesconto; }},
    {180, 192, cValor, "ValorDesconto", [](C c) { return c.Titulo.ValorDesconto; }},
    {193, 205, cValor, "ValorIOF", [](C c) { return c.Titulo.ValorIOF; }},
    {206, 218, cValor, "ValorAbatimento", [](C c) { return c.Titulo.ValorAbatimento; }},
    {219, 220, cNumero, "Sacado.TipoInscricao", [](C c) { return CodigoInscricao(c.Titulo.Sacado.TipoInscricao, "3"); }},
    {221, 234, cInscricao, "Sacado.NumeroCPFCGC", [](C c) { return c.Titulo.Sacado.NumeroCPFCGC; }},
    {235, 264, cAlfa, "Sacado.Nome", [](C c) { return c.Titulo.Sacado.Nome; }},
    {265, 274, cBrancos, "brancos"},
    {275, 314, cAlfa, "Sacado.Endereco", [](C c) { return EnderecoSacado(c.Titulo); }},
    {315, 326, cAlfa, "Sacado.Bairro", [](C c) { return c.Titulo.Sacado.Endereco.Bairro; }},
    {327, 334, cEsquerdaZeros, "Sacado.CEP", [](C c) { return c.Titulo.Sacado.Endereco.CEP; }},
    {335, 349, cAlfa, "Sacado.Cidade", [](C c) { return c.Titulo.Sacado.Endereco.Cidade; }},
    {350, 351, cDireitaBrancos, "Sacado.Estado", [](C c) { return c.Titulo.Sacado.Endereco.Estado; }},
    {352, 394, cBrancos, "brancos"},
    {395, 400, cNumero, "sequencial", [](C c) { return std::to_string(c.Indice + 2); }},
};

// The trailer's sequence counts itself and the header as well as the titles: with 3 titles, the
// details are 2 to 4 and the trailer is 5.
const Campo kTrailer[] = {
    {1, 1, cFixo, "registro", "9"},
    {2, 394, cBrancos, "brancos"},
    {395, 400, cNumero, "sequencial", [](C c) { return std::to_string(c.Cobranca.Titulos.Count() + 2); }},
};

// Positions of the return's detail record, which differ from those of kDetalhe: the carteira, for
// one, is read from 83 to 85 but written at 84 to 86. The two tables must therefore be changed
// separately. Only the fields the program keeps are listed, so the ranges have gaps. Occurrence
// and document kind pass through the mappings above before they are stored.
const CampoLido kDetalheLido[] = {
    {2, 3, lTexto, "Cedente.TipoInscricao",
        DestinoTexto([](TgbTitulo& t, const std::string& v) { t.Cedente.TipoInscricao = InscricaoLida(v); })},
    {4, 17, lTexto, "Cedente.NumeroCPFCGC",
        DestinoTexto([](TgbTitulo& t, const std::string& v) { t.Cedente.NumeroCPFCGC = v; })},
    {18, 21, lTexto, "CodigoAgencia",
        DestinoTexto([](TgbTitulo& t, const std::string& v) { t.Cedente.ContaBancaria.CodigoAgencia = v; })},
    {24, 28, lTexto, "NumeroConta", DestinoTexto([](TgbTitulo& t, const std::string& v) {
        // The record has a single number for account and beneficiary, so both fields are filled
        // from it; FormatarBoleto prints the beneficiary code, not the account.
        t.Cedente.ContaBancaria.NumeroConta = v;
        t.Cedente.CodigoCedente = v;
    })},
    {29, 29, lTexto, "DigitoConta", DestinoTexto([](TgbTitulo& t, const std::string& v) {
        // The digit follows the number into both places, keeping each pair consistent.
        t.Cedente.ContaBancaria.DigitoConta = v;
        t.Cedente.DigitoCodigoCedente = v;
    })},
    {38, 62, lTexto, "SeuNumero", DestinoTexto([](TgbTitulo& t, const std::string& v) { t.SeuNumero = v; })},
    {63, 70, lTexto, "NossoNumero", DestinoTexto([](TgbTitulo& t, const std::string& v) { t.NossoNumero = v; })},
    {83, 85, lTexto, "Carteira", DestinoTexto([](TgbTitulo& t, const std::string& v) { t.Carteira = v; })},
    {109, 110, lInteiro, "TipoOcorrencia",
        DestinoInteiro([](TgbTitulo& t, int v) { t.TipoOcorrencia = OcorrenciaRetorno(v); })},
    {153, 165, lValor, "ValorDocumento", DestinoValor([](TgbTitulo& t, Currency v) { t.ValorDocumento = v; })},
    {174, 175, lInteiroOuBranco, "EspecieDocumento",
        DestinoInteiro([](TgbTitulo& t, int v) { t.EspecieDocumento = EspecieRetorno(v); })},
    {176, 188, lValor, "ValorDespesaCobranca",
        DestinoValor([](TgbTitulo& t, Currency v) { t.ValorDespesaCobranca = v; })},
    {215, 227, lValor, "ValorIOF", DestinoValor([](TgbTitulo& t, Currency v) { t.ValorIOF = v; })},
    {228, 240, lValor, "ValorAbatimento", DestinoValor([](TgbTitulo& t, Currency v) { t.ValorAbatimento = v; })},
    {241, 253, lValor, "ValorDesconto", DestinoValor([](TgbTitulo& t, Currency v) { t.ValorDesconto = v; })},
    {267, 279, lValor, "ValorMoraJuros", DestinoValor([](TgbTitulo& t, Currency v) { t.ValorMoraJuros = v; })},
    {280, 292, lValorAparado, "ValorOutrosCreditos",
        DestinoValor([](TgbTitulo& t, Currency v) { t.ValorOutrosCreditos = v; })},
    {296, 301, lData, "DataCredito", DestinoData([](TgbTitulo& t, DateTime v) { t.DataCredito = v; })},
    {325, 354, lTexto, "Sacado.Nome", DestinoTexto([](TgbTitulo& t, const std::string& v) { t.Sacado.Nome = v; })},
};

// Fixes the bank so that the signature fits the rule's slot. TgbBanco341 is defined at the end of
// the file, but the header's extern declaration already makes it visible here.
bool GerarRemessa(TgbCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    return GerarRemessaCnab400(TgbBanco341, ACobranca, Remessa);
}

bool LerRetorno(TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno)
{
    return LerRetornoCnab400(TgbBanco341, ACobranca, Retorno);
}

// Names the bank in error messages, in the form "341 - Banco Itaú S.A.".
std::string BancoENome(const TgbBancoRegra& banco)
{
    return Juntar({banco.Codigo, " - ", banco.Nome});
}

}

// Fills Remessa with one 400-position string per record and returns true once the trailer is in.
// False means that the layout is not CNAB 400 and nothing was written. An empty title list, or a
// title of another bank, throws; since records are appended as they are built, a throw midway
// leaves the earlier ones in Remessa, and only a true result marks a complete file.
bool GerarRemessaCnab400(const TgbBancoRegra& banco, TgbCobranca& ACobranca, std::vector<std::string>& Remessa)
{
    // Cleared before any check, so lines of an earlier run do not survive a refusal.
    Remessa.clear();
    // The bank writes CNAB 400 only: another layout is declined, never written as this one.
    if (ACobranca.LayoutArquivo != laCNAB400)
        return false;
    // This has to come before the first title is fetched: header and trailer both need one as
    // their context.
    if (ACobranca.Titulos.Count() == 0)
        throw std::runtime_error("Não há títulos para gerar remessa");
    // Beneficiary, account and bank name in the header are those of the first title; the loop
    // checks the bank of every title, but not that they share one account.
    const TgbTitulo& primeiro = ACobranca.Titulos.GetItem(0);
    Remessa.push_back(MontarRegistro(kHeader, 400, {ACobranca, primeiro, 0, false}));
    for (int i = 0; i < ACobranca.Titulos.Count(); ++i) {
        const TgbTitulo& titulo = ACobranca.Titulos.GetItem(i);
        // The title's code is padded to three places before the comparison, so a code stored
        // without leading zeros still matches the rule's.
        if (AjustarZeros(titulo.Cedente.ContaBancaria.Banco.Codigo(), 3) != banco.Codigo)
            throw std::runtime_error("Titulo não pertence ao banco " + BancoENome(banco));
        ExigirCedente(titulo);
        // The index passed here is what the detail's sequence is computed from, so it must follow
        // the order in which the records are appended.
        Remessa.push_back(MontarRegistro(kDetalhe, 400, {ACobranca, titulo, i, true}));
    }
    Remessa.push_back(MontarRegistro(kTrailer, 400, {ACobranca, primeiro, 0, false}));
    return true;
}

// Replaces the titles of ACobranca with those of a return file. The header must prove to be a
// return, of the given bank and of the right length, before any of its data is stored; each failed
// check throws. The titles already held are dropped first, so after a failure the previous list is
// gone.
bool LerRetornoCnab400(const TgbBancoRegra& banco, TgbCobranca& ACobranca, TgbLinhasRetorno& Retorno)
{
    ACobranca.Titulos.Clear();
    std::string primeira;
    if (!Retorno.Proxima(primeira))
        throw std::runtime_error("O retorno está vazio. Não há dados para processar");
    // The line is moved into the header, so primeira must not be read after this; the 1 is its
    // line number.
    const Linha header(std::move(primeira), 1);
    // File type first, then bank, then length: a wrong file is reported as such, not as a line of
    // the wrong size.
    if (header.Texto(1, 19) != "02RETORNO01COBRANCA")
        throw std::runtime_error(ACobranca.NomeArquivo + " não é um arquivo de retorno de cobrança");
    if (header.Texto(77, 79) != banco.Codigo)
        throw std::runtime_error("Este não é um retorno de cobrança do banco " + BancoENome(banco));
    header.ExigirTamanho(400);
    const std::string nomeCedente = Trim(header.Texto(47, 76));
    ACobranca.DataArquivo = header.Data(95, 100, "DataArquivo");
    ACobranca.NumeroArquivo = header.Inteiro(109, 113, "NumeroArquivo", true);
    // Holds what is the same for all titles of the file: beneficiary name and bank, which the
    // detail table does not supply.
    TgbTitulo modelo;
    modelo.Cedente.Nome = nomeCedente;
    modelo.Cedente.ContaBancaria.Banco.SetCodigo(banco.Codigo);
    // The detail table has no field for the payer's registration type, so this value stays in each
    // title read.
    modelo.Sacado.TipoInscricao = tiOutro;
    PercorrerCnab400(Retorno, header, [&](const Linha& linha) {
        // Records of other types are passed over without an error.
        if (linha.Texto(1, 1) != "1")
            return;
        // A fresh copy per record keeps values of one title from showing up in the next.
        TgbTitulo titulo = modelo;
        LerRegistro(kDetalheLido, linha, titulo);
        ACobranca.TituloLido(titulo);
    });
    return true;
}

// Joins the slip functions and the file functions under the bank's code; the order of the entries
// must match the fields of TgbBancoRegra.
const TgbBancoRegra TgbBanco341 = {"341", "Banco Itaú S.A.", CalcularDigitoNossoNumero, GetCampoLivreCodigoBarra,
    FormatarBoleto, GerarRemessa, LerRetorno};

}
