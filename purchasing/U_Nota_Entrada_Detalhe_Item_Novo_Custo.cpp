/*
 * Values an invoice item being edited: its total, its net unit price, and the unit cost carried
 * through the invoices that complement one another. Valor_Unitario is the centre. It builds a key
 * from the header, walks the chain with the queries that PreparaCadeiaComplemento fills in
 * beforehand, and hands per-invoice rows to invoice_tax, which does the arithmetic. The edited
 * item is read from memory and the other invoices from the database, so unsaved edits count. The
 * discount part works on the header instead, deciding from the items' discounts whether the
 * header's own discount box may be typed in.
 */
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

#include "core/U_TALVO.h"
#include "platform/text/Money.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo_Patrimonio.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/invoice_tax.h"

#include <optional>

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

// The item's total and unit cost over its complement chain, and the invoice discount kept as the items' sum.

// The sum of the cent amounts is taken on its decimal value.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Total()
{
    // Works from the values now in the record, so goods, IPI and ICMS-ST must be up to date first.
    // For example 100.00 + 10.00 + 5.50 stores 115.50.
    Campo("VALOR_TOTAL").SetAsFloat(platform::text::RoundDecimal(
        Campo("VALOR_MERCADORIA").AsFloat() + Campo("VALOR_IPI").AsFloat() + Campo("VALOR_ICMS_ST").AsFloat(), 2));
}

// Lets the database do the rounding through a one-row select on dual, so each call costs a round
// trip. A negative casasDecimais rounds to the left of the decimal point, as Oracle's round does:
// 1234 with -2 gives 1200.
double TF_Nota_Entrada_Detalhe_Item_Novo::Redonda(int casasDecimais, double VR)
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().Add("select /*PRG #1757*/ round(:valor,:casas_decimais) valor from dual ");
    q.ParamByName("valor").SetAsFloat(VR);
    q.ParamByName("casas_decimais").SetAsFloat(casasDecimais);
    q.Open();
    return q.FieldByName("valor").AsFloat();
}

// Derives the unit price from goods value, current price, discount percentage, discount value and
// converted quantity, in that argument order.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario_Item()
{
    const auto v = [this](const char* Nome) { return Campo(Nome).AsFloat(); };
    const std::optional<double> unitario =
        invoice_tax::Valor_Unitario_Item(v("VALOR_MERCADORIA"), v("VALOR_UNITARIO_ITEM"), v("PERCENTUAL_DESCONTO_ITEM"),
                                         v("VALOR_DESCONTO_ITEM"), v("QUANTIDADE_CONVERSAO"));
    // With no result from the calculation, the price already in the record stays; writing a 0 here
    // would wipe it.
    if (unitario)
        Campo("VALOR_UNITARIO_ITEM").SetAsFloat(*unitario);
}

