// The import form's link grids: the purchase orders with their search and memo, the occurrence reports,
// the livestock orders, the cost distribution's edits and the referenced documents' colours.
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "core/C_PesquisaGlobal5.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_Controles.h"

#include <stdexcept>
#include <tuple>

using namespace platform::ui;
using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::db::DataSource;
using platform::db::Dataset;
using platform::db::Field;
using platform::db::MemTable;
using platform::db::Query;
using platform::text::Variant;
using U_Nota_Entrada_Controles::Cria;

namespace {

using Colunas = std::initializer_list<std::tuple<const char*, const char*, int>>;

// A read-only grid over a link table at the group's left, with its add and delete buttons beside it.
CxGridDBTableView* GradeVinculo(Component* Dono, GroupBox* Grupo, const std::string& Nome, DataSource* Fonte,
                                int Largura, Colunas Campos)
{
    // The grid starts 8 pixels in and its width is the caller's, so the buttons beside it must
    // start past 8 + Largura. For the orders that is 8 + 520 = 528, and their buttons sit at 536;
    // for the occurrence reports it is 8 + 340 = 348, with buttons at 352.
    auto* grade = Cria<CxGrid>(Dono, Nome, Grupo, 8, 16, Largura);
    grade->Height = 144;
    auto* view = grade->CreateView<CxGridDBTableView>(Nome + "DBTableView1");
    view->SetDataSource(Fonte);
    // The link rows are changed through the add and delete handlers, so typing in the cells is
    // turned off here. CriaGradeDistribuicao builds its own grid because it needs editable
    // columns.
    view->Editing = false;
    // The column's component name is the grid's name joined to the field's, as in grd_OC +
    // CODIGO_EMPENHO = grd_OCCODIGO_EMPENHO, which keeps the names of the different link grids
    // apart.
    for (const auto& [campo, titulo, largura] : Campos)
        view->CreateColumn(Nome + campo, campo, titulo, largura);
    return view;
}

SpeedButton* Botao(Component* Dono, GroupBox* Grupo, const std::string& Nome, int Esquerda, int Topo,
                   const std::string& Texto, std::function<void(Component*)> Clique)
{
    auto* botao = Cria<SpeedButton>(Dono, Nome, Grupo, Esquerda, Topo, 80, Texto);
    botao->OnClick = std::move(Clique);
    return botao;
}

// A row of the link table with these columns of the query's current row, posted.
void AcrescentaDe(MemTable& Tabela, Query& Q, std::initializer_list<const char*> Campos)
{
    // The same field names are used on both sides, so the query has to return columns or aliases
    // spelled like the memory table's fields. Just the query's current row is copied: a query that
    // yields several rows still adds one link row.
    Tabela.Append();
    for (const char* campo : Campos)
        Tabela.FieldByName(campo).SetValue(Q.FieldByName(campo).AsVariant());
    // For the purchase orders this post is what fires AfterPost and so rewrites the memo, when the
    // profile has those events attached.
    Tabela.Post();
}

bool ConfirmaExclusao()
{
    return MessageDlg(kConfirmaExclusao, MsgDlgType::Confirmation, mbYesNo) ==
           mrYes;
}

// The cast drops the fraction, because std::to_string on a double would write 123 as "123.000000".
// The result goes straight into the occurrence search's SQL text, where a plain 123 is wanted.
std::string Inteiro(double Valor) { return std::to_string(static_cast<long long>(Valor)); }

// The description a lookup finds; false without a row.
bool Descricao(const std::string& SQL, const std::vector<std::pair<const char*, Variant>>& Parametros,
               std::string& Texto)
{
    // The query lives for this one call, and the parameters are set after the text because their
    // names come from it. Each name in Parametros must therefore appear in the SQL.
    Query q(nullptr, "", "Data_Base");
    q.SQL().SetText(SQL);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.Open();
    // Texto is left untouched when nothing is found, so the caller has to test the result before
    // using it.
    if (q.IsEmpty())
        return false;
    // The description is taken by position, so it must be the first column selected.
    Texto = q.Fields()[0].AsString();
    return true;
}

}

