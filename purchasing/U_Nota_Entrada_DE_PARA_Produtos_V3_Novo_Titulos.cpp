// The import form's payables: a CT-e's titles regenerated at the category,
// manual titles and the title grid's events.
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Keys.h"
#include "platform/ui/Menus.h"
#include "purchasing/U_ImportacaoXML.h"

#include <stdexcept>

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::Field;
using platform::text::Variant;
using U_ImportacaoXML::TextoDoCaminho;

// Connects the title table, its grid, buttons and popup menu to their handlers. The columns looked
// up by field name must already exist in the view, as their result is used unchecked.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::LigaTitulos()
{
    RxMTitulos.OnNewRecord = [this](Dataset&) { RxMTitulosNewRecord(); };
    RxMTitulos.OnCalcFields = [this](Dataset&) { RxMTitulosCalcFields(); };
    RxMTitulos.FieldByName("Fornecedor").OnChange = [this](Field&) { RxMTitulosfornecedorChange(); };
    // A change of the referenced note's number runs the same supplier lookup, on the title row
    // that is current at that moment.
    RxMemoryDocRelacionados.FieldByName("Nota").OnChange = [this](Field&) { RxMTitulosfornecedorChange(); };
    auto* view = grdTitulosDBTableView1;
    auto& fornecedor = view->GetColumnByFieldName("Fornecedor")->Properties;
    fornecedor.Kind = EditKind::ButtonEdit;
    fornecedor.ClickKey = VK_F3;
    fornecedor.OnButtonClick = [this](CellEditor&, int) { cxGrid2DBTableView1FornedeorPropertiesButtonClick(); };
    view->GetColumnByFieldName("RazaoSocial")->Editing = false;
    auto* observacao =
        view->CreateColumn("grdTitulosAdiantamentoDescricao", "AdiantamentoDescricao", "Observação", 90);
    observacao->Editing = false;
    observacao->Visible = Perfil.Adiantamentos;
    // These columns are hidden but still needed: cxGrid2DBTableView1CustomDrawCell looks up the
    // Adiantamento column and reads its value from the drawn row.
    for (const char* oculto : {"Aprovado", "SequencialTitulo", "Adiantamento"})
        view->CreateColumn(std::string("grdTitulos") + oculto, oculto, oculto)->Visible = false;
    view->OnInitEdit = [this](CxGridDBTableView&, CxGridDBColumn&, CellEditor& Editor) {
        cxGrid2DBTableView1InitEdit(Editor);
    };
    view->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& Estilo, const CellViewInfo& Info, bool&) {
        cxGrid2DBTableView1CustomDrawCell(Estilo, Info);
    };
    sbInserirTitulo->OnClick = [this](Component* s) { sbInserirTituloClick(s); };
    sbExcluirTitulo->OnClick = [this](Component* s) { sbExcluirTituloClick(s); };
    // The menu entries press the buttons instead of calling the handlers, so both roads stay the
    // same.
    Adiciona1->OnClick = [this](Component*) { sbInserirTitulo->Click(); };
    Exclui1->OnClick = [this](Component*) { sbExcluirTitulo->Click(); };
    grdTitulos->Popup = PopupMenu2;
}

Variant TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DataEmissaoTitulo() const
{
    // "//" is a date with no digits between its separators. It gives a null date, which the
    // callers carry into the title as an empty due date.
    return DataEmissao == "//" ? Variant() : Variant(platform::text::StrToDate(DataEmissao));
}

// Reads the instalment rule from the open query, one entry per row. The walk moves the query's
// cursor to its end, so geraTitulosAutomaticos takes the carrier's name and flag before calling
// this.
std::vector<U_ImportacaoXML::ParcelaTransportadora> TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ParcelasRegra()
{
    auto& q = Q_VerificaTransportadora;
    std::vector<U_ImportacaoXML::ParcelaTransportadora> parcelas;
    for (q.First(); !q.Eof(); q.Next())
        parcelas.push_back({q.FieldByName("NUMERO").AsInteger(), q.FieldByName("PERCENTUAL").AsFloat(),
                            q.FieldByName("DIAS_VENCIMENTO").AsInteger()});
    return parcelas;
}

