// A clerk's whole chain on the demo's master data, every business row made by the system's own
// windows and packages: an order typed in the order window, credit, the manifest, its closing,
// the billing, the note sent and its slip, the customer's form printed, the note's title settled,
// a return against the order; and an order of a client who pays by duplicata, billed the same way,
// whose duplicata the fiscal console prints. Each step checks in the database what the next one reads.
#include "tests/core/CoreFixture.h"
#include "tests/edoc/FakeManagerEDoc.h"
#include "tests/edoc/TextosRelatorio.h"

#include "hostdb/HostDb.h"
#include "platform/ui/ScriptedDriver.h"
#include "billing/U_Faturamento.h"
#include "billing/U_Faturamento_Detalhe_Romaneio.h"
#include "billing/U_Numero_Nota.h"
#include "billing/U_nota_faturada.h"
#include "edoc/U_eDoc.h"
#include "finance/U_Instrucao_Titulo.h"
#include "finance/U_Recebimento_Titulo.h"
#include "finance/U_Recebimento_Titulo_Banco.h"
#include "finance/U_Recebimento_Titulo_Banco_Detalhe.h"
#include "platform/os/testing/RecordingShell.h"
#include "platform/print/Port.h"
#include "platform/text/DateFormat.h"
#include "core/U_ImpressaoExportacoes.h"
#include "core/U_Preview.h"
#include "printouts/U_Nota_Faturada_Impressao.h"
#include "platform/ui/Application.h"
#include "sales/U_AdicionaPedidoRomaneio.h"
#include "sales/U_DevolucaoMercadoria.h"
#include "sales/U_DevolucaoMercadoriaAssistente.h"
#include "sales/U_DigitacaoPedido.h"
#include "sales/U_DigitacaoPedidoDetalhe.h"
#include "sales/U_DigitacaoPedidoDetalheProduto.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <memory>
#include <map>
#include <string>
#include <tuple>
#include <vector>

using namespace platform::ui;
using platform::text::Variant;

// The demo company's form, named here so that this program, which links the areas one by one, holds it.
extern "C" void ex_impressao_nota_saida_lorvanti(void* VariavelFormulario);

namespace {

class CadeiaTest : public CoreTest {
protected:
    void SetUp() override
    {
        CoreTest::SetUp();
        hostdb::LoadDemo(db.Session());
        db->Execute("BEGIN TALVO.PKG_TALVO.SET_EMPRESA(1); END;");
        // The clerk may type the hooks and pallets of a manifest (the host's register of employees), and
        // the company ships by hand: items are weighed in the console's expedition tab, not by the reader.
        db->Execute("UPDATE TALVO_RH.FUNCIONARIO SET PERMITE_INF_QTDE_GANCHOS_ROMAN = 1, PERMITE_INF_QTDE_PALLET_ROMAN = 1 "
                    " WHERE USERNAME = 'OPERADOR'");
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET EXPEDICAO_MANUAL_SIMPLIFICADA = 1 WHERE CODIGO_EMPRESA = 1");
        // The company's fiscal-document manager is a fake of our own.
        db->Execute("UPDATE TALVO_NFE.PARAMETROS SET EDOC_PORTA = :PORTA, EDOC_SENHA = :SENHA WHERE CODIGO_EMPRESA = 1",
                    {{"PORTA", Variant(manager.Porta())}, {"SENHA", Variant("Senha&Manager=1")}});
    }
    void TearDown() override
    {
        recebimento.reset();
        F_Recebimento_Titulo = nullptr;
        console.reset();
        lista.reset();
        F_DigitacaoPedido = nullptr;
        driver.Verify();
        CoreTest::TearDown();
    }

    // The rows of a query, each as one text of its columns joined by '|'.
    std::vector<std::string> Linhas(const std::string& sql, const platform::db::engine::Binds& params = {})
    {
        std::vector<std::string> textos;
        for (const auto& linha : db->Execute(sql, params).rows) {
            std::string texto;
            for (const auto& v : linha)
                texto += (texto.empty() ? "" : "|") + (v.IsNull() ? std::string("<null>") : v.AsString());
            textos.push_back(texto);
        }
        return textos;
    }
    std::string Linha(const std::string& sql, const platform::db::engine::Binds& params = {})
    {
        const auto linhas = Linhas(sql, params);
        return linhas.empty() ? "<nenhuma>" : linhas.front();
    }

    // The rows of the chain's tables, to see what a step added or took away.
    std::map<std::string, long long> Contagens()
    {
        static const char* const tabelas[] = {
            "TALVO_VEN.PEDIDO",          "TALVO_VEN.ITEM_PEDIDO",       "TALVO_VEN.ROMANEIO",
            "TALVO_MAT.NOTA_SAIDA",      "TALVO_VEN.ITEM_SAIDA_PRODUTO", "TALVO_FIN.TITULO_RECEBER",
            "TALVO_FIN.RECEBIMENTO_FATURA", "TALVO_FIN.RECEBIMENTO_TITULO", "TALVO_FIN.MOVIMENTO_BANCARIO",
            "TALVO_VEN.DEVOLUCAO_PEDIDO", "TALVO_VEN.DEVOLUCAO_PEDIDO_ITEM", "TALVO_FIN.TITULO_RECEBER_BOLETO",
            "TALVO_NFE.NOTA_FISCAL"};
        std::map<std::string, long long> contagens;
        for (const char* tabela : tabelas)
            contagens[tabela] = db->Execute(std::string("SELECT COUNT(*) FROM ") + tabela).rows.at(0).at(0).AsInt64();
        return contagens;
    }
    // What the step changed since antes: the tables whose rows went up or down, by how many.
    std::map<std::string, long long> Mudancas(const std::map<std::string, long long>& antes)
    {
        std::map<std::string, long long> mudancas;
        for (const auto& [tabela, linhas] : Contagens())
            if (linhas != antes.at(tabela))
                mudancas[tabela] = linhas - antes.at(tabela);
        return mudancas;
    }

    // The next item window typed: the product's code, then the quantity, saved.
    void TypeItem(const char* produto, const char* quantidade)
    {
        driver.OnModal("F_DigitacaoPedidoDetalheProduto", [produto, quantidade](Form& janela) {
            auto& item = static_cast<TF_DigitacaoPedidoDetalheProduto&>(janela);
            item.Codigo_Produto->focus();
            item.Codigo_Produto->set_text(produto);
            item.DBEdit2->focus();
            item.DBEdit2->set_text(quantidade);
            item.B_Grava->click();
        });
    }

