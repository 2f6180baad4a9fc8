// The record form's purchase-invoice tab: the invoices the title pays, an advance's balance and the
// titles settled with it, the invoice's due dates and its files.
#include "core/C_DetailGrid2.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"
#include "finance/U_Titulo_Pagar_Vencimentos_Notas_Entrada.h"
#include "platform/ui/Dialogs.h"

#include <string>

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Num;
using U_Titulo_Pagar_Detalhe::Posiciona;

namespace {

// An invoice the title does not reach through due-date rows or a livestock settlement (alias t).
std::string ForaDoAcerto(const std::string& t)
{
    // This text tests the settlement alone; the due-date test is written out in the first branch
    // of SqlNotaEntrada. The argument is pasted in as SQL, so it must be an alias of the enclosing
    // query that has SEQUENCIAL_TITULO_PAGAR: "V" tests the title of the due-date row, "T" the
    // title itself.
    return "NOT EXISTS (SELECT 1 FROM TALVO_PEC.ACERTO_FORMA_PAGAMENTO AF"
           "             WHERE AF.SEQUENCIAL_TITULO_PAGAR = " + t + ".SEQUENCIAL_TITULO_PAGAR)";
}

// The argument is a column expression, not a value, so the package function runs once per invoice
// row inside the query. The cut keeps at most the first 250 characters of the joined order
// numbers.
std::string OrdemCompra(const std::string& nota)
{
    return "SUBSTR(TALVO_MAT.PKG_ORDEM_COMPRA_ENTREGUE.CONCATENA_ORDEM_COMPRA(" + nota + "), 1, 250)";
}

// The invoices of the title: the one it points to (no due-date rows, no settlement), those of its
// due-date rows, those of its livestock settlement.
std::string SqlNotaEntrada()
{
    // The same parameter name goes into each of the three branches, and Q_NotaEntradaBeforeOpen
    // fills it by that name just before the query opens.
    const std::string titulo = ":SEQUENCIAL_TITULO_PAGAR";
    // UNION ALL matches columns by position and takes their names from the first branch, so a new
    // column must be added to all three in the same place. Repeats are kept: a title with due-date
    // rows of 600 and 400 on one invoice shows two lines. In that branch ADIANTAMENTO is the sum
    // paid on the invoice by all titles of origin 'A', so both lines carry the same figure. In the
    // first branch it is the title's own value, or 0 when it is no advance or has due-date rows.
    return "SELECT N.SEQUENCIAL_NOTA_ENTRADA, N.NOTA_ENTRADA, N.ESPECIE, N.SERIE, N.DATA_ENTRADA, N.DATA_EMISSAO,"
           "       N.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || C.DESCRICAO DESC_CATEGORIA, N.VALOR_TOTAL, X.VALOR_PAGO,"
           "       X.ADIANTAMENTO, X.ORDEM_COMPRA"
           "  FROM (SELECT T.SEQUENCIAL_NOTA_ENTRADA, NE.VALOR_TOTAL VALOR_PAGO,"
           "               CASE WHEN T.ORIGEM = 'A' AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V"
           "                                                         WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
           "                    THEN T.VALOR ELSE 0 END ADIANTAMENTO, " +
           OrdemCompra("T.SEQUENCIAL_NOTA_ENTRADA") + " ORDEM_COMPRA"
           "          FROM TALVO_FIN.TITULO_PAGAR T"
           "          JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
           "         WHERE T.SEQUENCIAL_TITULO_PAGAR = " + titulo +
           "           AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V"
           "                            WHERE V.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA)"
           "           AND " + ForaDoAcerto("T") +
           "        UNION ALL"
           "        SELECT V.SEQUENCIAL_NOTA_ENTRADA, V.VALOR_PAGO,"
           "               (SELECT NVL(SUM(V2.VALOR_PAGO), 0) FROM TALVO_MAT.VENCIMENTOS_NOTA V2"
           "                  JOIN TALVO_FIN.TITULO_PAGAR TA ON TA.SEQUENCIAL_TITULO_PAGAR = V2.SEQUENCIAL_TITULO_PAGAR"
           "                 WHERE V2.SEQUENCIAL_NOTA_ENTRADA = V.SEQUENCIAL_NOTA_ENTRADA AND TA.ORIGEM = 'A'), " +
           OrdemCompra("V.SEQUENCIAL_NOTA_ENTRADA") +
           "          FROM TALVO_MAT.VENCIMENTOS_NOTA V"
           "         WHERE V.SEQUENCIAL_TITULO_PAGAR = " + titulo + " AND " + ForaDoAcerto("V") +
           "        UNION ALL"
           "        SELECT NF.SEQUENCIAL_NOTA_ENTRADA, NE.VALOR_TOTAL, A.VALOR_ADIANTAMENTO,"
           "               A.ID_ORDEM_COMPRA_GADO || ' - ' || TO_CHAR(A.DATA, 'DD/MM/YYYY')"
           "          FROM TALVO_PEC.ACERTO A"
           "          JOIN TALVO_PEC.ACERTO_NOTA_FISCAL NF ON NF.ID_ACERTO = A.ID_ACERTO"
           "          JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = NF.SEQUENCIAL_NOTA_ENTRADA"
           "         WHERE EXISTS (SELECT 1 FROM TALVO_PEC.ACERTO_FORMA_PAGAMENTO AF"
           "                        WHERE AF.ID_ACERTO = A.ID_ACERTO AND AF.SEQUENCIAL_TITULO_PAGAR = " + titulo + ")) X"
           "  JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = X.SEQUENCIAL_NOTA_ENTRADA"
           "  LEFT JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA"
           " ORDER BY N.DATA_ENTRADA, N.SEQUENCIAL_NOTA_ENTRADA";
}

// An advance (alias T) that counts for its balance: not refused, with a cost row (of a commitment
// unless any will do), not paid for a trip.
std::string Qualifica(bool QualquerCusto = false)
{
    // NVL is what lets a title with no approval status through: in Oracle NULL <> 'R' is not true,
    // and the row would be lost. The text has no leading AND, so the caller supplies it. With
    // QualquerCusto the join to EMPENHO is left out and a cost row without a commitment is enough.
    return "T.ORIGEM = 'A' AND NVL(T.SITUACAO_APROVACAO, ' ') <> 'R'"
           " AND EXISTS (SELECT 1 FROM TALVO_FIN.CUSTO_TITULO_PAGAR CT" +
           std::string(QualquerCusto ? "" : " JOIN TALVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = CT.CODIGO_EMPENHO") +
           "             WHERE CT.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)"
           " AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.ADIANTAMENTO_FORNECEDOR AF"
           "                   JOIN TALVO_VEN.ADIANTAMENTO_VIAGEM AV ON AV.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR"
           "                  WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)";
}

// This is a scalar subquery on the outer alias T, so it fits only in a query that names
// TITULO_PAGAR that way. NVL gives 0 for a title without due-date rows, which keeps T.VALOR minus
// this sum from turning null.
const char* const kSomaVencimentos =
    "(SELECT NVL(SUM(V.VALOR_PAGO), 0) FROM TALVO_MAT.VENCIMENTOS_NOTA V"
    "  WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)";

// The advance's balance by its value: the compensated and reimbursed parts of its six sources.
std::string SqlTotal()
{
    // The trailing AND means a condition must follow wherever this is used. The branch on
    // PAGAMENTO_TIT_COM_ADIANTAMENTO has no further condition and therefore writes its own key
    // test.
    const std::string titulo = " T.SEQUENCIAL_TITULO_PAGAR = :CHAVE AND ";
    // It has no leading AND either; the branch that uses it adds one. It keeps the invoice the
    // title points to from being counted when due-date rows already give the amounts.
    const std::string semVencimento = " NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V"
                                      "              WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)";
    // Each branch adds to COMPENSADO or RESARCIDO, and the outer query subtracts both from the
    // advance's value. With 1000 advanced, due-date rows of 300 and a reimbursement title of 200
    // with 50 still open, the result is 300 compensated, 150 reimbursed and a balance of 550. If
    // the title also has the advance occurrence, the third branch adds the remaining 700 as
    // compensated. LEAST stops an invoice larger than the advance from compensating more than its
    // value. The last branch adds zeros, so an advance with nothing settled still yields a line
    // with its full balance.
    return "SELECT P.VALOR_ADIANTAMENTO, SUM(P.COMPENSADO) T_COMPENSADO, SUM(P.RESARCIDO) T_RESARCIDO,"
           "       P.VALOR_ADIANTAMENTO - (SUM(P.COMPENSADO) + SUM(P.RESARCIDO)) SALDO"
           "  FROM (SELECT AF.VALOR_ADIANTAMENTO, 0 COMPENSADO,"
           "               R.VALOR - NVL(TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(R.SEQUENCIAL_TITULO_RECEBER, SYSDATE), 0)"
           "                 RESARCIDO"
           "          FROM TALVO_FIN.TITULO_PAGAR T"
           "          JOIN TALVO_FIN.ADIANTAMENTO_FORNECEDOR AF ON AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
           "          JOIN TALVO_FIN.ADIANTAMENTO_RESARCIMENTO AR ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR"
           "          JOIN TALVO_FIN.TITULO_RECEBER R ON R.SEQUENCIAL_TITULO_RECEBER = AR.SEQUENCIAL_TITULO_RECEBER"
           "         WHERE" + titulo + Qualifica() +
           "        UNION ALL"
           "        SELECT T.VALOR, V.VALOR_PAGO, 0"
           "          FROM TALVO_FIN.TITULO_PAGAR T"
           "          JOIN TALVO_MAT.VENCIMENTOS_NOTA V ON V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
           "         WHERE" + titulo + Qualifica() +
           "        UNION ALL"
           "        SELECT T.VALOR, T.VALOR - " + kSomaVencimentos + ", 0"
           "          FROM TALVO_FIN.TITULO_PAGAR T"
           "         WHERE" + titulo + Qualifica(true) +
           "           AND EXISTS (SELECT 1 FROM TALVO_FIN.HISTORICO_OCORRENCIA H"
           "                         JOIN TALVO_FIN.PARAMETROS PA ON PA.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
           "                        WHERE H.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR"
           "                          AND H.ID_OCORRENCIA_PAGAR = PA.OCORRENCIA_ADIANTAMENTO)"
           "        UNION ALL"
           "        SELECT T.VALOR, LEAST(N.VALOR_TOTAL, T.VALOR), 0"
           "          FROM TALVO_FIN.TITULO_PAGAR T"
           "          JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = T.SEQUENCIAL_NOTA_ENTRADA"
           "         WHERE" + titulo + Qualifica() + " AND" + semVencimento +
           "        UNION ALL"
           "        SELECT T.VALOR, PA.VALOR_PAGO, 0"
           "          FROM TALVO_FIN.TITULO_PAGAR T"
           "          JOIN TALVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PA"
           "            ON PA.SEQUENCIAL_TITULO_ADIANTAMENTO = T.SEQUENCIAL_TITULO_PAGAR"
           "         WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE"
           "        UNION ALL"
           "        SELECT T.VALOR, 0, 0"
           "          FROM TALVO_FIN.TITULO_PAGAR T"
           "         WHERE" + titulo + Qualifica() + " AND T.SEQUENCIAL_NOTA_ENTRADA IS NULL"
           "           AND NOT EXISTS (SELECT 1 FROM TALVO_FIN.ADIANTAMENTO_FORNECEDOR AF"
           "                             JOIN TALVO_FIN.ADIANTAMENTO_RESARCIMENTO AR"
           "                               ON AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR"
           "                            WHERE AF.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR)) P"
           " GROUP BY P.VALOR_ADIANTAMENTO";
}

}

