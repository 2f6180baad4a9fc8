/*
 * Turns a list of invoices into the list of their unsettled titles, inside TALVO.CLAUSULA_IN; the
 * invoices must already be there under key 1.
 */
#include "billing/U_Impressao_Duplicata.h"

#include "core/U_TALVO.h"
#include "platform/db/Query.h"

namespace U_Impressao_Duplicata {

void CompletaChaves()
{
    // Key 2 is emptied first, or titles of an earlier run would mix with the new ones.
    U_TALVO::LimpaClausulaIn(2);
    platform::db::Query titulos("Q_ChaveTitulos", "Data_Base");
    // A title counts when it names the invoice itself or is tied to it through
    // RELACIONAMENTO_TITULO_RECEBER.
    titulos.SQL().AddStrings(
        {"INSERT INTO TALVO.CLAUSULA_IN (CHAVE, NUMERO)",
         "SELECT DISTINCT 2, T.SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.TITULO_RECEBER T",
         " WHERE T.DATA_BAIXA IS NULL",
         "   AND (T.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1)",
         "        OR EXISTS (SELECT 1 FROM TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER R",
         "                    WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
         "                      AND R.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1)))"});
    titulos.ExecSQL();
}

}
