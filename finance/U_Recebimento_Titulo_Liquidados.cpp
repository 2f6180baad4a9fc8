// The settled tab of the settlement form: what was settled in a period, one line per settlement,
// its cancellation and the correction of a settled title's accounts.

#include "finance/U_Recebimento_Titulo.h"

#include "core/U_TALVO.h"
#include "finance/U_RRelatorioNotaPromissoria.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using namespace U_Recebimento_Titulo;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;

namespace {

// The restrictions every line shares: title company and local company, receivable kinds the user may use.
constexpr const char* kRestricao =
    "   AND (T.CODIGO_EMPRESA = :EMPRESA OR :EMPRESA = 0) AND T.CODIGO_EMPRESA_LOCAL = :LOCAL"
    "   AND TB.RECEBER = 1 AND talvo_fin.pkg_tipo_baixa.permissao_usuario(TB.CODIGO_TIPO_BAIXA) = 1";

// A detail list of one kind of line: the settled table and its key parameter.
struct Detalhe {
    // Name of the query component on the form; it is looked up by this text and used without a
    // test, so the two must match.
    const char* consulta;
    const char* tabela;
    const char* juncao;
    // Must hold exactly one parameter, since Q_BaixaAfterScroll fills the first one by position.
    const char* chave;
    const char* colunas;  // the keys an account correction selects the row by
};
// Indexed by the numeric value of OrigemBaixa, so the order must stay invoice, bank movement,
// cheque, conversion.
const Detalhe kDetalhes[] = {
    {"Q_Recebimento_Fatura", "TALVO_FIN.RECEBIMENTO_FATURA R", "",
     "R.SEQUENCIAL_RECEBIMENTO_FATURA = :SEQUENCIAL_RECEBIMENTO_FATURA", "R.SEQUENCIAL_RECEBIMENTO_FATURA"},
    {"Q_Recebimento", "TALVO_FIN.RECEBIMENTO_TITULO R", "",
     "R.SEQUENCIAL_MOVIMENTO_BANCARIO = :SEQUENCIAL_MOVIMENTO_BANCARIO", "R.SEQUENCIAL_MOVIMENTO_BANCARIO"},
    {"Q_Recebimento_Titulo_Cheque", "TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE R",
     "  JOIN TALVO_FIN.LINK_RECEBIMENTO_CHEQUE L ON L.ID_RECEBIMENTO_TITULO_CHEQUE = R.ID_RECEBIMENTO_TITULO_CHEQUE",
     "L.SEQUENCIAL_CHEQUE_PRE = :SEQUENCIAL_CHEQUE_PRE", "R.ID_RECEBIMENTO_TITULO_CHEQUE"},
    {"Q_Recebimento_Conversao", "TALVO_FIN.RECEBIMENTO_FATURA R",
     "  JOIN TALVO_FIN.ITEM_CONVERSAO_RECEBER I ON I.SEQUENCIAL_TITULO_ORIGEM = R.SEQUENCIAL_TITULO_RECEBER",
     "I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO", "R.SEQUENCIAL_RECEBIMENTO_FATURA"},
};

// Uses the same database name the queries are given, so that their statements run inside the
// transaction opened through it.
platform::db::Database& Banco() { return *platform::db::Database::Find("Data_Base"); }

// Runs one statement or PL/SQL block through a temporary query. Parameters are bound by name, so a
// name used twice in the text, as :CHAVE is for a conversion, is given once. Failures leave as
// exceptions, which the callers answer with a rollback.
void Executa(const std::vector<std::string>& Linhas, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Query q(nullptr, "Q_Cancela", "Data_Base");
    for (const std::string& l : Linhas)
        q.SQL().Add(l);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

}

// Writes the text of the settled tab's queries and attaches their handlers. Text is appended to
// each query, so this has to run once, before the first search; a second run would leave two
// statements in each.
void TF_Recebimento_Titulo::PreparaConsultasLiquidados()
{
    // Adds a line with code 0 for all types to those the user may use. Q_Baixa treats a TIPO_BAIXA
    // of 0 as no restriction, so choosing it needs no separate select.
    Q_Tipo_Baixa.SQL().AddStrings(
        {"SELECT CODIGO_TIPO_BAIXA CODIGO_EMPRESA, DESCRICAO || ' (' || CODIGO_TIPO_BAIXA || ')' NOME",
         "  FROM TALVO_FIN.TIPO_BAIXA",
         " WHERE RECEBER = 1 AND talvo_fin.pkg_tipo_baixa.permissao_usuario(codigo_tipo_baixa) = 1",
         "   AND TIPO IN ('C', 'B', 'N', 'D', 'F', 'V')", "UNION ALL SELECT 0, '<Todos>' FROM DUAL", " ORDER BY 1"});
    // Four selects joined by position: invoice receipts, bank movements, cheques and conversions.
    // Each fills its own keys and puts 0 in the others, which is how the kind is told later; a
    // conversion carries its sequence in SEQUENCIAL_RECEBIMENTO_FATURA and 0 in the other three.
    // Receipts of type V are kept out of the first select because the fourth shows them as one
    // conversion. The outer totals are computed after the type filter and repeated on each line:
    // lines of 100, 50 and 25 each carry VALOR_TOTAL 175 and QUANTIDADE_TOTAL 3.
    Q_Baixa.SQL().AddStrings({
        "SELECT X.*, SUM(X.VALOR) OVER () VALOR_TOTAL, COUNT(*) OVER () QUANTIDADE_TOTAL FROM (",
        "SELECT TRUNC(RF.DATA) DATA, 'T I T' ESPECIE, T.NUMERO_TITULO DOCUMENTO, RF.VALOR_LIQUIDO VALOR,",
        "       RF.SEQUENCIAL_RECEBIMENTO_FATURA, RF.SEQUENCIAL_TITULO_RECEBER TITULO, 0 MOVIMENTO_BANCARIO,",
        "       0 CHEQUE_PRE, TB.DESCRICAO DESCRICAO_HISTORICO, RF.CODIGO_TIPO_BAIXA, TB.DESCRICAO DESCRICAO_TIPO",
        "  FROM TALVO_FIN.RECEBIMENTO_FATURA RF",
        "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER",
        "  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RF.CODIGO_TIPO_BAIXA",
        " WHERE TB.TIPO <> 'V' AND TRUNC(RF.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL", kRestricao,
        "UNION ALL",
        "SELECT TRUNC(M.DATA), TO_CHAR(M.CODIGO_ESPECIE_MOVIMENTO), M.DOCUMENTO, M.VALOR, 0, 0,",
        "       M.SEQUENCIAL_MOVIMENTO_BANCARIO, 0, H.DESCRICAO, R.CODIGO_TIPO_BAIXA, R.DESCRICAO_TIPO",
        "  FROM TALVO_FIN.MOVIMENTO_BANCARIO M",
        "  JOIN (SELECT DISTINCT R.SEQUENCIAL_MOVIMENTO_BANCARIO, R.CODIGO_TIPO_BAIXA, TB.DESCRICAO DESCRICAO_TIPO",
        "          FROM TALVO_FIN.RECEBIMENTO_TITULO R",
        "          JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER",
        "          JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA",
        "         WHERE T.VALOR_RECEBIDO IS NOT NULL AND TRUNC(R.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL",
        kRestricao, ") R ON R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO",
        "  LEFT JOIN TALVO_FIN.HISTORICO_BANCARIO H ON H.CODIGO_HISTORICO_BANCARIO = M.CODIGO_HISTORICO",
        "UNION ALL",
        "SELECT TRUNC(C.DATA), 'P R E', C.NUMERO_CHEQUE, C.VALOR, 0, 0, 0, C.SEQUENCIAL_CHEQUE_PRE, K.DESCRICAO_TIPO,",
        "       K.CODIGO_TIPO_BAIXA, K.DESCRICAO_TIPO",
        "  FROM TALVO_FIN.CHEQUE_PRE C",
        "  JOIN (SELECT DISTINCT L.SEQUENCIAL_CHEQUE_PRE, R.CODIGO_TIPO_BAIXA, TB.DESCRICAO DESCRICAO_TIPO",
        "          FROM TALVO_FIN.LINK_RECEBIMENTO_CHEQUE L",
        "          JOIN TALVO_FIN.RECEBIMENTO_TITULO_CHEQUE R ON R.ID_RECEBIMENTO_TITULO_CHEQUE = L.ID_RECEBIMENTO_TITULO_CHEQUE",
        "          JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER",
        "          JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = R.CODIGO_TIPO_BAIXA",
        "         WHERE T.VALOR_RECEBIDO IS NOT NULL AND TRUNC(R.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL",
        kRestricao, ") K ON K.SEQUENCIAL_CHEQUE_PRE = C.SEQUENCIAL_CHEQUE_PRE",
        "UNION ALL",
        "SELECT TRUNC(CV.DATA), 'CONV.', TO_CHAR(CV.SEQUENCIAL_CONVERSAO),",
        "       (SELECT SUM(D.VALOR) FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I",
        "          JOIN TALVO_FIN.TITULO_RECEBER D ON D.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_DESTINO",
        "         WHERE I.SEQUENCIAL_CONVERSAO = CV.SEQUENCIAL_CONVERSAO),",
        "       CV.SEQUENCIAL_CONVERSAO, 0, 0, 0, 'CONVERSÃO DE TÍTULOS', K.CODIGO_TIPO_BAIXA, K.DESCRICAO_TIPO",
        "  FROM TALVO_FIN.CONVERSAO_TITULO_RECEBER CV",
        "  JOIN (SELECT DISTINCT I.SEQUENCIAL_CONVERSAO, RF.CODIGO_TIPO_BAIXA, TB.DESCRICAO DESCRICAO_TIPO",
        "          FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER I",
        "          JOIN TALVO_FIN.RECEBIMENTO_FATURA RF ON RF.SEQUENCIAL_TITULO_RECEBER = I.SEQUENCIAL_TITULO_ORIGEM",
        "          JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = RF.SEQUENCIAL_TITULO_RECEBER",
        "          JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = RF.CODIGO_TIPO_BAIXA",
        "         WHERE TB.TIPO = 'V'", kRestricao, ") K ON K.SEQUENCIAL_CONVERSAO = CV.SEQUENCIAL_CONVERSAO",
        " WHERE TRUNC(CV.DATA) BETWEEN :DATA_INICIAL AND :DATA_FINAL",
        ") X", " WHERE (X.CODIGO_TIPO_BAIXA = :TIPO_BAIXA OR :TIPO_BAIXA = 0)", " ORDER BY X.DATA"});
    Q_Baixa.AfterOpen = [this](Dataset& d) { Q_BaixaAfterOpen(d); };
    Q_Baixa.AfterScroll = [this](Dataset& d) { Q_BaixaAfterScroll(d); };
    // All four detail queries give the same column names for kind, title and amounts, so one data
    // source can show whichever is open. Only table, join, key and the extra key column differ.
    for (const Detalhe& d : kDetalhes) {
        Query& q = *dynamic_cast<Query*>(FindComponent(d.consulta));
        q.SQL().AddStrings(
            {"SELECT NVL(ET.CODIGO_ESPECIE, T.CODIGO_ESPECIE) CODIGO_ESPECIE, T.NUMERO_TITULO,",
             "       T.SEQUENCIAL_TITULO_RECEBER, T.CODIGO_CLIENTE,",
             "       SUBSTR(TALVO_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) DESCRICAO,",
             "       R.VALOR_BRUTO, NVL(R.ACRESCIMO1, 0) + NVL(R.ACRESCIMO2, 0) ACRESCIMOS,",
             "       NVL(R.DESCONTO1, 0) + NVL(R.DESCONTO2, 0) DESCONTOS, R.VALOR_LIQUIDO,"});
        q.SQL().Add(std::string("       ") + d.colunas);
        q.SQL().Add(std::string("  FROM ") + d.tabela);
        q.SQL().Add(d.juncao);
        q.SQL().AddStrings(
            {"  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER",
             "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"});
        q.SQL().Add(std::string(" WHERE ") + d.chave);
        q.SQL().Add(" ORDER BY 1, 2");
        q.AfterOpen = [](Dataset& ds) {
            for (const char* campo : {"VALOR_BRUTO", "ACRESCIMOS", "DESCONTOS", "VALOR_LIQUIDO"})
                ds.FieldByName(campo).DisplayFormat = ",0.00";
        };
    }
}

// Searches with the period and filters on the screen. The values stay in Q_Baixa, so the
// cancelling methods can refresh the list with a plain close and open.
void TF_Recebimento_Titulo::SpeedButton1Click(Component*)
{
    Q_Baixa.Close();
    Q_Baixa.ParamByName("DATA_INICIAL").SetValue(Variant(DateEdit3->Date()));
    Q_Baixa.ParamByName("DATA_FINAL").SetValue(Variant(DateEdit4->Date()));
    Q_Baixa.ParamByName("EMPRESA").SetValue(DBLookupComboBox3->KeyValue());
    Q_Baixa.ParamByName("LOCAL").SetValue(EmpresaLocal());
    const Variant tipo = DBLookupComboBox2->KeyValue();
    // With no type chosen the key is null, which neither side of the type filter would match; 0
    // lists all types.
    Q_Baixa.ParamByName("TIPO_BAIXA").SetValue(tipo.IsNull() ? Variant(0.0) : tipo);
    Q_Baixa.Open();
}

// Detaching DS_Detalhe matters as much as closing the queries: b_modificaClick takes a null
// dataset as nothing to correct.
void TF_Recebimento_Titulo::FechaDetalhes()
{
    for (const Detalhe& d : kDetalhes)
        dynamic_cast<Query*>(FindComponent(d.consulta))->Close();
    DS_Detalhe.SetDataSet(nullptr);
}

void TF_Recebimento_Titulo::Q_BaixaAfterOpen(Dataset& d)
{
    for (const char* campo : {"VALOR", "VALOR_TOTAL"})
        d.FieldByName(campo).DisplayFormat = "##,###,##0.00";
    const bool linhas = !d.IsEmpty();
    b_cancelar->Enabled = linhas && permite_cancelar == 1;
    b_modifica->Enabled = linhas;
    Label_Quantidade->Caption = linhas ? d.FieldByName("QUANTIDADE_TOTAL").AsString() : "0";
    Label_ValorTotal->Caption =
        platform::text::FormatFloat("##,###,##0.00", linhas ? d.FieldByName("VALOR_TOTAL").AsFloat() : 0);
    // AfterScroll returns early on an empty result, so the lists of the previous search are closed
    // here instead. It also has the last word on b_modifica, which it disables for conversions, so
    // the call has to follow the settings above.
    if (linhas)
        Q_BaixaAfterScroll(d);
    else
        FechaDetalhes();
}

// Tells the current line's kind from its keys, 0 meaning not of that kind: a bank movement has its
// sequence in MOVIMENTO_BANCARIO and 0 in TITULO and CHEQUE_PRE, and a conversion has 0 in all
// three.
OrigemBaixa TF_Recebimento_Titulo::OrigemAtual()
{
    const auto valor = [this](const char* campo) { return Q_Baixa.FieldByName(campo).AsFloat(); };
    return OrigemDaLinha(valor("TITULO"), valor("MOVIMENTO_BANCARIO"), valor("CHEQUE_PRE"));
}

// Shows the settled titles behind the current line. The earlier list is closed first, then the
// kind picks the query through kDetalhes and the line's key becomes its parameter. The buttons
// follow the kind: conversions can be printed but not corrected, and SpeedButton2 works on a bank
// movement, from which a single title can be taken out.
void TF_Recebimento_Titulo::Q_BaixaAfterScroll(Dataset& d)
{
    if (d.IsEmpty())
        return;
    const OrigemBaixa origem = OrigemAtual();
    FechaDetalhes();
    Query& detalhe = *dynamic_cast<Query*>(FindComponent(kDetalhes[static_cast<int>(origem)].consulta));
    // The last case is a conversion, whose sequence the select returns in the invoice receipt's
    // column, so both cases read the same field with a different meaning.
    const Variant chave = origem == OrigemBaixa::Fatura      ? d.FieldByName("SEQUENCIAL_RECEBIMENTO_FATURA").AsVariant()
                          : origem == OrigemBaixa::Movimento ? d.FieldByName("MOVIMENTO_BANCARIO").AsVariant()
                          : origem == OrigemBaixa::Cheque    ? d.FieldByName("CHEQUE_PRE").AsVariant()
                                                             : d.FieldByName("SEQUENCIAL_RECEBIMENTO_FATURA").AsVariant();
    detalhe.Params()[0].SetValue(chave);
    detalhe.Open();
    DS_Detalhe.SetDataSet(&detalhe);
    b_modifica->Enabled = origem != OrigemBaixa::Conversao;
    SpeedButton2->Enabled = origem == OrigemBaixa::Movimento && permite_cancelar == 1;
    B_Imprime->Visible = origem == OrigemBaixa::Conversao;
}

void TF_Recebimento_Titulo::B_ImprimeClick(Component*)
{
    if (!Q_Baixa.Active() || Q_Baixa.IsEmpty() || OrigemAtual() != OrigemBaixa::Conversao)
        return;
    // The origins' items name no destination.
    Query destinos("", "Data_Base");
    destinos.SQL().AddStrings({"SELECT SEQUENCIAL_TITULO_DESTINO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER",
                               " WHERE SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO AND SEQUENCIAL_TITULO_DESTINO IS NOT NULL"});
    destinos.ParamByName("SEQUENCIAL_CONVERSAO").SetValue(Q_Baixa.FieldByName("SEQUENCIAL_RECEBIMENTO_FATURA").AsVariant());
    destinos.Open();
    std::vector<double> titulos;
    for (; !destinos.Eof(); destinos.Next())
        titulos.push_back(destinos.Fields()[0].AsFloat());
    ImprimeNotasPromissorias(this, titulos);
}

// Commits unless devolucao is set; in that case the changes stay pending in the open transaction,
// which still has to be ended elsewhere.
void TF_Recebimento_Titulo::FinalizaCancelamento(platform::db::Database& Banco)
{
    if (!devolucao)
        Banco.Commit();
}

void TF_Recebimento_Titulo::b_cancelarClick(Component*)
{
    if (!Q_Baixa.Active() || Q_Baixa.IsEmpty() ||
        MessageDlg(kCancelarBaixa, MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    auto& banco = Banco();
    // A transaction already open is joined rather than started again; a rollback below then also
    // undoes what it held before.
    if (!banco.InTransaction())
        banco.StartTransaction();
    try {
        switch (OrigemAtual()) {
        case OrigemBaixa::Fatura:
            Executa({"DELETE FROM TALVO_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_RECEBIMENTO_FATURA = :CHAVE"},
                    {{"CHAVE", Q_Baixa.FieldByName("SEQUENCIAL_RECEBIMENTO_FATURA").AsVariant()}});
            break;
        case OrigemBaixa::Movimento: {
            const Variant movimento = Q_Baixa.FieldByName("MOVIMENTO_BANCARIO").AsVariant();
            // The receipts go before the movement, as they refer to it by its key.
            Executa({"DELETE FROM TALVO_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE"},
                    {{"CHAVE", movimento}});
            Executa({"DELETE FROM TALVO_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :CHAVE"},
                    {{"CHAVE", movimento}});
            break;
        }
        case OrigemBaixa::Cheque:
            Executa({"BEGIN", "talvo_fin.pkg_cheque_pre.excluir(:sequencial_cheque_pre);", "END;"},
                    {{"sequencial_cheque_pre", Q_Baixa.FieldByName("CHEQUE_PRE").AsVariant()}});
            break;
        case OrigemBaixa::Conversao:
            // One block, with the items deleted ahead of the conversion they belong to; both
            // deletes use the same :CHAVE value.
            Executa({"BEGIN",
                     "  DELETE FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :CHAVE;",
                     "  DELETE FROM TALVO_FIN.CONVERSAO_TITULO_RECEBER WHERE SEQUENCIAL_CONVERSAO = :CHAVE;", "END;"},
                    {{"CHAVE", Q_Baixa.FieldByName("SEQUENCIAL_RECEBIMENTO_FATURA").AsVariant()}});
            break;
        }
    } catch (...) {
        banco.Rollback();
        throw;
    }
    FinalizaCancelamento(banco);
    Reativa_Sql();
    Q_Baixa.Close();
    Q_Baixa.Open();
}

// Takes a single title out of a bank movement. The receipt is deleted, the title loses its
// settlement data, and the movement is then brought in line with the receipts that remain.
void TF_Recebimento_Titulo::SpeedButton2Click(Component*)
{
    if (!Q_Recebimento.Active() || Q_Recebimento.IsEmpty())
        return;
    const Variant movimento = Q_Recebimento.FieldByName("SEQUENCIAL_MOVIMENTO_BANCARIO").AsVariant();
    const Variant titulo = Q_Recebimento.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant();
    auto& banco = Banco();
    if (!banco.InTransaction())
        banco.StartTransaction();
    bool movimentoExcluido = false;
    try {
        Executa({"DELETE FROM TALVO_FIN.RECEBIMENTO_TITULO",
                 " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO AND SEQUENCIAL_TITULO_RECEBER = :TITULO"},
                {{"MOVIMENTO", movimento}, {"TITULO", titulo}});
        Executa({"UPDATE TALVO_FIN.TITULO_RECEBER SET VALOR_RECEBIDO = 0, CODIGO_TIPO_BAIXA = NULL,",
                 "       DATA_BAIXA = NULL, USUARIO_BAIXA = NULL WHERE SEQUENCIAL_TITULO_RECEBER = :TITULO"},
                {{"TITULO", titulo}});
        // Counted after the delete and in the same transaction, so only the remaining receipts are
        // seen. For a movement of 300 made of 100 and 200, removing the 200 gives CONTADOR 1 and
        // VALOR 100, and the movement is set to 100; removing the 100 as well gives CONTADOR 0 and
        // the movement is deleted. The count decides because SUM over no rows is null.
        Query soma(nullptr, "Q_Soma_Liquido", "Data_Base");
        soma.SQL().AddStrings({"SELECT COUNT(*) CONTADOR, SUM(VALOR_LIQUIDO) VALOR FROM TALVO_FIN.RECEBIMENTO_TITULO",
                               " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"});
        soma.ParamByName("MOVIMENTO").SetValue(movimento);
        soma.Open();
        movimentoExcluido = soma.FieldByName("CONTADOR").AsInteger() == 0;
        if (movimentoExcluido)
            Executa({"DELETE FROM TALVO_FIN.MOVIMENTO_BANCARIO WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"},
                    {{"MOVIMENTO", movimento}});
        else
            Executa({"UPDATE TALVO_FIN.MOVIMENTO_BANCARIO SET VALOR = :VALOR",
                     " WHERE SEQUENCIAL_MOVIMENTO_BANCARIO = :MOVIMENTO"},
                    {{"VALOR", soma.FieldByName("VALOR").AsVariant()}, {"MOVIMENTO", movimento}});
    } catch (...) {
        banco.Rollback();
        throw;
    }
    FinalizaCancelamento(banco);
    // A deleted movement takes its line off the main list, so that list is reloaded and its
    // handlers reload the details. Otherwise the line stays current and only its titles are read
    // again.
    if (movimentoExcluido) {
        Q_Baixa.Close();
        Q_Baixa.Open();
    } else {
        Q_Recebimento.Close();
        Q_Recebimento.Open();
    }
    Reativa_Sql();
}

// Opens the current detail title's record for correction. The form's work query is lent to the
// dialog with the select and update object that suit the line's kind, and is reset once the dialog
// returns.
void TF_Recebimento_Titulo::b_modificaClick(Component*)
{
    if (!Q_Baixa.Active() || Q_Baixa.IsEmpty() || !DS_Detalhe.DataSet() || DS_Detalhe.DataSet()->IsEmpty())
        return;
    const OrigemBaixa origem = OrigemAtual();
    if (origem == OrigemBaixa::Conversao)
        return;
    const FonteTrabalho& fonte = FontesLiquidadas()[static_cast<int>(origem)];
    // Same order as OrigemBaixa: invoice, bank movement, cheque. There is no entry for a
    // conversion, which has already returned above.
    platform::db::UpdateSQL* atualizacoes[] = {&Upd_Recebimento_Titulo4, &Upd_Recebimento_Titulo2,
                                               &Upd_Recebimento_Titulo3};
    const Dataset& atual = *DS_Detalhe.DataSet();
    Q_Recebimento_Titulo.Close();
    Q_Recebimento_Titulo.SQL().SetStrings(SqlTrabalho(fonte));
    Q_Recebimento_Titulo.UpdateObject = atualizacoes[static_cast<int>(origem)];
    // Parameters are filled from the detail row by matching names, so every parameter of the work
    // select needs a column of that name in the detail list.
    for (int i = 0; i < Q_Recebimento_Titulo.ParamCount(); ++i) {
        auto& p = Q_Recebimento_Titulo.Params()[i];
        p.SetValue(atual.FieldByName(p.Name()).AsVariant());
    }
    Q_Recebimento_Titulo.Open();
    DS_Recebimento_Titulo.SetDataSet(&Q_Recebimento_Titulo);
    auto* dialogo = Create<TF_Recebimento_Titulo_Banco_Detalhe>(this);
    F_Recebimento_Titulo_Banco_Detalhe = dialogo;
    for (DBEdit* e : {dialogo->DBEdit1, dialogo->DBEdit6, dialogo->DBEdit7, dialogo->DBEdit8, dialogo->DBEdit9,
                      dialogo->DBEdit10})
        e->ReadOnly = true;
    try {
        dialogo->AlteraRegistro(Q_Recebimento_Titulo);
    } catch (...) {
        // Released here as well, because the rethrow skips the release below.
        dialogo->Release();
        throw;
    }
    dialogo->Release();
    // The work query outlives this method, so it is closed, freed of the update object and given
    // the text kept in sql_anterior.
    Q_Recebimento_Titulo.Close();
    Q_Recebimento_Titulo.UpdateObject = nullptr;
    Q_Recebimento_Titulo.SQL().SetText(sql_anterior);
}
