// The work rows of the settlement form: the proposals of the settlement in progress, held by the
// form alone, and the settled rows an account correction reads in the same shape.

#include "finance/U_Recebimento_Titulo.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/MoneySum.h"
#include "platform/text/Money.h"

namespace U_Recebimento_Titulo {

using platform::text::Variant;

// Gives proposed and settled rows one common set of columns, so the same code can show, copy and
// correct them. A FonteTrabalho describes where rows come from, and SqlTrabalho turns it into a
// SELECT; the source here yields no row, while those of FontesLiquidadas read saved settlements.
// CopiaTitulo fills the title part of a row, CopiaLiquidacao passes its settlement part to a write
// query, and MontaCorrecaoContas saves corrected accounts. IniciaTransacao opens the transaction
// on "Data_Base", and DesfazOperacao rolls back one still open, empties the work rows and deletes
// rows already saved.
const FonteTrabalho& FonteEmTrabalho()
{
    // Typed columns and no row: the proposals are appended to the form's cached rows only.
    static const FonteTrabalho fonte{"TALVO_FIN.RECEBIMENTO_FATURA",
                                     "  LEFT JOIN TALVO_FIN.MOVIMENTO_BANCARIO MB ON 1 = 0"
                                     "  LEFT JOIN TALVO_FIN.CHEQUE_PRE CP ON 1 = 0",
                                     "MB.SEQUENCIAL_MOVIMENTO_BANCARIO",
                                     "CP.SEQUENCIAL_CHEQUE_PRE",
                                     "WORK_RECEBIMENTO.OBSERVACAO",
                                     "WORK_RECEBIMENTO.SEQUENCIAL_RECEBIMENTO_FATURA",
                                     "1 = 0",
                                     false};
    return fonte;
}

// Each source selects by its own key, so the caller must bind the parameters named in that
// source's condition; the second needs two, the bank movement and the title. "0" and "NULL" stand
// in for columns a source does not supply, which keeps the result columns equal.
const std::vector<FonteTrabalho>& FontesLiquidadas()
{
    static const std::vector<FonteTrabalho> fontes{
        {"TALVO_FIN.RECEBIMENTO_FATURA", "", "0", "0", "WORK_RECEBIMENTO.OBSERVACAO",
         "WORK_RECEBIMENTO.SEQUENCIAL_RECEBIMENTO_FATURA",
         "WORK_RECEBIMENTO.SEQUENCIAL_RECEBIMENTO_FATURA = :SEQUENCIAL_RECEBIMENTO_FATURA", true},
        {"TALVO_FIN.RECEBIMENTO_TITULO", "", "WORK_RECEBIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO", "0", "NULL",
         "WORK_RECEBIMENTO.ID_RECEBIMENTO_TITULO",
         "WORK_RECEBIMENTO.SEQUENCIAL_MOVIMENTO_BANCARIO = :SEQUENCIAL_MOVIMENTO_BANCARIO"
         " AND WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER = :SEQUENCIAL_TITULO_RECEBER",
         true},
        {"TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE", "", "0", "0", "NULL", "WORK_RECEBIMENTO.ID_RECEBIMENTO_TITULO_CHEQUE",
         "WORK_RECEBIMENTO.ID_RECEBIMENTO_TITULO_CHEQUE = :ID_RECEBIMENTO_TITULO_CHEQUE", true},
    };
    return fontes;
}

// All sources get the alias WORK_RECEBIMENTO, which the expressions in the descriptors rely on.
// The join to the title is an inner one, so a settlement without its title is left out, while the
// left joins keep rows whose accounts or title kind are not found.
std::vector<std::string> SqlTrabalho(const FonteTrabalho& f)
{
    // NVL keeps one missing part from voiding the sum: 10 plus a null second surcharge gives 10,
    // not null. The source without rows sets Calculado to false and takes plain columns, as it
    // needs their types and not their values.
    const std::string calculado =
        f.Calculado ? "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO,"
                      " NVL(WORK_RECEBIMENTO.ACRESCIMO1, 0) + NVL(WORK_RECEBIMENTO.ACRESCIMO2, 0) ACRESCIMOS,"
                      " NVL(WORK_RECEBIMENTO.DESCONTO1, 0) + NVL(WORK_RECEBIMENTO.DESCONTO2, 0) DESCONTOS"
                    : "       T.VALOR VALOR_ABERTO, WORK_RECEBIMENTO.ACRESCIMO1 ACRESCIMOS,"
                      " WORK_RECEBIMENTO.DESCONTO1 DESCONTOS";
    return {"SELECT " + std::string(f.Movimento) + " SEQUENCIAL_MOVIMENTO_BANCARIO, " + f.Cheque +
                " SEQUENCIAL_CHEQUE_PRE,",
            "       WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER, WORK_RECEBIMENTO.CONTA_ACRESCIMO1,",
            "       WORK_RECEBIMENTO.CODIGO_TIPO_BAIXA, WORK_RECEBIMENTO.VALOR_BRUTO, WORK_RECEBIMENTO.VALOR_LIQUIDO,",
            "       WORK_RECEBIMENTO.ACRESCIMO1, WORK_RECEBIMENTO.ACRESCIMO2, WORK_RECEBIMENTO.DESCONTO1,",
            "       WORK_RECEBIMENTO.DESCONTO2, WORK_RECEBIMENTO.DATA, WORK_RECEBIMENTO.CONTA_ACRESCIMO2,",
            "       WORK_RECEBIMENTO.CONTA_DESCONTO1, WORK_RECEBIMENTO.CONTA_DESCONTO2, " + std::string(f.Observacao) +
                " OBSERVACAO,",
            "       " + std::string(f.Chave) + " CHAVE_LIQUIDACAO,",
            "       T.CODIGO_CLIENTE, T.CODIGO_EMPENHO, T.CODIGO_EMPRESA, T.CODIGO_INDICE, T.NUMERO_TITULO,",
            "       T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR, T.CODIGO_REPRESENTANTE,",
            "       T.ID_ESPECIE_COBRANCA, NVL(ET.CODIGO_ESPECIE, T.CODIGO_ESPECIE) CODIGO_ESPECIE,",
            "       C1.CONTA CONTA_CA1, C2.CONTA CONTA_CA2, C3.CONTA CONTA_CD1, C4.CONTA CONTA_CD2,",
            calculado,
            "  FROM " + std::string(f.Tabela) + " WORK_RECEBIMENTO",
            "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = WORK_RECEBIMENTO.SEQUENCIAL_TITULO_RECEBER",
            "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
            "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C1 ON C1.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_ACRESCIMO1",
            "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C2 ON C2.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_ACRESCIMO2",
            "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C3 ON C3.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_DESCONTO1",
            "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL C4 ON C4.CODIGO_CONTA_CONTABIL = WORK_RECEBIMENTO.CONTA_DESCONTO2",
            f.Juncoes,
            " WHERE " + std::string(f.Condicao)};
}

// Sets the insert and delete statements only; ModifySQL is left untouched. The lines are added to
// what Upd already holds, so it must arrive with both texts empty.
void MontaGravacaoMovimento(platform::db::UpdateSQL& Upd)
{
    // The order here must match the VALUES list below, because SQL pairs columns and values by
    // position.
    const std::string colunas = "SEQUENCIAL_MOVIMENTO_BANCARIO, SEQUENCIAL_COBRANCA, CODIGO_OBJETO_CUSTO, "
                                "SEQUENCIAL_CONTA_CORRENTE, DATA, CODIGO_EMPENHO, CODIGO_HISTORICO, "
                                "CODIGO_ESPECIE_MOVIMENTO, DOCUMENTO, COMPLEMENTO, NOMINAL, VALOR, DATA_CONCILIACAO, "
                                "ORIGEM, USUARIO_ESTORNO, JUSTIFICATIVA_ESTORNO, DATA_ESTORNO, CODIGO_EMPRESA";
    Upd.InsertSQL.Add("INSERT INTO TALVO_FIN.MOVIMENTO_BANCARIO (" + colunas + ")");
    // TRUNC drops the time of day from the three dates.
    Upd.InsertSQL.AddStrings(
        {"VALUES (:SEQUENCIAL_MOVIMENTO_BANCARIO, :SEQUENCIAL_COBRANCA, :CODIGO_OBJETO_CUSTO,",
         "        :SEQUENCIAL_CONTA_CORRENTE, TRUNC(:DATA), :CODIGO_EMPENHO, :CODIGO_HISTORICO,",
         "        :CODIGO_ESPECIE_MOVIMENTO, :DOCUMENTO, :COMPLEMENTO, :NOMINAL, :VALOR, TRUNC(:DATA_CONCILIACAO),",
         "        :ORIGEM, :USUARIO_ESTORNO, :JUSTIFICATIVA_ESTORNO, TRUNC(:DATA_ESTORNO), :CODIGO_EMPRESA)"});
    Upd.DeleteSQL.Add(
        "DELETE FROM TALVO_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :OLD_SEQUENCIAL_MOVIMENTO_BANCARIO");
}

// Writes the four account columns and nothing else, so amounts and dates of a saved settlement
// cannot change through this statement.
void MontaCorrecaoContas(platform::db::UpdateSQL& Upd, const FonteTrabalho& Fonte)
{
    // "WORK_RECEBIMENTO.ID_RECEBIMENTO_TITULO" becomes "ID_RECEBIMENTO_TITULO", since the UPDATE
    // declares no alias. Chave must carry that prefix: the cut is by length and is not checked,
    // and substr throws if the text is shorter than the prefix.
    const std::string chave = std::string(Fonte.Chave).substr(std::string("WORK_RECEBIMENTO.").size());
    Upd.ModifySQL.Add(std::string("UPDATE ") + Fonte.Tabela);
    Upd.ModifySQL.AddStrings({"   SET CONTA_ACRESCIMO1 = :CONTA_ACRESCIMO1, CONTA_ACRESCIMO2 = :CONTA_ACRESCIMO2,",
                              "       CONTA_DESCONTO1 = :CONTA_DESCONTO1, CONTA_DESCONTO2 = :CONTA_DESCONTO2"});
    // CHAVE_LIQUIDACAO is the alias SqlTrabalho gives to the key of every source, so one parameter
    // name serves all tables.
    Upd.ModifySQL.Add(" WHERE " + chave + " = :OLD_CHAVE_LIQUIDACAO");
}

// Writes into the current row of Trabalho and neither appends nor posts it; both are left to the
// caller. Titulo must be the key of an existing title.
void CopiaTitulo(platform::db::Dataset& Trabalho, const Variant& Titulo)
{
    platform::db::Query t(nullptr, "Q_Titulo_Trabalho", "Data_Base");
    t.SQL().AddStrings(
        {"SELECT T.CODIGO_CLIENTE, T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_EMPENHO, T.CODIGO_EMPRESA, T.CODIGO_INDICE,",
         "       T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.DATA_DESCONTO, T.DESCONTO, T.VALOR, T.CODIGO_REPRESENTANTE,",
         "       T.ID_ESPECIE_COBRANCA, NVL(ET.CODIGO_ESPECIE, T.CODIGO_ESPECIE) CODIGO_ESPECIE,",
         "       TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(T.SEQUENCIAL_TITULO_RECEBER) VALOR_ABERTO",
         "  FROM TALVO_FIN.TITULO_RECEBER T",
         "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
         " WHERE T.SEQUENCIAL_TITULO_RECEBER = :TITULO"});
    t.ParamByName("TITULO").SetValue(Titulo);
    t.Open();
    // Fields are matched by name, so a column added to this SELECT must also be in SqlTrabalho, or
    // the work row has no field to receive it.
    for (int i = 0; i < t.FieldCount(); ++i)
        Trabalho.FieldByName(t.Fields()[i].FieldName()).SetValue(t.Fields()[i].AsVariant());
}

// The names serve as table columns, work row fields and parameters at once. A name added here
// reaches both ColunasLiquidacao and CopiaLiquidacao, so SqlTrabalho must select it too.
const std::vector<std::string> kColunasLiquidacao = {
    "SEQUENCIAL_TITULO_RECEBER", "CONTA_ACRESCIMO1", "CODIGO_TIPO_BAIXA", "VALOR_BRUTO",     "VALOR_LIQUIDO",
    "ACRESCIMO1",                "ACRESCIMO2",       "DESCONTO1",         "DESCONTO2",       "DATA",
    "CONTA_ACRESCIMO2",          "CONTA_DESCONTO1",  "CONTA_DESCONTO2"};

// An empty prefix gives the column list and ":" gives the parameters in the same order, which
// keeps the two halves of an INSERT aligned.
std::string ColunasLiquidacao(const std::string& Prefixo)
{
    std::string lista;
    for (const std::string& c : kColunasLiquidacao)
        lista += (lista.empty() ? "" : ", ") + Prefixo + c;
    return lista;
}

// Destino must declare a parameter for each name in kColunasLiquidacao. The first pass copies the
// values as they are, and the next two overwrite those that need a default, so the order of the
// loops matters.
void CopiaLiquidacao(const platform::db::Dataset& Trabalho, platform::db::Query& Destino)
{
    const std::pair<const char*, const char*> contas[] = {{"CONTA_ACRESCIMO1", "ACRESCIMO1"},
                                                          {"CONTA_ACRESCIMO2", "ACRESCIMO2"},
                                                          {"CONTA_DESCONTO1", "DESCONTO1"},
                                                          {"CONTA_DESCONTO2", "DESCONTO2"}};
    for (const std::string& coluna : kColunasLiquidacao)
        Destino.ParamByName(coluna).SetValue(Trabalho.FieldByName(coluna).AsVariant());
    for (const auto& [conta, valor] : contas) {
        const auto& chave = Trabalho.FieldByName(conta);
        const auto& quantia = Trabalho.FieldByName(valor);
        // An account counts only with an amount: account 512 with a surcharge of 0 or null is
        // written as 0. The test reads Trabalho, where nulls are still visible.
        const bool semConta = chave.IsNull() || quantia.IsNull() || quantia.AsFloat() == 0;
        Destino.ParamByName(conta).SetValue(semConta ? Variant(0.0) : chave.AsVariant());
    }
    // Missing amounts are written as 0, while a null date or settlement type is passed on as null.
    for (const char* valor : {"VALOR_BRUTO", "VALOR_LIQUIDO", "ACRESCIMO1", "ACRESCIMO2", "DESCONTO1", "DESCONTO2"})
        if (Trabalho.FieldByName(valor).IsNull())
            Destino.ParamByName(valor).SetValue(Variant(0.0));
}

// Joins a transaction that is already open, so several steps may call it in turn. It never
// commits; whoever completes the operation must do so.
void IniciaTransacao()
{
    auto& banco = *platform::db::Database::Find("Data_Base");
    if (!banco.InTransaction())
        banco.StartTransaction();
}

// Compares by cents and not with ==, because sums of doubles such as 0.1 + 0.2 differ from 0.3 in
// their last bits.
bool ValoresConferem(double Recebimentos, double Outros)
{
    return platform::text::SameCents(Recebimentos, Outros);
}

double SomaValores(platform::db::Dataset& Linhas, const char* Coluna)
{
    return platform::db::SumCents(Linhas, Coluna);
}

// Trabalho is emptied before the database work starts, so the proposals are gone even when
// deleting the saved rows fails and the error reaches the caller.
void DesfazOperacao(platform::db::Dataset& Trabalho, platform::db::Query& Gravados)
{
    auto& banco = *platform::db::Database::Find("Data_Base");
    // The pending transaction must end first, because the deletion of saved rows below runs in one
    // of its own.
    if (banco.InTransaction())
        banco.Rollback();
    // There is no step to a next row: each Delete removes the current one and another takes its
    // place, until the set is empty.
    for (Trabalho.First(); !Trabalho.IsEmpty();)
        Trabalho.Delete();
    if (Gravados.IsEmpty())
        return;
    try {
        // One transaction covers all the deletions, so either every saved row goes or none does.
        platform::db::Transaction transacao(banco);
        for (Gravados.First(); !Gravados.IsEmpty();)
            Gravados.Delete();
        // The loop above only marks the rows in the cache; this call sends the deletions to the
        // database.
        Gravados.ApplyUpdates();
        transacao.Commit();
    } catch (...) {
        // Drops the pending deletions so that Gravados again shows the rows that are still in the
        // database.
        Gravados.CancelUpdates();
        throw;
    }
    // Comes after the commit: clearing the cached changes earlier would leave CancelUpdates
    // nothing to restore if the commit failed.
    Gravados.CommitUpdates();
}

}
