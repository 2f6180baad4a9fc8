// The record form's read-only history tabs: the conversion the title takes part in, the advance
// titles that paid it, its cancelled settlements and its approval history.
#include "core/U_TALVO.h"
#include "finance/U_Titulo_Pagar.h"
#include "finance/U_Titulo_Pagar_Detalhe.h"

#include <string>

using namespace platform::ui;
using platform::db::DataSource;
using platform::db::Dataset;
using platform::db::Query;
using platform::text::Variant;
using U_Titulo_Pagar_Detalhe::Num;
using U_Titulo_Pagar_Detalhe::Posiciona;

namespace {

// The titles of a conversion of the same company on one side of its items; the value is the
// item's for the sources and the title's for the (distinct) targets.
std::string SqlConversao(const char* Lado, const char* Valor, const char* Distintos)
{
    // Lado, Valor and Distintos are pasted into the text as SQL, so pass literals and never typed
    // input. DISTINCT suits the targets because three sources turned into one title make three
    // item rows with the same target, which should be listed once. It collapses them since T.VALOR
    // is equal on the three, whereas I.VALOR could differ. A title without a supplier row is still
    // listed, but one without a species row drops out.
    return std::string("SELECT ") + Distintos + " T.SEQUENCIAL_TITULO_PAGAR, F.RAZAO_SOCIAL FORNECEDOR, T.DATA_EMISSAO,"
           "       T.DATA_VENCIMENTO, " + Valor + " VALOR, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_EMPRESA, T.NUMERO_TITULO,"
           "       C.SEQUENCIAL_CONVERSAO, C.DATA, E.CODIGO_ESPECIE"
           "  FROM TALVO_FIN.ITEM_CONVERSAO_PAGAR I"
           "  JOIN TALVO_FIN.TITULO_PAGAR T ON T.SEQUENCIAL_TITULO_PAGAR = I." + Lado +
           "  JOIN TALVO_FIN.CONVERSAO_TITULO_PAGAR C ON C.SEQUENCIAL_CONVERSAO = I.SEQUENCIAL_CONVERSAO"
           "                                          AND C.CODIGO_EMPRESA = T.CODIGO_EMPRESA"
           "  JOIN TALVO_FIN.ESPECIE_TITULO E ON E.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO"
           "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR"
           " WHERE I.SEQUENCIAL_CONVERSAO = :SEQUENCIAL_CONVERSAO"
           " ORDER BY T.SEQUENCIAL_TITULO_PAGAR";
}

// Builds one of the two equal grids of the conversion tab, hands the grid back through Grade and
// returns its view. Both sides can share the column list because SqlConversao gives the same field
// names for either. Nome goes into the component names, so the VALOR column becomes
// dbg_OrigemVALOR on one side and dbg_DestinoVALOR on the other.
CxGridDBTableView* GradeConversao(TF_Titulo_Pagar_Detalhe& Form, TabSheet* Aba, CxGrid*& Grade, const char* Nome,
                                  DataSource& Fonte, int Topo)
{
    Grade = new CxGrid(&Form, std::string("cx") + Nome, Aba);
    Posiciona(Grade, 4, Topo, 860, 130);
    CxGridDBTableView* v = Grade->CreateView(std::string("dbg_") + Nome);
    v->SetDataSource(&Fonte);
    const std::tuple<const char*, const char*, int> colunas[] = {
        {"SEQUENCIAL_TITULO_PAGAR", "Chave", 60}, {"FORNECEDOR", "Fornecedor", 180}, {"DATA_EMISSAO", "Emissão", 75},
        {"DATA_VENCIMENTO", "Vencimento", 75},    {"VALOR", "Valor", 85},            {"CODIGO_EMPRESA_LOCAL", "Local", 45},
        {"CODIGO_EMPRESA", "Empresa", 55},        {"NUMERO_TITULO", "Número Título", 100},
        {"SEQUENCIAL_CONVERSAO", "Conversão", 65}, {"DATA", "Data", 75},             {"CODIGO_ESPECIE", "Esp", 40}};
    for (const auto& [campo, legenda, largura] : colunas)
        v->CreateColumn(std::string("dbg_") + Nome + campo, campo, legenda, largura)->Editing = false;
    return v;
}

}

