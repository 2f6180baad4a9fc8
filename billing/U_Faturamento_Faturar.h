#pragma once

#include <optional>

// The weighing rules of the billing run.
namespace U_Faturamento {

// Allowed excess (maximo) and allowed shortfall (minimo) of the truck scale, in kg.
struct LimitesPeso {
    double maximo = 0;
    double minimo = 0;
};

// The fleet type's limits replace the sales parameters only when both are above 0.
LimitesPeso LimitesBalancao(const LimitesPeso& parametros, const std::optional<LimitesPeso>& frota);

// The difference to record for a weighing: 0 within the tolerance, both bounds included.
double DiferencaPesoRegistrada(double diferenca, const LimitesPeso& limites);

// Records the difference on the weighing's manifests that are not released yet and
// clears their release columns; commits by itself.
void GravaDiferencaPeso(double diferenca, double id_pesagem);

}

#include "platform/component/Hook.h"
#include "platform/text/DateTime.h"
#include "platform/ui/StdCtrls.h"

#include <functional>
#include <string>

class TF_Faturamento;

namespace U_Faturamento {

// What the billing transaction takes from the console: the manifest row and the sales parameters.
struct DadosFaturamento {
    double romaneio = 0;
    double codigoEmpresa = 0;  // the manifest's own company
    std::string ramoAtividade;  // of that company
    platform::text::DateTime dataFaturamento{};
    bool incluirLinhaDigitavel = false;  // INCLUIR_LINHA_DIGITAVEL_DANFE = 1
    double quantidadeBoletos = 0;        // QUANTIDADE_BOLETOS of the manifest row
    double zidovuve = 0;                 // dealer orders of the manifest row
    std::string distribuir;              // DISTRIBUIR of the manifest row
    std::string distribuicaoZidovuve;    // DISTRIBUICAO_ZIDOVUVE of the sales parameters
    platform::ui::Component* console = nullptr;  // owner of the manual invoice window
};

// "FRIG" and "SOAP" bill a manifest together with its children.
bool FaturaComFilhos(const std::string& ramoAtividade);

// The transaction after "Confirma a geração do Faturamento ?": invoices, digitable line,
// receivable numbers, dealer step, MDF-e and webhook, committed together; any error rolls
// back what is not yet committed and passes on. Answers the dealer step's outcome (distributed
// or not), none when the manifest has no dealer step.
std::optional<bool> faturarTransacao(const DadosFaturamento& dados, platform::ui::Label* LblMensagem);

// Orders of the manifest collected through a 'PM' or 'PA' account.
int QuantidadeContasRemessa(double romaneio);
void AtualizaNumeroTitulos(double romaneio);
// The receivables of the order of the manifest's first qualifying note and that note's payables.
void AtualizaNumeroTitulosZidovuve(double romaneio);
bool GeraMDFeAutomatico(double empresa);
bool RomaneioPossuiReclassificacao(double romaneio);
// Raises "Erro ao comunicar com o WebHooks " + CR + text on any answer but "OK". `Possui` tells
// whether the manifest has reclassified stock; the console asks its own check.
void EnviaReclassificacao(const std::string& romaneio, const std::string& operacao,
                          const std::function<bool(double)>& Possui = RomaneioPossuiReclassificacao);

// Order items of the manifest whose ICMS group item (situation '060') computes the ICMS-ST
// retained before.
int UtilizaICMSSTRet(double ARomaneio);
// Every product of the manifest's items finds its quantity in the company's entry notes
// with ICMS-ST retained; company 0 finds none.
bool VerificaICMSRetido(double ASequencial, double AEmpresa);
bool ExisteQtdSuficiente(double AEmpresa, double AMaterial, double AQtd);
double RetornaMaterial(double ASequencial);
// The audit row of a manifest billed without the retained quantities; always false.
bool GeraLogTalvo(double sequencial);
// Each invoiced order whose customer asks for an order file, through the export its
// command names; a name without export is reported and the next order follows.
void GeraArquivosPedido(double sequencial);
void LimpaEnvioArquivoFaturamento(double sequencial);

// The refusals of faturar before the weighing, each with its message and a silent abort.
void VerificaItensExportacao(double romaneio);
// Dealer manifests (or 'C' ones of "FRIG"/"SOAP") need their distribution rows.
void VerificaDistribuicao(double romaneio, double zidovuve, const std::string& distribuir,
                          const std::string& ramoAtividade);

// Every (collection kind, account) of the receivables of the notes under key 7 may print
// slips, or carries the financing service's authorisation (the first that may not warns);
// false without any receivable.
bool BoletosHomologados();
// The slip dialog of billing over the notes under key 9: each new title's slip generated with
// its digitable line stored; its unit installs it.
extern platform::component::Hook<bool(double Empresa, bool SomenteLinhaDigitavel)> GerenciarGeracaoBoletoFaturamento;

// NVL(FATURAMENTO_ANTECIPADO, 0) of the first container of the manifest's orders; 0 without one.
int FaturamentoAntecipadoContainer(double romaneio);

// The advance-billing dialog of the console's actions, shown modally: nullopt unless it ends
// with OK, else its SequencialNotaFiscalAntecipada. Its unit installs it.
extern platform::component::Hook<std::optional<double>(TF_Faturamento& Console)> EscolheNotaAntecipada;

}
