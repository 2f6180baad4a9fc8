/*
 * Sets up the import of an NF-e 3.10 or a CT-e 2.00 as a profile over the shared V3 form, and
 * holds the purchase order search that the form of the first layouts uses as well. The differences
 * in behaviour live in the profile handed to the base constructor; the class itself adds the order
 * button. A click opens the global search window, the chosen order is appended to the form's memo,
 * and the products are then assigned again. A cancelled search changes nothing.
 */
#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include "core/C_PesquisaGlobal.h"
#include "fiscal_xml/procNFe_v310.h"
#include "purchasing/U_Nota_Entrada_Detalhe_Item_Novo.h"

using namespace platform::ui;
using platform::text::Variant;
using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PerfilImportacao;

platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;

namespace U_Nota_Entrada_DE_PARA_Produtos_V2_Novo {
// Held apart from the flags of the other forms; this form's profile passes its address to the
// base.
bool ParametroCteGravado = false;
}

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

namespace {
// The typed root that comes back is dropped, as the shared form reads the document by node path.
void VinculaNFe310(const platform::xml::IXMLDocument& Documento) { procNFe_v310::GetnfeProc(Documento); }
}

// Like the first layouts, this profile loads the items for the first category alone and keeps the
// orders in a visible memo; like the current one, it allows the automatic tax rules. VinculaCTe200
// is defined beside the V3 form and serves both profiles. The switches decide branches throughout
// the base, so a change here can reach header, grid, payables and save together.
const PerfilImportacao kPerfilV2 = {.Caption = "Importação de XML CTe 2.00 e NFe 3.10",
                                    .VinculaNFe = VinculaNFe310,
                                    .VinculaCTe = VinculaCTe200,
                                    .Adiantamentos = false,
                                    .RegrasAutomaticas = true,
                                    .ComponentesCTe = true,
                                    .PadroesDeEntradas = false,
                                    .IpiCTeNaoAprendido = "",
                                    .CategoriaNaPrimeiraSaida = true,
                                    .OrdensNoMemo = true,
                                    .PedidosDosItens = true,
                                    .DocumentosDoRemetente = false,
                                    .PesquisaMaterialSimples = true,
                                    .PrefixoMensagem = " - ",
                                    .MensagemEmCaixa = true,
                                    .QuantidadeEmDevolucao = true,
                                    .QuantidadeVaziaEmComplemento = false,
                                    .CfopPorDigito = true,
                                    .CfopDeEntrada = true,
                                    .CfopComIpiPadrao = false,
                                    .AliquotasDaSituacaoPisCofins = false,
                                    .DistribuicaoObrigatoria = true,
                                    .DistribuicaoComST = false,
                                    .ChecagensCategoria = false,
                                    .QuantidadesComoLidas = true,
                                    .ItemSimples = true,
                                    .ServicoPeloDocumento = true,
                                    .EmpresaLocalDosParametros = true,
                                    .FechaNota = false,
                                    .AbreNota = true,
                                    .ErroImportacao = "Importação não realizada!\r\r",
                                    .CustoMedio = [](TF_Nota_Entrada_Detalhe_Item_Novo& Item, Component*) {
                                        // Recalculates through Valor_Unitario and needs no sender,
                                        // where the first layouts' profile calls
                                        // AtualizaCustoMedioCadeiaComplementar with it.
                                        Item.Valor_Unitario();
                                    },
                                    .FocoNaGradeAoIncluir = false,
                                    .TributacaoNaGravacao = false,
                                    .ReducoesDoDocumento = false,
                                    .ComparaEmUnidades = true,
                                    .LimpaFornecedorRecusado = true,
                                    .LeiauteInicial = false,
                                    .PisCofinsEmQuatroCasas = false,
                                    .ModoAutomatico = false,
                                    .AlturaGradeCTe = 135,
                                    .OrdensDoMemoNoMaterial = true,
                                    .F3SoEmNFe = false,
                                    .AliquotasPelaSituacao = true,
                                    .AbreNotaPelaLista = true,
                                    .UnidadeComoLida = true,
                                    .MaterialSemValidacao = true,
                                    .AlmoxarifadosAntigos = true,
                                    .ConsultasAntigas = true,
                                    .XmlNaTransacao = true,
                                    .ColunasFinaisNota = 2,
                                    .CargaAntiga = true,
                                    .ParametroCteGravado = &U_Nota_Entrada_DE_PARA_Produtos_V2_Novo::ParametroCteGravado};

}

