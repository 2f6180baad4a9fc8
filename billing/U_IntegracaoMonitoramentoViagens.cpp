/*
 * Shows the trip data of one manifest and sends it to a monitoring provider. The opener sets
 * vCodigoEmpresa and vSequencialRomaneio before the window is shown, because FormShow uses the
 * first to find the layout and the second to load the trip. Sending goes through the
 * ServicoIntegracaoViagem hook, and its answer ends in memoRetorno and vViagemFaturada, where the
 * opener can read it.
 */
#include "billing/U_IntegracaoMonitoramentoViagens.h"

#include "core/U_TALVO.h"

using namespace platform::ui;
using platform::text::Variant;

ComponentRef<TF_IntegracaoMonitoramentoViagens> F_IntegracaoMonitoramentoViagens;
// Empty until an integration installs its function, so btn_EnviaClick tests it before calling.
platform::component::Hook<RetornoIntegracaoViagem(const std::string& Layout, int Empresa, double Romaneio)>
    ServicoIntegracaoViagem;

TF_IntegracaoMonitoramentoViagens::TF_IntegracaoMonitoramentoViagens(Component* AOwner, std::string AName)
    : TF_Single_Form5(AOwner, std::move(AName))
{
    Caption = "Monitoramento de Viagens";
    Width = 520;
    Height = 260;
    Position = FormPosition::ScreenCenter;
    lblLayout = new Label(this, "lblLayout", this);
    lblLayout->Left = 12;
    lblLayout->Top = 40;
    lblLayout->Width = 480;
    // Each entry refers to the member pointer itself, so the loop below stores the new DBText
    // straight into DBTXT_Romaneio and the others.
    const struct {
        DBText*& texto;
        const char* nome;
        const char* campo;
        const char* titulo;
    } campos[] = {
        {DBTXT_Romaneio, "DBTXT_Romaneio", "SEQUENCIAL_ROMANEIO", "Romaneio"},
        {DBTXT_Placa, "DBTXT_Placa", "PLACA_VEICULO", "Placa"},
        {DBTXT_Motorista, "DBTXT_Motorista", "MOTORISTA_NOME", "Motorista"},
        {DBTXT_Status, "DBTXT_Status", "STATUS_MONITORAMENTO", "Status"},
        {DBTXT_Viagem, "DBTXT_Viagem", "ID_VIAGEM_MONITORAMENTO", "Viagem"},
    };
    // Each row moves topo down by 22: five rows lead from 64 to 174, which puts the buttons at
    // 182. A further row in the table shifts them along.
    int topo = 64;
    for (const auto& c : campos) {
        auto* titulo = new Label(this, std::string("lbl") + c.nome, this);
        titulo->Caption = c.titulo;
        titulo->Left = 12;
        titulo->Top = topo;
        c.texto = new DBText(this, c.nome, this);
        c.texto->Left = 100;
        c.texto->Top = topo;
        c.texto->Width = 300;
        c.texto->SetDataSource(&DS_Viagem);
        c.texto->SetDataField(c.campo);
        topo += 22;
    }
    btnCorrige = new Button(this, "btnCorrige", this);
    btnCorrige->Caption = "Corrigir";
    btnCorrige->Left = 12;
    btnCorrige->Top = topo + 8;
    btnCancela = new Button(this, "btnCancela", this);
    btnCancela->Caption = "Cancelar";
    btnCancela->Left = 94;
    btnCancela->Top = topo + 8;
    btn_Envia = new Button(this, "btn_Envia", this);
    btn_Envia->Caption = "Enviar";
    btn_Envia->Left = 176;
    btn_Envia->Top = topo + 8;
    memoRetorno = new Memo(this, "memoRetorno", this);
    memoRetorno->Left = 12;
    memoRetorno->Top = topo + 40;
    memoRetorno->Width = 480;
    memoRetorno->Height = 60;
    memoRetorno->ReadOnly = true;
    // The outer join keeps a manifest on screen when it has no driver; only the name stays blank.
    for (const char* linha : {
             "SELECT R.SEQUENCIAL_ROMANEIO, R.PLACA_VEICULO, M.NOME MOTORISTA_NOME, R.STATUS_MONITORAMENTO, ",
             "       R.ID_VIAGEM_MONITORAMENTO ",
             "  FROM TALVO_VEN.ROMANEIO R ",
             "  LEFT JOIN TALVO_FRO.MOTORISTA M ON M.CODIGO_MOTORISTA = R.CODIGO_MOTORISTA ",
             " WHERE R.SEQUENCIAL_ROMANEIO = :SEQUENCIAL_ROMANEIO ",
         })
        Q_Viagem.SQL().Add(linha);
    btnCorrige->OnClick = [this](Component* Sender) { btnCorrigeClick(Sender); };
    btnCancela->OnClick = [this](Component*) { Close(); };
    btn_Envia->OnClick = [this](Component* Sender) { btn_EnviaClick(Sender); };
}

void TF_IntegracaoMonitoramentoViagens::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    LayoutIntegracao = U_TALVO::RetornaCampo("TALVO_VEN.PARAMETROS", "LAYOUT_INTEGRACAO", "CODIGO_EMPRESA", "",
                                             Variant(vCodigoEmpresa))
                           .AsString();
    lblLayout->Caption = "Layout de integração: " + LayoutIntegracao;
    // The first load shares the handler of the button, which ignores its Sender.
    btnCorrigeClick(this);
}

void TF_IntegracaoMonitoramentoViagens::btnCorrigeClick(Component*)
{
    // The query is closed first so that the reopening runs it again with the current manifest
    // number and shows fresh data.
    Q_Viagem.Close();
    Q_Viagem.ParamByName("SEQUENCIAL_ROMANEIO").SetAsFloat(vSequencialRomaneio);
    Q_Viagem.Open();
}

void TF_IntegracaoMonitoramentoViagens::btn_EnviaClick(Component*)
{
    // Cleared before anything can fail: with no provider installed, or when the call throws, the
    // opener finds 0 and not the result of an earlier send.
    vViagemFaturada = 0;
    if (!ServicoIntegracaoViagem) {
        memoRetorno->SetText("Integração de monitoramento do layout " + LayoutIntegracao +
                             " não configurada nesta instalação!");
        return;
    }
    const RetornoIntegracaoViagem retorno = ServicoIntegracaoViagem(LayoutIntegracao, vCodigoEmpresa, vSequencialRomaneio);
    // The flag follows the provider's faturada, not the mere fact that the call came back.
    vViagemFaturada = retorno.faturada ? 1 : 0;
    memoRetorno->SetText(retorno.texto);
}
