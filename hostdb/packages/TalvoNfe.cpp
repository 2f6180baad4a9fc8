/*
 * Answers the stored-routine calls of the fiscal-document schema with C++ bodies that work on the
 * session's tables. Some only turn a code into a text, some read one value, and others check a
 * note and then change it. Those that act on an NF-e call ExigeNota first, so a wrong id raises an
 * error instead of an update that touches no row. The replication flag is kept as the presence of
 * a row in its table, which the enable, disable and query routines share.
 */
#include "hostdb/HostDb.h"
#include "hostdb/packages/TalvoNfeChave.h"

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

// Common lookup of the description functions: a null code and a code without a text both give
// Null, so callers get no error for an unknown letter.
Variant Texto(const std::map<std::string, std::string>& textos, const Variant& codigo)
{
    if (codigo.IsNull())
        return Variant::Null();
    const auto texto = textos.find(codigo.AsString());
    return texto == textos.end() ? Variant::Null() : Variant(texto->second);
}

// (state, kind): kind 'NE' reads the letter as a purchase invoice's, any other as an electronic invoice's.
Variant DescricaoSituacao(Session&, std::vector<Variant>& args)
{
    static const std::map<std::string, std::string> textos = {
        {"P", "Processamento"}, {"A", "Autorizada"}, {"D", "Digitação"}, {"G", "Denegada"},
        {"C", "Cancelada"},     {"E", "Encerrada"},  {"I", "Inutilizada"}};
    static const std::map<std::string, std::string> entradas = {
        {"A", "Aberta"},       {"D", "Divergências"}, {"V", "Advertências"}, {"F", "Fechada"},
        {"O", "Ag. Análise"},  {"L", "Analisado"},    {"C", "Cancelada"},    {"R", "Denegada"}};
    // The second argument may be absent or null, hence both tests before it is read. The kind
    // matters because letters overlap: 'D' is "Divergências" for 'NE' and "Digitação" otherwise.
    const bool entrada = args.size() > 1 && !args[1].IsNull() && args[1].AsString() == "NE";
    return Texto(entrada ? entradas : textos, args[0]);
}

Variant DescricaoFormaEmissao(Session&, std::vector<Variant>& args)
{
    static const std::map<std::string, std::string> textos = {
        {"1", "Normal"}, {"3", "SCAN"},   {"4", "EPEC"},  {"5", "FS-DA"},
        {"6", "SVC-AN"}, {"7", "SVC-RS"}, {"8", "SVC-SP"}};
    // Going through an integer gives the plain decimal key the map uses, such as "6". A null is
    // passed on as it is, since Texto answers it with Null.
    return Texto(textos, args[0].IsNull() ? args[0] : Variant(std::to_string(args[0].AsInt64())));
}

Variant LinhaDigitavelNota(Session& s, std::vector<Variant>& args)
{
    const auto linha = s.Execute("SELECT NF.LINHA_DIGITAVEL FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_NFE.NOTA_FISCAL NF "
                                 "ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA",
                                 {{"NOTA", args[0]}});
    // The inner join gives no row for an unknown outgoing note or for one not linked to an NF-e;
    // both end as Null.
    return linha.rows.empty() ? Variant::Null() : linha.rows[0][0];
}

// Guard for the routines that change or check an NF-e. A null id equals no row in SQL, so it
// throws as well, and the message is then built without a number.
void ExigeNota(Session& s, const Variant& id)
{
    if (s.Execute("SELECT 1 FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :ID", {{"ID", id}}).rows.empty())
        throw OracleError(20001, "Nota fiscal " + (id.IsNull() ? std::string() : id.AsString()) + " inexistente.");
}

// The note denied by SEFAZ: 'G', and its outgoing note no longer printable.
Variant DenegarNfeFacade(Session& s, std::vector<Variant>& args)
{
    ExigeNota(s, args[0]);
    s.Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET SITUACAO = 'G' WHERE ID_NOTA_FISCAL = :ID", {{"ID", args[0]}});
    return Variant::Null();
}