// Builds the conversion tab hidden; ReabreConversao decides whether it is shown. The header and
// the lower grid read the target query, the upper grid the source query.
void TF_Titulo_Pagar_Detalhe::CriaConversao()
{
    tbs_Conversao = new TabSheet(this, "tbs_Conversao", PageControl1);
    tbs_Conversao->Caption = "Conversão";
    tbs_Conversao->TabVisible = false;
    auto* painel = new Panel(this, "pnlConversao", tbs_Conversao);
    Posiciona(painel, 4, 4, 860, 36);
    int esquerda = 8;
    // The three pairs advance 180 pixels at a time: captions at 8, 188 and 368, values 62 further
    // right. They are bound to the target query, so VALOR is the value of one target title and not
    // a sum of the conversion.
    for (const auto& [campo, legenda] : {std::pair{"SEQUENCIAL_CONVERSAO", "Conversão"}, std::pair{"DATA", "Data"},
                                         std::pair{"VALOR", "Valor"}}) {
        auto* rotulo = new Label(this, std::string("lblConversao") + campo, painel);
        rotulo->Caption = legenda;
        Posiciona(rotulo, esquerda, 10, 60, 13);
        auto* valor = new DBText(this, std::string("dbtConversao") + campo, painel);
        valor->SetDataSource(&DS_ConversaoDestino);
        valor->SetDataField(campo);
        Posiciona(valor, esquerda + 62, 10, 100, 17);
        esquerda += 180;
    }
    dbg_Origem = GradeConversao(*this, tbs_Conversao, cxOrigem, "Origem", DS_ConversaoOrigem, 44);
    dbg_Destino = GradeConversao(*this, tbs_Conversao, cxDestino, "Destino", DS_ConversaoDestino, 180);
    // The painting handlers work on the dbg_Origem and dbg_Destino members rather than on the view
    // passed in, so both members must be set before a cell is drawn.
    dbg_Origem->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& e, const CellViewInfo& c, bool&) {
        dbg_OrigemDrawColumnCell(e, c);
    };
    dbg_Destino->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& e, const CellViewInfo& c, bool&) {
        dbg_DestinoDrawColumnCell(e, c);
    };
    // Both texts use the same parameter, SEQUENCIAL_CONVERSAO, which lets ReabreConversao bind and
    // open the two queries in one loop.
    Q_ConversaoOrigem.SQL().SetText(SqlConversao("SEQUENCIAL_TITULO_ORIGEM", "I.VALOR", ""));
    Q_ConversaoDestino.SQL().SetText(SqlConversao("SEQUENCIAL_TITULO_DESTINO", "T.VALOR", "DISTINCT"));
    Q_ConversaoOrigem.AfterOpen = [this](Dataset& d) { Q_ConversaoOrigemAfterOpen(d); };
    Q_ConversaoDestino.AfterOpen = [this](Dataset& d) { Q_ConversaoDestinoAfterOpen(d); };
}

