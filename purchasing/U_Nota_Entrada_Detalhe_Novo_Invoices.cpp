/*
 * Runs the invoices tab of the header and checks the import data of an invoice item. For the tab,
 * a row is appended under the saved header, filled from the invoice search, checked for duplicates
 * before posting and written to the database right after each post or delete. The sum of the rows
 * is then compared with the total of the current Q_Nota_Entrada row and kept in
 * valor_total_invoice. The import check is separate: ValidaImportacaoItem decides by category
 * whether it applies, and validaDadosImportacao walks a table of required columns.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Invoices.h"

#include "core/C_DetailGrid2.h"
#include "core/C_PesquisaGlobal5.h"
#include "core/U_TALVO.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"


using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// The inner join offers only invoices that have a sales order, whereas the tab's own queries use
// left joins and still show a link without one.
constexpr const char* kPesquisaInvoice =
    "SELECT OV.CODIGO_EMPRESA \"Empresa\", I.ID_INVOICE \"Código\", I.NUMERO_INVOICE \"Número Invoice\", "
    "I.ID_ORDEM_VENDA \"Ordem de Venda\", OV.DESCRICAO \"Descrição\" "
    "FROM TALVO_VEN.INVOICE I INNER JOIN TALVO_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA";

// One check of the import data: the column, what a missing value is, the message, the sub-page and the control.
struct DadoImportacao {
    const char* Coluna;
    // Nulo accepts a typed zero, Vazio also refuses text made only of blanks, and ZeroOuNulo
    // refuses zero as well.
    enum { Nulo, Vazio, ZeroOuNulo } Falta;
    const char* Mensagem;
    // Pagina and Controle are component names looked up at run time, so renaming a control on the
    // item window means changing the table too.
    const char* Pagina;
    const char* Controle;
};

// The order counts, because only the first missing entry is reported. Entries of the same sub-page
// stand together, so the user completes one page before being sent to the next. Customs expenses
// and IOF may be zero but must be filled in; the calculation base may not be zero.
constexpr DadoImportacao kDadosImportacao[] = {
    {"TIPO_DI", DadoImportacao::Nulo, "Para nota de importação é necessário informar o Tipo DI!",
     "TS_DeclaracaoImportacao", "rgTipoDI"},
    {"NUMERO_DI", DadoImportacao::Vazio, "Para nota de importação é necessário informar o Número DI!",
     "TS_DeclaracaoImportacao", "DBEditNumeroDI"},
    {"DATA_REGISTRO_DI", DadoImportacao::Vazio, "Para nota de importação é necessário informar a Data Registro DI!",
     "TS_DeclaracaoImportacao", "DBEditDataRegistroDI"},
    {"ID_ENTIDADE_EXPORTADOR", DadoImportacao::Vazio, "Código do exportador incorreto ou não informado!",
     "TS_DeclaracaoImportacao", "DBEdtExportador"},
    {"UF_DESEMBARACO", DadoImportacao::Vazio, "Para nota de importação é necessário informar a UF Desembaraço!",
     "TS_DeclaracaoImportacao", "DBEdit66"},
    {"LOCAL_DESEMBARACO", DadoImportacao::Vazio, "Para nota de importação é necessário informar o Local Desembaraço!",
     "TS_DeclaracaoImportacao", "DBEditLocalDesembaraco"},
    {"DATA_DESEMBARACO", DadoImportacao::Vazio, "Para nota de importação é necessário informar a Data Desembaraco!",
     "TS_DeclaracaoImportacao", "DBEditDataDesembaraco"},
    {"BASE_CALCULO_IMPORTACAO", DadoImportacao::ZeroOuNulo,
     "Para nota de importação é necessário informar a base de Cálculo do Imposto de Importação!",
     "TS_ValoresImportacao", "DBEditBaseImportacao"},
    {"DESPESAS_ADUANEIRAS", DadoImportacao::Nulo,
     "Para nota de importação é necessário informar o valor de despesas aduaneiras!", "TS_ValoresImportacao",
     "DBEditDespesasAduaneiras"},
    {"IOF", DadoImportacao::Nulo,
     "Para nota de importação é necessário informar o imposto sobre operações financeiras (IOF)!",
     "TS_ValoresImportacao", "DBEditIOF"},
};

// Tells whether the column counts as missing under the rule of its entry. A field holding two
// blanks is missing for Vazio but present for Nulo; a 0 is missing for ZeroOuNulo but present for
// Nulo. Null is tested first, so the value is read only when there is one.
bool Falta(const platform::db::Field& Campo, const DadoImportacao& Dado)
{
    switch (Dado.Falta) {
    case DadoImportacao::Nulo:
        return Campo.IsNull();
    case DadoImportacao::Vazio:
        return Campo.IsNull() || platform::text::Trim(Campo.AsString()).empty();
    case DadoImportacao::ZeroOuNulo:
        return Campo.IsNull() || Campo.AsFloat() == 0;
    }
    // Reached only by a value outside the enumeration, which counts as present.
    return false;
}

// The unnamed namespace keeps this helper local to its source, so it does not clash with the Botao
// of the freight tab.
SpeedButton* Botao(Form& Dono, Control* Pai, const char* Nome, const char* Hint, int Esquerda)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = Hint;
    b->Hint = Hint;
    b->Left = Esquerda;
    b->Top = 4;
    b->Width = 110;
    b->Height = 24;
    return b;
}

}

// Returns false at the first missing value, after showing its message and leading the user to the
// control, and true when every entry is filled.
bool validaDadosImportacao(TF_Nota_Entrada_Detalhe_Item_Novo& Janela)
{
    Dataset& item = *Janela.MainTable;
    for (const DadoImportacao& dado : kDadosImportacao) {
        if (!Falta(item.FieldByName(dado.Coluna), dado))
            continue;
        MessageDlg(dado.Mensagem, MsgDlgType::Warning, mbOK);
        // The outer page is opened before the sub-page, and both before the focus, since a control
        // on a hidden page cannot take it.
        Janela.PageControl1->SetActivePage(Janela.TS_Importacao);
        Janela.PageControlImportacao->SetActivePage(dynamic_cast<TabSheet*>(Janela.FindComponent(dado.Pagina)));
        // A name that is not found gives a null pointer and skips the focus, as does a window not
        // on screen. The result is false either way.
        if (auto* controle = dynamic_cast<Control*>(Janela.FindComponent(dado.Controle));
            controle && Janela.Visible && controle->CanFocus())
            controle->SetFocus();
        return false;
    }
    return true;
}

// Stops the caller with Abort when an import item is incomplete. The conditions are evaluated from
// left to right, so the item is not examined and no message appears for a category that is not
// import.
void ValidaImportacaoItem(const Variant& Categoria, TF_Nota_Entrada_Detalhe_Item_Novo& Janela)
{
    const Variant importacao = U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "NVL(IMPORTACAO, 0)",
                                                     "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    if (!importacao.IsNull() && importacao.AsFloat() == 1 && !validaDadosImportacao(Janela))
        platform::db::Abort();
}

AbaInvoices::AbaInvoices(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "AbaInvoices"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    TabInvoice = new TabSheet(&Cabecalho, "TabInvoice", Cabecalho.PageControl1);
    TabInvoice->Caption = "Invoices";
    // Stays hidden until ExibeAba finds a category that uses invoices.
    TabInvoice->TabVisible = false;
    SpeedButton4 = Botao(Cabecalho, TabInvoice, "SpeedButton4", "Adiciona registro ", 4);
    SpeedButton6 = Botao(Cabecalho, TabInvoice, "SpeedButton6", "Exclui registro ", 118);
    cxGrid1 = new CxGrid(&Cabecalho, "cxGrid1", TabInvoice);
    cxGrid1->Left = 4;
    cxGrid1->Top = 32;
    cxGrid1->Width = 980;
    cxGrid1->Height = 168;
    cxGrid1DBTableView1 = cxGrid1->CreateView<CxGridDBTableView>("cxGrid1DBTableView1");
    auto& v = *cxGrid1DBTableView1;
    v.SetDataSource(&DS_NotaEntradaInvoice);
    v.ShowFooter = true;
    v.ImmediatePost = true;
    CxGridDBColumn* numero = v.CreateColumn("cxGrid1DBTableView1NUMERO_INVOICE", "NUMERO_INVOICE", "Número Invoice", 140);
    numero->Properties.Kind = EditKind::ButtonEdit;
    // The number cannot be typed, only picked with the button, so that ID_INVOICE and the columns
    // shown beside it come from the same invoice.
    numero->Properties.ReadOnly = true;
    numero->Properties.OnButtonClick = [this](CellEditor&, int) {
        cxGrid1DBTableView1NUMERO_INVOICEPropertiesButtonClick(cxGrid1);
    };
    // These three columns come from the joined sales order and are not part of the update
    // statements, so editing them would save nothing.
    v.CreateColumn("cxGrid1DBTableView1ID_ORDEM_VENDA", "ID_ORDEM_VENDA", "Ordem de Venda", 110)->Editing = false;
    v.CreateColumn("cxGrid1DBTableView1DESCRICAO", "DESCRICAO", "Descrição", 420)->Editing = false;
    v.CreateColumn("cxGrid1DBTableView1CODIGO_EMPRESA", "CODIGO_EMPRESA", "Empresa", 80)->Editing = false;
    CxGridDBColumn* valor = v.CreateColumn("cxGrid1DBTableView1VALOR", "VALOR", "Valor", 140);
    valor->Properties.Kind = EditKind::Currency;
    valor->Properties.DisplayFormat = "###,###,##0.00";
    valor->Properties.Alignment = TextAlign::Right;
    v.FooterSummaryItems.emplace_back(valor, SummaryKind::Sum, "###,###,##0.00");
    PopupInvoice = new PopupMenu(&Cabecalho, "PopupInvoice");
    MenuItem12 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupInvoice, "MenuItem12", "Adiciona", "");
    MenuItem14 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupInvoice, "MenuItem14", "Exclui", "");
    cxGrid1->Popup = PopupInvoice;
    SpeedButton4->OnClick = [this](Component* s) { SpeedButton4Click(s); };
    SpeedButton6->OnClick = [this](Component* s) { SpeedButton6Click(s); };
    // The menu items pass through the button handlers and so obey the buttons' Enabled state.
    MenuItem12->OnClick = [this](Component*) { SpeedButton4Click(SpeedButton4); };
    MenuItem14->OnClick = [this](Component*) { SpeedButton6Click(SpeedButton6); };
    Q_NotaEntradaInvoice.SQL().AddStrings(
        {"SELECT NI.ID_NOTA_ENTRADA_INVOICE, NI.SEQUENCIAL_NOTA_ENTRADA, NI.ID_INVOICE, NI.VALOR, I.NUMERO_INVOICE,",
         "       OV.ID_ORDEM_VENDA, OV.DESCRICAO, OV.CODIGO_EMPRESA",
         "  FROM TALVO_MAT.NOTA_ENTRADA_INVOICE NI",
         "  LEFT JOIN TALVO_VEN.INVOICE I ON I.ID_INVOICE = NI.ID_INVOICE",
         "  LEFT JOIN TALVO_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA",
         " WHERE NI.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"});
    // Supplies the display columns for an invoice just picked. Its column names must match those
    // of Q_NotaEntradaInvoice, because they are copied by name.
    Q_Invoice.SQL().AddStrings({"SELECT I.NUMERO_INVOICE, OV.ID_ORDEM_VENDA, OV.DESCRICAO, OV.CODIGO_EMPRESA",
                                "  FROM TALVO_VEN.INVOICE I",
                                "  LEFT JOIN TALVO_VEN.ORDEM_VENDA OV ON OV.ID_ORDEM_VENDA = I.ID_ORDEM_VENDA",
                                " WHERE I.ID_INVOICE = :ID_INVOICE"});
    // A post only reaches the cache; Q_NotaEntradaInvoiceAfterPost sends it to the database.
    Q_NotaEntradaInvoice.SetCachedUpdates(true);
    UPD_NotaEntradaInvoice.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.NOTA_ENTRADA_INVOICE (ID_NOTA_ENTRADA_INVOICE, SEQUENCIAL_NOTA_ENTRADA, ID_INVOICE, VALOR)",
         "VALUES (:ID_NOTA_ENTRADA_INVOICE, :SEQUENCIAL_NOTA_ENTRADA, :ID_INVOICE, :VALOR)"});
    // The entry invoice key is left out, so an edit can change the invoice or the value of a link
    // but cannot move it to another entry invoice.
    UPD_NotaEntradaInvoice.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.NOTA_ENTRADA_INVOICE SET ID_INVOICE = :ID_INVOICE, VALOR = :VALOR",
         " WHERE ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"});
    UPD_NotaEntradaInvoice.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.NOTA_ENTRADA_INVOICE WHERE ID_NOTA_ENTRADA_INVOICE = :OLD_ID_NOTA_ENTRADA_INVOICE"});
    Q_NotaEntradaInvoice.UpdateObject = &UPD_NotaEntradaInvoice;
    Q_NotaEntradaInvoice.AfterOpen = [this](Dataset& d) { Q_NotaEntradaInvoiceAfterOpen(d); };
    Q_NotaEntradaInvoice.AfterInsert = [this](Dataset& d) { Q_NotaEntradaInvoiceAfterInsert(d); };
    Q_NotaEntradaInvoice.BeforePost = [this](Dataset& d) { Q_NotaEntradaInvoiceBeforePost(d); };
    Q_NotaEntradaInvoice.AfterPost = [this](Dataset& d) { Q_NotaEntradaInvoiceAfterPost(d); };
    Q_NotaEntradaInvoice.AfterDelete = [this](Dataset& d) { Q_NotaEntradaInvoiceAfterDelete(d); };
    // The rows are loaded before the check, which sums what the query holds. A sum that is too
    // high is therefore reported as soon as the tab is shown.
    TabInvoice->OnShow = [this](Component*) {
        AbreInvoices();
        VerificaSomaInvoices();
    };
}

// Destroys the owned components while the members used by their handlers still exist.
AbaInvoices::~AbaInvoices() { DestroyComponents(); }

Dataset& AbaInvoices::Nota() const { return Lista_.Q_Nota_Entrada; }

// Besides showing the tab, this switches the duplicate check, which Q_NotaEntradaInvoiceBeforePost
// skips while the tab is hidden.
void AbaInvoices::ExibeAba(const Variant& Categoria)
{
    const Variant usa = U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "UTILIZA_INVOICE",
                                              "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    TabInvoice->TabVisible = !usa.IsNull() && usa.AsFloat() == 1;
}

void AbaInvoices::AbreInvoices()
{
    // Closing first lets the key of the current entry invoice select a new set of rows.
    Q_NotaEntradaInvoice.Close();
    Q_NotaEntradaInvoice.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_NotaEntradaInvoice.Open();
}

// Saves the header before its links change and leaves it in edit state, so the user can carry on.
// A header already being inserted or edited is saved from that state; only a browsing one is
// switched to edit first.
void AbaInvoices::GravaCabecalho()
{
    if (Cabecalho_.MainTable->State() == DatasetState::Browse)
        Cabecalho_.MainTable->Edit();
    Cabecalho_.Grava();
    Cabecalho_.MainTable->Edit();
}

void AbaInvoices::SpeedButton4Click(Component*)
{
    if (!SpeedButton4->Enabled)
        return;
    GravaCabecalho();
    if (!Q_NotaEntradaInvoice.Active())
        AbreInvoices();
    if (Cabecalho_.Visible && cxGrid1->CanFocus())
        cxGrid1->SetFocus();
    // Appending triggers Q_NotaEntradaInvoiceAfterInsert, which fills the keys from the header
    // saved above. The invoice itself is still to be picked in the grid.
    Q_NotaEntradaInvoice.Append();
}

void AbaInvoices::SpeedButton6Click(Component*)
{
    if (!SpeedButton6->Enabled || !Q_NotaEntradaInvoice.Active() || Q_NotaEntradaInvoice.IsEmpty())
        return;
    // The header is saved before the question, so it stays saved even if the user answers No.
    GravaCabecalho();
    if (MessageDlg(C_DetailGrid2::kPerguntaExcluir, MsgDlgType::Confirmation, mbYes | mbNo) == mrYes)
        Q_NotaEntradaInvoice.Delete();
}

void AbaInvoices::cxGrid1DBTableView1NUMERO_INVOICEPropertiesButtonClick(Component*)
{
    if (!Q_NotaEntradaInvoice.Active())
        return;
    // The search window is created on first use, without an owner, and then reused.
    if (!F_PesquisaGlobal5)
        Create<TF_PesquisaGlobal5>(nullptr);
    const Variant escolhida = F_PesquisaGlobal5->Open(kPesquisaInvoice, 2, 1, 1, pgWordSearch, "");
    // Null means nothing was picked, and the row stays untouched.
    if (escolhida.IsNull())
        return;
    // Fields can be written only in insert or edit state. An empty list gets a new row, otherwise
    // the current row is edited; a row already being inserted or edited is used as it is.
    if (Q_NotaEntradaInvoice.State() == DatasetState::Browse) {
        if (Q_NotaEntradaInvoice.IsEmpty())
            Q_NotaEntradaInvoice.Append();
        else
            Q_NotaEntradaInvoice.Edit();
    }
    Q_NotaEntradaInvoice.FieldByName("ID_INVOICE").SetValue(escolhida);
    Q_Invoice.Close();
    Q_Invoice.ParamByName("ID_INVOICE").SetValue(escolhida);
    Q_Invoice.Open();
    // Of the values set here only ID_INVOICE is saved. These copies let the grid show the invoice
    // at once, without rereading the joined query.
    for (const char* campo : {"NUMERO_INVOICE", "ID_ORDEM_VENDA", "DESCRICAO", "CODIGO_EMPRESA"})
        Q_NotaEntradaInvoice.FieldByName(campo).SetValue(Q_Invoice.FieldByName(campo).AsVariant());
    Q_Invoice.Close();
}

void AbaInvoices::Q_NotaEntradaInvoiceAfterInsert(Dataset& Q)
{
    Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    // The key is needed before the post: the duplicate check excludes the row by this key, and a
    // comparison with null would never hold and so find no duplicate.
    Q.FieldByName("ID_NOTA_ENTRADA_INVOICE").SetAsFloat(U_TALVO::ProximaSequencia("talvo_mat.sq_nota_entrada_invoice"));
}

void AbaInvoices::Q_NotaEntradaInvoiceBeforePost(Dataset& Q)
{
    if (!TabInvoice->TabVisible)
        return;
    // Counts other links of the same entry invoice to the same invoice. If link 7 holds invoice
    // 40, changing its value counts 0 and passes, while a new link 8 to invoice 40 counts 1 and is
    // refused. The count reads the table, which works because each post is written at once.
    const Variant repetida = U_TALVO::PrimeiroValor(
        {"SELECT COUNT(*) FROM TALVO_MAT.NOTA_ENTRADA_INVOICE",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA AND ID_INVOICE = :INVOICE AND ID_NOTA_ENTRADA_INVOICE <> :ID"},
        {{"NOTA", Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
         {"INVOICE", Q.FieldByName("ID_INVOICE").AsVariant()},
         {"ID", Q.FieldByName("ID_NOTA_ENTRADA_INVOICE").AsVariant()}});
    if (repetida.AsFloat() == 0)
        return;
    MessageDlg(kInvoiceJaRelacionada, MsgDlgType::Warning, mbOK);
    // The state has to be read before Cancel, which ends the insert or edit.
    const bool nova = Q.State() == DatasetState::Insert;
    Q.Cancel();
    // Cancel already drops a row that was being inserted. An existing row only gets its old values
    // back, so the Delete applies to that case alone.
    if (!nova)
        Q.Delete();
    // Keeps the interrupted post from continuing with a row that is no longer being edited.
    platform::db::Abort();
}

void AbaInvoices::Q_NotaEntradaInvoiceAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR").DisplayFormat = "###,###,##0.00";
}

// A deletion is cached like a post, so it takes the same path to the database and also renews the
// sum.
void AbaInvoices::Q_NotaEntradaInvoiceAfterDelete(Dataset& DataSet) { Q_NotaEntradaInvoiceAfterPost(DataSet); }

void AbaInvoices::Q_NotaEntradaInvoiceAfterPost(Dataset&)
{
    {
        // Commit is reached only if ApplyUpdates succeeds; an exception leaves the block without
        // it.
        platform::db::Transaction escrita(Q_NotaEntradaInvoice.GetDatabase());
        Q_NotaEntradaInvoice.ApplyUpdates();
        escrita.Commit();
    }
    // The cache is cleared only after the database has committed. Done earlier, a failed commit
    // would lose the pending changes.
    Q_NotaEntradaInvoice.CommitUpdates();
    // The result is not used here: the row is already written, and a sum above the total only
    // brings up the message.
    VerificaSomaInvoices();
}

// Returns false only when the linked values exceed the total of the entry invoice. A closed query
// gives true and leaves valor_total_invoice at 0.
bool AbaInvoices::VerificaSomaInvoices()
{
    valor_total_invoice = 0;
    if (!Q_NotaEntradaInvoice.Active())
        return true;
    // The sum is kept in whole cents because doubles would drift: 0.10 + 0.20 comes out slightly
    // above 0.30, while 10 + 20 is exactly 30.
    std::int64_t soma = 0;
    // Rows are numbered from 1, so the last one equals RecordCount.
    for (int linha = 1; linha <= Q_NotaEntradaInvoice.RecordCount(); ++linha)
        Q_NotaEntradaInvoice.ReadRow(linha, [this, &soma](platform::db::Bookmark) {
            soma += platform::text::ToCents(Q_NotaEntradaInvoice.FieldByName("VALOR").AsFloat());
        });
    valor_total_invoice = platform::text::FromCents(soma);
    // An equal sum is accepted. With a total of 1000.00, links of 600.00 and 400.00 give 100000
    // against 100000 and pass; 600.00 and 400.01 give 100001 and fail. A sum of zero or less
    // passes whatever the total is.
    if (!(soma > 0 && soma > platform::text::ToCents(Nota().FieldByName("VALOR_TOTAL").AsFloat())))
        return true;
    MessageDlg(kSomaInvoices, MsgDlgType::Error, mbOK);
    // The tab can be checked while the header is not on screen, and then the focus is left alone.
    if (Cabecalho_.Visible && cxGrid1->CanFocus())
        cxGrid1->SetFocus();
    return false;
}

}
