/*
 * Translates a state letter into the caption and colour a screen shows, using a fixed table and no
 * database access. Both results go back through the arguments: the first is read as the letter and
 * then overwritten, the second is only written.
 */
#include "hostdb/HostDb.h"

#include <map>
#include <string>
#include <utility>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// TALVO_NFE.DESCRICAO_SITUACAO_TELAS(SITUACAO in out, COR_LABEL out): the screens' caption of a
// state box and its colour name; an unknown letter keeps its text and gets black.
void RegisterTalvoNfeDescricaoSituacaoTelas(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_NFE.DESCRICAO_SITUACAO_TELAS", false, {ParamMode::InOut, ParamMode::Out}, 1,
        [](Session&, std::vector<Variant>& args) {
            static const std::map<std::string, std::pair<std::string, std::string>> telas = {
                {"D", {"* Abertas", "clGreen"}},       {"V", {"* Advertências", "clOlive"}},
                {"I", {"* Divergentes", "clRed"}},     {"C", {"* Canceladas", "clGray"}},
                {"R", {"* Denegadas", "clPurple"}},    {"F", {"* Fechadas", "clBlue"}},
                {"O", {"* Ag. Análise", "clTeal"}},    {"L", {"* Analisado", "clMaroon"}}};
            // A null letter takes the same way as an unknown one.
            const auto tela = args[0].IsNull() ? telas.end() : telas.find(args[0].AsString());
            if (tela == telas.end()) {
                args[1] = Variant("clBlack");
                return Variant::Null();
            }
            // 'V' comes back as "* Advertências" with clOlive. Passing that caption in again would
            // find no entry, so it would stay as it is and turn black.
            args[0] = Variant(tela->second.first);
            args[1] = Variant(tela->second.second);
            return Variant::Null();
        }});
}

}
