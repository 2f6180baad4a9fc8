/*
 * Builds the cost distribution of an incoming invoice and stores the rows tying that invoice to
 * orders, occurrence reports and referenced documents. PreparaDistribuicao adds rows to
 * RxMDistribuicaoCusto from purchase orders, the MultiCte fields or freight. The bookmarks of
 * those rows collect in DistribuicaoDaGravacao, from which DesfazDistribuicaoDaGravacao can remove
 * them. The linking methods need the invoice's sequence number, and their updates of NOTA_ENTRADA
 * change nothing until its row exists. Most of this code works on the current row of shared
 * in-memory datasets and moves their cursors, so a caller can't count on its own position
 * surviving a call.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/U_TALVO.h"
#include "platform/text/DateFormat.h"
#include "platform/text/DateTime.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Rounding.h"
#include "platform/text/Strings.h"
#include "purchasing/U_ImportacaoXML.h"

#include <stdexcept>

using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha;
using platform::db::Query;
using platform::text::RoundTo;
using platform::text::Variant;

namespace {

using Valores = std::vector<std::pair<const char*, Variant>>;

// Binds the given values by name and runs the statement. The SQL text is left alone, so one Query
// can be run again for many rows; a parameter missing from the list is not touched here.
void Executa(Query& Q, const Valores& Parametros)
{
    for (const auto& [nome, valor] : Parametros)
        Q.ParamByName(nome).SetValue(valor);
    Q.ExecSQL();
}

// A text of the category row's column, Null when it has none.
Variant TextoOuNulo(const Variant& V)
{
    // An empty string counts as missing too, so a caller needs to test only IsNull.
    return V.IsNull() || V.AsString().empty() ? Variant::Null() : V;
}

// A model number is accepted with or without its leading zero, so 1 and 01 are the same model.
bool Modelo(const std::string& Mod, const char* Curto, const char* Longo) { return Mod == Curto || Mod == Longo; }

}

// The purchase order step must run first: it fills the grid only while that is empty, and a row
// from either of the other two steps would make it skip its work. The bookmark list is emptied
// before them, so a later undo covers this pass alone.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PreparaDistribuicao()
{
    DistribuicaoDaGravacao.clear();
    gravaDistribuicaoOrdemCompra();
    gravaDistribuicaoMultiCte();
    gravaDistribuicaoFrete();
    RxMDistribuicaoCustoAux.clear();
    auto& c = RxMDistribuicaoCusto;
    // With a filter on, the copy would miss the rows it hides.
    c.SetFiltered(false);
    for (c.First(); !c.Eof(); c.Next()) {
        const auto v = [&c](const char* Nome) { return c.FieldByName(Nome).AsVariant(); };
        // The copy holds the values themselves, in this fixed column order, and covers rows that
        // were in the grid before this pass as well as the new ones.
        RxMDistribuicaoCustoAux.push_back({v("id_item"), v("ProdutoPara"), v("CodigoAlmoxarifado"),
                                           v("CodigoContaContabil"), v("CodigoObjetoCusto"), v("Valor")});
    }
}

// Removes only the rows recorded during the last PreparaDistribuicao; rows that were there before
// it have no bookmark in the list and stay. The filter is dropped first so that hidden rows can be
// reached as well.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DesfazDistribuicaoDaGravacao()
{
    auto& c = RxMDistribuicaoCusto;
    c.SetFiltered(false);
    for (const auto linha : DistribuicaoDaGravacao)
        if (c.BookmarkValid(linha)) {
            c.GotoBookmark(linha);
            c.Delete();
        }
    // Emptying the list makes a second call harmless: it finds nothing left to delete.
    DistribuicaoDaGravacao.clear();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaDistribuicaoOrdemCompra()
{
    auto& c = RxMDistribuicaoCusto;
    c.SetFiltered(false);
    const std::string ordens = OrdensDoMemo();
    // A distribution already in the grid is kept as it is, and without orders there is nothing to
    // split.
    if (!c.IsEmpty() || ordens.empty())
        return;
    // The statement is the same for all items, so it is built once; ordemCompraDireta selects
    // whether the split is read from the direct order or from the request behind it.
    const std::string sql = ordemCompraDireta == 1 ? SQLRateioOrdemDireta(ordens) : SQLRateioSolicitacao(ordens);
    auto& d = RxMemoryData;
    for (d.First(); !d.Eof(); d.Next()) {
        // Only items marked for direct application get a distribution.
        if (d.FieldByName("AplicacaoDireta").AsInteger() != 1)
            continue;
        const auto linhas = DistribuiRateio(sql, d.FieldByName("ProdutoPara").AsString());
        // DistribuiRateio hands back the bookmarks of its rows, which join the undo list just as
        // those of NovaDistribuicao do.
        DistribuicaoDaGravacao.insert(DistribuicaoDaGravacao.end(), linhas.begin(), linhas.end());
    }
}

// A distribution row of the grid's first item.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::NovaDistribuicao(const Variant& Conta, const std::string& Objeto,
                                                               double Valor)
{
    auto& c = RxMDistribuicaoCusto;
    // The item fields come from wherever RxMemoryData stands, so the caller must call First on it
    // beforehand for the row to belong to the first item.
    const auto& d = RxMemoryData;
    c.Append();
    c.FieldByName("id_item").SetAsInteger(d.FieldByName("id_item").AsInteger());
    c.FieldByName("ProdutoPara").SetAsString(d.FieldByName("ProdutoPara").AsString());
    c.FieldByName("CodigoAlmoxarifado").SetAsVariant(d.FieldByName("CodigoAlmoxarifado").AsVariant());
    c.FieldByName("CodigoContaContabil").SetAsVariant(Conta);
    c.FieldByName("CodigoObjetoCusto").SetAsString(Objeto);
    c.FieldByName("Valor").SetAsFloat(Valor);
    GravaLinha(c);
    // The bookmark is taken after GravaLinha has dealt with the row, and it is the only record by
    // which the undo finds it.
    DistribuicaoDaGravacao.push_back(c.GetBookmark());
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaDistribuicaoMultiCte()
{
    if (!Automatica())
        return;
    RxMDistribuicaoCusto.SetFiltered(false);
    auto& d = RxMemoryData;
    // NovaDistribuicao and the value below both read the current item, so the cursor must be on
    // the first one.
    d.First();
    NovaDistribuicao(Variant(MultiCte_CONTA),
                     MultiCte_OBJETO_CUSTO > 0 ? platform::text::FloatToStr(MultiCte_OBJETO_CUSTO) : std::string(),
                     RoundTo(d.FieldByName("ProdutoValor").AsFloat(), -2));
    auto& c = RxMDistribuicaoCusto;
    // NovaDistribuicao does not fill the two description columns, so the row it just added is
    // reopened here. This works because the grid's cursor is still on that row.
    c.Edit();
    c.FieldByName("ContaContabil").SetAsString(MultiCte_DESCR_CONTA_CONTABIL_MC);
    c.FieldByName("ObjetoCusto").SetAsString(MultiCte_DESCR_OBJETO_CUSTO_MC);
    c.Post();
}

// Adds up the net value of all items as the freight and books it on the first item. It becomes a
// single row with the category's own account, or is split over the stock accounts of the
// referenced incoming note.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaDistribuicaoFrete()
{
    if (!CategoriaMarcada("FRETE"))
        return;
    auto& d = RxMemoryData;
    double frete = 0;
    for (d.First(); !d.Eof(); d.Next())
        frete += d.FieldByName("ProdutoValorLiquido").AsFloat();
    RxMDistribuicaoCusto.SetFiltered(false);
    // The summing loop left the cursor past the last item, while NovaDistribuicao needs it on the
    // first.
    d.First();
    auto& categoria = q_CategoriaEntrada;
    const Variant objeto = TextoOuNulo(categoria.FieldByName("OBJETO_CUSTO_FRETE").AsVariant());
    const std::string objetoTexto = objeto.IsNull() ? std::string() : objeto.AsString();
    // Zero means the account comes from the category itself, so the whole freight goes into one
    // row.
    if (categoria.FieldByName("OBTER_CONTA_DOC_REFERENCIADO").AsInteger() == 0) {
        NovaDistribuicao(categoria.FieldByName("EMPENHO_FRETE").AsVariant(), objetoTexto, RoundTo(frete, -2));
        return;
    }
    auto& r = RxMemoryDocRelacionados;
    // The split needs a referenced document whose type starts with E; without one no freight row
    // is added. Only the document at the current row is looked at.
    if (!r.Active() || r.IsEmpty() || r.FieldByName("tipo_doc").AsString().rfind("E", 0) != 0)
        return;
    Query q(nullptr, "", "Data_Base");
    // PERC is the item's share of the note's total in percent. An item of 250 in a note of 1000
    // gives 25, so a freight of 200 puts 50.00 on that item's stock account. Items whose group has
    // no account for the company drop out through the joins.
    q.SQL().Add("select gc.conta_estoque, cc.conta, i.codigo_material, i.valor_total, "
                "((i.valor_total/n.valor_total)*100) perc, n.sequencial_nota_entrada, n.valor_total "
                "from talvo_mat.nota_entrada n, talvo_mat.item_entrada i, talvo_mat.material m, "
                "talvo_mat.grupo_conta_contabil gc, talvo_fis.conta_Contabil cc "
                "where cc.codigo_conta_contabil = gc.conta_estoque and gc.codigo_empresa = n.codigo_empresa "
                "and gc.codigo_familia = m.codigo_familia and gc.codigo_grupo = m.codigo_grupo "
                "and m.codigo_material = i.codigo_material and i.sequencial_nota_entrada = n.sequencial_nota_entrada "
                "and n.sequencial_nota_entrada = :sequencial_nota_entrada and n.codigo_empresa = :codigo_empresa "
                "order by i.sequencial_item_entrada");
    q.ParamByName("sequencial_nota_entrada").SetAsFloat(r.FieldByName("sequencial_nota").AsFloat());
    q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    q.Open();
    for (; !q.Eof(); q.Next())
        NovaDistribuicao(q.FieldByName("CONTA").AsVariant(), objetoTexto,
                         RoundTo(frete * q.FieldByName("PERC").AsFloat() / 100, -2));
}

// Tells whether a report tied to the invoice comes from an order paid with a charge type of CT.
// The query selects a constant 1, so Null can only mean that no row matched. It searches by the
// link VinculaBoletim writes, so it must run after the reports are tied.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::existeBoPedidoCartao(double Sequencial)
{
    return !U_TALVO::PrimeiroValor(
                {"SELECT 1 bo_pedido_venda_cartao FROM TALVO_VEN.BOLETIM_OCORRENCIA_DEV B, TALVO_VEN.PEDIDO P, "
                 "TALVO_FIN.ESPECIE_COBRANCA EC WHERE B.SEQUENCIAL_PEDIDO = P.SEQUENCIAL_PEDIDO AND "
                 "P.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA AND EC.TIPO = 'CT' AND B.SEQUENCIAL_NOTA_ENTRADA = "
                 ":SEQUENCIAL_NOTA_ENTRADA"},
                {{"SEQUENCIAL_NOTA_ENTRADA", Variant(Sequencial)}})
                .IsNull();
}

// Stores one link row per animal purchase order in the list, with its key drawn from the database
// sequence. A failure is raised again with the invoice number in front, so the user can tell which
// invoice stopped.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaOrdensCompraAnimais()
{
    auto& o = RxMemoryOcAnimais;
    if (ordem_compra_animais != 1 || o.IsEmpty())
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("insert into TALVO_MAT.NOTA_ENTRADA_ORDEM_COMPRA_GADO (ID_NOTA_ENTRADA_ORD_COMP_GADO, "
                "SEQUENCIAL_NOTA_ENTRADA, ID_ORDEM_COMPRA_GADO) values (TALVO_MAT.SQ_NOTA_ENTRADA_ORD_COMP_GADO.nextval, "
                ":SEQUENCIAL_NOTA_ENTRADA, :ID_ORDEM_COMPRA_GADO)");
    try {
        for (o.First(); !o.Eof(); o.Next())
            Executa(q, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)},
                        {"ID_ORDEM_COMPRA_GADO", o.FieldByName("ID_ORDEM_COMPRA_GADO").AsVariant()}});
    } catch (const std::exception& e) {
        throw std::runtime_error(NumeroNota + " - Operação não realizada! Problemas ao adicionar o Ordem de Compra de "
                                              "Animais!" + e.what());
    }
}

// Ties the current report to the new note, or unties it.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::VinculaBoletim(bool Vincula)
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("UPDATE TALVO_VEN.BOLETIM_OCORRENCIA_DEV");
    q.SQL().Add(Vincula ? "SET SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA" : "SET SEQUENCIAL_NOTA_ENTRADA = NULL");
    // The NOTA_ENTRADA flag moves together with the link, but only for categories that don't print
    // a return note.
    if (q_CategoriaEntrada.FieldByName("IMPRIME_NOTA_DEVOLUCAO").AsInteger() == 0)
        q.SQL().Add(Vincula ? ",NOTA_ENTRADA = 1" : ",NOTA_ENTRADA = 0");
    q.SQL().Add("WHERE ID_BOLETIM_OCORRENCIA_DEV = :ID_BOLETIM_OCORRENCIA_DEV");
    // Reports with operation R are left unchanged, without an error.
    q.SQL().Add("AND BOLETIM_OCORRENCIA_DEV.OPERACAO <> 'R'");
    // The unlinking text has no such parameter, so it is bound only when linking.
    if (Vincula)
        q.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(SequencialNotaEntrada);
    q.ParamByName("ID_BOLETIM_OCORRENCIA_DEV").SetValue(RxMemoryBO.FieldByName("ID_BOLETIM_OCORRENCIA_DEV").AsVariant());
    q.ExecSQL();
}

// Ties the listed reports to the invoice and then settles the financial rule, which depends on
// those ties. An order paid by card forces rule R, both in the database and on screen.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaBoletins()
{
    auto& b = RxMemoryBO;
    if (solicita_boletim_ocorrencia != 1 || b.IsEmpty())
        return;
    try {
        for (b.First(); !b.Eof(); b.Next())
            VinculaBoletim(true);
        if (cxDB_RegraFinanceira->Visible) {
            // The control is released first because an earlier invoice may have left it locked by
            // the card case below.
            cxDB_RegraFinanceira->Enabled = true;
            if (existeBoPedidoCartao(SequencialNotaEntrada)) {
                Query q(nullptr, "", "Data_Base");
                q.SQL().Add("UPDATE TALVO_MAT.NOTA_ENTRADA SET REGRA_FINANCEIRA_DEVOLUCAO = 'R' WHERE "
                            "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
                Executa(q, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)}});
                cxDB_RegraFinanceira->SetItemIndex(0);
                cxDB_RegraFinanceira->Enabled = false;
            }
        }
    } catch (const std::exception& e) {
        const std::string texto = e.what();
        // The cursor is short of the end only when the loop itself failed, and it then still
        // points at the report whose update raised the error.
        if (!b.Eof())
            VinculaBoletim(false);
        throw std::runtime_error(NumeroNota + " - Operação não realizada! Problemas ao adicionar o B.O.!" + texto);
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaOrdensEntregues()
{
    const std::string ordens = OrdensDoMemo();
    if (ordens.empty())
        return;
    Query o(nullptr, "", "Data_Base");
    // Year and number are joined with a slash, so order 15 of 2024 is compared as 2024/15. The
    // text from OrdensDoMemo directly follows IN and must therefore be a complete SQL list in that
    // form.
    o.SQL().Add("select o.ano_ordem_compra, o.numero_ordem_compra from talvo_mat.ordem_compra o where "
                "o.ano_ordem_compra||'/'||o.numero_ordem_compra in " + ordens);
    o.Open();
    for (; !o.Eof(); o.Next())
        Executa(Q_InsereOrdemCompra, {{"SEQUENCIAL_NOTA_ENTRADA", Variant(SequencialNotaEntrada)},
                                      {"ANO_ORDEM_COMPRA", o.FieldByName("ANO_ORDEM_COMPRA").AsVariant()},
                                      {"NUMERO_ORDEM_COMPRA", o.FieldByName("NUMERO_ORDEM_COMPRA").AsVariant()},
                                      {"P_DATA_ENTRADA", Variant(platform::text::DateOf(edt_Data->Date()))}});
}

// Inserts one row per related document. Both helpers only fill the parameters of
// Q_insereDocReferenciado; the insert itself happens here, once for each pass of the loop.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::gravaDocumentosReferenciados(double Sequencial)
{
    if (!CategoriaMarcada("RELACIONAR_DOCUMENTOS"))
        return;
    std::string resumo = "NE";
    bool encontrado = false;
    auto& d = RxMemoryDocRelacionados;
    for (d.First(); !d.Eof(); d.Next()) {
        // The same query serves every document, so a value left over from the previous one would
        // otherwise end up in this row.
        for (const char* p : {"TIPO", "MODELO", "CHAVE_ACESSO", "NOTA_ENTRADA_RELACIONADA", "NOTA_SAIDA_RELACIONADA",
                              "ID_NOTA_FISCAL_PRODUTOR", "SERIE", "NUMERO_DOCUMENTO", "DATA_EMISSAO"})
            Q_insereDocReferenciado.ParamByName(p).Clear();
        Q_insereDocReferenciado.ParamByName("ID_NOTA_ENTRADA_DOCUMENTOS")
            .SetAsFloat(U_TALVO::ProximaSequencia("talvo_mat.sq_nota_entrada_documentos"));
        Q_insereDocReferenciado.ParamByName("SEQUENCIAL_NOTA_ENTRADA").SetAsFloat(Sequencial);
        const std::string chave = d.FieldByName("chaveacesso").AsString();
        if (!chave.empty())
            DocumentoReferenciadoNota(chave, resumo, encontrado);
        else
            DocumentoReferenciadoProdutor();
        Q_insereDocReferenciado.ExecSQL();
    }
    // The summary is written only if at least one key was found among the firm's documents. The
    // last one found decides: an outgoing note followed by an incoming one leaves NE.
    if (!encontrado || !Perfil.ResumoDocumentosRelacionados)
        return;
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("UPDATE TALVO_MAT.NOTA_ENTRADA SET TIPO_DOCUMENTOS_RELACIONADOS = :TIPO_DOCUMENTOS_RELACIONADOS WHERE "
                "SEQUENCIAL_NOTA_ENTRADA = :SEQUENCIAL_NOTA_ENTRADA");
    Executa(q, {{"TIPO_DOCUMENTOS_RELACIONADOS", Variant(resumo)}, {"SEQUENCIAL_NOTA_ENTRADA", Variant(Sequencial)}});
}

// A referenced key among the firm's own electronic documents: outgoing "S", incoming "E", not found "I".
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DocumentoReferenciadoNota(const std::string& Chave, std::string& Resumo,
                                                                        bool& Encontrado)
{
    auto& ins = Q_insereDocReferenciado;
    auto& q = AbreBuscaNfe(Chave);
    if (q.IsEmpty()) {
        ins.ParamByName("TIPO").SetAsString("I");
        return;
    }
    for (; !q.Eof(); q.Next()) {
        ins.ParamByName("MODELO").SetAsString("NFE");
        ins.ParamByName("CHAVE_ACESSO").SetAsString(Chave);
        const bool saida = q.FieldByName("TIPO_DOCUMENTO").AsInteger() == 1;
        ins.ParamByName("TIPO").SetAsString(saida ? "S" : "E");
        // The related number goes into the column for its direction; the other column stays null
        // from the caller's clearing.
        ins.ParamByName(saida ? "NOTA_SAIDA_RELACIONADA" : "NOTA_ENTRADA_RELACIONADA")
            .SetValue(q.FieldByName("SEQUENCIAL_NOTA").AsVariant());
        Resumo = saida ? "NS" : "NE";
        Encontrado = true;
    }
}

// A referenced paper note without a key: a producer's note "R" when found, else its number "I".
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DocumentoReferenciadoProdutor()
{
    auto& d = RxMemoryDocRelacionados;
    const std::string mod = d.FieldByName("Mod").AsString();
    const bool nf = Modelo(mod, "1", "01");
    // For other models the parameters stay as the caller cleared them.
    if (!nf && !Modelo(mod, "4", "04"))
        return;
    auto& ins = Q_insereDocReferenciado;
    ins.ParamByName("MODELO").SetAsString(nf ? "NF" : "NFP");
    const std::string valor = d.FieldByName("Valor").AsString();
    const std::string emissao = d.FieldByName("DataEmissao").AsString();
    // A missing date becomes Null, and since an SQL comparison with Null matches nothing, such a
    // document ends up in the not found branch below.
    const Variant data = emissao.empty() ? Variant::Null() : Variant(platform::text::StrToDate(emissao));
    Query q(nullptr, "Q_BuscaNFP", "Data_Base");
    q.SQL().Add("SELECT n.id_nota_fiscal_produtor FROM talvo_pec.nota_fiscal_produtor n WHERE trunc(n.data_emissao) = "
                ":data_emissao AND n.especie = :especie AND n.numero_nota_fiscal_produtor = :numero_doc AND n.serie = "
                ":serie AND n.chave_acesso IS NULL");
    // A value of 0 means the amount is unknown and must not narrow the search. The binding below
    // repeats this test because the parameter exists only when the condition was added.
    if (valor != "0")
        q.SQL().Add("AND n.valor_total = :valor_total");
    q.ParamByName("data_emissao").SetValue(data);
    q.ParamByName("especie").SetAsString(d.FieldByName("especie").AsString());
    q.ParamByName("numero_doc").SetAsString(d.FieldByName("Nota").AsString());
    q.ParamByName("serie").SetAsString(d.FieldByName("serie").AsString());
    if (valor != "0")
        q.ParamByName("valor_total").SetAsFloat(
            platform::text::StrToFloat(platform::text::StringReplace(valor, ".", ",", platform::text::rfReplaceAll)));
    q.Open();
    if (q.IsEmpty()) {
        ins.ParamByName("TIPO").SetAsString("I");
        // With no stored note to point to, series, number and date are kept as the only trace of
        // the paper document.
        ins.ParamByName("SERIE").SetAsString(d.FieldByName("serie").AsString());
        ins.ParamByName("NUMERO_DOCUMENTO").SetAsString(d.FieldByName("Nota").AsString());
        ins.ParamByName("DATA_EMISSAO").SetValue(data);
        return;
    }
    // The insert runs after this returns, so if several notes match, the last one is stored.
    for (; !q.Eof(); q.Next()) {
        ins.ParamByName("ID_NOTA_FISCAL_PRODUTOR").SetValue(q.FieldByName("ID_NOTA_FISCAL_PRODUTOR").AsVariant());
        ins.ParamByName("TIPO").SetAsString("R");
    }
}
