#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

// The tax and cost arithmetic of a purchase-invoice item, free of forms and datasets: the item
// window gathers the fields, calls these and writes the results back.
namespace invoice_tax {

// The window's local rounding: the value times 10^Casas to the nearest integer, ties to even.
double RedondaValores(int Casas, double Vr);

// The guide-price (pauta) amount of an ICMS base: unit guide price × quantity, rounded as the database rounds
// to 2 decimals; 0 without a guide price above 0.
double ValorPauta(std::optional<double> ValorUnitarioPauta, double Quantidade);

// Cents, ties away from zero: what formatting with "0.00" and reading back gives.
double Centavos(double Valor);

// The amounts (negative ones subtract) added as the cents their columns keep.
double SomaCentavos(std::initializer_list<double> Parcelas);

// ICMS of a special-regime category split into the charged part and the exempted part.
struct ICMSDesonerado {
    double ValorICMS = 0;
    double ValorDesonerado = 0;
};
ICMSDesonerado CalculaICMSDesonerado(double Base, double Aliquota, double AliquotaDesoneracao);

// The exemption formulas; none when the rate is 100 or more and the gross-up has no divisor. The exemption
// written is the formula's decimal value in the cents its column keeps.
double FormulaDesoneracaoBase(double A, double B);
std::optional<double> FormulaDesoneracaoGrossUp(double A, double V);
std::optional<double> FormulaDesoneracaoReducao(double A, double R, double V);

inline constexpr int kMotivoSuframa = 7;
inline constexpr int kMotivoOrgaoPublico = 8;
inline constexpr int kMotivoOutros = 9;

// What CalculaDesoneracaoICMS reads of the item, its situation, the company and the customer.
struct DadosDesoneracao {
    std::string Metodo;  // calculo_faturamento
    double A = 0;        // ALIQUOTA_DESONERACAO
    double B = 0;        // BASE_CALCULO_ICMS
    double V = 0;        // VALOR_MERCADORIA
    double R = 0;        // REDUCAO_ICMS
    int TipoTributacao = 0;
    int ResolucaoSefaz = 0;
    int Diferimento = 0;
    int TipoReducao = 0;
    int ExigeBeneficio = 0;
    bool ExisteBeneficio = false;
    std::string Suframa;
    std::optional<double> DataValidadeSuframa;
    double DataEntrada = 0;
    int OrgaoPublico = 0;
};

enum class AcaoDesoneracao { Nenhuma, Limpa, Grava };

// Grava: VALOR_DESONERACAO := Valor and, when it is above 0, the reason (and the adjustment code
// when ComCodigo). Limpa: an exemption above 0 goes to 0 with its reason and code emptied.
struct ResultadoDesoneracao {
    AcaoDesoneracao Acao = AcaoDesoneracao::Nenhuma;
    double Valor = 0;
    int Motivo = 0;
    bool ComCodigo = false;
};
ResultadoDesoneracao CalculaDesoneracaoICMS(const DadosDesoneracao& D);

// The PIS or COFINS credit rate as a fraction: A percent, taken over the presumed-credit
// fraction P when there is one.
double AliquotaCreditoPisCofins(double CreditoPresumido, double Aliquota);

// The PIS/COFINS bases of a supplier with the injunction, less the document's ICMS and the
// poverty fund as the flags say.
struct DeducaoPisCofins {
    int DeduzICMSPis = 0;
    int DeduzICMSCofins = 0;
    int DeduzFecpPis = 0;
    int DeduzFecpCofins = 0;
};
struct BasesPisCofins {
    double BasePis = 0;
    double BaseCofins = 0;
};
BasesPisCofins DeduzICMSBasePisCofins(double ValorMercadoria, double Despesas, double Desconto, double Frete,
                                      double ValorICMSDestacado, double ValorCombatePobreza,
                                      const DeducaoPisCofins& Flags);

// The state-sharing DIFAL of the tab "DIFAL". BasePacote and ValorPacote are the package's base
// and value for the destination and interstate rates.
struct DadosDifalPartilha {
    std::string Metodo;
    double ValorMercadoria = 0;
    double BaseICMS = 0;
    double AliquotaDestino = 0;
    double AliquotaInterestadual = 0;
    double ReducaoDestino = 0;
    std::optional<double> PercentualPobreza;
    std::optional<double> PercentualPartilha;
    double BasePacote = 0;
    double ValorPacote = 0;
};
struct ResultadoDifalPartilha {
    // False when a rate or the share is missing: the four values are 0.
    bool Calculado = false;
    // Nothing but the defaulted percentages changes (no merchandise value).
    bool SemMercadoria = false;
    double PercentualPartilha = 0;
    double PercentualPobreza = 0;
    double BaseDestino = 0;
    double ValorInicio = 0;
    double ValorDestino = 0;
    double ValorCombatePobreza = 0;
};
ResultadoDifalPartilha CalculaDifalPartilha(const DadosDifalPartilha& D);

// One item row as the unit cost reads it (the item's columns and its invoice's totals).
struct LinhaCusto {
    double QUANTIDADE_UND = 0;
    double VALOR_MERCADORIA = 0;
    double TOTAL_PRODUTOS_NOTA = 0;
    double DESCONTOS_NOTA = 0;
    double DESPESAS_ACESSORIAS_NOTA = 0;
    double VALOR_FRETE = 0;
    double VALOR_IPI = 0;
    double IPI = 0;
    double ICMS = 0;
    double REDUCAO_ICMS = 0;
    double VALOR_PIS_NFE = 0;
    double VALOR_COFINS_NFE = 0;
    double VALOR_ICMS_ST = 0;
    double VALOR_ICMS_ST_RETIDO = 0;
    double VALOR_DIFERENCIAL_ALIQUOTA = 0;
    int CREDITA_IPI = 0;
    int CREDITA_ICMS = 0;
    int CREDITA_PIS = 0;
    int CREDITA_COFINS = 0;
    int CREDITA_ICMS_ST = 0;
};
double CustoLinha(const LinhaCusto& R);

// An invoice of a complement chain as its queries are keyed.
struct NotaCadeia {
    double Sequencial = 0;
    double Empresa = 0;
    double Parceiro = 0;
    int Devolucao = 0;
};
struct CustoNota {
    double Custo = 0;
    double Quantidade = 0;
};
using PassoCadeia = std::function<std::optional<NotaCadeia>(const NotaCadeia&)>;
// The item's cost over the chain: forward to its last complement, then back to the first
// invoice summing each invoice's row, over the quantity of the last row costed (1 for 0).
// An invoice met twice ends the walk, so a chain that loops stays finite.
double CustoUnitarioCadeia(const NotaCadeia& Inicio, const PassoCadeia& Complementar, const PassoCadeia& Origem,
                           const std::function<std::optional<CustoNota>(const NotaCadeia&)>& CustoDaNota);

// The merchandise value from the gross (quantity × unit price, rounded by the database) and
// the discount; a typed discount above the gross is refused and reset to 0.
struct ValorMercadoriaItem {
    bool DescontoRecusado = false;
    double ValorDesconto = 0;
    std::optional<double> ValorMercadoria;
};
ValorMercadoriaItem Valor_Total_Item(double Bruto, double PercentualDesconto, double ValorDesconto);

// The unit price back from the merchandise value while the price is not filled; none for a
// purchase quantity of 0 (the price stays).
std::optional<double> Valor_Unitario_Item(double ValorMercadoria, double ValorUnitarioItem,
                                          double PercentualDesconto, double ValorDesconto, double QuantidadeConversao);

// The invoice's apportionment remainders: what its discount and expenses exceed the items' shares by, placed
// on the item of the largest total (the first on a tie), only while the items' totals make up the invoice's
// products and services and a discount or expenses is set. Item -1: nothing to place.
struct ItemRateio {
    double ValorTotal = 0;
    double DescontoNota = 0;
    double AcrescimoNota = 0;
};
struct AjusteRateio {
    int Item = -1;
    double Desconto = 0;
    double Despesas = 0;
};
AjusteRateio AjustaDiferencasRateioNota(const std::vector<ItemRateio>& Itens, double ProdutosServicos,
                                        double Despesas, double Desconto);

}
