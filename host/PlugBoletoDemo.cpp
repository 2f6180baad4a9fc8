/*
 * Runs a local fake of the PlugBoleto service and points the "plugboleto" settings at it. The same
 * tax number and fresh token go to the service and to environment variables, so both sides agree,
 * and the settings are reloaded once all the variables are set. The service lives as long as the
 * returned object.
 */
#include "host/PlugBoletoDemo.h"

#include "platform/os/Settings.h"

#ifdef TALVO_WITH_FAKE_PLUGBOLETO
#include "tests/finance/FakePlugBoleto.h"

#include <cstdlib>
#include <fstream>
#endif

namespace talvo::host {

#ifdef TALVO_WITH_FAKE_PLUGBOLETO
namespace {

// 32 lower-case hexadecimal characters, never shown.
std::string TokenAleatorio()
{
    std::ifstream aleatorio("/dev/urandom", std::ios::binary);
    const char digitos[] = "0123456789abcdef";
    std::string token;
    for (int i = 0; i < 32; ++i)
        token += digitos[static_cast<unsigned char>(aleatorio.get()) % 16];
    return token;
}

// Keeps only the digits, so "12.345/0001-9" gives "1234500019".
std::string Digitos(const std::string& Texto)
{
    std::string d;
    for (const char c : Texto)
        if (c >= '0' && c <= '9')
            d += c;
    return d;
}

class ServicoLocal : public PlugBoletoDemo {
public:
    ServicoLocal(const std::string& cnpjSh, const std::string& token, const std::string& cnpjCedente)
        : servico(cnpjSh, token, cnpjCedente)
    {
    }
    finance::testing::FakePlugBoleto servico;
};

// The final 1 makes setenv replace a value that is already there.
void Define(const char* Chave, const std::string& Valor)
{
    setenv(platform::os::Settings::EnvironmentName("plugboleto", Chave).c_str(), Valor.c_str(), 1);
}

}

std::unique_ptr<PlugBoletoDemo> IniciaPlugBoletoDemo(platform::db::Session& session)
{
    const auto& settings = platform::os::Settings::Current();
    // A configured url_api wins over the fake service: nothing is started and no setting changes.
    if (settings.Get("plugboleto", "fake_servico", "1") != "1" || settings.Find("plugboleto", "url_api"))
        return nullptr;
    const auto empresa = session.Execute("SELECT CGC FROM TALVO_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
    const std::string cedente = empresa.rows.empty() || empresa.rows[0][0].IsNull()
                                    ? std::string(14, '0')
                                    : Digitos(empresa.rows[0][0].AsString());
    // The first company, by code, acts as both software house and payee.
    const std::string softwareHouse = cedente;
    const std::string token = TokenAleatorio();
    auto local = std::make_unique<ServicoLocal>(softwareHouse, token, cedente);
    Define("url_api", local->servico.UrlApi());
    Define("url_impressao", local->servico.UrlImpressao());
    Define("cnpj_software_house", softwareHouse);
    Define("token_software_house", token);
    Define("cnpj_cedente", cedente);
    platform::os::Settings::SetCurrent(platform::os::Settings(platform::os::Settings::DefaultFiles()));
    return local;
}
#else
// Built without the fake service, so callers must accept null.
std::unique_ptr<PlugBoletoDemo> IniciaPlugBoletoDemo(platform::db::Session&)
{
    return nullptr;
}
#endif

}
