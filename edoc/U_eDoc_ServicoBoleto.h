#pragma once

#include "platform/component/Hook.h"
#include "platform/db/Query.h"
#include "platform/ui/StdCtrls.h"

#include <string>

// The client of the outside boleto registration service, as the console's slip steps use it;
// the bank-slip area installs it.
class IServicoBoleto {
public:
    virtual ~IServicoBoleto() = default;
    // Registers every title of the dataset, its observation from the bank observations; logs each refusal.
    virtual void IncluirBoletosPlugBoleto(platform::db::Query& Titulos, platform::db::Query& ObservacoesBanco,
                                          platform::ui::RichEdit& Log) = 0;
    // Stores the service's PDF with each registered title ("E-DOC" origin).
    virtual void SolicitarPdfBoletoPlugBoleto(platform::db::Query& Titulos, const std::string& Modulo,
                                              const std::string& Texto, const std::string& Origem) = 0;
    // One PDF of every registered title, printed ("Print") or opened ("Open").
    virtual void ImprimirBoletosPlugBoleto(platform::db::Query& Titulos, const std::string& Modo,
                                           const std::string& Texto, platform::ui::RichEdit& Log) = 0;
};
extern platform::component::Hook<IServicoBoleto&()> ServicoBoletoPlugBoleto;
// The bank-slip area's registration client, the one the hook is installed with.
IServicoBoleto& ServicoPlugBoletoPadrao();
