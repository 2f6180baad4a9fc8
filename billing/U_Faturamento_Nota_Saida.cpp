/*
 * Runs the edit window of an outgoing invoice, whose header lives in the dataset of the
 * invoiced-notes window, not here. Start-up hooks let that window create this one and call it; the
 * constructor then loads the query texts and builds the controls. FormShow picks the calculation
 * variant, opens the details and decides what may be changed. Changes to items or freight go
 * through Atualiza_Totais, which writes totals into the header without saving it. Steps that run
 * database procedures on the note or add rows under it save the header first and leave it in edit.
 */
#include "billing/U_Faturamento_Nota_Saida.h"

#include "billing/U_DistribuicaoZidovuve.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Nota_Saida_Item.h"
#include "billing/U_nota_faturada.h"
#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal2.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Controles.h"
#include "finance/U_Titulo_Receber_Novo.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Application.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"

#include <stdexcept>

using namespace platform::ui;
using namespace U_Faturamento_Nota_Saida;
using platform::db::DataSource;
using platform::db::Dataset;
using platform::db::DatasetState;
using platform::db::Query;
using platform::text::FloatToStr;
using platform::text::Variant;

// Empty until the CriaEdicao hook below creates the window. The hooks that ask whether a note is
// being edited test it for null, while the new, change and delete hooks use it directly and so
// need CriaEdicao to have run.
ComponentRef<TF_Faturamento_Nota_Saida> F_Faturamento_Nota_Saida;

namespace U_Faturamento_Nota_Saida {

namespace {

// The item's price less its discount.
constexpr const char* kLiquido = "(I.VALOR_UNITARIO - I.VALOR_UNITARIO * NVL(I.DESCONTO, 0) / 100)";

// The base an item with weighings is priced on: the weighed weight (or, for the meat branches,
// the item's weight) by the product's unit when the item has none, else the product's gross
// weight for kilograms.
std::string BaseLotes(const std::string& Peso)
{
    return "CASE WHEN I.CODIGO_UNIDADE_MEDIDA IS NULL THEN CASE WHEN P.CODIGO_UNIDADE_MEDIDA = 'KG' THEN " + Peso +
           " ELSE I.QUANTIDADE END ELSE CASE WHEN I.CODIGO_UNIDADE_MEDIDA = 'KG' THEN P.PESO_BRUTO"
           " ELSE I.QUANTIDADE END END";
}

}

// Builds the item select as lines, so that it can be opened by itself or embedded in the totals.
// Both variants return the same column names, because the grid, the item dataset and SQL_Totais
// read them by name.
std::vector<std::string> SQL_Item_Saida(bool MetodoC)
{
    const std::string liquido = kLiquido;
    // Base of an item without weighings: quantity when it is sold by unit, else its weight when
    // the item has no unit of measure of its own, else quantity. DECODE matches NULL with NULL,
    // which is what makes the inner test work.
    const std::string semLotes =
        "DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', I.QUANTIDADE, DECODE(I.CODIGO_UNIDADE_MEDIDA, NULL, I.PESO, I.QUANTIDADE))";
    // With MetodoC the item's own weight is the base and the weighings are ignored. Otherwise the
    // weighings decide: without them, an item of type 'P' with no unit, weight 12.5, price 10 and
    // discount 10 has a net price of 9 and a VALOR_TOTAL of 112.50. With a quantity of 3 its
    // VALOR_QUANTIDADE is 27.00.
    const std::string base = MetodoC ? BaseLotes("I.PESO")
                                     : "CASE WHEN L.PESO_LOTES IS NULL THEN " + semLotes + " ELSE " +
                                           BaseLotes("L.PESO_LOTES") + " END";
    // Outside MetodoC the weighed weight stands in for the quantity: weighings of 4.2 and 3.8 make
    // QUANTIDADE 8 whatever the item row holds. Atualiza_Totais adds up this column, so the note's
    // volume count follows the same choice.
    const std::string quantidade = MetodoC ? "I.QUANTIDADE" : "NVL(L.PESO_LOTES, I.QUANTIDADE)";
    return {"SELECT I.ID_ITEM_SAIDA_PRODUTO, I.SEQUENCIAL_NOTA_SAIDA, I.SEQUENCIAL_PRODUTO, " + quantidade + " QUANTIDADE,",
            "       I.VALOR_UNITARIO, I.VALOR_UNITARIO_PAUTA, I.TIPO_UNIDADE_MEDIDA, I.SEQUENCIAL_CONTA_CORRENTE,",
            "       I.DESCONTO, I.PESO, I.CODIGO_NATUREZA_OPERACAO, I.ALIQUOTA_ICMS, I.ALIQUOTA_REDUCAO,",
            "       P.CODIGO_UNIDADE_MEDIDA, DECODE(I.TIPO_UNIDADE_MEDIDA, 'U', 'Unidade', 'Peso') DESCRICAO_TIPO_UNIDADE,",
            "       P.CODIGO_PRODUTO, P.DESCRICAO DESCRICAO_PRODUTO, P.ESPECIE_VOLUME, P.MARCA, L.PESO_LOTES,",
            "       ROUND((" + base + ") * " + liquido + ", 2) VALOR_TOTAL,",
            "       ROUND(I.QUANTIDADE * " + liquido + ", 2) VALOR_QUANTIDADE",
            "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO I",
            "  JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_PRODUTO = I.SEQUENCIAL_PRODUTO",
            "  LEFT JOIN (SELECT ID_ITEM_SAIDA_PRODUTO, SUM(PESO) PESO_LOTES FROM TALVO_VEN.ITEM_SAIDA_PRODUTO_LOTE",
            "              GROUP BY ID_ITEM_SAIDA_PRODUTO) L ON L.ID_ITEM_SAIDA_PRODUTO = I.ID_ITEM_SAIDA_PRODUTO",
            " WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
            " ORDER BY I.ID_ITEM_SAIDA_PRODUTO"};
}

// Builds a one-row select of products, discounts and note total around the item select. The two
// variants bind different parameters: MetodoC needs the note's key alone, the other also
// :valor_frete and :Valor_IPI, which Atualiza_Totais must then supply.
std::vector<std::string> SQL_Totais(bool MetodoC)
{
    std::vector<std::string> linhas = {"SELECT X.TOTAL_PRODUTOS, X.TOTAL_DESCONTOS,"};
    // Here freight and taxes are read from the tables, so they count as last saved. Discounts of
    // type 'ES' are left out, and freight enters when the category has FRETE_VALOR_FIXO = 1.
    // Products 1000, a 'PR' discount of 50, an 'ES' one of 20, such a freight of 30, IPI 10 and
    // ICMS substitution 5 give 1000 - 50 + 30 + 10 + 5 = 995.
    if (MetodoC) {
        linhas.insert(linhas.end(),
                      {"       X.TOTAL_PRODUTOS - X.TOTAL_DESCONTOS + X.VALOR_FRETE + X.VALOR_IPI + X.ICMS_SUBSTITUICAO TOTAL_NOTA",
                       "  FROM (SELECT (SELECT NVL(SUM(T.VALOR_TOTAL), 0) FROM ("});
        // The item select goes in whole as an inline view, so its column names are part of the
        // contract here. Its note parameter has the same name as the one in the lines around it,
        // and a single value set by name serves them.
        const auto itens = SQL_Item_Saida(true);
        linhas.insert(linhas.end(), itens.begin(), itens.end());
        linhas.insert(linhas.end(),
                      {") T) TOTAL_PRODUTOS,",
                       "       (SELECT NVL(SUM(D.VALOR), 0) FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D",
                       "         WHERE D.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND D.TIPO <> 'ES') TOTAL_DESCONTOS,",
                       "       (SELECT NVL(SUM(IMPOSTO_DEBITADO), 0) FROM TALVO_FIS.TRIBUTACAO_SAIDA",
                       "         WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND CODIGO_TIPO_IMPOSTO = 2) VALOR_IPI,",
                       "       (SELECT NVL(SUM(IMPOSTO_DEBITADO), 0) FROM TALVO_FIS.TRIBUTACAO_SAIDA",
                       "         WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida AND CODIGO_TIPO_IMPOSTO = 1",
                       "           AND CODIGO_TIPO_TRIBUTACAO = 5) ICMS_SUBSTITUICAO,",
                       "       (SELECT CASE WHEN NVL(C.FRETE_VALOR_FIXO, 0) = 1 THEN NVL(N.FRETE, 0) ELSE 0 END",
                       "          FROM TALVO_MAT.NOTA_SAIDA N",
                       "          LEFT JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = N.SEQUENCIAL_CATEGORIA_PEDIDO",
                       "         WHERE N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida) VALOR_FRETE",
                       "          FROM DUAL) X"});
        return linhas;
    }
    // Items with weighings enter the product total by VALOR_TOTAL, those without by
    // VALOR_QUANTIDADE, that is quantity times net price. Discounts of each type are subtracted
    // here, 'ES' included, unlike in the MetodoC text.
    linhas.insert(linhas.end(), {"       X.TOTAL_PRODUTOS - X.TOTAL_DESCONTOS + :valor_frete + :Valor_IPI TOTAL_NOTA",
                                 "  FROM (SELECT (SELECT NVL(SUM(CASE WHEN T.PESO_LOTES IS NULL THEN T.VALOR_QUANTIDADE",
                                 "                                    ELSE T.VALOR_TOTAL END), 0) FROM ("});
    const auto itens = SQL_Item_Saida(false);
    linhas.insert(linhas.end(), itens.begin(), itens.end());
    linhas.insert(linhas.end(), {") T) TOTAL_PRODUTOS,",
                                 "       (SELECT NVL(SUM(D.VALOR), 0) FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D",
                                 "         WHERE D.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida) TOTAL_DESCONTOS",
                                 "          FROM DUAL) X"});
    return linhas;
}

// Builds the select of the receivables linked to a note. The two heads differ in source and
// columns but share one tail, so both must name the title table T. The tail adds the index join,
// the link table and the filters.
std::vector<std::string> SQL_Titulos(bool MetodoC)
{
    // Decides how a link's order is compared with the note's. For a note of order 7, a link
    // without an order is accepted by MetodoC, since NVL gives it the note's 7, but is refused by
    // the other form, which wants equal orders or none on both sides.
    const std::string pedido = MetodoC
        ? "   AND NVL(RT.SEQUENCIAL_PEDIDO, N.SEQUENCIAL_PEDIDO) = NVL(N.SEQUENCIAL_PEDIDO, 0)"
        : "   AND (RT.SEQUENCIAL_PEDIDO = N.SEQUENCIAL_PEDIDO OR (RT.SEQUENCIAL_PEDIDO IS NULL AND N.SEQUENCIAL_PEDIDO IS NULL))";
    std::vector<std::string> linhas;
    // The MetodoC head takes its columns from the view through T.*. Q_TitulosAfterOpen and the
    // grid read names such as DESCRICAO_ESPECIE_COBRANCA and RAZAO_SOCIAL_REPRESENTANTE, which the
    // other head computes by joins and functions, so the view has to provide them itself.
    if (MetodoC)
        linhas = {"SELECT T.*, I.MASCARA, COUNT(*) OVER () + 1 CONTADOR",
                  "  FROM TALVO_FIN.V_TITULO_RECEBER T"};
    else
        linhas = {"SELECT T.*, ET.CODIGO_ESPECIE,",
                  "       SUBSTR(TALVO_FIN.DESCRICAO_TITULO_RECEBER(T.SEQUENCIAL_TITULO_RECEBER), 1, 40) DESCRICAO_TITULO,",
                  "       SUBSTR(TALVO_FIN.DESCRICAO_REPRESENTANTE(NVL(T.CODIGO_REPRESENTANTE, 0)), 1, 40) RAZAO_SOCIAL_REPRESENTANTE,",
                  "       EM.DESCRICAO DESCRICAO_EMPENHO, EMP.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA_ORIGEM,",
                  "       TALVO_FIN.DATA_LIQUIDACAO(T.SEQUENCIAL_TITULO_RECEBER) DATA_LIQUIDACAO,",
                  "       NVL(T.VALOR - T.VALOR_RECEBIDO, 0) VALOR_LIQUIDO, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,",
                  "       I.DESCRICAO DESCRICAO_INDICE, I.MASCARA, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA",
                  "  FROM TALVO_FIN.TITULO_RECEBER T",
                  "  LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET ON ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
                  "  LEFT JOIN TALVO_GER.EMPENHO EM ON EM.CODIGO_EMPENHO = T.CODIGO_EMPENHO",
                  "  LEFT JOIN TALVO_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = T.CODIGO_EMPRESA_LOCAL",
                  "  LEFT JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA"};
    // A link that names no note passes the first filter, because NVL replaces the missing key with
    // the note's own. It is then the order condition that decides whether the title belongs here.
    linhas.insert(linhas.end(),
                  {"  LEFT JOIN TALVO_FIN.INDICE I ON I.CODIGO_INDICE = T.CODIGO_INDICE",
                   "  JOIN TALVO_FIN.RELACIONAMENTO_TITULO_RECEBER RT ON RT.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
                   "  JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
                   " WHERE NVL(RT.SEQUENCIAL_NOTA_SAIDA, N.SEQUENCIAL_NOTA_SAIDA) = N.SEQUENCIAL_NOTA_SAIDA", pedido,
                   " ORDER BY T.NUMERO_TITULO"});
    return linhas;
}

// Numbers a new title after those already listed: note 1234 with two titles gives "1234-3". The
// number rests on the count alone, not on the numbers in use.
std::string NumeroNovoTitulo(const std::string& NotaSaida, int Listados)
{
    return NotaSaida + "-" + std::to_string(Listados + 1);
}

// Fills a description field from the code next to it. CampoCodigo serves both as the field of the
// dataset and as the key column of the table, so the two must have the same name. When the dataset
// is not being edited nothing is written, which lets exit handlers call it freely.
void NomeiaCodigo(platform::db::Query& Dados, const char* CampoNome, const char* Tabela, const char* ColunaNome,
                  const char* CampoCodigo)
{
    if (!C_DetailGrid2::EmEdicao(&Dados))
        return;
    Dados.FieldByName(CampoNome).SetValue(
        U_TALVO::RetornaCampo(Tabela, ColunaNome, CampoCodigo, "", Dados.FieldByName(CampoCodigo).AsVariant()));
}

}