// Locks or frees the buttons and the grid together, so titles made by the carrier's rule cannot be
// altered by one road while the other is closed.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PermiteTitulos(bool Permite)
{
    sbInserirTitulo->Enabled = sbExcluirTitulo->Enabled = Permite;
    grdTitulosDBTableView1->Editing = Permite;
}

// A CT-e's payables again from scratch: the carrier's instalment rule on a
// freight category, else the invoice data.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::geraTitulosAutomaticos()
{
    if (U_ImportacaoXML::TipoDocumentoXML != "CTe")
        return;
    // The category typed, also on the later exits that take no category.
    const std::string categoria = platform::text::Trim(edt_CategoriaEntrada->Text());
    // The rule is opened before anything below reads Q_VerificaTransportadora. A category that is
    // blank or not a number counts as 0.
    AbreRegraTransportadora(Variant(platform::text::StrToFloatDef(categoria, 0)));
    // Editing is freed first and locked again only on the carrier's road below, so titles taken
    // from the invoice data stay editable even after an earlier run had locked them.
    PermiteTitulos(true);
    RxMTitulos.Close();
    RxMTitulos.Open();
    // The titles made again count from 0 (the loading's from 1).
    TituloContador = 0;
    const std::string transportadora = Q_VerificaTransportadora.FieldByName("RAZAO_SOCIAL").AsString();
    const Variant emissao = DataEmissaoTitulo();
    // Any flag other than 1 takes the invoice road: one title per "fat" element, due on the issue
    // date itself.
    if (Q_VerificaTransportadora.FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() != 1) {
        const auto cobr = U_ImportacaoXML::NoDoCaminho(InfDocumento(), "infCTeNorm/cobr");
        for (const auto& e : U_ImportacaoXML::IrmaosDesde(cobr, "fat")) {
            const std::string vOrig = TextoDoCaminho(e, "vOrig");
            // A "fat" without vOrig still makes a title, with a null value rather than zero.
            // ValidaValorTitulos later stops the save on such a title.
            NovoTitulo(vOrig.empty() ? Variant() : Variant(U_ImportacaoXML::ValorDoXML(vOrig, "vOrig")), NumeroNota,
                       emissao, 0, transportadora);
        }
        return;
    }
    PermiteTitulos(false);
    const double total = U_ImportacaoXML::ValorDoXML(ValorTotal, "vTPrest");
    // The service total is split by the rule's percentages and each part falls due its number of
    // days after the issue. Dates count in days, so an issue on 10 March with 30 days gives 9
    // April. Without an issue date the due date stays null.
    for (const auto& t : U_ImportacaoXML::TitulosTransportadora(total, "S", ParcelasRegra()))
        NovoTitulo(t.valor, NumeroNota, emissao.IsNull() ? emissao : Variant(emissao.AsFloat() + t.dias_vencimento),
                   t.aprovado, transportadora);
}

