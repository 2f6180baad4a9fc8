/*
 * Runs the import form for an NF-e 2.00 or a CT-e 1.04 on top of the shared V3 form, steering the
 * base through a profile instead of repeating its code. ExecutaWS comes first: it takes the
 * document type from the chooser, and FormShow then sizes the pages by that type and lets the base
 * load the document. A second tab lists the items of the orders in the memo; both order buttons
 * end in atualizaItensOrdemCompra, which refills key list 0 and reopens the query. A new code in
 * ProdutoPara completes its row through the field's change event.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos.h"

#include "fiscal_xml/procCTe_v104.h"
#include "fiscal_xml/procNFe_v200.h"
#include "core/U_TALVO.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/text/Strings.h"
#include "platform/ui/Dialogs.h"
#include "purchasing/U_Dados_XML_Novo.h"
#include "purchasing/U_ImportacaoXML.h"
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

using namespace platform::ui;
using platform::text::Variant;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::EditaCampo;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::GravaLinha;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PerfilImportacao;

platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos> F_Nota_Entrada_DE_PARA_Produtos;

namespace U_Nota_Entrada_DE_PARA_Produtos {
// The profile below carries this flag's address, which keeps it apart from the flags of the other
// two import forms.
bool ParametroCteGravado = false;
}

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

// The switches the base reads wherever the layouts differ. The two null bindings make the base's
// ExecutaWS skip its own typed binding, because this form binds DocXML and DocXMLCTe itself.
// CategoriaNaPrimeiraSaida loads the items for the first category alone, and LeiauteInicial trims
// the grid and finds the emitter by CNPJ without falling back on a CPF. Members not named here
// keep the defaults of PerfilImportacao.
const PerfilImportacao kPerfilV1 = {.Caption = "Importação de XML",
                                    .VinculaNFe = nullptr,
                                    .VinculaCTe = nullptr,
                                    .Adiantamentos = false,
                                    .RegrasAutomaticas = false,
                                    .ComponentesCTe = true,
                                    .PadroesDeEntradas = false,
                                    .IpiCTeNaoAprendido = "053",
                                    .CategoriaNaPrimeiraSaida = true,
                                    .OrdensNoMemo = true,
                                    .PedidosDosItens = false,
                                    .DocumentosDoRemetente = true,
                                    .PesquisaMaterialSimples = true,
                                    .PrefixoMensagem = "",
                                    .MensagemEmCaixa = true,
                                    .QuantidadeEmDevolucao = true,
                                    .QuantidadeVaziaEmComplemento = true,
                                    .CfopPorDigito = false,
                                    .CfopDeEntrada = false,
                                    .CfopComIpiPadrao = true,
                                    .AliquotasDaSituacaoPisCofins = false,
                                    .DistribuicaoObrigatoria = false,
                                    .DistribuicaoComST = false,
                                    .ChecagensCategoria = false,
                                    .QuantidadesComoLidas = false,
                                    .ItemSimples = true,
                                    .ServicoPeloDocumento = true,
                                    .EmpresaLocalDosParametros = true,
                                    .FechaNota = false,
                                    .AbreNota = false,
                                    .ErroImportacao = nullptr,
                                    .CustoMedio = [](TF_Nota_Entrada_Detalhe_Item_Novo& Item, Component* Sender) {
                                        Item.AtualizaCustoMedioCadeiaComplementar(Sender);
                                    },
                                    .FocoNaGradeAoIncluir = false,
                                    .TributacaoNaGravacao = true,
                                    .ReducoesDoDocumento = false,
                                    .ComparaEmUnidades = false,
                                    .LimpaFornecedorRecusado = true,
                                    .LeiauteInicial = true,
                                    .PisCofinsEmQuatroCasas = true,
                                    .ModoAutomatico = false,
                                    .AlturaGradeCTe = 135,
                                    .OrdensDoMemoNoMaterial = false,
                                    .F3SoEmNFe = true,
                                    .AliquotasPelaSituacao = false,
                                    .ParasPorColuna = true,
                                    .GrupoPelaPrimeiraLinha = true,
                                    .ImpostosComoLidos = true,
                                    .ItemInicial = true,
                                    .UnidadeComoLida = true,
                                    .MaterialSemValidacao = true,
                                    .AlmoxarifadosAntigos = true,
                                    .ProdutoVinculadoNaPesquisa = true,
                                    .ConsultasAntigas = true,
                                    .ColunasFinaisNota = 0,
                                    .CargaAntiga = true,
                                    .ParametroCteGravado = &U_Nota_Entrada_DE_PARA_Produtos::ParametroCteGravado};

}

// The base constructor has already built the shared controls and tables, so this body reroutes
// some of them and adds the order items. AOwner is dereferenced to bind Escolha and therefore must
// not be null.
TF_Nota_Entrada_DE_PARA_Produtos::TF_Nota_Entrada_DE_PARA_Produtos(TF_Dados_XML_Novo* AOwner, std::string AName)
    : TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(AOwner, std::move(AName), U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kPerfilV1),
      Escolha(*AOwner)
{
    Novo1->Visible = false;
    // Needs Panel_Dados from the base as its parent. The pointer is a base member, so
    // MostraOrdensMemo shows and hides the button together with the memo.
    B_OrdemCompra = U_Nota_Entrada_DE_PARA_Produtos_V2_Novo::CriaBotaoOrdemCompra(this, Panel_Dados);
    B_OrdemCompra->OnClick = [this](Component* s) { B_OrdemCompraClick(s); };
    // Bound again so that the click reaches this class's version, which also reloads the order
    // items; the base's handler just empties the memo.
    B_LimpaOC->OnClick = [this](Component* s) { B_LimpaOCClick(s); };
    // The list of orders sits in the table CLAUSULA_IN and not in the statement, so the text stays
    // the same for one order or for twenty. V_MATERIAL is joined without an outer join: an order
    // item whose material is missing from that view is not listed.
    qryItensCompra.SQL().AddStrings(
        {"SELECT OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA ORDEM_COMPRA, IC.CODIGO_MATERIAL,",
         "       MA.NOME DESCRICAO_MATERIAL, IC.QUANTIDADE, IC.CODIGO_UNIDADE_MEDIDA, IC.VALOR_UNITARIO, IC.VALOR_TOTAL",
         "  FROM TALVO_MAT.ORDEM_COMPRA OC, TALVO_MAT.ITEM_COMPRA IC, TALVO_MAT.V_MATERIAL MA",
         " WHERE IC.ANO_ORDEM_COMPRA = OC.ANO_ORDEM_COMPRA",
         "   AND IC.NUMERO_ORDEM_COMPRA = OC.NUMERO_ORDEM_COMPRA",
         "   AND MA.CODIGO_MATERIAL = IC.CODIGO_MATERIAL",
         "   AND OC.ANO_ORDEM_COMPRA || '/' || OC.NUMERO_ORDEM_COMPRA IN",
         "       (SELECT CARACTER FROM TALVO.CLAUSULA_IN WHERE CHAVE = 0)",
         " ORDER BY ORDEM_COMPRA, IC.CODIGO_MATERIAL"});
    qryItensCompra.AfterOpen = [this](platform::db::Dataset&) { qryItensCompraAfterOpen(); };
    // Takes the place of rxmDataProdutoChange, which the base attached in DefineTabelas, so a
    // changed code is completed by this form's rules.
    RxMemoryData.FieldByName("ProdutoPara").OnChange = [this](platform::db::Field& f) {
        RxMemoryDataProdutoParaChange(f);
    };
    // The first layouts check no firm unit: the material's own unit is taken as it stands.
    RxMemoryData.FieldByName("UnidadeMaterial").OnValidate = nullptr;
    CriaAbasItens();
}

// Moves the base's item grid into the first tab and builds the grid of order items in the second.
// tsItensCompra is a base member too: MostraOrdensMemo hides that tab for a CT-e and passes over
// it when it is null.
void TF_Nota_Entrada_DE_PARA_Produtos::CriaAbasItens()
{
    pgcItens = new PageControl(this, "pgcItens", this);
    pgcItens->Align = AlignMode::Client;
    tsItensNota = new TabSheet(this, "tsItensNota", pgcItens);
    tsItensNota->Caption = "Itens Nota";
    // The grid keeps its columns and handlers; being aligned to its client area, it now fills the
    // tab instead of the form.
    cxGrid1->SetParent(tsItensNota);
    tsItensCompra = new TabSheet(this, "tsItensCompra", pgcItens);
    tsItensCompra->Caption = "Itens Compra";
    grdItensCompra = new CxGrid(this, "grdItensCompra", tsItensCompra);
    grdItensCompra->Align = AlignMode::Client;
    auto* view = grdItensCompra->CreateView<CxGridDBTableView>("grdItensCompraDBTableView1");
    view->SetDataSource(&dsItensCompra);
    const std::tuple<const char*, const char*, int> colunas[] = {
        {"ORDEM_COMPRA", "Ordem Compra", 90},    {"CODIGO_MATERIAL", "Código Material", 90},
        {"DESCRICAO_MATERIAL", "Descrição", 300}, {"QUANTIDADE", "Qtde Compra", 90},
        {"CODIGO_UNIDADE_MEDIDA", "Unidade", 60}, {"VALOR_UNITARIO", "Valor Unitário", 100},
        {"VALOR_TOTAL", "Valor Total", 100}};
    // The column's component name is the grid's name plus the field, such as
    // grdItensCompraQUANTIDADE. The list is for reading, hence no editing.
    for (const auto& [campo, titulo, largura] : colunas)
        view->CreateColumn(std::string("grdItensCompra") + campo, campo, titulo, largura)->Editing = false;
    pgcItens->SetActivePage(tsItensNota);
}

// A cancelled search returns early and leaves the memo, the current row and the order items as
// they were.
void TF_Nota_Entrada_DE_PARA_Produtos::B_OrdemCompraClick(Component*)
{
    if (!U_Nota_Entrada_DE_PARA_Produtos_V2_Novo::AcrescentaOrdemCompra(*this))
        return;
    preencheDadosProdutoPara();
    atualizaItensOrdemCompra();
}

// The active material's name and own unit, the direct-order check, its stock room, then the factor of the
// document's unit.
void TF_Nota_Entrada_DE_PARA_Produtos::preencheDadosProdutoPara()
{
    auto& d = RxMemoryData;
    // Without a row or a code there is nothing to look up. This also ends the change event that
    // comes from emptying the code.
    if (d.IsEmpty() || d.FieldByName("ProdutoPara").AsString().empty())
        return;
    // Kept as a copy, because it is still needed for the conversion factor after the row has been
    // edited and posted.
    const std::string material = d.FieldByName("ProdutoPara").AsString();
    platform::db::Query q(nullptr, "Q_Material", "Data_Base");
    q.SQL().SetText("SELECT NOME, CODIGO_UNIDADE_MEDIDA   FROM TALVO_MAT.V_MATERIAL  WHERE CODIGO_MATERIAL = "
                    ":CODIGO_MATERIAL    AND SITUACAO = 'D'  ");
    // A code that is not a number is searched as -1 instead of raising a conversion error, so it
    // normally ends in the branch for a material not found.
    q.ParamByName("CODIGO_MATERIAL").SetAsFloat(platform::text::StrToFloatDef(material, -1));
    q.Open();
    // The statement asks for SITUACAO = 'D', so an unknown code and an existing one in another
    // situation look the same here and get the same message.
    if (q.IsEmpty()) {
        MessageBox(U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kMaterialBloqueado, "Material", MB_ICONINFORMATION);
        LimpaMaterial();
        return;
    }
    EditaCampo(d, "DescricaoProdutoPara").SetAsString(q.FieldByName("NOME").AsString());
    EditaCampo(d, "UnidadeMaterial").SetAsString(q.FieldByName("CODIGO_UNIDADE_MEDIDA").AsString());
    verificaOrdemCompraDireta();
    // On false the stock room and the direct-application mark are reset; otherwise those of the
    // row's previous material would stay beside the new one.
    if (!AlmoxarifadoPorOrdem(false)) {
        EditaCampo(d, "CodigoAlmoxarifado").Clear();
        EditaCampo(d, "AplicacaoDireta").SetAsInteger(0);
    }
    GravaLinha(d);
    AtualizaFatorConversao(material, d.FieldByName("UnidadeMedida").AsString());
}

// The base call empties the memo first, so the refresh finds no lines and the order grid comes
// back empty.
void TF_Nota_Entrada_DE_PARA_Produtos::B_LimpaOCClick(Component* Sender)
{
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::B_LimpaOCClick(Sender);
    atualizaItensOrdemCompra();
}

// Key list 0 is emptied before the memo's lines go in, or orders taken out of the memo would still
// be listed. The list must be complete before the query is reopened, since the statement reads it
// at that moment. Blank lines are skipped, and a repeated order adds no repeated items because IN
// tests membership.
void TF_Nota_Entrada_DE_PARA_Produtos::atualizaItensOrdemCompra()
{
    U_TALVO::LimpaClausulaIn(0);
    for (const std::string& linha : Memo_OrdemCompra->Lines()) {
        const std::string ordem = platform::text::Trim(linha);
        if (!ordem.empty())
            U_TALVO::InsereClausulaIn(0, Variant(ordem));
    }
    qryItensCompra.Close();
    qryItensCompra.Open();
}

// The field passed in is not used: the work is done on the table's current row, the one whose code
// has changed.
void TF_Nota_Entrada_DE_PARA_Produtos::RxMemoryDataProdutoParaChange(platform::db::Field&)
{
    preencheDadosProdutoPara();
}

// Set at each opening and not once, as atualizaItensOrdemCompra closes and reopens the query.
void TF_Nota_Entrada_DE_PARA_Produtos::qryItensCompraAfterOpen()
{
    qryItensCompra.FieldByName("QUANTIDADE").DisplayFormat = ",0.00";
    for (const char* valor : {"VALOR_UNITARIO", "VALOR_TOTAL"})
        qryItensCompra.FieldByName(valor).DisplayFormat = "###,###,##0.00";
}

void TF_Nota_Entrada_DE_PARA_Produtos::FormShow(Component* Sender)
{
    // nEspecie must already hold the type set by ExecutaWS, and the height is fixed before the
    // base starts loading.
    pgcItens->Height = nEspecie == "NFE" ? 347 : 135;
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::FormShow(Sender);
    // The base's showing may leave the form hidden, and then no focus is attempted.
    if (!Visible)
        return;
    // The loading disables the emission date when the document supplied one, and the focus then
    // falls to the entry date.
    if (edt_DataEmi->CanFocus())
        edt_DataEmi->SetFocus();
    else if (edt_Data->CanFocus())
        edt_Data->SetFocus();
}

void TF_Nota_Entrada_DE_PARA_Produtos::ExecutaWS()
{
    // Index 0 means NF-e; anything else counts as CT-e, an index of -1 included.
    nEspecie = Escolha.RGPTIPO->ItemIndex() != 0 ? "CTE" : "NFE";
    // The typed roots come in addition to the base's reading by node path. A CT-e without its
    // envelope gets no typed root, and DocXMLCTe keeps what it held.
    if (nEspecie == "NFE")
        DocXML = procNFe_v200::GetnfeProc(XMLDocument1);
    else if (U_ImportacaoXML::CTeComEnvelope(XMLDocument1->DocumentElement()))
        DocXMLCTe = procCTe_v104::GetcteProc(XMLDocument1);
    // The base fills CNPJDestinatario while it checks the document, so the chooser can be given
    // the recipient only after this call.
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExecutaWS(nEspecie);
    Escolha.SetCNPJDestinatario(CNPJDestinatario);
}
