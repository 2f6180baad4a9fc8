/*
 * Builds the import tab of the item window and keeps its fields consistent while the item is
 * edited. One method creates the controls, the additions query with its update statements, and the
 * event wiring; a second reloads the tab for the current item and must run after the first, since
 * it uses those controls. The three lookup fields share a path: the search button writes the
 * chosen code to the item and calls the edit's exit handler, which fills the descriptive fields.
 * Additions are rows of a cached dataset linked to the item by its key, so the item is saved
 * before one is inserted.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/C_DetailGrid2.h"
#include "core/C_Global_Form.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_NotaEntradaDetalheItemAdicao_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <string>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Novo;
using namespace U_NotaEntradaDetalheItemAdicao_Novo;
using platform::db::Dataset;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Item_Novo {

// The code is the first column and the name the second; B_exportadorClick passes those positions
// (1, 2) to the search and stores the result as the supplier code, so a reordered SELECT needs new
// positions there.
const char* const kFornecedoresAtivos =
    "SELECT codigo_fornecedor \"Código\", razao_social \"Razão Social\", cgc \"CGC\", nome_fantasia \"Fantasia\" "
    "FROM TALVO_MAT.FORNECEDOR WHERE SITUACAO = 'A' ORDER BY razao_social";

namespace {

// The named columns of the first row a statement bound by one text parameter returns; Nulls for none.
std::vector<Variant> PrimeiraLinha(const char* SQL, const char* Parametro, const std::string& Texto,
                                   std::initializer_list<const char*> Colunas)
{
    // Sized before the query runs, one Null per requested column, because the callers index the
    // result directly without testing whether a row came back.
    std::vector<Variant> valores(Colunas.size(), Variant::Null());
    platform::db::WithQuery("Data_Base", [&](platform::db::Query& q) {
        q.SQL().Add(SQL);
        q.ParamByName(Parametro).SetAsString(Texto);
        q.Open();
        // This return leaves the lambda and not the function, so the Nulls prepared above are what
        // the caller gets.
        if (q.IsEmpty())
            return;
        // Values are stored in the order of Colunas and not of the SELECT, since the columns are
        // read by name.
        std::size_t i = 0;
        for (const char* coluna : Colunas)
            valores[i++] = q.FieldByName(coluna).AsVariant();
    });
    return valores;
}

}

// Finds a supplier by code among those with SITUACAO 'A'. An inactive supplier gives the same
// result as an unknown code: both members Null, which DBEdtExportadorExit then writes over the
// previous name and entity id.
Fornecedor FornecedorAtivo(const std::string& Codigo)
{
    const std::vector<Variant> v =
        PrimeiraLinha("SELECT codigo_fornecedor, Razao_Social, ID_ENTIDADE FROM TALVO_MAT.Fornecedor "
                      "WHERE (codigo_fornecedor = :codigo_fornecedor) AND SITUACAO = 'A'",
                      "codigo_fornecedor", Codigo, {"Razao_Social", "ID_ENTIDADE"});
    // The aggregate is filled by position, so the column list above must keep the member order:
    // Razao_Social, then ID_ENTIDADE.
    return {v[0], v[1]};
}

}

namespace {

// The position decides the stored value: the group is created with first value 1, so "Marítima" is
// stored as 1 and "Por reboque", the thirteenth, as 13. Inserting or reordering entries would
// change the meaning of rows already saved, and the surcharge rule expects "Marítima" at index 0.
const char* const kViasTransporte[] = {"Marítima", "Fluvial", "Lacustre", "Aérea", "Postar", "Ferroviária",
                                       "Rodoviária", "Conduto / Rede Transmissão", "Meios Próprios",
                                       "Entrada / Saída Ficta", "Courier", "Em mãos", "Por reboque"};

// Creates a radio group whose stored values are consecutive numbers in text form. Three items with
// PrimeiroValor 1 get "1", "2" and "3"; two items with PrimeiroValor 0 get "0" and "1".
DBRadioGroup* Opcoes(Component* Dono, const char* Nome, Control* Pai, const char* Legenda,
                     std::vector<std::string> Itens, int PrimeiroValor)
{
    auto* g = new DBRadioGroup(Dono, Nome, Pai);
    g->Caption = Legenda;
    for (std::size_t i = 0; i < Itens.size(); ++i)
        g->Values.push_back(std::to_string(PrimeiroValor + static_cast<int>(i)));
    // Moved after the loop, which still needs the size of Itens.
    g->Items = std::move(Itens);
    return g;
}

}

// Creates the controls first and wires the events last, because the handler tables copy the
// control pointers by value and would otherwise hold pointers not yet set.
void TF_Nota_Entrada_Detalhe_Item_Novo::CriaAbaImportacao()
{
    platform::db::DataSource* item = &Cabecalho_.DS_Item_Entrada;
    TS_Importacao = new TabSheet(this, "TS_Importacao", PageControl1);
    TS_Importacao->Caption = "Importação";
    PageControlImportacao = new PageControl(this, "PageControlImportacao", TS_Importacao);
    Posiciona(PageControlImportacao, 2, 2, 890, 190);
    auto aba = [&](const char* Nome, const char* Legenda) {
        auto* t = new TabSheet(this, Nome, PageControlImportacao);
        t->Caption = Legenda;
        return t;
    };
    TabSheet* declaracao = aba("TS_DeclaracaoImportacao", "Declaração de Importação");
    TabSheet* valores = aba("TS_ValoresImportacao", "Valores");
    TabSheet* intermediador = aba("TS_Intermediador", "Intermediador");
    TabSheet* adicao = aba("TS_Adicao", "Adição");
    PageControlImportacao->SetActivePage(declaracao);

    // TIPO_DI counts from 0, so the full declaration is stored as 0 and the simplified one as 1;
    // the two groups of the intermediary page count from 1.
    rgTipoDI = Opcoes(this, "rgTipoDI", declaracao, "",
                      {"Declaração de Importação", "Declaração Simplificada de Importação"}, 0);
    rgTipoDI->SetDataSource(item);
    rgTipoDI->SetDataField("TIPO_DI");
    Posiciona(rgTipoDI, 8, 4, 260, 60);
    Edita(declaracao, "DBEditNumeroDI", "NUMERO_DI", "Número DI", 280, 4, 120);
    Edita(declaracao, "DBEditAtoDrawback", "NUMERO_ACDRAW", "Ato Concessório Drawback", 410, 4, 140);
    Edita(declaracao, "DBEditDataRegistroDI", "DATA_REGISTRO_DI", "Data Registro DI", 560, 4, 90);
    DBEdit66 = Edita(declaracao, "DBEdit66", "UF_DESEMBARACO", "UF Desembaraço", 8, 70, 40);
    B_UF_Desembaracao = Pesquisa(declaracao, "B_UF_Desembaracao", 50, 70);
    Texto(declaracao, "DBTextUFDesembaraco", "UF_DESEMBARACO_DESCRICAO", 78, 90, 160);
    Edita(declaracao, "DBEditLocalDesembaraco", "LOCAL_DESEMBARACO", "Local Desembaraço", 250, 70, 200);
    Edita(declaracao, "DBEditDataDesembaraco", "DATA_DESEMBARACO", "Data Desembaraço", 460, 70, 90);
    DBEdtExportador = Edita(declaracao, "DBEdtExportador", "CODIGO_FORNECEDOR_EXPORTADOR", "Exportador", 8, 114, 80);
    B_exportador = Pesquisa(declaracao, "B_exportador", 90, 114);
    Texto(declaracao, "DBTextExportador", "RAZAO_FORNECEDOR_EXPORTADOR", 118, 134, 400);

    Edita(valores, "DBEditBaseImportacao", "BASE_CALCULO_IMPORTACAO", "Base Cálculo Imposto", 8, 4, 110);
    Edita(valores, "DBEditDespesasAduaneiras", "DESPESAS_ADUANEIRAS", "Despesas Aduaneiras", 128, 4, 110);
    Edita(valores, "DBEditImpostoImportacao", "VALOR_IMPOSTO_IMPORTACAO", "Valor Imposto Importação", 248, 4, 130);
    Edita(valores, "DBEditIOF", "IOF", "Valor IOF", 388, 4, 100);

    rgViaTransporteIntermediador =
        Opcoes(this, "rgViaTransporteIntermediador", intermediador, "Via Transporte Intermediador",
               std::vector<std::string>(std::begin(kViasTransporte), std::end(kViasTransporte)), 1);
    rgViaTransporteIntermediador->Columns = 2;
    rgViaTransporteIntermediador->SetDataSource(item);
    rgViaTransporteIntermediador->SetDataField("TPVIA_TRANSPORTE_INTERMEDIARIO");
    Posiciona(rgViaTransporteIntermediador, 8, 2, 380, 160);
    DBEdtValorAdicionalRenov = Edita(intermediador, "DBEdtValorAdicionalRenov", "IMPORT_VALOR_ADICIONAL_RENOV",
                                     "Valor Adicional Renovação M. Mercante", 396, 4, 120);
    // The caption is found by the text "Label_" plus the edit's name, so renaming the edit means
    // changing this string too. The pointer is kept because the caption is hidden and shown
    // together with the edit.
    lblValorAdicionalRenov = static_cast<Label*>(FindComponent("Label_DBEdtValorAdicionalRenov"));
    lblValorAdicionalRenov->Width = 220;
    // Stored values are 1 to 3 while ItemIndex runs from 0 to 2: "por encomenda" is stored as 3
    // but tested as index 2 by the visibility rule.
    rgTipoIntermediador = Opcoes(this, "rgTipoIntermediador", intermediador, "Tipo Intermediador",
                                 {"Importação por conta própria", "Importação por conta e ordem",
                                  "Importação por encomenda"},
                                 1);
    rgTipoIntermediador->SetDataSource(item);
    rgTipoIntermediador->SetDataField("IMPORT_TIPO_INTERMEDIADOR");
    Posiciona(rgTipoIntermediador, 396, 50, 230, 80);
    DBIntermediador = Edita(intermediador, "DBIntermediador", "IMPORT_ID_ENTIDADE_INTER", "Intermediador", 636, 50, 80);
    lblIntermediador = static_cast<Label*>(FindComponent("Label_DBIntermediador"));
    b_Intermediador = Pesquisa(intermediador, "b_Intermediador", 718, 50);
    DBTextIntermediador = Texto(intermediador, "DBTextIntermediador", "NOME_INTERMEDIADOR", 636, 92, 240);

    cxGrid2 = new CxGrid(this, "cxGrid2", adicao);
    Posiciona(cxGrid2, 4, 4, 600, 150);
    cxGrid2DBTableView1 = cxGrid2->CreateView<CxGridDBTableView>("cxGrid2DBTableView1");
    cxGrid2DBTableView1->SetDataSource(&DS_Adicao);
    // The grid is for display; changes go through the addition form opened by the buttons.
    cxGrid2DBTableView1->Editing = false;
    cxGrid2DBTableView1->CreateColumn("cxGrid2DBTableView1NUMERO_ADICAO", "NUMERO_ADICAO", "Número Adição", 100);
    cxGrid2DBTableView1->CreateColumn("cxGrid2DBTableView1CODIGO_FABRICANTE", "CODIGO_FABRICANTE", "Código Fabricante",
                                      120);
    cxGrid2DBTableView1->CreateColumn("cxGrid2DBTableView1DESCONTO", "DESCONTO", "Desconto", 100);
    SpeedButton12 = CriaBotaoBarra(*this, adicao, "SpeedButton12", "Adiciona", "Adiciona", 80);
    SpeedButton13 = CriaBotaoBarra(*this, adicao, "SpeedButton13", "Modifica", "Modifica", 80);
    SpeedButton14 = CriaBotaoBarra(*this, adicao, "SpeedButton14", "Exclui", "Exclui", 80);
    int topo = 4;
    for (SpeedButton* b : {SpeedButton12, SpeedButton13, SpeedButton14}) {
        Posiciona(b, 612, topo, 90, 26);
        topo += 30;
    }
    SpeedButton12->OnClick = [this](Component* s) { SpeedButton12Click(s); };
    SpeedButton13->OnClick = [this](Component* s) { SpeedButton13Click(s); };
    SpeedButton14->OnClick = [this](Component* s) { SpeedButton14Click(s); };
    cxGrid2DBTableView1->OnDblClick = [this](Component* s) { cxGrid2DBTableView1DblClick(s); };
    PopupAdicao = new PopupMenu(this, "PopupAdicao");
    const struct {
        const char* nome;
        const char* legenda;
        const char* atalho;
        SpeedButton* botao;
    } itens[] = {{"Adiciona4", "Adiciona", "Insert", SpeedButton12},
                 {"Modifica4", "Modifica", "Enter", SpeedButton13},
                 {"Exclui4", "Exclui", "Ctrl+Del", SpeedButton14}};
    // The menu entries act through the buttons, so disabling a button also stops its menu entry
    // and shortcut.
    for (const auto& i : itens) {
        // The pointer is copied out of the table because the table is local, while the lambda
        // capturing it lives on with the menu.
        SpeedButton* botao = i.botao;
        C_DetailGrid2::CriaItemMenu(*this, *PopupAdicao, i.nome, i.legenda, i.atalho)->OnClick = [botao](Component*) {
            if (botao->Enabled)
                botao->Click();
        };
    }
    cxGrid2->Popup = PopupAdicao;

    // The manufacturer is joined by ID_ENTIDADE, so CODIGO_FABRICANTE holds an entity id and
    // F.CODIGO_FORNECEDOR is the supplier's own code. The LEFT JOIN keeps additions whose
    // manufacturer finds no supplier row.
    Q_Adicao.SQL().AddStrings(
        {"SELECT IEA.*, F.RAZAO_SOCIAL RAZAO_SOCIAL_FABRICANTE, F.CODIGO_FORNECEDOR",
         "  FROM TALVO_MAT.ITEM_ENTRADA_ADICAO IEA",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.ID_ENTIDADE = IEA.CODIGO_FABRICANTE",
         " WHERE IEA.SEQUENCIAL_ITEM_ENTRADA = :sequencial_item_entrada"});
    // With cached updates, posted rows stay in memory until they are applied. The rows come from a
    // join, so the three statements below say how to write them back and name columns of
    // ITEM_ENTRADA_ADICAO alone.
    Q_Adicao.SetCachedUpdates(true);
    Q_Adicao.UpdateObject = &Upd_Adiciao;
    Upd_Adiciao.InsertSQL.Add("INSERT INTO TALVO_MAT.ITEM_ENTRADA_ADICAO (ID_ITEM_ENTRADA_ADICAO, SEQUENCIAL_ITEM_ENTRADA, "
                              "NUMERO_ADICAO, CODIGO_FABRICANTE, DESCONTO) VALUES (:ID_ITEM_ENTRADA_ADICAO, "
                              ":SEQUENCIAL_ITEM_ENTRADA, :NUMERO_ADICAO, :CODIGO_FABRICANTE, :DESCONTO)");
    // The row is located by the OLD_ value of the key, as it was when read, because the SET list
    // writes the key column as well.
    Upd_Adiciao.ModifySQL.Add("UPDATE TALVO_MAT.ITEM_ENTRADA_ADICAO SET ID_ITEM_ENTRADA_ADICAO = :ID_ITEM_ENTRADA_ADICAO, "
                              "SEQUENCIAL_ITEM_ENTRADA = :SEQUENCIAL_ITEM_ENTRADA, NUMERO_ADICAO = :NUMERO_ADICAO, "
                              "CODIGO_FABRICANTE = :CODIGO_FABRICANTE, DESCONTO = :DESCONTO "
                              "WHERE ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO");
    Upd_Adiciao.DeleteSQL.Add(
        "DELETE FROM TALVO_MAT.ITEM_ENTRADA_ADICAO WHERE ID_ITEM_ENTRADA_ADICAO = :OLD_ID_ITEM_ENTRADA_ADICAO");
    Q_Adicao.AfterOpen = [this](Dataset& d) { Q_AdicaoAfterOpen(d); };
    Q_Adicao.AfterInsert = [this](Dataset& d) { Q_AdicaoAfterInsert(d); };
    Q_Adicao.BeforePost = [this](Dataset& d) { Q_AdicaoBeforePost(d); };

    using Item = TF_Nota_Entrada_Detalhe_Item_Novo;
    // A table of member function pointers gives the three lookup fields the same wiring: leaving
    // the edit, clicking the button and pressing a key.
    const struct {
        DBEdit* edita;
        SpeedButton* busca;
        void (Item::*saida)(Component*);
        void (Item::*clique)(Component*);
        void (Item::*tecla)(Component*, int&, ShiftState);
    } buscas[] = {
        {DBEdit66, B_UF_Desembaracao, &Item::DBEdit66Exit, &Item::B_UF_DesembaracaoClick, &Item::DBEdit66KeyDown},
        {DBEdtExportador, B_exportador, &Item::DBEdtExportadorExit, &Item::B_exportadorClick,
         &Item::DBEdtExportadorKeyDown},
        {DBIntermediador, b_Intermediador, &Item::DBIntermediadorExit, &Item::b_IntermediadorClick,
         &Item::DBIntermediadorKeyDown},
    };
    for (const auto& b : buscas) {
        // The member pointer is copied into the lambda, since the table it comes from is gone once
        // this method returns.
        b.edita->OnExit = [this, saida = b.saida](Component* s) { (this->*saida)(s); };
        b.busca->OnClick = [this, clique = b.clique](Component* s) { (this->*clique)(s); };
        b.edita->OnKeyDown = [this, tecla = b.tecla](Component* s, int& Key, ShiftState Shift) {
            (this->*tecla)(s, Key, Shift);
        };
    }
    rgTipoIntermediador->OnClick = [this](Component* s) { rgTipoIntermediadorClick(s); };
    rgViaTransporteIntermediador->OnClick = [this](Component* s) { rgViaTransporteIntermediadorClick(s); };
}

// Brings the tab in line with the current item. It applies the same visibility rules as the two
// radio group handlers but clears no field, so opening an item does not alter its data.
void TF_Nota_Entrada_Detalhe_Item_Novo::AbreImportacao()
{
    TS_Importacao->TabVisible = Q_Categoria.FieldByName("IMPORTACAO").AsInteger() == 1;
    // Closed before the parameter changes, so that opening it again runs the query with the key of
    // the current item.
    Q_Adicao.Close();
    Q_Adicao.ParamByName("sequencial_item_entrada").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    Q_Adicao.Open();
    MostraValorAdicionalRenov(rgViaTransporteIntermediador->ItemIndex() == 0);
    const int tipo = rgTipoIntermediador->ItemIndex();
    MostraIntermediador(tipo == 1 || tipo == 2);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::MostraValorAdicionalRenov(bool Mostra)
{
    lblValorAdicionalRenov->Visible = Mostra;
    DBEdtValorAdicionalRenov->Visible = Mostra;
}

// Hides the caption, edit, search button and name as one unit, so no search button is left beside
// a hidden edit.
void TF_Nota_Entrada_Detalhe_Item_Novo::MostraIntermediador(bool Mostra)
{
    for (Control* c : std::initializer_list<Control*>{lblIntermediador, DBIntermediador, b_Intermediador,
                                                      DBTextIntermediador})
        c->Visible = Mostra;
}

// The surcharge applies to sea transport alone. Choosing "Aérea" gives index 3, so the surcharge
// becomes 0 and its edit disappears; outside edit mode the visibility changes but the field is not
// written.
void TF_Nota_Entrada_Detalhe_Item_Novo::rgViaTransporteIntermediadorClick(Component*)
{
    const bool maritima = rgViaTransporteIntermediador->ItemIndex() == 0;
    if (!maritima && EmEdicao())
        Campo("IMPORT_VALOR_ADICIONAL_RENOV").SetAsFloat(0);
    MostraValorAdicionalRenov(maritima);
}

// Index 0 (own account), or -1 for no choice, clears the intermediary's id and name so that no
// hidden value is saved with the item; indexes 1 and 2 keep them and show the controls.
void TF_Nota_Entrada_Detalhe_Item_Novo::rgTipoIntermediadorClick(Component*)
{
    const int tipo = rgTipoIntermediador->ItemIndex();
    const bool mostra = tipo == 1 || tipo == 2;
    if (!mostra && EmEdicao()) {
        Campo("NOME_INTERMEDIADOR").Clear();
        Campo("IMPORT_ID_ENTIDADE_INTER").Clear();
    }
    MostraIntermediador(mostra);
}

// An addition needs the item's key: a new item is stored first.
void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton12Click(Component*)
{
    // Grava stores the item so that its key exists for the addition's foreign key; Edit then puts
    // the item back into edit mode so that work on it can continue.
    if (EmEdicao()) {
        Grava();
        MainTable->Edit();
    }
    // Tested after the save, so the button state that counts is the one the save leaves behind.
    if (SpeedButton12->Enabled)
        F_NotaEntradaDetalheItemAdicao_Novo->NovoRegistro(Q_Adicao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::cxGrid2DBTableView1DblClick(Component* Sender) { SpeedButton13Click(Sender); }

void TF_Nota_Entrada_Detalhe_Item_Novo::Q_AdicaoAfterOpen(Dataset& DataSet)
{
    // Changes the display alone: 1234.5 appears with two decimals and a thousands separator, while
    // the stored value stays as it is.
    DataSet.FieldByName("DESCONTO").DisplayFormat = "###,###,##0.00";
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton13Click(Component*)
{
    // The double click on the grid gets here without passing through the button, so its Enabled
    // state has to be tested in the handler. An empty grid has no row to open.
    if (SpeedButton13->Enabled && !Q_Adicao.IsEmpty())
        F_NotaEntradaDetalheItemAdicao_Novo->AlteraRegistro(Q_Adicao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::SpeedButton14Click(Component*)
{
    if (!SpeedButton14->Enabled || Q_Adicao.IsEmpty())
        return;
    // The call needs a variable for the answer; it is not used afterwards.
    int resposta = 0;
    F_NotaEntradaDetalheItemAdicao_Novo->ExcluiRegistro(Q_Adicao, true, resposta);
}

// Fills in the keys of a new addition. The number is taken from the sequence on insert and not on
// saving, so an abandoned insert leaves a gap in the numbering.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_AdicaoAfterInsert(Dataset& DataSet)
{
    DataSet.FieldByName("ID_ITEM_ENTRADA_ADICAO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_MAT.SQ_ITEM_ENTRADA_ADICAO"));
    // The link is copied from the item record, which is why SpeedButton12Click saves the item
    // before inserting.
    DataSet.FieldByName("SEQUENCIAL_ITEM_ENTRADA").SetValue(Campo("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
}

// Refuses an addition without a number or a manufacturer. The fields are tested in that order and
// the first empty one ends the post, so with both empty the user sees the message about the
// number.
void TF_Nota_Entrada_Detalhe_Item_Novo::Q_AdicaoBeforePost(Dataset& DataSet)
{
    for (auto [campo, mensagem] : {std::pair{"NUMERO_ADICAO", kNumeroAdicaoNaoInformado},
                                   std::pair{"CODIGO_FABRICANTE", kFabricanteInvalido}})
        if (DataSet.FieldByName(campo).AsString().empty()) {
            MessageDlg(mensagem, MsgDlgType::Warning, mbOK);
            // The focus goes back to the addition form just when it is on screen; Abort then
            // cancels the post and leaves the row in editing.
            if (F_NotaEntradaDetalheItemAdicao_Novo->Visible)
                F_NotaEntradaDetalheItemAdicao_Novo->SetFocus();
            platform::db::Abort();
        }
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_exportadorClick(Component*)
{
    if (!EmEdicao())
        return;
    const Variant codigo = F_PesquisaGlobal2->Open(kFornecedoresAtivos, 1, 2, 1, pgWordSearch);
    // Null means that nothing was chosen, and the exporter already on the item stays.
    if (codigo.IsNull())
        return;
    Campo("CODIGO_FORNECEDOR_EXPORTADOR").SetValue(codigo);
    // Calling the exit handler directly keeps the lookup of name and entity id in one place for
    // typed and searched codes.
    DBEdtExportadorExit(DBEdtExportador);
}

// Resolves the code on leaving the edit. A code without an active supplier stays in its field, but
// the name and the entity id are set to Null.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdtExportadorExit(Component*)
{
    if (!EmEdicao())
        return;
    const Fornecedor fornecedor = FornecedorAtivo(Campo("CODIGO_FORNECEDOR_EXPORTADOR").AsString());
    Campo("RAZAO_FORNECEDOR_EXPORTADOR").SetValue(fornecedor.Razao_Social);
    Campo("ID_ENTIDADE_EXPORTADOR").SetValue(fornecedor.ID_ENTIDADE);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::B_UF_DesembaracaoClick(Component*)
{
    if (!EmEdicao())
        return;
    // The pseudo-state 'EX' is left out here and in the lookup of DBEdit66Exit; the two filters
    // must agree, or a state offered by the search would get no description.
    const Variant uf = F_PesquisaGlobal2->Open(
        "SELECT UF \"UF\", NOME \"Descrição\" FROM TALVO_MAT.ESTADO WHERE UF <> 'EX' ORDER BY UF", 1, 2, 1, pgWordSearch);
    if (uf.IsNull())
        return;
    Campo("UF_DESEMBARACO").SetValue(uf);
    DBEdit66Exit(DBEdit66);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit66KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, B_UF_Desembaracao);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdtExportadorKeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, B_exportador);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBIntermediadorKeyDown(Component*, int& Key, ShiftState)
{
    PesquisaComF3(Key, b_Intermediador);
}

void TF_Nota_Entrada_Detalhe_Item_Novo::DBEdit66Exit(Component*)
{
    if (!EmEdicao())
        return;
    // An emptied state skips the lookup and blanks the description.
    const Variant uf = Campo("UF_DESEMBARACO").AsVariant();
    Campo("UF_DESEMBARACO_DESCRICAO")
        .SetValue(uf.IsNull() ? Variant() : U_TALVO::RetornaCampo("TALVO_MAT.ESTADO", "NOME", "UF", "UF <> 'EX'", uf));
}

void TF_Nota_Entrada_Detalhe_Item_Novo::b_IntermediadorClick(Component*)
{
    if (!EmEdicao())
        return;
    const Variant entidade = F_PesquisaGlobal2->Open(
        "select e.id_entidade, e.nome from TALVO_VEN.entidade e order by e.nome", 1, 2, 1, pgWordSearch);
    if (entidade.IsNull())
        return;
    Campo("IMPORT_ID_ENTIDADE_INTER").SetValue(entidade);
    DBIntermediadorExit(DBIntermediador);
}

// Unlike the exporter's exit, this one also rewrites the id with the one found. A typed id that
// matches no entity therefore comes back as Null and is removed along with the name.
void TF_Nota_Entrada_Detalhe_Item_Novo::DBIntermediadorExit(Component*)
{
    if (!EmEdicao())
        return;
    // The list asks for the name first, so entidade[0] is the name and entidade[1] the id,
    // although the SELECT has them the other way round.
    const std::vector<Variant> entidade =
        PrimeiraLinha("select e.id_entidade, e.nome from TALVO_VEN.entidade e WHERE e.id_entidade = :id_entidade",
                      "id_entidade", Campo("IMPORT_ID_ENTIDADE_INTER").AsString(), {"nome", "id_entidade"});
    Campo("NOME_INTERMEDIADOR").SetValue(entidade[0]);
    Campo("IMPORT_ID_ENTIDADE_INTER").SetValue(entidade[1]);
}
