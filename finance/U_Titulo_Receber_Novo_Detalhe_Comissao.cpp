// The record form's "Comissão" and "Hist. Cancelamento Baixa" tabs: the title's agent commission
// entries with the titles its commission was handed to, and its cancelled settlements.
#include "finance/U_Titulo_Receber_Novo_Detalhe.h"

#include "finance/U_Titulo_Receber_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::text::Variant;

namespace U_Titulo_Receber_Novo_Detalhe {

// Columns named by their grid captions.
const std::vector<std::string> kSqlComissao = {
    "SELECT C.ID_CONTA_CORRENTE_AGENTE \"Conta Corrente Agente\", C.CODIGO_EMPRESA \"Empresa\",",
    "       C.DATA_CRIACAO \"Criação\", C.DATA_LIBERACAO \"Liberação\", C.STATUS \"Status\",",
    "       C.ESPECIE_COMISSAO \"Cód. Especie Comissão\", C.DESCRICAO_ESPECIE_COMISSAO \"Descrição Espec. Comissão\",",
    "       C.DOCUMENTO \"Documento\", C.VALOR_BASE \"Valor Base\", C.ALIQUOTA \"Aliquota\",",
    "       C.VALOR_COMISSAO \"Comissão\", C.TIPO_COMISSAO \"Tipo Comissão\",",
    "       C.DESCRICAO_TIPO_COMISSAO \"Descrição Tipo Comissão\", C.OPERACAO \"Operação\", C.NUMERO_PEDIDO \"Pedido\",",
    "       C.CODIGO_INSTRUCAO \"Cód. Instrução\", C.DESCRICAO_INSTRUCAO \"Descrição Instrução\",",
    "       C.TITULO_PAGAR \"Titulo Pagar\", C.DATA_EMISSAO_TITULO_PAGAR \"Emissão Titulo Pagar\",",
    "       C.DATA_VENCIMENTO_TITULO_PAGAR \"Vencimento Titulo Pagar\", C.CODIGO_REPRESENTANTE \"Agente\",",
    "       R.RAZAO_SOCIAL \"Razão Social\"",
    "  FROM TALVO_FIN.V_TITULO_CONTA_CORRENTE_AGENTE C",
    "  LEFT JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = C.CODIGO_REPRESENTANTE",
    " WHERE C.SEQUENCIAL_TITULO_RECEBER = :CHAVE"};

// The other filled destinations of the conversions in which the title is an origin through an item
// of a settlement kind that hands the commission over.
const std::vector<std::string> kSqlComissaoTransferida = {
    "SELECT V.NUMERO_TITULO, V.SEQUENCIAL_TITULO_RECEBER",
    "  FROM TALVO_FIN.V_TITULO_RECEBER V",
    " WHERE V.SEQUENCIAL_TITULO_RECEBER <> :p_sequencial_titulo_origem",
    "   AND V.SEQUENCIAL_TITULO_RECEBER IN",
    "       (SELECT D.SEQUENCIAL_TITULO_DESTINO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER D",
    "         WHERE D.SEQUENCIAL_TITULO_DESTINO IS NOT NULL",
    "           AND D.SEQUENCIAL_CONVERSAO IN",
    "               (SELECT O.SEQUENCIAL_CONVERSAO FROM TALVO_FIN.ITEM_CONVERSAO_RECEBER O",
    "                  JOIN TALVO_FIN.TIPO_BAIXA TB ON TB.CODIGO_TIPO_BAIXA = O.TIPO_BAIXA",
    "                 WHERE O.SEQUENCIAL_TITULO_ORIGEM = :p_sequencial_titulo_origem",
    "                   AND TB.GERAR_ESTORNO_COMISSAO = 2))"};

// The quoted aliases bind the grid: CriaHistCancelamento passes the same texts to Colunas, and
// Q_HistCancelamentoBaixaAfterOpen looks up "Valor". Changing an alias, even an accent, means
// changing it there too. :CHAVE bears the name of the title's key field and gets no value by hand,
// since the query is linked to the title list's data source.
const std::vector<std::string> kSqlHistCancelamentoBaixa = {
    "SELECT NUMERO_TITULO \"Título\", DATA_CANCELAMENTO \"Cancelamento\", USUARIO \"Usuário\", DATA_BAIXA \"Baixa\",",
    "       VALOR \"Valor\"",
    "  FROM TALVO_FIN.V_CANCELAMENTO_TIT_RECEBER",
    " WHERE SEQUENCIAL_TITULO_RECEBER = :CHAVE"};

}