    // A new order of the client through its agent Agência Aurora, its items typed in turn, saved and closed.
    int TypeOrder(const char* cliente, const std::vector<std::pair<const char*, const char*>>& itens)
    {
        lista.reset(Create<TF_DigitacaoPedido>(nullptr));
        F_DigitacaoPedido = lista.get();
        lista->Show();
        lista->B_Localiza->Click();
        driver.OnModal("F_DigitacaoPedidoDetalhe", [this, cliente, &itens](Form& form) {
            auto& d = static_cast<TF_DigitacaoPedidoDetalhe&>(form);
            d.DBEdit1->focus();
            d.DBEdit1->set_text("96163");
            d.DBEdit4->focus();
            d.DBEdit4->set_text(cliente);
            // Leaving the client starts item entry; each further item is added.
            TypeItem(itens.front().first, itens.front().second);
            d.DBMemoObservacao->focus();
            driver.Verify();
            for (std::size_t i = 1; i < itens.size(); ++i) {
                TypeItem(itens[i].first, itens[i].second);
                d.B_Adiciona->click();
                driver.Verify();
            }
            driver.ExpectMessage(MsgDlgType::Confirmation, "Fechar o pedido?", mrYes);
            d.B_Grava->click();
        });
        lista->B_Novo->click();
        driver.Verify();
        return static_cast<int>(db->Execute("SELECT MAX(SEQUENCIAL_PEDIDO) FROM TALVO_VEN.PEDIDO WHERE CODIGO_CLIENTE = :C",
                                            {{"C", Variant(std::stoi(cliente))}})
                                    .rows.at(0)
                                    .at(0)
                                    .AsInteger());
    }

    // The order ticked in the list, "Gerar Romaneio": a new manifest with it, sent to expedition.
    int GatherManifest(int pedido)
    {
        if (!lista->MainTable.Locate("SEQUENCIAL_PEDIDO", {Variant(pedido)}))
            throw std::runtime_error("pedido " + std::to_string(pedido) + " fora da lista");
        lista->view_Pedido->select_row(lista->MainTable.RecNo(), ssCtrl);
        driver.OnModal("F_AdicionaPedidoRomaneio", [this, pedido](Form& form) {
            auto& w = static_cast<TF_AdicionaPedidoRomaneio&>(form);
            ASSERT_TRUE(w.Q_Pedidos.Locate("SEQUENCIAL_PEDIDO", {Variant(pedido)}));
            w.DBGrid1->select_row(w.Q_Pedidos.RecNo(), ssCtrl);
            driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja gerar um novo romaneio? ", mrYes);
            w.b_Adiciona->Click();
            w.b_enviar->Click();
            form.Close();
        });
        lista->B_Carregamento->Click();
        driver.Verify();
        return static_cast<int>(
            db->Execute("SELECT NVL(SEQUENCIAL_ROMANEIO, 0) FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P",
                        {{"P", Variant(pedido)}})
                .rows.at(0)
                .at(0)
                .AsInteger());
    }

    void OpenConsole()
    {
        console.reset();
        console.reset(Create<TF_Faturamento>(nullptr));
        console->Show();
        console->Timer1->SetEnabled(false);
    }

    // The console's expedition tab: the order called up, each product's shipped quantity and
    // weight typed in the grid (moving to the next row stores a row; the last is still being typed),
    // the expedition concluded.
    void ShipOrder(int pedido, const std::vector<std::tuple<int, double, const char*>>& pesos)
    {
        OpenConsole();
        ASSERT_TRUE(console->tbsExpedicao->TabVisible);
        console->edtPedidoExpedicao->SetText(std::to_string(pedido));
        console->btnLocalizaPedidos->Click();
        auto& itens = console->Q_Item_Pedido;
        ASSERT_EQ(itens.RecordCount(), static_cast<int>(pesos.size()));
        for (const auto& [produto, quantidade, peso] : pesos) {
            ASSERT_TRUE(itens.Locate("CODIGO_PRODUTO", Variant(produto))) << produto;
            itens.Edit();
            itens.FieldByName("QUANTIDADE_EXPEDIDO").SetAsFloat(quantidade);
            itens.FieldByName("QUANTIDADE_PESO").SetAsString(peso);
        }
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja concluir a expedição do pedido?", mrYes);
        console->btnConcluirExpedicao->Click();
        driver.Verify();
    }

    // The billing console listing every state, with the manifest ticked.
    void ConsoleOn(int romaneio)
    {
        OpenConsole();
        console->pgcPrincipal->select_page(console->tbsFaturamento);
        for (CheckBox* caixa : {console->cbPendentes, console->cbAptosFaturar, console->cbFaturados, console->cbAutorizados})
            caixa->SetChecked(true);
        console->B_Localiza->Click();
        ASSERT_TRUE(console->Q_Romaneio.Locate("SEQUENCIAL_ROMANEIO", Variant(romaneio)));
        console->Q_Romaneio.Edit();
        console->Q_Romaneio.FieldByName("SELECAO_EDOC").SetAsInteger(1);
        console->Q_Romaneio.Post();
    }

    // The company's own freight typed in the closing dialog: the demo's carrier, truck and driver, and the seal.
    void TypeFreight(TF_Faturamento_Detalhe_Romaneio& d)
    {
        for (const auto& [edit, codigo] : {std::pair{d.DBEditTransportadora, "802"}, std::pair{d.DBEditVeiculo, "901"},
                                           std::pair{d.DBEditMotorista, "951"}}) {
            edit->focus();
            edit->set_text(codigo);
        }
        d.DBEdit6->focus();
        console->Q_Romaneio.FieldByName("NUMERO_LACRE").SetAsString("L-CADEIA");
    }

