/*
 * Builds and runs the form that edits one price release, working directly on the current row of
 * the list's MainTable. The constructor creates the controls, LigaDados must then tie them to the
 * list, and FormShow brings them in line with the row's state. Leaving a key edit looks up the
 * typed code and writes the internal key and the name beside it; the search buttons write a chosen
 * code and run the same exit handlers. Those handlers also suggest a table and condition, refresh
 * the table price and redisplay the commercial agreement. A refused code ends in Abort, whose
 * exception skips the rest of the handler and of its callers. VariaUnidade, Ativo and the open
 * agreement query carry state from one handler to the next.
 */
#include "sales/U_LiberacaoPrecoDetalhe.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"
#include "sales/U_DigitacaoPedidoControles.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace {

void Posiciona(Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

using U_LiberacaoPreco::CodigoSQL;

// Reads a null as 0, so an agreement without a discount, or a row without a key, can go through
// plain arithmetic and integer parameters.
double Numero(const Variant& v) { return v.IsNull() ? 0.0 : v.AsFloat(); }

}

// The entity check of the agent or the client edit.
struct TF_LiberacaoPrecoDetalhe::Entidade {
    DBEdit* Edit;
    // The field with the typed entity code. It differs from CampoCodigo, which receives the
    // agent's or client's own key found through ID_ENTIDADE.
    const char* CampoEntidade;
    const char* CampoCodigo;
    const char* CampoNome;
    // Must take the parameter :ID_ENTIDADE and select the key first, as VerificaEntidade stores
    // its first value in CampoCodigo.
    const char* SqlCodigo;
    const char* NaoCadastrado;
    const char* Inativo;
};

// A search button's rows, returned column and the edit it fills.
struct TF_LiberacaoPrecoDetalhe::Pesquisa {
    DBEdit* Edit;
    std::string SQL;
    // The position, counted from 1, of the column whose value is returned: the condition search
    // selects description then code and passes 2, the agent search selects the code first and
    // passes 1.
    int Retorno;
    int Campo;
    int Operador;
    const char* CampoDestino;
    // The edit's exit handler, run after the choice is written so that a searched code gets the
    // same lookup and checks as a typed one.
    void (TF_LiberacaoPrecoDetalhe::*Saida)(Component*);
};

// The order of the calls matters: CriaAcordoComercial places its box on Panel1, which CriaChaves
// makes, and FirstTabField needs DBEdit3 to exist.
TF_LiberacaoPrecoDetalhe::TF_LiberacaoPrecoDetalhe(Component* AOwner, std::string AName)
    : TCF_LiberacaoPrecoDetalhe(AOwner, std::move(AName))
{
    Caption = "Detalhes da Liberação de Preço";
    Width = 640;
    Height = 500;
    // The statement is set once here; VerificaEntidade just binds a new code and reopens it, for
    // agents and clients alike.
    Q_Entidade.SQL().SetStrings({"SELECT ID_ENTIDADE FROM TALVO_VEN.ENTIDADE WHERE CODIGO_ENTIDADE = :CODIGO_ENTIDADE"});
    CriaChaves();
    CriaAcordoComercial();
    CriaPrecos();
    FirstTabField = DBEdit3;
}

// Lays the rows out from top to bottom with a running offset. Starting at 8, the agent stands at
// 8, the client at 36, the network box at 64, the table at 88, the condition at 116, the product
// at 144 and the date at 172, inside a panel 200 high.
void TF_LiberacaoPrecoDetalhe::CriaChaves()
{
    Panel1 = new Panel(this, "Panel1", this);
    Posiciona(Panel1, 0, 40, 632, 200);
    int topo = 8;
    // Makes one key row: label, edit, search button and name text. The last three parameters are
    // references to the form's members, so the members are set when the call returns and the event
    // wiring below can use them. The controls get field names here but no data source; LigaDados
    // gives them that.
    auto chave = [&](const char* rotulo, const char* edit, const char* campo, const char* botao, const char* dica,
                     const char* texto, const char* campoTexto, DBEdit*& e, SpeedButton*& b, DBText*& t) {
        auto* l = new Label(this, std::string("lbl") + edit, Panel1);
        l->Caption = rotulo;
        Posiciona(l, 8, topo + 4, 110, 13);
        e = new DBEdit(this, edit, Panel1);
        e->SetDataField(campo);
        Posiciona(e, 120, topo, 80, 21);
        b = new SpeedButton(this, botao, Panel1);
        b->Caption = "...";
        b->Hint = dica;
        Posiciona(b, 202, topo, 22, 21);
        t = new DBText(this, texto, Panel1);
        t->SetDataField(campoTexto);
        Posiciona(t, 230, topo + 4, 300, 13);
        topo += 28;
    };
    chave("Representante", "DBEdit3", "CODIGO_ENTIDADE_REPRESENTANTE", "SpeedButton2", "Pesquisa Representantes",
          "DBText3", "FANTASIA_REPRESENTANTE", DBEdit3, SpeedButton2, DBText3);
    chave("Cliente", "DBEdit1", "CODIGO_ENTIDADE_CLIENTE", "SpeedButton8", "Pesquisa Clientes", "DBText1",
          "FANTASIA_CLIENTE", DBEdit1, SpeedButton8, DBText1);
    ckhLiberarRede = new DBCheckBox(this, "ckhLiberarRede", Panel1);
    ckhLiberarRede->Caption = "Liberar Rede";
    ckhLiberarRede->SetDataField("REDE");
    ckhLiberarRede->ValueChecked = "1";
    ckhLiberarRede->ValueUnchecked = "0";
    Posiciona(ckhLiberarRede, 120, topo, 120, 17);
    // The check box row is lower than a key row, so it moves the offset by 24 and not by the 28
    // that chave adds.
    topo += 24;
    chave("Tabela de Preço", "DBEdit5", "NUMERO_TABELA", "SpeedButton3", "Pesquisa Tabela de Preços", "DBText5",
          "DESCRICAO_TABELA", DBEdit5, SpeedButton3, DBText5);
    chave("Condição", "DBEdit6", "CODIGO_CONDICAO_PAGAMENTO", "SpeedButton4", "Pesquisa Condições de Pagamento",
          "DBText6", "DESCRICAO_CONDICAO", DBEdit6, SpeedButton4, DBText6);
    chave("Produto", "DBEdit2", "CODIGO_PRODUTO", "SpeedButton1", "Pesquisa Produtos", "DBText2", "DESCRICAO_PRODUTO",
          DBEdit2, SpeedButton1, DBText2);
    // The agreement box stands right of the condition and product names.
    DBText6->Width = DBText2->Width = 200;
    auto* data = new Label(this, "lblData", Panel1);
    data->Caption = "Data";
    Posiciona(data, 8, topo + 4, 110, 13);
    DBDateEdit1 = new DBEdit(this, "DBDateEdit1", Panel1);
    DBDateEdit1->SetDataField("DATA_VENCIMENTO");
    Posiciona(DBDateEdit1, 120, topo, 100, 21);

    using std::placeholders::_1, std::placeholders::_2, std::placeholders::_3;
    // Events are attached after all the rows exist, because each handler works with the edit and
    // the search button of its row.
    DBEdit3->OnKeyDown = std::bind(&TF_LiberacaoPrecoDetalhe::DBEdit3KeyDown, this, _1, _2, _3);
    DBEdit1->OnKeyDown = std::bind(&TF_LiberacaoPrecoDetalhe::DBEdit1KeyDown, this, _1, _2, _3);
    DBEdit5->OnKeyDown = std::bind(&TF_LiberacaoPrecoDetalhe::DBEdit5KeyDown, this, _1, _2, _3);
    DBEdit6->OnKeyDown = std::bind(&TF_LiberacaoPrecoDetalhe::DBEdit6KeyDown, this, _1, _2, _3);
    DBEdit2->OnKeyDown = std::bind(&TF_LiberacaoPrecoDetalhe::DBEdit2KeyDown, this, _1, _2, _3);
    DBEdit3->OnExit = [this](Component* s) { DBEdit3Exit(s); };
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    DBEdit5->OnExit = [this](Component* s) { DBEdit5Exit(s); };
    DBEdit6->OnExit = [this](Component* s) { DBEdit6Exit(s); };
    DBEdit2->OnExit = [this](Component* s) { DBEdit2Exit(s); };
    DBDateEdit1->OnExit = [this](Component* s) { DBDateEdit1Exit(s); };
    SpeedButton2->OnClick = [this](Component* s) { SpeedButton2Click(s); };
    SpeedButton8->OnClick = [this](Component* s) { SpeedButton8Click(s); };
    SpeedButton3->OnClick = [this](Component* s) { SpeedButton3Click(s); };
    SpeedButton4->OnClick = [this](Component* s) { SpeedButton4Click(s); };
    SpeedButton1->OnClick = [this](Component* s) { SpeedButton1Click(s); };
}

