#pragma once

#include "platform/text/DateTime.h"
#include "platform/ui/Control.h"

#include <optional>
#include <string>
#include <utility>

// The billing console's pure rules: a manifest's state from its counts, the grid colours,
// the search periods, the plate mask, the billing-date rule and the clock test.
namespace U_Faturamento {

// The counts and columns a manifest's state is decided from; an empty count is nullopt.
struct ContagensRomaneio {
    std::optional<double> PEDIDOS_FATURADOS;
    std::optional<double> PEDIDOS;
    std::optional<double> NOTAS_IMPRESSAS;
    std::optional<double> NOTAS_FISCAIS;
    std::string PLACA_VEICULO;
    std::string UF_PLACA;
    std::string NUMERO_LACRE;
    std::string USUARIO_LIBERACAO_FATURAMENTO;
    bool DATA_FATURAMENTO = false;  // the manifest's notes have an exit date
    std::optional<double> CODIGO_MODALIDADE_FRETE;
};

// 'P' pending, 'A' apt to bill, 'F' billed, 'I' authorized: the first rule that holds.
char TIPO_ROMANEIO(const ContagensRomaneio& R);

// Text colours of the filter boxes, which the grid rows of their state take.
constexpr platform::ui::TColor RGB(int r, int g, int b)
{
    return static_cast<platform::ui::TColor>(r | (g << 8) | (b << 16));
}
constexpr platform::ui::TColor clPendentes = platform::ui::clBlack;
constexpr platform::ui::TColor clAptosFaturar = RGB(62, 158, 255);
constexpr platform::ui::TColor clFaturados = platform::ui::clNavy;
constexpr platform::ui::TColor clAutorizados = platform::ui::clGreen;
constexpr platform::ui::TColor clSelecionado = RGB(10, 36, 106);
constexpr platform::ui::TColor clMDFeAbertos = platform::ui::clBlack;
constexpr platform::ui::TColor clMDFeEmitidos = static_cast<platform::ui::TColor>(0xFF00000Du);  // highlight
constexpr platform::ui::TColor clMDFeDenegados = platform::ui::clGray;
constexpr platform::ui::TColor clMDFeEncerrados = platform::ui::clGreen;
constexpr platform::ui::TColor clSemMDFe = platform::ui::clRed;
constexpr platform::ui::TColor clMDFeCancelados = RGB(255, 146, 36);

// A drawn cell: text on background.
struct CorCelula {
    platform::ui::TColor Texto;
    platform::ui::TColor Fundo;
    bool operator==(const CorCelula&) const = default;
};

// A manifest row by its TIPO_ROMANEIO; selected rows white on dark blue.
CorCelula CorRomaneio(const std::string& TipoRomaneio, bool Selecionado, platform::ui::TColor Fundo);
// An MDF-e row by its situation and whether it has an access key.
CorCelula CorMDFe(const std::string& Situacao, bool ChaveVazia, bool Selecionado, platform::ui::TColor Fundo);
// The quantity and weight cells of the expedition item grid.
CorCelula CorItemExpedicao(platform::ui::TColor Fundo);

// The period combo's items, by index.
enum Periodo { Hoje, Ontem, EstaSemana, SemanaPassada, EsteMes, MesPassado, PeriodoPersonalizado };
// The first and last day of a fixed period around the server's date and time.
std::pair<platform::text::DateTime, platform::text::DateTime> DatasPeriodo(int Indice, platform::text::DateTime Servidor);

// "lll 9a99" for a Brazilian state code, "lll9a99" for any other or none.
std::string MascaraPlaca(const std::string& UF);

// The billing run's rule on the chosen date's control situation: the refusal, or nothing.
std::optional<std::string> RecusaDataFaturamento(const std::string& Situacao);

// The control label and buttons by the date's situation.
struct EstadoControleData {
    bool EtiquetaVisivel;
    std::string Etiqueta;
    platform::ui::TColor Cor;
    bool Abrir;
    bool Fechar;
};
EstadoControleData EstadoSituacaoDataFaturamento(const std::string& Situacao);

// More than 0.125 day between the local clock and the server's, either way.
bool RelogioDivergente(platform::text::DateTime Local, platform::text::DateTime Servidor);

}
