// The import form's DE-PARA of the items and the material of a row.
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/U_TALVO.h"
#include "platform/db/Errors.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Money.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_RegraImpostoEntrada.h"

#include <stdexcept>
#include <tuple>

using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::db::DatasetState;
using platform::db::Field;
using platform::db::Query;
using platform::text::Variant;
using platform::xml::IXMLNode;
using U_ImportacaoXML::NoDoCaminho;
using U_ImportacaoXML::TextoDoCaminho;

namespace {

// ValorDoXML gets the element's name along with its text, so a caller must pass the name of the
// element the text was read from. Empty text is not filtered here; SeTexto is the variant for
// elements that may be absent.
double Numero(const std::string& Texto, const char* Elemento)
{
    return U_ImportacaoXML::ValorDoXML(Texto, Elemento);
}

// Empty text leaves the field as it was, so a value set earlier survives and an absent element
// stays distinct from a written zero. When the argument is EditaCampo(...), the row is put into
// edit before this test, even if nothing is then written.
void SeTexto(Field& Campo, const std::string& Texto, const char* Elemento)
{
    if (!Texto.empty())
        Campo.SetAsFloat(Numero(Texto, Elemento));
}

}

// Sets the SQL of the lookups that ItemNFe, ItemCTe and their helpers bind and open, so it has to
// run before a row is imported. Perfil.ConsultasAntigas chooses between two texts for the
// supplier's material and for PIS/COFINS; the other queries have a single text.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineConsultasDePara()
{
    // Both texts take the same two parameters, so DeParaProduto binds them alike. The newer one
    // accepts several suppliers with the same CGC, and its ORDER BY fixes which match comes first.
    // It alone returns CODIGO_FORNECEDOR, which ItemNFe reads under PadroesDeEntradas, so that
    // option needs the newer text.
    if (Perfil.ConsultasAntigas)
        Q_MaterialFornecedor.SQL().SetText(
            "SELECT MF.CODIGO_MATERIAL, M.NOME DESCRICAO, M.ID_CLASSIFICACAO_FISCAL "
            "FROM TALVO_MAT.MATERIAL_FORNECEDOR MF, TALVO_MAT.MATERIAL M WHERE MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
            "AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR AND MF.CODIGO_FORNECEDOR = "
            "(SELECT CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR WHERE CGC = :CGC)");
    else
        Q_MaterialFornecedor.SQL().SetText(
            "SELECT MF.CODIGO_MATERIAL, M.NOME DESCRICAO, MF.CODIGO_FORNECEDOR, M.ID_CLASSIFICACAO_FISCAL "
            "FROM TALVO_MAT.MATERIAL_FORNECEDOR MF, TALVO_MAT.MATERIAL M WHERE MF.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
            "AND MF.CODIGO_MATERIAL_FORNECEDOR = :CODIGO_MATERIAL_FORNECEDOR AND MF.CODIGO_FORNECEDOR IN "
            "(SELECT F.CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR F WHERE F.CGC = :CGC) "
            "ORDER BY MF.CODIGO_FORNECEDOR, MF.CODIGO_MATERIAL");
    // This query and the next two share the parameter names DE and SEQUENCIAL_CATEGORIA_ENTRADA;
    // keep them equal, since all three are opened through AbreDePara with nothing but a code. Each
    // is ordered by its target code, so that the first row is the same on every run when one code
    // maps to several.
    Q_NatOperacao.SQL().SetText(
        "SELECT CODIGO_NATUREZA_OPERACAO_PARA FROM TALVO_MAT.DEPARA_NATUREZA_OPERACAO "
        "WHERE CODIGO_NATUREZA_OPERACAO_DE = :DE AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA "
        "ORDER BY CODIGO_NATUREZA_OPERACAO_PARA");
    Q_STIcmsPara.SQL().SetText(
        "SELECT CODIGO_ST_PARA FROM TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA "
        "WHERE CODIGO_ST_DE = :DE AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA "
        "ORDER BY CODIGO_ST_PARA");
    Q_IPIPara.SQL().SetText(
        "SELECT CODIGO_SITUACAO_IPI_PARA FROM TALVO_MAT.DEPARA_SITUACAO_TRIBUTARIA_IPI "
        "WHERE CODIGO_SITUACAO_IPI_DE = :DE AND SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA "
        "ORDER BY CODIGO_SITUACAO_IPI_PARA");
    // The two texts name their parameters differently, so PISCOFINSDocumento must branch on the
    // same flag when it binds them. The newer one also returns default rates: the non-cumulative
    // ones when the company's incidence is 1 or null, the cumulative ones otherwise. Its outer
    // join keeps a mapping whose target code has no tax-situation row, but an unknown company
    // yields no rows at all.
    if (Perfil.ConsultasAntigas)
        Q_PISCofinsPara.SQL().SetText(
            "SELECT PIS.CODIGO_ST_PIS_COFINS_PARA FROM TALVO_MAT.DEPARA_ST_PIS_COFINS PIS "
            "WHERE PIS.CODIGO_ST_PIS_COFINS_DE = :CODIGO_ST_PIS_COFINS_DE "
            "AND PIS.SEQUENCIAL_CATEGORIA_ENTRADA = :CODIGO_CATEGORIA_ENTRADA");
    else
        Q_PISCofinsPara.SQL().SetText(
            "SELECT PIS.CODIGO_ST_PIS_COFINS_PARA, "
            "CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN ST.ALIQ_PIS_NAO_CUMULATIVO "
            "ELSE ST.ALIQ_PIS_CUMULATIVO END ALIQ_PIS_DEFAULT, "
            "CASE WHEN NVL(E.INCIDENCIA_TRIB_PIS_COFINS, 1) = 1 THEN ST.ALIQ_COFINS_NAO_CUMULATIVO "
            "ELSE ST.ALIQ_COFINS_CUMULATIVO END ALIQ_COFINS_DEFAULT "
            "FROM TALVO_MAT.DEPARA_ST_PIS_COFINS PIS, TALVO_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS ST, TALVO_FIS.EMPRESA E "
            "WHERE ST.CODIGO_SITUACAO_PIS_COFINS(+) = PIS.CODIGO_ST_PIS_COFINS_PARA AND PIS.CODIGO_ST_PIS_COFINS_DE = :DE "
            "AND PIS.SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA AND E.CODIGO_EMPRESA = :CODIGO_EMPRESA "
            "ORDER BY PIS.CODIGO_ST_PIS_COFINS_PARA");
    // Newest entry first, with the note's sequence number breaking ties within a date, so the
    // first row holds the codes last used for this material, operation and supplier.
    Q_UltimoLancamento.SQL().SetText(
        "SELECT I.SITUACAO_TRIBUTARIA_IPI, I.SITUACAO_TRIBUTARIA_ICMS, I.SITUACAO_TRIBUTARIA_PIS "
        "FROM TALVO_MAT.ITEM_ENTRADA I, TALVO_MAT.NOTA_ENTRADA N WHERE I.SEQUENCIAL_NOTA_ENTRADA = N.SEQUENCIAL_NOTA_ENTRADA "
        "AND I.CODIGO_MATERIAL = :CODIGO_MATERIAL AND I.CODIGO_NATUREZA_OPERACAO = :CODIGO_NATUREZA_OPERACAO "
        "AND N.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR ORDER BY N.DATA_ENTRADA DESC, N.SEQUENCIAL_NOTA_ENTRADA DESC");
    // The description is compared without regard to case on both sides. The lowest ID comes first
    // when a description was registered more than once.
    Q_BuscaParametroImport.SQL().SetText(
        "SELECT P.*, M.ID_CLASSIFICACAO_FISCAL FROM TALVO_MAT.PARAMETRO_IMPORT_XML_CTE P, TALVO_MAT.MATERIAL M "
        "WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL AND P.SEQUENCIAL_CATEGORIA_ENTRADA = :P_SEQUENCIAL_CATEGORIA "
        "AND UPPER(P.MATERIAL_DESCRICAO_DE) = UPPER(:P_MATERIAL) ORDER BY P.ID_PARAMETRO_IMPORT_XML_CTE");
    // Here only the parameter is upper-cased, so a stored description matches only if it is itself
    // in capitals.
    Q_parametros_cte.SQL().SetText(
        "SELECT P.SEQUENCIAL_CATEGORIA_ENTRADA, P.MATERIAL_DESCRICAO_DE, P.CODIGO_MATERIAL, P.UNIDADE_MEDIDA, "
        "P.CST_ICMS, P.ALIQUOTA_ICMS, P.CST_IPI, P.ALIQUOTA_IPI, P.CST_PIS_COFINS, P.ALIQUOTA_PIS, P.ALIQUOTA_COFINS, "
        "REPLACE(M.NOME, 'Ç', 'C') DESCRICAO_MATERIAL, M.APLICACAO_DIRETA, M.ID_CLASSIFICACAO_FISCAL "
        "FROM TALVO_MAT.PARAMETRO_IMPORT_XML_CTE P, TALVO_MAT.MATERIAL M WHERE P.CODIGO_MATERIAL = M.CODIGO_MATERIAL "
        "AND P.SEQUENCIAL_CATEGORIA_ENTRADA = :sequencial_categoria_entrada "
        "AND P.MATERIAL_DESCRICAO_DE = UPPER(:material_descricao_de) ORDER BY P.ID_PARAMETRO_IMPORT_XML_CTE");
}

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

