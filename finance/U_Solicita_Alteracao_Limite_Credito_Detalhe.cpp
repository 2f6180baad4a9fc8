/*
 * Edits one credit-limit request in the list's dataset and shows the customer's credit standing
 * beside it. The constructor builds the controls with field names only, and LigaDados later ties
 * them to the list's data source. On showing, the form sets its locks from the dataset state and
 * reads the standing; leaving the customer box or choosing from the search refills the customer's
 * data. Because the same form serves one record after another, closing it undoes the locks.
 * DadosCliente is a second way in, for a request started by another module.
 */
#include "finance/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

#include "core/C_PesquisaGlobal5.h"
#include "finance/U_Solicita_Alteracao_Limite_Credito.h"

using namespace platform::ui;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

void U_Solicita_Alteracao_Limite_Credito_Detalhe::Posiciona(Control* c, int l, int t, int w, int h)
{
    c->Left = l;
    c->Top = t;
    c->Width = w;
    c->Height = h;
}

namespace {

using U_Solicita_Alteracao_Limite_Credito_Detalhe::Posiciona;

constexpr const char* kFormatoSituacao = "#,###,###,##0.00";

}

TF_Solicita_Alteracao_Limite_Credito_Detalhe::TF_Solicita_Alteracao_Limite_Credito_Detalhe(Component* AOwner)
    : TF_DetailGrid5(AOwner, "F_Solicita_Alteracao_Limite_Credito_Detalhe")
{
    Caption = "Detalhes Solicitação de Limite de Crédito";
    Width = 640;
    Height = 470;
    // Returns the label because two of them are kept, so that TipoPessoa can retitle them.
    auto rotulo = [this](const char* nome, const char* texto, int l, int t, Control* pai) {
        auto* r = new Label(this, nome, pai);
        r->Caption = texto;
        Posiciona(r, l, t, 120, 13);
        return r;
    };
    // Sets just the field name; the edit shows nothing until LigaDados supplies the source.
    auto edit = [this](const char* nome, const char* campo, int l, int t, int w) {
        auto* e = new DBEdit(this, nome, this);
        e->SetDataField(campo);
        Posiciona(e, l, t, w, 21);
        return e;
    };
    rotulo("lblCliente", "Cliente", 8, 44, this);
    DBE_Cliente = edit("DBE_Cliente", "CODIGO_CLIENTE", 8, 60, 80);
    DBE_Cliente->OnExit = [this](Component* s) { DBE_ClienteExit(s); };
    B_Pesquisa_Cliente = new SpeedButton(this, "B_Pesquisa_Cliente", this);
    B_Pesquisa_Cliente->Caption = "...";
    Posiciona(B_Pesquisa_Cliente, 90, 60, 22, 21);
    B_Pesquisa_Cliente->OnClick = [this](Component* s) { B_Pesquisa_ClienteClick(s); };
    DBE_Cliente->OnKeyDown = [this](Component* s, int& Key, ShiftState) {
        if (Key == VK_F3)
            B_Pesquisa_ClienteClick(s);
    };
    lblDocumento = rotulo("lblDocumento", "CNPJ ", 120, 44, this);
    DBE_CGC = edit("DBE_CGC", "CGC", 120, 60, 140);
    lblNome = rotulo("lblNome", "Razão Social ", 268, 44, this);
    DBE_Razao_Social = edit("DBE_Razao_Social", "RAZAO_SOCIAL", 268, 60, 350);
    rotulo("lblNomeFantasia", "Nome Fantasia", 8, 88, this);
    DBE_Nome_Fantasia = edit("DBE_Nome_Fantasia", "NOME_FANTAZIA", 8, 104, 350);
    // These belong to the customer record and are filled by DBE_ClienteExit, so they are greyed
    // and skipped by the Tab key.
    for (DBEdit* e : {DBE_CGC, DBE_Razao_Social, DBE_Nome_Fantasia}) {
        e->ReadOnly = true;
        e->TabStop = false;
        e->Color = clBtnFace;
    }
    rotulo("lblValorSolicitado", "Limite Solicitado", 368, 88, this);
    DBE_Valor_Solicitado = edit("DBE_Valor_Solicitado", "VALOR_SOLICITADO", 368, 104, 120);
    rotulo("lblMotivo", "Motivo", 8, 132, this);
    DBE_Motivo = edit("DBE_Motivo", "MOTIVO", 8, 148, 610);
    DBE_Motivo->MaxLength = 128;
    GB_Solicitacao = new GroupBox(this, "GB_Solicitacao", this);
    GB_Solicitacao->Caption = "Esta Solicitação";
    Posiciona(GB_Solicitacao, 8, 178, 610, 84);
    auto texto = [this](const char* nome, const char* campo, int l, int t, int w) {
        auto* d = new DBText(this, nome, GB_Solicitacao);
        d->SetDataField(campo);
        Posiciona(d, l, t, w, 13);
        return d;
    };
    rotulo("lblSituacao", "Situação", 8, 18, GB_Solicitacao);
    DBT_Situacao = texto("DBT_Situacao", "INFO_SITUACAO", 100, 18, 150);
    rotulo("lblSolicitadoPor", "Solicitado Por", 8, 38, GB_Solicitacao);
    DBT_Usuario = texto("DBT_Usuario", "USUARIO", 100, 38, 150);
    DBT_Data_Situacao = texto("DBT_Data_Situacao", "DATA_SITUACAO", 260, 38, 120);
    rotulo("lblAprovadoPor", "Aprovado Por", 8, 58, GB_Solicitacao);
    DBT_Usuario_Aprovacao = texto("DBT_Usuario_Aprovacao", "USUARIO_APROVACAO", 100, 58, 150);
    rotulo("lblOrigem", "Origem", 300, 18, GB_Solicitacao);
    DBT_Origem = texto("DBT_Origem", "ORIGEM_SOLICITACAO", 360, 18, 200);
    CriaSituacaoCliente();
    FirstTabField = DBE_Cliente;
}

