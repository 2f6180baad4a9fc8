/*
 * Builds the freight apportionment tab of the invoice header and maintains the links from a
 * freight invoice to the goods invoices that share its cost. It works on the current row of the
 * list's Q_Nota_Entrada, whose key selects the links shown and is stamped on new ones. Adding
 * saves the header, reloads the links and passes the query to the dialog
 * F_Nota_Entrada_Frete_Novo; deleting passes it the selected row. A link being posted goes through
 * the BeforePost check, which can abort it. Both operations end by reloading the grid.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Frete.h"

#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Frete_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

using namespace platform::ui;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

// Dono owns the button while Pai is where it is drawn. Only the left edge varies: the first button
// starts at 4 and is 110 wide, so the second at 118 leaves a gap of 4.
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

// Only builds the text. The caller decides whether the dates differ and passes them already
// formatted.
std::string PerguntaDataRateio(const std::string& Nota, const std::string& DataNota, const std::string& DataFrete)
{
    return "A nota entrada " + Nota + " a qual irá fazer o rateio possui data entrada " + DataNota +
           " diferente da nota do frete " + DataFrete + ", deseja prosseguir ?";
}

AbaRateioFrete::AbaRateioFrete(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista)
    : Component(&Cabecalho, "AbaRateioFrete"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    TabFrete = new TabSheet(&Cabecalho, "TabFrete", Cabecalho.PageControl1);
    TabFrete->Caption = "Rateio de Frete";
    // Stays hidden until ExibeAba finds a category marked for freight.
    TabFrete->TabVisible = false;
    B_Adiciona_Nota = Botao(Cabecalho, TabFrete, "B_Adiciona_Nota", "Adiciona registro ", 4);
    B_Exclui_Nota = Botao(Cabecalho, TabFrete, "B_Exclui_Nota", "Exclui registro ", 118);
    GridFrete = new DBGrid(&Cabecalho, "GridFrete", TabFrete);
    GridFrete->Left = 4;
    GridFrete->Top = 32;
    GridFrete->Width = 980;
    GridFrete->Height = 168;
    // Links enter and leave through the buttons and the popup menu, not by typing in the grid.
    GridFrete->ReadOnly = true;
    GridFrete->SetDataSource(&DS_Frete_Nota);
    GridFrete->Columns = {{"ESPECIE", "Esp.", 50},
                          {"NOTA_ENTRADA", "Nota Entrada", 100, TextAlign::Right},
                          {"SERIE", "Série", 50},
                          {"CODIGO_FORNECEDOR", "Fornecedor", 90, TextAlign::Right},
                          {"RAZAO_SOCIAL", "Razão Social", 380},
                          {"VALOR_TOTAL", "Valor", 120, TextAlign::Right}};
    PopupFrete = new PopupMenu(&Cabecalho, "PopupFrete");
    Adiciona4 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupFrete, "Adiciona4", "Adiciona", "Ins");
    Exclui4 = C_DetailGrid2::CriaItemMenu(Cabecalho, *PopupFrete, "Exclui4", "Exclui", "Ctrl+Del");
    GridFrete->Popup = PopupFrete;
    B_Adiciona_Nota->OnClick = [this](Component* s) { B_Adiciona_NotaClick(s); };
    B_Exclui_Nota->OnClick = [this](Component* s) { B_Exclui_NotaClick(s); };
    Adiciona4->OnClick = [this](Component* s) { Adiciona4Click(s); };
    Exclui4->OnClick = [this](Component* s) { Exclui4Click(s); };
    // The open header is the freight side, so its key is compared with SEQUENCIAL_NOTA_FRETE
    // although the parameter is called sequencial_nota_entrada. The left joins keep a link listed
    // even when its invoice or supplier is not found.
    Q_Frete_Nota.SQL().AddStrings(
        {"SELECT FN.SEQUENCIAL_FRETE_NOTA_ENTRADA, FN.SEQUENCIAL_NOTA_FRETE, FN.SEQUENCIAL_NOTA_ENTRADA,",
         "       NE.NOTA_ENTRADA, NE.SERIE, NE.ESPECIE, NE.DATA_ENTRADA, NE.VALOR_TOTAL,",
         "       F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL",
         "  FROM TALVO_MAT.FRETE_NOTA_ENTRADA FN",
         "  LEFT JOIN TALVO_MAT.NOTA_ENTRADA NE ON NE.SEQUENCIAL_NOTA_ENTRADA = FN.SEQUENCIAL_NOTA_ENTRADA",
         "  LEFT JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = NE.CODIGO_FORNECEDOR",
         " WHERE FN.SEQUENCIAL_NOTA_FRETE = :sequencial_nota_entrada"});
    // A post or delete stays in the query's cache until the updates are applied, and then goes out
    // through the statements of UPD_Frete_Nota, which touch the link table and none of the joined
    // columns.
    Q_Frete_Nota.SetCachedUpdates(true);
    UPD_Frete_Nota.InsertSQL.AddStrings(
        {"INSERT INTO TALVO_MAT.FRETE_NOTA_ENTRADA (SEQUENCIAL_FRETE_NOTA_ENTRADA, SEQUENCIAL_NOTA_FRETE,",
         "  SEQUENCIAL_NOTA_ENTRADA)",
         "VALUES (:SEQUENCIAL_FRETE_NOTA_ENTRADA, :SEQUENCIAL_NOTA_FRETE, :SEQUENCIAL_NOTA_ENTRADA)"});
    // The OLD_ prefix binds the key as it was read, so the row is still found if the key field has
    // changed since.
    UPD_Frete_Nota.ModifySQL.AddStrings(
        {"UPDATE TALVO_MAT.FRETE_NOTA_ENTRADA SET SEQUENCIAL_NOTA_FRETE = :SEQUENCIAL_NOTA_FRETE,",
         "       SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         " WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"});
    UPD_Frete_Nota.DeleteSQL.AddStrings(
        {"DELETE FROM TALVO_MAT.FRETE_NOTA_ENTRADA",
         " WHERE SEQUENCIAL_FRETE_NOTA_ENTRADA = :OLD_SEQUENCIAL_FRETE_NOTA_ENTRADA"});
    Q_Frete_Nota.UpdateObject = &UPD_Frete_Nota;
    Q_Frete_Nota.AfterOpen = [this](Dataset& d) { Q_Frete_NotaAfterOpen(d); };
    Q_Frete_Nota.AfterInsert = [this](Dataset& d) { Q_Frete_NotaAfterInsert(d); };
    Q_Frete_Nota.BeforePost = [this](Dataset& d) { Q_Frete_NotaBeforePost(d); };
    // The links are read each time the tab is shown, so they follow the invoice that is current
    // then.
    TabFrete->OnShow = [this](Component*) { AbreFrete(); };
    // The dialog shares this tab's data source, so it edits the same cached rows that the grid
    // displays. Both click handlers use it without a null check and rely on it being created here.
    F_Nota_Entrada_Frete_Novo = Create<TF_Nota_Entrada_Frete_Novo>(&Cabecalho, DS_Frete_Nota, Lista.Q_Nota_Entrada);
}

// Destroys the owned components while the references and the handlers that capture this are still
// valid.
AbaRateioFrete::~AbaRateioFrete() { DestroyComponents(); }

void AbaRateioFrete::Q_Frete_NotaAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("VALOR_TOTAL").DisplayFormat = "###,###,##0.00";
}

// Goes through the button's handler, so disabling the button also blocks the menu item and its
// shortcut.
void AbaRateioFrete::Adiciona4Click(Component*) { B_Adiciona_NotaClick(B_Adiciona_Nota); }

void AbaRateioFrete::Exclui4Click(Component*) { B_Exclui_NotaClick(B_Exclui_Nota); }

Dataset& AbaRateioFrete::Nota() const { return Lista_.Q_Nota_Entrada; }

// Null, or a FRETE value other than 1, hides the tab.
void AbaRateioFrete::ExibeAba(const Variant& Categoria)
{
    const Variant frete = U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "FRETE",
                                                "SEQUENCIAL_CATEGORIA_ENTRADA", "", Categoria);
    TabFrete->TabVisible = !frete.IsNull() && frete.AsFloat() == 1;
}

void AbaRateioFrete::AbreFrete()
{
    // The query must be closed for the new parameter value to select another set of rows.
    Q_Frete_Nota.Close();
    Q_Frete_Nota.ParamByName("sequencial_nota_entrada").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    Q_Frete_Nota.Open();
}

void AbaRateioFrete::B_Adiciona_NotaClick(Component*)
{
    if (!B_Adiciona_Nota->Enabled)
        return;
    // Saving starts from an editing state. A header already being inserted or edited keeps its
    // state, and only a browsing one is switched.
    if (Cabecalho_.MainTable->State() == DatasetState::Browse)
        Cabecalho_.MainTable->Edit();
    Cabecalho_.Grava();
    // The save is followed by a new Edit so that the user can go on changing the header.
    Cabecalho_.MainTable->Edit();
    AbreFrete();
    F_Nota_Entrada_Frete_Novo->NovoRegistro(Q_Frete_Nota);
    // Reads the rows back after the dialog, so the joined supplier and value columns are filled
    // from the database.
    AbreFrete();
}

void AbaRateioFrete::B_Exclui_NotaClick(Component*)
{
    // A disabled button, a closed query or an empty list ends here silently. Unlike adding,
    // deleting does not save the header first.
    if (!B_Exclui_Nota->Enabled || !Q_Frete_Nota.Active() || Q_Frete_Nota.IsEmpty())
        return;
    F_Nota_Entrada_Frete_Novo->ExcluiRegistro(Q_Frete_Nota);
    AbreFrete();
}

void AbaRateioFrete::Q_Frete_NotaAfterInsert(Dataset& Q)
{
    // The key is taken as soon as the row is inserted. A sequence number is not given back, so a
    // cancelled link leaves a gap.
    Q.FieldByName("SEQUENCIAL_FRETE_NOTA_ENTRADA")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT TALVO_MAT.SQ_FRETE_NOTA_ENTRADA.NEXTVAL FROM DUAL"}));
    // Only the freight side is filled here; the goods invoice key is still open at this point.
    Q.FieldByName("SEQUENCIAL_NOTA_FRETE").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
}

// A link without its goods invoice is refused: the dialog's resolution found none, or a save skipped it.
void AbaRateioFrete::Q_Frete_NotaBeforePost(Dataset& Q)
{
    Query mercadoria(nullptr, "Q_NotaRateio", "Data_Base");
    mercadoria.SQL().AddStrings({"SELECT nota_entrada, data_entrada FROM TALVO_MAT.NOTA_ENTRADA",
                                 " WHERE sequencial_nota_entrada = :SEQUENCIAL_NOTA_ENTRADA"});
    // A null key matches no row in SQL, so a link with no goods invoice chosen ends in the same
    // refusal as an unknown one.
    mercadoria.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    mercadoria.Open();
    if (mercadoria.IsEmpty()) {
        MessageDlg(kNotaEntradaNaoLocalizada, MsgDlgType::Error, mbOK);
        // Abort is what stops the post; the message alone would let the row through.
        platform::db::Abort();
    }
    const auto& entrada = mercadoria.FieldByName("data_entrada");
    const auto& entradaFrete = Nota().FieldByName("DATA_ENTRADA");
    // Equal entry dates pass without a question. A goods invoice entered on the 10th against
    // freight entered on the 12th goes on to the confirmation.
    if (entrada.AsVariant() == entradaFrete.AsVariant())
        return;
    // Any answer but Yes refuses the link.
    if (MessageDlg(PerguntaDataRateio(mercadoria.FieldByName("nota_entrada").AsString(), entrada.AsString(),
                                      entradaFrete.AsString()),
                   MsgDlgType::Confirmation, mbYes | mbNo) != mrYes)
        platform::db::Abort();
}

}
