/*
 * Shows how an incoming note's invoiced quantities compare with what was physically received, and
 * prints the payment protocol of its payables. AbreRecepcao is the entry for a note: it adapts the
 * grid to the note's category, then opens a master query with one set of figures per material and
 * a detail query that is filtered to the master's current row. The protocol is a report laid out
 * in code by CriaProtocolo; its print events adjust elements found by name, so the names given
 * there and looked up later must agree. The current note is read from the list form's
 * Q_Nota_Entrada.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Recepcao.h"

#include "core/C_DetailGrid2.h"
#include "core/C_Global_Form.h"
#include "core/U_Preview.h"
#include "core/U_TALVO.h"
#include "platform/text/EditMask.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Novo.h"

#include <cmath>

using namespace platform::ui;
using platform::db::Dataset;
using platform::report::Band;
using platform::report::Element;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Novo {

namespace {

constexpr TColor kAzulSelecao = 6956042;

// A received line's pieces and weight by its product: a product assembled by composition counts its
// composition's quantities, one that does not count shipped quantities one piece a line; weight only in KG.
std::string Pecas(const char* Linha)
{
    // Linha is the alias of the line table, and the enclosing query must also have the product
    // under the alias P. The cases are tried in order: a composition with children of 2 and 3
    // gives 5 whatever the line's own quantity; a product not counted by shipped quantity gives 1;
    // otherwise the line's quantity counts, with null or 0 taken as 1 and 12 as 12.
    const std::string l = Linha;
    return "CASE WHEN P.ROMANEIO_COMPOSICAO = 1"
           " THEN (SELECT NVL(SUM(C.QUANTIDADE), 0) FROM TALVO_VEN.COMPOSICAO C"
           "        WHERE C.SEQUENCIAL_PRODUTO = P.SEQUENCIAL_PRODUTO)"
           " WHEN NVL(P.APURACAO_QUANTIDADE_EXPEDIDA, 0) = 0 THEN 1"
           " ELSE DECODE(NVL(" + l + ".QUANTIDADE, 0), 0, 1, " + l + ".QUANTIDADE) END";
}

std::string Peso(const char* Linha)
{
    // Needs the product as P, like Pecas. A line in a different unit still yields a row, with
    // weight 0, so its pieces are not lost.
    return std::string("CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN NVL(") + Linha + ".PESO, 0) ELSE 0 END";
}

// n zero columns, comma-separated.
std::string Zeros(int n)
{
    // Zeros(3) gives "0, 0, 0". Used to pad the branches of the detail's union to the same number
    // of columns; an n below 1 still gives one zero.
    std::string z = "0";
    for (int i = 1; i < n; ++i)
        z += ", 0";
    return z;
}

// The eight sources of the detail, each filling its own columns: reception weight and pieces, re-invoicing,
// returns, complements, entry and exit adjustments.
std::vector<std::string> SqlDetalhe()
{
    // Shared by the two adjustment branches. It ends inside the WHERE clause so that each branch
    // can append its own OPERACAO test, 'E' or 'S'. Only adjustments of materials that are
    // components of one of the note's items are taken, not those of the items themselves.
    const std::string ajustes =
        "  FROM TALVO_MAT.CONTA_CORRENTE_ESTOQUE_AJUSTE A"
        " WHERE A.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
        "   AND EXISTS (SELECT 1 FROM TALVO_MAT.ITEM_ENTRADA IE"
        "                 JOIN TALVO_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = IE.CODIGO_MATERIAL"
        "                 JOIN TALVO_VEN.COMPOSICAO C ON C.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO"
        "                 JOIN TALVO_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO"
        "                WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota"
        "                  AND PF.CODIGO_MATERIAL = A.CODIGO_MATERIAL)";
    // Union branches match by position, so each must give the material and ten figures in the
    // first branch's order, as in material, weight, pieces and Zeros(8). UNION ALL keeps equal
    // rows, which must all be summed. CODIGO_MATERIAL_PAI ties a row to a note item: if item 100
    // is composed of 201 and 202, a row of 201 gets parent 100, while a material matching no item
    // is its own parent. MAX settles on one parent when several items fit. The note's own weight
    // and pieces are fixed at 0 on this level.
    return {
        "SELECT D.CODIGO_MATERIAL, SUBSTR('    ' || D.CODIGO_MATERIAL || ' - ' || M.NOME, 1, 255) PRODUTO,",
        "       D.CODIGO_MATERIAL_PAI, 0 PESO_NOTA, 0 QTDE_NOTA,",
        "       SUM(D.PESO_RECEPCAO) PESO_RECEPCAO, SUM(D.QTDE_RECEPCAO) QTDE_RECEPCAO,",
        "       SUM(D.PESO_REFATURAMENTO) PESO_REFATURAMENTO, SUM(D.QTDE_REFATURAMENTO) QTDE_REFATURAMENTO,",
        "       SUM(D.PESO_DEVOLUCAO) PESO_DEVOLUCAO, SUM(D.QTDE_DEVOLUCAO) QTDE_DEVOLUCAO,",
        "       SUM(D.PESO_COMPLEMENTO) PESO_COMPLEMENTO, SUM(D.QTDE_COMPLEMENTO) QTDE_COMPLEMENTO,",
        "       SUM(D.QTDE_AJUSTE_ENTRADA) QTDE_AJUSTE_ENTRADA, SUM(D.QTDE_AJUSTE_SAIDA) QTDE_AJUSTE_SAIDA",
        "  FROM (SELECT S.*,",
        "               NVL((SELECT MAX(PP.CODIGO_MATERIAL) FROM TALVO_MAT.ITEM_ENTRADA IE",
        "                      JOIN TALVO_VEN.PRODUTO PP ON PP.CODIGO_MATERIAL = IE.CODIGO_MATERIAL",
        "                     WHERE IE.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota",
        "                       AND (PP.CODIGO_MATERIAL = S.CODIGO_MATERIAL",
        "                            OR EXISTS (SELECT 1 FROM TALVO_VEN.COMPOSICAO C",
        "                                         JOIN TALVO_VEN.PRODUTO PF ON PF.SEQUENCIAL_PRODUTO = C.SEQUENCIAL_PRODUTO_FILHO",
        "                                        WHERE C.SEQUENCIAL_PRODUTO = PP.SEQUENCIAL_PRODUTO",
        "                                          AND PF.CODIGO_MATERIAL = S.CODIGO_MATERIAL))),",
        "                   S.CODIGO_MATERIAL) CODIGO_MATERIAL_PAI",
        "          FROM (SELECT IM.CODIGO_MATERIAL, NVL(IM.PESO, 0) PESO_RECEPCAO, NVL(IM.QUANTIDADE, 0) QTDE_RECEPCAO,",
        "                       0 PESO_REFATURAMENTO, 0 QTDE_REFATURAMENTO, 0 PESO_DEVOLUCAO, 0 QTDE_DEVOLUCAO,",
        "                       0 PESO_COMPLEMENTO, 0 QTDE_COMPLEMENTO, 0 QTDE_AJUSTE_ENTRADA, 0 QTDE_AJUSTE_SAIDA",
        "                  FROM TALVO_MAT.NOTA_ENTRADA N",
        "                  JOIN TALVO_VEN.RECEPCAO_PRODUTO R ON R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE",
        "                  JOIN TALVO_VEN.ITEM_RECEPCAO_MATERIAL IM ON IM.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO",
        "                 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota",
        "                UNION ALL",
        "                SELECT PO.CODIGO_MATERIAL, " + Peso("IR") + ", " + Pecas("IR") + ", " + Zeros(8),
        "                  FROM TALVO_MAT.NOTA_ENTRADA N",
        "                  JOIN TALVO_VEN.RECEPCAO_PRODUTO R ON R.NUMERO_NOTA_ENTRADA = N.NOTA_ENTRADA AND R.SERIE = N.SERIE",
        "                  JOIN TALVO_VEN.ENTIDADE E ON E.ID_ENTIDADE = R.ID_ENTIDADE AND E.CODIGO_ENTIDADE = N.CODIGO_FORNECEDOR",
        "                  JOIN TALVO_VEN.ITEM_RECEPCAO_PRODUTO IR ON IR.ID_RECEPCAO_PRODUTO = R.ID_RECEPCAO_PRODUTO",
        "                  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = IR.CODIGO_PRODUTO",
        "                  JOIN TALVO_VEN.PRODUTO PO ON PO.CODIGO_PRODUTO = NVL(IR.CODIGO_PRODUTO_ORIGEM, IR.CODIGO_PRODUTO)",
        "                 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota",
        "                UNION ALL",
        "                SELECT P.CODIGO_MATERIAL, 0, 0,",
        "                       CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN NVL(IP.QUANTIDADE, 0)",
        "                            ELSE NVL(IP.QUANTIDADE, 0) * NVL(P.PESO_LIQUIDO, 0) END,",
        "                       DECODE(NVL(IP.QUANTIDADE_EXPEDIDO, 0), 0, 1, IP.QUANTIDADE_EXPEDIDO), " + Zeros(6),
        "                  FROM TALVO_MAT.NOTA_ENTRADA N",
        "                  JOIN TALVO_VEN.BOLETIM_PEDIDO_REFATURADO B ON B.ID_BOLETIM_OCORRENCIA_DEV = N.ID_BOLETIM_OCORRENCIA_DEV",
        "                  JOIN TALVO_VEN.ITEM_PEDIDO IP ON IP.SEQUENCIAL_PEDIDO = B.SEQUENCIAL_PEDIDO",
        "                  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = IP.SEQUENCIAL_PRODUTO",
        "                 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota",
        "                   AND B.REFATURAMENTO = 1 AND NVL(B.RECEPCAO_FISICA, 0) = 0",
        "                UNION ALL",
        "                SELECT P.CODIGO_MATERIAL, " + Peso("IL") + ", " + Pecas("IL") + ", " + Zeros(8),
        "                  FROM TALVO_MAT.NOTA_ENTRADA N",
        "                  JOIN TALVO_VEN.LOTE_DEVOLUCAO L ON L.ID_BOLETIM_OCORRENCIA_DEV = N.ID_BOLETIM_OCORRENCIA_DEV",
        "                  JOIN TALVO_VEN.ITEM_LOTE_DEVOLUCAO IL ON IL.ID_LOTE_DEVOLUCAO = L.ID_LOTE_DEVOLUCAO",
        "                  JOIN TALVO_VEN.BOLETIM_OCORRENCIA_DEV_ITEM BI",
        "                    ON BI.ID_BOLETIM_OCORRENCIA_DEV_ITEM = IL.ID_BOLETIM_OCORRENCIA_DEV_ITEM",
        "                  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = IL.CODIGO_PRODUTO",
        "                 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota",
        "                UNION ALL",
        "                SELECT IC.CODIGO_MATERIAL, 0, 0, 0, 0, 0, 0, NVL(IC.QUANTIDADE, 0), NVL(IC.QUANTIDADE_CAIXA, 0), 0, 0",
        "                  FROM TALVO_MAT.NOTA_ENTRADA N",
        "                  LEFT JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT",
        "                    ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
        "                  JOIN TALVO_MAT.NOTA_ENTRADA NC ON NC.NOTA_COMPLEMENTO = N.NOTA_ENTRADA",
        "                   AND NC.SERIE_COMPLEMENTO = N.SERIE AND NC.SITUACAO = 'F'",
        "                   AND NC.SEQUENCIAL_NOTA_ENTRADA <> N.SEQUENCIAL_NOTA_ENTRADA",
        "                   AND ((NVL(CAT.DEVOLUCAO, 0) <> 1 AND NC.CODIGO_FORNECEDOR = N.CODIGO_FORNECEDOR)",
        "                        OR (CAT.DEVOLUCAO = 1 AND NC.CODIGO_CLIENTE = N.CODIGO_CLIENTE))",
        "                  JOIN TALVO_MAT.ITEM_ENTRADA IC ON IC.SEQUENCIAL_NOTA_ENTRADA = NC.SEQUENCIAL_NOTA_ENTRADA",
        "                 WHERE N.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota",
        "                UNION ALL",
        "                SELECT P.CODIGO_MATERIAL, 0, 0, 0, 0, NVL(ID.QUANTIDADE_DIGITADA, 0),",
        "                       NVL(ID.QUANTIDADE_CAIXA_DIGITADA, 0), 0, 0, 0, 0",
        "                  FROM TALVO_MAT.ENTRADA_NOTA_DEVOLUCAO E",
        "                  JOIN TALVO_MAT.NOTA_DEVOLUCAO ND ON ND.SEQUENCIAL_NOTA_DEVOLUCAO = E.ID_NOTA_DEVOLUCAO",
        "                  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.SEQUENCIAL_NOTA_SAIDA = ND.SEQUENCIAL_NOTA_SAIDA",
        "                  JOIN TALVO_MAT.ITEM_NOTA_DEVOLUCAO ID ON ID.SEQUENCIAL_NOTA_DEVOLUCAO = ND.SEQUENCIAL_NOTA_DEVOLUCAO",
        "                  JOIN TALVO_VEN.PRODUTO P ON P.CODIGO_PRODUTO = ID.CODIGO_PRODUTO",
        "                 WHERE E.SEQUENCIAL_NOTA_ENTRADA = :p_sequencial_nota AND NS.SITUACAO = 'I'",
        "                UNION ALL",
        "                SELECT A.CODIGO_MATERIAL, " + Zeros(8) + ", NVL(A.QUANTIDADE, 0), 0" + ajustes +
            " AND A.OPERACAO = 'E'",
        "                UNION ALL",
        "                SELECT A.CODIGO_MATERIAL, " + Zeros(8) + ", 0, NVL(A.QUANTIDADE, 0)" + ajustes +
            " AND A.OPERACAO = 'S') S) D",
        "  LEFT JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = D.CODIGO_MATERIAL",
        " GROUP BY D.CODIGO_MATERIAL, M.NOME, D.CODIGO_MATERIAL_PAI",
        " ORDER BY D.CODIGO_MATERIAL_PAI, D.CODIGO_MATERIAL"};
}

// banda is the zero-based position of the band in the list given to CriaColunas, so inserting a
// band shifts the numbers of the columns behind it.
struct Coluna {
    int banda;
    const char* campo;
    const char* legenda;
    int largura;
};

// Bands are added before the columns that refer to them by index. A column's name is the view's
// name plus the field, such as view_RecepcaoFisicaPESO_NOTA, which keeps equal fields of the two
// views apart. Editing is turned off on both the columns and the view.
void CriaColunas(CxGridDBBandedTableView& View, const std::vector<const char*>& Bandas, const std::vector<Coluna>& Colunas)
{
    for (const char* banda : Bandas)
        View.AddBand(banda);
    for (const auto& c : Colunas) {
        CxGridDBColumn* coluna = View.CreateColumn(std::string(View.Name()) + c.campo, c.campo, c.legenda, c.largura);
        coluna->BandIndex = c.banda;
        coluna->Editing = false;
    }
    View.Editing = false;
}

void Formata(Dataset& Dados, const char* Formato, std::initializer_list<const char*> Campos)
{
    for (const char* campo : Campos)
        Dados.FieldByName(campo).DisplayFormat = Formato;
}

}

// Right-aligns the percentage in nine characters: 5.5 becomes "5.50", then "5,50%", then gets four
// leading spaces. Null shows as 0,00%. Text of nine or more characters is returned uncut, and that
// test also keeps the unsigned subtraction from wrapping.
std::string ToleranciaDesc(const Variant& Tolerancia)
{
    std::string texto = platform::text::FormatFloat("0.00", Tolerancia.IsNull() ? 0.0 : Tolerancia.AsFloat());
    for (char& c : texto)
        if (c == '.')
            c = ',';
    texto += "%";
    return texto.size() >= 9 ? texto : std::string(9 - texto.size(), ' ') + texto;
}

// Selection colours win over the sign, but only while itemRecepcaoSelect is false; when it is true
// a selected cell is coloured by its value like the others.
CellStyle EstiloDiferencaPeso(double Diferenca, bool Selecionada, bool itemRecepcaoSelect)
{
    if (Selecionada && !itemRecepcaoSelect)
        return {kAzulSelecao, clWhite, false};
    // The fraction is dropped before the test, so a shortage of less than one unit is not marked:
    // -0.75 truncates to zero and stays black, while -1.2 truncates to -1 and turns red.
    if (std::trunc(Diferenca) < 0)
        return {clWindow, clRed, true};
    return {clWindow, clBlack, false};
}

// The first part of a mask is the pattern, and the 0 after the semicolon says that the stored text
// lacks the dashes. Thus 0010010001234 goes through 000-###-####### as 001-001-0001234. For other
// countries the masks are empty, and the band's print event then leaves the numbers as stored.
MascarasProtocolo MascarasDoPais(int CodigoPais)
{
    if (CodigoPais == 5860)
        return {"000-###-#######;0;_", "000-###-#######-#;0;"};
    return {};
}

ConferenciaRecepcaoFisica::ConferenciaRecepcaoFisica(TF_Nota_Entrada_Detalhe_Novo& Cabecalho, TF_Nota_Entrada_Novo& Lista,
                                                     Control* Parent)
    : Component(&Cabecalho, "ConferenciaRecepcaoFisica"), Cabecalho_(Cabecalho), Lista_(Lista)
{
    grpRecepcaoFisica = new GroupBox(&Cabecalho, "grpRecepcaoFisica", Parent);
    grpRecepcaoFisica->Caption = " Recepção Física ";
    grpRecepcaoFisica->Align = AlignMode::Top;
    grpRecepcaoFisica->Height = 230;
    CriaGrade();
    // The master's figures, differences included, are computed by the database function; the
    // detail's are summed by the statement built in SqlDetalhe. A change to how something is
    // counted may therefore concern both places.
    Q_DivergenciaRecepcaoFisica.SQL().AddStrings(
        {"SELECT D.*, SUBSTR(D.CODIGO_MATERIAL || ' - ' || D.DESCRICAO_MATERIAL, 1, 255) PRODUTO",
         "  FROM TABLE(TALVO_MAT.PKG_NOTA_ENTRADA.PPL_DIVERGENCIA_NOTA(:P_SEQUENCIAL_NOTA_ENTRADA)) D",
         " ORDER BY D.CODIGO_MATERIAL"});
    Q_DivergenciaRecepcaoFisica.AfterOpen = [this](Dataset&) { Q_DivergenciaRecepcaoFisicaAfterOpen(); };
    // Each move to a different master row refilters the detail, which stands in for a parameter
    // link and spares a new query per row.
    Q_DivergenciaRecepcaoFisica.AfterScroll = [this](Dataset&) { MostraDetalhe(); };
    Q_DivergenciaRecepcaoFisicaDet.SQL().SetStrings(SqlDetalhe());
    Q_DivergenciaRecepcaoFisicaDet.AfterOpen = [this](Dataset&) { Q_DivergenciaRecepcaoFisicaDetAfterOpen(); };
    btnProtocolo = CriaBotaoBarra(Cabecalho, Cabecalho.ToolBar1, "btnProtocolo", "Protocolo",
                                  "Imprime Protocolo de Pagamento", 80);
    // Button and menu item start disabled and stay so until HabilitaProtocolo finds the note
    // closed.
    btnProtocolo->Enabled = false;
    btnProtocolo->OnClick = [this](Component* s) { btnProtocoloClick(s); };
    Protocolo1 = C_DetailGrid2::CriaItemMenu(Cabecalho, *Cabecalho.PopupMenu1, "Protocolo1", "Protocolo", "");
    Protocolo1->Enabled = false;
    // The item tests its own Enabled because btnProtocoloClick does not check it, then passes the
    // toolbar button as sender.
    Protocolo1->OnClick = [this](Component*) {
        if (Protocolo1->Enabled)
            btnProtocoloClick(btnProtocolo);
    };
    CriaProtocolo();
}

Variant ConferenciaRecepcaoFisica::Sequencial() const
{
    return Lista_.Q_Nota_Entrada.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant();
}

void ConferenciaRecepcaoFisica::CriaGrade()
{
    RecepcaoFisica = new CxGrid(&Cabecalho_, "RecepcaoFisica", grpRecepcaoFisica);
    RecepcaoFisica->Align = AlignMode::Client;
    view_RecepcaoFisica = RecepcaoFisica->CreateView<CxGridDBBandedTableView>("view_RecepcaoFisica");
    view_RecepcaoFisica->SetDataSource(&DS_DivergenciaRecepcaoFisica);
    // The order of the bands matters beyond this table: AplicaLayoutBoletim shows and hides
    // numbers 6, 7 and 8, which are the output, complement and return bands here.
    CriaColunas(*view_RecepcaoFisica,
                {"Produto", "Nota Fiscal", "Recepção", "Refaturamento", "Ajus.Entrada(-)", "Ajus.Saída(+)", "NF Saída",
                 "NF Compl.", "NF Dev.", "Diferença"},
                {{0, "CODIGO_MATERIAL", "Código", 60},        {0, "DESCRICAO_MATERIAL", "Produto", 220},
                 {0, "UNIDADE_ENTRADA", "Und", 36},           {0, "TOLERANCIA", "Tolerância", 70},
                 {1, "QTDE_NOTA", "Pçs", 60},                 {1, "PESO_NOTA", "Kg", 90},
                 {2, "QTDE_RECEPCAO", "Pçs", 60},             {2, "PESO_RECEPCAO", "Kg", 90},
                 {3, "QTDE_REFATURAMENTO", "Pçs", 60},        {3, "PESO_REFATURAMENTO", "Kg", 90},
                 {4, "AJUSTE_ENTRADA_PC", "Pçs", 60},         {4, "AJUSTE_ENTRADA", "Kg", 90},
                 {5, "AJUSTE_SAIDA_PC", "Pçs", 60},           {5, "AJUSTE_SAIDA", "Kg", 90},
                 {6, "QUANTIDADE_SAIDA", "Pçs", 60},          {6, "PESO_SAIDA", "Kg", 90},
                 {7, "QTDE_NF_COMPLEMENTO", "Pçs", 60},       {7, "PESO_NF_COMPLEMENTO", "Kg", 90},
                 {8, "QTDE_NF_DEVOLUCAO", "Pçs", 60},         {8, "PESO_NF_DEVOLUCAO", "Kg", 90},
                 {9, "DIFERENCA_QTDE", "Pçs", 60},            {9, "DIFERENCA_PESO", "Kg", 90}});
    // Only the weight difference gets its own style; leaving early keeps the default drawing for
    // the other columns. A null difference counts as 0 and is drawn black.
    view_RecepcaoFisica->OnCustomDrawCell = [this](CxGridDBTableView&, CellStyle& ACanvas, const CellViewInfo& AViewInfo,
                                                   bool&) {
        if (AViewInfo.Item.FieldName != "DIFERENCA_PESO")
            return;
        const Variant& valor = AViewInfo.Value();
        ACanvas = EstiloDiferencaPeso(valor.IsNull() ? 0 : valor.AsFloat(), AViewInfo.Selected, itemRecepcaoSelect);
    };
    view_RecepcaoFisica->OnCellClick = [this](CxGridDBTableView&, CxGridDBColumn&) { view_RecepcaoFisicaCanFocusRecord(); };

    RecepcaoFisicaDet = new CxGrid(&Cabecalho_, "RecepcaoFisicaDet", grpRecepcaoFisica);
    RecepcaoFisicaDet->Align = AlignMode::Bottom;
    RecepcaoFisicaDet->Height = 90;
    // Stays hidden until AbreRecepcao learns whether the note has composed items.
    RecepcaoFisicaDet->Visible = false;
    view_RecepcaoFisicaDet = RecepcaoFisicaDet->CreateView<CxGridDBBandedTableView>("view_RecepcaoFisicaDet");
    view_RecepcaoFisicaDet->SetDataSource(&DS_DivergenciaRecepcaoFisicaDet);
    // There is no output band here, so complement and return are bands 6 and 7, one less than in
    // the master. The product column's 316 equals the master's code, product and unit columns
    // together, 60 + 220 + 36.
    CriaColunas(*view_RecepcaoFisicaDet,
                {"Produto", "Nota Fiscal", "Recepção", "Refaturamento", "Ajus.Entrada(-)", "Ajus.Saída(+)", "NF Compl.",
                 "NF Dev."},
                {{0, "PRODUTO", "Produto", 316},             {1, "QTDE_NOTA", "Pçs", 60},
                 {1, "PESO_NOTA", "Kg", 90},                  {2, "QTDE_RECEPCAO", "Pçs", 60},
                 {2, "PESO_RECEPCAO", "Kg", 90},              {3, "QTDE_REFATURAMENTO", "Pçs", 60},
                 {3, "PESO_REFATURAMENTO", "Kg", 90},         {4, "QTDE_AJUSTE_ENTRADA", "Kg", 90},
                 {5, "QTDE_AJUSTE_SAIDA", "Kg", 90},          {6, "QTDE_COMPLEMENTO", "Pçs", 60},
                 {6, "PESO_COMPLEMENTO", "Kg", 90},           {7, "QTDE_DEVOLUCAO", "Pçs", 60},
                 {7, "PESO_DEVOLUCAO", "Kg", 90}});
}

void ConferenciaRecepcaoFisica::ConfiguraPorCategoria()
{
    platform::db::Query categoria(nullptr, "Q_CategoriaRecepcao", "Data_Base");
    categoria.SQL().AddStrings({"SELECT NVL(POSSUI_RECEPCAO_FISICA, 0) POSSUI_RECEPCAO_FISICA,",
                                "       NVL(SOLICITAR_BOLETIM_OCORRENCIA, 0) SOLICITAR_BOLETIM_OCORRENCIA,",
                                "       NVL(POSSUI_RECEPCAO_MATERIAL, 0) POSSUI_RECEPCAO_MATERIAL",
                                "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
                                " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :CATEGORIA"});
    categoria.ParamByName("CATEGORIA").SetValue(
        Lista_.Q_Nota_Entrada.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
    categoria.Open();
    // A note without a category, or with one not found, returns no row; testing for that first
    // makes each flag false and so hides the whole group.
    const auto flag = [&categoria](const char* Campo) {
        return !categoria.IsEmpty() && categoria.FieldByName(Campo).AsInteger() == 1;
    };
    const bool boletim = flag("SOLICITAR_BOLETIM_OCORRENCIA");
    const bool material = flag("POSSUI_RECEPCAO_MATERIAL");
    // One of the three flags is enough to show the group. When it is hidden the columns are left
    // as they were, since nobody sees them.
    grpRecepcaoFisica->Visible = flag("POSSUI_RECEPCAO_FISICA") || boletim || material;
    if (!grpRecepcaoFisica->Visible)
        return;
    auto& v = *view_RecepcaoFisica;
    // With material reception these piece columns disappear and the weight columns below serve as
    // plain quantities. Both loops set a value in either case, so a note of a different category
    // gets its pieces and the Kg captions back.
    for (const char* pecas : {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_NF_COMPLEMENTO", "QTDE_NF_DEVOLUCAO", "DIFERENCA_QTDE"})
        v.GetColumnByFieldName(pecas)->Visible = !material;
    for (const char* peso : {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "AJUSTE_ENTRADA", "AJUSTE_SAIDA",
                             "PESO_SAIDA", "PESO_NF_COMPLEMENTO", "PESO_NF_DEVOLUCAO", "DIFERENCA_PESO"})
        v.GetColumnByFieldName(peso)->Caption = material ? "Quantidade" : "Kg";
}

// With occurrence reports on the conference the output band stands in for the complement and return bands, and the
// product takes the tolerance's room. The bands carry their columns.
void ConferenciaRecepcaoFisica::AplicaLayoutBoletim(bool Boletim, int Largura)
{
    // These are positions in the band list of CriaGrade, and have to change along with it.
    auto& v = *view_RecepcaoFisica;
    v.Bands[6].Visible = Boletim;
    v.Bands[7].Visible = !Boletim;
    v.Bands[8].Visible = !Boletim;
    CxGridDBColumn& tolerancia = *v.GetColumnByFieldName("TOLERANCIA");
    tolerancia.Visible = !Boletim;
    // Largura is the description's base width, not its current one, so repeated calls do not add
    // up. With 220 and a tolerance column of 70, the description gets 290 with occurrence reports
    // and 220 without.
    v.GetColumnByFieldName("DESCRICAO_MATERIAL")->Width = Largura + (Boletim ? tolerancia.Width : 0);
}

void ConferenciaRecepcaoFisica::AbreRecepcao()
{
    ConfiguraPorCategoria();
    // Both queries are closed before their parameters are set, so that neither keeps showing rows
    // of the previous note. The detail's statement repeats its parameter in many branches, but by
    // name it is set once.
    Q_DivergenciaRecepcaoFisica.Close();
    Q_DivergenciaRecepcaoFisica.ParamByName("P_SEQUENCIAL_NOTA_ENTRADA").SetValue(Sequencial());
    Q_DivergenciaRecepcaoFisicaDet.Close();
    Q_DivergenciaRecepcaoFisicaDet.ParamByName("p_sequencial_nota").SetValue(Sequencial());
    // The master opens first. While it does, the detail is still closed, and a scroll event
    // reaching MostraDetalhe then returns without doing anything.
    Q_DivergenciaRecepcaoFisica.Open();
    Q_DivergenciaRecepcaoFisicaDet.Open();
    RecepcaoFisicaDet->Visible = Cabecalho_.existemItensCompostos();
    // Called explicitly because the detail has only now been opened, so its filter must be brought
    // in line with the master's current row.
    MostraDetalhe();
}

void ConferenciaRecepcaoFisica::Q_DivergenciaRecepcaoFisicaAfterOpen()
{
    Dataset& d = Q_DivergenciaRecepcaoFisica;
    // Weights are shown with four decimals, the output weight with three and pieces with two. Only
    // the display changes; the stored values keep their precision.
    Formata(d, "#,###,###,##0.0000",
            {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_NF_DEVOLUCAO", "PESO_NF_COMPLEMENTO", "AJUSTE_ENTRADA",
             "AJUSTE_SAIDA", "DIFERENCA_PESO"});
    Formata(d, "#,###,###,##0.000", {"PESO_SAIDA"});
    Formata(d, "#,###,###,##0.00",
            {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_REFATURAMENTO", "QTDE_NF_DEVOLUCAO", "QTDE_NF_COMPLEMENTO",
             "DIFERENCA_QTDE", "QUANTIDADE_SAIDA", "AJUSTE_SAIDA_PC", "AJUSTE_ENTRADA_PC"});
    // The tolerance goes through ToleranciaDesc in place of a number format, which gives it the
    // comma, the percent sign and the fixed width.
    d.FieldByName("TOLERANCIA").OnGetText = [](platform::db::Field& f, bool) { return ToleranciaDesc(f.AsVariant()); };
}

void ConferenciaRecepcaoFisica::Q_DivergenciaRecepcaoFisicaDetAfterOpen()
{
    Dataset& d = Q_DivergenciaRecepcaoFisicaDet;
    // The two adjustment fields are named QTDE but stand under Kg captions in the grid, so they
    // get the weights' three decimals.
    Formata(d, "#,###,###,##0.000",
            {"PESO_NOTA", "PESO_RECEPCAO", "PESO_REFATURAMENTO", "PESO_DEVOLUCAO", "PESO_COMPLEMENTO",
             "QTDE_AJUSTE_ENTRADA", "QTDE_AJUSTE_SAIDA"});
    Formata(d, "#,###,###,##0.00", {"QTDE_NOTA", "QTDE_RECEPCAO", "QTDE_DEVOLUCAO", "QTDE_COMPLEMENTO"});
    Formata(d, "#,###,###,##0", {"QTDE_REFATURAMENTO"});
}

// The second level shows the rows of the master row's product.
void ConferenciaRecepcaoFisica::MostraDetalhe()
{
    Dataset& det = Q_DivergenciaRecepcaoFisicaDet;
    if (!det.Active())
        return;
    const Dataset& mestre = Q_DivergenciaRecepcaoFisica;
    // With no master row or no material code, the filter compares with -1 in place of a code, so
    // the detail does not keep the rows of an earlier product. For material 1520 it reads
    // CODIGO_MATERIAL_PAI = 1520; the code is put in without quotes and so has to be numeric.
    const bool vazio = !mestre.Active() || mestre.IsEmpty() || mestre.FieldByName("CODIGO_MATERIAL").IsNull();
    det.SetFilter(vazio ? "CODIGO_MATERIAL_PAI = -1"
                        : "CODIGO_MATERIAL_PAI = " + mestre.FieldByName("CODIGO_MATERIAL").AsString());
    det.SetFiltered(true);
}

// Reached from the grid's cell click. Clearing the flag lets EstiloDiferencaPeso paint the
// selected difference cell in the selection colours.
void ConferenciaRecepcaoFisica::view_RecepcaoFisicaCanFocusRecord() { itemRecepcaoSelect = false; }

// Looks at the note's status at the moment of the call, so it has to be called again once the
// status changes. Only "F" enables the protocol.
void ConferenciaRecepcaoFisica::HabilitaProtocolo()
{
    const bool fechada = Lista_.Q_Nota_Entrada.FieldByName("SITUACAO").AsString() == "F";
    btnProtocolo->Enabled = fechada;
    Protocolo1->Enabled = fechada;
}

void ConferenciaRecepcaoFisica::CriaProtocolo()
{
    // A payable is found in one of two ways: through the due dates of this note, or by pointing at
    // the note itself while having no due-date row at all. The second condition leaves the choice
    // to the due dates wherever they exist. A null origin is read as a blank, so such payables are
    // kept and only origin 'A' is left out. The payee is the named beneficiary or, failing that,
    // the supplier, and the bank text is null when the payee has no bank, which later hides the
    // bank line.
    Q_Protocolo.SQL().AddStrings(
        {"SELECT T.SEQUENCIAL_TITULO_PAGAR CHAVE, T.CODIGO_ESPECIE, T.NUMERO_TITULO TITULO, T.DATA_VENCIMENTO,",
         "       T.DATA_EMISSAO, T.CODIGO_EMPRESA, T.CODIGO_EMPRESA_LOCAL, T.CODIGO_BANCO, T.NUMERO_TITULO_BANCO,",
         "       TALVO.FORMATA_CNPJ(F.CGC) CNPJ_FORNECEDOR,",
         "       F.CODIGO_FORNECEDOR || ' - ' || F.RAZAO_SOCIAL RAZAO_SOCIAL_FORNECEDOR, F.NOME_FANTASIA FANTASIA_FORNECEDOR,",
         "       F.ENDERECO || ', ' || F.NUMERO ENDERECO_FORNECEDOR1,",
         "       'CEP ' || F.CEP || ' - ' || F.BAIRRO || ' - ' || F.CIDADE || ' - ' || F.UF ENDERECO_FORNECEDOR2,",
         "       N.ESPECIE, N.NOTA_ENTRADA, N.DATA_ENTRADA DATA_ENTRADA_NOTA,",
         "       CAT.SEQUENCIAL_CATEGORIA_ENTRADA || ' - ' || CAT.DESCRICAO CATEGORIA_NOTA,",
         "       T.VALOR VALOR_TITULO, N.VALOR_TOTAL VALOR_NOTA, T.OBSERVACAO,",
         "       FAV.NOME_VENDEDOR NOME_VENDEDOR_FAV,",
         "       CASE WHEN NVL(FAV.CODIGO_BANCO, 0) = 0 THEN NULL ELSE FAV.CODIGO_BANCO || ' - ' || B.NOME END BANCO_FAV,",
         "       FAV.CODIGO_AGENCIA CODIGO_AGENCIA_FAV, FAV.DIGITO_AGENCIA DIGITO_AGENCIA_FAV,",
         "       FAV.CONTA_CORRENTE_FORNECEDOR CONTA_CORRENTE_FORNECEDOR_FAV, FAV.DIGITO_CONTA_CORRENTE DIGITO_CONTA_CORRENTE_FAV",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         "  JOIN TALVO_FIN.V_TITULO_PAGAR T",
         "    ON (T.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA",
         "        AND NOT EXISTS (SELECT 1 FROM TALVO_MAT.VENCIMENTOS_NOTA V",
         "                         WHERE V.SEQUENCIAL_TITULO_PAGAR = T.SEQUENCIAL_TITULO_PAGAR))",
         "    OR T.SEQUENCIAL_TITULO_PAGAR IN (SELECT V.SEQUENCIAL_TITULO_PAGAR FROM TALVO_MAT.VENCIMENTOS_NOTA V",
         "                                      WHERE V.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA)",
         "  JOIN TALVO_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = T.CODIGO_FORNECEDOR",
         "  JOIN TALVO_MAT.FORNECEDOR FAV ON FAV.CODIGO_FORNECEDOR = NVL(T.CODIGO_FAVORECIDO, T.CODIGO_FORNECEDOR)",
         "  LEFT JOIN TALVO_FIN.BANCO B ON B.CODIGO_BANCO = FAV.CODIGO_BANCO",
         "  LEFT JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA CAT",
         "    ON CAT.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA",
         "   AND NVL(T.ORIGEM, ' ') <> 'A'",
         " ORDER BY T.DATA_VENCIMENTO, T.SEQUENCIAL_TITULO_PAGAR"});

    ppProtocolo.data = &protocolo_;
    Element& titulo = ppProtocolo.title.Add(platform::report::Label(0, 0, 190, 8, "Protocolo de Pagamento"));
    titulo.name = "ppTitulo";
    titulo.font = {"Arial", 14, true};
    titulo.align = platform::report::Align::Center;
    ppProtocolo.title.height = 12;
    // One band prints per payable. Its rows start at 2 and follow every 6 units down to 56, and
    // the separating line at 62 closes the height of 64.
    Band& d = ppProtocolo.detail;
    d.height = 64;
    const auto rotulo = [&d](const char* Nome, double Left, double Top, const char* Texto) {
        Element& e = d.Add(platform::report::Label(Left, Top, 32, 5, Texto));
        e.name = Nome;
        e.font = {"Arial", 9, true};
        return &e;
    };
    // Names the element "pp" plus the field, so NOTA_ENTRADA becomes ppNOTA_ENTRADA. The print
    // event looks elements up by such names, hence renaming a field here means changing it there
    // too.
    const auto campo = [&d](const char* Campo, double Left, double Top, double Width, const char* Formato = "") {
        Element& e = d.Add(platform::report::DBText(Left, Top, Width, 5, Campo, Formato));
        e.name = std::string("pp") + Campo;
        e.font = {"Arial", 9};
        return &e;
    };
    rotulo("ppVencimento", 0, 2, "Vencimento:");
    campo("DATA_VENCIMENTO", 32, 2, 30, "dd/mm/yyyy");
    rotulo("ppChave", 70, 2, "Chave:");
    campo("CHAVE", 92, 2, 30);
    campo("TITULO", 130, 2, 60);
    rotulo("ppEmissao", 0, 8, "Emissão:");
    campo("DATA_EMISSAO", 32, 8, 30, "dd/mm/yyyy");
    rotulo("ppEmpresa", 70, 8, "Empresa:");
    campo("CODIGO_EMPRESA", 92, 8, 16);
    campo("CODIGO_EMPRESA_LOCAL", 110, 8, 16);
    rotulo("ppBanco", 130, 8, "Banco:");
    campo("CODIGO_BANCO", 150, 8, 40);
    rotulo("ppCnpj", 0, 14, "CNPJ:");
    campo("CNPJ_FORNECEDOR", 32, 14, 60);
    campo("RAZAO_SOCIAL_FORNECEDOR", 0, 20, 120);
    campo("FANTASIA_FORNECEDOR", 120, 20, 70);
    campo("ENDERECO_FORNECEDOR1", 0, 26, 190);
    campo("ENDERECO_FORNECEDOR2", 0, 32, 190);
    rotulo("ppNotaEntrada", 0, 38, "Nota Entrada:");
    campo("NOTA_ENTRADA", 32, 38, 40);
    rotulo("ppDataEntrada", 76, 38, "Data Entrada:");
    campo("DATA_ENTRADA_NOTA", 108, 38, 30, "dd/mm/yyyy");
    rotulo("ppCategoria", 0, 44, "Categoria:");
    campo("CATEGORIA_NOTA", 32, 44, 120);
    // The second part of the format serves negative amounts, so -1234.5 prints in parentheses and
    // without a minus sign.
    campo("VALOR_TITULO", 150, 44, 40, "#,0.00;(#,0.00)")->align = platform::report::Align::Right;
    rotulo("ppVendedor", 0, 50, "Vendedor:");
    campo("NOME_VENDEDOR_FAV", 32, 50, 100);
    // The payee's bank details are kept in a table because they are renamed after creation, and
    // the print event shows or hides them as a group under these names.
    const struct {
        const char* nome;
        const char* campo;
        double left, width;
    } banco[] = {{"ppBancoFav", "BANCO_FAV", 0, 70},
                 {"ppAgenciaFav", "CODIGO_AGENCIA_FAV", 72, 24},
                 {"ppDigitoAgenciaFav", "DIGITO_AGENCIA_FAV", 98, 8},
                 {"ppContaFav", "CONTA_CORRENTE_FORNECEDOR_FAV", 108, 40},
                 {"ppDigitoContaFav", "DIGITO_CONTA_CORRENTE_FAV", 150, 8}};
    for (const auto& b : banco) {
        Element* e = campo(b.campo, b.left, 56, b.width);
        e->name = b.nome;
    }
    Element& linha = d.Add(platform::report::Line(0, 62, 190, 0));
    linha.name = "ppLinha";
    d.BeforePrint = [this](Band& Banda) { ppDetailBand1BeforePrint(Banda); };
    ppProtocolo.BeforePrint = [this](platform::report::Report&) { ppProtocoloBeforePrint(); };
}

void ConferenciaRecepcaoFisica::ppDetailBand1BeforePrint(Band& Banda)
{
    // Counts the bands printed in this run; ppProtocoloBeforePrint sets it back to 0. The
    // separating line is left out on the second band only: the first and the third have it, as do
    // those after.
    ++impressoes_;
    Banda.Find("ppLinha").visible = impressoes_ != 2;
    // The same elements serve each record, so visibility is set both ways; hiding alone would
    // carry over to the next payable. A name made of blanks counts as missing, and its label goes
    // with it.
    const bool vendedor = !platform::text::Trim(Q_Protocolo.FieldByName("NOME_VENDEDOR_FAV").AsString()).empty();
    Banda.Find("ppVendedor").visible = vendedor;
    Banda.Find("ppNOME_VENDEDOR_FAV").visible = vendedor;
    // The bank's text decides for the whole row, so agency and account are not printed without a
    // bank even when they hold values.
    const bool banco = !platform::text::Trim(Q_Protocolo.FieldByName("BANCO_FAV").AsString()).empty();
    for (const char* nome : {"ppBancoFav", "ppAgenciaFav", "ppDigitoAgenciaFav", "ppContaFav", "ppDigitoContaFav"})
        Banda.Find(nome).visible = banco;
    // The numbers print through the country's masks; without one as they are stored.
    const auto numero = [this, &Banda](const char* Nome, const char* Campo, const std::string& Mascara) {
        Element& e = Banda.Find(Nome);
        const std::string valor = Q_Protocolo.FieldByName(Campo).AsString();
        // The element was created as a database text, which would print the field's raw value.
        // Turning it into a label lets the masked text through, and that text has to be renewed
        // for each record.
        e.kind = platform::report::ElementKind::Label;
        e.text = Mascara.empty() ? valor : platform::text::FormatMaskText(Mascara, valor);
    };
    numero("ppNOTA_ENTRADA", "NOTA_ENTRADA", mascaras_.Nota);
    numero("ppTITULO", "TITULO", mascaras_.Titulo);
}

void ConferenciaRecepcaoFisica::ppProtocoloBeforePrint()
{
    // Runs before the bands of each printing, so a second run from the same form starts counting
    // afresh and does not inherit masks from an earlier configuration.
    impressoes_ = 0;
    mascaras_ = {};
    Dataset& config = Lista_.Q_ConfigTalvo;
    // The configuration belongs to the list form, so it is opened only if needed and left open. If
    // it has no row, the masks stay empty.
    if (!config.Active())
        config.Open();
    if (!config.IsEmpty())
        mascaras_ = MascarasDoPais(config.FieldByName("CODIGO_PAIS_EMPRESA").AsInteger());
}

void ConferenciaRecepcaoFisica::btnProtocoloClick(Component*)
{
    // Closes the query however the method ends: after the preview, on the early return or on an
    // exception.
    struct Fecha {
        platform::db::Query& q;
        ~Fecha() { q.Close(); }
    } fecha{Q_Protocolo};
    Q_Protocolo.Close();
    Q_Protocolo.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetValue(Sequencial());
    Q_Protocolo.Open();
    // Going to the last row and back leaves the cursor on the first payable, where the report is
    // to begin.
    Q_Protocolo.Last();
    Q_Protocolo.First();
    // A closed note may have no payables to print, for instance when the statement's origin test
    // leaves them all out; the user is told and no preview is made.
    if (Q_Protocolo.IsEmpty()) {
        MessageDlg("Não existe Protocolo a ser impresso!", MsgDlgType::Warning, mbOK);
        return;
    }
    // Declared after fecha and therefore destroyed before it, so the preview is gone by the time
    // the query it reads from is closed.
    const Owned<TF_Preview> preview(Create<TF_Preview>(&Cabecalho_));
    preview->Execute(ppProtocolo);
}

}
