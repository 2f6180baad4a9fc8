/*
 * Registers three functions that translate MDF-e codes into display texts. All share the lookup
 * built by Descricao, and each one gets its own table of codes, so a new code needs only a new
 * entry there.
 */
#include "hostdb/HostDb.h"

#include <map>
#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

Routine::Body Descricao(std::map<std::string, std::string> textos)
{
    // The table is moved into the returned body, which owns it for as long as the routine is
    // registered.
    return [textos = std::move(textos)](Session&, std::vector<Variant>& args) {
        if (args[0].IsNull())
            return Variant::Null();
        // The keys are text, so a numeric 2 is turned into "2" before the search, while a letter
        // code is used as it comes.
        const std::string codigo = args[0].IsNumeric() ? std::to_string(args[0].AsInt64()) : args[0].AsString();
        const auto texto = textos.find(codigo);
        // The search is exact, case included: "a" does not find "A" and gives Null, as does an
        // unlisted code.
        return texto == textos.end() ? Variant::Null() : Variant(texto->second);
    };
}

}

// TALVO_FIS.PKG_MDFE: the texts of an MDF-e's state, emission form and emitter type.
void RegisterTalvoFisPkgMdfe(Session& session)
{
    auto& r = session.Routines();
    const std::vector<ParamMode> um = {ParamMode::In};
    r.Register(Routine{"TALVO_FIS.PKG_MDFE.DESCRICAO_SITUACAO", true, um, 1,
                       Descricao({{"D", "Digitação"},
                                  {"P", "Processamento"},
                                  {"A", "Autorizada"},
                                  {"C", "Cancelada"},
                                  {"G", "Denegada"},
                                  {"E", "Encerrada"}})});
    r.Register(Routine{"TALVO_FIS.PKG_MDFE.DESCRICAO_FORMA_EMISSAO", true, um, 1,
                       Descricao({{"1", "Normal"}, {"2", "Contingência"}})});
    r.Register(Routine{"TALVO_FIS.PKG_MDFE.DESCRICAO_TIPO_EMITENTE", true, um, 1,
                       Descricao({{"1", "Prestador de serviço de transporte"},
                                  {"2", "Transportador de Carga Própria"},
                                  {"3", "Prestador de serviço de transporte com CT-e globalizado"}})});
}

}
