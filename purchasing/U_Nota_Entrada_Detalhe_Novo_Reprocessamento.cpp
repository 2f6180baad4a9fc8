// The header's discount and expenses apportioned again over the items when they change.
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Boletim.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Documentos.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Novo_Tributacao.h"
#include "purchasing/invoice_tax.h"

#include "core/U_TALVO.h"
#include "core/U_TALVO_Validacoes.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/text/Money.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

namespace {

// Shown when expenses are above zero while products and services are both zero, since the shares
// would then have no value to be worked out from.
constexpr const char* kDespesasSemProdutos =
    "Para informar despesas acessórias o campo Valor Produtos deve ser maior que zero!";
// Asked only when at least one item carries the manual flag. A yes leads to the reprocessing,
// which sets that flag back to 0 on the items.
constexpr const char* kTributacaoManual =
    "Existem tributações que foram alteradas manualmente, devido a essa alteração as tributações serão reprocessadas "
    "e as alterações manuais serão perdidas, deseja continuar?";

// A null column counts as 0, so a header or item value never filled in can be summed and compared
// like the others.
double Numero(const platform::db::Field& Campo)
{
    return Campo.IsNull() ? 0 : Campo.AsFloat();
}

// Runs one statement on a query of its own, so no open dataset is disturbed. Parameters are bound
// by name: one entry serves a name that the SQL repeats, as :DESPESAS does. It neither opens nor
// commits a transaction; that is left to the caller.
void Executa(std::initializer_list<const char*> Sql, const std::vector<std::pair<std::string, Variant>>& Parametros)
{
    Query q(nullptr, "", "Data_Base");
    q.SQL().AddStrings(Sql);
    for (const auto& [nome, valor] : Parametros)
        q.ParamByName(nome).SetValue(valor);
    q.ExecSQL();
}

// What a reprocessed item row becomes.
struct ItemReprocessado {
    Variant Item;
    // The first three start as the stored values and are overwritten by the ICMS calculation; the
    // others are filled from its result.
    double Aliquota = 0, Reducao = 0, Base = 0, ValorICMS = 0, Desconto = 0, Despesas = 0;
    // The shares as they were before the update, which the distribution procedure needs beside the
    // new ones.
    double DescontoAntigo = 0, DespesasAntigas = 0;
};

// Works in two transactions: the item row is committed before the distribution procedure starts,
// so an error in the procedure no longer undoes the row.
void GravaItemReprocessado(platform::db::Database& Banco, const ItemReprocessado& R)
{
    platform::db::Transaction transacao(Banco);
    // The expenses share goes to both DESPESAS_ACESSORIAS and ACRESCIMO_NOTA, which must stay
    // equal because later steps read one or the other. Clearing the manual and released flags lets
    // a later AcertaItem compute the base and the tax values again instead of keeping them.
    Executa({"UPDATE TALVO_MAT.ITEM_ENTRADA SET DESPESAS_ACESSORIAS = :DESPESAS, ACRESCIMO_NOTA = :DESPESAS,",
             "       ICMS = :ICMS, REDUCAO_ICMS = :REDUCAO, BASE_CALCULO_ICMS = :BASE, VALOR_ICMS_NFE = :VALOR,",
             "       DESCONTO_NOTA = :DESCONTO, TRIBUTACAO_ALTERADA_MANUAL = 0, LIBERADO_VALOR_ICMS_NFE = 0,",
             "       LIBERADO_VALOR_IPI_NFE = 0, LIBERADO_VALOR_PIS_NFE = 0, LIBERADO_VALOR_COFINS_NFE = 0,",
             "       LIBERADO_VALOR_ISS = 0",
             " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"},
            {{"DESPESAS", Variant(R.Despesas)}, {"ICMS", Variant(R.Aliquota)}, {"REDUCAO", Variant(R.Reducao)},
             {"BASE", Variant(R.Base)}, {"VALOR", Variant(R.ValorICMS)}, {"DESCONTO", Variant(R.Desconto)},
             {"ITEM", R.Item}});
    transacao.Commit();
    platform::db::Transaction distribuicao(Banco);
    // The procedure gets the old and the new shares together, so the old ones have to be read
    // before the row is updated.
    Executa({"BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC(:ITEM, :DESCONTO_ANTIGO,",
             "  :DESPESAS_ANTIGAS, :DESCONTO, :DESPESAS); END;"},
            {{"ITEM", R.Item}, {"DESCONTO_ANTIGO", Variant(R.DescontoAntigo)},
             {"DESPESAS_ANTIGAS", Variant(R.DespesasAntigas)}, {"DESCONTO", Variant(R.Desconto)},
             {"DESPESAS", Variant(R.Despesas)}});
    distribuicao.Commit();
}

// An item whose share moved: its ICMS from its stored row, as the item window computes it (a transfer's base is
// the clerk's), and the IPI, PIS/COFINS and ISS bases moved by the change, their values following unless released.
void AcertaItem(const platform::db::Dataset& I, const U_TALVO::RateioItemEntrada& Novo, double TotalProdutosServicos,
                double DescontoNota, double DespesasNota)
{
    // Reads the row as the caller's query fetched it. The updates below don't pass through this
    // dataset, so it still gives the old shares when the distribution is called at the end.
    const auto campo = [&](const char* nome) { return Numero(I.FieldByName(nome)); };
    const bool semDesconto = campo("NAO_CONSIDERA_DESCONTO") == 1;
    // Signed changes, new minus stored: a share going from 10.00 to 12.00 gives 2.00, and one
    // going from 5.00 to 4.00 gives -1.00.
    const double variacaoDespesas = Novo.Despesas - campo("DESPESAS_ACESSORIAS");
    const double variacaoDesconto = Novo.Desconto - campo("DESCONTO_NOTA");
    // Working copies that the calculation may change. Only the base is written back here; the
    // item's stored rate and reduction stay as they are.
    double aliquota = campo("ICMS"), reducao = campo("REDUCAO_ICMS"), base = campo("BASE_CALCULO_ICMS");
    U_TALVO::ItemEntradaICMS item;
    item.DescontoNota = DescontoNota;
    item.ValorMercadoria = campo("VALOR_MERCADORIA");
    item.TotalProdutosServicos = TotalProdutosServicos;
    item.DespesasNota = DespesasNota;
    item.Frete = campo("VALOR_FRETE");
    // The IPI enters the ICMS base only for an item marked to include it; otherwise it counts as
    // 0.
    item.ValorIPIBase = campo("DESTACA_IPI_BASE_CALCULO_ICMS") == 1 ? campo("VALOR_IPI") : 0;
    item.TipoTributacao = static_cast<int>(campo("CODIGO_TIPO_TRIBUTACAO"));
    item.AjustaRateio = 1;
    item.ValorICMS = campo("VALOR_ICMS_NFE");
    // A base changed by hand is kept, and on the next line a released ICMS value is kept too.
    // ReprocessaTributacaoItens forces both to be computed instead.
    item.RecalculaBase = campo("TRIBUTACAO_ALTERADA_MANUAL") == 1 ? 0 : 1;
    item.CalculaValor = campo("LIBERADO_VALOR_ICMS_NFE") == 1 ? 0 : 1;
    item.SequencialNotaEntrada = campo("SEQUENCIAL_NOTA_ENTRADA");
    item.SequencialItemEntrada = Novo.SequencialItemEntrada;
    item.NaoConsideraDesconto = semDesconto ? 1 : 0;
    // Compared as text because the leading zero is part of the code.
    item.TransferenciaOuRegimeEspecial = I.FieldByName("CODIGO_SITUACAO_TRIBUTARIA").AsString() == "090" ? 1 : 0;
    item.PercentualDiferimento = campo("ICMS_DIFERIDO");
    item.DescontoItem = campo("VALOR_DESCONTO_ITEM");
    item.ModalidadeBase = static_cast<int>(campo("MODALIDADE_ICMS"));
    U_TALVO::CalculaICMSItemEntrada(aliquota, reducao, base, item);
    // Expenses raise a base and a discount lowers it. With expenses up 10.00 and the discount up
    // 4.00, the PIS and COFINS bases rise by 6.00. The IPI and ISS bases also rise by 6.00, but by
    // the full 10.00 on an item that does not consider the discount.
    const double outras = variacaoDespesas - variacaoDesconto;
    const double semDescontoOutras = variacaoDespesas - (semDesconto ? 0 : variacaoDesconto);
    // The IPI, PIS, COFINS and ISS bases are moved by a difference, not computed afresh, so this
    // must run once per change of shares. Storing the new shares in the same statement makes the
    // next comparison in AcertaRateioItens start from them. A null base starts from 0.
    Executa({"UPDATE TALVO_MAT.ITEM_ENTRADA SET DESCONTO_NOTA = :DESCONTO, DESPESAS_ACESSORIAS = :DESPESAS,",
             "       ACRESCIMO_NOTA = :DESPESAS, BASE_CALCULO_ICMS = :BASE, VALOR_ICMS_NFE = :VALOR,",
             "       BASE_CALCULO_IPI = NVL(BASE_CALCULO_IPI, 0) + :OUTRAS_IPI,",
             "       BASE_CALCULO_PIS = NVL(BASE_CALCULO_PIS, 0) + :OUTRAS,",
             "       BASE_CALCULO_COFINS = NVL(BASE_CALCULO_COFINS, 0) + :OUTRAS,",
             "       BASE_CALCULO_ISS = NVL(BASE_CALCULO_ISS, 0) + :OUTRAS_IPI",
             " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"},
            {{"DESCONTO", Variant(Novo.Desconto)}, {"DESPESAS", Variant(Novo.Despesas)}, {"BASE", Variant(base)},
             {"VALOR", Variant(item.ValorICMS)}, {"OUTRAS_IPI", Variant(platform::text::Cents(semDescontoOutras))},
             {"OUTRAS", Variant(platform::text::Cents(outras))}, {"ITEM", Variant(Novo.SequencialItemEntrada)}});
    // A separate statement, because an UPDATE reads the columns as they were before it: merged
    // with the one above, these values would come from the old bases. A released value, flag 1, is
    // kept. For example, an IPI of 10 on a base of 206.00 gives 20.60.
    Executa({"UPDATE TALVO_MAT.ITEM_ENTRADA SET",
             "       VALOR_IPI_NFE = DECODE(NVL(LIBERADO_VALOR_IPI_NFE, 0), 1, VALOR_IPI_NFE,",
             "                              NVL(IPI, 0) * BASE_CALCULO_IPI / 100),",
             "       VALOR_PIS_NFE = DECODE(NVL(LIBERADO_VALOR_PIS_NFE, 0), 1, VALOR_PIS_NFE,",
             "                              NVL(ALIQUOTA_PERCENTUAL_PIS, 0) * BASE_CALCULO_PIS / 100),",
             "       VALOR_COFINS_NFE = DECODE(NVL(LIBERADO_VALOR_COFINS_NFE, 0), 1, VALOR_COFINS_NFE,",
             "                                 NVL(ALIQUOTA_PERCENTUAL_COFINS, 0) * BASE_CALCULO_COFINS / 100),",
             "       VALOR_ISS = DECODE(NVL(LIBERADO_VALOR_ISS, 0), 1, VALOR_ISS, NVL(ALIQUOTA_ISS, 0) * BASE_CALCULO_ISS / 100)",
             " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"},
            {{"ITEM", Variant(Novo.SequencialItemEntrada)}});
    Executa({"BEGIN TALVO_MAT.PKG_ITEM_ENTRADA.ATUALIZAR_DISTRIBUICAO_FINANC(:ITEM, :DESCONTO_ANTIGO,",
             "  :DESPESAS_ANTIGAS, :DESCONTO, :DESPESAS); END;"},
            {{"ITEM", Variant(Novo.SequencialItemEntrada)}, {"DESCONTO_ANTIGO", Variant(campo("DESCONTO_NOTA"))},
             {"DESPESAS_ANTIGAS", Variant(campo("DESPESAS_ACESSORIAS"))}, {"DESCONTO", Variant(Novo.Desconto)},
             {"DESPESAS", Variant(Novo.Despesas)}});
}

}

