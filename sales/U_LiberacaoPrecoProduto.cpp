/*
 * Runs a price release sheet: company, client, agent, price table, condition and dates select the
 * releases shown in a product grid, and posting a row with a released price writes it to the
 * database at once. Leaving the client edit fills agent and table, and their exit handlers turn
 * the typed codes into the key members. A key of 0 means not chosen, and the grid stays locked
 * until client, agent and table are known. Opening the product query binds the keys, so new keys
 * show after a reopen. A modal second form keeps the default products, which the sheet lists even
 * without a release.
 */
#include "sales/U_LiberacaoPrecoProduto.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoControles.h"
#include "sales/U_LiberacaoPreco.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;
using U_LiberacaoPreco::CodigoSQL;

TF_LiberacaoPrecoProduto* F_LiberacaoPrecoProduto = nullptr;
// Set by b_produtosClick while the modal form is up and put back to null afterwards.
TF_LiberacaoPrecoProdutoPadrao* F_LiberacaoPrecoProdutoPadrao = nullptr;

namespace {

// Shared by the exit of the condition edit and by the check before a row is posted, so both
// refusals read the same.
constexpr const char* kCondicaoNaoCadastrada =
    "Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !";
constexpr const char* kNotaVendaLiberada = "* Forçar Venda Liberada: A Venda para o produto ficará liberada "
                                           "independentemente de estar bloqueada na tabela de preço ";

void Posiciona(Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

// Null and empty become 0, the value the form uses for "not chosen" and "no price". A database
// null can therefore be compared and bound like a plain number.
double Numero(const Variant& v) { return v.IsNull() || v.IsEmpty() ? 0.0 : v.AsFloat(); }

// The product's digits as the number the lists are ordered by.
constexpr const char* kOrdem = "TO_NUMBER(SUBSTR(TALVO.SO_NUMERO(P.CODIGO_PRODUTO), 1, 50))";

// The products that are not default products, for the product searches.
const std::string kSqlProdutosNaoPadrao =
    "SELECT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM TALVO_VEN.PRODUTO P "
    "WHERE NOT EXISTS (SELECT 1 FROM TALVO_VEN.LIBERACAO_PRECO_PRODUTO LP "
    "WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)";

// A release of the form's keys whose validity holds both dates (releases alias L).
std::vector<std::string> LiberacaoCorrespondente(const char* Alias)
{
    // Alias carries its own dot, "L." or nothing at all for a statement without alias. The text
    // starts without AND, so the SQL before it must end in one. A missing condition counts as 0,
    // so :CONDICAO_PAGAMENTO must be bound as 0 and not null, which would match nothing. With a
    // release from 1 to 10 May, form dates 3 to 5 match and 3 to 12 don't. Without a final date
    // the release holds for its first date alone.
    const std::string a = Alias;
    return {"    " + a + "CODIGO_EMPRESA = :EMPRESA AND " + a + "CODIGO_REPRESENTANTE = :REPRESENTANTE",
            "AND " + a + "CODIGO_CLIENTE = :CLIENTE AND " + a + "SEQUENCIAL_TABELA_PRECO = :TABELA_PRECO",
            "AND NVL(" + a + "SEQUENCIAL_CONDICAO_PAGAMENTO, 0) = :CONDICAO_PAGAMENTO",
            "AND :DATA_VENCIMENTO BETWEEN " + a + "DATA_VENCIMENTO AND NVL(" + a + "DATA_VENCIMENTO_FINAL, " + a +
                "DATA_VENCIMENTO)",
            "AND :DATA_VENCIMENTO_FINAL BETWEEN " + a + "DATA_VENCIMENTO AND NVL(" + a + "DATA_VENCIMENTO_FINAL, " + a +
                "DATA_VENCIMENTO)"};
}

// Linhas is taken by value so that callers can pass a braced list or a function result, and its
// strings are then moved instead of copied a second time.
void Acrescenta(std::vector<std::string>& Sql, std::vector<std::string> Linhas)
{
    Sql.insert(Sql.end(), std::make_move_iterator(Linhas.begin()), std::make_move_iterator(Linhas.end()));
}

// The releases of products grouped per product, condition and forced sale; Padrao tells the default products.
std::vector<std::string> ProdutosLiberados(bool Padrao)
{
    // Several releases of one product fold into one row with the lowest prices and the highest
    // commission and weight. Released prices of 10 and 9 with commissions 2 and 3 show as 9 and 3,
    // so the figures of a row can come from different releases. The twelve columns must keep the
    // order used in SqlProdutos, because UNION ALL pairs them by position.
    std::vector<std::string> sql{
        std::string("SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, ") + kOrdem + " ORDEM, P.DESCRICAO,",
        "       MIN(L.PRECO_ANTERIOR) PRECO_ANTERIOR, MIN(L.PRECO_LIBERADO) PRECO_LIBERADO,",
        "       MAX(L.ALTERA_COMISSAO) ALTERA_COMISSAO, MAX(L.COMISSAO) COMISSAO,",
        "       MAX(L.PESO_MINIMO_LIBERACAO) PESO_MINIMO_LIBERACAO,",
        "       NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0) SEQUENCIAL_CONDICAO_PAGAMENTO,",
        "       NVL(L.VENDA_LIBERADA, 0) VENDA_LIBERADA, " + std::string(Padrao ? "1" : "0") + " PADRAO",
        "  FROM TALVO_VEN.LIBERACAO_PRECO L",
        "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = L.SEQUENCIAL_PRODUTO",
        " WHERE " + std::string(Padrao ? "" : "NOT ") + "EXISTS (SELECT 1 FROM TALVO_VEN.LIBERACAO_PRECO_PRODUTO LP",
        "                WHERE LP.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO) AND"};
    Acrescenta(sql, LiberacaoCorrespondente("L."));
    // The NVL expressions repeat those of the SELECT list, as Oracle asks of columns outside an
    // aggregate. A product released both with and without forced sale gives two rows.
    sql.push_back(" GROUP BY P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO,"
                  " NVL(L.SEQUENCIAL_CONDICAO_PAGAMENTO, 0), NVL(L.VENDA_LIBERADA, 0)");
    return sql;
}

std::vector<std::string> SqlProdutos()
{
    // Joins three sets that don't overlap: default products with a matching release, default
    // products without one, and other products with one. That is why UNION ALL is enough and no
    // duplicates have to be removed. The outer SELECT exists so that the joined rows can be sorted
    // by the ORDEM alias.
    std::vector<std::string> sql{"SELECT /*PRG #6575*/ * FROM ("};
    Acrescenta(sql, ProdutosLiberados(true));
    // Default products without a release get their table price from the database package and zeros
    // for the rest, so the user can fill in a price straight away. PADRAO 1 marks them, which
    // keeps the delete button off.
    Acrescenta(sql, {"UNION ALL",
                     std::string("SELECT P.SEQUENCIAL_PRODUTO, P.CODIGO_PRODUTO, ") + kOrdem + " ORDEM, P.DESCRICAO,",
                     "       TALVO_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :EMPRESA,",
                     "         :CLIENTE, :CONDICAO_PAGAMENTO, :DATA_VENCIMENTO, P.SEQUENCIAL_LINHA,",
                     "         (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM TALVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE),",
                     "         :REPRESENTANTE) PRECO_ANTERIOR,",
                     "       0 PRECO_LIBERADO, 0 ALTERA_COMISSAO, 0 COMISSAO, 0 PESO_MINIMO_LIBERACAO,",
                     "       0 SEQUENCIAL_CONDICAO_PAGAMENTO, 0 VENDA_LIBERADA, 1 PADRAO",
                     "  FROM TALVO_VEN.LIBERACAO_PRECO_PRODUTO LP",
                     "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO",
                     " WHERE NOT EXISTS (SELECT 1 FROM TALVO_VEN.LIBERACAO_PRECO L",
                     "                    WHERE L.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO AND"});
    // The same test as in the first set, here under NOT EXISTS. If the two ever differed, a
    // default product could show twice or vanish from the list.
    Acrescenta(sql, LiberacaoCorrespondente("L."));
    sql.push_back(")");
    sql.push_back("UNION ALL");
    Acrescenta(sql, ProdutosLiberados(false));
    sql.push_back(") X ORDER BY ORDEM");
    return sql;
}

std::vector<std::string> SqlGravaLiberacao()
{
    // A released price of 0 skips the whole write, so an untouched default product leaves no
    // record. Otherwise the matching release is updated, and a new one is inserted if the update
    // found none. The update also sets the validity to the form's dates: a release from 1 to 10
    // May saved under 3 to 5 May then runs from 3 to 5. With :REDE at 1 the minimum weight is
    // stored as null.
    std::vector<std::string> sql{
        "BEGIN /*PRG #6575*/",
        "  IF :PRECO_LIBERADO <> 0 THEN",
        "    UPDATE TALVO_VEN.LIBERACAO_PRECO L",
        "       SET L.PRECO_ANTERIOR = :PRECO_ANTERIOR, L.PRECO_LIBERADO = :PRECO_LIBERADO,",
        "           L.PESO_MINIMO_LIBERACAO = CASE WHEN :REDE = 1 THEN NULL ELSE :PESO_MINIMO_LIBERACAO END,",
        "           L.DATA_VENCIMENTO = :DATA_VENCIMENTO, L.DATA_VENCIMENTO_FINAL = :DATA_VENCIMENTO_FINAL,",
        "           L.COMISSAO = :COMISSAO, L.ALTERA_COMISSAO = :ALTERA_COMISSAO, L.REDE = :REDE,",
        "           L.VENDA_LIBERADA = :VENDA_LIBERADA, L.LIBERADO_PRECO_FORA_ALCADA = :LIBERADO_PRECO_FORA_ALCADA",
        "     WHERE L.SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND"};
    Acrescenta(sql, LiberacaoCorrespondente("L."));
    // The first line closes the UPDATE, whose WHERE ends with the shared conditions. SQL%ROWCOUNT
    // must be read straight after it, as another statement in between would replace the count. A
    // condition of 0 is stored as null, which the shared test reads back as 0. The COMMIT makes
    // each saved row final, so cancelling later in the form doesn't take it back.
    Acrescenta(sql, {";",
                     "    IF SQL%ROWCOUNT = 0 THEN",
                     "      INSERT INTO TALVO_VEN.LIBERACAO_PRECO (ID_LIBERACAO_PRECO, CODIGO_CLIENTE, CODIGO_EMPRESA,",
                     "             CODIGO_REPRESENTANTE, SEQUENCIAL_TABELA_PRECO, SEQUENCIAL_CONDICAO_PAGAMENTO,",
                     "             SEQUENCIAL_PRODUTO, PRECO_ANTERIOR, PRECO_LIBERADO, PESO_MINIMO_LIBERACAO,",
                     "             DATA_VENCIMENTO, DATA_VENCIMENTO_FINAL, COMISSAO, ALTERA_COMISSAO, REDE,",
                     "             VENDA_LIBERADA, LIBERADO_PRECO_FORA_ALCADA)",
                     "      VALUES (:ID_LIBERACAO_PRECO, :CLIENTE, :EMPRESA, :REPRESENTANTE, :TABELA_PRECO,",
                     "             CASE WHEN :CONDICAO_PAGAMENTO = 0 THEN NULL ELSE :CONDICAO_PAGAMENTO END,",
                     "             :SEQUENCIAL_PRODUTO, :PRECO_ANTERIOR, :PRECO_LIBERADO,",
                     "             CASE WHEN :REDE = 1 THEN NULL ELSE :PESO_MINIMO_LIBERACAO END,",
                     "             :DATA_VENCIMENTO, :DATA_VENCIMENTO_FINAL, :COMISSAO, :ALTERA_COMISSAO, :REDE,",
                     "             :VENDA_LIBERADA, :LIBERADO_PRECO_FORA_ALCADA);",
                     "    END IF;",
                     "  END IF;",
                     "  COMMIT;",
                     "END;"});
    return sql;
}

// Callers count on Abort leaving the running handler: the statements after a call are written for
// the accepted case. Fields and focus must therefore be put right before calling it, not after.
void Aviso(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Warning, mbOK);
    platform::db::Abort();
}

// Works like Aviso but with the error icon. NumEdit2Exit, for one, goes on to read the agent code
// as a number right after the null check that calls this.
void Erro(const std::string& Mensagem)
{
    MessageDlg(Mensagem, MsgDlgType::Error, mbOK);
    platform::db::Abort();
}

// Asks first, because a disabled or hidden control can't take the focus; in that case the focus
// stays where it is.
void Foca(Control* C)
{
    if (C->CanFocus())
        C->SetFocus();
}

// Null becomes an empty string, so a caption is cleared and an emptiness test also covers a
// missing value.
std::string Texto(const Variant& v) { return v.IsNull() ? std::string() : v.AsString(); }

}