namespace U_Nota_Entrada_DE_PARA_Produtos_V2_Novo {

namespace {

// The factor that turns an order's value into currency. The decode replaces an index value of 0 by
// 1 and the nvl replaces a missing one by 1, so an order without a usable index keeps its own
// figure: 100.00 stays 100.00, while an index of 5.2 makes it 520.00.
const std::string kFatorIndice =
    "nvl(decode(talvo_fin.valor_indice(d.codigo_indice, :data_emissao),0,1,"
    "talvo_fin.valor_indice(d.codigo_indice, :data_emissao)),1)";

// The pending value adds up what is still to come, (ordered - received) * unit price: 10 ordered,
// 4 received at 5.00 gives 30.00 before the index factor. That factor stands outside the SUM,
// which is why codigo_indice has to be in the GROUP BY; a new plain column in the SELECT has to be
// added there too.
std::vector<std::string> SQLOrdemCompra()
{
    // Items received in full are filtered out before the sum, and an order left without pending
    // items disappears from the list. The unions widen the supplier to its whole group: the CNPJ
    // itself, those sharing its head office, that head office, and the branches for which the CNPJ
    // is the head office.
    return {"SELECT SUBSTR(O.Ano_Ordem_Compra||'/'||O.Numero_Ordem_Compra,0,12) \"Ordem Compra\",",
            "       O.Numero_Ordem \"Documento\",",
            "       O.Data_Emissao \"Data\",",
            "       DECODE(P.Ano_Processo,NULL,NULL,SUBSTR(P.Ano_Processo||'/'||P.Numero_Processo,0,12)) \"Processo Compra\",",
            "       O.Previsao_Entrega \"Previsão Entrega\",",
            "       (TRUNC(SYSDATE) - O.Previsao_Entrega) \"Atraso\",",
            "       TO_CHAR(O.Valor_Total * " + kFatorIndice + ",'999G999G999G999D99') \"Valor\",",
            "       TO_CHAR(SUM((I.Quantidade - I.Quantidade_Recebida) * I.Valor_Unitario) * " + kFatorIndice +
                ",'999G999G999G999D99') \"Vr.Pendente\",",
            "       D.Descricao \"Índice\",",
            "       TO_CHAR(O.Valor_Total,'999G999G999G999D99') \"Valor Índice\"",
            "  FROM talvo_fin.indice D, talvo_mat.item_compra I, talvo_mat.ordem_compra O, talvo_mat.processo_compra P,",
            "       talvo_mat.material M, talvo_mat.grupo G",
            " WHERE D.codigo_indice = O.codigo_indice",
            "   AND O.ano_processo = P.ano_processo(+)",
            "   AND O.numero_processo = P.numero_processo(+)",
            "   AND I.ano_ordem_compra = O.ano_ordem_compra",
            "   AND I.numero_ordem_compra = O.numero_ordem_compra",
            "   AND M.codigo_material = I.codigo_material",
            "   AND G.codigo_familia = M.codigo_familia",
            "   AND G.codigo_grupo = M.codigo_grupo",
            "/* Filter */",
            "   AND I.quantidade_recebida < I.quantidade",
            "   AND O.Enviada = 1",
            "   AND I.Aprovado = 1",
            "   AND O.data_baixa IS NULL",
            "   AND O.aprovado = 'S'",
            "   AND o.codigo_empresa = :codigo_empresa",
            "   AND O.codigo_fornecedor IN (SELECT F.codigo_fornecedor FROM talvo_mat.fornecedor F",
            "                                WHERE F.cgc = :fornecedor",
            "                               union",
            "                               SELECT F.codigo_fornecedor FROM talvo_mat.fornecedor F",
            "                                WHERE F.cgc_matriz IN (SELECT X.cgc_matriz FROM talvo_mat.fornecedor X",
            "                                                        WHERE X.cgc = :fornecedor)",
            "                               union",
            "                               SELECT F.codigo_fornecedor FROM talvo_mat.fornecedor F",
            "                                WHERE F.cgc IN (SELECT X.cgc_matriz FROM talvo_mat.fornecedor X",
            "                                                 WHERE X.cgc = :fornecedor)",
            "                               union",
            "                               SELECT F.codigo_fornecedor FROM talvo_mat.fornecedor F",
            "                                WHERE F.cgc_matriz = :fornecedor)",
            " GROUP BY SUBSTR(O.Ano_Ordem_Compra||'/'||O.Numero_Ordem_Compra,0,12), O.Numero_Ordem, O.Data_Emissao,",
            "          DECODE(P.Ano_Processo,NULL,NULL,SUBSTR(P.Ano_Processo||'/'||P.Numero_Processo,0,12)),",
            "          O.Previsao_Entrega, (TRUNC(SYSDATE) - O.Previsao_Entrega), O.Valor_Total, d.codigo_indice,",
            "          D.Descricao"};
}

}

Variant PesquisaOrdemCompra(const std::string& CNPJEmitente, const Variant& DataEntrada, double CodigoEmpresa)
{
    // The search window is created on first use and then shared, so the statement, width and
    // options below are written on each call; otherwise those of an earlier search would remain.
    if (!F_PesquisaGlobal)
        Create<TF_PesquisaGlobal>(nullptr);
    auto& q = F_PesquisaGlobal->Query;
    q.SQL().Clear();
    for (const std::string& linha : SQLOrdemCompra())
        q.SQL().Add(linha);
    q.ParamByName("fornecedor").SetAsString(CNPJEmitente);
    // Despite the parameter's name, the value is the entry date the caller passes, and the index
    // is taken for that day.
    q.ParamByName("data_emissao").SetValue(DataEntrada);
    q.ParamByName("codigo_empresa").SetAsFloat(CodigoEmpresa);
    F_PesquisaGlobal->Width = 750;
    F_PesquisaGlobal->WordSearch = false;
    F_PesquisaGlobal->ResultField = 2;
    // Stays Null when the window closes without a choice, which AcrescentaOrdemCompra takes as a
    // cancelled search.
    Variant escolhido;
    F_PesquisaGlobal->Open(escolhido);
    return escolhido;
}

// Searches with the form's emitter, entry date and company, so these must have been loaded before.
bool AcrescentaOrdemCompra(TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo& Form)
{
    const Variant ordem = PesquisaOrdemCompra(Form.CNPJEmitente, Variant(Form.edt_Data->Date()), Form.CodigoEmpresa);
    if (ordem.IsNull())
        return false;
    // Lines gives a copy, so the enlarged list has to be handed back through SetLines to show in
    // the memo.
    std::vector<std::string> linhas = Form.Memo_OrdemCompra->Lines();
    linhas.push_back(ordem.AsString());
    Form.Memo_OrdemCompra->SetLines(linhas);
    return true;
}

// Makes the button without a handler; both forms that call this attach their own click afterwards
// and store the button in B_OrdemCompra, where the base looks for it.
SpeedButton* CriaBotaoOrdemCompra(Component* Owner, Control* Pai)
{
    auto* b = new SpeedButton(Owner, "B_OrdemCompra", Pai);
    b->Left = 804;
    b->Top = 50;
    b->Width = 60;
    b->Height = 21;
    b->Caption = "...";
    b->Hint = "Ordem Compra";
    return b;
}

}

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(platform::ui::Component* AOwner,
                                                                                   std::string AName)
    : TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(AOwner, std::move(AName), U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kPerfilV2)
{
    // Possible only now that the base constructor has created Panel_Dados, the button's parent.
    B_OrdemCompra = U_Nota_Entrada_DE_PARA_Produtos_V2_Novo::CriaBotaoOrdemCompra(this, Panel_Dados);
    B_OrdemCompra->OnClick = [this](Component* s) { B_OrdemCompraClick(s); };
}

// mesclaOrdensCompra ends in atribuiProdutos as well, so an order reaches the products the same
// way whether it was searched here or came with the loaded orders.
void TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::B_OrdemCompraClick(Component*)
{
    if (U_Nota_Entrada_DE_PARA_Produtos_V2_Novo::AcrescentaOrdemCompra(*this))
        atribuiProdutos();
}