using namespace U_Titulo_Receber_Novo_Detalhe;

namespace {

// The caption is the column's name in its query.
std::vector<Column> Colunas(std::initializer_list<std::pair<const char*, int>> Legendas)
{
    std::vector<Column> colunas;
    // One text serves as field name and heading, so {"Valor", 100} binds the query column aliased
    // "Valor", titles it "Valor" and makes it 100 wide. Grid order follows the list passed in, not
    // the SELECT: "Agente" is sixth in the commission grid though its query returns it near the
    // end.
    for (const auto& [legenda, largura] : Legendas)
        colunas.push_back({legenda, legenda, largura});
    return colunas;
}

DBGrid* Grade(Component* Owner, const char* Nome, Control* Pai, platform::db::DataSource* Fonte)
{
    auto* g = new DBGrid(Owner, Nome, Pai);
    g->ReadOnly = true;
    g->SetDataSource(Fonte);
    return g;
}

}

// Builds the tab and prepares both queries without opening them. The grid keeps a fixed height of
// 260 at the top so that the transfer panel can later take the rest. The panel has to exist before
// RecolheComissaoTransferida is called, because that method dereferences it.
void TF_Titulo_Receber_Novo_Detalhe::CriaComissao()
{
    DBGrid_Comissao = Grade(this, "DBGrid_Comissao", TS_Comissao, &DS_Comissao);
    DBGrid_Comissao->Align = AlignMode::Top;
    DBGrid_Comissao->Height = 260;
    DBGrid_Comissao->Columns = Colunas(
        {{"Conta Corrente Agente", 90}, {"Empresa", 50}, {"Criação", 80}, {"Liberação", 80}, {"Status", 70},
         {"Agente", 50}, {"Razão Social", 160}, {"Cód. Especie Comissão", 60}, {"Descrição Espec. Comissão", 140},
         {"Documento", 90}, {"Valor Base", 90}, {"Aliquota", 60}, {"Comissão", 90}, {"Tipo Comissão", 60},
         {"Descrição Tipo Comissão", 140}, {"Operação", 60}, {"Pedido", 70}, {"Cód. Instrução", 60},
         {"Descrição Instrução", 140}, {"Titulo Pagar", 90}, {"Emissão Titulo Pagar", 90},
         {"Vencimento Titulo Pagar", 90}});
    GB_ComissaoTransferida = new GroupBox(this, "GB_ComissaoTransferida", TS_Comissao);
    GB_ComissaoTransferida->Caption = "Comissão transferida para o(s) Título(s)";
    Memo_ComissaoTransferida = new Memo(this, "Memo_ComissaoTransferida", GB_ComissaoTransferida);
    Memo_ComissaoTransferida->Align = AlignMode::Client;
    Memo_ComissaoTransferida->ReadOnly = true;
    RecolheComissaoTransferida();
    Q_Comissao.SQL().SetStrings(kSqlComissao);
    Q_Comissao.AfterOpen = [this](Dataset& q) { Q_ComissaoAfterOpen(q); };
    Q_Comissao.SetDataSource(&Lista.DS_Titulo_Receber);
    Q_Comissao_Transferida.SQL().SetStrings(kSqlComissaoTransferida);
    // The title's key is supplied at opening time, so a caller that opens this query needs no
    // parameter code, and a reopening picks up the title current at that moment.
    Q_Comissao_Transferida.BeforeOpen = [this](Dataset& q) { Q_Comissao_TransferidaBeforeOpen(q); };
}

