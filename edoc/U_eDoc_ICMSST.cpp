/*
 * Maintains the rows that tie an outgoing note to the entry items whose retained ICMS-ST it uses.
 * Recalculation reads the note's rows, works out for each one what the other outgoing notes leave
 * of that entry item, and stores the result on one of their rows; deletion removes the note's own
 * rows. Recalculation finds the entry items through the note's rows, so it has to run while those
 * still exist.
 */
#include "edoc/U_eDoc.h"

#include "platform/db/Database.h"

using platform::db::Query;
using platform::text::Variant;

// Three nested queries: the note's rows, the balance of one entry item, the update. With an entry
// quantity of 100 and other notes using 30 and 20, RESTANTE is 50 and goes to the row with the
// lowest ID_CONTROLE_ICMSST_RETIDO among those notes. The join repeats QUANTIDADE on every control
// row, hence MAX rather than SUM.
void TF_eDoc::RecalcularSaldoICMSSTRetido(const std::string& NotaSaida)
{
    platform::db::WithQuery("Data_Base", [&](Query& controles) {
        for (const char* l : {"SELECT C.ID_CONTROLE_ICMSST_RETIDO, C.SEQUENCIAL_NOTA_ENTRADA, C.CODIGO_MATERIAL",
                              "  FROM TALVO_VEN.CONTROLE_ICMSST_RETIDO C",
                              "  JOIN TALVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA",
                              "                               AND I.CODIGO_MATERIAL = C.CODIGO_MATERIAL",
                              " WHERE C.SEQUENCIAL_NOTA_SAIDA = TO_NUMBER(:NOTA)",
                              " ORDER BY C.ID_CONTROLE_ICMSST_RETIDO"})
            controles.SQL().Add(l);
        controles.ParamByName("NOTA").SetValue(Variant(NotaSaida));
        controles.Open();
        // Just the first row is tested; without a positive entry number there the whole
        // recalculation ends.
        if (controles.IsEmpty() || controles.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat() <= 0)
            return;
        for (; !controles.Eof(); controles.Next())
            platform::db::WithQuery("Data_Base", [&](Query& saldo) {
                // What the other outgoing notes left of the entry item, on their first row.
                for (const char* l : {"SELECT MAX(I.QUANTIDADE) - SUM(C.UNIDADES_UTILIZADAS) RESTANTE,",
                                      "       MIN(C.ID_CONTROLE_ICMSST_RETIDO) ID_CONTROLE",
                                      "  FROM TALVO_VEN.CONTROLE_ICMSST_RETIDO C",
                                      "  JOIN TALVO_MAT.ITEM_ENTRADA I ON I.SEQUENCIAL_NOTA_ENTRADA = C.SEQUENCIAL_NOTA_ENTRADA",
                                      "                               AND I.CODIGO_MATERIAL = C.CODIGO_MATERIAL",
                                      " WHERE C.SEQUENCIAL_NOTA_ENTRADA = :ENTRADA",
                                      "   AND C.CODIGO_MATERIAL = :MATERIAL",
                                      "   AND C.SEQUENCIAL_NOTA_SAIDA <> TO_NUMBER(:NOTA)"})
                    saldo.SQL().Add(l);
                saldo.ParamByName("ENTRADA").SetValue(controles.FieldByName("SEQUENCIAL_NOTA_ENTRADA").Value());
                saldo.ParamByName("MATERIAL").SetValue(controles.FieldByName("CODIGO_MATERIAL").Value());
                // Leaves this note's own use out of the sum, so the balance is the one that holds
                // without it.
                saldo.ParamByName("NOTA").SetValue(Variant(NotaSaida));
                saldo.Open();
                // An aggregate without GROUP BY returns one row even when nothing matches, so a
                // null RESTANTE, not an empty result, means no other note uses the item. This
                // return ends the current item; the loop goes on with the next.
                if (saldo.FieldByName("RESTANTE").IsNull() || saldo.FieldByName("RESTANTE").AsFloat() <= 0)
                    return;
                platform::db::WithQuery("Data_Base", [&](Query& grava) {
                    grava.SQL().Add("UPDATE TALVO_VEN.CONTROLE_ICMSST_RETIDO SET UNIDADES_DISPONIVEIS = :RESTANTE");
                    grava.SQL().Add(" WHERE ID_CONTROLE_ICMSST_RETIDO = :ID_CONTROLE");
                    grava.ParamByName("RESTANTE").SetValue(saldo.FieldByName("RESTANTE").Value());
                    grava.ParamByName("ID_CONTROLE").SetValue(saldo.FieldByName("ID_CONTROLE").Value());
                    grava.ExecSQL();
                });
            });
    });
}

void TF_eDoc::ExcluirControleICMSSTRetido(double NotaSaida)
{
    platform::db::WithQuery("Data_Base", [&](Query& q) {
        q.SQL().Add("DELETE FROM TALVO_VEN.CONTROLE_ICMSST_RETIDO WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA");
        q.ParamByName("NOTA").SetValue(Variant(NotaSaida));
        q.ExecSQL();
    });
}
