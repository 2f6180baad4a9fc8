/*
 * Runs the dialog that collects the justification and reason for cancelling the selected invoices
 * and hands them to the console form. Its working data is the console's own Q_NFeSelecionada
 * query, so the dialog filters it, walks it and writes receipts and destination orders into its
 * rows. FormShow counts the documents with reader items and decides whether one set of edit fields
 * or a grid is used; vVariosDocumentosComLeitor then tells the validations, searches and undo
 * where to read their values. For a new invoicing, the shipped boxes are moved in the database at
 * once, before the confirmation. Closing without vConfirma therefore has to move them back, and a
 * failed undo keeps the window open.
 */
#include "edoc/U_eDocCancelamento.h"

#include "edoc/U_eDoc.h"

#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"

#include <utility>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// Being constinit, the hook exists empty before any dynamic initialiser runs, so another source
// file can install its own factory during start-up whatever the initialisation order.
constinit platform::component::Hook<std::unique_ptr<ITransferenciaExpedicao>()> CriaTransferenciaExpedicao;

namespace {

// Must select the same rows as the QTD_ITENS_LEITOR > 0 tests in the counting walks; otherwise the
// grid would show a different set of documents from the one counted in vQtdNfeSelecComLeitor.
constexpr const char* kFiltroLeitor = "QTD_ITENS_LEITOR >= 1";

// Shared by the search and by ValidarRecepcaoFisica, so a typed receipt meets the same conditions
// as a chosen one. The validation wraps it in a subselect and filters on the first column's alias,
// so that alias must stay the same in both places. The search sorts by column position 2, the
// receipt date.
const char* const kRecepcoes =
    "SELECT R.ID_RECEPCAO_PRODUTO \"Nº Recepção Física\", R.DATA_RECEPCAO \"Data Recepção\""
    "  FROM TALVO_VEN.RECEPCAO_PRODUTO R"
    " WHERE R.TIPO_RECEPCAO = 'N' AND R.DATA_ENCERRAMENTO IS NOT NULL AND R.CODIGO_EMPRESA = :EMPRESA"
    "   AND EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_RECEPCAO_PRODUTO I WHERE I.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO)"
    "   AND EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_SAIDA NS"
    "                 JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO"
    "                WHERE NS.SEQUENCIAL_NOTA_SAIDA = R.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_NOTA_SAIDA = :NOTA"
    "                  AND IP.MODO_EMBARQUE = 'L')";

// The LEFT JOIN keeps orders whose client has no ENTIDADE row; their names come out null. The
// search sorts by column position 4, so the issue date has to remain the fourth column. The NOT
// EXISTS leaves out orders that already hold boxes, which an undo could not tell apart from the
// transferred ones.
const char* const kPedidosDestino =
    "SELECT P.SEQUENCIAL_PEDIDO \"Nº Pedido Destino\", E.RAZAO_SOCIAL \"Cliente\", E.NOME \"Nome Fantasia\","
    "       P.DATA_EMISSAO \"Data Emissao\""
    "  FROM TALVO_VEN.PEDIDO P"
    "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"
    "  LEFT JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = C.ID_ENTIDADE"
    " WHERE P.SITUACAO = 'A' AND P.SEQUENCIAL_ROMANEIO IS NOT NULL AND P.CODIGO_EMPRESA = :EMPRESA"
    "   AND NOT EXISTS (SELECT 1 FROM TALVO_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO)";

// Turns a key held as a double into plain digits for SQL text and edit fields, so 1234.0 becomes
// 1234 with no decimal part.
std::string Numero(double Valor)
{
    return platform::text::FormatFloat("0", Valor);
}

// Reads a typed number, with 0 standing for nothing usable; the callers treat 0 as an empty field.
// Surrounding spaces are accepted, so " 45 " gives 45.
int Inteiro(const std::string& Texto)
{
    try {
        std::size_t lido = 0;
        const int valor = std::stoi(platform::text::Trim(Texto), &lido);
        // stoi stops at the first character that is not a digit, so the count of characters read
        // is compared with the whole text: "12a" reads 2 of 3 characters and yields 0 instead of
        // 12.
        return lido == platform::text::Trim(Texto).size() ? valor : 0;
    } catch (const std::exception&) {
        // Empty or non-numeric text makes stoi throw invalid_argument, and a number too large for
        // int makes it throw out_of_range; both end up as 0.
        return 0;
    }
}

// Left and width are the same for each panel, so the callers give only the vertical position;
// panels that are hidden later leave their space empty because the positions are absolute.
Panel* Painel(TF_eDocCancelamento& f, const char* Nome, int Top, int Altura)
{
    auto* p = new Panel(&f, Nome, &f);
    p->Left = 4;
    p->Top = Top;
    p->Width = 632;
    p->Height = Altura;
    return p;
}

// Sets a height of 23 for whatever control is created. A taller one has to change it afterwards,
// as the constructor does with grpDocumentosItensLeitor.
template <typename T>
T* Controle(TF_eDocCancelamento& f, Control* Pai, const char* Nome, const char* Caption, int Left, int Top, int Largura)
{
    auto* c = new T(&f, Nome, Pai);
    c->Caption = Caption;
    c->Left = Left;
    c->Top = Top;
    c->Width = Largura;
    c->Height = 23;
    return c;
}

// The transfer of the boxes of the origin order's items to the destination order's items of the
// same product; the undo takes every box of the destination back the same way.
class TransferenciaLotes : public ITransferenciaExpedicao {
public:
    bool SetarPedidoOrigemDestino(double Origem, double Destino) override { return Move(Origem, Destino); }
    bool DesfazerTransferenciaPedidoOrigemDestino(double Destino, double Origem) override
    {
        return Move(Destino, Origem);
    }

private:
    // Moves the boxes of one order to another and tells whether none stayed behind. A false result
    // does not mean that nothing changed: boxes with a matching product are moved and committed,
    // and the rest remain where they were. An order without boxes gives true. Since an undo moves
    // whatever the destination holds, the destination must have had no boxes of its own before the
    // transfer.
    static bool Move(double De, double Para)
    {
        platform::db::Transaction transacao(*platform::db::Database::Find("Data_Base"));
        // MIN picks one item when the target order has the same product more than once: with the
        // product on items 2 and 5, the boxes go to item 2. It gives null when the target does not
        // have the product.
        const auto caixas = U_TALVO::AbreConsulta(
            "SELECT L.ID_ITEM_PEDIDO_LOTE, (SELECT MIN(D.SEQUENCIAL_ITEM_PEDIDO) FROM TALVO_VEN.ITEM_PEDIDO D"
            "  WHERE D.SEQUENCIAL_PEDIDO = " + Numero(Para) + " AND D.SEQUENCIAL_PRODUTO = O.SEQUENCIAL_PRODUTO) ITEM_DESTINO"
            "  FROM TALVO_VEN.ITEM_PEDIDO_LOTE L"
            "  JOIN TALVO_VEN.ITEM_PEDIDO O ON O.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO"
            "   AND O.SEQUENCIAL_ITEM_PEDIDO = L.SEQUENCIAL_ITEM_PEDIDO"
            " WHERE L.SEQUENCIAL_PEDIDO = " + Numero(De));
        bool todas = true;
        for (; !caixas->Eof(); caixas->Next()) {
            // Without a target item the box is left on its order and only the result records it,
            // so a second call can pick it up once the target order has that product.
            if (caixas->FieldByName("ITEM_DESTINO").IsNull()) {
                todas = false;
                continue;
            }
            platform::db::WithQuery("Data_Base", [&](Query& q) {
                q.SQL().Add("UPDATE TALVO_VEN.ITEM_PEDIDO_LOTE SET SEQUENCIAL_PEDIDO = :PARA, SEQUENCIAL_ITEM_PEDIDO = :ITEM"
                            " WHERE ID_ITEM_PEDIDO_LOTE = :CAIXA");
                q.ParamByName("PARA").SetValue(Variant(Para));
                q.ParamByName("ITEM").SetValue(caixas->FieldByName("ITEM_DESTINO").AsVariant());
                q.ParamByName("CAIXA").SetValue(caixas->FieldByName("ID_ITEM_PEDIDO_LOTE").AsVariant());
                q.ExecSQL();
            });
        }
        // Partial moves are committed too. Commit is reached only after the loop has run through
        // every box without an exception.
        transacao.Commit();
        return todas;
    }
};

// Installs the default transfer during static initialisation, when the hook is still empty. A
// factory installed earlier is kept, and one installed later replaces this one; the constant
// itself exists only to run the lambda.
const bool kTransferenciaInstalada = [] {
    if (!CriaTransferenciaExpedicao)
        CriaTransferenciaExpedicao = [] { return std::unique_ptr<ITransferenciaExpedicao>(new TransferenciaLotes); };
    return true;
}();

}

