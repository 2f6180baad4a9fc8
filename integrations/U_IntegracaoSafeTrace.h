#pragma once

#include "platform/net/soap/Contract.h"
#include "platform/xml/XMLDoc.h"

#include <memory>
#include <string>

// The traceability document of a load manifest's orders (a romaneio tree of the classes of
// WSIntegracaoSafeTrace), its storage and its send to the traceability service. The routines of
// the fiscal console, EnviarRomaneioSafeTrace and ExibirLogSafeTrace, are declared with the trip
// monitoring's in U_MonitoramentoViagem.h.
namespace U_IntegracaoSafeTrace {

using platform::net::soap::Contract;

// Fills the romaneio with the manifest's traced orders (only the given one when it is not 0).
void CarregarDadosSafeTrace(Contract& Romaneio, double Pedido, double NumeroRomaneio);
// A new romaneio filled by CarregarDadosSafeTrace; a failure is "Erro na geração dos dados de
// Integração Safe Trace: " + its message.
std::unique_ptr<Contract> CriarRomaneioSafeTrace(double Pedido, double NumeroRomaneio);
// The XML of a romaneio (its pedidos element) or of a pedido, after the declaration line.
void GerarXMLSafeTrace(const Contract& Objeto, std::string& XML);
// The element of the object's class under No, one child per member in declaration order.
void GerarNoXMLSafeTrace(const platform::xml::IXMLNode& No, const Contract& Objeto);

// Stores the manifest's XML and each order's, updating the rows already there.
void GravarXMLSafeTrace(const Contract& Romaneio, double NumeroRomaneio);
// Hands the order's stored XML to the service over the second connection "SafeTrace"; the
// answers joined with ", ", empty when nothing was stored for an active customer.
void EnviarXMLPedidoSafeTrace(const std::string& URL, const std::string& Usuario, const std::string& Senha,
                              std::string& Retorno, double Pedido, double NumeroRomaneio, int Empresa);
// One call of LeitorCarnesWS.xml at the address, with Basic authentication.
void ChamarEnvioXMLSafeTrace(const std::string& URL, const std::string& XML, const std::string& Usuario,
                             const std::string& Senha, int Empresa, std::string& Retorno);
void MarcarEnvioSafeTrace(const std::string& Situacao, double NumeroRomaneio);
void AtualizarSituacaoSafeTrace(const std::string& Situacao, double NumeroRomaneio);
// Files the failure notice in TALVO.NOTIFICACAO; a failure to write it is shown and passed over.
void NotificarFalhaSafeTrace(const std::string& Destinatario, const std::string& Retorno, int Empresa,
                             double IdAutoTexto, double NumeroRomaneio);

}
