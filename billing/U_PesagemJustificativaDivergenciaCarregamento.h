#pragma once

#include "core/C_Form5.h"
#include "platform/text/DateTime.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/StdCtrls.h"

#include <array>
#include <string>

// What the justification of a divergence is about, filled by the caller.
struct TDadosJustificativa {
    double codigoEmpresa = 0;
    char tipo = 'P';
    double idPesagem = 0;
    double pesagem1 = 0;
    double pesagem2 = 0;
    double diferenca = 0;
    double limiteMenor = 0;
    double limiteMaior = 0;
    std::string romaneio;
    platform::text::DateTime ultimaPesagem{};
    std::string placa;
    std::string strMensagem;
    std::string usuario;
    std::string strJustificativa;
};

// "Justificativa Diferença de Peso": the supervisor's justification releases every
// manifest of the weighing, and his superiors are told by e-mail.
class TF_PesagemJustificativaDivergenciaCarregamento : public TF_Single_Form5 {
public:
    explicit TF_PesagemJustificativaDivergenciaCarregamento(platform::ui::Component* AOwner);

    char tipoJustificativa = 'P';
    double idPesagem = 0;
    TDadosJustificativa dadosJustificativa;

    platform::ui::SpeedButton* B_Gravar;
    platform::ui::Label* lblMensagem;
    platform::ui::Panel* pnlValores;
    std::array<platform::ui::Label*, 5> lblTitulos{};
    std::array<platform::ui::Label*, 5> lblValores{};
    platform::ui::Label* lblJustifique;
    platform::ui::Memo* mmJustificativa;
    // The e-mail body as an SQL expression over the release's values.
    platform::ui::Memo* mmNotificacaoPeso;

    void FormShow(platform::ui::Component* Sender) override;
    void FormResize(platform::ui::Component* Sender);
    void FormClose(platform::ui::Component* Sender, platform::ui::CloseAction& Action);
    void B_GravarClick(platform::ui::Component* Sender);

private:
    bool GravaLiberacao();
    void EnviaEmailLiberacao();
    std::string DestinatariosLiberacao();
    std::string CorpoEmailLiberacao();
};