// Every write after the first fields of a row goes through here, because AtualizaFatorConversao
// and RxMemoryDataFatorConversaoChange post the row on their own. A later plain write would then
// meet a row that is no longer being edited.
Field& EditaCampo(platform::db::MemTable& Tabela, const char* Campo)
{
    // Only a browsing table is switched to edit. A row still in insert after Append keeps that
    // state, so its pending values are carried on to the same Post.
    if (Tabela.State() == DatasetState::Browse)
        Tabela.Edit();
    return Tabela.FieldByName(Campo);
}

// Does nothing on a row that is already posted, so it can be called again after a helper has
// posted the row itself.
void GravaLinha(platform::db::MemTable& Tabela)
{
    if (Tabela.State() == DatasetState::Edit || Tabela.State() == DatasetState::Insert)
        Tabela.Post();
}

}

// Appends one row for a det element and fills it in a fixed order: amounts, product, ICMS, IPI,
// then PIS/COFINS. Each tax first records the document's code and then takes its target from the
// rule tables when vImpostoEntradaAutomatico is set, or from the DE-PARA queries when it is not.
// The queries opened for one step are read again by later ones, so the steps can't be reordered
// freely.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ItemNFe(const IXMLNode& det)
{
    const IXMLNode prod = NoDoCaminho(det, "prod");
    const auto texto = [&prod](const char* nome) { return TextoDoCaminho(prod, nome); };
    auto& d = RxMemoryData;
    d.Append();
    d.FieldByName("ProdutoDe").SetAsString(texto("cProd"));
    d.FieldByName("ProdutoDescricao").SetAsString(texto("xProd"));
    d.FieldByName("id_item").SetAsInteger(platform::text::StrToInt(det->GetAttribute("nItem")));
    d.FieldByName("ProdutoQtde").SetAsFloat(Numero(texto("qCom"), "qCom"));
    d.FieldByName("UnidadeMedida").SetAsString(texto("uCom"));
    d.FieldByName("ProdutoUnitario").SetAsFloat(Numero(texto("vUnCom"), "vUnCom"));
    d.FieldByName("ProdutoValor").SetAsFloat(Numero(texto("vProd"), "vProd"));
    // These three elements are optional in an NF-e item, so their fields are written only when
    // there is text.
    SeTexto(d.FieldByName("ValorFrete"), texto("vFrete"), "vFrete");
    SeTexto(d.FieldByName("DescontoItem"), texto("vDesc"), "vDesc");
    SeTexto(d.FieldByName("DespesasAcessorias"), texto("vOutro"), "vOutro");
    // The net value is the gross value less discount plus other expenses; freight is kept in its
    // own field and not added. With vProd 100.00, vDesc 10.00 and vOutro 5.00 the result is 95.00.
    // ValoresDocumento may still add the IPI to it later.
    double liquido = d.FieldByName("ProdutoValor").AsFloat();
    if (d.FieldByName("DescontoItem").AsFloat() > 0)
        liquido -= d.FieldByName("DescontoItem").AsFloat();
    if (d.FieldByName("DespesasAcessorias").AsFloat() > 0)
        liquido += d.FieldByName("DespesasAcessorias").AsFloat();
    d.FieldByName("ProdutoValorLiquido").SetAsFloat(platform::text::RoundDecimal(liquido, 2));
    d.FieldByName("CfopDe").SetAsString(texto("CFOP"));
    // Each item with an order number adds its own row, so an order quoted by three items appears
    // three times in RxMemoryOrdemCompra.
    if (Perfil.PedidosDosItens && !texto("xPed").empty()) {
        RxMemoryOrdemCompra.Append();
        RxMemoryOrdemCompra.FieldByName("NUMERO_ORDEM_COMPRA").SetAsString(texto("xPed"));
        RxMemoryOrdemCompra.Post();
    }
    // Must come before the AplicaRegra calls: it sets IdClassificacaoFiscal, which all three rule
    // lookups use as a key. It also leaves Q_MaterialFornecedor open for the IPI fallback below.
    DeParaProduto(texto("cProd"));

    // Opened in both modes, ahead of the branch. Without automatic rules its first row gives
    // CfopPara and also keys the search for the last entry.
    AbreDePara(Q_NatOperacao, texto("CFOP"));
    const IXMLNode imposto = NoDoCaminho(det, "imposto");
    const ImpostoXML icms = retornaImpostoICMS(NoDoCaminho(imposto, "ICMS"), Perfil.LeiauteInicial);
    EditaCampo(d, "IcmsDe").SetAsString(CodigoDe(icms.Cst));
    AbreDePara(Q_STIcmsPara, icms.Cst);
    if (vImpostoEntradaAutomatico) {
        // The rule supplies codes, the ICMS rate and the format of the withheld ST, but no ST
        // amounts, so those are taken from the document right after it.
        AplicaRegraICMS();
        RetidoST(icms);
    } else {
        EditaCampo(d, "CfopPara").SetAsString(PrimeiroPara(Q_NatOperacao, "CODIGO_NATUREZA_OPERACAO_PARA"));
        EditaCampo(d, "IcmsPara").SetAsString(PrimeiroPara(Q_STIcmsPara, "CODIGO_ST_PARA"));
    }

    const ImpostoXML ipi = retornaImpostoIPI(NoDoCaminho(imposto, "IPI"));
    EditaCampo(d, "IpiDe").SetAsString(CodigoDe(ipi.Cst));
    // The lookup goes through CstIpiDePara, which supplies a code to search with even when the
    // item has no IPI code, while IpiDe keeps what the document said.
    AbreDePara(Q_IPIPara, U_ImportacaoXML::CstIpiDePara(ipi.Cst));
    if (vImpostoEntradaAutomatico) {
        AplicaRegraIPI();
    } else {
        EditaCampo(d, "IpiPara").SetAsString(PrimeiroPara(Q_IPIPara, "CODIGO_SITUACAO_IPI_PARA"));
        // With no IPI code in the document, the code used in the last entry of the same material,
        // operation and supplier replaces the DE-PARA's answer. If there is no such entry, IpiPara
        // keeps the value just set. An unmapped product can't be searched, hence the test on
        // Q_MaterialFornecedor.
        if (Perfil.PadroesDeEntradas && ipi.Cst.empty() && !Q_MaterialFornecedor.IsEmpty()) {
            Q_UltimoLancamento.Close();
            Q_UltimoLancamento.ParamByName("CODIGO_MATERIAL").SetValue(
                Q_MaterialFornecedor.FieldByName("CODIGO_MATERIAL").AsVariant());
            // An operation with no numeric mapping is searched as 0.
            Q_UltimoLancamento.ParamByName("CODIGO_NATUREZA_OPERACAO")
                .SetAsFloat(platform::text::StrToFloatDef(PrimeiroPara(Q_NatOperacao, "CODIGO_NATUREZA_OPERACAO_PARA"), 0));
            Q_UltimoLancamento.ParamByName("CODIGO_FORNECEDOR").SetValue(
                Q_MaterialFornecedor.FieldByName("CODIGO_FORNECEDOR").AsVariant());
            Q_UltimoLancamento.Open();
            if (!Q_UltimoLancamento.IsEmpty())
                EditaCampo(d, "IpiPara").SetAsString(Q_UltimoLancamento.FieldByName("SITUACAO_TRIBUTARIA_IPI").AsString());
        }
    }

    const ImpostoXML cofins = retornaImpostoCOFINS(NoDoCaminho(imposto, "COFINS"));
    const ImpostoXML pis = retornaImpostoPIS(NoDoCaminho(imposto, "PIS"));
    EditaCampo(d, "CofinsDe").SetAsString(CodigoDe(pis.Cst));
    if (vImpostoEntradaAutomatico) {
        AplicaRegraPISCOFINS();
        btnVisualizaRegrasImpostos->Visible = true;
    } else {
        // The order matters: ValoresDocumento adds the IPI to the PIS base that this call writes.
        // With a base of 100.00 and IPI of 10.00 the base ends at 110.00; in the reverse order it
        // would be overwritten with 100.00.
        PISCOFINSDocumento(pis, cofins);
        ValoresDocumento(icms, ipi, true);
    }
    GravaLinha(d);
}

