/*
 * Pins the type and operation descriptors of the four freight platform services to fixed counts,
 * names, order and identity. The tests read only static tables and make no calls, so a failure
 * means that a descriptor or its registration changed. Descriptors are compared by address where
 * sharing between services matters, and by text where the name on the wire matters.
 */
#include "integrations/FreightPlatformContracts.h"

#include <gtest/gtest.h>

#include "integrations/WSCTe.h"
#include "integrations/WSCargas.h"
#include "integrations/WSMDFe.h"
#include "integrations/WSNFe.h"

using namespace FreightPlatformContracts;

TEST(FreightPlatformTypes, ServicesRegisterTheirContractsAndOperations) {
  EXPECT_EQ(CargasTypes.classCount, 234u);
  EXPECT_EQ(NFeTypes.classCount, 87u);
  EXPECT_EQ(CTeTypes.classCount, 119u);
  EXPECT_EQ(MDFeTypes.classCount, 47u);
  EXPECT_EQ(MDFeTypes.enumCount, 32u);
  // The 104 of the cargo, NF-e and CT-e services, and the MDF-e service's modal.
  EXPECT_EQ(AllEnumCount, 105u);
  EXPECT_EQ(WSCargas::ICargasInfo.count, 101u);
  EXPECT_EQ(WSNFe::INFeInfo.count, 34u);
  EXPECT_EQ(WSCTe::ICTeInfo.count, 42u);
  EXPECT_EQ(WSMDFe::IMDFeInfo.count, 11u);
  // Operations are indexed from zero in the order of the table, so 7 is the eighth of the 11; an
  // operation inserted before it moves the index.
  EXPECT_STREQ(WSMDFe::IMDFeInfo.operations[7].name, "SolicitarEmissaoMDFe");
  EXPECT_STREQ(WSMDFe::IMDFeInfo.operations[9].name, "EnviarMDFeAquaviario");
  // FindClass returns the address of the descriptor itself. Two neighbouring names can lead to
  // descriptors defined in different places, as these two do.
  EXPECT_EQ(MDFeTypes.FindClass("Empresa3"), &c_DOV__Empresa);
  EXPECT_EQ(MDFeTypes.FindClass("Empresa4"), &WSMDFe::Empresa4);
}

TEST(FreightPlatformTypes, MemberCountsOfTheContracts) {
  // The case holds a reference, so the failure message can name the very descriptor that was
  // counted.
  struct Case { const ContractType& type; std::size_t members; };
  const Case cases[] = {{WSCargas::CargaIntegracao2, 269}, {WSCargas::Protocolos4, 6},  {WSCargas::CargaSituacao2, 4},
                        {WSCargas::CargaCancelamento4, 6},  {WSNFe::TokenNF2, 3},       {WSNFe::Veiculo2, 54},
                        {WSNFe::Pessoa2, 43},               {WSNFe::Empresa3, 19},      {WSNFe::Endereco2, 18},
                        {WSNFe::Localidade2, 9},            {WSMDFe::MDFe2, 16},        {WSMDFe::PaginacaoOfMDFeUBGeyIFJ2, 2},
                        {WSMDFe::MDFeManual2, 5},          {WSMDFe::MDFeAquaviario2, 12},     {WSMDFe::CIOT2, 2},
                        {WSCargas::RetornoOfboolean2, 5}};
  for (const auto& c : cases) EXPECT_EQ(c.type.count, c.members) << c.type.name;
}

// The number at the end of a name belongs to the service, not to the contract: Protocolos4 of the
// cargo service is Protocolos2 of the CT-e service, at the same address. Within one service, 3 and
// 4 are different types.
TEST(FreightPlatformTypes, ContractSharedByServicesIsOneType) {
  EXPECT_EQ(&WSCargas::Protocolos4, &WSNFe::Protocolos4);
  EXPECT_EQ(&WSCargas::Protocolos4, &WSCTe::Protocolos2);
  EXPECT_EQ(&WSCargas::Veiculo4, &WSNFe::Veiculo2);
  EXPECT_NE(&WSCargas::Protocolos4, &WSCargas::Protocolos3);
  EXPECT_EQ(std::string(WSCargas::Protocolos4.ns),
            "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga");
  EXPECT_EQ(CargasTypes.FindClass("CargaIntegracao2"), &WSCargas::CargaIntegracao2);
}

// The expected order is ordinal, capitals before small letters, so "Remetente" comes before
// "protocoloIntegracaoCarga". The loop runs to the descriptor's own count, which the member count
// test holds at 6; expected needs one entry for each member.
TEST(FreightPlatformTypes, ElementsStandInWireOrder) {
  const ContractType& protocolos = WSCargas::Protocolos4;
  const char* expected[] = {"Destinatario", "ParametroIdentificacaoCliente", "RastreamentoPedido", "Remetente",
                            "protocoloIntegracaoCarga", "protocoloIntegracaoPedido"};
  for (std::size_t i = 0; i < protocolos.count; ++i) EXPECT_STREQ(protocolos.members[i].tag, expected[i]);
}

TEST(FreightPlatformTypes, EnumerationsKeepValuesOrderAndAccents) {
  struct Case { const EnumType& type; std::size_t ordinal; const char* value; std::size_t count; };
  // Ordinals start at zero: SituacaoCarga has 17 values, so ordinal 16 is its last. "Poupança" is
  // compared byte by byte, so the table and this file must share one encoding.
  const Case cases[] = {{WSCargas::TipoPagamento, 0, "Pago", 3},
                        {WSCargas::TipoTomador, 1, "Remetente", 7},
                        {WSCargas::SituacaoCarga, 16, "PermiteCTeManual", 17},
                        {WSCargas::TipoModeloVeicularCarga, 4, "Tracao", 5},
                        {WSCargas::TipoContaBanco, 2, "Poupança", 4},
                        {WSCargas::TipoIntegracao, 0, "NaoInformada", 117},
                        {WSCTe::TipoDocumentoRetorno, 3, "Todos", 4},
                        {WSMDFe::StatusMDFe, 4, "Autorizado", 13}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.type.count, c.count) << c.type.name;
    EXPECT_STREQ(c.type.values[c.ordinal], c.value) << c.type.name;
  }
  // The identifier carries a suffix that the wire name lacks. Lookup follows the name within the
  // service, so plain "UnidadeMedida" finds nothing in the cargo registry but does in the NF-e
  // one.
  EXPECT_STREQ(WSCargas::UnidadeMedida2.name, "UnidadeMedida");
  EXPECT_EQ(CargasTypes.FindEnum("UnidadeMedida"), nullptr);
  EXPECT_NE(NFeTypes.FindEnum("UnidadeMedida"), nullptr);
}