// Hands the key and the row's own search button to the shared key handling. The key goes by
// reference, so TeclaPesquisa can change it. The other four KeyDown handlers differ just in the
// button they pass.
void TF_LiberacaoPrecoDetalhe::DBEdit3KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton2);
}

void TF_LiberacaoPrecoDetalhe::DBEdit1KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton8);
}

void TF_LiberacaoPrecoDetalhe::DBEdit5KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton3);
}

void TF_LiberacaoPrecoDetalhe::DBEdit6KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton4);
}

void TF_LiberacaoPrecoDetalhe::DBEdit2KeyDown(Component*, int& Key, ShiftState)
{
    U_DigitacaoPedidoControles::TeclaPesquisa(Key, SpeedButton1);
}

// Prepares the agreement query and its box. In the filters, NVL(column, :p) = :p makes an empty
// column fit whatever is asked: an agreement without CODIGO_CLIENTE compares :p with itself, while
// one for client 7 fits just client 7. This needs parameters that are not null, since null = null
// is not true in SQL; MostraAcordoComercial therefore binds 0 for a missing value.
void TF_LiberacaoPrecoDetalhe::CriaAcordoComercial()
{
    // The final ordering puts specific agreements ahead of general ones, because the form reads
    // just the first row. With one agreement for company 3 and one without a company, NVL gives 3
    // and 0, and the descending order takes company 3 first; client, agent, kind of charge and
    // condition then break ties in that order.
    qryAcordoComercial.SQL().SetStrings({
        "SELECT * FROM (",
        "SELECT CD.DESCONTO_INSTRUCAO DESCONTO_FIXO, CD.DESCONTO_INSTRUCAO_ACRESCIDO DESCONTO_ACRESCIDO,",
        "       CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE, CD.SEQUENCIAL_ESPECIE_COBRANCA,",
        "       CD.SEQUENCIAL_CONDICAO_PAGAMENTO, CD.CODIGO_EMPRESA, CD.ID_SECAO_COMERCIAL",
        "  FROM TALVO_VEN.CONDICAO_DESCONTO CD",
        " WHERE NVL(CD.CODIGO_EMPRESA, :p_codigo_empresa) = :p_codigo_empresa",
        "   AND NVL(CD.CODIGO_CLIENTE, :p_codigo_cliente) = :p_codigo_cliente",
        "   AND NVL(CD.CODIGO_REPRESENTANTE, :p_codigo_representante) = :p_codigo_representante",
        "   AND NVL(CD.SEQUENCIAL_CONDICAO_PAGAMENTO, :p_condicao_pagamento) = :p_condicao_pagamento",
        "UNION ALL",
        "SELECT CD.DESCONTO_INSTRUCAO, CD.DESCONTO_INSTRUCAO_ACRESCIDO, CD.CODIGO_CLIENTE, CD.CODIGO_REPRESENTANTE,",
        "       CD.SEQUENCIAL_ESPECIE_COBRANCA, CD.SEQUENCIAL_CONDICAO_PAGAMENTO, CD.CODIGO_EMPRESA,",
        "       CD.ID_SECAO_COMERCIAL",
        "  FROM TALVO_VEN.CONDICAO_DESCONTO CD",
        "  JOIN TALVO_FIN.CLIENTE M ON M.CGC = (SELECT C.CGC_MATRIZ FROM TALVO_FIN.CLIENTE C",
        "                                        WHERE C.CODIGO_CLIENTE = :p_codigo_cliente)",
        " WHERE NVL(CD.INCLUIR_REDE, 0) = 1",
        "   AND NVL(CD.CODIGO_EMPRESA, :p_codigo_empresa) = :p_codigo_empresa",
        "   AND NVL(CD.CODIGO_CLIENTE, :p_codigo_cliente) = :p_codigo_cliente",
        "   AND NVL(CD.CODIGO_REPRESENTANTE, :p_codigo_representante) = :p_codigo_representante",
        "   AND NVL(CD.SEQUENCIAL_CONDICAO_PAGAMENTO, :p_condicao_pagamento) = :p_condicao_pagamento)",
        " ORDER BY NVL(CODIGO_EMPRESA, 0) DESC, NVL(CODIGO_CLIENTE, 0) DESC, NVL(CODIGO_REPRESENTANTE, 0) DESC,",
        "          NVL(SEQUENCIAL_ESPECIE_COBRANCA, 0) DESC, NVL(SEQUENCIAL_CONDICAO_PAGAMENTO, 0) DESC"});
    gbAcordoComercial = new GroupBox(this, "gbAcordoComercial", Panel1);
    gbAcordoComercial->Caption = "Acordo Comercial";
    // The box begins at 436, just past the condition and product names, which run from 230 to 430.
    // Widening those names would put them under it.
    Posiciona(gbAcordoComercial, 436, 112, 190, 80);
    // Stays hidden until MostraAcordoComercial finds an agreement for the row.
    gbAcordoComercial->Visible = false;
    // Returns the label so that the two showing values can be kept in members; the fixed captions
    // are never changed again and their results are dropped.
    auto rotulo = [this](const char* nome, const char* texto, int l, int t, int w) {
        auto* r = new Label(this, nome, gbAcordoComercial);
        r->Caption = texto;
        Posiciona(r, l, t, w, 13);
        return r;
    };
    rotulo("lblDescontoFixo", "Desconto Fixo", 8, 18, 70);
    dblblDescontoFixo = rotulo("dblblDescontoFixo", "", 80, 18, 50);
    rotulo("lblPercentual", "%", 132, 18, 12);
    rotulo("lblValorTabela", "Valor Tabela", 8, 36, 70);
    lblVlrValorTabela = rotulo("lblVlrValorTabela", "", 80, 36, 104);
    chkDescontoAcrescido = new CheckBox(this, "chkDescontoAcrescido", gbAcordoComercial);
    chkDescontoAcrescido->Caption = "Desconto Acrescido";
    // Shows a property of the agreement and is no input: MostraAcordoComercial sets it from the
    // query.
    chkDescontoAcrescido->Enabled = false;
    Posiciona(chkDescontoAcrescido, 8, 54, 150, 17);
}