// Display formats belong to the fields of the opened result, so they are set after opening. Both
// names are query aliases and must match kSqlComissao exactly.
void TF_Titulo_Receber_Novo_Detalhe::Q_ComissaoAfterOpen(Dataset& q)
{
    for (const char* c : {"Valor Base", "Comissão"})
        q.FieldByName(c).DisplayFormat = ",0.00";
}

void TF_Titulo_Receber_Novo_Detalhe::Q_Comissao_TransferidaBeforeOpen(Dataset&)
{
    // The SQL uses this parameter twice, to find the conversions that have the title as an origin
    // and to leave the title itself out of their destinations, so this one value has to cover both
    // places.
    Q_Comissao_Transferida.ParamByName("p_sequencial_titulo_origem").SetValue(Titulo().FieldByName("CHAVE").AsVariant());
}

void TF_Titulo_Receber_Novo_Detalhe::CriaHistCancelamento()
{
    DBGrid_HistCancelamentoBaixa =
        Grade(this, "DBGrid_HistCancelamentoBaixa", TS_Hist_Cancelamento, &DS_HistCancelamentoBaixa);
    DBGrid_HistCancelamentoBaixa->Align = AlignMode::Client;
    DBGrid_HistCancelamentoBaixa->Columns =
        Colunas({{"Título", 100}, {"Cancelamento", 110}, {"Usuário", 100}, {"Baixa", 90}, {"Valor", 100}});
    // The rows are already filtered to one title, so its number would only repeat down the grid.
    // front() relies on "Título" being first in the list above; a column put before it would be
    // hidden instead.
    DBGrid_HistCancelamentoBaixa->Columns.front().Visible = false;
    Q_HistCancelamentoBaixa.SQL().SetStrings(kSqlHistCancelamentoBaixa);
    Q_HistCancelamentoBaixa.AfterOpen = [this](Dataset& q) { Q_HistCancelamentoBaixaAfterOpen(q); };
    Q_HistCancelamentoBaixa.SetDataSource(&Lista.DS_Titulo_Receber);
}

void TF_Titulo_Receber_Novo_Detalhe::Q_HistCancelamentoBaixaAfterOpen(Dataset& q)
{
    q.FieldByName("Valor").DisplayFormat = ",0.00";
}

void TF_Titulo_Receber_Novo_Detalhe::RecolheComissaoTransferida()
{
    // Alignment goes first: while the box is aligned to Client its parent decides the height, and
    // a 0 would not hold.
    GB_ComissaoTransferida->Align = AlignMode::None;
    GB_ComissaoTransferida->Height = 0;
}

// With transfers the panel fills the tab under the grid, one line per title.
void TF_Titulo_Receber_Novo_Detalhe::AbreComissaoTransferida()
{
    // Closing first makes Open run the query again, with BeforeOpen binding the current title; a
    // result left open would still belong to the title shown before.
    Q_Comissao_Transferida.Close();
    Q_Comissao_Transferida.Open();
    std::vector<std::string> linhas;
    // A title numbered 1001/A with key 57 becomes the line "1001/A, chave 57".
    for (Q_Comissao_Transferida.First(); !Q_Comissao_Transferida.Eof(); Q_Comissao_Transferida.Next())
        linhas.push_back(Q_Comissao_Transferida.FieldByName("NUMERO_TITULO").AsString() + ", chave " +
                         Q_Comissao_Transferida.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsString());
    Memo_ComissaoTransferida->SetLines(linhas);
    // With no transfers the memo has just been given an empty list and the alignment stays as it
    // was; collapsing the panel is left to RecolheComissaoTransferida.
    if (!linhas.empty())
        GB_ComissaoTransferida->Align = AlignMode::Client;
}
