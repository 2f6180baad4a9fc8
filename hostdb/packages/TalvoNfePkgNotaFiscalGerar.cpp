/*
 * Refreshes existing NF-e rows and their items from the document they came from. The origin code
 * selects a Fonte, which says how to check the source, which document type to store and how to
 * read an item. GERAR_NFE updates the header and removes the items, and GERAR_ITEM_NFE is then
 * called for each item to put it back. For outgoing documents the header also takes the columns
 * listed in kCopiaNotaSaida, from which CopiaNotaSaida builds both its select and its update.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/TalvoNfeCopiaNota.h"

#include "platform/db/engine/Error.h"

#include <map>
#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::OracleError;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// The source document of an origin: outgoing invoices ('F', the returns of goods 'DE') or incoming ones: the
// company's own entry notes ('ES'), the settlement notes of its cattle purchases ('FE' with both kinds of items,
// 'FEA' by species, 'FEM' by description) and the customers' returns ('DS').
struct Fonte {
    // Stored as TIPO_DOCUMENTO: 1 for the outgoing origins, 0 for the incoming ones. The value 1
    // also makes GerarNfe copy the outgoing note.
    int tipoDocumento;
    // Query that returns a row when the source document exists; its only bind is :SEQ.
    const char* existe;
    // Query for one item by :ITEM. It must return four columns in this order: NF-e id, ICMS
    // situation, unit, quantity. GerarItemNfe reads them by position, so a source without one of
    // them selects NULL in its place.
    std::string item;
};
const char* const kExisteSaida = "SELECT 1 FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ";
const char* const kExisteEntrada = "SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :SEQ";
// An item of a settlement note's own item table, with the settlement's NF-e.
std::string ItemPec(const std::string& Tabela, const std::string& Id)
{
    // The table and key names are joined into the SQL text because identifiers cannot be bound;
    // they come from the literals in kFontes, while the item id stays a bind.
    return "SELECT NE.ID_NOTA_FISCAL, NULL, I.UNIDADE, I.QUANTIDADE FROM TALVO_PEC." + Tabela +
           " I JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA WHERE I." + Id +
           " = :ITEM";
}
const std::map<std::string, Fonte> kFontes = {
    {"F", {1, kExisteSaida,
           "SELECT NS.ID_NOTA_FISCAL, I.SITUACAO_TRIBUTARIA_ICMS, I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE "
           "FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I JOIN TALVO_MAT.NOTA_SAIDA NS "
           "ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA WHERE I.ID_ITEM_SAIDA_PRODUTO = :ITEM"}},
    {"ES", {0, kExisteEntrada,
            "SELECT NE.ID_NOTA_FISCAL, NULL, I.UNIDADE_ENTRADA, I.QUANTIDADE "
            "FROM TALVO_MAT.ITEM_ENTRADA I JOIN TALVO_MAT.NOTA_ENTRADA NE "
            "ON NE.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM"}},
    {"FEA", {0, kExisteEntrada, ItemPec("ITEM_ESPECIE_NOTA", "ID_ITEM_ESPECIE_NOTA")}},
    {"FEM", {0, kExisteEntrada, ItemPec("ITEM_DESCRICAO_NOTA", "ID_ITEM_DESCRICAO_NOTA")}},
    {"FE", {0, kExisteEntrada,
            ItemPec("ITEM_ESPECIE_NOTA", "ID_ITEM_ESPECIE_NOTA") + " UNION ALL " +
                ItemPec("ITEM_DESCRICAO_NOTA", "ID_ITEM_DESCRICAO_NOTA")}},
    {"DS", {0, kExisteEntrada,
            "SELECT NE.ID_NOTA_FISCAL, NULL, NULL, I.QUANTIDADE FROM TALVO_VEN.DEVOLUCAO_CLIENTE_ITEM I "
            "JOIN TALVO_VEN.DEVOLUCAO_CLIENTE_NOTA DN ON DN.ID_DEVOLUCAO_CLIENTE_NOTA = I.ID_DEVOLUCAO_CLIENTE_NOTA "
            "JOIN TALVO_VEN.DEVOLUCAO_CLIENTE D ON D.ID_DEVOLUCAO_CLIENTE = DN.ID_DEVOLUCAO_CLIENTE "
            "JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = D.SEQUENCIAL_NOTA_ENTRADA "
            "WHERE I.ID_DEVOLUCAO_CLIENTE_ITEM = :ITEM"}},
    {"DE", {1, kExisteSaida,
            "SELECT NS.ID_NOTA_FISCAL, NULL, I.UNIDADE, I.QUANTIDADE FROM TALVO_PEC.ITEM_NOTA_DEVOLUCAO I "
            "JOIN TALVO_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_DEVOLUCAO = I.SEQUENCIAL_NOTA_DEVOLUCAO "
            "JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA "
            "WHERE I.ID_ITEM_NOTA_DEVOLUCAO = :ITEM"}},
};

const Fonte& FonteDe(const Variant& origem)
{
    // A null origin is looked up as an empty key, which has no entry, so it ends in the same error
    // as an unknown code.
    const auto f = kFontes.find(origem.IsNull() ? std::string() : origem.AsString());
    if (f == kFontes.end())
        throw OracleError(20001, "Origem de nota não suportada na geração da NFe: " +
                                     (origem.IsNull() ? std::string() : origem.AsString()));
    return f->second;
}

// The NF-e of a source document made again: its kind from the source, its items cleared for
// the item regeneration that follows.
Variant GerarNfe(Session& s, std::vector<Variant>& args)
{
    const Fonte& fonte = FonteDe(args[1]);
    // Checked before the first write, so a wrong sequence leaves the NF-e and its items as they
    // were.
    if (s.Execute(fonte.existe, {{"SEQ", args[0]}}).rows.empty())
        throw OracleError(20001, "Documento de origem " + args[0].AsString() + " inexistente.");
    // The NF-e is found by sequence and origin together, because outgoing and incoming documents
    // are numbered in different tables. No row is created here: without an NF-e for the pair, the
    // update changes nothing.
    s.Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET TIPO_DOCUMENTO = :TIPO WHERE SEQUENCIAL_NOTA = :SEQ AND ORIGEM = :ORIGEM",
              {{"TIPO", fonte.tipoDocumento}, {"SEQ", args[0]}, {"ORIGEM", args[1]}});
    // Origin 'DE' has type 1 and is copied; 'ES' has type 0 and skips this. The copy finds its
    // NF-e through the outgoing note's ID_NOTA_FISCAL, not through sequence and origin.
    if (fonte.tipoDocumento == 1)
        CopiaNotaSaida(s, args[0]);
    s.Execute("DELETE FROM TALVO_NFE.ITEM_NOTA WHERE ID_NOTA_FISCAL IN (SELECT ID_NOTA_FISCAL FROM TALVO_NFE.NOTA_FISCAL "
              "WHERE SEQUENCIAL_NOTA = :SEQ AND ORIGEM = :ORIGEM)",
              {{"SEQ", args[0]}, {"ORIGEM", args[1]}});
    return Variant::Null();
}

Variant GerarItemNfe(Session& s, std::vector<Variant>& args)
{
    // Read before the delete below, so an item missing from its source raises the error while its
    // old NF-e row is still there.
    const auto item = s.Execute(FonteDe(args[1]).item, {{"ITEM", args[0]}});
    if (item.rows.empty())
        throw OracleError(20001, "Item " + args[0].AsString() + " inexistente.");
    const auto& r = item.rows[0];
    // Removing the old row first lets the same item be generated repeatedly without a duplicate.
    // ORIGEM is part of the condition because item ids come from different tables and may
    // coincide.
    s.Execute("DELETE FROM TALVO_NFE.ITEM_NOTA WHERE ID_ITEM_NOTA = :ITEM AND ORIGEM = :ORIGEM",
              {{"ITEM", args[0]}, {"ORIGEM", args[1]}});
    s.Execute("INSERT INTO TALVO_NFE.ITEM_NOTA (ID_ITEM_NOTA, ID_NOTA_FISCAL, ORIGEM, CST_ICMS, UNIDADE_MEDIDA, "
              "QUANTIDADE, CRIACAO_DATA) VALUES (:ITEM, :NOTA, :ORIGEM, :CST, :UNIDADE, :QUANTIDADE, SYSDATE)",
              {{"ITEM", args[0]}, {"NOTA", r[0]}, {"ORIGEM", args[1]}, {"CST", r[1]}, {"UNIDADE", r[2]},
               {"QUANTIDADE", r[3]}});
    return Variant::Null();
}

// The copied columns of the NF-e row, each with what it is copied from.
struct Copia {
    // Target column in NOTA_FISCAL, used as the bind name too, so it must be unique in the list
    // and differ from ID.
    const char* coluna;
    // SQL expression over the aliases NS (outgoing note) and C (customer) of the select in
    // CopiaNotaSaida.
    const char* origem;
};
// A further column needs only an entry here. The city code uses MAX so that its subselect yields a
// single value even if several cities share the code.
constexpr Copia kCopiaNotaSaida[] = {
    {"NUMERO_DOCUMENTO", "NS.NOTA_SAIDA"},    {"SERIE", "NS.SERIE"},
    {"ESPECIE", "NS.ESPECIE"},                {"DATA_EMISSAO", "NS.DATA_EMISSAO"},
    {"CODIGO_EMPRESA", "NS.CODIGO_EMPRESA"},  {"VALOR_TOTAL", "NS.VALOR_TOTAL"},
    {"PESO_LIQUIDO", "NS.PESO_LIQUIDO"},      {"PESO_BRUTO", "NS.PESO_BRUTO"},
    {"QUANTIDADE_VOLUMES", "NS.QUANTIDADE_VOLUMES"},
    {"ID_ENTIDADE_DEST", "C.ID_ENTIDADE"},    {"NOME_DEST", "C.RAZAO_SOCIAL"},
    {"CNPJ_CPF_DEST", "C.CGC"},               {"TIPO_DEST", "C.TIPO_PESSOA"},
    {"LOGRADOURO_DEST", "C.ENDERECO"},        {"NUMERO_DEST", "C.NUMERO"},
    {"BAIRRO_DEST", "C.BAIRRO"},              {"CEP_DEST", "C.CEP"},
    {"MUNICIPIO_DEST", "C.CIDADE"},           {"UF_DEST", "C.UF"},
    {"INSCRICAO_ESTADUAL_DEST", "C.INSCRICAO_ESTADUAL"},
    {"TELEFONE_DEST", "C.FONE"},
    {"CODIGO_MUNICIPIO_DEST", "(SELECT MAX(CI.CODIGO_IBGE) FROM TALVO_FIN.CIDADE CI WHERE CI.CODIGO_CIDADE = C.CODIGO_CIDADE)"},
};

}

void CopiaNotaSaida(Session& s, const Variant& sequencialNotaSaida)
{
    std::string select = "SELECT NS.ID_NOTA_FISCAL";
    std::string update = "UPDATE TALVO_NFE.NOTA_FISCAL SET ";
    // Both statements grow in the same order. The first two entries give "NUMERO_DOCUMENTO =
    // :NUMERO_DOCUMENTO, SERIE = :SERIE" in the update, with a comma before each one but the
    // first.
    for (std::size_t i = 0; i < std::size(kCopiaNotaSaida); ++i) {
        select += std::string(", ") + kCopiaNotaSaida[i].origem;
        update += std::string(i ? ", " : "") + kCopiaNotaSaida[i].coluna + " = :" + kCopiaNotaSaida[i].coluna;
    }
    // With the LEFT JOIN a note without a customer is still copied; its recipient columns are then
    // set to null.
    select += " FROM TALVO_MAT.NOTA_SAIDA NS LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE"
              " WHERE NS.SEQUENCIAL_NOTA_SAIDA = :SEQ";
    const auto nota = s.Execute(select, {{"SEQ", sequencialNotaSaida}});
    // An unknown note, or one not yet linked to an NF-e, has nothing to update and is left without
    // an error.
    if (nota.rows.empty() || nota.rows[0][0].IsNull())
        return;
    platform::db::engine::Binds binds{{"ID", nota.rows[0][0]}};
    // Column 0 of the row is the NF-e id, so entry i has its value at i + 1: NUMERO_DOCUMENTO,
    // entry 0, is read from column 1.
    for (std::size_t i = 0; i < std::size(kCopiaNotaSaida); ++i)
        binds.push_back({kCopiaNotaSaida[i].coluna, nota.rows[0][i + 1]});
    s.Execute(update + " WHERE ID_NOTA_FISCAL = :ID", binds);
}

// TALVO_NFE.PKG_NOTA_FISCAL.GERAR_NFE(sequence, origin, flag) and
// TALVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE(item, origin, flag): the NF-e made again from its source.
void RegisterTalvoNfePkgNotaFiscalGerar(Session& session)
{
    const std::vector<ParamMode> tres = {ParamMode::In, ParamMode::In, ParamMode::In};
    session.Routines().Register(Routine{"TALVO_NFE.PKG_NOTA_FISCAL.GERAR_NFE", false, tres, 3, GerarNfe});
    session.Routines().Register(Routine{"TALVO_NFE.PKG_ITEM_NOTA.GERAR_ITEM_NFE", false, tres, 3, GerarItemNfe});
}

}
