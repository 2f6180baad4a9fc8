#include "purchasing/U_Nota_Entrada_DE_PARA_Produtos_V2_Novo.h"

#include "fiscal_xml/procNFe_v310.h"

using U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::PerfilImportacao;

platform::ui::ComponentRef<TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo> F_Nota_Entrada_DE_PARA_Produtos_V2_Novo;

namespace U_Nota_Entrada_DE_PARA_Produtos_V3_Novo {

namespace {
void VinculaNFe310(const platform::xml::IXMLDocument& Documento) { procNFe_v310::GetnfeProc(Documento); }
}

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
                                    .CfopPorDigito = true,
                                    .CfopDeEntrada = true,
                                    .CfopComIpiPadrao = false,
                                    .AliquotasDaSituacaoPisCofins = false,
                                    .TitulosContraItens = false,
                                    .DistribuicaoObrigatoria = true,
                                    .DistribuicaoComST = false,
                                    .ChecagensCategoria = false,
                                    .QuantidadesComoLidas = true,
                                    .ItemSimples = true,
                                    .ServicoPeloDocumento = true,
                                    .EmpresaLocalDosParametros = true,
                                    .FechaNota = false,
                                    .AbreNota = true,
                                    .ErroImportacao = "Importação não realizada!\r\r"};

}

TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo::TF_Nota_Entrada_DE_PARA_Produtos_V2_Novo(platform::ui::Component* AOwner,
                                                                                   std::string AName)
    : TF_Nota_Entrada_DE_PARA_Produtos_V3_Novo(AOwner, std::move(AName), U_Nota_Entrada_DE_PARA_Produtos_V3_Novo::kPerfilV2)
{
}
