/*
 * Computes the tax, exemption, cost and apportionment amounts of purchase-invoice items from plain
 * values, keeping no state between calls. Intermediate results are rounded at fixed points, and
 * two tie rules coexist: RedondaValores, R2 and T2 send halves to the even digit, Centavos and D2
 * away from zero. Swapping one for the other, or moving a rounding, can shift results by a cent.
 * CalculaDesoneracaoICMS and CalculaDifalPartilha choose a rule and hand over to small helpers,
 * while the chain cost gets its data through the caller's callbacks.
 */
#include "purchasing/invoice_tax.h"

#include "platform/text/Money.h"

#include <cstdint>
#include <set>

namespace invoice_tax {

double RedondaValores(int Casas, double Vr)
{
    return platform::text::RoundDecimal(Vr, Casas, platform::text::Tie::ToEven);
}

double Centavos(double Valor)
{
    return platform::text::Cents(Valor);
}

// The addition runs on integer cents, so binary fractions do not pile up: 0.10 and 0.20 become 10
// + 20 = 30 and return as 0.30.
double SomaCentavos(std::initializer_list<double> Parcelas)
{
    std::int64_t total = 0;
    for (const double v : Parcelas)
        total += platform::text::ToCents(v);
    return platform::text::FromCents(total);
}

double ValorPauta(std::optional<double> ValorUnitarioPauta, double Quantidade)
{
    if (!ValorUnitarioPauta || *ValorUnitarioPauta <= 0)
        return 0;
    return platform::text::RoundDecimal(*ValorUnitarioPauta * Quantidade, 2, platform::text::Tie::AwayFromZero);
}

// For a base of 1000, a rate of 18 and an exemption of 40, the reduced base is 600, the charged
// part 108 and the exempted part 180 - 108 = 72. The second part is taken from the unrounded first
// one, and each is rounded once at the end.
ICMSDesonerado CalculaICMSDesonerado(double Base, double Aliquota, double AliquotaDesoneracao)
{
    const double baseReduzida = Base - Base * AliquotaDesoneracao / 100;
    const double icmsReduzido = baseReduzida * Aliquota / 100;
    return {Centavos(icmsReduzido), Centavos(Base * Aliquota / 100 - icmsReduzido)};
}

double FormulaDesoneracaoBase(double A, double B)
{
    return A / 100 * B;
}

// V is taken as net of the tax: with A = 20 and V = 800 the gross is 800 / 0.8 = 1000 and the
// result 200.
std::optional<double> FormulaDesoneracaoGrossUp(double A, double V)
{
    if (A >= 100)
        return std::nullopt;
    return V / (1 - A / 100) * A / 100;
}

// With A = 20, R = 50 and V = 800 this gives 0.9 * 800 / 0.8 - 800 = 100. R = 0 yields 0 and R =
// 100 yields the full gross-up of 200.
std::optional<double> FormulaDesoneracaoReducao(double A, double R, double V)
{
    if (A >= 100)
        return std::nullopt;
    return (1 - A / 100 * (1 - R / 100)) * V / (1 - A / 100) - V;
}

namespace {

ResultadoDesoneracao Grava(double Valor, int Motivo, bool ComCodigo)
{
    return {AcaoDesoneracao::Grava, Valor, Motivo, ComCodigo};
}

ResultadoDesoneracao Limpa()
{
    return {AcaoDesoneracao::Limpa, 0, 0, false};
}

// A formula without a result, from a rate of 100 or more, clears the stored exemption instead of
// leaving the old one.
ResultadoDesoneracao GravaComCodigo(const std::optional<double>& Valor)
{
    return Valor ? Grava(*Valor, kMotivoOutros, true) : Limpa();
}

// Diferimento 1 takes the gross-up. Diferimento 0 takes the reduction formula if TipoReducao is at
// least 1 and R is above 0. The remaining combinations clear the exemption.
ResultadoDesoneracao RegraDiferimentoReducao(const DadosDesoneracao& D)
{
    if (D.Diferimento != 0 || D.TipoReducao < 1)
        return D.Diferimento == 1 ? GravaComCodigo(FormulaDesoneracaoGrossUp(D.A, D.V)) : Limpa();
    return D.R > 0 ? GravaComCodigo(FormulaDesoneracaoReducao(D.A, D.R, D.V)) : Limpa();
}

ResultadoDesoneracao PorTipoTributacao(const DadosDesoneracao& D)
{
    return D.TipoTributacao == 1 ? RegraDiferimentoReducao(D) : GravaComCodigo(FormulaDesoneracaoGrossUp(D.A, D.V));
}

// The registration counts through its last valid day inclusive, and one without a validity date
// does not count.
bool OrgaoPublicoOuSuframa(const DadosDesoneracao& D)
{
    const bool suframaValida =
        !D.Suframa.empty() && D.DataValidadeSuframa && D.DataEntrada <= *D.DataValidadeSuframa;
    return suframaValida || D.OrgaoPublico == 1;
}

}

// The order of the tests decides the outcome. An empty result (Nenhuma) leaves the item as it is,
// while Limpa removes an earlier exemption, so the two are not interchangeable.
ResultadoDesoneracao CalculaDesoneracaoICMS(const DadosDesoneracao& D)
{
    const bool metodoM = D.Metodo == "METODO_M";
    const bool comRegraOrgaoPublico = metodoM || D.Metodo == "METODO_H";
    const bool metodoOP = D.Metodo == "METODO_O" || D.Metodo == "METODO_P";
    if (!comRegraOrgaoPublico && !metodoOP && D.Metodo != "METODO_E")
        return {};
    if (metodoOP && !D.Suframa.empty())
        return {};
    if (comRegraOrgaoPublico && OrgaoPublicoOuSuframa(D)) {
        // A public body that also has a Suframa number gets the Suframa reason; the public-body
        // reason needs Suframa to be empty.
        const int motivo = D.OrgaoPublico == 1 && D.Suframa.empty() ? kMotivoOrgaoPublico : kMotivoSuframa;
        return Grava(FormulaDesoneracaoBase(D.A, D.B), motivo, false);
    }
    // From here on an exemption needs a required benefit, a positive rate and an existing benefit;
    // if one is lacking, an earlier exemption is cleared.
    if (D.ExigeBeneficio != 1 || D.A <= 0 || !D.ExisteBeneficio)
        return Limpa();
    if (metodoM)
        return D.ResolucaoSefaz == 0 ? Grava(FormulaDesoneracaoBase(D.A, D.B), kMotivoOutros, false)
                                     : PorTipoTributacao(D);
    // Outside METODO_M, a ResolucaoSefaz other than 1 leaves the item untouched.
    return D.ResolucaoSefaz == 1 ? PorTipoTributacao(D) : ResultadoDesoneracao{};
}

// A presumed credit of 0.6 with a rate of 7.6 gives 0.0456; without one the rate alone gives
// 0.076.
double AliquotaCreditoPisCofins(double CreditoPresumido, double Aliquota)
{
    return CreditoPresumido > 0 ? CreditoPresumido * Aliquota / 100 : Aliquota / 100;
}

BasesPisCofins DeduzICMSBasePisCofins(double ValorMercadoria, double Despesas, double Desconto, double Frete,
                                      double ValorICMSDestacado, double ValorCombatePobreza,
                                      const DeducaoPisCofins& Flags)
{
    // Goods 1000, expenses 50, discount 30 and freight 20 make 1040. With both flags set, ICMS 180
    // and poverty fund 20 bring it to 840; a negative base becomes 0.
    const double G = ValorMercadoria + Despesas - Desconto + Frete;
    const auto base = [&](int DeduzICMS, int DeduzFecp) {
        const double b = G - (DeduzICMS == 1 ? ValorICMSDestacado : 0) - (DeduzFecp == 1 ? ValorCombatePobreza : 0);
        return b < 0 ? 0 : b;
    };
    return {base(Flags.DeduzICMSPis, Flags.DeduzFecpPis), base(Flags.DeduzICMSCofins, Flags.DeduzFecpCofins)};
}

namespace {

double R2(double v)
{
    return RedondaValores(2, v);
}

// Gives the same result as R2: 0.125 becomes 0.12, where D2 gives 0.13.
double T2(double v)
{
    return platform::text::RoundDecimal(v, 2, platform::text::Tie::ToEven);
}

// The database's ROUND of a number: halves away from zero.
double D2(double v)
{
    return platform::text::Cents(v);
}

// Every method but "U": the destination base grossed up by the destination and poverty rates,
// and the poverty fund taken out of the difference before the split.
bool PartilhaPorDentro(const DadosDifalPartilha& D, double W, ResultadoDifalPartilha& S)
{
    const double RD = D.AliquotaDestino, RR = D.ReducaoDestino, RP = S.PercentualPobreza;
    const double B0 = D.BaseICMS;
    double V = D.ValorPacote;
    if (RR <= 0 && RP <= 0) {
        S.BaseDestino = D.BasePacote;
    } else {
        // The interstate tax leaves the base before the gross-up. With B0 = 1000, W = 120, rates
        // of 18 and 2 and no reduction: G = 880, J = 0.2, the destination base is 1100 and V = 220
        // - 120 = 100.
        double G = R2(B0 - W);
        if (RR > 0)
            G = R2(G - RR * G / 100);
        double J = (RP + RD) / 100;
        // If the poverty rate pushes the sum to 100 percent, the destination rate is used alone so
        // that 1 - J stays above 0. A destination rate of 100 or more ends without a result.
        if (J >= 1 && RD < 100)
            J = RD / 100;
        if (J >= 1)
            return false;
        S.BaseDestino = R2(G / (1 - J));
        V = R2(J * S.BaseDestino) - W;
    }
    S.ValorCombatePobreza = RP <= 0 ? 0 : R2(RP / 100 * B0);
    S.ValorDestino = R2((V - S.ValorCombatePobreza) * S.PercentualPartilha / 100);
    // The origin's part is the remainder, not a second percentage, so the rounding of the other
    // two parts is absorbed here.
    S.ValorInicio = R2(V - S.ValorCombatePobreza - S.ValorDestino);
    return true;
}

// Here the poverty fund is not taken out of the difference. With a base of 1000, a reduction of
// 10, a rate of 18 and W = 120: Bu = 900 and V = 162 - 120 = 42, which a share of 40 splits into
// 16.80 and 25.20. BaseDestino still reports the unreduced 1000.
void PartilhaUnica(const DadosDifalPartilha& D, double W, ResultadoDifalPartilha& S)
{
    const double P = S.PercentualPartilha;
    S.BaseDestino = D.BasePacote;
    double Bu = D.BasePacote;
    double V = D.ValorPacote;
    if (D.ReducaoDestino > 0) {
        Bu = D2(D.BasePacote - D.ReducaoDestino * D.BasePacote / 100);
        V = T2(D.AliquotaDestino / 100 * Bu) - W;
    }
    S.ValorDestino = T2(P / 100 * V);
    S.ValorInicio = T2(V * (100 - P) / 100);
    S.ValorCombatePobreza = S.PercentualPobreza <= 0 ? 0 : T2(S.PercentualPobreza / 100 * Bu);
}

}

ResultadoDifalPartilha CalculaDifalPartilha(const DadosDifalPartilha& D)
{
    ResultadoDifalPartilha S;
    // A missing or zero share means 100 percent; a negative one is kept and stops the calculation
    // below. Both percentages are set before the first return, so the caller receives them even
    // when nothing is calculated.
    S.PercentualPartilha = !D.PercentualPartilha || *D.PercentualPartilha == 0 ? 100 : *D.PercentualPartilha;
    S.PercentualPobreza = !D.PercentualPobreza || *D.PercentualPobreza <= 0 ? 0 : *D.PercentualPobreza;
    if (D.AliquotaDestino <= 0 || D.AliquotaInterestadual <= 0 || S.PercentualPartilha <= 0)
        return S;
    if (D.ValorMercadoria <= 0) {
        S.SemMercadoria = true;
        return S;
    }
    const double W = T2(D.AliquotaInterestadual * D.BaseICMS / 100);
    if (D.Metodo == "U") {
        PartilhaUnica(D, W, S);
        S.Calculado = true;
        return S;
    }
    S.Calculado = PartilhaPorDentro(D, W, S);
    return S;
}

double CustoLinha(const LinhaCusto& R)
{
    // An item of 200 in an invoice of 1000 has a share of 20, so a discount of 50 charges it with
    // 10.00. A products total of 0 gives a share of 0 and avoids the division.
    const double share = R.TOTAL_PRODUTOS_NOTA == 0 ? 0 : R.VALOR_MERCADORIA * 100 / R.TOTAL_PRODUTOS_NOTA;
    const double desconto = Centavos(R.DESCONTOS_NOTA * share / 100);
    const double despesas = Centavos(R.DESPESAS_ACESSORIAS_NOTA * share / 100);
    const double frete = Centavos(R.VALOR_FRETE);
    const double mercadoria = Centavos(R.VALOR_MERCADORIA);
    const double creditoIpi = R.CREDITA_IPI == 1 ? Centavos(R.IPI * R.VALOR_MERCADORIA / 100) : 0;
    double creditoIcms = 0;
    if (R.CREDITA_ICMS == 1) {
        const double B = mercadoria - desconto;
        const double aliquota = Centavos(R.ICMS);
        const double reduzida = Centavos(B - B * Centavos(R.REDUCAO_ICMS) / 100);
        // A full reduction leaves no base: the credit is taken on the unreduced one.
        creditoIcms = reduzida != 0 ? Centavos(aliquota * reduzida / 100) : Centavos(B * aliquota / 100);
    }
    const double creditoPis = R.CREDITA_PIS == 1 ? Centavos(R.VALOR_PIS_NFE) : 0;
    const double creditoCofins = R.CREDITA_COFINS == 1 ? Centavos(R.VALOR_COFINS_NFE) : 0;
    const bool comST = R.CREDITA_ICMS_ST == 1;
    const double st = comST ? Centavos(R.VALOR_ICMS_ST) : 0;
    // The withheld amount stands in when the row has no VALOR_ICMS_ST, so the two are not added
    // together.
    const double retido =
        comST && R.VALOR_ICMS_ST_RETIDO > 0 && R.VALOR_ICMS_ST == 0 ? Centavos(R.VALOR_ICMS_ST_RETIDO) : 0;
    const double difal = Centavos(R.VALOR_DIFERENCIAL_ALIQUOTA);
    return Centavos(mercadoria + Centavos(R.VALOR_IPI) - creditoIpi - creditoIcms - creditoPis - creditoCofins -
                    desconto + despesas + frete + st + retido + difal);
}

double CustoUnitarioCadeia(const NotaCadeia& Inicio, const PassoCadeia& Complementar, const PassoCadeia& Origem,
                           const std::function<std::optional<CustoNota>(const NotaCadeia&)>& CustoDaNota)
{
    NotaCadeia K = Inicio;
    // A chain whose invoices name each other in a loop is walked once each way.
    std::set<double> vistas{K.Sequencial};
    // insert fails on an invoice already seen, which ends the walk with K on the last new one.
    for (auto proxima = Complementar(K); proxima && vistas.insert(proxima->Sequencial).second;
         proxima = Complementar(K))
        K = *proxima;

    std::set<double> custeadas;
    double soma = 0;
    double quantidade = 0;
    // The way back needs its own set, because the forward walk has already recorded these
    // invoices.
    for (std::optional<NotaCadeia> nota = K; nota && custeadas.insert(nota->Sequencial).second; nota = Origem(*nota)) {
        if (const auto custo = CustoDaNota(*nota)) {
            // An invoice without a cost is passed over and the walk goes on. The quantity is
            // replaced, not added: 100.00 for 10 units plus a complement of 20.00 gives 120 / 10 =
            // 12.
            soma = Centavos(soma + custo->Custo);
            quantidade = custo->Quantidade;
        }
    }
    return soma / (quantidade == 0 ? 1 : quantidade);
}

ValorMercadoriaItem Valor_Total_Item(double Bruto, double PercentualDesconto, double ValorDesconto)
{
    ValorMercadoriaItem S;
    S.ValorDesconto = ValorDesconto;
    if (ValorDesconto > Bruto) {
        S.DescontoRecusado = true;
        S.ValorDesconto = 0;
    }
    // A percentage takes precedence over a typed amount: 200 with 10 percent gives 180. A gross of
    // 0 leaves ValorMercadoria without a value.
    const double desconto = PercentualDesconto != 0 ? Bruto * PercentualDesconto / 100 : S.ValorDesconto;
    if (Bruto != 0)
        S.ValorMercadoria = Bruto - desconto;
    return S;
}

std::optional<double> Valor_Unitario_Item(double ValorMercadoria, double ValorUnitarioItem,
                                          double PercentualDesconto, double ValorDesconto, double QuantidadeConversao)
{
    if (ValorMercadoria <= 0 || ValorUnitarioItem > 0 || QuantidadeConversao == 0)
        return std::nullopt;
    // Undoes the discount: 90 at 10 percent goes back to 100, and over 5 units the price is 20.
    // Without a percentage the discount amount is added back.
    const double bruto = PercentualDesconto > 0 ? ValorMercadoria / ((100 - PercentualDesconto) / 100)
                                                : ValorMercadoria + ValorDesconto;
    return bruto / QuantidadeConversao;
}

// A discount of 10.00 spread as 3.33 over three equal items leaves 0.01, which goes to the first.
// A remainder is negative when the shares exceed the invoice's amount.
AjusteRateio AjustaDiferencasRateioNota(const std::vector<ItemRateio>& Itens, double ProdutosServicos,
                                        double Despesas, double Desconto)
{
    AjusteRateio ajuste;
    if (Itens.empty() || (Desconto <= 0 && Despesas <= 0))
        return ajuste;
    double total = 0, descontos = 0, acrescimos = 0;
    std::size_t maior = 0;
    for (std::size_t i = 0; i < Itens.size(); ++i) {
        total += Itens[i].ValorTotal;
        descontos += Itens[i].DescontoNota;
        acrescimos += Itens[i].AcrescimoNota;
        if (Itens[i].ValorTotal > Itens[maior].ValorTotal)
            maior = i;
    }
    // Compared in cents, since a sum of doubles can miss the invoice's total by a tiny fraction.
    if (Centavos(total) != Centavos(ProdutosServicos))
        return ajuste;
    ajuste.Desconto = Centavos(Desconto - descontos);
    ajuste.Despesas = Centavos(Despesas - acrescimos);
    if (ajuste.Desconto != 0 || ajuste.Despesas != 0)
        ajuste.Item = static_cast<int>(maior);
    return ajuste;
}

}
