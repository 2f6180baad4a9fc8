/*
 * Provides two description functions that differ only in their name and text table. Descricao
 * builds both routines around the same lookup, so a new code needs just an entry in its map.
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

const std::map<std::string, std::string> kSituacoes = {
    {"A", "Autorizada"}, {"D", "Em Digitação"}, {"P", "Em Processamento"},
    {"G", "Denegada"},   {"C", "Cancelada"},    {"R", "Rejeitada"},
};

// The emission forms of the NF-e layout.
const std::map<std::string, std::string> kFormasEmissao = {
    {"1", "Normal"},          {"2", "Contingência FS"},  {"3", "Contingência SCAN"}, {"4", "Contingência EPEC"},
    {"5", "Contingência FS-DA"}, {"6", "Contingência SVC-AN"}, {"7", "Contingência SVC-RS"},
};

// The lambda keeps a reference to textos, not a copy, so the map must outlive the registered
// routine. The namespace-level maps do; a temporary map passed here would leave the reference
// dangling.
Routine Descricao(const std::string& nome, const std::map<std::string, std::string>& textos)
{
    return Routine{nome, true, {ParamMode::In}, 1, [&textos](Session&, std::vector<Variant>& args) {
                       if (args[0].IsNull())
                           return Variant::Null();
                       // The code is matched as exact text: "6" finds its entry, "06" does not.
                       const auto texto = textos.find(args[0].AsString());
                       return texto == textos.end() ? Variant::Null() : Variant(texto->second);
                   }};
}

}

// TALVO_NFE.DESCRICAO_SITUACAO and DESCRICAO_FORMA_EMISSAO: the texts of an NF-e's state and
// emission form; Null for a code without one.
void RegisterTalvoNfeDescricoes(Session& session)
{
    session.Routines().Register(Descricao("TALVO_NFE.DESCRICAO_SITUACAO", kSituacoes));
    session.Routines().Register(Descricao("TALVO_NFE.DESCRICAO_FORMA_EMISSAO", kFormasEmissao));
}

}
