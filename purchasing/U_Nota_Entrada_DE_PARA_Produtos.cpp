#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos.h"

#include "fiscal_xml/procCTe_v104.h"
#include "fiscal_xml/procNFe_v200.h"
#include "purchasing/U_Dados_XML_Novo.h"

using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PerfilImportacao;

platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos> F_Nota_Entrada_DE_PARA_Produtos;

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

namespace {
void VinculaNFe200(const platform::xml::IXMLDocument& Documento) { procNFe_v200::GetnfeProc(Documento); }
void VinculaCTe104(const platform::xml::IXMLDocument& Documento) { procCTe_v104::GetcteProc(Documento); }
}

const PerfilImportacao kPerfilV1 = {.Caption = "Importação de XML",
                                    .VinculaNFe = VinculaNFe200,
                                    .VinculaCTe = VinculaCTe104,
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
                                    .CfopPorDigito = false,
                                    .CfopDeEntrada = false,
                                    .CfopComIpiPadrao = true,
                                    .AliquotasDaSituacaoPisCofins = false,
                                    .TitulosContraItens = true,
                                    .DistribuicaoObrigatoria = false,
                                    .DistribuicaoComST = false,
                                    .ChecagensCategoria = false,
                                    .QuantidadesComoLidas = false,
                                    .ItemSimples = true,
                                    .ServicoPeloDocumento = true,
                                    .EmpresaLocalDosParametros = true,
                                    .FechaNota = false,
                                    .AbreNota = false,
                                    .ErroImportacao = nullptr};

}

TF_Nota_Entrada_DE_PARA_Produtos::TF_Nota_Entrada_DE_PARA_Produtos(TF_Dados_XML_Novo* AOwner, std::string AName)
    : TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(AOwner, std::move(AName), U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kPerfilV1),
      Escolha(*AOwner)
{
}

void TF_Nota_Entrada_DE_PARA_Produtos::ExecutaWS()
{
    nEspecie = Escolha.RGPTIPO->ItemIndex() != 0 ? "CTE" : "NFE";
    TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo::ExecutaWS(nEspecie);
    Escolha.CNPJDestinatario = CNPJDestinatario;
}