// Sets up the queries and their events before building the controls. The three build steps keep
// their order, since CriaBotoes hangs its menu on the grid that CriaGrade makes. No query is
// opened here; FormShow does that once the dates and the company are in place.
TF_LiberacaoPrecoProduto::TF_LiberacaoPrecoProduto(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Planilha de Liberação";
    Width = 900;
    Height = 560;
    QEmpresa.SQL().SetStrings(U_LiberacaoPreco::SqlEmpresas());
    // Adds a choice with code 0 to the companies. The extra row has two columns, so the base
    // SELECT must have two as well, and after a union the sort goes by column position.
    QEmpresa.SQL().Add("UNION ALL SELECT 0, '<Todas>' FROM DUAL");
    QEmpresa.SQL().Add(" ORDER BY 2");
    Q_Parametros.SQL().SetStrings({"SELECT /*PRG #6575*/ LIBERAR_PRECO_ACORDO_QTDE_NEG FROM TALVO_VEN.PARAMETROS",
                                   " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
    U_LiberacaoPreco::PreparaPermissaoUsuario(Q_PermissaoUsuario);
    Q_Entidade.SQL().SetStrings(
        {"SELECT ID_ENTIDADE, FANTASIA FROM TALVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
    Q_Produtos.SQL().SetStrings(SqlProdutos());
    // The list is a union of grouped rows that can't be written back by itself. Posted edits stay
    // in its cache, while BeforePost does the real write through Q_Atualiza. A reopen then shows
    // what the database holds.
    Q_Produtos.SetCachedUpdates(true);
    Q_Produtos.BeforeOpen = [this](Dataset&) { Q_ProdutosBeforeOpen(); };
    Q_Produtos.AfterOpen = [this](Dataset&) { Q_ProdutosAfterOpen(); };
    Q_Produtos.AfterInsert = [this](Dataset&) { Q_ProdutosAfterInsert(); };
    // Moving to another row changes two things: whether the row may be deleted and which note
    // stands under the grid.
    Q_Produtos.AfterScroll = [this](Dataset&) {
        Q_ProdutosAfterScroll();
        DTVProdutoFocusedRecordChanged();
    };
    Q_Produtos.BeforePost = [this](Dataset&) { Q_ProdutosBeforePost(); };
    Q_Atualiza.SQL().SetStrings(SqlGravaLiberacao());
    CriaCabecalho();
    CriaGrade();
    CriaBotoes();
}

void TF_LiberacaoPrecoProduto::CriaCabecalho()
{
    auto* painel = new Panel(this, "pnCabecalho", this);
    painel->Align = AlignMode::Top;
    painel->Height = 200;
    // The lambdas below share this row position by reference. It starts at 8 and grows by 28 a
    // row, which puts the client at 36, agent at 64, table at 92, condition at 120 and the dates
    // at 148, inside the panel's height of 200. A new row pushes the later ones down.
    int topo = 8;
    auto rotulo = [&](const char* nome, const char* texto) {
        auto* l = new Label(this, nome, painel);
        l->Caption = texto;
        Posiciona(l, 8, topo + 4, 100, 13);
    };
    rotulo("lblEmpresa", "Empresa");
    dblEmpresa = new DBLookupComboBox(this, "dblEmpresa", painel);
    dblEmpresa->SetListSource(&DSEmpresa);
    dblEmpresa->SetKeyField("CODIGO_EMPRESA");
    dblEmpresa->SetListField("RAZAO_SOCIAL");
    Posiciona(dblEmpresa, 110, topo, 360, 21);
    dblEmpresa->OnChange = [this](Component*) { dblEmpresaClick(); };
    topo += 28;
    // Builds one key row of label, edit, search button and name label, then moves topo on. The
    // button and the name label come back through references to the members, so they are null or
    // unset until the row has been built, and handlers may be attached only afterwards.
    auto chave = [&](const char* nomeRotulo, const char* texto, CustomEdit* e, SpeedButton*& b, const char* botao,
                     const char* dica, Label*& nome, const char* nomeLabel) {
        rotulo(nomeRotulo, texto);
        Posiciona(e, 110, topo, 90, 21);
        b = new SpeedButton(this, botao, painel);
        b->Caption = "...";
        b->Hint = dica;
        Posiciona(b, 202, topo, 22, 21);
        nome = new Label(this, nomeLabel, painel);
        Posiciona(nome, 230, topo + 4, 400, 13);
        topo += 28;
    };
    // The client row stands above the agent and the table because leaving it fills in both of
    // them.
    NumEdit2 = new NumEdit(this, "NumEdit2", painel);
    NumEdit2->DisplayFormat = "0";
    chave("lblCliente", "Cliente", NumEdit2, SpeedButton8, "SpeedButton8", "Pesquisa Clientes", Label5, "Label5");
    NumEdit1 = new NumEdit(this, "NumEdit1", painel);
    NumEdit1->DisplayFormat = "0";
    chave("lblRepresentante", "Representante", NumEdit1, SpeedButton2, "SpeedButton2", "Pesquisa Representantes", Label2,
          "Label2");
    NumEdit3 = new Edit(this, "NumEdit3", painel);
    chave("lblTabela", "Tabela de Preço", NumEdit3, SpeedButton3, "SpeedButton3", "Pesquisa Tabela de Preços", Label6,
          "Label6");
    NumEdit4 = new Edit(this, "NumEdit4", painel);
    chave("lblCondicao", "Condição", NumEdit4, SpeedButton4, "SpeedButton4", "Pesquisa Condições de Pagamento", Label9,
          "Label9");
    rotulo("lblData", "Data");
    DateEdit1 = new DateEdit(this, "DateEdit1", painel);
    Posiciona(DateEdit1, 110, topo, 90, 21);
    DateEdit2 = new DateEdit(this, "DateEdit2", painel);
    Posiciona(DateEdit2, 210, topo, 90, 21);
    // Leaving the final date reloads the list through the same button as a click or F9, so a
    // pending row is posted first.
    DateEdit2->OnExit = [this](Component*) { b_execute->Click(); };
    CheckBox1 = new CheckBox(this, "CheckBox1", painel);
    CheckBox1->Caption = "Rede";
    Posiciona(CheckBox1, 320, topo, 60, 17);
    CheckBox1->OnClick = [this](Component* s) { CheckBox1Click(s); };
    b_execute = new Button(this, "b_execute", painel);
    b_execute->Caption = "Execute";
    Posiciona(b_execute, 400, topo - 2, 90, 25);
    b_execute->OnClick = [this](Component* s) { b_executeClick(s); };
    auto* executar = new MenuItem(this, "Execute1");
    executar->Caption = "Execute";
    executar->ShortCut = VK_F9;
    executar->OnClick = [this](Component*) { b_execute->Click(); };
    PopupMenu3->Add(executar);

    using std::placeholders::_1, std::placeholders::_2, std::placeholders::_3;
    // Bound after the rows exist, since the edits and buttons are assigned while those are built.
    // The key handlers pass on to the search button of their own row.
    NumEdit2->OnKeyDown = std::bind(&TF_LiberacaoPrecoProduto::NumEdit2KeyDown, this, _1, _2, _3);
    NumEdit1->OnKeyDown = std::bind(&TF_LiberacaoPrecoProduto::NumEdit1KeyDown, this, _1, _2, _3);
    NumEdit3->OnKeyDown = std::bind(&TF_LiberacaoPrecoProduto::NumEdit3KeyDown, this, _1, _2, _3);
    NumEdit4->OnKeyDown = std::bind(&TF_LiberacaoPrecoProduto::NumEdit4KeyDown, this, _1, _2, _3);
    NumEdit2->OnExit = [this](Component* s) { NumEdit2Exit(s); };
    NumEdit1->OnExit = [this](Component* s) { NumEdit1Exit(s); };
    NumEdit3->OnExit = [this](Component* s) { NumEdit3Exit(s); };
    NumEdit4->OnExit = [this](Component* s) { NumEdit4Exit(s); };
    SpeedButton8->OnClick = [this](Component* s) { SpeedButton8Click(s); };
    SpeedButton2->OnClick = [this](Component* s) { SpeedButton2Click(s); };
    SpeedButton3->OnClick = [this](Component* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](Component* s) { SpeedButton4Click(s); };
}

void TF_LiberacaoPrecoProduto::CriaGrade()
{
    auto* grupo = new GroupBox(this, "GroupBox1", this);
    grupo->Caption = " Produtos ";
    grupo->Align = AlignMode::Client;
    Panel1 = new Panel(this, "Panel1", grupo);
    Panel1->Align = AlignMode::Bottom;
    Panel1->Height = 24;
    Label10 = new Label(this, "Label10", Panel1);
    Posiciona(Label10, 8, 5, 760, 13);
    cxGrid3 = new CxGrid(this, "cxGrid3", grupo);
    cxGrid3->Align = AlignMode::Client;
    DTVProduto = cxGrid3->CreateView<CxGridDBTableView>("DTVProduto");
    DTVProduto->SetDataSource(&DS_Produtos);
    CxGridDBColumn* codigo = DTVProduto->CreateColumn("DTVProdutoCODIGO_PRODUTO", "CODIGO_PRODUTO", "Código", 80);
    // A product can be typed or picked with the button or F3. Both ways put the code into the row
    // and end in BuscaPrecoProduto, which fills in description and table price. That is why those
    // two columns can't be edited.
    codigo->Properties.Kind = EditKind::ButtonEdit;
    codigo->Properties.ClickKey = VK_F3;
    codigo->Properties.OnButtonClick = [this](CellEditor&, int) { DTVProdutoCODIGO_PRODUTOPropertiesButtonClick(); };
    codigo->Properties.OnValidate = [this](CellEditor&, Variant& Valor, std::string&, bool&) {
        DTVProdutoCODIGO_PRODUTOPropertiesValidate(Valor);
    };
    DTVProduto->CreateColumn("DTVProdutoDESCRICAO", "DESCRICAO", "Descrição", 260)->Editing = false;
    DTVProdutoPESO_MINIMO = DTVProduto->CreateColumn("DTVProdutoPESO_MINIMO", "PESO_MINIMO_LIBERACAO", "Peso Mínimo", 90);
    DTVProdutoPESO_MINIMO->Properties.DisplayFormat = "###,##0.000";
    DTVProdutoPESO_MINIMO->Properties.Alignment = TextAlign::Right;
    // A changed quantity can change the table price, so the handler looks the price up again when
    // the table works by unit variation.
    DTVProdutoPESO_MINIMO->Properties.OnValidate = [this](CellEditor&, Variant& Valor, std::string&, bool&) {
        DTVProdutoPESO_MINIMOPropertiesValidate(Valor);
    };
    DTVProduto->CreateColumn("DTVProdutoPRECO_ANTERIOR", "PRECO_ANTERIOR", "Preço Tabela", 90)->Editing = false;
    DTVProduto->CreateColumn("DTVProdutoPRECO_LIBERADO", "PRECO_LIBERADO", "Preço Liberado", 90)->Properties.Alignment =
        TextAlign::Right;
    // The two flag columns differ only in caption and width. ALTERA_COMISSAO has an empty caption
    // and 30 pixels, so it reads as a tick box belonging to the commission column that follows it.
    for (const char* campo : {"VENDA_LIBERADA", "ALTERA_COMISSAO"}) {
        CxGridDBColumn* caixa = DTVProduto->CreateColumn(std::string("DTVProduto") + campo, campo,
                                                         std::string(campo) == "VENDA_LIBERADA" ? "Forçar Venda Liberada" : "",
                                                         std::string(campo) == "VENDA_LIBERADA" ? 130 : 30);
        caixa->Properties.Kind = EditKind::CheckBox;
    }
    DTVProduto->CreateColumn("DTVProdutoCOMISSAO", "COMISSAO", "Comissão", 80)->Properties.Alignment = TextAlign::Right;
    DTVProduto->OnCellClick = [this](CxGridDBTableView&, CxGridDBColumn&) { DTVProdutoFocusedItemChanged(); };
    // Passes Key on by reference, so that FormKeyUp can swallow the key before the grid acts on
    // it.
    DTVProduto->OnEditKeyDown = [this](CxGridDBTableView&, CxGridDBColumn& Coluna, CellEditor&, int& Key, ShiftState) {
        FormKeyUp(Coluna, Key);
    };
    DTVProduto->OnDblClick = [this](Component* s) { SpeedButton8Click(s); };
}

void TF_LiberacaoPrecoProduto::CriaBotoes()
{
    auto* lado = new Panel(this, "pnBotoes", this);
    lado->Align = AlignMode::Right;
    lado->Width = 120;
    auto botao = [&](const char* nome, const char* texto, const char* dica, int topo) {
        auto* b = new Button(this, nome, lado);
        b->Caption = texto;
        b->Hint = dica;
        Posiciona(b, 8, topo, 104, 25);
        return b;
    };
    B_Adiciona = botao("B_Adiciona", "Incluir", "Incluir", 8);
    B_Exclui = botao("B_Exclui", "Excluir", "Excluir", 40);
    // Stays off until Q_ProdutosAfterScroll finds a row that may be deleted.
    B_Exclui->Enabled = false;
    b_produtos = botao("b_produtos", "Produtos Padrão", "Produtos Padrão", 72);
    B_Adiciona->OnClick = [this](Component* s) { B_AdicionaClick(s); };
    B_Exclui->OnClick = [this](Component* s) { B_ExcluiClick(s); };
    b_produtos->OnClick = [this](Component* s) { b_produtosClick(s); };
    auto* menu = new PopupMenu(this, "PopupMenu1");
    // Ties each menu entry to the button that does the work, so menu and button can't drift apart.
    // A shortcut of 0 means the entry has none.
    const struct {
        const char* nome;
        const char* texto;
        ShortCut atalho;
        Button* botao;
    } itens[] = {{"Incluir1", "&Incluir", MakeShortCut(VK_INSERT, ssCtrl), B_Adiciona},
                 {"Excluir1", "&Excluir", MakeShortCut(VK_DELETE, ssCtrl), B_Exclui},
                 {"ProdutosPadrao1", "&Produtos Padrão", 0, b_produtos}};
    for (const auto& i : itens) {
        auto* item = new MenuItem(this, i.nome);
        item->Caption = i.texto;
        item->ShortCut = i.atalho;
        // Copied so that the lambda keeps the button itself and not the loop variable, which is
        // gone when the menu is used. The check on Enabled makes a shortcut obey the same lock as
        // the button, such as Ctrl+Delete on a default product.
        Button* b = i.botao;
        item->OnClick = [b](Component*) {
            if (b->Enabled)
                b->Click();
        };
        menu->Add(item);
    }
    cxGrid3->Popup = menu;
}

// The order matters: the dates and the company row must be set before Q_Produtos opens, because
// its BeforeOpen reads them. With no client chosen yet, that first opening leaves the grid and the
// add button locked.
void TF_LiberacaoPrecoProduto::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    v_codigo_empresa = Numero(U_TALVO::EmpresaAtual());
    // Taken from the server's clock and cut to the day, so the validity tests compare whole days
    // and don't depend on the time of opening.
    const platform::text::DateTime hoje = platform::text::DateOf(U_TALVO::DataHoraServidor());
    DateEdit1->SetDate(hoje);
    DateEdit2->SetDate(hoje);
    QEmpresa.Close();
    QEmpresa.Open();
    QEmpresa.Locate("CODIGO_EMPRESA", Variant(v_codigo_empresa));
    dblEmpresa->SetKeyValue(EmpresaSelecionada());
    Q_Produtos.Close();
    Q_Produtos.Open();
    Foca(dblEmpresa);
    AbreParametros();
    // Cleared last, since opening the products runs the scroll handler, which may set the note.
    Label10->Caption = "";
}

Variant TF_LiberacaoPrecoProduto::EmpresaSelecionada() const
{
    // The company is whatever row QEmpresa stands on, so choosing one means moving that query
    // first. Null comes back while it is closed or empty; the test for Active comes first so that
    // IsEmpty isn't asked of a closed query.
    return QEmpresa.Active() && !QEmpresa.IsEmpty() ? QEmpresa.FieldByName("CODIGO_EMPRESA").AsVariant()
                                                    : Variant::Null();
}

void TF_LiberacaoPrecoProduto::AbreParametros()
{
    // The settings belong to one company, so they are read again for the row QEmpresa is on now.
    // The parameter is bound while the query is closed, as a new value takes effect on opening.
    Q_Parametros.Close();
    Q_Parametros.ParamByName("CODIGO_EMPRESA").SetValue(EmpresaSelecionada());
    Q_Parametros.Open();
}

int TF_LiberacaoPrecoProduto::LiberarPorQuantidade() const
{
    // A company without a settings row, or with a null in it, counts as 0, which means the
    // quantity column isn't opened on this ground.
    return Q_Parametros.IsEmpty() ? 0 : static_cast<int>(Numero(Q_Parametros.FieldByName("LIBERAR_PRECO_ACORDO_QTDE_NEG").AsVariant()));
}

bool TF_LiberacaoPrecoProduto::ChavesEscolhidas() const
{
    // The condition is left out on purpose of the key: 0 there is a valid choice and finds the
    // releases stored without a condition.
    return v_codigo_representante != 0 && v_codigo_cliente != 0 && v_sequencial_tabela_preco != 0;
}

void TF_LiberacaoPrecoProduto::PostaPendente()
{
    // The open cell is taken over first, then the row is posted. The other way round, the value
    // still being typed would be missing from the saved row. Posting runs Q_ProdutosBeforePost,
    // which may abort, and then the caller stops too.
    if (DTVProduto->IsEditing())
        DTVProduto->PostEditValue();
    if (Q_Produtos.State() == DatasetState::Edit || Q_Produtos.State() == DatasetState::Insert)
        Q_Produtos.Post();
}

void TF_LiberacaoPrecoProduto::b_executeClick(Component*)
{
    // Comes before Close, which would throw away a row still being edited. If the row is refused,
    // the old list stays open with it.
    PostaPendente();
    Q_Produtos.Close();
    Q_Produtos.Open();
}

void TF_LiberacaoPrecoProduto::B_SairClick(Component* Sender)
{
    // A refused row aborts here, so the inherited exit isn't reached and the user can correct the
    // entry.
    PostaPendente();
    TF_Single_Form5::B_SairClick(Sender);
}

void TF_LiberacaoPrecoProduto::Q_ProdutosBeforeOpen()
{
    // Binding here means that callers just close and open the query, and it takes the current keys
    // and dates each time. Keys not chosen go in as 0, which also is the form the shared release
    // test expects for the condition.
    Q_Produtos.ParamByName("EMPRESA").SetValue(EmpresaSelecionada());
    Q_Produtos.ParamByName("REPRESENTANTE").SetAsFloat(v_codigo_representante);
    Q_Produtos.ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
    Q_Produtos.ParamByName("TABELA_PRECO").SetAsFloat(v_sequencial_tabela_preco);
    Q_Produtos.ParamByName("CONDICAO_PAGAMENTO").SetAsFloat(v_sequencial_condicao_pagamento);
    Q_Produtos.ParamByName("DATA_VENCIMENTO").SetAsDateTime(DateEdit1->Date());
    Q_Produtos.ParamByName("DATA_VENCIMENTO_FINAL").SetAsDateTime(DateEdit2->Date());
    // Refreshed before the rows arrive, because Q_ProdutosAfterOpen decides on the quantity column
    // from these settings.
    AbreParametros();
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterOpen()
{
    // Rows may be listed without full keys, as default products need no release. The grid and the
    // add button stay locked then, since a release saved with a key of 0 would belong to nobody.
    const bool chaves = ChavesEscolhidas();
    B_Adiciona->Enabled = chaves;
    cxGrid3->Enabled = chaves;
    Q_ProdutosAfterScroll();
    for (const char* campo : {"PRECO_ANTERIOR", "PRECO_LIBERADO", "COMISSAO"})
        Q_Produtos.FieldByName(campo).DisplayFormat = ",0.00";
    Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").DisplayFormat = ",0.000";
    AtualizaColunaQuantidade();
    // With a unit variation of 1 the column holds an expected count, shown without decimals: 1500
    // there is 1500 units. In the weight case the same field is shown with three decimals.
    if (v_variacao_unidade_vendida == 1) {
        DTVProdutoPESO_MINIMO->Caption = "Qtde Prevista";
        Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").DisplayFormat = ",0";
    } else if (!CheckBox1->Checked() && LiberarPorQuantidade() == 1) {
        DTVProdutoPESO_MINIMO->Caption = "Peso Mínimo";
        Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").DisplayFormat = ",0.000";
    }
}

void TF_LiberacaoPrecoProduto::AtualizaColunaQuantidade()
{
    // A unit variation other than 0 opens the column by itself. Without one, CheckBox1 must be off
    // and the company setting must be 1. For example, setting 1 with the box ticked and variation
    // 0 leaves it closed.
    const bool edita = (!CheckBox1->Checked() && LiberarPorQuantidade() == 1) || v_variacao_unidade_vendida != 0;
    DTVProdutoPESO_MINIMO->Editing = edita;
}

void TF_LiberacaoPrecoProduto::CheckBox1Click(Component*)
{
    DTVProdutoPESO_MINIMO->Editing = !CheckBox1->Checked() && LiberarPorQuantidade() == 1;
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterInsert()
{
    // A row added by hand isn't a default product, so PADRAO 0 lets it be deleted. The two flags
    // start at 0 so that their check boxes show a definite state and not a null.
    for (const char* campo : {"PADRAO", "ALTERA_COMISSAO", "VENDA_LIBERADA"})
        Q_Produtos.FieldByName(campo).SetAsInteger(0);
}

void TF_LiberacaoPrecoProduto::Q_ProdutosAfterScroll()
{
    // Default products stay in the list whatever happens to their release, so they can't be
    // deleted from here. IsEmpty is asked before the field is read, as there is no current row in
    // an empty list.
    B_Exclui->Enabled = ChavesEscolhidas() && !Q_Produtos.IsEmpty() && Numero(Q_Produtos.FieldByName("PADRAO").AsVariant()) == 0;
}

// Tab or Enter in the commission of a new row: the row is written and the next one begun.
void TF_LiberacaoPrecoProduto::FormKeyUp(const CxGridDBColumn& Coluna, int& Key)
{
    if ((Key != VK_TAB && Key != VK_RETURN) || Coluna.FieldName != "COMISSAO"
        || Q_Produtos.State() != DatasetState::Insert)
        return;
    // Swallowed first, so the grid doesn't also move the focus while the new row is being set up.
    // The click then posts the row by way of PostaPendente; if that is refused, no further row is
    // begun and the entry stays for correction.
    Key = 0;
    B_Adiciona->Click();
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesValidate(const Variant& Valor)
{
    // Outside edit and insert the dataset takes no field values. The code is put into the field
    // here because BuscaPrecoProduto reads it from the row and not from the cell editor.
    if (Q_Produtos.State() != DatasetState::Edit && Q_Produtos.State() != DatasetState::Insert)
        return;
    Q_Produtos.FieldByName("CODIGO_PRODUTO").SetValue(Valor);
    BuscaPrecoProduto();
}

void TF_LiberacaoPrecoProduto::dblEmpresaClick()
{
    // Has to come before the click, since the reload takes the company from the row QEmpresa
    // stands on.
    QEmpresa.Locate("CODIGO_EMPRESA", dblEmpresa->KeyValue());
    b_execute->Click();
}

void TF_LiberacaoPrecoProduto::NumEdit2KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton8);
}

void TF_LiberacaoPrecoProduto::NumEdit1KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton2);
}

void TF_LiberacaoPrecoProduto::NumEdit3KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton3);
}