// Builds the controls first and attaches the handlers last, so that setting the initial state,
// such as the checked reason, cannot run a handler against a half-built form. The transfer object
// is made here from the hook, so a factory installed later has no effect on a dialog already open.
TF_eDocCancelamento::TF_eDocCancelamento(Component* AOwner, TF_eDoc& Console)
    : TF_Single_Form5(AOwner, "F_eDocCancelamento"), console_(Console), transferencia_(CriaTransferenciaExpedicao())
{
    Caption = "Cancelamento";
    Width = 650;
    Height = 520;
    Position = FormPosition::ScreenCenter;
    B_OK = new SpeedButton(this, "B_OK", ToolBar1);
    B_OK->Caption = "&OK";
    B_OK->Hint = "Confirma os dados";
    B_OK->Width = 60;
    B_OK->Height = 36;
    B_Sair->Hint = "Fecha a tela";
    auto* rotulo = new Label(this, "lblJustificativa", this);
    rotulo->Caption = "Justificativa";
    rotulo->Left = 8;
    rotulo->Top = 44;
    MemoJustificativaCancelamento = new Memo(this, "MemoJustificativaCancelamento", this);
    MemoJustificativaCancelamento->Left = 8;
    MemoJustificativaCancelamento->Top = 62;
    MemoJustificativaCancelamento->Width = 624;
    MemoJustificativaCancelamento->Height = 70;
    pnlMotivoCancelamento = Painel(*this, "pnlMotivoCancelamento", 136, 40);
    pnlMotivoCancelamento->Caption = "Motivo";
    rdbDesistenciaVenda = Controle<RadioButton>(*this, pnlMotivoCancelamento, "rdbDesistenciaVenda",
                                                "Desistência da Venda", 60, 8, 170);
    rdbNovoFaturamento = Controle<RadioButton>(*this, pnlMotivoCancelamento, "rdbNovoFaturamento", "Novo Faturamento",
                                               240, 8, 170);
    rdbDesistenciaVenda->SetChecked(true);
    pnlRecepcaoFisica = Painel(*this, "pnlRecepcaoFisica", 178, 34);
    Controle<Label>(*this, pnlRecepcaoFisica, "lblRecepcaoFisica", "Recepção Física", 8, 8, 110);
    edtRecepcaoFisica = Controle<Edit>(*this, pnlRecepcaoFisica, "edtRecepcaoFisica", "", 120, 5, 100);
    btnPesquisaRecepcaoFisica = Controle<Button>(*this, pnlRecepcaoFisica, "btnPesquisaRecepcaoFisica", "...", 224, 5, 24);
    pnlPedidoDestino = Painel(*this, "pnlPedidoDestino", 214, 34);
    Controle<Label>(*this, pnlPedidoDestino, "lblPedidoDestino", "Pedido Destino", 8, 8, 110);
    edtPedidoDestino = Controle<Edit>(*this, pnlPedidoDestino, "edtPedidoDestino", "", 120, 5, 100);
    btnPesquisaPedidoDestino = Controle<Button>(*this, pnlPedidoDestino, "btnPesquisaPedidoDestino", "...", 224, 5, 24);
    btnTranferenciaExpedicao = Controle<Button>(*this, pnlPedidoDestino, "btnTranferenciaExpedicao",
                                                "Transferir Expedição", 260, 5, 150);
    btnTranferenciaExpedicao->Hint = "Transferir Expedição do Pedido Origem para o Pedido Destino";
    pnlRealizouTransferencia = Painel(*this, "pnlRealizouTransferencia", 250, 30);
    ckbRealizaTransferencia = Controle<CheckBox>(*this, pnlRealizouTransferencia, "ckbRealizaTransferencia",
                                                 "Realizou Transferência dos Produtos Expedidos", 8, 4, 320);
    // Shows a result and is never edited by the user: the transfer and undo code sets it, and
    // validaTransferenciaRealizada reads it back as the state of the single document's transfer.
    ckbRealizaTransferencia->Enabled = false;
    pnlDocumentosItensLeitor = Painel(*this, "pnlDocumentosItensLeitor", 282, 190);
    grpDocumentosItensLeitor = Controle<GroupBox>(*this, pnlDocumentosItensLeitor, "grpDocumentosItensLeitor",
                                                  " Documentos com Leitor ", 4, 0, 624);
    grpDocumentosItensLeitor->Height = 186;
    GridDocumentos = new DBGrid(this, "GridDocumentos", grpDocumentosItensLeitor);
    GridDocumentos->Left = 6;
    GridDocumentos->Top = 18;
    GridDocumentos->Width = 610;
    GridDocumentos->Height = 160;
    GridDocumentos->SetDataSource(&dtsDocumentosComLeitor);
    // The column order is fixed by index elsewhere: 1 is the receipt, 2 the destination order, 3
    // the transfer result and 4 the transfer button. The click table below, ajustarCamposMotivo
    // and ajustarTransferencia use these indexes, so a column inserted in the middle would shift
    // them all.
    GridDocumentos->Columns = {{"NUMERO_DOCUMENTO", "Documento", 90, TextAlign::Left, true, true},
                               {"ID_RECEPCAO_PRODUTO", "Recepção Física", 110},
                               {"SEQUENCIAL_PEDIDO_DESTINO", "Pedido Destino", 110},
                               {"FINALIZADA_TRANFERENCIA_PEDIDO", "Transferência Expedição", 150, TextAlign::Left, true,
                                true},
                               {"BOTAO_TRANFERENCIA_PEDIDO", "", 40, TextAlign::Left, true, true}};
    // The row's searches and its transfer are the cells' buttons.
    const std::pair<size_t, NotifyEvent> botoes[] = {
        {1, [this](Component*) { pesquisarRecepcaoFisica(); }},
        {2, [this](Component*) { pesquisarPedidoDestino(); }},
        {4, [this](Component*) { transferirDocumento(); }}};
    for (const auto& [coluna, clique] : botoes) {
        GridDocumentos->Columns[coluna].ShowButton = true;
        GridDocumentos->Columns[coluna].OnButtonClick = clique;
    }
    GridDocumentos->Columns[4].ButtonHint = "Transferir Expedição do Pedido Origem para o Pedido Destino";
    // The grid shows the console's query directly, so moving in the grid moves the current record
    // that the validations read.
    dtsDocumentosComLeitor.SetDataSet(&console_.Q_NFeSelecionada);

    B_OK->OnClick = [this](Component* s) { B_OKClick(s); };
    rdbDesistenciaVenda->OnClick = [this](Component* s) { rdbDesistenciaVendaClick(s); };
    rdbNovoFaturamento->OnClick = [this](Component* s) { rdbNovoFaturamentoClick(s); };
    edtRecepcaoFisica->OnExit = [this](Component* s) { edtRecepcaoFisicaExit(s); };
    edtPedidoDestino->OnExit = [this](Component* s) { edtPedidoDestinoExit(s); };
    btnTranferenciaExpedicao->OnClick = [this](Component* s) { btnTranferenciaExpedicaoClick(s); };
    btnPesquisaRecepcaoFisica->OnClick = [this](Component*) { pesquisarRecepcaoFisica(); };
    btnPesquisaPedidoDestino->OnClick = [this](Component*) { pesquisarPedidoDestino(); };
    // Makes F3 in an edit press its search button. The Enabled test matters because
    // ajustarCamposMotivo disables the buttons that do not belong to the chosen reason.
    const auto f3 = [](Button* Pesquisa) {
        return [Pesquisa](Component*, int& Key, ShiftState) {
            if (Key == VK_F3 && Pesquisa->Enabled)
                Pesquisa->Click();
        };
    };
    edtRecepcaoFisica->OnKeyDown = f3(btnPesquisaRecepcaoFisica);
    edtPedidoDestino->OnKeyDown = f3(btnPesquisaPedidoDestino);
    // A confirmed cancellation keeps the transferred boxes at the destination. Any other way of
    // closing undoes the transfers first, and the window stays open if that fails.
    OnCloseQuery = [this](Component*, bool& CanClose) { CanClose = vConfirma || desfazerTransferencias(); };
    dtsDocumentosComLeitor.AddListener([this](platform::db::DataEvent Evento, platform::db::Field*) {
        if (Evento == platform::db::DataEvent::RecordChanged)
            documentosMudaramLinha();
    });
}

