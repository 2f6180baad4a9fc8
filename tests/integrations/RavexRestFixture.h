/*
 * Prepares the database and a loopback server for tests of the trip-monitoring form, then reads
 * back what went over the wire, into the tables and onto the form. A test seeds with Empresa, may
 * change empresa and romaneio, and opens the form through Janela. Chamadas and Corpo read the
 * server's recorded requests, Linhas reads the database, and Mostrou and Texto read the form's
 * memo.
 */
#pragma once

#include "tests/core/CoreFixture.h"
#include "tests/integrations/FakeRavexRest.h"

#include "integrations/monitoramento/U_IntegracaoMonitoramentoViagens.h"
#include "platform/ui/ScriptedDriver.h"

#include <utility>

// Company 3 of layout "X" on API 13 at the loopback Ravex, its unit 66 and shipper 55, with the
// resources a test lists; the trip-monitoring form of manifest 40 (or another company's manifest) and
// what it sent and showed.
class RavexRestTest : public CoreTest {
protected:
    // Seeds company 3 whatever the field empresa says, so a test can open the form for another
    // company against the same configuration.
    void Empresa(std::initializer_list<std::pair<const char*, std::string>> Recursos)
    {
        db.Insert("TALVO.CONFIG_TALVO", {{"ATIVA_LOG_AUDITORIA", 0}});
        db.Insert("TALVO_FIS.EMPRESA", {{"CODIGO_EMPRESA", 3}, {"RAZAO_SOCIAL", "FRIGORIFICO TRES"}});
        db.Insert("TALVO_VEN.PARAMETROS", {{"CODIGO_EMPRESA", 3}, {"LAYOUT_INTEGRACAO", "X"}, {"ID_API_RAVEX", 13},
                                           {"ID_EMBARCADOR_RAVEX", 55}, {"ID_EMPRESA_RAVEX", 66}});
        // The address is the fake's own, and the account must equal the one fake is constructed
        // with below.
        db.Insert("TALVO_MAT.INTEGRACAO_API", {{"ID_INTEGRACAO_API", 13}, {"NOME", "Ravex"}, {"URL", fake.Url()},
                                               {"USUARIO", "talvo@ravex"}, {"SENHA", "s3nha"}});
        // Identifiers run on from the login: AUTHENTICATE gets 131, the first listed resource 132,
        // the next 133. The resource's path goes in STORED_PROCEDURE.
        int id = 131;
        db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", id++}, {"ID_INTEGRACAO_API", 13},
                                                   {"NOME_RECURSO", "AUTHENTICATE"},
                                                   {"STORED_PROCEDURE", integrations::testing::FakeRavexRest::kLogin}});
        for (const auto& [nome, caminho] : Recursos)
            db.Insert("TALVO_MAT.INTEGRACAO_RECURSO", {{"ID_INTEGRACAO_RECURSO", id++}, {"ID_INTEGRACAO_API", 13},
                                                       {"NOME_RECURSO", nome}, {"STORED_PROCEDURE", caminho}});
    }

    // Creates and shows the form on the first call and returns the same one afterwards. empresa
    // and romaneio are copied just that once, so changing them later has no effect on the open
    // form.
    TF_IntegracaoMonitoramentoViagens& Janela()
    {
        if (!janela) {
            janela.reset(platform::ui::Create<TF_IntegracaoMonitoramentoViagens>(&platform::ui::App()));
            janela->vCodigoEmpresa = empresa;
            janela->vSequencialRomaneio = romaneio;
            janela->FormShow(janela.get());
        }
        return *janela;
    }
    // The requests after the login, as method and path.
    std::vector<std::string> Chamadas()
    {
        std::vector<std::string> chamadas;
        for (const auto& p : fake.Pedidos())
            if (p.path != integrations::testing::FakeRavexRest::kLogin)
                chamadas.push_back(p.method + " " + p.path + (p.query.empty() ? "" : "?" + p.query));
        return chamadas;
    }
    // Gives the body of the first request to the path, even if more followed, and a default Json
    // when there was none.
    platform::net::Json Corpo(const std::string& caminho)
    {
        for (const auto& p : fake.Pedidos())
            if (p.path == caminho)
                return platform::net::ParseJson(p.body);
        return platform::net::Json();
    }
    // Flattens a query to text. A null and an empty string both come out as "", so a test that
    // must tell them apart needs another way.
    std::vector<std::vector<std::string>> Linhas(const std::string& sql)
    {
        std::vector<std::vector<std::string>> linhas;
        for (const auto& r : db->Execute(sql).rows) {
            linhas.emplace_back();
            for (const auto& v : r)
                linhas.back().push_back(v.IsNull() ? "" : v.AsString());
        }
        return linhas;
    }
    // The whole line must match, not a part of it, and its colour too. The index check covers a
    // memo with fewer attributes than lines.
    bool Mostrou(const std::string& texto, platform::ui::TColor cor)
    {
        const auto& linhas = Janela().memoRetorno->Lines();
        const auto& atributos = Janela().memoRetorno->Attributes();
        for (std::size_t i = 0; i < linhas.size(); ++i)
            if (linhas[i] == texto && i < atributos.size() && atributos[i].Color == cor)
                return true;
        return false;
    }
    std::string Texto()
    {
        std::string texto;
        for (const auto& linha : Janela().memoRetorno->Lines())
            texto += linha + "\n";
        return texto;
    }

    // Members are destroyed in reverse order, so the form goes first, while the driver and the
    // fake server still exist.
    int empresa = 3;
    double romaneio = 40;
    integrations::testing::FakeRavexRest fake{"talvo@ravex", "s3nha"};
    platform::ui::ScriptedDriver driver;
    platform::ui::Owned<TF_IntegracaoMonitoramentoViagens> janela;
};