// Two columns of figures: the customer's and its network's, which differ only in the per-order limit.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::CriaSituacaoCliente()
{
    // The inner query names the figures so that the outer one can compute with them. Available is
    // limit plus tolerance less debt and pending orders: 1000 with a 10% tolerance, 300 owed and
    // 200 pending gives 1000 + 100 - 300 - 200 = 600. NVL keeps one missing figure from making the
    // whole result null. The network's order limit is the highest among customers whose CGC equals
    // this one's CGC_MATRIZ, or 0 if there are none.
    Q_Situacao_Cliente.SQL().SetStrings({
        "SELECT X.VALOR_CREDITO_TOTAL, X.VALOR_TOLERANCIA_CTG, X.VALOR_DEBITO_FINANCEIRO, X.VALOR_DEBITO_PED_EXIBICAO,",
        "       NVL(X.VALOR_CREDITO_TOTAL, 0) + X.VALOR_TOLERANCIA_CTG - NVL(X.VALOR_DEBITO_FINANCEIRO, 0)",
        "         - NVL(X.VALOR_DEBITO_PED_EXIBICAO, 0) VALOR_DISPONIVEL_EXIBICAO,",
        "       X.VALOR_LIMITE_PEDIDO, X.VALOR_LIMITE_PEDIDO_REDE, X.DESCRICAO_SITUACAO, X.CGC_MATRIZ",
        "  FROM (SELECT TALVO_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE) VALOR_CREDITO_TOTAL,",
        "               NVL(TALVO_FIN.PKG_CLIENTE.LIMITE_CREDITO(C.CODIGO_CLIENTE), 0)",
        "                 * NVL((SELECT CP.TOLERANCIA FROM TALVO_VEN.CATEGORIA_PEDIDO CP",
        "                         WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = :CATEGORIA), 0) / 100 VALOR_TOLERANCIA_CTG,",
        "               TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO(C.CODIGO_CLIENTE) VALOR_DEBITO_FINANCEIRO,",
        "               TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(C.CODIGO_CLIENTE, 0, 0) VALOR_DEBITO_PED_EXIBICAO,",
        "               NVL(C.LIMITE_PEDIDO, 0) VALOR_LIMITE_PEDIDO,",
        "               NVL((SELECT MAX(M.LIMITE_PEDIDO) FROM TALVO_FIN.CLIENTE M WHERE M.CGC = C.CGC_MATRIZ), 0)",
        "                 VALOR_LIMITE_PEDIDO_REDE,",
        "               S.DESCRICAO DESCRICAO_SITUACAO, C.CGC_MATRIZ",
        "          FROM TALVO_FIN.CLIENTE C",
        "          LEFT JOIN TALVO_FIN.SITUACAO_CLIENTE S ON S.SEQUENCIAL_SITUACAO_CLIENTE = C.SEQUENCIAL_SITUACAO_CLIENTE",
        "         WHERE C.CODIGO_CLIENTE = :CLIENTE) X"});
    GB_Situacao_Cliente = new GroupBox(this, "GB_Situacao_Cliente", this);
    GB_Situacao_Cliente->Caption = "Situação do Cliente";
    Posiciona(GB_Situacao_Cliente, 8, 268, 610, 160);
    GB_Situacao_Cliente->TabStop = true;
    auto* cliente = new Label(this, "lblColunaCliente", GB_Situacao_Cliente);
    cliente->Caption = "Cliente";
    Posiciona(cliente, 160, 14, 100, 13);
    lblRede = new Label(this, "lblRede", GB_Situacao_Cliente);
    lblRede->Caption = "Rede";
    Posiciona(lblRede, 300, 14, 100, 13);
    struct Linha {
        const char* legenda;
        const char* cliente;
        const char* rede;
    };
    // Both columns read the same field except in the last row, where the network has its own
    // limit.
    static const Linha linhas[] = {
        {"Limite Crédito", "VALOR_CREDITO_TOTAL", "VALOR_CREDITO_TOTAL"},
        {"Tolerância Categ.", "VALOR_TOLERANCIA_CTG", "VALOR_TOLERANCIA_CTG"},
        {"Débito", "VALOR_DEBITO_FINANCEIRO", "VALOR_DEBITO_FINANCEIRO"},
        {"Pedidos Pendentes", "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DEBITO_PED_EXIBICAO"},
        {"Saldo", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO"},
        {"Limite p/ Pedido", "VALOR_LIMITE_PEDIDO", "VALOR_LIMITE_PEDIDO_REDE"},
    };
    int topo = 32;
    int n = 0;
    for (const Linha& l : linhas) {
        auto* r = new Label(this, "lblSituacao" + std::to_string(n), GB_Situacao_Cliente);
        r->Caption = l.legenda;
        Posiciona(r, 8, topo, 140, 13);
        // The left position also tells the columns apart: 160 is the customer and 300 the network,
        // giving names such as DBT_Cliente0 and DBT_Rede0. Moving a column means changing the two
        // comparisons as well.
        for (auto [campo, esquerda] : {std::pair{l.cliente, 160}, std::pair{l.rede, 300}}) {
            auto* d = new DBText(this, std::string("DBT_") + (esquerda == 160 ? "Cliente" : "Rede") + std::to_string(n),
                                 GB_Situacao_Cliente);
            d->SetDataSource(&DS_Situacao_Cliente);
            d->SetDataField(campo);
            Posiciona(d, esquerda, topo, 120, 13);
            if (esquerda == 300)
                valoresRede_.push_back(d);
        }
        topo += 18;
        ++n;
    }
    auto* situacao = new DBText(this, "DBT_Descricao_Situacao", GB_Situacao_Cliente);
    // Bound to the form's own query, not to the list, so LigaDados leaves this group alone.
    situacao->SetDataSource(&DS_Situacao_Cliente);
    situacao->SetDataField("DESCRICAO_SITUACAO");
    Posiciona(situacao, 440, 32, 160, 13);
    // The names must match the aliases in the query above, as each is looked up whenever it opens.
    Q_Situacao_Cliente.AfterOpen = [](platform::db::Dataset& d) {
        for (const char* campo : {"VALOR_CREDITO_TOTAL", "VALOR_TOLERANCIA_CTG", "VALOR_DEBITO_FINANCEIRO",
                                  "VALOR_DEBITO_PED_EXIBICAO", "VALOR_DISPONIVEL_EXIBICAO", "VALOR_LIMITE_PEDIDO",
                                  "VALOR_LIMITE_PEDIDO_REDE"})
            d.FieldByName(campo).DisplayFormat = kFormatoSituacao;
    };
    Q_Cliente.SQL().SetStrings({"SELECT CODIGO_CLIENTE, CGC, RAZAO_SOCIAL, NOME_FANTAZIA, TIPO_PESSOA",
                                "  FROM TALVO_FIN.CLIENTE WHERE CODIGO_CLIENTE = :CLIENTE"});
}

// Must run before the form is shown; the list does it right after creating the form. Everything
// bound here follows the list's current row.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::LigaDados(platform::db::DataSource& Fonte)
{
    for (DBEdit* e : {DBE_Cliente, DBE_CGC, DBE_Razao_Social, DBE_Nome_Fantasia, DBE_Valor_Solicitado, DBE_Motivo})
        e->SetDataSource(&Fonte);
    for (DBText* t : {DBT_Situacao, DBT_Usuario, DBT_Data_Situacao, DBT_Usuario_Aprovacao, DBT_Origem})
        t->SetDataSource(&Fonte);
}

// F asks for an 11-digit CPF and J for a 14-digit CNPJ. Another value, or an empty one, leaves
// captions and mask as they were. A request started by DadosCliente depends on that: the type is
// applied before showing, and FormShow then calls this with the new row's still empty TIPO_PESSOA.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::TipoPessoa(const std::string& Tipo)
{
    if (Tipo == "F") {
        lblDocumento->Caption = "CPF ";
        lblNome->Caption = "Nome ";
        DBE_CGC->EditMask = "999.999.999-99;0;_";
    } else if (Tipo == "J") {
        lblDocumento->Caption = "CNPJ ";
        lblNome->Caption = "Razão Social ";
        DBE_CGC->EditMask = "99.999.999/9999-99;0;_";
    }
}

// The first flag governs choosing the customer and starting another request, the second the
// amount, reason and saving. An approved request being edited gets false for both.
void TF_Solicita_Alteracao_Limite_Credito_Detalhe::HabilitaEdicao(bool Cliente, bool Valores)
{
    DBE_Cliente->Enabled = B_Pesquisa_Cliente->Enabled = B_Novo->Enabled = Novo1->Enabled = Cliente;
    DBE_Valor_Solicitado->Enabled = DBE_Motivo->Enabled = B_Grava->Enabled = Valores;
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::AbreSituacaoCliente()
{
    Q_Situacao_Cliente.Close();
    // No order category applies to a request, so the null makes the tolerance 0 through the
    // query's NVL.
    Q_Situacao_Cliente.ParamByName("CATEGORIA").SetValue(Variant());
    // The code comes from the current row. A new request has none yet, so the query finds no
    // customer and the network figures are hidden.
    Q_Situacao_Cliente.ParamByName("CLIENTE").SetValue(MainTable->FieldByName("CODIGO_CLIENTE").AsVariant());
    Q_Situacao_Cliente.Open();
    // Uses the same "Pendente" text as the grid's colouring, so the two change together.
    DBT_Situacao->Font.Color = MainTable->FieldByName("INFO_SITUACAO").AsString() == "Pendente" ? clRed : clNavy;
    // A customer counts as part of a network only when its CGC_MATRIZ is filled.
    const bool rede = !Q_Situacao_Cliente.IsEmpty() && !Q_Situacao_Cliente.FieldByName("CGC_MATRIZ").AsString().empty();
    lblRede->Visible = rede;
    for (DBText* t : valoresRede_)
        t->Visible = rede;
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    Query& q = *MainTable;
    TipoPessoa(q.FieldByName("TIPO_PESSOA").AsString());
    if (q.State() == DatasetState::Edit) {
        // Focus moves to the group before the customer box is disabled on the next step, so it
        // does not stay on a disabled control.
        if (GB_Situacao_Cliente->CanFocus())
            GB_Situacao_Cliente->SetFocus();
        // The customer of an existing request is fixed. Amount and reason stay open in every
        // situation but 'A', so a refused request can still be changed.
        HabilitaEdicao(false, q.FieldByName("SITUACAO").AsString() != "A");
    }
    AbreSituacaoCliente();
    // True for a new request from the list; one from DadosCliente has the box disabled and skips
    // this.
    if (DBE_Cliente->Enabled && DBE_Cliente->CanFocus())
        DBE_Cliente->SetFocus();
    // Besides filling the customer's data, this puts the dataset into edit state, because
    // DBE_ClienteExit calls Edit when it finds it browsing.
    if (q.State() == DatasetState::Browse)
        DBE_ClienteExit(DBE_Cliente);
    q.FieldByName("VALOR_SOLICITADO").DisplayFormat = "###,###,##0.00";
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DBE_ClienteExit(Component*)
{
    Query& q = *MainTable;
    Q_Cliente.Close();
    Q_Cliente.ParamByName("CLIENTE").SetValue(q.FieldByName("CODIGO_CLIENTE").AsVariant());
    Q_Cliente.Open();
    // The fields below can be set only in an edit or insert state. A row being inserted is already
    // in one and is left as it is.
    if (q.State() == DatasetState::Browse)
        q.Edit();
    // An unknown code blanks all three, so the previous customer's name does not remain beside it.
    // They are for display: the list's update statements do not write them.
    for (const char* campo : {"CGC", "RAZAO_SOCIAL", "NOME_FANTAZIA"})
        q.FieldByName(campo).SetValue(Q_Cliente.IsEmpty() ? Variant() : Q_Cliente.FieldByName(campo).AsVariant());
    // The empty string for an unknown customer keeps the present captions and mask.
    TipoPessoa(Q_Cliente.IsEmpty() ? std::string() : Q_Cliente.FieldByName("TIPO_PESSOA").AsString());
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::B_Pesquisa_ClienteClick(Component*)
{
    if (DBE_Cliente->Enabled && DBE_Cliente->CanFocus())
        DBE_Cliente->SetFocus();
    const Variant escolhido = F_PesquisaGlobal5->Open(SqlPesquisaClienteLimite(), 1, 2, 3, pgWordSearch, "");
    // Cancelling the search returns before the record is touched, so it is not put into edit state
    // for nothing.
    if (escolhido.IsNull())
        return;
    Query& q = *MainTable;
    if (q.State() == DatasetState::Browse)
        q.Edit();
    q.FieldByName("CODIGO_CLIENTE").SetValue(escolhido);
    // The code was set in the dataset, not typed, so the exit handler is called to bring in the
    // rest of the customer's data.
    DBE_ClienteExit(DBE_Cliente);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::FormClose(Component* Sender, CloseAction& Action)
{
    TF_DetailGrid5::FormClose(Sender, Action);
    B_Pesquisa_Cliente->Visible = DBE_Cliente->Visible = true;
    // FormShow sets the locks only for an existing record in edit state. Without this reset, a new
    // request opened after an approved one would start with customer, amount and saving disabled.
    HabilitaEdicao(true, true);
}

void TF_Solicita_Alteracao_Limite_Credito_Detalhe::DadosCliente(const std::string& AOrigem, double ACodigoCliente)
{
    // The order entry gates its own button: the list's permission check is not run here.
    TF_Solicita_Alteracao_Limite_Credito& lista = *F_Solicita_Alteracao_Limite_Credito;
    // The global list must exist, and its dataset is set as this form's before anything else,
    // since the methods called below work on MainTable.
    MainTable = &lista.MainTable;
    // A list made unseen has not been through its FormShow, so its dataset is opened here; Insert
    // needs it open.
    lista.AbreSolicitacoes();
    Query& q = *MainTable;
    q.Insert();
    q.FieldByName("CODIGO_CLIENTE").SetValue(Variant(ACodigoCliente));
    // These follow Insert on purpose, because the list's AfterInsert has just filled in the manual
    // origin.
    q.FieldByName("ORIGEM").SetValue(Variant(AOrigem));
    q.FieldByName("ORIGEM_SOLICITACAO").SetValue(Variant(DescricaoOrigemLimite(AOrigem)));
    // Nobody leaves the customer box here, so the name and document are fetched by calling the
    // handler directly.
    DBE_ClienteExit(DBE_Cliente);
    // Fixes the customer given by the caller but leaves amount and reason open. FormShow does not
    // change this, as the row is being inserted, and FormClose lifts it afterwards.
    HabilitaEdicao(false, true);
    ShowModal();
}