// Adds a title with value 0, due on the issue date, for the document's supplier, leaving the user
// to complete it. Other document types get no manual titles.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbInserirTituloClick(Component*)
{
    if (U_ImportacaoXML::TipoDocumentoXML != "CTe")
        return;
    RxMTitulos.Append();
    RxMTitulos.FieldByName("Valor").SetAsFloat(0);
    RxMTitulos.FieldByName("NumeroDuplicata").SetAsString("0");
    RxMTitulos.FieldByName("DataVencimento").SetAsVariant(DataEmissaoTitulo());
    RxMTitulos.FieldByName("Fornecedor").SetAsFloat(codFornec);
    // Written after Fornecedor on purpose of order: the supplier's change event also fills
    // RazaoSocial, and the caption has to be the last value set.
    RxMTitulos.FieldByName("RazaoSocial").SetAsString(L_Remetente->Caption);
    // The row is posted before the focus moves to the grid, so the new title is already in the
    // table.
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha(RxMTitulos);
    if (!Perfil.FocoNaGradeAoIncluir)
        return;
    // A form that is not shown cannot take the focus, so the call is made only when it can.
    if (Visible && grdTitulos->CanFocus())
        grdTitulos->SetFocus();
    grdTitulosDBTableView1->SetFocusedColumn(grdTitulosDBTableView1->GetColumnByFieldName("Fornecedor"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::sbExcluirTituloClick(Component*)
{
    // The empty test comes first because Delete needs a current row.
    if (U_ImportacaoXML::TipoDocumentoXML == "CTe" && !RxMTitulos.IsEmpty())
        RxMTitulos.Delete();
}

// The forms without advances give a new title no defaults.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMTitulosNewRecord()
{
    if (!Perfil.Adiantamentos)
        return;
    RxMTitulos.FieldByName("Adiantamento").SetAsInteger(0);
    RxMTitulos.FieldByName("Sequencial").SetAsInteger(0);
}

// The description is computed from the flag: 1 shows "Adiantamento", any other value leaves it
// blank.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMTitulosCalcFields()
{
    RxMTitulos.FieldByName("AdiantamentoDescricao")
        .SetAsString(RxMTitulos.FieldByName("Adiantamento").AsInteger() == 1 ? "Adiantamento" : "");
}

// Looks up the supplier typed in the current title and copies its name into the row. A blank code
// is ignored, while a code that finds no supplier is refused through RecusaPerfil.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMTitulosfornecedorChange()
{
    const Field& fornecedor = RxMTitulos.FieldByName("Fornecedor");
    if (fornecedor.IsNull() || platform::text::Trim(fornecedor.AsString()).empty())
        return;
    Q_FornecedorTitulo.Close();
    Q_FornecedorTitulo.ParamByName("CODIGO_FORNECEDOR").SetAsFloat(fornecedor.AsFloat());
    Q_FornecedorTitulo.Open();
    if (Q_FornecedorTitulo.IsEmpty())
        RecusaPerfil(U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kFornecedorNaoExiste, "Títulos",
                     U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kFornecedorNaoExiste);
    // Writing RazaoSocial does not start this handler again, as in this table it is tied to
    // Fornecedor alone.
    U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(RxMTitulos, "RazaoSocial")
        .SetAsString(Q_FornecedorTitulo.FieldByName("RAZAO_SOCIAL").AsString());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid2DBTableView1FornedeorPropertiesButtonClick()
{
    // An empty result from the search leaves the title untouched. Otherwise the code is written to
    // Fornecedor, whose change event then brings the name.
    const std::string codigo = pesquisaColuna(6);
    if (!codigo.empty())
        U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo(RxMTitulos, "Fornecedor")
            .SetAsFloat(platform::text::StrToFloatDef(codigo, 0));
}

// Keeps an advance from being edited in the grid: the editor is made read-only and the abort stops
// its opening without a message. Other titles return at once and open normally.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid2DBTableView1InitEdit(CellEditor& Editor)
{
    if (RxMTitulos.FieldByName("Adiantamento").AsInteger() != 1)
        return;
    Editor.ReadOnly = true;
    platform::db::Abort();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid2DBTableView1CustomDrawCell(CellStyle& Estilo,
                                                                                 const CellViewInfo& Info)
{
    Estilo.TextColor = clWindowText;
    if (Info.Selected) {
        Estilo.TextColor = clBlack;
        Estilo.Color = clWindow;
    }
    // This test comes last so that an advance stays blue even when its row is selected. The flag
    // is read from the row being drawn, because the table's current record is not necessarily that
    // row.
    const auto* adiantamento = grdTitulosDBTableView1->GetColumnByFieldName("Adiantamento");
    if (platform::text::VarToStr(Info.GridRecord.Values[static_cast<size_t>(adiantamento->Index())]) == "1")
        Estilo.TextColor = clBlue;
}
