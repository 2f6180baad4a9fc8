// Card sales around the NF-e send of a manifest: the pre-authorisation still covers the note
// before the send, the transaction is captured after it.
#include "edoc/U_eDoc_Cartao.h"

#include "edoc/U_eDoc.h"

#include "core/U_TALVO.h"
#include "platform/text/Money.h"
#include "platform/text/NumberFormat.h"

using namespace platform::ui;
using platform::db::Query;
using platform::text::Variant;

constinit platform::component::Hook<std::unique_ptr<ICheckoutCartao>()> CriaCheckoutCartao;

namespace {

std::unique_ptr<ICheckoutCartao> Checkout()
{
    if (!CriaCheckoutCartao)
        throw std::runtime_error("A integração de vendas com cartão não está disponível nesta instalação.");
    return CriaCheckoutCartao();
}

std::string Valor(double Numero)
{
    return platform::text::FormatFloat("#,##0.00", Numero);
}

}

void TF_eDoc::MontaConsultasCartao()
{
    Q_VendasCartao.SQL().AddStrings(
        {"SELECT DISTINCT NF.ID_NOTA_FISCAL, NS.ESPECIE || ' ' || NS.NOTA_SAIDA DOCUMENTO, P.SEQUENCIAL_PEDIDO,",
         "       EC.TIPO_INTEGRACAO_API, NS.VALOR_TOTAL",
         "  FROM TALVO.CLAUSULA_IN CI",
         "  JOIN TALVO_NFE.NOTA_FISCAL NF ON NF.ID_NOTA_FISCAL = CI.NUMERO",
         "  JOIN TALVO_MAT.NOTA_SAIDA NS ON NS.ID_NOTA_FISCAL = NF.ID_NOTA_FISCAL",
         "  JOIN TALVO_VEN.PEDIDO P ON P.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO",
         "  JOIN TALVO_FIN.ESPECIE_COBRANCA EC ON EC.ID_ESPECIE_COBRANCA = P.ID_ESPECIE_COBRANCA",
         " WHERE CI.CHAVE = 1 AND NF.SITUACAO = 'A' AND EC.TIPO = 'CT' AND EC.TIPO_INTEGRACAO_API = 1",
         " ORDER BY NF.ID_NOTA_FISCAL"});
    Q_HistoricoTransacaoCartao.SQL().AddStrings(
        {"SELECT H.VIGENCIA_AUTORIZACAO, H.VALOR, H.STATUS,",
         "       DECODE(H.STATUS, 1, 'Pendente', 2, 'Pago', 3, 'Negado', 4, 'Expirado', 5, 'Cancelado',",
         "              6, 'Não Finalizado', 7, 'Autorizado', 'Chargeback') DESCRICAO_STATUS",
         "  FROM TALVO_VEN.HISTORICO_TRANSACAO_CARTAO H",
         " WHERE H.SEQUENCIAL_PEDIDO = :SEQUENCIAL_PEDIDO AND H.OPERACAO = 'F'",
         " ORDER BY H.DATA DESC, H.ID_HISTORICO_TRANSACAO_CARTAO DESC"});
}

void TF_eDoc::verificarPreAutorizacaoCartao()
{
    Q_VendasCartao.Close();
    Q_VendasCartao.Open();
    if (Q_VendasCartao.IsEmpty())
        return;
    std::unique_ptr<ICheckoutCartao> checkout;
    for (; !Q_VendasCartao.Eof(); Q_VendasCartao.Next()) {
        const double id = Q_VendasCartao.FieldByName("ID_NOTA_FISCAL").AsFloat();
        const double pedido = Q_VendasCartao.FieldByName("SEQUENCIAL_PEDIDO").AsFloat();
        const std::string numero = platform::text::FormatFloat("0", pedido);
        try {
            exibirLog("Integração Vendas Cartão - Consultando Pagamento ..." +
                          Q_VendasCartao.FieldByName("DOCUMENTO").AsString(),
                      clBlack);
            if (!checkout)
                checkout = Checkout();
            std::string json;
            if (const std::string resultado = checkout->ConsultarPagamentoCheckoutOrderNumber(pedido, json);
                resultado != "OK")
                throw std::runtime_error(resultado);
            Q_HistoricoTransacaoCartao.Close();
            Q_HistoricoTransacaoCartao.ParamByName("SEQUENCIAL_PEDIDO").SetValue(Variant(pedido));
            Q_HistoricoTransacaoCartao.Open();
            const auto& vigencia = Q_HistoricoTransacaoCartao.FieldByName("VIGENCIA_AUTORIZACAO");
            const int status = Q_HistoricoTransacaoCartao.FieldByName("STATUS").AsInteger();
            const double total = Q_VendasCartao.FieldByName("VALOR_TOTAL").AsFloat();
            const double autorizado = Q_HistoricoTransacaoCartao.FieldByName("VALOR").AsFloat();
            std::string recusa;
            if (Q_HistoricoTransacaoCartao.IsEmpty() ||
                vigencia.IsNull() || vigencia.AsDateTime() < U_TALVO::DataHoraServidor())
                recusa = "A Pré Autorização do Cartão de Crédito do Pedido " + numero + " expirou!";
            else if (status != 2 && status != 7)
                recusa = "A Pré Autorização do Cartão de Crédito do Pedido " + numero + " está com status (" +
                         Q_HistoricoTransacaoCartao.FieldByName("DESCRICAO_STATUS").AsString() + ")";
            else if (platform::text::CompareCents(total, autorizado) > 0)
                recusa = "O Valor da Nota Fiscal (" + Valor(total) +
                         ") ultrapassa o valor Pré Autorizado no Cartão de Crédito (" + Valor(autorizado) + ")";
            if (!recusa.empty()) {
                setarNFeProcessamento(id);
                exibirLog(recusa, clRed);
            }
        } catch (const std::exception& e) {
            setarNFeProcessamento(id);
            exibirLog(U_TALVO::MensagemErroBanco(e.what()), clRed);
        }
    }
}