void TF_LiberacaoPrecoProduto::NumEdit4KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton4);
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedRecordChanged()
{
    DTVProdutoFocusedItemChanged();
}

void TF_LiberacaoPrecoProduto::DTVProdutoFocusedItemChanged()
{
    // There may be no focused column, so the pointer is tested first. The note explains the forced
    // sale flag and is cleared as soon as another column has the focus.
    const CxGridDBColumn* coluna = DTVProduto->FocusedColumn();
    Label10->Caption = coluna && coluna->FieldName == "VENDA_LIBERADA" ? kNotaVendaLiberada : "";
}

// Outside-band flag of the current row's discount; refuses what the user may not release.
bool TF_LiberacaoPrecoProduto::ForaFaixa()
{
    // A released price at or above the table price is no discount and needs no permission: 100 to
    // 100 or 100 to 110 returns false at once. From 100 down to 90, the user's bands and the
    // permission to go outside them decide. A refusal aborts, an accepted price outside the bands
    // returns true and is marked in the saved release.
    const double anterior = Numero(Q_Produtos.FieldByName("PRECO_ANTERIOR").AsVariant());
    const double liberado = Numero(Q_Produtos.FieldByName("PRECO_LIBERADO").AsVariant());
    if (!(anterior > liberado))
        return false;
    const auto resultado =
        U_LiberacaoPreco::VerificaFaixas(anterior, liberado, U_LiberacaoPreco::FaixasUsuario(true),
                                         U_LiberacaoPreco::PermissaoForaFaixa(Q_PermissaoUsuario));
    if (resultado.Situacao == U_LiberacaoPreco::SituacaoFaixa::Recusada)
        Aviso(resultado.Mensagem);
    return resultado.Situacao == U_LiberacaoPreco::SituacaoFaixa::ForaFaixa;
}

