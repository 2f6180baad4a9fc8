// The console's road to the boleto registration service: the bank-slip area's client.
#include "edoc/U_eDoc_ServicoBoleto.h"

#include "finance/U_PlugBoleto.h"

namespace {

// Forwards each call of the interface to the U_PlugBoleto function of the same name, handing over
// the log's address where one is taken.
class ServicoPlugBoleto : public IServicoBoleto {
public:
    void IncluirBoletosPlugBoleto(platform::db::Query& Titulos, platform::db::Query& ObservacoesBanco,
                                  platform::ui::RichEdit& Log) override
    {
        U_PlugBoleto::IncluirBoletosPlugBoleto(Titulos, ObservacoesBanco, &Log);
    }
    void SolicitarPdfBoletoPlugBoleto(platform::db::Query& Titulos, const std::string& Modulo, const std::string& Texto,
                                      const std::string& Origem) override
    {
        // Origem goes before Texto here, the reverse of the interface's order. Both are strings,
        // so a swap would compile unnoticed.
        U_PlugBoleto::SolicitarPdfBoletoPlugBoleto(Titulos, Modulo, Origem, Texto);
    }
    void ImprimirBoletosPlugBoleto(platform::db::Query& Titulos, const std::string& Modo, const std::string& Texto,
                                   platform::ui::RichEdit& Log) override
    {
        U_PlugBoleto::ImprimirBoletosPlugBoleto(Titulos, Modo, Texto, &Log);
    }
};

// The initializer runs for its effect, setting the hook during static initialization.
const bool kInstalado = [] {
    ServicoBoletoPlugBoleto = ServicoPlugBoletoPadrao;
    return true;
}();

}

IServicoBoleto& ServicoPlugBoletoPadrao()
{
    // Built on the first call and kept until the program ends, so the reference handed out stays
    // valid.
    static ServicoPlugBoleto servico;
    return servico;
}
