/*
 * Drives the ICargas client against a scripted fake and checks both directions of a call: the XML
 * that leaves and the Contract that comes back. The fixture tests script an answer for an action,
 * make the call on a port that GetICargas binds to the shared rio, then look at the request, the
 * typed result or the exception. The answer has to be scripted before the call that consumes it.
 * Much of the checking is about telling apart fields that are absent, nil, empty or zero. The last
 * test needs no fixture, because it inspects how addresses are bound and sends nothing.
 */
#include "integrations/WSCargas.h"

#include "integrations/FreightPlatformContracts.h"

#include "FreightPlatformFake.h"

using namespace freight_testing;
using namespace WSCargas;

namespace {

using Fixture = FreightPlatformFake;

// Holds attributes rather than an element: callers write the tag name and a space before it and
// the closing bracket after it. The i prefix is declared here so that a child inside such an
// element can carry i:nil.
const char* kEnvelopeOpen = R"(xmlns="http://schemas.datacontract.org/2004/07/VEV.WebService" xmlns:i="http://www.w3.org/2001/XMLSchema-instance")";

// Fills a party shared by the sender and the recipient of the load. TipoPessoa is set before
// Endereco, and Logradouro before Cidade, while the golden text expects the reverse, so the result
// also shows that wire order does not follow the order of the setters.
Contract Pessoa(const char* cnpj) {
  Contract pessoa(Pessoa2);
  pessoa.SetString("CPFCNPJ", cnpj);
  pessoa.SetEnum("TipoPessoa", "Juridica");
  // SetContract without a value creates the nested contract in place and returns a reference, so
  // the address is filled through the parent and needs no second call to attach it.
  Contract& endereco = pessoa.SetContract("Endereco");
  endereco.SetString("Logradouro", "Rua A");
  endereco.SetContract("Cidade").SetInt("IBGE", 3550308);
  return pessoa;
}

}  // namespace