void TF_LiberacaoPrecoProduto::Q_ProdutosBeforePost()
{
    // A row without a product code is dropped without a message, so an added row that was never
    // filled in doesn't trap the user. BuscaPrecoProduto uses this to get rid of a row with an
    // unknown code.
    if (Texto(Q_Produtos.FieldByName("CODIGO_PRODUTO").AsVariant()).empty()) {
        Q_Produtos.Cancel();
        platform::db::Abort();
    }
    // Without a released price there is nothing for a commission to apply to, so the row is
    // brought in line before it goes on.
    if (Numero(Q_Produtos.FieldByName("PRECO_LIBERADO").AsVariant()) == 0) {
        Q_Produtos.FieldByName("COMISSAO").SetAsFloat(0);
        Q_Produtos.FieldByName("ALTERA_COMISSAO").SetAsInteger(0);
    }
    // Checked again although NumEdit4Exit does the same, because client or table may have changed
    // since. No condition, 0, is always accepted here.
    if (v_sequencial_condicao_pagamento != 0
        && !U_LiberacaoPreco::CondicaoValida(Variant(v_codigo_cliente), Variant(v_sequencial_tabela_preco),
                                             Variant(v_sequencial_condicao_pagamento)))
        Aviso(kCondicaoNaoCadastrada);
    // ForaFaixa runs before the write begins, so a refused discount aborts with nothing stored.
    // Its result is saved with the release.
    GravaLiberacao(ForaFaixa());
}

