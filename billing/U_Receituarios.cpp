/*
 * Lists issued prescriptions and hands the keys of the selected ones to a print callback. The
 * constructor writes the query over the notes held under key 1 of CLAUSULA_IN and builds the grid,
 * buttons and menu, but does not open the query, so key 1 must be filled and the query opened
 * before there are rows to pick. b_imprimirClick copies each selected ID_EMISSAO_RECEITUARIO to
 * key 0 and then calls Imprime_Receituario, which whoever creates the window must have set.
 */
#include "billing/U_Receituarios.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_nota_faturada.h"
#include "core/C_DetailGrid2.h"
#include "core/U_TALVO.h"
#include "platform/ui/Dialogs.h"

#include <stdexcept>

using namespace platform::ui;

platform::ui::ComponentRef<TF_Receituarios> F_Receituarios;

namespace {

inline constexpr const char* kSelecioneReceituarios = "ATENÇÃO: É necessário selecionar o(s) receituario(s) !";

}

TF_Receituarios::TF_Receituarios(Component* AOwner, std::string AName) : TF_Single_Form(AOwner, std::move(AName))
{
    Caption = "Receituarios";
    // TOTAL_ADQUIRIR converts the item quantity by METODO_CONVERSAO: 'E' divides by the box
    // quantity, anything else multiplies by it, and an empty box quantity counts as 1. AREA
    // divides the result by the dose: 200 units under 'E' with 20 a box give 10, and a dose of 2.5
    // makes that an area of 4. NULLIF turns a dose of 0 into an empty area instead of a division
    // error.
    for (const char* linha :
         {"SELECT /*PRG#4492*/ ER.ID_EMISSAO_RECEITUARIO, ER.NUMERO_RECEITA, ART.NUMERO_ART, NS.SEQUENCIAL_NOTA_SAIDA,",
          "       'Nota Fiscal Nr. ' || NS.NOTA_SAIDA NOTA_SAIDA, C.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE,",
          "       P.CODIGO_PRODUTO || ' - ' || P.DESCRICAO_FATURAMENTO PRODUTO, CU.DESCRICAO DESCRICAO_CULTURA,",
          "       PR.NOME_COMUM DIAGNOSTICO, ER.DATA_EMISSAO,",
          "       PRU.NOME_PROPRIEDADE || ' / ' || PRU.ENDERECO || ' - ' || PRU.CIDADE NOME_PROPRIEDADE,",
          "       TO_CHAR(R.DOSE, 'FM999999990.000') || ' ' || R.UNIDADE || '/' || R.UNIDADE_AREA DOSAGEM_APLICACAO,",
          "       R.DOSE, R.UNIDADE, R.NUMERO_APLICACOES, R.FORMULACAO, R.CONCENTRACAO, R.EPOCA_APLICACAO,",
          "       R.INTERVALO_SEGURANCA, R.MANEJO, R.RECOMENDACAO, R.MODALIDADE_APLICACAO,",
          "       DECODE(P.METODO_CONVERSAO, 'E', I.QUANTIDADE / NVL(P.QUANTIDADE_CAIXA, 1),",
          "              I.QUANTIDADE * NVL(P.QUANTIDADE_CAIXA, 1)) TOTAL_ADQUIRIR,",
          "       ROUND(DECODE(P.METODO_CONVERSAO, 'E', I.QUANTIDADE / NVL(P.QUANTIDADE_CAIXA, 1),",
          "                    I.QUANTIDADE * NVL(P.QUANTIDADE_CAIXA, 1)) / NULLIF(R.DOSE, 0), 6) AREA,",
          "       P.DESCRICAO_FATURAMENTO NOME_COMERCIAL,",
          "       A.NOME NOME_AGRONOMO, A.ENDERECO ENDERECO_AGRONOMO, A.CPF CPF_AGRONOMO, A.CREA, A.VISTO",
          "  FROM TALVO_AGR.EMISSAO_RECEITUARIO ER",
          "  JOIN TALVO_VEN.ITEM_SAIDA_PRODUTO I ON I.ID_ITEM_SAIDA_PRODUTO = ER.ID_ITEM_SAIDA_PRODUTO",
          "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = I.SEQUENCIAL_NOTA_SAIDA",
          "  JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
          "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
          "  JOIN TALVO_AGR.RECEITUARIO R ON R.ID_RECEITUARIO = ER.ID_RECEITUARIO",
          "  JOIN TALVO_VEN.PRODUTO U ON U.CODIGO_MATERIAL = P.CODIGO_MATERIAL",
          "                         AND U.CODIGO_UNIDADE_MEDIDA = P.CODIGO_UNIDADE_MEDIDA",
          "                         AND U.QUANTIDADE_CAIXA = 1 AND U.CODIGO_PRODUTO = R.CODIGO_PRODUTO",
          "  JOIN TALVO_AGR.CULTURA CU ON CU.ID_CULTURA = R.ID_CULTURA",
          "  LEFT JOIN TALVO_AGR.PRAGA PR ON PR.ID_PRAGA = R.ID_PRAGA",
          "  LEFT JOIN TALVO_AGR.AGRONOMO_ART ART ON ART.ID_AGRONOMO_ART = ER.ID_AGRONOMO_ART",
          "  LEFT JOIN TALVO_AGR.AGRONOMO A ON A.ID_AGRONOMO = ART.ID_AGRONOMO",
          "  LEFT JOIN TALVO_AGR.PROPRIEDADE_RURAL PRU ON PRU.ID_PROPRIEDADE_RURAL = NS.ID_PROPRIEDADE_RURAL",
          " WHERE NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM TALVO.CLAUSULA_IN WHERE CHAVE = 1)",
          "   AND CU.ID_CULTURA IN (SELECT IP.ID_CULTURA FROM TALVO_VEN.ITEM_PEDIDO IP",
          "                          WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO)",
          " ORDER BY NS.NOTA_SAIDA, ER.NUMERO_RECEITA"})
        Q_ReceituarioB.SQL().Add(linha);
    DBGrid1 = new DBGrid(this, "DBGrid1", this);
    // Both click handlers work on SelectedRows, so the grid has to accept more than one row.
    DBGrid1->MultiSelect = true;
    DBGrid1->SetDataSource(&DS_ReceituarioB);
    DBGrid1->Columns = {{"NUMERO_RECEITA", "Receita"},        {"NOTA_SAIDA", "Nota"},
                        {"PRODUTO", "Produto"},               {"RAZAO_SOCIAL_CLIENTE", "Cliente"},
                        {"NOME_PROPRIEDADE", "Propriedade"},  {"DESCRICAO_CULTURA", "Cultura"},
                        {"DIAGNOSTICO", "Diagnóstico"}};
    btSelecionaTodos = new Button(this, "btSelecionaTodos", this);
    btSelecionaTodos->Caption = "&Selecionar Todos";
    btSelecionaTodos->OnClick = [this](Component* s) { btSelecionaTodosClick(s); };
    b_imprimir = new Button(this, "b_imprimir", this);
    b_imprimir->Caption = "&Imprimir";
    b_imprimir->OnClick = [this](Component* s) { b_imprimirClick(s); };
    Width = 620;
    Height = 380;
    U_DistribuicaoZidovuve::Posiciona(DBGrid1, 4, 44, 596, 260);
    U_DistribuicaoZidovuve::Posiciona(btSelecionaTodos, 4, 312, 130, 25);
    U_DistribuicaoZidovuve::Posiciona(b_imprimir, 140, 312, 110, 25);
    PopupMenu1 = new PopupMenu(this, "PopupMenu1");
    C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "SelecionarTodos1", "Selecionar Todos", "Ctrl+A");
    C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, "Imprimir1", "Imprimir", "Ctrl+P")->OnClick =
        [this](Component* s) { b_imprimirClick(s); };
}