namespace {

// One invoice's row of the item as the cost reads it: the item record or another invoice's row of the chain.
invoice_tax::LinhaCusto LinhaCustoDe(const platform::db::Dataset& R)
{
    // Columns are found by name, so the item record and Q_NF_Item must both expose every name read
    // below. The _NOTA ones belong to the invoice header: Valor_Unitario copies them into the item
    // record before calling this, and Q_NF_Item aliases them in its select. A new cost input has
    // to be added on both sides.
    const auto v = [&R](const char* Nome) { return R.FieldByName(Nome).AsFloat(); };
    const auto f = [&R](const char* Nome) { return R.FieldByName(Nome).AsInteger(); };
    invoice_tax::LinhaCusto linha;
    linha.QUANTIDADE_UND = v("QUANTIDADE_UND");
    linha.VALOR_MERCADORIA = v("VALOR_MERCADORIA");
    linha.TOTAL_PRODUTOS_NOTA = v("TOTAL_PRODUTOS_NOTA");
    linha.DESCONTOS_NOTA = v("DESCONTOS_NOTA");
    linha.DESPESAS_ACESSORIAS_NOTA = v("DESPESAS_ACESSORIAS_NOTA");
    linha.VALOR_FRETE = v("VALOR_FRETE");
    linha.VALOR_IPI = v("VALOR_IPI");
    linha.IPI = v("IPI");
    linha.ICMS = v("ICMS");
    linha.REDUCAO_ICMS = v("REDUCAO_ICMS");
    linha.VALOR_PIS_NFE = v("VALOR_PIS_NFE");
    linha.VALOR_COFINS_NFE = v("VALOR_COFINS_NFE");
    linha.VALOR_ICMS_ST = v("VALOR_ICMS_ST");
    linha.VALOR_ICMS_ST_RETIDO = v("VALOR_ICMS_ST_RETIDO");
    linha.VALOR_DIFERENCIAL_ALIQUOTA = v("VALOR_DIFERENCIAL_ALIQUOTA");
    linha.CREDITA_IPI = f("CREDITA_IPI");
    linha.CREDITA_ICMS = f("CREDITA_ICMS");
    linha.CREDITA_PIS = f("CREDITA_PIS");
    linha.CREDITA_COFINS = f("CREDITA_COFINS");
    linha.CREDITA_ICMS_ST = f("CREDITA_ICMS_ST");
    return linha;
}

// The next or previous invoice of the chain from its query, keyed as the query's own parameters.
std::optional<invoice_tax::NotaCadeia> PassoCadeia(Query& Q, const invoice_tax::NotaCadeia& K)
{
    // The query is closed before the new key is bound, because the same query object serves step
    // after step of one walk.
    Q.Close();
    Q.ParamByName("sequencial_nota_entrada").SetAsFloat(K.Sequencial);
    Q.ParamByName("empresa").SetAsFloat(K.Empresa);
    Q.ParamByName("devolucao").SetAsFloat(K.Devolucao);
    Q.ParamByName("cli_for").SetAsFloat(K.Parceiro);
    Q.Open();
    // No row means the chain ends in this direction.
    if (Q.IsEmpty())
        return std::nullopt;
    // The returned key carries the found invoice's own return flag and partner, which become the
    // parameters of the next step.
    return invoice_tax::NotaCadeia{Q.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat(),
                                   Q.FieldByName("CODIGO_EMPRESA").AsFloat(), Q.FieldByName("COD_CLI_FOR").AsFloat(),
                                   Q.FieldByName("DEVOLUCAO").AsInteger()};
}

}

// Fills in the texts of the three queries that Valor_Unitario uses, so it must run before the
// first cost calculation. The first two share one join and differ in which side is known. If
// invoice 15 names invoice 10 as the one it complements, Q_NF_Complementar goes from 10 to 15 and
// Q_NF_Origem from 15 back to 10.
void TF_Nota_Entrada_Detalhe_Item_Novo::PreparaCadeiaComplemento()
{
    // ne2 complements ne; the partner is the supplier, or the customer on a return category. An empty return flag
    // counts as 0, as the start of the walk reads it.
    const char* const par =
        "  FROM TALVO_MAT.NOTA_ENTRADA NE, TALVO_MAT.NOTA_ENTRADA NE2, TALVO_MAT.CATEGORIA_NOTA_ENTRADA C"
        " WHERE NE2.NOTA_COMPLEMENTO = NE.NOTA_ENTRADA AND NE2.SERIE_COMPLEMENTO = NE.SERIE";
    // The category is joined to the invoice being returned, so DEVOLUCAO and COD_CLI_FOR describe
    // that invoice. The :devolucao parameter describes the invoice the step starts from and picks
    // which partner column must equal :cli_for.
    Q_NF_Complementar.SQL().AddStrings(
        {"SELECT NE2.SEQUENCIAL_NOTA_ENTRADA, NE2.CODIGO_EMPRESA, NE2.NOTA_ENTRADA, NE2.SERIE, NE2.CODIGO_FORNECEDOR,",
         "       NE2.CODIGO_CLIENTE, DECODE(NVL(C.DEVOLUCAO, 0), 0, NE2.CODIGO_FORNECEDOR, NE2.CODIGO_CLIENTE) COD_CLI_FOR,",
         "       NVL(C.DEVOLUCAO, 0) DEVOLUCAO",
         par,
         "   AND NE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NE.CODIGO_EMPRESA = :empresa",
         "   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = NE2.SEQUENCIAL_CATEGORIA_ENTRADA",
         "   AND :cli_for = DECODE(:devolucao, 0, NE2.CODIGO_FORNECEDOR, NE2.CODIGO_CLIENTE)"});
    // Mirror of the query above: the key is matched on NE2 and the category on NE, because here
    // the complemented invoice is the one returned.
    Q_NF_Origem.SQL().AddStrings(
        {"SELECT NE.SEQUENCIAL_NOTA_ENTRADA, NE.CODIGO_EMPRESA, NE.NOTA_ENTRADA, NE.SERIE,",
         "       DECODE(NVL(C.DEVOLUCAO, 0), 0, NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE) COD_CLI_FOR,",
         "       NVL(C.DEVOLUCAO, 0) DEVOLUCAO",
         par,
         "   AND NE2.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND NE2.CODIGO_EMPRESA = :empresa",
         "   AND C.SEQUENCIAL_CATEGORIA_ENTRADA = NE.SEQUENCIAL_CATEGORIA_ENTRADA",
         "   AND :cli_for = DECODE(:devolucao, 0, NE.CODIGO_FORNECEDOR, NE.CODIGO_CLIENTE)"});
    // Gives the header amounts the same _NOTA names as the edited item's record, which lets
    // LinhaCustoDe read either source.
    Q_NF_Item.SQL().AddStrings(
        {"SELECT NE.CODIGO_INDICE, NE.DATA_EMISSAO, NE.CODIGO_EMPRESA, NE.TOTAL_PRODUTOS TOTAL_PRODUTOS_NOTA,",
         "       NE.DESCONTOS DESCONTOS_NOTA, NE.DESPESAS_ACESSORIAS DESPESAS_ACESSORIAS_NOTA, NE.FRETE FRETE_NOTA, IE.*",
         "  FROM TALVO_MAT.NOTA_ENTRADA NE, TALVO_MAT.ITEM_ENTRADA IE",
         " WHERE NE.SEQUENCIAL_NOTA_ENTRADA = IE.SEQUENCIAL_NOTA_ENTRADA",
         "   AND IE.SEQUENCIAL_NOTA_ENTRADA = :sequencial_nota_entrada AND IE.CODIGO_MATERIAL = :codigo_material"});
}