// Finds the internal material for the supplier's own product code, using CNPJEmitente to tell
// suppliers apart, since two of them may use the same code. CNPJEmitente must therefore be known
// before the first item is read.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DeParaProduto(const std::string& cProd)
{
    Q_MaterialFornecedor.Close();
    Q_MaterialFornecedor.ParamByName("CODIGO_MATERIAL_FORNECEDOR").SetAsString(cProd);
    Q_MaterialFornecedor.ParamByName("CGC").SetAsString(CNPJEmitente);
    Q_MaterialFornecedor.Open();
    auto& d = RxMemoryData;
    // An unmapped product keeps its row, with the target fields empty. The classification is reset
    // to 0 because it is a member of the form and would otherwise carry the previous item's value
    // into this item's rule lookups.
    if (Q_MaterialFornecedor.IsEmpty()) {
        IdClassificacaoFiscal = 0;
        for (const char* campo : {"ProdutoPara", "DescricaoProdutoPara", "CodigoAlmoxarifado", "AplicacaoDireta"})
            EditaCampo(d, campo).Clear();
        return;
    }
    IdClassificacaoFiscal = Q_MaterialFornecedor.FieldByName("ID_CLASSIFICACAO_FISCAL").AsInteger();
    EditaCampo(d, "ProdutoPara").SetAsString(Q_MaterialFornecedor.FieldByName("CODIGO_MATERIAL").AsString());
}

