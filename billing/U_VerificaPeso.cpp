/*
 * Shows a weighing beside the loads of its manifests and lets an entitled user release the
 * difference. The constructor lays out the labels, while the datasets are set by the caller and
 * first read in FormShow, which computes diferenca and hides the group that does not apply.
 * B_LiberarDivergenciaClick then goes through login, right and justification in that order, and
 * only a confirmed justification ends this window with mrOk. Closing the window also closes the
 * caller's weighing and manifest datasets.
 */
#include "billing/U_VerificaPeso.h"

#include "billing/U_PesagemJustificativaDivergenciaCarregamento.h"
#include "billing/U_Verifica_Senha.h"
#include "core/C_Global_Form.h"
#include "platform/db/Query.h"
#include "platform/text/NumberFormat.h"
#include "platform/ui/Dialogs.h"

using namespace platform::ui;

namespace {

std::string Peso(double valor)
{
    return platform::text::FormatFloat("###,###,##0.000", valor);
}

}

TF_VerificaPeso::TF_VerificaPeso(Component* AOwner) : TF_Single_Form5(AOwner, "F_VerificaPeso")
{
    Caption = "Verificação de Pesos";
    B_LiberarDivergencia = CriaBotaoBarra(*this, ToolBar1, "B_LiberarDivergencia", "Liberar Divergência",
                                          "Liberar a divergência de peso", 110);
    gbPesagem = new GroupBox(this, "gbPesagem", this);
    gbPesagem->Caption = "Pesagem";
    gbRomaneio = new GroupBox(this, "gbRomaneio", this);
    gbRomaneio->Caption = "Romaneio a Faturar";
    gbMesmaPesagem = new GroupBox(this, "gbMesmaPesagem", this);
    gbMesmaPesagem->Caption = "Romaneios da Mesma Pesagem";
    // The dataset is kept as a pointer to member because Q_Pesagem and Q_PesoRomaneios are still
    // null during construction. MostraCampos resolves it against the object at show time, when the
    // caller has set them.
    const struct {
        GroupBox* grupo;
        platform::db::Dataset* TF_VerificaPeso::*dataset;
        const char* campo;
        const char* titulo;
    } campos[] = {
        {gbPesagem, &TF_VerificaPeso::Q_Pesagem, "PESAGEM", "Pesagem:"},
        {gbPesagem, &TF_VerificaPeso::Q_Pesagem, "PESO_LIQUIDO_PESAGEM", "Peso Líquido:"},
        {gbPesagem, &TF_VerificaPeso::Q_Pesagem, "TARA_PESAGEM", "Tara:"},
        {gbPesagem, &TF_VerificaPeso::Q_Pesagem, "PESO_BRUTO_PESAGEM", "Peso Bruto:"},
        {gbRomaneio, &TF_VerificaPeso::Q_Pesagem, "ROMANEIO", "Romaneio:"},
        {gbRomaneio, &TF_VerificaPeso::Q_Pesagem, "PESO_LIQUIDO_ROMANEIO", "Peso Líquido:"},
        {gbRomaneio, &TF_VerificaPeso::Q_Pesagem, "QTDE_CAIXAS_ROMANEIO", "Caixas:"},
        {gbRomaneio, &TF_VerificaPeso::Q_Pesagem, "PESO_BRUTO_ROMANEIO", "Peso Bruto:"},
        {gbRomaneio, &TF_VerificaPeso::Q_Pesagem, "QUANTIDADE_GANCHO", "Peso dos Ganchos:"},
        {gbRomaneio, &TF_VerificaPeso::Q_Pesagem, "QUANTIDADE_PALLET", "Peso dos Pallets:"},
        {gbMesmaPesagem, &TF_VerificaPeso::Q_PesoRomaneios, "ROMANEIO", "Romaneios:"},
        {gbMesmaPesagem, &TF_VerificaPeso::Q_PesoRomaneios, "QUANTIDADE_PESO", "Peso:"},
        {gbMesmaPesagem, &TF_VerificaPeso::Q_PesoRomaneios, "PESO_TOTAL_GANCHO", "Peso dos Ganchos:"},
        {gbMesmaPesagem, &TF_VerificaPeso::Q_PesoRomaneios, "QUANTIDADE_EXPEDIDO", "Expedido:"},
        {gbMesmaPesagem, &TF_VerificaPeso::Q_PesoRomaneios, "PESO_TOTAL_PALLET", "Peso dos Pallets:"},
        {gbMesmaPesagem, &TF_VerificaPeso::Q_PesoRomaneios, "PESO_TOTAL_EXPEDIDO", "Peso Bruto Total:"},
    };
    for (const auto& c : campos) {
        // The group's name is part of the label's name because ROMANEIO appears in two groups and
        // would otherwise give two components the same name.
        const std::string nome = std::string("lbl") + c.grupo->Name() + "_" + c.campo;
        Label* titulo = new Label(this, nome + "_Titulo", c.grupo);
        titulo->Caption = c.titulo;
        campos_.push_back({new Label(this, nome, c.grupo), c.dataset, c.campo});
        EmpilhaLinha(*c.grupo, *titulo, campos_.back().label);
    }
    gbDiferenca = new GroupBox(this, "gbDiferenca", this);
    gbDiferenca->Caption = "(Peso Líquido da Pesagem - Peso Bruto dos Romaneios)";
    lblDiferenca = new Label(this, "lblDiferenca", gbDiferenca);
    EmpilhaLinha(*gbDiferenca, *lblDiferenca);
    gbDiferencaLocal = new GroupBox(this, "gbDiferencaLocal", this);
    lblCaixaria = new Label(this, "lblCaixaria", gbDiferencaLocal);
    lblTendal = new Label(this, "lblTendal", gbDiferencaLocal);
    lblTotal = new Label(this, "lblTotal", gbDiferencaLocal);
    for (Label* linha : {lblCaixaria, lblTendal, lblTotal})
        EmpilhaLinha(*gbDiferencaLocal, *linha);
    Width = kLargura;
    // Stacks the groups from the top, each one margin below the last. A group of four lines has
    // height 100, grows by the margin to 108, and with its top at 48 puts the next one at 48 + 108
    // + 8 = 164. The heights must be final here, so the lines are added earlier.
    int topo = kTopoGrupos;
    for (GroupBox* grupo : {gbPesagem, gbRomaneio, gbMesmaPesagem, gbDiferenca, gbDiferencaLocal}) {
        grupo->Left = kMargem;
        grupo->Top = topo;
        grupo->Width = kLargura - 2 * kMargem - kBorda;
        grupo->Height += kMargem;
        topo += grupo->Height + kMargem;
    }
    Height = topo + kRodape;

    B_LiberarDivergencia->OnClick = [this](Component* Sender) { B_LiberarDivergenciaClick(Sender); };
    OnClose = [this](Component* Sender, CloseAction& Action) { FormClose(Sender, Action); };
}