namespace {

// The invoiced-notes window creates its edit window, and a billing title knows it exists.
const bool instalado = [] {
    // These assignments run during static initialisation, before a window exists. The lambdas
    // therefore look at F_Faturamento_Nota_Saida when they are called, not when they are stored.
    // The dataset handed over is that of the notes window, so both windows work on the same
    // record.
    U_nota_faturada::JanelasNotaFaturada().NovoRegistro = [](TF_Nota_Faturada& notas) {
        F_Faturamento_Nota_Saida->NovoRegistro(notas.Q_Nota_Fiscal);
    };
    U_nota_faturada::JanelasNotaFaturada().AlteraRegistro = [](TF_Nota_Faturada& notas) {
        F_Faturamento_Nota_Saida->AlteraRegistro(notas.Q_Nota_Fiscal);
    };
    U_nota_faturada::JanelasNotaFaturada().ExcluiRegistro = [](TF_Nota_Faturada& notas) {
        F_Faturamento_Nota_Saida->ExcluiRegistro(notas.Q_Nota_Fiscal);
    };
    // The notes window becomes owner of the edit window and is also passed as a reference, which
    // the edit window keeps for its whole life.
    U_nota_faturada::JanelasNotaFaturada().CriaEdicao = [](TF_Nota_Faturada& notas) {
        F_Faturamento_Nota_Saida = Create<TF_Faturamento_Nota_Saida>(&notas, notas);
    };
    U_Titulo_Receber_Novo::EdicaoNotaExiste = [] { return F_Faturamento_Nota_Saida.get() != nullptr; };
    U_Titulo_Receber_Novo::NotaFaturadaAtual = []() -> std::optional<U_Titulo_Receber_Novo::NotaTitulo> {
        // Prefers the notes window behind the edit window and falls back to the global notes
        // window when there is no edit window. The cast gives null when that global is empty or of
        // another type, and the test below turns this into "no note".
        TF_Nota_Faturada* notas = F_Faturamento_Nota_Saida ? &F_Faturamento_Nota_Saida->Notas()
                                                           : dynamic_cast<TF_Nota_Faturada*>(F_Nota_Faturada.get());
        // A closed or empty dataset has no current note to read keys from, so the caller gets an
        // empty optional instead of two meaningless keys.
        if (!notas || !notas->Q_Nota_Fiscal.Active() || notas->Q_Nota_Fiscal.IsEmpty())
            return std::nullopt;
        return U_Titulo_Receber_Novo::NotaTitulo{notas->Q_Nota_Fiscal.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant(),
                                                 notas->Q_Nota_Fiscal.FieldByName("SEQUENCIAL_PEDIDO").AsVariant()};
    };
    return true;
}();

// A data-aware edit with its caption on the left.
DBEdit* Campo(Form& F, Control* Pai, DataSource* Fonte, const char* Nome, const char* Legenda, const char* Coluna,
              int Esquerda, int Topo, int Largura)
{
    // The caption's name is "Label_" followed by the field's name. CriaCabecalho relies on this
    // when it looks up the captions of the seal fields, so a change of the prefix would leave
    // those pointers null. The caption sits 15 above the field: a field at 58 has it at 43.
    auto* rotulo = new Label(&F, std::string("Label_") + Nome, Pai);
    rotulo->Caption = Legenda;
    U_DistribuicaoZidovuve::Posiciona(rotulo, Esquerda, Topo - 15, Largura, 13);
    auto* e = new DBEdit(&F, Nome, Pai);
    e->SetDataSource(Fonte);
    e->SetDataField(Coluna);
    e->TabStop = true;
    U_DistribuicaoZidovuve::Posiciona(e, Esquerda, Topo, Largura, 21);
    return e;
}

// Puts a search button to the right of a field and ties F3 in that field to it. The place is
// worked out from the field, which must already be positioned: DBE_Cliente, at 130 and 80 wide,
// gets its button at 212. The field's OnKeyDown is replaced, so a key handler set earlier would be
// lost.
SpeedButton* Pesquisa(Form& F, Control* Pai, const char* Nome, Control* Campo, NotifyEvent Clique)
{
    auto* b = new SpeedButton(&F, Nome, Pai);
    b->Caption = "...";
    b->Hint = "Pesquisar [F3]";
    U_DistribuicaoZidovuve::Posiciona(b, Campo->Left + Campo->Width + 2, Campo->Top, 23, 21);
    b->OnClick = std::move(Clique);
    Campo->OnKeyDown = [b](Component*, int& Key, ShiftState) {
        if (Key == VK_F3)
            b->Click();
    };
    return b;
}

// A note's memo inside its captioned group.
void Observacao(Form& F, Control* Pagina, DataSource* Fonte, const std::string& Nome, const char* Legenda,
                const char* Coluna, int Topo, int Altura)
{
    // The group is 20 taller than the memo, which starts 16 below the top of the group and so
    // leaves room for the caption.
    auto* grupo = new GroupBox(&F, "GroupBox_" + Nome, Pagina);
    grupo->Caption = Legenda;
    U_DistribuicaoZidovuve::Posiciona(grupo, 4, Topo, 620, Altura + 20);
    auto* memo = new DBMemo(&F, "DBMemo_" + Nome, grupo);
    memo->SetDataSource(Fonte);
    memo->SetDataField(Coluna);
    U_DistribuicaoZidovuve::Posiciona(memo, 4, 16, 612, Altura);
}

Button* Botao(Form& F, Control* Pai, const char* Nome, const char* Texto, int Esquerda, int Topo)
{
    auto* b = new Button(&F, Nome, Pai);
    b->Caption = Texto;
    U_DistribuicaoZidovuve::Posiciona(b, Esquerda, Topo, 110, 25);
    return b;
}

// Creates a text label whose caption is filled later. It is placed 3 lower than the given top so
// that its text lines up with the edit on the same row.
Label* Rotulo(Form& F, Control* Pai, const char* Nome, int Esquerda, int Topo)
{
    auto* l = new Label(&F, Nome, Pai);
    U_DistribuicaoZidovuve::Posiciona(l, Esquerda, Topo + 3, 260, 13);
    return l;
}

// The search dialog over a description (or a name) and a code, the code returned.
Variant PesquisaCodigo(const std::string& Tabela, const std::string& Descricao, const std::string& Codigo,
                       const std::string& Condicao = {}, const std::string& Titulo = "Descrição")
{
    // The search dialog is shared, so its query text is replaced in full on each call. Condicao is
    // appended right after the LIKE test and must therefore bring its own leading " AND ".
    F_PesquisaGlobal->Query.SQL().Clear();
    F_PesquisaGlobal->Query.SQL().Add("SELECT " + Descricao + " \"" + Titulo + "\", " + Codigo + " \"Código\" FROM " +
                                      Tabela);
    F_PesquisaGlobal->Query.SQL().Add(" WHERE UPPER(" + Descricao + ") LIKE :WordSearch" + Condicao);
    F_PesquisaGlobal->Query.SQL().Add(" ORDER BY 1");
    // The code is the second column of the select built above, and the order of the two columns
    // must stay in step with this. Callers treat a null choice as no selection and leave their
    // fields as they were.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = true;
    Variant escolha;
    F_PesquisaGlobal->Open(escolha);
    return escolha;
}

// A value read as text into a field; an empty text clears it.
void Copia(platform::db::Field& Campo, const platform::db::ParamList& Registro, const char* Nome)
{
    const std::string texto = Registro.ParamByName(Nome).AsString();
    if (texto.empty())
        Campo.Clear();
    else
        Campo.SetAsString(texto);
}

// Text that is empty or not a number becomes 0. The title parameters count on this, since there 0
// means "not filled in".
double Numero(const std::string& Texto)
{
    return platform::text::StrToFloatDef(platform::text::Trim(Texto), 0);
}

}