// Apportions the header's discount and expenses over the stored items and corrects only the items
// whose shares differ. Returns true when at least one item was changed. With neither amount above
// zero it returns false without reading the items.
bool TF_Nota_Entrada_Detalhe_Novo::AcertaRateioItens()
{
    // The header discount counts only while its field is enabled; otherwise the items are
    // apportioned as if it were 0.
    const double descontos = DBEdit8->Enabled ? Numero(MainTable->FieldByName("DESCONTOS")) : 0;
    const double despesas = Numero(MainTable->FieldByName("DESPESAS_ACESSORIAS"));
    const double produtosServicos =
        Numero(MainTable->FieldByName("TOTAL_PRODUTOS")) + Numero(MainTable->FieldByName("VALOR_SERVICO"));
    if (descontos <= 0 && despesas <= 0)
        return false;
    Query itens(nullptr, "Q_RateioItens", "Data_Base");
    // VALOR_RATEIO adds the item's own discount back, so 90.00 of merchandise with a 10.00
    // discount takes part as 100.00. All item columns are selected because AcertaItem reads many
    // of them from this row. The left join keeps items whose tax situation has no match; their tax
    // type then reads as 0.
    itens.SQL().AddStrings({"SELECT I.*, NVL(I.VALOR_MERCADORIA, 0) + NVL(I.VALOR_DESCONTO_ITEM, 0) VALOR_RATEIO,",
                            "       ST.CODIGO_TIPO_TRIBUTACAO",
                            "  FROM TALVO_MAT.ITEM_ENTRADA I",
                            "  LEFT JOIN TALVO_FIS.SITUACAO_TRIBUTARIA ST",
                            "    ON ST.CODIGO_SITUACAO_TRIBUTARIA = I.CODIGO_SITUACAO_TRIBUTARIA",
                            " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA",
                            " ORDER BY I.SEQUENCIAL_ITEM_ENTRADA"});
    itens.ParamByName("NOTA").SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    itens.Open();
    std::vector<U_TALVO::RateioItemEntrada> rateio;
    // One entry per row in the query's order; the second pass below relies on this pairing.
    for (; !itens.Eof(); itens.Next())
        rateio.push_back({itens.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsFloat(), itens.FieldByName("VALOR_RATEIO").AsFloat()});
    U_TALVO::RateiaItensEntrada(rateio, produtosServicos, descontos, despesas);
    // All the items share one commit, made after the last of them, unlike
    // ReprocessaTributacaoItens, where each item commits by itself.
    platform::db::Transaction transacao(itens.GetDatabase());
    bool mudou = false;
    // Back to the first row, so that the dataset and the vector advance together.
    itens.First();
    for (const auto& novo : rateio) {
        // Compared at the precision of cents, so a smaller difference in the stored number does
        // not cause a rewrite of the item.
        if (!platform::text::SameCents(novo.Desconto, Numero(itens.FieldByName("DESCONTO_NOTA"))) ||
            !platform::text::SameCents(novo.Despesas, Numero(itens.FieldByName("DESPESAS_ACESSORIAS")))) {
            AcertaItem(itens, novo, produtosServicos, descontos, despesas);
            mudou = true;
        }
        // Must advance for unchanged items too, or the following shares would be compared with and
        // written from the wrong row.
        itens.Next();
    }
    transacao.Commit();
    return mudou;
}