// Controls, query texts and handlers are set up here, but no query is opened: the Reabre methods
// do that for the invoices and the settled titles. The main areas get their places from
// MostraCompensacao at the end, so a new control in the invoice group needs its position there.
void TF_Titulo_Pagar_Detalhe::CriaNotaEntrada()
{
    TabSheet6 = new TabSheet(this, "TabSheet6", PageControl1);
    TabSheet6->Caption = "Nota Entrada";
    gbNotaEntrada = new GroupBox(this, "gbNotaEntrada", TabSheet6);
    DBGrid_NotaEntrada = new DBGrid(this, "DBGrid_NotaEntrada", gbNotaEntrada);
    DBGrid_NotaEntrada->ReadOnly = true;
    DBGrid_NotaEntrada->SetDataSource(&DS_NotaEntrada);
    DBGrid_NotaEntrada->Columns = {{"NOTA_ENTRADA", "Nota Entrada", 80},
                                   {"ESPECIE", "Espécie", 50},
                                   {"SERIE", "Série", 40},
                                   {"DATA_ENTRADA", "Data Entrada", 80},
                                   {"DATA_EMISSAO", "Data Emissão", 80},
                                   {"DESC_CATEGORIA", "Categoria", 150},
                                   {"VALOR_TOTAL", "Valor Total", 85, TextAlign::Right},
                                   {"VALOR_PAGO", "Valor Pago", 85, TextAlign::Right},
                                   {"ADIANTAMENTO", "Valor Adiantamento", 100, TextAlign::Right},
                                   {"ORDEM_COMPRA", "Ordem Compra", 150}};
    SpeedButton6 = new SpeedButton(this, "SpeedButton6", gbNotaEntrada);
    SpeedButton6->Caption = "&Vencimentos";
    SpeedButton6->OnClick = [this](Component* s) { SpeedButton6Click(s); };
    B_AnexosNotaEntrada = new SpeedButton(this, "B_AnexosNotaEntrada", gbNotaEntrada);
    B_AnexosNotaEntrada->Caption = " &Anexos";
    // The button stays off until Q_NotaEntradaAfterOpen finds an invoice. B_AnexosNotaEntradaClick
    // relies on this state as its test for a current row.
    B_AnexosNotaEntrada->Enabled = false;
    B_AnexosNotaEntrada->OnClick = [this](Component* s) { B_AnexosNotaEntradaClick(s); };
    auto* menu = new PopupMenu(this, "PopupMenu_NotaEntrada");
    Vencimentos1 = C_DetailGrid2::CriaItemMenu(*this, *menu, "Vencimentos1", "&Vencimentos", "Alt+V");
    Vencimentos1->OnClick = [this](Component* s) { Vencimentos1Click(s); };
    DBGrid_NotaEntrada->Popup = menu;

    p_Total = new Panel(this, "p_Total", TabSheet6);
    // The first name of each pair is a column alias of SqlTotal and also appears in the list of
    // Q_TotalAfterOpen, so renaming one means changing all three places. It also forms the control
    // names, for example lblSALDO and dbtSALDO.
    const std::pair<const char*, const char*> totais[] = {{"VALOR_ADIANTAMENTO", "Valor Título"},
                                                          {"T_COMPENSADO", "Compensado"},
                                                          {"T_RESARCIDO", "Ressarcido"},
                                                          {"SALDO", "Saldo"}};
    // The four pairs start at 8, 128, 248 and 368: each is 100 wide with a gap of 20, so the last
    // ends at 468, well inside the panel's 860.
    int esquerda = 8;
    for (const auto& [campo, legenda] : totais) {
        auto* rotulo = new Label(this, std::string("lbl") + campo, p_Total);
        rotulo->Caption = legenda;
        Posiciona(rotulo, esquerda, 4, 100, 13);
        auto* valor = new DBText(this, std::string("dbt") + campo, p_Total);
        valor->SetDataSource(&DS_Total);
        valor->SetDataField(campo);
        Posiciona(valor, esquerda, 20, 100, 17);
        esquerda += 120;
    }
    gbTipoBaixa = new GroupBox(this, "gbTipoBaixa", TabSheet6);
    gbTipoBaixa->Caption = "Tipo Baixa";
    DBGrid_TipoBaixa = new DBGrid(this, "DBGrid_TipoBaixa", gbTipoBaixa);
    // The size is fixed here, unlike the invoice grid's, because this group keeps one size: 16 +
    // 120 ends at 136, within the 140 that MostraCompensacao gives it.
    Posiciona(DBGrid_TipoBaixa, 4, 16, 850, 120);
    DBGrid_TipoBaixa->ReadOnly = true;
    DBGrid_TipoBaixa->SetDataSource(&DS_TipoBaixa);
    DBGrid_TipoBaixa->Columns = {{"SEQUENCIAL_TITULO_PAGAR", "Chave", 60},
                                 {"NUMERO_TITULO", "Número", 110},
                                 {"RAZAO_SOCIAL", "Fornecedor", 300},
                                 {"DATA_BAIXA", "Data Baixa", 90},
                                 {"VALOR_PAGO", "Valor Pago", 100, TextAlign::Right}};

    // The text has to be in place before the first open, because Q_NotaEntradaBeforeOpen looks up
    // a parameter that comes from it.
    Q_NotaEntrada.SQL().SetText(SqlNotaEntrada());
    Q_NotaEntrada.BeforeOpen = [this](Dataset& d) { Q_NotaEntradaBeforeOpen(d); };
    Q_NotaEntrada.AfterOpen = [this](Dataset& d) { Q_NotaEntradaAfterOpen(d); };
    Q_NotaEntrada.AfterScroll = [this](Dataset& d) { Q_NotaEntradaAfterScroll(d); };
    Q_Total.SQL().SetText(SqlTotal());
    Q_Total.AfterOpen = [this](Dataset& d) { Q_TotalAfterOpen(d); };
    // The key is the advance's, and the rows are the titles paid with it, which is why the join to
    // TITULO_PAGAR goes through the paid title and not through :CHAVE. The left join keeps a
    // payment whose title has no matching supplier; its name is then blank.
    Q_TipoBaixa.SQL().AddStrings(
        {"SELECT P.SEQUENCIAL_TITULO_PAGAR, T.NUMERO_TITULO, T.DATA_BAIXA, F.RAZAO_SOCIAL, P.VALOR_PAGO",
         "  FROM TALVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P",
         "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_PAGAR",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
         " WHERE P.SEQUENCIAL_TITULO_ADIANTAMENTO = :CHAVE",
         " ORDER BY P.ID_PAGAMENTO_TIT_COM_ADIANT"});
    Q_TipoBaixa.AfterOpen = [this](Dataset& d) { Q_TipoBaixaAfterOpen(d); };
    // A double click on either grid modifies the current attachment, as on the attachments tab.
    for (DBGrid* grade : {DBGrid_NotaEntrada, DBGrid_TipoBaixa})
        grade->OnDblClick = [this](Component* s) { cxGridAnexosDBTVDblClick(s); };
    // The tab starts in its plain form, and this call also gives the invoice controls their first
    // positions.
    MostraCompensacao(false);
}