// A note sent by a carrier of its own needs the carrier's tax id.
Variant ValidaRegraTransportadora(Session& s, std::vector<Variant>& args)
{
    ExigeNota(s, args[0]);
    // Only a linked carrier with a null CGC yields a row. A note without an outgoing note or
    // without a carrier is dropped by the inner join and passes the rule.
    const auto semDocumento = s.Execute(
        "SELECT T.RAZAO_SOCIAL FROM TALVO_MAT.NOTA_SAIDA N JOIN TALVO_VEN.TRANSPORTADORA T "
        "ON T.SEQUENCIAL_TRANSPORTADORA = N.SEQUENCIAL_TRANSPORTADORA "
        "WHERE N.ID_NOTA_FISCAL = :ID AND T.CGC IS NULL",
        {{"ID", args[0]}});
    if (!semDocumento.rows.empty())
        throw OracleError(20001, "A transportadora " + semDocumento.rows[0][0].AsString() +
                                     " da nota não tem CNPJ/CPF cadastrado.");
    return Variant::Null();
}

// The arguments in the order the console's NF-e writer passes them: code, company, model,
// version, environment. Without a row the note is not in force (a far day).
Variant DataVigenciaNotaTecnica(Session& s, std::vector<Variant>& args)
{
    // A null column in the table stands for any value, because NVL replaces it with the argument
    // it is compared with; the earliest of the matching dates wins. A null argument makes its
    // comparison unknown, so no row matches and the far date is returned.
    const auto data = s.Execute(
        "SELECT MIN(DATA_VIGENCIA) FROM TALVO_NFE.VIGENCIA_NOTA_TECNICA WHERE CODIGO_NOTA = :CODIGO "
        "AND NVL(CODIGO_EMPRESA, :EMPRESA) = :EMPRESA AND NVL(MODELO, :MODELO) = :MODELO "
        "AND NVL(VERSAO, :VERSAO) = :VERSAO AND NVL(AMBIENTE, :AMBIENTE) = :AMBIENTE",
        {{"CODIGO", args[0]}, {"EMPRESA", args[1]}, {"MODELO", args[2]}, {"VERSAO", args[3]}, {"AMBIENTE", args[4]}});
    // MIN returns a row even when nothing matched, so it is the null value that tells there is no
    // date.
    if (!data.rows.empty() && !data.rows[0][0].IsNull())
        return data.rows[0][0];
    return s.Execute("SELECT TO_DATE('31/12/2999', 'DD/MM/YYYY') FROM DUAL").rows[0][0];
}

Routine::Body ModoReplicacao(int ativo)
{
    return [ativo](Session& s, std::vector<Variant>&) {
        // Clearing before the insert keeps the table at one row at most, so enabling twice still
        // counts as 1.
        s.Execute("DELETE FROM TALVO.RPL_MODO_REPLICACAO");
        if (ativo)
            s.Execute("INSERT INTO TALVO.RPL_MODO_REPLICACAO (ATIVO) VALUES (1)");
        return Variant::Null();
    };
}

}

