#include "hostdb/HostDb.h"

#include "platform/text/Money.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::text::Variant;

namespace {

// The freight's ICMS of a note: its freight at its freight rate, to the cent; none without both.
Variant IcmsFrete(const Session::RowValues& nota)
{
    const Variant& frete = nota.at("FRETE");
    const Variant& aliquota = nota.at("ALIQUOTA_FRETE");
    if (frete.IsNull() || aliquota.IsNull())
        return Variant::Null();
    return Variant(platform::text::Cents(platform::text::PercentOf(frete.AsFloat(), aliquota.AsFloat())));
}

bool Igual(const Variant& a, const Variant& b)
{
    return a.IsNull() || b.IsNull() ? a.IsNull() == b.IsNull() : platform::text::SameCents(a.AsFloat(), b.AsFloat());
}

}

// The host keeps a note's freight ICMS (VALOR_ICMS_FRETE, which the printouts and the NF-e read) with the
// freight and freight rate the billing windows write.
void RegisterTalvoMatNotaSaidaIcmsFrete(Session& session)
{
    const std::string tabela = "TALVO_MAT.NOTA_SAIDA";
    session.RegisterBeforeInsert(tabela, [](Session&, Session::RowValues& nota) {
        nota["VALOR_ICMS_FRETE"] = IcmsFrete(nota);
    });
    // The rule's own update finds the value kept and stops there.
    session.RegisterAfterUpdate(tabela, [](Session& s, const Session::RowValues& nota) {
        const Variant icms = IcmsFrete(nota);
        if (Igual(icms, nota.at("VALOR_ICMS_FRETE")))
            return;
        s.Execute("UPDATE TALVO_MAT.NOTA_SAIDA SET VALOR_ICMS_FRETE = :ICMS WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA",
                  {{"ICMS", icms}, {"NOTA", nota.at("SEQUENCIAL_NOTA_SAIDA")}});
    });
}

}