    // "F&echamento": the items weighed by hand, the pallets and the seal typed, the manifest
    // closed and saved.
    void CloseManifest(int romaneio, const std::function<void(TF_Faturamento_Detalhe_Romaneio&)>& pesa)
    {
        ConsoleOn(romaneio);
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
        driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, &pesa](Form& form) {
            auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
            pesa(d);
            TypeFreight(d);
            d.btnEncerrar->click();
            EXPECT_EQ(d.btnEncerrar->Caption, "&Reabrir Romaneio");
            d.B_Grava->click();
        });
        console->b_fechamento->click();
        driver.Verify();
    }

    // "Faturar" on the ticked manifest, confirmed.
    void BillManifest(int romaneio)
    {
        ConsoleOn(romaneio);
        driver.ExpectMessage(MsgDlgType::Information, "Confirma a geração do Faturamento ?", mrYes);
        driver.ExpectMessage(MsgDlgType::Information, "Processamento Concluído!");
        App().Perform(console.get(), [this] { console->Faturar1->Click(); });
        driver.Verify();
    }

    // "eDoc" on the billed manifest: the fiscal-document console on its one note, given to acao.
    void InEDoc(int romaneio, const std::function<void(TF_eDoc&)>& acao)
    {
        ConsoleOn(romaneio);
        driver.OnModal("F_eDoc", [&acao](Form& form) {
            auto& f = dynamic_cast<TF_eDoc&>(form);
            ASSERT_EQ(f.Q_Romaneio.RecordCount(), 1);
            acao(f);
            for (const auto& linha : f.RichProgresso->Lines())
                EXPECT_EQ(linha.find("Falha"), std::string::npos) << linha;
            form.Close();
        });
        console->b_eDoc->Click();
        driver.Verify();
    }

    // "Envia" on the note in the fiscal-document console.
    void SendNote(int romaneio)
    {
        InEDoc(romaneio, [](TF_eDoc& f) { f.btnEnvia->Click(); });
    }

    // "Documentos" on the ticked note: the text of each preview it shows, in order.
    std::vector<std::string> PrintDocuments(int romaneio, int previas)
    {
        std::vector<std::string> textos;
        InEDoc(romaneio, [this, previas, &textos](TF_eDoc& f) {
            for (int i = 0; i < previas; ++i)
                driver.OnModal("F_Preview", [&textos](Form& p) {
                    auto& preview = dynamic_cast<TF_Preview&>(p);
                    preview.ppViewer1->Render();
                    textos.push_back(edoc::testing::Textos(preview.ppViewer1->Pages().Pages()));
                    p.Close();
                });
            f.b_SelecionarTodos->Click();
            f.btnDocumentos->Click();
        });
        return textos;
    }

    // The receipt window over the customer's open titles, with the settlement kind typed.
    TF_Recebimento_Titulo& Receipts(const char* tipo)
    {
        recebimento.reset();
        recebimento.reset(Create<TF_Recebimento_Titulo>(nullptr));
        F_Recebimento_Titulo = recebimento.get();
        recebimento->Show();
        recebimento->ComboBox1->SetItemIndex(2);
        recebimento->ComboBox1Change(recebimento->ComboBox1);
        recebimento->Edit2->SetText("96162");
        recebimento->b_executaClick(nullptr);
        recebimento->Edit3->SetText(tipo);
        recebimento->Edit3Exit(nullptr);
        return *recebimento;
    }

    // Part of the title paid in cash: the amount typed in the receipt dialog.
    void SettleInCash(const Variant& titulo, const char* valor)
    {
        auto& f = Receipts("5");
        ASSERT_TRUE(f.Q_Titulo_Aberto.Locate("SEQUENCIAL_TITULO_RECEBER", titulo));
        driver.OnModal("F_Recebimento_Titulo_Banco_Detalhe", [valor](Form& janela) {
            auto& d = dynamic_cast<TF_Recebimento_Titulo_Banco_Detalhe&>(janela);
            d.MainTable->FieldByName("VALOR_BRUTO").SetAsString(valor);
            d.B_Grava->Click();
        });
        f.b_baixar->Click();
        driver.Verify();
    }

    // What is still open of the title received by bank.
    void SettleByBank(const Variant& titulo)
    {
        auto& f = Receipts("2");
        ASSERT_TRUE(f.Q_Titulo_Aberto.Locate("SEQUENCIAL_TITULO_RECEBER", titulo));
        f.DBGrid3->select_row(f.Q_Titulo_Aberto.RecNo(), ssCtrl);
        driver.OnModal("F_Recebimento_Titulo_Banco",
                       [](Form& janela) { dynamic_cast<TF_Recebimento_Titulo_Banco&>(janela).B_OK->Click(); });
        f.b_baixar->Click();
        driver.Verify();
    }

    // Every page the forms print while it lives, kept in place of the preview.
    struct Impressos : platform::print::JobRecorder {
        Impressos() { platform::print::SetJobRecorder(this); }
        ~Impressos() override { platform::print::SetJobRecorder(nullptr); }
        void Pages(const std::vector<platform::print::TextPage>& paginas) override
        {
            for (const auto& pagina : paginas)
                texto += pagina.Text() + "\f";
        }
        void Bytes(std::string_view) override { ADD_FAILURE() << "printer codes where a page was expected"; }
        std::string texto;
    };

    // The invoiced-notes window over the console's manifest, the note selected and "Imprime Nota":
    // the first number as proposed, the NF-e step, then the company's form; the pages printed.
    std::string PrintCustomerForm(int romaneio, const std::string& nota, const std::string& pastaNFe)
    {
        db->Execute("UPDATE TALVO_VEN.PARAMETROS SET PASTA_DESTINO_NFE = :P WHERE CODIGO_EMPRESA = 1",
                    {{"P", Variant(pastaNFe)}});
        // The shared object installs the window's printing; this program links the areas one by one.
        U_nota_faturada::JanelasNotaFaturada().ImprimeNota = U_Nota_Faturada_Impressao::b_imprime_notaClick;
        const auto* formulario = U_ImpressaoExportacoes::ProcuraExportacao(
            U_ImpressaoExportacoes::NomeConfigurado("imprime_nota_saida"));
        EXPECT_TRUE(formulario && std::get<U_ImpressaoExportacoes::RotinaVariavelFormulario>(formulario->Rotina) ==
                                      &ex_impressao_nota_saida_lorvanti);
        ConsoleOn(romaneio);
        F_Faturamento = console.get();
        auto& notas = dynamic_cast<TF_Nota_Faturada&>(*F_Nota_Faturada);
        notas.Show();
        EXPECT_TRUE(notas.Q_Nota_Fiscal.Locate("SEQUENCIAL_NOTA_SAIDA", Variant(nota)));
        notas.DBGrid1->select_row(notas.Q_Nota_Fiscal.RecNo());
        driver.OnModal("TF_Numero_Nota", [](Form& f) { static_cast<TF_Numero_Nota&>(f).B_OK->Click(); });
        // The NF-e step names its text by the moment it writes it.
        const platform::text::SettableClock relogio{platform::text::Now()};
        const platform::text::ScopedClock usaRelogio{relogio};
        driver.ExpectMessage(MsgDlgType::Information,
                             "Arquivo NFe_1-1_OPERADOR_" + platform::text::FormatDateTime("ddmmyyyyhhnnss", relogio.Now()) +
                                 "(Romaneio_" + std::to_string(romaneio) + ").txt gerado com sucesso!\rSalvo em: " + pastaNFe);
        driver.ExpectPrint(true);
        Impressos impressos;
        notas.b_imprime_nota->Click();
        notas.Close();
        F_Faturamento = nullptr;
        driver.Verify();
        return impressos.texto;
    }

    // The return screen on the billed order: the returned quantity typed per product (0 keeps the
    // item), the wizard run with its reason and the order's update.
    void ReturnGoods(int pedido, const Variant& titulo, const std::vector<std::pair<int, const char*>>& devolvidos)
    {
        // The shared object installs the wizard's finance steps; this program links the areas one by one.
        const auto instrucao = U_DevolucaoMercadoriaAssistente::AbreInstrucaoTitulo.Installed();
        U_DevolucaoMercadoriaAssistente::AbreInstrucaoTitulo = [](Component* Dono,
                                                                 const U_DevolucaoMercadoriaAssistente::InstrucaoDevolucao& I) {
            ::AbreInstrucaoTituloDevolucao(Dono, I.sequencial_pedido, I.sql_titulos, I.codigo_instrucao,
                                           I.descricao_instrucao, I.pagina_integral);
        };
        TF_DevolucaoMercadoria tela(nullptr);
        tela.edtPedido->SetValue(pedido);
        tela.edtPedidoExit();
        tela.rgOperacao->SetItemIndex(0);
        tela.rgParcialIntegral->SetItemIndex(0);
        auto& itens = tela.M_Itens;
        for (const auto& [produto, quantidade] : devolvidos) {
            ASSERT_TRUE(itens.Locate("CODIGO_PRODUTO", Variant(produto))) << produto;
            itens.Edit();
            itens.FieldByName("QUANTIDADE").SetAsString(quantidade);
            itens.Post();
        }
        driver.ExpectMessage(MsgDlgType::Confirmation, U_DevolucaoMercadoriaAssistente::kConfirmaAtualizacao, mrYes);
        driver.ExpectMessage(MsgDlgType::Information, U_DevolucaoMercadoriaAssistente::kProcessamentoConcluido);
        driver.ExpectMessage(MsgDlgType::Information, std::string(U_DevolucaoMercadoria::kConcluida) + "1");
        driver.OnModal("F_DevolucaoMercadoriaAssistente", [this, titulo](Form& f) {
            auto& a = dynamic_cast<TF_DevolucaoMercadoriaAssistente&>(f);
            a.CurrencyEdit1->SetValue(96501);
            a.CurrencyEdit1Exit();
            a.B_Avancar[6]->click();
            ASSERT_EQ(a.PaginaAtual(), 0);
            a.B_GerarPedido->click();
            a.B_Avancar[0]->click();
            ASSERT_EQ(a.PaginaAtual(), 1);
            // The order's title, already settled, is offered for an instruction; none is given.
            driver.OnModal("F_Instrucao_Titulo", [titulo](Form& janela) {
                auto& instrucao = dynamic_cast<TF_Instrucao_Titulo&>(janela);
                EXPECT_EQ(instrucao.Q_Titulo.RecordCount(), 1);
                // With the columns its grid shows; the title took the number of the printed form.
                ASSERT_TRUE(instrucao.Q_Titulo.Locate("Chave", titulo));
                EXPECT_EQ(instrucao.Q_Titulo.FieldByName("Numero").AsString(), "1-1");
                EXPECT_EQ(instrucao.Q_Titulo.FieldByName("Favorecido").AsString().empty(), false);
                janela.Close();
            });
            a.B_Instrucao1->click();
            a.B_Avancar[1]->click();
        });
        tela.B_DevolverClick();
        U_DevolucaoMercadoriaAssistente::AbreInstrucaoTitulo = instrucao;
        driver.Verify();
    }

    // The text of a PDF as poppler lays it out, read from a folder of this run.
    static std::string TextoPdf(const std::string& pdf)
    {
        std::string pasta = (std::filesystem::temp_directory_path() / "cadeia-XXXXXX").string();
        if (!::mkdtemp(pasta.data()))
            throw std::runtime_error("pasta temporária");
        const std::filesystem::path arquivo = std::filesystem::path(pasta) / "boleto.pdf";
        std::ofstream(arquivo, std::ios::binary) << pdf;
        std::string texto;
        {
            std::unique_ptr<FILE, int (*)(FILE*)> saida(popen(("pdftotext -layout '" + arquivo.string() + "' -").c_str(), "r"),
                                                        pclose);
            std::array<char, 4096> bloco{};
            while (std::size_t lidos = fread(bloco.data(), 1, bloco.size(), saida.get()))
                texto.append(bloco.data(), lidos);
        }
        std::filesystem::remove_all(pasta);
        return texto;
    }

    // The client's pending orders and its debt, as credit control reads them.
    std::string Credito(int cliente = 96162)
    {
        return Linha("SELECT TALVO_FIN.PKG_CLIENTE.PEDIDOS_PENDENTES(:C, 0, 0) || '|' || "
                     "       TALVO_FIN.PKG_CLIENTE.VALOR_DEBITO(:C) FROM DUAL", {{"C", Variant(cliente)}});
    }

    edoc::testing::FakeManagerEDoc manager{{"FRIGORIFICO", "faturamento", "Senha&Manager=1"}};
    platform::os::testing::RecordingShell shell;
    platform::os::ScopedShell usaShell{shell};
    ScriptedDriver driver;
    Owned<TF_DigitacaoPedido> lista;
    Owned<TF_Faturamento> console;
    Owned<TF_Recebimento_Titulo> recebimento;
};

}