// Puts the quantity on Panel2 and the prices, cost and commission on Panel3. FormShow disables
// these panels as a whole for a release that is merely consulted, so a new input belongs on one of
// them to be covered by that.
void TF_LiberacaoPrecoDetalhe::CriaPrecos()
{
    Panel2 = new Panel(this, "Panel2", this);
    Posiciona(Panel2, 0, 240, 632, 36);
    auto* quantidade = new Label(this, "lblQuantidadePrevista", Panel2);
    quantidade->Caption = "Quantidade Prevista";
    Posiciona(quantidade, 8, 12, 110, 13);
    DBEdit9 = new DBEdit(this, "DBEdit9", Panel2);
    DBEdit9->SetDataField("PESO_MINIMO_LIBERACAO");
    Posiciona(DBEdit9, 120, 8, 100, 21);
    DBEdit9->OnExit = [this](Component* s) { DBEdit9Exit(s); };

    Panel3 = new Panel(this, "Panel3", this);
    Posiciona(Panel3, 0, 276, 632, 180);
    auto rotulo = [this](const char* nome, const char* texto, int l, int t) {
        auto* r = new Label(this, nome, Panel3);
        r->Caption = texto;
        Posiciona(r, l, t, 130, 13);
        return r;
    };
    // A text for values the user can't type here, such as the previous prices, which
    // DBDateEdit1Exit fills from the price table.
    auto texto = [this](const char* nome, const char* campo, int l, int t) {
        auto* d = new DBText(this, nome, Panel3);
        d->SetDataField(campo);
        Posiciona(d, l, t, 120, 13);
        return d;
    };
    auto edit = [this](const char* nome, const char* campo, int l, int t) {
        auto* e = new DBEdit(this, nome, Panel3);
        e->SetDataField(campo);
        Posiciona(e, l, t, 100, 21);
        return e;
    };
    // A box over a numeric flag, stored as 1 or 0.
    auto caixa = [this](const char* nome, const char* legenda, const char* campo, int l, int t) {
        auto* c = new DBCheckBox(this, nome, Panel3);
        c->Caption = legenda;
        c->SetDataField(campo);
        c->ValueChecked = "1";
        c->ValueUnchecked = "0";
        Posiciona(c, l, t, 160, 17);
        return c;
    };
    rotulo("lblPrecoAnterior", "Preço Anterior", 8, 8);
    DBText4 = texto("DBText4", "PRECO_ANTERIOR", 140, 8);
    lblPrecoLiberado = rotulo("lblPrecoLiberado", "Preço Liberado", 8, 32);
    DBEdit4 = edit("DBEdit4", "PRECO_LIBERADO", 140, 28);
    DBEdit4->OnExit = [this](Component* s) { DBEdit4Exit(s); };
    DBChk_VendaLiberada = caixa("DBChk_VendaLiberada", "Forçar Venda Liberada", "VENDA_LIBERADA", 260, 30);
    DBChk_VendaLiberada->Hint =
        "A venda para o produto ficará liberada, independentemente de estar bloqueada na tabela de preços";
    rotulo("lblPrecoCustoAnterior", "Preço Custo Anterior", 8, 60);
    DBText8 = texto("DBText8", "PRECO_CUSTO_ANTERIOR", 140, 60);
    rotulo("lblPrecoCustoLiberado", "Preço Custo Liberado", 8, 84);
    DBEdit8 = edit("DBEdit8", "PRECO_CUSTO_LIBERADO", 140, 80);
    cxDBCheckBox1 = caixa("cxDBCheckBox1", "Altera Preço Custo", "ALTERA_PRECO_CUSTO", 260, 82);
    rotulo("lblComissao", "Comissão", 8, 112);
    DBEdit7 = edit("DBEdit7", "COMISSAO", 140, 108);
    cxDBCheckBox2 = caixa("cxDBCheckBox2", "Altera Comissão", "ALTERA_COMISSAO", 260, 110);
    rotulo("lblUsuarioLiberacao", "Usuário Liberação", 8, 140);
    DBText7 = texto("DBText7", "USUARIO", 140, 140);
    // Each of these boxes rules the edit beside it through AtivaValorOpcional, which also zeroes
    // the value when the box is cleared.
    cxDBCheckBox2->OnClick = [this](Component* s) { cxDBCheckBox2Click(s); };
    cxDBCheckBox1->OnClick = [this](Component* s) { cxDBCheckBox1Click(s); };
}

// Ties the form to a list, and must run before the form is shown or a handler is called, since
// they go through Lista and MainTable. Both are plain pointers to what the list holds, so the list
// has to outlive their use.
void TF_LiberacaoPrecoDetalhe::LigaDados(TF_LiberacaoPreco& ALista)
{
    Lista = &ALista;
    MainTable = &ALista.MainTable;
    // The three lists together name the bound controls made in CriaChaves and CriaPrecos. A new
    // bound control has to be added here too, or it has a field name but gets no data source from
    // this method.
    for (DBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBDateEdit1, DBEdit9, DBEdit4, DBEdit8, DBEdit7})
        e->SetDataSource(&ALista.DS_MainTable);
    for (DBText* t : {DBText3, DBText1, DBText5, DBText6, DBText2, DBText4, DBText8, DBText7})
        t->SetDataSource(&ALista.DS_MainTable);
    for (DBCheckBox* c : {ckhLiberarRede, DBChk_VendaLiberada, cxDBCheckBox1, cxDBCheckBox2})
        c->SetDataSource(&ALista.DS_MainTable);
}

// Gives the list's own dataset and no copy, so what is written through it changes the list's
// current row. It dereferences MainTable, which LigaDados has to have set.
Query& TF_LiberacaoPrecoDetalhe::Linha() const { return *MainTable; }

// True in Edit and in Insert. Methods that also run while a row is merely viewed ask this before
// writing to it.
bool TF_LiberacaoPrecoDetalhe::Editando() const
{
    const DatasetState estado = MainTable->State();
    return estado == DatasetState::Edit || estado == DatasetState::Insert;
}