// One line below the group's last: a title and its value, or a value across the group.
void TF_VerificaPeso::EmpilhaLinha(GroupBox& Grupo, Label& Primeiro, Label* Valor)
{
    // The group's Height doubles as the cursor for the next line. From height 0 the first line
    // goes to 20 and leaves the height at 40, the second goes to 40 and leaves 60. Without a value
    // label the first label takes the whole 500 pixels instead of 160.
    const int topo = Grupo.Height == 0 ? kTopoLinhas : Grupo.Height;
    Primeiro.Left = kMargem;
    Primeiro.Top = topo;
    Primeiro.Width = Valor ? kLarguraTitulo : kLarguraLinha;
    Primeiro.Height = kAlturaLinha;
    if (Valor) {
        Valor->Left = kMargem + kLarguraTitulo;
        Valor->Top = topo;
        Valor->Width = kLarguraLinha - kLarguraTitulo;
        Valor->Height = kAlturaLinha;
    }
    Grupo.Height = topo + kAlturaLinha;
}

void TF_VerificaPeso::MostraCampos()
{
    for (const Campo& c : campos_)
        c.label->Caption = (this->*c.dataset)->FieldByName(c.campo).DisplayText();
}

void TF_VerificaPeso::FormShow(Component* Sender)
{
    TF_Single_Form5::FormShow(Sender);
    MostraCampos();
    // Net weight of the weighing less the gross load of its manifests: 10500 against 10320 gives
    // 180, and a negative result means the manifests weigh more than the scale showed.
    diferenca = Q_Pesagem->FieldByName("PESO_LIQUIDO_PESAGEM").AsFloat() -
                Q_PesoRomaneios->FieldByName("PESO_TOTAL_EXPEDIDO").AsFloat();
    lblDiferenca->Caption = Peso(diferenca);
    // A weighing flagged PESAGEM_LOCAL_EMBARQUE shows the three differences stored in its row in
    // place of the one computed above.
    const bool local = Q_Pesagem->FieldByName("PESAGEM_LOCAL_EMBARQUE").AsInteger() == 1;
    gbDiferenca->Visible = !local;
    gbDiferencaLocal->Visible = local;
    if (local) {
        lblCaixaria->Caption = "Caixaria: " + Peso(Q_Pesagem->FieldByName("DIFERENCA_PESO_CAIXARIA").AsFloat()) + " kg";
        lblTendal->Caption = "Tendal: " + Peso(Q_Pesagem->FieldByName("DIFERENCA_PESO_TENDAL").AsFloat()) + " kg";
        lblTotal->Caption = "Total: " + Peso(Q_Pesagem->FieldByName("DIFERENCA_PESO").AsFloat()) + " kg";
        // The partial differences take the place of the hidden difference.
        gbDiferencaLocal->Top = gbDiferenca->Top;
    }
    // The constructor sized the window for both difference groups, so the hidden one's height and
    // margin come off. With one line in gbDiferenca that is 48 + 8 = 56 pixels, with three in
    // gbDiferencaLocal 88 + 8 = 96.
    Height -= (local ? gbDiferenca : gbDiferencaLocal)->Height + kMargem;
}

