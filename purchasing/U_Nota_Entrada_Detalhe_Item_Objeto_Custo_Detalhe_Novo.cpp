/*
 * Edits one row of an item's financial distribution: an amount, its account, cost object, asset
 * and, where the invoice category asks for it, fuel data or a service order. The row belongs to a
 * query of the item form, and header data and the account lookup come from the invoice form. A
 * search button writes the chosen code to the row and calls the field's exit handler, so typed and
 * picked codes share one validation. The SQL builders serve both the search and that check.
 * FormShow must run first, since it loads the chart-of-accounts setting and decides the layout.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/Strings.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"

#include <cmath>

using namespace platform::ui;
using namespace U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::Variant;

namespace U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo {

namespace {

// Accepts the invoice's company and the companies it is a branch of. With a FILIAL row of company
// 1 and branch 3, an invoice of company 3 also sees the accounts of company 1.
const char* const kEmpresaOuMatriz =
    "(CC.CODIGO_EMPRESA = :EMPRESA OR CC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI"
    " WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA))";

// Appends to the end, so a clause added this way must fit after the text already collected.
void Junta(std::vector<std::string>& Linhas, const std::vector<std::string>& Mais)
{
    Linhas.insert(Linhas.end(), Mais.begin(), Mais.end());
}

// Gives the condition that tells the two uses apart: an exact :CODIGO to check a typed code, or a
// LIKE on the upper-cased description for the search dialog. It begins with AND, so a WHERE must
// already be present.
std::string Filtro(const char* Coluna, const char* Descricao, bool PorCodigo)
{
    return PorCodigo ? std::string("   AND ") + Coluna + " = :CODIGO"
                     : std::string("   AND UPPER(") + Descricao + ") LIKE :WordSearch";
}

// One of the three selections of direct application over the material's group.
std::vector<std::string> ParteMaterial(const char* Parte, int Referenciada, bool PorCodigo)
{
    // The material is joined by parameter rather than through a key of the commitment, so the
    // group's columns are available for the condition in Parte to compare.
    std::vector<std::string> s = {
        "SELECT P.DESCRICAO \"Descrição\", P.CODIGO_EMPENHO \"Conta Contábil\"",
        "  FROM TALVO_GER.EMPENHO P",
        " INNER JOIN TALVO_GER.GRUPO_EMPENHO GE ON GE.CODIGO_GRUPO_EMPENHO = P.CODIGO_GRUPO_EMPENHO",
        " INNER JOIN TALVO_MAT.MATERIAL M ON M.CODIGO_MATERIAL = :MATERIAL",
        " INNER JOIN TALVO_MAT.GRUPO G ON G.CODIGO_FAMILIA = M.CODIGO_FAMILIA AND G.CODIGO_GRUPO = M.CODIGO_GRUPO",
        " WHERE P.ATIVO = 1",
        Parte,
        Filtro("P.CODIGO_EMPENHO", "P.DESCRICAO", PorCodigo)};
    // The type condition narrows the search list; a typed code is checked without it. The company
    // rule on the next step also differs between the two uses.
    if (!PorCodigo)
        s.push_back("   AND GE.TIPO IN ('D', 'I')");
    Junta(s, RestricaoReferenciada(Referenciada, "P.CODIGO_CONTA_CONTABIL", !PorCodigo));
    return s;
}

}

// Direct application outranks the chart of accounts, so the setting matters only without it. A
// setting other than 0 counts as unified here, while the account lookups elsewhere in the dialog
// ask for exactly 1.
CasoEmpenho CasoDoEmpenho(bool AplicacaoDireta, int PlanoContasUnificado)
{
    if (AplicacaoDireta)
        return CasoEmpenho::AplicacaoDireta;
    return PlanoContasUnificado != 0 ? CasoEmpenho::PlanoUnificado : CasoEmpenho::ObjetoUsuario;
}

// Builds the extra condition for an invoice tied to others, to be appended after an existing
// WHERE. Value 1 limits the accounts to those distributed on the related invoices, 2 to the stock
// expense accounts of the material's group, and another value adds nothing.
std::vector<std::string> RestricaoReferenciada(int Referenciada, const std::string& ColunaConta, bool Filiais)
{
    if (Referenciada == 1)
        return {"   AND " + ColunaConta + " IN (SELECT NEC.CODIGO_CONTA_CONTABIL FROM TALVO_MAT.NOTA_ENTRADA_CUSTO NEC",
                "        INNER JOIN TALVO_MAT.NOTA_ENTRADA_DOCUMENTOS ND",
                "           ON ND.NOTA_ENTRADA_RELACIONADA = NEC.SEQUENCIAL_NOTA_ENTRADA",
                "        WHERE ND.SEQUENCIAL_NOTA_ENTRADA = :NOTA)"};
    if (Referenciada != 2)
        return {};
    // The subquery stays open at this point: the company condition has its own parenthesis, and
    // the last line closes both whether or not the branch part was added.
    std::vector<std::string> s = {
        "   AND " + ColunaConta + " IN (SELECT GCC.CONTA_DESPESA_ESTOQUE FROM TALVO_MAT.GRUPO_CONTA_CONTABIL GCC",
        "        INNER JOIN TALVO_MAT.MATERIAL MR ON MR.CODIGO_FAMILIA = GCC.CODIGO_FAMILIA",
        "               AND MR.CODIGO_GRUPO = GCC.CODIGO_GRUPO",
        "        WHERE MR.CODIGO_MATERIAL = :MATERIAL",
        "          AND (GCC.CODIGO_EMPRESA = :EMPRESA"};
    if (Filiais)
        s.push_back("               OR GCC.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI"
                    " WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA)");
    s.push_back("))");
    return s;
}

// Builds the list of commitments for one of the three cases. The same builder serves the search
// and the check of a typed code, so a rule added here reaches both unless it depends on PorCodigo.
std::vector<std::string> SelecaoEmpenhos(CasoEmpenho Caso, int Referenciada, bool PorCodigo)
{
    std::vector<std::string> s;
    if (Caso == CasoEmpenho::AplicacaoDireta) {
        // The three parts exclude one another by the group's settings. This one applies when the
        // group names a single commitment and does not allow every consumption account.
        s = ParteMaterial("   AND G.CODIGO_EMPENHO IS NOT NULL AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0"
                          " AND P.CODIGO_EMPENHO = G.CODIGO_EMPENHO",
                          Referenciada, PorCodigo);
        s.push_back("UNION");
        // Here the group names no commitment of its own, so the ones listed for it in
        // GRUPO_OBJETO_EMPENHO are offered.
        Junta(s, ParteMaterial("   AND G.CODIGO_EMPENHO IS NULL AND NVL(G.PERMITE_TODAS_CONTAS_CONSUMO, 0) = 0"
                               " AND EXISTS (SELECT 1 FROM TALVO_MAT.GRUPO_OBJETO_EMPENHO GO"
                               " WHERE GO.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND GO.CODIGO_GRUPO = G.CODIGO_GRUPO"
                               " AND GO.CODIGO_EMPENHO = P.CODIGO_EMPENHO)",
                               Referenciada, PorCodigo));
        s.push_back("UNION");
        // The group's permission flag lifts the limit to particular commitments; the active flag
        // and the referenced-invoice condition still apply.
        Junta(s, ParteMaterial("   AND G.PERMITE_TODAS_CONTAS_CONSUMO = 1", Referenciada, PorCodigo));
    } else if (Caso == CasoEmpenho::PlanoUnificado) {
        // A commitment matches the account whose number equals its code, and only accounts without
        // children are accepted, so a summary account cannot receive an amount.
        s = {"SELECT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Conta Contábil\"",
             "  FROM TALVO_GER.EMPENHO E",
             " INNER JOIN TALVO_GER.GRUPO_EMPENHO GE ON GE.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
             " INNER JOIN TALVO_FIS.CONTA_CONTABIL CC ON CC.CONTA = E.CODIGO_EMPENHO",
             std::string(" WHERE ") + kEmpresaOuMatriz,
             "   AND GE.TIPO IN ('D', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1",
             "   AND TALVO_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0",
             Filtro("E.CODIGO_EMPENHO", "E.DESCRICAO", PorCodigo)};
        Junta(s, RestricaoReferenciada(Referenciada, "CC.CODIGO_CONTA_CONTABIL", !PorCodigo));
    } else {
        // DISTINCT is needed because a commitment may be linked to several cost objects of the
        // same user and would otherwise be listed once for each. USER is the database login, so
        // the list depends on who is connected. Referenciada has no effect in this case.
        s = {"SELECT DISTINCT E.DESCRICAO \"Descrição\", E.CODIGO_EMPENHO \"Código Empenho\"",
             "  FROM TALVO_GER.EMPENHO E",
             " INNER JOIN TALVO_GER.GRUPO_EMPENHO GE ON GE.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO",
             " INNER JOIN TALVO_GER.EMPENHO_CONTA EC ON EC.CODIGO_EMPENHO = E.CODIGO_EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA",
             " INNER JOIN TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF ON OCF.CODIGO_OBJETO_CUSTO = EC.CODIGO_OBJETO_CUSTO",
             " INNER JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO AND F.USERNAME = USER",
             " WHERE GE.TIPO IN ('D', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1",
             Filtro("E.CODIGO_EMPENHO", "E.DESCRICAO", PorCodigo)};
    }
    // Sorting comes last, after the unions, and by position: column 1 is the description in all
    // three cases.
    if (!PorCodigo)
        s.push_back(" ORDER BY 1");
    return s;
}

// Works out how much of an item is distributed and how much is left. With discount 50 on products
// of 1000 the rate is 5%; a total of 200 with merchandise of 180 gives a base of 191, and 100
// saved plus 41 new gives 141 distributed and 50 left.
Totais CalculaTotais(double Descontos, double TotalProdutos, double ValorTotal, double ValorMercadoria,
                     double Gravado, double Valor)
{
    // Each step is rounded to cents so that binary fractions do not leave a tiny remainder where
    // zero is expected. Under the default rounding mode, nearbyint takes an exact tie to the even
    // neighbour.
    const auto centavos = [](double v) { return std::nearbyint(v * 100) / 100; };
    // The zero test prevents a division by zero, and without a discount the rate is 0. The rate
    // itself is rounded: 10 on 300 becomes 3.33%, which takes 9.99 off merchandise of 300.
    const double percentual = Descontos > 0 && TotalProdutos != 0 ? centavos(Descontos * 100 / TotalProdutos) : 0;
    double base = ValorTotal;
    // The invoice discount is taken on the item's merchandise value but subtracted from its total,
    // so other charges in the total are not discounted.
    if (percentual > 0)
        base = centavos(base - centavos(ValorMercadoria * percentual / 100));
    const double distribuido = centavos(Gravado + Valor);
    return {distribuido, centavos(base - distribuido)};
}

}

namespace {

// Creates an edit bound to one column. The form is passed as the owner and Pai as the visual
// parent, so callers keep a plain pointer and do not delete it.
DBEdit* EditDe(Form& Dono, Control* Pai, const char* Nome, const char* Coluna, platform::db::DataSource& Fonte,
               int Esquerda, int Topo, int Largura)
{
    auto* e = new DBEdit(&Dono, Nome, Pai);
    e->SetDataSource(&Fonte);
    e->SetDataField(Coluna);
    e->TabStop = true;
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(e, Esquerda, Topo, Largura, 21);
    return e;
}

DBText* TextoDe(Form& Dono, Control* Pai, const char* Nome, const char* Coluna, platform::db::DataSource& Fonte,
                int Esquerda, int Topo)
{
    auto* t = new DBText(&Dono, Nome, Pai);
    t->SetDataSource(&Fonte);
    t->SetDataField(Coluna);
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(t, Esquerda, Topo, 300, 14);
    return t;
}

Label* RotuloDe(Form& Dono, Control* Pai, const std::string& Nome, const char* Legenda, int Esquerda, int Topo)
{
    auto* l = new Label(&Dono, Nome, Pai);
    l->Caption = Legenda;
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(l, Esquerda, Topo, 90, 14);
    return l;
}

SpeedButton* BotaoDe(Form& Dono, Control* Pai, const char* Nome, int Esquerda, int Topo)
{
    auto* b = new SpeedButton(&Dono, Nome, Pai);
    b->Caption = "...";
    b->Hint = "Pesquisar [F3]";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(b, Esquerda, Topo, 23, 22);
    return b;
}

// A code field left blank in its edit holds an empty text.
bool Vazio(const Variant& Codigo)
{
    // Null is tested before the text is read, and trimming makes a code of spaces count as blank.
    return Codigo.IsNull() || Codigo.IsEmpty() || platform::text::Trim(Codigo.AsString()).empty();
}

// Moves a whole field line to a new height. The small offsets centre the label and text against
// the taller edit, and the tab order moves with it so that the keyboard follows the screen.
void PoeNaLinha(Label* Rotulo, DBEdit* Edit, SpeedButton* Botao, DBText* Texto, int Topo, int Ordem)
{
    Rotulo->Top = Topo + 4;
    Edit->Top = Topo;
    Botao->Top = Topo;
    Texto->Top = Topo + 3;
    Edit->TabOrder = Ordem;
}

}

// Builds the controls and their handlers but reads no data; that waits for FormShow. The dialog
// works directly on the item and invoice forms given here, so both must outlive it.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo(
    Component* AOwner, TF_Nota_Entrada_Detalhe_Item_Novo& Item, TF_Nota_Entrada_Detalhe_Novo& Cabecalho)
    : TF_DetailGrid2(AOwner, "F_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo"), Item_(Item), Cabecalho_(Cabecalho)
{
    Caption = "Detalhes da Distribuição Financeira";
    Width = 560;
    Height = 276;
    auto& linhas = Item.DS_Objeto_Custo_Empenho;
    PNtopo = new Panel(this, "PNtopo", this);
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(PNtopo, 0, 40, 550, 50);
    RotuloDe(*this, PNtopo, "lblDistribuido", "Distribuído R$ ", 8, 6);
    // The two totals come from the item form's totals query, not from the edited row, so they
    // change when Atualiza_Valores reopens that query.
    DBTextDistribuido = TextoDe(*this, PNtopo, "DBTextDistribuido", "VALOR_DISTRIBUIDO", Item.DS_Total_Custo, 100, 6);
    RotuloDe(*this, PNtopo, "lblADistribuir", "A Distribuir R$ ", 8, 26);
    DBTextADistribuir = TextoDe(*this, PNtopo, "DBTextADistribuir", "A_DISTRIBUIR", Item.DS_Total_Custo, 100, 26);
    RotuloDe(*this, PNtopo, "lblValor", "Valor", 300, 6);
    DBEdit3 = EditDe(*this, PNtopo, "DBEdit3", "VALOR", linhas, 300, 22, 120);

    GroupBox1 = new GroupBox(this, "GroupBox1", this);
    GroupBox1->Caption = "Destino";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(GroupBox1, 4, 96, 540, 110);
    RotuloDe(*this, GroupBox1, "lblEmpenho", "Conta Contábil", 8, 22);
    DBEdit2 = EditDe(*this, GroupBox1, "DBEdit2", "CODIGO_EMPENHO", linhas, 100, 18, 90);
    b_empenho = BotaoDe(*this, GroupBox1, "b_empenho", 192, 18);
    DBTextEmpenho = TextoDe(*this, GroupBox1, "DBTextEmpenho", "DESCRICAO_EMPENHO", linhas, 220, 21);
    lblObjetoCusto = RotuloDe(*this, GroupBox1, "lblObjetoCusto", "Objeto Custo", 8, 51);
    DBEdit1 = EditDe(*this, GroupBox1, "DBEdit1", "CODIGO_OBJETO_CUSTO", linhas, 100, 47, 90);
    b_objeto_custo = BotaoDe(*this, GroupBox1, "b_objeto_custo", 192, 47);
    DBTextObjetoCusto = TextoDe(*this, GroupBox1, "DBTextObjetoCusto", "DESCRICAO_OBJETO_CUSTO", linhas, 220, 50);
    lblBem = RotuloDe(*this, GroupBox1, "lblBem", "Bem", 8, 76);
    DBEdit4 = EditDe(*this, GroupBox1, "DBEdit4", "CODIGO_BEM", linhas, 100, 72, 90);
    b_equipamento = BotaoDe(*this, GroupBox1, "b_equipamento", 192, 72);
    DBTextBem = TextoDe(*this, GroupBox1, "DBTextBem", "DESCRICAO_BEM", linhas, 220, 75);

    // The fuel group and the two service-order groups start at the same height. FormShow and
    // MostraOrdemServico decide which are visible and move them apart.
    gpbFrotas = new GroupBox(this, "gpbFrotas", this);
    gpbFrotas->Caption = "Frotas";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(gpbFrotas, 4, 215, 540, 50);
    RotuloDe(*this, gpbFrotas, "lblQuantidadeComb", "Quantidade", 8, 22);
    edtQuantidadeComb = EditDe(*this, gpbFrotas, "edtQuantidadeComb", "QUANTIDADE_COMBUSTIVEL", linhas, 100, 18, 100);
    RotuloDe(*this, gpbFrotas, "lblKMAtual", "KM Atual", 240, 22);
    edtKMAtual = EditDe(*this, gpbFrotas, "edtKMAtual", "KM_ATUAL", linhas, 320, 18, 100);

    grpManutencaoIndustrial = new GroupBox(this, "grpManutencaoIndustrial", this);
    grpManutencaoIndustrial->Caption = "Manutenção Industrial";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(grpManutencaoIndustrial, 4, 215, 540, 50);
    RotuloDe(*this, grpManutencaoIndustrial, "lblQTOS", "Quantidade", 8, 22);
    DBEditQTOS = EditDe(*this, grpManutencaoIndustrial, "DBEditQTOS", "QUANTIDADE_OS_MANUTENCAO", linhas, 100, 18, 80);
    RotuloDe(*this, grpManutencaoIndustrial, "lblNROS", "Ordem Serviço", 190, 22);
    DBEditNROS = EditDe(*this, grpManutencaoIndustrial, "DBEditNROS", "NUM_OS_MANUTENCAO_INDUSTRIAL", linhas, 280, 18, 80);
    b_pesquisaOrdemServicoFrotas = BotaoDe(*this, grpManutencaoIndustrial, "b_pesquisaOrdemServicoFrotas", 362, 18);
    // The default text width of 300 would run past the 540-wide group; starting at 390, a width of
    // 145 ends at 535.
    TextoDe(*this, grpManutencaoIndustrial, "DBTextOrdemServico", "DESC_ORDEM_SERVICO", linhas, 390, 21)->Width = 145;
    gpOrdemServicoFrotas = new GroupBox(this, "gpOrdemServicoFrotas", this);
    gpOrdemServicoFrotas->Caption = "Ordem de Serviço Frotas";
    U_Nota_Entrada_Detalhe_Item_Novo::Posiciona(gpOrdemServicoFrotas, 4, 215, 540, 50);
    RotuloDe(*this, gpOrdemServicoFrotas, "lblQTOSFrotas", "Quantidade", 8, 22);
    // Both service-order groups edit the same quantity and description columns, but each has its
    // own order number column. MostraOrdemServico shows at most one of them.
    DBEdit5 = EditDe(*this, gpOrdemServicoFrotas, "DBEdit5", "QUANTIDADE_OS_MANUTENCAO", linhas, 100, 18, 80);
    RotuloDe(*this, gpOrdemServicoFrotas, "lblNROSFrotas", "Ordem Serviço", 190, 22);
    DBEdit6 = EditDe(*this, gpOrdemServicoFrotas, "DBEdit6", "NUM_OS_FROTAS", linhas, 280, 18, 80);
    b_OrdemServicoFrotas = BotaoDe(*this, gpOrdemServicoFrotas, "b_OrdemServicoFrotas", 362, 18);
    TextoDe(*this, gpOrdemServicoFrotas, "DBTextOrdemServicoFrotas", "DESC_ORDEM_SERVICO", linhas, 390, 21)->Width = 145;

    Q_INFORMAR_EQUIPAMENTO.SQL().AddStrings(
        {"SELECT NVL(C.INFORMAR_EQUIPAMENTO_ITEM, 0) INFORMAR_EQUIPAMENTO, C.EXIGE_OS_MNT_APLICACAO_DIRETA,",
         "       C.TIPO_OS_APLICACAO_DIRETA",
         "  FROM TALVO_MAT.NOTA_ENTRADA N",
         " INNER JOIN TALVO_MAT.CATEGORIA_NOTA_ENTRADA C ON C.SEQUENCIAL_CATEGORIA_ENTRADA = N.SEQUENCIAL_CATEGORIA_ENTRADA",
         " WHERE N.SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA"});
    Q_ObjCusto.SQL().AddStrings({"SELECT CODIGO_OBJETO_CUSTO FROM TALVO_FIS.BEM WHERE ID_BEM = :ID_BEM"});

    FirstTabField = DBEdit3;
    b_empenho->OnClick = [this](Component* s) { b_empenhoClick(s); };
    b_objeto_custo->OnClick = [this](Component* s) { b_objeto_custoClick(s); };
    b_equipamento->OnClick = [this](Component* s) { b_equipamentoClick(s); };
    DBEdit2->OnExit = [this](Component* s) { DBEdit2Exit(s); };
    DBEdit1->OnExit = [this](Component* s) { DBEdit1Exit(s); };
    DBEdit4->OnExit = [this](Component* s) { DBEdit4Exit(s); };
    for (DBEdit* e : {DBEdit3, edtQuantidadeComb, edtKMAtual})
        e->OnExit = [this](Component* s) { DBEdit3Exit(s); };
    b_pesquisaOrdemServicoFrotas->OnClick = [this](Component* s) { b_pesquisaOrdemServicoFrotasClick(s); };
    b_OrdemServicoFrotas->OnClick = [this](Component* s) { b_OrdemServicoFrotasClick(s); };
    DBEditNROS->OnExit = [this](Component* s) { DBEditNROSExit(s); };
    DBEdit6->OnExit = [this](Component* s) { DBEdit6Exit(s); };
    for (DBEdit* e : {DBEditQTOS, DBEdit5})
        e->OnExit = [this](Component* s) { DBEdit3Exit(s); };
    using Dialogo = TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo;
    const std::pair<DBEdit*, void (Dialogo::*)(Component*, int&, ShiftState)> f3[] = {
        {DBEdit2, &Dialogo::DBEdit2KeyDown},
        {DBEdit1, &Dialogo::DBEdit1KeyDown},
        {DBEdit4, &Dialogo::DBEdit4KeyDown},
        {DBEditNROS, &Dialogo::DBEditNROSKeyDown},
        {DBEdit6, &Dialogo::DBEdit6KeyDown}};
    // Each edit is paired with its own key handler. The init-capture copies the member pointer
    // because a structured binding cannot be captured directly in C++17, and the copy outlives the
    // loop.
    for (const auto& [edit, tecla] : f3)
        edit->OnKeyDown = [this, tecla = tecla](Component* s, int& Key, ShiftState Shift) { (this->*tecla)(s, Key, Shift); };
}

namespace {

// The enabled test keeps F3 from getting round a button that TravaDespesa or
// verifica_conta_contabil has disabled.
void PesquisaF3ObjetoCusto(int Tecla, SpeedButton* BotaoF3)
{
    if (Tecla == VK_F3 && BotaoF3->Enabled)
        BotaoF3->Click();
}

}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit1KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaF3ObjetoCusto(Key, b_objeto_custo);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit2KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaF3ObjetoCusto(Key, b_empenho);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit4KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaF3ObjetoCusto(Key, b_equipamento);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit6KeyDown(Component*, int& Key, ShiftState)
{
    PesquisaF3ObjetoCusto(Key, b_OrdemServicoFrotas);
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEditNROSKeyDown(Component*, int& Key, ShiftState)
{
    PesquisaF3ObjetoCusto(Key, b_pesquisaOrdemServicoFrotas);
}

// The destructor body runs before this class's members are destroyed, so the controls go while the
// queries declared here still exist.
TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::~TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo()
{
    DestroyComponents();
}

// The row is the current one of the item form's query. This dialog keeps no copy, so what it
// writes is at once visible to the item form.
Dataset& TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Linha() const { return Item_.Q_Objeto_Custo_Empenho; }

Variant TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Nota(const char* Coluna) const
{
    return Cabecalho_.MainTable->FieldByName(Coluna).AsVariant();
}

CasoEmpenho TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Caso() const
{
    return CasoDoEmpenho(Item_.cbTipoAplicacao->Checked(), plano_contas_unificado);
}

// Asks the database how the invoice relates to others; null becomes 0, which adds no restriction.
// The query runs on each call, so the answer is current for each search or check.
int TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Referenciada() const
{
    const Variant r = U_TALVO::PrimeiroValor(
        {"SELECT TALVO_MAT.PKG_NOTA_ENTRADA.VERIFICANOTAREFERENCIADA(:NOTA) REFERENCIADA FROM DUAL"},
        {{"NOTA", Nota("SEQUENCIAL_NOTA_ENTRADA")}});
    return r.IsNull() ? 0 : r.AsInteger();
}

// Visibility of the asset field doubles as the flag, so the answer is valid once FormShow has
// called LayoutDestino.
bool TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::InformaEquipamento() const { return DBEdit4->Visible; }

// Shows the message, moves the focus if a control is given and able to take it, and ends in Abort.
// Callers rely on it not returning: the code after a refusal assumes that the check passed.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Recusa(const std::string& Mensagem, MsgDlgType Tipo,
                                                                    Control* Foco)
{
    MessageDlg(Mensagem, Tipo, mbOK);
    if (Foco && Foco->CanFocus())
        Foco->SetFocus();
    platform::db::Abort();
}

// Shows or hides the asset line. When present it goes above the cost object in both place and tab
// order, because choosing an asset fills in the cost object.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::LayoutDestino(bool ComBem)
{
    for (Control* c : std::initializer_list<Control*>{lblBem, DBEdit4, b_equipamento, DBTextBem})
        c->Visible = ComBem;
    if (ComBem) {
        PoeNaLinha(lblBem, DBEdit4, b_equipamento, DBTextBem, 47, 1);
        PoeNaLinha(lblObjetoCusto, DBEdit1, b_objeto_custo, DBTextObjetoCusto, 72, 2);
    } else {
        PoeNaLinha(lblObjetoCusto, DBEdit1, b_objeto_custo, DBTextObjetoCusto, 47, 1);
    }
    GroupBox1->Height = ComBem ? 110 : 80;
}

// A row that absorbed trip expenses keeps its destination and amount.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::TravaDespesa(bool Trava)
{
    // Locks or frees the inputs and shows the lock by font and colour. It frees b_objeto_custo as
    // well, so a lock set by verifica_conta_contabil has to be applied again afterwards.
    for (DBEdit* e : {DBEdit3, DBEdit2, DBEdit1, DBEdit4, edtQuantidadeComb, edtKMAtual}) {
        e->Enabled = !Trava;
        e->Font.Bold = Trava;
        e->Font.Color = Trava ? clNavy : clBlack;
        e->Color = Trava ? clMenu : clWindow;
    }
    for (SpeedButton* b : {b_empenho, b_objeto_custo, b_equipamento})
        b->Enabled = !Trava;
}

// Prepares the dialog for the current row. The steps build on one another: the setting is needed
// by the account checks, the asset layout by the fuel group, and the fuel group's place by the
// service-order group.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::FormShow(Component* Sender)
{
    const Variant plano = U_TALVO::LeConfiguracao("PLANO_CONTAS_UNIFICADO");
    plano_contas_unificado = plano.IsNull() ? 0 : plano.AsInteger();
    FirstTabField = DBEdit3;
    // An earlier account may have left this field read-only, so it is reset before the current row
    // is examined.
    DBEdit1->ReadOnly = false;
    TravaDespesa(false);
    TF_DetailGrid2::FormShow(Sender);
    Atualiza_Valores();
    Q_INFORMAR_EQUIPAMENTO.Close();
    // The invoice number is taken from the parameter of the row query, which has a value even when
    // no row has been filled in yet.
    Q_INFORMAR_EQUIPAMENTO.ParamByName("SEQUENCIAL_NOTA_ENTRADA")
        .SetValue(Item_.Q_Objeto_Custo_Empenho.ParamByName("SEQUENCIAL_NOTA_ENTRADA").Value());
    Q_INFORMAR_EQUIPAMENTO.Open();
    const bool comBem = Q_INFORMAR_EQUIPAMENTO.FieldByName("INFORMAR_EQUIPAMENTO").AsInteger() == 1;
    LayoutDestino(comBem);
    // Done for a row opened for editing, so that its cost object is locked or freed to suit its
    // account.
    if (Linha().State() == DatasetState::Edit && plano_contas_unificado == 1)
        verifica_conta_contabil(Linha().FieldByName("CODIGO_EMPENHO").AsVariant());
    // Fuel data needs both a category that asks for an asset and a material of the fuel family.
    const bool frotas = comBem && Item_.MaterialFamiliaCombustivel();
    gpbFrotas->Visible = frotas;
    // Set even when the group is hidden, because MostraOrdemServico uses this position as its
    // starting point. The height below is set afresh on each showing for the same reason.
    gpbFrotas->Top = comBem ? 245 : 215;
    Height = frotas ? 352 : 276;
    MostraOrdemServico(Q_INFORMAR_EQUIPAMENTO.FieldByName("EXIGE_OS_MNT_APLICACAO_DIRETA").AsInteger() == 1
                           ? Q_INFORMAR_EQUIPAMENTO.FieldByName("TIPO_OS_APLICACAO_DIRETA").AsString()
                           : std::string());
    Q_INFORMAR_EQUIPAMENTO.Close();
    // Comes before the commitment check: under the unified plan that check runs
    // verifica_conta_contabil again, which restores the cost-object lock that freeing the controls
    // would have lifted.
    TravaDespesa(!Item_.Q_Viagem_Despesa.IsEmpty());
    // A commitment no longer allowed is refused as the dialog opens; the dialog stays open on it.
    try {
        DBEdit2Exit(DBEdit2);
    } catch (const platform::db::EAbort&) {
    }
}

// The service-order group the category asks for, under the others; a new row of a maintenance order takes the
// first order of the invoice's purchase orders with the item's quantity.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::MostraOrdemServico(const std::string& Tipo)
{
    // Type M selects the industrial maintenance group and F the fleet group; another value,
    // including the empty text passed when no order is required, hides both.
    GroupBox* grupo = Tipo == "M" ? grpManutencaoIndustrial : Tipo == "F" ? gpOrdemServicoFrotas : nullptr;
    grpManutencaoIndustrial->Visible = grupo == grpManutencaoIndustrial;
    gpOrdemServicoFrotas->Visible = grupo == gpOrdemServicoFrotas;
    if (!grupo)
        return;
    // Below a visible fuel group at 245 with height 50, the order group starts at 299. Without it,
    // the order group takes the fuel group's own place.
    grupo->Top = gpbFrotas->Visible ? gpbFrotas->Top + gpbFrotas->Height + 4 : gpbFrotas->Top;
    // Adds to the height FormShow has just set: 352 becomes 402 with the fuel group and 276
    // becomes 326 without it. Called without that reset, the dialog would grow each time.
    Height += grupo->Height;
    // An existing row keeps the order it was saved with, and fleet orders are not proposed because
    // they depend on the chosen asset.
    if (grupo != grpManutencaoIndustrial || Linha().State() != DatasetState::Insert)
        return;
    Item_.AbreOrdensServicoIndustrial(Variant(0));
    const auto& ordens = Item_.Q_VerificaOrdemServicoIndustrial;
    if (ordens.IsEmpty())
        return;
    Linha().FieldByName("QUANTIDADE_OS_MANUTENCAO")
        .SetValue(Cabecalho_.Q_Item_Entrada.FieldByName("QUANTIDADE_CONVERSAO").AsVariant());
    Linha().FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").SetValue(ordens.FieldByName("SEQUENCIAL_ORDEM_SERVICO").AsVariant());
    // Runs the same lookup as typing the number, which fills in the description of the proposed
    // order.
    DBEditNROSExit(DBEditNROS);
}

// Refuses a new row when nothing is left and something has been distributed. An item with 0 left
// and 0 distributed may still get a row, so both values are tested.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::B_NovoClick(Component* Sender)
{
    const auto& saldo = Item_.Q_Total_Custo;
    if (saldo.FieldByName("A_DISTRIBUIR").AsFloat() == 0 && saldo.FieldByName("VALOR_DISTRIBUIDO").AsFloat() > 0)
        Recusa(kSemSaldo, MsgDlgType::Warning, nullptr);
    TF_DetailGrid2::B_NovoClick(Sender);
}

// The totals are read again before the new row is started, so the amounts shown include what was
// saved up to then.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Novo()
{
    Atualiza_Valores();
    TF_DetailGrid2::Novo();
}

// Closing and reopening makes the query read the database again, and the bound texts follow it.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::Atualiza_Valores()
{
    Item_.Q_Total_Custo.Close();
    Item_.Q_Total_Custo.Open();
}

// Looks up the account and decides the cost object from it: filled and locked, left to the user,
// or cleared and locked. It may change the row, so callers that need the cost object read it
// afterwards.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::verifica_conta_contabil(const Variant& codigo_empenho)
{
    Cabecalho_.verifica_conta_contabil(codigo_empenho);
    // The branches below write to the row, which has to be in edit or insert state for that.
    if (Linha().State() != DatasetState::Edit && Linha().State() != DatasetState::Insert)
        Linha().Edit();
    const auto& conta = Cabecalho_.Q_ContaContabil;
    // An account that is not found counts as having no cost centre, so its cost object is cleared
    // and locked.
    const int centro = conta.IsEmpty() ? 0 : conta.FieldByName("POSSUI_CENTRO_CUSTO").AsInteger();
    const auto livre = [this](bool Livre) {
        b_objeto_custo->Enabled = Livre;
        DBEdit1->ReadOnly = !Livre;
    };
    // With exactly one cost object there is nothing to choose, so it is copied to the row with its
    // description and the field is closed.
    if (centro == 1 && conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() == 1) {
        Linha().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(conta.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant());
        Linha().FieldByName("DESCRICAO_OBJETO_CUSTO").SetValue(conta.FieldByName("DESCRICAO").AsVariant());
        livre(false);
    } else if (centro != 0) {
        // The user may choose here, so the cost object already on the row is kept and is checked
        // when the field is left.
        livre(true);
    } else {
        Linha().FieldByName("CODIGO_OBJETO_CUSTO").Clear();
        Linha().FieldByName("DESCRICAO_OBJETO_CUSTO").Clear();
        livre(false);
    }
}

// Fills in whichever of the three parameters the built statement contains. The cases differ: the
// user's commitments have no MATERIAL, and NOTA appears only for a referenced invoice of kind 1.
// CODIGO and WordSearch are not handled here.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::ParametrosEmpenho(Query& Q) const
{
    for (const auto& [nome, valor] :
         {std::pair<const char*, Variant>{"MATERIAL", Item_.Q_Objeto_Custo_Empenho.ParamByName("MATERIAL").Value()},
          {"EMPRESA", Nota("CODIGO_EMPRESA")},
          {"NOTA", Nota("SEQUENCIAL_NOTA_ENTRADA")}})
        if (Q.Params().FindParam(nome))
            Q.ParamByName(nome).SetValue(valor);
}

namespace {

// The search dialog over the given selection; the chosen value of its column, Null when cancelled.
Variant Pesquisa(const std::vector<std::string>& Sql, int Coluna,
                 const std::function<void(Query&)>& Parametros)
{
    // The query belongs to the shared search form, so the statement of the previous search is
    // cleared before the new lines are added.
    auto& q = F_PesquisaGlobal->Query;
    q.Close();
    q.SQL().Clear();
    for (const auto& linha : Sql)
        q.SQL().Add(linha);
    // Runs after the text is complete, because the callbacks look for parameters in the finished
    // statement.
    Parametros(q);
    // Columns are counted from 1: the commitment, cost object and asset searches return column 2,
    // where the code follows the description, and the order searches return column 1.
    F_PesquisaGlobal->ResultField = Coluna;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    return escolhido;
}

// Tells whether a code belongs to a selection. The selection must be built with PorCodigo set,
// since CODIGO is bound without asking whether it is there.
bool Encontra(const std::vector<std::string>& Sql, const Variant& Codigo, const std::function<void(Query&)>& Parametros)
{
    Query q(nullptr, "", "Data_Base");
    for (const auto& linha : Sql)
        q.SQL().Add(linha);
    Parametros(q);
    q.ParamByName("CODIGO").SetValue(Codigo);
    q.Open();
    return !q.IsEmpty();
}

}

// Lets the user pick a commitment and then treats it as if it had been typed, so its description
// and cost object are filled in by DBEdit2Exit.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_empenhoClick(Component*)
{
    if (DBEdit2->CanFocus())
        DBEdit2->SetFocus();
    const Variant codigo = Pesquisa(SelecaoEmpenhos(Caso(), Referenciada(), false), 2,
                                    [this](Query& q) { ParametrosEmpenho(q); });
    if (codigo.IsNull())
        return;
    // A row merely being viewed is put into edit state before the write; one already in edit or
    // insert state is left in it.
    if (Linha().State() == DatasetState::Browse)
        Linha().Edit();
    Linha().FieldByName("CODIGO_EMPENHO").SetValue(codigo);
    DBEdit2Exit(b_empenho);
}

// Checks the commitment against the current case and fills in its description. A blank code, or a
// field that cannot take the focus, is passed over without a message.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit2Exit(Component*)
{
    const Variant codigo = Linha().FieldByName("CODIGO_EMPENHO").AsVariant();
    if (!DBEdit2->CanFocus() || Vazio(codigo))
        return;
    // Runs before the commitment is checked, so the cost object already follows the new account
    // even when the commitment is then refused.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(codigo);
    const CasoEmpenho caso = Caso();
    // The case picks the message as well as the selection, so the user learns which rule was
    // broken: the material's accounts, the financial accounts or the user's commitments.
    if (!Encontra(SelecaoEmpenhos(caso, Referenciada(), true), codigo, [this](Query& q) { ParametrosEmpenho(q); }))
        Recusa(caso == CasoEmpenho::AplicacaoDireta ? kContaMaterial
               : caso == CasoEmpenho::PlanoUnificado ? kContaFinanceiro
                                                     : kEmpenhoUsuario,
               MsgDlgType::Warning, DBEdit2);
    Linha().FieldByName("DESCRICAO_EMPENHO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.EMPENHO", "DESCRICAO", "CODIGO_EMPENHO", "", codigo));
}

// Builds the list of active cost objects linked to the connected user. The accounting setting then
// decides whether the commitment or the account narrows it further.
std::vector<std::string> TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::SelecaoObjetos(bool PorCodigo) const
{
    std::vector<std::string> s = {
        "SELECT O.DESCRICAO \"Descrição\", O.CODIGO_OBJETO_CUSTO \"Código\" FROM TALVO_GER.OBJETO_CUSTO O",
        " WHERE O.ATIVO = 1",
        Filtro("O.CODIGO_OBJETO_CUSTO", "O.DESCRICAO", PorCodigo),
        "   AND EXISTS (SELECT 1 FROM TALVO_GER.OBJETO_CUSTO_FUNCIONARIO OCF",
        "                INNER JOIN TALVO_RH.FUNCIONARIO F ON F.CODIGO_FUNCIONARIO = OCF.CODIGO_FUNCIONARIO",
        "                WHERE OCF.CODIGO_OBJETO_CUSTO = O.CODIGO_OBJETO_CUSTO AND F.USERNAME = USER)"};
    const auto& conta = Cabecalho_.Q_ContaContabil;
    // Without the unified plan the cost object must be linked to the row's commitment in the
    // invoice's company. With setting 1 and more than one cost object on the account, it must be
    // among that account's. Otherwise the user's own list stands.
    if (plano_contas_unificado == 0)
        s.push_back("   AND EXISTS (SELECT 1 FROM TALVO_GER.EMPENHO_CONTA EC WHERE EC.CODIGO_OBJETO_CUSTO = "
                    "O.CODIGO_OBJETO_CUSTO AND EC.CODIGO_EMPENHO = :EMPENHO AND EC.CODIGO_EMPRESA = :EMPRESA)");
    else if (plano_contas_unificado == 1 && conta.Active() && !conta.IsEmpty() &&
             conta.FieldByName("POSSUI_OBJETO_CUSTO").AsInteger() > 1)
        s.push_back("   AND O.CODIGO_OBJETO_CUSTO IN (SELECT CO.CODIGO_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO CO"
                    " WHERE CO.CODIGO_CONTA_CONTABIL = :CONTA)");
    if (!PorCodigo)
        s.push_back(" ORDER BY O.DESCRICAO");
    return s;
}

// Binds what SelecaoObjetos put into the text. EMPENHO and EMPRESA are added together, so testing
// one is enough, and CONTA is present only when the account query had a row to read it from.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::ParametrosObjeto(Query& Q) const
{
    if (Q.Params().FindParam("EMPENHO")) {
        Q.ParamByName("EMPENHO").SetValue(Linha().FieldByName("CODIGO_EMPENHO").AsVariant());
        Q.ParamByName("EMPRESA").SetValue(Nota("CODIGO_EMPRESA"));
    }
    if (Q.Params().FindParam("CONTA"))
        Q.ParamByName("CONTA").SetValue(Cabecalho_.Q_ContaContabil.FieldByName("CODIGO_CONTA_CONTABIL").AsVariant());
}

void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_objeto_custoClick(Component*)
{
    // Refreshes the account first, because SelecaoObjetos reads the result of that lookup and
    // would otherwise filter by an earlier account.
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(Linha().FieldByName("CODIGO_EMPENHO").AsVariant());
    if (DBEdit1->CanFocus())
        DBEdit1->SetFocus();
    const Variant codigo = Pesquisa(SelecaoObjetos(false), 2, [this](Query& q) { ParametrosObjeto(q); });
    if (codigo.IsNull())
        return;
    if (Linha().State() == DatasetState::Browse)
        Linha().Edit();
    Linha().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(codigo);
    DBEdit1Exit(b_objeto_custo);
}

// Checks the cost object and fills in its description. The account is applied first and may
// replace or remove the code that the user typed.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit1Exit(Component*)
{
    if (!DBEdit1->CanFocus() || Vazio(Linha().FieldByName("CODIGO_OBJETO_CUSTO").AsVariant()))
        return;
    if (plano_contas_unificado == 1)
        verifica_conta_contabil(Linha().FieldByName("CODIGO_EMPENHO").AsVariant());
    // Read after the account lookup and tested for blank again, since an account without a cost
    // centre has just cleared the field.
    const Variant codigo = Linha().FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    if (Vazio(codigo))
        return;
    // A read-only cost object cannot be corrected where it stands, so the focus goes to the asset
    // field instead.
    if (!Encontra(SelecaoObjetos(true), codigo, [this](Query& q) { ParametrosObjeto(q); }))
        Recusa(kObjetoCusto, MsgDlgType::Warning, DBEdit1->ReadOnly ? static_cast<Control*>(DBEdit4) : DBEdit1);
    Linha().FieldByName("DESCRICAO_OBJETO_CUSTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_GER.OBJETO_CUSTO", "DESCRICAO", "CODIGO_OBJETO_CUSTO", "", codigo));
}

// Offers active fleet equipment and industrial objects by description. The invoice's company plays
// no part in this list; DBEdit4Exit applies it to the chosen code.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_equipamentoClick(Component*)
{
    if (DBEdit4->CanFocus())
        DBEdit4->SetFocus();
    const Variant codigo = Pesquisa(
        {"SELECT SUBSTR(B.DESCRICAO, 1, 40) \"Descrição\", B.CODIGO_BEM \"Código\", E.NUMERO_PLACA \"Placa\"",
         "  FROM TALVO_FIS.BEM B",
         " INNER JOIN TALVO_FRO.EQUIPAMENTO E ON E.ID_BEM = B.ID_BEM AND E.ATIVO_INATIVO = 'A'",
         " WHERE UPPER(B.DESCRICAO) LIKE :WordSearch",
         " UNION ALL",
         "SELECT SUBSTR(B.DESCRICAO, 1, 40), B.CODIGO_BEM, NULL",
         "  FROM TALVO_FIS.BEM B",
         " INNER JOIN TALVO_MAN.OBJETO_INDUSTRIA OI ON OI.ID_BEM = B.ID_BEM",
         " WHERE UPPER(B.DESCRICAO) LIKE :WordSearch",
         " ORDER BY 1"},
        2, [](Query&) {});
    if (codigo.IsNull())
        return;
    if (Linha().State() == DatasetState::Browse)
        Linha().Edit();
    Linha().FieldByName("CODIGO_BEM").SetValue(codigo);
    DBEdit4Exit(b_equipamento);
}

// The asset among the fleet equipment and industrial objects of the invoice's company group; its cost object becomes the row's.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit4Exit(Component*)
{
    const Variant codigo = Linha().FieldByName("CODIGO_BEM").AsVariant();
    if (!DBEdit4->CanFocus() || Vazio(codigo))
        return;
    // Code 0 skips the asset checks and goes on to the cost object lookup with asset id 0.
    Variant bem(0);
    if (codigo.AsFloat() != 0) {
        Query q(nullptr, "", "Data_Base");
        // Four company conditions cover the invoice's own company, its branches, the companies it
        // is a branch of, and the other branches of those. With branches 2 and 3 under company 1,
        // an invoice of company 2 accepts assets of 1, 2 and 3. Industrial objects have no status
        // of their own here and count as active.
        q.SQL().AddStrings(
            {"SELECT B.ID_BEM, B.DESCRICAO, A.ATIVO_INATIVO FROM TALVO_FIS.BEM B",
             " INNER JOIN (SELECT E.ID_BEM, E.ATIVO_INATIVO FROM TALVO_FRO.EQUIPAMENTO E",
             "              UNION ALL",
             "             SELECT OI.ID_BEM, 'A' FROM TALVO_MAN.OBJETO_INDUSTRIA OI) A ON A.ID_BEM = B.ID_BEM",
             " WHERE B.CODIGO_BEM = :CODIGO",
             "   AND (B.CODIGO_EMPRESA = :EMPRESA",
             "        OR B.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA_FILIAL FROM TALVO_FIS.FILIAL FI",
             "                                 WHERE FI.CODIGO_EMPRESA = :EMPRESA)",
             "        OR B.CODIGO_EMPRESA IN (SELECT FI.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL FI",
             "                                 WHERE FI.CODIGO_EMPRESA_FILIAL = :EMPRESA)",
             "        OR B.CODIGO_EMPRESA IN (SELECT F2.CODIGO_EMPRESA_FILIAL FROM TALVO_FIS.FILIAL F1",
             "                                 INNER JOIN TALVO_FIS.FILIAL F2 ON F2.CODIGO_EMPRESA = F1.CODIGO_EMPRESA",
             "                                 WHERE F1.CODIGO_EMPRESA_FILIAL = :EMPRESA))",
             " ORDER BY B.ID_BEM"});
        q.ParamByName("CODIGO").SetValue(codigo);
        q.ParamByName("EMPRESA").SetValue(Nota("CODIGO_EMPRESA"));
        q.Open();
        // When a code exists in several companies the first row is used, which the ordering makes
        // the one with the lowest ID_BEM.
        if (q.IsEmpty())
            Recusa(kBemNaoLocalizado, MsgDlgType::Error, DBEdit4);
        if (q.FieldByName("ATIVO_INATIVO").AsString() != "A")
            Recusa(kBemInativo, MsgDlgType::Error, DBEdit4);
        bem = q.FieldByName("ID_BEM").AsVariant();
        Linha().FieldByName("DESCRICAO_BEM").SetValue(q.FieldByName("DESCRICAO").AsVariant());
    }
    Q_ObjCusto.Close();
    Q_ObjCusto.ParamByName("ID_BEM").SetValue(bem);
    Q_ObjCusto.Open();
    // A read-only cost object is one fixed or ruled out by the account, so the asset's cost object
    // must not replace it.
    if (DBEdit1->ReadOnly)
        return;
    const Variant objeto = Q_ObjCusto.IsEmpty() ? Variant::Null() : Q_ObjCusto.FieldByName("CODIGO_OBJETO_CUSTO").AsVariant();
    // An asset without a cost object puts 0 on the row instead of leaving the cost object of the
    // previous asset.
    Linha().FieldByName("CODIGO_OBJETO_CUSTO").SetValue(objeto.IsNull() ? Variant(0) : objeto);
    // The cost object taken from the asset goes through the same check as a typed one, so an asset
    // whose cost object the user may not use is stopped here.
    DBEdit1Exit(DBEdit4);
}

// Shared by the amount, fuel and order quantity fields; leaving one of them reloads the
// distributed and remaining totals.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit3Exit(Component*)
{
    if (DBEdit3->CanFocus())
        Atualiza_Valores();
}

// Adds Valor to what is already saved for this item and returns the sum, with the remainder in
// Resto. The saved sum covers all rows of the item in the table, so Valor should be just the part
// not yet stored there.
double TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::CalculaTotais(double& Resto, double Valor)
{
    const auto& nota = *Cabecalho_.MainTable;
    const auto& item = Cabecalho_.Q_Item_Entrada;
    // SUM over no rows is null, and NVL turns that into 0 for an item without a saved
    // distribution.
    const Variant gravado = U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(VALOR), 0) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA",
         " WHERE CODIGO_MATERIAL = :M AND CODIGO_ALMOXARIFADO = :A AND SEQUENCIAL_NOTA_ENTRADA = :N"},
        {{"M", Linha().FieldByName("CODIGO_MATERIAL").AsVariant()},
         {"A", Linha().FieldByName("CODIGO_ALMOXARIFADO").AsVariant()},
         {"N", Linha().FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()}});
    // The full qualification is required: inside the class, the member of the same name hides the
    // free function.
    const Totais t = U_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::CalculaTotais(
        nota.FieldByName("DESCONTOS").AsFloat(), nota.FieldByName("TOTAL_PRODUTOS").AsFloat(),
        item.FieldByName("VALOR_TOTAL").AsFloat(), item.FieldByName("VALOR_MERCADORIA").AsFloat(), gravado.AsFloat(),
        Valor);
    Resto = t.resto;
    return t.distribuido;
}

// Despite its name, this searches the open maintenance orders and fills in the industrial order
// number. The word typed in the search is matched against the order number, not the description.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_pesquisaOrdemServicoFrotasClick(Component*)
{
    const Variant ordem = Pesquisa(
        {"SELECT OS.SEQUENCIAL_ORDEM_SERVICO \"Ordem Serviço\", NVL(OS.DESCRICAO, OI.DESCRICAO) \"Descrição\",",
         "       OS.DATA_ABERTURA \"Data Abertura\"",
         "  FROM TALVO_MAN.ORDEM_SERVICO OS",
         "  LEFT JOIN TALVO_MAN.OBJETO_INDUSTRIA OI ON OI.ID_OBJETO_INDUSTRIA = OS.ID_OBJETO_INDUSTRIA",
         " WHERE OS.DATA_ENCERRAMENTO IS NULL AND TO_CHAR(OS.SEQUENCIAL_ORDEM_SERVICO) LIKE :WordSearch",
         " ORDER BY OS.DATA_ABERTURA DESC"},
        1, [](Query&) {});
    // The focus returns to the edit before the result is tested, so it is there after a cancelled
    // search as well.
    if (DBEditNROS->CanFocus())
        DBEditNROS->SetFocus();
    if (ordem.IsNull())
        return;
    if (Linha().State() == DatasetState::Browse)
        Linha().Edit();
    Linha().FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").SetValue(ordem);
    DBEditNROSExit(b_pesquisaOrdemServicoFrotas);
}

// Any maintenance order by its number; one that does not exist is cleared without a word.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEditNROSExit(Component*)
{
    const Variant ordem = Linha().FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").AsVariant();
    if (Vazio(ordem))
        return;
    Query os("Q_OrdemServico", "Data_Base");
    os.SQL().SetText("SELECT DESCRICAO FROM TALVO_MAN.ORDEM_SERVICO WHERE SEQUENCIAL_ORDEM_SERVICO = :ORDEM");
    os.ParamByName("ORDEM").SetValue(ordem);
    os.Open();
    // Found: its description, empty or not; not found: neither order nor description.
    Linha().FieldByName("DESC_ORDEM_SERVICO").SetValue(os.IsEmpty() ? Variant::Null() : os.FieldByName("DESCRICAO").AsVariant());
    if (os.IsEmpty())
        Linha().FieldByName("NUM_OS_MANUTENCAO_INDUSTRIAL").Clear();
}

// Stops the caller when the row has no asset. No control is given for the focus, so it stays where
// it is.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::ExigeBem()
{
    if (Vazio(Linha().FieldByName("CODIGO_BEM").AsVariant()))
        Recusa(kInformarBem, MsgDlgType::Warning, nullptr);
}

// Lists the open fleet orders of the row's asset, which is why the asset is demanded before the
// search opens.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::b_OrdemServicoFrotasClick(Component*)
{
    ExigeBem();
    const Variant bem = Linha().FieldByName("CODIGO_BEM").AsVariant();
    const Variant ordem = Pesquisa(
        {"SELECT OS.NUMERO_ORDEM_SERVICO \"Ordem Serviço\", OS.DATA_ABERTURA \"Data Abertura\"",
         "  FROM TALVO_FRO.ORDEM_SERVICO OS",
         " INNER JOIN TALVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = OS.CODIGO_EQUIPAMENTO",
         " INNER JOIN TALVO_FIS.BEM B ON B.ID_BEM = E.ID_BEM",
         " WHERE OS.DATA_ENCERRAMENTO IS NULL AND B.CODIGO_BEM = :BEM",
         "   AND TO_CHAR(OS.NUMERO_ORDEM_SERVICO) LIKE :WordSearch",
         " ORDER BY OS.DATA_ABERTURA DESC"},
        1, [&bem](Query& q) { q.ParamByName("BEM").SetValue(bem); });
    if (DBEdit6->CanFocus())
        DBEdit6->SetFocus();
    if (ordem.IsNull())
        return;
    if (Linha().State() == DatasetState::Browse)
        Linha().Edit();
    Linha().FieldByName("NUM_OS_FROTAS").SetValue(ordem);
    DBEdit6Exit(b_OrdemServicoFrotas);
}

// An open fleet order of the row's asset; its opening date shows beside it.
void TF_Nota_Entrada_Detalhe_Item_Objeto_Custo_Detalhe_Novo::DBEdit6Exit(Component*)
{
    const Variant ordem = Linha().FieldByName("NUM_OS_FROTAS").AsVariant();
    // An order number of 0 means none, so it is passed over without asking for an asset.
    if (Vazio(ordem) || ordem.AsFloat() == 0)
        return;
    ExigeBem();
    const Variant abertura = U_TALVO::PrimeiroValor(
        {"SELECT TO_CHAR(OS.DATA_ABERTURA, 'DD/MM/YYYY') FROM TALVO_FRO.ORDEM_SERVICO OS",
         " INNER JOIN TALVO_FRO.EQUIPAMENTO E ON E.CODIGO_EQUIPAMENTO = OS.CODIGO_EQUIPAMENTO",
         " INNER JOIN TALVO_FIS.BEM B ON B.ID_BEM = E.ID_BEM",
         " WHERE OS.NUMERO_ORDEM_SERVICO = :ORDEM AND OS.DATA_ENCERRAMENTO IS NULL AND B.CODIGO_BEM = :BEM"},
        {{"ORDEM", ordem}, {"BEM", Linha().FieldByName("CODIGO_BEM").AsVariant()}});
    // The number is cleared before the refusal, because Recusa ends in Abort and nothing after it
    // would run.
    if (abertura.IsNull()) {
        Linha().FieldByName("NUM_OS_FROTAS").Clear();
        Recusa(kOrdemFrotaNaoLocalizada, MsgDlgType::Warning, DBEdit6);
    }
    Linha().FieldByName("DESC_ORDEM_SERVICO").SetValue(abertura);
}