// Used only for the codes stored in the row's "De" fields; the DE-PARA lookups receive the code as
// it was read. Under LeiauteInicial a code of "-1" becomes empty, while "060" is unchanged.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CodigoDe(const std::string& Codigo) const
{
    return Perfil.LeiauteInicial ? platform::text::StringReplace(Codigo, "-1", "", platform::text::rfReplaceAll)
                                 : Codigo;
}

// The withheld-ST fields from the document, each only when it has text.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RetidoST(const ImpostoXML& icms)
{
    auto& d = RxMemoryData;
    SeTexto(EditaCampo(d, "ALIQUOTA_ICMS_ST_RETIDO"), icms.AliquotaST, "pICMSST");
    SeTexto(EditaCampo(d, "BASE_CALCULO_ICMS_ST_RETIDO"), icms.BaseST, "vBCST");
    SeTexto(EditaCampo(d, "ALIQUOTA_RED_ICMS_ST_RETIDO"), icms.ReducaoST, "pRedBCST");
    SeTexto(EditaCampo(d, "VALOR_ICMS_ST_RETIDO"), icms.ValorST, "vICMSST");
}

// Writes the document's PIS and COFINS amounts, then looks up one target code for both taxes with
// the COFINS code. Default rates may afterwards replace the document's amounts, so the amounts
// have to be written first.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PISCOFINSDocumento(const ImpostoXML& pis, const ImpostoXML& cofins)
{
    auto& d = RxMemoryData;
    SeTexto(EditaCampo(d, "AliquotaCofins"), cofins.Aliquota, "pCOFINS");
    SeTexto(EditaCampo(d, "BaseCalculoCofins"), cofins.Base, "vBC");
    SeTexto(EditaCampo(d, "ValorCofins"), cofins.Valor, "vCOFINS");
    SeTexto(EditaCampo(d, "AliquotaPis"), pis.Aliquota, "pPIS");
    SeTexto(EditaCampo(d, "BaseCalculoPIS"), pis.Base, "vBC");
    SeTexto(EditaCampo(d, "ValorPIS"), pis.Valor, "vPIS");
    Q_PISCofinsPara.Close();
    // The parameter names follow the SQL text chosen in DefineConsultasDePara by the same flag;
    // change the two places together.
    if (Perfil.ConsultasAntigas) {
        Q_PISCofinsPara.ParamByName("CODIGO_ST_PIS_COFINS_DE").SetAsString(cofins.Cst);
        Q_PISCofinsPara.ParamByName("CODIGO_CATEGORIA_ENTRADA").SetValue(SeqCategoriaEntrada);
    } else {
        Q_PISCofinsPara.ParamByName("DE").SetAsString(cofins.Cst);
        Q_PISCofinsPara.ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetValue(SeqCategoriaEntrada);
        Q_PISCofinsPara.ParamByName("CODIGO_EMPRESA").SetAsFloat(CodigoEmpresa);
    }
    Q_PISCofinsPara.Open();
    // Without a mapping there are no default rates either, so the amounts read from the document
    // stand.
    if (Q_PISCofinsPara.IsEmpty()) {
        EditaCampo(d, "CofinsPara").Clear();
        return;
    }
    EditaCampo(d, "CofinsPara").SetAsString(Q_PISCofinsPara.FieldByName("CODIGO_ST_PIS_COFINS_PARA").AsString());
    // The default-rate columns exist only in the newer query text, so PadroesDeEntradas can't be
    // combined with ConsultasAntigas.
    if (!Perfil.PadroesDeEntradas)
        return;
    // Each default rate over its base (the net value when the base is 0), to cents.
    const std::tuple<const char*, const char*, const char*, const char*> impostos[] = {
        {"ALIQ_PIS_DEFAULT", "AliquotaPis", "BaseCalculoPIS", "ValorPIS"},
        {"ALIQ_COFINS_DEFAULT", "AliquotaCofins", "BaseCalculoCofins", "ValorCofins"}};
    // With a default PIS rate of 1.65, no base in the document and a net value of 1000.00, the
    // base becomes 1000.00 and the value 16.50. A base already present is kept, and only the rate
    // and value are replaced.
    for (const auto& [padrao, aliquota, base, valor] : impostos) {
        const double taxa = Q_PISCofinsPara.FieldByName(padrao).AsFloat();
        // A rate of zero or less is no default: the document's rate, base and value stay as they
        // are for that tax, and the other tax is still tried.
        if (taxa <= 0)
            continue;
        EditaCampo(d, aliquota).SetAsFloat(taxa);
        if (d.FieldByName(base).AsFloat() == 0)
            EditaCampo(d, base).SetAsFloat(d.FieldByName("ProdutoValorLiquido").AsFloat());
        EditaCampo(d, valor).SetAsFloat(platform::text::RoundDecimal(taxa * d.FieldByName(base).AsFloat() / 100, 2));
        // One applied default, of either tax, is enough to set this. The loop never clears it, so
        // a later item without a default leaves it set.
        permiteAlterarAliqPISCOFINS = true;
    }
}

