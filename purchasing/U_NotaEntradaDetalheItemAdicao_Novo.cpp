/*
 * Edits one import addition directly in the dataset behind the data source it receives, with
 * fields for number, manufacturer and discount. The manufacturer code can be typed or picked in a
 * search; both ways end in DBEdtCodFabricanteExit, which looks the code up and fills the name and
 * entity. The window keeps only a reference to the data source, so that must outlive it.
 */
#include "purchasing/U_NotaEntradaDetalheItemAdicao_Novo.h"

#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

using namespace platform::ui;
using platform::db::Field;
using platform::text::Variant;
using U_Nota_Entrada_Detalhe_Item_Novo::Posiciona;

TF_NotaEntradaDetalheItemAdicao_Novo::TF_NotaEntradaDetalheItemAdicao_Novo(Component* AOwner,
                                                                           platform::db::DataSource& DS_Adicao)
    : TF_DetailGrid5(AOwner, "F_NotaEntradaDetalheItemAdicao_Novo"), DS_Adicao_(DS_Adicao)
{
    Caption = "Adição";
    Width = 520;
    Height = 190;
    // Puts the label at Topo and its edit 16 below, bound to the column. The manufacturer edit,
    // asked for at 80 with width 80, lands at 96 and ends at 88, which is why the search button
    // sits at 90, 96.
    auto edita = [this](const char* Nome, const char* Coluna, const char* Legenda, int Topo, int Largura) {
        auto* rotulo = new Label(this, std::string("Label_") + Nome, this);
        rotulo->Caption = Legenda;
        Posiciona(rotulo, 8, Topo, 120, 14);
        auto* e = new DBEdit(this, Nome, this);
        e->SetDataSource(&DS_Adicao_);
        e->SetDataField(Coluna);
        e->TabStop = true;
        Posiciona(e, 8, Topo + 16, Largura, 21);
        return e;
    };
    DBEdtNumeroAdicao = edita("DBEdtNumeroAdicao", "NUMERO_ADICAO", "Número Adição", 40, 60);
    DBEdtNumeroAdicao->MaxLength = 3;
    DBEdtCodFabricante = edita("DBEdtCodFabricante", "CODIGO_FORNECEDOR", "Código Fabricante", 80, 80);
    B_CodFabricante = new SpeedButton(this, "B_CodFabricante", this);
    B_CodFabricante->Caption = "...";
    B_CodFabricante->Hint = "Pesquisar [F3]";
    Posiciona(B_CodFabricante, 90, 96, 23, 21);
    DBTextFabricante = new DBText(this, "DBTextFabricante", this);
    DBTextFabricante->SetDataSource(&DS_Adicao_);
    // Bound to the column that DBEdtCodFabricanteExit fills, so the name shown comes from the row
    // and not from the edit.
    DBTextFabricante->SetDataField("RAZAO_SOCIAL_FABRICANTE");
    Posiciona(DBTextFabricante, 120, 100, 380, 14);
    DBEdtDesconto = edita("DBEdtDesconto", "DESCONTO", "Desconto", 120, 100);
    DBEdtCodFabricante->OnExit = [this](Component* s) { DBEdtCodFabricanteExit(s); };
    DBEdtCodFabricante->OnKeyDown = [this](Component* s, int& Key, ShiftState Shift) {
        DBEdtCodFabricanteKeyDown(s, Key, Shift);
    };
    B_CodFabricante->OnClick = [this](Component* s) { B_CodFabricanteClick(s); };
    FirstTabField = DBEdtNumeroAdicao;
}

// Destroys the controls while this class's part of the object still exists, since their event
// handlers capture this and use its members.
TF_NotaEntradaDetalheItemAdicao_Novo::~TF_NotaEntradaDetalheItemAdicao_Novo() { DestroyComponents(); }

void TF_NotaEntradaDetalheItemAdicao_Novo::DBEdtCodFabricanteKeyDown(Component*, int& Key, ShiftState)
{
    // Goes through the button so that F3 and the mouse share one path; the test on Enabled keeps
    // the key from searching while the button is disabled.
    if (Key == VK_F3 && B_CodFabricante->Enabled)
        B_CodFabricante->Click();
}

void TF_NotaEntradaDetalheItemAdicao_Novo::DBEdtCodFabricanteExit(Component*)
{
    // The code is read from the row, not from the edit, so the search can store a code there and
    // call this directly.
    platform::db::Dataset& adicao = *DS_Adicao_.DataSet();
    const U_Nota_Entrada_Detalhe_Item_Novo::Fornecedor fornecedor =
        U_Nota_Entrada_Detalhe_Item_Novo::FornecedorAtivo(adicao.FieldByName("CODIGO_FORNECEDOR").AsString());
    adicao.FieldByName("RAZAO_SOCIAL_FABRICANTE").SetValue(fornecedor.Razao_Social);
    // CODIGO_FABRICANTE takes the entity's ID, while CODIGO_FORNECEDOR keeps the code that was
    // typed or picked.
    adicao.FieldByName("CODIGO_FABRICANTE").SetValue(fornecedor.ID_ENTIDADE);
}

void TF_NotaEntradaDetalheItemAdicao_Novo::B_CodFabricanteClick(Component*)
{
    const Variant codigo =
        F_PesquisaGlobal2->Open(U_Nota_Entrada_Detalhe_Item_Novo::kFornecedoresAtivos, 1, 2, 1, pgWordSearch);
    // No choice was made: the row keeps its manufacturer.
    if (codigo.IsNull())
        return;
    DS_Adicao_.DataSet()->FieldByName("CODIGO_FORNECEDOR").SetValue(codigo);
    // Called by hand because storing the code from here is not an exit from the edit; without it
    // the name and entity would still be those of the previous code.
    DBEdtCodFabricanteExit(DBEdtCodFabricante);
}
