/*
 * Lists a supplier's trip expenses that have no cost allocation yet and turns the marked ones into
 * allocation rows of one invoice item. The rows sit in a query with cached updates, so marks,
 * edited values and links stay in memory until the save. A search turns the chosen column,
 * operator and text into a condition, runs it through the global filter and reopens the query,
 * which drops the marks. Each post refreshes the total of the marked rows. Saving inserts one
 * allocation per marked expense, links the expense to it and closes the form, whether it succeeds
 * or fails.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Despesa_Novo.h"

#include "core/C_FiltroGlobal.h"
#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/MoneySum.h"
#include "platform/db/SameText.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Despesa_Novo;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;
using U_Nota_Entrada_Detalhe_Item_Novo::Posiciona;

namespace {

// One row serves both the grid and the search: campo is the result column's name, titulo its
// caption, and banda the index of the band it sits in.
struct ColunaDespesa {
    const char* campo;
    const char* titulo;
    int banda;
};
// The order matters: FormShow fills ComboCampo from this table and btnLocalizarClick uses the
// combo's index to get back to the row. Each banda must be the position of a band added in the
// constructor, here 0 to 4.
constexpr ColunaDespesa kColunas[] = {
    {"SELECIONADO", "Selecionado", 0},          {"ID_CTE_VIAGEM", "Viagem", 0},
    {"ID_BEM", "Cód. Veiculo", 1},              {"DESCRICAO_BEM", "Descrição Veiculo", 1},
    {"CONTA_CONTABIL", "Conta", 2},             {"DESCRICAO_CONTA", "Descrição Conta", 2},
    {"CODIGO_OBJETO_CUSTO", "Cód. Obj. Custo", 3}, {"DESCRICAO_OBJ_CUSTO", "Descrição Objeto Custo", 3},
    {"DESPESA_VALOR", "Valor Despesa", 4},
};

// Fills the operator combo and is also the list Predicado accepts. The first three words have
// their own branches there; an entry added without a branch would go into the SQL text as it
// stands.
const char* const kOperadores[] = {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"};

Button* Botao(Form& Dono, const char* Nome, const char* Legenda, int Esquerda, int Topo)
{
    auto* b = new Button(&Dono, Nome, &Dono);
    b->Caption = Legenda;
    Posiciona(b, Esquerda, Topo, 120, 25);
    return b;
}

}

namespace U_Nota_Entrada_Detalhe_Item_Despesa_Novo {

// Builds the condition and the value to bind to PESQUISA. For column C, "Contendo" and "ABC" give
// "UPPER(C) LIKE :PESQUISA" with "%ABC%", while "Iniciado" binds "ABC%". Only the column is put in
// upper case here, so Valor must already be. Coluna becomes part of the SQL text and has to come
// from the code, not from typed input.
Comparacao Predicado(const std::string& Coluna, const std::string& Operador, const std::string& Valor)
{
    const std::string alvo = "UPPER(" + Coluna + ")";
    if (Operador == "Contendo")
        return {alvo + " LIKE :PESQUISA", "%" + Valor + "%"};
    if (Operador == "Iniciado")
        return {alvo + " LIKE :PESQUISA", Valor + "%"};
    if (Operador == "Finalizado")
        return {alvo + " LIKE :PESQUISA", "%" + Valor};
    // The operator is joined to the SQL only after it matches a list entry; anything else ends in
    // the exception.
    for (const char* o : kOperadores)
        if (Operador == o)
            return {alvo + " " + Operador + " :PESQUISA", Valor};
    throw std::invalid_argument("Operador desconhecido: " + Operador);
}

}

TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::TF_Nota_Entrada_Detalhe_Item_Despesa_Novo(Component* AOwner, Item ItemNota)
    : TF_EntryGrid2(AOwner, "F_Nota_Entrada_Detalhe_Item_Despesa_Novo"), Item_(std::move(ItemNota))
{
    Caption = "Distribuição Financiera de Despesa";
    Width = 900;
    Height = 520;
    // The inherited buttons are hidden rather than deleted, so base class code that uses these
    // pointers still finds them.
    for (Control* c : std::initializer_list<Control*>{B_Novo, B_Altera, B_Exclui, B_Filtro, B_Print})
        c->Visible = false;
    btnGravar = CriaBotaoBarra(*this, ToolBar1, "btnGravar", "&Grava", "Grava as despesas selecionadas");
    btnLocalizar = CriaBotaoBarra(*this, ToolBar1, "btnLocalizar", "&Localizar", "Localizar");

    auto rotulo = [this](const char* Nome, const char* Legenda, int Esquerda) {
        auto* l = new Label(this, Nome, this);
        l->Caption = Legenda;
        Posiciona(l, Esquerda, 44, 80, 14);
    };
    rotulo("lblCampo", "&Campo", 8);
    ComboCampo = new ComboBox(this, "ComboCampo", this);
    Posiciona(ComboCampo, 8, 60, 180, 21);
    ComboCampo->Style = ComboStyle::DropDownList;
    rotulo("lblOperador", "&Operador", 196);
    ComboBox2 = new ComboBox(this, "ComboBox2", this);
    Posiciona(ComboBox2, 196, 60, 110, 21);
    ComboBox2->Style = ComboStyle::DropDownList;
    ComboBox2->Items.assign(std::begin(kOperadores), std::end(kOperadores));
    rotulo("lblConteudo", "Co&nteúdo", 314);
    edPesquisa = new Edit(this, "edPesquisa", this);
    Posiciona(edPesquisa, 314, 60, 240, 21);

    grdClientes = new CxGrid(this, "grdClientes", this);
    Posiciona(grdClientes, 8, 90, 880, 340);
    auto* v = grdClientesDBBandedTableView1 =
        grdClientes->CreateView<CxGridDBBandedTableView>("grdClientesDBBandedTableView1");
    // The bands are numbered in the order they are added; moving one means changing banda in
    // kColunas.
    for (const char* banda : {"", "Veículo", "Conta contábil", "Objeto de Custo", ""})
        v->AddBand(banda);
    v->SetDataSource(&ds_ViagemDespesa);
    v->ImmediatePost = true;
    v->ShowFooter = true;
    for (const auto& [campo, titulo, banda] : kColunas) {
        auto* c = v->CreateColumn(std::string("grdClientesDBBandedTableView1") + campo, campo, titulo, 90);
        c->BandIndex = banda;
        // Wrapping campo in a std::string compares the text; comparing the bare pointers would
        // compare addresses.
        c->Editing = std::string(campo) == "SELECIONADO" || std::string(campo) == "DESPESA_VALOR";
    }
    auto& selecionado = v->GetColumnByFieldName("SELECIONADO")->Properties;
    selecionado.Kind = EditKind::CheckBox;
    // These texts match the 0 and 1 that the query, Marca and the save use for SELECIONADO.
    selecionado.ValueChecked = "1";
    selecionado.ValueUnchecked = "0";
    // The footer sums the value column without looking at the marks; the total of the marked rows
    // alone is lblTotal.
    v->FooterSummaryItems.emplace_back(v->GetColumnByFieldName("DESPESA_VALOR"), SummaryKind::Sum, " ,0.00;- ,0.00");

    auto* total = new Label(this, "lblTotalSelecionado", this);
    total->Caption = "Total Selecionado:";
    Posiciona(total, 8, 444, 110, 14);
    lblTotal = new Label(this, "lblTotal", this);
    Posiciona(lblTotal, 120, 444, 120, 14);
    btnMarcarTodosImportar = Botao(*this, "btnMarcarTodosImportar", "Selecionar Todos", 500, 438);
    btnDesmarcarTodosImportar = Botao(*this, "btnDesmarcarTodosImportar", "Desmarcar Todos", 626, 438);
    btnInverterTodosImportar = Botao(*this, "btnInverterTodosImportar", "Inverter Seleção", 752, 438);

    // SELECIONADO is a constant 0 with no table column behind it, so every open starts unmarked.
    // The company test on CC in the WHERE also drops expenses with no matching account, despite
    // the LEFT JOIN. Both parameters need values before the query is opened.
    Q_ViagemDespesa.SQL().AddStrings(
        {"SELECT D.ID_CTE_VIAGEM, D.ID_CTE_VIAGEM_DESPESA, D.ID_OBJETO_CUSTO_ITEM_ENTRADA, D.QUANTIDADE,",
         "       D.DESPESA_VALOR, D.ID_BEM, B.DESCRICAO DESCRICAO_BEM, D.CODIGO_CONTA_CONTABIL,",
         "       CC.CONTA CONTA_CONTABIL, CC.DESCRICAO DESCRICAO_CONTA, D.CODIGO_OBJETO_CUSTO,",
         "       O.DESCRICAO DESCRICAO_OBJ_CUSTO, 0 SELECIONADO",
         "  FROM TALVO_FIS.CTE_VIAGEM_DESPESA D",
         "  LEFT JOIN TALVO_FIS.BEM B ON B.ID_BEM = D.ID_BEM",
         "  LEFT JOIN TALVO_FIS.CONTA_CONTABIL CC ON CC.CODIGO_CONTA_CONTABIL = D.CODIGO_CONTA_CONTABIL",
         "  LEFT JOIN TALVO_GER.OBJETO_CUSTO O ON O.CODIGO_OBJETO_CUSTO = D.CODIGO_OBJETO_CUSTO",
         " WHERE D.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND CC.CODIGO_EMPRESA = :CODIGO_EMPRESA",
         "   AND D.ID_OBJETO_CUSTO_ITEM_ENTRADA IS NULL",
         " ORDER BY D.ID_CTE_VIAGEM, D.ID_CTE_VIAGEM_DESPESA"});
    // With cached updates a Post stays in memory, so marking a row or changing its value sends
    // nothing to the database before ApplyUpdates.
    Q_ViagemDespesa.SetCachedUpdates(true);
    // Only the link is written back to the expense. A changed DESPESA_VALOR goes to VALOR of the
    // new allocation row and leaves the expense's own value as it was.
    Upd_ViagemDespesa.ModifySQL.Add("UPDATE TALVO_FIS.CTE_VIAGEM_DESPESA SET ID_OBJETO_CUSTO_ITEM_ENTRADA = "
                                    ":ID_OBJETO_CUSTO_ITEM_ENTRADA WHERE ID_CTE_VIAGEM_DESPESA = :OLD_ID_CTE_VIAGEM_DESPESA");
    Q_ViagemDespesa.UpdateObject = &Upd_ViagemDespesa;
    Q_ViagemDespesa.AfterOpen = [this](Dataset& d) { Q_ViagemDespesaAfterOpen(d); };
    // Runs on every Post, including those made in the loops of Marca and btnGravarClick.
    Q_ViagemDespesa.AfterPost = [this](Dataset&) { ds_ViagemDespesaUpdateData(); };
    // Searches work through MainTableFiltro while marking and saving use Q_ViagemDespesa directly,
    // so both pointers must keep naming this query.
    MainTable = &Q_ViagemDespesa;
    MainTableFiltro = &Q_ViagemDespesa;

    btnGravar->OnClick = [this](Component* s) { btnGravarClick(s); };
    btnLocalizar->OnClick = [this](Component* s) { btnLocalizarClick(s); };
    edPesquisa->OnExit = [this](Component* s) { edPesquisaExit(s); };
    btnMarcarTodosImportar->OnClick = [this](Component* s) { btnMarcarTodosImportarClick(s); };
    btnDesmarcarTodosImportar->OnClick = [this](Component* s) { btnDesmarcarTodosImportarClick(s); };
    btnInverterTodosImportar->OnClick = [this](Component* s) { btnInverterTodosImportarClick(s); };
}

// Frees the controls while this class's own members still exist; by the time a base destructor
// runs they are gone.
TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::~TF_Nota_Entrada_Detalhe_Item_Despesa_Novo() { DestroyComponents(); }

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::FormShow(Component* Sender)
{
    TF_EntryGrid2::FormShow(Sender);
    // Cleared first, so showing the form again does not list the columns twice.
    ComboCampo->Items.clear();
    for (const auto& c : kColunas)
        ComboCampo->Items.push_back(c.titulo);
    // Index 2 of kColunas is ID_BEM, and operator 0 is "Contendo".
    ComboCampo->SetItemIndex(2);
    ComboBox2->SetItemIndex(0);
    lblTotal->Caption = platform::text::FormatFloat(",0000000000.00", 0);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::edPesquisaExit(Component* Sender)
{
    // Leaving the edit empty does not lift an earlier search; that takes the Localizar button,
    // which goes on with an empty text.
    if (!platform::text::Trim(edPesquisa->Text()).empty())
        btnLocalizarClick(Sender);
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Q_ViagemDespesaAfterOpen(Dataset& DataSet)
{
    // Set after each open because a search closes and reopens the query.
    DataSet.FieldByName("DESPESA_VALOR").DisplayFormat = "0.00";
}

// The chosen column compared with the typed value as text; a numeric column's value must be a number.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnLocalizarClick(Component*)
{
    // A negative index means no column is chosen, and it would read outside kColunas.
    const int indice = ComboCampo->ItemIndex();
    if (indice < 0)
        return;
    WaitCursor espera;
    const std::string campo = kColunas[indice].campo;
    std::string valor = platform::text::Trim(edPesquisa->Text());
    // An empty text asks for no condition, which brings back the rows without the search.
    if (valor.empty()) {
        AplicaFiltro("", Variant());
        return;
    }
    if (Q_ViagemDespesa.FieldByName(campo).DataType() == platform::db::DataType::String) {
        valor = platform::text::UpperCase(valor);
    } else {
        double numero = 0;
        if (!platform::text::TryStrToFloat(valor, numero)) {
            MessageDlg(kValorInvalido, MsgDlgType::Error, mbOK);
            platform::db::Abort();
        }
        // The column is compared as text, so the number is written out afresh: a typed "007"
        // becomes 7 and then "7".
        valor = platform::text::FloatToStr(numero);
    }
    // X has to be the name under which the filter exposes the statement. The columns are result
    // names such as DESCRICAO_BEM, which exist only outside the SELECT that defines them.
    const Comparacao c = Predicado("TO_CHAR(X." + campo + ")", ComboBox2->Text(), platform::text::UpperCase(valor));
    AplicaFiltro(c.condicao, Variant(c.valor));
}

// The typed value goes to the filter as the main table's parameter PESQUISA, kept by the filter with the others.
// The statement of a new value is the one of the last search: the bound value is compared as well.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::AplicaFiltro(const std::string& Condicao, const Variant& Valor)
{
    // Taken before the filter runs, so the test below compares with the statement now in use.
    const std::string anterior = MainTableFiltro->SQL().Text();
    const Variant pesquisa = Condicao.empty() ? Variant() : Valor;
    if (!Condicao.empty()) {
        // An existing PESQUISA is reused, so repeated searches do not add a second one. It must be
        // set before Filtro is called, for the filter to pass it on in ParametersValues.
        platform::db::Param* p = MainTableFiltro->Params().FindParam("PESQUISA");
        (p ? *p : MainTableFiltro->Params().CreateParam(platform::db::DataType::String, "PESQUISA")).SetValue(Valor);
    }
    Owned<TF_FiltroGlobal> filtro(Create<TF_FiltroGlobal>(this));
    // The filter starts from the initial statement plus the last criteria and order, not from the
    // current text, so an earlier search's condition is not carried along in the SQL.
    filtro->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    filtro->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    filtro->CONDICAO_EXTRA = Condicao;
    filtro->ListFieldOrderSelect->Items = C_EntryGrid2::LeCommaText(ULTIMO_ORDER_BY_Filtro);
    const std::string novo = filtro->Filtro(*MainTableFiltro, true);
    // This and the next three values are copied out because filtro.reset() destroys the form that
    // holds them.
    const std::vector<ParametroFiltro> parametros = filtro->ParametersValues;
    const std::string criterio = filtro->MemoWhere->Text();
    const std::string ordem = C_FiltroGlobal::CommaText(filtro->ListFieldOrderSelect->Items);
    const std::string extra = filtro->CONDICAO_EXTRA;
    filtro.reset();
    // Repeating the same search stops here, so the loaded rows and their marks survive.
    if (platform::db::SameText(platform::text::Trim(novo), platform::text::Trim(anterior)) &&
        platform::text::VarToStr(pesquisa) == platform::text::VarToStr(UltimaPesquisa_))
        return;
    // Remembered only for a search that goes ahead; the next call hands the criteria and order
    // back to the filter.
    ULTIMO_CRITERIO_Filtro = criterio;
    ULTIMO_ORDER_BY_Filtro = ordem;
    ULTIMA_CONDICAO_EXTRA = extra;
    UltimaPesquisa_ = pesquisa;
    WaitCursor espera;
    MainTableFiltro->Close();
    // The new text comes before the values, since each parameter is looked up by name in the
    // statement's list as it then is; a name not found there is skipped.
    MainTableFiltro->SQL().SetText(novo);
    // PESQUISA is kept from an earlier search when the new statement has no condition.
    for (const ParametroFiltro& p : parametros)
        if (platform::db::Param* parametro = MainTableFiltro->Params().FindParam(p.Nome)) {
            parametro->SetDataType(p.Tipo);
            parametro->SetValue(p.Valor);
        }
    MainTableFiltro->Open();
    // The reopened rows carry no marks.
    ds_ViagemDespesaUpdateData();
}

// Applies Regra to the mark of each loaded row. It takes a plain function pointer, so a lambda
// passed here cannot capture anything.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::Marca(int (*Regra)(int Atual))
{
    auto& q = Q_ViagemDespesa;
    q.DisableControls();
    for (q.First(); !q.Eof(); q.Next()) {
        const int atual = q.FieldByName("SELECIONADO").AsInteger();
        const int nova = Regra(atual);
        // A row that already has the right mark is left alone: each Post would recalculate the
        // total for nothing.
        if (nova == atual)
            continue;
        q.Edit();
        q.FieldByName("SELECIONADO").SetAsInteger(nova);
        q.Post();
    }
    q.EnableControls();
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnMarcarTodosImportarClick(Component*)
{
    Marca([](int) { return 1; });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnDesmarcarTodosImportarClick(Component*)
{
    Marca([](int) { return 0; });
}

void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnInverterTodosImportarClick(Component*)
{
    // Anything other than 0 counts as marked and becomes 0.
    Marca([](int Atual) { return Atual == 0 ? 1 : 0; });
}

// The selected expenses' total in cents, the current row kept and the grid not repainted meanwhile.
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::ds_ViagemDespesaUpdateData()
{
    // Uses the same test as the save, SELECIONADO equal to 1, so the label covers the rows that
    // would be written: with 10.10 and 20.20 marked and 5.00 not, it shows 30.30.
    const double total = platform::db::SumCents(Q_ViagemDespesa, "DESPESA_VALOR", [](Dataset& Linha) {
        return Linha.FieldByName("SELECIONADO").AsInteger() == 1;
    });
    lblTotal->Caption = platform::text::FormatFloat(",00000000.00", total);
}

// The rows and the expenses' links are written in one transaction: an error takes back the rows inserted
// before it, so no row is left whose expense is still offered (it would be distributed twice).
void TF_Nota_Entrada_Detalhe_Item_Despesa_Novo::btnGravarClick(Component*)
{
    auto& q = Q_ViagemDespesa;
    // A row still being edited is posted first, so that its last mark or value takes part in the
    // save.
    if (q.State() == DatasetState::Edit)
        q.Post();
    q.DisableControls();
    try {
        // Declared inside the try, so on an exception the transaction object is destroyed before
        // the catch body drops the cached edits.
        platform::db::Transaction transacao(q.GetDatabase());
        Query insere(nullptr, "", "Data_Base");
        insere.SQL().AddStrings(
            {"INSERT INTO TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA (ID_OBJETO_CUSTO_ITEM_ENTRADA, SEQUENCIAL_NOTA_ENTRADA,",
             "       CODIGO_OBJETO_CUSTO, CODIGO_EMPENHO, VALOR, ID_BEM, CODIGO_MATERIAL, CODIGO_ALMOXARIFADO,",
             "       QUANTIDADE_COMBUSTIVEL)",
             "VALUES (:ID_OBJETO_CUSTO_ITEM_ENTRADA, :SEQUENCIAL_NOTA_ENTRADA, :CODIGO_OBJETO_CUSTO, :CODIGO_EMPENHO,",
             "       :VALOR, :ID_BEM, :CODIGO_MATERIAL, :CODIGO_ALMOXARIFADO, :QUANTIDADE_COMBUSTIVEL)"});
        for (q.First(); !q.Eof(); q.Next()) {
            if (q.FieldByName("SELECIONADO").AsInteger() != 1)
                continue;
            // The key is drawn before the insert because it is used twice: as the new row's key
            // and as the link stored in the expense.
            const Variant chave(U_TALVO::ProximaSequencia("talvo_mat.Sq_Objeto_Custo_Item_Entrada"));
            // One insert query serves all rows and keeps its parameter values between runs, so
            // each parameter of the statement needs an entry here; one left out would carry over
            // the previous row's value.
            const std::pair<const char*, Variant> valores[] = {
                {"ID_OBJETO_CUSTO_ITEM_ENTRADA", chave},
                {"SEQUENCIAL_NOTA_ENTRADA", Item_.sequencial_nota_entrada},
                {"CODIGO_MATERIAL", Item_.codigo_material},
                {"CODIGO_ALMOXARIFADO", Item_.codigo_almoxarifado},
                {"CODIGO_OBJETO_CUSTO", q.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()},
                {"CODIGO_EMPENHO", U_TALVO::RetornaCampo("TALVO_GER.EMPENHO", "CODIGO_EMPENHO", "CODIGO_CONTA_CONTABIL", "",
                                                         q.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant())},
                {"VALOR", q.FieldByName("DESPESA_VALOR").AsVariant()},
                {"ID_BEM", q.FieldByName("ID_BEM").AsVariant()},
                {"QUANTIDADE_COMBUSTIVEL", q.FieldByName("QUANTIDADE").AsVariant()},
            };
            for (const auto& [nome, valor] : valores)
                insere.ParamByName(nome).SetValue(valor);
            insere.ExecSQL();
            q.Edit();
            // The row stays in the loaded set although its link is no longer null, since the WHERE
            // is applied only on opening; the loop can go on with Next.
            q.FieldByName("ID_OBJETO_CUSTO_ITEM_ENTRADA").SetValue(chave);
            q.Post();
        }
        // Sends the cached links to the database ahead of Commit, so they share the transaction
        // with the inserted rows.
        q.ApplyUpdates();
        transacao.Commit();
    } catch (...) {
        // Drops the cached links together with the marks, so no expense in memory points to an
        // allocation row that was not kept. The error then travels on to the caller.
        q.CancelUpdates();
        q.EnableControls();
        Close();
        throw;
    }
    // The cache is emptied only once the database has committed; until then CancelUpdates must
    // still be able to undo it.
    q.CommitUpdates();
    q.EnableControls();
    Close();
}