// Loads the query texts and handlers, then builds the controls. No dataset is opened here: that
// waits for FormShow, when the notes dataset stands on a note and the variant is known.
TF_Faturamento_Nota_Saida::TF_Faturamento_Nota_Saida(Component* AOwner, TF_Nota_Faturada& ANotas, std::string AName)
    : TF_DetailGrid2(AOwner, std::move(AName)), notas(ANotas)
{
    Caption = "Detalhes Nota Fiscal";
    Width = 760;
    Height = 560;
    Q_Item_Saida.SQL().SetStrings(SQL_Item_Saida(false));
    // In this window the MetodoC query is a holder of text. FormShow copies the text into
    // Q_Item_Saida, which keeps its data source, handlers and update statements. The titles and
    // totals queries come in the same kind of pair.
    Q_Item_Saida_MetodoC.SQL().SetStrings(SQL_Item_Saida(true));
    Q_Item_Saida.SetCachedUpdates(true);
    Q_Item_Saida.UpdateObject = &Upd_Item_Saida;
    // The item select joins the product and sums the weighings, so the writes are spelled out for
    // the item table alone. These are the columns an update may change; the product and the note's
    // key appear just in the insert.
    const char* colunas = "QUANTIDADE = :QUANTIDADE, VALOR_UNITARIO = :VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA = :TIPO_UNIDADE_MEDIDA,"
                          " DESCONTO = :DESCONTO, PESO = :PESO, VALOR_UNITARIO_PAUTA = :VALOR_UNITARIO_PAUTA,"
                          " CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO, ALIQUOTA_ICMS = :ALIQUOTA_ICMS,"
                          " ALIQUOTA_REDUCAO = :ALIQUOTA_REDUCAO";
    // The OLD_ parameter carries the key as it was read, so the row is found by its stored key
    // even if the field has been given another value since.
    Upd_Item_Saida.ModifySQL.Add(std::string("UPDATE TALVO_VEN.ITEM_SAIDA_PRODUTO SET ") + colunas +
                                 " WHERE ID_ITEM_SAIDA_PRODUTO = :OLD_ID_ITEM_SAIDA_PRODUTO");
    Upd_Item_Saida.InsertSQL.Add(
        "INSERT INTO TALVO_VEN.ITEM_SAIDA_PRODUTO (ID_ITEM_SAIDA_PRODUTO, SEQUENCIAL_NOTA_SAIDA, SEQUENCIAL_PRODUTO,"
        " CODIGO_PRODUTO, QUANTIDADE, VALOR_UNITARIO, TIPO_UNIDADE_MEDIDA, DESCONTO, PESO, VALOR_UNITARIO_PAUTA,"
        " CODIGO_NATUREZA_OPERACAO, ALIQUOTA_ICMS, ALIQUOTA_REDUCAO)"
        " VALUES (:ID_ITEM_SAIDA_PRODUTO, :SEQUENCIAL_NOTA_SAIDA, :SEQUENCIAL_PRODUTO, :CODIGO_PRODUTO, :QUANTIDADE,"
        " :VALOR_UNITARIO, :TIPO_UNIDADE_MEDIDA, :DESCONTO, :PESO, :VALOR_UNITARIO_PAUTA, :CODIGO_NATUREZA_OPERACAO,"
        " :ALIQUOTA_ICMS, :ALIQUOTA_REDUCAO)");
    Upd_Item_Saida.DeleteSQL.Add("DELETE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE ID_ITEM_SAIDA_PRODUTO = :OLD_ID_ITEM_SAIDA_PRODUTO");
    Q_Item_Saida.AfterInsert = [this](Dataset& d) { Q_Item_SaidaAfterInsert(d); };
    Q_Item_Saida.BeforePost = [this](Dataset& d) { Q_Item_SaidaBeforePost(d); };
    Q_Item_Saida.AfterPost = [this](Dataset& d) { Q_Item_SaidaAfterPost(d); };

    // VALOR_TOTAL repeats the note's discount sum on each row, next to the row's own VALOR. A type
    // missing from the DECODE list gives a null description, so a new type has to be added here to
    // show a name in the grid.
    Q_Desconto_Nota.SQL().AddStrings(
        {"SELECT D.*,",
         "       DECODE(D.TIPO, 'PR', 'Promocional', 'ES', 'Especial', 'CO', 'Concedido', 'TR', 'Troca',",
         "              'SF', 'Suframa', 'IC', 'ICMS Dispensado') DESCRICAO_TIPO,",
         "       (SELECT NVL(SUM(NVL(S.VALOR, 0)), 0) FROM TALVO_MAT.NOTA_SAIDA_DESCONTO S",
         "         WHERE S.SEQUENCIAL_NOTA_SAIDA = D.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL",
         "  FROM TALVO_MAT.NOTA_SAIDA_DESCONTO D WHERE D.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"});
    Q_Tributacao_Saida.SQL().AddStrings(
        {"SELECT T.*, TI.DESCRICAO TIPO_IMPOSTO,",
         "       DECODE(T.CODIGO_TIPO_TRIBUTACAO, 1, 'Tributado', 2, 'Isentas', 3, 'Outras', 4, 'Diferença',",
         "              5, 'Substituição') TIPO_TRIBUTACAO",
         "  FROM TALVO_FIS.TRIBUTACAO_SAIDA T",
         "  LEFT JOIN TALVO_FIS.TIPO_IMPOSTO TI ON TI.CODIGO_TIPO_IMPOSTO = T.CODIGO_TIPO_IMPOSTO",
         " WHERE T.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
         " ORDER BY T.CODIGO_TIPO_IMPOSTO, T.CODIGO_TIPO_TRIBUTACAO"});
    Q_Totais.SQL().SetStrings(SQL_Totais(false));
    Q_Totais_MetodoC.SQL().SetStrings(SQL_Totais(true));
    // An aggregate without GROUP BY returns one row even when the note has no discounts, and NVL
    // makes that 0. The code that reads TOTAL_DESCONTO therefore needs no test for an empty
    // result.
    Q_Total_Desconto.SQL().AddStrings({"SELECT NVL(SUM(VALOR), 0) TOTAL_DESCONTO FROM TALVO_MAT.NOTA_SAIDA_DESCONTO",
                                       " WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida"});
    Q_Titulos.SQL().SetStrings(SQL_Titulos(false));
    Q_Titulos_MetodoC.SQL().SetStrings(SQL_Titulos(true));
    Q_Titulos.AfterOpen = [this](Dataset& d) { Q_TitulosAfterOpen(d); };
    // Returns a row when the order number belongs to the given romaneio. DBE_Numero_PedidoExit
    // uses it as a yes-or-no test and looks only at whether the result is empty.
    Q_ValidaPedido.SQL().AddStrings({"SELECT 1 FROM TALVO_VEN.PEDIDO P",
                                     "  JOIN TALVO_VEN.ROMANEIO R ON R.SEQUENCIAL_ROMANEIO = P.SEQUENCIAL_ROMANEIO",
                                     " WHERE P.NUMERO_PEDIDO = :PEDIDO AND R.SEQUENCIAL_ROMANEIO = :ROMANEIO"});
    // The header comes first because CriaCabecalho also creates the page control and its four
    // pages, which are the parents of the controls the next three methods make.
    CriaCabecalho();
    CriaItens();
    CriaTransporteValores();
    CriaTitulos();
}

// The body of a destructor runs before the members are destroyed, so the queries and data sources
// still exist while the controls bound to them are taken down.
TF_Faturamento_Nota_Saida::~TF_Faturamento_Nota_Saida() { DestroyComponents(); }

// Builds the header panel, the page control and the page shortcuts. The header fields are bound to
// the data source of the notes window, so what is typed here changes that window's record
// directly.
void TF_Faturamento_Nota_Saida::CriaCabecalho()
{
    DataSource* nota = &notas.DS_Nota_Fiscal;
    Panel_Cabecalho = new Panel(this, "Panel_Cabecalho", this);
    U_DistribuicaoZidovuve::Posiciona(Panel_Cabecalho, 0, 30, 760, 122);
    Control* p = Panel_Cabecalho;
    DBE_Nota_Saida = Campo(*this, p, nota, "DBE_Nota_Saida", "Número", "NOTA_SAIDA", 8, 20, 80);
    DBE_Especie = Campo(*this, p, nota, "DBE_Especie", "Espécie", "ESPECIE", 96, 20, 50);
    DBE_Serie = Campo(*this, p, nota, "DBE_Serie", "Série", "SERIE", 154, 20, 40);
    DBE_Data_Emissao = Campo(*this, p, nota, "DBE_Data_Emissao", "Emissão", "DATA_EMISSAO", 202, 20, 90);
    DBE_Data_Saida = Campo(*this, p, nota, "DBE_Data_Saida", "Saída", "DATA_SAIDA", 300, 20, 90);
    DBE_Numero_Pedido = Campo(*this, p, nota, "DBE_Numero_Pedido", "Pedido", "NUMERO_PEDIDO", 8, 58, 80);
    b_pedido = Pesquisa(*this, p, "b_pedido", DBE_Numero_Pedido, [this](Component* s) { b_pedidoClick(s); });
    DBE_Cliente = Campo(*this, p, nota, "DBE_Cliente", "Cliente", "CODIGO_CLIENTE", 130, 58, 80);
    b_cliente = Pesquisa(*this, p, "b_cliente", DBE_Cliente, [this](Component* s) { b_clienteClick(s); });
    auto* razao = new DBText(this, "DBT_Razao_Social", p);
    razao->SetDataSource(nota);
    razao->SetDataField("RAZAO_SOCIAL");
    U_DistribuicaoZidovuve::Posiciona(razao, 240, 61, 300, 13);
    DBE_Categoria = Campo(*this, p, nota, "DBE_Categoria", "Categoria Nota", "SEQUENCIAL_CATEGORIA_PEDIDO", 8, 96, 80);
    b_categoria = Pesquisa(*this, p, "b_categoria", DBE_Categoria, [this](Component* s) { b_categoriaClick(s); });
    auto* categoria = new DBText(this, "DBT_Descricao_Categoria", p);
    categoria->SetDataSource(nota);
    categoria->SetDataField("DESCRICAO_CATEGORIA");
    U_DistribuicaoZidovuve::Posiciona(categoria, 118, 99, 260, 13);
    DBE_Selo_Numero = Campo(*this, p, nota, "DBE_Selo_Numero", "Selo Fiscal", "SELO_FISCAL_NUMERO", 400, 20, 80);
    // Campo returns the edit but not its caption, so the caption is found by the name Campo gave
    // it. FormShow needs the pointer to hide caption and field together.
    Label_Selo = dynamic_cast<Label*>(FindComponent("Label_DBE_Selo_Numero"));
    DBE_Selo_Digito = Campo(*this, p, nota, "DBE_Selo_Digito", "", "SELO_FISCAL_DIGITO", 484, 20, 20);
    DBE_Selo_Serie = Campo(*this, p, nota, "DBE_Selo_Serie", "Série", "SELO_FISCAL_SERIE", 510, 20, 40);
    Label_Selo_Serie = dynamic_cast<Label*>(FindComponent("Label_DBE_Selo_Serie"));
    // Seal fields are turned into capitals when left: "ab12" becomes "AB12". The field is written
    // when the note is in edit and the text really differs, so passing through a field does not
    // mark the note as changed. The edit is captured by value because the loop variable changes on
    // each turn.
    for (DBEdit* selo : {DBE_Selo_Numero, DBE_Selo_Digito, DBE_Selo_Serie})
        selo->OnExit = [this, selo](Component*) {
            auto& campo = Nota().FieldByName(selo->DataLink.FieldName());
            const std::string maiusculas = platform::text::UpperCase(campo.AsString());
            if (C_DetailGrid2::EmEdicao(&Nota()) && maiusculas != campo.AsString())
                campo.SetAsString(maiusculas);
        };
    DBE_Numero_Pedido->OnExit = [this](Component* s) { DBE_Numero_PedidoExit(s); };
    DBE_Cliente->OnExit = [this](Component* s) { DBE_ClienteExit(s); };
    DBE_Categoria->OnExit = [this](Component* s) { DBE_CategoriaExit(s); };

    PageControl1 = new PageControl(this, "PageControl1", this);
    U_DistribuicaoZidovuve::Posiciona(PageControl1, 0, 152, 760, 380);
    auto pagina = [this](const char* nome, const char* titulo) {
        auto* t = new TabSheet(this, nome, PageControl1);
        t->Caption = titulo;
        return t;
    };
    TS_Itens = pagina("TS_Itens", "&Itens");
    TS_Transporte = pagina("TS_Transporte", "Trans&porte");
    TS_Valores = pagina("TS_Valores", "&Valores");
    TS_Titulos = pagina("TS_Titulos", "Tít&ulos");
    // Hidden short cuts to the four pages.
    for (auto [nome, atalho, pagina] : {std::tuple{"Itens1", "Alt+I", TS_Itens}, std::tuple{"Transporte1", "Alt+P", TS_Transporte},
                                        std::tuple{"Valores1", "Alt+V", TS_Valores}, std::tuple{"Titulos1", "Alt+U", TS_Titulos}}) {
        // Each shortcut letter matches the underlined letter of its page: Alt+P goes with
        // "Trans&porte" and Alt+U with "Tít&ulos". Caption and shortcut have to be changed
        // together.
        MenuItem* item = C_DetailGrid2::CriaItemMenu(*this, *PopupMenu1, nome, pagina->Caption, atalho);
        item->Visible = false;
        // The page is captured with an initialiser because C++17 does not allow a structured
        // binding to be captured by its plain name.
        item->OnClick = [this, pagina = pagina](Component*) { PageControl1->select_page(pagina); };
    }
    // The discount sum is read again on each change of page, so the label on the values page shows
    // what the table holds at that moment. Atualiza_Totais also reopens this query but does not
    // touch the label.
    PageControl1->OnChange = [this](Component*) {
        Q_Total_Desconto.Close();
        Q_Total_Desconto.ParamByName("sequencial_nota_saida").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
        Q_Total_Desconto.Open();
        Label_Total_Desconto->Caption =
            platform::text::FormatFloat(",0.00", Q_Total_Desconto.FieldByName("TOTAL_DESCONTO").AsFloat());
    };
}

