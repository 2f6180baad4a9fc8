#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

std::string Texto(const Variant& v)
{
    return v.IsNull() ? std::string() : v.AsString();
}

// "Nome - Endereço, Número - Bairro - Cidade/UF", leaving out the parts that are empty.
std::string Descricao(const std::vector<Variant>& Linha)
{
    const auto junta = [](std::string a, const std::string& separador, const std::string& b) {
        return a.empty() || b.empty() ? a + b : a + separador + b;
    };
    std::string endereco = junta(Texto(Linha[1]), ", ", Texto(Linha[2]));
    std::string lugar = junta(Texto(Linha[4]), "/", Texto(Linha[5]));
    return junta(junta(junta(Texto(Linha[0]), " - ", endereco), " - ", Texto(Linha[3])), " - ", lugar);
}

}

// TALVO_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA(cliente, local): the text of the client's delivery
// place, or of its own address when the place is empty; Null for no client or a place of another client.
void RegisterTalvoFinPkgClienteLocalEntrega(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_CLIENTE.RETORNA_LOCAL_ENTREGA", true, {ParamMode::In, ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& args) {
            const std::string sql =
                args[1].IsNull() ? "SELECT NULL, ENDERECO, NUMERO, BAIRRO, CIDADE, UF FROM TALVO_FIN.CLIENTE "
                                   " WHERE CODIGO_CLIENTE = :CLIENTE AND :LOCAL IS NULL"
                                 : "SELECT NOME, ENDERECO, NUMERO, BAIRRO, CIDADE, UF FROM TALVO_FIN.LOCAL_ENTREGA "
                                   " WHERE CODIGO_CLIENTE = :CLIENTE AND SEQUENCIAL_LOCAL_ENTREGA = :LOCAL";
            const auto linhas = s.Execute(sql, {{"CLIENTE", args[0]}, {"LOCAL", args[1]}});
            return linhas.rows.empty() ? Variant::Null() : Variant(Descricao(linhas.rows[0]));
        }});
}

}
