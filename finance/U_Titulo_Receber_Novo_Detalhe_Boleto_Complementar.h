#pragma once

#include "core/C_Consult_Form5.h"
#include "platform/db/DataSource.h"
#include "platform/db/Query.h"
#include "platform/ui/DBCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>

namespace U_Titulo_Receber_Novo_Detalhe_Boleto_Complementar {

// One step of the proposed number: the title's prefix (or else its next parcel) through the
// company's receivable numbering, then "/" and the suffix when there is one.
struct NumeroTitulo {
    std::string prefixo, sufixo;
    double parcela = 1;
};
std::string MontaNumero(const NumeroTitulo& Partes, double Empresa);
// A text for LIKE that matches itself only: "%", "_" and the escape character escaped with "\".
std::string LiteralLike(const std::string& Texto);

}

// "Título a Receber Detalhe - Boleto Complementar": a supplementary or substitute title of the
// receivable detail form's title, with its own slip.
class TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar : public TF_Consult_Form5 {
public:
    explicit TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar(
        platform::ui::Component* AOwner, std::string AName = "F_Titulo_Receber_Novo_Detalhe_Boleto_Complementar");
    ~TF_Titulo_Receber_Novo_Detalhe_Boleto_Complementar() override;

    platform::ui::Edit* edtTitulo;
    platform::ui::NumEdit* edtContaContabil;
    platform::ui::NumEdit* edtEspecieCobranca;
    platform::ui::NumEdit* edtBanco;
    platform::ui::NumEdit* edtContaCorrente;
    platform::ui::DateEdit* edtDataVencimento;
    platform::ui::RadioGroup* cxRadioGroupValor;
    platform::ui::Label* txtCliente;
    platform::ui::Label* txtValor;
    platform::ui::Label* txtDescricaoContaContabil;
    platform::ui::Label* txtDescricaoEspecieCobranca;
    platform::ui::Label* txtDescricaoBanco;
    platform::ui::Label* txtDescricaoContaCorrente;
    platform::ui::SpeedButton* btnContaContabil;
    platform::ui::SpeedButton* btnEspecieCobranca;
    platform::ui::SpeedButton* btnBanco;
    platform::ui::SpeedButton* btnContaCorrente;
    platform::ui::SpeedButton* B_Gravar;

    platform::db::Query& Q_NumeroTitulo = Own<platform::db::Query>("Q_NumeroTitulo", "Data_Base");
    platform::db::Query& Q_LocalizaTitulo = Own<platform::db::Query>("Q_LocalizaTitulo", "Data_Base");
    platform::db::Query& Q_TituloReceberGerado = Own<platform::db::Query>("Q_TituloReceberGerado", "Data_Base");
    platform::db::DataSource& DS_TituloReceberGerado =
        Own<platform::db::DataSource>("DS_TituloReceberGerado", &Q_TituloReceberGerado);
    platform::db::Query& Q_VerificaBoleto = Own<platform::db::Query>("Q_VerificaBoleto", "Data_Base");
    platform::db::Query& Q_ParametrosPlugBoleto = Own<platform::db::Query>("Q_ParametrosPlugBoleto", "Data_Base");
    platform::db::Query& Q_Obs_Banco = Own<platform::db::Query>("Q_Obs_Banco", "Data_Base");
    platform::db::Query& Q_SolicitaPlugBoleto = Own<platform::db::Query>("Q_SolicitaPlugBoleto", "Data_Base");

    double NewCodBanco = 0;
    double OldCodBanco = 0;
    double v_sequencial_conta_corrente = 0;
    std::string v_numero_titulo;
    std::string v_origem_processo = "C";

    void FormShow(platform::ui::Component* Sender);
    void FormClose();
    void cxRadioGroupValorClick(platform::ui::Component* Sender);
    void edtContaContabilExit(platform::ui::Component* Sender);
    void edtEspecieCobrancaExit(platform::ui::Component* Sender);
    void edtBancoEnter(platform::ui::Component* Sender);
    void edtBancoExit(platform::ui::Component* Sender);
    void edtContaCorrenteExit(platform::ui::Component* Sender);
    void btnContaContabilClick(platform::ui::Component* Sender);
    void btnEspecieCobrancaClick(platform::ui::Component* Sender);
    void btnBancoClick(platform::ui::Component* Sender);
    void btnContaCorrenteClick(platform::ui::Component* Sender);
    void B_GravarClick(platform::ui::Component* Sender);
    void b_detalheClick(platform::ui::Component* Sender);
    void b_imprimeClick(platform::ui::Component* Sender);

    // The number of the new title proposed for the title.
    std::string PropoeNumero(double SequencialTitulo);

private:
    double Titulo() const;
    void Grava();
    void Desfaz();
    void ReabreGerado();
    void MostraValor();
    // The search's chosen row's column Coluna into Destino; false on cancel.
    bool Pesquisa(const std::vector<std::string>& Sql, int Coluna, platform::ui::NumEdit& Destino,
                  const std::vector<std::pair<std::string, platform::text::Variant>>& Parametros = {});
    [[noreturn]] void Recusa(const std::string& Mensagem, platform::ui::Control& Foco);
};