// Builds the items page: the item grid, its buttons, the volume fields and the product total. The
// grid is read-only because items are entered in a window of their own, opened by
// b_adiciona_itemClick.
void TF_Faturamento_Nota_Saida::CriaItens()
{
    DataSource* nota = &notas.DS_Nota_Fiscal;
    DBGrid_Itens = new DBGrid(this, "DBGrid_Itens", TS_Itens);
    DBGrid_Itens->SetDataSource(&DS_Item_Saida);
    DBGrid_Itens->ReadOnly = true;
    DBGrid_Itens->Columns = {{"CODIGO_PRODUTO", "Produto"},        {"DESCRICAO_PRODUTO", "Descrição"},
                             {"QUANTIDADE", "Qtde"},               {"PESO", "Peso"},
                             {"DESCRICAO_TIPO_UNIDADE", "Unidade"}, {"VALOR_UNITARIO", "Valor Unitário"},
                             {"VALOR_UNITARIO_PAUTA", "Valor Unit. Pauta"}, {"DESCONTO", "Desc. (%)"},
                             {"VALOR_TOTAL", "Valor Total"}};
    DBGrid_Itens->OnTitleClick = [](DBGrid& g, Column& c) { U_TALVO::OrdenaGridColuna(&g, c); };
    U_DistribuicaoZidovuve::Posiciona(DBGrid_Itens, 4, 4, 620, 180);
    Panel_Itens = new Panel(this, "Panel_Itens", TS_Itens);
    U_DistribuicaoZidovuve::Posiciona(Panel_Itens, 630, 4, 120, 100);
    b_adiciona_item = Botao(*this, Panel_Itens, "b_adiciona_item", "&Adiciona", 4, 4);
    b_modifica_item = Botao(*this, Panel_Itens, "b_modifica_item", "&Modifica", 4, 34);
    b_exclui_item = Botao(*this, Panel_Itens, "b_exclui_item", "&Exclui", 4, 64);
    b_adiciona_item->OnClick = [this](Component* s) { b_adiciona_itemClick(s); };
    auto* volumes = new GroupBox(this, "GroupBox_Volumes", TS_Itens);
    volumes->Caption = "&Características dos Volumes";
    U_DistribuicaoZidovuve::Posiciona(volumes, 4, 190, 620, 60);
    Campo(*this, volumes, nota, "DBE_Especie_Volumes", "Espécie", "ESPECIE_VOLUMES", 8, 32, 120);
    // Atualiza_Totais writes the sum of the item quantities into this field, so a value typed by
    // hand lasts until the next recalculation.
    Campo(*this, volumes, nota, "DBE_Quantidade_Volumes", "Quantidade", "QUANTIDADE_VOLUMES", 136, 32, 80);
    Campo(*this, volumes, nota, "DBE_Marca", "Marca", "MARCA", 224, 32, 120);
    Campo(*this, volumes, nota, "DBE_Peso_Liquido", "Peso Líquido", "PESO_LIQUIDO", 352, 32, 90);
    Campo(*this, volumes, nota, "DBE_Peso_Bruto", "Peso Bruto", "PESO_BRUTO", 450, 32, 90);
    auto* total = new Label(this, "Label_Total_Produtos", TS_Itens);
    total->Caption = "Total Produtos";
    U_DistribuicaoZidovuve::Posiciona(total, 400, 262, 90, 13);
    auto* produtos = new DBText(this, "DBT_Total_Produtos", TS_Itens);
    produtos->SetDataSource(nota);
    produtos->SetDataField("TOTAL_PRODUTOS");
    U_DistribuicaoZidovuve::Posiciona(produtos, 500, 262, 120, 13);
    Observacao(*this, TS_Itens, nota, "Observacoes_Corpo", "&Observação Corpo", "OBSERVACOES_CORPO", 280, 60);
}

// Builds the transport and values pages. Both show fields of the note, while the discount and tax
// grids have their own queries, opened by AbreDetalhes.
void TF_Faturamento_Nota_Saida::CriaTransporteValores()
{
    DataSource* nota = &notas.DS_Nota_Fiscal;
    DBE_Transportadora = Campo(*this, TS_Transporte, nota, "DBE_Transportadora", "Transportadora",
                               "SEQUENCIAL_TRANSPORTADORA", 8, 24, 80);
    b_transportadora = Pesquisa(*this, TS_Transporte, "b_transportadora", DBE_Transportadora,
                                [this](Component* s) { b_transportadoraClick(s); });
    auto* transportadora = new DBText(this, "DBT_Razao_Social_Transportadora", TS_Transporte);
    transportadora->SetDataSource(nota);
    transportadora->SetDataField("RAZAO_SOCIAL_TRANSPORTADORA");
    U_DistribuicaoZidovuve::Posiciona(transportadora, 118, 27, 300, 13);
    DBE_Frete = Campo(*this, TS_Transporte, nota, "DBE_Frete", "Valor Frete", "FRETE", 8, 64, 90);
    DBE_Aliquota_Frete = Campo(*this, TS_Transporte, nota, "DBE_Aliquota_Frete", "Alíquota Frete", "ALIQUOTA_FRETE", 110, 64, 60);
    DBE_Transportadora->OnExit = [this](Component* s) { DBE_TransportadoraExit(s); };
    // Leaving either freight field recomputes the note total, because outside MetodoC the freight
    // is taken from the note's current field and added to it.
    DBE_Frete->OnExit = [this](Component*) { Atualiza_Totais(); };
    DBE_Aliquota_Frete->OnExit = [this](Component*) { Atualiza_Totais(); };
    DBRG_Tipo_Frete = new DBRadioGroup(this, "DBRG_Tipo_Frete", TS_Transporte);
    DBRG_Tipo_Frete->Caption = "Tipo Frete";
    DBRG_Tipo_Frete->Items = {"CIF", "FOB"};
    // Values pairs with Items by position: CIF stores "C" and FOB stores "F". The two lists must
    // keep the same order and length.
    DBRG_Tipo_Frete->Values = {"C", "F"};
    DBRG_Tipo_Frete->Columns = 2;
    DBRG_Tipo_Frete->SetDataSource(nota);
    DBRG_Tipo_Frete->SetDataField("TIPO_FRETE");
    U_DistribuicaoZidovuve::Posiciona(DBRG_Tipo_Frete, 190, 50, 140, 40);

    auto texto = [&](const char* nome, const char* coluna, int topo) {
        auto* t = new DBText(this, nome, TS_Valores);
        t->SetDataSource(nota);
        t->SetDataField(coluna);
        U_DistribuicaoZidovuve::Posiciona(t, 90, topo, 120, 13);
    };
    auto legenda = [&](const char* nome, const char* titulo, int topo) {
        auto* l = new Label(this, nome, TS_Valores);
        l->Caption = titulo;
        U_DistribuicaoZidovuve::Posiciona(l, 8, topo, 80, 13);
    };
    legenda("Label_Produtos", "Produtos", 8);
    texto("DBT_Produtos", "TOTAL_PRODUTOS", 8);
    legenda("Label_Descontos", "Descontos", 26);
    Label_Total_Desconto = new Label(this, "Label_Total_Desconto", TS_Valores);
    U_DistribuicaoZidovuve::Posiciona(Label_Total_Desconto, 90, 26, 120, 13);
    legenda("Label_Total", "Total", 44);
    texto("DBT_Total", "VALOR_TOTAL", 44);
    DBGrid_Descontos = new DBGrid(this, "DBGrid_Descontos", TS_Valores);
    DBGrid_Descontos->SetDataSource(&DS_Desconto_Nota);
    DBGrid_Descontos->Columns = {{"DESCRICAO_TIPO", "Tipo"}, {"VALOR", "Valor"}};
    DBGrid_Descontos->Enabled = false;
    U_DistribuicaoZidovuve::Posiciona(DBGrid_Descontos, 240, 4, 260, 70);
    Panel_Descontos = new Panel(this, "Panel_Descontos", TS_Valores);
    U_DistribuicaoZidovuve::Posiciona(Panel_Descontos, 504, 4, 120, 90);
    b_adiciona_desconto = Botao(*this, Panel_Descontos, "b_adiciona_desconto", "&Adiciona", 4, 4);
    b_modifica_desconto = Botao(*this, Panel_Descontos, "b_modifica_desconto", "&Modifica", 4, 32);
    b_exclui_desconto = Botao(*this, Panel_Descontos, "b_exclui_desconto", "&Exclui", 4, 60);
    DBGrid_Tributacao = new DBGrid(this, "DBGrid_Tributacao", TS_Valores);
    DBGrid_Tributacao->SetDataSource(&DS_Tributacao_Saida);
    DBGrid_Tributacao->ReadOnly = true;
    DBGrid_Tributacao->Columns = {{"TIPO_IMPOSTO", "Imposto"},       {"TIPO_TRIBUTACAO", "Tributação"},
                                  {"CODIGO_NATUREZA_OPERACAO", "Natureza Operação"}, {"BASE_CALCULO", "Base Cálculo"},
                                  {"ALIQUOTA", "Alíquota"},          {"IMPOSTO_DEBITADO", "Valor"}};
    U_DistribuicaoZidovuve::Posiciona(DBGrid_Tributacao, 4, 100, 620, 120);
    b_gerar = Botao(*this, TS_Valores, "b_gerar", "Gerar", 630, 100);
    b_gerar->OnClick = [this](Component* s) { b_gerarClick(s); };
    legenda("Label_Natureza", "Natureza Operação", 228);
    auto* codigoNatureza = new DBText(this, "DBT_Codigo_Natureza_Operacao", TS_Valores);
    codigoNatureza->SetDataSource(nota);
    codigoNatureza->SetDataField("CODIGO_NATUREZA_OPERACAO");
    U_DistribuicaoZidovuve::Posiciona(codigoNatureza, 120, 228, 60, 13);
    auto* natureza = new DBText(this, "DBT_Natureza_Operacao", TS_Valores);
    natureza->SetDataSource(nota);
    natureza->SetDataField("DESCRICAO_NATUREZA_OPERACAO");
    U_DistribuicaoZidovuve::Posiciona(natureza, 184, 228, 300, 13);
    Observacao(*this, TS_Valores, nota, "Observacoes", "&Observações", "OBSERVACOES", 250, 80);
}