// Makes the old and new values equal to the header's, so RecalculaImpostoItens finds nothing to do
// until one of them changes.
void TF_Nota_Entrada_Detalhe_Novo::LembraValoresRateados()
{
    old_total_produtos = new_total_produtos = Numero(MainTable->FieldByName("TOTAL_PRODUTOS"));
    old_descontos = new_descontos = Numero(MainTable->FieldByName("DESCONTOS"));
    old_despesas_acessorias = new_despesas_acessorias = Numero(MainTable->FieldByName("DESPESAS_ACESSORIAS"));
}

// On an invoice that asks for occurrence reports the products value is typed anew, unless a report is linked.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit7Enter(Component*)
{
    // Taken before the field is zeroed below, so that RecalculaImpostoItens can put the value back
    // if the user declines the reprocessing.
    old_total_produtos = Numero(MainTable->FieldByName("TOTAL_PRODUTOS"));
    if (FsolicitarBoletimOcorrencia != 1)
        return;
    auto& boletim = *Documentos->Complemento;
    boletim.AbreBO();
    if (!boletim.Q_BO.IsEmpty()) {
        MessageDlg(U_Nota_Entrada_Detalhe_Item_Novo::kValorProdutosComBoletim, MsgDlgType::Warning, mbOK);
        // Leaves the handler here, so the products value is not cleared when a report is linked.
        platform::db::Abort();
    }
    EditaCabecalho();
    MainTable->FieldByName("TOTAL_PRODUTOS").SetAsFloat(0);
}