void TF_LiberacaoPrecoProduto::GravaLiberacao(bool ForaAlcada)
{
    // Fields never filled in are null and go to the database as 0. The price test in the SQL block
    // relies on this, since a null there would be neither 0 nor different from it.
    auto campo = [this](const char* nome) { return Variant(Numero(Q_Produtos.FieldByName(nome).AsVariant())); };
    // A number is drawn at each save, though only the insert uses it. Updates therefore leave gaps
    // in the sequence, and the ids must not be taken as a count.
    Q_Atualiza.ParamByName("ID_LIBERACAO_PRECO").SetAsFloat(U_TALVO::ProximaSequencia("TALVO_VEN.SQ_LIBERACAO_PRECO"));
    Q_Atualiza.ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
    Q_Atualiza.ParamByName("EMPRESA").SetAsFloat(v_codigo_empresa);
    Q_Atualiza.ParamByName("REPRESENTANTE").SetAsFloat(v_codigo_representante);
    Q_Atualiza.ParamByName("TABELA_PRECO").SetAsFloat(v_sequencial_tabela_preco);
    Q_Atualiza.ParamByName("CONDICAO_PAGAMENTO").SetAsFloat(v_sequencial_condicao_pagamento);
    for (const char* nome : {"SEQUENCIAL_PRODUTO", "PRECO_ANTERIOR", "PRECO_LIBERADO", "PESO_MINIMO_LIBERACAO", "COMISSAO",
                             "ALTERA_COMISSAO", "VENDA_LIBERADA"})
        Q_Atualiza.ParamByName(nome).SetValue(campo(nome));
    // Validity and REDE come from the header and not from the row, so they are the same for the
    // rows saved under one setting.
    Q_Atualiza.ParamByName("DATA_VENCIMENTO").SetAsDateTime(DateEdit1->Date());
    Q_Atualiza.ParamByName("DATA_VENCIMENTO_FINAL").SetAsDateTime(DateEdit2->Date());
    Q_Atualiza.ParamByName("REDE").SetAsInteger(CheckBox1->Checked() ? 1 : 0);
    Q_Atualiza.ParamByName("LIBERADO_PRECO_FORA_ALCADA").SetAsInteger(ForaAlcada ? 1 : 0);
    Q_Atualiza.ExecSQL();
}

void TF_LiberacaoPrecoProduto::B_AdicionaClick(Component*)
{
    // The row in progress is saved first; if it is refused, no new one is appended. The focus then
    // goes to the product code, because price and description follow from it.
    PostaPendente();
    Q_Produtos.Append();
    DTVProduto->SetFocusedColumn(DTVProduto->GetColumnByFieldName("CODIGO_PRODUTO"));
    Foca(cxGrid3);
}

