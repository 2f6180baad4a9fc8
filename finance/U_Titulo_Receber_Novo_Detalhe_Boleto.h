#pragma once

#include "core/C_Print_Form5.h"
#include "finance/U_EdocImpressaoBoleto.h"
#include "platform/db/Query.h"
#include "platform/text/DateTime.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <optional>
#include <string>

namespace U_Titulo_Receber_Novo_Detalhe_Boleto {

inline constexpr const char* kDataBase = "ATENÇÃO: É necessário informar a Data Base. Por favor verifique.";
inline constexpr const char* kJustificativa =
    "ATENÇÃO: A justificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.";
// The send button's own wording of the same check.
inline constexpr const char* kJustificativaEnvio =
    "ATENÇÃO: Ajustificativa deverá conter ao menos dez (10) caracteres. Por favor verifique.";

// The base-date and justification check of an editable base date; the message of the first failure.
std::optional<std::string> ConfereDataJustificativa(bool DataVazia, const std::string& Justificativa,
                                                    const char* MensagemJustificativa = kJustificativa);
// The updated-value option's check of the base date against the original due date and today.
std::optional<std::string> ConfereDataBaseAtualizada(platform::text::DateTime DataBase,
                                                     platform::text::DateTime VencimentoOriginal,
                                                     platform::text::DateTime Hoje);
// The registration service's slip data of a title (parameters OPCAO_VALOR, DATA_BASE, TITULO_RECEBER), the
// observation of the bank of its current row, and the title's print request (parameter TITULO_RECEBER).
void PreparaConsultasPlugBoleto(platform::db::Query& Parametros, platform::db::Query& Observacao,
                                platform::db::Query& Solicita);

}

// "Impressão Boleto": previews, prints or mails the slip of one receivable title.
class TF_Titulo_Receber_Novo_Detalhe_Boleto : public TF_Print_Form5 {
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto(platform::ui::Component* AOwner,
                                                   std::string AName = "F_Titulo_Receber_Novo_Detalhe_Boleto");
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto() override;

    platform::ui::Label* Label1;
    platform::ui::DateEdit* edtDataBase;
    platform::ui::Label* Label2;
    platform::ui::Memo* mmJustificativa;
    platform::ui::RadioGroup* rdgValorDocumento;
    platform::ui::Bevel* ToolButton1;

    platform::db::Query& qryParametrosFinanceiro = Own<platform::db::Query>("qryParametrosFinanceiro", "Data_Base");
    platform::db::Query& Q_Obs_Banco = Own<platform::db::Query>("Q_Obs_Banco", "Data_Base");
    platform::db::Query& Q_SolicitaPlugBoleto = Own<platform::db::Query>("Q_SolicitaPlugBoleto", "Data_Base");
    platform::db::Query& Q_ParametrosPlugBoleto = Own<platform::db::Query>("Q_ParametrosPlugBoleto", "Data_Base");

    // The slip generation form this dialog owns.
    TF_eDocImpressaoBoleto* F_eDocImpressaoBoleto = nullptr;

    bool ImpressaoBoletoPelaTelaTituloReceber = false;

    void setSequencialTitulo(double Titulo);
    bool getNovoBoletoGerado() const { return NovoBoletoGerado; }
    void habilitaOpcaoValorDocumento(bool Habilita);

    void FormCreate(platform::ui::Component* Sender) override;
    void FormShow(platform::ui::Component* Sender) override;
    void rdgValorDocumentoClick(platform::ui::Component* Sender);
    void B_VisualizaClick(platform::ui::Component* Sender);
    void B_ImprimeClick(platform::ui::Component* Sender);
    void B_EnviaClick(platform::ui::Component* Sender);

private:
    bool NovoBoletoGerado = false;
    double SequencialTitulo = 0;
    std::string FSQLPlugBoleto;

    void Imprime(bool Visualiza);
    bool ConfereEntrada(const char* MensagemJustificativa);
    void GuardaEscolhas(bool Visualiza);
    void ConfereDataBase();
    void GeraPeloFormulario(bool Visualiza);
    void RegistraNoServico(bool Visualiza);
    void GeraNossoNumero();
    // The database's draw of the title's nosso número, in a transaction of its own when none is open.
    void ExecutaBlocoNossoNumero();
    void ReabrePlugBoleto();
    void Finaliza();
    void ArrumaBarra(bool Envia);
};

// The batch's instance of the dialog; the receivable forms toggle its controls through it.
extern platform::ui::ComponentRef<TF_Titulo_Receber_Novo_Detalhe_Boleto> F_Titulo_Receber_Novo_Detalhe_Boleto;
// True when new slips are to be generated: server date, editable, option 0, justification enabled.
void HabilitaDesabilitaComponentes(bool Habilita);