// Nothing is returned from here: the answer reaches the console through dadosCancelamento, called
// by the OK and exit buttons before the window closes.
void TF_eDocCancelamento::Mostra(TF_eDoc& Console)
{
    const Owned<TF_eDocCancelamento> dialogo(Create<TF_eDocCancelamento>(&Console, Console));
    dialogo->MemoJustificativaCancelamento->SetText({});
    dialogo->imprime = Console.vImprimeCancelamento;
    dialogo->ShowModal();
}

TF_eDocCancelamento::~TF_eDocCancelamento()
{
    // The query belongs to the console and goes on being used after the dialog, so the reader
    // filter must not outlive it.
    if (console_.Q_NFeSelecionada.Active())
        console_.Q_NFeSelecionada.SetFiltered(false);
}

Query& TF_eDocCancelamento::selecao()
{
    return console_.Q_NFeSelecionada;
}

// The origin is the order of the current record, so callers must be positioned on the document
// they mean.
double TF_eDocCancelamento::pedidoOrigem()
{
    return selecao().FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
}

// The order of the calls matters. The two walks must see the unfiltered selection and produce the
// counts that carregarParametrosCancelamento uses; ajustarCamposMotivo needs the parameters; and
// ajustarTransferencia needs the final visibility of the documents panel.
void TF_eDocCancelamento::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    oldPedido = 0;
    newPedido = 0;
    edtRecepcaoFisica->SetText({});
    edtPedidoDestino->SetText({});
    ckbRealizaTransferencia->SetChecked(false);
    verificarItensLeitor();
    prepararDocumentosComLeitor();
    carregarParametrosCancelamento();
    ajustarCamposMotivo();
    if (selecao().Active()) {
        // Filtering comes after the counting, and First then puts the cursor on a document that
        // passes the filter.
        selecao().SetFilter(kFiltroLeitor);
        selecao().SetFiltered(true);
        selecao().First();
    }
    ajustarTransferencia();
}