// Keeps the expenses as they were on entering the field, as the old side of the comparison in
// RecalculaImpostoItens.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit9Enter(Component*)
{
    old_despesas_acessorias = Numero(MainTable->FieldByName("DESPESAS_ACESSORIAS"));
}

// A header discount and item discounts exclude each other.
void TF_Nota_Entrada_Detalhe_Novo::DBEdit8Exit(Component*)
{
    if (!EmEdicao())
        return;
    // Must be set before RecalculaImpostoItens, which compares this member and does not read the
    // discount from the header itself.
    new_descontos = Numero(MainTable->FieldByName("DESCONTOS"));
    // The two fields of the item window are open only while the header discount is zero or less,
    // so clearing it opens them again.
    for (Control* c : {static_cast<Control*>(F_Nota_Entrada_Detalhe_Item_Novo->DBEdit12),
                       static_cast<Control*>(F_Nota_Entrada_Detalhe_Item_Novo->DBEdit17)})
        c->Enabled = new_descontos <= 0;
    if (MainTable->FieldByName("TOTAL_PRODUTOS").AsFloat() > 0)
        Valor_Total();
    RecalculaImpostoItens();
}

// Decides whether a header change calls for reprocessing the items. It stops on expenses without
// products or services, and returns when nothing changed, when no discount or expenses are
// involved, or when the item count is zero. Hand-made tax changes need the user's consent first.
// It works on the old and new members, which the field handlers must have set beforehand.
void TF_Nota_Entrada_Detalhe_Novo::RecalculaImpostoItens()
{
    // Services are enough as a base: products 0 with services 100.00 passes.
    if (new_despesas_acessorias > 0 && new_total_produtos == 0 && Numero(MainTable->FieldByName("VALOR_SERVICO")) == 0) {
        MessageDlg(kDespesasSemProdutos, MsgDlgType::Error, mbOK);
        if (DBEdit7->CanFocus() && Visible)
            DBEdit7->SetFocus();
        platform::db::Abort();
    }
    if (new_total_produtos == old_total_produtos && new_descontos == old_descontos &&
        new_despesas_acessorias == old_despesas_acessorias)
        return;
    // The old amounts count as well: a discount going from 50.00 to 0 must still go on, so that
    // the items lose their shares. A change in the products value alone, with no discount or
    // expenses before or after, ends here.
    if (!(new_despesas_acessorias > 0 || old_despesas_acessorias > 0 || new_descontos > 0 || old_descontos > 0))
        return;
    // COUNT over a column skips nulls: items flagged null, 0 and 1 give QUANTIDADE 2 and MAIOR 1.
    // An aggregate without GROUP BY returns one row even for an invoice without items, so the
    // fields can be read without testing for an empty result.
    Query manual(nullptr, "Q_TributacaoManual", "Data_Base");
    manual.SQL().AddStrings({"SELECT COUNT(TRIBUTACAO_ALTERADA_MANUAL) QUANTIDADE,",
                             "       NVL(MAX(NVL(TRIBUTACAO_ALTERADA_MANUAL, 0)), 0) MAIOR",
                             "  FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"});
    manual.ParamByName("NOTA").SetValue(MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsVariant());
    manual.Open();
    if (manual.FieldByName("QUANTIDADE").AsInteger() == 0)
        return;
    // The question appears only when some item has the flag at 1; otherwise the reprocessing goes
    // ahead unasked.
    if (manual.FieldByName("MAIOR").AsInteger() == 1 &&
        MessageDlg(kTributacaoManual, MsgDlgType::Warning, mbYesNo) != mrYes) {
        // On refusal the three header fields return to their old values, and the new members
        // follow, so the next call sees no difference and does not ask again.
        EditaCabecalho();
        MainTable->FieldByName("TOTAL_PRODUTOS").SetAsFloat(old_total_produtos);
        MainTable->FieldByName("DESCONTOS").SetAsFloat(old_descontos);
        MainTable->FieldByName("DESPESAS_ACESSORIAS").SetAsFloat(old_despesas_acessorias);
        new_total_produtos = old_total_produtos;
        new_descontos = old_descontos;
        new_despesas_acessorias = old_despesas_acessorias;
        return;
    }
    ReprocessaTributacaoItens();
}