// Switches the tab between an ordinary title and an advance. For an advance the invoice group
// shrinks to 132, so it ends at 136, above the totals at 140 to 182 and the settled titles from
// 186. Otherwise it takes 320 and covers the room of the two hidden areas. The grid follows at 22
// less: 110 or 298.
void TF_Titulo_Pagar_Detalhe::MostraCompensacao(bool Adiantamento)
{
    p_Total->Visible = Adiantamento;
    gbTipoBaixa->Visible = Adiantamento;
    TabSheet6->Caption = Adiantamento ? "Compensação" : "Nota Entrada";
    const int altura = Adiantamento ? 132 : 320;
    Posiciona(gbNotaEntrada, 4, 4, 860, altura);
    Posiciona(DBGrid_NotaEntrada, 4, 16, 760, altura - 22);
    Posiciona(SpeedButton6, 770, 16, 85, 24);
    Posiciona(B_AnexosNotaEntrada, 770, 44, 85, 24);
    Posiciona(p_Total, 4, 140, 860, 42);
    Posiciona(gbTipoBaixa, 4, 186, 860, 140);
}

// The close comes first so that the open runs the query again; the title's key is read at that
// moment by Q_NotaEntradaBeforeOpen.
void TF_Titulo_Pagar_Detalhe::ReabreNotaEntrada()
{
    Q_NotaEntrada.Close();
    Q_NotaEntrada.Open();
}