// Finds whether at least one selected document has reader items. The step returns true each time,
// so the walk goes through the whole selection.
void TF_eDocCancelamento::verificarItensLeitor()
{
    vExistePedidoItensLeitor = false;
    if (!selecao().Active())
        return;
    percorrerDocumentos([this] {
        vExistePedidoItensLeitor = vExistePedidoItensLeitor || selecao().FieldByName("QTD_ITENS_LEITOR").AsInteger() > 0;
        return true;
    });
}

// Wipes the receipts and destination orders that an earlier use of the dialog may have left in the
// console's rows, and counts the documents with reader items in the same walk.
void TF_eDocCancelamento::prepararDocumentosComLeitor()
{
    vQtdNfeSelecComLeitor = 0;
    if (!selecao().Active())
        return;
    percorrerDocumentos([this] {
        selecao().Edit();
        selecao().FieldByName("ID_RECEPCAO_PRODUTO").Clear();
        selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").Clear();
        selecao().Post();
        // The comparison adds 1 or 0, so item quantities of 3, 0 and 5 give a count of 2
        // documents, not 8 items.
        vQtdNfeSelecComLeitor += selecao().FieldByName("QTD_ITENS_LEITOR").AsInteger() > 0;
        return true;
    });
    // The walk ends past the last row; carregarParametrosCancelamento reads the company from the
    // current record, so the cursor has to return to a real one.
    selecao().First();
}

// Reads the company's parameters and sets the first visibility of the panels. The company is that
// of the current record, taken for the whole selection. A missing parameter row counts as both
// options being off, and a null column as 0.
void TF_eDocCancelamento::carregarParametrosCancelamento()
{
    const bool aberta = selecao().Active() && !selecao().IsEmpty();
    if (aberta) {
        const auto parametros = U_TALVO::AbreConsulta(
            "SELECT NVL(EXIGE_RECEPCAO_CANCELAMENTO, 0) EXIGE, NVL(REALIZA_RECEPCAO_AUTO, 0) AUTOMATICA "
            "FROM TALVO_VEN.PARAMETROS WHERE CODIGO_EMPRESA = " +
            Numero(selecao().FieldByName("CODIGO_EMPRESA").AsFloat()));
        vExigeRecepcaoFisicaDesistencia = !parametros->IsEmpty() && parametros->FieldByName("EXIGE").AsInteger() == 1;
        vRecepcaoAutomatica = !parametros->IsEmpty() && parametros->FieldByName("AUTOMATICA").AsInteger() == 1;
    }
    // Without this flag the reason, receipt and transfer rules do not apply: the panels stay
    // hidden, B_OKClick checks only the justification, and there is nothing to undo.
    vNotaFaturamento = aberta && console_.TabSheetRomaneio->TabVisible;
    // The edit fields serve exactly one document with reader items; from two on, the values are
    // kept per document in the grid.
    const bool um = vExistePedidoItensLeitor && vQtdNfeSelecComLeitor == 1;
    pnlRecepcaoFisica->Visible = vNotaFaturamento && vExigeRecepcaoFisicaDesistencia && um;
    edtRecepcaoFisica->Enabled = pnlRecepcaoFisica->Visible;
    btnPesquisaRecepcaoFisica->Enabled = pnlRecepcaoFisica->Visible;
    pnlPedidoDestino->Visible = vNotaFaturamento && um;
    pnlMotivoCancelamento->Visible = vNotaFaturamento && vExistePedidoItensLeitor;
    vVariosDocumentosComLeitor = vNotaFaturamento && vExigeRecepcaoFisicaDesistencia && vQtdNfeSelecComLeitor > 1;
    pnlDocumentosItensLeitor->Visible = vVariosDocumentosComLeitor;
}

// Adapts the fields to the chosen reason. It starts by disabling the four entry controls, so each
// branch below enables just what its reason needs. The text of the field that does not apply is
// erased, which is why transfers must be undone before this runs: the undo reads the destination
// from that text.
void TF_eDocCancelamento::ajustarCamposMotivo()
{
    for (Control* c : std::initializer_list<Control*>{edtRecepcaoFisica, edtPedidoDestino, btnPesquisaRecepcaoFisica,
                                                      btnPesquisaPedidoDestino})
        c->Enabled = false;
    if (!vNotaFaturamento || !vExistePedidoItensLeitor)
        return;
    if (vQtdNfeSelecComLeitor == 1) {
        if (desistencia()) {
            edtPedidoDestino->SetText({});
            ckbRealizaTransferencia->SetChecked(false);
            pnlRecepcaoFisica->Visible = vExigeRecepcaoFisicaDesistencia;
            edtRecepcaoFisica->Enabled = vExigeRecepcaoFisicaDesistencia;
            btnPesquisaRecepcaoFisica->Enabled = vExigeRecepcaoFisicaDesistencia;
        } else {
            edtRecepcaoFisica->SetText({});
            edtPedidoDestino->Enabled = true;
            btnPesquisaPedidoDestino->Enabled = true;
        }
        return;
    }
    const bool varios = vQtdNfeSelecComLeitor > 1;
    // With two documents and neither parameter on, the group is hidden for a withdrawn sale, which
    // has nothing to fill in, and shown for a new invoicing, which needs a destination for each
    // document.
    grpDocumentosItensLeitor->Visible =
        varios && (novoFaturamento() || vExigeRecepcaoFisicaDesistencia || vRecepcaoAutomatica);
    auto& colunas = GridDocumentos->Columns;
    colunas[1].Visible = desistencia();
    // With automatic receipts the user does not supply the number, so the cell loses both editing
    // and its search button.
    colunas[1].ReadOnly = vRecepcaoAutomatica;
    colunas[1].ShowButton = !vRecepcaoAutomatica;
    colunas[2].Visible = novoFaturamento();
    if (vRecepcaoAutomatica)
        pnlDocumentosItensLeitor->Visible = grpDocumentosItensLeitor->Visible;
    else if (!vExigeRecepcaoFisicaDesistencia)
        pnlDocumentosItensLeitor->Visible = novoFaturamento() && grpDocumentosItensLeitor->Visible;
    else
        pnlDocumentosItensLeitor->Visible = grpDocumentosItensLeitor->Visible;
    // Replaces the value set in carregarParametrosCancelamento: from here on the flag means that
    // the grid is in use for the current reason, and it can change with each click on a reason.
    vVariosDocumentosComLeitor = pnlDocumentosItensLeitor->Visible;
}

