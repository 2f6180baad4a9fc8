/*
 * Builds and runs the financial distribution tab of an invoice item: the rows that split the
 * item's value among cost objects and commitments. CriaAbaDistribuicao creates the controls and
 * the queries, and AbreDistribuicao loads them for the current item. Adding, changing or applying
 * a table first saves the item through GravaItemAntesDaDistribuicao, since the rows refer to it.
 * New rows start from the balance in Q_Total_Custo, and the BeforePost handler checks them against
 * the item's value and the category's demands. Changes made by server blocks bypass the dataset,
 * so it is reopened after them.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/C_DetailGrid2.h"
#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"


using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Novo;
using namespace U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

// One grid column: the dataset field it shows, its heading and whether it starts visible.
struct ColunaDistribuicao {
    const char* campo;
    const char* titulo;
    bool visivel;
};
// The columns marked false are the four that TabSheet2Show switches on or off by category and
// material. Code finds columns here by field name, VALOR for the footer sum and CODIGO_EMPENHO for
// its changing caption, so those names must stay in the list.
constexpr ColunaDistribuicao kColunasDistribuicao[] = {
    {"CODIGO_OBJETO_CUSTO", "Objeto Custo", true},   {"DESCRICAO_OBJETO_CUSTO", "Descrição", true},
    {"CODIGO_EMPENHO", "Empenho", true},             {"DESCRICAO_EMPENHO", "Descrição", true},
    {"CODIGO_BEM", "Bem", true},                     {"VALOR", "Valor", true},
    {"QUANTIDADE_COMBUSTIVEL", "Qtde. Comb", false}, {"KM_ATUAL", "Km Atual", false},
    {"NUM_OS_SERVICO", "OS", false},                 {"QUANTIDADE_OS_MANUTENCAO", "Qtde. OS", false},
};

// Shared by the SELECT and the INSERT of the distribution rows. The names must stay separated by
// exactly a comma and one space, because CriaAbaDistribuicao finds that pair to add the table
// alias, and the VALUES list of the INSERT must keep the same order.
const char* const kColunasGravadas =
    "ID_OBJETO_CUSTO_ITEM_ENTRADA, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO, SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO, "
    "CODIGO_EMPENHO, VALOR, ID_BEM, QUANTIDADE_COMBUSTIVEL, KM_ATUAL, NUM_OS_MANUTENCAO_INDUSTRIAL, "
    "QUANTIDADE_OS_MANUTENCAO, NUM_OS_FROTAS";

// The quoted aliases become the headings of the search window. The value picked there goes into
// Edit2 as the table's id.
const char* const kTabelasRateio =
    "SELECT id_tabela_rateio \"Tabela\", descricao \"Descrição\" FROM TALVO_GER.TABELA_RATEIO ORDER BY descricao";

// The balance of an item: what its material has on the invoice and what remains, less its share of the discount.
const char* const kSaldoDistribuir[] = {
    "SELECT D.VALOR_DISTRIBUIDO, D.VALOR_DISTRIBUIDO VALOR_DISTIBUIDO, T.VALOR_TOTAL, T.VALOR_FRETE,",
    "       T.VALOR_MERCADORIA, T.PERC_DESCONTO, T.DESCONTO_NOTA,",
    "       NVL(ROUND(T.VALOR_TOTAL + T.VALOR_FRETE - CASE WHEN T.PERC_DESCONTO <> 0 THEN T.DESCONTO_NOTA ELSE 0 END, 2)",
    "           - D.VALOR_DISTRIBUIDO, 0) A_DISTRIBUIR,",
    "       ROUND(T.VALOR_TOTAL + T.VALOR_FRETE - T.DESCONTO_TOTAL, 2) - D.VALOR_DISTRIBUIDO A_DISTRIBUIR_,",
    "       T.VALOR_TOTAL - T.DESCONTO_TOTAL VLR_AUX",
    "  FROM (SELECT NVL(SUM(O.VALOR), 0) VALOR_DISTRIBUIDO FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O",
    "         WHERE O.SEQUENCIAL_NOTA_ENTRADA = :NOTA_ENTRADA AND O.CODIGO_MATERIAL = :MATERIAL) D,",
    "       (SELECT NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) VALOR_TOTAL, NVL(I.VALOR_FRETE, 0) VALOR_FRETE,",
    "               I.VALOR_MERCADORIA,",
    "               CASE WHEN X.DESCONTOS_ITENS > 0 THEN 0",
    "                    WHEN NVL(N.TOTAL_PRODUTOS + N.VALOR_SERVICO, 0) = 0 OR NVL(N.DESCONTOS, 0) = 0 THEN 0",
    "                    ELSE N.DESCONTOS * 100 / (N.TOTAL_PRODUTOS + N.VALOR_SERVICO) END PERC_DESCONTO,",
    "               CASE WHEN X.DESCONTOS_ITENS > 0 OR NVL(N.TOTAL_PRODUTOS + N.VALOR_SERVICO, 0) = 0 THEN 0",
    "                    ELSE ROUND(NVL(N.DESCONTOS, 0) * (NVL(I.VALOR_MERCADORIA, 0) * 100",
    "                         / (N.TOTAL_PRODUTOS + N.VALOR_SERVICO)) / 100, 2) END DESCONTO_NOTA,",
    "               CASE WHEN NVL(N.TOTAL_PRODUTOS + N.VALOR_SERVICO, 0) <= 0 THEN 0",
    "                    ELSE NVL(N.DESCONTOS, 0) * ((NVL(I.VALOR_TOTAL, 0) * 100",
    "                         / (N.TOTAL_PRODUTOS + N.VALOR_SERVICO)) / 100) END DESCONTO_TOTAL",
    "          FROM TALVO_MAT.ITEM_ENTRADA I",
    "         INNER JOIN TALVO_MAT.NOTA_ENTRADA N ON N.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA,",
    "               (SELECT NVL(SUM(NVL(O.VALOR_DESCONTO_ITEM, 0)), 0) + NVL(:VALOR_DESCONTO, 0) DESCONTOS_ITENS",
    "                  FROM TALVO_MAT.ITEM_ENTRADA O",
    "                 WHERE O.SEQUENCIAL_NOTA_ENTRADA = :NOTA_ENTRADA AND O.CODIGO_MATERIAL <> :MATERIAL) X",
    "         WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA_ENTRADA AND I.CODIGO_MATERIAL = :MATERIAL",
    "           AND ROWNUM = 1) T",
};

}

// Creates the tab once: controls and events first, then the SQL and handlers of the four queries.
// Nothing is opened here; the parameters of the row and balance queries are filled when they open,
// so the tab can be built before an item is loaded.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaDistribuicao()
{
    TabSheet2 = new TabSheet(this, "TabSheet2", PageControl1);
    TabSheet2->Caption = "Distribuição Financeira";
    // The allocation table of the unified chart of accounts.
    Panel5 = new Panel(this, "Panel5", TabSheet2);
    Posiciona(Panel5, 0, 0, 780, 28);
    auto* rotulo = new Label(this, "Label_Tabela", Panel5);
    rotulo->Caption = "Tabela";
    Posiciona(rotulo, 4, 8, 40, 14);
    Edit2 = new Edit(this, "Edit2", Panel5);
    Posiciona(Edit2, 48, 4, 80, 21);
    Edit2->OnExit = [this](Component* s) { Edit2Exit(s); };
    // F3 works as a shortcut for the search button and respects its disabled state.
    Edit2->OnKeyDown = [this](Component*, int& Tecla, ShiftState) {
        if (Tecla == VK_F3 && SpeedButton1->Enabled)
            SpeedButton1->Click();
    };
    SpeedButton1 = Pesquisa(Panel5, "SpeedButton1", 130, -12);
    SpeedButton1->OnClick = [this](Component* s) { SpeedButton1Click(s); };
    SpeedButton2 = CriaBotaoBarra(*this, Panel5, "SpeedButton2", "Aplicar", "Aplicar", 70);
    Posiciona(SpeedButton2, 156, 2, 70, 24);
    SpeedButton2->OnClick = [this](Component* s) { SpeedButton2Click(s); };
    lblTabelaRateio = new Label(this, "lblTabelaRateio", Panel5);
    Posiciona(lblTabelaRateio, 234, 8, 400, 14);

    cxGridDistribuicao = new CxGrid(this, "cxGridDistribuicao", TabSheet2);
    Posiciona(cxGridDistribuicao, 4, 30, 780, 150);
    cxGridDistribuicaoDBTableView1 = cxGridDistribuicao->CreateView<CxGridDBTableView>("cxGridDistribuicaoDBTableView1");
    cxGridDistribuicaoDBTableView1->SetDataSource(&DS_Objeto_Custo_Empenho);
    // The grid only displays. Rows are changed through the F_Objeto_Custo_Detalhe dialog, so that
    // its state is at hand when BeforePost decides which checks apply.
    cxGridDistribuicaoDBTableView1->Editing = false;
    for (const auto& [campo, titulo, visivel] : kColunasDistribuicao) {
        auto* coluna = cxGridDistribuicaoDBTableView1->CreateColumn(
            std::string("cxGridDistribuicaoDBTableView1") + campo, campo, titulo, 80);
        coluna->Visible = visivel;
        coluna->Editing = false;
    }
    cxGridDistribuicaoDBTableView1->ShowFooter = true;
    // Sorting stays off, so the rows keep the order of the query, by ID_OBJETO_CUSTO_ITEM_ENTRADA.
    cxGridDistribuicaoDBTableView1->ColumnSorting = false;
    // Adds up VALOR under the grid. The column is looked up by name, so this has to come after the
    // loop that creates the columns.
    cxGridDistribuicaoDBTableView1->FooterSummaryItems.emplace_back(
        cxGridDistribuicaoDBTableView1->GetColumnByFieldName("VALOR"), platform::ui::SummaryKind::Sum, ",0.00");
    // The four buttons share one column to the right of the grid; only their top position differs.
    const auto botao = [this](const char* Nome, const char* Legenda, const char* Dica, int Topo) {
        SpeedButton* b = CriaBotaoBarra(*this, TabSheet2, Nome, Legenda, Dica, 80);
        Posiciona(b, 792, Topo, 90, 26);
        return b;
    };
    b_add_obj_custo_empenho = botao("b_add_obj_custo_empenho", "Adiciona", "Adiciona", 30);
    b_modify_obj_custo_empenho = botao("b_modify_obj_custo_empenho", "Modifica", "Modifica", 58);
    b_exc_obj_custo_empenho = botao("b_exc_obj_custo_empenho", "Exclui   ", "Exclui", 86);
    btnDespesa = botao("btnDespesa", "Despesa", "Incluir despesas de viagem", 114);
    b_add_obj_custo_empenho->OnClick = [this](Component* s) { b_add_obj_custo_empenhoClick(s); };
    b_modify_obj_custo_empenho->OnClick = [this](Component* s) { b_modify_obj_custo_empenhoClick(s); };
    b_exc_obj_custo_empenho->OnClick = [this](Component* s) { b_exc_obj_custo_empenhoClick(s); };
    btnDespesa->OnClick = [this](Component* s) { btnDespesaClick(s); };
    cxGridDistribuicaoDBTableView1->OnDblClick = [this](Component* s) { cxGridDistribuicaoDBTableView1DblClick(s); };
    PopupDistribuicao = new PopupMenu(this, "PopupDistribuicao");
    // Menu items carry their own keyboard shortcuts, so their handlers go through the matching
    // button and its enabled state instead of doing the work themselves.
    const auto item = [this](const char* Nome, const char* Legenda, const char* Atalho) {
        return C_DetailGrid2::CriaItemMenu(*this, *PopupDistribuicao, Nome, Legenda, Atalho);
    };
    Adiciona1Distribuicao = item("Adiciona1Distribuicao", "Adiciona", "Insert");
    Modifica1Distribuicao = item("Modifica1Distribuicao", "Modifica", "Alt+Enter");
    Exclui1Distribuicao = item("Exclui1Distribuicao", "Exclui", "Ctrl+Del");
    Despesa1 = item("Despesa1", "Despesa", "");
    Despesa1->OnClick = [this](Component* s) { Despesa1Click(s); };
    Adiciona1Distribuicao->OnClick = [this](Component* s) { Adiciona1Click(s); };
    Modifica1Distribuicao->OnClick = [this](Component* s) { Modifica1Click(s); };
    Exclui1Distribuicao->OnClick = [this](Component* s) { Exclui1Click(s); };
    cxGridDistribuicao->Popup = PopupDistribuicao;

    // Gives each stored column the alias O. The first one gets it from the literal; the loop turns
    // every ", " into ", O." and goes on 4 characters later, past the text just inserted, since
    // otherwise it would find the same comma again. "ID, VALOR" would become "O.ID, O.VALOR".
    std::string colunas = std::string("SELECT O.") + kColunasGravadas;
    for (std::size_t p = colunas.find(", "); p != std::string::npos; p = colunas.find(", ", p + 4))
        colunas.replace(p, 2, ", O.");
    Q_Objeto_Custo_Empenho.SQL().Add(colunas);
    // The inner join means a row appears only if its commitment exists in EMPENHO, while asset,
    // cost object and service orders may be missing. NUM_OS_SERVICO shows the fleet order if there
    // is one, otherwise the industrial maintenance order; its description is likewise the fleet
    // order's opening date or the maintenance order's text, cut to 255 characters.
    Q_Objeto_Custo_Empenho.SQL().AddStrings(
        {
         "     , B.DESCRICAO DESCRICAO_BEM, B.CODIGO_BEM, E.DESCRICAO DESCRICAO_EMPENHO,",
         "       C.DESCRICAO DESCRICAO_OBJETO_CUSTO, NVL(O.NUM_OS_FROTAS, O.NUM_OS_MANUTENCAO_INDUSTRIAL) NUM_OS_SERVICO,",
         "       SUBSTR(NVL(TO_CHAR(FOS.DATA_ABERTURA, 'DD/MM/YYYY'), MOS.DESCRICAO), 1, 255) DESC_ORDEM_SERVICO",
         "  FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O",
         " INNER JOIN TALVO_GER.EMPENHO E ON E.CODIGO_EMPENHO = O.CODIGO_EMPENHO",
         "  LEFT JOIN TALVO_FIS.BEM B ON B.ID_BEM = O.ID_BEM",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO C ON C.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
         "  LEFT JOIN TALVO_FRO.ORDEM_SERVICO FOS ON FOS.NUMERO_ORDEM_SERVICO = O.NUM_OS_FROTAS",
         "  LEFT JOIN TALVO_MAN.ORDEM_SERVICO MOS ON MOS.SEQUENCIAL_ORDEM_SERVICO = O.NUM_OS_MANUTENCAO_INDUSTRIAL",
         " WHERE O.CODIGO_MATERIAL = :MATERIAL AND O.CODIGO_ALMOXARIFADO = :ALMOXARIFADO",
         "   AND O.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " ORDER BY O.ID_OBJETO_CUSTO_ITEM_ENTRADA"});
    // The query joins several tables, so its changes are written by the three statements of
    // UPD_Objeto_Custo_Empenho, which touch only OBJETO_CUSTO_ITEM_ENTRADA. Joined columns such as
    // CODIGO_BEM are never stored; what is saved is ID_BEM.
    Q_Objeto_Custo_Empenho.SetCachedUpdates(true);
    Q_Objeto_Custo_Empenho.UpdateObject = &UPD_Objeto_Custo_Empenho;
    // The column list comes from kColunasGravadas and the parameters are written out by hand, so a
    // new stored column has to be added in both places, at the same position, and in the UPDATE
    // below.
    UPD_Objeto_Custo_Empenho.InsertSQL.Add(
        std::string("INSERT INTO TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA (") + kColunasGravadas +
        ") VALUES (:ID_OBJETO_CUSTO_ITEM_ENTRADA, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO, :SEQUENCIAL_NOTA_ENTRADA, "
        ":CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO, :VALOR, :ID_BEM, :QUANTIDADE_COMBUSTIVEL, :KM_ATUAL, "
        ":NUM_OS_MANUTENCAO_INDUSTRIAL, :QUANTIDADE_OS_MANUTENCAO, :NUM_OS_FROTAS)");
    // The row is found by the OLD_ value of its key, the one it had before the edit, as the SET
    // list also writes the key.
    UPD_Objeto_Custo_Empenho.ModifySQL.Add(
        "UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = :ID_OBJETO_CUSTO_ITEM_ENTRADA, "
        "CODIGO_MATERIAL = :CODIGO_MATERIAL, CODIGO_ALMOXARIFADO = :CODIGO_ALMOXARIFADO, "
        "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA, CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO, "
        "CODIGO_EMPENHO = :CODIGO_EMPENHO, VALOR = :VALOR, ID_BEM = :ID_BEM, "
        "QUANTIDADE_COMBUSTIVEL = :QUANTIDADE_COMBUSTIVEL, KM_ATUAL = :KM_ATUAL, "
        "NUM_OS_MANUTENCAO_INDUSTRIAL = :NUM_OS_MANUTENCAO_INDUSTRIAL, "
        "QUANTIDADE_OS_MANUTENCAO = :QUANTIDADE_OS_MANUTENCAO, NUM_OS_FROTAS = :NUM_OS_FROTAS "
        "WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA");
    UPD_Objeto_Custo_Empenho.DeleteSQL.Add(
        "DELETE FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA "
        "WHERE ID_OBJETO_CUSTO_ITEM_ENTRADA = :OLD_ID_OBJETO_CUSTO_ITEM_ENTRADA");
    // The item's keys are bound at each opening, so closing and reopening the query is enough to
    // follow a change of item or material.
    Q_Objeto_Custo_Empenho.BeforeOpen = [this](Dataset&) { Q_Objeto_Custo_EmpenhoBeforeOpen(); };
    // The formats are set again after each opening, when the fields are there to receive them.
    Q_Objeto_Custo_Empenho.AfterOpen = [](Dataset& d) {
        d.FieldByName("VALOR").DisplayFormat = ",0.00";
        d.FieldByName("QUANTIDADE_COMBUSTIVEL").DisplayFormat = "##,###,##0.00";
        d.FieldByName("KM_ATUAL").DisplayFormat = "##,###,##0";
        d.FieldByName("QUANTIDADE_OS_MANUTENCAO").DisplayFormat = "###,###,##0.00";
    };
    Q_Objeto_Custo_Empenho.BeforeDelete = [this](Dataset&) { Q_Objeto_Custo_EmpenhoBeforeDelete(); };
    Q_Objeto_Custo_Empenho.AfterInsert = [this](Dataset& d) { Q_Objeto_Custo_EmpenhoAfterInsert(d); };
    Q_Objeto_Custo_Empenho.BeforePost = [this](Dataset& d) { Q_Objeto_Custo_EmpenhoBeforePost(d); };

    // Example: an invoice with products and services of 1000 and a discount of 50 has an item with
    // merchandise and total of 200 and freight of 10. Its discount share is 50 * 20 / 100 = 10, so
    // 200 + 10 - 10 = 200 can be distributed; with 150 already in rows, A_DISTRIBUIR is 50. If any
    // item has a discount of its own, the invoice discount is not shared out and the share is 0.
    for (const char* linha : kSaldoDistribuir)
        Q_Total_Custo.SQL().Add(linha);
    Q_Total_Custo.BeforeOpen = [this](Dataset&) { Q_Total_CustoBeforeOpen(); };
    Q_Total_Custo.AfterOpen = [](Dataset& d) {
        d.FieldByName("VALOR_DISTRIBUIDO").DisplayFormat = ",0.00";
        d.FieldByName("A_DISTRIBUIR").DisplayFormat = ",0.00";
    };

    Q_Viagem_Despesa.SQL().AddStrings({"SELECT id_cte_viagem, id_cte_viagem_despesa FROM TALVO_FIS.CTE_VIAGEM_DESPESA",
                                       " WHERE id_objeto_custo_item_entrada = :ID_OBJETO_CUSTO_ITEM_ENTRADA"});
    // Uses the grid's data source, so the parameter named after the row's key follows the selected
    // row. The BeforeDelete handler depends on that to find the expense of the row being deleted.
    Q_Viagem_Despesa.SetDataSource(&DS_Objeto_Custo_Empenho);
    // Goes from the invoice through its delivered purchase orders to the purchase requests, and
    // lists the maintenance orders these name. A SEQUENCIAL_ORDEM_SERVICO of 0 lists them all;
    // another value asks for that order alone.
    Q_VerificaOrdemServicoIndustrial.SQL().AddStrings(
        {"SELECT DISTINCT SC.SEQUENCIAL_ORDEM_SERVICO FROM TALVO_MAT.SOLICITACAO_COMPRA SC",
         " INNER JOIN TALVO_MAT.ORDEM_COMPRA OC",
         "    ON OC.ANO_PROCESSO = SC.ANO_PROCESSO AND OC.NUMERO_PROCESSO = SC.NUMERO_PROCESSO",
         " INNER JOIN TALVO_MAT.ORDEM_COMPRA_ENTREGUE OCE",
         "    ON OCE.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA AND OCE.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA",
         " WHERE OCE.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA AND SC.SEQUENCIAL_ORDEM_SERVICO IS NOT NULL",
         "   AND (:SEQUENCIAL_ORDEM_SERVICO = 0 OR SC.SEQUENCIAL_ORDEM_SERVICO = :SEQUENCIAL_ORDEM_SERVICO)",
         " ORDER BY 1"});
}

// Binds the rows to the item by material, warehouse and invoice, the same three values AfterInsert
// copies into a new row. If one were left out there, the row would vanish from the grid at the
// next opening.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforeOpen()
{
    Q_Objeto_Custo_Empenho.ParamByName("ALMOXARIFADO").SetValue(Campo("CODIGO_ALMOXARIFADO").AsVariant());
    Q_Objeto_Custo_Empenho.ParamByName("MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    Q_Objeto_Custo_Empenho.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Total_CustoBeforeOpen()
{
    // The query sums the stored discounts of the other items only and takes this item's discount
    // from the form, so a value typed but not yet saved already counts.
    Q_Total_Custo.ParamByName("VALOR_DESCONTO").SetValue(Campo("VALOR_DESCONTO_ITEM").AsVariant());
    Q_Total_Custo.ParamByName("MATERIAL").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    Q_Total_Custo.ParamByName("NOTA_ENTRADA").SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}

// The trip expense the row absorbed is offered again; it goes in the delete's own transaction.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforeDelete()
{
    if (Q_Viagem_Despesa.IsEmpty())
        return;
    // Unlike the other blocks here, this one has no COMMIT. Adding one would free the expense even
    // if the delete were then rolled back.
    Query libera(nullptr, "", "Data_Base");
    libera.SQL().AddStrings({"BEGIN", "  UPDATE TALVO_FIS.CTE_VIAGEM_DESPESA SET id_objeto_custo_item_entrada = NULL",
                             "   WHERE id_cte_viagem_despesa = :id_cte_viagem_despesa;", "END;"});
    libera.ParamByName("id_cte_viagem_despesa")
        .SetValue(Q_Viagem_Despesa.FieldByName("id_cte_viagem_despesa").AsVariant());
    libera.ExecSQL();
}

// Loads the tab for the current item and decides whether it is shown: the category may demand a
// distribution, or the direct application box may be ticked. For invoices whose ORIGEM is "R" the
// tab can be visible but stays disabled.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreDistribuicao()
{
    // The rows open first, because the trip expense query takes its parameter from the current
    // row.
    for (Query* q : {&Q_Objeto_Custo_Empenho, &Q_Viagem_Despesa, &Q_Total_Custo}) {
        q->Close();
        q->Open();
    }
    const bool usa = DistribuiPelaCategoria() || cbTipoAplicacao->Checked();
    TabSheet2->TabVisible = usa;
    TabSheet2->Enabled = Cabecalho_.MainTable->FieldByName("ORIGEM").AsString() != "R";
    if (usa)
        TabSheet2Show();
}

// The unified chart of accounts offers the allocation tables and names the commitment its ledger account.
void TF_Nota_Entrada_Detalhe_Item_Novo::PlanoContasDistribuicao()
{
    // A missing setting counts as 0, which hides the table panel and keeps the commitment heading.
    const Variant plano = U_TALVO::LeConfiguracao("PLANO_CONTAS_UNIFICADO");
    plano_contas_unificado = plano.IsNull() ? 0 : plano.AsInteger();
    Panel5->Visible = plano_contas_unificado == 1;
    cxGridDistribuicaoDBTableView1->GetColumnByFieldName("CODIGO_EMPENHO")->Caption =
        plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
}

// The rows are stored under the item's material and are found again by it, so these two controls
// are open only while the item has no rows. Called after each action of the buttons that can add
// or remove rows.
void TF_Nota_Entrada_Detalhe_Item_Novo::LiberaMaterialSemDistribuicao()
{
    const bool vazio = Q_Objeto_Custo_Empenho.IsEmpty();
    DBEdit1->Enabled = vazio;
    b_fornecedor->Enabled = vazio;
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_exc_obj_custo_empenhoClick(Component*)
{
    // The handler tests the button again because Click can be called from code, as the double
    // click on the grid does for the change button.
    if (!b_exc_obj_custo_empenho->Enabled || Q_Objeto_Custo_Empenho.IsEmpty())
        return;
    if (MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYesNo) == mrYes)
        C_DetailGrid2::ExcluiRegistroAtual(Q_Objeto_Custo_Empenho, nullptr);
    // Runs after a refusal as well, which does no harm: it only compares the controls with the
    // rows that are there.
    LiberaMaterialSemDistribuicao();
}

// The rows refer to the stored item: it is posted and committed without its own post checks, then edited again.
void TF_Nota_Entrada_Detalhe_Item_Novo::GravaItemAntesDaDistribuicao(bool EditaAntes, bool SemAposGravar)
{
    // With EditaAntes the record is put in edit mode first if it is not there yet; without it the
    // record is saved in the state it is in.
    if (EditaAntes && !EmEdicao())
        MainTable->Edit();
    // The handlers wait in members until religa puts them back. A second call before that would
    // store the emptied BeforePost as if it were the real one, so this method must not be entered
    // again from within the save.
    eventoBefore = MainTable->BeforePost;
    eventoAfter = MainTable->AfterPost;
    MainTable->BeforePost = nullptr;
    if (SemAposGravar)
        MainTable->AfterPost = nullptr;
    const auto religa = [this] {
        MainTable->BeforePost = eventoBefore;
        MainTable->AfterPost = eventoAfter;
    };
    try {
        // With BeforePost detached, the header's part of the preparation has to be called by hand
        // before the save.
        Cabecalho_.BeforePostItemEntrada();
        Grava();
    } catch (...) {
        // A failed save must not leave the form without its handlers. The record goes back to edit
        // mode so the user can correct it, and the exception goes on so the caller does not touch
        // rows of an unsaved item.
        religa();
        if (!EmEdicao())
            MainTable->Edit();
        throw;
    }
    religa();
    // Leaves the item in edit mode, as the user had it, so the rest of the form can still be
    // changed.
    MainTable->Edit();
}

// Lets the user pick an allocation table. A null result means nothing was chosen and leaves the
// field as it was.
void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton1Click(Component*)
{
    if (Edit2->CanFocus())
        Edit2->SetFocus();
    const Variant tabela = F_PesquisaGlobal2->Open(kTabelasRateio, 1, 2, 1, pgWordSearch);
    if (tabela.IsNull())
        return;
    Edit2->SetText(tabela.AsString());
    // Setting the text from code does not leave the field, so the exit handler is called to load
    // the description.
    Edit2Exit(Edit2);
}

// Looks up the description of the typed table id. SpeedButton2Click puts that caption in its
// question, so the user confirms by name and not by number.
void TF_Nota_Entrada_Detalhe_Item_Novo::Edit2Exit(Component*)
{
    if (platform::text::Trim(Edit2->Text()).empty())
        return;
    lblTabelaRateio->Caption =
        U_TALVO::RetornaCampo("TALVO_GER.TABELA_RATEIO", "DESCRICAO", "ID_TABELA_RATEIO", "", Variant(Edit2->Text()))
            .AsString();
}

// Fills the distribution from the allocation table. The item is saved before anything else,
// because the package gets only its keys and reads the rest from the database; it therefore stays
// saved even if no table was given or the question is answered with no.
void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton2Click(Component*)
{
    GravaItemAntesDaDistribuicao(true);
    if (platform::text::Trim(Edit2->Text()).empty())
        return;
    if (MessageDlg("Deseja incluir a Distribuição Financeira com base na Tabela " + lblTabelaRateio->Caption + "?",
                   MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    Query inclui(nullptr, "", "Data_Base");
    inclui.SQL().AddStrings({"BEGIN",
                             "  talvo_ger.pkg_tabela_rateio_item.incluir_distribuicao_entrada(:p_id_tabela_rateio,",
                             "    :p_codigo_almoxarifado, :p_codigo_material, :p_sequencial_nota_entrada);",
                             "  COMMIT;", "END;"});
    inclui.ParamByName("p_id_tabela_rateio").SetAsFloat(platform::text::StrToFloat(Edit2->Text()));
    inclui.ParamByName("p_codigo_almoxarifado").SetValue(Campo("CODIGO_ALMOXARIFADO").AsVariant());
    inclui.ParamByName("p_codigo_material").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    inclui.ParamByName("p_sequencial_nota_entrada")
        .SetValue(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    inclui.ExecSQL();
    // The package inserted the rows on the server, so the grid has to read them again.
    Q_Objeto_Custo_Empenho.Close();
    Q_Objeto_Custo_Empenho.Open();
}

// Has the server recalculate the distribution of the stored item. The item is saved first so that
// the procedure, which receives only its sequence number, works on the current values.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizarDistribuicaoFinanceira()
{
    GravaItemAntesDaDistribuicao(false);
    Query atualiza(nullptr, "", "Data_Base");
    atualiza.SQL().AddStrings({"BEGIN", "  TALVO_MAT.PKG_ITEM_ENTRADA.atualizar_distribuicao_financ(:sequencial_item_entrada);",
                               "  COMMIT;", "END;"});
    atualiza.ParamByName("sequencial_item_entrada").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    atualiza.ExecSQL();
    Q_Objeto_Custo_Empenho.Close();
    Q_Objeto_Custo_Empenho.Open();
}

// Adds a row. The order counts: check the warehouse, save the item, read the balance from the
// saved values, and only then open the dialog, whose new row takes that balance as its value.
void TF_Nota_Entrada_Detalhe_Item_Novo::b_add_obj_custo_empenhoClick(Component*)
{
    if (!b_add_obj_custo_empenho->Enabled)
        return;
    // If the material has a warehouse but ValidaAlmoxarifado returns nothing for it in the
    // invoice's company, direct application is switched back to "0" and Abort ends the click
    // before anything is saved.
    if (Campo("CODIGO_ALMOXARIFADO").AsFloat() > 0 &&
        Cabecalho_
            .ValidaAlmoxarifado(Campo("CODIGO_MATERIAL").AsFloat(),
                                Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsFloat(),
                                Campo("CODIGO_ALMOXARIFADO").AsFloat())
            .empty()) {
        if (DBEdit1->CanFocus())
            DBEdit1->SetFocus();
        Campo("APLICACAO_DIRETA").SetAsString("0");
        platform::db::Abort();
    }
    GravaItemAntesDaDistribuicao(true);
    Q_Total_Custo.Close();
    Q_Total_Custo.Open();
    // Refuses only when the value is used up by existing rows: 200 of 200 distributed leaves 0 and
    // stops here. An item worth 0 with no rows also has a balance of 0, but may still receive a
    // row.
    if (Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsFloat() == 0 &&
        Q_Total_Custo.FieldByName("VALOR_DISTRIBUIDO").AsFloat() > 0) {
        MessageDlg(kSemSaldo, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    ValidaNotaAlmoxarifado();
    F_Objeto_Custo_Detalhe->NovoRegistro(Q_Objeto_Custo_Empenho);
    LiberaMaterialSemDistribuicao();
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_modify_obj_custo_empenhoClick(Component*)
{
    if (!b_modify_obj_custo_empenho->Enabled || Q_Objeto_Custo_Empenho.IsEmpty())
        return;
    GravaItemAntesDaDistribuicao(true);
    // Tested once more because the save in between may have changed the button's state.
    if (b_modify_obj_custo_empenho->Enabled)
        F_Objeto_Custo_Detalhe->AlteraRegistro(Q_Objeto_Custo_Empenho);
}

namespace {

// Used by the popup menu, whose shortcuts work independently of the buttons. Going through the
// button keeps one place that decides whether the action is allowed.
void ClicaSeHabilitado(SpeedButton* BotaoDistribuicao)
{
    if (BotaoDistribuicao->Enabled)
        BotaoDistribuicao->Click();
}

}

void TF_Nota_Entrada_Detalhe_Item_Novo::Despesa1Click(Component*) { ClicaSeHabilitado(btnDespesa); }

void TF_Nota_Entrada_Detalhe_Item_Novo::Adiciona1Click(Component*) { ClicaSeHabilitado(b_add_obj_custo_empenho); }

void TF_Nota_Entrada_Detalhe_Item_Novo::Modifica1Click(Component*) { ClicaSeHabilitado(b_modify_obj_custo_empenho); }

void TF_Nota_Entrada_Detalhe_Item_Novo::Exclui1Click(Component*) { ClicaSeHabilitado(b_exc_obj_custo_empenho); }

void TF_Nota_Entrada_Detalhe_Item_Novo::cxGridDistribuicaoDBTableView1DblClick(Component*)
{
    // No test is needed here, as the click handler itself ignores a disabled button or an empty
    // grid.
    b_modify_obj_custo_empenho->Click();
}

// Opens the trip expense dialog for this item. Its work may change the rows, their expenses and
// the balance, so all three queries are read again afterwards.
void TF_Nota_Entrada_Detalhe_Item_Novo::btnDespesaClick(Component*)
{
    if (!btnDespesa->Enabled)
        return;
    GravaItemAntesDaDistribuicao(false);
    // Rows before expenses, as in AbreDistribuicao, then the material controls are set by what was
    // found.
    const auto reabre = [this] {
        for (Query* q : {&Q_Objeto_Custo_Empenho, &Q_Viagem_Despesa, &Q_Total_Custo}) {
            q->Close();
            q->Open();
        }
        LiberaMaterialSemDistribuicao();
    };
    try {
        Owned<TF_Nota_Entrada_Detalhe_Item_Despesa_Novo> despesas(Create<TF_Nota_Entrada_Detalhe_Item_Despesa_Novo>(
            this, TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Item{Campo("SEQUENCIAL_NOTA_ENTRADA").AsVariant(),
                                                                  Campo("CODIGO_MATERIAL").AsVariant(),
                                                                  Campo("CODIGO_ALMOXARIFADO").AsVariant()}));
        // The dialog's query is bound to the invoice's company and supplier and opened before the
        // window is shown.
        auto& q = despesas->Q_ViagemDespesa;
        q.Close();
        q.ParamByName("CODIGO_EMPRESA").SetValue(Cabecalho_.MainTable->FieldByName("CODIGO_EMPRESA").AsVariant());
        q.ParamByName("CODIGO_FORNECEDOR").SetValue(Cabecalho_.MainTable->FieldByName("CODIGO_FORNECEDOR").AsVariant());
        q.Open();
        despesas->ShowModal();
    } catch (...) {
        // Something may have been stored before the failure, so the tab is refreshed on this path
        // too, and then the error continues.
        reabre();
        throw;
    }
    reabre();
}

// Gives a new row its key and starting values. The key is drawn now and not at posting, because
// the balance check leaves out the row itself with "<> :K"; against a null key that test matches
// nothing and the other rows would count as 0.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_OBJETO_CUSTO_ITEM_ENTRADA")
        .SetAsFloat(U_TALVO::ProximaSequencia("talvo_mat.sq_objeto_custo_item_entrada"));
    // Proposes the whole remaining balance. The value is only as fresh as the last opening of
    // Q_Total_Custo, which the add button does right before.
    DataSet.FieldByName("VALOR").SetValue(Q_Total_Custo.FieldByName("A_DISTRIBUIR").AsVariant());
    for (const char* c : {"CODIGO_MATERIAL", "CODIGO_ALMOXARIFADO", "SEQUENCIAL_NOTA_ENTRADA"})
        DataSet.FieldByName(c).SetValue(Campo(c).AsVariant());
}

namespace {

// Cents, halves to the even neighbour.
long long Centavos(double Valor)
{
    // Whole cents make sums of doubles comparable: 0.1 + 0.2 and 0.3 both give 30. An exact half
    // goes to the even cent, so 10.125 gives 1012 and 10.375 gives 1038.
    return platform::text::ScaledDecimal(Valor, 2, platform::text::Tie::ToEven);
}

// Shows the message, moves the focus if a control is given and can take it, and raises through
// Abort. Callers rely on it not returning and go on without an else.
[[noreturn]] void RecusaLinha(const std::string& Mensagem, MsgDlgType Tipo, Control* Foco = nullptr)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    platform::db::Abort();
}

}

// Last gate before a row is posted; each refusal raises, so the checks run in order and stop at
// the first failure. Which ones apply is read from the F_Objeto_Custo_Detalhe dialog, partly from
// the visibility of its groups, so changing what the dialog shows also changes what is enforced.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_Objeto_Custo_EmpenhoBeforePost(Dataset& DataSet)
{
    // Sums the item's other rows. The row itself is left out, otherwise changing it would count
    // its old value against the new one.
    const Variant outras = U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(VALOR), 0) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
         " WHERE CODIGO_MATERIAL = :M AND CODIGO_ALMOXARIFADO = :A AND SEQUENCIAL_NOTA_ENTRADA = :N",
         "   AND ID_OBJETO_CUSTO_ITEM_ENTRADA <> :K"},
        {{"M", DataSet.FieldByName("CODIGO_MATERIAL").AsVariant()},
         {"A", DataSet.FieldByName("CODIGO_ALMOXARIFADO").AsVariant()},
         {"N", DataSet.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
         {"K", DataSet.FieldByName("ID_OBJETO_CUSTO_ITEM_ENTRADA").AsVariant()}});
    // Starts below zero by what the other rows take and adds the parts of the item's value. With
    // merchandise 200, freight 10 and 150 in other rows, 60 remains: a row of 60.00 passes and one
    // of 60.01 is refused.
    double saldo = -outras.AsFloat();
    for (const char* c : {"VALOR_MERCADORIA", "DESPESAS_ACESSORIAS", "VALOR_IPI", "VALOR_FRETE", "VALOR_ICMS_ST"})
        saldo += Campo(c).AsFloat();
    if (Centavos(saldo) < Centavos(DataSet.FieldByName("VALOR").AsFloat()))
        RecusaLinha(kValorMaiorQueSaldo, MsgDlgType::Warning);
    if (F_Objeto_Custo_Detalhe->InformaEquipamento())
        ChecaBemDistribuicao(DataSet);
    if (F_Objeto_Custo_Detalhe->plano_contas_unificado == 1)
        ChecaContaDistribuicao(DataSet);
    // While the fleet group is visible, a row needs a fuel quantity above 0 and a mileage of at
    // least 1.
    if (F_Objeto_Custo_Detalhe->gpbFrotas->Visible &&
        (DataSet.FieldByName("QUANTIDADE_COMBUSTIVEL").AsFloat() <= 0 || DataSet.FieldByName("KM_ATUAL").AsFloat() < 1))
        RecusaLinha(kCombustivel, MsgDlgType::Warning);
    // The maintenance order is no longer demanded once the invoice's SITUACAO is "F".
    if (F_Objeto_Custo_Detalhe->grpManutencaoIndustrial->Visible &&
        Cabecalho_.MainTable->FieldByName("SITUACAO").AsString() != "F")
        ChecaOrdemServicoDistribuicao(DataSet);
    // Reached only when every check has passed, so a refused row leaves the remembered unit price
    // untouched.
    ValorUnitarioAntigo = Campo("VALOR_UNITARIO").AsFloat();
}

// The row's asset must exist and be active, and no asset of its cost object may be written off.
void TF_Nota_Entrada_Detalhe_Item_Novo::ChecaBemDistribuicao(Dataset& Linha)
{
    // The user types CODIGO_BEM but ID_BEM is what gets stored, so the id is looked up again at
    // each posting. A blank or unknown code gives null, which clears the id and is refused with
    // the focus on the code field.
    const Variant codigo = Linha.FieldByName("CODIGO_BEM").AsVariant();
    const Variant bem = codigo.IsNull() || platform::text::Trim(codigo.AsString()).empty()
                            ? Variant::Null()
                            : U_TALVO::RetornaCampo("TALVO_FIS.BEM", "ID_BEM", "CODIGO_BEM", "", codigo);
    Linha.FieldByName("ID_BEM").SetValue(bem);
    if (bem.IsNull())
        RecusaLinha(kPatrimonioObrigatorio, MsgDlgType::Warning, F_Objeto_Custo_Detalhe->DBEdit4);
    if (!U_TALVO::RetornaCampo("TALVO_FIS.BEM", "DATA_BAIXA", "ID_BEM", "", bem).IsNull())
        RecusaLinha(kBemBaixado, MsgDlgType::Error);
    // A row without a cost object skips this last test.
    const Variant objeto = Linha.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    if (!objeto.IsNull() &&
        !U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_FIS.BEM WHERE CODIGO_OBJETO_CUSTO = :OBJETO AND DATA_BAIXA IS NOT NULL"},
                                {{"OBJETO", objeto}})
             .IsNull())
        RecusaLinha(kObjetoComBemBaixado, MsgDlgType::Error);
}

// With the unified chart the commitment is a leaf account of the company that allows the row's cost object.
void TF_Nota_Entrada_Detalhe_Item_Novo::ChecaContaDistribuicao(Dataset& Linha)
{
    auto& dialogo = *F_Objeto_Custo_Detalhe;
    const Variant empenho = Linha.FieldByName("CODIGO_EMPENHO").AsVariant();
    // Comes before the account is read from Cabecalho_.Q_ContaContabil below; the rest of the
    // method works on that result.
    dialogo.verifica_conta_contabil(empenho);
    const auto& conta = Cabecalho_.Q_ContaContabil;
    const bool encontrada = !conta.IsEmpty();
    // For accounts that use cost objects, the row's object must be active and linked to the
    // account. An empty cost object matches nothing in the query, so it is refused as well.
    if (encontrada && conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() >= 1 &&
        U_TALVO::PrimeiroValor({"SELECT 1 FROM TALVO_GER.OBJETO_CUSTO O",
                                " INNER JOIN TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO",
                                "    ON CO.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO",
                                " WHERE O.ATIVO = 1 AND O.CODIGO_OBJETO_CUSTO = :OBJETO",
                                "   AND CO.CODIGO_CONTA_CONTABIL = :CONTA"},
                               {{"OBJETO", Linha.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()},
                                {"CONTA", conta.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant()}})
            .IsNull())
        RecusaLinha(kObjetoNaoPermitidoConta, MsgDlgType::Error);
    // An account without cost centre keeps no cost object, so the field is emptied here, after the
    // check above has seen it.
    if (encontrada && conta.FieldByName("POSSUI_CENTRO_CUSTO").AsInteger() == 0)
        Linha.FieldByName("CODIGO_OBJETO_CUSTO").Clear();
    if (empenho.IsNull())
        return;
    // Reuses the dialog's own selection of commitments, narrowed to the row's code, so a row can
    // pass only with a commitment that selection yields. The extra line is appended to the end, so
    // the generated text must finish inside its WHERE clause and use the aliases CC and E.
    std::vector<std::string> sql = SelecaoEmpenhos(CasoEmpenho::PlanoUnificado, dialogo.Referenciada(), true);
    sql.push_back("   AND CC.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO");
    Query q(nullptr, "", "Data_Base");
    for (const auto& linha : sql)
        q.SQL().Add(linha);
    dialogo.ParametrosEmpenho(q);
    q.ParamByName("CODIGO").SetValue(empenho);
    q.Open();
    if (q.IsEmpty())
        RecusaLinha(kContaInvalida, MsgDlgType::Error);
}

// Reopens the list of the invoice's maintenance orders. Pass 0 for all of them or a number to look
// for just that one.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreOrdensServicoIndustrial(const Variant& Ordem)
{
    Q_VerificaOrdemServicoIndustrial.Close();
    Q_VerificaOrdemServicoIndustrial.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Campo("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_VerificaOrdemServicoIndustrial.ParamByName("SEQUENCIAL_ORDEM_SERVICO").SetValue(Ordem);
    Q_VerificaOrdemServicoIndustrial.Open();
}

// The category's maintenance order and its quantity, one of the invoice's purchase orders' when they carry any.
void TF_Nota_Entrada_Detalhe_Item_Novo::ChecaOrdemServicoDistribuicao(Dataset& Linha)
{
    const double ordem = Linha.FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").AsFloat();
    if (ordem == 0)
        RecusaLinha(kOrdemServicoObrigatoria, MsgDlgType::Warning);
    if (Linha.FieldByName("QUANTIDADE_OS_MANUTENCAO").AsFloat() == 0)
        RecusaLinha(kQuantidadeOrdemObrigatoria, MsgDlgType::Warning);
    // Asks for all orders. If the purchase orders name none, any order is accepted; if they name
    // 12 and 15, a row with 15 passes and one with 20 is refused.
    AbreOrdensServicoIndustrial(Variant(0));
    if (Q_VerificaOrdemServicoIndustrial.IsEmpty())
        return;
    for (auto& q = Q_VerificaOrdemServicoIndustrial; !q.Eof(); q.Next())
        if (q.FieldByName("SEQUENCIAL_ORDEM_SERVICO").AsFloat() == ordem)
            return;
    RecusaLinha(kOrdemDasOrdensCompra, MsgDlgType::Warning);
}

// Reads one column of the invoice's category. Nothing is kept between calls, so a category changed
// on the header takes effect at the next call, at the cost of a lookup each time.
double TF_Nota_Entrada_Detalhe_Item_Novo::ColunaCategoria(const char* Coluna) const
{
    return U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", Coluna, "SEQUENCIAL_CATEGORIA_ENTRADA", "",
                                 Cabecalho_.MainTable->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant())
        .AsFloat();
}

// Any value other than 0 means the category itself demands the distribution, whatever the direct
// application box says.
bool TF_Nota_Entrada_Detalhe_Item_Novo::DistribuiPelaCategoria() const
{
    return ColunaCategoria("OBJETO_CUSTO_ITEM_NOTA_ENTRADA") != 0;
}

// The fuel pair for fuel bought for equipment, the service-order pair when the category asks for an order.
void TF_Nota_Entrada_Detalhe_Item_Novo::TabSheet2Show()
{
    // The material's family is checked only when the category asks for equipment.
    const bool combustivel = ColunaCategoria("INFORMAR_EQUIPAMENTO_ITEM") == 1 && MaterialFamiliaCombustivel();
    const bool ordem = ColunaCategoria("EXIGE_OS_MNT_APLICACAO_DIRETA") == 1;
    for (const auto& [campo, visivel] : {std::pair<const char*, bool>{"QUANTIDADE_COMBUSTIVEL", combustivel},
                                         {"KM_ATUAL", combustivel},
                                         {"NUM_OS_SERVICO", ordem},
                                         {"QUANTIDADE_OS_MANUTENCAO", ordem}})
        cxGridDistribuicaoDBTableView1->GetColumnByFieldName(campo)->Visible = visivel;
}

// "Aplicação Direta" switched: without the category's distribution the box shows the tab, or hides it and drops
// the item's rows, their trip expenses offered again.
void TF_Nota_Entrada_Detalhe_Item_Novo::AplicacaoDiretaDistribuicao()
{
    // Here the category decides, so the box neither hides the tab nor deletes rows.
    if (DistribuiPelaCategoria()) {
        TabSheet2->TabVisible = true;
        TabSheet2Show();
        return;
    }
    const bool marcado = cbTipoAplicacao->Checked();
    TabSheet2->TabVisible = marcado;
    // The memo is open only while the box is ticked, and its colour shows this.
    DBMemo1->Enabled = marcado;
    DBMemo1->Color = marcado ? clWindow : clMenu;
    if (marcado) {
        TabSheet2Show();
        return;
    }
    // The expenses must be released before the delete, because they are found through the rows
    // about to go. Both steps share one block with the COMMIT at its end, so a failure in either
    // never reaches it.
    Query exclui(nullptr, "", "Data_Base");
    exclui.SQL().AddStrings(
        {"BEGIN",
         "  UPDATE TALVO_FIS.CTE_VIAGEM_DESPESA SET id_objeto_custo_item_entrada = NULL",
         "   WHERE id_objeto_custo_item_entrada IN (SELECT id_objeto_custo_item_entrada",
         "           FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE sequencial_nota_entrada = :sequencial_nota",
         "            AND codigo_material = :codigo_material AND codigo_almoxarifado = :codigo_almoxarifado);",
         "  DELETE FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA WHERE sequencial_nota_entrada = :sequencial_nota",
         "     AND codigo_material = :codigo_material AND codigo_almoxarifado = :codigo_almoxarifado;",
         "  COMMIT;",
         "END;"});
    exclui.ParamByName("sequencial_nota").SetValue(Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    exclui.ParamByName("codigo_material").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
    exclui.ParamByName("codigo_almoxarifado").SetValue(Campo("CODIGO_ALMOXARIFADO").AsVariant());
    exclui.ExecSQL();
    Q_Objeto_Custo_Empenho.Close();
    Q_Objeto_Custo_Empenho.Open();
}