void TF_LiberacaoPrecoProduto::B_ExcluiClick(Component*)
{
    if (MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    if (Q_Produtos.State() == DatasetState::Insert)
        Q_Produtos.Cancel();
    else if (Q_Produtos.State() == DatasetState::Edit)
        Q_Produtos.Post();
    // The grid rows carry no release id, as one row can stand for several releases. So the delete
    // goes by product, keys and dates, and takes out the matching releases together. The statement
    // has no alias, hence the empty prefix for the shared conditions.
    std::vector<std::string> sql{"DELETE /*PRG #6575*/ FROM TALVO_VEN.LIBERACAO_PRECO",
                                 " WHERE SEQUENCIAL_PRODUTO = :SEQUENCIAL_PRODUTO AND"};
    Acrescenta(sql, LiberacaoCorrespondente(""));
    Query q("Q_ExcluiLiberacao", "Data_Base");
    q.SQL().SetStrings(sql);
    q.ParamByName("SEQUENCIAL_PRODUTO").SetValue(Q_Produtos.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    q.ParamByName("EMPRESA").SetAsFloat(v_codigo_empresa);
    q.ParamByName("REPRESENTANTE").SetAsFloat(v_codigo_representante);
    q.ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
    q.ParamByName("TABELA_PRECO").SetAsFloat(v_sequencial_tabela_preco);
    q.ParamByName("CONDICAO_PAGAMENTO").SetAsFloat(v_sequencial_condicao_pagamento);
    q.ParamByName("DATA_VENCIMENTO").SetAsDateTime(DateEdit1->Date());
    q.ParamByName("DATA_VENCIMENTO_FINAL").SetAsDateTime(DateEdit2->Date());
    q.ExecSQL();
    // Read again because the deleted rows are still in the open list, and the delete button must
    // follow the new current row.
    Q_Produtos.Close();
    Q_Produtos.Open();
}

void TF_LiberacaoPrecoProduto::b_produtosClick(Component*)
{
    // The holder frees the form when this method ends. The global pointer is cleared before that,
    // so it doesn't go on pointing at a destroyed form.
    const Owned<TF_LiberacaoPrecoProdutoPadrao> padrao(F_LiberacaoPrecoProdutoPadrao =
                                                           Create<TF_LiberacaoPrecoProdutoPadrao>(this));
    padrao->ShowModal();
    F_LiberacaoPrecoProdutoPadrao = nullptr;
    // A product added to or taken off the default list moves to another part of the union, so the
    // rows have to be read anew.
    Q_Produtos.Close();
    Q_Produtos.Open();
}

namespace {

// The entity id and trade name of the code typed in the edit; id 0 without an entity.
struct EntidadeDigitada {
    double Id = 0;
    std::string Fantasia;
};

EntidadeDigitada LeEntidade(Query& Q_Entidade, const NumEdit& Edit)
{
    // One query serves both client and agent, so it is closed before the new code is bound. The
    // caller gets copies and doesn't depend on the query staying on this entity.
    Q_Entidade.Close();
    Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetAsFloat(Edit.Value());
    Q_Entidade.Open();
    if (Q_Entidade.IsEmpty())
        return {};
    return {Q_Entidade.FieldByName("ID_ENTIDADE").AsFloat(), Texto(Q_Entidade.FieldByName("FANTASIA").AsVariant())};
}

}

void TF_LiberacaoPrecoProduto::NumEdit2Exit(Component*)
{
    // Reset first, so that a failed lookup can't leave the previous client active under a new
    // code. From here the handler runs a chain: client, then agent, then price table, and from the
    // table on to the condition.
    v_codigo_cliente = 0;
    const EntidadeDigitada entidade = LeEntidade(Q_Entidade, *NumEdit2);
    v_codigo_cliente = Numero(U_TALVO::PrimeiroValor({"SELECT CODIGO_CLIENTE FROM TALVO_FIN.CLIENTE WHERE ID_ENTIDADE = :ID"},
                                                     {{"ID", Variant(entidade.Id)}}));
    Label5->Caption = entidade.Fantasia;
    // The key is cleared before the message, because Erro doesn't come back. Otherwise an inactive
    // client would stay selected.
    if (entidade.Id != 0 && U_TALVO::EntidadeAtiva(entidade.Id) == 0) {
        v_codigo_cliente = 0;
        Erro("Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    }
    // Links marked as excluded by date or user don't count. Of several agents the one with the
    // highest entity code is proposed: with 12 and 40 linked, 40 goes into the edit, and the user
    // can still pick another.
    const Variant agente = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG #6575*/ E.CODIGO_ENTIDADE FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR",
         "  JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE",
         "  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE",
         " WHERE CR.CODIGO_CLIENTE = :CLIENTE AND CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL",
         " ORDER BY E.CODIGO_ENTIDADE DESC"},
        {{"CLIENTE", Variant(v_codigo_cliente)}});
    if (agente.IsNull())
        Erro("Atenção! O cliente informado não está parametrizado em nenhum Representante. Por favor, verifique!");
    NumEdit1->SetValue(agente.AsFloat());
    // Setting the value doesn't leave the edit, so its exit handler is called by hand. It must run
    // before the table is looked up, as that query needs v_codigo_representante.
    NumEdit1Exit(NumEdit1);
    const Variant tabela = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG #6575*/ T.NUMERO_TABELA FROM TALVO_VEN.TABELA_PRECO T",
         "  JOIN TALVO_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO",
         " WHERE TR.CODIGO_REPRESENTANTE = :REPRESENTANTE AND T.CODIGO_EMPRESA = :EMPRESA AND NVL(T.CANCELADO, 0) = 0"},
        {{"REPRESENTANTE", Variant(v_codigo_representante)}, {"EMPRESA", EmpresaSelecionada()}});
    // If the agent has no table, the edit becomes empty, and NumEdit3Exit then tries the table
    // recorded for the client.
    NumEdit3->SetText(Texto(tabela));
    NumEdit3Exit(NumEdit3);
}

void TF_LiberacaoPrecoProduto::NumEdit1Exit(Component*)
{
    // Stays 0 unless an active agent is found, and 0 keeps the grid locked at the next opening. An
    // unknown code ends quietly with an empty name, while an inactive agent gives a message and
    // aborts, which also stops a running NumEdit2Exit.
    v_codigo_representante = 0;
    const EntidadeDigitada entidade = LeEntidade(Q_Entidade, *NumEdit1);
    const Variant representante = U_TALVO::PrimeiroValor(
        {"SELECT CODIGO_REPRESENTANTE FROM TALVO_FIN.REPRESENTANTE WHERE ID_ENTIDADE = :ID"}, {{"ID", Variant(entidade.Id)}});
    Label2->Caption = entidade.Fantasia;
    if (representante.IsNull())
        return;
    v_codigo_representante = representante.AsFloat();
    if (U_TALVO::EntidadeAtiva(entidade.Id) == 0) {
        v_codigo_representante = 0;
        Erro("Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! ");
    }
}