// An NF-e's item carries its withheld ST too; a CT-e has none (its ICMS90 credit is no withheld ST).
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ValoresDocumento(const ImpostoXML& icms, const ImpostoXML& ipi,
                                                                bool RetidoDoDocumento)
{
    // The row's earlier values survive wherever the document has no text, so a caller that needs
    // zeros must write them beforehand, as ItemCTe does.
    auto& d = RxMemoryData;
    SeTexto(EditaCampo(d, "AliquotaIcms"), icms.Aliquota, "pICMS");
    SeTexto(EditaCampo(d, "AliquotaIcmsST"), icms.AliquotaST, "pICMSST");
    SeTexto(EditaCampo(d, "AliquotaIPI"), ipi.Aliquota, "pIPI");
    if (Perfil.ReducoesDoDocumento)
        SeTexto(EditaCampo(d, "ReducaoIcms"), icms.Reducao, "pRedBC");
    SeTexto(EditaCampo(d, "BaseCalculoIcms"), icms.Base, "vBC");
    SeTexto(EditaCampo(d, "BaseCalculoIcmsST"), icms.BaseST, "vBCST");
    SeTexto(EditaCampo(d, "BaseCalculoIPI"), ipi.Base, "vBC");
    SeTexto(EditaCampo(d, "ValorIcms"), icms.Valor, "vICMS");
    SeTexto(EditaCampo(d, "ValorIcmsST"), icms.ValorST, "vICMSST");
    // The same ST figures go both to the ordinary ST fields above and to the withheld ones. The
    // format is set to 1 only when the document has an ST value, and is cleared otherwise so that
    // the row doesn't claim a withholding.
    if (RetidoDoDocumento) {
        RetidoST(icms);
        if (!icms.ValorST.empty() && icms.ValorST != "0")
            EditaCampo(d, "FORMATO_ICMS_ST_RETIDO").SetAsFloat(1);
        else
            EditaCampo(d, "FORMATO_ICMS_ST_RETIDO").Clear();
    }
    if (!ipi.Valor.empty())
        EditaCampo(d, "ValorIPI").SetAsFloat(Numero(ipi.Valor, "vIPI"));
    // The IPI is charged on top of the item's price, so it joins the net value: 95.00 with an IPI
    // of 9.50 becomes 104.50. This adds to what is already in the row and must run only once per
    // item. ItemSimples keeps the net value free of IPI.
    if (!ipi.Valor.empty() && !Perfil.ItemSimples) {
        const double valorIPI = d.FieldByName("ValorIPI").AsFloat();
        EditaCampo(d, "ProdutoValorLiquido")
            .SetAsFloat(platform::text::RoundDecimal(d.FieldByName("ProdutoValorLiquido").AsFloat() + valorIPI, 2));
        if (d.FieldByName("BaseCalculoPIS").AsFloat() != 0)
            EditaCampo(d, "BaseCalculoPIS")
                .SetAsFloat(platform::text::RoundDecimal(d.FieldByName("BaseCalculoPIS").AsFloat() + valorIPI, 2));
    }
    btnVisualizaRegrasImpostos->Visible = false;
}

// The CT-e's rows: one "FRETE" of the whole service, or one per value component where the profile asks it.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ItensCTe()
{
    const IXMLNode vPrest = NoDoCaminho(InfDocumento(), "vPrest");
    int id = 0;
    // IrmaosDesde can return siblings with other names, so each node's name is checked. The
    // counter numbers the rows from 0 and also tells, after the loop, whether any component was
    // found.
    if (Perfil.ComponentesCTe)
        for (const IXMLNode& comp : U_ImportacaoXML::IrmaosDesde(vPrest, "Comp"))
            if (comp->GetLocalName() == "Comp") {
                ItemCTe(TextoDoCaminho(comp, "xNome"), Numero(TextoDoCaminho(comp, "vComp"), "vComp"), id++);
                // Each row posted before the next one is appended.
                GravaLinha(RxMemoryData);
            }
    // Reached both when the profile doesn't ask for components and when the document lists none,
    // so a CT-e yields at least one row.
    if (id == 0)
        ItemCTe("FRETE", Numero(TextoDoCaminho(vPrest, "vTPrest"), "vTPrest"), 0);
}