// Called in the destructor body, so it runs before this class's own members, the print callback
// among them, are destroyed.
TF_Receituarios::~TF_Receituarios() { DestroyComponents(); }

void TF_Receituarios::btSelecionaTodosClick(Component*)
{
    // Starts from an empty selection; ssCtrl then adds row after row, as a Ctrl+click would,
    // instead of replacing the one before. Rows count from 1.
    DBGrid1->ClearSelection();
    for (int linha = 1; linha <= Q_ReceituarioB.RecordCount(); ++linha)
        DBGrid1->select_row(linha, ssCtrl);
}

void TF_Receituarios::b_imprimirClick(Component*)
{
    // Keys left under 0 by an earlier run would be printed along with the new ones. The clearing
    // comes before the check, so a refused click leaves key 0 empty too.
    U_TALVO::LimpaClausulaIn(0);
    // A selection alone is not enough: the current row must be part of it, otherwise the user is
    // asked to select and nothing is printed.
    if (DBGrid1->SelectedRows().empty() || Q_ReceituarioB.IsEmpty() ||
        !DBGrid1->RowSelected(Q_ReceituarioB.GetBookmark())) {
        MessageDlg(kSelecioneReceituarios, MsgDlgType::Information, mbOK);
        DBGrid1->SetFocus();
        return;
    }
    // The loop moves the query itself to read each key, so the user's row is kept here and
    // restored afterwards. The controls are off meanwhile to keep the grid from following every
    // jump.
    const auto volta = Q_ReceituarioB.GetBookmark();
    Q_ReceituarioB.DisableControls();
    for (const auto linha : DBGrid1->SelectedRows()) {
        Q_ReceituarioB.GotoBookmark(linha);
        U_TALVO::InsereClausulaIn(
            0, platform::text::Variant(Q_ReceituarioB.FieldByName("ID_EMISSAO_RECEITUARIO").AsFloat()));
    }
    Q_ReceituarioB.GotoBookmark(volta);
    Q_ReceituarioB.EnableControls();
    // Without this test an unset callback would surface as std::bad_function_call; the exception
    // thrown here carries the application's own message.
    if (!Imprime_Receituario)
        throw std::runtime_error(U_nota_faturada::kNaoDisponivel);
    Imprime_Receituario();
}