// The keys, the quantity and the date can be changed just while a release is being inserted, as
// FormShow passes true for that state alone. The edits turn read-only and stay enabled, whereas
// the search buttons are disabled. The released price is left out and stays editable on an
// existing row.
void TF_LiberacaoPrecoDetalhe::HabilitaChaves(bool Edita)
{
    for (DBEdit* e : {DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9, DBDateEdit1})
        e->ReadOnly = !Edita;
    for (SpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->Enabled = Edita;
}

void TF_LiberacaoPrecoDetalhe::FormShow(Component* Sender)
{
    TCF_LiberacaoPrecoDetalhe::FormShow(Sender);
    // Undoes what TravaDadosPedido did in an earlier showing for an order. The list has to name
    // the same controls as the one there, or a control would stay grey the next time.
    for (Control* c : std::initializer_list<Control*>{DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9, DBEdit4,
                                                      DBDateEdit1, DBChk_VendaLiberada}) {
        c->Enabled = true;
        c->Color = clWindow;
    }
    // PreencheDadosPedido turns these off for an order, so each showing turns them on again.
    B_Novo->Enabled = Novo1->Enabled = true;
    HabilitaChaves(Linha().State() == DatasetState::Insert);
    cxDBCheckBox2Click(cxDBCheckBox2);
    // From here on the check boxes react to clicks. It is set before the order's data is filled
    // in, so clicks raised by that filling are handled too.
    Ativo = true;
    // Brings both optional edits in line with the row's flags. On a row being edited or inserted a
    // cleared box also writes 0; on a browsed row just the look changes.
    AtivaValorOpcional(cxDBCheckBox2, DBEdit7, "COMISSAO");
    AtivaValorOpcional(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
    // The flag comes from the row here, and from the price table when DBEdit5Exit looks one up.
    AtivaVariacaoUnidade(Linha().FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() == 1);
    if (!vLiberacaoTelaPedido.empty()) {
        // A refusal while the order's data is applied ends the filling; the form shows what was filled.
        try {
            PreencheDadosPedido();
        } catch (const platform::db::EAbort&) {
            // Leaving here also skips the panel lock, the focus and the agreement display below.
            return;
        }
    }
    // A release that belongs to an order item is for viewing when it is opened from the visible
    // list, so all three panels are disabled. With the list hidden they stay enabled, which lets
    // the order's release have its price typed.
    const bool consulta = Lista && Lista->Visible && !Linha().FieldByName("SEQUENCIAL_ITEM_PEDIDO").IsNull();
    for (Panel* p : {Panel1, Panel2, Panel3})
        p->Enabled = !consulta;
    // Asked after the panels and the order's lock are settled, since either can leave DBEdit3
    // unable to take the focus.
    if (DBEdit3->CanFocus())
        DBEdit3->SetFocus();
    MostraAcordoComercial();
}

void TF_LiberacaoPrecoDetalhe::FormClose(Component* Sender, CloseAction& Action)
{
    TCF_LiberacaoPrecoDetalhe::FormClose(Sender, Action);
    // A click event raised while the form is closed is then ignored, and can't write a 0 to the
    // commission or the released cost.
    Ativo = false;
}

// Opens or closes a value that counts just while its box is checked. Checking it enables the edit
// and moves the focus there without writing a value; clearing it disables the edit and zeroes the
// field. A commission of 5 becomes 0 when the box is cleared, and checking the box again does not
// bring the 5 back.
void TF_LiberacaoPrecoDetalhe::AtivaValorOpcional(DBCheckBox* Caixa, DBEdit* Edit, const char* Campo)
{
    if (Caixa->Checked()) {
        Edit->Enabled = true;
        Edit->Color = clWindow;
        if (Edit->CanFocus())
            Edit->SetFocus();
        return;
    }
    Edit->Enabled = false;
    Edit->Color = clBtnFace;
    // FormShow calls this for browsed rows too, and viewing a release must not write to it.
    if (Editando())
        Linha().FieldByName(Campo).SetAsFloat(0);
}

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox2Click(Component*)
{
    if (Ativo)
        AtivaValorOpcional(cxDBCheckBox2, DBEdit7, "COMISSAO");
}

void TF_LiberacaoPrecoDetalhe::cxDBCheckBox1Click(Component*)
{
    if (Ativo)
        AtivaValorOpcional(cxDBCheckBox1, DBEdit8, "PRECO_CUSTO_LIBERADO");
}

// Turns the typed entity code into the agent's or client's key in two steps: code to ID_ENTIDADE,
// then ID_ENTIDADE to the key through SqlCodigo. An empty code clears key and name and returns
// normally, so the caller goes on; a refused code leaves by Abort, and the caller's suggestions
// don't run.
void TF_LiberacaoPrecoDetalhe::VerificaEntidade(const Entidade& E)
{
    Query& q = Linha();
    const Variant codigo = q.FieldByName(E.CampoEntidade).AsVariant();
    if (codigo.IsNull()) {
        q.FieldByName(E.CampoCodigo).Clear();
        q.FieldByName(E.CampoNome).Clear();
        return;
    }
    // A code of 0, or a row that RegistroAlterado reports as unchanged, keeps the key and name it
    // has and costs no query.
    if (codigo.AsFloat() == 0 || !U_TALVO::RegistroAlterado(&q))
        return;
    Q_Entidade.Close();
    Q_Entidade.ParamByName("CODIGO_ENTIDADE").SetValue(codigo);
    Q_Entidade.Open();
    // An unknown entity gives a null id, and an equality with null matches no row. An entity that
    // doesn't exist and one that isn't registered as agent or client thus end in the same message
    // below.
    const Variant id = Q_Entidade.IsEmpty() ? Variant::Null() : Q_Entidade.FieldByName("ID_ENTIDADE").AsVariant();
    const Variant cadastro = U_TALVO::PrimeiroValor({E.SqlCodigo}, {{"ID_ENTIDADE", id}});
    if (cadastro.IsNull()) {
        MessageDlg(E.NaoCadastrado, MsgDlgType::Warning, mbOK);
        if (E.Edit->CanFocus())
            E.Edit->SetFocus();
        platform::db::Abort();
    }
    q.FieldByName(E.CampoCodigo).SetValue(cadastro);
    q.FieldByName(E.CampoNome).SetValue(
        U_TALVO::PrimeiroValor({"SELECT FANTASIA FROM TALVO_VEN.ENTIDADE WHERE ID_ENTIDADE = :ID_ENTIDADE"},
                               {{"ID_ENTIDADE", id}}));
    // Reached just when a key was found, so id holds a value that can be read as a number.
    if (U_TALVO::EntidadeAtiva(id.AsFloat()) == 0) {
        MessageDlg(E.Inativo, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

// The agent's key has to be resolved first: the suggestion searches tables by CODIGO_REPRESENTANTE
// and the agreement query filters by it.
void TF_LiberacaoPrecoDetalhe::DBEdit3Exit(Component*)
{
    VerificaEntidade({DBEdit3, "CODIGO_ENTIDADE_REPRESENTANTE", "CODIGO_REPRESENTANTE", "FANTASIA_REPRESENTANTE",
                      "SELECT CODIGO_REPRESENTANTE FROM TALVO_FIN.REPRESENTANTE WHERE ID_ENTIDADE = :ID_ENTIDADE",
                      "Representante não cadastrado!",
                      "Atenção! Esse Agente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "});
    SugereTabelaCondicao();
    MostraAcordoComercial();
}

// Works like the agent's exit. The client's key must be on the row before the suggestions, because
// both the client's tables and the conditions are searched by CODIGO_CLIENTE.
void TF_LiberacaoPrecoDetalhe::DBEdit1Exit(Component*)
{
    VerificaEntidade({DBEdit1, "CODIGO_ENTIDADE_CLIENTE", "CODIGO_CLIENTE", "FANTASIA_CLIENTE",
                      "SELECT CODIGO_CLIENTE FROM TALVO_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE",
                      "Cliente não cadastrado!",
                      "Atenção! Esse Cliente encontra-se inativado no Sistema. Verificar o Cadastro de Entidades! "});
    SugereTabelaCondicao();
    MostraAcordoComercial();
}

// Resolves the table number to its key and description and adapts the form to the kind of table.
// An empty number clears both; "0" or an unchanged row skips the lookup; an unknown number warns
// and aborts before the agreement is shown again.
void TF_LiberacaoPrecoDetalhe::DBEdit5Exit(Component*)
{
    Query& q = Linha();
    const std::string numero = q.FieldByName("NUMERO_TABELA").AsString();
    if (numero.empty()) {
        q.FieldByName("SEQUENCIAL_TABELA_PRECO").Clear();
        q.FieldByName("DESCRICAO_TABELA").Clear();
    } else if (numero != "0" && U_TALVO::RegistroAlterado(&q)) {
        Query tabela("Q_Tabela", "Data_Base");
        // One statement serves both ways of keeping tables. With :DESCENTRALIZADA at 0 the company
        // test is true for every row; at 1 the number has to belong to the release's own company,
        // so the same number in another company isn't taken.
        tabela.SQL().SetStrings({"SELECT SEQUENCIAL_TABELA_PRECO, DESCRICAO, TIPO_PRECO,",
                                 "       NVL(VARIACAO_UNIDADE_VENDIDA, 0) VARIACAO_UNIDADE_VENDIDA",
                                 "  FROM TALVO_VEN.TABELA_PRECO",
                                 " WHERE NUMERO_TABELA = :NUMERO_TABELA",
                                 "   AND (:DESCENTRALIZADA = 0 OR CODIGO_EMPRESA = :CODIGO_EMPRESA)"});
        tabela.ParamByName("NUMERO_TABELA").SetValue(q.FieldByName("NUMERO_TABELA").AsVariant());
        tabela.ParamByName("DESCENTRALIZADA").SetAsInteger(Lista->TabelaPrecoDescentralizada() ? 1 : 0);
        tabela.ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
        tabela.Open();
        if (tabela.IsEmpty()) {
            MessageDlg("Tabela de preço não cadastrada!", MsgDlgType::Warning, mbOK);
            if (DBEdit5->CanFocus())
                DBEdit5->SetFocus();
            platform::db::Abort();
        }
        q.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(tabela.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant());
        q.FieldByName("DESCRICAO_TABELA").SetValue(tabela.FieldByName("DESCRICAO").AsVariant());
        // A table of price type UN takes no payment condition, so the condition is cleared and
        // closed; other types open it.
        AtivaCondicao(tabela.FieldByName("TIPO_PRECO").AsString() != "UN");
        // Also sets VariaUnidade, which the next price reading passes on, and drops the quantity
        // when the table doesn't vary by it.
        AtivaVariacaoUnidade(tabela.FieldByName("VARIACAO_UNIDADE_VENDIDA").AsFloat() == 1);
    }
    MostraAcordoComercial();
}

// Works in two steps: a changed code is looked up, then the condition on the row is checked
// against client and table. An empty code is accepted and clears the condition without a check.
void TF_LiberacaoPrecoDetalhe::DBEdit6Exit(Component*)
{
    Query& q = Linha();
    const char* campos[] = {"CODIGO_CONDICAO_PAGAMENTO", "DESCRICAO_CONDICAO", "SEQUENCIAL_CONDICAO_PAGAMENTO"};
    // Code, description and key are cleared together so that none of them is left describing a
    // condition the others no longer name.
    auto limpa = [&] {
        for (const char* c : campos) q.FieldByName(c).Clear();
    };
    const std::string codigo = q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").AsString();
    if (codigo.empty()) {
        limpa();
    } else {
        if (codigo != "0" && U_TALVO::RegistroAlterado(&q)) {
            Query condicao("Q_Condicao", "Data_Base");
            condicao.SQL().SetStrings({"SELECT SEQUENCIAL_CONDICAO_PAGAMENTO, DESCRICAO FROM TALVO_VEN.CONDICAO_PAGAMENTO",
                                       " WHERE CODIGO_CONDICAO_PAGAMENTO = :CODIGO"});
            condicao.ParamByName("CODIGO").SetValue(Variant(codigo));
            condicao.Open();
            // An unknown code gives no message of its own: it writes nulls, and the check below
            // decides with the null key.
            q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
                .SetValue(condicao.IsEmpty() ? Variant::Null()
                                             : condicao.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant());
            q.FieldByName("DESCRICAO_CONDICAO")
                .SetValue(condicao.IsEmpty() ? Variant::Null() : condicao.FieldByName("DESCRICAO").AsVariant());
        }
        // Checked on each exit with a code, even if the lookup was skipped, because the client or
        // the table may have changed since the condition was entered.
        if (!U_LiberacaoPreco::CondicaoValida(q.FieldByName("CODIGO_CLIENTE").AsVariant(),
                                              q.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant(),
                                              q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant())) {
            MessageDlg("Esta Condição de Pagamento não está cadastrada para a tabela de preço informada !",
                       MsgDlgType::Warning, mbOK);
            // Has to come before Abort, which throws; otherwise the refused condition would stay
            // on the row.
            limpa();
            platform::db::Abort();
        }
    }
    MostraAcordoComercial();
}

// Resolves the product, then refreshes the price and the agreement's table value. Unlike the other
// keys, a filled code is looked up on each exit, whether or not the row changed.
void TF_LiberacaoPrecoDetalhe::DBEdit2Exit(Component* Sender)
{
    Query& q = Linha();
    const Variant codigo = q.FieldByName("CODIGO_PRODUTO").AsVariant();
    if (codigo.IsNull()) {
        q.FieldByName("SEQUENCIAL_PRODUTO").Clear();
        q.FieldByName("DESCRICAO_PRODUTO").Clear();
    } else {
        Query produto("Q_Produto", "Data_Base");
        produto.SQL().SetStrings(
            {"SELECT SEQUENCIAL_PRODUTO, DESCRICAO FROM TALVO_VEN.PRODUTO WHERE CODIGO_PRODUTO = :CODIGO_PRODUTO"});
        produto.ParamByName("CODIGO_PRODUTO").SetValue(codigo);
        produto.Open();
        if (produto.IsEmpty()) {
            MessageDlg("Produto não cadastrado!", MsgDlgType::Warning, mbOK);
            if (DBEdit2->CanFocus())
                DBEdit2->SetFocus();
            platform::db::Abort();
        }
        q.FieldByName("SEQUENCIAL_PRODUTO").SetValue(produto.FieldByName("SEQUENCIAL_PRODUTO").AsVariant());
        q.FieldByName("DESCRICAO_PRODUTO").SetValue(produto.FieldByName("DESCRICAO").AsVariant());
    }
    // Runs before the display below, which reads PRECO_ANTERIOR: the product just chosen may have
    // given it a new value.
    DBDateEdit1Exit(Sender);
    // The agreement depends on client, agent, condition and company and not on the product, so the
    // open query is used as it stands and just the amount is worked out again.
    const bool acordo = qryAcordoComercial.Active() && !qryAcordoComercial.IsEmpty();
    MostraValorTabela(acordo ? Numero(qryAcordoComercial.FieldByName("DESCONTO_ACRESCIDO").AsVariant()) : 0,
                      acordo ? Numero(qryAcordoComercial.FieldByName("DESCONTO_FIXO").AsVariant()) : 0,
                      q.FieldByName("PRECO_ANTERIOR").AsFloat());
}

// The common refresh of the table price, also run by the product and quantity exits and while an
// order is filled in. It acts during insertion alone: an existing release keeps the previous
// prices recorded when it was made.
void TF_LiberacaoPrecoDetalhe::DBDateEdit1Exit(Component*)
{
    if (Linha().State() != DatasetState::Insert)
        return;
    const auto preco = Lista->PrecoTabelaRegistro(VariaUnidade);
    // Without a table price the row keeps the values it has; they are not zeroed.
    if (!preco)
        return;
    Query& q = Linha();
    q.FieldByName("PRECO_ANTERIOR").SetAsFloat(preco->Preco);
    q.FieldByName("PRECO_CUSTO_ANTERIOR").SetAsFloat(preco->PrecoCusto);
    q.FieldByName("VENDA_LIBERADA").SetValue(preco->VendaLiberada);
}

void TF_LiberacaoPrecoDetalhe::DBEdit9Exit(Component* Sender) { DBDateEdit1Exit(Sender); }

// Warns early about a discount the user's bands refuse. It neither aborts nor changes the price,
// and it shows nothing for a price outside the bands that is still permitted.
void TF_LiberacaoPrecoDetalhe::DBEdit4Exit(Component*)
{
    // Prices have four places.
    const auto preco = [this](const char* Campo) {
        return platform::text::ScaledDecimal(Linha().FieldByName(Campo).AsFloat(), 4);
    };
    // An equal or higher price needs no check here. From 10.0000 to 9.5000 the bands are asked;
    // from 10.0000 to 10.5000, or from 0 to 5, the method returns.
    if (preco("PRECO_ANTERIOR") <= preco("PRECO_LIBERADO"))
        return;
    const U_LiberacaoPreco::ResultadoFaixa resultado = Lista->VerificaFaixasRegistro();
    if (resultado.Situacao == U_LiberacaoPreco::SituacaoFaixa::Recusada)
        MessageDlg(resultado.Mensagem, MsgDlgType::Warning, mbOK);
}

// Runs a search and treats the choice as if it had been typed into the edit. When nothing is
// returned the row is left untouched and no exit handler runs.
void TF_LiberacaoPrecoDetalhe::Pesquisar(const Pesquisa& P)
{
    if (P.Edit->CanFocus())
        P.Edit->SetFocus();
    const Variant escolhido = F_PesquisaGlobal5->Open(P.SQL, P.Retorno, P.Campo, P.Operador, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    Query& q = Linha();
    // A browsed row is put into edit first, since a field can be written just in an editing state.
    if (q.State() == DatasetState::Browse)
        q.Edit();
    // Written before the handler is called, because the handler reads the code from the row and
    // not from its argument.
    q.FieldByName(P.CampoDestino).SetValue(escolhido);
    (this->*P.Saida)(P.Edit);
}

// The join keeps just entities registered as agents, and the returned code is the entity's, which
// DBEdit3Exit then resolves to the agent's key.
void TF_LiberacaoPrecoDetalhe::SpeedButton2Click(Component*)
{
    Pesquisar({DBEdit3,
               "SELECT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Nome Fantasia\" FROM TALVO_VEN.V_ENTIDADE E "
               "JOIN TALVO_FIN.REPRESENTANTE R ON R.ID_ENTIDADE = E.ID_ENTIDADE",
               1, 2, 3, "CODIGO_ENTIDADE_REPRESENTANTE", &TF_LiberacaoPrecoDetalhe::DBEdit3Exit});
}

// Offers the clients linked to the chosen agent; DISTINCT keeps repeated links from repeating a
// client. Without an agent CodigoSQL gives 0, so the statement stays valid and searches for agent
// 0.
void TF_LiberacaoPrecoDetalhe::SpeedButton8Click(Component*)
{
    Pesquisar({DBEdit1,
               "SELECT DISTINCT E.CODIGO_ENTIDADE \"Código\", E.FANTASIA \"Fantasia\", C.RAZAO_SOCIAL \"Razão Social\", "
               "C.CGC \"CNPJ\" FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR "
               "JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE "
               "JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE WHERE CR.CODIGO_REPRESENTANTE = " +
                   CodigoSQL(Linha().FieldByName("CODIGO_REPRESENTANTE").AsVariant()) + " ORDER BY E.FANTASIA",
               1, 2, 3, "CODIGO_ENTIDADE_CLIENTE", &TF_LiberacaoPrecoDetalhe::DBEdit1Exit});
}

// Offers the agent's tables that are not cancelled. When tables belong to a company, the one
// selected in the list narrows them further.
void TF_LiberacaoPrecoDetalhe::SpeedButton3Click(Component*)
{
    std::string sql = "SELECT T.NUMERO_TABELA \"Número Tabela\", T.DESCRICAO \"Descrição\" FROM TALVO_VEN.TABELA_PRECO T "
                      "JOIN TALVO_VEN.TABELA_PRECO_REPRESENTANTE TR ON TR.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO "
                      "WHERE TR.CODIGO_REPRESENTANTE = " +
                      CodigoSQL(Linha().FieldByName("CODIGO_REPRESENTANTE").AsVariant()) + " AND NVL(T.CANCELADO, 0) = 0";
    if (Lista->TabelaPrecoDescentralizada())
        sql += " AND T.CODIGO_EMPRESA = " + CodigoSQL(Lista->EmpresaSelecionada());
    Pesquisar({DBEdit5, sql, 1, 1, 3, "NUMERO_TABELA", &TF_LiberacaoPrecoDetalhe::DBEdit5Exit});
}

// The search takes finished SQL text, so the parameters of the shared condition statement are
// replaced by numbers before it is used. That statement becomes the subquery X, which gives the
// search its two columns; the code is the second, hence the 2.
void TF_LiberacaoPrecoDetalhe::SpeedButton4Click(Component*)
{
    std::string sql = "SELECT DISTINCT X.DESCRICAO \"Descrição\", X.CODIGO_CONDICAO_PAGAMENTO \"Código\" FROM (";
    // The blank after each line keeps the last word of one from joining the first of the next.
    for (const std::string& linha : U_LiberacaoPreco::SqlCondicoesCliente())
        sql += linha + " ";
    sql = U_TALVO::SubstituiTexto(sql, ":CLIENTE", CodigoSQL(Linha().FieldByName("CODIGO_CLIENTE").AsVariant()));
    sql = U_TALVO::SubstituiTexto(sql, ":TABELA", CodigoSQL(Linha().FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant()));
    Pesquisar({DBEdit6, sql + ") X", 2, 1, 3, "CODIGO_CONDICAO_PAGAMENTO", &TF_LiberacaoPrecoDetalhe::DBEdit6Exit});
}

// Lists just products that have an item in the row's price table, so a table has to be chosen
// first; with none, the filter compares with 0.
void TF_LiberacaoPrecoDetalhe::SpeedButton1Click(Component*)
{
    Pesquisar({DBEdit2,
               "SELECT DISTINCT P.CODIGO_PRODUTO \"Código\", P.DESCRICAO \"Descrição\" FROM TALVO_VEN.PRODUTO P "
               "JOIN TALVO_VEN.ITEM_PRECO I ON I.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO "
               "WHERE I.SEQUENCIAL_TABELA_PRECO = " +
                   CodigoSQL(Linha().FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant()),
               1, 2, 1, "CODIGO_PRODUTO", &TF_LiberacaoPrecoDetalhe::DBEdit2Exit});
}

// Does nothing until both codes are filled, so it takes effect on whichever of the two exits comes
// last. The table goes first because the conditions are searched by the table's key.
void TF_LiberacaoPrecoDetalhe::SugereTabelaCondicao()
{
    if (Linha().FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").IsNull() ||
        Linha().FieldByName("CODIGO_ENTIDADE_CLIENTE").IsNull())
        return;
    SugereTabelaPreco();
    SugereCondicaoPagamento();
}

// Tries the client's tables first and takes the one marked as default, or the first returned if
// none is. If the row still has no table number, it falls back on the agent's table, provided
// there is exactly one.
void TF_LiberacaoPrecoDetalhe::SugereTabelaPreco()
{
    Query& q = Linha();
    Query tabelas("Q_SugereTabela", "Data_Base");
    // Opens a table search with the common filters appended. The statement given must end inside
    // its WHERE clause and call the price table T, because lines starting with AND T... follow it.
    auto abre = [&](const std::vector<std::string>& SQL, const char* Parametro, const char* Campo) {
        tabelas.Close();
        tabelas.SQL().SetStrings(SQL);
        tabelas.SQL().AddStrings({"   AND NVL(T.CANCELADO, 0) = 0",
                                  "   AND (:DESCENTRALIZADA = 0 OR T.CODIGO_EMPRESA = :CODIGO_EMPRESA)"});
        tabelas.ParamByName(Parametro).SetValue(q.FieldByName(Campo).AsVariant());
        tabelas.ParamByName("DESCENTRALIZADA").SetAsInteger(Lista->TabelaPrecoDescentralizada() ? 1 : 0);
        tabelas.ParamByName("CODIGO_EMPRESA").SetValue(q.FieldByName("CODIGO_EMPRESA").AsVariant());
        tabelas.Open();
    };
    auto aplica = [&] {
        q.FieldByName("SEQUENCIAL_TABELA_PRECO").SetValue(tabelas.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant());
        q.FieldByName("NUMERO_TABELA").SetValue(tabelas.FieldByName("NUMERO_TABELA").AsVariant());
        q.FieldByName("DESCRICAO_TABELA").SetValue(tabelas.FieldByName("DESCRICAO").AsVariant());
    };
    abre({"SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO, NVL(CT.PADRAO, 0) PADRAO",
          "  FROM TALVO_FIN.CLIENTE_TABELA_PRECO CT",
          "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = CT.SEQUENCIAL_TABELA_PRECO",
          " WHERE CT.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
         "CODIGO_CLIENTE", "CODIGO_CLIENTE");
    // The ordering can't be part of the text given to abre, as the filters are appended after it;
    // it is added afterwards and the query reopened. Column 4 is PADRAO, so a table marked 1 comes
    // before those with 0.
    tabelas.SQL().Add(" ORDER BY 4 DESC");
    tabelas.Close();
    tabelas.Open();
    // Replaces a table already on the row when the client has one of its own.
    if (!tabelas.IsEmpty())
        aplica();
    // Any number on the row, suggested just now or there before, ends the search. Without an
    // agent's key there is nothing left to search by.
    if (!q.FieldByName("NUMERO_TABELA").IsNull() || q.FieldByName("CODIGO_REPRESENTANTE").IsNull())
        return;
    abre({"SELECT T.SEQUENCIAL_TABELA_PRECO, T.NUMERO_TABELA, T.DESCRICAO",
          "  FROM TALVO_VEN.TABELA_PRECO_REPRESENTANTE TR",
          "  JOIN TALVO_VEN.TABELA_PRECO T ON T.SEQUENCIAL_TABELA_PRECO = TR.SEQUENCIAL_TABELA_PRECO",
          " WHERE TR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
         "CODIGO_REPRESENTANTE", "CODIGO_REPRESENTANTE");
    // With two or more tables there is no ground for choosing one, so the row is left for the user
    // to fill.
    if (tabelas.RecordCount() == 1)
        aplica();
}

// Takes the client's condition when exactly one fits, otherwise the principal one. With three
// fitting conditions of which one is principal, the first opening returns 3 rows and the second
// the principal one. With none the row keeps its condition, as the narrower search finds none
// either.
void TF_LiberacaoPrecoDetalhe::SugereCondicaoPagamento()
{
    Query& q = Linha();
    Query condicoes("Q_SugereCondicao", "Data_Base");
    auto abre = [&](bool Principal) {
        condicoes.Close();
        condicoes.SQL().SetStrings(U_LiberacaoPreco::SqlCondicoesCliente());
        // Relies on SqlCondicoesCliente ending inside its WHERE clause and using the alias S, so a
        // change to that statement has to keep both.
        if (Principal)
            condicoes.SQL().Add("   AND S.PRINCIPAL = 1");
        condicoes.ParamByName("CLIENTE").SetValue(q.FieldByName("CODIGO_CLIENTE").AsVariant());
        condicoes.ParamByName("TABELA").SetValue(q.FieldByName("SEQUENCIAL_TABELA_PRECO").AsVariant());
        condicoes.Open();
    };
    abre(false);
    if (condicoes.RecordCount() != 1)
        abre(true);
    if (condicoes.IsEmpty())
        return;
    for (const char* campo : {"SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO"})
        q.FieldByName(campo).SetValue(condicoes.FieldByName(campo).AsVariant());
    q.FieldByName("DESCRICAO_CONDICAO").SetValue(condicoes.FieldByName("DESCRICAO").AsVariant());
}

// Opens or closes the condition edit with its search button. Closing also empties the condition,
// and puts a browsed row into edit for that.
void TF_LiberacaoPrecoDetalhe::AtivaCondicao(bool Ativa)
{
    if (!Ativa) {
        if (!Editando())
            Linha().Edit();
        for (const char* campo : {"CODIGO_CONDICAO_PAGAMENTO", "DESCRICAO_CONDICAO", "SEQUENCIAL_CONDICAO_PAGAMENTO"})
            Linha().FieldByName(campo).Clear();
    }
    DBEdit6->Color = Ativa ? clWindow : clMenu;
    // PreencheDadosPedido reads this flag to learn whether the table takes a condition.
    DBEdit6->ReadOnly = !Ativa;
    SpeedButton4->Enabled = Ativa;
    CondicaoAtiva = Ativa;
}

// Remembers the flag in any state, since the price reading needs it, but writes to the row just
// while it is edited. With a flag of 1 the quantity stays and 1 is stored; with 0 the quantity is
// cleared and 0 is stored.
void TF_LiberacaoPrecoDetalhe::AtivaVariacaoUnidade(bool Varia)
{
    VariaUnidade = Varia;
    if (!Editando())
        return;
    if (!Varia)
        Linha().FieldByName("PESO_MINIMO_LIBERACAO").Clear();
    Linha().FieldByName("VARIACAO_UNIDADE_VENDIDA").SetAsInteger(Varia ? 1 : 0);
}

// Searches the agreement again for the row's present keys and shows its first row. The query is
// left open because DBEdit2Exit reads the discounts from it later.
void TF_LiberacaoPrecoDetalhe::MostraAcordoComercial()
{
    qryAcordoComercial.Close();
    gbAcordoComercial->Visible = false;
    // A key not filled yet becomes 0, which still finds agreements that leave that key open, where
    // a null would find none.
    auto inteiro = [this](const char* campo) {
        return static_cast<int>(Numero(Linha().FieldByName(campo).AsVariant()));
    };
    qryAcordoComercial.ParamByName("p_codigo_cliente").SetAsInteger(inteiro("CODIGO_CLIENTE"));
    qryAcordoComercial.ParamByName("p_codigo_representante").SetAsInteger(inteiro("CODIGO_REPRESENTANTE"));
    qryAcordoComercial.ParamByName("p_condicao_pagamento").SetAsInteger(inteiro("SEQUENCIAL_CONDICAO_PAGAMENTO"));
    // The company is the one selected in the list, not the row's CODIGO_EMPRESA.
    qryAcordoComercial.ParamByName("p_codigo_empresa").SetAsInteger(static_cast<int>(Numero(Lista->EmpresaSelecionada())));
    qryAcordoComercial.Open();
    const bool acordo = !qryAcordoComercial.IsEmpty();
    gbAcordoComercial->Visible = acordo;
    // Without an agreement both values are 0, so figures of an earlier one don't stay in the
    // hidden box.
    const double fixo = acordo ? Numero(qryAcordoComercial.FieldByName("DESCONTO_FIXO").AsVariant()) : 0;
    const double acrescido = acordo ? Numero(qryAcordoComercial.FieldByName("DESCONTO_ACRESCIDO").AsVariant()) : 0;
    dblblDescontoFixo->Caption = platform::text::FormatFloat("##0.00", fixo);
    chkDescontoAcrescido->SetChecked(acrescido == 1);
    MostraValorTabela(acrescido, fixo, Linha().FieldByName("PRECO_ANTERIOR").AsFloat());
}

void TF_LiberacaoPrecoDetalhe::MostraValorTabela(double Acrescido, double DescontoFixo, double Anterior)
{
    lblVlrValorTabela->Caption =
        platform::text::FormatFloat("##,###,##0.0000", U_LiberacaoPreco::ValorTabelaAcordo(Acrescido, DescontoFixo, Anterior));
}

// Fills the row from the first entry of vLiberacaoTelaPedido as a user would: each code is written
// and its exit handler called, so keys, names and checks come from the same code as typing. A
// handler that refuses a value throws, and nothing after it is filled in.
void TF_LiberacaoPrecoDetalhe::PreencheDadosPedido()
{
    const TLiberacaoTelaPedido& p = vLiberacaoTelaPedido.front();
    Query& q = Linha();
    // An existing release takes just the new price from the order; its keys and the rest of its
    // values stay as they were saved.
    if (q.State() == DatasetState::Edit) {
        q.FieldByName("PRECO_LIBERADO").SetAsFloat(p.PRECO_LIBERADO);
        TravaDadosPedido();
        return;
    }
    // The company goes first because the table search filters by it when tables belong to
    // companies.
    q.FieldByName("CODIGO_EMPRESA").SetAsFloat(p.CODIGO_EMPRESA);
    // The order's agent and client codes go into the entity code fields, so they are treated as
    // entity codes and the exits find the internal keys.
    q.FieldByName("CODIGO_ENTIDADE_REPRESENTANTE").SetAsFloat(p.CODIGO_REPRESENTANTE);
    DBEdit3Exit(DBEdit3);
    q.FieldByName("CODIGO_ENTIDADE_CLIENTE").SetAsFloat(p.CODIGO_CLIENTE);
    DBEdit1Exit(DBEdit1);
    // Comes after the agent and the client, since the client's exit may suggest another table;
    // written later, the order's table wins.
    q.FieldByName("NUMERO_TABELA").SetValue(Variant(p.NUMERO_TABELA));
    DBEdit5Exit(DBEdit5);
    q.FieldByName("CODIGO_PRODUTO").SetAsFloat(p.CODIGO_PRODUTO);
    DBEdit2Exit(DBEdit2);
    struct Valor {
        const char* campo;
        double valor;
    };
    // Has to follow the product's exit, which during insertion can put the table's price into
    // PRECO_ANTERIOR.
    for (const Valor& v : {Valor{"PRECO_ANTERIOR", p.PRECO_ANTERIOR}, Valor{"PRECO_LIBERADO", p.PRECO_LIBERADO}})
        q.FieldByName(v.campo).SetAsFloat(v.valor);
    q.FieldByName("DATA_VENCIMENTO").SetAsDateTime(p.DATA);
    const Valor valores[] = {{"COMISSAO", p.COMISSAO},
                             {"ALTERA_COMISSAO", p.ALTERA_COMISSAO},
                             {"PRECO_CUSTO_ANTERIOR", p.PRECO_CUSTO_ANTERIOR},
                             {"PRECO_CUSTO_LIBERADO", p.PRECO_CUSTO_LIBERADO},
                             {"ALTERA_PRECO_CUSTO", p.ALTERA_PRECO_CUSTO},
                             {"VENDA_LIBERADA", p.VENDA_LIBERADA},
                             {"LIBERADO_PRECO_FORA_ALCADA", p.LIBERADO_PRECO_FORA_ALCADA},
                             {"SEQUENCIAL_ITEM_PEDIDO", p.SEQUENCIAL_ITEM_PEDIDO}};
    for (const Valor& v : valores)
        q.FieldByName(v.campo).SetAsFloat(v.valor);
    // Read-only here means that the table's exit closed the condition, and the order's condition
    // is then left out.
    if (!DBEdit6->ReadOnly) {
        q.FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").SetAsFloat(p.SEQUENCIAL_CONDICAO_PAGAMENTO);
        q.FieldByName("CODIGO_CONDICAO_PAGAMENTO").SetValue(Variant(p.CODIGO_CONDICAO_PAGAMENTO));
        DBEdit6Exit(DBEdit6);
    }
    // Reads the table price again now that the condition is on the row. If one is found it
    // replaces the previous prices and VENDA_LIBERADA written above; if not, the order's values
    // remain.
    DBDateEdit1Exit(DBDateEdit1);
    // Written after the table's exit, which clears the quantity for a table that doesn't vary by
    // it, and followed by another price reading that can take it into account.
    q.FieldByName("PESO_MINIMO_LIBERACAO").SetAsFloat(p.PESO_MINIMO_LIBERACAO);
    DBEdit9Exit(DBEdit9);
    DBEdit4Exit(DBEdit4);
    B_Novo->Enabled = Novo1->Enabled = false;
    // The lock comes last because the handlers called above may enable controls again:
    // AtivaCondicao, for one, turns SpeedButton4 back on.
    TravaDadosPedido();
}

// A release made from an order changes only its price, forced sale, network, commission and cost.
void TF_LiberacaoPrecoDetalhe::TravaDadosPedido()
{
    // Names the same controls that FormShow enables again. The network box and the commission and
    // cost controls are left out, so they keep the state they had.
    for (Control* c : std::initializer_list<Control*>{DBEdit3, DBEdit1, DBEdit5, DBEdit6, DBEdit2, DBEdit9, DBEdit4,
                                                      DBDateEdit1, DBChk_VendaLiberada}) {
        c->Enabled = false;
        c->Color = clBtnFace;
    }
    // Run after the loop above, which disabled the released price and the forced sale along with
    // the rest.
    for (Control* c : std::initializer_list<Control*>{lblPrecoLiberado, DBEdit4, DBChk_VendaLiberada})
        c->Enabled = true;
    for (SpeedButton* b : {SpeedButton2, SpeedButton8, SpeedButton3, SpeedButton4, SpeedButton1})
        b->Enabled = false;
}