// Builds a row from a description and a value, as a CT-e has no product code or quantity. The
// description is searched among the registered import parameters of the entry category. A match
// supplies the material, and then either the tax rules or the registered codes and rates; without
// one the material stays empty and the taxes come from rules or the DE-PARA.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ItemCTe(const std::string& Descricao, double Valor, int Id)
{
    auto& d = RxMemoryData;
    const IXMLNode inf = InfDocumento();
    d.Append();
    d.FieldByName("ProdutoDe").SetAsString("");
    d.FieldByName("id_item").SetAsInteger(Id);
    d.FieldByName("ProdutoDescricao").SetAsString(Descricao);
    // The quantity is fixed at 1 further down, so unit, gross and net values are all the same
    // amount.
    d.FieldByName("ProdutoUnitario").SetAsFloat(Valor);
    d.FieldByName("ProdutoValor").SetAsFloat(Valor);
    d.FieldByName("ProdutoValorLiquido").SetAsFloat(Valor);

    Q_BuscaParametroImport.Close();
    Q_BuscaParametroImport.ParamByName("P_SEQUENCIAL_CATEGORIA").SetValue(SeqCategoriaEntrada);
    Q_BuscaParametroImport.ParamByName("P_MATERIAL").SetAsString(Descricao);
    Q_BuscaParametroImport.Open();
    const bool aprendido = !Q_BuscaParametroImport.IsEmpty();
    if (!aprendido) {
        Q_parametros_cte.Close();
        Q_parametros_cte.ParamByName("sequencial_categoria_entrada").SetValue(SeqCategoriaEntrada);
        Q_parametros_cte.ParamByName("material_descricao_de").SetAsString(Descricao);
        Q_parametros_cte.Open();
    }
    // Reads the current row of Q_BuscaParametroImport, so it may be called only where aprendido is
    // true.
    const auto parametro = [this](const char* campo) { return Q_BuscaParametroImport.FieldByName(campo).AsVariant(); };
    d.FieldByName("ProdutoQtde").SetAsFloat(1);
    if (aprendido) {
        IdClassificacaoFiscal = Q_BuscaParametroImport.FieldByName("ID_CLASSIFICACAO_FISCAL").AsInteger();
        d.FieldByName("UnidadeMedida").SetAsVariant(parametro("UNIDADE_MEDIDA"));
        EditaCampo(d, "ProdutoPara").SetAsString(parametro("CODIGO_MATERIAL").AsString());
        EditaCampo(d, "DescricaoProdutoPara").SetAsVariant(parametro("MATERIAL_DESCRICAO_DE"));
    } else {
        // Clears the previous row's classification, as DeParaProduto does, before the rule lookups
        // below can use it.
        IdClassificacaoFiscal = 0;
        for (const char* campo : {"UnidadeMedida", "ProdutoPara", "DescricaoProdutoPara", "AplicacaoDireta"})
            d.FieldByName(campo).Clear();
    }
    const std::string cfop = TextoDoCaminho(inf, "ide/CFOP");
    EditaCampo(d, "CfopDe").SetAsString(cfop);
    AbreDePara(Q_NatOperacao, cfop);
    const ImpostoXML icms = retornaImpostoICMSCte(NoDoCaminho(inf, "imp/ICMS"));
    EditaCampo(d, "IcmsDe").SetAsString(CodigoDe(icms.Cst));
    AbreDePara(Q_STIcmsPara, icms.Cst);
    if (aprendido) {
        if (vImpostoEntradaAutomatico) {
            AplicaRegraICMS();
            AplicaRegraIPI();
            AplicaRegraPISCOFINS();
            btnVisualizaRegrasImpostos->Visible = true;
            return;
        }
        // Pairs of row field and parameter column. They are copied before the DE-PARA results so
        // that a mapping found for the document's own ICMS code can override the registered one.
        const std::tuple<const char*, const char*> codigos[] = {
            {"IcmsPara", "CST_ICMS"}, {"IpiPara", "CST_IPI"}, {"CofinsPara", "CST_PIS_COFINS"},
            {"AliquotaIPI", "ALIQUOTA_IPI"}, {"AliquotaPis", "ALIQUOTA_PIS"}, {"AliquotaCofins", "ALIQUOTA_COFINS"},
            {"AliquotaIcms", "ALIQUOTA_ICMS"}};
        for (const auto& [campo, coluna] : codigos)
            EditaCampo(d, campo).SetAsVariant(parametro(coluna));
        EditaCampo(d, "CfopPara").SetAsString(PrimeiroPara(Q_NatOperacao, "CODIGO_NATUREZA_OPERACAO_PARA"));
        // The registered code survives when the document's code has no mapping: with CST_ICMS "90"
        // registered, a mapping to "60" leaves "60" in IcmsPara, and an empty lookup leaves "90".
        if (!Q_STIcmsPara.IsEmpty())
            EditaCampo(d, "IcmsPara").SetAsString(PrimeiroPara(Q_STIcmsPara, "CODIGO_ST_PARA"));
        btnVisualizaRegrasImpostos->Visible = false;
        return;
    }
    // A new form has no IPI code of its own at this point: the DE-PARA looks up "000", or the profile's code.
    const std::string ipiDe = Perfil.IpiCTeNaoAprendido;
    // The row shows the profile's code even when it is empty; only the lookup on the next line
    // falls back to a substitute.
    EditaCampo(d, "IpiDe").SetAsString(ipiDe);
    AbreDePara(Q_IPIPara, ipiDe.empty() ? U_ImportacaoXML::CstIpiDePara("") : ipiDe);
    if (vImpostoEntradaAutomatico) {
        AplicaRegraICMS();
        AplicaRegraIPI();
        AplicaRegraPISCOFINS();
        // The rule gives PIS and COFINS rates but neither bases nor values, so these are set to
        // explicit zeros rather than left empty.
        for (const char* campo : {"BaseCalculoCofins", "ValorCofins", "BaseCalculoPIS", "ValorPIS"})
            EditaCampo(d, campo).SetAsFloat(0);
        btnVisualizaRegrasImpostos->Visible = true;
    } else {
        EditaCampo(d, "CfopPara").SetAsString(PrimeiroPara(Q_NatOperacao, "CODIGO_NATUREZA_OPERACAO_PARA"));
        EditaCampo(d, "IcmsPara").SetAsString(PrimeiroPara(Q_STIcmsPara, "CODIGO_ST_PARA"));
        if (!Q_IPIPara.IsEmpty())
            EditaCampo(d, "IpiPara").SetAsString(PrimeiroPara(Q_IPIPara, "CODIGO_SITUACAO_IPI_PARA"));
        EditaCampo(d, "CofinsDe").Clear();
        EditaCampo(d, "CofinsPara").Clear();
        // ValoresDocumento skips elements without text, so the zeros have to be in place before it
        // runs.
        for (const char* campo : {"AliquotaCofins", "BaseCalculoCofins", "ValorCofins", "AliquotaPis", "BaseCalculoPIS",
                                  "ValorPIS", "AliquotaIPI", "BaseCalculoIPI", "ValorIPI"})
            EditaCampo(d, campo).SetAsFloat(0);
        // The IPI is passed with "0" texts because empty ones would be skipped. The last argument
        // keeps the withheld-ST fields untouched.
        ValoresDocumento(icms, ImpostoXML{"", "0", "0", "0", "", "", "", "", ""}, false);
    }
    for (const char* campo : {"ValorFrete", "DescontoItem", "DespesasAcessorias"})
        EditaCampo(d, campo).SetAsFloat(0);
    EditaCampo(d, "UnidadeMedida").Clear();
    GravaLinha(d);
}