// The fields are set in a deliberately mixed order, while the golden text lists them
// alphabetically within each element, from Destinatario to Veiculo. Data contract services read
// members in a fixed order, so a client that wrote them as assigned would fail this comparison.
TEST_F(Fixture, AdicionarCargaWritesTheLoadInWireOrderAndReadsTheProtocols) {
  Contract carga(CargaIntegracao2);
  carga.SetContract("Destinatario", Pessoa("11222333000181"));
  carga.SetContract("Remetente", Pessoa("44555666000199"));
  carga.SetContract("TransportadoraEmitente").SetString("CNPJ", "77888999000100");
  carga.SetContract("Filial").SetString("CodigoIntegracao", "01");
  carga.AddItem("Motoristas").SetString("CPF", "12345678909");
  carga.SetString("NumeroCarga", "1234");
  carga.SetString("NumeroPedidoEmbarcador", "98765");
  // The scale of the text survives: 1500.250 goes out with its trailing zero, and 1490.1 below is
  // not padded to match it.
  carga.SetDecimal("PesoBruto", Decimal::Parse("1500.250"));
  carga.SetDecimal("PesoLiquido", Decimal::Parse("1490.1"));
  carga.SetEnum("TipoPagamento", "Pago");
  carga.SetEnum("TipoTomador", "Remetente");
  carga.SetInt("OrdemEntrega", 1);
  // FromUnits takes the unscaled number and the count of decimals: 420 with 0 decimals is written
  // as 420, just as 1050 with 2 decimals becomes 10.50 in the AverbarCarga case further down.
  carga.SetDecimal("Distancia", Decimal::FromUnits(420, 0));
  Contract& produto = carga.AddItem("Produtos");
  produto.SetString("CodigoProduto", "P1");
  // An assigned zero is still an assigned value, so Altura must appear as 0 and not be dropped as
  // a default.
  produto.SetDecimal("Altura", Decimal::FromUnits(0, 0));
  // An empty list that was set explicitly is written as an empty ProdutoLotes element. A list that
  // is never touched leaves no element at all, so the two cases must not be merged.
  produto.SetEmptyList("ProdutoLotes");
  Contract& tipoOperacao = carga.SetContract("TipoOperacao");
  tipoOperacao.SetString("CodigoIntegracao", "VENDA");
  carga.SetContract("TipoCargaEmbarcador").SetString("CodigoIntegracao", "FRIG");
  Contract& veiculo = carga.SetContract("Veiculo");
  veiculo.SetString("Placa", "ABC1D23");
  // The value is given by position instead of by name; ordinal 3 has to come out as the text
  // CavaloMecanico. Inserting a value earlier in that enumeration would shift this result.
  veiculo.SetEnumOrdinal("TipoRodado", 3);
  veiculo.AddItem("Reboques").SetString("Placa", "XYZ9K87");
  carga.SetContract("ModeloVeicular").SetString("CodigoIntegracao", "M1");
  carga.SetBoolean("FecharCargaAutomaticamente", false);

  // The two protocol numbers sit in the Carga namespace while their parent Objeto is in the
  // service's own, so reading them back proves that the namespace is resolved per member.
  Answer("ICargas", "AdicionarCarga", R"(<CodigoMensagem xmlns="http://schemas.datacontract.org/2004/07/VEV.WebService">200</CodigoMensagem>
      <Mensagem xmlns="http://schemas.datacontract.org/2004/07/VEV.WebService"/>
      <Objeto xmlns="http://schemas.datacontract.org/2004/07/VEV.WebService"><protocoloIntegracaoCarga
      xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">77</protocoloIntegracaoCarga>
      <protocoloIntegracaoPedido xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">78</protocoloIntegracaoPedido></Objeto>)");
  auto answer = GetICargas(false, Address("Cargas.svc"), rio)->AdicionarCarga(&carga);

  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->GetInt("CodigoMensagem"), 200);
  // Mensagem arrives as an empty element and counts as stored, whereas Status is not in the answer
  // and does not. Callers can therefore distinguish an empty text from a missing one.
  EXPECT_TRUE(answer->IsStored("Mensagem"));
  EXPECT_FALSE(answer->IsStored("Status"));
  // A fatal assertion, because the next two lines dereference this pointer.
  ASSERT_NE(answer->GetContract("Objeto"), nullptr);
  EXPECT_EQ(answer->GetContract("Objeto")->GetInt("protocoloIntegracaoCarga"), 77);
  EXPECT_EQ(answer->GetContract("Objeto")->GetInt("protocoloIntegracaoPedido"), 78);
  EXPECT_EQ(fake.LastCall().action, "http://tempuri.org/ICargas/AdicionarCarga");
  EXPECT_EQ(fake.LastCall().path, "/Cargas.svc");

  // The names carry no prefix on purpose: they take the default namespace declared on the
  // c:Destinatario or c:Remetente element around them. The address fields belong to other
  // namespaces and so use the l and o prefixes of the root.
  const char* pessoa = R"(<CPFCNPJ>%s</CPFCNPJ><Endereco><l:Cidade><o:IBGE>3550308</o:IBGE></l:Cidade><l:Logradouro>Rua A</l:Logradouro></Endereco><TipoPessoa>Juridica</TipoPessoa>)";
  // Works on a fresh copy of the template each time and replaces the two characters of the
  // placeholder, so the same pattern serves both parties.
  auto party = [&](const char* cnpj) {
    std::string text = pessoa;
    text.replace(text.find("%s"), 2, cnpj);
    return text;
  };
  // List entries are wrapped in an element named after the item type, not after the list:
  // Motoristas holds Motorista, and Reboques holds Veiculo, the same type as the vehicle that owns
  // it. The prefixes and line breaks are this text's own choice, which is why it goes through
  // CanonicalXml before the comparison.
  const std::string golden = std::string(R"(<AdicionarCarga xmlns="http://tempuri.org/"
      xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga"
      xmlns:p="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pessoas"
      xmlns:l="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Localidade"
      xmlns:o="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor"
      xmlns:f="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Filial"
      xmlns:k="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Carga"
      xmlns:d="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pedido"
      xmlns:v="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Frota">
    <cargaIntegracao>
      <c:Destinatario xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pessoas">)") +
                             party("11222333000181") + R"(</c:Destinatario>
      <c:Distancia>420</c:Distancia>
      <c:FecharCargaAutomaticamente>false</c:FecharCargaAutomaticamente>
      <c:Filial><f:CodigoIntegracao>01</f:CodigoIntegracao></c:Filial>
      <c:ModeloVeicular><k:CodigoIntegracao>M1</k:CodigoIntegracao></c:ModeloVeicular>
      <c:Motoristas><k:Motorista><k:CPF>12345678909</k:CPF></k:Motorista></c:Motoristas>
      <c:NumeroCarga>1234</c:NumeroCarga>
      <c:NumeroPedidoEmbarcador>98765</c:NumeroPedidoEmbarcador>
      <c:OrdemEntrega>1</c:OrdemEntrega>
      <c:PesoBruto>1500.250</c:PesoBruto>
      <c:PesoLiquido>1490.1</c:PesoLiquido>
      <c:Produtos><d:Produto><d:Altura>0</d:Altura><d:CodigoProduto>P1</d:CodigoProduto><d:ProdutoLotes/></d:Produto></c:Produtos>
      <c:Remetente xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Pessoas">)" +
                             party("44555666000199") + R"(</c:Remetente>
      <c:TipoCargaEmbarcador><k:CodigoIntegracao>FRIG</k:CodigoIntegracao></c:TipoCargaEmbarcador>
      <c:TipoOperacao><k:CodigoIntegracao>VENDA</k:CodigoIntegracao></c:TipoOperacao>
      <c:TipoPagamento>Pago</c:TipoPagamento>
      <c:TipoTomador>Remetente</c:TipoTomador>
      <c:TransportadoraEmitente><p:CNPJ>77888999000100</p:CNPJ></c:TransportadoraEmitente>
      <c:Veiculo><v:Placa>ABC1D23</v:Placa><v:Reboques><v:Veiculo><v:Placa>XYZ9K87</v:Placa></v:Veiculo></v:Reboques>
        <v:TipoRodado>CavaloMecanico</v:TipoRodado></c:Veiculo>
    </cargaIntegracao></AdicionarCarga>)";
  EXPECT_EQ(Sent(), CanonicalXml(golden));
}