// Builds the titles page: three parameters for generating titles, the buttons, and the grid with a
// menu that repeats the buttons.
void TF_Faturamento_Nota_Saida::CriaTitulos()
{
    // Creates one parameter row and hands back the edit and its description label through the two
    // references. The search button added afterwards fits in between: the edit ends at 190, the
    // button runs from 192 to 215 and the description starts at 222.
    auto parametro = [&](const char* nome, const char* titulo, int topo, Edit*& edit, Label*& rotulo) {
        auto* l = new Label(this, std::string("Label_") + nome, TS_Titulos);
        l->Caption = titulo;
        U_DistribuicaoZidovuve::Posiciona(l, 8, topo + 3, 110, 13);
        edit = new Edit(this, nome, TS_Titulos);
        edit->TabStop = true;
        U_DistribuicaoZidovuve::Posiciona(edit, 120, topo, 70, 21);
        // The three edits share one handler, so leaving one of them refreshes the descriptions of
        // the other two as well.
        edit->OnExit = [this](Component*) { ParametrosTituloExit(); };
        rotulo = Rotulo(*this, TS_Titulos, (std::string("Label_Descricao_") + nome).c_str(), 222, topo);
    };
    parametro("Edit_Especie_Cobranca", "Espécie Cobrança", 8, Edit_Especie_Cobranca, Label_Especie_Cobranca);
    b_especie_cobranca = Pesquisa(*this, TS_Titulos, "b_especie_cobranca", Edit_Especie_Cobranca,
                                  [this](Component* s) { b_especie_cobrancaClick(s); });
    parametro("Edit_Agente", "Agente Venda", 34, Edit_Agente, Label_Agente);
    b_agente = Pesquisa(*this, TS_Titulos, "b_agente", Edit_Agente, [this](Component* s) { b_agenteClick(s); });
    parametro("Edit_Condicao", "Condição Pagamento", 60, Edit_Condicao, Label_Condicao);
    b_condicao = Pesquisa(*this, TS_Titulos, "b_condicao", Edit_Condicao, [this](Component* s) { b_condicaoClick(s); });
    b_gerar_titulos = Botao(*this, TS_Titulos, "b_gerar_titulos", "G&erar Títulos ", 500, 8);
    b_adicionar_titulos = Botao(*this, TS_Titulos, "b_adicionar_titulos", "Adiciona&r Títulos", 500, 36);
    b_modificar_titulos = Botao(*this, TS_Titulos, "b_modificar_titulos", "&Modificar Títu&los", 500, 64);
    b_gerar_titulos->OnClick = [this](Component* s) { b_gerar_titulosClick(s); };
    b_adicionar_titulos->OnClick = [this](Component* s) { b_adicionar_titulosClick(s); };
    b_modificar_titulos->OnClick = [this](Component* s) { b_modificar_titulosClick(s); };
    DBGrid_Titulos = new DBGrid(this, "DBGrid_Titulos", TS_Titulos);
    DBGrid_Titulos->SetDataSource(&DS_Titulos);
    DBGrid_Titulos->ReadOnly = true;
    DBGrid_Titulos->Columns = {{"CODIGO_BANCO", "Banco"},          {"DATA_EMISSAO", "Data Emissão"},
                               {"DATA_VENCIMENTO", "Vencimento"},  {"NUMERO_TITULO", "Número Título"},
                               {"VALOR", "Valor"},                 {"DESCRICAO_EMPENHO", "Empenho"},
                               {"DATA_LIQUIDACAO", "Data Baixa"},  {"VALOR_RECEBIDO", "Valor Recebido"}};
    DBGrid_Titulos->OnDblClick = [this](Component* s) { b_modificar_titulosClick(s); };
    U_DistribuicaoZidovuve::Posiciona(DBGrid_Titulos, 4, 100, 740, 230);
    auto* menu = new PopupMenu(this, "PopupMenu_Titulos");
    // The menu items click the buttons instead of calling the handlers, so each action has a
    // single entry point.
    C_DetailGrid2::CriaItemMenu(*this, *menu, "GerarTitulos1", "Gerar Títulos", "Ctrl+G")->OnClick =
        [this](Component*) { b_gerar_titulos->Click(); };
    C_DetailGrid2::CriaItemMenu(*this, *menu, "AdicionarTitulos1", "Adicionar Títulos", "Insert")->OnClick =
        [this](Component*) { b_adicionar_titulos->Click(); };
    C_DetailGrid2::CriaItemMenu(*this, *menu, "ModificarTitulos1", "Modificar Títulos", "Enter")->OnClick =
        [this](Component*) { b_modificar_titulos->Click(); };
    DBGrid_Titulos->Popup = menu;
}

// The item window is created once and owned by this one. It receives a reference to this window,
// and b_adiciona_itemClick reuses it for each new item.
void TF_Faturamento_Nota_Saida::FormCreate(Component* Sender)
{
    TF_DetailGrid2::FormCreate(Sender);
    F_Faturamento_Nota_Saida_Item = Create<TF_Faturamento_Nota_Saida_Item>(this, *this);
}

Query& TF_Faturamento_Nota_Saida::Nota() { return notas.Q_Nota_Fiscal; }

// Fetches the state of the billing console through a hook that the console provides. Without the
// console there is no romaneio to work on, so this throws rather than returning zeros that would
// look like a real key.
U_nota_faturada::RomaneioConsole TF_Faturamento_Nota_Saida::Romaneio() const
{
    if (!U_nota_faturada::RomaneioAtual)
        throw std::runtime_error("Nota de saída: o console de faturamento não está aberto; não há romaneio de onde ler a nota");
    return U_nota_faturada::RomaneioAtual();
}

// Reads the calculation method from the configuration on each call. It is separate from the
// metodoC flag, which FormShow derives from the company's line of business, so the two must not be
// used in place of each other.
std::string TF_Faturamento_Nota_Saida::CalculoFaturamento() const
{
    return platform::text::VarToStr(U_TALVO::LeConfiguracao("calculo_faturamento"));
}

// Completes an audit text with the user and the server's date and stores it. The last text written
// stays in Log_Talvo.
void TF_Faturamento_Nota_Saida::Audita(const std::string& Texto, const std::string& Acao)
{
    Log_Talvo = Texto + " - Usuário: " + U_TALVO::UsuarioAtual() + " - Data: " +
                platform::text::FormatDateTime("dd/mm/yyyy", U_TALVO::DataHoraServidor());
    U_TALVO::GravaLogAuditoria(Log_Talvo, Acao, "F_Faturamento_Nota_Saida");
}

// A header being typed is saved and goes back to edit.
void TF_Faturamento_Nota_Saida::GravaPrimeiro()
{
    if (!C_DetailGrid2::EmEdicao(&Nota()))
        return;
    // After this the note has its row in the database, so procedures and selects that take its key
    // can find it. The return to edit below lets the user go on typing and lets callers write
    // fields.
    C_DetailGrid2::GravaRegistro(Nota(), OnCommit);
    Nota().Edit();
}

// Locks the fields and buttons that change what was billed. FormShow calls it first and opens the
// window again just when its distribution test allows it, so the locked state is the starting
// point.
void TF_Faturamento_Nota_Saida::DesabilitaAlteracoes()
{
    for (Control* c : std::initializer_list<Control*>{
             DBE_Frete, DBE_Aliquota_Frete, Panel_Itens, b_adiciona_item, b_modifica_item, b_exclui_item, DBE_Nota_Saida,
             DBE_Data_Emissao, DBE_Data_Saida, DBE_Numero_Pedido, b_pedido, DBE_Cliente, b_cliente, DBE_Categoria,
             b_categoria, Panel_Descontos, b_adiciona_desconto, b_modifica_desconto, b_exclui_desconto})
        c->Enabled = false;
}

// Prepares the window for the note the notes dataset stands on. The order matters: the variant has
// to be chosen before the details are opened, and the order number has to be kept before the user
// can alter it.
void TF_Faturamento_Nota_Saida::FormShow(Component* Sender)
{
    FirstTabField = DBE_Nota_Saida;
    DesabilitaAlteracoes();
    TF_DetailGrid2::FormShow(Sender);
    plano_contas_unificado = static_cast<int>(Numero(platform::text::VarToStr(U_TALVO::LeConfiguracao("plano_contas_unificado"))));
    // Index 5 is the sixth column, DESCRICAO_EMPENHO, as laid out in CriaTitulos. A column
    // inserted before it there would make this rename the wrong one.
    DBGrid_Titulos->Columns[5].Title = plano_contas_unificado == 1 ? "Conta Contábil" : "Empenho";
    const bool carne = U_nota_faturada::RamoCarne(U_TALVO::RamoAtividadeEmpresa(Nota().FieldByName("CODIGO_EMPRESA").AsFloat()));
    // The texts are swapped once and metodoC then stays true while the window lives. It has to
    // happen before AbreDetalhes and AbreTitulos, which open whatever text the queries hold. The
    // totals text is swapped later, in Atualiza_Totais.
    if (carne && !metodoC) {
        metodoC = true;
        Q_Item_Saida.SQL().SetText(Q_Item_Saida_MetodoC.SQL().Text());
        Q_Titulos.SQL().SetText(Q_Titulos_MetodoC.SQL().Text());
    }
    AbreDetalhes();
    AbreTitulos();
    DBE_Especie->Enabled = !carne;
    DBE_Serie->Enabled = !carne;
    // The note stores the key of the payment condition, but the user works with its code, so the
    // code is looked up for the edit. A "0" in the edit means that no condition has been chosen.
    const Variant condicao = Nota().FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO").AsVariant();
    if (condicao.IsNull()) {
        Edit_Condicao->SetText("0");
        Label_Condicao->Caption.clear();
    } else {
        Edit_Condicao->SetText(platform::text::VarToStr(U_TALVO::RetornaCampo(
            "TALVO_VEN.CONDICAO_PAGAMENTO", "CODIGO_CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO", "", condicao)));
        // Called by hand because setting the text does not leave the edit. It comes after
        // AbreTitulos, whose open handler has just filled the other two parameters.
        ParametrosTituloExit();
    }
    // Kept so that DBE_Numero_PedidoExit can tell a changed order number from one that was merely
    // passed through.
    numero_pedido = Nota().FieldByName("NUMERO_PEDIDO").AsString();
    PageControl1->SetActivePage(TS_Itens);
    const U_nota_faturada::RomaneioConsole r = Romaneio();
    // For such a romaneio the distributed quantity decides. With 0 the controls are opened for
    // changes; with 3 they stay locked and the exit button is enabled so that the window can be
    // left. For other romaneios the locks set above are not lifted here.
    if (r.zidovuve > 0 || r.distribuir == "C") {
        // The query belongs to the notes window. If it is already open its result is used as it
        // stands, and the romaneio parameter is not set again.
        if (!notas.Q_Distribuido.Active()) {
            notas.Q_Distribuido.ParamByName("sequencial_romaneio").SetAsFloat(r.sequencial_romaneio);
            notas.Q_Distribuido.Open();
        }
        if (notas.Q_Distribuido.FieldByName("quantidade").AsInteger() <= 0) {
            U_TALVO::HabilitaControles(*this, true);
            // The order, client and category searches focus their fields: those take the focus again.
            for (Control* c : {static_cast<Control*>(DBE_Numero_Pedido), static_cast<Control*>(DBE_Cliente),
                               static_cast<Control*>(DBE_Categoria)})
                c->Enabled = true;
        } else {
            B_Sair->Enabled = true;
        }
    }
    const bool selo = U_TALVO::PrimeiroValor({"SELECT NVL(UTILIZA_SELO_FISCAL, 0) FROM TALVO_VEN.PARAMETROS",
                                              " WHERE CODIGO_EMPRESA = :EMPRESA"},
                                             {{"EMPRESA", Nota().FieldByName("CODIGO_EMPRESA").AsVariant()}})
                          .AsFloat() == 1;
    // The seal fields and their captions are shown for companies whose parameters say they use the
    // fiscal seal. The header panel is lower when they are hidden.
    for (Control* c : std::initializer_list<Control*>{DBE_Selo_Numero, DBE_Selo_Digito, DBE_Selo_Serie, Label_Selo,
                                                      Label_Selo_Serie})
        c->Visible = selo;
    Panel_Cabecalho->Height = selo ? 122 : 100;
}

// Items, taxes and discounts of the note.
void TF_Faturamento_Nota_Saida::AbreDetalhes()
{
    // The key is taken before the loop and the same value goes to the three queries. Each is
    // closed before it gets the new parameter, so none keeps rows of the note shown before.
    const Variant chave = Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant();
    for (Query* q : {&Q_Item_Saida, &Q_Tributacao_Saida, &Q_Desconto_Nota}) {
        q->Close();
        q->ParamByName("sequencial_nota_saida").SetValue(chave);
        q->Open();
    }
    // Formats are set after opening, when the fields of the result can be found by name. Prices
    // and quantities show three decimals, money two, and tax rates four; the stored values are not
    // rounded by this.
    Q_Item_Saida.FieldByName("VALOR_UNITARIO").DisplayFormat = ",0.000";
    Q_Item_Saida.FieldByName("VALOR_TOTAL").DisplayFormat = ",0.00";
    Q_Item_Saida.FieldByName("QUANTIDADE").DisplayFormat = ",0.000";
    Q_Item_Saida.FieldByName("DESCONTO").DisplayFormat = "0.00";
    Q_Item_Saida.FieldByName("VALOR_UNITARIO_PAUTA").DisplayFormat = "0.000";
    Q_Desconto_Nota.FieldByName("VALOR").DisplayFormat = ",0.00";
    Q_Desconto_Nota.FieldByName("VALOR_TOTAL").DisplayFormat = ",0.00";
    Q_Desconto_Nota.FieldByName("PERCENTUAL").DisplayFormat = "0.00";
    Q_Tributacao_Saida.FieldByName("BASE_CALCULO").DisplayFormat = "0.00";
    Q_Tributacao_Saida.FieldByName("ALIQUOTA").DisplayFormat = "0.0000";
    Q_Tributacao_Saida.FieldByName("IMPOSTO_DEBITADO").DisplayFormat = "0.00";
}