// The part of the message shared by the three missing-rule errors. It reads the current row, so
// the product fields must be filled before a rule is applied.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TextoRegra() const
{
    return " Produto: " + RxMemoryData.FieldByName("ProdutoPara").AsString() + " - " +
           RxMemoryData.FieldByName("ProdutoDescricao").AsString() + "\r" + " Categoria: " +
           SeqCategoriaEntrada.AsString() + " - " + q_CategoriaEntrada.FieldByName("Descrição").AsString() + "\r";
}

// A category marked DEVOLUCAO is a return, where the other party is a customer; in other
// categories it is a supplier. DescricaoEnquadramentoRegra makes the same test and must stay in
// step, or the message would name a different classification from the one searched.
int TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EnquadramentoRegra() const
{
    return q_CategoriaEntrada.FieldByName("DEVOLUCAO").AsInteger() == 1 ? EnquadramentoCliente
                                                                         : EnquadramentoFornecedor;
}

std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DescricaoEnquadramentoRegra() const
{
    return q_CategoriaEntrada.FieldByName("DEVOLUCAO").AsInteger() == 1 ? EnquadramentoClienteDescricao
                                                                         : EnquadramentoFornecedorDescricao;
}

namespace {

// An item for which the rule tables hold no rule of a tax.
class RegraNaoEncontrada : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}