void TF_LiberacaoPrecoProduto::NumEdit3Exit(Component*)
{
    // Table numbers are looked up within the current company, so the same number can stand for
    // another table after a change of company.
    v_sequencial_tabela_preco = 0;
    Query tabela("Q_Tabela", "Data_Base");
    tabela.SQL().SetStrings({"SELECT /*PRG #6575*/ SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,",
                             "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA",
                             "  FROM TALVO_VEN.TABELA_PRECO",
                             " WHERE CODIGO_EMPRESA = :EMPRESA AND NUMERO_TABELA = :NUMERO_TABELA"});
    tabela.ParamByName("EMPRESA").SetValue(EmpresaSelecionada());
    tabela.ParamByName("NUMERO_TABELA").SetAsString(platform::text::Trim(NumEdit3->Text()));
    tabela.Open();
    // A number that isn't found, or an empty one, is replaced by the client's own table if that
    // isn't cancelled. Edit and label are rewritten to match, so the screen shows the table really
    // in use. With no such table the key stays 0 and both are cleared.
    if (tabela.IsEmpty()) {
        Query cliente("Q_TabelaCliente", "Data_Base");
        cliente.SQL().SetStrings({"SELECT /*PRG #6575*/ T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO",
                                  "  FROM TALVO_FIN.CLIENTE C",
                                  "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = C.SEQUENCIAL_TABELA_PRECO",
                                  " WHERE C.CODIGO_CLIENTE = :CLIENTE AND NVL(T.CANCELADO, 0) = 0"});
        cliente.ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
        cliente.Open();
        v_sequencial_tabela_preco = cliente.IsEmpty() ? 0 : cliente.FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
        NumEdit3->SetText(cliente.IsEmpty() ? "" : Texto(cliente.FieldByName("NUMERO_TABELA").AsVariant()));
        Label6->Caption = cliente.IsEmpty() ? "" : Texto(cliente.FieldByName("DESCRICAO").AsVariant());
        return;
    }
    v_sequencial_tabela_preco = tabela.FieldByName("SEQUENCIAL_TABELA_PRECO").AsFloat();
    Label6->Caption = Texto(tabela.FieldByName("DESCRICAO").AsVariant());
    // Kept in a member because the next opening of the products uses it to name, format and unlock
    // the quantity column.
    v_variacao_unidade_vendida = tabela.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat();
    const bool unitaria = Texto(tabela.FieldByName("TIPO_PRECO").AsVariant()) == "UN";
    NumEdit4->Enabled = !unitaria;
    SpeedButton4->Enabled = !unitaria;
    if (unitaria) {
        // A unit table's releases carry no condition.
        NumEdit4->SetText("");
        v_sequencial_condicao_pagamento = 0;
        Label9->Caption = "";
        return;
    }
    // Proposes the condition tied to the client's situation. The exit handler then checks it
    // against client and table and reloads the list if it holds, just as for a typed code.
    const Variant condicao = U_TALVO::PrimeiroValor(
        {"SELECT /*PRG #6575*/ CP.CODIGO_CONDICAO_PAGAMENTO FROM TALVO_FIN.CLIENTE C",
         "  JOIN TALVO_FIN.CONDICAO_SITUACAO S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
         "  JOIN TALVO_VEN.CONDICAO_PAGAMENTO CP ON CP.SEQUENCIAL_CONDICAO_PAGAMENTO = S.SEQUENCIAL_CONDICAO_PAGAMENTO",
         " WHERE C.CODIGO_CLIENTE = :CLIENTE"},
        {{"CLIENTE", Variant(v_codigo_cliente)}});
    NumEdit4->SetText(Texto(condicao));
    NumEdit4Exit(NumEdit4);
}

void TF_LiberacaoPrecoProduto::NumEdit4Exit(Component*)
{
    // An empty edit is a valid answer and leaves 0, for releases without a condition. A code that
    // doesn't exist gives a message and puts the focus back, without aborting.
    v_sequencial_condicao_pagamento = 0;
    const std::string codigo = platform::text::Trim(NumEdit4->Text());
    if (codigo.empty())
        return;
    Query condicao("Q_Condicao", "Data_Base");
    condicao.SQL().SetStrings({"SELECT /*PRG #6575*/ SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM TALVO_VEN.CONDICAO_PAGAMENTO",
                               " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO"});
    condicao.ParamByName("CODIGO").SetAsString(codigo);
    condicao.Open();
    if (condicao.IsEmpty()) {
        MessageBox("Condição não informada ou não cadastrada!", "Atenção", MB_OK | MB_ICONWARNING);
        Foca(NumEdit4);
        return;
    }
    // Set before the check and withdrawn below if the condition isn't registered for this client
    // and table. A valid one completes the keys, so the list is reloaded straight away.
    v_sequencial_condicao_pagamento = condicao.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsFloat();
    if (U_LiberacaoPreco::CondicaoValida(Variant(v_codigo_cliente), Variant(v_sequencial_tabela_preco),
                                         Variant(v_sequencial_condicao_pagamento))) {
        Label9->Caption = Texto(condicao.FieldByName("DESCRICAO").AsVariant());
        b_execute->Click();
        return;
    }
    v_sequencial_condicao_pagamento = 0;
    Label9->Caption = "";
    // The focus is moved first, because Aviso leaves the method.
    Foca(NumEdit4);
    Aviso(kCondicaoNaoCadastrada);
}

