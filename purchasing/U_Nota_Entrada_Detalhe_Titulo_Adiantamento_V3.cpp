/*
 * Lets the user pick advance titles during an invoice import and copies the chosen ones into the
 * import form's title dataset, RxMTitulos. Both that dataset and the query behind the grid belong
 * to Importacao_, so the import form must outlive this one and have the query open before it is
 * shown. The button handler checks the selection against rVALOR_TOTAL, which must hold the note's
 * total by then, walks the query, and hands each accepted row to AdicionaTitulo through the
 * query's current position.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "platform/db/MoneySum.h"
#include "platform/text/Money.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Titulo_Adiantamento.h"

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3;
using platform::text::Variant;

// The data source wraps the import form's query, so moving through the rows here also moves that
// form's cursor.
TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3(
    Component* AOwner, TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Importacao)
    : TF_Single_Form(AOwner, "F_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3")
    , DS_Titulo_Adiantamento(Own<platform::db::DataSource>("DS_Titulo_Adiantamento", &Importacao.Q_Titulo_Adiantamento))
    , Importacao_(Importacao)
{
    Caption = "Titulo Adiantamento";
    Width = 900;
    Height = 420;
    btnAdicionaVencimento = CriaBotaoBarra(*this, ToolBar1, "btnAdicionaVencimento", "Adiciona no Vencimento",
                                           "Adiciona no Vencimento", 150);
    btnAdicionaVencimento->OnClick = [this](Component* s) { btnAdicionaVencimentoClick(s); };
    ArrumaBarraFerramentas(*ToolBar1);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    DBGrid1->Align = AlignMode::Client;
    DBGrid1->SetDataSource(&DS_Titulo_Adiantamento);
    U_Nota_Entrada_Detalhe_Titulo_Adiantamento::DefineGradeAdiantamentos(*DBGrid1);
    // Must come after DefineGradeAdiantamentos, which installs a title handler of its own that
    // this one replaces.
    DBGrid1->OnTitleClick = [this](DBGrid&, Column& Coluna) { DBGrid1TitleClick(Coluna); };
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::DBGrid1TitleClick(Column& Coluna)
{
    U_TALVO::OrdenaGridColuna(DBGrid1, Coluna);
}

TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::~TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3()
{
    DestroyComponents();
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    U_Nota_Entrada_Detalhe_Titulo_Adiantamento::MostraColunaOrdem(*DBGrid1, Importacao_.Q_Titulo_Adiantamento);
}

// Adds VALOR_ABERTO only for rows whose bookmark is selected: with 100.10 and 200.20 selected and
// 50.00 not, the result is 300.30.
double TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::somaTitulosSelecionados()
{
    return platform::db::SumCents(Importacao_.Q_Titulo_Adiantamento, "VALOR_ABERTO",
                                  [this](platform::db::Dataset& q) { return DBGrid1->RowSelected(q.GetBookmark()); });
}

// Scans the note's titles from the first and leaves RxMTitulos on the match or at the end, so
// callers cannot count on its position. Rows with a null SequencialTitulo are passed over, not
// compared as a number.
bool TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::JaNaNota(double SequencialTitulo)
{
    auto& t = Importacao_.RxMTitulos;
    for (t.First(); !t.Eof(); t.Next())
        if (!t.FieldByName("SequencialTitulo").IsNull() &&
            t.FieldByName("SequencialTitulo").AsFloat() == SequencialTitulo)
            return true;
    return false;
}

// The current advance as a title of the note, up to the note's total.
void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::AdicionaTitulo()
{
    const auto& q = Importacao_.Q_Titulo_Adiantamento;
    auto& t = Importacao_.RxMTitulos;
    const double aberto = q.FieldByName("VALOR_ABERTO").AsFloat();
    t.Append();
    // Each title is capped on its own against the total: with a total of 300.00, 500.00 open gives
    // 300.00 and 200.00 open gives 200.00.
    t.FieldByName("Valor").SetAsFloat(platform::text::CompareCents(aberto, rVALOR_TOTAL) > 0 ? rVALOR_TOTAL : aberto);
    t.FieldByName("NumeroDuplicata").SetAsString(q.FieldByName("NUMERO_TITULO").AsString());
    t.FieldByName("DataVencimento").SetAsVariant(q.FieldByName("DATA_VENCIMENTO").AsVariant());
    t.FieldByName("Fornecedor").SetAsFloat(q.FieldByName("CODIGO_FORNECEDOR").AsFloat());
    t.FieldByName("RazaoSocial").SetAsString(q.FieldByName("RAZAO_SOCIAL_FORNECEDOR").AsString());
    t.FieldByName("Sequencial").SetAsInteger(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsInteger());
    t.FieldByName("Aprovado").SetAsInteger(q.FieldByName("SITUACAO_APROVACAO").AsInteger());
    // This is the field JaNaNota compares; without it the same advance could be added twice.
    t.FieldByName("SequencialTitulo").SetAsFloat(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat());
    t.FieldByName("Adiantamento").SetAsInteger(1);
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(t);
    // Uses the same list number, 1, that the button handler empties before its walk.
    U_TALVO::InsereClausulaIn(1, q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsVariant());
}

void TF_Nota_Entrada_Detalhe_Titulo_Adiantamento_V3::btnAdicionaVencimentoClick(Component*)
{
    const auto selecionados = DBGrid1->SelectedRows().size();
    if (selecionados == 0) {
        MessageDlg(U_Nota_Entrada_Detalhe_Titulo_Adiantamento::kSelecioneTitulos, MsgDlgType::Error, mbOK);
        if (Visible && DBGrid1->CanFocus())
            DBGrid1->SetFocus();
        return;
    }
    // A single title skips the sum check, since AdicionaTitulo cuts it down to the total. Several
    // are refused as a whole before any is added: 200.00 and 150.00 against a total of 300.00 stop
    // here.
    if (selecionados > 1) {
        const double soma = somaTitulosSelecionados();
        if (soma == 0 && rVALOR_TOTAL == 0) {
            MessageDlg(kTotalZero, MsgDlgType::Warning, mbOK);
            return;
        }
        if (platform::text::CompareCents(soma, rVALOR_TOTAL) > 0) {
            MessageDlg(kSomaSuperior, MsgDlgType::Warning, mbOK);
            return;
        }
    }
    // Emptied once, ahead of the loop, so that the titles added by this click gather in it.
    U_TALVO::LimpaClausulaIn(1);
    auto& q = Importacao_.Q_Titulo_Adiantamento;
    for (q.First(); !q.Eof(); q.Next()) {
        // JaNaNota moves only RxMTitulos, so the walk through q keeps its place.
        if (!DBGrid1->RowSelected(q.GetBookmark()) || JaNaNota(q.FieldByName("SEQUENCIAL_TITULO_PAGAR").AsFloat()))
            continue;
        if (q.FieldByName("DATA_BAIXA").IsNull()) {
            MessageDlg(U_Nota_Entrada_Detalhe_Titulo_Adiantamento::AdiantamentoNaoLiquidado(
                           q.FieldByName("NUMERO_TITULO").AsString()),
                       MsgDlgType::Error, mbOK);
            // Titles added earlier in this walk stay in RxMTitulos; the selection and the list are
            // reset just as after a full walk.
            DBGrid1->ClearSelection();
            Importacao_.AbreTitulosAdiantamento();
            return;
        }
        AdicionaTitulo();
    }
    DBGrid1->ClearSelection();
    Importacao_.AbreTitulosAdiantamento();
}