// Of the two protocol numbers only the load's is set, and the golden request must then have no
// trace of protocoloIntegracaoPedido, neither as zero nor as nil.
TEST_F(Fixture, BuscarSituacaoCargaSendsOnlyTheLoadProtocolAndReadsTheSituations) {
  Contract protocolo(Protocolos4);
  protocolo.SetInt("protocoloIntegracaoCarga", 77);
  Answer("ICargas", "BuscarSituacaoCarga", std::string("<CodigoMensagem ") + kEnvelopeOpen + R"(>0</CodigoMensagem>
      <Objeto )" + kEnvelopeOpen + R"(><CargaSituacao xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">
      <ProtocoloCarga>77</ProtocoloCarga><SituacaoCarga>AgNFe</SituacaoCarga></CargaSituacao></Objeto>)");
  auto answer = GetICargas(false, Address("Cargas.svc"), rio)->BuscarSituacaoCarga(&protocolo);
  EXPECT_EQ(Sent(), CanonicalXml(R"(<BuscarSituacaoCarga xmlns="http://tempuri.org/"><protocolo>
      <protocoloIntegracaoCarga xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">77</protocoloIntegracaoCarga>
      </protocolo></BuscarSituacaoCarga>)"));
  ASSERT_TRUE(answer);
  // Objeto is a list in this operation, so it is read with ItemCount and Item rather than
  // GetContract. The count is asserted fatally because the lines below index entry 0.
  ASSERT_EQ(answer->ItemCount("Objeto"), 1u);
  EXPECT_EQ(answer->Item("Objeto", 0).GetEnum("SituacaoCarga"), "AgNFe");
  // The same stored value can be read as its name or as its ordinal; AgNFe is number 4.
  EXPECT_EQ(answer->Item("Objeto", 0).GetEnumOrdinal("SituacaoCarga"), 4u);
  EXPECT_FALSE(answer->Item("Objeto", 0).IsStored("Mensagem"));
}

TEST_F(Fixture, CancellationCallsSendTheirValueParameters) {
  Answer("ICargas", "SolicitarCancelamentoDaCarga", std::string("<CodigoMensagem ") + kEnvelopeOpen +
                                                        ">200</CodigoMensagem><Objeto " + kEnvelopeOpen +
                                                        ">EmCancelamento</Objeto>");
  auto cargas = GetICargas(false, Address("Cargas.svc"), rio);
  // The ampersand in the reason has to reach the wire as an escaped entity, as the golden text
  // below shows; unescaped, it would make the request malformed XML.
  auto answer = cargas->SolicitarCancelamentoDaCarga(77, "Cliente desistiu & pronto", "TALVO");
  EXPECT_EQ(Sent(), CanonicalXml(R"(<SolicitarCancelamentoDaCarga xmlns="http://tempuri.org/">
      <protocoloIntegracaoCarga>77</protocoloIntegracaoCarga><motivoDoCancelamento>Cliente desistiu &amp; pronto</motivoDoCancelamento>
      <usuarioERPSolicitouCancelamento>TALVO</usuarioERPSolicitouCancelamento></SolicitarCancelamentoDaCarga>)"));
  EXPECT_EQ(answer->GetEnum("Objeto"), "EmCancelamento");

  // The second operation is scripted only now and runs on the same port, so a port can be reused
  // for different operations.
  Answer("ICargas", "ConsultarDetalhesCancelamentoDaCarga", std::string("<CodigoMensagem ") + kEnvelopeOpen +
      R"(>200</CodigoMensagem><Objeto )" + kEnvelopeOpen + R"(><DataCancelamento xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">01/03/2024 10:00:00</DataCancelamento>
      <MotivoRejeicaoCancelamento xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga" i:nil="true"/>
      <SituacaoCancelamento xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga">Cancelada</SituacaoCancelamento></Objeto>)");
  auto detalhes = cargas->ConsultarDetalhesCancelamentoDaCarga(77);
  const Contract* cancelamento = detalhes->GetContract("Objeto");
  ASSERT_NE(cancelamento, nullptr);
  // The date is carried as plain text in the service's own layout, so it must come back character
  // for character and is not parsed as an XML date.
  EXPECT_EQ(cancelamento->GetString("DataCancelamento"), "01/03/2024 10:00:00");
  EXPECT_EQ(cancelamento->GetEnum("SituacaoCancelamento"), "Cancelada");
  // A nil element is reported by IsNil, while UsuarioERP, which the answer leaves out, is simply
  // not stored.
  EXPECT_TRUE(cancelamento->IsNil("MotivoRejeicaoCancelamento"));
  EXPECT_FALSE(cancelamento->IsStored("UsuarioERP"));
}

TEST_F(Fixture, ParameterShapesOfTheOtherOperations) {
  auto cargas = GetICargas(false, Address("Cargas.svc"), rio);
  // One row per operation: the name serves as the action to script and as the failure label, the
  // callable makes the call, and golden is the request expected from it. The callables capture the
  // port and the list by reference, so both have to outlive the loop.
  struct Case { const char* operation; std::function<void()> call; const char* golden; };
  const std::vector<int> protocolos{5, 6};
  // The rows cover the ways a parameter can be written. A missing optional or a null contract
  // becomes an element with i:nil, zero and empty text are still sent as elements, and an
  // operation without parameters yields an empty element. The int items of AgruparCargas each
  // carry the serialization arrays namespace.
  const Case cases[] = {
      {"AgruparCargas", [&] { cargas->AgruparCargas(&protocolos); },
       R"(<AgruparCargas xmlns="http://tempuri.org/"><ProtocoloCargas><int xmlns="http://schemas.microsoft.com/2003/10/Serialization/Arrays">5</int>
          <int xmlns="http://schemas.microsoft.com/2003/10/Serialization/Arrays">6</int></ProtocoloCargas></AgruparCargas>)"},
      {"BuscarCargasPorTransportador", [&] { cargas->BuscarCargasPorTransportador(); },
       R"(<BuscarCargasPorTransportador xmlns="http://tempuri.org/"/>)"},
      {"BuscarCargasPorTransportadorV2", [&] { cargas->BuscarCargasPorTransportadorV2(std::nullopt); },
       R"(<BuscarCargasPorTransportadorV2 xmlns="http://tempuri.org/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance">
          <naoRetornarCargasComplementares i:nil="true"/></BuscarCargasPorTransportadorV2>)"},
      {"AtualizarFaixaTemperatura", [&] { cargas->AtualizarFaixaTemperatura("F1", "Congelado", Decimal::Parse("-18.5"), std::nullopt); },
       R"(<AtualizarFaixaTemperatura xmlns="http://tempuri.org/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><codigoIntegracao>F1</codigoIntegracao>
          <descricao>Congelado</descricao><faixaInicial>-18.5</faixaInicial><faixaFinal i:nil="true"/></AtualizarFaixaTemperatura>)"},
      {"ConfirmarFrete", [&] { cargas->ConfirmarFrete(nullptr); },
       R"(<ConfirmarFrete xmlns="http://tempuri.org/" xmlns:i="http://www.w3.org/2001/XMLSchema-instance"><protocolo i:nil="true"/></ConfirmarFrete>)"},
      {"AverbarCarga", [&] { cargas->AverbarCarga(1, 0, "", 0, "", "Definitiva", Decimal::FromUnits(1050, 2)); },
       R"(<AverbarCarga xmlns="http://tempuri.org/"><protocoloIntegracaoCarga>1</protocoloIntegracaoCarga><codigoBooking>0</codigoBooking>
          <numeroBooking/><codigoOrdemServico>0</codigoOrdemServico><numeroOrgemServico/><forma>Definitiva</forma>
          <novoValorMercadoria>10.50</novoValorMercadoria></AverbarCarga>)"},
  };
  for (const auto& c : cases) {
    // The empty result is enough here, since just the request is under test and the returned value
    // is dropped.
    fake.Script(std::string(kService) + "ICargas/" + c.operation, EmptyResultAnswer(SoapVersion::Soap12, kService, c.operation));
    c.call();
    EXPECT_EQ(Sent(), CanonicalXml(c.golden)) << c.operation;
  }
  // Enumeration names are case-sensitive: Definitiva passed in the table above, while the
  // lower-case spelling is rejected with a ContractError.
  EXPECT_THROW(cargas->AverbarCarga(1, 0, "", 0, "", "definitiva", Decimal()), ContractError);
}

// Separates two answers that look alike. A response without a result gives a null pointer, while a
// result element with nothing in it gives an envelope in which no field is stored. Callers have to
// test the pointer before they read CodigoMensagem.
TEST_F(Fixture, AbsentOrNilResultGivesNoEnvelope) {
  auto cargas = GetICargas(false, Address("Cargas.svc"), rio);
  fake.Script(std::string(kService) + "ICargas/FecharCarga", EmptyResultAnswer(SoapVersion::Soap12, kService, "FecharCarga"));
  EXPECT_EQ(cargas->FecharCarga(1), nullptr);
  Answer("ICargas", "FecharCarga", "");
  auto empty = cargas->FecharCarga(1);
  ASSERT_TRUE(empty);
  EXPECT_FALSE(empty->IsStored("CodigoMensagem"));
}

// A name outside the enumeration stops the whole call with a ContractError that quotes it, instead
// of returning an envelope with a default or partly read situation.
TEST_F(Fixture, UnknownSituationInTheAnswerFailsTheCall) {
  Answer("ICargas", "BuscarSituacaoCarga", std::string("<Objeto ") + kEnvelopeOpen +
      R"(><CargaSituacao xmlns="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga"><SituacaoCarga>Perdida</SituacaoCarga></CargaSituacao></Objeto>)");
  Contract protocolo(Protocolos4);
  try {
    GetICargas(false, Address("Cargas.svc"), rio)->BuscarSituacaoCarga(&protocolo);
    // Reached when nothing was thrown; FAIL records the failure and leaves the test.
    FAIL();
  } catch (const ContractError& error) {
    EXPECT_STREQ(error.what(), "Invalid property element: Perdida");
  }
}

TEST_F(Fixture, FaultRaisesWithItsReasonAndTheTokenStaysOutOfTheCallLog) {
  std::vector<std::string> log;
  // Both hooks append to one list, so the text before and after the call can be checked together.
  rio->OnBeforeExecute = [&](const std::string& text) { log.push_back(text); };
  rio->OnAfterExecute = [&](const std::string& text) { log.push_back(text); };
  fake.Script(std::string(kService) + "ICargas/FecharCarga",
              FaultAnswer(SoapVersion::Soap12, "s:Receiver", "Token token-da-empresa inválido"));
  try {
    GetICargas(false, Address("Cargas.svc"), rio)->FecharCarga(1);
    FAIL();
  } catch (const SoapFault& fault) {
    // The fault text sent by the service repeats the token, and what() must show it masked while
    // the rest of the reason stays readable.
    EXPECT_STREQ(fault.what(), "Token *** inválido");
  }
  // Confirms that the token really was in the request; without this, its absence from the log
  // would prove nothing.
  EXPECT_NE(fake.LastCall().body.find("token-da-empresa"), std::string::npos);
  // Two entries are required even though the call ended in a fault. The fatal check also keeps the
  // loop below from passing on an empty log.
  ASSERT_EQ(log.size(), 2u);
  for (const auto& text : log) EXPECT_EQ(text.find("token-da-empresa"), std::string::npos) << text;
}

TEST(GetICargas, BindsTheGivenOrTheDefaultAddress) {
  auto rio = std::make_shared<THTTPRIO>();
  auto port = GetICargas(false, "http://127.0.0.1:9/Cargas.svc", rio);
  // Compares addresses: the port must work on the very transport it was given, so later changes to
  // rio reach it.
  EXPECT_EQ(&port->RIO(), rio.get());
  EXPECT_EQ(rio->URL, "http://127.0.0.1:9/Cargas.svc");
  // DefaultHost is shared by the whole process. It is set for the calls without an address, where
  // the service path is appended to it, and cleared at the end, both to leave nothing behind for
  // other tests and to reach the case in which no address is known.
  FreightPlatformContracts::DefaultHost = "http://127.0.0.1:9";
  EXPECT_EQ(GetICargas()->RIO().URL, "http://127.0.0.1:9/VEV.WebService/Cargas.svc");
  // With true as the first argument the port is described by service name, port name and WSDL
  // location, the last being the default address plus ?wsdl.
  EXPECT_EQ(GetICargas(true)->RIO().Service, "Cargas");
  EXPECT_EQ(GetICargas(true)->RIO().Port, "BasicHttpBinding_ICargas");
  EXPECT_EQ(GetICargas(true)->RIO().WSDLLocation, "http://127.0.0.1:9/VEV.WebService/Cargas.svc?wsdl");
  FreightPlatformContracts::DefaultHost.clear();
  EXPECT_THROW(GetICargas(), SoapError);
}