void TF_LiberacaoPrecoProduto::Pesquisa(CustomEdit* Edit, const std::string& SQL, int Retorno, int Campo,
                                        void (TF_LiberacaoPrecoProduto::*Saida)(Component*))
{
    // Saida is the exit handler of the same edit. Filling in the text doesn't leave the edit, so
    // the handler is called to turn the code into a key. If the user picks nothing, edit and key
    // stay as they were. Retorno is the position of the code in the SELECT: 1 for clients, but 2
    // for conditions, whose list begins with the description.
    Foca(Edit);
    const Variant escolhido = F_PesquisaGlobal5->Open(SQL, Retorno, Campo, 3, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    Edit->SetText(escolhido.AsString());
    (this->*Saida)(Edit);
}

namespace {

// The entities linked by a not-excluded agent link, from the client (E of C) or the agent (E of R) side.
std::string SqlEntidadesVinculadas(const char* Lado, const std::string& Filtro)
{
    // Lado is the table alias whose entity is wanted, "C" or "R". DISTINCT is needed because a
    // client with three agents has three links and would show three times. Filtro is placed right
    // behind the WHERE conditions, so it must start with " AND" or be empty.
    return std::string("SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", "
                       "E.RAZAO_SOCIAL \"Razão Social\", E.CPF_CNPJ \"CNPJ\" FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR "
                       "JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE "
                       "JOIN TALVO_FIN.REPRESENTANTE R ON R.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE "
                       "JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = ") +
           Lado + ".ID_ENTIDADE WHERE CR.DATA_EXCLUSAO IS NULL AND CR.USUARIO_EXCLUSAO IS NULL" + Filtro +
           " ORDER BY E.FANTASIA";
}

}

void TF_LiberacaoPrecoProduto::SpeedButton8Click(Component*)
{
    Pesquisa(NumEdit2, SqlEntidadesVinculadas("C", ""), 1, 2, &TF_LiberacaoPrecoProduto::NumEdit2Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton2Click(Component*)
{
    // Offers just the agents linked to the chosen client, in step with what NumEdit2Exit proposes.
    Pesquisa(NumEdit1, SqlEntidadesVinculadas("R", " AND CR.CODIGO_CLIENTE = " + CodigoSQL(Variant(v_codigo_cliente))), 1,
             2, &TF_LiberacaoPrecoProduto::NumEdit1Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton3Click(Component*)
{
    // Uses the same conditions as the proposal in NumEdit2Exit: the agent's tables in this company
    // that aren't cancelled. The search takes finished SQL text, so the keys are written into it
    // through CodigoSQL instead of being bound.
    Pesquisa(NumEdit3,
             "SELECT T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\" FROM TALVO_VEN.TABELA_PRECO T "
             "JOIN TALVO_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
             "WHERE TR.CODIGO_REPRESENTANTE = " +
                 CodigoSQL(Variant(v_codigo_representante)) + " AND T.CODIGO_EMPRESA = " +
                 CodigoSQL(EmpresaSelecionada()) + " AND NVL(T.CANCELADO, 0) = 0",
             1, 1, &TF_LiberacaoPrecoProduto::NumEdit3Exit);
}

void TF_LiberacaoPrecoProduto::SpeedButton4Click(Component*)
{
    std::string sql = "SELECT DISTINCT X.DESCRICAO \"Descrição\", X.CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (";
    // The space after each line keeps the last word of one from running into the first of the
    // next.
    for (const std::string& linha : U_LiberacaoPreco::SqlCondicoesCliente())
        sql += linha + " ";
    // The search window has no parameters to bind, so the placeholders are replaced in the text.
    // The outer SELECT puts the description first, which is why the code comes back from position
    // 2.
    sql = U_TALVO::SubstituiTexto(sql, ":CLIENTE", CodigoSQL(Variant(v_codigo_cliente)));
    sql = U_TALVO::SubstituiTexto(sql, ":TABELA", CodigoSQL(Variant(v_sequencial_tabela_preco)));
    Pesquisa(NumEdit4, sql + ") X", 2, 1, &TF_LiberacaoPrecoProduto::NumEdit4Exit);
}

void TF_LiberacaoPrecoProduto::DTVProdutoCODIGO_PRODUTOPropertiesButtonClick()
{
    const Variant escolhido = F_PesquisaGlobal5->Open(kSqlProdutosNaoPadrao, 1, 2, 1, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    // The button works on a row that is just being looked at, and its fields can be set only after
    // Edit. A row already in edit or insert is left in its state, so its other entries are kept.
    if (Q_Produtos.State() == DatasetState::Browse)
        Q_Produtos.Edit();
    Q_Produtos.FieldByName("CODIGO_PRODUTO").SetValue(escolhido);
    BuscaPrecoProduto();
}

void TF_LiberacaoPrecoProduto::BuscaPrecoProduto()
{
    Query produto("Q_Produto", "Data_Base");
    produto.SQL().SetStrings(
        {"SELECT /*PRG #6575*/ P.SEQUENCIAL_PRODUTO, P.DESCRICAO,",
         "       TALVO_VEN.PKG_TABELA_PRECO.PRECO_MINIMO(:TABELA_PRECO, P.SEQUENCIAL_PRODUTO, :EMPRESA, :CLIENTE,",
         "         :CONDICAO_PAGAMENTO, :DATA_VENCIMENTO, P.SEQUENCIAL_LINHA,",
         "         (SELECT C.SEQUENCIAL_REGIAO_VENDA FROM TALVO_FIN.CLIENTE C WHERE C.CODIGO_CLIENTE = :CLIENTE)) PRECO",
         "  FROM TALVO_VEN.PRODUTO P WHERE P.CODIGO_PRODUTO = :CODIGO_PRODUTO"});
    // The price depends on table, client, condition and first date, so these are bound from the
    // header at each lookup. Changing them later doesn't touch the price already in the row.
    produto.ParamByName("TABELA_PRECO").SetAsFloat(v_sequencial_tabela_preco);
    produto.ParamByName("EMPRESA").SetAsFloat(v_codigo_empresa);
    produto.ParamByName("CLIENTE").SetAsFloat(v_codigo_cliente);
    produto.ParamByName("CONDICAO_PAGAMENTO").SetAsFloat(v_sequencial_condicao_pagamento);
    produto.ParamByName("DATA_VENCIMENTO").SetAsDateTime(DateEdit1->Date());
    produto.ParamByName("CODIGO_PRODUTO").SetValue(Q_Produtos.FieldByName("CODIGO_PRODUTO").AsVariant());
    produto.Open();
    if (produto.IsEmpty()) {
        MessageDlg("Produto não encontrado!", MsgDlgType::Error, mbOK);
        // The typed code goes with the row it was typed into.
        DTVProduto->CancelEdit();
        // With the code cleared, Post runs into the empty-code test in Q_ProdutosBeforePost, which
        // cancels the row and aborts. Nothing is written to the database.
        Q_Produtos.FieldByName("CODIGO_PRODUTO").Clear();
        Q_Produtos.Post();
        return;
    }
    Q_Produtos.FieldByName("DESCRICAO").SetValue(produto.FieldByName("DESCRICAO").AsVariant());
    Q_Produtos.FieldByName("SEQUENCIAL_PRODUTO").SetValue(produto.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
    Q_Produtos.FieldByName("PRECO_ANTERIOR").SetValue(produto.FieldByName("PRECO").AsVariant());
    // Price and commission belonged to the product entered before. They start again from 0, so
    // they can't be carried over to another product by mistake.
    for (const char* campo : {"PRECO_LIBERADO", "COMISSAO", "ALTERA_COMISSAO"})
        Q_Produtos.FieldByName(campo).SetAsFloat(0);
}

void TF_LiberacaoPrecoProduto::DTVProdutoPESO_MINIMOPropertiesValidate(const Variant& Valor)
{
    // Only a unit variation of 1 ties the price to the quantity, and the fields can be set only
    // while the row is in edit or insert.
    if (v_variacao_unidade_vendida != 1
        || (Q_Produtos.State() != DatasetState::Edit && Q_Produtos.State() != DatasetState::Insert))
        return;
    double quantidade = 0;
    // Text that isn't a number counts as quantity 0, and the price is then looked up for 0.
    if (!platform::text::TryStrToFloat(Texto(Valor), quantidade))
        quantidade = 0;
    const auto preco = U_LiberacaoPreco::LePrecoTabela(Variant(v_sequencial_tabela_preco),
                                                       Q_Produtos.FieldByName("SEQUENCIAL_PRODUTO").AsVariant(),
                                                       Variant(v_sequencial_condicao_pagamento), quantidade);
    // Without a table price for this quantity the row keeps the price and quantity it had.
    // Otherwise both are set together, so they always belong to each other.
    if (!preco)
        return;
    Q_Produtos.FieldByName("PRECO_ANTERIOR").SetAsFloat(preco->Preco);
    Q_Produtos.FieldByName("PESO_MINIMO_LIBERACAO").SetAsFloat(quantidade);
}

// Builds the modal list of default products, sorted by the number in their code like the sheet
// itself. Products are added and removed with the two buttons, so the grid columns are read-only.
TF_LiberacaoPrecoProdutoPadrao::TF_LiberacaoPrecoProdutoPadrao(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Produtos Padrão";
    Width = 520;
    Height = 420;
    Q_ProdutosPadrao.SQL().SetStrings({"SELECT /*PRG #6575*/ LP.ID_LIBERACAO_PRECO_PRODUTO, P.CODIGO_PRODUTO, P.DESCRICAO",
                                       "  FROM TALVO_VEN.LIBERACAO_PRECO_PRODUTO LP",
                                       "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = LP.SEQUENCIAL_PRODUTO",
                                       std::string(" ORDER BY ") + kOrdem});
    auto* lado = new Panel(this, "pnBotoes", this);
    lado->Align = AlignMode::Right;
    lado->Width = 100;
    B_Adiciona = new Button(this, "B_Adiciona", lado);
    B_Adiciona->Caption = "Incluir";
    Posiciona(B_Adiciona, 8, 8, 84, 25);
    B_Adiciona->OnClick = [this](Component* s) { B_AdicionaClick(s); };
    B_Exclui = new Button(this, "B_Exclui", lado);
    B_Exclui->Caption = "Excluir";
    Posiciona(B_Exclui, 8, 40, 84, 25);
    B_Exclui->OnClick = [this](Component* s) { B_ExcluiClick(s); };
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_ProdutosPadrao);
    DBGrid1->Columns = {{"CODIGO_PRODUTO", "Produto", 90}, {"DESCRICAO", "Descrição", 280}};
    for (auto& c : DBGrid1->Columns) c.ReadOnly = true;
}

void TF_LiberacaoPrecoProdutoPadrao::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    // Closed first, so that showing the form again reads the current list.
    Q_ProdutosPadrao.Close();
    Q_ProdutosPadrao.Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_AdicionaClick(Component*)
{
    // The search leaves out products that already are default products, so the same one isn't
    // offered twice.
    const Variant escolhido = F_PesquisaGlobal5->Open(kSqlProdutosNaoPadrao, 1, 2, 1, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    Query q("Q_IncluiPadrao", "Data_Base");
    // The search returns the product's code, while the list stores its SEQUENCIAL_PRODUTO.
    // Inserting from a SELECT translates one into the other and adds no row if the code isn't
    // found.
    q.SQL().SetStrings({"INSERT /*PRG #6575*/ INTO TALVO_VEN.LIBERACAO_PRECO_PRODUTO (ID_LIBERACAO_PRECO_PRODUTO,",
                        "       SEQUENCIAL_PRODUTO)",
                        "SELECT TALVO_VEN.SQ_LIBERACAO_PRECO_PRODUTO.NEXTVAL, SEQUENCIAL_PRODUTO FROM TALVO_VEN.PRODUTO",
                        " WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"});
    q.ParamByName("CODIGO_PRODUTO").SetValue(escolhido);
    q.ExecSQL();
    Q_ProdutosPadrao.Close();
    Q_ProdutosPadrao.Open();
}

void TF_LiberacaoPrecoProdutoPadrao::B_ExcluiClick(Component*)
{
    // The list is tested first, so an empty one brings up no question and no missing row is read.
    if (Q_ProdutosPadrao.IsEmpty() || MessageDlg("Deseja excluir registro?", MsgDlgType::Confirmation, mbYesNo) != mrYes)
        return;
    Query q("Q_ExcluiPadrao", "Data_Base");
    q.SQL().SetStrings({"DELETE /*PRG #6575*/ FROM TALVO_VEN.LIBERACAO_PRECO_PRODUTO",
                        " WHERE ID_LIBERACAO_PRECO_PRODUTO = :ID"});
    // Goes by the entry's own id, so the product and its releases stay. On the sheet it then
    // appears just when it has a matching release.
    q.ParamByName("ID").SetValue(Q_ProdutosPadrao.FieldByName("ID_LIBERACAO_PRECO_PRODUTO").AsVariant());
    q.ExecSQL();
    Q_ProdutosPadrao.Close();
    Q_ProdutosPadrao.Open();
}