// Shows the transfer controls for a new invoicing only, either below the edit fields or as grid
// columns 3 and 4. It reads the panel's visibility, so it has to run after ajustarCamposMotivo.
void TF_eDocCancelamento::ajustarTransferencia()
{
    const bool unico = novoFaturamento() && !pnlDocumentosItensLeitor->Visible;
    btnTranferenciaExpedicao->Visible = unico;
    pnlRealizouTransferencia->Visible = unico;
    const bool grade = novoFaturamento() && pnlDocumentosItensLeitor->Visible;
    GridDocumentos->Columns[3].Visible = grade;
    GridDocumentos->Columns[4].Visible = grade;
}

void TF_eDocCancelamento::rdbDesistenciaVendaClick(Component*)
{
    // Must come before the adjustments, which erase the destination field and recalculate the flag
    // that the undo depends on. If the undo fails, the choice returns to the new invoicing,
    // because boxes are still at the destination.
    if (!desfazerTransferencias()) {
        rdbNovoFaturamento->SetChecked(true);
        return;
    }
    ajustarCamposMotivo();
    ajustarTransferencia();
}

void TF_eDocCancelamento::rdbNovoFaturamentoClick(Component*)
{
    ajustarCamposMotivo();
    ajustarTransferencia();
}

// Checks the receipt of the current row or of the edit field against the closed receipts of that
// document's company and invoice. It warns and returns false when there is no match, but changes
// no value; the caller decides what to do with the refused number.
bool TF_eDocCancelamento::ValidarRecepcaoFisica()
{
    const bool varios = vVariosDocumentosComLeitor;
    const int recepcao = varios ? selecao().FieldByName("ID_RECEPCAO_PRODUTO").AsInteger()
                                : Inteiro(edtRecepcaoFisica->Text());
    // An empty receipt is left to the confirmation's own check.
    if (recepcao == 0)
        return true;
    const Variant encontradas = U_TALVO::PrimeiroValor(
        {std::string("SELECT COUNT(*) FROM (") + kRecepcoes + ") X WHERE X.\"Nº Recepção Física\" = :RECEPCAO"},
        {{"EMPRESA", selecao().FieldByName("CODIGO_EMPRESA").AsVariant()},
         {"NOTA", selecao().FieldByName("SEQUENCIAL_NOTA").AsVariant()},
         {"RECEPCAO", Variant(recepcao)}});
    if (encontradas.AsInt64() > 0)
        return true;
    MessageDlg(varios ? "Documento Nº " + selecao().FieldByName("NUMERO_DOCUMENTO").AsString() +
                            ", não será possível cancelar a Nota porque a Recepção Física informada não foi Encerrado! "
                            "Por favor, verifique!"
                      : std::string("Não é possível cancelar a Nota porque a Recepção Física informada não foi "
                                    "Encerrado! Por favor, verifique!"),
               MsgDlgType::Warning, mbOK);
    return false;
}

// Walks the selection from the first record and calls the step on each one until it returns false.
// On a false step the cursor stays on that record, so the user is left at the document the message
// speaks of. An empty selection gives true.
bool TF_eDocCancelamento::percorrerDocumentos(const std::function<bool()>& Passo)
{
    // The old value is kept so that a walk started inside another one does not switch the row
    // validation back on too early; the catch restores it on an exception as well.
    const bool anterior = percorrendo_;
    // While this is set, documentosMudaramLinha ignores the row changes. Without it, each step of
    // a walk could run a receipt query and show a warning.
    percorrendo_ = true;
    bool seguiu = true;
    try {
        for (selecao().First(); seguiu && !selecao().Eof();)
            if ((seguiu = Passo()))
                selecao().Next();
    } catch (...) {
        percorrendo_ = anterior;
        throw;
    }
    percorrendo_ = anterior;
    return seguiu;
}

// Validates the receipt of the row the user arrives at. The Visible test keeps this quiet while
// FormShow is still positioning the query.
void TF_eDocCancelamento::documentosMudaramLinha()
{
    if (Visible && !percorrendo_ && vVariosDocumentosComLeitor && desistencia())
        ValidarRecepcaoFisica();
}

void TF_eDocCancelamento::edtRecepcaoFisicaExit(Component*)
{
    if (!ValidarRecepcaoFisica())
        Abort();
}