// This query has no before-open handler, so the caller passes the key of the advance, and it must
// be set between the close and the open.
void TF_Titulo_Pagar_Detalhe::ReabreTipoBaixa(const Variant& Chave)
{
    Q_TipoBaixa.Close();
    Q_TipoBaixa.ParamByName("CHAVE").SetValue(Chave);
    Q_TipoBaixa.Open();
}

// Reading the key here, and not in ReabreNotaEntrada, makes any open of the query follow the title
// the record form currently holds.
void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaBeforeOpen(Dataset&)
{
    Q_NotaEntrada.ParamByName("SEQUENCIAL_TITULO_PAGAR")
        .SetValue(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
}

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR_TOTAL", "VALOR_PAGO", "ADIANTAMENTO"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00";
    // Set here for the state right after opening, and again by the after-scroll handler whenever
    // the current row moves.
    B_AnexosNotaEntrada->Enabled = !DataSet.IsEmpty();
}

void TF_Titulo_Pagar_Detalhe::Q_NotaEntradaAfterScroll(Dataset& DataSet) { B_AnexosNotaEntrada->Enabled = !DataSet.IsEmpty(); }

// Also the approval history's after-open: the formats go on the balance's fields either way.
void TF_Titulo_Pagar_Detalhe::Q_TotalAfterOpen(Dataset&)
{
    // Because the handler also runs for another query, the balance may be closed at this point,
    // and its fields are reached only while it is open.
    if (!Q_Total.Active())
        return;
    for (const char* campo : {"VALOR_ADIANTAMENTO", "T_COMPENSADO", "T_RESARCIDO", "SALDO"})
        Q_Total.FieldByName(campo).DisplayFormat = "##,###,##0.00";
}

