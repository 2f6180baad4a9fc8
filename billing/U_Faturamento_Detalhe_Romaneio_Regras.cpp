/*
 * Decides the closing rules apart from the form and its queries: whether an item's weight and
 * quantity are acceptable, what it is worth, whether a limit is exceeded, how the freight box is
 * laid out, and how a fixed-column weight file becomes a list of boxes. The functions take plain
 * values, return a result and keep no state between calls. An empty text from the item check means
 * the item is accepted, while a malformed weight file raises an exception. The choice of quantity
 * that prices an item exists both in C++ and as SQL text, so a change to one has to be made in the
 * other.
 */
#include "billing/U_Faturamento_Detalhe_Romaneio_Regras.h"

#include "core/U_TALVO_Utilitarios.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Rounding.h"
#include "platform/text/Strings.h"

#include <cmath>
#include <stdexcept>

namespace U_Faturamento_Detalhe_Romaneio {

using platform::text::FloatToStr;

// Only 2 and 4 decimals are accepted; any other count throws before a value is rounded.
double Arredonda(int Decimais, double Valor)
{
    if (Decimais != 2 && Decimais != 4)
        throw std::invalid_argument("Arredonda: número de casas decimais inválido (" + std::to_string(Decimais) + ")");
    return U_TALVO::ArredondaDecimais(Decimais, Valor);
}

// Returns the message for the first problem found, or an empty string when there is none.
// Cancelled items pass the two zero checks, and the net weight comparison runs only when
// ConsistePesoLiquido is set.
std::string RecusaItemFechamento(const ItemFechamento& Item, bool ConsistePesoLiquido)
{
    const std::string produto = Item.CodigoProduto + " - " + Item.Descricao;
    if (Item.QuantidadePeso == 0 && Item.Cancelado == 0)
        return "Atenção! Informe o Peso para o Produto " + produto;
    if (Item.QuantidadeExpedido == 0 && Item.Cancelado == 0)
        return "Atenção! Informe a Quantidade para o Produto " + produto;
    if (!ConsistePesoLiquido)
        return {};
    // This test also protects the division below from a zero divisor.
    if (Item.PesoLiquido == 0)
        return "Atenção! Informe o Peso Líquido para o Produto " + produto;
    // The shipped quantity may differ from weight divided by net weight by up to one unit. With
    // weight 100 and net weight 12 the expected value is 8.33, so 8 and 9 pass and 10 is refused.
    const double prevista = Item.QuantidadePeso / Item.PesoLiquido;
    if (std::fabs(Item.QuantidadeExpedido - prevista) <= 1)
        return {};
    // Adding 0.4999 before rounding shows the expected quantity practically rounded up: 8.33
    // becomes 8.8299 and prints as 9, while an exact 8 stays 8.
    return "Atenção! Quantidade x Peso divergente. Pedido: " + Item.NumeroPedido + ", Produto " + produto +
           ". Quantidade Prevista " + FloatToStr(static_cast<double>(platform::text::RoundBankers(prevista + 0.4999))) +
           " quantidade informada " + FloatToStr(platform::text::RoundTo(Item.QuantidadeExpedido, -2));
}

// Picks the quantity to multiply by the price, treating zero as not filled in. Type "U" outside KG
// is priced by pieces shipped, or ordered if none. Type "U" in KG uses the weight, or ordered
// quantity times net weight: 10 pieces of 2.5 at 4.00 give 25 x 4 = 100.00. Other types use the
// weight, or else the ordered quantity.
double ValorItemPedido(const std::string& TipoUnidadeMedida, const std::string& CodigoUnidadeMedida,
                       double QuantidadeExpedido, double QuantidadePeso, double Quantidade, double PesoLiquido,
                       double ValorUnitario)
{
    double base;
    if (TipoUnidadeMedida == "U" && CodigoUnidadeMedida != "KG")
        base = QuantidadeExpedido != 0 ? QuantidadeExpedido : Quantidade;
    else if (TipoUnidadeMedida == "U")
        base = QuantidadePeso != 0 ? QuantidadePeso : Quantidade * PesoLiquido;
    else
        base = QuantidadePeso != 0 ? QuantidadePeso : Quantidade;
    return Arredonda(2, base * ValorUnitario);
}

// The product's unit: its weight unit when set, else its unit.
#define TALVO_UNIDADE_PRODUTO "NVL(NVL(PR.CODIGO_UNIDADE_PESO, PR.CODIGO_UNIDADE_MEDIDA), '-')"

// SQL form of the choice made in ValorItemPedido, with NVL and DECODE sending both null and zero
// to the fallback quantity. It expects the query to alias the product as PR and the item as I, and
// it leaves the product unrounded, unlike the C++ function.
#define TALVO_VALOR_ITEM_EXPEDIDO                                                                                     \
    "(CASE WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' AND " TALVO_UNIDADE_PRODUTO " <> 'KG' "                                 \
    "      THEN DECODE(NVL(I.QUANTIDADE_EXPEDIDO, 0), 0, NVL(I.QUANTIDADE, 0), I.QUANTIDADE_EXPEDIDO) "         \
    "      WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' "                                                                        \
    "      THEN DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, NVL(I.QUANTIDADE, 0) * NVL(PR.PESO_LIQUIDO, 0), "         \
    "                  I.QUANTIDADE_PESO) "                                                                           \
    "      ELSE DECODE(NVL(I.QUANTIDADE_PESO, 0), 0, NVL(I.QUANTIDADE, 0), I.QUANTIDADE_PESO) END "            \
    " * NVL(I.VALOR_UNITARIO, 0))"

const char* const kValorItemExpedidoSQL = TALVO_VALOR_ITEM_EXPEDIDO;
// Only items with EXPEDIDO = 1 are valued by what was shipped. The others use the ordered
// quantity, times net weight for type "U" in KG, and ignore any shipped quantity or weight.
const char* const kValorItemSituacaoSQL =
    "(CASE WHEN I.EXPEDIDO = 1 THEN " TALVO_VALOR_ITEM_EXPEDIDO " "
    "      WHEN PR.TIPO_UNIDADE_MEDIDA = 'U' AND " TALVO_UNIDADE_PRODUTO " = 'KG' "
    "      THEN NVL(I.QUANTIDADE, 0) * NVL(PR.PESO_LIQUIDO, 0) * NVL(I.VALOR_UNITARIO, 0) "
    "      ELSE NVL(I.QUANTIDADE, 0) * NVL(I.VALOR_UNITARIO, 0) END)";

#undef TALVO_VALOR_ITEM_EXPEDIDO
#undef TALVO_UNIDADE_PRODUTO

namespace {

// A field of columns Primeira..Ultima (1-based), trimmed.
std::string Coluna(const std::string& Linha, std::size_t Primeira, std::size_t Ultima)
{
    // Columns 29 to 32 become substr(28, 4). A start beyond the end of the line would make substr
    // throw, so the line length has to be checked before columns are read.
    return platform::text::Trim(Linha.substr(Primeira - 1, Ultima - Primeira + 1));
}

// Empty text is refused, so a blank column is reported as an error and never reaches the number
// conversion. Signs and inner spaces are refused as well.
bool SoDigitos(const std::string& Texto)
{
    if (Texto.empty())
        return false;
    for (const char c : Texto)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// Reads the columns of one line and adds the file name and line number to every error it raises.
// It stores references to both strings, so they must outlive the reader.
class LeitorLinha {
public:
    LeitorLinha(const std::string& Arquivo, int Numero, const std::string& Linha)
        : arquivo_(Arquivo), numero_(Numero), linha_(Linha)
    {
    }

    [[noreturn]] void Falha(const std::string& Motivo) const
    {
        throw std::runtime_error("Arquivo " + arquivo_ + ", linha " + std::to_string(numero_) + ": " + Motivo);
    }
    std::string Texto(std::size_t Primeira, std::size_t Ultima) const { return Coluna(linha_, Primeira, Ultima); }
    int Inteiro(std::size_t Primeira, std::size_t Ultima, const char* Campo) const
    {
        const std::string texto = Texto(Primeira, Ultima);
        if (!SoDigitos(texto))
            Falha(std::string(Campo) + " não numérico (\"" + texto + "\")");
        // The text holds only digits here and the widest integer column read below has six, so the
        // conversion cannot fail or overflow.
        return std::stoi(texto);
    }
    // Digits with at most one decimal comma, read whatever the process's number format is.
    double Decimal(std::size_t Primeira, std::size_t Ultima, const char* Campo) const
    {
        const std::string texto = Texto(Primeira, Ultima);
        const auto virgula = texto.find(',');
        // Digits are required on both sides of a comma, so "12," and ",5" are refused. A second
        // comma ends up in the right-hand part and fails there.
        const bool valido = virgula == std::string::npos
                                ? SoDigitos(texto)
                                : SoDigitos(texto.substr(0, virgula)) && SoDigitos(texto.substr(virgula + 1));
        if (!valido)
            Falha(std::string(Campo) + " não numérico (\"" + texto + "\")");
        return platform::text::StrToFloat(texto, platform::text::BrazilianFormatSettings());
    }

private:
    const std::string& arquivo_;
    int numero_;
    const std::string& linha_;
};

// Pads with zeros on the left and never cuts: 42 with 6 digits gives "000042", while 1234567 stays
// whole.
std::string Preenche(long long Valor, int Digitos)
{
    std::string texto = std::to_string(Valor);
    return texto.size() < static_cast<std::size_t>(Digitos) ? std::string(Digitos - texto.size(), '0') + texto : texto;
}

// The minute ends at column 75, the last one read, so a shorter line cannot be complete.
constexpr std::size_t kTamanhoLinha = 75;

}

// The order number arrives as a double and is rounded to a whole number first; 1234 gives
// "001234.EXP".
std::string NomeArquivoPesos(double SequencialPedido)
{
    return Preenche(std::llround(SequencialPedido), 6) + ".EXP";
}

// Turns each non-blank line into one box, in file order. The first bad line throws, so the caller
// gets the whole file or nothing.
std::vector<CaixaPesos> LeArquivoPesos(const std::string& NomeArquivo, const std::vector<std::string>& Linhas)
{
    std::vector<CaixaPesos> caixas;
    for (std::size_t i = 0; i < Linhas.size(); ++i) {
        std::string linha = Linhas[i];
        // A carriage return left from a Windows line end would count towards the length and let a
        // line one character short pass.
        if (!linha.empty() && linha.back() == '\r')
            linha.pop_back();
        if (platform::text::Trim(linha).empty())
            continue;
        // Blank lines are skipped but still counted by i, so the number in an error matches the
        // position in the file.
        const LeitorLinha l(NomeArquivo, static_cast<int>(i + 1), linha);
        if (linha.size() < kTamanhoLinha)
            l.Falha("linha com " + std::to_string(linha.size()) + " caracteres, esperados " +
                    std::to_string(kTamanhoLinha));
        CaixaPesos caixa;
        caixa.SequencialPedido = l.Inteiro(1, 6, "Pedido");
        caixa.CodigoProduto = l.Texto(29, 32);
        // The code is kept as text for the lot identifier and also read as a number, which checks
        // its digits and feeds the box number below.
        const int produto = l.Inteiro(29, 32, "Produto");
        caixa.Peso = l.Decimal(39, 46, "Peso");
        caixa.PesoEmbalagem = l.Decimal(48, 54, "Peso da embalagem");
        caixa.Quantidade = l.Inteiro(56, 58, "Quantidade");
        const int ano = l.Inteiro(63, 66, "Ano");
        const int mes = l.Inteiro(67, 68, "Mês");
        const int dia = l.Inteiro(69, 70, "Dia");
        const int hora = l.Inteiro(72, 73, "Hora");
        const int minuto = l.Inteiro(74, 75, "Minuto");
        platform::text::DateTime data;
        platform::text::DateTime horario;
        // Digits alone do not make a date, so the values are encoded here and a combination that
        // fails is reported with its original columns.
        if (!platform::text::TryEncodeDate(ano, mes, dia, data) || !platform::text::TryEncodeTime(hora, minuto, 0, 0, horario))
            l.Falha("data de produção inválida (" + l.Texto(63, 75) + ")");
        caixa.DataProducao = platform::text::DateTime(data.Value() + horario.Value());

        const std::string caixaInicio = l.Texto(8, 15);
        // A zero box number is replaced by one built from product and weight. Product 123 at
        // 12.345 gives grams "0012345", of which the first six digits are kept: "9" + "0123" +
        // "001234". The result has 11 characters, like the 8 + 3 columns of a full regular number.
        if (caixaInicio == "00000000") {
            const std::string gramas = Preenche(std::llround(caixa.Peso * 1000), 7);
            caixa.NumeroCaixa = "9" + Preenche(produto, 4) + gramas.substr(0, 6);
        } else {
            caixa.NumeroCaixa = caixaInicio + l.Texto(17, 19);
        }
        const std::string peso = l.Texto(39, 46);
        // At full width the fifth character, where the separator stands, is dropped: "0012,345"
        // becomes "0012345". A shorter text is used as it is.
        const std::string pesoSemSeparador = peso.size() == 8 ? peso.substr(0, 4) + peso.substr(5, 3) : peso;
        caixa.IdLote = caixa.NumeroCaixa + "000000000" + caixa.CodigoProduto + pesoSemSeparador + "0" +
                       Preenche(ano % 100, 2) + Preenche(mes, 2) + Preenche(dia, 2);
        caixas.push_back(caixa);
    }
    return caixas;
}

// Both blocking flags must be on. Amounts are compared in cents, so tiny binary differences do not
// count, and using exactly the available value is still allowed.
bool UltrapassouLimiteCreditoCliente(bool BloqueioPorLimite, bool BloqueioLimiteCliente, double Pendente,
                                     double ValorDisponivel)
{
    using platform::text::ToCents;
    return BloqueioPorLimite && BloqueioLimiteCliente && ToCents(Pendente) > ToCents(ValorDisponivel);
}

// A limit of zero or less is treated as no limit. With a limit of 100.00 an order of 100.00 passes
// and one of 100.01 does not.
bool UltrapassouLimitePedido(double LimitePedido, double ValorTotalPedido)
{
    using platform::text::ToCents;
    return ToCents(LimitePedido) > 0 && ToCents(LimitePedido) < ToCents(ValorTotalPedido);
}

// Each amount is converted to cents before adding. With a limit of 1000.00, amounts of 600.00,
// 300.00 and 100.00 just fit, and one cent more exceeds it; a limit of zero or less turns the
// check off.
bool UltrapassouLimiteDia(double LimiteDia, double TotalDia, double ValorTela, double Pendente)
{
    using platform::text::ToCents;
    return ToCents(LimiteDia) > 0 && ToCents(TotalDia) + ToCents(ValorTela) + ToCents(Pendente) > ToCents(LimiteDia);
}

// Starts from the struct's defaults and changes only what the kind needs, so an unknown or blank
// kind returns those defaults. For "M" a Tipo other than "R" or "C" turns the factor on without
// setting its text.
ExibicaoTabelaPreco ExibeTabelaPreco(const std::string& TipoValor, const std::string& Tipo, const std::string& Fator)
{
    ExibicaoTabelaPreco e;
    if (TipoValor == "M") {
        e.Fator = true;
        if (Tipo == "R")
            e.TextoFator = "- Fator:" + Fator + " Peso Real(Bruto) qdo acima da capacidade";
        else if (Tipo == "C")
            e.TextoFator = "- Fator:" + Fator + " Capacidade Frota";
    } else if (TipoValor == "V") {
        e.Valor = e.DescricaoTipo = e.Distancia = true;
    }
    // "FB" shows the bonus panel in place of the value and type labels and sets its own heights: a
    // box of 165 within a top panel of 177, with the buttons at 517.
    if (TipoValor == "FB") {
        e.Bonus = true;
        e.Valor = e.DescricaoTipo = false;
        e.AlturaTopo = 177;
        e.AlturaTabela = 165;
        e.TopoBotoes = 517;
    }
    return e;
}

}