// Checks the destination order of the current row or of the edit field. A false result has always
// shown a message, but only the refusals for shipped orders also erase the number.
bool TF_eDocCancelamento::ValidaPedidoDestino()
{
    const bool varios = vVariosDocumentosComLeitor;
    const int pedido = varios ? selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").AsInteger()
                              : Inteiro(edtPedidoDestino->Text());
    const bool transferido = varios ? selecao().FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").AsInteger() > 0
                                    : ckbRealizaTransferencia->Checked();
    // A finished transfer has put boxes on the destination, so the shipping checks below would
    // refuse the very order that was accepted before.
    if (pedido == 0 || transferido)
        return true;
    const auto limpa = [&] {
        if (varios) {
            selecao().Edit();
            selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").Clear();
            selecao().Post();
        } else {
            edtPedidoDestino->SetText({});
            ckbRealizaTransferencia->SetChecked(false);
        }
    };
    const auto recusa = [&](const std::string& Texto, bool Limpa) {
        MessageDlg(Texto, MsgDlgType::Warning, mbOK);
        if (Limpa)
            limpa();
        return false;
    };
    // An unknown or unsuitable order still gives a row here, with TOTAL at 0, so the fields can be
    // read without an emptiness check.
    const auto situacao = situacaoPedido(pedido);
    if (situacao->FieldByName("TOTAL").AsInteger() == 0)
        return recusa("Não é possível cancelar a Nota porque o Pedido informado não é valido, não possui Romaneio ou não "
                      "está na situação de Aprovado! Por favor, verifique!",
                      false);
    // EXPEDIDO_PEDIDO counts the boxes of the other orders on the same manifest, and
    // EXPEDIDO_PEDIDO_ATUAL, tested next, those of this order. Both matter here only when the
    // manifest itself is marked as shipped.
    if (situacao->FieldByName("EXPEDIDO").AsInteger() == 1 && situacao->FieldByName("EXPEDIDO_PEDIDO").AsInteger() > 0)
        return recusa("Não é possível cancelar a Nota porque o Pedido informado possui Romaneio Expedido! Por favor, "
                      "verifique!",
                      true);
    if (situacao->FieldByName("EXPEDIDO").AsInteger() == 1 &&
        situacao->FieldByName("EXPEDIDO_PEDIDO_ATUAL").AsInteger() > 0)
        return recusa("Não é possível cancelar a Nota porque o Pedido informado possui expedição! Por favor, verifique!",
                      true);
    const std::string pedidoTexto = std::to_string(pedido);
    const Variant composicao = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO I JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO AND EXISTS (SELECT 1 FROM TALVO_VEN.GRUPO_PRODUTO G",
         "   WHERE G.SEQUENCIAL_PRODUTO = PR.SEQUENCIAL_PRODUTO OR G.PRODUTO_SUBSTITUIDO = PR.SEQUENCIAL_PRODUTO)"},
        {{"PEDIDO", Variant(pedido)}});
    const std::string aviso =
        "O Pedido de Destino informado possui itens de Composição ou Similares e será obrigado a fazer a transferência "
        "de produtos Expedidos manualmente!";
    // The number stays filled in after this warning, so the transfer button can still read it.
    if (composicao.AsInt64() > 0)
        return recusa(aviso + " ", false);
    const Variant virtual_ = U_TALVO::PrimeiroValor(
        {"SELECT CASE WHEN NVL(PR.ROMANEIO_COMPOSICAO, 0) = 1 OR TALVO_MAT.COMPOSICAO_VIRTUAL(PR.CODIGO_MATERIAL) = 1",
         "            THEN 1 ELSE 0 END",
         "  FROM TALVO_VEN.ITEM_PEDIDO I JOIN TALVO_VEN.PRODUTO PR ON PR.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
         " WHERE I.SEQUENCIAL_PEDIDO = :PEDIDO ORDER BY I.SEQUENCIAL_ITEM_PEDIDO"},
        {{"PEDIDO", Variant(pedido)}});
    if (!virtual_.IsNull() && virtual_.AsInt64() == 1)
        return recusa(aviso, false);
    return true;
}

// Aggregates without GROUP BY, so exactly one row comes back even when no order matches. An order
// is counted only if it is approved, has a manifest and belongs to the company of the current
// document.
std::unique_ptr<Query> TF_eDocCancelamento::situacaoPedido(double Pedido)
{
    return U_TALVO::AbreConsulta(
        "SELECT COUNT(P.SEQUENCIAL_PEDIDO) TOTAL, MAX(NVL(R.EXPEDIDO, 0)) EXPEDIDO,"
        "       MAX((SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L JOIN TALVO_VEN.PEDIDO O"
        "              ON O.SEQUENCIAL_PEDIDO = L.SEQUENCIAL_PEDIDO"
        "            WHERE O.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO AND O.SEQUENCIAL_PEDIDO <> P.SEQUENCIAL_PEDIDO))"
        "       EXPEDIDO_PEDIDO,"
        "       MAX((SELECT COUNT(*) FROM TALVO_VEN.ITEM_PEDIDO_LOTE L WHERE L.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO))"
        "       EXPEDIDO_PEDIDO_ATUAL"
        "  FROM TALVO_VEN.PEDIDO P"
        "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO"
        " WHERE P.SEQUENCIAL_PEDIDO = " + Numero(Pedido) +
        "   AND P.SITUACAO = 'A' AND P.CODIGO_EMPRESA = " + Numero(selecao().FieldByName("CODIGO_EMPRESA").AsFloat()));
}

// Further checks for a destination typed in the edit field: it must differ from the origin and, if
// it has changed, hold no boxes, whether or not its manifest is marked as shipped.
bool TF_eDocCancelamento::validaPedido()
{
    if (newPedido == pedidoOrigem()) {
        MessageDlg("O Pedido de Destino informado não pode ser o mesmo que o Pedido Origem! ", MsgDlgType::Warning, mbOK);
        return false;
    }
    // An unchanged destination may hold the boxes moved by this dialog, so counting them would
    // refuse the user's own transfer.
    if (newPedido != oldPedido) {
        if (situacaoPedido(newPedido)->FieldByName("EXPEDIDO_PEDIDO_ATUAL").AsInteger() > 0) {
            MessageDlg("Não é possível cancelar a Nota porque o Pedido informado já esta expedido! Por favor, verifique!",
                       MsgDlgType::Warning, mbOK);
            return false;
        }
    }
    return true;
}

// Accepts a new destination only after the boxes of the previous one are back at the origin. With
// 100 stored and 200 typed, the boxes of 100 are returned first and 200 is then stored; if that
// fails, the field goes back to 100. Emptying the field gives 0 and triggers the same undo.
void TF_eDocCancelamento::edtPedidoDestinoExit(Component*)
{
    if (!ValidaPedidoDestino())
        return;
    newPedido = Inteiro(edtPedidoDestino->Text());
    if (newPedido > 0 && !validaPedido()) {
        // Restoring the old number also makes both values equal, so the undo below is skipped for
        // a refused entry.
        newPedido = oldPedido;
        edtPedidoDestino->SetText(oldPedido > 0 ? Numero(oldPedido) : std::string());
    }
    if (oldPedido > 0 && oldPedido != newPedido) {
        if (desfazerTransferenciaPedido(oldPedido, pedidoOrigem())) {
            ckbRealizaTransferencia->SetChecked(false);
        } else {
            edtPedidoDestino->SetText(Numero(oldPedido));
            newPedido = oldPedido;
        }
    }
    oldPedido = newPedido;
}

