#pragma once

#include "platform/db/Query.h"
#include "platform/text/Variant.h"

#include <string>
#include <utility>
#include <vector>

// A statement of the order forms that returns no rows (a write or a block), run at once on the
// shared connection with its values bound.
namespace U_DigitacaoPedidoSQL {

inline void Executa(const std::vector<std::string>& Linhas,
                    const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros = {})
{
    platform::db::Query q("Q_Comando", "Data_Base");
    q.SQL().SetStrings(Linhas);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

}
