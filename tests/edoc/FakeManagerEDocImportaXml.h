#pragma once

#include "platform/net/testing/LoopbackHttpServer.h"

#include <atomic>
#include <string>
#include <vector>

// The document manager's manual XML load on 127.0.0.1 ("/ManagerAPIWeb/nfe/importa"): the file in the form
// field "arquivo"; the account in Basic authentication, the group and CNPJ in headers. It answers "OK" to a
// valid account and the manager's exception otherwise, or the status it was told to answer.
namespace edoc::testing {

class FakeManagerEDocImportaXml {
public:
    FakeManagerEDocImportaXml(std::string grupo, std::string usuario, std::string senha);

    int Porta() const { return servidor_.port(); }
    // The next answers carry this HTTP status (an error page).
    void Status(int status);
    std::vector<platform::net::testing::RecordedRequest> Pedidos() const { return servidor_.Requests(); }

private:
    platform::net::testing::ScriptedResponse Responde(const platform::net::testing::RecordedRequest& pedido) const;

    std::string grupo_, usuario_, senha_;
    std::atomic<int> status_ = 200;
    platform::net::testing::LoopbackHttpServer servidor_;
};

}
