/*
 * Declares a window that works on the invoices picked in another window, a TF_Nota_Faturada,
 * together with the helpers that collect those picks and read typed codes. The window holds a
 * reference to its source and a list of NotaEscolhida records of its own. Its queries and input
 * controls are public members, so code outside the class can read and change them.
 */
#pragma once

#include "core/C_Form.h"
#include "platform/db/Query.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/NumEdits.h"
#include "platform/ui/StdCtrls.h"

#include <string>
#include <vector>

// A forward declaration is enough, because this header uses the type by reference alone; code that
// calls its members needs the full header.
class TF_Nota_Faturada;

namespace U_GerarFrete {

// What the invoiced-notes window hands over: the manifest, its freight modality and the chosen invoices.
struct NotaEscolhida {
    // The keys are kept as double, which holds whole numbers exactly up to 2^53.
    double SEQUENCIAL_NOTA_SAIDA = 0;
    double CODIGO_EMPRESA = 0;
    double SEQUENCIAL_PEDIDO = 0;
};
std::vector<NotaEscolhida> NotasSelecionadas(TF_Nota_Faturada& Notas);

// A code typed in an edit as a number; empty gives the default, anything else unreadable raises its text.
double CodigoNumerico(const std::string& Texto, const char* Campo, double Vazio);

// "Pago" (0) when the manifest's freight is 'E', else "A Pagar" (1).
int QuemPagaProposto(const std::string& FreteRomaneio);

}

// "Gerar Frete": the freight bills of the chosen invoices of a billed manifest.
class TF_GerarFrete : public TF_Single_Form {
public:
    // Notas is taken by reference and kept in notas_, so the window it refers to must outlive this
    // one.
    TF_GerarFrete(platform::ui::Component* AOwner, TF_Nota_Faturada& Notas, std::string AName = "F_GerarFrete");
    ~TF_GerarFrete() override;

    // These references are bound by their initializers before the constructor body runs, in the
    // order written here, and can't be pointed at another query later.
    platform::db::Query& Q_Parametros = Own<platform::db::Query>("Q_Parametros", "Data_Base");
    platform::db::Query& Q_Peso = Own<platform::db::Query>("Q_Peso", "Data_Base");
    platform::db::Query& Q_FretePedidoAutomatico = Own<platform::db::Query>("Q_FretePedidoAutomatico", "Data_Base");
    platform::db::Query& Q_Observacao = Own<platform::db::Query>("Q_Observacao", "Data_Base");
    platform::db::Query& Q_Transportadora = Own<platform::db::Query>("Q_Transportadora", "Data_Base");
    platform::db::Query& Q_Observacao_CTRC = Own<platform::db::Query>("Q_Observacao_CTRC", "Data_Base");

    // The control pointers have no initial value, so none may be read before it has been assigned.
    platform::ui::SpeedButton* b_GerarFrete;
    platform::ui::Edit* edRemetente;
    platform::ui::SpeedButton* sbRemetente;
    platform::ui::Label* lblNomeRemetente;
    platform::ui::Label* lblUFRemetente;
    platform::ui::GroupBox* gbDigitado;
    platform::ui::RadioGroup* rgQuemPaga;
    platform::ui::Edit* edPrecoFrete;
    platform::ui::Label* lblDescricaoPreco;
    platform::ui::Label* lblTipoFrete;
    platform::ui::NumEdit* edValorTonelada;
    platform::ui::Edit* edNaturezaCarga;
    platform::ui::Label* lblNaturezaCarga;
    platform::ui::NumEdit* edPesoNotas;
    platform::ui::NumEdit* edQtdeItens;
    platform::ui::NumEdit* edConsiderarPeso;
    platform::ui::Edit* edTransportadora;
    platform::ui::Label* lblTransportadora;
    platform::ui::GroupBox* gbAutomatico;
    platform::ui::RadioGroup* rgTipoFrete;
    platform::ui::Edit* edNaturezaCargaAuto;
    platform::ui::Label* lblNaturezaCargaAuto;
    platform::ui::Memo* mmObservacao;
    platform::ui::SpeedButton* sbObservacaoPadrao;
    platform::ui::SpeedButton* sbObservacaoTransporte;

    double sequencial_romaneio = 0;
    std::string frete_romaneio;
    double empresa = 0;
    int calcula_frete_automatico = 0;
    int aceita_obs_subcontrato = 0;

    void FormShow(platform::ui::Component* Sender) override;
    void RemetenteExit();
    bool PrecoFreteExit();
    // The edit and its label are parameters because the window has two such pairs: edNaturezaCarga
    // with lblNaturezaCarga, and edNaturezaCargaAuto with lblNaturezaCargaAuto.
    void NaturezaExit(platform::ui::Edit* Codigo, platform::ui::Label* Descricao);
    void TransportadoraExit();
    void ObservacaoPadraoClick();
    void ObservacaoTransporteClick();
    void b_GerarFreteClick();

private:
    void Pesquisa(platform::ui::Edit* Codigo, const std::string& SQL, int Resultado, std::function<void()> Saida);
    TF_Nota_Faturada& notas_;
    std::vector<U_GerarFrete::NotaEscolhida> escolhidas_;
};

extern platform::ui::ComponentRef<TF_GerarFrete> F_GerarFrete;
