/*
 * Registers the routines that create road freight bills and the financial records that follow from
 * them. GerarFrete writes bills from a manifest's invoices; GeraNota later reads one bill and
 * copies its total to an incoming note, a receivable title or both. The bill's row keeps the id of
 * the note, and the title carries a number built from the bill's id; DesfazerNota relies on these
 * two links to remove them. A bill holds one note link, so DesfazerNota has to run before the same
 * bill is generated again. State passes between the routines only through the tables.
 */
#include "hostdb/HostDb.h"
#include "platform/text/Money.h"

#include <string>

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

namespace {

// Tells whether an optional argument was left out, which callers may express as Null, a numeric 0,
// an empty text or "0". The text test is literal, so "00" counts as given.
bool Zero(const Variant& v) { return v.IsNull() || (v.IsNumeric() ? v.AsFloat() == 0 : v.AsString().empty() || v.AsString() == "0"); }

// The receivable title of a bill is found again by this number.
std::string NumeroTitulo(const Variant& id) { return "CTRC-" + std::to_string(id.AsInt64()); }

// (id, payable cost object, observation, payable due date, receivable cost object, collection kind,
// receivable due date, receivable observation, receivable account, payable account): the incoming note of
// the freight when a payable side is given, and the receivable title when a collection kind is given.
void GeraNota(Session& s, std::vector<Variant>& a)
{
    // This one row supplies the company, number, series, issue date and amount of both records
    // below; a bill without a total yields 0.
    const auto bill = s.Execute("SELECT CODIGO_EMPRESA, NUMERO_CTRC, SERIE, DATA_EMISSAO, NVL(VALOR_TOTAL, 0) "
                                "  FROM TALVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = :ID",
                                {{"ID", a[0]}});
    // Checked before the first write, so an unknown bill leaves nothing behind.
    if (bill.rows.empty())
        throw platform::db::engine::OracleError(20001, "Frete " + a[0].AsString() + " não encontrado.");
    const auto& b = bill.rows[0];
    // Either argument alone is enough: account 0 with cost object 12 still creates the note.
    if (!Zero(a[9]) || !Zero(a[1])) {
        // The id is read into a variable because the note and the link on the bill must carry the
        // same value. With no notes yet, it is 1.
        const Variant nota = s.Execute("SELECT NVL(MAX(SEQUENCIAL_NOTA_ENTRADA), 0) + 1 FROM TALVO_MAT.NOTA_ENTRADA").rows[0][0];
        s.Execute("INSERT INTO TALVO_MAT.NOTA_ENTRADA (SEQUENCIAL_NOTA_ENTRADA, CODIGO_EMPRESA, NUMERO_NOTA, SERIE,"
                  " DATA_EMISSAO, DATA_ENTRADA, VALOR_SERVICO, VALOR_TOTAL, OBSERVACOES)"
                  " VALUES (:NOTA, :EMPRESA, :NUMERO, :SERIE, :EMISSAO, :VENCIMENTO, :VALOR, :VALOR, :OBS)",
                  {{"NOTA", nota}, {"EMPRESA", b[0]}, {"NUMERO", b[1]}, {"SERIE", b[2]}, {"EMISSAO", b[3]},
                   {"VENCIMENTO", a[3]}, {"VALOR", b[4]}, {"OBS", a[2]}});
        // Without this link DesfazerNota could not find the note.
        s.Execute("UPDATE TALVO_PEC.FRETE_CTRC SET SEQUENCIAL_NOTA_ENTRADA = :NOTA WHERE ID_FRETE_CTRC = :ID",
                  {{"NOTA", nota}, {"ID", a[0]}});
    }
    // Independent of the payable side, so one call may create the note, the title, both or
    // neither. The original due date starts out equal to the current one.
    if (!Zero(a[5]))
        s.Execute("INSERT INTO TALVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, NUMERO_TITULO,"
                  " ID_ESPECIE_COBRANCA, VALOR, DATA_EMISSAO, DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, SITUACAO)"
                  " VALUES (TALVO_FIN.SQ_TITULO_RECEBER.NEXTVAL, :EMPRESA, :NUMERO, :ESPECIE, :VALOR, :EMISSAO,"
                  " :VENCIMENTO, :VENCIMENTO, 'A')",
                  {{"EMPRESA", b[0]}, {"NUMERO", Variant(NumeroTitulo(a[0]))}, {"ESPECIE", a[5]}, {"VALOR", b[4]},
                   {"EMISSAO", b[3]}, {"VENCIMENTO", a[6]}});
}

// Reverses GeraNota. A bill with no note or title is no error, since the deletes then simply match
// no rows.
void DesfazerNota(Session& s, const Variant& id)
{
    // Finds the note through the link on the bill, so this must run before the last statement
    // clears that link.
    s.Execute("DELETE FROM TALVO_MAT.NOTA_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA ="
              " (SELECT SEQUENCIAL_NOTA_ENTRADA FROM TALVO_PEC.FRETE_CTRC WHERE ID_FRETE_CTRC = :ID)",
              {{"ID", id}});
    s.Execute("DELETE FROM TALVO_FIN.TITULO_RECEBER WHERE NUMERO_TITULO = :NUMERO", {{"NUMERO", Variant(NumeroTitulo(id))}});
    s.Execute("UPDATE TALVO_PEC.FRETE_CTRC SET SEQUENCIAL_NOTA_ENTRADA = NULL WHERE ID_FRETE_CTRC = :ID", {{"ID", id}});
}

// (manifest, remitter, price, cargo nature, who pays, observation, carrier, weight to consider, value per ton,
// weight of the notes, kind of freight): one pending bill per invoice of the manifest listed under key 1 that
// is live and has no bill yet; the weight to consider is shared by the invoices' own weights.
void GerarFrete(Session& s, std::vector<Variant>& a)
{
    // The caller must have put the chosen invoice ids in CLAUSULA_IN under key 1 beforehand. The
    // left joins keep invoices without a registered entity or NF-e, whose address or access key is
    // then Null. The NOT EXISTS test makes a repeated run skip invoices already billed; it looks
    // at no status, so a cancelled bill counts too. The sort makes bill numbers follow invoice
    // numbers within a company.
    const auto notas = s.Execute(
        "SELECT N.SEQUENCIAL_NOTA_SAIDA, N.CODIGO_EMPRESA, N.NOTA_SAIDA, N.SERIE, N.DATA_EMISSAO, N.VALOR_TOTAL,"
        "       NVL((SELECT SUM(I.PESO) FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I"
        "             WHERE I.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA), 0) PESO,"
        "       C.ID_ENTIDADE, E.ENDERECO, E.CIDADE, E.UF, NF.CHAVE_ACESSO, N.QUANTIDADE_VOLUMES"
        "  FROM TALVO_MAT.NOTA_SAIDA N"
        "  LEFT JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
        "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
        "  LEFT JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = N.ID_NOTA_FISCAL"
        " WHERE N.SEQUENCIAL_ROMANEIO = :ROMANEIO AND N.SITUACAO NOT IN ('C', 'R')"
        "   AND N.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1)"
        "   AND NOT EXISTS (SELECT 1 FROM TALVO_PEC.FRETE_CTRC F WHERE F.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA)"
        " ORDER BY N.NOTA_SAIDA",
        {{"ROMANEIO", a[0]}});
    const double pesoNotas = a[9].IsNull() ? 0 : a[9].AsFloat();
    const double considerar = a[7].IsNull() ? 0 : a[7].AsFloat();
    const double valorTonelada = a[8].IsNull() ? 0 : a[8].AsFloat();
    for (const auto& n : notas.rows) {
        const double pesoNota = n[6].AsFloat();
        // With 1000 to consider and notes weighing 800, an invoice of 200 gets 1000 * 200 / 800 =
        // 250. The shares add up to the whole only if the caller's weight of the notes equals the
        // sum over the selected invoices. When that weight is zero or Null there is no division,
        // and each bill takes the full weight to consider.
        const double peso = pesoNotas > 0 ? considerar * pesoNota / pesoNotas : considerar;
        // The division by 1000 turns the weight into tons: 250 at 120 per ton gives 0.25 * 120 =
        // 30.
        const double subtotal = platform::text::Cents(peso / 1000 * valorTonelada);
        // Drawn before the insert because the bill and its invoice row below share it.
        const Variant id(s.NextValue("TALVO_PEC.SQ_FRETE_CTRC"));
        // Selecting from DUAL lets the number and series be looked up inside the insert. Each pass
        // sees the bills of the passes before it, so a company whose last number is 41 gets 42,
        // then 43. The series falls back to 'U' when the company's parameters lead to none. With
        // charges and tax at zero, the subtotal also serves as tax base and total. Values match
        // columns by position, so a new column needs its value at the same place.
        s.Execute(
            "INSERT INTO TALVO_PEC.FRETE_CTRC (ID_FRETE_CTRC, CODIGO_EMPRESA, NUMERO_CTRC, SERIE, DATA_EMISSAO, DATA_RETORNO,"
            " SITUACAO, LIBERADO, SITUACAO_CTE, TIPO_CONHECIMENTO, TIPO_SERVICO, TIPO_VIAGEM, TIPO_FRETE, TIPO_PRECO,"
            " QUEMPAGA, ID_ENTIDADE_REMETENTE, ID_ENTIDADE_DESTINATARIO, ENDERECO_DESTINATARIO, CIDADE_DESTINATARIO,"
            " UF_DESTINATARIO, TRANSPORTADORA, ID_NATUREZA_CARGA, ID_PRECO_FRETE, PESO_FRETE, PESO_FATURA, QTDE_VOLUMES,"
            " TOTAL_FATURA, VALOR_SUBTOTAL, VALOR_SEC_CAT, VALOR_DESPESAS, VALOR_PEDAGIO, VALOR_OUTROS, BASE_CALCULO,"
            " ALIQUOTA, VALOR_ICMS, VALOR_TOTAL, CODIGO_FRETE, OBSERVACAO, SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA_TRANSPORTADA,"
            " SERIE_NF_TRANSPORTADA, EMISSAO_NF_TRANSPORTADA, TOTAL_NF_TRANSPORTADA, MODELO_NF_TRANSPORTADA, NOTA_PROPRIA,"
            " PROPRIEDADE_RURAL_REMETENTE, PROPRIEDADE_RURAL_DESTINATARIO, NOTAS_MANIFESTO, DATA_INCLUSAO, USUARIO_INCLUSAO)"
            " SELECT :ID, :EMPRESA,"
            "        NVL((SELECT MAX(NUMERO_CTRC) FROM TALVO_PEC.FRETE_CTRC WHERE CODIGO_EMPRESA = :EMPRESA), 0) + 1,"
            "        NVL((SELECT C.SERIE FROM TALVO_VEN.PARAMETROS P JOIN TALVO_VEN.CATEGORIA_PEDIDO C"
            "               ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.CATEGORIA_FRETE_SAIDA WHERE P.CODIGO_EMPRESA = :EMPRESA), 'U'),"
            "        TRUNC(SYSDATE), TRUNC(SYSDATE), 'P', 0, 'D', 'N', 0, 'I', 'P', :TIPO, :QUEM, :REMETENTE, :DESTINATARIO,"
            "        :ENDERECO, :CIDADE, :UF, :TRANSPORTADORA, :NATUREZA, :PRECO, :PESO, :PESO_NOTA, :VOLUMES, :TOTAL,"
            "        :SUBTOTAL, 0, 0, 0, 0, :SUBTOTAL, 0, 0, :SUBTOTAL, 0, UPPER(:OBS), :NOTA, :NUMERO, :SERIE, :EMISSAO,"
            "        :TOTAL, '55', 1, 0, 0, :NOTAS, SYSDATE, USER FROM DUAL",
            {{"ID", id}, {"EMPRESA", n[1]}, {"TIPO", a[10]}, {"QUEM", a[4]}, {"REMETENTE", a[1]}, {"DESTINATARIO", n[7]},
             {"ENDERECO", n[8]}, {"CIDADE", n[9]}, {"UF", n[10]}, {"TRANSPORTADORA", Zero(a[6]) ? Variant::Null() : a[6]},
             {"NATUREZA", a[3]}, {"PRECO", Zero(a[2]) ? Variant::Null() : a[2]}, {"PESO", Variant(peso)},
             {"PESO_NOTA", Variant(pesoNota)}, {"VOLUMES", n[12]}, {"TOTAL", n[5]}, {"SUBTOTAL", Variant(subtotal)},
             {"OBS", a[5]}, {"NOTA", n[0]}, {"NUMERO", n[2]}, {"SERIE", n[3]}, {"EMISSAO", n[4]},
             {"NOTAS", Variant(n[2].AsString())}});
        // Copies the invoice's data from its own row; only the bill id and the access key come
        // from outside, and the key is Null for an invoice without an NF-e.
        s.Execute("INSERT INTO TALVO_PEC.FRETE_CTRC_NOTA (ID_FRETE_CTRC_NOTA, ID_FRETE_CTRC, SEQUENCIAL_NOTA_SAIDA,"
                  " NOTA_FISCAL_PROPRIA, MODELO_NF, SERIE, NUMERO_DOCUMENTO, DATA_EMISSAO, VALOR_PRODUTOS, VALOR_TOTAL_NF,"
                  " CHAVE_ACESSO_NFE)"
                  " SELECT TALVO_PEC.SQ_FRETE_CTRC_NOTA.NEXTVAL, :ID, N.SEQUENCIAL_NOTA_SAIDA, 1, '55', N.SERIE,"
                  "        N.NOTA_SAIDA, N.DATA_EMISSAO, N.TOTAL_PRODUTOS, N.VALOR_TOTAL, :CHAVE"
                  "   FROM TALVO_MAT.NOTA_SAIDA N WHERE N.SEQUENCIAL_NOTA_SAIDA = :NOTA",
                  {{"ID", id}, {"CHAVE", n[11]}, {"NOTA", n[0]}});
    }
}

}