void TF_Titulo_Pagar_Detalhe::Q_TipoBaixaAfterOpen(Dataset& DataSet) { DataSet.FieldByName("VALOR_PAGO").DisplayFormat = ",0.00"; }

void TF_Titulo_Pagar_Detalhe::SpeedButton6Click(Component*)
{
    // Nothing opens while the query is closed or the current row has no invoice number of at least
    // 1.
    if (!Q_NotaEntrada.Active() || Num(Q_NotaEntrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()) < 1)
        return;
    const Owned<TF_Titulo_Pagar_Vencimentos_Notas_Entrada> janela(Create<TF_Titulo_Pagar_Vencimentos_Notas_Entrada>(this));
    // The key must be handed over before ShowModal, which does not return until the window is
    // closed.
    janela->pb_Sequencial_Nota_Entrada = Q_NotaEntrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsInteger();
    janela->ShowModal();
}

void TF_Titulo_Pagar_Detalhe::Vencimentos1Click(Component*)
{
    // The menu item goes through the button, so disabling the button also stops Alt+V.
    if (SpeedButton6->Enabled)
        SpeedButton6->Click();
}

void TF_Titulo_Pagar_Detalhe::B_AnexosNotaEntradaClick(Component*)
{
    // The button's state stands for "there is a current invoice", as the after-open and
    // after-scroll handlers keep it. The test is repeated here for calls that do not come from a
    // real click.
    if (!B_AnexosNotaEntrada->Enabled)
        return;
    const Owned<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada> janela(
        Create<TF_Titulo_Pagar_Detalhe_Anexos_Nota_Entrada>(this));
    // The files are loaded before the window is shown, so that an invoice without any gives a
    // warning and no empty window.
    janela->AbreAnexos(Q_NotaEntrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    if (janela->Q_NotaEntradaAnexos.IsEmpty()) {
        MessageDlg("ATENÇÃO! A Nota Fiscal selecionada não possue anexos.", MsgDlgType::Warning, mbOK);
        return;
    }
    janela->ShowModal();
}