void TF_VerificaPeso::FormClose(Component*, CloseAction&)
{
    Q_Pesagem->Close();
    Q_PesoRomaneios->Close();
}

bool TF_VerificaPeso::UsuarioLiberaDivergencia(const std::string& usuario)
{
    // The right is looked up for the user typed in the login, who need not be the one running the
    // program.
    return TF_Login_Confirmacao::FuncionarioTemDireito("LIBERA_CARREGAMENTO_DIVERGENTE", usuario);
}

void TF_VerificaPeso::B_LiberarDivergenciaClick(Component*)
{
    if (!B_LiberarDivergencia->Enabled)
        return;
    // A cancelled or failed login leaves Conectou false and ends the release without a message
    // from here.
    const Owned<TF_Verifica_Senha> senha(Create<TF_Verifica_Senha>(this));
    senha->ShowModal();
    if (!senha->Conectou())
        return;
    const std::string usuario = senha->Usuario->Text();
    if (!UsuarioLiberaDivergencia(usuario)) {
        MessageDlg("Usuário sem permissão para Liberar Divergência de Peso!", MsgDlgType::Warning, mbOK);
        return;
    }
    // Reopened so that the manifests' load and the fleet limits handed to the justification are
    // read at the moment of release, not when the window was opened.
    for (platform::db::Dataset* dataset : {Q_PesoRomaneios, Q_LimitesFrota}) {
        dataset->Close();
        dataset->Open();
    }
    // Limits of the fleet type take precedence; when that query has no row, the company parameters
    // given by the caller serve for both bounds.
    const bool frota = !Q_LimitesFrota->IsEmpty();
    const Owned<TF_PesagemJustificativaDivergenciaCarregamento> justificativa(
        Create<TF_PesagemJustificativaDivergenciaCarregamento>(this));
    TDadosJustificativa& dados = justificativa->dadosJustificativa;
    dados.codigoEmpresa = codigoEmpresa;
    dados.tipo = 'P';
    dados.idPesagem = Q_Pesagem->FieldByName("ID_PESAGEM").AsFloat();
    dados.pesagem1 = Q_Pesagem->FieldByName("PESO_LIQUIDO_PESAGEM").AsFloat();
    dados.pesagem2 = Q_PesoRomaneios->FieldByName("PESO_TOTAL_EXPEDIDO").AsFloat();
    dados.diferenca = diferenca;
    dados.limiteMaior = frota ? Q_LimitesFrota->FieldByName("PESO_MAXIMO_FROTA_BALANCAO").AsFloat() : limitesParametros.maximo;
    dados.limiteMenor = frota ? Q_LimitesFrota->FieldByName("PESO_MINIMO_FROTA_BALANCAO").AsFloat() : limitesParametros.minimo;
    dados.romaneio = Q_PesoRomaneios->FieldByName("ROMANEIO").AsString();
    dados.strMensagem = "\"Diferença de peso maior que o limite permitido\"";
    dados.usuario = usuario;
    justificativa->tipoJustificativa = 'P';
    justificativa->idPesagem = dados.idPesagem;
    // Any other result leaves this window open with the divergence unreleased, and the user may
    // try again.
    if (justificativa->ShowModal() == mrOk)
        ModalResult = mrOk;
}