// Any failure of a rule's lookup or application reaches the caller under the tax's heading. A profile of dialogs
// warns of a missing rule and abandons the lookup, or shows a failed lookup, asks the form to close and goes on.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ComGuarda(const char* Titulo, const std::function<void()>& Acao)
{
    // The order of the handlers matters. EAbort passes through untouched, so an abandoned
    // operation isn't reported as an error, and RegraNaoEncontrada has to precede std::exception,
    // its base, to be told apart from a failed lookup.
    try {
        Acao();
    } catch (const platform::db::EAbort&) {
        throw;
    } catch (const RegraNaoEncontrada& e) {
        if (!Perfil.MensagemEmCaixa)
            throw std::runtime_error(std::string(Titulo) + e.what());
        platform::ui::MessageDlg(e.what(), platform::ui::MsgDlgType::Warning, platform::ui::mbOK);
        // Thrown from inside a handler, the abort isn't caught by the handlers beside it and
        // leaves ComGuarda, which stops the rest of the item.
        platform::db::Abort();
    } catch (const std::exception& e) {
        if (!Perfil.MensagemEmCaixa)
            throw std::runtime_error(std::string(Titulo) + e.what());
        platform::ui::MessageDlg(std::string(Titulo) + e.what(), platform::ui::MsgDlgType::Error, platform::ui::mbOK);
        // No exception leaves here, so the caller carries on with the item's next tax after the
        // form has been asked to close.
        Close();
    }
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AplicaRegraICMS()
{
    ComGuarda(kErroRegraICMS, [this] {
        // The search key combines the category, both states, the establishment's nature, the
        // party's classification, the fiscal classification and the entry date. A change to any of
        // these on the form doesn't reach rows already filled; the rule has to be applied again.
        const auto regra = U_RegraImpostoEntrada::RetornaRegraICMSEntrada(
            Variant(SeqCategoriaEntrada.AsInteger()), UF, UfEmpresa, Variant(NaturezaEstabelecimento),
            Variant(EnquadramentoRegra()), Variant(IdClassificacaoFiscal), Variant(edt_Data->Date().Value()));
        if (!U_RegraImpostoEntrada::RegraEncontrada(regra))
            throw RegraNaoEncontrada("Não foi encontrado uma Regra de impostos de ICMS para entrada desse produto: \r" +
                                     TextoRegra() + " UF Origem: " + UF + "\r" + " UF Destino: " + UfEmpresa + "\r" +
                                     " Natureza: " + std::to_string(NaturezaEstabelecimento) + "\r" +
                                     " Enquadramento: " + DescricaoEnquadramentoRegra() + "\r" + " Data Entrada: " +
                                     edt_Data->Text());
        auto& d = RxMemoryData;
        // The older layouts take the rule's reduction for an NF-e alone.
        const bool reducao = Perfil.ReducoesDoDocumento || U_ImportacaoXML::TipoDocumentoXML == "NFe";
        // Each entry holds the row's field, its position in the rule's result and whether to take
        // it. The positions depend on the order in which RetornaRegraICMSEntrada returns its
        // columns, so a change there must be matched here.
        const std::tuple<const char*, int, bool> campos[] = {
            {"id_parametro_imp_ent_ICMS", 0, true}, {"CfopPara", 8, true}, {"IcmsPara", 9, true},
            {"AliquotaIcms", 10, true}, {"ReducaoIcms", 11, reducao}, {"FORMATO_ICMS_ST_RETIDO", 25, true}};
        for (const auto& [campo, posicao, toma] : campos)
            if (toma)
                EditaCampo(d, campo).SetAsVariant(regra[static_cast<std::size_t>(posicao)]);
    });
}

// Unlike the ICMS rule, this one is searched by the supplier itself, not by state or party
// classification. It sets the code and the rate only; no IPI base or value is calculated.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AplicaRegraIPI()
{
    ComGuarda(kErroRegraIPI, [this] {
        const auto regra = U_RegraImpostoEntrada::RetornaRegraIPIEntrada(
            Variant(SeqCategoriaEntrada.AsInteger()), Variant(IdClassificacaoFiscal),
            Variant(static_cast<int>(IdEntidade)), Variant(edt_Data->Date().Value()));
        if (!U_RegraImpostoEntrada::RegraEncontrada(regra))
            throw RegraNaoEncontrada("Não foi encontrado uma Regra de impostos de IPI para entrada desse produto: \r" +
                                     TextoRegra() + " Fornecedor: " + std::to_string(static_cast<long>(IdEntidade)) +
                                     " - " + L_Remetente->Caption + "\r" + " Data Entrada: " + edt_Data->Text() +
                                     "\r" + "Classificação Fiscal: " + std::to_string(IdClassificacaoFiscal));
        auto& d = RxMemoryData;
        // The rule's identifier is kept in the row beside its results, as for the other two taxes,
        // so the row records which rule produced them. Positions 0, 5 and 6 depend on the column
        // order of RetornaRegraIPIEntrada.
        EditaCampo(d, "id_parametro_imp_ent_IPI").SetAsVariant(regra[0]);
        EditaCampo(d, "IpiPara").SetAsVariant(regra[5]);
        EditaCampo(d, "AliquotaIPI").SetAsVariant(regra[6]);
    });
}

// A single rule covers both taxes: one target code, stored in CofinsPara, and a separate rate for
// each. Its key has both the party's classification and the party itself.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AplicaRegraPISCOFINS()
{
    ComGuarda(kErroRegraPISCOFINS, [this] {
        const auto regra = U_RegraImpostoEntrada::RetornaRegraPISCOFINSEntrada(
            Variant(SeqCategoriaEntrada.AsInteger()), Variant(IdClassificacaoFiscal), Variant(EnquadramentoRegra()),
            Variant(static_cast<int>(IdEntidade)), Variant(edt_Data->Date().Value()));
        if (!U_RegraImpostoEntrada::RegraEncontrada(regra))
            throw RegraNaoEncontrada(
                "Não foi encontrado uma Regra de impostos de PISCOFINS para entrada desse produto: \r" + TextoRegra() +
                " UF Origem: " + UF + "\r" + " UF Destino: " + UfEmpresa + "\r" + " Natureza: " +
                std::to_string(NaturezaEstabelecimento) + "\r" + " Enquadramento: " + DescricaoEnquadramentoRegra());
        auto& d = RxMemoryData;
        EditaCampo(d, "id_parametro_imp_ent_PISCOFINS").SetAsVariant(regra[0]);
        EditaCampo(d, "CofinsPara").SetAsVariant(regra[8]);
        EditaCampo(d, "AliquotaPis").SetAsVariant(regra[9]);
        EditaCampo(d, "AliquotaCofins").SetAsVariant(regra[10]);
    });
}

// Looks up the factor that converts a purchase unit for a material and stores it in the current
// row. When no conversion is registered the row is left alone, including any factor it already
// had.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaFatorConversao(const std::string& Material,
                                                                      const std::string& Unidade)
{
    // A material text that isn't a number is searched as -1 instead of raising an error. The unit
    // is upper-cased unless the profile wants it as read, so "kg" is searched as "KG".
    const Variant fator = U_TALVO::PrimeiroValor(
        {"SELECT FATOR_CONVERSAO FROM TALVO_MAT.V_CONVERSAO_UNIDADE WHERE CODIGO_MATERIAL = :CODIGO_MATERIAL",
         "AND UNIDADE_MEDIDA_CONVERSAO = :CODIGO_UNIDADE_MEDIDA"},
        {{"CODIGO_MATERIAL", Variant(platform::text::StrToFloatDef(Material, -1))},
         {"CODIGO_UNIDADE_MEDIDA", Variant(Perfil.UnidadeComoLida ? Unidade : platform::text::UpperCase(Unidade))}});
    if (fator.IsNull())
        return;
    auto& d = RxMemoryData;
    EditaCampo(d, "FatorConversao").SetAsFloat(fator.AsFloat());
    // Does nothing if the row was already posted while the factor was being set, as
    // RxMemoryDataFatorConversaoChange does.
    GravaLinha(d);
}

// Derives both quantities from ProdutoQtde, which must already be in the row when the factor is
// set. ProdutoQtde itself isn't changed, so a second factor is applied to the original quantity
// and not to a converted one.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataFatorConversaoChange(Field& Sender)
{
    // Clearing the factor leaves the last calculated quantities in place.
    if (Sender.IsNull())
        return;
    auto& d = RxMemoryData;
    const double quantidade = d.FieldByName("ProdutoQtde").AsFloat();
    EditaCampo(d, "QuantidadeCompra").SetAsFloat(quantidade);
    EditaCampo(d, "QuantidadeConvertida").SetAsFloat(U_ImportacaoXML::QuantidadeConvertida(quantidade, Sender.AsFloat()));
    GravaLinha(d);
}
