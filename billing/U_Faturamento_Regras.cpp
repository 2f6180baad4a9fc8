/*
 * Turns values the caller has already read into answers: a manifest's state letter, cell colours,
 * a date range, a plate mask, a refusal text. Nothing here queries the database or reads a clock,
 * so the server's time comes in as an argument. The letter from TIPO_ROMANEIO is the one
 * CorRomaneio colours by. RecusaDataFaturamento and EstadoSituacaoDataFaturamento read the same
 * situation letters, so a new letter has to be considered in both.
 */
#include "billing/U_Faturamento_Regras.h"

#include <array>

namespace U_Faturamento {

using platform::text::DateTime;
using namespace platform::ui;

namespace {

// Oracle's comparison: an empty count compares true with nothing.
bool Menor(const std::optional<double>& a, const std::optional<double>& b) { return a && b && *a < *b; }
// Not the negation of Menor: with an empty count both are false, and the rules below fall through
// to the next one.
bool MaiorIgual(const std::optional<double>& a, const std::optional<double>& b) { return a && b && *a >= *b; }

}

// The order decides. With 5 of 5 orders billed, 3 of 4 notes printed gives 'F' and 4 of 4 gives
// 'I'; with all counts empty and no release it ends at the last 'P'.
char TIPO_ROMANEIO(const ContagensRomaneio& R)
{
    const bool aFaturar = Menor(R.PEDIDOS_FATURADOS, R.PEDIDOS);
    const bool lacrado = !R.NUMERO_LACRE.empty();
    const bool identificado = !R.PLACA_VEICULO.empty() && !R.UF_PLACA.empty() && lacrado;
    // A release by a user gives 'A' whatever the order counts say, as long as there is no exit
    // date.
    if ((aFaturar && identificado) || (!R.USUARIO_LIBERACAO_FATURAMENTO.empty() && !R.DATA_FATURAMENTO))
        return 'A';
    // Freight mode 9 needs the seal but neither plate nor state.
    if (aFaturar && R.CODIGO_MODALIDADE_FRETE == 9.0 && lacrado)
        return 'A';
    if (aFaturar && !identificado)
        return 'P';
    if (Menor(R.NOTAS_IMPRESSAS, R.NOTAS_FISCAIS))
        return 'F';
    if (R.NOTAS_IMPRESSAS && *R.NOTAS_IMPRESSAS > 0 && MaiorIgual(R.NOTAS_IMPRESSAS, R.NOTAS_FISCAIS))
        return 'I';
    // Reached with all orders billed when the note counts are empty or zero: 0 of 0 printed is
    // 'F', not 'I'.
    if (MaiorIgual(R.PEDIDOS_FATURADOS, R.PEDIDOS))
        return 'F';
    return 'P';
}

CorCelula CorRomaneio(const std::string& TipoRomaneio, bool Selecionado, TColor Fundo)
{
    if (Selecionado)
        return {clWhite, clSelecionado};
    const TColor texto = TipoRomaneio == "A"   ? clAptosFaturar
                         : TipoRomaneio == "P" ? clPendentes
                         : TipoRomaneio == "F" ? clFaturados
                         : TipoRomaneio == "I" ? clAutorizados
                                               : clBlack;
    return {texto, Fundo};
}

// The missing key counts just for a situation not listed here; an 'A' without a key keeps the
// emitted colour.
CorCelula CorMDFe(const std::string& Situacao, bool ChaveVazia, bool Selecionado, TColor Fundo)
{
    if (Selecionado)
        return {clWhite, clSelecionado};
    TColor texto = clBlack;
    if (Situacao == "D" || Situacao == "P")
        texto = clMDFeAbertos;
    else if (Situacao == "A")
        texto = clMDFeEmitidos;
    else if (Situacao == "G")
        texto = clMDFeDenegados;
    else if (Situacao == "C")
        texto = clMDFeCancelados;
    else if (Situacao == "E")
        texto = clMDFeEncerrados;
    else if (ChaveVazia)
        texto = clSemMDFe;
    return {texto, Fundo};
}

// Two yellows, so that rows on the 244 grey stay distinct from the others.
CorCelula CorItemExpedicao(TColor Fundo)
{
    return {clWindowText, Fundo == RGB(244, 244, 244) ? RGB(255, 255, 179) : RGB(255, 255, 213)};
}

std::pair<DateTime, DateTime> DatasPeriodo(int Indice, DateTime Servidor)
{
    // Drops the time of day, so both ends are whole days.
    const DateTime d(static_cast<double>(static_cast<long long>(Servidor.Value())));
    // ISO weekday: Monday 1 .. Sunday 7 (the platform's DayOfWeek counts Sunday as 1).
    const auto segunda = [](DateTime dia) {
        // Sunday 1 gives 7 and Monday 2 gives 1; a Wednesday, 4, gives 3 and so goes back two
        // days.
        const int iso = (platform::text::DayOfWeek(dia) + 5) % 7 + 1;
        return DateTime(dia.Value() - iso + 1);
    };
    const auto primeiroDia = [](DateTime dia) {
        int ano, mes, d_;
        platform::text::DecodeDate(dia, ano, mes, d_);
        return platform::text::EncodeDate(ano, mes, 1);
    };
    switch (Indice) {
    case Hoje:
        return {d, d};
    case Ontem:
        return {DateTime(d.Value() - 1), DateTime(d.Value() - 1)};
    // The current week and month end today, not on their last day.
    case EstaSemana:
        return {segunda(d), d};
    case SemanaPassada: {
        const DateTime fim(segunda(d).Value() - 1);
        return {segunda(fim), fim};
    }
    case EsteMes:
        return {primeiroDia(d), d};
    // The day before the 1st settles month length and year: from 10 January it is 31 December, and
    // the range starts on 1 December.
    case MesPassado: {
        const DateTime fim(primeiroDia(d).Value() - 1);
        return {primeiroDia(fim), fim};
    }
    // PeriodoPersonalizado and an index of -1 both land here, so callers must handle them first.
    default:
        throw std::invalid_argument("Cálculo das datas do período: o período escolhido não tem datas fixas");
    }
}

// The match is exact: a lower-case or padded code gets the mask without the space.
std::string MascaraPlaca(const std::string& UF)
{
    static const std::array<const char*, 27> estados = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO",
                                                        "MA", "MT", "MS", "MG", "PA", "PB", "PR", "PE", "PI",
                                                        "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};
    for (const char* estado : estados)
        if (UF == estado)
            return "lll 9a99";
    return "lll9a99";
}

std::optional<std::string> RecusaDataFaturamento(const std::string& Situacao)
{
    if (Situacao.empty() || Situacao == "P")
        return "Operação não permitida! A Data de Faturamento escolhida não foi aberta!";
    if (Situacao == "F")
        return "Operação não permitida! A Data de Faturamento escolhida está Fechada!";
    // Any letter other than 'P' and 'F' passes, not just 'A'.
    return std::nullopt;
}

EstadoControleData EstadoSituacaoDataFaturamento(const std::string& Situacao)
{
    if (Situacao == "A")
        return {true, "ABERTO", clGreen, false, true};
    if (Situacao == "F")
        return {true, "FECHADO", clGray, true, false};
    // 'P', empty and unknown situations: no label, and opening is the one action offered.
    return {false, "", clBlack, true, false};
}

// 0.125 day is three hours: with the server at 12:00, 08:59 and 15:01 diverge and 10:00 does not.
bool RelogioDivergente(DateTime Local, DateTime Servidor)
{
    return Local.Value() < Servidor.Value() - 0.125 || Local.Value() > Servidor.Value() + 0.125;
}

}