// Reads the note's titles again. Opening fires Q_TitulosAfterOpen, so each call also refreshes the
// parameter edits and decides whether titles can still be generated.
void TF_Faturamento_Nota_Saida::AbreTitulos()
{
    Q_Titulos.Close();
    Q_Titulos.ParamByName("sequencial_nota_saida").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
    Q_Titulos.Open();
}

void TF_Faturamento_Nota_Saida::Q_TitulosAfterOpen(Dataset& Q)
{
    // The value is shown with the mask of the title's own index, so it goes through a handler: a
    // fixed display format could not differ from row to row.
    Q.FieldByName("VALOR").OnGetText = [this](platform::db::Field& f, bool) { return ValorTituloGetText(f); };
    Q.FieldByName("VALOR_RECEBIDO").DisplayFormat = "0.00";
    // With no titles the parameters are reset and left open for generating. With titles they show
    // the collection type and agent of the row the query stands on and are locked together with
    // the generate button, so a note is not generated twice from here. Edit_Condicao is locked as
    // well, but its text is left alone.
    const bool vazio = Q.IsEmpty();
    Edit_Especie_Cobranca->SetText(vazio ? "0" : FloatToStr(Q.FieldByName("ID_ESPECIE_COBRANCA").AsFloat()));
    Edit_Agente->SetText(vazio ? "0" : FloatToStr(Q.FieldByName("CODIGO_REPRESENTANTE").AsFloat()));
    Label_Especie_Cobranca->Caption = vazio ? std::string() : Q.FieldByName("DESCRICAO_ESPECIE_COBRANCA").AsString();
    Label_Agente->Caption = vazio ? std::string() : Q.FieldByName("RAZAO_SOCIAL_REPRESENTANTE").AsString();
    for (Control* c : std::initializer_list<Control*>{b_gerar_titulos, Edit_Especie_Cobranca, Edit_Agente, Edit_Condicao,
                                                      b_especie_cobranca, b_agente, b_condicao})
        c->Enabled = vazio;
}

std::string TF_Faturamento_Nota_Saida::ValorTituloGetText(platform::db::Field& Sender)
{
    // The mask comes from the row the title query stands on at the time of the call, the same row
    // the value belongs to.
    return platform::text::FormatFloat(Q_Titulos.FieldByName("MASCARA").AsString(), Sender.AsFloat());
}

// Asks the database with the same condition that b_clienteClick uses to filter its list, so a
// typed client and a chosen one obey one rule. The code is read from the note's field, not from
// the text of the edit.
bool TF_Faturamento_Nota_Saida::ClienteBloqueado()
{
    const std::string cliente = FloatToStr(Nota().FieldByName("CODIGO_CLIENTE").AsFloat());
    return U_TALVO::PrimeiroValor(
               {"SELECT CASE WHEN " + U_DistribuicaoZidovuve::ClienteNaoBloqueado(cliente) + " THEN 0 ELSE 1 END FROM DUAL"})
               .AsFloat() == 1;
}