void TF_eDoc::capturarTransacoesCartao()
{
    Q_VendasCartao.Close();
    Q_VendasCartao.Open();
    std::unique_ptr<ICheckoutCartao> checkout;
    for (; !Q_VendasCartao.Eof(); Q_VendasCartao.Next()) {
        const double id = Q_VendasCartao.FieldByName("ID_NOTA_FISCAL").AsFloat();
        try {
            exibirLog("Integração Vendas Cartão - Atualizando valor da transação ..." +
                          Q_VendasCartao.FieldByName("DOCUMENTO").AsString(),
                      clBlack);
            if (!checkout)
                checkout = Checkout();
            std::string json;
            if (const std::string resultado =
                    checkout->CapturarTransacao(Q_VendasCartao.FieldByName("SEQUENCIAL_PEDIDO").AsFloat(), json);
                resultado != "OK")
                throw std::runtime_error(resultado);
            exibirLog("Integração Vendas Cartão - Transação OK", clGreen);
        } catch (const std::exception& e) {
            setarNFeProcessamento(id);
            exibirLog(U_TALVO::MensagemErroBanco(e.what()), clRed);
        }
    }
}

std::string TF_eDoc::modeloDocumentoNota(double id_nota_fiscal)
{
    const Variant modelo = U_TALVO::PrimeiroValor({"SELECT NVL(M.CODIGO, '55') CODIGO",
                                                   "  FROM TALVO_NFE.NOTA_FISCAL NF",
                                                   "  LEFT JOIN TALVO_FIS.MODELO_DOCUMENTO_EFD M",
                                                   "    ON M.ID_MODELO_DOCUMENTO_EFD = NF.ID_MODELO_DOCUMENTO_EFD",
                                                   " WHERE NF.ID_NOTA_FISCAL = :ID_NOTA_FISCAL"},
                                                  {{"ID_NOTA_FISCAL", Variant(id_nota_fiscal)}});
    return modelo.IsNull() ? "55" : modelo.AsString();
}

std::string TF_eDoc::modeloDocumentoCupom(double id_cupom)
{
    const Variant modelo = ValorPDV({"SELECT M.CODIGO FROM TALVO_PDV.CUPOM C JOIN TALVO_PDV.MODELO_DOCUMENTO_EFD M",
                                     "    ON M.ID_MODELO_DOCUMENTO_EFD = C.ID_MODELO_DOCUMENTO_EFD WHERE C.ID_CUPOM = :ID"},
                                    {{"ID", Variant(id_cupom)}});
    return modelo.IsNull() ? std::string() : modelo.AsString();
}

Variant TF_eDoc::retornaEmpresaCupom(double id_cupom)
{
    return ValorPDV({"SELECT CODIGO_EMPRESA FROM TALVO_PDV.CUPOM WHERE ID_CUPOM = :ID"}, {{"ID", Variant(id_cupom)}});
}

namespace {

const bool kPassosInstalados = [] {
    PassosEnvio().verificarPreAutorizacaoCartao = [](TF_eDoc& Console, Query&) { Console.verificarPreAutorizacaoCartao(); };
    PassosEnvio().capturarTransacoesCartao = [](TF_eDoc& Console, Query&) { Console.capturarTransacoesCartao(); };
    return true;
}();

}

// The host installs the card checkout of its installation; the console holds it, not owns it.
extern "C" __attribute__((visibility("default"))) void DefineCheckoutCartao(ICheckoutCartao* Checkout)
{
    struct Delega : ICheckoutCartao {
        ICheckoutCartao& c;
        explicit Delega(ICheckoutCartao& C) : c(C) {}
        std::string ConsultarPagamentoCheckoutOrderNumber(double P, std::string& J) override
        {
            return c.ConsultarPagamentoCheckoutOrderNumber(P, J);
        }
        std::string CapturarTransacao(double P, std::string& J) override { return c.CapturarTransacao(P, J); }
    };
    if (!Checkout) {
        CriaCheckoutCartao.Installed() = nullptr;
        return;
    }
    CriaCheckoutCartao = [Checkout] { return std::unique_ptr<ICheckoutCartao>(new Delega(*Checkout)); };
}