// Builds the tab of advance titles hidden; ReabreTitulosAdiantamento shows it when the title has
// such payments.
void TF_Titulo_Pagar_Detalhe::CriaTitulosAdiantamento()
{
    tabTitulosAdiantamento = new TabSheet(this, "tabTitulosAdiantamento", PageControl1);
    tabTitulosAdiantamento->Caption = "Títulos de Adiantamento";
    tabTitulosAdiantamento->TabVisible = false;
    DBGrid_TitulosAdiantamento = new DBGrid(this, "DBGrid_TitulosAdiantamento", tabTitulosAdiantamento);
    Posiciona(DBGrid_TitulosAdiantamento, 4, 4, 860, 290);
    DBGrid_TitulosAdiantamento->ReadOnly = true;
    DBGrid_TitulosAdiantamento->SetDataSource(&DS_TitulosAdiantamento);
    DBGrid_TitulosAdiantamento->Columns = {{"SEQUENCIAL_TITULO_ADIANTAMENTO", "Chave", 60},
                                           {"NUMERO_TITULO", "Número Título", 110},
                                           {"VALOR", "Valor", 90, TextAlign::Right},
                                           {"DATA_BAIXA", "Data Baixa", 80},
                                           {"CODIGO_FORNECEDOR", "Fornecedor", 70},
                                           {"RAZAO_SOCIAL", "Nome", 280},
                                           {"VALOR_PAGO", "Valor Pago", 90, TextAlign::Right}};
    auto* rotulo = new Label(this, "lblTotalPago", tabTitulosAdiantamento);
    rotulo->Caption = "Total Pago";
    Posiciona(rotulo, 640, 302, 70, 13);
    auto* total = new DBText(this, "dbtTotalPago", tabTitulosAdiantamento);
    total->SetDataSource(&DS_TitulosAdiantamento);
    total->SetDataField("TOTAL_PAGO");
    Posiciona(total, 714, 300, 100, 17);
    // The window sum repeats the grand total on every row: payments of 100 and 250 both carry
    // TOTAL_PAGO 350. The total under the grid can therefore be a plain bound field that reads the
    // same on whichever row is current, with no second query.
    Q_TitulosAdiantamento.SQL().AddStrings(
        {"SELECT P.SEQUENCIAL_TITULO_ADIANTAMENTO, A.NUMERO_TITULO, A.VALOR, A.DATA_BAIXA, A.CODIGO_FORNECEDOR,",
         "       F.RAZAO_SOCIAL, P.VALOR_PAGO, SUM(P.VALOR_PAGO) OVER () TOTAL_PAGO",
         "  FROM TALVO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO P",
         "  JOIN TALVO_FIN.TITULO_PAGAR A ON A.SEQUENCIAL_TITULO_PAGAR = P.SEQUENCIAL_TITULO_ADIANTAMENTO",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR",
         " WHERE P.SEQUENCIAL_TITULO_PAGAR = :CHAVE",
         " ORDER BY P.ID_PAGAMENTO_TIT_COM_ADIANT"});
    Q_TitulosAdiantamento.AfterOpen = [this](Dataset& d) { Q_TitulosAdiantamentoAfterOpen(d); };
}

// Unlike the other three tabs built here, this one does not have its TabVisible set, neither here
// nor in its reopening, so an empty history still leaves the tab in place.
void TF_Titulo_Pagar_Detalhe::CriaHistoricoCancelamento()
{
    tbHistoricoCancelamentoBaixa = new TabSheet(this, "tbHistoricoCancelamentoBaixa", PageControl1);
    tbHistoricoCancelamentoBaixa->Caption = "Hist. Cancelamento Baixa";
    DBGrid_HistoricoCancelamento = new DBGrid(this, "DBGrid_HistoricoCancelamento", tbHistoricoCancelamentoBaixa);
    Posiciona(DBGrid_HistoricoCancelamento, 4, 4, 860, 320);
    DBGrid_HistoricoCancelamento->ReadOnly = true;
    DBGrid_HistoricoCancelamento->SetDataSource(&DS_HistoricoCancelamento);
    DBGrid_HistoricoCancelamento->Columns = {{"DATA_CRIACAO", "Cancelamento", 120},
                                             {"USUARIO", "Usuário", 120},
                                             {"DATA", "Baixa", 90},
                                             {"VALOR", "Valor", 100, TextAlign::Right}};
    // The TIPO condition is needed beside the key, because ID_DOCUMENTO alone does not say which
    // kind of document the row belongs to. The latest cancellation comes first.
    Q_HistoricoCancelamento.SQL().AddStrings(
        {"SELECT H.DATA_CRIACAO, H.USUARIO, H.DATA, H.VALOR FROM TALVO_FIN.HISTORICO_CANCELAMENTO_LIQUIDA H",
         " WHERE H.TIPO = 'P' AND H.ID_DOCUMENTO = :SEQUENCIAL_TITULO",
         " ORDER BY H.DATA_CRIACAO DESC"});
    Q_HistoricoCancelamento.AfterOpen = [this](Dataset& d) { Q_HistoricoCancelamentoAfterOpen(d); };
}

