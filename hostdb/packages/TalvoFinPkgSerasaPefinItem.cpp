/*
 * Registers a function that turns a stored item into a receivable title. One call checks the item,
 * draws a key, copies the item's columns into a new title under that key, writes the key back to
 * the item and returns it.
 */
#include "hostdb/HostDb.h"

namespace hostdb::packages {

using platform::db::Session;
using platform::db::engine::ParamMode;
using platform::db::engine::Routine;
using platform::text::Variant;

// GERA_BOLETO_PEFIN(item): an open receivable title carrying the item's slip data (company, client,
// bank and account, dates, slip value, fine, interest and discount), whose key the item keeps in
// SEQUENCIAL_TITULO_GERADO and the function returns.
void RegisterTalvoFinPkgSerasaPefinItem(Session& session)
{
    session.Routines().Register(Routine{
        "TALVO_FIN.PKG_SERASA_PEFIN_ITEM.GERA_BOLETO_PEFIN", true, {ParamMode::In}, 1,
        [](Session& s, std::vector<Variant>& a) {
            // The INSERT ... SELECT below would add no row and raise nothing for an unknown item,
            // and the caller would get the key of a title that does not exist. A null id matches
            // no row either and ends here.
            if (s.Execute("SELECT 1 FROM TALVO_FIN.SERASA_PEFIN_ITEM WHERE ID_SERASA_PEFIN_ITEM = :ITEM", {{"ITEM", a[0]}})
                    .rows.empty())
                throw platform::db::OracleError(20001, "Item do Serasa/PEFIN não encontrado.");
            // Drawn before the insert because the title, the item's back reference and the return
            // value must all carry the same key.
            const Variant novo = s.Execute("SELECT TALVO_FIN.SQ_TITULO_RECEBER.NEXTVAL FROM DUAL").rows.at(0).at(0);
            // An item without a local company takes its main company, and one without an original
            // due date takes its due date for both columns. The received value starts at 0.
            s.Execute("INSERT INTO TALVO_FIN.TITULO_RECEBER (SEQUENCIAL_TITULO_RECEBER, CODIGO_EMPRESA, "
                      "CODIGO_EMPRESA_LOCAL, NUMERO_TITULO, NUMERO_TITULO_BANCO, ID_ESPECIE_COBRANCA, CODIGO_BANCO, "
                      "SEQUENCIAL_CONTA_CORRENTE, SEQ_CONTA_CORRESPONDENTE, VALOR, VALOR_RECEBIDO, DATA_EMISSAO, "
                      "DATA_VENCIMENTO, DATA_VENCIMENTO_ORIGINAL, DATA_DESCONTO, CODIGO_CLIENTE, MULTA, MORA_DIARIA, "
                      "DESCONTO, ORIGEM, SITUACAO_APROVACAO) "
                      "SELECT :NOVO, I.CODIGO_EMPRESA, NVL(I.CODIGO_EMPRESA_LOCAL, I.CODIGO_EMPRESA), I.NUMERO_TITULO, "
                      "I.NUMERO_TITULO_BANCO, I.ID_ESPECIE_COBRANCA, I.CODIGO_BANCO, I.SEQUENCIAL_CONTA_CORRENTE, "
                      "I.SEQ_CONTA_CORRESPONDENTE, I.VALOR_BOLETO, 0, I.DATA_EMISSAO, I.DATA_VENCIMENTO, "
                      "NVL(I.DATA_VENCIMENTO_ORIGINAL, I.DATA_VENCIMENTO), I.DATA_DESCONTO, I.CODIGO_CLIENTE, I.MULTA, "
                      "I.MORA_DIARIA, I.DESCONTO, 'D', 'A' "
                      "FROM TALVO_FIN.SERASA_PEFIN_ITEM I WHERE I.ID_SERASA_PEFIN_ITEM = :ITEM",
                      {{"NOVO", novo}, {"ITEM", a[0]}});
            s.Execute("UPDATE TALVO_FIN.SERASA_PEFIN_ITEM SET SEQUENCIAL_TITULO_GERADO = :NOVO "
                      "WHERE ID_SERASA_PEFIN_ITEM = :ITEM",
                      {{"NOVO", novo}, {"ITEM", a[0]}});
            return novo;
        }});
}

}
