#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

#include <cstdlib>
#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// Places each factor is read to, and the places of base × rate / 100 in units of 10^-places.
constexpr int CasasFator = 6;
constexpr int CasasRetencao = 2 * CasasFator + 2;

// base × rate / 100 on the decimals the numbers stand for, in units of 10^-CasasRetencao (exact).
__int128 RetencaoPrevidenciaExata(const Variant& base, const Variant& aliquota)
{
    using platform::text::ScaledDecimal;
    return static_cast<__int128>(ScaledDecimal(Numero(base), CasasFator)) * ScaledDecimal(Numero(aliquota), CasasFator);
}

// The nearest number to the exact decimal.
Variant NumeroDaRetencaoPrevidencia(__int128 unidades)
{
    const bool negativo = unidades < 0;
    std::string digitos;
    for (unsigned __int128 n = negativo ? -static_cast<unsigned __int128>(unidades) : unidades; n > 0 || digitos.empty();
         n /= 10)
        digitos.insert(digitos.begin(), static_cast<char>('0' + static_cast<int>(n % 10)));
    const std::string texto = (negativo ? "-" : "") + digitos + "e-" + std::to_string(CasasRetencao);
    return Variant(std::strtod(texto.c_str(), nullptr));
}

}

// An item's social-security retention, (base, rate, principal in out, base and rate of 15, 20 and 25 years,
// additional in out): the principal is base × rate / 100, the additional the sum of the three ages' base × rate
// / 100, both on decimals; neither is rounded.
void RegisterTalvoMatItemEntradaPrevidencia(Session& session)
{
    std::vector<ParamMode> modos(10, ParamMode::In);
    modos[2] = modos[9] = ParamMode::InOut;
    session.Routines().Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA", false, modos, 10,
                                        [](Session&, std::vector<Variant>& a) {
                                            a[2] = NumeroDaRetencaoPrevidencia(RetencaoPrevidenciaExata(a[0], a[1]));
                                            __int128 adicional = 0;
                                            for (std::size_t i = 3; i < 9; i += 2)
                                                adicional += RetencaoPrevidenciaExata(a[i], a[i + 1]);
                                            a[9] = NumeroDaRetencaoPrevidencia(adicional);
                                            return Variant::Null();
                                        }});
}

}