// Transfers the single document's boxes to the order in the edit field. With a withdrawn sale as
// the reason, lerDadosCancelamento gives a destination of 0 and nothing is moved.
void TF_eDocCancelamento::btnTranferenciaExpedicaoClick(Component*)
{
    lerDadosCancelamento();
    const int destino = vPedidoDestino;
    if (destino < 1)
        return;
    const bool finalizada = transferencia_->SetarPedidoOrigemDestino(pedidoOrigem(), destino);
    ckbRealizaTransferencia->SetChecked(finalizada);
    // Stored even after a partial transfer, because some boxes have already moved and a later
    // change of destination has to bring them back. Another click works on the boxes still at the
    // origin.
    oldPedido = destino;
    if (finalizada)
        MessageDlg("Transferência Concluída", MsgDlgType::Information, mbOK);
    else
        MessageDlg("Não é possível prosseguir com o Cancelamento porque restaram itens da expedição pra serem "
                   "transferidos para o Pedido de Destino! Por favor, clique novamente em \"Transferência Expedição\"",
                   MsgDlgType::Warning, mbOK);
}

// Does the same transfer for the grid's current row and keeps the result, 1 or 0, in the row
// itself, where validaTransferenciaRealizada looks for it.
void TF_eDocCancelamento::transferirDocumento()
{
    const double destino = selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").AsFloat();
    if (!novoFaturamento() || destino < 1)
        return;
    const bool finalizada = transferencia_->SetarPedidoOrigemDestino(pedidoOrigem(), destino);
    if (finalizada)
        MessageDlg("Transferência Concluída", MsgDlgType::Information, mbOK);
    selecao().Edit();
    selecao().FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").SetValue(Variant(finalizada ? 1 : 0));
    selecao().Post();
}

void TF_eDocCancelamento::informarRecepcaoDocumento(int Recepcao)
{
    // The number is written before it is checked because ValidarRecepcaoFisica reads it from the
    // row; a refused one is cleared again.
    selecao().Edit();
    selecao().FieldByName("ID_RECEPCAO_PRODUTO").SetValue(Variant(Recepcao));
    selecao().Post();
    if (desistencia() && !ValidarRecepcaoFisica()) {
        selecao().Edit();
        selecao().FieldByName("ID_RECEPCAO_PRODUTO").Clear();
        selecao().Post();
    }
}

// Changes the destination of the current row. The boxes of the previous order go back first, and
// if that fails the row keeps the previous number: with 100 stored and 200 chosen, 100 remains.
void TF_eDocCancelamento::informarPedidoDocumento(int Pedido)
{
    const double anterior = selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").AsFloat();
    double novo = Pedido;
    if (anterior > 0 && anterior != Pedido) {
        if (desfazerTransferenciaPedido(anterior, pedidoOrigem())) {
            selecao().Edit();
            // Resetting the flag lets ValidaPedidoDestino examine the new order in full; with the
            // flag still at 1 it would return at once.
            selecao().FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").SetValue(Variant(0));
            selecao().Post();
        } else {
            novo = anterior;
        }
    }
    selecao().Edit();
    selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").SetValue(Variant(novo));
    selecao().Post();
    ValidaPedidoDestino();
}

bool TF_eDocCancelamento::desfazerTransferenciaPedido(double Destino, double Origem)
{
    // No destination means nothing was transferred, which counts as success, so walks over several
    // documents pass over rows without one.
    if (Destino <= 0)
        return true;
    return transferencia_->DesfazerTransferenciaPedidoOrigemDestino(Destino, Origem);
}

// Returns the boxes to the origin orders, from the edit field or row by row. With several
// documents it stops at the first failure: the earlier rows are already undone and marked 0, and
// the cursor stays on the one that failed.
bool TF_eDocCancelamento::desfazerTransferencias()
{
    if (!vNotaFaturamento || !selecao().Active() || vConfirma)
        return true;
    // A transfer that left boxes behind has moved the others: it is undone as a finished one.
    if (!vVariosDocumentosComLeitor) {
        if (!desfazerTransferenciaPedido(Inteiro(edtPedidoDestino->Text()), pedidoOrigem()))
            return false;
        ckbRealizaTransferencia->SetChecked(false);
        return true;
    }
    return percorrerDocumentos([this] {
        const double destino = selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").AsFloat();
        if (!desfazerTransferenciaPedido(destino, pedidoOrigem()))
            return false;
        selecao().Edit();
        selecao().FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").SetValue(Variant(0));
        selecao().Post();
        return true;
    });
}

// For a single document the check box decides; with the grid, each row must be marked 1, and the
// walk stops at the first that is not. When neither panel is visible there is no transfer to
// demand and the result is true.
bool TF_eDocCancelamento::validaTransferenciaRealizada()
{
    if (pnlRealizouTransferencia->Visible)
        return ckbRealizaTransferencia->Checked();
    return !pnlDocumentosItensLeitor->Visible ||
           percorrerDocumentos([this] { return selecao().FieldByName("FINALIZADA_TRANFERENCIA_PEDIDO").AsInteger() == 1; });
}