// The emission form of a note and the contingency reason it was sent under. The key carries the
// form in its digit 35, so a change of form rewrites that digit and the check digit; a note
// leaving the normal form records when it entered contingency.
Variant SetarFormaEmissao(Session& s, std::vector<Variant>& args)
{
    ExigeNota(s, args[0]);
    // The form is written into the key as a single character, so it has to be one digit from 1 to
    // 9; this is checked before anything is read or changed.
    if (args[1].IsNull() || args[1].AsInt64() < 1 || args[1].AsInt64() > 9)
        throw OracleError(20001, "Forma de emissão inválida para a nota fiscal " + args[0].AsString() + ": " +
                                     (args[1].IsNull() ? std::string("nula") : args[1].AsString()) + ".");
    const int forma = static_cast<int>(args[1].AsInt64());
    const auto nota = s.Execute("SELECT CHAVE_ACESSO, NVL(FORMA_EMISSAO, 1) FROM TALVO_NFE.NOTA_FISCAL "
                                "WHERE ID_NOTA_FISCAL = :ID",
                                {{"ID", args[0]}}).rows.at(0);
    const std::string chave = nota[0].IsNull() ? std::string() : nota[0].AsString();
    // Only a full key of 44 characters is rewritten; a null or shorter one is stored back
    // unchanged. The form digit has weight 2 in the check sum, so going from 1 to 6 adds 10: a
    // remainder of 5 (check digit 6) becomes 4 (check digit 7).
    const Variant novaChave = chave.size() == 44 ? Variant(chave::ComFormaEmissao(chave, forma)) : nota[0];
    // Decides whether the contingency date is stamped, with a null stored form read as 1. From 1
    // to 6 it takes SYSDATE, and so does 6 to 7; 6 to 6 keeps the date it had, and any change to 1
    // clears it.
    const bool entraContingencia = forma != 1 && nota[1].AsInt64() != forma;
    s.Execute("UPDATE TALVO_NFE.NOTA_FISCAL SET FORMA_EMISSAO = :FORMA, JUSTIFICATIVA_CONTINGENCIA = SUBSTR(:MOTIVO, 1, 256), "
              "CHAVE_ACESSO = :CHAVE, DATA_CONTINGENCIA = CASE WHEN :FORMA = 1 THEN NULL WHEN :ENTRA = 1 THEN SYSDATE "
              "ELSE DATA_CONTINGENCIA END WHERE ID_NOTA_FISCAL = :ID",
              {{"FORMA", args[1]}, {"MOTIVO", args[2]}, {"CHAVE", novaChave}, {"ENTRA", entraContingencia ? 1 : 0},
               {"ID", args[0]}});
    return Variant::Null();
}

// Stand-ins of the fiscal-document console's stored routines: state and mode texts, the
// digitable line, denial, the carrier rule, technical-note dates and the replication flag.
void RegisterTalvoNfe(Session& session)
{
    auto& r = session.Routines();
    const std::vector<ParamMode> um = {ParamMode::In};
    r.Register(Routine{"TALVO_NFE.DESCRICAO_SITUACAO", true, {ParamMode::In, ParamMode::In}, 1, DescricaoSituacao});
    r.Register(Routine{"TALVO_NFE.DESCRICAO_FORMA_EMISSAO", true, um, 1, DescricaoFormaEmissao});
    r.Register(Routine{"TALVO_NFE.PKG_NOTA_FISCAL.LINHA_DIGITAVEL_NOTA", true, um, 1, LinhaDigitavelNota});
    r.Register(Routine{"TALVO_NFE.PKG_NOTA_FISCAL.DENEGAR_NFE_FACADE", false, um, 1, DenegarNfeFacade});
    r.Register(Routine{"TALVO_NFE.PKG_NOTA_FISCAL.VALIDAREGRATRANSPORTADORA", false, um, 1, ValidaRegraTransportadora});
    r.Register(Routine{"TALVO_NFE.PKG_NOTA_FISCAL.SETARFORMAEMISSAO", false,
                       {ParamMode::In, ParamMode::In, ParamMode::In}, 3, SetarFormaEmissao});
    r.Register(Routine{"TALVO_PDV.DATAVIGENCIANOTATECNICA", true,
                       {ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In, ParamMode::In}, 5,
                       DataVigenciaNotaTecnica});
    r.Register(Routine{"TALVO.PKG_RPL.ENABLE_REPLICATION_MODE", false, {}, 0, ModoReplicacao(1)});
    r.Register(Routine{"TALVO.PKG_RPL.DISABLE_REPLICATION_MODE", false, {}, 0, ModoReplicacao(0)});
    // The row count is itself the flag: 0 when disabled, 1 when enabled.
    r.Register(Routine{"TALVO.PKG_RPL.REPLICATION_MODE", true, {}, 0, [](Session& s, std::vector<Variant>&) {
                           return Variant(static_cast<std::int64_t>(
                               s.Execute("SELECT COUNT(*) FROM TALVO.RPL_MODO_REPLICACAO").rows[0][0].AsInt64()));
                       }});
}

}
