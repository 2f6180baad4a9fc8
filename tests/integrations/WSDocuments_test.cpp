/*
 * Checks the clients for the three document services, NFe, CTe and MDFe, against the same kind of
 * scripted fake as the load service. Each test scripts an answer for an interface and operation,
 * calls through a port bound to the fixture's rio, and compares the request with a golden text.
 * The answers are then read through Contract, which covers scalar results, paged lists and
 * enumerations. Attention goes to the namespaces, since a wrapper, its items and their fields can
 * each belong to a different one.
 */
#include "integrations/WSCTe.h"
#include "integrations/WSMDFe.h"
#include "integrations/WSNFe.h"

#include "FreightPlatformFake.h"

using namespace freight_testing;

namespace {

using Fixture = FreightPlatformFake;
// Starts with a space so that it can be joined directly to a tag name when the answers below are
// put together.
const std::string kVevAttr = std::string(" xmlns=\"") + kVev + "\"";

}  // namespace

// Covers the two steps of handing over an invoice: the upload returns a token, and the second call
// links a list of such tokens to a load. Objeto is a text in the first answer and a boolean in the
// second, so each is read with its own getter.
TEST_F(Fixture, NFeUploadSendsTheBytesAsBase64AndLinkWritesTheTokenList) {
  auto nfe = WSNFe::GetINFe(false, Address("NFe.svc"), rio);
  Answer("INFe", "EnviarArquivoXMLNFe", "<CodigoMensagem" + kVevAttr + ">0</CodigoMensagem><Objeto" + kVevAttr + ">tok-1</Objeto>");
  // The length is passed explicitly because the text contains zero bytes; built from the bare
  // literal, the string would end after the first character. The four bytes 3C 00 61 00 encode to
  // PABhAA==, the last byte giving AA and the padding, so a lost trailing zero would show in the
  // request.
  const std::string utf16("<\0a\0", 4);
  auto token = nfe->EnviarArquivoXMLNFe(utf16);
  EXPECT_EQ(token->GetString("Objeto"), "tok-1");
  EXPECT_EQ(Sent(), CanonicalXml(R"(<EnviarArquivoXMLNFe xmlns="http://tempuri.org/"><arquivo>PABhAA==</arquivo></EnviarArquivoXMLNFe>)"));

  Contract protocolo(WSNFe::Protocolos4);
  protocolo.SetInt("protocoloIntegracaoCarga", 77);
  protocolo.SetInt("protocoloIntegracaoPedido", 78);
  // The parameter is a vector of contracts. Its entry is built from TokenNF2 but travels as a
  // TokenNF element, and the type of the note precedes the token there although it is set after
  // it.
  std::vector<Contract> tokens{Contract(WSNFe::TokenNF2)};
  tokens[0].SetString("Token", "tok-1");
  tokens[0].SetEnum("TipoNotaFiscalIntegrada", "Faturamento");
  Answer("INFe", "IntegrarNotasFiscais", "<CodigoMensagem" + kVevAttr + ">200</CodigoMensagem><Objeto" + kVevAttr + ">true</Objeto>");
  auto linked = nfe->IntegrarNotasFiscais(&protocolo, &tokens);
  EXPECT_TRUE(linked->GetBoolean("Objeto"));
  EXPECT_EQ(fake.LastCall().action, "http://tempuri.org/INFe/IntegrarNotasFiscais");
  EXPECT_EQ(Sent(), CanonicalXml(R"(<IntegrarNotasFiscais xmlns="http://tempuri.org/"
      xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.Carga"
      xmlns:n="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.NFe">
      <protocolo><c:protocoloIntegracaoCarga>77</c:protocoloIntegracaoCarga><c:protocoloIntegracaoPedido>78</c:protocoloIntegracaoPedido></protocolo>
      <TokensXMLNotasFiscais><n:TokenNF><n:TipoNotaFiscalIntegrada>Faturamento</n:TipoNotaFiscalIntegrada><n:Token>tok-1</n:Token></n:TokenNF>
      </TokensXMLNotasFiscais></IntegrarNotasFiscais>)"));
}

// Reads one page of a search. The total says 3 while a single item is present, so the number of
// items has to come from the list itself and not from NumeroTotalDeRegistro.
TEST_F(Fixture, CTeSearchByLoadReadsThePageItemsPresent) {
  const std::string cte = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.CTe";
  Answer("ICTe", "BuscarCTesPorCarga", "<CodigoMensagem" + kVevAttr + ">0</CodigoMensagem><Objeto" + kVevAttr +
      "><Itens><CTe xmlns=\"" + cte + "\"><Chave>3524</Chave><Numero>10</Numero><PDF>JVBERg==</PDF>"
      "<ProtocolosDePedidos><int xmlns=\"http://schemas.microsoft.com/2003/10/Serialization/Arrays\">78</int></ProtocolosDePedidos>"
      "<SituacaoCTeSefaz>Autorizada</SituacaoCTeSefaz></CTe></Itens><NumeroTotalDeRegistro>3</NumeroTotalDeRegistro></Objeto>");
  // The last two arguments are the start and the size of the page, 0 and 50, and end up as inicio
  // and limite.
  auto answer = WSCTe::GetICTe(false, Address("CTe.svc"), rio)->BuscarCTesPorCarga(77, "Todos", 0, 50);
  EXPECT_EQ(Sent(), CanonicalXml(R"(<BuscarCTesPorCarga xmlns="http://tempuri.org/"><protocoloIntegracaoCarga>77</protocoloIntegracaoCarga>
      <tipoDocumentoRetorno>Todos</tipoDocumentoRetorno><inicio>0</inicio><limite>50</limite></BuscarCTesPorCarga>)"));
  const Contract* page = answer->GetContract("Objeto");
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->GetInt("NumeroTotalDeRegistro"), 3);
  ASSERT_EQ(page->ItemCount("Itens"), 1u);
  const Contract& item = page->Item("Itens", 0);
  // Compares addresses, so the item must refer to the CTe4 descriptor itself; an equal copy would
  // not do.
  EXPECT_EQ(&item.Type(), &WSCTe::CTe4);
  EXPECT_EQ(item.GetString("Chave"), "3524");
  EXPECT_EQ(item.GetEnum("SituacaoCTeSefaz"), "Autorizada");
  // A list of plain integers is read with IntValues, in contrast to Itens, whose entries are
  // contracts.
  EXPECT_EQ(item.IntValues("ProtocolosDePedidos"), std::vector<int>{78});
  EXPECT_FALSE(item.IsStored("XML"));
}

// Three items are scripted to pin down how a status is read: Encerrado is ordinal 6, Cancelado is
// 8, and an empty element is accepted as well. That differs from an unknown name, which the load
// service's tests expect to fail the call.
TEST_F(Fixture, MDFeSearchByLoadWritesItsFourArgumentsAndReadsTheStatus) {
  const std::string wm = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe";
  Answer("IMDFe", "BuscarMDFesPorCarga", "<CodigoMensagem" + kVevAttr + ">100</CodigoMensagem><Objeto" + kVevAttr +
      "><Itens><MDFe xmlns=\"" + wm + "\"><Numero>5</Numero><StatusMDFe>Encerrado</StatusMDFe></MDFe>"
      "<MDFe xmlns=\"" + wm + "\"><StatusMDFe>Cancelado</StatusMDFe></MDFe>"
      "<MDFe xmlns=\"" + wm + "\"><StatusMDFe></StatusMDFe></MDFe></Itens></Objeto>");
  auto answer = WSMDFe::GetIMDFe(false, Address("MDFe.svc"), rio)->BuscarMDFesPorCarga(77, "PDF", 0, 2);
  EXPECT_EQ(fake.LastCall().action, "http://tempuri.org/IMDFe/BuscarMDFesPorCarga");
  EXPECT_EQ(Sent(), CanonicalXml(R"(<BuscarMDFesPorCarga xmlns="http://tempuri.org/"><protocoloIntegracaoCarga>77</protocoloIntegracaoCarga>
      <tipoDocumentoRetorno>PDF</tipoDocumentoRetorno><inicio>0</inicio><limite>2</limite></BuscarMDFesPorCarga>)"));
  const Contract* page = answer->GetContract("Objeto");
  ASSERT_NE(page, nullptr);
  // Fatal, since the entries 0 to 2 are indexed right after it.
  ASSERT_EQ(page->ItemCount("Itens"), 3u);
  EXPECT_EQ(page->Item("Itens", 0).GetEnumOrdinal("StatusMDFe"), 6u);
  EXPECT_EQ(page->Item("Itens", 1).GetEnumOrdinal("StatusMDFe"), 8u);
  EXPECT_EQ(page->Item("Itens", 2).GetEnumOrdinal("StatusMDFe"), 0u) << "an empty status is the first value";
  // The second item has no PDF element, and GetString then returns an empty text instead of
  // throwing. Use IsStored, as on the next line, where absence matters.
  EXPECT_EQ(page->Item("Itens", 1).GetString("PDF"), "");
  EXPECT_FALSE(page->IsStored("NumeroTotalDeRegistro"));
}

// Sends two different request contracts through one port. The golden texts show the nesting of
// namespaces: the lists belong to the MDFe web service, while their items come from the MDFe, load
// or serialization arrays namespace.
TEST_F(Fixture, MDFeManualRequestAndWaterwayMDFeTravelInTheirNamespaces) {
  const std::string wm = "http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe";
  auto mdfe = WSMDFe::GetIMDFe(false, Address("MDFe.svc"), rio);
  Contract manual(WSMDFe::MDFeManual2);
  // AddItem appends a contract and returns it for filling; AddInt below appends a bare number to a
  // list of integers. The numbers keep the order in which they were added, 77 before 78.
  manual.AddItem("ListaCIOT").SetString("Numero", "123456789012");
  manual.AddInt("ProtocolosDasCargas", 77);
  manual.AddInt("ProtocolosDasCargas", 78);
  Answer("IMDFe", "SolicitarEmissaoMDFe", "<CodigoMensagem" + kVevAttr + ">200</CodigoMensagem><Objeto" + kVevAttr +
      "><protocoloMDFeManual xmlns=\"" + wm + "\">91</protocoloMDFeManual></Objeto>");
  auto protocolo = mdfe->SolicitarEmissaoMDFe(&manual);
  EXPECT_EQ(fake.LastCall().action, "http://tempuri.org/IMDFe/SolicitarEmissaoMDFe");
  EXPECT_EQ(Sent(), CanonicalXml(R"(<SolicitarEmissaoMDFe xmlns="http://tempuri.org/"
      xmlns:w="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe"
      xmlns:m="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.MDFe"
      xmlns:a="http://schemas.microsoft.com/2003/10/Serialization/Arrays">
      <mdfeManual><w:ListaCIOT><m:CIOT><m:Numero>123456789012</m:Numero></m:CIOT></w:ListaCIOT>
      <w:ProtocolosDasCargas><a:int>77</a:int><a:int>78</a:int></w:ProtocolosDasCargas></mdfeManual>
      </SolicitarEmissaoMDFe>)"));
  ASSERT_NE(protocolo->GetContract("Objeto"), nullptr);
  EXPECT_EQ(protocolo->GetContract("Objeto")->GetInt("protocoloMDFeManual"), 91);

  // TipoModal is assigned first but is expected after TerminaisOrigem, so the order on the wire
  // again comes from the contract's definition. The port item is written as TerminalPorto.
  Contract aquaviario(WSMDFe::MDFeAquaviario2);
  aquaviario.SetEnum("TipoModal", "Aquaviario");
  aquaviario.AddItem("TerminaisOrigem").SetString("Descricao", "TERMINAL NORTE");
  aquaviario.SetBoolean("UtilizarSeguroCTe", true);
  Answer("IMDFe", "EnviarMDFeAquaviario", "<CodigoMensagem" + kVevAttr + ">200</CodigoMensagem><Objeto" + kVevAttr +
      ">true</Objeto>");
  EXPECT_TRUE(mdfe->EnviarMDFeAquaviario(&aquaviario)->GetBoolean("Objeto"));
  EXPECT_EQ(Sent(), CanonicalXml(R"(<EnviarMDFeAquaviario xmlns="http://tempuri.org/"
      xmlns:w="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.WebService.MDFe"
      xmlns:c="http://schemas.datacontract.org/2004/07/Dominio.ObjetosDeValor.Embarcador.Carga">
      <mdfeAquaviario><w:TerminaisOrigem><c:TerminalPorto><c:Descricao>TERMINAL NORTE</c:Descricao></c:TerminalPorto>
      </w:TerminaisOrigem><w:TipoModal>Aquaviario</w:TipoModal><w:UtilizarSeguroCTe>true</w:UtilizarSeguroCTe>
      </mdfeAquaviario></EnviarMDFeAquaviario>)"));
}