// Checks the justification, the reason, the required receipt or destination and finally the
// transfer, leaving at the first failure with the window open. Only after these does it pass the
// data on and close.
void TF_eDocCancelamento::B_OKClick(Component*)
{
    if (platform::text::Utf8Length(MemoJustificativaCancelamento->Text()) < 15) {
        MessageDlg("A justificativa deve conter mais de 15 caracteres!", MsgDlgType::Error, mbOK);
        return;
    }
    if (vNotaFaturamento) {
        if (!desistencia() && !novoFaturamento()) {
            MessageDlg("ATENÇÃO! Informe o Motivo do Cancelamento. Por favor verifique!", MsgDlgType::Warning, mbOK);
            return;
        }
        if (pnlDocumentosItensLeitor->Visible) {
            // The walk ends on the first incomplete document, so the grid is already positioned on
            // the row to be filled in when the message closes.
            const bool preenchidos = percorrerDocumentos([this] {
                const std::string numero = selecao().FieldByName("NUMERO_DOCUMENTO").AsString();
                if (desistencia() && vExigeRecepcaoFisicaDesistencia &&
                    selecao().FieldByName("ID_RECEPCAO_PRODUTO").AsInteger() < 1) {
                    MessageDlg("ATENÇÃO!\rPara o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção "
                               "Física encerrada para Documento Nº " + numero +
                                   ",\r e a mesma se encontra sem preenchimento! Por favor, verifique!",
                               MsgDlgType::Warning, mbOK);
                    return false;
                }
                if (novoFaturamento() && selecao().FieldByName("SEQUENCIAL_PEDIDO_DESTINO").AsInteger() < 1) {
                    MessageDlg("ATENÇÃO!\rPara o motivo \"Novo Faturamento\" é obrigatório informar um Pedido de "
                               "Destino para Documento Nº " + numero +
                                   ",\r e o mesmo se encontra sem preenchimento! Por favor, verifique!",
                               MsgDlgType::Warning, mbOK);
                    return false;
                }
                return true;
            });
            if (!preenchidos)
                return;
        } else if (desistencia() && vExistePedidoItensLeitor && vExigeRecepcaoFisicaDesistencia &&
                   edtRecepcaoFisica->Text().empty()) {
            MessageDlg("ATENÇÃO! Para o motivo \"Desistência da Venda\" é obrigatório informar uma Recepção Física "
                       "encerrada e a mesma se encontra sem preenchimento! Por favor, verifique!",
                       MsgDlgType::Warning, mbOK);
            if (edtRecepcaoFisica->CanFocus())
                edtRecepcaoFisica->SetFocus();
            return;
        } else if (novoFaturamento() && edtPedidoDestino->Text().empty()) {
            MessageDlg("ATENÇÃO! Para o motivo \"Novo Faturamento\" é obrigatório informar uma Pedido de Destino e o "
                       "mesmo se encontra sem preenchimento! Por favor, verifique!",
                       MsgDlgType::Warning, mbOK);
            if (edtPedidoDestino->CanFocus())
                edtPedidoDestino->SetFocus();
            return;
        }
        if (novoFaturamento() && !validaTransferenciaRealizada()) {
            MessageDlg("ATENÇÃO!\rNão é possível prosseguir com o Cancelamento porque restaram itens da expedição pra "
                       "serem transferidos para o Pedido de Destino! Por favor, clique novamente em \"Transferência "
                       "Expedição.",
                       MsgDlgType::Warning, mbOK);
            return;
        }
    }
    // The filter hides the documents without reader items, which are being cancelled too, so it is
    // removed before the console receives the confirmation.
    selecao().SetFiltered(false);
    if (console_.Q_ParametrosVendas.Active() && console_.Q_ParametrosVendas.FieldByName("UTILIZA_NFE").AsInteger() == 1)
        imprime = 0;
    dadosCancelamento(true, imprime);
    // Must be set before Close: OnCloseQuery would otherwise take the closing for a withdrawal and
    // move the boxes back.
    vConfirma = true;
    Close();
}

// Reports to the console that the cancellation was not confirmed. The transfers are not undone
// here but in OnCloseQuery, which Close triggers while vConfirma is still false.
void TF_eDocCancelamento::B_SairClick(Component*)
{
    dadosCancelamento(false, 0);
    selecao().SetFiltered(false);
    Close();
}

// Reads the edit fields into the form's values and keeps just the one that fits the reason: a
// withdrawn sale gives "D" with a destination of 0, a new invoicing gives "N" with a receipt of 0.
// Invalid text also becomes 0.
void TF_eDocCancelamento::lerDadosCancelamento()
{
    vMotivoCancelamento = desistencia() ? "D" : "N";
    vRecepcaoFisica = desistencia() ? Inteiro(edtRecepcaoFisica->Text()) : 0;
    vPedidoDestino = novoFaturamento() ? Inteiro(edtPedidoDestino->Text()) : 0;
}

void TF_eDocCancelamento::dadosCancelamento(bool Confirmado, int Reimprime)
{
    lerDadosCancelamento();
    // The braces fill the structure by position, so the order here has to follow the order of its
    // fields.
    DadosCancelamento dados{MemoJustificativaCancelamento->Text(), vMotivoCancelamento, Confirmado, vPedidoDestino,
                            vRecepcaoFisica, Reimprime};
    // With several documents the receipts and destinations are in the query's rows, not in the two
    // numbers above, and this flag tells the console so.
    dados.variosDocumentosComLeitor = vVariosDocumentosComLeitor;
    console_.dadosCancelamento(dados);
}

// Closed physical receipts ('N') with items, of the note's company and outgoing invoice shipped
// by the reader, newest first.
std::string TF_eDocCancelamento::sqlPesquisaRecepcaoFisica()
{
    std::string sql = kRecepcoes;
    // The placeholders become digits because the search window is given finished SQL text without
    // parameters; the validation binds the same two names instead.
    sql = U_TALVO::SubstituiTexto(sql, ":EMPRESA", Numero(selecao().FieldByName("CODIGO_EMPRESA").AsFloat()));
    sql = U_TALVO::SubstituiTexto(sql, ":NOTA", Numero(selecao().FieldByName("SEQUENCIAL_NOTA").AsFloat()));
    return sql + " ORDER BY 2 DESC";
}

// Approved orders with a manifest and no shipped box, of the note's company, newest first.
std::string TF_eDocCancelamento::sqlPesquisaPedidoDestino()
{
    return U_TALVO::SubstituiTexto(kPedidosDestino, ":EMPRESA",
                                   Numero(selecao().FieldByName("CODIGO_EMPRESA").AsFloat())) +
           " ORDER BY 4 DESC";
}

// Searches for a receipt and puts the choice in the current row or in the edit field, according to
// the mode. A null result leaves everything as it was.
void TF_eDocCancelamento::pesquisarRecepcaoFisica()
{
    const Variant escolhida = F_PesquisaGlobal5->Open(sqlPesquisaRecepcaoFisica(), 1, 1, 1, pgWordSearch, "");
    if (escolhida.IsNull())
        return;
    if (vVariosDocumentosComLeitor)
        return informarRecepcaoDocumento(static_cast<int>(escolhida.AsInt64()));
    edtRecepcaoFisica->SetText(Numero(escolhida.AsFloat()));
    // Filling the field from code does not make the focus leave it, so the exit handler is called
    // here to give a chosen receipt the same check as a typed one.
    edtRecepcaoFisicaExit(edtRecepcaoFisica);
}

// Searches for a destination order. In both modes the choice goes through the code that first
// returns the boxes of a previous destination, so it must not be written directly to the row.
void TF_eDocCancelamento::pesquisarPedidoDestino()
{
    const Variant escolhido = F_PesquisaGlobal5->Open(sqlPesquisaPedidoDestino(), 1, 1, 1, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    if (vVariosDocumentosComLeitor)
        return informarPedidoDocumento(static_cast<int>(escolhido.AsInt64()));
    edtPedidoDestino->SetText(Numero(escolhido.AsFloat()));
    edtPedidoDestinoExit(edtPedidoDestino);
}