// Recomputes the unit cost over the complement chain and stores it in VALOR_UNITARIO. It also
// rewrites the item's DIFAL fields and the header copies held in the item record, so callers
// should expect more than one field to change.
void TF_Nota_Entrada_Detalhe_Item_Novo::Valor_Unitario()
{
    if (!EmEdicao())
        return;
    const auto& nota = *Cabecalho_.MainTable;
    invoice_tax::NotaCadeia inicio;
    inicio.Sequencial = nota.FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    inicio.Empresa = nota.FieldByName("CODIGO_EMPRESA").AsFloat();
    // An invoice without a sequence number yet skips the category lookup and keeps the default
    // return flag.
    if (inicio.Sequencial != 0) {
        const Variant devolucao =
            U_TALVO::RetornaCampo("Talvo_Mat.Categoria_Nota_Entrada", "nvl(Devolucao,0)", "Sequencial_Categoria_Entrada",
                                  "", nota.FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA").AsVariant());
        inicio.Devolucao = devolucao.IsNull() ? 0 : devolucao.AsInteger();
    }
    // The partner must follow the return flag, since the chain queries compare it with the
    // customer on a return and with the supplier otherwise.
    inicio.Parceiro = nota.FieldByName(inicio.Devolucao != 0 ? "CODIGO_CLIENTE" : "CODIGO_FORNECEDOR").AsFloat();
    // Each row costed first recomputes the edited item's DIFAL.
    const auto custoDaNota = [&](const invoice_tax::NotaCadeia& K) -> std::optional<invoice_tax::CustoNota> {
        // The edited invoice is costed from the record in memory. Reading it back through
        // Q_NF_Item would miss what the user has typed but not saved.
        if (K.Sequencial == inicio.Sequencial) {
            // Header amounts are refreshed before the cost row is built, because LinhaCustoDe
            // reads them from the item record.
            Campo("CODIGO_EMPRESA").SetAsFloat(nota.FieldByName("CODIGO_EMPRESA").AsFloat());
            Campo("TOTAL_PRODUTOS_NOTA").SetAsFloat(nota.FieldByName("TOTAL_PRODUTOS").AsFloat());
            Campo("DESCONTOS_NOTA").SetAsFloat(nota.FieldByName("DESCONTOS").AsFloat());
            Campo("DESPESAS_ACESSORIAS_NOTA").SetAsFloat(nota.FieldByName("DESPESAS_ACESSORIAS").AsFloat());
            Campo("FRETE_NOTA").SetAsFloat(nota.FieldByName("FRETE").AsFloat());
            CalculaDifalItem();
            return invoice_tax::CustoNota{invoice_tax::CustoLinha(LinhaCustoDe(*MainTable)),
                                          Campo("QUANTIDADE_UND").AsFloat()};
        }
        Q_NF_Item.Close();
        Q_NF_Item.ParamByName("sequencial_nota_entrada").SetAsFloat(K.Sequencial);
        Q_NF_Item.ParamByName("codigo_material").SetValue(Campo("CODIGO_MATERIAL").AsVariant());
        Q_NF_Item.Open();
        // An invoice of the chain that does not hold this material yields no cost entry, which is
        // different from a cost of 0.
        if (Q_NF_Item.IsEmpty())
            return std::nullopt;
        CalculaDifalItem();
        return invoice_tax::CustoNota{invoice_tax::CustoLinha(LinhaCustoDe(Q_NF_Item)),
                                      Q_NF_Item.FieldByName("QUANTIDADE_UND").AsFloat()};
    };
    const double custo = invoice_tax::CustoUnitarioCadeia(
        inicio, [this](const invoice_tax::NotaCadeia& K) { return PassoCadeia(Q_NF_Complementar, K); },
        [this](const invoice_tax::NotaCadeia& K) { return PassoCadeia(Q_NF_Origem, K); }, custoDaNota);
    // The old cost is taken before the field is overwritten, and the new one is read back from the
    // field so that it is the value the field holds. Both are set before Patrimonio is called, and
    // a cost of zero or less skips that call.
    Custo_medio_unit_old = Campo("VALOR_UNITARIO").AsFloat();
    Campo("VALOR_UNITARIO").SetAsFloat(custo);
    Custo_medio_unit_new = Campo("VALOR_UNITARIO").AsFloat();
    if (Custo_medio_unit_new > 0)
        Patrimonio->Base_Depreciacao_Bem();
}

// Has the shape of an event handler, so a control or form can trigger the cost calculation
// directly.
void TF_Nota_Entrada_Detalhe_Item_Novo::AtualizaCustoMedioCadeiaComplementar(Component*)
{
    Valor_Unitario();
}

// Sums the invoice's item discounts, with desconto_item standing in for the stored value of the
// given item. With stored discounts of 10.00 and 5.00, changing the second to 7.50 gives 17.50. A
// key of 0 means an item not yet stored: nothing is left out, and the same 7.50 gives 22.50.
void TF_Nota_Entrada_Detalhe_Item_Novo::configurarCampoDesconto(const std::string& gravar_valor,
                                                                double sequencial_item_entrada, double desconto_item)
{
    const Variant gravados = U_TALVO::PrimeiroValor(
        {"SELECT  SUM(coalesce(i.valor_desconto_item,0)) desconto FROM talvo_mat.item_entrada i ",
         "WHERE i.sequencial_nota_entrada = :sequencial_nota_entrada",
         "and ((i.sequencial_item_entrada <> :sequencial_item_entrada) OR (:sequencial_item_entrada = 0))"},
        {{"sequencial_nota_entrada", Cabecalho_.MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant()},
         {"sequencial_item_entrada", Variant(sequencial_item_entrada)}});
    // The stored discounts and the new one summed on their decimal value.
    const double soma =
        platform::text::RoundDecimal((gravados.IsNull() ? 0 : gravados.AsFloat()) + desconto_item, 2);
    // The exact comparison with 0 relies on the rounding above. The header box is open while the
    // items carry no discount, since otherwise its value is their sum.
    const bool livre = soma == 0;
    Cabecalho_.DBEdit8->Enabled = livre;
    Cabecalho_.DBEdit8->Color = livre ? clWindow : clMenu;
    // Other values of gravar_valor refresh the box state and leave the header record untouched.
    if (gravar_valor != "S")
        return;
    // The header has to be in edit mode before its field can be set.
    if (!C_DetailGrid2::EmEdicao(Cabecalho_.MainTable))
        Cabecalho_.MainTable->Edit();
    Cabecalho_.MainTable->FieldByName("DESCONTOS").SetAsFloat(soma);
}