void TF_Titulo_Pagar_Detalhe::CriaHistoricoAprovacao()
{
    tbsHistoricoAprovacao = new TabSheet(this, "tbsHistoricoAprovacao", PageControl1);
    tbsHistoricoAprovacao->Caption = "Histórico Aprovação";
    tbsHistoricoAprovacao->TabVisible = false;
    DBGrid_HistoricoAprovacao = new DBGrid(this, "DBGrid_HistoricoAprovacao", tbsHistoricoAprovacao);
    Posiciona(DBGrid_HistoricoAprovacao, 4, 4, 860, 320);
    DBGrid_HistoricoAprovacao->ReadOnly = true;
    DBGrid_HistoricoAprovacao->SetDataSource(&DS_HistoricoAprovacao);
    DBGrid_HistoricoAprovacao->Columns = {{"DESCRICAO_TIPO", "Tipo", 140}, {"USUARIO", "Usuário", 140}, {"DATA", "Data", 130}};
    // Joins a creation row made from the title itself to the approval rows. Its ID of 0 sorts it
    // ahead of approvals with positive ids. The first SELECT names the columns of the union, so
    // its aliases must stay. A TIPO outside V, A, R and N, null included, is shown as Pendente.
    Q_HistoricoAprovacao.SQL().AddStrings(
        {"SELECT X.TIPO, X.DESCRICAO_TIPO, X.USUARIO, X.DATA",
         "  FROM (SELECT 'C' TIPO, 'Criação' DESCRICAO_TIPO, T.USUARIO_CRIACAO USUARIO, T.DATA_CRIACAO DATA, 0 ID",
         "          FROM TALVO_FIN.TITULO_PAGAR T WHERE T.SEQUENCIAL_TITULO_PAGAR = :CHAVE",
         "        UNION ALL",
         "        SELECT A.TIPO, DECODE(A.TIPO, 'V', 'Visto', 'A', 'Aprovação', 'R', 'Redirecionada', 'N', 'Não Aprovado',",
         "                              'Pendente'), A.USUARIO, A.DATA, A.ID_TITULO_PAGAR_APROVACAO",
         "          FROM TALVO_FIN.TITULO_PAGAR_APROVACAO A WHERE A.SEQUENCIAL_TITULO_PAGAR = :CHAVE) X",
         " ORDER BY X.ID, X.DATA"});
    Q_HistoricoAprovacao.AfterOpen = [this](Dataset& d) { Q_TotalAfterOpen(d); };
    // The aggregate without GROUP BY returns one row even when no parameter row matches, and the
    // outer NVL then makes it 1, so the reader needs no empty test. A null or zero company lets
    // all rows through and the highest quantity wins: companies with 1, 3 and null give 3.
    Q_Parametros.SQL().AddStrings(
        {"SELECT NVL(MAX(NVL(P.QTDE_APROVACAO_FINANCEIRA, 1)), 1) QTDE_APROVACAO_FINANCEIRA",
         "  FROM TALVO_FIN.PARAMETROS P",
         " WHERE NVL(:CODIGO_EMPRESA, 0) = 0 OR P.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    Q_Parametros.BeforeOpen = [this](Dataset& d) { Q_ParametrosBeforeOpen(d); };
}

// Reloads the approval history for a title key. Q_Parametros takes its company from the form's
// current title in its BeforeOpen handler, so it has to be closed and opened again here and the
// form must already stand on that title.
void TF_Titulo_Pagar_Detalhe::ReabreAprovacao(const Variant& Chave)
{
    Q_Parametros.Close();
    Q_Parametros.Open();
    Q_HistoricoAprovacao.Close();
    Q_HistoricoAprovacao.ParamByName("CHAVE").SetValue(Chave);
    Q_HistoricoAprovacao.Open();
    // Decided by the company's setting, not by the rows found: a quantity of 1 hides the tab even
    // if approvals exist, and 2 shows it even when the creation row stands alone.
    tbsHistoricoAprovacao->TabVisible = Q_Parametros.FieldByName("QTDE_APROVACAO_FINANCEIRA").AsInteger() > 1;
}

// Finds the conversion in which the title is either a source or a target, then loads both sides of
// it. When the title has items in several conversions, the order puts the one with the lowest item
// id first.
void TF_Titulo_Pagar_Detalhe::ReabreConversao(const Variant& Chave)
{
    const Variant conversao = U_TALVO::PrimeiroValor(
        {"SELECT SEQUENCIAL_CONVERSAO FROM TALVO_FIN.ITEM_CONVERSAO_PAGAR",
         " WHERE SEQUENCIAL_TITULO_ORIGEM = :CHAVE OR SEQUENCIAL_TITULO_DESTINO = :CHAVE",
         " ORDER BY ID_ITEM_CONVERSAO_PAGAR"},
        {{"CHAVE", Chave}});
    // Both queries are reopened even when the lookup finds no conversion, so the rows of the title
    // shown before do not linger in the grids.
    for (Query* q : {&Q_ConversaoOrigem, &Q_ConversaoDestino}) {
        q->Close();
        q->ParamByName("SEQUENCIAL_CONVERSAO").SetValue(Variant(Num(conversao)));
        q->Open();
    }
    // The target side alone decides. SqlConversao requires the conversion and the title to be of
    // the same company, so targets of another company leave the tab hidden.
    tbs_Conversao->TabVisible = !Q_ConversaoDestino.IsEmpty();
}

void TF_Titulo_Pagar_Detalhe::ReabreTitulosAdiantamento(const Variant& Chave)
{
    Q_TitulosAdiantamento.Close();
    Q_TitulosAdiantamento.ParamByName("CHAVE").SetValue(Chave);
    Q_TitulosAdiantamento.Open();
    tabTitulosAdiantamento->TabVisible = !Q_TitulosAdiantamento.IsEmpty();
}

void TF_Titulo_Pagar_Detalhe::ReabreHistoricoCancelamento(const Variant& Chave)
{
    Q_HistoricoCancelamento.Close();
    Q_HistoricoCancelamento.ParamByName("SEQUENCIAL_TITULO").SetValue(Chave);
    Q_HistoricoCancelamento.Open();
}

// Attached to AfterOpen so that the formats are set again at each opening. The part after the
// semicolon is for negatives: 1234.5 shows as 1,234.50 and -1234.5 as -1,234.50, with the
// separators of the locale.
void TF_Titulo_Pagar_Detalhe::Q_TitulosAdiantamentoAfterOpen(Dataset& DataSet)
{
    for (const char* campo : {"VALOR", "VALOR_PAGO", "TOTAL_PAGO"})
        DataSet.FieldByName(campo).DisplayFormat = ",0.00;-,0.00";
}

void TF_Titulo_Pagar_Detalhe::Q_ConversaoOrigemAfterOpen(Dataset& DataSet) { DataSet.FieldByName("VALOR").DisplayFormat = ",0.00;-,0.00"; }

void TF_Titulo_Pagar_Detalhe::Q_ConversaoDestinoAfterOpen(Dataset& DataSet) { DataSet.FieldByName("VALOR").DisplayFormat = ",0.00;-,0.00"; }

void TF_Titulo_Pagar_Detalhe::Q_HistoricoCancelamentoAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR").DisplayFormat = "##,###,##0.00";
}

// Binds the company at the moment of opening, so reopening the query is enough to follow a change
// of title.
void TF_Titulo_Pagar_Detalhe::Q_ParametrosBeforeOpen(Dataset&)
{
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(Titulo().FieldByName("CODIGO_EMPRESA").AsVariant());
}

// Highlights the title open in the form among the rows of either grid. With title 1500 open, row
// 1500 is bold navy and row 1498 plain black.
void TF_Titulo_Pagar_Detalhe::PintaConversao(CxGridDBTableView& Grade, CellStyle& Estilo, const CellViewInfo& Celula)
{
    // The focused cell is settled first, because navy or black text would replace the white set
    // for it.
    if (Celula.Selected && Celula.Focused) {
        Estilo.TextColor = clWhite;
        return;
    }
    // The key is read from the record being painted, as the dataset's current row may be a
    // different one. Values is indexed by column position, so the index must come from the same
    // grid as the cell.
    const CxGridDBColumn* chave = Grade.GetColumnByFieldName("SEQUENCIAL_TITULO_PAGAR");
    const bool atual = Num(Celula.GridRecord.Values[static_cast<std::size_t>(chave->Index())]) ==
                       Num(Titulo().FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
    Estilo.TextColor = atual ? clNavy : clBlack;
    Estilo.Bold = atual;
}

void TF_Titulo_Pagar_Detalhe::dbg_OrigemDrawColumnCell(CellStyle& Estilo, const CellViewInfo& Celula)
{
    PintaConversao(*dbg_Origem, Estilo, Celula);
}

void TF_Titulo_Pagar_Detalhe::dbg_DestinoDrawColumnCell(CellStyle& Estilo, const CellViewInfo& Celula)
{
    PintaConversao(*dbg_Destino, Estilo, Celula);
}