// talvo_pec.pkg_frete_ctrc: what a road freight bill generates, undoes and cancels, and the bills of a
// billed manifest's invoices; TALVO_MAT.GERAR_NUMERO_CTE: the next CT-e number of a company.
void RegisterTalvoPecPkgFreteCtrc(Session& session)
{
    auto& r = session.Routines();
    // The ten modes stand for a[0] to a[9] in GeraNota, so a new argument must be added in both
    // places. The lambda is there because GeraNota returns nothing while the callback must return
    // a Variant.
    r.Register(Routine{"TALVO_PEC.PKG_FRETE_CTRC.GERA_NOTA", false, std::vector<ParamMode>(10, ParamMode::In), 10,
                       [](Session& s, std::vector<Variant>& a) {
                           GeraNota(s, a);
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_PEC.PKG_FRETE_CTRC.DESFAZER_NOTA", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) {
                           DesfazerNota(s, a[0]);
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_PEC.PKG_FRETE_CTRC.CANCELA_FRETE", false, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) {
                           // Changes only the bill's own row; a note or title generated from it
                           // stays until DESFAZER_NOTA is called.
                           s.Execute("UPDATE TALVO_PEC.FRETE_CTRC SET SITUACAO = 'C', DATA_CANCELAMENTO = SYSDATE,"
                                     " USUARIO_CANCELAMENTO = USER WHERE ID_FRETE_CTRC = :ID",
                                     {{"ID", a[0]}});
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_PEC.PKG_FRETE_CTRC.GERAR_FRETE", false, std::vector<ParamMode>(11, ParamMode::In), 11,
                       [](Session& s, std::vector<Variant>& a) {
                           GerarFrete(s, a);
                           return Variant::Null();
                       }});
    r.Register(Routine{"TALVO_MAT.GERAR_NUMERO_CTE", true, {ParamMode::In}, 1,
                       [](Session& s, std::vector<Variant>& a) {
                           // Reserves nothing: two calls with no bill inserted between them return
                           // the same number. MAX yields a row even for a company without bills,
                           // so the first number is 1 and rows[0] exists.
                           return s.Execute("SELECT NVL(MAX(NUMERO_CTRC), 0) + 1 FROM TALVO_PEC.FRETE_CTRC"
                                            " WHERE CODIGO_EMPRESA = :EMPRESA",
                                            {{"EMPRESA", a[0]}})
                               .rows[0][0];
                       }});
}

}