// Each item takes its new shares and ICMS in a commit of its own, then its distribution follows.
void TF_Nota_Entrada_Detalhe_Novo::ReprocessaTributacaoItens()
{
    const double nota = MainTable->FieldByName("SEQUENCIAL_NOTA_ENTRADA").AsFloat();
    const double descontos = Numero(MainTable->FieldByName("DESCONTOS"));
    const double despesas = Numero(MainTable->FieldByName("DESPESAS_ACESSORIAS"));
    const double produtosServicos =
        Numero(MainTable->FieldByName("TOTAL_PRODUTOS")) + Numero(MainTable->FieldByName("VALOR_SERVICO"));
    // Discounts given on the items exclude the header's: if they add up to 5.00, the calculation
    // below gets a header discount of 0; if they add up to 0, it gets the full one.
    const Variant descontoItens = U_TALVO::PrimeiroValor(
        {"SELECT NVL(SUM(NVL(VALOR_DESCONTO_ITEM, 0)), 0) FROM TALVO_MAT.ITEM_ENTRADA",
         " WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
        {{"NOTA", Variant(nota)}});
    const double desconto = descontoItens.AsFloat() == 0 ? descontos : 0;
    AbreItens();
    // The loop only reads this dataset; the writes go through separate statements, so its position
    // is not affected.
    for (Q_Item_Entrada.First(); !Q_Item_Entrada.Eof(); Q_Item_Entrada.Next()) {
        const auto campo = [&](const char* nome) { return Numero(Q_Item_Entrada.FieldByName(nome)); };
        ItemReprocessado r;
        r.Item = Q_Item_Entrada.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsVariant();
        r.Aliquota = campo("ICMS");
        r.Reducao = campo("REDUCAO_ICMS");
        r.Base = campo("BASE_CALCULO_ICMS");
        // The old shares, read before the row is written, for the distribution procedure.
        r.DescontoAntigo = campo("DESCONTO_NOTA");
        r.DespesasAntigas = campo("DESPESAS_ACESSORIAS");
        U_TALVO::ItemEntradaICMS item;
        item.DescontoNota = desconto;
        item.ValorMercadoria = campo("VALOR_MERCADORIA");
        item.TotalProdutosServicos = produtosServicos;
        item.DespesasNota = despesas;
        item.Frete = campo("VALOR_FRETE");
        item.ValorIPIBase = campo("DESTACA_IPI_BASE_CALCULO_ICMS") == 1 ? campo("VALOR_IPI") : 0;
        item.TipoTributacao = static_cast<int>(campo("CODIGO_TIPO_TRIBUTACAO"));
        item.ValorICMS = campo("VALOR_ICMS_NFE");
        // Base and value are computed whatever the item's flags say, since hand changes are given
        // up here; GravaItemReprocessado then clears those flags.
        item.RecalculaBase = 1;
        item.CalculaValor = 1;
        item.SequencialNotaEntrada = nota;
        item.SequencialItemEntrada = r.Item.AsFloat();
        item.NaoConsideraDesconto = static_cast<int>(campo("NAO_CONSIDERA_DESCONTO"));
        U_TALVO::CalculaICMSItemEntrada(r.Aliquota, r.Reducao, r.Base, item);
        // The item structure is input and output at once: after the calculation it holds the ICMS
        // value and this item's shares of discount and expenses.
        r.ValorICMS = item.ValorICMS;
        r.Desconto = item.DescontoRateado;
        r.Despesas = item.DespesasRateadas;
        GravaItemReprocessado(Q_Item_Entrada.GetDatabase(), r);
    }
    // Shares worked out item by item can miss the header total by cents: 10.00 over three equal
    // items at 3.33 each leaves 0.01. This has to follow the loop, because it reads the shares
    // just stored.
    AjustaDiferencasRateioNota(nota, despesas, descontos);
    // Opened again because the rows were changed by separate statements and the dataset still
    // holds the earlier values.
    AbreItens();
    // "Processar", whatever the button's state.
    Tributacao->b_gera_tributacaoClick(Tributacao->b_gera_tributacao);
    // Marks the new values as processed. Done last, so that an error on the way leaves the old
    // values in place and the next check still sees a change.
    old_total_produtos = new_total_produtos;
    old_descontos = new_descontos;
    old_despesas_acessorias = new_despesas_acessorias;
}

// Compares the stored shares with the header's amounts, puts the difference on a single item, and
// then brings that item's cost distribution into line. When the header has a discount, it also
// computes the unit values of the invoice's items again.
void TF_Nota_Entrada_Detalhe_Novo::AjustaDiferencasRateioNota(double SequencialNotaEntrada, double Despesas,
                                                              double Desconto)
{
    const Variant nota(SequencialNotaEntrada);
    Query itens(nullptr, "Q_ItensRateio", "Data_Base");
    itens.SQL().AddStrings({"SELECT SEQUENCIAL_ITEM_ENTRADA, NVL(VALOR_TOTAL, 0) VALOR_TOTAL,",
                            "       NVL(DESCONTO_NOTA, 0) DESCONTO_NOTA, NVL(ACRESCIMO_NOTA, 0) ACRESCIMO_NOTA",
                            "  FROM TALVO_MAT.ITEM_ENTRADA WHERE SEQUENCIAL_NOTA_ENTRADA = :NOTA"});
    itens.ParamByName("NOTA").SetValue(nota);
    itens.Open();
    std::vector<invoice_tax::ItemRateio> rateio;
    // Filled in step with the vector above, so the index returned by the calculation leads to the
    // item's key.
    std::vector<Variant> chaves;
    for (; !itens.Eof(); itens.Next()) {
        rateio.push_back({itens.FieldByName("VALOR_TOTAL").AsFloat(), itens.FieldByName("DESCONTO_NOTA").AsFloat(),
                          itens.FieldByName("ACRESCIMO_NOTA").AsFloat()});
        chaves.push_back(itens.FieldByName("SEQUENCIAL_ITEM_ENTRADA").AsVariant());
    }
    const double produtosServicos =
        Numero(MainTable->FieldByName("TOTAL_PRODUTOS")) + Numero(MainTable->FieldByName("VALOR_SERVICO"));
    const invoice_tax::AjusteRateio ajuste =
        invoice_tax::AjustaDiferencasRateioNota(rateio, produtosServicos, Despesas, Desconto);
    // A negative index means that no item is to be adjusted.
    if (ajuste.Item >= 0) {
        const Variant item = chaves[static_cast<std::size_t>(ajuste.Item)];
        // The item's shares and its cost rows are committed together, so one is not stored without
        // the other.
        platform::db::Transaction sobra(itens.GetDatabase());
        // The differences are added to the stored shares and may be negative. The expenses
        // difference goes to both columns, keeping them equal.
        Executa({"UPDATE TALVO_MAT.ITEM_ENTRADA SET DESCONTO_NOTA = NVL(DESCONTO_NOTA, 0) + :DESCONTO,",
                 "       ACRESCIMO_NOTA = NVL(ACRESCIMO_NOTA, 0) + :DESPESAS,",
                 "       DESPESAS_ACESSORIAS = NVL(DESPESAS_ACESSORIAS, 0) + :DESPESAS",
                 " WHERE SEQUENCIAL_ITEM_ENTRADA = :ITEM"},
                {{"DESCONTO", Variant(ajuste.Desconto)}, {"DESPESAS", Variant(ajuste.Despesas)}, {"ITEM", item}});
        // The cost rows of the item's material and warehouse must add up to total plus expenses
        // minus discount plus retained ICMS ST, read after the update above. The row with the
        // highest id takes the difference. For example, 100.00 + 5.00 - 2.00 is 103.00; rows of
        // 60.00 and 42.99 add up to 102.99, so the last becomes 43.00. Nothing is updated when the
        // sums agree or when there are no cost rows.
        Executa({"UPDATE TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA O",
                 "   SET VALOR = VALOR + (SELECT (NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0)",
                 "                               - NVL(I.DESCONTO_NOTA, 0) + NVL(I.VALOR_ICMS_ST_RETIDO, 0))",
                 "                              - (SELECT SUM(T.VALOR) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA T",
                 "                                  WHERE T.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
                 "                                    AND T.CODIGO_MATERIAL = I.CODIGO_MATERIAL",
                 "                                    AND T.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO)",
                 "                          FROM TALVO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM)",
                 " WHERE O.ID_OBJETO_CUSTO_ITEM_ENTRADA = (",
                 "       SELECT MAX(T.ID_OBJETO_CUSTO_ITEM_ENTRADA) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA T,",
                 "              TALVO_MAT.ITEM_ENTRADA I",
                 "        WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM AND T.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
                 "          AND T.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND T.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO)",
                 "   AND (SELECT NVL(I.VALOR_TOTAL, 0) + NVL(I.DESPESAS_ACESSORIAS, 0) - NVL(I.DESCONTO_NOTA, 0)",
                 "          FROM TALVO_MAT.ITEM_ENTRADA I WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM)",
                 "       <> (SELECT SUM(T.VALOR) FROM TALVO_MAT.OBJETO_CUSTO_ITEM_ENTRADA T, TALVO_MAT.ITEM_ENTRADA I",
                 "            WHERE I.SEQUENCIAL_ITEM_ENTRADA = :ITEM",
                 "              AND T.SEQUENCIAL_NOTA_ENTRADA = I.SEQUENCIAL_NOTA_ENTRADA",
                 "              AND T.CODIGO_MATERIAL = I.CODIGO_MATERIAL AND T.CODIGO_ALMOXARIFADO = I.CODIGO_ALMOXARIFADO)"},
                {{"ITEM", item}});
        sobra.Commit();
    }
    // Without a header discount the unit values are left as they stand.
    if (Numero(MainTable->FieldByName("DESCONTOS")) <= 0)
        return;
    // Covers all items of the invoice, not just the adjusted one. A null or zero QUANTIDADE_UND
    // divides by 1 to avoid a division by zero: a result of 120.00 gives 10.00 for 12 units and
    // stays 120.00 for 0.
    Executa({"UPDATE TALVO_MAT.ITEM_ENTRADA I",
             "   SET VALOR_UNITARIO = TALVO_MAT.CALCULA_VALOR_UNITARIO(I.SEQUENCIAL_NOTA_ENTRADA, I.CODIGO_MATERIAL,",
             "                        :DESCONTOS, :PRODUTOS) / DECODE(NVL(I.QUANTIDADE_UND, 0), 0, 1, I.QUANTIDADE_UND)",
             " WHERE I.SEQUENCIAL_NOTA_ENTRADA = :NOTA"},
            {{"DESCONTOS", Variant(Numero(MainTable->FieldByName("DESCONTOS")))},
             {"PRODUTOS", Variant(Numero(MainTable->FieldByName("TOTAL_PRODUTOS")))}, {"NOTA", nota}});
}
