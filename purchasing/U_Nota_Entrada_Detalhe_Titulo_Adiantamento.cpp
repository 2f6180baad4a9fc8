/*
 * Shows the advance and contract titles of a supplier's group that still have an open amount, and
 * links the selected ones to one purchase invoice. The free functions supply the SQL pieces and
 * the grid set-up; the constructor joins those pieces into the query but leaves it closed.
 * AbreAdiantamentos binds the supplier and company and opens it, and FormShow then reads its rows,
 * so the list has to be opened before the form is shown. b_adicionaClick walks the same query,
 * links row by row, reopens the list and finally tells the caller through Vinculou_.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Titulos.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

std::string U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentoNaoLiquidado(const std::string& NumeroTitulo)
{
    return "O adiantamento não está liquidado! Efetue a liquidação deste título (" + NumeroTitulo +
           ") para poder inclui-lo nos Vencimentos desta Nota!";
}

// Appends the parts in argument order without adding separators, so each part must bring its own
// commas and keywords; an empty part adds nothing.
std::vector<std::string> U_Nota_Entrada_Detalhe_Titulo_Adiantamento::Junta(
    std::initializer_list<std::vector<std::string>> Partes)
{
    std::vector<std::string> linhas;
    for (const auto& parte : Partes)
        linhas.insert(linhas.end(), parte.begin(), parte.end());
    return linhas;
}

// Relies on the aliases T and AF from TitulosComAdiantamento. The last column ends without a
// comma, so a part that adds columns after it must begin with one, as the constructor's DECODE
// line does. Each subtracted amount is wrapped in NVL, because a single null would make the whole
// VALOR_ABERTO null. Example: a title of 1000 with 300 paid on invoices, 100 compensated and 50
// reimbursed leaves 1000 - (300 + 100 + 50) = 550.
std::vector<std::string> U_Nota_Entrada_Detalhe_Titulo_Adiantamento::ValoresAdiantamento()
{
    return {
        "       T.VALOR - (NVL((SELECT SUM(NVL(VN.VALOR_PAGO, 0)) FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
        "                        WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0)",
        "                  + NVL(TALVO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(T.SEQUENCIAL_TITULO_PAGAR), 0)",
        "                  + NVL(TALVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR), 0))",
        "         VALOR_ABERTO,",
        "       NVL((SELECT SUM(TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(AR.SEQUENCIAL_TITULO_RECEBER))",
        "              FROM TALVO_FIN.ADIANTAMENTO_RESARCIMENTO AR",
        "             WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR), 0) RESSARCIMENTO_ABERTO"};
}

// The left join keeps titles that have no advance record; their AF columns are null, which is why
// the code using AF guards them with NVL.
std::vector<std::string> U_Nota_Entrada_Detalhe_Titulo_Adiantamento::TitulosComAdiantamento()
{
    return {"  FROM TALVO_FIN.TITULO_PAGAR T",
            " INNER JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
            "  LEFT JOIN TALVO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"};
}

// Opens the WHERE clause, so conditions placed after it must start with AND. A supplier matches by
// its own CGC, by sharing a head office, by being that head office, or by being a branch of the
// given one. Companies work alike: the given one, its parent, its branches and its parent's other
// branches. Example: with 2 and 3 as branches of 1, asking for 2 gives 1, 2 and 3, and asking for
// 1 gives the same three.
std::vector<std::string> U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentosDoGrupo()
{
    return {
        " WHERE T.ORIGEM IN ('A', 'T')",
        "   AND (F.CGC = :CGC_FORNECEDOR",
        "        OR F.CGC_MATRIZ IN (SELECT F2.CGC_MATRIZ FROM TALVO_MAT.FORNECEDOR F2 WHERE F2.CGC = :CGC_FORNECEDOR)",
        "        OR F.CGC IN (SELECT F2.CGC_MATRIZ FROM TALVO_MAT.FORNECEDOR F2 WHERE F2.CGC = :CGC_FORNECEDOR)",
        "        OR F.CGC_MATRIZ = :CGC_FORNECEDOR)",
        "   AND T.CODIGO_EMPRESA IN (",
        "       SELECT E.CODIGO_EMPRESA FROM TALVO_FIS.EMPRESA E",
        "        WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA",
        "           OR E.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI",
        "                                    WHERE FI.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)",
        "           OR E.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM TALVO_FIS.FILIAL FI",
        "                                    WHERE FI.CODIGO_EMPRESA = :CODIGO_EMPRESA",
        "                                       OR FI.CODIGO_EMPRESA IN (SELECT P.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL P",
        "                                                                 WHERE P.CODIGO_EMPRESA_FILIAL = :CODIGO_EMPRESA)))"};
}

void U_Nota_Entrada_Detalhe_Titulo_Adiantamento::DefineGradeAdiantamentos(DBGrid& Grade)
{
    Grade.MultiSelect = true;
    Grade.Columns = {{"CODIGO_EMPRESA", "Empresa", 50},
                      {"DATA_EMISSAO", "Data Emissão", 80},
                      {"NUMERO_TITULO", "Número Título", 100},
                      {"OC", "Ordem Compra", 80},
                      {"DESCRICAO_ORIGEM", "Origem", 80},
                      {"DATA_VENCIMENTO", "Vencimento", 80},
                      {"VALOR", "Valor Título", 90},
                      {"VALOR_ABERTO", "Valor Aberto", 90},
                      {"RESSARCIMENTO_ABERTO", "Ressarcimento em Aberto", 90},
                      {"DATA_BAIXA", "Data Liquidação", 80},
                      {"CODIGO_FORNECEDOR", "Fornecedor", 60},
                      {"RAZAO_SOCIAL_FORNECEDOR", "Razão Social", 200}};
    // The handler captures nothing and sorts whichever grid it is handed, so it does not depend on
    // the form that owns the grid.
    Grade.OnTitleClick = [](DBGrid& grid, Column& coluna) { U_TALVO::OrdenaGridColuna(&grid, coluna); };
}

void U_Nota_Entrada_Detalhe_Titulo_Adiantamento::MostraColunaOrdem(DBGrid& Grade, Dataset& Adiantamentos)
{
    // Stays false for an empty list, which hides the column. A value made only of blanks does not
    // count as an order.
    bool comOrdem = false;
    for (Adiantamentos.First(); !Adiantamentos.Eof(); Adiantamentos.Next())
        comOrdem = comOrdem || !platform::text::Trim(Adiantamentos.FieldByName("OC").AsString()).empty();
    for (auto& coluna : Grade.Columns)
        if (coluna.FieldName == "OC")
            coluna.Visible = comOrdem;
    // The walk above left the dataset at its end; without this the user would start past the last
    // row.
    Adiantamentos.First();
}

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento(
    Component* AOwner, double SequencialNotaEntrada, double ValorTotal, const Variant& CgcFornecedor,
    const Variant& CodigoEmpresa, std::function<void()> Vinculou)
    : TF_Single_Form(AOwner, "F_Nota_Entrada_Detalhe_Titulo_Adiantamento"), SequencialNotaEntrada_(SequencialNotaEntrada),
      ValorTotal_(ValorTotal), CgcFornecedor_(CgcFornecedor), CodigoEmpresa_(CodigoEmpresa), Vinculou_(std::move(Vinculou))
{
    Caption = "Titulo Adiantamento";
    Width = 900;
    Height = 420;
    b_adiciona = CriaBotaoBarra(*this, ToolBar1, "b_adiciona", "Adiciona no Vencimento", "Adiciona no Vencimento", 150);
    b_adiciona->OnClick = [this](Component* s) { b_adicionaClick(s); };
    ArrumaBarraFerramentas(*ToolBar1);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_Titulo_Adiantamento);
    U_Nota_Entrada_Detalhe_Titulo_Adiantamento::DefineGradeAdiantamentos(*DBGrid1);
    // The inner select is wrapped as X because Oracle does not accept a column alias such as
    // VALOR_ABERTO in the WHERE of the same select. A title qualifies if it is on no invoice at
    // all, or if it is only partly used: 1000 with 400 on invoices and 100 reimbursed passes, as
    // 1000 > 500. The outer filter also takes compensation into account and drops what is used up.
    // Year and number are selected separately for the ordering, since the text OC would put
    // 2024/10 before 2024/9.
    Q_Titulo_Adiantamento.SQL().SetStrings(U_Nota_Entrada_Detalhe_Titulo_Adiantamento::Junta(
        {{"SELECT * FROM (",
          "SELECT T.CODIGO_EMPRESA, T.SEQUENCIAL_TITULO_PAGAR, T.DATA_EMISSAO, T.NUMERO_TITULO, T.DATA_VENCIMENTO, T.VALOR,",
          "       T.DATA_BAIXA, T.CODIGO_FORNECEDOR,"},
         U_Nota_Entrada_Detalhe_Titulo_Adiantamento::ValoresAdiantamento(),
         {"     , DECODE(T.ORIGEM, 'M', 'Materiais', 'T', 'Contratos', 'A', 'Adiantamento', 'D', 'Diversos',",
          "              'P', 'Previsões') DESCRICAO_ORIGEM,",
          "       F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR,",
          "       CASE WHEN NVL(AF.ANO_ORDEM_COMPRA, 0) <> 0 AND NVL(AF.NUMERO_ORDEM_COMPRA, 0) <> 0",
          "            THEN AF.ANO_ORDEM_COMPRA || '/' || AF.NUMERO_ORDEM_COMPRA END OC,",
          "       AF.ANO_ORDEM_COMPRA, AF.NUMERO_ORDEM_COMPRA"},
         U_Nota_Entrada_Detalhe_Titulo_Adiantamento::TitulosComAdiantamento(),
         U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentosDoGrupo(),
         {"   AND ((NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
          "                      WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
          "         AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL)",
          "        OR (EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
          "                     WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)",
          "            AND T.VALOR > NVL((SELECT SUM(NVL(VN.VALOR_PAGO, 0)) FROM TALVO_MAT.VENCIMENTOS_NOTA VN",
          "                                WHERE VN.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR), 0)",
          "                        + NVL(TALVO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(AF.ID_ADIANTAMENTO_FORNECEDOR), 0)))",
          ") X WHERE X.VALOR_ABERTO > 0",
          " ORDER BY X.ANO_ORDEM_COMPRA, X.NUMERO_ORDEM_COMPRA"}}));
    // Set after each opening, because the fields are looked up by name in the opened result.
    Q_Titulo_Adiantamento.AfterOpen = [](Dataset& d) {
        for (const char* campo : {"VALOR", "VALOR_ABERTO", "RESSARCIMENTO_ABERTO"})
            d.FieldByName(campo).DisplayFormat = ",0.00";
    };
}

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento() { DestroyComponents(); }

// Also called after linking, so it closes first: the parameters are bound again and the open
// amounts are read afresh.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::AbreAdiantamentos()
{
    Q_Titulo_Adiantamento.Close();
    Q_Titulo_Adiantamento.ParamByName("CGC_FORNECEDOR").SetValue(CgcFornecedor_);
    Q_Titulo_Adiantamento.ParamByName("CODIGO_EMPRESA").SetValue(CodigoEmpresa_);
    Q_Titulo_Adiantamento.Open();
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::FormShow(Component* Sender)
{
    // The base form's own handling comes first; the order column is then decided from the rows
    // already loaded.
    TF_Single_Form::FormShow(Sender);
    U_Nota_Entrada_Detalhe_Titulo_Adiantamento::MostraColunaOrdem(*DBGrid1, Q_Titulo_Adiantamento);
}

// The selected titles are linked in the list's order, each at once; an unsettled one stops the walk and
// those linked before it stay linked.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento::b_adicionaClick(Component*)
{
    auto& q = Q_Titulo_Adiantamento;
    // Checked before any amount is read, so a click without a selection changes nothing.
    if (DBGrid1->SelectedRows().empty()) {
        MessageDlg(U_Nota_Entrada_Detalhe_Titulo_Adiantamento::kSelecioneTitulos, MsgDlgType::Error, mbOK);
        if (Visible && DBGrid1->CanFocus())
            DBGrid1->SetFocus();
        return;
    }
    // What the invoice still lacks, in cents.
    std::int64_t falta = platform::text::ToCents(ValorTotal_) -
                         platform::text::ToCents(U_Nota_Entrada_Detalhe_Novo::ValorPagoNota(SequencialNotaEntrada_));
    // Walks the dataset, not the grid's selection, which is what gives the list's order; when the
    // invoice cannot take every title in full, the earlier rows are served first.
    for (q.First(); !q.Eof(); q.Next()) {
        if (!DBGrid1->RowSelected(q.GetBookmark()))
            continue;
        // An empty DATA_BAIXA means the advance is not settled. The test comes before the
        // transaction, so nothing is begun for the refused title.
        if (q.FieldByName("DATA_BAIXA").IsNull()) {
            MessageDlg(U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentoNaoLiquidado(
                           q.FieldByName("NUMERO_TITULO").AsString()),
                       MsgDlgType::Error, mbOK);
            return;
        }
        // Takes the smaller of the title's open amount and what the invoice lacks, never below
        // zero. Example: an invoice of 1000.00 with 700.00 paid lacks 30000 cents, so an advance
        // with 500.00 open is linked for 300.00. The floor matters when more than the total is
        // already paid and falta is negative.
        const std::int64_t valor =
            std::max<std::int64_t>(0, std::min(platform::text::ToCents(q.FieldByName("VALOR_ABERTO").AsFloat()), falta));
        // One transaction per title, committed inside the loop; a single one around the loop would
        // undo the earlier links when a later title stops the walk.
        platform::db::Transaction transacao(q.GetDatabase());
        U_Nota_Entrada_Detalhe_Novo::VinculaAdiantamento(SequencialNotaEntrada_,
                                                         q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat(),
                                                         q.FieldByName("CODIGO_FORNECEDOR").AsFloat(),
                                                         platform::text::FromCents(valor));
        transacao.Commit();
        // Keeps the remainder current for the next row without reading the paid amount again;
        // whole cents avoid rounding drift.
        falta -= valor;
    }
    // Cleared before reopening, because the selection refers to rows of the result that is about
    // to be replaced.
    DBGrid1->ClearSelection();
    AbreAdiantamentos();
    // Runs last, when the links are committed. The test is needed because calling an empty
    // std::function throws.
    if (Vinculou_)
        Vinculou_();
}
