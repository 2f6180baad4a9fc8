/*
 * Reads a supplier NF-e or a carrier CT-e from its XML into memory tables that the user completes
 * before importing, and serves as base for the older layouts' forms, which differ by a
 * PerfilImportacao. ExecutaWS checks the document and takes the parties; showing the form then
 * empties the tables and loads header, supplier, payables and, for a CT-e, the referenced
 * documents. The item rows come later, when the user leaves the category field for the first time
 * with a category. Confere, old_Categoria and SeqCategoriaEntrada carry the state between these
 * steps.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V3_Novo.h"

#include "core/C_Global_Form.h"
#include "core/U_TALVO.h"
#include "core/U_TALVO_Utilitarios.h"
#include "fiscal_xml/procCTe_v200.h"
#include "fiscal_xml/procNFe_v400.h"
#include "platform/db/MoneySum.h"
#include "platform/db/Errors.h"
#include "platform/text/DateFormat.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Money.h"
#include "platform/text/Rounding.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/Keys.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_RegrasImposto.h"
#include "purchasing/U_RegraImpostoEntrada.h"
#include "purchasing/invoice_tax.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <stdexcept>

using namespace platform::ui;
using namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo;
using platform::db::DataType;
using platform::db::Field;
using platform::db::MemTable;
using platform::db::Query;
using platform::text::Variant;
using platform::xml::IXMLNode;
using U_ImportacaoXML::TextoDoCaminho;
using U_ImportacaoXML::ValorDoXML;

platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo> F_Nota_Entrada_DE_PARA_Produtos_V3_Novo;

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

namespace {

// The columns of one ICMS group: element names for rate, base, value, reduction and the four ST texts.
struct GrupoICMS {
    const char* grupo;
    // An empty name in this or the following three columns means that nothing is read for it, and
    // the matching text stays empty; Filho makes that test.
    const char* aliquota;
    const char* base;
    const char* valor;
    const char* reducao;
    // When true, pICMSST, vBCST, vICMSST and pRedBCST are read too. Those names do not vary
    // between the groups, so they are not columns of the table.
    bool st;
};

// retornaImpostoICMS walks this table in order and stops at the first group that carries a code.
// ICMSSN500 and ICMSSN900 are treated after the loop, by rules of their own.
const GrupoICMS kGruposICMS[] = {
    {"ICMS00", "pICMS", "vBC", "vICMS", "", false},     {"ICMS10", "pICMS", "vBC", "vICMS", "", true},
    {"ICMS20", "pICMS", "vBC", "vICMS", "pRedBC", false}, {"ICMS30", "", "", "", "", true},
    {"ICMS40", "", "", "vICMSDeson", "", false},         {"ICMS51", "pICMS", "vBC", "vICMS", "", false},
    {"ICMS60", "", "", "", "", false},                   {"ICMS70", "pICMS", "vBC", "vICMS", "pRedBC", true},
    {"ICMS90", "pICMS", "vBC", "vICMS", "", true},       {"ICMSSN101", "pCredSN", "", "vCredICMSSN", "", false},
    {"ICMSSN102", "", "", "", "", false},                {"ICMSSN201", "pCredSN", "", "vCredICMSSN", "", false},
    {"ICMSSN202", "", "", "", "", false},
};

// Looks at the first character, so an empty name gives an empty text without searching the node.
// Nome must not be null.
std::string Filho(const IXMLNode& No, const char* Nome)
{
    return *Nome ? TextoDoCaminho(No, Nome) : std::string();
}

// The code of a group: orig + CST, or CSOSN alone for the Simples Nacional groups.
std::string CodigoICMS(const IXMLNode& Grupo)
{
    // An orig of 0 with CST 10 gives "010", while a CSOSN of 102 gives "102" without the origin.
    const std::string csosn = TextoDoCaminho(Grupo, "CSOSN");
    if (!csosn.empty())
        return csosn;
    const std::string cst = TextoDoCaminho(Grupo, "CST");
    // Without a CST the result is empty and not the origin alone, because the callers take an
    // empty code as a group that is not there.
    return cst.empty() ? cst : TextoDoCaminho(Grupo, "orig") + cst;
}

// The values are copied as the XML's texts; turning them into numbers is left to whoever uses the
// result, so a missing element stays distinguishable from a zero.
ImpostoXML LeGrupoICMS(const IXMLNode& Grupo, const GrupoICMS& g)
{
    ImpostoXML icms;
    icms.Cst = CodigoICMS(Grupo);
    icms.Aliquota = Filho(Grupo, g.aliquota);
    icms.Base = Filho(Grupo, g.base);
    icms.Valor = Filho(Grupo, g.valor);
    icms.Reducao = Filho(Grupo, g.reducao);
    if (g.st) {
        icms.AliquotaST = TextoDoCaminho(Grupo, "pICMSST");
        icms.BaseST = TextoDoCaminho(Grupo, "vBCST");
        icms.ValorST = TextoDoCaminho(Grupo, "vICMSST");
        icms.ReducaoST = TextoDoCaminho(Grupo, "pRedBCST");
    }
    return icms;
}

}

// An item carries one ICMS group, so the first one with a code is the answer. Without any group
// the result is an empty ImpostoXML, not an error.
ImpostoXML retornaImpostoICMS(const IXMLNode& ICMS, bool LeiauteInicial)
{
    for (const GrupoICMS& g : kGruposICMS) {
        const IXMLNode grupo = U_ImportacaoXML::NoDoCaminho(ICMS, g.grupo);
        if (!grupo || CodigoICMS(grupo).empty())
            continue;
        ImpostoXML icms = LeGrupoICMS(grupo, g);
        // The first layouts carry the value of this group in vICMS, while the table names
        // vICMSDeson, the element of the later ones.
        if (LeiauteInicial && std::string(g.grupo) == "ICMS40")
            icms.Valor = TextoDoCaminho(grupo, "vICMS");
        return icms;
    }
    // Kept out of the table because its elements are the withheld amounts, vBCSTRet and
    // vICMSSTRet, for which the table has no columns.
    const IXMLNode sn500 = U_ImportacaoXML::NoDoCaminho(ICMS, "ICMSSN500");
    if (sn500 && !CodigoICMS(sn500).empty()) {
        ImpostoXML icms;
        icms.Cst = CodigoICMS(sn500);
        icms.Base = TextoDoCaminho(sn500, "vBCSTRet");
        icms.BaseST = TextoDoCaminho(sn500, "vICMSSTRet");
        return icms;
    }
    // The last resort is accepted even without a code, unlike the groups before it, and is read
    // with a row built on the spot.
    const IXMLNode sn900 = U_ImportacaoXML::NoDoCaminho(ICMS, "ICMSSN900");
    return sn900 ? LeGrupoICMS(sn900, {"ICMSSN900", "pICMS", "vBC", "vICMS", "", true}) : ImpostoXML{};
}

// Takes the first group that has a CST. Cst is assigned before it is tested, so a group that is
// missing leaves it empty for the next round, and a document without any group returns a fresh
// empty result.
ImpostoXML retornaImpostoICMSCte(const IXMLNode& ICMS)
{
    ImpostoXML icms;
    for (const char* nome : {"ICMS00", "ICMS20", "ICMS45", "ICMS60", "ICMS90"}) {
        const IXMLNode grupo = U_ImportacaoXML::NoDoCaminho(ICMS, nome);
        icms.Cst = grupo ? TextoDoCaminho(grupo, "CST") : std::string();
        if (icms.Cst.empty())
            continue;
        const std::string g = nome;
        // This group covers operations without tax and has no amounts, so rate, base and value
        // become "0": a CST of 40 returns code "40" with three zeros. ICMS60 differs in leaving
        // the three texts empty.
        if (g == "ICMS45") {
            icms.Aliquota = icms.Base = icms.Valor = "0";
        } else if (g != "ICMS60") {
            icms.Aliquota = TextoDoCaminho(grupo, "pICMS");
            icms.Base = TextoDoCaminho(grupo, "vBC");
            icms.Valor = TextoDoCaminho(grupo, "vICMS");
        }
        if (g == "ICMS90") {
            icms.AliquotaST = TextoDoCaminho(grupo, "pRedBC");
            icms.BaseST = TextoDoCaminho(grupo, "vBC");
            icms.ValorST = TextoDoCaminho(grupo, "vCred");
        }
        return icms;
    }
    return {};
}

ImpostoXML retornaImpostoIPI(const IXMLNode& IPI)
{
    ImpostoXML ipi;
    // The group for untaxed items is looked at first and has a code but no amounts, so rate, base
    // and value stay empty and do not become "0".
    if (const std::string nt = TextoDoCaminho(IPI, "IPINT/CST"); !nt.empty()) {
        ipi.Cst = nt;
        return ipi;
    }
    const IXMLNode trib = U_ImportacaoXML::NoDoCaminho(IPI, "IPITrib");
    // A taxed group without a CST counts as no group at all, and its amounts are then not read.
    if (!trib || TextoDoCaminho(trib, "CST").empty())
        return ipi;
    ipi.Cst = TextoDoCaminho(trib, "CST");
    ipi.Aliquota = TextoDoCaminho(trib, "pIPI");
    ipi.Base = TextoDoCaminho(trib, "vBC");
    ipi.Valor = TextoDoCaminho(trib, "vIPI");
    return ipi;
}

namespace {

// PIS and COFINS share their groups' shape: Imposto is "PIS" or "COFINS".
ImpostoXML LeGrupoPISCOFINS(const IXMLNode& Grupo, const std::string& Imposto)
{
    // The element names follow from the tax: "PIS" gives pPIS and vPIS, "COFINS" gives pCOFINS and
    // vCOFINS. The group names below are built the same way, such as PISAliq.
    const std::string taxa = "p" + Imposto;
    const std::string valor = "v" + Imposto;
    // Each group in its order: whether it carries the rate and base, and the value.
    const std::tuple<std::string, bool, bool> grupos[] = {
        {Imposto + "Aliq", true, true}, {Imposto + "NT", false, false},
        {Imposto + "Outr", true, true}, {Imposto + "Qtde", false, true}};
    ImpostoXML imposto;
    // The first group with a CST wins. The NT group leaves everything but the code empty; the Qtde
    // group has a value without rate and base, because it is charged by quantity and not by
    // percentage.
    for (const auto& [nome, aliquota, temValor] : grupos) {
        const IXMLNode g = U_ImportacaoXML::NoDoCaminho(Grupo, nome);
        if (!g || TextoDoCaminho(g, "CST").empty())
            continue;
        imposto.Cst = TextoDoCaminho(g, "CST");
        if (aliquota) {
            imposto.Aliquota = TextoDoCaminho(g, taxa);
            imposto.Base = TextoDoCaminho(g, "vBC");
        }
        if (temValor)
            imposto.Valor = TextoDoCaminho(g, valor);
        return imposto;
    }
    return imposto;
}

}

ImpostoXML retornaImpostoCOFINS(const IXMLNode& COFINS) { return LeGrupoPISCOFINS(COFINS, "COFINS"); }

ImpostoXML retornaImpostoPIS(const IXMLNode& PIS) { return LeGrupoPISCOFINS(PIS, "PIS"); }

// The range test protects the array index. Nature 0 has a text of its own, "Nulo", while a number
// outside 0 to 4 gives an empty text.
std::string DescricaoNatureza(int Natureza)
{
    static const char* const nomes[] = {"Nulo", "Distribuidor", "Fabricante", "Operador Logístico", "Importador"};
    return Natureza >= 0 && Natureza <= 4 ? nomes[Natureza] : "";
}

// Works like DescricaoNatureza with a table of three, so 2 gives "Simples Nacional" and 3 gives an
// empty text. The numbers are those the statement in BuscaFornecedor produces.
std::string DescricaoEnquadramento(int Enquadramento)
{
    static const char* const nomes[] = {"Nulo", "Consumidor", "Simples Nacional"};
    return Enquadramento >= 0 && Enquadramento <= 2 ? nomes[Enquadramento] : "";
}

}

namespace {

// Creates a control at a fixed place, owned by Owner, so the pointer returned must not be deleted
// by the caller. The height is set to 21, one text line; panels, groups, grids and memos change it
// afterwards. An empty Texto leaves the caption untouched.
template <class T>
T* Cria(Component* Owner, const std::string& Nome, Control* Pai, int Esquerda, int Topo, int Largura,
        const std::string& Texto = {})
{
    auto* c = new T(Owner, Nome, Pai);
    c->Left = Esquerda;
    c->Top = Topo;
    c->Width = Largura;
    c->Height = 21;
    if (!Texto.empty())
        c->Caption = Texto;
    return c;
}

// The form reads these columns by name when the category field is left and when the panels are
// chosen, so a column taken out here fails there. The NVLs turn an unset flag into 0; DEVOLUCAO is
// selected both as stored and, under DEVOLUCAO_1, with its null replaced.
const std::vector<std::string> kSQLCategoria = {
    "SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\", RELACIONAR_DOCUMENTOS, DEVOLUCAO,",
    "       NVL(REALIZAR_APONTAMENTO_RET_REM, 0) REALIZAR_APONTAMENTO_RET_REM, UTILIZA_QUANTIDADE_CAIXA,",
    "       NOTA_COMPLEMENTO, NVL(DEVOLUCAO, 0) DEVOLUCAO_1, NVL(SERVICOS, 0) SERVICOS,",
    "       NVL(INFORMAR_QTDE_AUX_MOV_ESTOQUE, 0) INFORMAR_QTDE_AUX_MOV_ESTOQUE,",
    "       NVL(ID_MODALIDADE_TRANSPORTE, 0) ID_MODALIDADE_TRANSPORTE,",
    "       NVL(SOLICITAR_BOLETIM_OCORRENCIA, 0) SOLICITAR_BOLETIM_OCORRENCIA, NVL(CONTRATO_DESPESA, 0) CONTRATO_DESPESA,",
    "       NVL(EXIGE_ORDEM_COMPRA_ANIMAIS, 0) EXIGE_ORDEM_COMPRA_ANIMAIS, NVL(IMPRIME_NOTA_DEVOLUCAO, 0) IMPRIME_NOTA_DEVOLUCAO,",
    "       NVL(FRETE, 0) FRETE, NVL(PERMITIR_TRANSP_INTERESTADUAL, 0) PERMITIR_TRANSP_INTERESTADUAL,",
    "       NVL(OBTER_CONTA_DOC_REFERENCIADO, 0) OBTER_CONTA_DOC_REFERENCIADO, EMPENHO_FRETE, OBJETO_CUSTO_FRETE",
    "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
    " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA",
};
// The older forms read only the category's documents, return and complement flags.
const std::vector<std::string> kSQLCategoriaPrimeiraSaida = {
    "SELECT SEQUENCIAL_CATEGORIA_ENTRADA \"Código\", DESCRICAO \"Descrição\", RELACIONAR_DOCUMENTOS, DEVOLUCAO,",
    "       NOTA_COMPLEMENTO",
    "  FROM TALVO_MAT.CATEGORIA_NOTA_ENTRADA",
    " WHERE SEQUENCIAL_CATEGORIA_ENTRADA = :SEQUENCIAL_CATEGORIA_ENTRADA",
};

// The grid's columns band by band: field, caption, width, read-only.
struct ColunaItem {
    // Position in the list of bands that CriaGradeItens adds: 0 Itens, 1 Material, 2 CFOP, 3 ICMS,
    // 4 ICMS ST, 5 IPI, 6 PIS/COFINS. A band inserted in the middle shifts the numbers of this
    // table and the index used in ColunasLeiauteInicial.
    int banda;
    const char* campo;
    const char* titulo;
    int largura;
    // The starting state: leaving the category field can open QuantidadeConvertida and
    // QuantidadeCompra for typing later on.
    bool somenteLeitura;
};

// The order of the rows is the order of the columns on screen. The field name is also the key by
// which Coluna finds a column, so it must match a field declared in DefineTabelas.
const ColunaItem kColunasItens[] = {
    {0, "ProdutoDe", "Código", 70, true},
    {0, "ProdutoDescricao", "Descrição", 200, true},
    {0, "ProdutoQtde", "Qtde", 70, true},
    {0, "ProdutoUnitario", "Unitário", 80, true},
    {0, "ProdutoValor", "Valor Bruto", 80, true},
    {0, "ProdutoValorLiquido", "Valor Líquido", 80, true},
    {0, "UnidadeMedida", "Und", 40, false},
    {1, "ProdutoPara", "Código", 70, false},
    {1, "DescricaoProdutoPara", "Descrição", 200, true},
    {1, "NotaRemessa", "Nota Remessa", 80, false},
    {1, "UnidadeMaterial", "Und", 40, false},
    {1, "QtdeCxPc", "Qtde Cx/Pç", 60, false},
    {1, "QuantidadeCompra", "Qtde Compra", 70, true},
    {1, "FatorConversao", "Fator", 60, false},
    {1, "UnidadeEstoque", "Und Estoque", 60, true},
    {1, "QuantidadeConvertida", "Qtde Estoque", 70, true},
    {1, "AplicacaoDireta", "Ap.D", 40, true},
    {1, "CodigoAlmoxarifado", "Almox", 50, false},
    {1, "AgruparMaterial", "Agrupar Qtde*", 70, false},
    {2, "CfopDe", "DE", 50, true},
    {2, "CfopPara", "PARA", 50, false},
    {3, "IcmsDe", "DE", 50, true},
    {3, "IcmsPara", "PARA", 50, false},
    {3, "AliquotaIcms", "Alíq.", 50, false},
    {3, "ReducaoIcms", "% Redução", 60, false},
    {4, "FORMATO_ICMS_ST_RETIDO", "Formato", 120, false},
    {4, "BASE_CALCULO_ICMS_ST_RETIDO", "Base Cálculo", 80, false},
    {4, "ALIQUOTA_ICMS_ST_RETIDO", "Alíq.", 50, false},
    {4, "VALOR_ICMS_ST_RETIDO", "Valor", 70, false},
    {4, "ALIQUOTA_RED_ICMS_ST_RETIDO", "Alíq Red.", 60, false},
    {5, "IpiDe", "DE", 50, true},
    {5, "IpiPara", "PARA", 50, false},
    {5, "AliquotaIPI", "Alíq.", 50, false},
    {6, "CofinsDe", "DE", 50, true},
    {6, "CofinsPara", "PARA", 50, false},
    {6, "AliquotaPis", "Alíq.PIS", 60, false},
    {6, "AliquotaCofins", "Alíq.COF", 60, false},
};

}

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

namespace {
void VinculaNFe400(const platform::xml::IXMLDocument& Documento) { procNFe_v400::GetnfeProc(Documento); }
}

// Stands outside the unnamed namespace because the V2 profile uses it too. The current form's
// profile points to this same binding for its CT-e.
void VinculaCTe200(const platform::xml::IXMLDocument& Documento) { procCTe_v200::GetcteProc(Documento); }

bool ParametroCteGravado = false;

// The switches of the current layout. Adiantamentos brings in advances before the document's own
// payables, ChecagensCategoria shows the panels a category asks for, and with
// CategoriaNaPrimeiraSaida off a later category is read again in full. OrdensNoMemo is off, yet a
// hidden memo exists, because shared methods read and fill it.
const PerfilImportacao kPerfilV3 = {.Caption = "Importação de XML CTe 3.00 e NFe 4.00",
                                    .VinculaNFe = VinculaNFe400,
                                    .VinculaCTe = VinculaCTe200,
                                    .Adiantamentos = true,
                                    .RegrasAutomaticas = true,
                                    .ComponentesCTe = false,
                                    .PadroesDeEntradas = true,
                                    .IpiCTeNaoAprendido = "",
                                    .CategoriaNaPrimeiraSaida = false,
                                    .OrdensNoMemo = false,
                                    .PedidosDosItens = false,
                                    .DocumentosDoRemetente = false,
                                    .PesquisaMaterialSimples = false,
                                    .PrefixoMensagem = "",
                                    .MensagemEmCaixa = false,
                                    .QuantidadeEmDevolucao = false,
                                    .QuantidadeVaziaEmComplemento = false,
                                    .CfopPorDigito = false,
                                    .CfopDeEntrada = true,
                                    .CfopComIpiPadrao = false,
                                    .AliquotasDaSituacaoPisCofins = true,
                                    .DistribuicaoObrigatoria = true,
                                    .DistribuicaoComST = true,
                                    .ChecagensCategoria = true,
                                    .QuantidadesComoLidas = false,
                                    .ItemSimples = false,
                                    .ServicoPeloDocumento = false,
                                    .EmpresaLocalDosParametros = false,
                                    .FechaNota = true,
                                    .AbreNota = true,
                                    .ErroImportacao = "",
                                    .CustoMedio = nullptr,
                                    .FocoNaGradeAoIncluir = true,
                                    .TributacaoNaGravacao = false,
                                    .ReducoesDoDocumento = true,
                                    .ComparaEmUnidades = false,
                                    .LimpaFornecedorRecusado = false,
                                    .LeiauteInicial = false,
                                    .PisCofinsEmQuatroCasas = true,
                                    .ModoAutomatico = true,
                                    .AlturaGradeCTe = 210,
                                    .OrdensDoMemoNoMaterial = false,
                                    .F3SoEmNFe = false,
                                    .AliquotasPelaSituacao = true,
                                    .PainelGerandoNotaCentrado = true,
                                    .ResumoDocumentosRelacionados = true,
                                    .ParametroCteGravado = &ParametroCteGravado};

}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(Component* AOwner,
                                                                                   std::string AName)
    : TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(AOwner, std::move(AName), kPerfilV3)
{
}

// The profile is stored in the initialiser list because the steps of the body already read it.
// Their order counts: the tables get their columns before the grids that show them, and
// CriaCabecalho makes Panel_Dados before CriaPaineisCategoria puts its groups on it. A derived
// constructor runs after all this and may replace handlers.
TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(Component* AOwner,
                                                                                   std::string AName,
                                                                                   const PerfilImportacao& APerfil)
    : TF_DetailGrid5(AOwner, std::move(AName)), Perfil(APerfil)
{
    Caption = Perfil.Caption;
    Width = 1280;
    Height = 760;
    BorderStyle = platform::ui::BorderStyle::Sizeable;
    XMLDocument1 = platform::xml::TXMLDocument::Create();
    XMLDocument1->Options = platform::xml::doNodeAutoCreate | platform::xml::doNodeAutoIndent |
                            platform::xml::doNamespaceDecl;
    B_Novo->Caption = "&Imprimir Divergencias";
    B_Novo->Visible = false;
    B_Grava->Caption = "&Importar";
    Modifica1->Visible = false;
    DefineTabelas();
    DefineConsultasDePara();
    DefineTituloAdiantamento();
    DefineConsultasGravacao();
    DefineRelatorioDivergencia();
    CriaCabecalho();
    CriaPaineisCategoria();
    LigaContrato();
    CriaVencimentos();
    CriaGradesVinculos();
    LigaTitulos();
    CriaGradeItens();
    LigaEdicaoGrade();
    pnlGerandoNota = Cria<Panel>(this, "pnlGerandoNota", this, 400, 300, 300, "Aguarde, criando nota!");
    pnlGerandoNota->Visible = false;
    Q_FornecedorTitulo.SQL().SetText(
        "SELECT RAZAO_SOCIAL FROM TALVO_MAT.FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
    // Two fixed choices and an empty one, served as a query so that they can be listed like any
    // other table. The third column exists for the ORDER BY, which puts the empty choice first.
    Q_FormatoST.SQL().SetText(
        "SELECT null ID, '' DESCRICAO, 0 idx FROM dual UNION SELECT 1 ID, 'ICMS Retido por ST' DESCRICAO, 1 idx FROM "
        "dual UNION SELECT 2 ID, 'ICMS/ST Apurado no Momento da Entrada no Estabelecimento', 2 FROM dual ORDER BY 3");
    // An account is accepted when it belongs to the company itself or to a company that has it as
    // a branch. POSSUI_OBJETO_CUSTO is a count, so 0 means that the account has no cost objects.
    Q_ContaContabil.SQL().SetText(
        "SELECT C.CODIGO_CONTA_CONTABIL, (SELECT COUNT(*) FROM TALVO_FIS.CONTA_CONTABIL_OBJETO_CUSTO X "
        "WHERE X.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL) POSSUI_OBJETO_CUSTO FROM TALVO_FIS.CONTA_CONTABIL C "
        "WHERE C.CONTA = :CONTA AND (C.CODIGO_EMPRESA = :EMPRESA OR C.CODIGO_EMPRESA IN "
        "(SELECT E.CODIGO_EMPRESA FROM TALVO_FIS.FILIAL E WHERE E.CODIGO_EMPRESA_FILIAL = :EMPRESA)) "
        "ORDER BY C.CODIGO_CONTA_CONTABIL");
    Q_ParametrosMateriais.SQL().SetText(
        "SELECT p.codigo_tipo_ligacao, p.codigo_grupo_tensao FROM TALVO_MAT.parametro_materiais p "
        "WHERE p.codigo_empresa = :codigo_empresa");
}

TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::~TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo()
{
    // Done here while this class's members still exist. They are destroyed right after this body,
    // before the base destructor runs, and the child components hold handlers that capture this
    // object.
    DestroyComponents();
}

// The tables live in memory alone, so nothing but this method gives them their columns. A field
// used by a grid, a handler or the loading has to be declared here first, under the same name.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DefineTabelas()
{
    const std::tuple<const char*, DataType, int> itens[] = {
        {"ProdutoDe", DataType::String, 20}, {"ProdutoPara", DataType::String, 20},
        {"ProdutoDescricao", DataType::String, 40}, {"ProdutoQtde", DataType::Float, 0},
        {"ProdutoUnitario", DataType::Float, 0}, {"ProdutoValor", DataType::Float, 0},
        {"CfopDe", DataType::String, 20}, {"AgruparMaterial", DataType::String, 20},
        {"CfopPara", DataType::String, 20}, {"IcmsDe", DataType::String, 20}, {"IcmsPara", DataType::String, 20},
        {"IpiDe", DataType::String, 20}, {"IpiPara", DataType::String, 20}, {"CofinsDe", DataType::String, 20},
        {"CofinsPara", DataType::String, 20}, {"AliquotaIPI", DataType::Float, 0},
        {"AliquotaIcms", DataType::Float, 0}, {"ReducaoIcms", DataType::Float, 0},
        {"AliquotaPis", DataType::Float, 0}, {"AliquotaCofins", DataType::Float, 0},
        {"BaseCalculoIcms", DataType::Float, 0}, {"ValorIcms", DataType::Float, 0},
        {"BaseCalculoIcmsST", DataType::Float, 0}, {"AliquotaIcmsST", DataType::Float, 0},
        {"ValorIcmsST", DataType::Float, 0}, {"BaseCalculoIPI", DataType::Float, 0},
        {"ValorIPI", DataType::Float, 0}, {"BaseCalculoPIS", DataType::Float, 0}, {"ValorPIS", DataType::Float, 0},
        {"BaseCalculoCofins", DataType::Float, 0}, {"ValorCofins", DataType::Float, 0},
        {"DescontoItem", DataType::Float, 0}, {"ValorFrete", DataType::Float, 0},
        {"DespesasAcessorias", DataType::Float, 0}, {"UnidadeMedida", DataType::String, 20},
        {"DescricaoProdutoPara", DataType::String, 60}, {"UnidadeMaterial", DataType::String, 20},
        {"FatorConversao", DataType::Float, 0}, {"QuantidadeConvertida", DataType::Float, 0},
        {"CodigoAlmoxarifado", DataType::Float, 0}, {"AplicacaoDireta", DataType::Integer, 0},
        {"id_item", DataType::Integer, 0}, {"ProdutoValorLiquido", DataType::Float, 0},
        {"QuantidadeCompra", DataType::Float, 0}, {"UnidadeEstoque", DataType::String, 20},
        {"NotaRemessa", DataType::Integer, 0}, {"SequencialNotaSaida", DataType::Integer, 0},
        {"QtdeCxPc", DataType::Integer, 0}, {"PctReducaoAliq", DataType::Integer, 0},
        {"id_parametro_imp_ent_ICMS", DataType::Float, 0}, {"id_parametro_imp_ent_IPI", DataType::Float, 0},
        {"id_parametro_imp_ent_PISCOFINS", DataType::Float, 0}, {"FORMATO_ICMS_ST_RETIDO", DataType::Float, 0},
        {"ALIQUOTA_ICMS_ST_RETIDO", DataType::Float, 0}, {"BASE_CALCULO_ICMS_ST_RETIDO", DataType::Float, 0},
        {"ALIQUOTA_RED_ICMS_ST_RETIDO", DataType::Float, 0}, {"VALOR_ICMS_ST_RETIDO", DataType::Float, 0},
    };
    for (const auto& [nome, tipo, tamanho] : itens)
        RxMemoryData.AddField(nome, tipo, tamanho);
    // Formats and handlers are attached after the loop, since FieldByName can find a field only
    // once it has been added.
    RxMemoryData.FieldByName("ProdutoQtde").DisplayFormat = "#,###,##0.00";
    for (const char* valor : {"ProdutoUnitario", "ProdutoValor", "ProdutoValorLiquido"})
        RxMemoryData.FieldByName(valor).DisplayFormat = "###,###,###,##0.00";
    for (const char* quantidade : {"QuantidadeConvertida", "QuantidadeCompra"})
        RxMemoryData.FieldByName(quantidade).DisplayFormat = "#,0.000";
    RxMemoryData.OnNewRecord = [this](platform::db::Dataset& D) { RxMemoryDataNewRecord(D); };
    RxMemoryData.AfterOpen = [this](platform::db::Dataset& D) { RxMemoryDataAfterOpen(D); };
    // The form of the first layouts puts its own handler on this field after the base constructor;
    // the other forms keep this one.
    RxMemoryData.FieldByName("ProdutoPara").OnChange = [this](Field& f) { rxmDataProdutoChange(f); };
    RxMemoryData.FieldByName("FatorConversao").OnChange = [this](Field& f) { RxMemoryDataFatorConversaoChange(f); };

    const std::tuple<const char*, DataType, int> titulos[] = {
        {"Fornecedor", DataType::Float, 0}, {"RazaoSocial", DataType::String, 100},
        {"NumeroDuplicata", DataType::String, 7}, {"Valor", DataType::Float, 0}, {"Sequencial", DataType::Integer, 0},
        {"DataVencimento", DataType::DateTime, 0}, {"Aprovado", DataType::Integer, 0},
        {"Adiantamento", DataType::Integer, 0}, {"SequencialTitulo", DataType::Float, 0},
    };
    for (const auto& [nome, tipo, tamanho] : titulos)
        RxMTitulos.AddField(nome, tipo, tamanho);
    // A calculated field holds nothing of its own, which is why NovoTitulo does not write it.
    RxMTitulos.AddField("AdiantamentoDescricao", DataType::String, 40, platform::db::FieldKind::Calculated);
    RxMTitulos.FieldByName("Valor").DisplayFormat = "###,###,###,##0.00";

    // Date and value are kept as texts, because the rows show what the XML or the database gave
    // and either may be missing. NotaNaoEncontrada is 1 for a key that was looked up without
    // success.
    const std::tuple<const char*, DataType, int> documentos[] = {
        {"Nota", DataType::Float, 0}, {"DataEmissao", DataType::String, 100}, {"especie", DataType::String, 7},
        {"serie", DataType::String, 19}, {"chaveacesso", DataType::String, 44}, {"Mod", DataType::String, 20},
        {"Valor", DataType::String, 20}, {"NotaNaoEncontrada", DataType::Integer, 0},
        {"sequencial_nota", DataType::Float, 0}, {"tipo_doc", DataType::String, 10},
        {"situacao", DataType::String, 30},
    };
    for (const auto& [nome, tipo, tamanho] : documentos)
        RxMemoryDocRelacionados.AddField(nome, tipo, tamanho);

    // Pairs each remaining table with its columns so that one nested loop can declare them.
    const std::tuple<MemTable*, std::vector<std::tuple<const char*, DataType, int>>> outras[] = {
        {&RxMDistribuicaoCusto,
         {{"CodigoContaContabil", DataType::Float, 0}, {"ContaContabil", DataType::String, 100},
          {"CodigoObjetoCusto", DataType::String, 7}, {"ObjetoCusto", DataType::String, 19},
          {"Valor", DataType::Float, 0}, {"ProdutoPara", DataType::String, 20},
          {"CodigoAlmoxarifado", DataType::Float, 0}, {"id_item", DataType::Integer, 0}}},
        {&RxMemoryOrdemCompra,
         {{"NUMERO_ORDEM_COMPRA", DataType::String, 15}, {"ANO_ORDEM_COMPRA", DataType::Float, 0},
          {"CODIGO_EMPENHO", DataType::Float, 0}, {"PRAZO_PAGAMENTO", DataType::String, 40}}},
        {&RxMemoryBO,
         {{"ID_BOLETIM_OCORRENCIA_DEV", DataType::Float, 0}, {"DATA", DataType::DateTime, 0},
          {"SEQUENCIAL_PEDIDO", DataType::Float, 0}, {"DESC_RECEPCAO_FISICA", DataType::String, 3},
          {"NF", DataType::Float, 0}, {"TIPO_DEVOLUCAO", DataType::String, 8}}},
        {&RxMemoryOcAnimais,
         {{"ID_NOTA_ENTRADA_ORD_COMP_GADO", DataType::Float, 0}, {"SEQUENCIAL_NOTA_ENTRADA", DataType::Float, 0},
          {"ID_ORDEM_COMPRA_GADO", DataType::Float, 0}, {"PECUARISTA", DataType::String, 100},
          {"PROPRIEDADE", DataType::String, 40}, {"VALOR_TOTAL", DataType::Float, 0}}},
    };
    for (const auto& [tabela, campos] : outras)
        for (const auto& [nome, tipo, tamanho] : campos)
            tabela->AddField(nome, tipo, tamanho);
}

// Builds the top panel with fixed positions, from the document's labels on the left to the entry
// date and the category. The handlers set here drive the form: leaving the category field loads
// the items, and the entry date decides on the automatic tax rules.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaCabecalho()
{
    Panel_Dados = Cria<Panel>(this, "Panel_Dados", this, 0, 30, 1280);
    Panel_Dados->Align = AlignMode::Top;
    Panel_Dados->Height = 173;
    Cria<Label>(this, "lblNotaEntrada", Panel_Dados, 8, 8, 80, "Nota Entrada");
    L_Documento = Cria<Label>(this, "L_Documento", Panel_Dados, 96, 8, 120);
    Cria<Label>(this, "lblRemetente", Panel_Dados, 8, 30, 80, "Remetente");
    L_Remetente = Cria<Label>(this, "L_Remetente", Panel_Dados, 96, 30, 400);
    Cria<Label>(this, "lblValor", Panel_Dados, 8, 52, 80, "Valor");
    L_Valor = Cria<Label>(this, "L_Valor", Panel_Dados, 96, 52, 120);
    Cria<Label>(this, "lblDataEmissao", Panel_Dados, 8, 78, 90, "Data Emissão");
    edt_DataEmi = Cria<DateEdit>(this, "edt_DataEmi", Panel_Dados, 8, 94, 100);
    Cria<Label>(this, "lblDataEntrada", Panel_Dados, 116, 78, 90, "Data Entrada");
    edt_Data = Cria<DateEdit>(this, "edt_Data", Panel_Dados, 116, 94, 100);
    edt_Data->OnChange = [this](Component* s) { edt_DataPropertiesChange(s); };
    Cria<Label>(this, "lblCategoriaEntrada", Panel_Dados, 224, 78, 140, "Categoria de Entrada");
    edt_CategoriaEntrada = Cria<NumEdit>(this, "edt_CategoriaEntrada", Panel_Dados, 224, 94, 70);
    edt_CategoriaEntrada->DisplayFormat = "0";
    edt_CategoriaEntrada->OnChange = [this](Component* s) { edt_CategoriaEntradaChange(s); };
    edt_CategoriaEntrada->OnExit = [this](Component* s) { edt_CategoriaEntradaExit(s); };
    edt_CategoriaEntrada->OnKeyDown = [this](Component* s, int& k, ShiftState sh) {
        edt_CategoriaEntradaKeyDown(s, k, sh);
    };
    b_Pesquisa = Cria<SpeedButton>(this, "b_Pesquisa", Panel_Dados, 296, 94, 22, "...");
    lblCategoria = Cria<Label>(this, "lblCategoria", Panel_Dados, 324, 98, 300);
    Cria<Label>(this, "lblAgrupar", Panel_Dados, 8, 124, 400, "*Agrupar Qtde: Não somar a quantidade ao fazer a importação");
    lbPreenchimento = Cria<Label>(this, "lbPreenchimento", Panel_Dados, 8, 146, 460,
                                  "* Preencher a Data de Entrada e Categoria para os ítens serem exibidos");
    // Starts hidden; AtualizaDica shows it for as long as the entry date or the category is
    // missing.
    lbPreenchimento->Visible = false;
    btnPreview = Cria<Button>(this, "btnPreview", Panel_Dados, 520, 8, 80, "&DANFE");
    btnPreview->OnClick = [this](Component* s) { btnPreviewClick(s); };
}

// Used by the older layouts, whose orders are listed in view. B_OrdemCompra is not made here:
// their own constructors add it afterwards.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaOrdensMemo()
{
    Label2 = Cria<Label>(this, "Label2", Panel_Dados, 640, 8, 100, "Ordem Compra");
    Memo_OrdemCompra = Cria<Memo>(this, "Memo_OrdemCompra", Panel_Dados, 640, 26, 160);
    Memo_OrdemCompra->Height = 90;
    Memo_OrdemCompra->ScrollBars = ScrollStyle::Vertical;
    // Disabled because its lines come from the order search and from mesclaOrdensCompra, not from
    // typing.
    Memo_OrdemCompra->Enabled = false;
    B_LimpaOC = Cria<SpeedButton>(this, "B_LimpaOC", Panel_Dados, 804, 26, 60, "Limpar");
    B_LimpaOC->Hint = "Limpar";
    B_LimpaOC->OnClick = [this](Component* s) { B_LimpaOCClick(s); };
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::MostraOrdensMemo(bool Mostra)
{
    // Without this exit, an NF-e would bring the current form's hidden memo into view.
    if (!Perfil.OrdensNoMemo)
        return;
    // The derived constructors create B_OrdemCompra, and tsItensCompra exists in the first
    // layouts' form alone, so both are tested before use.
    for (Control* c : std::initializer_list<Control*>{Label2, Memo_OrdemCompra, B_LimpaOC, B_OrdemCompra})
        if (c)
            c->Visible = Mostra;
    if (tsItensCompra)
        tsItensCompra->TabVisible = Mostra;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_LimpaOCClick(Component*) { Memo_OrdemCompra->SetLines({}); }

// The memo's lines (key 98) and the document numbers of the loaded orders (key 99) merged into distinct
// numbers; the form without a memo (V3) only gathers and assigns.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::mesclaOrdensCompra()
{
    auto& o = RxMemoryOrdemCompra;
    // With no orders loaded, the memo keeps its lines and the products are not assigned again.
    if (o.IsEmpty())
        return;
    // Both key lists are emptied first; the lines of an earlier merge would otherwise return to
    // the memo.
    U_TALVO::LimpaClausulaIn(99);
    U_TALVO::LimpaClausulaIn(98);
    if (Memo_OrdemCompra) {
        for (const std::string& linha : Memo_OrdemCompra->Lines())
            if (!platform::text::Trim(linha).empty())
                U_TALVO::InsereClausulaIn(98, Variant(linha));
        Memo_OrdemCompra->SetLines({});
    }
    for (o.First(); !o.Eof(); o.Next()) {
        // The table holds year and number together, the memo holds document numbers. The
        // conversion makes the two lists comparable, and an order that is not found is left out.
        const std::string numero = buscaNumeroOrdemCompra(o.FieldByName("NUMERO_ORDEM_COMPRA").AsString());
        if (!numero.empty())
            U_TALVO::InsereClausulaIn(99, Variant(numero));
    }
    if (Memo_OrdemCompra) {
        Query q(nullptr, "Q_OrdensMescladas", "Data_Base");
        // The GROUP BY removes the duplicates: a number present in the memo and among the loaded
        // orders comes back as one line.
        q.SQL().Add("SELECT CARACTER FROM TALVO.CLAUSULA_IN WHERE CHAVE IN (98, 99) GROUP BY CARACTER");
        q.Open();
        std::vector<std::string> linhas;
        for (; !q.Eof(); q.Next())
            linhas.push_back(q.FieldByName("CARACTER").AsString());
        Memo_OrdemCompra->SetLines(linhas);
    }
    atribuiProdutos();
}

// The document number of an order typed year/number, or empty when there is no such order.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::buscaNumeroOrdemCompra(const std::string& Ordem)
{
    // Cuts by position: "2023/456" gives the year 2023 from the first four characters and the
    // number 456 from the sixth on. The length is tested because substr throws when it starts
    // beyond the end; a text that is too short gives 0, which finds no order instead of failing.
    const auto parte = [&Ordem](std::size_t Inicio, std::size_t Tamanho) {
        return U_TALVO::TextoParaNumero(Inicio < Ordem.size() ? Ordem.substr(Inicio, Tamanho) : std::string(), 0);
    };
    const Variant numero = U_TALVO::PrimeiroValor(
        {"SELECT Numero_Ordem FROM TALVO_MAT.ORDEM_COMPRA WHERE ano_ordem_compra = :ano AND Numero_Ordem_Compra = :numero"},
        {{"ano", Variant(parte(0, 4))}, {"numero", Variant(parte(5, std::string::npos))}});
    return numero.IsNull() ? std::string() : numero.AsString();
}

// The four groups lie on the same spot of the right-hand panel and start hidden;
// exibePaineisCategoria lets at most one of them show.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaPaineisCategoria()
{
    pnTopoDireito = Cria<Panel>(this, "pnTopoDireito", Panel_Dados, 640, 0, 640);
    pnTopoDireito->Height = 173;
    gbBoletimOcorrencia = Cria<GroupBox>(this, "gbBoletimOcorrencia", pnTopoDireito, 0, 0, 640, "Boletim Ocorrência");
    cxDB_RegraFinanceira = Cria<RadioGroup>(this, "cxDB_RegraFinanceira", gbBoletimOcorrencia, 440, 16, 190,
                                            "Regra Financeira");
    cxDB_RegraFinanceira->Items = {"Reembolso", "Compensação"};
    gbOrdemCompra = Cria<GroupBox>(this, "gbOrdemCompra", pnTopoDireito, 0, 0, 640, "Ordem Compra");
    // The older layouts put their memo on the same area of the header, so the whole panel has to
    // be out of the way there.
    pnTopoDireito->Visible = !Perfil.OrdensNoMemo;
    if (Perfil.OrdensNoMemo) {
        CriaOrdensMemo();
    } else {
        // Created although it is not shown, so that the methods that read or fill the order memo
        // work alike in every profile.
        Memo_OrdemCompra = Cria<Memo>(this, "Memo_OrdemCompra", gbOrdemCompra, 8, 16, 100);
        Memo_OrdemCompra->Visible = false;
    }
    gbOrdemCompraAnimais = Cria<GroupBox>(this, "gbOrdemCompraAnimais", pnTopoDireito, 0, 0, 640, "Ordem Compra Animais");
    gbContratoDespesas = Cria<GroupBox>(this, "gbContratoDespesas", pnTopoDireito, 0, 0, 640, "Contrato Despesas");
    Cria<Label>(this, "lblContrato", gbContratoDespesas, 8, 20, 60, "Contrato");
    edtContrato = Cria<Edit>(this, "edtContrato", gbContratoDespesas, 70, 16, 80);
    btnContrato = Cria<SpeedButton>(this, "btnContrato", gbContratoDespesas, 152, 16, 22, "...");
    txtContrato = Cria<Label>(this, "txtContrato", gbContratoDespesas, 180, 20, 300);
    Cria<Label>(this, "lblParcela", gbContratoDespesas, 8, 48, 60, "Parcela");
    edtParcela = Cria<Edit>(this, "edtParcela", gbContratoDespesas, 70, 44, 80);
    edtParcela->Enabled = false;
    btnParcela = Cria<SpeedButton>(this, "btnParcela", gbContratoDespesas, 152, 44, 22, "...");
    Cria<Label>(this, "lblValorContrato", gbContratoDespesas, 180, 48, 40, "Valor");
    txtValor = Cria<Label>(this, "txtValor", gbContratoDespesas, 224, 48, 100);
    Cria<Label>(this, "lblVencimento", gbContratoDespesas, 8, 76, 70, "Vencimento");
    edtDataVencimento = Cria<DateEdit>(this, "edtDataVencimento", gbContratoDespesas, 80, 72, 100);
    for (GroupBox* g : {gbBoletimOcorrencia, gbOrdemCompra, gbOrdemCompraAnimais, gbContratoDespesas}) {
        g->Height = 170;
        g->Visible = false;
    }
}

// Builds the strip at the bottom with payables, financial distribution and referenced documents.
// The grids are bound to the memory tables here, so filling or emptying a table later is enough to
// change what they show.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaVencimentos()
{
    pnlVencimentos = Cria<Panel>(this, "pnlVencimentos", this, 0, 500, 1280);
    pnlVencimentos->Align = AlignMode::Bottom;
    pnlVencimentos->Height = 180;
    grpTituloPagar = Cria<GroupBox>(this, "grpTituloPagar", pnlVencimentos, 0, 0, 520, "Títulos a Pagar");
    grpTituloPagar->Height = 176;
    grdTitulos = Cria<CxGrid>(this, "grdTitulos", grpTituloPagar, 4, 16, 430);
    grdTitulos->Height = 150;
    auto* titulos = grdTitulos->CreateView<CxGridDBTableView>("grdTitulosDBTableView1");
    titulos->SetDataSource(&DS_RxMTitulos);
    const std::tuple<const char*, const char*, int> colunas[] = {
        {"Fornecedor", "Fornecedor", 70}, {"RazaoSocial", "Razão Social", 150},
        {"DataVencimento", "Data Vencimento", 90}, {"Valor", "Valor", 80}};
    for (const auto& [campo, titulo, largura] : colunas)
        titulos->CreateColumn(std::string("grdTitulos") + campo, campo, titulo, largura);
    grdTitulosDBTableView1 = titulos;
    // Holds the buttons that add and remove payables. CarregaDadosNotaFiscal shows it for a CT-e
    // and hides it for an NF-e.
    pTituloPagar = Cria<Panel>(this, "pTituloPagar", grpTituloPagar, 436, 16, 80);
    pTituloPagar->Height = 60;
    sbInserirTitulo = Cria<SpeedButton>(this, "sbInserirTitulo", pTituloPagar, 2, 2, 76, "Inclui Titulo");
    sbExcluirTitulo = Cria<SpeedButton>(this, "sbExcluirTitulo", pTituloPagar, 2, 30, 76, "Exclui Titulo");
    sbInserirTitulo->Hint = "Inclui Titulo";
    sbExcluirTitulo->Hint = "Exclui Titulo";
    GBDistribuicao = Cria<GroupBox>(this, "GBDistribuicao", pnlVencimentos, 524, 0, 300, "Distribuição Financeira");
    GBDistribuicao->Visible = false;
    grpDocReferenciados =
        Cria<GroupBox>(this, "grpDocReferenciados", pnlVencimentos, 828, 0, 450, "Documentos Referenciados");
    grpDocReferenciados->Height = 176;
    grdDocReferenciados = Cria<CxGrid>(this, "grdDocReferenciados", grpDocReferenciados, 4, 16, 440);
    grdDocReferenciados->Height = 110;
    auto* documentos = grdDocReferenciados->CreateView<CxGridDBTableView>("grdDocReferenciadosDBTableView1");
    documentos->SetDataSource(&Ds_RxMemoryDocRelacionados);
    const std::tuple<const char*, const char*, int> colunasDoc[] = {
        {"Mod", "Modelo", 45}, {"Nota", "Nota", 60}, {"DataEmissao", "Data Emissão", 80},
        {"especie", "Espécie", 50}, {"serie", "Série", 40}, {"chaveacesso", "Chave Acesso", 200},
        {"tipo_doc", "Tipo Doc.", 70}};
    for (const auto& [campo, titulo, largura] : colunasDoc)
        documentos->CreateColumn(std::string("grdDoc") + campo, campo, titulo, largura)->Editing = false;
    // The older layouts look no referenced key up among the firm's notes: no kind to show.
    documentos->GetColumnByFieldName("tipo_doc")->Visible = !Perfil.ComponentesCTe;
    pnlDocRefNaoEncontrado = Cria<Panel>(this, "pnlDocRefNaoEncontrado", grpDocReferenciados, 4, 128, 440,
                                         "Documento referenciado não encontrado em Notas Entrada ou a Nota de Entrada "
                                         "não está fechada");
    pnlDocRefNaoEncontradoSaida = Cria<Panel>(this, "pnlDocRefNaoEncontradoSaida", grpDocReferenciados, 4, 150, 440,
                                              "Documento referenciado como Nota de Saída não autorizado.");
    // Both warnings start hidden, and FormShow hides them once more after the loading.
    pnlDocRefNaoEncontrado->Visible = false;
    pnlDocRefNaoEncontradoSaida->Visible = false;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CriaGradeItens()
{
    cxGrid1 = Cria<CxGrid>(this, "cxGrid1", this, 0, 203, 1280);
    cxGrid1->Align = AlignMode::Client;
    cxGrid1->Height = 262;
    cxGrid1DBBandedTableView1 = cxGrid1->CreateView<CxGridDBBandedTableView>("cxGrid1DBBandedTableView1");
    auto* view = cxGrid1DBBandedTableView1;
    view->SetDataSource(&DS_RxMemoryData);
    // A changed value goes to the table at once and not when the cell is left, so the field
    // handlers and the footer follow the edit directly.
    view->ImmediatePost = true;
    for (const char* banda : {"Itens", "Material", "CFOP", "ICMS", "ICMS ST", "IPI", "PIS/COFINS"})
        view->AddBand(banda);
    int posicao = 0;
    for (const ColunaItem& c : kColunasItens) {
        auto* coluna = view->CreateColumn(std::string("cxGrid1DBBandedTableView1") + c.campo, c.campo, c.titulo,
                                          c.largura);
        coluna->BandIndex = c.banda;
        // The counter is not reset for a new band: the index grows through the whole table, which
        // keeps its order within each band.
        coluna->ColIndex = posicao++;
        coluna->Editing = !c.somenteLeitura;
    }
    // The older forms read no box-quantity or remittance flag of the category: those columns never show.
    if (Perfil.CategoriaNaPrimeiraSaida)
        for (const char* campo : {"QtdeCxPc", "NotaRemessa"})
            Coluna(campo)->Visible = false;
    // Comes after the columns have been created, as the colouring goes over them one by one.
    ColoreBandas();
    // The footer adds up the net values of the rows. It is set before the step for the first
    // layouts, which empties it again; in the other order the sum would reappear there.
    view->ShowFooter = true;
    view->FooterSummaryItems = {{Coluna("ProdutoValorLiquido"), SummaryKind::Sum, "###,###,###,##0.00"}};
    if (Perfil.LeiauteInicial)
        ColunasLeiauteInicial(*view);
    auto* agrupar = Coluna("AgruparMaterial");
    // The mark is stored as the text "S" or "N", so code that reads the field has to compare with
    // these letters and not with a boolean.
    agrupar->Properties.Kind = EditKind::CheckBox;
    agrupar->Properties.ValueChecked = "S";
    agrupar->Properties.ValueUnchecked = "N";
    Panel13 = Cria<Panel>(this, "Panel13", this, 0, 470, 1280);
    Panel13->Align = AlignMode::Bottom;
    Panel13->Height = 30;
    btnVisualizaRegrasImpostos =
        Cria<Button>(this, "btnVisualizaRegrasImpostos", Panel13, 8, 4, 200, "Visualizar Regras de Impostos");
    btnVisualizaRegrasImpostos->Visible = false;
    btnVisualizaRegrasImpostos->OnClick = [this](Component* s) { btnVisualizaRegrasImpostosClick(s); };
}

// The first layouts' grid: the document's value, the material's converted quantity and the DE and PARA codes,
// without net values, rates, withheld ST or the grouping mark.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ColunasLeiauteInicial(CxGridDBBandedTableView& View)
{
    // Hidden and not removed: the fields stay in the table and Coluna still finds the columns, so
    // the shared code that sets their properties goes on working.
    for (const char* campo : {"ProdutoValorLiquido", "QuantidadeCompra", "UnidadeEstoque", "AgruparMaterial",
                              "AliquotaIcms", "ReducaoIcms", "FORMATO_ICMS_ST_RETIDO", "BASE_CALCULO_ICMS_ST_RETIDO",
                              "ALIQUOTA_ICMS_ST_RETIDO", "VALOR_ICMS_ST_RETIDO", "ALIQUOTA_RED_ICMS_ST_RETIDO",
                              "AliquotaIPI", "AliquotaPis", "AliquotaCofins"})
        Coluna(campo)->Visible = false;
    Coluna("ProdutoValor")->Caption = "Valor";
    Coluna("QuantidadeConvertida")->Caption = "Quantidade";
    // Band 4 is ICMS ST, whose five columns are all hidden above, and its header would otherwise
    // stand over nothing.
    View.Bands[4].Visible = false;
    View.FooterSummaryItems.clear();
}

// The firm's material in light yellow; the other bands' headers bold on white.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ColoreBandas()
{
    // The colour is written in the order blue, green, red: E1 of blue with full green and red
    // gives a pale yellow.
    constexpr TColor amareloClaro = 0xE1FFFF;
    const CellStyle material{amareloClaro, clBlack, false};
    auto* view = cxGrid1DBBandedTableView1;
    // The band is recognised by its caption, so renaming "Material" in CriaGradeItens would take
    // the colour away from it.
    for (CxGridBand& banda : view->Bands)
        banda.Header = banda.Caption == "Material" ? material : CellStyle{clWhite, clBlack, true};
    for (CxGridDBColumn* coluna : view->Columns())
        if (view->Bands[static_cast<std::size_t>(coluna->BandIndex)].Caption == "Material")
            coluna->Header = coluna->Content = material;
}

// The callers use the result without testing it, so Campo must be one of the fields in
// kColunasItens.
CxGridDBColumn* TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Coluna(const std::string& Campo) const
{
    return cxGrid1DBBandedTableView1->GetColumnByFieldName(Campo);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormCreate(Component* Sender)
{
    TF_DetailGrid5::FormCreate(Sender);
    // Off while the form fills its tables by itself, so that rows written by the loading are not
    // checked like typed ones. CarregaDadosNotaFiscal switches it on at its end.
    Confere = false;
    ExisteRegraCTE = false;
    ExisteRegraNFE = false;
    // The flag is shared by the whole program. A form with the automatic mode starts with it off,
    // so an earlier import cannot leave it on.
    if (Perfil.ModoAutomatico)
        U_ImportacaoXML::ImportacaoAutomatica = false;
    // Prepares the window for which btnVisualizaRegrasImpostosClick later calls ChamaTela.
    CriaF_Nota_Entrada_Detalhe_Item_RegrasImposto();
}

// The current item's rules, side by side; an item without rules shows empty grids.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::btnVisualizaRegrasImpostosClick(Component*)
{
    auto& d = RxMemoryData;
    if (!d.Active() || d.IsEmpty())
        return;
    // An id that is not set on the row is passed as 0, since the window takes three numbers and no
    // nulls.
    const auto id = [&d](const char* Campo) {
        const Field& f = d.FieldByName(Campo);
        return f.IsNull() ? 0.0 : f.AsFloat();
    };
    F_Nota_Entrada_Detalhe_Item_RegrasImposto->ChamaTela(
        id("id_parametro_imp_ent_ICMS"), id("id_parametro_imp_ent_IPI"), id("id_parametro_imp_ent_PISCOFINS"));
}

// Each showing loads the document again from the XML already in XMLDocument1. ExecutaWS must have
// run and nEspecie must be set by then, because header, payables and sizes branch on them.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormShow(Component* Sender)
{
    TF_DetailGrid5::FormShow(Sender);
    HabilitaDesabilitaImpostoEntradaAutomatico();
    CarregaDadosNotaFiscal();
    // These resets follow the loading, so whatever it did to the warnings does not stay on the
    // screen when the form appears.
    pnlDocRefNaoEncontrado->Visible = false;
    pnlDocRefNaoEncontradoSaida->Visible = false;
    vCategoriaServico = 0;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormClose(Component* Sender, CloseAction& Action)
{
    // Set before the base handler is called: the action is passed by reference, so the base has
    // the last word on it.
    Action = CloseAction::Free;
    TF_DetailGrid5::FormClose(Sender, Action);
}

// Fetched at each use and not stored, so the readers follow whatever document XMLDocument1 holds
// at that moment.
IXMLNode TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Raiz() const
{
    return XMLDocument1->DocumentElement();
}

// The common starting point for reading by path. An NF-e is expected inside its envelope, while
// InfCTe also finds a CT-e that comes without one. The header methods test the node before asking
// for its Id, as it may be missing.
IXMLNode TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::InfDocumento() const
{
    return nEspecie == "NFE" ? U_ImportacaoXML::NoDoCaminho(Raiz(), "NFe/infNFe") : U_ImportacaoXML::InfCTe(Raiz());
}

// These five rates start at 0 and not at null, so an item whose XML has no rate shows and
// calculates as zero. The other fields of a new row stay null until they are loaded.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataNewRecord(platform::db::Dataset& DataSet)
{
    for (const char* taxa : {"AliquotaIPI", "AliquotaPis", "AliquotaCofins", "AliquotaIcms", "AliquotaIcmsST"})
        DataSet.FieldByName(taxa).SetAsFloat(0);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::RxMemoryDataAfterOpen(platform::db::Dataset& DataSet)
{
    for (const char* taxa : {"AliquotaIcms", "AliquotaIPI"})
        DataSet.FieldByName(taxa).DisplayFormat = ",00.00";
    // PIS and COFINS rates can need more than two decimals. A rate of 7.6 shows as 07.6000 with
    // the wider format and as 07.60 without it; the stored value is the same.
    for (const char* taxa : {"AliquotaPis", "AliquotaCofins"})
        DataSet.FieldByName(taxa).DisplayFormat = Perfil.PisCofinsEmQuatroCasas ? ",00.0000" : ",00.00";
}

// Prepares the document without loading rows: it binds the typed root where the profile has one,
// runs the document check and takes the CNPJs of recipient and emitter. The check stands before
// the reading of those values. sEspecie is compared with "NFE"; anything else goes the way of a
// CT-e.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExecutaWS(const std::string& sEspecie)
{
    if (sEspecie != "NFE") {
        // A bare CTe carries the same infCte; only the envelope has a typed binding.
        const IXMLNode inf = U_ImportacaoXML::InfCTe(Raiz());
        if (Perfil.VinculaCTe && U_ImportacaoXML::CTeComEnvelope(Raiz()))
            Perfil.VinculaCTe(XMLDocument1);
        U_ImportacaoXML::ConfereDocumento(inf, sEspecie);
        CNPJDestinatario = TextoDoCaminho(inf, "dest/CNPJ");
        // A recipient who is a natural person has a CPF in place of a CNPJ, and the same member
        // then holds it.
        if (CNPJDestinatario.empty())
            CNPJDestinatario = TextoDoCaminho(inf, "dest/CPF");
        CNPJEmitente = TextoDoCaminho(inf, "emit/CNPJ");
        return;
    }
    // The first layouts' profile has no binding here, since that form binds its typed root before
    // it calls this method.
    if (Perfil.VinculaNFe)
        Perfil.VinculaNFe(XMLDocument1);
    const IXMLNode inf = U_ImportacaoXML::NoDoCaminho(Raiz(), "NFe/infNFe");
    U_ImportacaoXML::ConfereDocumento(inf, sEspecie);
    CNPJDestinatario = TextoDoCaminho(inf, "dest/CNPJ");
    if (CNPJDestinatario.empty())
        CNPJDestinatario = TextoDoCaminho(inf, "dest/CPF");
    CNPJEmitente = TextoDoCaminho(inf, "emit/CNPJ");
    // The first layouts take the emitter by its CNPJ only.
    if (CNPJEmitente.empty() && !Perfil.LeiauteInicial)
        CNPJEmitente = TextoDoCaminho(inf, "emit/CPF");
}

// Brings the form to its starting state and reads everything but the items. The steps depend on
// each other: the header gives the total and the dates, BuscaFornecedor gives the supplier's code
// and name, and only then can payables be written, because NovoTitulo stores both. The items wait
// for the category, without which their links to the firm's products cannot be looked up.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CarregaDadosNotaFiscal()
{
    const bool antiga = Perfil.CargaAntiga;
    if (!antiga) {
        Q_FormatoST.Close();
        Q_FormatoST.Open();
    }
    // The payables are numbered from 1 again, together with the emptying of their table further
    // down.
    TituloContador = 1;
    edt_CategoriaEntrada->SetText("");
    if (!antiga) {
        DataEmissao.clear();
        edt_DataEmi->SetText("");
    }
    // This variable belongs to the whole program. Transporte, buscaDeParaCategoria and
    // exibePaineisCategoria branch on it and not on nEspecie, so it has to be set before they run.
    U_ImportacaoXML::TipoDocumentoXML = nEspecie == "NFE" ? "NFe" : "CTe";
    const bool nfe = U_ImportacaoXML::TipoDocumentoXML == "NFe";
    cxGrid1->Height = nfe ? 262 : Perfil.AlturaGradeCTe;
    pTituloPagar->Visible = !nfe;
    // Closed so that no category of an earlier document counts as chosen: the later steps test
    // whether this query is active.
    q_CategoriaEntrada.Close();
    Q_Almoxarifado.Close();
    // Closing and reopening is the way a memory table is emptied in this form.
    for (MemTable* t : {&RxMemoryData, &RxMDistribuicaoCusto}) {
        t->Close();
        t->Open();
    }
    Q_ParametrosMateriais.Close();
    Q_ParametrosMateriais.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    Q_ParametrosMateriais.Open();
    RxMemoryOrdemCompra.Close();
    RxMemoryOrdemCompra.Open();
    if (!antiga)
        for (MemTable* t : {&RxMemoryBO, &RxMemoryOcAnimais}) {
            t->Close();
            t->Open();
        }
    if (nfe)
        CabecalhoNFe();
    else
        CabecalhoCTe();
    BuscaFornecedor();
    // "//" is what DataDoXML gives for a missing date. The field is then open for typing; a date
    // taken from the document is locked.
    if (DataEmissao != "//") {
        edt_DataEmi->SetDate(platform::text::StrToDate(DataEmissao));
        edt_DataEmi->Enabled = false;
    } else {
        edt_DataEmi->Enabled = true;
    }
    // A company that is not found gives an empty state and not an error, because the null is
    // turned into an empty text.
    UfDestinatario = platform::text::VarToStr(
        U_TALVO::PrimeiroValor({"SELECT UF FROM TALVO_FIS.EMPRESA WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"},
                               {{"CODIGO_EMPRESA", Variant(CodigoEmpresa)}}));
    L_Documento->Caption = NumeroNota;
    L_Valor->Caption = ValorTotal;
    Transporte();
    for (MemTable* t : {&RxMTitulos, &RxMemoryDocRelacionados}) {
        t->Close();
        t->Open();
    }
    if (Perfil.Adiantamentos) {
        // The advances come before the document's own payables, as the test below needs to know
        // how much of the total they already cover.
        U_TALVO::LimpaClausulaIn(1);
        AbreTitulosAdiantamento();
        nValotTotalNF = ValorDoXML(ValorTotal, "vNF");
        OfereceAdiantamento();
    }
    // With advances in use, the document's payables are made only while its total is above what
    // the advances cover: for a total of 1000.00, advances of 400.00 lead on and advances of
    // 1000.00 do not. A total of 0 leads on as well. The comparison is made in cents, so a
    // rounding remainder does not count as a difference.
    if (!Perfil.Adiantamentos || nValotTotalNF == 0 ||
        platform::text::CompareCents(nValotTotalNF, somaTitulosAdiantamento()) > 0) {
        if (nfe)
            TitulosNFe();
        else
            TitulosCTe();
    }
    if (!nfe)
        DocumentosReferenciados();
    // Sets the order in which the rows are shown. buscaDeParaCategoria lifts it while it adds rows
    // and puts it back.
    RxMemoryData.SetIndexFieldNames("ProdutoPara");
    // From here on a change in a row is taken as the user's and is checked.
    Confere = true;
    AtualizaDica();
    HabilitaDesabilitaColunasImpostoAuto();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CabecalhoCTe()
{
    const IXMLNode inf = InfDocumento();
    // ChaveCTe takes the access key from the Id attribute. Without the infCte node it is given an
    // empty text, so the node is not touched when it is null.
    ChaveAcessoNFe = U_ImportacaoXML::ChaveCTe(inf ? inf->GetAttribute("Id") : std::string());
    DataEmissao = U_ImportacaoXML::DataDoXML(TextoDoCaminho(inf, "ide/dhEmi"), "dhEmi");
    NumeroNota = TextoDoCaminho(inf, "ide/nCT");
    Serie = TextoDoCaminho(inf, "ide/serie");
    // 57 is the fiscal model number of the CT-e. An NF-e takes its model from ide/mod instead.
    Especie = "57";
    ValorTotal = valorServico = TextoDoCaminho(inf, "vPrest/vTPrest");
    // A CT-e has none of these totals. They are set to "0" and not left over from an earlier
    // document, so the code that turns them into numbers finds one.
    DespesasAcessorias = Descontos = TotalProdutos = ValorIPI = ValorIPINota = ValorFrete = SubstituicaoICMS = "0";
    cMunicipioOrigem = TextoDoCaminho(inf, "ide/cMunIni");
    cMunicipioDestino = TextoDoCaminho(inf, "ide/cMunFim");
    UFIni = TextoDoCaminho(inf, "ide/UFIni");
    UFFim = TextoDoCaminho(inf, "ide/UFFim");
    // The DANFE is the printed form of an NF-e, so the button has no use here. References are
    // shown in its place, and the order memo is hidden.
    btnPreview->Visible = false;
    grpDocReferenciados->Visible = true;
    MostraOrdensMemo(false);
}

// Fills the same members as CabecalhoCTe from other paths, so the later steps need not know the
// type. The totals come from ICMSTot and remain texts; an element that is missing gives an empty
// text.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CabecalhoNFe()
{
    const IXMLNode inf = InfDocumento();
    // The Id goes in as it stands, with the prefix the NF-e layout puts before the 44 digits,
    // while CabecalhoCTe passes its Id through ChaveCTe.
    ChaveAcessoNFe = inf ? inf->GetAttribute("Id") : std::string();
    DataEmissao = U_ImportacaoXML::DataDoXML(TextoDoCaminho(inf, "ide/dhEmi"), "dhEmi");
    NumeroNota = TextoDoCaminho(inf, "ide/nNF");
    Serie = TextoDoCaminho(inf, "ide/serie");
    Especie = TextoDoCaminho(inf, "ide/mod");
    DespesasAcessorias = TextoDoCaminho(inf, "total/ICMSTot/vOutro");
    ValorTotal = TextoDoCaminho(inf, "total/ICMSTot/vNF");
    Descontos = TextoDoCaminho(inf, "total/ICMSTot/vDesc");
    TotalProdutos = TextoDoCaminho(inf, "total/ICMSTot/vProd");
    ValorIPINota = TextoDoCaminho(inf, "total/ICMSTot/vIPI");
    ValorFrete = TextoDoCaminho(inf, "total/ICMSTot/vFrete");
    SubstituicaoICMS = TextoDoCaminho(inf, "total/ICMSTot/vST");
    btnPreview->Visible = true;
    grpDocReferenciados->Visible = false;
    MostraOrdensMemo(true);
}

// The emitter as an entity of the host: by the supplier the caller found, else by its CNPJ.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::BuscaFornecedor()
{
    Query q(nullptr, "Q_Fornecedor", "Data_Base");
    // Both statements use outer joins, so an entity that is not registered as supplier or client
    // is still found. The first layouts' one selects no supplier code, which is read separately
    // below.
    const bool inicial = Perfil.LeiauteInicial;
    if (inicial)
        q.SQL().AddStrings({"SELECT E.ID_ENTIDADE, E.NOME, E.UF",
                            "  FROM TALVO_VEN.ENTIDADE E, TALVO_MAT.FORNECEDOR F, TALVO_FIN.CLIENTE C ",
                            " WHERE E.ID_ENTIDADE = F.ID_ENTIDADE(+)   ", "   AND E.ID_ENTIDADE = C.ID_ENTIDADE(+)   "});
    else
        q.SQL().Add("SELECT E.ID_ENTIDADE, E.NOME, E.UF, E.CODIGO_ENTIDADE, F.CODIGO_FORNECEDOR, "
                    "NVL(F.NATUREZA_ESTABELECIMENTO,0) NATUREZA_ESTABELECIMENTO, CASE WHEN NVL(E.SIMPLES_NACIONAL,0) = 1 "
                    "THEN 2 ELSE CASE WHEN NVL(C.CONSUMIDOR_FINAL,0) = 1 THEN 1 ELSE 0 END END ENQUADRAMENTO_CLIENTE, "
                    "CASE WHEN NVL(E.SIMPLES_NACIONAL,0) = 1 THEN 2 ELSE 0 END ENQUADRAMENTO_FORNECEDOR "
                    "FROM TALVO_VEN.ENTIDADE E, TALVO_MAT.FORNECEDOR F, TALVO_FIN.CLIENTE C "
                    "WHERE E.ID_ENTIDADE = F.ID_ENTIDADE(+) AND E.ID_ENTIDADE = C.ID_ENTIDADE(+)");
    // A code known beforehand decides over the CNPJ. The condition on F makes the outer join
    // behave like an inner one, so only an entity that is a supplier can match.
    if (codigo_fornecedor != 0) {
        q.SQL().Add("AND F.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR");
        q.ParamByName("CODIGO_FORNECEDOR").SetAsFloat(codigo_fornecedor);
    } else {
        q.SQL().Add("AND E.CPF_CNPJ = :CNPJ");
        q.ParamByName("CNPJ").SetAsString(CNPJEmitente);
    }
    q.Open();
    if (q.IsEmpty()) {
        MessageBox(kEntidadeNaoCadastrada, "Importação XML", MB_ICONINFORMATION);
        // Ends the loading here, after the message, since payables and rows cannot be written
        // without an entity.
        platform::db::Abort();
    }
    IdEntidade = q.FieldByName("ID_ENTIDADE").AsFloat();
    // The first form finds the entity alone; its titles, rule and save read the entity's supplier code.
    const Variant fornecedor =
        inicial ? U_TALVO::PrimeiroValor({"SELECT CODIGO_FORNECEDOR FROM TALVO_MAT.FORNECEDOR WHERE ID_ENTIDADE = "
                                          ":ID_ENTIDADE"},
                                         {{"ID_ENTIDADE", Variant(IdEntidade)}})
                : q.FieldByName("CODIGO_FORNECEDOR").AsVariant();
    // An entity without a supplier record gets code 0, and the loading goes on.
    codFornec = fornecedor.IsNull() ? 0 : fornecedor.AsFloat();
    // The three codes start out equal. With codigo_fornecedor filled, a repeated loading goes by
    // the supplier code and no longer by the CNPJ.
    codigo_fornecedor = codFornecNf = codFornec;
    UF = q.FieldByName("UF").AsString();
    RazaoSocialFornecedor = q.FieldByName("NOME").AsString();
    L_Remetente->Caption = RazaoSocialFornecedor;
    // The statement of the first layouts does not select the columns read below, so it has to stop
    // here.
    if (inicial)
        return;
    // The statement tests Simples Nacional first: a client who is in that regime and is also a
    // final consumer gets 2, a mere final consumer 1 and any other 0. A supplier gets 2 or 0.
    NaturezaEstabelecimento = q.FieldByName("NATUREZA_ESTABELECIMENTO").AsInteger();
    EnquadramentoCliente = q.FieldByName("ENQUADRAMENTO_CLIENTE").AsInteger();
    EnquadramentoFornecedor = q.FieldByName("ENQUADRAMENTO_FORNECEDOR").AsInteger();
    NaturezaEstabelecimentoDescricao = DescricaoNatureza(NaturezaEstabelecimento);
    EnquadramentoClienteDescricao = DescricaoEnquadramento(EnquadramentoCliente);
    EnquadramentoFornecedorDescricao = DescricaoEnquadramento(EnquadramentoFornecedor);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Transporte()
{
    // A CT-e carries no volumes; an NF-e without any leaves them empty.
    const bool nfe = U_ImportacaoXML::TipoDocumentoXML == "NFe";
    PesoBruto = EspVol = PesoLiquido = nfe ? "" : "0";
    PlacaTransporte.clear();
    UFTransportadora.clear();
    // A CT-e stops here with zero weights and an empty plate and state, all set above, so nothing
    // remains from an earlier document.
    if (!nfe)
        return;
    const IXMLNode transp = U_ImportacaoXML::NoDoCaminho(InfDocumento(), "transp");
    for (const IXMLNode& vol : U_ImportacaoXML::IrmaosDesde(transp, "vol")) {
        // The list runs on through the siblings after the first vol, so an element of another name
        // has to be passed over.
        if (vol->GetLocalName() != "vol")
            continue;
        PesoBruto = TextoDoCaminho(vol, "pesoB");
        EspVol = TextoDoCaminho(vol, "esp");
        PesoLiquido = TextoDoCaminho(vol, "pesoL");
    }
    PlacaTransporte = TextoDoCaminho(transp, "veicTransp/placa");
    UFTransportadora = TextoDoCaminho(transp, "transporta/UF");
}

// Counts the payables marked with Adiantamento = 1. The sum is made in cents, so adding 0.10 and
// 0.20 gives exactly 0.30 and comparisons with the total hold.
double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::somaTitulosAdiantamento()
{
    return platform::db::SumCents(RxMTitulos, "Valor", [](platform::db::Dataset& t) {
        return t.FieldByName("Adiantamento").AsInteger() == 1;
    });
}

// Adds one payable with the next number of TituloContador. The supplier code comes from codFornec,
// so BuscaFornecedor must have run. A Null value or due date is stored as it is and leaves the
// column empty. Adiantamento is not written, so the row does not count in somaTitulosAdiantamento.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::NovoTitulo(const Variant& Valor, const std::string& Numero,
                                                          Variant Vencimento, int Aprovado,
                                                          const std::string& RazaoSocial)
{
    RxMTitulos.Append();
    RxMTitulos.FieldByName("Valor").SetAsVariant(Valor);
    RxMTitulos.FieldByName("NumeroDuplicata").SetAsString(Numero);
    RxMTitulos.FieldByName("DataVencimento").SetAsVariant(Vencimento);
    RxMTitulos.FieldByName("Aprovado").SetAsInteger(Aprovado);
    RxMTitulos.FieldByName("Fornecedor").SetAsFloat(codFornec);
    RxMTitulos.FieldByName("RazaoSocial").SetAsString(RazaoSocial);
    RxMTitulos.FieldByName("Sequencial").SetAsInteger(TituloContador++);
    RxMTitulos.Post();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TitulosNFe()
{
    // Summed before the loop, because the rows added in it go into the same table.
    const double adiantamentos = somaTitulosAdiantamento();
    const IXMLNode cobr = U_ImportacaoXML::NoDoCaminho(InfDocumento(), "cobr");
    for (const IXMLNode& dup : U_ImportacaoXML::IrmaosDesde(cobr, "dup")) {
        const std::string vDup = TextoDoCaminho(dup, "vDup");
        const std::string vencimento = U_ImportacaoXML::DataDoXML(TextoDoCaminho(dup, "dVenc"), "dVenc");
        // A dup without dVenc comes back as "//" and becomes Null, as that text could not be
        // converted into a date. The payable is still added, with no due date.
        const Variant data = vencimento == "//" ? Variant() : Variant(platform::text::StrToDate(vencimento));
        NovoTitulo(vDup.empty() ? 0 : invoice_tax::SomaCentavos({ValorDoXML(vDup, "vDup"), -adiantamentos}),
                   TextoDoCaminho(dup, "nDup"), data, 0, RazaoSocialFornecedor);
    }
}

// Returns one row per instalment of the carrier's rule, with number, percentage and days, and the
// highest number repeated on each row. GERA_TITULO_FRETE_AUTO is 1 when three things meet: the
// category is for freight, the carrier has a rule and the general setting is on. A Null category
// matches no row, so the rule does not apply before one has been chosen.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreRegraTransportadora(const Variant& Categoria)
{
    Q_VerificaTransportadora.Close();
    Q_VerificaTransportadora.SQL().SetText(
        "SELECT CASE WHEN NVL(c.frete, 0) = 1 AND NVL(t.id_transp_parametros_regras, 0) > 0 AND "
        "NVL(cs.utiliza_fechamento_fin_frete, 0) = 1 THEN 1 ELSE 0 END gera_titulo_frete_auto, p.numero, p.percentual, "
        "p.dias_vencimento, t.razao_social, nvl(t.criterio_aprovacao_parcelas, 'T') criterio_aprovacao_parcelas, "
        "max(p.numero) over() ultima_parcela FROM TALVO_MAT.categoria_nota_entrada c, TALVO_MAT.fornecedor f, "
        "TALVO_VEN.transportadora t, TALVO_VEN.transp_parametros_parcelas p, TALVO.config_talvo cs WHERE "
        "t.id_transp_parametros_regras = p.id_transp_parametros_regras(+) AND f.id_entidade = t.id_entidade(+) AND "
        "f.codigo_fornecedor = :codigo_fornecedor AND c.sequencial_categoria_entrada = :sequencial_categoria_entrada "
        "ORDER BY p.numero");
    Q_VerificaTransportadora.ParamByName("codigo_fornecedor").SetAsFloat(codFornec);
    Q_VerificaTransportadora.ParamByName("sequencial_categoria_entrada").SetValue(Categoria);
    Q_VerificaTransportadora.Open();
}

// Chooses between two sources: without an automatic rule the payables follow the invoices named in
// the CT-e, with one they follow the carrier's instalments. The rule depends on the category, so
// the result can differ once a category is known.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::TitulosCTe()
{
    AbreRegraTransportadora(SeqCategoriaEntrada);
    // Permitted at first and withdrawn further down once the payables come from the carrier's
    // rule.
    PermiteTitulos(true);
    const double adiantamentos = somaTitulosAdiantamento();
    const Variant emissao = DataEmissaoTitulo();
    if (Q_VerificaTransportadora.FieldByName("GERA_TITULO_FRETE_AUTO").AsInteger() != 1) {
        const IXMLNode inf = InfDocumento();
        const std::string componente = TextoDoCaminho(inf, "vPrest/Comp/vComp");
        for (const IXMLNode& e : U_ImportacaoXML::IrmaosDesde(U_ImportacaoXML::NoDoCaminho(inf, "infCTeNorm/cobr"), "fat")) {
            const std::string vOrig = TextoDoCaminho(e, "vOrig");
            // The older layouts take the invoice's own value and leave it Null when vOrig is
            // missing; they skip the fallback and the advances below.
            if (Perfil.ComponentesCTe) {
                NovoTitulo(vOrig.empty() ? Variant() : Variant(ValorDoXML(vOrig, "vOrig")), NumeroNota, emissao, 0,
                           RazaoSocialFornecedor);
                continue;
            }
            // An invoice without vOrig falls back on the value of the service component. The
            // element name passed on below changes with it, so it names the element actually read.
            const std::string valor = vOrig.empty() ? componente : vOrig;
            NovoTitulo(valor.empty()
                           ? 0
                           : invoice_tax::SomaCentavos({ValorDoXML(valor, vOrig.empty() ? "vComp" : "vOrig"),
                                                        -adiantamentos}),
                       NumeroNota, emissao, 0, RazaoSocialFornecedor);
        }
        // The invoices are done, and the code below belongs to the automatic rule alone.
        return;
    }
    PermiteTitulos(false);
    const std::string criterio = Q_VerificaTransportadora.FieldByName("CRITERIO_APROVACAO_PARCELAS").AsString();
    // The advances come off before the division: a total of 1000.00 with 200.00 in advances leaves
    // 800.00 for the instalments.
    const double base = invoice_tax::SomaCentavos({ValorDoXML(ValorTotal, "vTPrest"), -adiantamentos});
    // Dates are day counts, so the due date is the emission plus the instalment's days: 30 days
    // from 1 March give 31 March. Without an emission date the due date stays Null instead of
    // being counted from zero.
    for (const auto& t : U_ImportacaoXML::TitulosTransportadora(base, criterio, ParcelasRegra()))
        NovoTitulo(t.valor, NumeroNota,
                   emissao.IsNull() ? emissao : Variant(emissao.AsFloat() + t.dias_vencimento), t.aprovado,
                   RazaoSocialFornecedor);
}

// The older layouts list paper notes first and then the electronic ones, looked up among the
// company's documents. The current form lists the electronic notes, looked up among its entry and
// exit notes, and the CT-e that a complementary one refers to. Rows are appended, so the table
// must have been emptied before.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DocumentosReferenciados()
{
    const IXMLNode inf = InfDocumento();
    if (Perfil.ComponentesCTe)
        DocumentosReferenciadosPapel();
    // The first layouts name the electronic notes under the sender; the later ones moved them to
    // infCTeNorm/infDoc.
    const char* eletronicos = Perfil.DocumentosDoRemetente ? "rem" : "infCTeNorm/infDoc";
    for (const IXMLNode& e : U_ImportacaoXML::IrmaosDesde(U_ImportacaoXML::NoDoCaminho(inf, eletronicos), "infNFe"))
        if (Perfil.ComponentesCTe)
            DocumentoReferenciadoEmitido(TextoDoCaminho(e, "chave"));
        else
            DocumentoReferenciado(TextoDoCaminho(e, "chave"), "NFe");
    if (Perfil.ComponentesCTe)
        return;
    // Present in a complementary CT-e alone, which names in chCTe the CT-e it adds to.
    const IXMLNode complemento = U_ImportacaoXML::NoDoCaminho(inf, "infCteComp");
    if (!complemento)
        return;
    const std::string chave = TextoDoCaminho(complemento, "chCTe");
    for (std::size_t i = 0; i < U_ImportacaoXML::IrmaosDesde(complemento, "chCTe").size(); ++i)
        DocumentoReferenciado(chave, "CTe");
}

// The paper notes of the CT-e: "NF" of model 1, "NFP" of model 4, the species of any other left empty.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DocumentosReferenciadosPapel()
{
    IXMLNode pai = U_ImportacaoXML::NoDoCaminho(InfDocumento(), "infCTeNorm/infDoc");
    // The first layouts keep the paper notes under the sender. When there are none there,
    // infCTeNorm is tried instead.
    if (Perfil.DocumentosDoRemetente) {
        pai = U_ImportacaoXML::NoDoCaminho(InfDocumento(), "rem");
        if (U_ImportacaoXML::IrmaosDesde(pai, "infNF").empty())
            pai = U_ImportacaoXML::NoDoCaminho(InfDocumento(), "infCTeNorm");
    }
    auto& d = RxMemoryDocRelacionados;
    for (const IXMLNode& e : U_ImportacaoXML::IrmaosDesde(pai, "infNF")) {
        if (e->GetLocalName() != "infNF")
            continue;
        const std::string mod = TextoDoCaminho(e, "mod");
        const std::string emissao = TextoDoCaminho(e, "dEmi");
        d.Append();
        d.FieldByName("chaveacesso").SetAsString("");
        // A blank date stays an empty text; passed through DataDoXML it would show as "//".
        d.FieldByName("DataEmissao")
            .SetAsString(platform::text::Trim(emissao).empty() ? std::string()
                                                               : U_ImportacaoXML::DataDoXML(emissao, "dEmi"));
        d.FieldByName("serie").SetAsString(TextoDoCaminho(e, "serie"));
        // A missing or unreadable number is stored as 0, so one bad note does not stop the rest of
        // the list.
        d.FieldByName("Nota").SetAsFloat(platform::text::StrToFloatDef(TextoDoCaminho(e, "nDoc"), 0));
        d.FieldByName("Mod").SetAsString(mod);
        d.FieldByName("Valor").SetAsString(TextoDoCaminho(e, "vNF"));
        d.FieldByName("especie").SetAsString(mod == "01" || mod == "1" ? "NF" : mod == "04" || mod == "4" ? "NFP" : "");
        // Paper notes are not looked up, so they are not marked as missing either, and there is no
        // sequence to point to.
        d.FieldByName("NotaNaoEncontrada").SetAsInteger(0);
        d.FieldByName("sequencial_nota").SetAsFloat(0);
        d.Post();
    }
}

// Reopens one shared query, so the result holds until the next call and has to be read before
// another key is asked for. The search is limited to the company of the import.
Query& TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreBuscaNfe(const std::string& Chave)
{
    auto& q = Q_BuscaNfe;
    q.Close();
    q.ParamByName("chave_acesso").SetAsString(Chave);
    q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    q.Open();
    return q;
}

// An NF-e of the older layouts' CT-e: the date, series and number of the company's document with its key, empty
// when there is none.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DocumentoReferenciadoEmitido(const std::string& Chave)
{
    auto& q = AbreBuscaNfe(Chave);
    auto& d = RxMemoryDocRelacionados;
    d.Append();
    d.FieldByName("chaveacesso").SetAsString(Chave);
    if (!q.IsEmpty()) {
        d.FieldByName("DataEmissao").SetAsString(q.FieldByName("DATA_EMISSAO").AsString());
        d.FieldByName("serie").SetAsString(q.FieldByName("SERIE").AsString());
        // Passed on as a variant and not as a number, so a null stays null and does not turn into
        // 0.
        d.FieldByName("Nota").SetAsVariant(q.FieldByName("NUMERO_DOCUMENTO").AsVariant());
    }
    d.FieldByName("especie").SetAsString("NFe");
    d.FieldByName("Mod").SetAsString("NFe");
    // Stays 0 even when the key was not found: these layouts list such a document without marking
    // it.
    d.FieldByName("NotaNaoEncontrada").SetAsInteger(0);
    d.FieldByName("sequencial_nota").SetAsFloat(0);
    d.Post();
}

// Looks for the key among entry and exit notes in one statement. The order by type and sequence
// puts 'E' before 'S', so a caller that reads the first row prefers an entry note, and among
// several the one with the lowest sequence. The model comes from the note itself, or from its
// category when the note has none.
Query& TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreNotaReferenciada(const std::string& Chave)
{
    auto& q = Q_BuscaNotaEntradaSaida;
    q.Close();
    q.SQL().SetText(
        "SELECT 'E' tipo, 'Entrada' tipo_doc, n.sequencial_nota_entrada sequencial_nota, n.especie, n.serie, "
        "n.nota_entrada documento, n.data_emissao, n.valor_total, nvl(md.codigo, mdc.codigo) codigo_modelo_documento, "
        "n.chave_acesso_nfe, n.situacao FROM TALVO_MAT.nota_entrada n, TALVO_MAT.categoria_nota_entrada t, "
        "TALVO_FIS.modelo_documento_efd md, TALVO_FIS.modelo_documento_efd mdc WHERE md.id_modelo_documento_efd (+) = "
        "n.id_modelo_documento_efd AND mdc.id_modelo_documento_efd (+) = t.id_modelo_documento_efd AND "
        "t.sequencial_categoria_entrada = n.sequencial_categoria_entrada AND n.chave_acesso_nfe = :chave_acesso AND "
        "n.codigo_empresa = :codigo_empresa UNION SELECT 'S' tipo, 'Saida' tipo_doc, n.sequencial_nota_saida, "
        "n.especie, n.serie, n.nota_saida, n.data_emissao, n.valor_total, nvl(md.codigo, mdc.codigo), "
        "n.chave_acesso_nfe, n.situacao FROM TALVO_MAT.nota_saida n, TALVO_NFE.nota_fiscal nf, "
        "TALVO_VEN.categoria_pedido t, TALVO_FIS.modelo_documento_efd md, TALVO_FIS.modelo_documento_efd mdc WHERE "
        "n.id_nota_fiscal = nf.id_nota_fiscal AND md.id_modelo_documento_efd (+) = nf.id_modelo_documento_efd AND "
        "mdc.id_modelo_documento_efd (+) = t.id_modelo_documento_efd AND t.sequencial_categoria_pedido = "
        "n.sequencial_categoria_pedido AND n.chave_acesso_nfe = :chave_acesso AND n.codigo_empresa = :codigo_empresa "
        "ORDER BY 1, 3");
    q.ParamByName("chave_acesso").SetAsString(Chave);
    q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    q.Open();
    return q;
}

// Adds one row whether or not the key is found, so the user sees each reference of the document. A
// found note brings its own data; EspecieNaoEncontrada is used in the other case alone.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::DocumentoReferenciado(const std::string& Chave,
                                                                     const std::string& EspecieNaoEncontrada)
{
    auto& q = AbreNotaReferenciada(Chave);
    auto& d = RxMemoryDocRelacionados;
    d.Append();
    d.FieldByName("chaveacesso").SetAsString(Chave);
    if (!q.IsEmpty()) {
        d.FieldByName("DataEmissao").SetAsString(q.FieldByName("DATA_EMISSAO").AsString());
        d.FieldByName("serie").SetAsString(q.FieldByName("SERIE").AsString());
        d.FieldByName("Nota").SetAsFloat(q.FieldByName("DOCUMENTO").AsFloat());
        d.FieldByName("Mod").SetAsString(q.FieldByName("CODIGO_MODELO_DOCUMENTO").AsString());
        d.FieldByName("Valor").SetAsString(q.FieldByName("VALOR_TOTAL").AsString());
        d.FieldByName("especie").SetAsString(q.FieldByName("ESPECIE").AsString());
        d.FieldByName("NotaNaoEncontrada").SetAsInteger(0);
        d.FieldByName("tipo_doc").SetAsString(q.FieldByName("TIPO_DOC").AsString());
        d.FieldByName("situacao").SetAsString(q.FieldByName("SITUACAO").AsString());
        d.FieldByName("sequencial_nota").SetAsFloat(q.FieldByName("SEQUENCIAL_NOTA").AsFloat());
    } else {
        // The access key itself contains model, series and number, so a note that is not
        // registered can still be shown with them. Date and value are not known and stay empty.
        const auto cortado = U_ImportacaoXML::CortaChave(Chave);
        d.FieldByName("NotaNaoEncontrada").SetAsInteger(1);
        d.FieldByName("serie").SetAsString(cortado.serie);
        d.FieldByName("Nota").SetAsFloat(platform::text::StrToFloatDef(cortado.nota, 0));
        d.FieldByName("Mod").SetAsString(cortado.mod);
        d.FieldByName("especie").SetAsString(EspecieNaoEncontrada);
        // Shortened to ten characters, the size of the field.
        d.FieldByName("tipo_doc").SetAsString("Não Encon.");
        d.FieldByName("sequencial_nota").SetAsFloat(0);
    }
    d.Post();
}

// A category that is not a number counts as 0, so the hint stays until both date and category have
// been given.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AtualizaDica()
{
    lbPreenchimento->Visible =
        edt_Data->Text().empty() || platform::text::StrToIntDef(edt_CategoriaEntrada->Text(), 0) == 0;
}

// The flag is shared by the program, so the profile is asked as well: a form without the automatic
// mode ignores a flag that another one left on.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::Automatica() const
{
    return Perfil.ModoAutomatico && U_ImportacaoXML::ImportacaoAutomatica;
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaChange(Component*) { AtualizaDica(); }

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaKeyDown(Component*, int& Key, ShiftState)
{
    // Goes through the button, so key and mouse share one handler.
    if (Key == VK_F3)
        b_Pesquisa->Click();
}

// The date's value changes once its text is a date (or nothing), not at each key of a date being typed.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_DataPropertiesChange(Component* Sender)
{
    AtualizaDica();
    platform::text::DateTime data;
    // With "12/0" typed so far only the hint is refreshed; a complete date, or an emptied field,
    // goes on to the tax rules.
    if (platform::text::Trim(edt_Data->Text()).empty() || platform::text::TryStrToDate(edt_Data->Text(), data))
        edt_DataPropertiesEditValueChanged(Sender);
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_DataPropertiesEditValueChanged(Component*)
{
    AtualizaDica();
    // The entry date decides whether the automatic tax rules are in force, so they are judged
    // again with each new date.
    HabilitaDesabilitaImpostoEntradaAutomatico();
}

// The automatic rules apply when the profile allows them, the setting is on and the entry date is
// not before their first day. Both dates are cut to whole days, so an entry at any hour of the
// first day already counts. A missing first day reads as 0 and sets no lower limit.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaImpostoEntradaAutomatico()
{
    vImpostoEntradaAutomatico = Perfil.RegrasAutomaticas && U_RegraImpostoEntrada::UtilizaImpostoEntradaAutomatico();
    if (vImpostoEntradaAutomatico) {
        vDataImpostoEntradaAutomatico = U_RegraImpostoEntrada::DataInicioImpostoEntradaAutomatico();
        const double inicio = vDataImpostoEntradaAutomatico.IsNull() ? 0 : vDataImpostoEntradaAutomatico.AsFloat();
        vImpostoEntradaAutomatico = std::floor(edt_Data->Date().Value()) >= std::floor(inicio);
    }
    btnVisualizaRegrasImpostos->Visible = vImpostoEntradaAutomatico;
    // The columns follow at once, since a change of date can lock or release them.
    HabilitaDesabilitaColunasImpostoAuto();
}

void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::HabilitaDesabilitaColunasImpostoAuto()
{
    for (const char* campo : {"CfopPara", "IcmsPara", "AliquotaIcms", "IpiPara", "AliquotaIPI", "CofinsPara",
                              "AliquotaPis", "AliquotaCofins", "CfopDe", "IcmsDe", "IpiDe", "CofinsDe"}) {
        CxGridDBColumn* coluna = Coluna(campo);
        // With automatic rules in force, codes and rates come from the rules and typing is
        // blocked. The same line releases the columns when the rules stop applying.
        coluna->Properties.ReadOnly = vImpostoEntradaAutomatico;
        // An edit already open in one of these columns is dropped; it could otherwise still write
        // its value into a column that has just been locked.
        if (vImpostoEntradaAutomatico && cxGrid1DBBandedTableView1->IsEditing() &&
            cxGrid1DBBandedTableView1->FocusedColumn() == coluna)
            cxGrid1DBBandedTableView1->CancelEdit();
    }
}

// The category row, or its refusal: the focus back in the edit and the message.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreCategoria(double Categoria)
{
    q_CategoriaEntrada.Close();
    // The statement is replaced first and its parameter filled afterwards, as the two profiles'
    // texts differ and the parameter belongs to the text in use.
    q_CategoriaEntrada.SQL().SetStrings(Perfil.CategoriaNaPrimeiraSaida ? kSQLCategoriaPrimeiraSaida : kSQLCategoria);
    q_CategoriaEntrada.ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetAsFloat(Categoria);
    q_CategoriaEntrada.Open();
    // The older statement has no such column, and asking for it there would fail.
    if (!Perfil.CategoriaNaPrimeiraSaida)
        Coluna("QtdeCxPc")->Visible = q_CategoriaEntrada.FieldByName("UTILIZA_QUANTIDADE_CAIXA").AsInteger() == 1;
    if (!q_CategoriaEntrada.IsEmpty())
        return;
    if (Perfil.MensagemEmCaixa)
        MessageBox(Mensagem(kCategoriaNaoCadastrada), ".:: Informação ::.", MB_OK | MB_ICONINFORMATION);
    // The focus moves before the method leaves by exception, as nothing after that point is run. A
    // hidden form is left alone.
    if (Visible && edt_CategoriaEntrada->CanFocus())
        edt_CategoriaEntrada->SetFocus();
    // The older forms have shown their message and stop silently; the current one lets the
    // exception carry the text. Either way the callers do not go on, so after this call they can
    // rely on a category row.
    if (Perfil.MensagemEmCaixa)
        platform::db::Abort();
    throw std::runtime_error(kCategoriaNaoCadastrada);
}

// The older forms take the first category only: its row, the lookup and the orders; every later one only
// regenerates the payables.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::CategoriaPrimeiraSaida(double Categoria)
{
    if (Categoria > 0) {
        // buscaDeParaCategoria stores the category in old_Categoria, so 0 means that no items have
        // been loaded yet. SeqCategoriaEntrada is set before that call, because the links are
        // looked up with it.
        if (old_Categoria == 0) {
            AbreCategoria(Categoria);
            SeqCategoriaEntrada = Variant(Categoria);
            buscaDeParaCategoria();
            mesclaOrdensCompra();
        }
        geraTitulosAutomaticos();
    }
    AtualizaDica();
    HabilitaDesabilitaColunasImpostoAuto();
}

// The step that brings the items in. It reads the category, loads the rows the first time, and
// then adapts columns, payables, panels and tax rules to the category. The older profiles take the
// shorter way of CategoriaPrimeiraSaida.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::edt_CategoriaEntradaExit(Component*)
{
    const std::string texto = platform::text::Trim(edt_CategoriaEntrada->Text());
    // A blank or unreadable category counts as 0 and loads nothing.
    const double categoria = platform::text::StrToFloatDef(texto, 0);
    if (!Perfil.CategoriaNaPrimeiraSaida) {
        // Reset before the category is read, so that clearing the field does not leave the marks
        // of the previous one in force.
        vRealizaApontamentoRetornoNotaRemessa = 0;
        vIdModalidadeTransporte = 0;
    }
    lblCategoria->Caption = platform::text::VarToStr(U_TALVO::RetornaCampo(
        "TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO", "SEQUENCIAL_CATEGORIA_ENTRADA", "", Variant(categoria)));
    if (Perfil.CategoriaNaPrimeiraSaida) {
        CategoriaPrimeiraSaida(categoria);
        return;
    }
    if (categoria > 0) {
        // The permission to change these rates goes with the category it was given for, so another
        // category withdraws it.
        if (categoria != old_Categoria)
            permiteAlterarAliqPISCOFINS = false;
        AbreCategoria(categoria);
        SeqCategoriaEntrada = Variant(categoria);
        // The rows are loaded once. A later category keeps them, with what the user typed, and
        // just redoes the flags, payables and panels.
        if (old_Categoria == 0) {
            buscaDeParaCategoria();
            mesclaOrdensCompra();
        }
        vRealizaApontamentoRetornoNotaRemessa = q_CategoriaEntrada.FieldByName("REALIZAR_APONTAMENTO_RET_REM").AsInteger();
        vCategoriaServico = q_CategoriaEntrada.FieldByName("SERVICOS").AsInteger();
        vIdModalidadeTransporte = q_CategoriaEntrada.FieldByName("ID_MODALIDADE_TRANSPORTE").AsInteger();
        vPermiteTrasporteInterestadual = q_CategoriaEntrada.FieldByName("PERMITIR_TRANSP_INTERESTADUAL").AsInteger();
        // Returns and complements may have quantities that do not follow from the document, so
        // both quantity columns are opened for typing. Another category closes them again.
        const bool editaveis = q_CategoriaEntrada.FieldByName("DEVOLUCAO").AsInteger() == 1 ||
                               q_CategoriaEntrada.FieldByName("NOTA_COMPLEMENTO").AsInteger() == 1;
        Coluna("QuantidadeConvertida")->Editing = editaveis;
        Coluna("QuantidadeCompra")->Editing = editaveis;
        geraTitulosAutomaticos();
    }
    exibeColunaNotaRemessa();
    // The query can be closed here, when no category was given, so it is tested before its columns
    // are used.
    if (q_CategoriaEntrada.Active() && !q_CategoriaEntrada.IsEmpty() && !RxMemoryData.IsEmpty()) {
        Q_SituacaoTributaria.Close();
        Q_SituacaoTributaria.SQL().SetText(
            "SELECT CODIGO_TIPO_TRIBUTACAO TIPO_TRIBUTACAO_ICMS, SUBSTITUICAO_TRIBUTARIA, CODIGO_TIPO_REDUCAO "
            "TIPO_REDUCAO_ICMS FROM TALVO_FIS.SITUACAO_TRIBUTARIA WHERE CODIGO_SITUACAO_TRIBUTARIA = "
            ":CODIGO_SITUACAO_TRIBUTARIA");
        Q_SituacaoTributaria.ParamByName("CODIGO_SITUACAO_TRIBUTARIA")
            .SetAsFloat(platform::text::StrToFloatDef(RxMemoryData.FieldByName("IcmsDe").AsString(), 0));
        Q_SituacaoTributaria.Open();
        const int tributacao = Q_SituacaoTributaria.FieldByName("TIPO_TRIBUTACAO_ICMS").AsInteger();
        const int reducao = Q_SituacaoTributaria.FieldByName("TIPO_REDUCAO_ICMS").AsInteger();
        // The reduction is shown when the situation has taxation type 1 and a reduction type. With
        // type 1 and no reduction the value of the current row is set to 0, so no hidden
        // percentage stays behind.
        Coluna("ReducaoIcms")->Visible = tributacao == 1 && reducao != 0;
        if (tributacao == 1 && reducao == 0) {
            RxMemoryData.Edit();
            RxMemoryData.FieldByName("ReducaoIcms").SetAsFloat(0);
            RxMemoryData.Post();
        }
        if (Perfil.ChecagensCategoria) {
            // The clearing comes first, because it sets to 0 the same marks that
            // exibePaineisCategoria then sets for the new category.
            limpaVinculosCategoria();
            exibePaineisCategoria();
        }
    }
    AtualizaDica();
    // Comes last, when the rows and columns it works on are in their new state.
    HabilitaDesabilitaImpostoEntradaAutomatico();
}

// Also runs when no category was given: the mark was reset to 0 before, so the column hides.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::exibeColunaNotaRemessa()
{
    Coluna("NotaRemessa")->Visible = vRealizaApontamentoRetornoNotaRemessa == 1;
}

// Contract, instalment, orders, occurrence bulletins and animal orders were chosen for one
// category and would be saved with the wrong one after a change. This drops them together with the
// marks that say which of them is required.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::limpaVinculosCategoria()
{
    NumeroTitulo.clear();
    SeqTituloPagar = 0;
    for (CustomEdit* e : std::initializer_list<CustomEdit*>{edtContrato, edtParcela})
        e->SetText("");
    txtContrato->Caption = "";
    txtValor->Caption = "";
    edtDataVencimento->SetText("");
    for (MemTable* t : {&RxMemoryOrdemCompra, &RxMemoryBO, &RxMemoryOcAnimais}) {
        t->Close();
        t->Open();
    }
    // The memo lists the orders the save delivers: none once their table is emptied.
    if (!Perfil.OrdensNoMemo)
        atualizaMemoOrdemCompra();
    solicita_boletim_ocorrencia = contrato_despesa = ordem_compra_animais = 0;
}

// Shows the one panel the category asks for. Animal orders come before everything else, then the
// occurrence bulletin, then the expense contract; without any of them an NF-e shows its purchase
// orders and a CT-e shows nothing. The marks set here record which link the category requires.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::exibePaineisCategoria()
{
    const bool nfe = U_ImportacaoXML::TipoDocumentoXML == "NFe";
    solicita_boletim_ocorrencia = contrato_despesa = ordem_compra_animais = 0;
    for (Control* c : std::initializer_list<Control*>{gbOrdemCompraAnimais, gbContratoDespesas, gbBoletimOcorrencia,
                                                      cxDB_RegraFinanceira})
        c->Visible = false;
    gbOrdemCompra->Visible = nfe;
    const auto flag = [this](const char* coluna) { return q_CategoriaEntrada.FieldByName(coluna).AsInteger() == 1; };
    // The bulletin is tested before the contract, so a category with both flags gets the bulletin.
    if (flag("SOLICITAR_BOLETIM_OCORRENCIA")) {
        solicita_boletim_ocorrencia = 1;
        gbBoletimOcorrencia->Visible = true;
        gbOrdemCompra->Visible = false;
        cxDB_RegraFinanceira->Visible = usaRegraFinanceiraDevolucao();
    } else if (flag("CONTRATO_DESPESA")) {
        gbContratoDespesas->Visible = true;
        gbOrdemCompra->Visible = false;
        contrato_despesa = 1;
    }
    // A separate test and not a further else: it runs after the others and takes back what they
    // have shown.
    if (flag("EXIGE_ORDEM_COMPRA_ANIMAIS")) {
        gbOrdemCompraAnimais->Visible = true;
        for (Control* c : std::initializer_list<Control*>{gbOrdemCompra, gbContratoDespesas, gbBoletimOcorrencia,
                                                          cxDB_RegraFinanceira})
            c->Visible = false;
        solicita_boletim_ocorrencia = 0;
        ordem_compra_animais = 1;
    }
}

// The rule is in force from a configured day on, that day included. Without a configured day it is
// off.
bool TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::usaRegraFinanceiraDevolucao()
{
    const Variant inicio = U_TALVO::LeConfiguracao("INICIO_NOVA_DEV_FINANCEIRA");
    return !inicio.IsNull() && edt_Data->Date().Value() >= inicio.AsFloat();
}

// Loads the item rows with the links learned for this category. Its callers run it just once,
// while old_Categoria is still 0, after SeqCategoriaEntrada and the category's row are set. Rows
// are appended without emptying the table, so a second run would double them.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::buscaDeParaCategoria()
{
    const double categoria = platform::text::StrToFloatDef(edt_CategoriaEntrada->Text(), 0);
    if (categoria <= 0)
        return;
    // Marks the items as loaded, which keeps the callers from coming here again.
    old_Categoria = categoria;
    // The learned links are written unchecked: the save checks them.
    const bool conferia = Confere;
    Confere = false;
    // A guard for the rest of the method: when it goes out of scope the deleter puts Confere back,
    // even if an item raises an exception. It points to the member itself, so nothing is freed.
    const std::unique_ptr<bool, std::function<void(bool*)>> restaura(&Confere, [conferia](bool* c) { *c = conferia; });
    // The rows are put in their order once they are all in.
    const std::string ordem = RxMemoryData.IndexFieldNames();
    // With the index active, a row would change its place as soon as its ProdutoPara is written,
    // while the loading is still working on it.
    RxMemoryData.SetIndexFieldNames("");
    // The second guard, built like the first. Guards are undone in reverse order, so the rows are
    // sorted again while Confere is still off.
    const std::unique_ptr<MemTable, std::function<void(MemTable*)>> ordena(
        &RxMemoryData, [ordem](MemTable* d) { d->SetIndexFieldNames(ordem); });
    // Not used by name: what counts is its lifetime, which covers the reading of the items and
    // ends with the method.
    const U_RegraImpostoEntrada::LeituraEmLote regras;
    // A CT-e's category never has the quantity typed in its auxiliary unit.
    const bool nfe = U_ImportacaoXML::TipoDocumentoXML == "NFe";
    calcula_qtd = nfe ? QuantidadeAuxiliarDaCategoria() : 0;
    if (nfe) {
        // The items are the det elements. The list runs on into the elements after them, such as
        // the totals, so the name is tested on each.
        for (const IXMLNode& det : U_ImportacaoXML::IrmaosDesde(InfDocumento(), "det"))
            if (det->GetLocalName() == "det")
                ItemNFe(det);
    } else {
        ItensCTe();
    }
}

// Whether the category has the quantity typed in its auxiliary unit; a category statement without the flag
// leaves it to a look-up of its own, the first layouts never read it.
double TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::QuantidadeAuxiliarDaCategoria()
{
    if (!q_CategoriaEntrada.Active() || q_CategoriaEntrada.IsEmpty() || Perfil.LeiauteInicial)
        return 0;
    // FindField gives null for a missing column where FieldByName would fail; the shorter category
    // statement does not select this one.
    if (const Field* flag = q_CategoriaEntrada.FindField("INFORMAR_QTDE_AUX_MOV_ESTOQUE"))
        return flag->AsFloat();
    const Variant flag = U_TALVO::RetornaCampo("TALVO_MAT.CATEGORIA_NOTA_ENTRADA", "INFORMAR_QTDE_AUX_MOV_ESTOQUE",
                                               "SEQUENCIAL_CATEGORIA_ENTRADA", "", SeqCategoriaEntrada);
    // An unset flag counts as no, the same result as having no category at all.
    return flag.IsNull() ? 0 : flag.AsFloat();
}

// The common opening for the queries that translate a code of the document into the firm's. A
// query passed in must have the parameters DE and SEQUENCIAL_CATEGORIA_ENTRADA, and
// SeqCategoriaEntrada must be set, as the links are kept per category.
void TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::AbreDePara(Query& Q, const std::string& De)
{
    Q.Close();
    Q.ParamByName("DE").SetAsString(De);
    Q.ParamByName("SEQUENCIAL_CATEGORIA_ENTRADA").SetValue(SeqCategoriaEntrada);
    Q.Open();
}

// Expects a query already opened by AbreDePara. Empty text means that no link was found; with
// several rows the first one counts, so the query's order decides which.
std::string TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PrimeiroPara(Query& Q, const char* Campo)
{
    return Q.IsEmpty() ? std::string() : Q.FieldByName(Campo).AsString();
}