// Builds the controls of the link groups and wires their events. The group boxes, the memory
// tables' fields and grdDocReferenciados with its active view must exist before the call, since
// they are used here directly.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaGradesVinculos()
{
    grd_OC = GradeVinculo(this, gbOrdemCompra, "grd_OC", &DS_RxMemoryOrdemCompra, 520,
                          {{"ANO_ORDEM_COMPRA", "Ano", 50}, {"NUMERO_ORDEM_COMPRA", "Número", 90},
                           {"CODIGO_EMPENHO", "Conta Contábil", 100}, {"PRAZO_PAGAMENTO", "Prazo Pagamento", 250}});
    b_add_ordem = Botao(this, gbOrdemCompra, "b_add_ordem", 536, 16, "Adiciona",
                        [this](Component* s) { b_add_ordemClick(s); });
    b_exclui_ordem = Botao(this, gbOrdemCompra, "b_exclui_ordem", 536, 44, "Exclui",
                           [this](Component* s) { b_exclui_ordemClick(s); });
    // With this profile flag off, the memo mirrors the order table: each post or delete rebuilds
    // it through atualizaMemoOrdemCompra. With the flag on, the events stay unattached and changes
    // in the table do not overwrite the memo.
    if (!Perfil.OrdensNoMemo) {
        RxMemoryOrdemCompra.AfterPost = [this](Dataset& d) { RxMemoryOrdemCompraAfterPost(d); };
        RxMemoryOrdemCompra.AfterDelete = [this](Dataset& d) { RxMemoryOrdemCompraAfterDelete(d); };
    }

    grd_BoletimOcorrencia =
        GradeVinculo(this, gbBoletimOcorrencia, "grd_BoletimOcorrencia", &DS_RxMemoryBO, 340,
                     {{"ID_BOLETIM_OCORRENCIA_DEV", "B.O.", 50}, {"DATA", "Data", 70}, {"SEQUENCIAL_PEDIDO", "Pedido", 60},
                      {"DESC_RECEPCAO_FISICA", "DESC_RECEPCAO_FISICA", 30}, {"NF", "N.F.", 60},
                      {"TIPO_DEVOLUCAO", "Tipo Devolução", 80}});
    // The column is created and then hidden, so the field remains part of the view without taking
    // up space in the grid.
    grd_BoletimOcorrencia->GetColumnByFieldName("DESC_RECEPCAO_FISICA")->Visible = false;
    btnAdicionaBO = Botao(this, gbBoletimOcorrencia, "btnAdicionaBO", 352, 16, "Adiciona",
                          [this](Component* s) { btnAdicionaBOClick(s); });
    btnExcluiBO = Botao(this, gbBoletimOcorrencia, "btnExcluiBO", 352, 44, "Exclui",
                        [this](Component* s) { btnExcluiBOClick(s); });

    grd_OrdCompAnimais =
        GradeVinculo(this, gbOrdemCompraAnimais, "grd_OrdCompAnimais", &DS_RxMemoryOcAnimais, 520,
                     {{"ID_ORDEM_COMPRA_GADO", "Número", 70}, {"PECUARISTA", "Pecuarista", 200},
                      {"PROPRIEDADE", "Propriedade", 150}, {"VALOR_TOTAL", "Valor Total", 90}});
    // The format belongs to the field and not to the column, so the amount shows with thousands
    // separators and two decimals: 1234.5 is displayed with two decimal digits and a group break
    // after the 1.
    RxMemoryOcAnimais.FieldByName("VALOR_TOTAL").DisplayFormat = ",0.00";
    btnAdicionaOcAnimais = Botao(this, gbOrdemCompraAnimais, "btnAdicionaOcAnimais", 536, 16, "Adiciona",
                                 [this](Component* s) { btnAdicionaOcAnimaisClick(s); });
    btnExcluiOcAnimais = Botao(this, gbOrdemCompraAnimais, "btnExcluiOcAnimais", 536, 44, "Exclui",
                               [this](Component* s) { btnExcluiOcAnimaisClick(s); });

    CriaGradeDistribuicao();
    // cxGridDBTableView1CustomDrawCell reads a row's values through the index of the field's
    // column. These two fields therefore need columns in the view even though the user does not
    // see them; dropping them would break the colouring.
    auto* documentos = grdDocReferenciados->ActiveView();
    for (const char* oculto : {"NotaNaoEncontrada", "situacao"})
        documentos->CreateColumn(std::string("grdDoc") + oculto, oculto, oculto)->Visible = false;
    documentos->OnCustomDrawCell =
        [this](CxGridDBTableView&, CellStyle& Estilo, const CellViewInfo& Info, bool&) {
            cxGridDBTableView1CustomDrawCell(Estilo, Info);
        };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryOrdemCompraAfterPost(Dataset&) { atualizaMemoOrdemCompra(); }

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryOrdemCompraAfterDelete(Dataset&) { atualizaMemoOrdemCompra(); }

// The field name says where the chosen code is written, and 8 makes DistribuicaoBotaoClick check
// it as an account. The two arguments must be changed together.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid5DBCodigoContaContabilPropertiesButtonClick()
{
    DistribuicaoBotaoClick("CodigoContaContabil", 8);
}

// The field is CodigoObjetoCusto although the column is named with CodObjetoCusto. Any search
// number other than 8 is checked as a cost object, and 9 is the one used here.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGrid5DBCodObjetoCustoPropertiesButtonClick()
{
    DistribuicaoBotaoClick("CodigoObjetoCusto", 9);
}

// Builds the editable cost distribution grid and attaches its table's events. The accounts and
// cost objects can be typed or searched with the cell's button, and both ways go through the same
// two Change methods.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaGradeDistribuicao()
{
    // The grid ends at 16 + 124 = 140 and the buttons start at 146, so the box needs this height
    // to hold them. The two buttons span 4 to 148 and 152 to 296, which matches the grid's right
    // edge of 4 + 292.
    GBDistribuicao->Height = 176;
    cxGrid5 = Cria<CxGrid>(this, "cxGrid5", GBDistribuicao, 4, 16, 292);
    cxGrid5->Height = 124;
    auto* view = cxGrid5->CreateView<CxGridDBTableView>("cxGrid5DBTableView1");
    view->SetDataSource(&DS_RxMDistribuicaoCusto);
    view->ImmediatePost = true;
    const std::tuple<const char*, const char*, int, bool> colunas[] = {
        {"CodigoContaContabil", "Código", 44, true}, {"ContaContabil", "Conta Contábil", 70, false},
        {"CodObjetoCusto", "Código", 36, true},      {"ObjetoCusto", "Objeto Custo", 50, false},
        {"Valor", "Valor", 56, true}};
    // The code and value columns accept typing. The two description columns do not, because the
    // Change methods fill them from the database.
    for (const auto& [nome, titulo, largura, editavel] : colunas) {
        // One column's name differs from its field: the component is cxGrid5DBCodObjetoCusto but
        // it is bound to CodigoObjetoCusto. Later lookups by field name must use the second form.
        const std::string campo = std::string(nome) == "CodObjetoCusto" ? "CodigoObjetoCusto" : nome;
        view->CreateColumn(std::string("cxGrid5DB") + nome, campo, titulo, largura)->Editing = editavel;
    }
    // Kept so that BIncluirDistribuicaoClick can move the focus to the account column of a new
    // row.
    cxGrid5DBTableView1 = view;
    auto& conta = view->GetColumnByFieldName("CodigoContaContabil")->Properties;
    conta.Kind = EditKind::ButtonEdit;
    conta.OnButtonClick = [this](CellEditor&, int) { cxGrid5DBCodigoContaContabilPropertiesButtonClick(); };
    auto& objeto = view->GetColumnByFieldName("CodigoObjetoCusto")->Properties;
    objeto.Kind = EditKind::ButtonEdit;
    objeto.OnButtonClick = [this](CellEditor&, int) { cxGrid5DBCodObjetoCustoPropertiesButtonClick(); };
    auto& c = RxMDistribuicaoCusto;
    // AfterOpen sets the display format at each later opening. The direct call that follows
    // applies it now as well, so the format does not have to wait for the next opening.
    c.AfterOpen = [this](Dataset& D) { RxMDistribuicaoCustoAfterOpen(D); };
    RxMDistribuicaoCustoAfterOpen(c);
    c.SetOnFilterRecord([this](Dataset& D) { return RxMDistribuicaoCustoFilterRecord(D); });
    // Validation passes the typed code to the lookup, which fills in the description or leaves by
    // an exception. The handler does not use the error text and flag parameters; the refusal is
    // carried by the exception.
    view->GetColumnByFieldName("CodigoContaContabil")->Properties.OnValidate =
        [this](CellEditor&, Variant& Valor, std::string&, bool&) { RxMDistribuicaoCustoCodigoContaContabilChange(Valor); };
    view->GetColumnByFieldName("CodigoObjetoCusto")->Properties.OnValidate =
        [this](CellEditor&, Variant& Valor, std::string&, bool&) { RxMDistribuicaoCustoCodigoObjetoCustoChange(Valor); };
    // This check runs for every post of the table, including the one made when a blank row is
    // included, so it has to let such a row through.
    c.BeforePost = [this](Dataset&) { RxMDistribuicaoCustoBeforePost(); };
    BIncluirDistribuicao = Cria<SpeedButton>(this, "BIncluirDistribuicao", GBDistribuicao, 4, 146, 144,
                                             "Inclui Distribuição Financeira");
    BIncluirDistribuicao->OnClick = [this](Component* s) { BIncluirDistribuicaoClick(s); };
    BExcluirDistribuicao = Cria<SpeedButton>(this, "BExcluirDistribuicao", GBDistribuicao, 152, 146, 144,
                                             "Exclui Distribuição Financeira");
    BExcluirDistribuicao->OnClick = [this](Component* s) { BExcluirDistribuicaoClick(s); };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoAfterOpen(Dataset& DataSet)
{
    DataSet.FieldByName("Valor").DisplayFormat = ",0.00";
}

// Limits the distribution grid to the product of the item table's current row. With that table
// closed or empty there is nothing to compare with, so the rows are all accepted.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoFilterRecord(Dataset& DataSet)
{
    auto& d = RxMemoryData;
    if (!d.Active() || d.IsEmpty())
        return true;
    // Comparing as integers makes "007" and "7" the same product. Blank or non-numeric text counts
    // as 0 on both sides, so a distribution row without a product matches an item without one.
    return platform::text::StrToIntDef(DataSet.FieldByName("ProdutoPara").AsString(), 0) ==
           platform::text::StrToIntDef(d.FieldByName("ProdutoPara").AsString(), 0);
}

// The same product test for rows held outside the dataset. It compares with CodigoProdutoAux,
// which must be set before the rows are filtered, instead of with the current item; a blank
// product counts as 0.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoAuxFilterRecord(const LinhaDistribuicao& Linha) const
{
    return platform::text::StrToFloatDef(platform::text::VarToStr(Linha.ProdutoPara), 0) == CodigoProdutoAux;
}

// Rewrites the whole memo from the order table, one "year/number" line per row, such as 2024/15. A
// closed or empty table leaves the memo without lines.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::atualizaMemoOrdemCompra()
{
    std::vector<std::string> linhas;
    auto& o = RxMemoryOrdemCompra;
    if (o.Active()) {
        // The loop walks the table to its end, so the current row is remembered first and restored
        // afterwards. Otherwise each post or delete would leave the grid's selection at the last
        // order. An empty table has no row to mark.
        const auto atual = o.IsEmpty() ? platform::db::Bookmark{} : o.GetBookmark();
        for (o.First(); !o.Eof(); o.Next())
            linhas.push_back(platform::text::FloatToStr(o.FieldByName("ANO_ORDEM_COMPRA").AsFloat()) + "/" +
                             o.FieldByName("NUMERO_ORDEM_COMPRA").AsString());
        if (!o.IsEmpty() && o.BookmarkValid(atual))
            o.GotoBookmark(atual);
    }
    Memo_OrdemCompra->SetLines(linhas);
}

// Lists the supplier's approved, sent and still open orders that have at least one approved item
// not fully received. It expects the parameters data_emissao, codigo_empresa and fornecedor, the
// first and last of which appear more than once in the text.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::SQLPesquisaOrdemCompra()
{
    // The index value converts amounts, and a missing or zero value becomes 1 so that the amount
    // stays as it is. An order of 100 shows 250 with an index of 2.5, and 100 with an index of 0
    // or null.
    const std::string fator = "nvl(decode(talvo_fin.valor_indice(d.codigo_indice, :data_emissao),0,1,"
                              "talvo_fin.valor_indice(d.codigo_indice, :data_emissao)),1)";
    // The pending amount sums what is left of each item: 10 ordered, 4 received at 5.00 gives
    // 30.00 before the index. The (+) joins keep orders without a purchase process. The supplier
    // test accepts the issuer's own number, suppliers having it as head office, and those sharing
    // the issuer's head office. Columns outside the sum must also be in the GROUP BY.
    return "SELECT SUBSTR(O.Ano_Ordem_Compra||'/'||O.Numero_Ordem_Compra,0,12) \"Ordem Compra\", "
           "O.Numero_Ordem \"Documento\", O.Data_Emissao \"Data\", "
           "DECODE(P.Ano_Processo,NULL,NULL,SUBSTR(P.Ano_Processo||'/'||P.Numero_Processo,0,12)) \"Processo Compra\", "
           "O.Previsao_Entrega \"Previsão Entrega\", (TRUNC(SYSDATE) - O.Previsao_Entrega) \"Atraso\", "
           "TO_CHAR(O.Valor_Total * " + fator + ",'999G999G999G999D99') \"Valor\", "
           "TO_CHAR(SUM((I.Quantidade - I.Quantidade_Recebida) * I.Valor_Unitario) * " + fator +
           ",'999G999G999G999D99') \"Vr.Pendente\", D.Descricao \"Índice\", "
           "TO_CHAR(O.Valor_Total,'999G999G999G999D99') \"Valor Índice\" "
           "FROM talvo_fin.indice D, talvo_mat.item_compra I, talvo_mat.ordem_compra O, talvo_mat.processo_compra P, "
           "talvo_mat.material M, talvo_mat.grupo G "
           "WHERE D.codigo_indice = O.codigo_indice AND P.ano_processo(+) = O.ano_processo "
           "AND P.numero_processo(+) = O.numero_processo AND I.ano_ordem_compra = O.ano_ordem_compra "
           "AND I.numero_ordem_compra = O.numero_ordem_compra AND M.codigo_material = I.codigo_material "
           "AND G.codigo_familia = M.codigo_familia AND G.codigo_grupo = M.codigo_grupo "
           "AND I.quantidade_recebida < I.quantidade AND O.Enviada = 1 AND I.Aprovado = 1 AND O.data_baixa IS NULL "
           "AND O.aprovado = 'S' AND O.codigo_empresa = :codigo_empresa "
           "AND O.codigo_fornecedor IN (SELECT F.codigo_fornecedor FROM talvo_mat.fornecedor F "
           "WHERE F.cgc = :fornecedor OR F.cgc_matriz = :fornecedor OR EXISTS (SELECT 1 FROM talvo_mat.fornecedor X "
           "WHERE X.cgc = :fornecedor AND X.cgc_matriz IN (F.cgc, F.cgc_matriz))) "
           "GROUP BY O.Ano_Ordem_Compra, O.Numero_Ordem_Compra, O.Numero_Ordem, O.Data_Emissao, P.Ano_Processo, "
           "P.Numero_Processo, O.Previsao_Entrega, O.Valor_Total, d.codigo_indice, D.Descricao "
           "ORDER BY O.Ano_Ordem_Compra, O.Numero_Ordem_Compra";
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_add_ordemClick(Component*)
{
    // The search form is created on first use and kept for later calls. Its query may still hold
    // an earlier search, which is why it is closed before its text is replaced.
    if (!F_PesquisaGlobal)
        Create<TF_PesquisaGlobal>(nullptr);
    auto& pesquisa = *F_PesquisaGlobal;
    pesquisa.Query.Close();
    pesquisa.Query.SQL().SetText(SQLPesquisaOrdemCompra());
    pesquisa.Query.ParamByName("fornecedor").SetAsString(CNPJEmitente);
    // An empty date goes in as null, so the search can still run before the invoice date is filled
    // in.
    pesquisa.Query.ParamByName("data_emissao").SetValue(edt_Data->Text().empty() ? Variant() : Variant(edt_Data->Date()));
    pesquisa.Query.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    pesquisa.ResultField = 2;
    pesquisa.WordSearch = false;
    pesquisa.Width = 750;
    Variant escolhido;
    pesquisa.Open(escolhido);
    // Null means nothing was chosen; the handler leaves without touching the table or reassigning
    // products.
    if (escolhido.IsNull())
        return;
    Query q(nullptr, "", "Data_Base");
    // The order may have no quotation, so those joins are outer and the supplier test falls back
    // to comparing the order's supplier with itself. With a quotation, it keeps the line of the
    // order's own supplier and drops the other bidders. The payment term is the quotation's
    // description or, failing that, the package's text, cut to 40 characters.
    q.SQL().SetText("select o.ano_ordem_compra, o.numero_ordem_compra, o.codigo_empenho, "
                    "SUBSTR(nvl(CP.DESCRICAO, talvo_mat.pkg_ordem_compra.concatena_forma_pagamento("
                    "O.Numero_Ordem_Compra,O.Ano_Ordem_Compra)),1,40) PRAZO_PAGAMENTO "
                    "from talvo_mat.ordem_compra o, talvo_mat.cotacao_compra c, talvo_mat.cotacao_compra_fornecedor cf, "
                    "talvo_mat.condicao_pagamento_compra cp "
                    "where c.ano_processo(+) = o.ano_processo and c.numero_processo(+) = o.numero_processo "
                    "and c.id_cotacao_compra(+) = o.id_cotacao_compra "
                    "and cf.id_cotacao_compra(+) = c.id_cotacao_compra "
                    "and cp.sequencial_condicao_pagamento(+) = cf.sequencial_condicao_pagamento "
                    "and o.codigo_fornecedor = nvl(cf.codigo_fornecedor, o.codigo_fornecedor) "
                    "and o.ano_ordem_compra||'/'||o.numero_ordem_compra = :ordem_compra");
    q.ParamByName("ordem_compra").SetAsString(platform::text::VarToStr(escolhido));
    q.Open();
    if (!q.IsEmpty())
        AcrescentaDe(RxMemoryOrdemCompra, q,
                     {"ANO_ORDEM_COMPRA", "NUMERO_ORDEM_COMPRA", "CODIGO_EMPENHO", "PRAZO_PAGAMENTO"});
    // Runs after the link row has been posted, so the new order is already in the table. It also
    // runs when the query found no row.
    atribuiProdutos();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::b_exclui_ordemClick(Component*) { ExcluiVinculo(RxMemoryOrdemCompra); }

// Shared by the three link grids. The tests run from left to right, so the user is not asked to
// confirm when the table is closed or has no row. Deleting an order also refreshes the memo when
// the AfterDelete event is attached.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExcluiVinculo(MemTable& Tabela)
{
    if (!Tabela.Active() || Tabela.IsEmpty() || !ConfirmaExclusao())
        return;
    Tabela.Delete();
}

// Links an occurrence report in three steps: find the customer behind the invoice's entity, let
// the user pick one of its reports, then copy that report's header into RxMemoryBO.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaBOClick(Component*)
{
    Query cliente(nullptr, "", "Data_Base");
    cliente.SQL().SetText("SELECT CODIGO_CLIENTE, CGC FROM TALVO_FIN.CLIENTE WHERE ID_ENTIDADE = :ID_ENTIDADE");
    cliente.ParamByName("ID_ENTIDADE").SetAsFloat(IdEntidade);
    cliente.Open();
    if (cliente.IsEmpty()) {
        // Clears the customer code before the abort, so the code of an earlier search does not
        // remain set for an entity that has no customer.
        ClienteBOCodigo = 0;
        MessageDlg(kClienteNaoEncontrado, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    ClienteBOCodigo = cliente.FieldByName("CODIGO_CLIENTE").AsFloat();
    ClienteBOCnpj = cliente.FieldByName("CGC").AsString();
    if (!F_PesquisaGlobal5)
        Create<TF_PesquisaGlobal5>(nullptr);
    // Offers reports not yet tied to an entry invoice, for the customer itself or for customers
    // whose head office is this one's tax number. The test operacao <> 'R' also leaves out rows
    // where operacao is null, since SQL does not treat that comparison as true.
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT /*PRG #1754*/ o.Id_Boletim_Ocorrencia_Dev \"Número\", o.DATA \"Data\", o.sequencial_pedido "
        "\"Pedido\", decode(o.gera_recepcao_fisica, 1, 'Sim', 'Não') \"Efetuar Devolução Física\", c.codigo_cliente "
        "\"Código\", c.razao_social \"Cliente\" FROM talvo_ven.boletim_ocorrencia_dev o, talvo_fin.cliente c WHERE "
        "o.codigo_cliente = c.codigo_cliente AND o.nota_entrada = 0 AND o.operacao <> 'R' AND o.codigo_empresa = " +
            Inteiro(CodigoEmpresa) + " AND (c.codigo_cliente = " + platform::text::QuotedStr(Inteiro(ClienteBOCodigo)) +
            " OR c.cgc_matriz = " + platform::text::QuotedStr(ClienteBOCnpj) + ")",
        1, 1, 1, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    Query b(nullptr, "", "Data_Base");
    // The items are joined without (+), so a report with no items gives no row and ends in the
    // warning below. The outgoing invoice is an outer join, so a report whose order has no invoice
    // is still found, with NF empty.
    b.SQL().SetText("SELECT /*PRG #1754*/ b.id_boletim_ocorrencia_dev, i.sequencial_produto, b.Data, "
                    "b.sequencial_pedido, DECODE(b.gera_recepcao_fisica, 1, 'Sim', 'Não') DESC_RECEPCAO_FISICA, "
                    "ns.nota_saida NF, DECODE(B.OPERACAO, 'I', 'Integral', 'P', 'Parcial') TIPO_DEVOLUCAO FROM "
                    "talvo_ven.boletim_ocorrencia_dev b, talvo_ven.boletim_ocorrencia_dev_item i, talvo_mat.nota_saida "
                    "ns where ns.sequencial_pedido(+) = b.sequencial_pedido and b.id_boletim_ocorrencia_dev = "
                    "i.id_boletim_ocorrencia_dev and b.id_boletim_ocorrencia_dev = :id_boletim_ocorrencia_dev and "
                    "b.operacao <> 'R'");
    // A choice that is not a number becomes -1, which then goes through the same empty-result
    // check as any other number.
    b.ParamByName("id_boletim_ocorrencia_dev").SetAsFloat(platform::text::StrToFloatDef(
        platform::text::VarToStr(escolhido), -1));
    b.Open();
    if (b.IsEmpty()) {
        MessageDlg(kBOSemItens, MsgDlgType::Warning, mbOK);
        platform::db::Abort();
    }
    AcrescentaDe(RxMemoryBO, b,
                 {"ID_BOLETIM_OCORRENCIA_DEV", "DATA", "SEQUENCIAL_PEDIDO", "DESC_RECEPCAO_FISICA", "NF", "TIPO_DEVOLUCAO"});
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnExcluiBOClick(Component*) { ExcluiVinculo(RxMemoryBO); }

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnAdicionaOcAnimaisClick(Component*)
{
    // The focus moves to the grid only when the form is visible and the grid can take it, so the
    // handler can also run while the form is hidden.
    if (Visible && grd_OrdCompAnimais->Grid().CanFocus())
        grd_OrdCompAnimais->Grid().SetFocus();
    // Both queries share these joins, so an order offered by the search is found again by the
    // second query. The text starts with a space and ends inside the WHERE, so whatever follows
    // must begin with " AND".
    const std::string juncoes =
        " FROM talvo_pec.ordem_compra_gado o, talvo_pec.propriedade_rural p, talvo_pec.pecuarista e, "
        "talvo_ven.entidade ent WHERE o.id_propriedade_rural = p.id_propriedade_rural AND e.id_entidade = "
        "p.id_entidade AND e.id_entidade = ent.id_entidade";
    if (!F_PesquisaGlobal5)
        Create<TF_PesquisaGlobal5>(nullptr);
    // Orders with no total or a total of zero are not offered, because nvl turns null into 0
    // before the comparison. The latest issue dates come first.
    const Variant escolhido = F_PesquisaGlobal5->Open(
        "SELECT o.id_ordem_compra_gado \"Número\", TO_CHAR(o.valor_total,'FM999G999G999D90') \"Valor\", "
        "e.id_pecuarista \"Código\", ent.nome \"Pecuarista\", p.descricao \"Propriedade\"" +
            juncoes + " AND nvl(o.valor_total,0) > 0 ORDER BY O.DATA_EMISSAO DESC",
        1, 4, 1, pgWordSearch, "");
    if (escolhido.IsNull())
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().SetText("SELECT o.id_ordem_compra_gado, ent.nome pecuarista, p.descricao propriedade, o.valor_total" +
                    juncoes + " AND o.id_ordem_compra_gado = :id_ordem_compra_gado");
    q.ParamByName("id_ordem_compra_gado").SetAsFloat(platform::text::StrToFloatDef(
        platform::text::VarToStr(escolhido), -1));
    q.Open();
    // An order that is not found adds nothing and shows no message, unlike the occurrence reports.
    if (q.IsEmpty())
        return;
    AcrescentaDe(RxMemoryOcAnimais, q, {"ID_ORDEM_COMPRA_GADO", "PECUARISTA", "PROPRIEDADE", "VALOR_TOTAL"});
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnExcluiOcAnimaisClick(Component*)
{
    ExcluiVinculo(RxMemoryOcAnimais);
}

// Adds a distribution row for the current item. Copying ProdutoPara is what makes the new row pass
// RxMDistribuicaoCustoFilterRecord and appear in the grid beside the others of that item.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BIncluirDistribuicaoClick(Component*)
{
    const auto& d = RxMemoryData;
    auto& c = RxMDistribuicaoCusto;
    c.Append();
    // Zero is accepted at this point because the row has no account yet;
    // RxMDistribuicaoCustoBeforePost demands a value once an account above 0 is present.
    c.FieldByName("Valor").SetAsFloat(0);
    c.FieldByName("id_item").SetAsInteger(d.FieldByName("id_item").AsInteger());
    c.FieldByName("ProdutoPara").SetAsString(d.FieldByName("ProdutoPara").AsString());
    c.FieldByName("CodigoAlmoxarifado").SetAsVariant(d.FieldByName("CodigoAlmoxarifado").AsVariant());
    c.Post();
    if (Perfil.FocoNaGradeAoIncluir && Visible && cxGrid5->CanFocus())
        cxGrid5->SetFocus();
    // Places the user on the account column whether or not the profile also moved the focus into
    // the grid.
    cxGrid5DBTableView1->SetFocusedColumn(cxGrid5DBTableView1->GetColumnByFieldName("CodigoContaContabil"));
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BExcluirDistribuicaoClick(Component*)
{
    // Unlike the link grids, a distribution row is deleted without asking for confirmation.
    if (RxMDistribuicaoCusto.Active() && !RxMDistribuicaoCusto.IsEmpty())
        RxMDistribuicaoCusto.Delete();
}

// Search 8 or 9 of the item grid into the current distribution row.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DistribuicaoBotaoClick(const std::string& Campo, int Pesquisa)
{
    const std::string escolhido = pesquisaColuna(Pesquisa);
    if (escolhido.empty())
        return;
    const Variant valor(escolhido);
    // The lookup comes before the code is stored. A code that is refused leaves by an exception
    // here, so neither the code nor the row's post below is reached.
    if (Pesquisa == 8)
        RxMDistribuicaoCustoCodigoContaContabilChange(valor);
    else
        RxMDistribuicaoCustoCodigoObjetoCustoChange(valor);
    EditaCampo(RxMDistribuicaoCusto, Campo.c_str()).SetAsString(escolhido);
    GravaLinha(RxMDistribuicaoCusto);
}

// A code the distribution row cannot take: in the profile's box and abandoned, else refused as an edit error.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RecusaDistribuicao(const char* Texto)
{
    // Neither path returns normally: if the call in the box branch came back, the throw would
    // still follow. The callers count on this, since they write the description right after the
    // refusal without returning themselves.
    if (Perfil.MensagemEmCaixa)
        Recusa(Mensagem(Texto), "Distribuição de Custo");
    throw EEditValidationError(Texto);
}

// Checks an account code and fills in its description. A blank code skips the lookup and is not
// refused.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoCodigoContaContabilChange(const Variant& Conta)
{
    const std::string texto = platform::text::Trim(platform::text::VarToStr(Conta));
    if (texto.empty())
        return;
    std::string descricao;
    // The account must belong to the invoice's company or to a company that has it as a branch in
    // FILIAL. Text that is not a number, such as "12A", is looked up as -1.
    if (!Descricao("SELECT C.DESCRICAO FROM TALVO_FIS.CONTA_CONTABIL C WHERE C.CONTA = :CONTA AND ((C.CODIGO_EMPRESA = "
                   ":EMPRESA) OR (C.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL E WHERE "
                   "E.CODIGO_EMPRESA_FILIAL = :EMPRESA)))",
                   {{"CONTA", Variant(platform::text::StrToFloatDef(texto, -1))}, {"EMPRESA", Variant(CodigoEmpresa)}},
                   descricao))
        RecusaDistribuicao(kContaContabilNaoExiste);
    EditaCampo(RxMDistribuicaoCusto, "ContaContabil").SetAsString(descricao);
}

// Works like the account check, but the cost object is looked up by its code alone, with no test
// on the company.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoCodigoObjetoCustoChange(const Variant& Objeto)
{
    const std::string texto = platform::text::Trim(platform::text::VarToStr(Objeto));
    if (texto.empty())
        return;
    std::string descricao;
    if (!Descricao("SELECT DESCRICAO FROM TALVO_GER.OBJETO_CUSTO WHERE CODIGO_OBJETO_CUSTO = :CODIGO_OBJETO_CUSTO",
                   {{"CODIGO_OBJETO_CUSTO", Variant(platform::text::StrToFloatDef(texto, -1))}}, descricao))
        RecusaDistribuicao(kObjetoCustoNaoExiste);
    EditaCampo(RxMDistribuicaoCusto, "ObjetoCusto").SetAsString(descricao);
}

// Stops a row that has an account but no value. Account 110 with value 0 is refused, account 0
// with value 0 passes, and a negative value passes because the test is for exactly zero. The
// profile decides between an exception with the text and a message box followed by a silent abort.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMDistribuicaoCustoBeforePost()
{
    const auto& c = RxMDistribuicaoCusto;
    if (c.FieldByName("Valor").AsFloat() == 0 && c.FieldByName("CodigoContaContabil").AsFloat() > 0) {
        if (!Perfil.MensagemEmCaixa)
            throw std::runtime_error(kInformarValor);
        MessageDlg(kInformarValor, MsgDlgType::Error, mbOK);
        platform::db::Abort();
    }
}

// A CT-e's referenced documents: not found or an open purchase invoice in red, an unauthorised outgoing
// invoice in blue, each showing its warning panel.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::cxGridDBTableView1CustomDrawCell(CellStyle& Estilo,
                                                                               const CellViewInfo& Info)
{
    if (U_ImportacaoXML::TipoDocumentoXML != "CTe")
        return;
    const auto* view = grdDocReferenciados->ActiveView();
    // Reads from the row being painted, not from the dataset's current record, which may be a
    // different row while the grid draws. The field must have a column in the view, hidden or not.
    const auto valor = [&](const char* Campo) {
        return platform::text::VarToStr(
            Info.GridRecord.Values[static_cast<size_t>(view->GetColumnByFieldName(Campo)->Index())]);
    };
    const std::string tipo = valor("tipo_doc");
    const bool naoEncontrada = valor("NotaNaoEncontrada") == "1";
    // rfind with position 0 tests whether the type starts with "E". Such a document is red unless
    // its situacao is "F". The not-found flag is tested first, so a document starting with "S"
    // that was not found is red too and does not reach the blue branch.
    if (naoEncontrada || (tipo.rfind("E", 0) == 0 && valor("situacao") != "F")) {
        Estilo.TextColor = clRed;
        // The shorter text needs both the not-found flag and the type "Não Encon."; other red rows
        // get the text about entry invoices.
        pnlDocRefNaoEncontrado->Caption = naoEncontrada && tipo == "Não Encon."
                                              ? "Documento Referenciado não encontrado"
                                              : "Documento referenciado não encontrado em Notas Entrada ou a Nota "
                                                "de Entrada não está fechada";
        pnlDocRefNaoEncontrado->Visible = true;
    } else if (tipo.rfind("S", 0) == 0 && valor("situacao") != "I") {
        // Blue applies to types starting with "S" whose situacao is anything but "I", including
        // blank. Other rows keep the colour they came with.
        Estilo.TextColor = clBlue;
        pnlDocRefNaoEncontradoSaida->Visible = true;
    }
}