// Checks the order number and takes over the order's key and category. The category can be chosen
// by hand when there is no order, and is locked when an order supplies it.
void TF_Faturamento_Nota_Saida::DBE_Numero_PedidoExit(Component*)
{
    Query& n = Nota();
    const std::string digitado = platform::text::Trim(DBE_Numero_Pedido->Text());
    const U_nota_faturada::RomaneioConsole r = Romaneio();
    auto libera = [this](bool Libera) {
        DBE_Categoria->Enabled = Libera;
        b_categoria->Enabled = Libera;
    };
    // Without an order the category is cleared and released. This is dealt with first, so the
    // romaneio check below does not refuse an empty number.
    if (digitado.empty()) {
        n.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(0);
        n.FieldByName("DESCRICAO_CATEGORIA").Clear();
        libera(true);
        return;
    }
    // In this variant the order must belong to the romaneio open in the console. The test stands
    // before the comparison with the kept number, so an unchanged number is checked too. Abort
    // stops the handler silently, after the message has been shown and the focus returned.
    if (metodoC) {
        Q_ValidaPedido.Close();
        Q_ValidaPedido.ParamByName("PEDIDO").SetAsFloat(Numero(digitado));
        Q_ValidaPedido.ParamByName("ROMANEIO").SetAsFloat(r.sequencial_romaneio);
        Q_ValidaPedido.Open();
        const bool achou = !Q_ValidaPedido.IsEmpty();
        Q_ValidaPedido.Close();
        if (!achou) {
            ShowMessage(kPedidoForaRomaneio);
            DBE_Numero_Pedido->SetFocus();
            platform::db::Abort();
        }
    }
    // The number is still the one the note had when the window was shown, so its order key and
    // category are not looked up again.
    if (digitado == numero_pedido)
        return;
    // The search is narrowed to the console's company because the number typed is not the order's
    // key. A result from another company would bring a foreign order key into the note.
    auto pedido = U_TALVO::RetornaRegistro(
        "TALVO_VEN.PEDIDO P JOIN TALVO_VEN.CATEGORIA_PEDIDO C ON C.SEQUENCIAL_CATEGORIA_PEDIDO = P.SEQUENCIAL_CATEGORIA_PEDIDO",
        "P.SEQUENCIAL_PEDIDO, P.SEQUENCIAL_CATEGORIA_PEDIDO, C.DESCRICAO", "P.NUMERO_PEDIDO",
        "P.CODIGO_EMPRESA = " + FloatToStr(r.codigo_empresa), Variant(Numero(digitado)));
    // The fields below can be written only while the dataset is in edit or insert. Testing for
    // browse leaves a note that is being inserted in its insert state.
    if (n.State() == DatasetState::Browse)
        n.Edit();
    if (pedido) {
        Copia(n.FieldByName("SEQUENCIAL_PEDIDO"), *pedido, "SEQUENCIAL_PEDIDO");
        Copia(n.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO"), *pedido, "SEQUENCIAL_CATEGORIA_PEDIDO");
        Copia(n.FieldByName("DESCRICAO_CATEGORIA"), *pedido, "DESCRICAO");
        libera(false);
    } else {
        // No such order: its key and the category become 0, and the category is released so that
        // the user can choose one.
        n.FieldByName("SEQUENCIAL_PEDIDO").SetAsFloat(0);
        n.FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetAsFloat(0);
        n.FieldByName("DESCRICAO_CATEGORIA").Clear();
        libera(true);
    }
}

// Refuses a blocked client by giving the focus back and leaving the name as it was. For an
// accepted client the name is copied into the note, because the header shows the name from there.
void TF_Faturamento_Nota_Saida::DBE_ClienteExit(Component*)
{
    if (ClienteBloqueado()) {
        MessageDlg(kClienteBloqueado, MsgDlgType::Error, mbOK);
        DBE_Cliente->SetFocus();
        return;
    }
    Nota().FieldByName("RAZAO_SOCIAL")
        .SetValue(U_TALVO::RetornaCampo("TALVO_FIN.CLIENTE", "RAZAO_SOCIAL", "CODIGO_CLIENTE", "",
                                        Nota().FieldByName("CODIGO_CLIENTE").AsVariant()));
}

// Lets the user pick an order of the console's romaneio, then runs the same handler as a typed
// number, so both ways pass the same checks. That handler reads the text of the edit, so the field
// has to be set before it is called.
void TF_Faturamento_Nota_Saida::b_pedidoClick(Component*)
{
    DBE_Numero_Pedido->SetFocus();
    const Variant escolha = F_PesquisaGlobal2->Open(
        "SELECT P.NUMERO_PEDIDO \"Número\", P.DATA_EMISSAO \"Data Emissão\", P.CODIGO_CLIENTE \"Cliente\","
        " C.RAZAO_SOCIAL \"Razão Social\" FROM TALVO_VEN.PEDIDO P"
        " JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = P.CODIGO_CLIENTE"
        " WHERE P.SEQUENCIAL_ROMANEIO = " + FloatToStr(Romaneio().sequencial_romaneio),
        1, 3, 1, pgWordSearch);
    if (escolha.IsNull())
        return;
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    Nota().FieldByName("NUMERO_PEDIDO").SetValue(escolha);
    DBE_Numero_PedidoExit(DBE_Numero_Pedido);
}

void TF_Faturamento_Nota_Saida::b_clienteClick(Component*)
{
    DBE_Cliente->SetFocus();
    std::string sql = "SELECT C.NOME_FANTAZIA \"Fantasia\", C.RAZAO_SOCIAL \"Razão Social\", C.CODIGO_CLIENTE \"Código\""
                      " FROM TALVO_FIN.CLIENTE C WHERE " + U_DistribuicaoZidovuve::ClienteNaoBloqueado("C.CODIGO_CLIENTE");
    const double pedido = Nota().FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
    // With an order on the note the list is limited to clients of the order's representative,
    // unless the configured method is METODO_C. An order key of 0 means no order and leaves the
    // list unrestricted apart from the blocked clients.
    if (CalculoFaturamento() != "METODO_C" && pedido != 0)
        sql += " AND C.CODIGO_CLIENTE IN (SELECT CR.CODIGO_CLIENTE FROM TALVO_FIN.CLIENTE_REPRESENTANTE CR"
               " JOIN TALVO_VEN.PEDIDO P ON P.CODIGO_REPRESENTANTE = CR.CODIGO_REPRESENTANTE"
               " WHERE P.SEQUENCIAL_PEDIDO = " + FloatToStr(pedido) + ")";
    const Variant escolha = F_PesquisaGlobal2->Open(sql, 3, 1, 1, pgWordSearch);
    if (escolha.IsNull())
        return;
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    Nota().FieldByName("CODIGO_CLIENTE").SetValue(escolha);
    DBE_ClienteExit(DBE_Cliente);
}

void TF_Faturamento_Nota_Saida::b_categoriaClick(Component*)
{
    DBE_Categoria->SetFocus();
    const Variant escolha = PesquisaCodigo("TALVO_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO");
    if (escolha.IsNull())
        return;
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    Nota().FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO").SetValue(escolha);
    DBE_CategoriaExit(DBE_Categoria);
    // Choosing a category leads straight on to adding an item. That step saves the header first,
    // and the tax lookup for the item reads the category from the saved note, so the category must
    // be in the field by now.
    b_adiciona_itemClick(b_adiciona_item);
}

void TF_Faturamento_Nota_Saida::DBE_CategoriaExit(Component*)
{
    U_Faturamento_Nota_Saida::NomeiaCodigo(Nota(), "DESCRICAO_CATEGORIA", "TALVO_VEN.CATEGORIA_PEDIDO", "DESCRICAO",
                                           "SEQUENCIAL_CATEGORIA_PEDIDO");
}

void TF_Faturamento_Nota_Saida::b_transportadoraClick(Component*)
{
    const Variant escolha =
        PesquisaCodigo("TALVO_VEN.TRANSPORTADORA", "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA", {}, "Razão Social");
    if (escolha.IsNull())
        return;
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    Nota().FieldByName("SEQUENCIAL_TRANSPORTADORA").SetValue(escolha);
    DBE_TransportadoraExit(DBE_Transportadora);
}

void TF_Faturamento_Nota_Saida::DBE_TransportadoraExit(Component*)
{
    U_Faturamento_Nota_Saida::NomeiaCodigo(Nota(), "RAZAO_SOCIAL_TRANSPORTADORA", "TALVO_VEN.TRANSPORTADORA",
                                           "RAZAO_SOCIAL", "SEQUENCIAL_TRANSPORTADORA");
}

void TF_Faturamento_Nota_Saida::b_especie_cobrancaClick(Component*)
{
    const Variant escolha = PesquisaCodigo("TALVO_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA");
    if (escolha.IsNull())
        return;
    Edit_Especie_Cobranca->SetText(platform::text::VarToStr(escolha));
    ParametrosTituloExit();
}

void TF_Faturamento_Nota_Saida::b_agenteClick(Component*)
{
    const Variant escolha =
        PesquisaCodigo("TALVO_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", {}, "Razão Social");
    if (escolha.IsNull())
        return;
    Edit_Agente->SetText(platform::text::VarToStr(escolha));
    ParametrosTituloExit();
}

void TF_Faturamento_Nota_Saida::b_condicaoClick(Component*)
{
    // Offers the conditions allowed for the client's situation. The filter follows the client on
    // the note at the moment of the click. The result is the condition's code, which
    // b_gerar_titulosClick later turns into the key.
    const Variant escolha = PesquisaCodigo(
        "TALVO_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "CODIGO_CONDICAO_PAGAMENTO",
        " AND SEQUENCIAL_CONDICAO_PAGAMENTO IN (SELECT CS.SEQUENCIAL_CONDICAO_PAGAMENTO FROM TALVO_FIN.CONDICAO_SITUACAO CS"
        " JOIN TALVO_FIN.CLIENTE C ON C.SEQUENCIAL_SITUACAO_CLIENTE = CS.SEQUENCIAL_SITUACAO_CLIENTE"
        " WHERE C.CODIGO_CLIENTE = " + FloatToStr(Nota().FieldByName("CODIGO_CLIENTE").AsFloat()) + ")");
    if (escolha.IsNull())
        return;
    Edit_Condicao->SetText(platform::text::VarToStr(escolha));
    ParametrosTituloExit();
}

// The labels of the three title parameters.
void TF_Faturamento_Nota_Saida::ParametrosTituloExit()
{
    // A parameter that is empty or 0 is skipped and its label keeps the previous text, so this can
    // be called at a time when just some of the three are filled.
    const double especie = Numero(Edit_Especie_Cobranca->Text());
    const double agente = Numero(Edit_Agente->Text());
    // The condition's code stays text, unlike the other two: "030" reaches the lookup with its
    // leading zero, where a number would arrive as 30.
    const std::string condicao = platform::text::Trim(Edit_Condicao->Text());
    if (especie != 0)
        Label_Especie_Cobranca->Caption = platform::text::VarToStr(
            U_TALVO::RetornaCampo("TALVO_FIN.ESPECIE_COBRANCA", "DESCRICAO", "ID_ESPECIE_COBRANCA", "", Variant(especie)));
    if (agente != 0)
        Label_Agente->Caption = platform::text::VarToStr(
            U_TALVO::RetornaCampo("TALVO_FIN.REPRESENTANTE", "RAZAO_SOCIAL", "CODIGO_REPRESENTANTE", "", Variant(agente)));
    if (!condicao.empty() && condicao != "0")
        Label_Condicao->Caption = platform::text::VarToStr(U_TALVO::RetornaCampo(
            "TALVO_VEN.CONDICAO_PAGAMENTO", "DESCRICAO", "CODIGO_CONDICAO_PAGAMENTO", "", Variant(condicao)));
}

// The note is read again after its weights: the totals just put in the header are saved first
// (else the reread would drop them) and the header goes back to edit.
// The note is saved before it is read again, and put back into edit afterwards: reading it again
// unsaved would drop the totals just computed, and the window keeps its note in edit while shown.
void TF_Faturamento_Nota_Saida::RecalculaPesoB()
{
    // The weights are recalculated by the database for this method alone. With another one the
    // note is neither saved nor read again here, so callers can call it without a test of their
    // own.
    if (CalculoFaturamento() != "METODO_B")
        return;
    GravaPrimeiro();
    Query bloco(nullptr, "Q_CalculaPesoB", "Data_Base");
    // The block commits its own work, so the new weights are stored before the note is read again
    // below. Cancelling the header afterwards does not undo them.
    bloco.SQL().AddStrings({"BEGIN", "  TALVO_VEN.PKG_NOTA_SAIDA.CALCULA_PESO_B(:SEQUENCIAL);", "  COMMIT;", "END;"});
    bloco.ParamByName("SEQUENCIAL").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
    bloco.ExecSQL();
    // The procedure changes rows behind the dataset's back, so the note has to be fetched again.
    // The position is kept by key, since the other fields may have new values.
    U_TALVO::ReabreMantendoPosicao(Nota(), "SEQUENCIAL_NOTA_SAIDA");
    Nota().Edit();
}

// Adds an item in the item window and then brings the header up to date. The header is saved
// before the window opens because the tax lookup in Q_Item_SaidaBeforePost joins the saved note.
void TF_Faturamento_Nota_Saida::b_adiciona_itemClick(Component*)
{
    Audita("(Inclusão - Itens NF) - Nota Saída: " + Nota().FieldByName("NOTA_SAIDA").AsString() +
               " - Valor Total: " + Nota().FieldByName("VALOR_TOTAL").AsString(),
           "insert");
    GravaPrimeiro();
    F_Faturamento_Nota_Saida_Item->NovoRegistro(Q_Item_Saida);
    // Totals come before the weights: RecalculaPesoB saves the header and reads it again, so it
    // has to find the new totals already in the fields.
    Atualiza_Totais();
    RecalculaPesoB();
}

// Gives a new item its key and the note's key and sets starting values. The key comes from a
// database sequence at once, before the item is posted.
void TF_Faturamento_Nota_Saida::Q_Item_SaidaAfterInsert(Dataset& Q)
{
    Q.FieldByName("ID_ITEM_SAIDA_PRODUTO").SetAsFloat(U_TALVO::ProximaSequencia("talvo_ven.sq_item_saida_produto"));
    Q.FieldByName("SEQUENCIAL_NOTA_SAIDA").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
    for (const char* campo : {"VALOR_UNITARIO", "QUANTIDADE", "DESCONTO"})
        Q.FieldByName(campo).SetAsFloat(0);
    Q.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("P");
    Q.FieldByName("DESCRICAO_TIPO_UNIDADE").SetAsString("Peso");
    // Items start as priced by weight, but METODO_B starts them by unit with weight 0. The
    // description set above is put right in Q_Item_SaidaBeforePost, which derives it again from
    // the type.
    if (CalculoFaturamento() == "METODO_B") {
        Q.FieldByName("PESO").SetAsFloat(0);
        Q.FieldByName("TIPO_UNIDADE_MEDIDA").SetAsString("U");
    }
}

// Completes an item just before it is stored: the product's key from its code, the type
// description, the pauta price and the tax data. Aborting here keeps the item from being posted.
void TF_Faturamento_Nota_Saida::Q_Item_SaidaBeforePost(Dataset& Q)
{
    const Variant produto = Q.FieldByName("CODIGO_PRODUTO").AsVariant();
    Q.FieldByName("SEQUENCIAL_PRODUTO")
        .SetValue(U_TALVO::RetornaCampo("TALVO_VEN.PRODUTO", "SEQUENCIAL_PRODUTO", "CODIGO_PRODUTO", "", produto));
    Q.FieldByName("DESCRICAO_TIPO_UNIDADE").SetAsString(Q.FieldByName("TIPO_UNIDADE_MEDIDA").AsString() == "U" ? "Unidade" : "Peso");
    // A price already present is kept. When the table has no price above zero, 0 is stored instead
    // of null, so later posts of the item do not search again.
    if (Q.FieldByName("VALOR_UNITARIO_PAUTA").IsNull()) {
        const Variant pauta = U_TALVO::PrimeiroValor(
            {"SELECT IP.PRECO FROM TALVO_VEN.ITEM_PRECO IP",
             " WHERE IP.CODIGO_TABELA = :TABELA AND IP.CODIGO_PRODUTO = :PRODUTO AND IP.PRECO > 0"},
            {{"TABELA", U_TALVO::LeConfiguracao("tabela_pauta")}, {"PRODUTO", produto}});
        Q.FieldByName("VALOR_UNITARIO_PAUTA").SetAsFloat(pauta.IsNull() ? 0 : pauta.AsFloat());
    }
    // The tax data are looked up as a set: if one of the three is missing, the lookup runs and
    // replaces all three, including those already filled. With the three present the item keeps
    // what it has.
    if (!Q.FieldByName("CODIGO_NATUREZA_OPERACAO").IsNull() && !Q.FieldByName("ALIQUOTA_ICMS").IsNull() &&
        !Q.FieldByName("ALIQUOTA_REDUCAO").IsNull())
        return;
    // The rule is found from the product's ICMS group, the note's category and the region of the
    // client's state. Note and client come from the tables, so the header must be saved with its
    // category and client before an item is posted.
    auto grupo = U_TALVO::RetornaRegistro(
        "TALVO_VEN.ITEM_GRUPO_ICMS G JOIN TALVO_VEN.PRODUTO P ON P.SEQUENCIAL_GRUPO_ICMS = G.SEQUENCIAL_GRUPO_ICMS"
        " JOIN TALVO_MAT.NOTA_SAIDA N ON N.SEQUENCIAL_CATEGORIA_PEDIDO = G.SEQUENCIAL_CATEGORIA_PEDIDO"
        " JOIN TALVO_FIN.CLIENTE C ON C.CODIGO_CLIENTE = N.CODIGO_CLIENTE"
        " JOIN TALVO_MAT.ESTADO E ON E.UF = C.UF AND E.CODIGO_REGIAO_UF = G.DESTINO",
        "G.CODIGO_NATUREZA_OPERACAO, NVL(G.ALIQUOTA, 0) ALIQUOTA, NVL(G.REDUCAO, 0) REDUCAO", "P.CODIGO_PRODUTO",
        "N.SEQUENCIAL_NOTA_SAIDA = " + FloatToStr(Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsFloat()), produto);
    // Without a rule the item would have no operation code and no rates, so the post is given up
    // after the message.
    if (!grupo) {
        MessageDlg(kGrupoIcms, MsgDlgType::Information, mbOK);
        platform::db::Abort();
    }
    Copia(Q.FieldByName("CODIGO_NATUREZA_OPERACAO"), *grupo, "CODIGO_NATUREZA_OPERACAO");
    Copia(Q.FieldByName("ALIQUOTA_ICMS"), *grupo, "ALIQUOTA");
    Copia(Q.FieldByName("ALIQUOTA_REDUCAO"), *grupo, "REDUCAO");
}

// Records the stored quantities in the audit log and then has the weights recalculated, so an item
// changed in the item window updates the note in the same way as one added here.
void TF_Faturamento_Nota_Saida::Q_Item_SaidaAfterPost(Dataset& Q)
{
    Audita("(Alteração - Itens NF [Gravação]) - ID Item Saida Produto: " + Q.FieldByName("ID_ITEM_SAIDA_PRODUTO").AsString() +
               " - Quantidade: " + Q.FieldByName("QUANTIDADE").AsString() + " - Peso: " + Q.FieldByName("PESO").AsString() +
               " - Total: " + Q.FieldByName("VALOR_TOTAL").AsString(),
           "update");
    RecalculaPesoB();
}

// Computes the totals and writes them into the header, which is left in edit and unsaved. Callers,
// or a later GravaPrimeiro, do the saving.
void TF_Faturamento_Nota_Saida::Atualiza_Totais()
{
    // The text is swapped the first time totals are needed in this variant. Comparing the texts
    // avoids setting it again on later calls.
    if (metodoC && Q_Totais.SQL().Text() != Q_Totais_MetodoC.SQL().Text())
        Q_Totais.SQL().SetText(Q_Totais_MetodoC.SQL().Text());
    Query& n = Nota();
    Q_Totais.Close();
    Q_Totais.ParamByName("sequencial_nota_saida").SetValue(n.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
    // These two parameters exist just in the other text, so they are bound inside this test.
    // METODO_D adds IPI and no freight, the other methods freight and no IPI: products 1000,
    // discounts 50, freight 30 and IPI 20 give 970 with METODO_D and 980 otherwise. A missing IPI
    // row counts as 0.
    if (!metodoC) {
        const bool metodoD = CalculoFaturamento() == "METODO_D";
        const Variant ipi = U_TALVO::PrimeiroValor({"SELECT Imposto_Debitado FROM TALVO_FIS.TRIBUTACAO_SAIDA",
                                                    " WHERE SEQUENCIAL_NOTA_SAIDA = :NOTA AND Codigo_Tipo_Imposto = 2"},
                                                   {{"NOTA", n.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant()}});
        Q_Totais.ParamByName("valor_frete").SetAsFloat(metodoD ? 0 : n.FieldByName("FRETE").AsFloat());
        Q_Totais.ParamByName("Valor_IPI").SetAsFloat(metodoD && !ipi.IsNull() ? ipi.AsFloat() : 0);
    }
    Q_Totais.Open();
    for (const char* total : {"TOTAL_PRODUTOS", "TOTAL_DESCONTOS", "TOTAL_NOTA"})
        Q_Totais.FieldByName(total).DisplayFormat = ",0.00";
    // The volume count is the plain sum of the item quantities: 10 and 2.5 give 12.5. The loop
    // starts from the first row and leaves the item query at its end, so the row selected before
    // is not kept.
    double quantidade = 0;
    Q_Item_Saida.First();
    while (!Q_Item_Saida.Eof()) {
        quantidade += Q_Item_Saida.FieldByName("QUANTIDADE").AsFloat();
        Q_Item_Saida.Next();
    }
    for (Query* q : {&Q_Desconto_Nota, &Q_Total_Desconto}) {
        q->Close();
        q->ParamByName("sequencial_nota_saida").SetValue(n.FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
        q->Open();
    }
    // The header may be in browse when the item window or a save has just finished, and the three
    // fields below cannot be written there.
    if (n.State() == DatasetState::Browse)
        n.Edit();
    n.FieldByName("VALOR_TOTAL").SetAsFloat(Q_Totais.FieldByName("TOTAL_NOTA").AsFloat());
    n.FieldByName("TOTAL_PRODUTOS").SetAsFloat(Q_Totais.FieldByName("TOTAL_PRODUTOS").AsFloat());
    n.FieldByName("QUANTIDADE_VOLUMES").SetAsFloat(quantidade);
}

// Has the database compute the note's taxes, shows them and copies the resulting operation code
// into the header. The header is saved first because the procedure is given just the note's key
// and so works from stored data.
void TF_Faturamento_Nota_Saida::b_gerarClick(Component*)
{
    DBGrid_Tributacao->SetFocus();
    GravaPrimeiro();
    Query bloco(nullptr, "Q_Tributacao", "Data_Base");
    bloco.SQL().AddStrings({"BEGIN", "  TALVO_VEN.PKG_NOTA_SAIDA.TRIBUTACAO(:sequencial_nota_saida);", "END;"});
    const Variant chave = Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant();
    bloco.ParamByName("sequencial_nota_saida").SetValue(chave);
    bloco.ExecSQL();
    // Reopening is enough to see the new rows: the parameter still holds the note's key from
    // AbreDetalhes.
    Q_Tributacao_Saida.Close();
    Q_Tributacao_Saida.Open();
    if (Nota().State() == DatasetState::Browse)
        Nota().Edit();
    // The code and description of the operation are asked for after the procedure has run. They go
    // into the header, which is put in edit if needed and is not saved here.
    Nota().FieldByName("CODIGO_NATUREZA_OPERACAO")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT TALVO_VEN.CODIGO_NATUREZA(:NOTA) FROM DUAL"}, {{"NOTA", chave}}));
    Nota().FieldByName("DESCRICAO_NATUREZA_OPERACAO")
        .SetValue(U_TALVO::PrimeiroValor({"SELECT TALVO_VEN.DESCRICAO_NATUREZA(:NOTA) FROM DUAL"}, {{"NOTA", chave}}));
}

// Checks the two parameters that both generating and adding titles need. The first one missing is
// reported and focused, and false tells the caller to abort, so the user sees one message at a
// time.
bool TF_Faturamento_Nota_Saida::ConfereAgenteEspecie()
{
    if (Numero(Edit_Agente->Text()) == 0) {
        MessageDlg(kAgente, MsgDlgType::Warning, mbOK);
        U_TALVO::FocaControle(*Edit_Agente);
        return false;
    }
    if (Numero(Edit_Especie_Cobranca->Text()) == 0) {
        MessageDlg(kEspecie, MsgDlgType::Warning, mbOK);
        U_TALVO::FocaControle(*Edit_Especie_Cobranca);
        return false;
    }
    return true;
}

// Checks the parameters, has the database create the titles and lists them. Each failed check
// shows its message, focuses the edit concerned and aborts before anything is written.
void TF_Faturamento_Nota_Saida::b_gerar_titulosClick(Component*)
{
    if (!ConfereAgenteEspecie())
        platform::db::Abort();
    const std::string codigo = platform::text::Trim(Edit_Condicao->Text());
    if (codigo.empty() || codigo == "0") {
        MessageDlg(kCondicao, MsgDlgType::Warning, mbOK);
        U_TALVO::FocaControle(*Edit_Condicao);
        platform::db::Abort();
    }
    // The user types the code, while the procedure takes the condition's key. A null result means
    // that the code is not registered, which is reported separately from an empty one.
    const Variant condicao = U_TALVO::RetornaCampo("TALVO_VEN.CONDICAO_PAGAMENTO", "SEQUENCIAL_CONDICAO_PAGAMENTO",
                                                   "CODIGO_CONDICAO_PAGAMENTO", "", Variant(codigo));
    if (condicao.IsNull()) {
        MessageDlg(kCondicaoNaoCadastrada, MsgDlgType::Warning, mbOK);
        U_TALVO::FocaControle(*Edit_Condicao);
        platform::db::Abort();
    }
    Query bloco(nullptr, "Q_GeraTitulo", "Data_Base");
    bloco.SQL().AddStrings(
        {"BEGIN", "  TALVO_VEN.PKG_NOTA_SAIDA.GERA_TITULO(:sequencial_nota_saida, :agente, :especie, :condicao);",
         "  COMMIT;", "END;"});
    bloco.ParamByName("sequencial_nota_saida").SetValue(Nota().FieldByName("SEQUENCIAL_NOTA_SAIDA").AsVariant());
    bloco.ParamByName("agente").SetAsFloat(Numero(Edit_Agente->Text()));
    bloco.ParamByName("especie").SetAsFloat(Numero(Edit_Especie_Cobranca->Text()));
    bloco.ParamByName("condicao").SetValue(condicao);
    bloco.ExecSQL();
    // Listing the new titles also locks the parameters and the generate button, through
    // Q_TitulosAfterOpen.
    AbreTitulos();
}

void TF_Faturamento_Nota_Saida::b_adicionar_titulosClick(Component*)
{
    // A note still being inserted has no row yet, so it is stored before a title is made for it. A
    // note in edit already has its row, and its pending changes are left unsaved.
    if (Nota().State() == DatasetState::Insert) {
        C_DetailGrid2::GravaRegistro(Nota(), OnCommit);
        Nota().Edit();
    }
    if (!ConfereAgenteEspecie())
        platform::db::Abort();
    MostraTitulo(true);
}

void TF_Faturamento_Nota_Saida::b_modificar_titulosClick(Component*)
{
    if (Q_Titulos.IsEmpty())
        return;
    MostraTitulo(false);
}

// The receivable forms over a new title of the note, or over the current one.
void TF_Faturamento_Nota_Saida::MostraTitulo(bool Novo)
{
    // The list window is created but not shown: it supplies the title dataset that the detail
    // window edits. Owned destroys it on leaving the method, also when an exception or Abort
    // passes through.
    Owned<TF_Titulo_Receber_Novo> lista(Create<TF_Titulo_Receber_Novo>(this));
    lista->avulsa = false;
    lista->Q_Empresa.Open();
    Query& titulo = lista->Q_Titulo_Receber;
    Query& n = Nota();
    const double especie = Numero(Edit_Especie_Cobranca->Text());
    titulo.ParamByName("empresa").SetValue(Novo ? n.FieldByName("CODIGO_EMPRESA").AsVariant()
                                                : Q_Titulos.FieldByName("CODIGO_EMPRESA").AsVariant());
    // A new title opens the dataset on key -1 instead of on an existing title and then inserts.
    // The three situation flags below are all switched on, so an existing title is looked for
    // whether it is open, settled or overdue.
    titulo.ParamByName("chave").SetValue(Novo ? Variant(-1.0) : Q_Titulos.FieldByName("SEQUENCIAL_TITULO_RECEBER").AsVariant());
    for (const char* situacao : {"aberto", "liquidado", "vencido"})
        titulo.ParamByName(situacao).SetAsString("S");
    titulo.Open();
    if (Novo) {
        titulo.Insert();
        // The collection type brings the title type and the empenho with it. If the type is not
        // registered these fields are left unfilled, and the title can still be completed by hand.
        auto tipo = U_TALVO::RetornaRegistro(
            "TALVO_FIN.ESPECIE_COBRANCA EC LEFT JOIN TALVO_FIN.ESPECIE_TITULO ET"
            " ON ET.SEQUENCIAL_ESPECIE_TITULO = EC.SEQUENCIAL_ESPECIE_TITULO",
            "EC.SEQUENCIAL_ESPECIE_TITULO, ET.CODIGO_ESPECIE, EC.CODIGO_EMPENHO", "EC.ID_ESPECIE_COBRANCA", "", Variant(especie));
        titulo.FieldByName("codigo_cliente").SetValue(n.FieldByName("CODIGO_CLIENTE").AsVariant());
        titulo.FieldByName("origem").SetAsString("F");
        if (tipo) {
            Copia(titulo.FieldByName("sequencial_especie_titulo"), *tipo, "SEQUENCIAL_ESPECIE_TITULO");
            Copia(titulo.FieldByName("codigo_especie"), *tipo, "CODIGO_ESPECIE");
            Copia(titulo.FieldByName("codigo_empenho"), *tipo, "CODIGO_EMPENHO");
        }
        titulo.FieldByName("codigo_empresa").SetValue(n.FieldByName("CODIGO_EMPRESA").AsVariant());
        titulo.FieldByName("codigo_representante").SetAsFloat(Numero(Edit_Agente->Text()));
        titulo.FieldByName("id_especie_cobranca").SetAsFloat(especie);
        titulo.FieldByName("data_emissao").SetValue(n.FieldByName("DATA_EMISSAO").AsVariant());
        // The meat branches get the whole note total and a number proposed: the second title of
        // note 1234 starts as "1234-2". In the other variant both fields are left to the user.
        if (metodoC) {
            titulo.FieldByName("VALOR").SetValue(n.FieldByName("VALOR_TOTAL").AsVariant());
            titulo.FieldByName("NUMERO_TITULO")
                .SetAsString(NumeroNovoTitulo(n.FieldByName("NOTA_SAIDA").AsString(), Q_Titulos.RecordCount()));
        }
    } else {
        titulo.Edit();
    }
    TF_Titulo_Receber_Novo_Detalhe& detalhe = *F_Titulo_Receber_Novo_Detalhe;
    // The window is opened for this one title, so its commands for a new record are taken away.
    // The menu item is disabled as well as hidden, since hidden items in this window's own menu
    // still serve as shortcuts. The origin is locked too.
    detalhe.B_Novo->Visible = false;
    detalhe.Novo1->Visible = false;
    detalhe.Novo1->Enabled = false;
    detalhe.RG_Origem->Enabled = false;
    // Must be set before ShowModal, so that the detail window works on the dataset prepared here.
    detalhe.MainTable = &titulo;
    detalhe.ShowModal();
    // A title still in edit after the window closes was not saved, so its changes are dropped
    // before the dataset goes away.
    if (C_DetailGrid2::EmEdicao(&titulo))
        titulo.Cancel();
    // This destroys the list window together with its dataset, so titulo must not be used below.
    // The note is made the main table again, and the titles are read anew to show what was saved.
    lista.reset();
    MainTable = &n;
    AbreTitulos();
}

void TF_Faturamento_Nota_Saida::FormClose(Component* Sender, CloseAction& Action)
{
    // The base class decides first whether the window may close. If it sets the action to None the
    // window stays open, and the notes window must not be told that editing has ended.
    TF_DetailGrid2::FormClose(Sender, Action);
    if (Action == CloseAction::None)
        return;
    notas.novo_registro = 0;
    notas.Q_Total.Close();
    // The romaneio's total on the notes window is summed again with this note's changes. The query
    // is closed before it gets the parameter, and the label is set by hand because it is not bound
    // to data.
    notas.Q_Total.ParamByName("romaneio").SetValue(Nota().FieldByName("SEQUENCIAL_ROMANEIO").AsVariant());
    notas.Q_Total.Open();
    notas.lbl_Valor->Caption =
        platform::text::FormatFloat("###,###,##0.00", notas.Q_Total.FieldByName("VALOR_TOTAL").AsFloat());
}
