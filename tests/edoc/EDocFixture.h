#pragma once

#include "tests/core/CoreFixture.h"
#include "tests/edoc/FakeManagerEDoc.h"

#include "core/U_TALVO.h"
#include "edoc/U_eDoc.h"
#include "billing/U_Faturamento.h"
#include "core/U_Erro.h"
#include "hostdb/HostDb.h"
#include "platform/ui/ScriptedDriver.h"

#include <fstream>
#include <functional>

// The demo database (manifest 3001 with notes 30001-30003 in typing) and the company's manager
// account pointing at a fake manager of our own.
class EDocTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        Configura("[edoc]\nread_timeout_ms=1500\nconnect_timeout_ms=1000\n");
        db->Execute("UPDATE TALVO_NFE.PARAMETROS SET EDOC_PORTA = :PORTA, EDOC_SENHA = :SENHA",
                    {{"PORTA", manager.Porta()}, {"SENHA", "Senha&Manager=1"}});
    }

    // The database user as employee 3901 of entity 3003, printing through the console by its stored
    // preference on the printer given, one of the manager's two printers.
    void ImpressoraDoUsuario(const platform::text::Variant& Impressora)
    {
        const auto usuario = db->Execute("SELECT TRIM(USER) FROM DUAL").rows.at(0).at(0);
        db->Execute("DELETE FROM TALVO_RH.FUNCIONARIO WHERE UPPER(USERNAME) = UPPER(:U)", {{"U", usuario}});
        db->Execute("INSERT INTO TALVO_RH.FUNCIONARIO (CODIGO_FUNCIONARIO, USERNAME, ID_ENTIDADE) VALUES (3901, :U, 3003)",
                    {{"U", usuario}});
        db->Execute("UPDATE TALVO_NFE.PARAMETROS SET IMPRESSORAS_EDOC = 'Padrão eDoc;HP Expedição'");
        db->Execute("INSERT INTO TALVO.USUARIO_PREFERENCIAS (ID_USUARIO_PREFERENCIAS, UTILIZA_IMPRESSAO_EDOC, IMPRESSORA, "
                    "ID_ENTIDADE) VALUES (3901, 1, :I, 3003)",
                    {{"I", Impressora}});
    }

    // The deployment settings: the role's password and the lines given.
    static void Configura(const std::string& linhas)
    {
        const auto file = std::filesystem::temp_directory_path() / "edoc_tests_settings.ini";
        std::ofstream(file) << "[database]\nrole_password=ROLEPASSWORDOFTHEDEPLOYMENT01\n" << linhas;
        platform::os::Settings::SetCurrent(platform::os::Settings({file}));
    }

    std::string Chave(int id)
    {
        return db->Execute("SELECT CHAVE_ACESSO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :1", {{"", id}})
            .rows.at(0).at(0).AsString();
    }
    std::string Situacao(int id)
    {
        return db->Execute("SELECT SITUACAO FROM TALVO_NFE.NOTA_FISCAL WHERE ID_NOTA_FISCAL = :1", {{"", id}})
            .rows.at(0).at(0).AsString();
    }
    // Leaves only the given notes ticked on the manifest page.
    static void Marca(TF_eDoc& f, std::initializer_list<int> notas) { Marca(f.Q_Romaneio, notas); }
    // Leaves only the given notes ticked in a list of notes.
    static void Marca(platform::db::Query& lista, std::initializer_list<int> notas)
    {
        for (lista.First(); !lista.Eof(); lista.Next()) {
            lista.Edit();
            const int id = lista.FieldByName("ID_NOTA_FISCAL").AsInteger();
            lista.FieldByName("SEL").SetValue(platform::text::Variant(std::find(notas.begin(), notas.end(), id) !=
                                                                              notas.end() ? 1 : 0));
            lista.Post();
        }
    }
    // The console on manifest 3001, the steps run while it is shown.
    void NoConsole(const std::function<void(TF_eDoc&)>& passos)
    {
        U_TALVO::InsereClausulaIn(14, platform::text::Variant(3001));
        const platform::ui::Owned<TF_eDoc> f(platform::ui::Create<TF_eDoc>(nullptr));
        if (std::getenv("EDOC_DEPURA"))
            for (int i = 0; i < 5; ++i)
                driver.OnModal("F_Erro", [](platform::ui::Form& e) {
                    std::cerr << "ERRO: " << dynamic_cast<TF_Erro&>(e).sMensagemTecnica << "\n";
                    e.Close();
                });
        driver.OnModal("F_eDoc", [&](platform::ui::Form&) {
            passos(*f);
            f->Close();
        });
        f->gerenciarRomaneio();
        EXPECT_TRUE(db->Execute("SELECT 1 FROM TALVO.CLAUSULA_IN WHERE CHAVE = 14").rows.empty());
    }
    static std::vector<std::string> Log(TF_eDoc& f) { return f.RichProgresso->Lines(); }
    // Note 30001's titles have neither collection kind nor account: the slips after its send warn.
    void EsperaBoletoSemHomologacao()
    {
        driver.ExpectMessage(platform::ui::MsgDlgType::Warning,
                             "ATENÇÃO: Não está homologada a impressão de boleto para a conta -, espécie de cobrança "
                             "00000  e não será possível a emissão do boleto, por favor, contacte o administrador do "
                             "sistema!",
                             platform::ui::mrOk);
    }
    // The cancellation dialog's next showing: the justification typed, then "&OK" or "&Sair".
    void Justifica(const std::string& justificativa, bool confirma = true);
    int Requisicoes(const std::string& caminho)
    {
        int n = 0;
        for (const auto& r : manager.Requisicoes())
            n += r.caminho == caminho;
        return n;
    }

    edoc::testing::FakeManagerEDoc manager{{"FRIGORIFICO", "faturamento", "Senha&Manager=1"}};
    platform::ui::ScriptedDriver driver;
};
