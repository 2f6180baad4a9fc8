/*
 * Lists one invoice's divergences in a read-only grid and colours each row by its type. The
 * constructor ties the grid to Q_Compra through DS_Compra and writes the SQL, but this class
 * neither binds :sequencial_nota_entrada nor opens the query. While painting, the grid calls back
 * for each row's style, which a free function computes from the row alone.
 */
#include "purchasing/U_Consulta_Divergencia_Detalhe_Novo.h"

using namespace platform::ui;

TF_Consulta_Divergencia_Detalhe_Novo::TF_Consulta_Divergencia_Detalhe_Novo(Component* AOwner)
    : TF_Single_Form(AOwner, "F_Consulta_Divergencia_Detalhe_Novo")
{
    Caption = "Detalhes Divergências";
    Width = 760;
    Height = 360;
    Position = FormPosition::ScreenCenter;
    view_Compra = new DBGrid(this, "view_Compra", this);
    view_Compra->Top = 34;
    view_Compra->Left = 4;
    view_Compra->Width = 740;
    view_Compra->Height = 280;
    view_Compra->ReadOnly = true;
    view_Compra->SetDataSource(&DS_Compra);
    view_Compra->OnRowColor = [this](DBGrid& g, platform::db::Dataset& l) { return view_CompraDrawColumnCell(g, l); };
    view_Compra->Columns = {{"TIPO", "Tipo", 40},
                            {"OCORRENCIA", "Ocorrência", 420},
                            {"VALOR_A", "Valor A", 130},
                            {"VALOR_B", "Valor B", 130}};
    // NVL counts a null SITUACAO as 'P', so such a row stays listed; a bare comparison of null
    // with 'R' would be unknown in SQL and drop it.
    Q_Compra.SQL().AddStrings({"SELECT D.DESCRICAO OCORRENCIA, D.VALOR_A, D.VALOR_B, D.TIPO",
                               "  FROM TALVO_MAT.NOTA_ENTRADA_DIVERGENCIA D",
                               " WHERE D.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada",
                               "   AND NVL(D.SITUACAO, 'P') <> 'R'",
                               "   AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.NOTA_ENTRADA_OCORR_ITEM O",
                               "                    WHERE O.ID_NOTA_ENTRADA_DIVERGENCIA = D.ID_NOTA_ENTRADA_DIVERGENCIA)"});
}

RowStyle U_Consulta_Divergencia_Detalhe_Novo::CorDivergencia(DBGrid& Grade, platform::db::Dataset& Linha)
{
    // RGB(10, 36, 106) as the platform writes colours, blue in the high byte.
    constexpr TColor clSelecionado = 0x6A240A;
    // The selection is tested first, so a selected row of type 'O' is drawn white on dark blue and
    // not red.
    if (Grade.DrawingSelected())
        return RowStyle(clSelecionado, clWhite);
    return RowText(Grade, Linha.FieldByName("TIPO").AsString() == "O" ? clRed : clBlack);
}

RowStyle TF_Consulta_Divergencia_Detalhe_Novo::view_CompraDrawColumnCell(DBGrid& Grade, platform::db::Dataset& Linha)
{
    return U_Consulta_Divergencia_Detalhe_Novo::CorDivergencia(Grade, Linha);
}

void TF_Consulta_Divergencia_Detalhe_Novo::FormShow(Component* Sender)
{
    TF_Single_Form::FormShow(Sender);
    if (view_Compra->CanFocus())
        view_Compra->SetFocus();
}
