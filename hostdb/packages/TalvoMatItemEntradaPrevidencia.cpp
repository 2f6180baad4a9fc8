#include "hostdb/HostDb.h"
#include "hostdb/packages/Valores.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// An item's social-security retention, (base, rate, principal in out, base and rate of 15, 20 and 25 years,
// additional in out): the principal is base × rate / 100, the additional the sum of the three ages' base × rate
// / 100; neither is rounded.
void RegisterTalvoMatItemEntradaPrevidencia(Session& session)
{
    std::vector<ParamMode> modos(10, ParamMode::In);
    modos[2] = modos[9] = ParamMode::InOut;
    session.Routines().Register(Routine{"TALVO_MAT.PKG_ITEM_ENTRADA.CALCULAR_IMPOSTOS_PREVIDENCIA", false, modos, 10,
                                        [](Session&, std::vector<Variant>& a) {
                                            a[2] = Variant(Numero(a[0]) * Numero(a[1]) / 100);
                                            double adicional = 0;
                                            for (std::size_t i = 3; i < 9; i += 2)
                                                adicional += Numero(a[i]) * Numero(a[i + 1]) / 100;
                                            a[9] = Variant(adicional);
                                            return Variant::Null();
                                        }});
}

}
