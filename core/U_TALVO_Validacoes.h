#pragma once

#include "platform/text/DateTime.h"
#include "platform/text/Variant.h"

#include <string>
#include <vector>

namespace platform::ui {
class DBEdit;
}

// Business checks and tax computations shared by the forms; each runs its statements
// on the shared connection "Data_Base".
namespace U_TALVO {

using platform::text::Variant;

// Bank-slip printing permission.
bool BoletoHomologado(const std::string& Conta, bool Avisa, double SequencialContaCorrente, double IdEspecieCobranca);
bool PodeImprimirBoletoTitulo(const std::string& Texto, double SequencialTituloReceber);
// Every group of titles is checked, so that each refusal shows its message.
bool PodeImprimirBoletosNota(double SequencialNotaSaida);

// The message: empty when the key is valid and matches the typed note.
std::string ValidaChaveAcesso(const std::string& Chave, int CodigoUF, const std::string& CNPJ,
                              platform::text::DateTime DataEmissao, int Modelo, int Serie, double Numero,
                              const std::string& CNPJCPF2);
bool CNPJValido(const std::string& Texto);
// Both the text and the out parameter get the formatted id; a text without digits raises ConvertError.
void FormataCNPJ(std::string& Texto, std::string& Formatado);
void FormataCPF(std::string& Texto, std::string& Formatado);

int EntidadeAtiva(double IdEntidade);
bool CategoriaPedidoAtiva(double SequencialCategoriaPedido);
// Aborts the action silently after its warning when the user may not issue a CT-e.
void VerificaPermissaoCTe();
// The message: empty when the weighing ticket may be used for the load manifest.
std::string ValidaPesagemRomaneio(double IdPesagem, double SequencialRomaneio);

// Flag -1 looks the deferral up for the tax situation.
void HabilitaDiferimento(const std::string& CodigoSituacaoTributaria, platform::ui::DBEdit& Edit, int Diferimento);
// TiposNatureza is SQL text of the caller's own (such as "'DE','FE'"); Null when no nature matches.
Variant OperacaoSTNatureza(const std::string& TiposNatureza, double CodigoNatureza, double ValorImposto);

// The item of a purchase invoice whose ICMS is computed; flags are 1 for yes.
struct ItemEntradaICMS {
    double DescontoNota = 0;
    double ValorMercadoria = 0;
    double TotalProdutosServicos = 0;
    double DespesasNota = 0;
    double Frete = 0;
    double ValorIPIBase = 0;
    int TipoTributacao = 0;
    int AjustaRateio = 0;
    // Results: the item's apportioned discount and expenses; the ICMS amount (in-out).
    double DescontoRateado = 0;
    double DespesasRateadas = 0;
    double ValorICMS = 0;
    int RecalculaBase = 0;
    int CalculaValor = 0;
    double SequencialNotaEntrada = 0;
    double SequencialItemEntrada = 0;
    int NaoConsideraDesconto = 0;
    int TransferenciaOuRegimeEspecial = 0;
    double PercentualDiferimento = 0;
    double DescontoItem = 0;
    int ModalidadeBase = 0;
    double ValorPauta = 0;
};
void CalculaICMSItemEntrada(double& AliquotaICMS, double& PercentualReducao, double& BaseICMS, ItemEntradaICMS& Item);

// One item of a purchase invoice in the apportionment of the header's discount and expenses.
struct RateioItemEntrada {
    double SequencialItemEntrada = 0;
    double Valor = 0;  // merchandise plus the item's own discount
    double Desconto = 0;
    double Despesas = 0;
};
// The header's discount and expenses over the invoice's items as a whole (in item order): each item's share of
// the products and services rounded to the cent; once the items make up that total, the largest item (the first
// of equals) takes the cents left, so the shares add up to the header's amounts whatever order the items were
// entered, changed or removed in, and none is negative.
void RateiaItensEntrada(std::vector<RateioItemEntrada>& Itens, double TotalProdutosServicos, double DescontoNota,
                        double DespesasNota);
// Adds to the invoice's item of highest value what its stored items' shares and this item's leave of the
// header's discount and expenses.
void AjustaRateioItemEntrada(double& DescontoRateado, double& DespesasRateadas, double SequencialNotaEntrada,
                             double SequencialItemEntrada, double DespesasNota, double DescontoNota, double ValorItem);

bool RecursoIntegracaoConfigurado(const std::string& Api, const std::string& Recurso);
int LiberaVencimentoPagar(const std::string& NumeroTitulo, const std::string& UsuarioLiberado, double CodigoEmpresa,
                          double CodigoFornecedor, platform::text::DateTime DataVencimento);
// Empty when the configuration table has no row.
std::string FormataNumeroTituloReceber(double NumeroTitulo, const std::string& Separador, const std::string& Formato,
                                       double CodigoEmpresa, double Parcela);

}