TEST_F(CadeiaTest, ATypedOrderIsBilledSettledAndReturnedThroughTheWindows)
{
    EXPECT_EQ(Credito(), "0|0");
    using Mudanca = std::map<std::string, long long>;
    auto antes = Contagens();
    const int pedido = TypeOrder("96162", {{"9571", "40"}, {"9572", "10"}, {"96180", "240"}});
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_VEN.ITEM_PEDIDO", 3}, {"TALVO_VEN.PEDIDO", 1}}));
    const platform::db::engine::Binds p{{"P", Variant(pedido)}};
    // 40 kg of picanha at 62,90, 10 boxes of chuck at 295,50 and 240 kg of bone-in forequarter at
    // 19,90, as the item window writes them.
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE || '|' || VALOR_UNITARIO FROM TALVO_VEN.ITEM_PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|40|62,9", "9572|10|295,5", "96180|240|19,9"}));
    EXPECT_EQ(Linha("SELECT FECHADO, SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", p), "1|A");
    // Credit control reads the open order, nothing owed: 40 x 62,90 + 10 x 295,50 + 240 x 19,90
    // = 2.516,00 + 2.955,00 + 4.776,00 = 10.247,00 pending.
    EXPECT_EQ(Credito(), "10247|0");

    antes = Contagens();
    const int romaneio = GatherManifest(pedido);
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_VEN.ROMANEIO", 1}}));
    ASSERT_GT(romaneio, 0);
    EXPECT_EQ(Linha("SELECT EXPEDIDO FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", Variant(romaneio)}}), "1");

    // Shipped: 40 pieces of picanha weighing 39,850 kg, 10 boxes of chuck of 201,300 kg, 4 forequarters
    // of 238,600 kg.
    antes = Contagens();
    ShipOrder(pedido, {{9571, 40, "39,85"}, {9572, 10, "201,3"}, {96180, 4, "238,6"}});
    EXPECT_EQ(Mudancas(antes), (Mudanca{}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE_EXPEDIDO || '|' || QUANTIDADE_FATURAR || '|' || "
                     "       QUANTIDADE_PESO || '|' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|40|40|39,85|1", "9572|10|10|201,3|1", "96180|4|4|238,6|1"}));

    // The closing shows the shipped items as the expedition left them; one hook for each of the
    // 4 forequarters, 2 pallets and the seal typed.
    antes = Contagens();
    CloseManifest(romaneio, [](TF_Faturamento_Detalhe_Romaneio& d) {
        auto& itens = d.Q_Item_Pedido;
        ASSERT_EQ(itens.RecordCount(), 3);
        ASSERT_TRUE(itens.Locate("SEQUENCIAL_PRODUTO", Variant(9571)));
        EXPECT_EQ(itens.FieldByName("QUANTIDADE_PESO").AsString(), "39,85");
        d.DBEditGanchos->focus();
        d.DBEditGanchos->set_text("4");
        d.DBEditPallet->focus();
        d.DBEditPallet->set_text("2");
    });
    EXPECT_EQ(Mudancas(antes), (Mudanca{}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE_EXPEDIDO || '|' || QUANTIDADE_FATURAR || '|' || "
                     "       QUANTIDADE_PESO || '|' || EXPEDIDO FROM TALVO_VEN.ITEM_PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|40|40|39,85|1", "9572|10|10|201,3|1", "96180|4|4|238,6|1"}));
    EXPECT_EQ(Linha("SELECT NUMERO_LACRE, QUANTIDADE_GANCHO, QUANTIDADE_PALLET, SEQUENCIAL_TRANSPORTADORA, PLACA_VEICULO, "
                    "       USUARIO_LIBERACAO_FATURAMENTO FROM TALVO_VEN.ROMANEIO "
                    " WHERE SEQUENCIAL_ROMANEIO = :R", {{"R", Variant(romaneio)}}),
              "L-CADEIA|4|2|802|ABC1D23|OPERADOR");

    // The console lists the closed manifest apt to bill, in its order's sales region.
    ConsoleOn(romaneio);
    EXPECT_EQ(console->Q_Romaneio.FieldByName("TIPO_ROMANEIO").AsString(), "A");
    EXPECT_EQ(console->Q_Romaneio.FieldByName("DESCRICAO_REGIAO_VENDA").AsString(), "Campo Grande e região");
    antes = Contagens();
    BillManifest(romaneio);
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_FIN.TITULO_RECEBER", 1}, {"TALVO_MAT.NOTA_SAIDA", 1}, {"TALVO_NFE.NOTA_FISCAL", 1},
                                        {"TALVO_VEN.ITEM_SAIDA_PRODUTO", 3}}));
    EXPECT_EQ(Linha("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", p), "F");
    const auto nota = Linha("SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P", p);
    const platform::db::engine::Binds n{{"N", Variant(nota)}};
    // The note bills what was weighed: 39,850 kg of picanha, 10 boxes of chuck, 238,600 kg of forequarter.
    EXPECT_EQ(Linhas("SELECT CODIGO_PRODUTO || '|' || QUANTIDADE || '|' || PESO || '|' || VALOR_UNITARIO "
                     "  FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :N ORDER BY CODIGO_PRODUTO", n),
              (std::vector<std::string>{"9571|39,85|39,85|62,9", "9572|10|201,3|295,5", "96180|238,6|238,6|19,9"}));
    EXPECT_EQ(Linhas("SELECT TIPO_UNIDADE_MEDIDA FROM TALVO_VEN.ITEM_SAIDA_PRODUTO WHERE SEQUENCIAL_NOTA_SAIDA = :N "
                     " ORDER BY CODIGO_PRODUTO", n),
              (std::vector<std::string>{"P", "U", "P"}));
    // A sale within the state of the company's own production: 12 % of each item, rounded per item
    // (forequarter: 238,6 x 19,90 = 4.748,14; 12 % = 569,7768).
    EXPECT_EQ(Linhas("SELECT CODIGO_NATUREZA_OPERACAO || '|' || SITUACAO_TRIBUTARIA_ICMS || '|' || BASE_CALCULO_ICMS || '|' || "
                     "       ALIQUOTA_ICMS_NFE || '|' || VALOR_ICMS_NFE FROM TALVO_VEN.ITEM_SAIDA_PRODUTO "
                     " WHERE SEQUENCIAL_NOTA_SAIDA = :N ORDER BY CODIGO_PRODUTO", n),
              (std::vector<std::string>{"5101|000|2506,57|12|300,79", "5101|000|2955|12|354,6", "5101|000|4748,14|12|569,78"}));
    // 2.506,57 + 2.955,00 + 4.748,14; only the boxes count as volumes; 39,85 + 201,3 + 238,6 kg.
    EXPECT_EQ(Linha("SELECT VALOR_TOTAL, QUANTIDADE_VOLUMES, PESO_LIQUIDO, UF_DEST FROM TALVO_MAT.NOTA_SAIDA "
                    " WHERE SEQUENCIAL_NOTA_SAIDA = :N", n),
              "10209,71|10|479,75|MS");
    EXPECT_EQ(Linhas("SELECT VALOR || '|' || CODIGO_CLIENTE FROM TALVO_FIN.TITULO_RECEBER "
                     " WHERE SEQUENCIAL_NOTA_SAIDA = :N", n),
              (std::vector<std::string>{"10209,71|96162"}));
    // Nothing pending on the billed order; the note's title is owed.
    EXPECT_EQ(Credito(), "0|10209,71");

    // The note's text sent to the manager and authorised with its protocol; its title's slip made
    // and stored on the way.
    antes = Contagens();
    SendNote(romaneio);
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_FIN.TITULO_RECEBER_BOLETO", 1}}));
    const auto chave = Linha("SELECT F.CHAVE_ACESSO FROM TALVO_NFE.NOTA_FISCAL F JOIN TALVO_MAT.NOTA_SAIDA N "
                             "    ON N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_NOTA_SAIDA = :N", n);
    EXPECT_EQ(manager.Situacao(chave), "AUTORIZADA");
    EXPECT_EQ(Linha("SELECT F.SITUACAO || '|' || CASE WHEN F.NUMERO_PROTOCOLO IS NULL THEN 'sem protocolo' ELSE 'protocolo' END "
                    "  FROM TALVO_NFE.NOTA_FISCAL F JOIN TALVO_MAT.NOTA_SAIDA N ON N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL "
                    " WHERE N.SEQUENCIAL_NOTA_SAIDA = :N", n),
              "A|protocolo");
    const std::string xml = manager.XmlAutorizado(chave);
    for (const char* parte : {"<vNF>10209.71</vNF>", "<qCom>39.8500</qCom>", "<qVol>10</qVol>", "<CFOP>5101</CFOP>",
                              "<vICMS>1225.17</vICMS>", "<CNPJ>44555666000243</CNPJ>"})
        EXPECT_NE(xml.find(parte), std::string::npos) << parte << "\n" << xml;
    // The slip the customer gets: its payer, amount and digitable line, as the title holds them.
    const auto slip = Linhas("SELECT B.VALOR_BOLETO || '|' || LENGTH(T.LINHA_DIGITAVEL_BOLETO) FROM TALVO_FIN.TITULO_RECEBER_BOLETO B "
                             "  JOIN TALVO_FIN.TITULO_RECEBER T ON T.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER "
                             " WHERE T.SEQUENCIAL_NOTA_SAIDA = :N", n);
    EXPECT_EQ(slip, (std::vector<std::string>{"10209,71|54"}));
    const std::string boleto = TextoPdf(db->Execute("SELECT B.BOLETO_IMPRESSO FROM TALVO_FIN.TITULO_RECEBER_BOLETO B "
                                                    "  JOIN TALVO_FIN.TITULO_RECEBER T "
                                                    "    ON T.SEQUENCIAL_TITULO_RECEBER = B.SEQUENCIAL_TITULO_RECEBER "
                                                    " WHERE T.SEQUENCIAL_NOTA_SAIDA = :N", n).rows.at(0).at(0).AsString());
    for (const char* parte : {"CASA DE CARNES AURORA LTDA", "44.555.666/0002-43", "10.209,71", "11-1"})
        EXPECT_NE(boleto.find(parte), std::string::npos) << parte << "\n" << boleto;

    // The customer's form printed from the invoiced-notes window. The company prints its forms in
    // homologation: the form's number is the next of its printed forms, and the note takes it.
    antes = Contagens();
    std::string pastaNFe = (std::filesystem::temp_directory_path() / "cadeia-nfe-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pastaNFe.data()), nullptr);
    const std::string formulario = PrintCustomerForm(romaneio, nota, pastaNFe);
    std::string textoNFe;
    for (const auto& arquivo : std::filesystem::directory_iterator(pastaNFe))
        textoNFe += (std::ostringstream() << std::ifstream(arquivo.path(), std::ios::binary).rdbuf()).str();
    std::filesystem::remove_all(pastaNFe);
    // The NF-e text of the print gives each item's PIS and COFINS situation as the billing kept it.
    for (const std::string parte : {"\rQ02|01|", "\rS02|01|"}) {
        int itens = 0;
        for (auto p = textoNFe.find(parte); p != std::string::npos; p = textoNFe.find(parte, p + 1))
            ++itens;
        EXPECT_EQ(itens, 3) << parte << "\n" << textoNFe;
    }
    EXPECT_EQ(Mudancas(antes), (Mudanca{}));
    EXPECT_EQ(Linha("SELECT NOTA_SAIDA, SITUACAO FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N", n), "1|I");
    for (const char* parte : {"000001", "Casa de Carnes Aurora Ltda", "44.555.666/0002-43", "Rua Aurora 162",
                              "9571 Picanha bovina resfriada", "039,85", "62,90", "9572 Caixa de acém congelado 20 kg",
                              "295,50", "96180 Dianteiro bovino com osso", "KG  238,6", "19,90",
                              "10.209,71       1.225,17", "479,750", "96162 - Casa de Carnes Aurora Ltda", "R$ 10.209,71"})
        EXPECT_NE(formulario.find(parte), std::string::npos) << parte << "\n" << formulario;
    EXPECT_EQ(formulario.find("\f"), formulario.size() - 1) << "one page";

    // 3.000,00 in cash, then the rest by bank: the bank moves only what was still open.
    const Variant titulo = db->Execute("SELECT SEQUENCIAL_TITULO_RECEBER FROM TALVO_FIN.TITULO_RECEBER "
                                       " WHERE SEQUENCIAL_NOTA_SAIDA = :N", n).rows.at(0).at(0);
    const platform::db::engine::Binds t{{"T", titulo}};
    antes = Contagens();
    SettleInCash(titulo, "3000");
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_FIN.RECEBIMENTO_FATURA", 1}}));
    EXPECT_EQ(Linha("SELECT VALOR_BRUTO, VALOR_LIQUIDO FROM TALVO_FIN.RECEBIMENTO_FATURA WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                    t), "3000|3000");
    EXPECT_EQ(Linha("SELECT TALVO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(:T), NVL(TO_CHAR(DATA_BAIXA), '-') "
                    "  FROM TALVO_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = :T", t),
              "7209,71|-");
    EXPECT_EQ(Credito(), "0|7209,71");
    antes = Contagens();
    SettleByBank(titulo);
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_FIN.MOVIMENTO_BANCARIO", 1}, {"TALVO_FIN.RECEBIMENTO_TITULO", 1}}));
    EXPECT_EQ(Linhas("SELECT M.VALOR FROM TALVO_FIN.MOVIMENTO_BANCARIO M JOIN TALVO_FIN.RECEBIMENTO_TITULO R "
                     "    ON R.SEQUENCIAL_MOVIMENTO_BANCARIO = M.SEQUENCIAL_MOVIMENTO_BANCARIO "
                     " WHERE R.SEQUENCIAL_TITULO_RECEBER = :T", t),
              (std::vector<std::string>{"7209,71"}));
    EXPECT_EQ(Linha("SELECT VALOR_BRUTO, VALOR_LIQUIDO FROM TALVO_FIN.RECEBIMENTO_TITULO WHERE SEQUENCIAL_TITULO_RECEBER = :T",
                    t), "7209,71|7209,71");
    EXPECT_EQ(Linha("SELECT CASE WHEN DATA_BAIXA IS NULL THEN 'aberto' ELSE 'baixado' END FROM TALVO_FIN.TITULO_RECEBER "
                    " WHERE SEQUENCIAL_TITULO_RECEBER = :T", t), "baixado");
    EXPECT_EQ(Credito(), "0|0");

    // Two of the ten boxes come back.
    antes = Contagens();
    ReturnGoods(pedido, titulo, {{9571, "0"}, {9572, "2"}, {96180, "0"}});
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_VEN.DEVOLUCAO_PEDIDO", 1}, {"TALVO_VEN.DEVOLUCAO_PEDIDO_ITEM", 1}}));
    EXPECT_EQ(Linhas("SELECT I.SEQUENCIAL_PRODUTO || '|' || I.QUANTIDADE FROM TALVO_VEN.DEVOLUCAO_PEDIDO_ITEM I "
                     "  JOIN TALVO_VEN.DEVOLUCAO_PEDIDO D ON D.ID_DEVOLUCAO_PEDIDO = I.ID_DEVOLUCAO_PEDIDO "
                     " WHERE D.SEQUENCIAL_PEDIDO = :P", p),
              (std::vector<std::string>{"9572|2"}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || NVL(QUANTIDADE_DEVOLVIDA, 0) FROM TALVO_VEN.ITEM_PEDIDO "
                     " WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|0", "9572|2", "96180|0"}));
    EXPECT_EQ(Linha("SELECT SEQUENCIAL_NOTA_SAIDA, CODIGO_MOTIVO_DEVOLUCAO, TIPO_DEVOLUCAO FROM TALVO_VEN.DEVOLUCAO_PEDIDO "
                    " WHERE SEQUENCIAL_PEDIDO = :P", p),
              nota + "|96501|D");
    // The order stays billed and the customer owes nothing.
    EXPECT_EQ(Linha("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", p), "F");
    EXPECT_EQ(Credito(), "0|0");
}

TEST_F(CadeiaTest, AnOrderCollectedByDuplicataPrintsItsDuplicataFromTheFiscalConsole)
{
    using Mudanca = std::map<std::string, long long>;
    auto antes = Contagens();
    const int pedido = TypeOrder("96178", {{"9571", "20"}, {"9572", "5"}});
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_VEN.ITEM_PEDIDO", 2}, {"TALVO_VEN.PEDIDO", 1}}));
    const platform::db::engine::Binds p{{"P", Variant(pedido)}};
    // The client's only species, a duplicata kept in the company's portfolio.
    EXPECT_EQ(Linha("SELECT P.FECHADO || '|' || P.ID_ESPECIE_COBRANCA || '|' || E.TIPO FROM TALVO_VEN.PEDIDO P "
                    "  JOIN TALVO_FIN.ESPECIE_COBRANCA E ON E.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA "
                    " WHERE P.SEQUENCIAL_PEDIDO = :P", p),
              "1|96179|CA");
    // 20 kg of picanha at 62,90 and 5 boxes of chuck at 295,50 pending.
    EXPECT_EQ(Credito(96178), "2735,5|0");

    antes = Contagens();
    const int romaneio = GatherManifest(pedido);
    ASSERT_GT(romaneio, 0);
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_VEN.ROMANEIO", 1}}));
    const platform::db::engine::Binds r{{"R", Variant(romaneio)}};
    antes = Contagens();
    ShipOrder(pedido, {{9571, 20, "19,6"}, {9572, 5, "100,4"}});
    EXPECT_EQ(Mudancas(antes), (Mudanca{}));
    EXPECT_EQ(Linhas("SELECT SEQUENCIAL_PRODUTO || '|' || QUANTIDADE_FATURAR || '|' || QUANTIDADE_PESO || '|' || EXPEDIDO "
                     "  FROM TALVO_VEN.ITEM_PEDIDO WHERE SEQUENCIAL_PEDIDO = :P ORDER BY SEQUENCIAL_PRODUTO", p),
              (std::vector<std::string>{"9571|20|19,6|1", "9572|5|100,4|1"}));
    antes = Contagens();
    CloseManifest(romaneio, [](TF_Faturamento_Detalhe_Romaneio& d) {
        d.DBEditPallet->focus();
        d.DBEditPallet->set_text("1");
    });
    EXPECT_EQ(Mudancas(antes), (Mudanca{}));
    EXPECT_EQ(Linha("SELECT QUANTIDADE_PALLET, NUMERO_LACRE FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R", r),
              "1|L-CADEIA");

    antes = Contagens();
    BillManifest(romaneio);
    EXPECT_EQ(Mudancas(antes), (Mudanca{{"TALVO_FIN.TITULO_RECEBER", 1}, {"TALVO_MAT.NOTA_SAIDA", 1}, {"TALVO_NFE.NOTA_FISCAL", 1},
                                        {"TALVO_VEN.ITEM_SAIDA_PRODUTO", 2}}));
    const auto nota = Linha("SELECT SEQUENCIAL_NOTA_SAIDA FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_PEDIDO = :P", p);
    const platform::db::engine::Binds n{{"N", Variant(nota)}};
    // 19,600 kg of picanha and 5 boxes: 1.232,84 + 1.477,50 on note 11, its one title due in the condition's
    // 28 days, in no bank.
    EXPECT_EQ(Linha("SELECT VALOR_TOTAL, QUANTIDADE_VOLUMES FROM TALVO_MAT.NOTA_SAIDA WHERE SEQUENCIAL_NOTA_SAIDA = :N", n),
              "2710,34|5");
    EXPECT_EQ(Linhas("SELECT T.NUMERO_TITULO || '|' || T.VALOR || '|' || T.ID_ESPECIE_COBRANCA || '|' || "
                     "       (T.DATA_VENCIMENTO - N.DATA_EMISSAO) || '|' || NVL(TO_CHAR(T.SEQUENCIAL_CONTA_CORRENTE), '-') "
                     "  FROM TALVO_FIN.TITULO_RECEBER T JOIN TALVO_MAT.NOTA_SAIDA N "
                     "    ON N.SEQUENCIAL_NOTA_SAIDA = T.SEQUENCIAL_NOTA_SAIDA WHERE T.SEQUENCIAL_NOTA_SAIDA = :N", n),
              (std::vector<std::string>{"11-1|2710,34|96179|28|-"}));
    // The order billed: nothing pending, its title owed.
    EXPECT_EQ(Linha("SELECT SITUACAO FROM TALVO_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = :P", p), "F");
    EXPECT_EQ(Credito(96178), "0|2710,34");

    // Sent and authorised; a duplicata makes no slip.
    antes = Contagens();
    SendNote(romaneio);
    EXPECT_EQ(Mudancas(antes), (Mudanca{}));
    EXPECT_EQ(Linha("SELECT F.SITUACAO FROM TALVO_NFE.NOTA_FISCAL F JOIN TALVO_MAT.NOTA_SAIDA N "
                    "    ON N.ID_NOTA_FISCAL = F.ID_NOTA_FISCAL WHERE N.SEQUENCIAL_NOTA_SAIDA = :N", n),
              "A");

    // "Documentos" previews the duplicata, two copies on one page, and writes nothing.
    antes = Contagens();
    const auto previas = PrintDocuments(romaneio, 1);
    EXPECT_EQ(Mudancas(antes), (Mudanca{}));
    ASSERT_EQ(previas.size(), 1u);
    const std::string& duplicata = previas.front();
    const auto vencimento = Linha("SELECT TO_CHAR(DATA_VENCIMENTO, 'DD/MM/YYYY') FROM TALVO_FIN.TITULO_RECEBER "
                                  " WHERE SEQUENCIAL_NOTA_SAIDA = :N", n);
    // Each copy: the title's number, due date and value (beside the invoice's), the payer and the place of payment.
    const std::pair<std::string, int> partes[] = {
        {"D U P L I C A T A", 2}, {"\n11-1\n", 2}, {"\n" + vencimento + "\n", 2}, {"\n2.710,34\n", 4},
        {"Nome Sacado:\nAçougue Aurora Ltda\n", 2}, {"Endereço:\nAvenida Afonso Pena 1780\n", 2},
        {"Município:\nCAMPO GRANDE\nEstado:\nMS\nCep:\n79162-000\nPraça Pagto.:\nCAMPO GRANDE\n", 2},
        {"Insc. CNPJ N°:\n44.555.666/0004-24\nInscr. Est. N°:\n283161782\n", 2},
        {"**dois mil setecentos e dez reais e trinta e quatro centavos**", 2}};
    for (const auto& [parte, vezes] : partes)
        EXPECT_EQ(edoc::testing::Ocorrencias(duplicata, parte), vezes) << parte << "\n" << duplicata;
}

TEST_F(CadeiaTest, TheClosingRefusesMoreHooksThanTheBoneInPiecesShipped)
{
    // 120 kg of forequarter ordered, 2 pieces of 119,400 kg shipped: at most 2 hooks.
    const int pedido = TypeOrder("96162", {{"96180", "120"}});
    const int romaneio = GatherManifest(pedido);
    ASSERT_GT(romaneio, 0);
    ShipOrder(pedido, {{96180, 2, "119,4"}});
    const platform::db::engine::Binds r{{"R", Variant(romaneio)}};
    const std::string sql = "SELECT NVL(TO_CHAR(QUANTIDADE_GANCHO), '-') || '|' || NVL(USUARIO_LIBERACAO_FATURAMENTO, '-') "
                            "  FROM TALVO_VEN.ROMANEIO WHERE SEQUENCIAL_ROMANEIO = :R";
    ConsoleOn(romaneio);
    driver.OnModal("TF_Faturamento_Detalhe_Romaneio", [this, &sql, &r](Form& form) {
        auto& d = static_cast<TF_Faturamento_Detalhe_Romaneio&>(form);
        TypeFreight(d);
        // Three hooks: the closing is refused and nothing of it is stored.
        d.DBEditGanchos->focus();
        d.DBEditGanchos->set_text("3");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
        driver.ExpectMessage(MsgDlgType::Error,
                             "Operação não permitida! Quantidade de ganchos maior que o carregamento de carne c/ osso (2)!");
        d.btnEncerrar->click();
        driver.Verify();
        EXPECT_EQ(d.btnEncerrar->Caption, "&Fechar Romaneio");
        EXPECT_EQ(Linha(sql, r), "-|-");
        // Two hooks, one for each piece, close it.
        d.DBEditGanchos->focus();
        d.DBEditGanchos->set_text("2");
        driver.ExpectMessage(MsgDlgType::Confirmation, "Deseja fechar o Romaneio? ", mrYes);
        d.btnEncerrar->click();
        driver.Verify();
        EXPECT_EQ(d.btnEncerrar->Caption, "&Reabrir Romaneio");
        d.B_Grava->click();
    });
    console->b_fechamento->click();
    driver.Verify();
    EXPECT_EQ(Linha(sql, r), "2|OPERADOR");
}
